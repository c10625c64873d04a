// LoadOptionData on an arbitrary "OptionData.xml". The first line of the input is the profile
// type asked for ("AVI"); the rest is the file.

#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "NamedInput.h"
#include "profiles/DataFileProblems.h"
#include "profiles/ProfileReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzScratch scratch;
    const NamedInput input = NamedInput::split(data, size, "AVI");
    const QString path = scratch.write(QStringLiteral("OptionData.xml"), input.file);

    ProfileCatalogue catalogue;
    catalogue.videoCodecs.push_back(
            {QStringLiteral("Old video"), QStringLiteral("-vcodec old"), {}, {}, {}});
    catalogue.audioCodecs.push_back(
            {QStringLiteral("Old audio"), QStringLiteral("-acodec old"), {}, {}});
    DataFileProblems problems;
    const bool read = ProfileReaders::LoadOptionData(path, input.name, catalogue, &problems);

    // Every fault is told, once. A read that succeeded with a complaint is the type that the
    // file does not hold, and then both codec lists are empty.
    FUZZ_CHECK(problems.messages().size() <= 1);
    if (!read)
        FUZZ_CHECK(problems.messages().size() == 1);
    if (read && !problems.messages().isEmpty())
        FUZZ_CHECK(catalogue.videoCodecs.empty() && catalogue.audioCodecs.empty());
    for (const QString &message : problems.messages())
        FUZZ_CHECK(message.contains(path));
    return 0;
}
