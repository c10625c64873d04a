// The quick ways to a file that plays, through the real program and the real encoder: streams
// that already fit are copied (and the copy still meets the profile), a size target is met,
// and two copies of the program into one folder never write one file.
#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestMedia.h"

namespace {

using ProgramRun::program;
using ProgramRun::Run;

Run runProgram(const QStringList &arguments, int timeoutMs = 600000)
{
    return ProgramRun::run(arguments, timeoutMs);
}

// A phone's recording: H.264 High 4.1, 1080p at 30 fps, 4:2:0, AAC-LC stereo at 48 kHz.
QString phoneClip()
{
    return TestMedia::make(QStringLiteral("phone.mp4"),
                           {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=2", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2", "-c:v", "libx264",
                            "-preset", "veryfast", "-profile:v", "high", "-level:v", "4.1", "-pix_fmt", "yuv420p",
                            "-b:v", "6M", "-maxrate", "8M", "-bufsize", "8M", "-c:a", "aac", "-b:a", "128k"});
}

// Noise that an encoder can spend any rate on, so that a size target is a rate it must hold
// and not one it cannot reach.
QString noisyClip(const QString &name, int seconds, const QString &size, int fps)
{
    return TestMedia::make(name, {"-f", "lavfi", "-i",
                                  QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(fps).arg(seconds),
                                  "-f", "lavfi", "-i", QStringLiteral("sine=frequency=300:duration=%1").arg(seconds),
                                  "-vf", "noise=alls=25:allf=t", "-c:v", "libx264", "-preset", "ultrafast", "-crf",
                                  "16", "-c:a", "aac", "-b:a", "128k"});
}

// Forty seconds that take a while to convert.
QString longClip()
{
    return TestMedia::clip(QStringLiteral("both.mkv"), 40.0, "640x480", "25", true,
                           {"-c:v", "mpeg4", "-q:v", "5"});
}

QString claimIn(const QString &folder, const QString &output)
{
    return folder + QStringLiteral("/.") + output + QStringLiteral(".cindervale-claim");
}

// Plays to the end without a decoding error, and lasts as long as the source.
QString wholeProblem(const QString &path, double seconds)
{
    QString messages;
    if (!TestMedia::decodesCleanly(path, &messages))
        return path + QStringLiteral(": ") + messages;
    const double duration = TestMedia::probe(path)
                                    .value("format")
                                    .toObject()
                                    .value("duration")
                                    .toString()
                                    .toDouble();
    if (std::abs(duration - seconds) > 1.0)
        return path + QStringLiteral(" lasts %1 s").arg(duration);
    return {};
}

QString codecOf(const QJsonObject &probe, const QString &kind)
{
    return TestMedia::firstStream(probe, kind).value("codec_name").toString();
}

} // namespace

class TestFastPaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fittingStreamsAreCopied();
    void noCopyEncodesThemAgain();
    void aChosenValueEncodesItsStream();
    void soundDevicesPlayIsCopied_data();
    void soundDevicesPlayIsCopied();
    void aFileWithinTheSizeIsCopied_data();
    void aFileWithinTheSizeIsCopied();
    void sizeTargetIsMet_data();
    void sizeTargetIsMet();
    void twoCopiesNeverShareAFile();
    void twoCopiesMeetBesideTheOutput_data();
    void twoCopiesMeetBesideTheOutput();
    void aClaimOfAKilledCopyIsTakenOver();
};

void TestFastPaths::fittingStreamsAreCopied()
{
    const QString clip = phoneClip();
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    // --print-commands shows the copy.
    const Run printed = runProgram({"--print-commands", "--profile", "Android", "--output", out.path(), clip});
    QCOMPARE(printed.code, 0);
    QVERIFY2(printed.out.contains(" -vcodec copy ") && printed.out.contains(" -acodec copy "), qPrintable(printed.out));

    const Run run = runProgram({"--convert", "--profile", "Android", "--output", out.path(), clip});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QJsonObject probe = TestMedia::probe(out.filePath("phone.mp4"));
    const QJsonObject video = TestMedia::firstStream(probe, "video");
    const QJsonObject audio = TestMedia::firstStream(probe, "audio");
    // The same checks a re-encoded file meets: H.264 High up to 4.1, 1080p, 4:2:0, AAC-LC
    // stereo 48 kHz, the index at the front.
    QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
    QCOMPARE(video.value("profile").toString(), QStringLiteral("High"));
    QVERIFY(video.value("level").toInt() <= 41);
    QCOMPARE(video.value("width").toInt(), 1920);
    QCOMPARE(video.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
    QCOMPARE(audio.value("codec_name").toString(), QStringLiteral("aac"));
    QCOMPARE(audio.value("profile").toString(), QStringLiteral("LC"));
    QCOMPARE(audio.value("channels").toInt(), 2);
    QCOMPARE(audio.value("sample_rate").toString(), QStringLiteral("48000"));
    QFile file(out.filePath("phone.mp4"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(4096);
    QVERIFY2(head.indexOf("moov") >= 0 && (head.indexOf("mdat") < 0 || head.indexOf("moov") < head.indexOf("mdat")),
             "the index is not at the front");
    // A copy is the same pictures: the stream's size matches the source's to the byte range.
    const QJsonObject source = TestMedia::firstStream(TestMedia::probe(clip), "video");
    QCOMPARE(video.value("nb_frames").toString(), source.value("nb_frames").toString());
}

void TestFastPaths::noCopyEncodesThemAgain()
{
    const QString clip = phoneClip();
    QTemporaryDir out;
    const Run printed =
            runProgram({"--print-commands", "--no-copy", "--profile", "Android", "--output", out.path(), clip});
    QCOMPARE(printed.code, 0);
    QVERIFY2(!printed.out.contains("copy -") && printed.out.contains("-vcodec libx264"), qPrintable(printed.out));
}

void TestFastPaths::aChosenValueEncodesItsStream()
{
    const QString clip = phoneClip();
    QTemporaryDir out;
    const Run printed = runProgram(
            {"--print-commands", "--profile", "Android", "--audio-bitrate", "96", "--output", out.path(), clip});
    QCOMPARE(printed.code, 0);
    // The sound's rate was chosen: it is encoded; the picture is still the profile's own.
    QVERIFY2(printed.out.contains(" -vcodec copy ") && printed.out.contains(" -acodec aac "), qPrintable(printed.out));
}

void TestFastPaths::soundDevicesPlayIsCopied_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("copied");
    // The profile writes 48 kHz stereo; the devices it is for play AAC-LC at 32, 44.1 and
    // 48 kHz, mono or stereo, as it is.
    QTest::newRow("a phone's mono at 48 kHz") << 48000 << 1 << "Android" << true;
    QTest::newRow("mono at 44.1 kHz") << 44100 << 1 << "Android" << true;
    QTest::newRow("stereo at 44.1 kHz") << 44100 << 2 << "iPhone & iPad" << true;
    QTest::newRow("stereo at 32 kHz") << 32000 << 2 << "YouTube HD" << true;
    QTest::newRow("stereo at 22.05 kHz") << 22050 << 2 << "Android" << false;
    QTest::newRow("5.1 at 48 kHz") << 48000 << 6 << "Android" << false;
    // The older devices' profiles name 44.1 kHz and get it.
    QTest::newRow("48 kHz for an older phone") << 48000 << 2 << "NexusOne" << false;
}

void TestFastPaths::soundDevicesPlayIsCopied()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QString, profile);
    QFETCH(bool, copied);
    // A phone's picture that every profile of the table may copy, with the row's sound.
    const QString clip = TestMedia::make(
            QStringLiteral("sound-%1-%2.mp4").arg(rate).arg(channels),
            {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30:duration=2", "-f", "lavfi", "-i",
             QStringLiteral("sine=frequency=440:sample_rate=%1:duration=2").arg(rate), "-ac",
             QString::number(channels), "-c:v", "libx264", "-preset", "veryfast", "-profile:v",
             "baseline", "-level:v", "3.0", "-pix_fmt", "yuv420p", "-b:v", "600k", "-maxrate", "700k",
             "-bufsize", "700k", "-c:a", "aac", "-b:a", "96k"});
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    const Run run = runProgram({"--convert", "--profile", profile, "--output", out.path(), clip});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QString output = out.filePath(QFileInfo(clip).completeBaseName() + QStringLiteral(".mp4"));
    QCOMPARE(wholeProblem(output, 2.0), QString());
    const QJsonObject source = TestMedia::firstStream(TestMedia::probe(clip), "audio");
    const QJsonObject written = TestMedia::firstStream(TestMedia::probe(output), "audio");
    QCOMPARE(written.value("codec_name").toString(), QStringLiteral("aac"));
    QCOMPARE(written.value("profile").toString(), QStringLiteral("LC"));
    if (copied) {
        // The same packets: rate, channels and the count of frames as the source has them.
        QCOMPARE(written.value("sample_rate").toString(), QString::number(rate));
        QCOMPARE(written.value("channels").toInt(), channels);
        QCOMPARE(written.value("nb_frames").toString(), source.value("nb_frames").toString());
    } else {
        QCOMPARE(written.value("channels").toInt(), 2);
        QCOMPARE(written.value("sample_rate").toString(),
                 profile == QLatin1String("NexusOne") ? QStringLiteral("44100") : QStringLiteral("48000"));
    }
}

void TestFastPaths::aFileWithinTheSizeIsCopied_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("copied");
    // A phone's clip of about 1.5 MB: made again to fit 25 MB it would only grow.
    QTest::newRow("Fit to size, a bare 25") << "Fit to size" << "25" << true;
    QTest::newRow("Fit to size, 25 MB") << "Fit to size" << "25 MB" << true;
    QTest::newRow("Android, 25 MB typed") << "Android" << "25 MB" << true;
    QTest::newRow("Fit to size, 1 MB: made to fit") << "Fit to size" << "1" << false;
}

void TestFastPaths::aFileWithinTheSizeIsCopied()
{
    QFETCH(QString, profile);
    QFETCH(QString, size);
    QFETCH(bool, copied);
    const QString clip = phoneClip();
    QTemporaryDir out;
    const Run run = runProgram({"--convert", "--profile", profile, "--video-bitrate", size,
                                "--output", out.path(), clip});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QString output = out.filePath(QStringLiteral("phone.mp4"));
    QCOMPARE(wholeProblem(output, 2.0), QString());
    const QJsonObject source = TestMedia::firstStream(TestMedia::probe(clip), "video");
    const QJsonObject written = TestMedia::firstStream(TestMedia::probe(output), "video");
    QCOMPARE(written.value("nb_frames").toString(), source.value("nb_frames").toString());
    // A copy has the source's very stream; a file made to fit is within its size.
    if (copied) {
        QCOMPARE(written.value("bit_rate").toString(), source.value("bit_rate").toString());
        QVERIFY(QFileInfo(output).size() <= QFileInfo(clip).size() + 4096);
    } else {
        QVERIFY(written.value("bit_rate").toString() != source.value("bit_rate").toString());
        QVERIFY(QFileInfo(output).size() <= 1'000'000);
    }
}

void TestFastPaths::sizeTargetIsMet_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("codec");
    // Pictures large enough that the rate of each target is one an encoder can spend.
    const QString fit = QStringLiteral("Fit to size");
    QTest::newRow("10 s at 8 MB") << 10 << "1280x720" << 30 << 8 << fit << "h264";
    QTest::newRow("10 s at 25 MB") << 10 << "1280x720" << 30 << 25 << fit << "h264";
    QTest::newRow("60 s at 8 MB") << 60 << "640x360" << 25 << 8 << fit << "h264";
    QTest::newRow("60 s at 25 MB") << 60 << "640x360" << 25 << 25 << fit << "h264";
    QTest::newRow("5 min at 8 MB") << 300 << "320x180" << 15 << 8 << fit << "h264";
    QTest::newRow("5 min at 25 MB") << 300 << "320x180" << 15 << 25 << fit << "h264";
    // x265 is given its two passes in its own words: without them its second pass is a single
    // pass of its own, which overshoots.
    QTest::newRow("H.265, 10 s at 2 MB") << 10 << "640x360" << 30 << 2 << "HEVC" << "hevc";
}

void TestFastPaths::sizeTargetIsMet()
{
    QFETCH(int, seconds);
    QFETCH(QString, size);
    QFETCH(int, fps);
    QFETCH(int, megabytes);
    QFETCH(QString, profile);
    QFETCH(QString, codec);
    const QString clip = noisyClip(QStringLiteral("noisy-%1-%2.mp4").arg(seconds).arg(size), seconds, size, fps);
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    // The passes' logs go to the temporary folder; none may stay behind. (Only this run's:
    // other programs may leave theirs.)
    const auto passLogs = [] {
        return QDir(ProgramRun::home().temporaryFolder())
                .entryList({QStringLiteral("cindervale-*")}, QDir::AllEntries | QDir::Hidden);
    };
    const QStringList logsBefore = passLogs();
    // A bare number in the size profile's box means megabytes; other profiles are given "N MB".
    const QString typed = profile == QLatin1String("Fit to size") ? QString::number(megabytes)
                                                                  : QStringLiteral("%1 MB").arg(megabytes);
    const Run run = runProgram({"--convert", "--profile", profile, "--video-bitrate", typed,
                                "--resolution", "Keep original", "--output", out.path(), clip});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QString output = out.filePath(QFileInfo(clip).completeBaseName() + QStringLiteral(".mp4"));
    const double share = QFileInfo(output).size() / (megabytes * 1e6);
    QVERIFY2(share >= 0.90 && share <= 1.0, qPrintable(QStringLiteral("%1 % of the size").arg(share * 100, 0, 'f', 1)));
    const QJsonObject probe = TestMedia::probe(output);
    QCOMPARE(codecOf(probe, "video"), codec);
    QCOMPARE(codecOf(probe, "audio"), QStringLiteral("aac"));
    const double duration = probe.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY(std::abs(duration - seconds) < 1.0);
    QCOMPARE(passLogs(), logsBefore);
}

void TestFastPaths::twoCopiesNeverShareAFile()
{
    // Two copies of the program, the same sources, one output folder, at the same time.
    const QString a = TestMedia::clip(QStringLiteral("both-a.mkv"), 6.0, "640x480", "25", true, {"-c:v", "mpeg4"});
    const QString b = TestMedia::clip(QStringLiteral("both-b.mkv"), 6.0, "640x480", "25", true, {"-c:v", "mpeg4"});
    QTemporaryDir out;
    const QStringList args{"--convert", "--profile", "MP4", "--jobs", "1", "--output", out.path(), a, b};
    QProcess first;
    QProcess second;
    first.start(program(), args);
    second.start(program(), args);
    QVERIFY(first.waitForFinished(600000) && second.waitForFinished(600000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    // Each copy claims a name while it writes it; the other takes the next free one. (A copy
    // that comes to a name after the other has finished it replaces it, as any later run does.)
    const QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    QVERIFY2(files.size() >= 2 && files.size() <= 4, qPrintable(files.join(", ")));
    for (const QString &name : files) {
        QVERIFY2(!name.endsWith(".part"), qPrintable(name));
        // Every file reads back whole, with no decoding error.
        QString messages;
        QVERIFY2(TestMedia::decodesCleanly(out.filePath(name), &messages), qPrintable(messages));
    }
}

void TestFastPaths::twoCopiesMeetBesideTheOutput_data()
{
    QTest::addColumn<bool>("ownRuntimeFolders"); // as a copy from cron or under sudo has
    QTest::addColumn<bool>("throughALink");      // the second names the folder through a link
    QTest::newRow("runtime folders of their own") << true << false;
    QTest::newRow("the folder spelt through a link") << false << true;
}

void TestFastPaths::twoCopiesMeetBesideTheOutput()
{
    QFETCH(bool, ownRuntimeFolders);
    QFETCH(bool, throughALink);
    const QString clip = longClip();
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    QVERIFY(QFile::link(out, dir.filePath("spelt")));
    QTemporaryDir runtimeA;
    QTemporaryDir runtimeB;
    const auto start = [&](QProcess &p, const QString &runtime, const QString &folder) {
        QProcessEnvironment environment = ProgramRun::environment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        p.setProcessEnvironment(environment);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program(), {"--convert", "--profile", "MP4", "--output", folder, clip});
    };
    QProcess first;
    start(first, runtimeA.path(), out);
    // The first holds its claim and is held still, so the second runs while it writes.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(claimIn(out, "both.mp4")), 120000);
    QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);
    QProcess second;
    start(second, ownRuntimeFolders ? runtimeB.path() : runtimeA.path(),
          throughALink ? dir.filePath("spelt") : out);
    const bool secondEnded = second.waitForFinished(600000);
    ::kill(pid_t(first.processId()), SIGCONT);
    QVERIFY(secondEnded);
    QVERIFY(first.waitForFinished(600000));
    const QString firstSaid = QString::fromLocal8Bit(first.readAll());
    const QString secondSaid = QString::fromLocal8Bit(second.readAll());
    // Both say what happened, and it did: each file written by one copy, whole.
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(firstSaid.trimmed().endsWith("Converting completed."), qPrintable(firstSaid));
    QVERIFY2(secondSaid.trimmed().endsWith("Converting completed."), qPrintable(secondSaid));
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"both (1).mp4", "both.mp4"}));
    for (const QString &name : {QStringLiteral("both.mp4"), QStringLiteral("both (1).mp4")}) {
        const QString problem = wholeProblem(out + "/" + name, 40.0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestFastPaths::aClaimOfAKilledCopyIsTakenOver()
{
    const QString clip = longClip();
    QTemporaryDir out;
    QProcess killed;
    killed.start(program(), {"--convert", "--profile", "MP4", "--output", out.path(), clip});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(claimIn(out.path(), "both.mp4")), 120000);
    killed.kill();
    QVERIFY(killed.waitForFinished(30000));
    QVERIFY(QFileInfo::exists(claimIn(out.path(), "both.mp4")));

    // Its owner is gone: the next copy takes the name, not a numbered one.
    const Run run = runProgram({"--convert", "--profile", "MP4", "--output", out.path(), clip});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QString problem = wholeProblem(out.filePath("both.mp4"), 40.0);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!QFileInfo::exists(out.filePath("both (1).mp4")));
    QVERIFY(!QFileInfo::exists(claimIn(out.path(), "both.mp4")));
}

QTEST_GUILESS_MAIN(TestFastPaths)
#include "tst_fast_paths.moc"
