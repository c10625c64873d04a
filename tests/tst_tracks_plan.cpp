// What a conversion keeps of a source's tracks and tags, per profile: sources ffmpeg makes
// with two sound tracks, text, forced and picture subtitles, chapters, the date and place of
// recording and subtitle files beside them, planned for format and device profiles, run by
// the real encoder and read back with ffprobe.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

#include "ProfileSettings.h"
#include "TestMedia.h"
#include "TrackMedia.h"
#include "engine/tracks/Mp4SubtitleFlags.h"
#include "engine/tracks/TrackChoiceText.h"
#include "engine/cut/CutRanges.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/tracks/TrackProof.h"
#include "sources/MediaFacts.h"

namespace {

// Checks what a conversion keeps by running it for real. Table functions build sources with ffmpeg
// and state the expected result per row, and the test of the same name fills a PlanRequest, has
// EncodePlanner plan it, runs the steps through runPlan and compares the written file with the
// row. readBack reduces ffprobe's JSON to the few facts compared here, so that reading does not
// depend on the program's own probe. The tests share the folder of TestMedia and the default
// locale set in initTestCase. In each test the old output is removed after planning and before the
// run, so a leftover file cannot stand in for a new one.
struct ReadBack
{
    QStringList sound;     // per sound track: its language, "-" when none
    QStringList subtitles; // per subtitle track: "codec lang [forced]"
    int chapters = 0;
    QString creationTime;
    QString location;
    // Holds the names of the tags found, "make" or "model" in lower case, not their values.
    QStringList deviceTags;
    bool cover = false; // a picture stream marked as the file's cover
};

// "und" is the code for an undetermined language, so a container that writes it and one that
// writes no language at all both read as "-". A stream without a tags object also ends there,
// since a missing JSON value turns into an empty object and then an empty string.
QString language(const QJsonObject &stream)
{
    const QString tag = stream.value("tags").toObject().value("language").toString();
    return tag.isEmpty() || tag == QLatin1String("und") ? QStringLiteral("-") : tag;
}

// A failed ffprobe run gives the empty default result. It does not stop the test by itself: rows
// that expect a sound track then fail at the comparison.
ReadBack readBack(const QString &path)
{
    QByteArray out;
    ReadBack result;
    if (TestMedia::run("ffprobe",
                       {"-v", "error", "-show_streams", "-show_chapters", "-show_format", "-of",
                        "json", path},
                       &out) != 0)
        return result;
    const QJsonObject probe = QJsonDocument::fromJson(out).object();
    for (const QJsonValue &value : probe.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value("codec_type").toString();
        // A cover is stored as a video stream and only its attached_pic flag tells it from a
        // film's picture. A video stream without the flag matches none of the branches and is not
        // recorded.
        if (type == QLatin1String("video") &&
            stream.value("disposition").toObject().value("attached_pic").toInt() == 1) {
            result.cover = true;
        } else if (type == QLatin1String("audio")) {
            result.sound << language(stream);
        } else if (type == QLatin1String("subtitle")) {
            // Builds one entry such as "subrip fra forced" or "dvd_subtitle -". Entries follow the
            // order of the streams in the file, so the comparisons check track order too.
            QString words = stream.value("codec_name").toString() + ' ' + language(stream);
            if (stream.value("disposition").toObject().value("forced").toInt() == 1)
                words += QStringLiteral(" forced");
            result.subtitles << words;
        }
    }
    result.chapters = int(probe.value("chapters").toArray().size());
    const QJsonObject tags = probe.value("format").toObject().value("tags").toObject();
    // Containers differ in the letter case of tag names, so keys are compared in lower case:
    // LOCATION and location both count as the place.
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        const QString key = it.key().toLower();
        if (key == QLatin1String("creation_time"))
            result.creationTime = it.value().toString();
        else if (key == QLatin1String("location"))
            result.location = it.value().toString();
        else if (key == QLatin1String("make") || key == QLatin1String("model"))
            result.deviceTags << key;
    }
    return result;
}

// Runs the plan's steps with the real encoder in place of the program's link to it.
bool runPlan(const EncodePlan &plan, QString *log)
{
    // Steps run in the plan's order and the first failure ends the run, as a later step may need
    // what an earlier one wrote.
    for (const EncodeStep &step : plan.steps) {
        // The step's first argument is dropped and -nostdin takes its place, which keeps ffmpeg
        // from waiting on or reading the terminal. The remaining arguments are passed on
        // unchanged.
        QStringList args = step.arguments.mid(1);
        args.prepend("-nostdin");
        QByteArray out;
        // Only the last 2000 bytes go into the log, after the step's display text, because ffmpeg
        // states the reason for a failure near the end of its output.
        if (TestMedia::run("ffmpeg", args, &out) != 0) {
            *log = step.displayText + '\n' + QString::fromUtf8(out.right(2000));
            return false;
        }
    }
    // As the run does: the flags MP4's writer chose itself are set as planned.
    if (plan.tracks.setsSubtitleFlagsAfter &&
        !Mp4SubtitleFlags::write(plan.workPath, plan.tracks.subtitleDefaults())) {
        *log = QStringLiteral("the subtitle flags of %1 could not be set").arg(plan.workPath);
        return false;
    }
    return true;
}

// Gives a source a subtitle file in a folder of its own, so the rows that use the original are not
// affected. For film.mkv, "with-forced-file" and "film.fr.forced.srt" both files end up in
// with-forced-file. Returns the path of the copy, or an empty string when either file could not be
// made.
QString besideCopy(const QString &source, const QString &folderName, const QString &subtitleName)
{
    QDir dir(TestMedia::folder());
    dir.mkpath(folderName);
    // The copy keeps the source's file name, because a subtitle file belongs to a source by
    // sharing the start of its name.
    const QString copy = dir.filePath(folderName + '/' + QFileInfo(source).fileName());
    if (!QFileInfo::exists(copy) && !QFile::copy(source, copy))
        return {};
    if (TrackMedia::subtitleFile(folderName + '/' + subtitleName, "Forced").isEmpty())
        return {};
    return copy;
}


} // namespace

// Qt Test runs initTestCase first and then the other private slots in the order declared. A slot
// ending in _data is not a test: it fills the table for the slot of the same name, which then runs
// once per row.
class TestTracksPlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keptPerProfile_data();
    void keptPerProfile();
    void burnsTheChosenSubtitles_data();
    void burnsTheChosenSubtitles();
    void keepsTheCover_data();
    void keepsTheCover();
};

// The default locale holds for the whole process, so it is set once before any plan is made.
// Without it the device rows could come out differently from one desktop language to another.
void TestTracksPlan::initTestCase()
{
    // The device's pick falls back to the desktop's language; make it one no source has.
    QLocale::setDefault(QLocale(QLocale::Japanese));
}

// Each row names a source and a profile and then all that must come out. The values after newRow
// must follow the order and types of the columns. Lists are compared whole, so a missing, extra or
// reordered entry fails the row.
void TestTracksPlan::keptPerProfile_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("stripPlace");
    // Expected languages in track order, "-" where the container hands none back. Its length is
    // therefore also the number of sound tracks expected.
    QTest::addColumn<QStringList>("sound");
    QTest::addColumn<QStringList>("subtitles");
    // States only whether there are chapters, not how many.
    QTest::addColumn<bool>("chapters");
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("place");
    // The exact text of the plan's summary. A single sound track is not mentioned in it, so a row
    // that keeps one sound track and nothing else worth naming expects an empty string.
    QTest::addColumn<QString>("carries");
    // The exact messages, in the plan's order, for what the container or profile cannot hold.
    QTest::addColumn<QStringList>("dropped");

    const QString film = TrackMedia::film("film.mkv");
    const QString phone = TrackMedia::phoneClip("phone.mp4");
    // Must come before the copy below, which needs the film. A failing QVERIFY2 leaves the
    // function, so no row is added from a source that was not made.
    QVERIFY2(!film.isEmpty() && !phone.isEmpty(), qPrintable(TestMedia::lastError()));
    const QString beside = besideCopy(film, "with-forced-file", "film.fr.forced.srt");
    QVERIFY(!beside.isEmpty());
    const QStringList both{"eng", "fra"};
    const QStringList text{"eng", "fra forced"};

    QTest::newRow("MKV keeps everything as it is")
            << film << "MKV" << false << both
            << QStringList{"subrip eng", "subrip fra forced", "dvd_subtitle deu"} << true << true
            << true << "2 sound tracks, 3 subtitles, chapters" << QStringList{};
    // The file beside the source is added after the film's own tracks: 3 + 1 = 4 subtitles. It is
    // not merged with the forced French track inside the film, so the same words stand twice in
    // the list.
    QTest::newRow("MKV takes a forced subtitle file beside the source")
            << beside << "MKV" << false << both
            << QStringList{"subrip eng", "subrip fra forced", "dvd_subtitle deu",
                           "subrip fra forced"}
            << true << true << true << "2 sound tracks, 4 subtitles, chapters" << QStringList{};
    // This source has no picture subtitle to begin with, so 2 subtitles are kept and nothing is
    // reported as dropped.
    QTest::newRow("MKV from MP4: mov_text written as SubRip")
            << TrackMedia::film("film.mp4") << "MKV" << false << both
            << QStringList{"subrip eng", "subrip fra forced"} << true << true << true
            << "2 sound tracks, 2 subtitles, chapters" << QStringList{};
    // Of the film's three subtitles the German picture track goes, which leaves the 2 named in the
    // summary. The forced flag has to survive the change to mov_text.
    QTest::newRow("MP4: text as mov_text, no pictures")
            << film << "MP4" << false << both << QStringList{"mov_text eng", "mov_text fra forced"}
            << true << true << true << "2 sound tracks, 2 subtitles, chapters"
            << QStringList{"picture subtitles dropped: MP4 holds text subtitles only"};
    QTest::newRow("WebM: text as WebVTT, no pictures")
            << film << "WebM" << false << both << QStringList{"webvtt eng", "webvtt fra forced"}
            << true << true << true << "2 sound tracks, 2 subtitles, chapters"
            << QStringList{"picture subtitles dropped: WebM holds text subtitles only"};
    // Both sound tracks stay, but their languages do not come back from the file, hence two "-"
    // entries.
    QTest::newRow("AVI: every sound track, no subtitles, chapters or date")
            << film << "AVI" << false << QStringList{"-", "-"} << QStringList{} << false << false
            << false << "2 sound tracks"
            << QStringList{"subtitles dropped: AVI holds none", "chapters dropped: AVI holds none",
                           "recording date dropped: AVI holds none"};
    // The French subtitle reads back without its forced flag here, unlike in the MP4 row. The
    // summary leaves the sound out, as just one track of it is kept.
    QTest::newRow("3GP: one sound track")
            << film << "3GP" << false << QStringList{"eng"}
            << QStringList{"mov_text eng", "mov_text fra"} << true << true << true
            << "2 subtitles, chapters"
            << QStringList{"French sound dropped: 3GP holds one sound track",
                           "picture subtitles dropped: 3GP holds text subtitles only"};
    // The reverse of the MP4 row: the two text tracks go and the picture track stays, so 3 - 2 = 1
    // subtitle, and its language is lost.
    QTest::newRow("VOB: picture subtitles only, no tags")
            << film << "VOB" << false << QStringList{"-", "-"} << QStringList{"dvd_subtitle -"}
            << false << false << false << "2 sound tracks, 1 subtitle"
            << QStringList{"text subtitles dropped: VOB holds picture subtitles only",
                           "chapters dropped: VOB holds none",
                           "recording date dropped: VOB holds none"};
    // The first sound track, English, is the one kept. Its language does not come back, so the row
    // expects "-" rather than "eng".
    QTest::newRow("FLV: one sound track, the date kept")
            << film << "FLV" << false << QStringList{"-"} << QStringList{} << false << true << true
            << ""
            << QStringList{"French sound dropped: FLV holds one sound track",
                           "subtitles dropped: FLV holds none", "chapters dropped: FLV holds none"};
    QTest::newRow("MP3: the first sound track, chapters and date")
            << film << "MP3" << false << QStringList{"-"} << QStringList{} << true << true << true
            << "chapters"
            << QStringList{"French sound dropped: MP3 holds one sound track",
                           "subtitles dropped: MP3 holds none"};
    // A device gets the track the source flags as default, which is the French one and not the
    // first. The forced French subtitles become part of the picture and are not kept as a track as
    // well, so English remains as the 1 subtitle. The English sound was not chosen, which is not
    // reported as dropped.
    QTest::newRow("device: the default sound track only, its forced subtitles drawn in")
            << film << "iPhone 4" << false << QStringList{"fra"}
            << QStringList{"mov_text eng"} << true << true << true
            << "1 subtitle, chapters, French forced subtitles burned in"
            << QStringList{"picture subtitles dropped: MP4 holds text subtitles only"};
    QTest::newRow("phone clip to MP4: date and place kept")
            << phone << "MP4" << false << QStringList{"-"} << QStringList{} << false << true << true
            << "" << QStringList{};
    // Differs from the row above only in stripPlace, and only the place changes in the result: the
    // date must still be there. For this row the test also checks that make and model are gone.
    QTest::newRow("phone clip to MP4 for sharing: the place and the phone left out")
            << phone << "MP4" << true << QStringList{"-"} << QStringList{} << false << true << false
            << "" << QStringList{};
}

// Checks each row three times over: the plan's own words before anything is encoded, the written
// file as ffprobe sees it, and last the program's proof, which compares the plan with its own
// probe of the output.
void TestTracksPlan::keptPerProfile()
{
    QFETCH(QString, source);
    QFETCH(QString, profile);
    QFETCH(bool, stripPlace);
    QFETCH(QStringList, sound);
    QFETCH(QStringList, subtitles);
    QFETCH(bool, chapters);
    QFETCH(bool, date);
    QFETCH(bool, place);
    QFETCH(QString, carries);
    QFETCH(QStringList, dropped);

    // The folder name takes just the first 12 characters of the row's name. Both phone rows
    // shorten to "phone clip t" and so share out-phone-clip-t, which makes removing the old output
    // before the run necessary.
    const QString folder =
            QDir(TestMedia::folder())
                    .filePath("out-" + QString(QTest::currentDataTag()).left(12).replace(' ', '-'));
    QDir().mkpath(folder);
    PlanRequest request;
    request.settings = ProfileSettings::settingsFor(profile, folder);
    // Has to follow settingsFor, whose result replaces the settings as a whole.
    request.settings.tracks.stripPlace = stripPlace;
    request.sourcePath = source;
    request.source = MediaFacts::probe(source);
    // An unreadable source stops the row here, before a plan is made from facts that were never
    // found.
    QVERIFY(request.source.known);
    request.outputPath = QDir(folder).filePath("out." + request.settings.strFormat);
    // The profile decides whether streams may be copied instead of encoded. The other two tests
    // leave these two fields at their defaults.
    request.mayCopyVideo = request.settings.bMayCopyVideo;
    request.mayCopyAudio = request.settings.bMayCopyAudio;
    request.passLogPrefix = QDir(folder).filePath("pass");
    const EncodePlan plan = EncodePlanner::plan(request);
    // A non-empty problem means there is no plan to run, and its text becomes the failure message.
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    // Compared before the run, so a wrong choice of tracks shows up without waiting for the
    // encoder.
    QCOMPARE(plan.tracks.dropped, dropped);
    QCOMPARE(plan.tracks.carries(), carries);

    QFile::remove(request.outputPath);
    QString log;
    QVERIFY2(runPlan(plan, &log), qPrintable(log));
    const ReadBack written = readBack(request.outputPath);
    QCOMPARE(written.sound, sound);
    QCOMPARE(written.subtitles, subtitles);
    QCOMPARE(written.chapters > 0, chapters);
    // Only the beginning is compared, so a fraction of a second or a zone mark added after it does
    // not matter. A row without a date expects the comparison to be false, which an empty string
    // gives.
    QCOMPARE(written.creationTime.startsWith(QLatin1String(TrackMedia::RecordedAt)), date);
    // Only the presence of a place is checked, not its value.
    QCOMPARE(!written.location.isEmpty(), place);
    if (stripPlace)
        QCOMPARE(written.deviceTags, QStringList{});
    // The run's own proof finds what the plan promised.
    QCOMPARE(TrackProof::mismatches(plan.tracks, MediaFacts::probe(request.outputPath)),
             QStringList{});
}

// The source has two subtitle tracks, English as number 0 and forced French as number 1, and a
// French sound track. Each row chooses what is drawn into the picture and states what is left as a
// track.
void TestTracksPlan::burnsTheChosenSubtitles_data()
{
    QTest::addColumn<QString>("profile");
    // Given in the words of the --burn-subtitles option. Empty means the option is not given,
    // which leaves the profile's own rule in force and differs from "none".
    QTest::addColumn<QString>("burn");
    QTest::addColumn<QString>("subtitles"); // empty: as the profile keeps them
    QTest::addColumn<bool>(
            "early"); // the English cue, at 1.2-1.8 s, or the forced French, at 0.2-0.8 s
    // When false no cue may show at either time, and the value of early has no effect.
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("softTracks");
    // The forced French track is drawn and therefore not kept as well: 2 - 1 = 1 track is left.
    QTest::newRow("forced") << "MKV" << "forced" << "" << true << true << 1;
    QTest::newRow("by language") << "MKV" << "en" << "" << false << true << 1;
    // Numbers count from 0 among the subtitle tracks, so 0 is the English one, with its cue in the
    // second half.
    QTest::newRow("by number, as --probe prints it") << "MKV" << "0" << "" << false << true << 1;
    QTest::newRow("none") << "MKV" << "none" << "" << false << false << 2;
    // A device shows no soft track unasked: the forced one of the sound's language is drawn.
    QTest::newRow("device: forced drawn unasked") << "Android" << "" << "" << true << true << 1;
    // An explicit "none" overrides the device's rule, so nothing is drawn and both tracks stay.
    QTest::newRow("device: none wanted drawn") << "Android" << "none" << "" << false << false << 2;
    // The choice replaces the forced track instead of adding to it: English is drawn and French
    // stays as the one soft track.
    QTest::newRow("device: English chosen instead")
            << "Android" << "en" << "" << false << true << 1;
    // Without subtitles there is nothing for the device's rule to draw, and no track is left
    // either.
    QTest::newRow("device: no subtitles wanted")
            << "Android" << "" << "none" << false << false << 0;
    // Only English is kept, so the forced French track is out of the choice before the device's
    // rule applies. It is neither drawn nor written.
    QTest::newRow("device: the forced track left out")
            << "Android" << "" << "en" << false << false << 1;
}

// Finds out which subtitles were drawn by measuring how bright two frames of the output are, one
// during each cue. The cues do not overlap, so a bright frame points to one track.
void TestTracksPlan::burnsTheChosenSubtitles()
{
    QFETCH(QString, profile);
    QFETCH(QString, burn);
    QFETCH(QString, subtitles);
    QFETCH(bool, early);
    QFETCH(bool, drawn);
    QFETCH(int, softTracks);
    // Black, so a drawn cue is what makes a frame bright.
    const QString english = TrackMedia::cueFile("late.srt", "01,200", "01,800");
    const QString french = TrackMedia::cueFile("early.srt", "00,200", "00,800");
    // The inputs are mapped in order: picture, sound, English cue, French cue. This makes English
    // s:0 and French s:1, which the metadata and the forced flag rely on. The sound is marked
    // French so that the forced track matches its language, as the device rows need.
    const QString source =
            TestMedia::make("black.mkv", {"-f",
                                          "lavfi",
                                          "-i",
                                          "color=black:size=160x120:rate=25:duration=2",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=frequency=440:sample_rate=48000:duration=2",
                                          "-i",
                                          english,
                                          "-i",
                                          french,
                                          "-map",
                                          "0",
                                          "-map",
                                          "1",
                                          "-map",
                                          "2",
                                          "-map",
                                          "3",
                                          "-c:v",
                                          "libx264",
                                          "-preset",
                                          "ultrafast",
                                          "-c:a",
                                          "aac",
                                          "-metadata:s:a:0",
                                          "language=fra",
                                          "-c:s",
                                          "srt",
                                          "-metadata:s:s:0",
                                          "language=eng",
                                          "-metadata:s:s:1",
                                          "language=fra",
                                          "-disposition:s:1",
                                          "forced"});
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));

    // The whole row name goes into the folder name, with spaces turned into dashes and the colon
    // removed: "device: none wanted drawn" becomes burn-device-none-wanted-drawn.
    const QString folder = QDir(TestMedia::folder())
                                   .filePath("burn-" + QString(QTest::currentDataTag()).replace(' ', '-').remove(':'));
    QDir().mkpath(folder);
    PlanRequest request;
    request.settings = ProfileSettings::settingsFor(profile, folder);
    // An empty choice must not be passed on, as it stands for leaving the profile's setting alone.
    // A false result means the words were not accepted. The subtitle choice below works the same
    // way.
    if (!burn.isEmpty())
        QVERIFY(TrackChoiceText::setBurn(burn, request.settings.tracks));
    if (!subtitles.isEmpty())
        QVERIFY(TrackChoiceText::setSubtitles(subtitles, request.settings.tracks));
    request.sourcePath = source;
    request.source = MediaFacts::probe(source);
    request.outputPath = QDir(folder).filePath("out." + request.settings.strFormat);
    request.passLogPrefix = QDir(folder).filePath("pass");
    const EncodePlan plan = EncodePlanner::plan(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    // What the user chose to leave out is not reported as dropped, even when every subtitle is
    // turned down.
    QCOMPARE(plan.tracks.dropped, QStringList{});
    QFile::remove(request.outputPath);
    QString log;
    QVERIFY2(runPlan(plan, &log), qPrintable(log));

    // 0.5 s is the middle of the French cue (0.2-0.8) and 1.5 s the middle of the English one
    // (1.2-1.8), which leaves 0.3 s on either side for a frame that is slightly off.
    const double before = TrackMedia::brightnessAt(request.outputPath, 0.5);
    const double after = TrackMedia::brightnessAt(request.outputPath, 1.5);
    // A negative brightness is rejected first, since it would otherwise pass as a dark frame in
    // the comparisons below.
    QVERIFY(before >= 0 && after >= 0);
    // A black frame's mean is 0; a cue's two white lines lift it to about 2.
    QCOMPARE(before > 0.5, drawn && early);
    // With drawn true and early false the first frame must be dark and this one bright. With drawn
    // false both must be dark.
    QCOMPARE(after > 0.5, drawn && !early);
    QCOMPARE(readBack(request.outputPath).subtitles.size(), softTracks);
}

void TestTracksPlan::keepsTheCover_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("profile");
    // A range in seconds as CutRanges::parse reads it, or empty for no cut.
    QTest::addColumn<QString>("cut");
    QTest::addColumn<bool>("cover");
    QTest::addColumn<QStringList>("dropped");

    const QStringList tone{"-f", "lavfi", "-i", "sine=frequency=440:duration=2"};
    const QStringList picture{"-f", "lavfi", "-i", "color=c=blue:s=64x64:d=1"};
    // The sound is input 0 and the blue picture input 1. One frame of it is enough, and the
    // attached_pic flag is what makes that stream a cover instead of a video.
    const QString song = TestMedia::make(
            "song.mp3", tone + picture +
                                QStringList{"-frames:v", "1", "-map", "0", "-map", "1", "-c:a",
                                            "libmp3lame", "-c:v", "mjpeg", "-disposition:v",
                                            "attached_pic"});
    // A film whose cover follows its picture, as shops sell them.
    const QString film = TestMedia::make(
            "covered-film.mp4",
            QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2"} + tone +
                    picture +
                    QStringList{"-frames:v:1", "1", "-map", "0", "-map", "1", "-map", "2", "-c:v:0", "libx264",
                                "-preset", "ultrafast", "-c:v:1", "mjpeg", "-disposition:v:1",
                                "attached_pic", "-c:a", "aac"});
    QVERIFY2(!song.isEmpty() && !film.isEmpty(), qPrintable(TestMedia::lastError()));

    QTest::newRow("song to M4A") << song << "M4A" << "" << true << QStringList{};
    QTest::newRow("song to FLAC") << song << "FLAC" << "" << true << QStringList{};
    QTest::newRow("song to MP3") << song << "MP3" << "" << true << QStringList{};
    // The film has two video streams, and the one to keep is chosen by its cover flag, not by
    // coming first.
    QTest::newRow("film's sound to MP3: its second picture is the cover")
            << film << "MP3" << "" << true << QStringList{};
    // A song has no other picture, so MP4 keeps its cover. The row below uses the same profile
    // with a film, where the cover goes.
    QTest::newRow("song to MP4") << song << "MP4" << "" << true << QStringList{};
    QTest::newRow("film to MP4: the film's picture only")
            << film << "MP4" << "" << false
            << QStringList{"cover picture dropped: a video keeps none here"};
    QTest::newRow("song to MKV") << song << "MKV" << "" << false
                                 << QStringList{"cover picture dropped: MKV holds none"};
    // MP3 holds a cover, as an earlier row shows, so it is the cut from 0.5 s to 1.5 s alone that
    // costs this song its picture.
    QTest::newRow("a cut song") << song << "MP3" << "0.5-1.5" << false
                                << QStringList{"cover picture dropped: a cut keeps none"};
}

// Follows the same path as the other tests, from plan to run to reading back, with an optional cut
// in the request.
void TestTracksPlan::keepsTheCover()
{
    QFETCH(QString, source);
    QFETCH(QString, profile);
    QFETCH(QString, cut);
    QFETCH(bool, cover);
    QFETCH(QStringList, dropped);

    // Colons and apostrophes are removed as well, so "film's sound to MP3: ..." gives a folder
    // beginning with cover-films-sound-to-MP3.
    const QString folder = QDir(TestMedia::folder())
                                   .filePath("cover-" + QString(QTest::currentDataTag())
                                                                .replace(' ', '-')
                                                                .remove(':')
                                                                .remove('\''));
    QDir().mkpath(folder);
    PlanRequest request;
    request.settings = ProfileSettings::settingsFor(profile, folder);
    request.sourcePath = source;
    request.source = MediaFacts::probe(source);
    // The probe must have seen the cover. Otherwise the rows that expect none in the output would
    // prove nothing.
    QVERIFY(request.source.tracks.coverPicture);
    if (!cut.isEmpty()) {
        QString error;
        const std::optional<CutRangeList> ranges = CutRanges::parse(cut, &error);
        // The ranges are read through the optional below, so a failed parse has to end the test
        // here, with the parser's own message.
        QVERIFY2(ranges, qPrintable(error));
        request.cuts = *ranges;
    }
    request.outputPath = QDir(folder).filePath("out." + request.settings.strFormat);
    request.passLogPrefix = QDir(folder).filePath("pass");
    const EncodePlan plan = EncodePlanner::plan(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    QCOMPARE(plan.tracks.dropped, dropped);
    QFile::remove(request.outputPath);
    QString log;
    QVERIFY2(runPlan(plan, &log), qPrintable(log));
    const ReadBack written = readBack(request.outputPath);
    QCOMPARE(written.cover, cover);
    // Both sources have one sound track, and it must come through whatever happens to the cover.
    QCOMPARE(written.sound.size(), 1);
    QCOMPARE(TrackProof::mismatches(plan.tracks, MediaFacts::probe(request.outputPath)),
             QStringList{});
}

// The class is declared in a source file rather than a header, so the output of moc has to be
// included after it.
QTEST_MAIN(TestTracksPlan)
#include "tst_tracks_plan.moc"
