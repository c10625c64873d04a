// LoadDefaultLists on an arbitrary "DefData.xml".

#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "profiles/DataFileProblems.h"
#include "profiles/MemoryOptionList.h"
#include "profiles/ProfileReaders.h"

namespace {

struct Lists
{
    MemoryOptionList videoCodec{false}, resolution{true}, videoBitrate{true}, frameRate{true};
    MemoryOptionList audioCodec{false}, audioBitrate{true}, sampleRate{true};

    OptionLists view()
    {
        return {&videoCodec, &resolution,   &videoBitrate, &frameRate,
                &audioCodec, &audioBitrate, &sampleRate};
    }
    std::vector<MemoryOptionList *> all()
    {
        return {&videoCodec, &resolution,   &videoBitrate, &frameRate,
                &audioCodec, &audioBitrate, &sampleRate};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzScratch scratch;
    const QString path =
            scratch.write(QStringLiteral("DefData.xml"),
                          QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    // Lists as an earlier profile left them, each with a selection.
    Lists lists;
    for (MemoryOptionList *list : lists.all()) {
        list->append(QStringLiteral("old"));
        list->selectRow(0);
    }
    DataFileProblems problems;
    const bool read = ProfileReaders::LoadDefaultLists(path, lists.view(), &problems);

    // A file that cannot be read is told; one read without a part is told as well.
    FUZZ_CHECK(problems.messages().size() <= 1);
    if (!read)
        FUZZ_CHECK(problems.messages().size() == 1);
    for (MemoryOptionList *list : lists.all()) {
        if (read) {
            // Filled afresh and nothing selected.
            FUZZ_CHECK(list->selectedRow() == -1);
        } else {
            FUZZ_CHECK(list->items() == QStringList{QStringLiteral("old")});
            FUZZ_CHECK(list->selectedRow() == 0);
        }
    }
    if (read)
        FUZZ_CHECK(lists.videoCodec.count() == 0 && lists.audioCodec.count() == 0);
    else
        FUZZ_CHECK(problems.messages().constFirst().contains(path));
    return 0;
}
