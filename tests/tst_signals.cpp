// The program ended from outside while it converts — by each termination signal and by
// SIGKILL, from the command line and with its window: it stops as Stop does, and no encoder
// outlives it. Real executables, the real encoder, a clip that is long to convert.
#include <csignal>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "MainWindowRig.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "platform/TerminationSignals.h"
#include "app/WindowShutdown.h"
#include "profiles/ProfileNames.h"

namespace {

constexpr int StartMs = 120000; // the machines are shared: a start may be slow
constexpr int StopMs = 30000;   // "q", the grace period, then terminate and kill
constexpr int GoneMs = 1000;    // how long an encoder may outlive the program
constexpr qint64 WrittenBytes = 64 * 1024;

QString binFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Quick to make, slow to convert: few small frames over ten minutes, which the PS3 profile's
// 30 frames a second and the frame size typed below multiply into minutes of H.264 work.
QString longClip()
{
    return TestMedia::clip(QStringLiteral("long.mkv"), 600, QStringLiteral("320x240"), QStringLiteral("2"),
                           false, {"-c:v", "mpeg4", "-q:v", "10"});
}
const QString Profile = QStringLiteral("PS3");
const QString Resolution = QStringLiteral("640x360");
// Typed, so that the clip's 2 frames a second become 30 whatever the profile's own rate.
const QString FrameRate = QStringLiteral("30");

// The kept partial file, once the run has stopped.
QString partialIn(const QTemporaryDir &out)
{
    return out.filePath(QStringLiteral("long (partial).mp4"));
}

// What the encoder writes while it runs: the output's work file beside its final name,
// under a hidden name of the program's own.
QString workIn(const QTemporaryDir &out)
{
    const QStringList work = QDir(out.path())
                                     .entryList({QStringLiteral(".long.cindervale-*.mp4")},
                                                QDir::Files | QDir::Hidden);
    return work.size() == 1 ? out.filePath(work.first()) : QString();
}

bool written(const QString &path)
{
    return QFileInfo(path).size() > WrittenBytes;
}

/// Waits, up to StartMs, until the program has printed `said` and its work file has grown;
/// empty then, else what could be seen, for the failure's message. (A failed QTRY waits twice
/// as long again before it reports, past the test function's own limit.)
QString waitForTheRun(QProcess &p, QByteArray &seen, const char *said, const QTemporaryDir &out)
{
    QDeadlineTimer deadline(StartMs);
    for (;;) {
        seen += p.readAllStandardOutput();
        if (seen.contains(said) && written(workIn(out)))
            return {};
        if (deadline.hasExpired())
            break;
        QTest::qWait(50);
    }
    return QStringLiteral("after %1 s the program %2; it printed \"%3\"; its output folder holds %4")
            .arg(StartMs / 1000)
            .arg(p.state() == QProcess::NotRunning
                         ? QStringLiteral("had ended (status %1)").arg(p.exitCode())
                         : QStringLiteral("still ran"),
                 QString::fromLocal8Bit(seen).trimmed(),
                 QDir(out.path()).entryList(QDir::Files | QDir::Hidden).join(QStringLiteral(", ")));
}

// Gone, or a zombie that nobody has reaped yet: either way it runs no more.
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype name = text.lastIndexOf(')'); // "pid (name) state …"
    const QByteArray state = name < 0 ? QByteArray() : text.mid(name + 2, 1);
    return state == "Z" || state == "X";
}

// The encoders still running that write into folder: processes started as the program
// folder's "vc" with folder in their arguments.
QList<qint64> encodersWritingInto(const QString &folder)
{
    QList<qint64> pids;
    const QByteArray encoder = QFile::encodeName(binFolder() + QStringLiteral("/vc"));
    const QByteArray needle = QFile::encodeName(folder + QLatin1Char('/'));
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!number || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> argv = cmdline.readAll().split('\0');
        if (argv.value(0) == encoder && argv.join('\n').contains(needle) && !hasEnded(pid))
            pids << pid;
    }
    return pids;
}

double playableSeconds(const QString &path)
{
    return TestMedia::probe(path).value("format").toObject().value("duration").toString().toDouble();
}

// Whether the process has its handler in place for the signal (SigCgt of its status).
bool catches(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    return false;
}

// However the tests themselves were started (nohup, a background job), the programs they
// start take the four signals at their defaults.
void startWithDefaultSignals(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setChildProcessModifier([] {
        for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            ::signal(sig, SIG_DFL);
    });
    process.start(program, arguments);
}

void addSignalRows()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGQUIT") << SIGQUIT;
}

} // namespace

class TestSignals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void commandLineStops_data();
    void commandLineStops();
    void commandLineKilled();
    void windowStops_data();
    void windowStops();
    void windowWithoutARunCloses();
    void windowAnswersTheOpenBox();
    void windowProcessEnds_data();
    void windowProcessEnds();
    void programWithoutARunCloses_data();
    void programWithoutARunCloses();
};

void TestSignals::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Under nohup the window would rightly leave SIGHUP ignored; these tests send it.
    ::signal(SIGHUP, SIG_DFL);
    QVERIFY2(!longClip().isEmpty(), qPrintable(TestMedia::lastError()));
}

void TestSignals::commandLineStops_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("deletePartial");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT, --delete-partial") << SIGINT << true;
    QTest::newRow("SIGHUP, --delete-partial") << SIGHUP << true;
    QTest::newRow("SIGQUIT") << SIGQUIT << false;
}

void TestSignals::commandLineStops()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, deletePartial);
    QTemporaryDir out;
    QStringList args{"--convert", "--profile", Profile, "--resolution", Resolution, "--fps", FrameRate, "--output", out.path(),
                     longClip()};
    if (deletePartial)
        args << "--delete-partial";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    startWithDefaultSignals(p, ProgramRun::program(), args);
    QByteArray seen;
    const QString notRunning = waitForTheRun(p, seen, "file 1/1 long.mkv", out);
    QVERIFY2(notRunning.isEmpty(), qPrintable(notRunning));
    const QList<qint64> encoders = encodersWritingInto(out.path());
    QCOMPARE(encoders.size(), 1);

    ::kill(pid_t(p.processId()), signalNumber);
    QVERIFY(p.waitForFinished(StopMs));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    seen += p.readAllStandardOutput();
    // The file is being finished, then the question; nothing about the progress follows it.
    const QStringList lines = QString::fromLocal8Bit(seen).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2 &&
                     lines.constLast().startsWith(
                             "Converting canceled. Delete the partial converting file?") &&
                     lines.at(lines.size() - 2)
                             .endsWith(QStringLiteral("Finishing the partial file\u2026")),
             seen.constData());
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(encoders.first()), GoneMs);
    QVERIFY(encodersWritingInto(out.path()).isEmpty());
    QCOMPARE(QFileInfo::exists(partialIn(out)), !deletePartial);
    if (!deletePartial)
        QVERIFY2(playableSeconds(partialIn(out)) > 0.5, "the kept partial file is not playable");
    // Neither the work file nor the claim stays behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), deletePartial ? 0 : 1);
}

void TestSignals::commandLineKilled()
{
    QTemporaryDir out;
    QProcess p;
    startWithDefaultSignals(p, ProgramRun::program(),
                            {"--convert", "--profile", Profile, "--resolution", Resolution, "--fps", FrameRate, "--output",
                             out.path(), longClip()});
    QTRY_VERIFY_WITH_TIMEOUT(written(workIn(out)), StartMs);
    const QList<qint64> encoders = encodersWritingInto(out.path());
    QCOMPARE(encoders.size(), 1);

    ::kill(pid_t(p.processId()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(encoders.first()), GoneMs);
    QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(StopMs));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
}

void TestSignals::windowStops_data()
{
    addSignalRows();
}

void TestSignals::windowStops()
{
    QFETCH(int, signalNumber);
    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->setStopGraceMs(3000); // as the program has it: x264 takes a moment to finish
    WindowShutdown shutdown(*rig.window, rig.window->runFlags());
    QVERIFY(rig.addFiles({longClip()}));
    rig.window->OnProfileSelected(ProfileNames::find(Profile));
    rig.window->profiles().typeText(ProfileSession::Option::Resolution, Resolution);
    rig.window->profiles().typeText(ProfileSession::Option::FrameRate, FrameRate);
    QTemporaryDir out;
    rig.outputBox()->setText(out.path());
    rig.convertButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(written(workIn(out)), StartMs);
    const QList<qint64> encoders = encodersWritingInto(out.path());
    QCOMPARE(encoders.size(), 1);

    QSignalSpy finished(rig.window.get(), &QDialog::finished);
    ::raise(signalNumber);
    QVERIFY(finished.wait(StopMs));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QVERIFY(shutdown.isUnderway());
    QCOMPARE(rig.window->runFlags().m_bConverting.load(), 0);
    // Neither the question about the partial file nor "Converting in progress" came up.
    QVERIFY2(rig.boxes->texts().isEmpty(), qPrintable(rig.boxes->texts().join('\n')));
    // Closed the ordinary way: what closing saves is saved.
    QCOMPARE(rig.settings->recordDir(), out.path());
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(encoders.first()), GoneMs);
    QVERIFY2(playableSeconds(partialIn(out)) > 0.5, "the kept partial file is not playable");
}

void TestSignals::windowWithoutARunCloses()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    WindowShutdown shutdown(*rig.window, rig.window->runFlags());
    QSignalSpy finished(rig.window.get(), &QDialog::finished);
    ::raise(SIGTERM);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(rig.boxes->count(), 0);
}

void TestSignals::windowAnswersTheOpenBox()
{
    // A run that has just ended waits for its closing box to be answered; nobody will.
    MainWindowRig rig;
    QVERIFY(rig.open());
    WindowShutdown shutdown(*rig.window, rig.window->runFlags());
    rig.boxes->setAutoAnswer(false);
    const QString clip = TestMedia::clip(QStringLiteral("short.mkv"), 0.5, QStringLiteral("160x120"));
    QVERIFY(rig.addFiles({clip}));
    QTemporaryDir out;
    QVERIFY(rig.convertInto(out.path()));
    QCOMPARE(rig.boxes->openBoxes().size(), 1);
    QCOMPARE(rig.window->runFlags().m_bConverting.load(), 1);

    QSignalSpy finished(rig.window.get(), &QDialog::finished);
    ::raise(SIGHUP);
    QVERIFY(finished.wait(StopMs));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(rig.window->runFlags().m_bConverting.load(), 0);
    QTRY_VERIFY(rig.boxes->openBoxes().isEmpty());
    QCOMPARE(rig.boxes->texts(), QStringList{"Converting completed."});
    QVERIFY(playableSeconds(out.filePath("short.avi")) > 0.3);
}

void TestSignals::windowProcessEnds_data()
{
    addSignalRows();
    QTest::newRow("SIGKILL") << SIGKILL;
}

void TestSignals::windowProcessEnds()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    QTemporaryDir out;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The window keeps its list in the user's data folder: one of this row's own, or every
    // earlier run's entries would come back and be converted before this one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    p.setProcessEnvironment(env);
    startWithDefaultSignals(p, binFolder() + "/cv_window_convert",
                            {dir.filePath("settings.ini"), out.path(), Profile, Resolution, longClip()});
    QByteArray seen;
    const QString notRunning = waitForTheRun(p, seen, "converting", out);
    QVERIFY2(notRunning.isEmpty(), qPrintable(notRunning));
    const QList<qint64> encoders = encodersWritingInto(out.path());
    QCOMPARE(encoders.size(), 1);

    ::kill(pid_t(p.processId()), signalNumber);
    if (signalNumber == SIGKILL) {
        QTRY_VERIFY_WITH_TIMEOUT(hasEnded(encoders.first()), GoneMs);
        QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(StopMs));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        return;
    }
    QVERIFY(p.waitForFinished(StopMs));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(encoders.first()), GoneMs);
    QVERIFY(encodersWritingInto(out.path()).isEmpty());
    QVERIFY2(playableSeconds(partialIn(out)) > 0.5, "the kept partial file is not playable");
}

void TestSignals::programWithoutARunCloses_data()
{
    addSignalRows();
}

void TestSignals::programWithoutARunCloses()
{
    // The program itself, its window open with a file listed: it closes, saving its settings.
    QFETCH(int, signalNumber);
    QTemporaryDir home;
    const QString settingsFile = home.filePath(".config/Cindervale/Settings.conf");
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile).path()));
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nUpdate=0\n");
    settings.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    p.setProcessEnvironment(env);
    startWithDefaultSignals(p, ProgramRun::program(), {longClip()});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catches(p.processId(), signalNumber), StartMs);
    ::kill(pid_t(p.processId()), signalNumber);
    QVERIFY(p.waitForFinished(StopMs));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY2(settings.readAll().contains("RecordDir="), "the settings were not saved on closing");
}

QTEST_MAIN(TestSignals)
#include "tst_signals.moc"
