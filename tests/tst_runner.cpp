// The encoder runner against real ffmpeg (through the `vc` link in the program folder) and,
// for what ffmpeg cannot be made to print on cue, a small stand-in encoder.
#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "TestMedia.h"
#include "engine/encoders/CommandLine.h"
#include "engine/run/EncoderRunGroup.h"
#include "engine/run/EncoderRunner.h"
#include "platform/ChildProcess.h"

namespace {

QString binFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Settings that suit every mp4 run here. Tests change single fields afterwards, such as the preset
// or the encoder path.
ConversionSettings mp4Settings(const QString &outputFolder)
{
    ConversionSettings s;
    s.strEncoderPath = binFile(QStringLiteral("vc"));
    s.strOutputFolder = outputFolder;
    s.strFormat = QStringLiteral("mp4");
    s.strVideoCodecOptions = QStringLiteral("-vcodec libx264 -preset fast -pix_fmt yuv420p -sn");
    s.strAudioCodecOptions = QStringLiteral("-acodec aac -ac 2 -sn");
    s.strVideoBitrate = QStringLiteral("800");
    s.strAudioBitrate = QStringLiteral("128");
    return s;
}

// A line of /proc/<pid>/status ("SigIgn:", say), its value as written.
QByteArray statusLine(qint64 pid, const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    // Read whole, since files under /proc report a size of zero and a loop on atEnd() would stop
    // before the first line.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    }
    return {};
}

double probedDuration(const QString &path)
{
    return TestMedia::probe(path).value(QStringLiteral("format")).toObject()
            .value(QStringLiteral("duration")).toString().toDouble();
}

} // namespace

class TestRunner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convertsAndFollowsProgress();
    void stopKeepsAPlayablePartialFile();
    void missingEncoderGivesZero();
    void failingEncodeIsReportedWithItsLastLine();
    void fakeStampCutAcrossReads();
    void stopWhileSilent();
    void stopAnEncoderThatIgnoresQuit();
    void exitStatusOfAFinishedRun_data();
    void exitStatusOfAFinishedRun();
    void startFailureSaysWhy_data();
    void startFailureSaysWhy();
    void childStartsWithDefaultSignals();
    void childEndsWithTheThreadThatStartedIt();
    void groupRunsAtOnceAndAStopReachesEveryRun();
    void groupSaysWhichRunWentWrong_data();
    void groupSaysWhichRunWentWrong();

private:
    // One folder for all the tests, removed with the test object. What one test writes is still
    // there for the next, so file names must differ between tests.
    QTemporaryDir m_out;
};

void TestRunner::convertsAndFollowsProgress()
{
    const QString source = TestMedia::clip(QStringLiteral("three.avi"), 3.0, QStringLiteral("320x240"),
                                           QStringLiteral("25"), true, {"-c:v", "mpeg4"});
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    const ConversionSettings s = mp4Settings(m_out.path());

    RunFlags flags;
    EncoderRunner runner(flags);
    QList<int> positions;
    runner.setProgressCallback([&](int seconds) { positions << seconds; });
    // The return value only says how the run ended: 1 when the encoder ran to its own end, 0 when
    // it could not be started, -1 when it was stopped. Whether the encode succeeded is told by
    // lastResult().failed.
    QCOMPARE(runner.RunEncoder(CommandLine::composeArguments(s, source)), 1);
    QVERIFY(!runner.lastResult().failed);
    QVERIFY(!positions.isEmpty());
    // The last report must reach the clip's full 3.0 seconds. The order check below allows the
    // same second twice but no step back.
    QCOMPARE(positions.constLast(), 3);
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));

    const QJsonObject probe = TestMedia::probe(m_out.filePath(QStringLiteral("three.mp4")));
    QCOMPARE(TestMedia::firstStream(probe, "video").value("codec_name").toString(), "h264");
    QCOMPARE(TestMedia::firstStream(probe, "audio").value("codec_name").toString(), "aac");
}

void TestRunner::stopKeepsAPlayablePartialFile()
{
    // Long and large enough that the stop lands well before the end.
    const QString source = TestMedia::clip(QStringLiteral("long.avi"), 40.0, QStringLiteral("640x480"),
                                           QStringLiteral("25"), true, {"-c:v", "mpeg4", "-q:v", "5"});
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    ConversionSettings s = mp4Settings(m_out.path());
    // The slower preset stretches the encode, so that the stop requested at second 2 finds it
    // still at work.
    s.strVideoCodecOptions = QStringLiteral("-vcodec libx264 -preset slow -pix_fmt yuv420p -sn");

    RunFlags flags;
    EncoderRunner runner(flags);
    int last = 0;
    // The stop is asked for from inside the progress callback, while RunEncoder is still busy.
    // Later reports may set the flag again, which does no harm.
    runner.setProgressCallback([&](int seconds) {
        last = seconds;
        if (seconds >= 2)
            flags.m_bStopRequested = 1;
    });
    QCOMPARE(runner.RunEncoder(CommandLine::composeArguments(s, source)), -1);
    // The runner takes the request back before it returns; a flag left at 1 would stop the next
    // run that shares these flags.
    QCOMPARE(flags.m_bStopRequested.load(), 0);
    QVERIFY(last < 40);

    const QString partial = m_out.filePath(QStringLiteral("long.mp4"));
    QVERIFY(QFileInfo(partial).size() > 0);
    const double duration = probedDuration(partial);
    // ffmpeg writes an mp4's index when it closes the file, so a readable duration shows that the
    // encoder was left to finish and not just killed. The stop comes at second 2 or later; 1.0
    // leaves some slack.
    QVERIFY2(duration >= 1.0 && duration < 40.0, qPrintable(QString::number(duration)));
}

void TestRunner::missingEncoderGivesZero()
{
    ConversionSettings s = mp4Settings(m_out.path());
    s.strEncoderPath = m_out.filePath(QStringLiteral("no-such-folder/vc"));
    RunFlags flags;
    EncoderRunner runner(flags);
    // The source need not exist, as no encoder gets far enough to open it.
    QCOMPARE(runner.RunEncoder(CommandLine::composeArguments(s, QStringLiteral("/x.avi"))), 0);
    QVERIFY(!runner.lastResult().startError.isEmpty());
    // With no output to quote, errorLine() falls back to the reason the start failed.
    QCOMPARE(runner.lastResult().errorLine(), runner.lastResult().startError);
}

void TestRunner::failingEncodeIsReportedWithItsLastLine()
{
    const QString notMedia = m_out.filePath(QStringLiteral("notes.avi"));
    QFile f(notMedia);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just some text, not a video\n");
    // Closing flushes the text to disk before the encoder opens the file by its name.
    f.close();

    RunFlags flags;
    EncoderRunner runner(flags);
    // Still 1, because the encoder did start and end by itself; the failure shows only in
    // lastResult().
    QCOMPARE(runner.RunEncoder(CommandLine::composeArguments(mp4Settings(m_out.path()), notMedia)), 1);
    QVERIFY(runner.lastResult().failed);
    QVERIFY(runner.lastResult().exitCode != 0);
    QVERIFY2(runner.lastResult().errorLine().contains(QStringLiteral("Invalid data")),
             qPrintable(runner.lastResult().errorLine()));
}

void TestRunner::fakeStampCutAcrossReads()
{
    RunFlags flags;
    EncoderRunner runner(flags);
    QList<int> positions;
    runner.setProgressCallback([&](int seconds) { positions << seconds; });
    // The second stamp is sent in two halves, "00:0" and "0:07.87", with 300 ms between them so
    // that they arrive in separate reads. The backslashes are doubled to hand the escapes over as
    // text, since a program argument cannot hold a NUL byte.
    const QStringList args{binFile("cv_fake_encoder"), "out:frame=1 time=00:00:01.00 x\\r",
                           "sleep:100", "out:frame=2 time=00:0", "sleep:300",
                           "out:0:07.87 bitrate=1\\r", "sleep:100",
                           "out:a\\0b time=00:00:09.00 x\\r", "exit:0"};
    QCOMPARE(runner.RunEncoder(args), 1);
    // Joined, the halves read 00:00:07.87, which is rounded to 8 and not cut to 7. The cut stamp
    // must give one report, not two, and the stamp after the \0 must still be found.
    QCOMPARE(positions, (QList<int>{1, 8, 9}));
    QVERIFY(!runner.lastResult().failed);
}

void TestRunner::stopWhileSilent()
{
    RunFlags flags;
    EncoderRunner runner(flags);
    // Set before the run starts, so RunEncoder must neither clear the flag on entry nor wait for
    // output before looking at it. Either would cost the full minute.
    flags.m_bStopRequested = 1;
    QElapsedTimer timer;
    timer.start();
    // Silent for a minute, but ends at once on "q".
    const int result = runner.RunEncoder({binFile("cv_fake_encoder"), "wait-q:60000", "exit:0"});
    QCOMPARE(result, -1);
    QVERIFY2(timer.elapsed() < 5000, "a silent encoder kept the stop waiting");
    QCOMPARE(flags.m_bStopRequested.load(), 0);
}

void TestRunner::stopAnEncoderThatIgnoresQuit()
{
    RunFlags flags;
    EncoderRunner runner(flags);
    runner.setStopGraceMs(300);
    flags.m_bStopRequested = 1;
    QElapsedTimer timer;
    timer.start();
    const int result = runner.RunEncoder({binFile("cv_fake_encoder"), "sleep:60000"});
    QCOMPARE(result, -1);
    QVERIFY2(timer.elapsed() < 10000, "an encoder that ignores q was not ended");
}

void TestRunner::exitStatusOfAFinishedRun_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("lastLine");
    // A run that went well also has an errorLine(): it is simply the last line printed, whatever
    // the exit status.
    QTest::newRow("clean") << QStringList{"out:time=00:00:01.00 x\\r", "exit:0"} << false << "time=00:00:01.00 x";
    QTest::newRow("error on stderr")
            << QStringList{"err:Conversion failed!\\n", "exit:1"} << true << "Conversion failed!";
    // CR and LF both end a line, so this splits into "a", "b", an empty line, "Encoder gave up"
    // and an empty rest. The last line that is not empty counts.
    QTest::newRow("lines split by cr and lf")
            << QStringList{"out:a\\rb\\n\\nEncoder gave up\\r\\n", "exit:2"} << true << "Encoder gave up";
}

void TestRunner::exitStatusOfAFinishedRun()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, failed);
    QFETCH(QString, lastLine);
    RunFlags flags;
    EncoderRunner runner(flags);
    QCOMPARE(runner.RunEncoder(QStringList{binFile("cv_fake_encoder")} + steps), 1);
    QCOMPARE(runner.lastResult().failed, failed);
    QCOMPARE(runner.lastResult().errorLine(), lastLine);
}

void TestRunner::startFailureSaysWhy_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "no-such-program" << "No such file or directory";
    QTest::newRow("not executable") << "notes.txt" << "Permission denied";
    // The system refuses to execute a folder with the same error as a file without execute
    // permission.
    QTest::newRow("a folder") << "folder" << "Permission denied";
}

void TestRunner::startFailureSaysWhy()
{
    QFETCH(QString, program);
    QFETCH(QString, reason);
    // Created without execute permission, which is what the "not executable" row needs.
    QFile notes(m_out.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    QDir(m_out.path()).mkpath(QStringLiteral("folder"));
    ChildProcess child;
    QVERIFY(!child.start({m_out.filePath(program), QStringLiteral("-version")}));
    QCOMPARE(child.errorString(), reason);
    QCOMPARE(child.processId(), qint64(-1));
}

void TestRunner::childStartsWithDefaultSignals()
{
    // What the program ignores (SIGPIPE always, SIGHUP under nohup) or blocks is not handed
    // on, and the child has its own process group, out of reach of the terminal's Ctrl+C.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction hup = {};
    struct sigaction quit = {};
    // An ignored signal stays ignored across exec, while a handler is reset to the default, so
    // SIG_IGN is the setting that could leak into the child.
    sigaction(SIGHUP, &ignore, &hup);
    sigaction(SIGQUIT, &ignore, &quit);
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    ChildProcess child;
    const bool started = child.start({QStringLiteral("/bin/sleep"), QStringLiteral("30")});
    // Everything is put back before the first check, because a failing QVERIFY returns at once and
    // would leave the later tests with these signals ignored or blocked.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    sigaction(SIGHUP, &hup, nullptr);
    sigaction(SIGQUIT, &quit, nullptr);
    QVERIFY2(started, qPrintable(child.errorString()));

    // The masks are hexadecimal, with signal n at bit n - 1. An inherited SIGHUP (1) and SIGQUIT
    // (3) would show as 5 here.
    QCOMPARE(statusLine(child.processId(), "SigIgn:").toULongLong(nullptr, 16), 0ULL);
    QCOMPARE(statusLine(child.processId(), "SigBlk:").toULongLong(nullptr, 16), 0ULL);
    // A group id equal to its own process id means that the child leads a group of its own.
    QCOMPARE(qint64(::getpgid(pid_t(child.processId()))), child.processId());
}

void TestRunner::childEndsWithTheThreadThatStartedIt()
{
    // The conversion worker starts the encoder; should it end without reaping it (the
    // program killed, say), the encoder must not run on.
    auto child = std::make_unique<ChildProcess>();
    bool started = false;
    // After join() the thread is gone and `started` can be read. The sleep lasts 30 seconds, so an
    // exit within the 5 below is not its own.
    std::thread([&] { started = child->start({QStringLiteral("/bin/sleep"), QStringLiteral("30")}); }).join();
    QVERIFY(started);
    QVERIFY(child->waitForExit(5000));
    QCOMPARE(child->exitKind(), ChildProcess::ExitKind::Signalled);
    // For a child ended by a signal, exitCode() holds the signal's number.
    QCOMPARE(child->exitCode(), SIGKILL);
}

namespace {

EncodeStep fakeStep(const QStringList &steps, double share = 0.5)
{
    EncodeStep step;
    step.arguments = QStringList{binFile("cv_fake_encoder")} + steps;
    step.progressShare = share;
    return step;
}

} // namespace

void TestRunner::groupRunsAtOnceAndAStopReachesEveryRun()
{
    // Each run reports a second and then waits for "q": both reports can only come while both
    // run, and only a stop handed to each of them ends the group.
    RunFlags flags;
    EncoderRunGroup group(flags, [](EncoderRunner &runner) { runner.setStopGraceMs(2000); });
    const QStringList waits{"out:frame=1 time=00:00:01.00 x\\r", "wait-q:60000", "exit:0"};
    double most = 0;
    group.setProgressCallback([&](double reached) {
        most = std::max(most, reached);
        // One run's report alone gives 0.25 or 0.75; only both together reach 1.0. These shares
        // are exact in binary, so the comparison needs no tolerance.
        if (reached >= 0.25 + 0.75)
            flags.m_bStopRequested = 1;
    });
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(group.run({fakeStep(waits, 0.25), fakeStep(waits, 0.75)}), -1);
    QVERIFY2(timer.elapsed() < 30000, "a run of the group never heard of the stop");
    QCOMPARE(most, 1.0);
    QCOMPARE(flags.m_bStopRequested.load(), 0);
    // A stopped group still keeps one result for each step.
    QCOMPARE(group.results().size(), size_t(2));
}

void TestRunner::groupSaysWhichRunWentWrong_data()
{
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");
    // The second run prints 2.00 but 1.00 is expected: when nothing went wrong, the group's result
    // comes from one of the other runs.
    QTest::newRow("all well") << QStringList{"out:time=00:00:02.00 x\\r", "exit:0"} << 1 << "time=00:00:01.00 x";
    QTest::newRow("one fails") << QStringList{"err:Broken stretch\\n", "exit:1"} << 1 << "Broken stretch";
    // An empty list is the mark for a program that does not exist; the test swaps the arguments
    // for such a path.
    QTest::newRow("one cannot start") << QStringList{} << 0 << "No such file or directory";
}

void TestRunner::groupSaysWhichRunWentWrong()
{
    QFETCH(QStringList, second);
    QFETCH(int, code);
    QFETCH(QString, line);
    RunFlags flags;
    EncoderRunGroup group(flags, {});
    EncodeStep broken = fakeStep(second);
    if (second.isEmpty())
        broken.arguments = QStringList{m_out.filePath(QStringLiteral("no-such-encoder"))};
    const EncodeStep fine = fakeStep({"out:time=00:00:01.00 x\\r", "exit:0"});
    // The odd run stands in the middle, so a group that simply reported its first or last run
    // would be caught.
    QCOMPARE(group.run({fine, broken, fine}), code);
    QCOMPARE(group.results().size(), size_t(3));
    // Only the run that exits with 1 counts as failed. One that cannot start is told by the code 0
    // and its error line, with `failed` left false.
    QCOMPARE(group.result().failed, line == QLatin1String("Broken stretch"));
    QVERIFY2(group.result().errorLine().contains(line), qPrintable(group.result().errorLine()));
    QVERIFY(!group.results().front().failed);
}

// Needs no display, yet still creates the application object that applicationDirPath() depends on.
QTEST_GUILESS_MAIN(TestRunner)
#include "tst_runner.moc"
