// The default and forced flags of the subtitle tracks an output keeps, as the real program
// writes them and ffprobe reads them back: the source's as they are (files beside it flagged
// only by their names), except that a device's soft track is the default only when forced;
// nothing marked of the encoder's own accord, in Matroska or MP4.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include "ProgramRun.h"
#include "TestMedia.h"
#include "TrackMedia.h"
#include "engine/tracks/Mp4SubtitleFlags.h"

namespace {

// Black with an English sound track, an English subtitle track and a French one, flagged as
// `flags` says ("-disposition:s:0 0 -disposition:s:1 forced").
QString film(const QString &name, const QStringList &flags)
{
    // The two subtitle texts are written first, and an empty path from either ends the build with
    // an empty name, which the data functions check before they add rows.
    const QString english = TrackMedia::subtitleFile("flags-en.srt.txt", "Hello");
    const QString french = TrackMedia::subtitleFile("flags-fr.srt.txt", "Bonjour");
    if (english.isEmpty() || french.isEmpty())
        return {};
    // The inputs are numbered 0 picture, 1 tone, 2 English and 3 French, and the maps keep that
    // order. So s:0 is the English track and s:1 the French one, which both `flags` and the
    // expected lists rely on.
    return TestMedia::make(name, QStringList{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2",
                                             "-f", "lavfi", "-i", "sine=duration=2", "-f", "srt", "-i", english,
                                             "-f", "srt", "-i", french, "-map", "0", "-map", "1", "-map", "2",
                                             "-map", "3", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                                             "-c:s", "srt", "-metadata:s:a:0", "language=eng",
                                             "-metadata:s:s:0", "language=eng", "-metadata:s:s:1",
                                             "language=fra"} +
                                         flags);
}

// A plain clip in a folder of its own with subtitle files of these names beside it.
QString besideFiles(const QString &folderName, const QStringList &names)
{
    const QString clip = TestMedia::clip("flags-plain.mp4", 2, "160x120", "25", true,
                                         {"-c:v", "libx264", "-preset", "ultrafast", "-metadata:s:a:0",
                                          "language=eng"});
    if (clip.isEmpty())
        return {};
    // Each set of subtitle files gets its own folder, since a file's place beside the clip is what
    // ties it to the clip. In a shared folder one row's files would turn up in another row's
    // output.
    QDir dir(TestMedia::folder());
    dir.mkpath(folderName);
    dir.cd(folderName);
    const QString copy = dir.filePath("clip.mp4");
    // QFile::copy refuses to overwrite, so a copy that is already there is used again instead of
    // counting as a failure.
    if (!QFileInfo::exists(copy) && !QFile::copy(clip, copy))
        return {};
    for (const QString &name : names) {
        if (TrackMedia::subtitleFile(folderName + '/' + name, "Line").isEmpty())
            return {};
    }
    return copy;
}

// Per subtitle track of the output: "language default forced", the flags as 0 or 1.
QStringList subtitleFlags(const QString &path)
{
    QStringList tracks;
    // A probe without streams gives an empty list, which cannot pass for an expected list that
    // names tracks.
    for (const QJsonValue &value : TestMedia::probe(path).value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        if (stream.value("codec_type") != QLatin1String("subtitle"))
            continue;
        const QJsonObject disposition = stream.value("disposition").toObject();
        // A forced French track that is not the default reads "fra 0 1". A missing flag counts as
        // 0 and a missing language leaves its place empty, so an untagged track fails the
        // comparison too.
        tracks << QStringLiteral("%1 %2 %3")
                          .arg(stream.value("tags").toObject().value("language").toString())
                          .arg(disposition.value("default").toInt())
                          .arg(disposition.value("forced").toInt());
    }
    return tracks;
}

} // namespace

// Each test runs once per row of its _data function, which also makes the media. If making them
// fails there, the function returns before any row is added.
class TestTracksFlags : public QObject
{
    Q_OBJECT

private slots:
    void flagsFollowTheSource_data();
    void flagsFollowTheSource();
    void mp4MarksSetInPlace_data();
    void mp4MarksSetInPlace();
};

void TestTracksFlags::flagsFollowTheSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("subtitles"); // "language default forced" per output track

    // The English track's 0 is spelled out, so the source holds a known absence of a default mark.
    const QString plain = film("flags-none.mkv", {"-disposition:s:0", "0", "-disposition:s:1", "forced"});
    const QString english = film("flags-english.mkv", {"-disposition:s:0", "default", "-disposition:s:1", "forced"});
    const QString shown = film("flags-shown.mkv", {"-disposition:s:0", "0", "-disposition:s:1", "default+forced"});
    const QString beside = besideFiles("flags-beside", {"clip.en.srt", "clip.fr.forced.srt"});
    const QString besideDefault = besideFiles("flags-beside-default", {"clip.en.default.srt"});
    QVERIFY2(!plain.isEmpty() && !english.isEmpty() && !shown.isEmpty() && !beside.isEmpty() &&
                     !besideDefault.isEmpty(),
             qPrintable(TestMedia::lastError()));
    // Expected wherever no track may end up as the default: English unmarked, French forced only.
    // It also serves the files beside the clip, where "en" and "fr" in the names must come out as
    // eng and fra.
    const QStringList none{"eng 0 0", "fra 0 1"};

    QTest::newRow("no default: MKV") << plain << "MKV" << none;
    QTest::newRow("no default: MP4") << plain << "MP4" << none;
    QTest::newRow("no default: Android") << plain << "Android" << none;
    QTest::newRow("no default: iPhone & iPad") << plain << "iPhone & iPad" << none;
    // MKV and MP4 keep the source's default mark; the device rows below start from the same film
    // and must lose it.
    QTest::newRow("English default: MKV") << english << "MKV" << QStringList{"eng 1 0", "fra 0 1"};
    QTest::newRow("English default: MP4") << english << "MP4" << QStringList{"eng 1 0", "fra 0 1"};
    // A device shows its default track unasked: only forced lines may be shown so.
    QTest::newRow("English default: Android") << english << "Android" << none;
    QTest::newRow("English default: iPhone & iPad") << english << "iPhone & iPad" << none;
    // The French track is both default and forced, so even the device keeps its default mark and
    // "fra 1 1" comes through whole.
    QTest::newRow("forced and default: Android") << shown << "Android" << QStringList{"eng 0 0", "fra 1 1"};
    QTest::newRow("forced and default: MKV") << shown << "MKV" << QStringList{"eng 0 0", "fra 1 1"};
    QTest::newRow("files beside, one forced by its name: MKV") << beside << "MKV" << none;
    QTest::newRow("files beside, one forced by its name: Android") << beside << "Android" << none;
    QTest::newRow("file beside, default by its name: MKV") << besideDefault << "MKV" << QStringList{"eng 1 0"};
    // The name marks this file as default but not as forced, so the mark kept in the MKV row above
    // is dropped here.
    QTest::newRow("file beside, default by its name: Android") << besideDefault << "Android"
                                                               << QStringList{"eng 0 0"};
}

void TestTracksFlags::flagsFollowTheSource()
{
    QFETCH(QString, source);
    QFETCH(QString, profile);
    QFETCH(QStringList, subtitles);

    // Makes the row's name fit for a folder: "no default: iPhone & iPad" becomes
    // "no-default-iPhone--iPad". Names must stay distinct after this, or two rows would write into
    // one folder.
    const QString tag = QString(QTest::currentDataTag()).replace(' ', '-').remove(':').remove(',').remove('&');
    const QString out = QDir(TestMedia::folder()).filePath("flags-out/" + tag);
    QVERIFY(QDir().mkpath(out));
    QProcess process;
    process.start(ProgramRun::program(),
                  {"--convert", "--profile", profile, "--output", out, source});
    QVERIFY(process.waitForFinished(120000));
    // Both streams are joined, so the search below covers errors as well and a failing row shows
    // all that the program said.
    const QString said = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(said));
    // The run's own proof finds the flags it planned.
    QVERIFY2(!said.contains("promised"), qPrintable(said));
    const QStringList outputs = QDir(out).entryList(QDir::Files);
    // The output's name is not assumed. Exactly one file must be there, so an extra file left
    // beside the film fails the row.
    QCOMPARE(outputs.size(), 1);
    QCOMPARE(subtitleFlags(QDir(out).filePath(outputs.first())), subtitles);
}

void TestTracksFlags::mp4MarksSetInPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("keptBytes"); // 0: the whole file
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QStringList>("subtitles"); // read back, "language default forced"

    // The same name and flags as in flagsFollowTheSource_data, so each test can also be run on its
    // own.
    const QString source = film("flags-none.mkv", {"-disposition:s:0", "0", "-disposition:s:1", "forced"});
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    // The movie header at the end, as the writer leaves it without faststart.
    const QString mp4 = TestMedia::make("flags-marks.mp4", {"-i", source, "-map", "0", "-c:v", "copy", "-c:a", "copy",
                                                            "-c:s", "mov_text", "-disposition:s:0", "0",
                                                            "-disposition:s:1", "forced"});
    const QString mov = TestMedia::make("flags-marks.mov", {"-i", source, "-map", "0", "-c:v", "copy", "-c:a", "copy",
                                                            "-c:s", "mov_text"});
    QVERIFY2(!mp4.isEmpty() && !mov.isEmpty(), qPrintable(TestMedia::lastError()));

    // The list holds one default mark per subtitle track, in track order. French keeps its forced
    // flag, as the call changes only the default marks.
    QTest::newRow("MP4: the writer's mark taken off") << mp4 << 0 << QList<bool>{false, false} << true
                                                      << QStringList{"eng 0 0", "fra 0 1"};
    QTest::newRow("MP4: the second shown") << mp4 << 0 << QList<bool>{false, true} << true
                                           << QStringList{"eng 0 0", "fra 1 1"};
    QTest::newRow("MOV") << mov << 0 << QList<bool>{false, false} << true << QStringList{"eng 0 0", "fra 0 0"};
    // Two tracks but one mark: the call must refuse. Rows that expect a refusal leave the last
    // column empty, because the test returns before reading flags back.
    QTest::newRow("another number of tracks") << mp4 << 0 << QList<bool>{false} << false << QStringList{};
    QTest::newRow("Matroska") << source << 0 << QList<bool>{false, false} << false << QStringList{};
    // Only the first 4000 bytes are copied, so the header at the file's end is missing.
    QTest::newRow("cut short before its header") << mp4 << 4000 << QList<bool>{false, false} << false
                                                 << QStringList{};
}

void TestTracksFlags::mp4MarksSetInPlace()
{
    QFETCH(QString, file);
    QFETCH(int, keptBytes);
    QFETCH(QList<bool>, shown);
    QFETCH(bool, set);
    QFETCH(QStringList, subtitles);

    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = keptBytes > 0 ? original.read(keptBytes) : original.readAll();
    // Rows that use the same file share this copy's name, so it is written afresh each time and
    // the marks set by one row never reach the next.
    const QString copy = QDir(TestMedia::folder()).filePath("marks-" + QFileInfo(file).fileName());
    QFile::remove(copy);
    QFile written(copy);
    QVERIFY(written.open(QIODevice::WriteOnly));
    QCOMPARE(written.write(bytes), qint64(bytes.size()));
    // Closing flushes the buffered bytes; without it the call below could find an incomplete file.
    written.close();

    QCOMPARE(Mp4SubtitleFlags::write(copy, shown), set);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray after = written.readAll();
    // Holds for refusals too, and keeps the byte by byte loop below within both arrays.
    QCOMPARE(after.size(), bytes.size());
    if (!set) {
        // A refusal must leave the file exactly as it was, not half changed.
        QVERIFY(after == bytes);
        return;
    }
    // One bit per track and nothing else.
    int changed = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        changed += after.at(i) != bytes.at(i);
    // An upper bound, since a track whose mark is already right changes no byte: with two marks,
    // 0, 1 or 2 bytes may differ.
    QVERIFY(changed <= shown.size());
    QCOMPARE(subtitleFlags(copy), subtitles);
}

QTEST_GUILESS_MAIN(TestTracksFlags)
#include "tst_tracks_flags.moc"
