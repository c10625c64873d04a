// One window per user, with the program's real processes: a second start hands its files
// to the window that runs and ends; the command-line modes never do; a window that has
// closed, or been killed, leaves the place to the next start; a window that is stopped gets
// the files once it goes on; two starts at once end with one window holding both's files.
// Each case has a home of its own (settings, kept list, runtime folder) and the offscreen
// platform; what a window holds is read from the list it keeps. Another user's lock and
// socket, made first where a start would look for its own, never receive the files.
#include <csignal>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "app/OneWindow.h"

namespace {

constexpr int StartMs = 60000;
constexpr int EndMs = 30000;

using ProgramRun::program;

/// A user of the machine: a home with settings of its own, an empty kept list, and a
/// runtime folder of the user's own.
class Home final
{
public:
    Home()
    {
        QDir(m_user.path()).mkpath(QStringLiteral(".config/Cindervale"));
        QDir(m_user.path()).mkpath(QStringLiteral("out"));
        QFile settings(m_user.filePath(QStringLiteral(".config/Cindervale/Settings.conf")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[General]\nUpdate=0\nRecordDir=" + m_user.filePath("out").toUtf8() +
                           "\n");
    }

    /// A session without a runtime folder of its own (ssh, su, cron), or with the one given,
    /// and the temporary folder given (shared by every user).
    void setFolders(const QString &runtime, const QString &temporary)
    {
        m_runtime = runtime;
        m_temporary = temporary;
        m_foldersSet = true;
    }

    /// The kept list's path, as the program names it.
    QString listPath() const
    {
        return m_user.filePath(QStringLiteral(".local/share/Cindervale/list.json"));
    }
    QString path() const { return m_user.path(); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = m_user.environment();
        if (m_foldersSet) {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            if (!m_runtime.isEmpty())
                env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
            env.insert(QStringLiteral("TMPDIR"), m_temporary);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No desktop services of the machine's.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    /// The files of the kept list, in its order.
    QStringList keptFiles() const
    {
        QFile file(listPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList files;
        const QJsonArray entries =
                QJsonDocument::fromJson(file.readAll()).object().value("entries").toArray();
        for (const QJsonValue &entry : entries)
            files << entry.toObject().value(QStringLiteral("path")).toString();
        return files;
    }

    /// Starts the program; the process is the caller's, killed at the end of the case.
    QProcess *start(const QStringList &arguments)
    {
        auto *process = new QProcess;
        m_processes.emplace_back(process);
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::SeparateChannels);
        // However the test was started, the program takes the signals at their defaults.
        process->setChildProcessModifier([] {
            for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
                ::signal(sig, SIG_DFL);
        });
        process->start(program(), arguments);
        return process;
    }

    ~Home()
    {
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                ::kill(pid_t(process->processId()), SIGCONT);
                process->kill();
                process->waitForFinished();
            }
        }
    }

private:
    ProgramHome m_user;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QString m_runtime;
    QString m_temporary;
    bool m_foldersSet = false;
};

// Another user of the machine: nobody.
constexpr uid_t StrangerUid = 65534;

/// Another user's lock, held by a live process, and socket, listening, both made first
/// under names a start works out; counts every connection made to it.
class StrangersPlace final
{
public:
    StrangersPlace(const QString &stem)
        : m_lock(stem + QStringLiteral(".lock"))
    {
        m_lock.setStaleLockTime(0);
        m_held = m_lock.tryLock(0);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QLocalSocket::readyRead, socket,
                                 [this, socket] { received += socket->readAll(); });
            }
        });
        m_listening = m_server.listen(stem + QStringLiteral(".socket"));
        m_owned = ::chown(QFile::encodeName(stem + ".lock").constData(), StrangerUid,
                          StrangerUid) == 0 &&
                  ::chown(QFile::encodeName(stem + ".socket").constData(), StrangerUid,
                          StrangerUid) == 0;
    }

    bool isReady() const { return m_held && m_listening && m_owned; }

    int connections = 0;
    QByteArray received;

private:
    QLockFile m_lock;
    QLocalServer m_server;
    bool m_held = false;
    bool m_listening = false;
    bool m_owned = false;
};

bool makeFolder(const QString &path, mode_t mode, uid_t owner)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), mode) == 0 && ::chmod(name.constData(), mode) == 0 &&
           ::chown(name.constData(), owner, owner) == 0;
}

// The names of the place for a kept list: "cindervale-" and a digest of its path.
QString placeName(const QString &listPath)
{
    return QStringLiteral("cindervale-") +
           QString::fromLatin1(QCryptographicHash::hash(QDir::cleanPath(listPath).toUtf8(),
                                                        QCryptographicHash::Sha1)
                                       .toHex()
                                       .left(16));
}

QString clip(const QString &name)
{
    return TestMedia::clip(name, 1.0, QStringLiteral("160x120"), QStringLiteral("25"), true,
                           {"-c:v", "mpeg4"});
}

/// Ends a window as a logout does: it closes the ordinary way, writing its list.
bool closeWindow(QProcess *window)
{
    ::kill(pid_t(window->processId()), SIGTERM);
    return window->waitForFinished(EndMs) && window->exitStatus() == QProcess::NormalExit &&
           window->exitCode() == 0;
}

} // namespace

class TestOneWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void secondStartHandsItsFilesOver_data();
    void secondStartHandsItsFilesOver();
    void commandLineModesStayApart_data();
    void commandLineModesStayApart();
    void placeIsFreeOnceTheWindowHasGone_data();
    void placeIsFreeOnceTheWindowHasGone();
    void stoppedWindowTakesTheFilesWhenItGoesOn();
    void twoStartsAtOnceMakeOneWindow();
    void strangersPlaceGetsNoFiles_data();
    void strangersPlaceGetsNoFiles();

private:
    QString m_first;
    QString m_second;
    QString m_third;
};

void TestOneWindow::initTestCase()
{
    QVERIFY2(QFileInfo(program()).isExecutable(), "the program is built beside the test");
    m_first = clip(QStringLiteral("first.mkv"));
    m_second = clip(QStringLiteral("second one.mkv"));
    m_third = clip(QStringLiteral("third.mkv"));
    QVERIFY2(!m_first.isEmpty() && !m_second.isEmpty() && !m_third.isEmpty(),
             qPrintable(TestMedia::lastError()));
}

void TestOneWindow::secondStartHandsItsFilesOver_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::newRow("files opened from the file manager") << true;
    QTest::newRow("started again from the menu") << false;
}

void TestOneWindow::secondStartHandsItsFilesOver()
{
    QFETCH(bool, withFiles);
    Home home;
    QProcess *window = home.start({m_first});
    QTRY_COMPARE_WITH_TIMEOUT(home.keptFiles(), QStringList{m_first}, StartMs);

    const QStringList handed = withFiles ? QStringList{m_second, m_third} : QStringList{};
    QProcess *second = home.start(handed);
    QVERIFY(second->waitForFinished(EndMs));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(window->state() == QProcess::Running);
    const QStringList expected = QStringList{m_first} + handed;
    // The window's list takes them, and it alone writes the list.
    QTRY_COMPARE_WITH_TIMEOUT(home.keptFiles(), expected, EndMs);
    QVERIFY(closeWindow(window));
    QCOMPARE(home.keptFiles(), expected);
}

void TestOneWindow::commandLineModesStayApart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("printed");
    QTest::newRow("probe") << QStringList{"--probe", "FILE"} << QByteArray("\"width\":160");
    QTest::newRow("list profiles") << QStringList{"--list-profiles"} << QByteArray("MP4");
    QTest::newRow("print commands")
            << QStringList{"--print-commands", "--profile", "MP4", "--output", "OUT", "FILE"}
            << QByteArray("vc");
    QTest::newRow("help") << QStringList{"--help"} << QByteArray("--convert");
    QTest::newRow("convert") << QStringList{"--convert", "--profile", "MP4", "--output", "OUT", "FILE"}
                             << QByteArray("Converting completed.");
}

void TestOneWindow::commandLineModesStayApart()
{
    // A window runs; the modes without a window do their work themselves, beside it.
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, printed);
    Home home;
    QProcess *window = home.start({m_first});
    QTRY_COMPARE_WITH_TIMEOUT(home.keptFiles(), QStringList{m_first}, StartMs);
    QTemporaryDir out;
    arguments.replaceInStrings(QStringLiteral("FILE"), m_second);
    arguments.replaceInStrings(QStringLiteral("OUT"), out.path());
    QProcess *mode = home.start(arguments);
    QVERIFY(mode->waitForFinished(EndMs));
    QCOMPARE(mode->exitCode(), 0);
    const QByteArray output = mode->readAllStandardOutput();
    QVERIFY2(output.contains(printed), output.constData());
    QVERIFY(window->state() == QProcess::Running);
    QVERIFY(closeWindow(window));
    QCOMPARE(home.keptFiles(), QStringList{m_first});
}

void TestOneWindow::placeIsFreeOnceTheWindowHasGone_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("closed") << SIGTERM;
    // Killed, it leaves its lock and its socket behind.
    QTest::newRow("killed") << SIGKILL;
}

void TestOneWindow::placeIsFreeOnceTheWindowHasGone()
{
    QFETCH(int, ending);
    Home home;
    QProcess *first = home.start({m_first});
    QTRY_COMPARE_WITH_TIMEOUT(home.keptFiles(), QStringList{m_first}, StartMs);
    ::kill(pid_t(first->processId()), ending);
    QVERIFY(first->waitForFinished(EndMs));

    // The next start is the window: it brings back the list and adds its file.
    QProcess *next = home.start({m_second});
    QTRY_COMPARE_WITH_TIMEOUT(home.keptFiles(), (QStringList{m_first, m_second}), StartMs);
    QVERIFY(next->state() == QProcess::Running);
    QVERIFY(closeWindow(next));
}

void TestOneWindow::stoppedWindowTakesTheFilesWhenItGoesOn()
{
    Home home;
    QProcess *window = home.start({m_first});
    QTRY_COMPARE_WITH_TIMEOUT(home.keptFiles(), QStringList{m_first}, StartMs);
    // A window that does not answer: stopped, as a hung one would be.
    ::kill(pid_t(window->processId()), SIGSTOP);
    QProcess *second = home.start({m_second});
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += second->readAllStandardError(),
                              said.contains(OneWindow::noAnswerText().toUtf8())),
                             OneWindow::NoAnswerMs + EndMs);
    // It waits, and opens no window of its own.
    QVERIFY(second->state() == QProcess::Running);
    QCOMPARE(home.keptFiles(), QStringList{m_first});

    ::kill(pid_t(window->processId()), SIGCONT);
    QVERIFY(second->waitForFinished(EndMs));
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(home.keptFiles(), (QStringList{m_first, m_second}), EndMs);
    QVERIFY(closeWindow(window));
}

void TestOneWindow::twoStartsAtOnceMakeOneWindow()
{
    Home home;
    QProcess *a = home.start({m_first});
    QProcess *b = home.start({m_second});
    // One of them hands its file to the other and ends; the other is the window.
    QTRY_VERIFY_WITH_TIMEOUT(
            a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning, StartMs);
    QProcess *ended = a->state() == QProcess::NotRunning ? a : b;
    QProcess *window = ended == a ? b : a;
    QCOMPARE(ended->exitCode(), 0);
    const auto kept = [&home] {
        const QStringList files = home.keptFiles();
        return QSet<QString>(files.cbegin(), files.cend());
    };
    QTRY_COMPARE_WITH_TIMEOUT(kept(), (QSet<QString>{m_first, m_second}), StartMs);
    QVERIFY(window->state() == QProcess::Running);
    QVERIFY(closeWindow(window));
}

void TestOneWindow::strangersPlaceGetsNoFiles_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("guarded"); // the window still has a place of the user's own
    QTest::newRow("another user's folder where the start makes its own")
            << "strangers folder" << false;
    QTest::newRow("the user's folder, open to everyone") << "open folder" << false;
    QTest::newRow("a link in place of the folder") << "link" << false;
    QTest::newRow("another user's lock and socket in the user's folder")
            << "strangers files" << false;
    // The session's runtime folder is not the user's: the start makes a folder of its own.
    QTest::newRow("a runtime folder of another user") << "strangers runtime folder" << true;
}

void TestOneWindow::strangersPlaceGetsNoFiles()
{
    QFETCH(QString, where);
    QFETCH(bool, guarded);
    if (::geteuid() != 0)
        QSKIP("making files of another user needs root");

    // The temporary folder every user shares.
    QTemporaryDir shared;
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    Home home;
    const QString name = placeName(home.listPath());
    const QString own = shared.filePath(QStringLiteral("cindervale-%1").arg(::geteuid()));
    QString runtime;
    QString stem = own + QLatin1Char('/') + name;
    if (where == "strangers folder") {
        QVERIFY(makeFolder(own, 0700, StrangerUid));
    } else if (where == "open folder") {
        QVERIFY(makeFolder(own, 0777, ::geteuid()));
    } else if (where == "link") {
        const QString elsewhere = shared.filePath(QStringLiteral("elsewhere"));
        QVERIFY(makeFolder(elsewhere, 0700, StrangerUid));
        QVERIFY(QFile::link(elsewhere, own));
        QVERIFY(::lchown(QFile::encodeName(own).constData(), StrangerUid, StrangerUid) == 0);
        stem = elsewhere + QLatin1Char('/') + name;
    } else if (where == "strangers files") {
        QVERIFY(makeFolder(own, 0700, ::geteuid()));
    } else {
        runtime = shared.filePath(QStringLiteral("run-of-another"));
        QVERIFY(makeFolder(runtime, 0700, StrangerUid));
        stem = runtime + QLatin1Char('/') + name;
    }
    StrangersPlace place(stem);
    QVERIFY(place.isReady());
    // Where the temporary folder stood in for a runtime folder until now: a folder of the
    // user's name, or the temporary folder itself under the home's name.
    const passwd *user = ::getpwuid(::geteuid());
    QVERIFY(user);
    QVERIFY(makeFolder(
            shared.filePath(
                    QStringLiteral("runtime-%1").arg(QString::fromLocal8Bit(user->pw_name))),
            0700, StrangerUid));
    StrangersPlace sharedPlace(shared.filePath(
            QStringLiteral("cindervale-%1-%2").arg(QDir(home.path()).dirName(), name.mid(11))));
    QVERIFY(sharedPlace.isReady());

    home.setFolders(runtime, shared.path());
    QProcess *window = home.start({m_first});
    // It opens its own window, which keeps its list.
    QTRY_COMPARE_WITH_TIMEOUT(home.keptFiles(), QStringList{m_first}, StartMs);
    QVERIFY(window->state() == QProcess::Running);
    QCOMPARE(place.connections, 0);
    QCOMPARE(sharedPlace.connections, 0);
    QCOMPARE(place.received, QByteArray());
    QCOMPARE(sharedPlace.received, QByteArray());
    const QByteArray said = window->readAllStandardError();
    QCOMPARE(said.contains("does not take the files of later starts"), !guarded);
    QVERIFY(closeWindow(window));
}

QTEST_GUILESS_MAIN(TestOneWindow)
#include "tst_one_window.moc"
