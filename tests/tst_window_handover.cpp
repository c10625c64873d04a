// The handover's socket from the window's side, in one process: what comes in is a line of
// files from a process of the same user, each file once, none with a NUL byte; anything else
// is refused and reaches no list.
#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/WindowHandover.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int AnswerMs = 10000;
// The user every test machine has besides root.
constexpr uid_t Stranger = 65534;

QByteArray nulPath(const QByteArray &before, const QByteArray &after)
{
    return before + "\\u0000" + after;
}

} // namespace

class TestWindowHandover : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void linesFromTheSocket_data();
    void linesFromTheSocket();
    void copiesOfOnePathAreHandedOnce();
    void anotherUserCannotHandFilesIn();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<WindowHandover> m_window;
    QList<QStringList> m_received;
};

void TestWindowHandover::init()
{
    // A runtime folder of the user's own, as a login session has.
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    m_received.clear();
    m_window = std::make_unique<WindowHandover>(m_runtime->filePath("list.json"));
    QVERIFY(m_window->claim());
    QVERIFY(QFileInfo(m_window->socketPath()).path() == m_runtime->path());
    m_window->setReceiver([this](const QStringList &files) {
        m_received << files;
        return true;
    });
}

void TestWindowHandover::cleanup()
{
    m_window.reset();
    m_runtime.reset();
}

void TestWindowHandover::linesFromTheSocket_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<QStringList>>("received");

    QTest::newRow("two files") << QByteArray(R"({"files": ["/v/a.mkv", "/v/b.mkv"]})")
                               << QByteArray("taken\n")
                               << QList<QStringList>{{"/v/a.mkv", "/v/b.mkv"}};
    // Cut at the NUL, the name would be another file's.
    QTest::newRow("a NUL byte in a path")
            << R"({"files": [")" + nulPath("/v/a.mkv", "/../../etc/shadow") + R"("]})"
            << QByteArray("refused\n") << QList<QStringList>{};
    QTest::newRow("a NUL byte in the second path")
            << R"({"files": ["/v/a.mkv", ")" + nulPath("/v/b", ".mkv") + R"("]})"
            << QByteArray("refused\n") << QList<QStringList>{};
    QByteArrayList copies(5000, R"("/v/same one.mkv")");
    QTest::newRow("5000 copies of one path")
            << R"({"files": [)" + copies.join(", ") + "]}" << QByteArray("taken\n")
            << QList<QStringList>{{"/v/same one.mkv"}};
    QByteArrayList mixed;
    for (int i = 0; i < 2500; ++i)
        mixed << R"("/v/b.mkv")"
              << R"("/v/a.mkv")";
    QTest::newRow("two paths again and again")
            << R"({"files": [)" + mixed.join(", ") + "]}" << QByteArray("taken\n")
            << QList<QStringList>{{"/v/b.mkv", "/v/a.mkv"}};
}

void TestWindowHandover::linesFromTheSocket()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    QFETCH(QList<QStringList>, received);
    QLocalSocket client;
    client.connectToServer(m_window->socketPath());
    QVERIFY(client.waitForConnected(AnswerMs));
    client.write(line + '\n');
    QByteArray reply;
    QTRY_VERIFY_WITH_TIMEOUT((reply += client.readAll(), reply.contains('\n')), AnswerMs);
    QCOMPARE(reply, answer);
    QCOMPARE(m_received, received);
}

void TestWindowHandover::copiesOfOnePathAreHandedOnce()
{
    // A start given one file 5000 times over (a script's loop) hands it once.
    WindowHandover start(m_runtime->filePath("list.json"));
    QVERIFY(!start.claim());
    QSignalSpy answered(&start, &WindowHandover::answered);
    start.handOver(QStringList(5000, "/v/same one.mkv") << "/v/other.mkv");
    QVERIFY(answered.wait(AnswerMs));
    QCOMPARE(answered.first().first().value<WindowHandover::Answer>(),
             WindowHandover::Answer::Taken);
    QCOMPARE(m_received, (QList<QStringList>{{"/v/same one.mkv", "/v/other.mkv"}}));
}

void TestWindowHandover::anotherUserCannotHandFilesIn()
{
    if (::geteuid() != 0)
        QSKIP("acting as another user needs root");
    // A way in for everyone, as a mistaken mode would make one: the window itself still
    // refuses a process of another user.
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0711) == 0);
    const QByteArray socketPath = QFile::encodeName(m_window->socketPath());
    QVERIFY(::chmod(socketPath.constData(), 0777) == 0);
    const QByteArray line = R"({"files": ["/v/planted.mkv"]})"
                            "\n";

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Only calls that are safe after fork(), then out.
        if (::setgid(Stranger) != 0 || ::setuid(Stranger) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || socketPath.size() >= qsizetype(sizeof address.sun_path))
            ::_exit(3);
        ::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()) + 1);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(4);
        if (::write(fd, line.constData(), size_t(line.size())) != line.size())
            ::_exit(5);
        char reply[16];
        // 0: the window answered (it took or refused the files); 1: it let go without a word.
        ::_exit(::read(fd, reply, sizeof reply) > 0 ? 0 : 1);
    }
    int status = 0;
    bool ended = false;
    // The window serves it meanwhile, on this thread.
    QTRY_VERIFY_WITH_TIMEOUT(ended || (ended = ::waitpid(child, &status, WNOHANG) == child),
                             AnswerMs);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
    QCOMPARE(m_received, QList<QStringList>{});
}

QTEST_GUILESS_MAIN(TestWindowHandover)
#include "tst_window_handover.moc"
