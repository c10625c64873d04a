// ReadProfileMapping on an arbitrary "Mapping.xml". The first line of the input is the tag
// asked for ("ID7"); the rest is the file.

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
    const NamedInput input = NamedInput::split(data, size, "ID0");
    const QString path = scratch.write(QStringLiteral("Mapping.xml"), input.file);

    ProfileMapping mapping{"unchanged", "unchanged"};
    DataFileProblems problems;
    const bool found =
            ProfileReaders::ReadProfileMapping(scratch.folder(), input.name, &mapping, &problems);

    // A profile that cannot be found always tells the user which file is at fault, and a
    // found one never complains.
    FUZZ_CHECK(found == problems.messages().isEmpty());
    if (!found) {
        FUZZ_CHECK(problems.messages().constFirst().contains(path));
        FUZZ_CHECK(mapping.type == "unchanged" && mapping.preset == "unchanged");
    }
    // Without a place to write to, the answer is the same.
    FUZZ_CHECK(ProfileReaders::ReadProfileMapping(scratch.folder(), input.name, nullptr) == found);
    return 0;
}
