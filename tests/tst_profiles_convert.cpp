// The shipped profiles through the real encoder: every preset of the formats and the older
// devices, and every codec of every format both with its first values and as a user's choice
// of it leaves the lists. The source is hard on purpose: 4:4:4 pictures, 5.1 sound and a
// subtitle stream. (Today's device profiles are converted in tst_profiles_today.)
//
// Each command is the one the program plans for this source, as the probe sees it.

#include <map>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QtTest>

#include "EncoderRuns.h"
#include "ShippedProfiles.h"
#include "TestMedia.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/encoders/CommandLine.h"
#include "platform/PlatformPaths.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"

using EncoderRuns::rateOf;
using Option = ProfileSession::Option;

namespace {

// These three feed the command that makes the source, the facts handed to the planner and the
// expected results, so a change here moves all of them together.
constexpr int kSourceWidth = 320;
constexpr int kSourceHeight = 240;
// Passed to the planner as int(kSourceFps) over 1, so it has to stay a whole number.
constexpr double kSourceFps = 25;

// What devices.md asks of each profile's preset output. 0 or empty: not fixed by the
// profile (the source's value stays). The devices cap the rate at 30 (29.97), so the
// source's 25 stays.
struct Target
{
    // Compared whole, so it has to be the full list of names where ffprobe gives one.
    QString format; // ffprobe's format_name
    QString brand;  // major_brand of MP4-family files
    QString video;  // codec_name; empty: no video stream
    // Size and rate are read only when a video codec is named, so the zeros of a sound-only row
    // are not compared.
    int width;
    int height;
    double fps;
    // Compared with the end of ffprobe's text, so "Baseline" also matches "Constrained Baseline".
    // Empty also leaves out the checks of the level and of the index's place.
    QString h264Profile;
    // Ten times the level, as ffprobe reports it: 31 is level 3.1.
    int h264Level;
    QString audio;
    int sampleRate;
    int channels;
};

// ffprobe gives this one name to the whole family, so the format alone cannot tell an MP4 from a
// 3GP; the brand does that.
const QString kMov = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");

// Fills in what the device rows share, an MP4 with H.264 and stereo AAC, and leaves size, rate,
// profile, level and sample rate to the row.
Target device(int w, int h, double fps, const char *profile, int level, int rate)
{
    return {kMov, "isom", "h264", w, h, fps, QString::fromLatin1(profile), level, "aac", rate, 2};
}

// Keyed by profile number, built on the first call. A number without a row gives a default Target
// whose empty format fails the first comparison in presets(). Row 3 shows a profile that fixes its
// own values: the 320x240 source at 25 frames a second is expected as 176x144 at 15.
const QHash<int, Target> &targets()
{
    static const QHash<int, Target> table{
            {0,
             {"avi", "", "mpeg4", kSourceWidth, kSourceHeight, kSourceFps, "", 0, "mp3", 44100, 2}},
            {1,
             {kMov, "isom", "h264", kSourceWidth, kSourceHeight, kSourceFps, "", 0, "aac", 48000,
              2}},
            {2,
             {"flv", "", "flv1", kSourceWidth, kSourceHeight, kSourceFps, "", 0, "mp3", 44100, 2}},
            {3, {kMov, "3gp", "h263", 176, 144, 15, "", 0, "aac", 44100, 2}},
            {4, {"mp3", "", "", 0, 0, 0, "", 0, "mp3", 44100, 2}},
            {5, {"mpeg", "", "mpeg2video", 720, 576, 25, "", 0, "mp2", 48000, 2}},
            {6, device(320, 240, kSourceFps, "Baseline", 13, 48000)},
            {7, device(960, 640, kSourceFps, "Main", 31, 48000)},
            {8, device(480, 320, kSourceFps, "Baseline", 30, 48000)},
            {9, device(480, 320, kSourceFps, "Baseline", 30, 48000)},
            {10, device(960, 640, kSourceFps, "Main", 31, 48000)},
            {11, device(320, 240, kSourceFps, "Baseline", 13, 48000)},
            {12, device(1024, 768, kSourceFps, "Main", 31, 48000)},
            {13, device(480, 272, kSourceFps, "Main", 30, 48000)},
            {14, device(1280, 720, kSourceFps, "High", 41, 48000)},
            {15, device(480, 360, kSourceFps, "Baseline", 30, 44100)},
            {16, device(480, 320, kSourceFps, "Baseline", 30, 44100)},
            {17, device(480, 360, kSourceFps, "Baseline", 30, 44100)},
            {18, device(1920, 1080, kSourceFps, "High", 41, 48000)},
            {19, device(1280, 720, kSourceFps, "Main", 31, 48000)},
            {20, device(800, 480, kSourceFps, "Baseline", 31, 44100)},
            {21, device(800, 480, kSourceFps, "Baseline", 31, 44100)},
            {22, device(480, 320, kSourceFps, "Baseline", 30, 44100)},
            {23, device(800, 480, kSourceFps, "Baseline", 31, 44100)},
            {24, device(1024, 600, kSourceFps, "Baseline", 31, 44100)},
    };
    return table;
}

// The encoder's codec as ffprobe names it, from the codec arguments; empty for "off".
QString codecOf(const QString &args, const QString &option)
{
    // The word after the option names the encoder, so "-vcodec libx264" gives "h264". Without the
    // option, or with nothing after it, the result is empty, which equals the codec name read from
    // a stream that is absent.
    const QStringList words = args.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype at = words.indexOf(option);
    if (at < 0 || at + 1 >= words.size())
        return {};
    // Encoders and the codecs they write often have different names, and ffprobe reports the
    // codec.
    static const QHash<QString, QString> probeNames{
            {"libx264", "h264"},   {"flv", "flv1"},
            {"libmp3lame", "mp3"}, {"mpeg4", "mpeg4"},
            {"h263", "h263"},      {"mpeg2video", "mpeg2video"},
            {"aac", "aac"},        {"ac3", "ac3"},
            {"mp2", "mp2"},        {"pcm_s16le", "pcm_s16le"},
            {"libx265", "hevc"},   {"libvpx-vp9", "vp9"},
            {"libsvtav1", "av1"},  {"gif", "gif"},
            {"libopus", "opus"},   {"flac", "flac"},
            {"alac", "alac"}};
    // An encoder missing from the table comes back with a question mark before it, so the
    // comparison fails and its message shows which name to add.
    return probeNames.value(words.at(at + 1), QStringLiteral("?") + words.at(at + 1));
}

// One encoder run: what the lists and strings said, and how it went.
struct Run : EncoderRuns::Run
{
    // The key under which addRun stores the run in m_runs.
    QString name;
    // Copied when the run is planned, because the session moves on to other choices before the
    // output is checked. The expected size and rates are worked out from these texts.
    ProfileSession::OptionTexts texts;
    ProfileStrings::Snapshot strings;
};

// A list of pointers to the derived Run does not convert to one of pointers to its base, so the
// list is rebuilt. The pointers still lead to the caller's runs, where the results arrive. Runs
// without arguments are left out, as there is nothing to start.
void runAll(const QList<Run *> &runs, int parallel, int deadlineMs)
{
    QList<EncoderRuns::Run *> list;
    for (Run *run : runs) {
        if (!run->argv.isEmpty())
            list << run;
    }
    EncoderRuns::runAll(list, parallel, deadlineMs);
}

// The size a resolution text gives the source: "Keep original", "WxH", or a box.
QString expectedSize(const QString &text)
{
    // Normalised with the same flag as in makeRun, so the expectation starts from the text the
    // planner was given. An empty result means the source keeps its size.
    const QString size = CommandLine::normaliseOption(text, true);
    if (size.isEmpty())
        return QStringLiteral("%1x%2").arg(kSourceWidth).arg(kSourceHeight);
    // A plain size is taken as it stands, even when its shape differs from the source's.
    if (!size.startsWith(QLatin1String("Up to "), Qt::CaseInsensitive))
        return size;
    // Skips the six characters of "Up to " and leaves width and height.
    const QStringList box = size.mid(6).split(QLatin1Char('x'));
    // The 1.0 keeps a box larger than the source from enlarging it. A box of 180x180 gives the
    // smallest of 1, 0.5625 and 0.75, so 320x240 becomes 180x135 before rounding.
    const double scale = std::min(
            {1.0, box.value(0).toDouble() / kSourceWidth, box.value(1).toDouble() / kSourceHeight});
    // Rounds to the nearest even side: 135 / 2 is 67.5, which rounds to 68 and gives 136.
    const auto even = [](double side) {
        return 2 * qRound(side / 2);
    };
    return QStringLiteral("%1x%2").arg(even(kSourceWidth * scale)).arg(even(kSourceHeight * scale));
}

// The rate a frame-rate text gives the source: its own, a number, or a cap.
double expectedRate(const QString &text)
{
    // With the source at 25, "Up to 30" gives 25 and "Up to 15" gives 15. A plain number is taken
    // as it is, also above the source's rate.
    const QString fps = CommandLine::normaliseOption(text, false);
    if (fps.isEmpty())
        return kSourceFps;
    if (fps.startsWith(QLatin1String("Up to "), Qt::CaseInsensitive))
        return std::min(kSourceFps, fps.mid(6).toDouble());
    return fps.toDouble();
}

} // namespace

// Plans first, encodes in batches, then checks. initTestCase and everyOfferedValue_data collect
// runs through addRun and start them together; the test functions look the finished runs up in
// m_runs and encode nothing. A data row therefore carries a run's name, and its run has to be
// stored before its batch starts.
class TestProfileConvert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void presets_data();
    void presets();
    void codecs_data();
    void codecs();
    void everyOfferedValue_data();
    void everyOfferedValue();

private:
    Run makeRun(const QString &name, const ProfileSession &session);
    /// Adds a run unless one with the same command line exists; returns the run's name.
    QString addRun(const QString &name, const ProfileSession &session);
    void checkRan(const Run &run);
    void checkStreams(const Run &run);

    QString m_source;
    QString m_outputRoot;
    // The runner holds pointers to these runs. A std::map keeps its elements in place while others
    // are added, so the pointers stay good.
    std::map<QString, Run> m_runs;
    // The command line without its output path, leading to the name of the run that has it. It is
    // kept from initTestCase to the later sweep, so a line already encoded is not run again.
    QHash<QString, QString> m_runByLine;
    QHash<QString, QString> m_runOf;                // every case's name -> the run that serves it
    QList<std::pair<QString, QString>> m_codecRuns; // label, name of the run
};

// Turns the session's present choices into a planned run: the list texts and profile strings
// become settings, the planner gets them with the source's facts, and its arguments are kept. It
// neither starts the run nor stores it; addRun decides whether it is needed.
Run TestProfileConvert::makeRun(const QString &name, const ProfileSession &session)
{
    Run run;
    run.name = name;
    run.texts = session.texts();
    run.strings = session.profileStrings();
    ConversionSettings settings;
    // A folder for each stored run, since outputs of the same format would otherwise share a file
    // name. The number grows only when addRun stores a run, so the folder of a dropped duplicate
    // goes to the next one.
    settings.strOutputFolder = m_outputRoot + QLatin1Char('/') + QString::number(m_runs.size());
    QDir().mkpath(settings.strOutputFolder);
    // The flag is true for the resolution alone; expectedSize and expectedRate pass the same flags
    // when they read these texts again.
    settings.strResolution = CommandLine::normaliseOption(run.texts.resolution, true);
    settings.strVideoBitrate = CommandLine::normaliseOption(run.texts.videoBitrate, false);
    settings.strFrameRate = CommandLine::normaliseOption(run.texts.frameRate, false);
    settings.strSampleRate = CommandLine::normaliseOption(run.texts.sampleRate, false);
    settings.strAudioBitrate = CommandLine::normaliseOption(run.texts.audioBitrate, false);
    settings.strEncoderPath =
            PlatformPaths::join(PlatformPaths::programFolder(), PlatformPaths::encoderFileName());
    settings.strFormat = run.strings.outputFormat;
    settings.strVideoCodecOptions = run.strings.videoCodecArgs;
    settings.strAudioCodecOptions = run.strings.audioCodecArgs;
    run.output = CommandLine::outputPath(
            settings, CommandLine::ComposeOutputName(m_source, settings.strFormat));
    // What the probe learns of the hard source: 4:4:4 pictures of its size and rate, 5.1 sound.
    SourceFacts facts;
    // Filled in by hand, so planning does not have to probe the source for each case. Size, rate,
    // pixel format and channels have to agree with the command that makes hard.mkv in
    // initTestCase.
    facts.known = true;
    facts.durationMs = 1000;
    facts.hasVideo = true;
    facts.hasAudio = true;
    facts.video.codec = QStringLiteral("h264");
    facts.video.width = kSourceWidth;
    facts.video.height = kSourceHeight;
    facts.video.fpsNum = int(kSourceFps);
    facts.video.fpsDen = 1;
    facts.video.pixelFormat = QStringLiteral("yuv444p");
    facts.audio.codec = QStringLiteral("aac");
    facts.audio.channels = 6;
    facts.audio.sampleRate = 44100;
    PlanRequest request;
    request.settings = settings;
    request.sourcePath = m_source;
    request.source = facts;
    request.outputPath = run.output;
    const EncodePlan plan = EncodePlanner::plan(request);
    // A run here holds one command, so the arguments are taken only from a plan of a single step.
    if (plan.steps.size() == 1)
        run.argv = plan.steps.first().arguments;
    return run;
}

// Makes the source, collects the preset and codec cases, and encodes them before the first test
// function runs. The order matters: makeRun needs m_source and m_outputRoot, and the data
// functions need the collected names.
void TestProfileConvert::initTestCase()
{
    const QString subtitles = TestMedia::folder() + QStringLiteral("/lines.srt");
    QFile srt(subtitles);
    QVERIFY(srt.open(QIODevice::WriteOnly));
    // One line of text that ends at 0.9 seconds, within the one-second source.
    srt.write("1\n00:00:00,000 --> 00:00:00,900\nA line\n");
    srt.close();
    // The three -map options take the picture, the tone and the subtitles in turn, as ffmpeg would
    // otherwise choose the streams itself. FFV1 keeps the 4:4:4 picture without loss, and -ac 6
    // spreads the tone over six channels.
    m_source = TestMedia::make(QStringLiteral("hard.mkv"),
                               {"-f",
                                "lavfi",
                                "-i",
                                QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=1")
                                        .arg(kSourceWidth)
                                        .arg(kSourceHeight)
                                        .arg(kSourceFps),
                                "-f",
                                "lavfi",
                                "-i",
                                "sine=frequency=440:sample_rate=44100:duration=1",
                                "-i",
                                subtitles,
                                "-map",
                                "0",
                                "-map",
                                "1",
                                "-map",
                                "2",
                                "-pix_fmt",
                                "yuv444p",
                                "-c:v",
                                "ffv1",
                                "-ac",
                                "6",
                                "-c:a",
                                "pcm_s16le",
                                "-c:s",
                                "ass"});
    QVERIFY2(!m_source.isEmpty(), qPrintable(TestMedia::lastError()));
    m_outputRoot = TestMedia::folder() + QStringLiteral("/out");

    // Every format and older device as a pick leaves it.
    for (int n = 0; n < ProfileNames::todayFirst; ++n) {
        // A new session for each profile, so no choice made for one reaches the next.
        ProfileSession session(ProfileSession::defaultDataFolder());
        session.OnProfileSelected(n);
        // presets() builds the same text to find its run, so the two have to change together.
        addRun(QStringLiteral("preset %1").arg(ProfileNames::caption(n)), session);
    }
    // Every codec of every format, chosen by the user: once as the choice leaves the lists
    // (the preset's values applied to that codec), once with the first value of each list.
    for (int n = 0; n < ProfileNames::count; ++n) {
        if (ShippedProfiles::isSpecified(n))
            continue;
        ProfileSession session(ProfileSession::defaultDataFolder());
        session.OnProfileSelected(n);
        // Copies, so the loops below do not depend on what the session does with its catalogue
        // when the profile is picked again.
        const auto video = session.catalogue().videoCodecs;
        const auto audio = session.catalogue().audioCodecs;
        // Adds two cases for the codec just chosen. The first has to be recorded before the rows
        // are moved, since addRun reads the session as it stands at the call.
        const auto addRuns = [&](const QString &what, const QList<Option> &values) {
            const QString chosen =
                    QStringLiteral("%1 %2, chosen").arg(ProfileNames::caption(n), what);
            m_codecRuns.append({chosen, addRun(chosen, session)});
            for (Option option : values)
                session.list(option).selectRow(0);
            const QString first =
                    QStringLiteral("%1 %2, first values").arg(ProfileNames::caption(n), what);
            m_codecRuns.append({first, addRun(first, session)});
        };
        for (const VideoCodecEntry &codec : video) {
            // Picking the profile again undoes the codec and the rows left by the previous turn of
            // the loop.
            session.OnProfileSelected(n);
            QVERIFY(session.chooseVideoCodec(codec.name));
            // Only the picture's lists go to their first row; the sound stays as the profile set
            // it. The loop over sound codecs does the reverse.
            addRuns(codec.name, {Option::Resolution, Option::VideoBitrate, Option::FrameRate});
        }
        for (const AudioCodecEntry &codec : audio) {
            session.OnProfileSelected(n);
            QVERIFY(session.chooseAudioCodec(codec.name));
            addRuns(codec.name, {Option::AudioBitrate, Option::SampleRate});
        }
    }

    QList<Run *> runs;
    for (auto &[name, run] : m_runs)
        runs << &run;
    QElapsedTimer timer;
    timer.start();
    // Two encoders at a time, with a deadline of 300000 ms, which is five minutes.
    runAll(runs, 2, 300000);
    qInfo("%d encoder runs in %lld ms", int(runs.size()), timer.elapsed());
}

// Plans the case, then either stores it as a new run or points its name at an earlier run with the
// same command. Names have to be unique, because emplace leaves an existing entry as it is.
QString TestProfileConvert::addRun(const QString &name, const ProfileSession &session)
{
    Run run = makeRun(name, session);
    // A codec choice often gives the very command line of another case (the first codec
    // as chosen is the preset); that one run serves both.
    QStringList line = run.argv;
    // The last argument is the output path in the run's own numbered folder. Left in, it would
    // make otherwise equal commands look different.
    line.removeLast();
    const QString key = line.join(QLatin1Char(' '));
    if (const auto it = m_runByLine.constFind(key); it != m_runByLine.constEnd()) {
        // The case still gets an entry of its own, so a lookup by its name finds the run that
        // serves it.
        m_runOf.insert(name, *it);
        return *it;
    }
    m_runByLine.insert(key, name);
    m_runOf.insert(name, name);
    m_runs.emplace(name, std::move(run));
    return name;
}

// A failure prints the whole command and the encoder's log, so the run can be repeated by hand. A
// missing output counts as size 0 and fails like an empty one.
void TestProfileConvert::checkRan(const Run &run)
{
    QVERIFY2(run.exitCode == 0, qPrintable(run.argv.join(' ') + "\n" + QString::fromUtf8(run.log)));
    QVERIFY2(QFileInfo(run.output).size() > 0, qPrintable(run.output));
}

void TestProfileConvert::presets_data()
{
    QTest::addColumn<int>("number");
    // The same bound as the preset loop in initTestCase, so each row has a run waiting.
    for (int n = 0; n < ProfileNames::todayFirst; ++n)
        QTest::newRow(qPrintable(ProfileNames::caption(n))) << n;
}

void TestProfileConvert::presets()
{
    QFETCH(int, number);
    // Goes through m_runOf because two profiles with the same command line share one run, stored
    // under the first one's name.
    const Run &run = m_runs.at(
            m_runOf.value(QStringLiteral("preset %1").arg(ProfileNames::caption(number))));
    checkRan(run);
    const Target target = targets().value(number);
    const QJsonObject &probe = run.probe;
    const QJsonObject format = probe.value("format").toObject();
    QCOMPARE(format.value("format_name").toString(), target.format);
    // Only the start is compared, as 3GP brands end in a release digit, such as "3gp4".
    if (!target.brand.isEmpty())
        QVERIFY(format.value("tags")
                        .toObject()
                        .value("major_brand")
                        .toString()
                        .startsWith(target.brand));

    const QJsonObject video = TestMedia::firstStream(probe, "video");
    if (target.video.isEmpty()) {
        QVERIFY(video.isEmpty());
    } else {
        QCOMPARE(video.value("codec_name").toString(), target.video);
        QCOMPARE(video.value("width").toInt(), target.width);
        QCOMPARE(video.value("height").toInt(), target.height);
        // ffprobe writes the rate as a fraction, such as "25/1". The tolerance of 0.01 still tells
        // 29.97 from 30.
        QVERIFY2(qAbs(rateOf(video.value("r_frame_rate").toString()) - target.fps) < 0.01,
                 qPrintable(video.value("r_frame_rate").toString()));
        // The source is 4:4:4, so this holds only if the conversion reduced the colour to 4:2:0.
        QCOMPARE(video.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
    }
    if (!target.h264Profile.isEmpty()) {
        // x264's baseline is the constrained kind, which every Baseline decoder plays.
        QVERIFY2(video.value("profile").toString().endsWith(target.h264Profile),
                 qPrintable(video.value("profile").toString()));
        QCOMPARE(video.value("level").toInt(), target.h264Level);
        // The index at the front, so playback starts while the file still loads.
        QFile file(run.output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // indexOf gives -1 for a missing "moov", which would count as lying before "mdat"; the
        // first half rules that out.
        QVERIFY(bytes.indexOf("moov") >= 0 && bytes.indexOf("moov") < bytes.indexOf("mdat"));
    }
    const QJsonObject audio = TestMedia::firstStream(probe, "audio");
    QCOMPARE(audio.value("codec_name").toString(), target.audio);
    // ffprobe gives the sample rate as text and the channel count as a number, hence the different
    // conversions.
    QCOMPARE(audio.value("sample_rate").toString().toInt(), target.sampleRate);
    QCOMPARE(audio.value("channels").toInt(), target.channels);
    if (target.audio == QLatin1String("aac"))
        QCOMPARE(audio.value("profile").toString(), QStringLiteral("LC"));
    // The source carries a subtitle stream, so its absence shows that the command left it out.
    QVERIFY(TestMedia::firstStream(probe, "subtitle").isEmpty());
}

void TestProfileConvert::codecs_data()
{
    QTest::addColumn<QString>("name");
    QStringList seen;
    // Several labels can lead to one run; the row takes the label that came first.
    for (const auto &[label, name] : std::as_const(m_codecRuns)) {
        if (seen.contains(name))
            continue; // the same command line was checked under another label
        seen << name;
        QTest::newRow(qPrintable(label)) << name;
    }
}

void TestProfileConvert::codecs()
{
    QFETCH(QString, name);
    const Run &run = m_runs.at(name);
    checkRan(run);
    checkStreams(run);
}

// Collects the cases, encodes those without a result yet, and only then adds the rows. The
// encoding happens here, in the data function, so that the runs can go side by side and not one
// per row.
void TestProfileConvert::everyOfferedValue_data()
{
    QTest::addColumn<QString>("name");
    // Each value of each list of each format's codecs, the other lists at their first
    // values; bit rate and sample rate of the sound together, as encoders tie them.
    QList<std::pair<QString, QString>> cases;
    // Whatever non-empty value the variable has turns the full sweep on, "0" included.
    const bool sweepAll = !qEnvironmentVariableIsEmpty("CV_PROFILES_SWEEP");
    constexpr int sampleStep = 20;
    // Declared outside the loop over the profiles, so the count runs on from one to the next and
    // the sample spreads over all of them: cases 0, 20, 40 and so on.
    int seen = 0;
    for (int n = 0; n < ProfileNames::count; ++n) {
        if (ShippedProfiles::isSpecified(n))
            continue;
        ProfileSession session(ProfileSession::defaultDataFolder());
        session.OnProfileSelected(n);
        const auto video = session.catalogue().videoCodecs;
        const auto audio = session.catalogue().audioCodecs;
        // Brings the session to a known start: the profile as picked, the given codec, and the
        // first row in all five lists. The codec comes before the rows, since choosing it can
        // change what the lists hold.
        const auto choose = [&](bool isVideo, const QString &codec) {
            session.OnProfileSelected(n);
            isVideo ? session.chooseVideoCodec(codec) : session.chooseAudioCodec(codec);
            for (Option o : {Option::Resolution, Option::VideoBitrate, Option::FrameRate,
                             Option::AudioBitrate, Option::SampleRate})
                session.list(o).selectRow(0);
        };
        // Every value is several minutes of encoding: an ordinary run takes an even spread of
        // them (every twentieth), CV_PROFILES_SWEEP=1 takes them all.
        const auto add = [&](const QString &label) {
            // The count goes up for skipped cases too, and a skipped case is not even planned.
            if (sweepAll || seen++ % sampleStep == 0) {
                const QString name = QStringLiteral("%1 %2").arg(ProfileNames::caption(n), label);
                cases.append({name, addRun(name, session)});
            }
        };
        for (const VideoCodecEntry &codec : video) {
            for (Option o : {Option::Resolution, Option::VideoBitrate, Option::FrameRate}) {
                // Repeated for each list, so the one swept before is back at its first row.
                choose(true, codec.name);
                for (int row = 0; row < session.list(o).count(); ++row) {
                    session.list(o).selectRow(row);
                    add(codec.name + QLatin1Char(' ') + session.text(o));
                }
            }
        }
        for (const AudioCodecEntry &codec : audio) {
            // Once per codec is enough here, as the inner loop sets both swept lists at each step.
            choose(false, codec.name);
            for (int b = 0; b < session.list(Option::AudioBitrate).count(); ++b) {
                // Each bit rate is paired with each sample rate: 5 of one and 4 of the other would
                // give 20 cases.
                for (int r = 0; r < session.list(Option::SampleRate).count(); ++r) {
                    session.list(Option::AudioBitrate).selectRow(b);
                    session.list(Option::SampleRate).selectRow(r);
                    add(QStringLiteral("%1 %2 kb/s %3 Hz")
                                .arg(codec.name, session.text(Option::AudioBitrate),
                                     session.text(Option::SampleRate)));
                }
            }
        }
    }
    QList<Run *> pending;
    for (auto &[name, run] : m_runs) {
        // -2 marks a run not started yet. Those encoded in initTestCase have their exit code by
        // now and are not run again.
        if (run.exitCode == -2)
            pending << &run;
    }
    QElapsedTimer timer;
    timer.start();
    // The deadline is 3600000 ms, one hour, to leave room for the full sweep.
    runAll(pending, 2, 3600000);
    qInfo("%d more encoder runs in %lld ms", int(pending.size()), timer.elapsed());
    for (const auto &[label, name] : std::as_const(cases))
        QTest::newRow(qPrintable(label)) << name;
}

void TestProfileConvert::everyOfferedValue()
{
    QFETCH(QString, name);
    const Run &run = m_runs.at(name);
    checkRan(run);
    checkStreams(run);
}

// Works out what to expect from the run's own texts and codec arguments, where presets() compares
// with a fixed table. This way it serves whatever combination of codec and values a case holds.
void TestProfileConvert::checkStreams(const Run &run)
{
    const QJsonObject &probe = run.probe;
    // Needed before the comparisons: with an empty probe, a codec that is switched off would match
    // simply because nothing was read.
    QVERIFY(!probe.isEmpty());

    // The streams are the ones the options asked for.
    const QJsonObject video = TestMedia::firstStream(probe, "video");
    const QString videoCodec = codecOf(run.strings.videoCodecArgs, QStringLiteral("-vcodec"));
    // With the picture switched off both sides are empty, so this also checks that no video stream
    // was written.
    QCOMPARE(video.value("codec_name").toString(), videoCodec);
    if (!videoCodec.isEmpty()) {
        QCOMPARE(QStringLiteral("%1x%2")
                         .arg(video.value("width").toInt())
                         .arg(video.value("height").toInt()),
                 expectedSize(run.texts.resolution));
        const double rate = rateOf(video.value("r_frame_rate").toString());
        QVERIFY2(qAbs(rate - expectedRate(run.texts.frameRate)) < 0.01,
                 qPrintable(video.value("r_frame_rate").toString()));
    }
    const QJsonObject audio = TestMedia::firstStream(probe, "audio");
    const QString audioCodec = codecOf(run.strings.audioCodecArgs, QStringLiteral("-acodec"));
    QCOMPARE(audio.value("codec_name").toString(), audioCodec);
    if (!audioCodec.isEmpty()) {
        const QString rate = CommandLine::normaliseOption(run.texts.sampleRate, false);
        // An empty text leaves the sample rate open, so there is no number to compare with.
        if (!rate.isEmpty())
            QCOMPARE(audio.value("sample_rate").toString(), rate);
        // The channel count is checked only where the codec's arguments ask for stereo.
        if (run.strings.audioCodecArgs.contains(QLatin1String("-ac 2")))
            QCOMPARE(audio.value("channels").toInt(), 2);
    }
    QVERIFY(TestMedia::firstStream(probe, "subtitle").isEmpty());
}

// The encoder runs and the profile lists need no windows, so a core application is enough and the
// test runs without a display.
QTEST_GUILESS_MAIN(TestProfileConvert)
#include "tst_profiles_convert.moc"
