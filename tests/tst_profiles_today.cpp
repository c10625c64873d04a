// Today's profiles (25-38) through the program as a user runs it from a shell
// (`Cindervale --convert --profile N`), so each conversion is planned by the engine with
// its boxes, caps, quality words, tone-mapping and passes. One table holds what devices.md
// asks of each profile; each profile is converted from hard sources: 4:4:4 pictures with
// 5.1 sound and a subtitle stream, a 10-bit HDR (PQ) clip, and a 4K clip at 60 frames a
// second for the boxes and caps. The command lines the program prints for the same cases
// must carry none of the option texts ("Up to 1920x1080", "Up to 60", "Quality: standard",
// "25 MB"): the engine reads them into the encoder's own arguments.

#include <cmath>
#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QtTest>

#include "EncoderRuns.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"

using EncoderRuns::rateOf;

namespace {

// What a profile's output must be; empty or 0: not fixed by the profile.
struct Target
{
    int number;
    QString format;  // one of ffprobe's format names
    QString video;   // codec_name; empty: no video stream
    QString profile; // the codec's profile as ffprobe names it
    int maxLevel;    // ffprobe's level (H.264: 42 is 4.2; H.265: 153 is 5.1)
    QSize box;       // the size box; empty: the source's size
    double cap;      // the frame-rate cap; 0: the source's rate
    QString tag;     // codec_tag_string where the players need one ("hvc1")
    QString audio;   // codec_name; empty: no sound
    int sampleRate;  // 0: the source's
    bool halfSecondGop;
    QStringList typed; // option texts typed on the command line
    qint64 maxBytes;   // the whole file at most; 0: no limit
};

const QString kMp4 = QStringLiteral("mp4");
const QString kMkv = QStringLiteral("matroska");
const QSize kHd(1920, 1080);
const QSize kUhd(3840, 2160);

// One row per profile, after devices.md's table "Today's profiles".
const QList<Target> &targets()
{
    static const QList<Target> table{
            {25, kMkv, "hevc", "Main", 0, {}, 0, "", "opus", 48000, false, {}, 0},
            {26, "webm", "vp9", "Profile 0", 0, {}, 0, "", "opus", 48000, false, {}, 0},
            {27, kMp4, "hevc", "Main", 0, {}, 0, "hvc1", "aac", 48000, false, {}, 0},
            {28, "gif", "gif", "", 0, QSize(480, 480), 15, "", "", 0, false, {}, 0},
            {29, "m4a", "", "", 0, {}, 0, "", "aac", 48000, false, {}, 0},
            {30, "flac", "", "", 0, {}, 0, "", "flac", 0, false, {}, 0},
            {31, kMp4, "h264", "High", 42, kHd, 60, "", "aac", 48000, false, {}, 0},
            {32, kMp4, "hevc", "Main", 153, kUhd, 60, "hvc1", "aac", 48000, false, {}, 0},
            {33, kMp4, "h264", "High", 41, kHd, 30, "", "aac", 48000, false, {}, 0},
            {34, kMp4, "h264", "High", 41, kHd, 30, "", "aac", 48000, false, {}, 0},
            {35, kMkv, "hevc", "Main", 153, kUhd, 60, "", "aac", 48000, false, {}, 0},
            {36, kMp4, "h264", "High", 42, kHd, 60, "", "aac", 48000, false, {}, 0},
            {37, kMp4, "h264", "High", 42, kHd, 60, "", "aac", 48000, true, {}, 0},
            // Two passes at the rate that fits; 1 MB is well below what the clips would take.
            {38,
             kMp4,
             "h264",
             "High",
             41,
             kHd,
             30,
             "",
             "aac",
             48000,
             false,
             {"--video-bitrate", "1 MB"},
             1000000},
    };
    return table;
}

struct Source
{
    QString name;
    QSize size;
    double fps;
    int sampleRate;
    bool hdr;
};

const Source kHard{"hard", QSize(320, 240), 25, 44100, false};
const Source kHdr{"hdr", QSize(320, 240), 25, 44100, true};
const Source kBig{"big", QSize(4096, 2160), 60, 48000, false};

const Source &sourceNamed(const QString &name)
{
    return name == kHard.name ? kHard : name == kHdr.name ? kHdr : kBig;
}

// The sources a profile is converted from: every profile from the hard one, every picture
// profile from the HDR one, and the profiles with a box or a cap from the 4K one.
QList<Source> sourcesFor(const Target &target)
{
    QList<Source> sources{kHard};
    if (!target.video.isEmpty())
        sources << kHdr;
    if (target.box.isValid() || target.cap > 0)
        sources << kBig;
    return sources;
}

// The size a box gives a source: the source's own when it fits, else scaled down to fit
// with its shape kept; even sides either way.
QSize fitted(const QSize &source, const QSize &box)
{
    double scale = 1.0;
    if (box.isValid())
        scale = std::min({1.0, double(box.width()) / source.width(),
                          double(box.height()) / source.height()});
    const auto even = [](double side) {
        return 2 * int(std::lround(side / 2));
    };
    return {even(source.width() * scale), even(source.height() * scale)};
}

using ProgramRun::program;

QString caseName(const Target &target, const Source &source)
{
    return QStringLiteral("%1 from %2").arg(ProfileNames::caption(target.number), source.name);
}

} // namespace

class TestProfileToday : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void printsCommandsWithoutOptionTexts_data() { cases(); }
    void printsCommandsWithoutOptionTexts();
    void convert_data() { cases(); }
    void convert();

private:
    void cases();
    QString makeSource(const Source &source);
    const EncoderRuns::Run &runOf(int row, const QString &source) const;
    void checkVideo(const Target &target, const Source &source, const EncoderRuns::Run &run);
    void checkKeyFrames(const EncoderRuns::Run &run);

    std::map<QString, EncoderRuns::Run> m_runs;
};

QString TestProfileToday::makeSource(const Source &source)
{
    const QString rate = QString::number(source.fps);
    const QString size = QStringLiteral("%1x%2").arg(source.size.width()).arg(source.size.height());
    const QString sine =
            QStringLiteral("sine=frequency=440:sample_rate=%1:duration=1").arg(source.sampleRate);
    if (source.hdr) {
        // 10-bit PQ as an HDR camera or disc gives it; 8-bit targets must map it to BT.709.
        return TestMedia::make(
                QStringLiteral("hdr.mkv"),
                {"-f", "lavfi", "-i",
                 QStringLiteral("testsrc2=size=%1:rate=%2:duration=1,format=yuv420p10le")
                         .arg(size, rate),
                 "-f", "lavfi", "-i", sine, "-c:v", "ffv1", "-color_primaries", "bt2020",
                 "-color_trc", "smpte2084", "-colorspace", "bt2020nc", "-c:a", "pcm_s16le"});
    }
    if (source.size.width() > 1920) {
        return TestMedia::make(
                QStringLiteral("big.mkv"),
                {"-f", "lavfi", "-i",
                 QStringLiteral("testsrc2=size=%1:rate=%2:duration=1").arg(size, rate), "-f",
                 "lavfi", "-i", sine, "-c:v", "libx264", "-preset", "ultrafast", "-qp", "30",
                 "-c:a", "aac"});
    }
    const QString subtitles = TestMedia::folder() + QStringLiteral("/lines.srt");
    QFile srt(subtitles);
    if (!srt.open(QIODevice::WriteOnly))
        return {};
    srt.write("1\n00:00:00,000 --> 00:00:00,900\nA line\n");
    srt.close();
    return TestMedia::make(
            QStringLiteral("hard.mkv"),
            {"-f",       "lavfi",
             "-i",       QStringLiteral("testsrc2=size=%1:rate=%2:duration=1").arg(size, rate),
             "-f",       "lavfi",
             "-i",       sine,
             "-i",       subtitles,
             "-map",     "0",
             "-map",     "1",
             "-map",     "2",
             "-pix_fmt", "yuv444p",
             "-c:v",     "ffv1",
             "-ac",      "6",
             "-c:a",     "pcm_s16le",
             "-c:s",     "ass"});
}

void TestProfileToday::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QFileInfo(program()).isExecutable());

    QHash<QString, QString> paths;
    for (const Source &source : {kHard, kHdr, kBig}) {
        paths[source.name] = makeSource(source);
        QVERIFY2(!paths[source.name].isEmpty(), qPrintable(TestMedia::lastError()));
    }
    ProfileSession session(ProfileSession::defaultDataFolder());
    QList<EncoderRuns::Run *> runs;
    for (const Target &target : targets()) {
        const QString extension = session.profileInfo(target.number).outputFormat;
        for (const Source &source : sourcesFor(target)) {
            const QString folder =
                    TestMedia::folder() +
                    QStringLiteral("/today/%1-%2").arg(target.number).arg(source.name);
            QDir().mkpath(folder);
            EncoderRuns::Run &run = m_runs[caseName(target, source)];
            run.argv = QStringList{program(),   "--convert",
                                   "--profile", QString::number(target.number),
                                   "--output",  folder} +
                       target.typed + QStringList{paths[source.name]};
            run.output = folder + QLatin1Char('/') + source.name + QLatin1Char('.') + extension;
            runs << &run;
        }
    }
    QElapsedTimer timer;
    timer.start();
    EncoderRuns::runAll(runs, 2, 500000);
    qInfo("%d conversions in %lld ms", int(runs.size()), timer.elapsed());
}

void TestProfileToday::cases()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("source");
    for (int row = 0; row < targets().size(); ++row) {
        for (const Source &source : sourcesFor(targets().at(row)))
            QTest::newRow(qPrintable(caseName(targets().at(row), source))) << row << source.name;
    }
}

const EncoderRuns::Run &TestProfileToday::runOf(int row, const QString &source) const
{
    return m_runs.at(caseName(targets().at(row), sourceNamed(source)));
}

void TestProfileToday::printsCommandsWithoutOptionTexts()
{
    QFETCH(int, row);
    QFETCH(QString, source);
    // What --convert ran, printed instead: the texts the boxes show are the encoder's
    // arguments by now, and none reaches it as it stands.
    QStringList arguments = runOf(row, source).argv.mid(1);
    QCOMPARE(arguments.first(), QStringLiteral("--convert"));
    arguments.first() = QStringLiteral("--print-commands");
    QProcess print;
    print.start(program(), arguments);
    QVERIFY(print.waitForFinished(60000));
    const QString printed = QString::fromLocal8Bit(print.readAllStandardOutput());
    QVERIFY2(print.exitStatus() == QProcess::NormalExit && print.exitCode() == 0,
             print.readAllStandardError().constData());
    QVERIFY2(printed.contains(QLatin1String(" -i ")), qPrintable(printed));
    for (const char *text : {"Up to", "Quality:", " MB"})
        QVERIFY2(!printed.contains(QLatin1String(text)), qPrintable(printed));
}

void TestProfileToday::convert()
{
    QFETCH(int, row);
    QFETCH(QString, source);
    const Target &target = targets().at(row);
    const Source &from = sourceNamed(source);
    const EncoderRuns::Run &run = runOf(row, source);
    QVERIFY2(run.exitCode == 0, qPrintable(run.argv.join(' ') + "\n" + QString::fromUtf8(run.log)));
    const QJsonObject format = run.probe.value("format").toObject();
    QVERIFY2(format.value("format_name").toString().split(',').contains(target.format),
             qPrintable(format.value("format_name").toString()));
    if (target.maxBytes > 0)
        QVERIFY2(QFileInfo(run.output).size() <= target.maxBytes,
                 qPrintable(QString::number(QFileInfo(run.output).size())));
    if (target.format == kMp4 || target.format == QLatin1String("m4a")) {
        // The index at the front, so playback starts while the file still loads.
        QFile file(run.output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.indexOf("moov") >= 0 && bytes.indexOf("moov") < bytes.indexOf("mdat"));
    }

    const QJsonObject video = TestMedia::firstStream(run.probe, "video");
    if (target.video.isEmpty())
        QVERIFY(video.isEmpty());
    else
        checkVideo(target, from, run);

    const QJsonObject audio = TestMedia::firstStream(run.probe, "audio");
    if (target.audio.isEmpty()) {
        QVERIFY(audio.isEmpty());
    } else {
        QCOMPARE(audio.value("codec_name").toString(), target.audio);
        QCOMPARE(audio.value("sample_rate").toString().toInt(),
                 target.sampleRate ? target.sampleRate : from.sampleRate);
        QCOMPARE(audio.value("channels").toInt(), 2);
        if (target.audio == QLatin1String("aac"))
            QCOMPARE(audio.value("profile").toString(), QStringLiteral("LC"));
    }
    // The hard source's subtitle line is kept where the container holds text subtitles, in
    // the form that container takes; the other sources have none.
    QString subtitle;
    if (from.name == QLatin1String("hard")) {
        if (target.format == kMkv)
            subtitle = QStringLiteral("ass");
        else if (target.format == QLatin1String("webm"))
            subtitle = QStringLiteral("webvtt");
        else if (target.format == kMp4 && !target.video.isEmpty())
            subtitle = QStringLiteral("mov_text");
    }
    QCOMPARE(TestMedia::firstStream(run.probe, "subtitle").value("codec_name").toString(), subtitle);
    if (target.halfSecondGop)
        checkKeyFrames(run);
}

void TestProfileToday::checkVideo(const Target &target, const Source &source,
                                  const EncoderRuns::Run &run)
{
    const QJsonObject video = TestMedia::firstStream(run.probe, "video");
    QCOMPARE(video.value("codec_name").toString(), target.video);
    if (!target.profile.isEmpty())
        QCOMPARE(video.value("profile").toString(), target.profile);
    if (target.maxLevel > 0)
        QVERIFY2(video.value("level").toInt() <= target.maxLevel,
                 qPrintable(QString::number(video.value("level").toInt())));
    if (!target.tag.isEmpty())
        QCOMPARE(video.value("codec_tag_string").toString(), target.tag);

    // Fitted into the box with its shape, square pixels and even sides; never enlarged.
    const QSize size(video.value("width").toInt(), video.value("height").toInt());
    const QSize expected = fitted(source.size, target.box);
    QVERIFY2(std::abs(size.width() - expected.width()) <= 2 &&
                     std::abs(size.height() - expected.height()) <= 2,
             qPrintable(QStringLiteral("%1x%2, not about %3x%4")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(expected.width())
                                .arg(expected.height())));
    QVERIFY(size.width() % 2 == 0 && size.height() % 2 == 0);
    const QString sar = video.value("sample_aspect_ratio").toString();
    QVERIFY2(sar.isEmpty() || sar == QLatin1String("1:1") || sar == QLatin1String("0:1"),
             qPrintable(sar));

    // The source's rate up to the cap.
    const double fps = target.cap > 0 ? std::min(source.fps, target.cap) : source.fps;
    QVERIFY2(std::abs(rateOf(video.value("r_frame_rate").toString()) - fps) < 0.01,
             qPrintable(video.value("r_frame_rate").toString()));

    if (target.video == QLatin1String("gif"))
        return; // a palette: neither 4:2:0 nor colour tags
    // 4:2:0 in 8 bits for every player; HDR mapped to BT.709 and tagged so.
    QCOMPARE(video.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
    if (source.hdr) {
        QCOMPARE(video.value("color_transfer").toString(), QStringLiteral("bt709"));
        QCOMPARE(video.value("color_primaries").toString(), QStringLiteral("bt709"));
        QCOMPARE(video.value("color_space").toString(), QStringLiteral("bt709"));
    }
}

void TestProfileToday::checkKeyFrames(const EncoderRuns::Run &run)
{
    // A closed GOP of half the frame rate: a key frame every half second, whatever the rate.
    QByteArray out;
    QCOMPARE(TestMedia::run("ffprobe",
                            {"-v", "error", "-select_streams", "v:0", "-show_entries",
                             "packet=pts_time,flags", "-of", "csv=p=0", run.output},
                            &out),
             0);
    QList<double> keys;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() >= 2 && fields.at(1).startsWith('K'))
            keys << fields.at(0).toDouble();
    }
    std::sort(keys.begin(), keys.end());
    QVERIFY2(keys.size() >= 2, out.constData());
    // At a rate where half a second falls between two frames (25 fps: 12.5 frames), the key
    // frame is the first frame at or after it.
    QList<double> times;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (!fields.isEmpty() && !fields.first().isEmpty())
            times << fields.first().toDouble();
    }
    std::sort(times.begin(), times.end());
    const double frame = times.size() >= 2 ? times.at(1) - times.at(0) : 0.04;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const double late = keys.at(i) - keys.first() - 0.5 * double(i);
        QVERIFY2(late > -0.001 && late < frame + 0.001, out.constData());
    }
}

QTEST_GUILESS_MAIN(TestProfileToday)
#include "tst_profiles_today.moc"
