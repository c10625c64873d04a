// ApplyPreset on an arbitrary preset file, over lists filled as the default values leave them.

#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "profiles/DataFileProblems.h"
#include "profiles/MemoryOptionList.h"
#include "profiles/PresetValues.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileStrings.h"

namespace {

// The seven option lists that a preset is applied to, built anew for each input so that one run
// cannot affect the next. The test reads the preset file on its own first, applies the same file
// to these lists, then compares: a refused file must leave lists and strings as they were, an
// accepted one must show up in both.
struct Lists
{
    MemoryOptionList videoCodec{false}, resolution{true}, videoBitrate{true}, frameRate{true};
    MemoryOptionList audioCodec{false}, audioBitrate{true}, sampleRate{true};

    Lists()
    {
        fill(videoCodec, {"H.264", "MPEG-4"});
        fill(resolution, {"Keep original", "320x240", "640x480"});
        fill(videoBitrate, {"800", "1000", "1280"});
        fill(frameRate, {"N/A", "25", "29.97"});
        fill(audioCodec, {"AAC", "MP3"});
        fill(audioBitrate, {"96", "128"});
        fill(sampleRate, {"44100", "48000"});
    }

    OptionLists view()
    {
        // The pointers are matched to the members of OptionLists by position, so their order must
        // follow that struct.
        return {&videoCodec, &resolution,   &videoBitrate, &frameRate,
                &audioCodec, &audioBitrate, &sampleRate};
    }

    // What a list shows: its entries and which one is selected.
    QStringList state() const
    {
        // Flattened for a single comparison: the video codec list starts out as "H.264", "MPEG-4",
        // "0", so an added entry or a moved selection both show.
        QStringList all;
        for (const MemoryOptionList *list : {&videoCodec, &resolution, &videoBitrate, &frameRate,
                                             &audioCodec, &audioBitrate, &sampleRate})
            all << list->items() << QString::number(list->selectedRow());
        return all;
    }

private:
    static void fill(MemoryOptionList &list, std::initializer_list<const char *> items)
    {
        for (const char *item : items)
            list.append(QString::fromLatin1(item));
        list.selectRow(0);
    }
};

// The list selects an entry that begins with the preset's text.
bool selects(const MemoryOptionList &list, const QString &text)
{
    // The row is tested first so that no text is asked for when nothing is selected. A prefix is
    // enough: "mpeg" accepts "MPEG-4", and an empty text accepts whichever entry is selected.
    return list.selectedRow() >= 0 &&
           list.itemText(list.selectedRow()).startsWith(text, Qt::CaseInsensitive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so all inputs of the process share one folder; each write replaces the previous
    // preset.xml.
    static const FuzzScratch scratch;
    const QString path =
            scratch.write(QStringLiteral("preset.xml"),
                          QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    PresetValues values;
    // This separate read supplies the expected values and says whether ApplyPreset should succeed.
    const bool readable = ProfileReaders::ReadPreset(path, &values);

    Lists lists;
    const QStringList before = lists.state();
    ProfileStrings strings;
    // A marker value that shows whether a refused preset still touched the strings.
    strings.setOutputFormat(QStringLiteral("old"));
    DataFileProblems problems;
    const bool applied = ProfileReaders::ApplyPreset(path, lists.view(), strings, &problems);

    FUZZ_CHECK(applied == readable);
    FUZZ_CHECK(applied == problems.messages().isEmpty());
    if (!applied) {
        // Nothing changed, and the user hears which file is broken.
        FUZZ_CHECK(lists.state() == before);
        FUZZ_CHECK(strings.outputFormat() == QLatin1String("old"));
        // A first message exists here, since the check above ties a failed apply to a non-empty
        // list.
        FUZZ_CHECK(problems.messages().constFirst().contains(path));
        return 0;
    }
    const ProfileStrings::Snapshot published = strings.snapshot();
    FUZZ_CHECK(published.outputFormat == values.outputFormat);
    FUZZ_CHECK(published.videoCodecArgs == values.videoCodecArgs);
    FUZZ_CHECK(published.audioCodecArgs == values.audioCodecArgs);
    FUZZ_CHECK(selects(lists.videoCodec, values.videoCodec));
    FUZZ_CHECK(selects(lists.resolution, values.resolution));
    FUZZ_CHECK(selects(lists.videoBitrate, values.videoBitrate));
    FUZZ_CHECK(selects(lists.frameRate, values.frameRate));
    FUZZ_CHECK(selects(lists.audioCodec, values.audioCodec));
    FUZZ_CHECK(selects(lists.audioBitrate, values.audioBitrate));
    FUZZ_CHECK(selects(lists.sampleRate, values.sampleRate));
    return 0;
}
