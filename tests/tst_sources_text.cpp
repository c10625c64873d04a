// The text of a source list entry, built from a probe record.
#include <QDir>
#include <QTest>

#include "sources/SourceDisplayText.h"

// QVariant has to know the type before addColumn and QFETCH can carry a whole MediaInfo in a test
// row.
Q_DECLARE_METATYPE(MediaInfo)

namespace {

// Fills the flat fields and leaves the rest, video.rotation among them, as MediaInfo starts them.
// A zero passed here stands for a value the probe did not learn.
MediaInfo record(int width, int height, int bitRate, int frameRate, int seconds, bool audio)
{
    MediaInfo info;
    info.width = width;
    info.height = height;
    info.bitRate = bitRate;
    info.frameRate = frameRate;
    info.durationSeconds = seconds;
    info.hasAudio = audio;
    return info;
}

// Width and height are the stored picture's, before the turn. The other values are fixed, so a row
// built here expects 30fps, 00:00:12 and sound, and no bit rate.
MediaInfo turned(int width, int height, int rotation)
{
    MediaInfo info = record(width, height, 0, 30, 12, true);
    info.video.rotation = rotation;
    return info;
}

// Gives paths the separators of the platform: backslashes on Windows, unchanged elsewhere.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

class TestSourcesText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displayText_data();
    void displayText();
    void title_data();
    void title();
};

void TestSourcesText::displayText_data()
{
    QTest::addColumn<MediaInfo>("info");
    QTest::addColumn<QString>("expected");

    // The bit rate is divided by 1024 and the fraction dropped: 1150000 / 1024 is 1123.05, shown
    // as 1123. The 83 seconds are 1 minute 23.
    QTest::newRow("worked example")
            << record(640, 480, 1150000, 25, 83, true)
            << "holiday.avi|(640 x 480, 1123Kbps, 25fps, 00:01:23)\n(Has Audio)";
    // Size, bit rate and frame rate drop out together with their commas when unknown. The duration
    // and the sound line stay.
    QTest::newRow("probe learned nothing") << MediaInfo{} << "holiday.avi|(00:00:00)\n(No Audio)";
    QTest::newRow("audio only") << record(0, 0, 0, 0, 0, true)
                                << "holiday.avi|(00:00:00)\n(Has Audio)";
    QTest::newRow("largest size shown") << record(1920, 1080, 0, 0, 1, false)
                                        << "holiday.avi|(1920 x 1080, 00:00:01)\n(No Audio)";
    QTest::newRow("smallest size shown")
            << record(1, 1, 0, 0, 0, false) << "holiday.avi|(1 x 1, 00:00:00)\n(No Audio)";
    // Each side has its own limit, 1920 and 1080, both inclusive. One pixel over on either side
    // removes the whole size and not just that side.
    QTest::newRow("one wider than full HD")
            << record(1921, 1080, 0, 0, 0, false) << "holiday.avi|(00:00:00)\n(No Audio)";
    QTest::newRow("one taller than full HD")
            << record(1920, 1081, 0, 0, 0, false) << "holiday.avi|(00:00:00)\n(No Audio)";
    QTest::newRow("4K") << record(3840, 2160, 0, 0, 0, false)
                        << "holiday.avi|(00:00:00)\n(No Audio)";
    QTest::newRow("width without height")
            << record(640, 0, 0, 0, 0, false) << "holiday.avi|(00:00:00)\n(No Audio)";
    QTest::newRow("negative height")
            << record(640, -480, 0, 0, 0, false) << "holiday.avi|(00:00:00)\n(No Audio)";
    // A phone held upright stores its picture on its side with a note to turn it; the list
    // shows the picture as it plays. The limits are the stored picture's.
    QTest::newRow("a phone clip held upright")
            << turned(1920, 1080, 90) << "holiday.avi|(1080 x 1920, 30fps, 00:00:12)\n(Has Audio)";
    QTest::newRow("held the other way up")
            << turned(1280, 720, 270) << "holiday.avi|(720 x 1280, 30fps, 00:00:12)\n(Has Audio)";
    // A half turn does not swap width and height; the quarter turns, 90 and 270, do.
    QTest::newRow("upside down keeps its sides")
            << turned(1920, 1080, 180) << "holiday.avi|(1920 x 1080, 30fps, 00:00:12)\n(Has Audio)";
    QTest::newRow("a 4K clip held upright")
            << turned(3840, 2160, 90) << "holiday.avi|(30fps, 00:00:12)\n(Has Audio)";
    // 1023 / 1024 gives 0, yet the part is shown because the bit rate itself is above zero. A rate
    // of zero or less is left out.
    QTest::newRow("under 1 Kbps") << record(0, 0, 1023, 0, 0, false)
                                  << "holiday.avi|(0Kbps, 00:00:00)\n(No Audio)";
    QTest::newRow("exactly 1 Kbps")
            << record(0, 0, 1024, 0, 0, false) << "holiday.avi|(1Kbps, 00:00:00)\n(No Audio)";
    QTest::newRow("negative bit rate")
            << record(0, 0, -5000, 0, 0, false) << "holiday.avi|(00:00:00)\n(No Audio)";
    QTest::newRow("frame rate only")
            << record(0, 0, 0, 30, 0, false) << "holiday.avi|(30fps, 00:00:00)\n(No Audio)";
    // Whole days are dropped: 90061 seconds less 86400 leave 3661, which is 01:01:01.
    QTest::newRow("hours within a day")
            << record(0, 0, 0, 0, 25 * 3600 + 61, false) << "holiday.avi|(01:01:01)\n(No Audio)";
    QTest::newRow("last second of a day")
            << record(0, 0, 0, 0, 86399, false) << "holiday.avi|(23:59:59)\n(No Audio)";
    // Wraps round to zero, so it reads the same as an unknown duration.
    QTest::newRow("a whole day") << record(0, 0, 0, 0, 86400, false)
                                 << "holiday.avi|(00:00:00)\n(No Audio)";
}

void TestSourcesText::displayText()
{
    QFETCH(MediaInfo, info);
    QFETCH(QString, expected);
    // The folder must not appear in the result: the entry starts with the bare file name.
    QCOMPARE(sourceDisplayText(native(QStringLiteral("/clips/holiday.avi")), info), expected);
}

void TestSourcesText::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full path") << native("/clips/holiday.avi") << "holiday.avi";
    QTest::newRow("no separator") << "holiday.avi"
                                  << "holiday.avi";
    // Nothing follows the last separator, so the title is empty.
    QTest::newRow("folder") << native("/clips/day one/") << "";
    // A bar in the name is kept, so in the full text the first bar is not always the one that ends
    // the title.
    QTest::newRow("name with a bar") << native("/clips/a|b.avi") << "a|b.avi";
    QTest::newRow("root") << native("/x") << "x";
}

void TestSourcesText::title()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(sourceFileTitle(path), expected);
    // Ties the two functions together: the list text must open with the same title and then a bar.
    // For the folder row that means it opens with the bar.
    QVERIFY(sourceDisplayText(path, MediaInfo{}).startsWith(expected + QLatin1Char('|')));
}

QTEST_APPLESS_MAIN(TestSourcesText)
#include "tst_sources_text.moc"
