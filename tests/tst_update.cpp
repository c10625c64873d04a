// The update check against a real HTTP server on 127.0.0.1: what is sent, how each answer
// is read, and which hook it reaches. No window is involved.
#include <cstring>
#include <new>

#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "UpdateAnswerReference.h"
#include "UpdateTestServer.h"
#include "update/CUpdateCheck.h"
#include "update/UpdateAnswer.h"

namespace {

// None stands for a check that ends without calling a hook. It is used in the expected results and
// is not recorded.
enum class Hook { None, NewVersion, UpToDate, CheckFailed };

// Records the hooks it is called through instead of showing anything.
class RecordingCheck final : public CUpdateCheck
{
public:
    using CUpdateCheck::CUpdateCheck;

    // Kept as a list, so a hook called twice or a second hook after the first fails the
    // comparison.
    QList<Hook> calls;
    quint32 currentMS = 0;
    quint32 currentLS = 0;
    quint32 newestMS = 0;
    // Starts at a value that no test expects, so finding 0 later proves that the hook delivered
    // it.
    quint32 newestLS = 0xDEAD;
    QString infoUrl;

protected:
    void OnNewVersion(quint32 curMS, quint32 curLS, quint32 newMS, quint32 newLS,
                      const QString &url) override
    {
        calls << Hook::NewVersion;
        currentMS = curMS;
        currentLS = curLS;
        newestMS = newMS;
        newestLS = newLS;
        infoUrl = url;
    }
    void OnUpToDate(quint32 curMS, quint32 curLS) override
    {
        calls << Hook::UpToDate;
        currentMS = curMS;
        currentLS = curLS;
    }
    void OnCheckFailed(quint32 curMS, quint32 curLS) override
    {
        calls << Hook::CheckFailed;
        currentMS = curMS;
        currentLS = curLS;
    }
};

// Fails inside the newer-version hook, as a hook that runs out of memory would.
class ThrowingCheck final : public CUpdateCheck
{
public:
    using CUpdateCheck::CUpdateCheck;
    int failedCalls = 0;

protected:
    void OnNewVersion(quint32, quint32, quint32, quint32, const QString &) override
    {
        // Leaves the hook in the middle of the check's work. Qt's event loop does not support
        // exceptions passing through it, so the check has to catch this itself.
        throw std::bad_alloc();
    }
    void OnCheckFailed(quint32, quint32) override { ++failedCalls; }
};

// The running version these tests are written against.
constexpr quint32 RunningMS = 0x00010009;

// Versions compare as hexadecimal text, so that a failure shows major and minor apart.
QString hex(quint32 version)
{
    // Padded to eight digits: version 1.10 is 0x0001000a, with the major in the first four and the
    // minor in the last four.
    return QStringLiteral("0x%1").arg(version, 8, 16, QLatin1Char('0'));
}

// The size includes the start, which must not be longer: padded("1|9", 1024) adds 1021 spaces.
// Blanks at the end leave the fields as they are, so these answers differ from the short ones in
// length alone.
QByteArray padded(const QByteArray &start, qsizetype size)
{
    return start + QByteArray(size - start.size(), ' ');
}

} // namespace

// Lets a Hook be stored in a test data column and fetched again. It has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Hook)

class TestUpdate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the other tests. If the build carries another version, Qt Test stops here, and
    // the expected results built on 1.9 are not tried.
    void initTestCase();
    void parse_data();
    void parse();
    void parseAgreesWithPlainReading();
    void acceptable_data();
    void acceptable();
    void webAddress_data();
    void webAddress();
    void updateAddressIsTheBuildsHost();
    void requestAsTheServerSawIt();
    void outcome_data();
    void outcome();
    void refusedConnection();
    void stopsReadingAsSoonAsKnown_data();
    void stopsReadingAsSoonAsKnown();
    void silentServerTimesOut();
    void checksRunSideBySide();
    void destroyedWhileRunning();
    void failingHookEndsAsFailedCheck();
};

void TestUpdate::initTestCase()
{
    QCOMPARE(CUpdateCheck::fileVersionMS(), RunningMS);
    QCOMPARE(CUpdateCheck::fileVersionLS(), 0x00000001u);
}

void TestUpdate::parse_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<quint32>("newestMS");
    QTest::addColumn<QString>("infoUrl");

    // The major goes into the upper 16 bits and the minor into the lower, so 1 and 10 give
    // 0x0001000A. Text after the third field is dropped.
    QTest::newRow("major|minor|url") << QByteArray("1|10|http://x.example/new|ignored")
                                     << 0x0001000Au << "http://x.example/new";
    // The literal is split because "\xBF2" would be read as a single escape.
    QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBF"
                                                         "2|1|http://x.example/")
                                           << 0x00020001u << "http://x.example/";
    // The major is the first number found anywhere, here the 2 after the "v", while the minor and
    // the address are counted from the bars.
    QTest::newRow("stray text first, fields from the first bar")
            << QByteArray("v2|1|u") << 0x00020001u << "u";
    QTest::newRow("number alone") << QByteArray("2") << 0x00020000u << "";
    // The search for the major passes over the 0 and finds 5. The minor is still read after the
    // first bar, so the same 5 is used twice and gives 0x00050005.
    QTest::newRow("major 0 is skipped") << QByteArray("0|5") << 0x00050005u << "";
    QTest::newRow("white space and line ends") << QByteArray(" 3 |4\r\n|  http://x.example/  \r\n")
                                               << 0x00030004u << "http://x.example/";
    QTest::newRow("no digits") << QByteArray("hello|world|page") << 0u << "page";
    QTest::newRow("empty") << QByteArray() << 0u << "";
    // 65537 is 0x10001 and keeps 1; 65538 is 0x10002 and keeps 2.
    QTest::newRow("numbers wrap at 16 bits") << QByteArray("65537|65538") << 0x00010002u << "";
    // The low 16 bits of -1 are 0xFFFF, so a negative major reads as a very high version.
    QTest::newRow("negative major") << QByteArray("-1|0") << 0xFFFF0000u << "";
    QTest::newRow("huge numbers saturate")
            << QByteArray("99999999999999999999|99999999999999999999") << 0xFFFFFFFFu << "";
    // The length is given because a plain C string would end at the zero byte. The address behind
    // that byte must not be found.
    QTest::newRow("text ends at a zero byte")
            << QByteArray("1|9\0|http://x.example/", 22) << 0x00010009u << "";
    // Split so that "\07" is not read as one octal escape. The search for the major goes on past
    // the zero byte and finds 7, but the fields end there, so the minor is 0 and not 3.
    QTest::newRow("major found after a zero byte, fields not") << QByteArray("\0"
                                                                             "7|3",
                                                                             4)
                                                               << 0x00070000u << "";
}

void TestUpdate::parse()
{
    QFETCH(QByteArray, answer);
    QFETCH(quint32, newestMS);
    QFETCH(QString, infoUrl);
    const UpdateAnswer parsed = parseUpdateAnswer(answer);
    QCOMPARE(hex(parsed.newestMS), hex(newestMS));
    QCOMPARE(parsed.infoUrl, infoUrl);
}

// Compares parseUpdateAnswer() with a second reader on 20000 random answers. Just the version is
// compared, not the address.
void TestUpdate::parseAgreesWithPlainReading()
{
    // Short answers over the bytes that matter to the reading, in every mix.
    const QByteArray alphabet("  \t0059+-|a\0\xEF", 13);
    // A fixed seed, so a failing answer comes up again on the next run.
    QRandomGenerator random(8);
    for (int round = 0; round < 20000; ++round) {
        QByteArray answer;
        // The upper bound is excluded: sizes run from 0, the empty answer, to 13.
        const int size = random.bounded(14);
        for (int i = 0; i < size; ++i)
            answer += alphabet.at(random.bounded(int(alphabet.size())));
        const quint32 expected = UpdateAnswerReference::read(answer).newestMS;
        const quint32 actual = parseUpdateAnswer(answer).newestMS;
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("answer %1: %2, expected %3")
                                     .arg(QString::fromLatin1(answer.toHex(' ')), hex(actual),
                                          hex(expected))));
    }
}

void TestUpdate::acceptable_data()
{
    QTest::addColumn<QByteArray>("soFar");
    QTest::addColumn<bool>("acceptable");

    QTest::newRow("empty") << QByteArray() << true;
    // The limit is part of what is allowed: 1024 bytes pass and 1025 do not.
    QTest::newRow("1024 bytes") << padded("1|9", 1024) << true;
    QTest::newRow("1025 bytes") << padded("1|9", 1025) << false;
    QTest::newRow("0xFF") << QByteArray("1|9\xFF") << false;
    // The text ends at the zero byte, so a 0xFF behind it no longer spoils the answer.
    QTest::newRow("0xFF after a zero byte") << QByteArray("1|9\0\xFF", 5) << true;
}

void TestUpdate::acceptable()
{
    QFETCH(QByteArray, soFar);
    QFETCH(bool, acceptable);
    QCOMPARE(isAcceptableUpdateAnswer(soFar), acceptable);
}

void TestUpdate::webAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("web");

    QTest::newRow("http") << "http://www.example.org/news.html" << true;
    // The scheme is matched without regard to case.
    QTest::newRow("HTTPS upper case") << "HTTPS://www.example.org/" << true;
    QTest::newRow("windows program") << "C:\\Windows\\notepad.exe" << false;
    QTest::newRow("local path") << "/usr/bin/xterm" << false;
    QTest::newRow("program name") << "xterm" << false;
    QTest::newRow("file url") << "file:///etc/passwd" << false;
    QTest::newRow("other scheme") << "javascript:alert(1)" << false;
    // With a single slash the rest is a path and the host is empty, so the right scheme alone is
    // not enough.
    QTest::newRow("http without host") << "http:/etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUpdate::webAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, web);
    QCOMPARE(isWebAddress(address), web);
}

void TestUpdate::updateAddressIsTheBuildsHost()
{
    QCOMPARE(CUpdateCheck::resourceString(CUpdateCheck::UpdateUrlStringId),
             QStringLiteral("http://" CV_UPDATE_HOST "/php/update/CindervaleUpdate.php"));
    // An unknown id gives an empty string.
    QVERIFY(CUpdateCheck::resourceString(101).isEmpty());
}

void TestUpdate::requestAsTheServerSawIt()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response("1|9"));
    RecordingCheck check;
    // Set up before Check(), so that the signal cannot be missed. wait() needs a signal that
    // arrives after it is called, so finished() must come later from the event loop and not from
    // within Check().
    QSignalSpy finished(&check, &CUpdateCheck::finished);
    check.Check(server.url());
    QVERIFY(finished.wait());

    // Compared before first() is called, which must not be used on an empty list.
    QCOMPARE(server.requests().size(), 1);
    const UpdateTestServer::Request request = server.requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    // The version goes out in hexadecimal without leading zeros: 0x00010009 becomes m=10009 and
    // the lower half s=1.
    QCOMPARE(request.target, QByteArray("/php/update/CindervaleUpdate.php?m=10009&s=1"));
    QCOMPARE(request.headers.value("user-agent"), QByteArray("Cindervale"));
    QVERIFY(request.headers.value("cache-control").contains("no-cache"));
    QCOMPARE(request.headers.value("pragma"), QByteArray("no-cache"));
    QCOMPARE(check.calls, QList<Hook>{Hook::UpToDate});
}

void TestUpdate::outcome_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<Hook>("hook");
    QTest::addColumn<quint32>("newestMS");
    QTest::addColumn<QString>("infoUrl");

    const auto ok = [](const QByteArray &body) {
        return UpdateTestServer::response(body);
    };
    // For hooks other than NewVersion the last two columns are placeholders that outcome() does
    // not compare.
    QTest::newRow("equal version") << ok("1|9|http://x.example/") << Hook::UpToDate << 0u << "";
    QTest::newRow("older version") << ok("1|8") << Hook::UpToDate << 0u << "";
    // Compared as packed numbers, 0x0001000A is above 0x00010009, although 1.10 would be the
    // smaller decimal fraction.
    QTest::newRow("1.10 is newer than 1.9") << ok("1|10|http://x.example/new") << Hook::NewVersion
                                            << 0x0001000Au << "http://x.example/new";
    QTest::newRow("2.0") << ok("2|0|https://x.example/") << Hook::NewVersion << 0x00020000u
                         << "https://x.example/";
    QTest::newRow("byte-order mark before the number")
            << ok("\xEF\xBB\xBF"
                  "1|10|http://x.example/")
            << Hook::NewVersion << 0x0001000Au << "http://x.example/";
    QTest::newRow("2 alone") << ok("2") << Hook::NewVersion << 0x00020000u << "";
    // The hook receives the third field as it was sent. Whoever opens it has to ask isWebAddress()
    // first.
    QTest::newRow("third field no web address")
            << ok("1|10|C:\\Windows\\notepad.exe") << Hook::NewVersion << 0x0001000Au
            << "C:\\Windows\\notepad.exe";
    QTest::newRow("exactly 1024 bytes") << ok(padded("1|10|http://x.example/", 1024))
                                        << Hook::NewVersion << 0x0001000Au << "http://x.example/";
    // One byte over the limit ends the check without any hook, not even the failed one. A 0xFF
    // byte does the same.
    QTest::newRow("1025 bytes") << ok(padded("1|10|http://x.example/", 1025)) << Hook::None << 0u
                                << "";
    QTest::newRow("0xFF") << ok("1|10|\xFF") << Hook::None << 0u << "";
    // An empty answer counts as a failure, while text without digits reads as version 0, which is
    // not newer than 1.9.
    QTest::newRow("empty answer") << ok("") << Hook::CheckFailed << 0u << "";
    QTest::newRow("no digits") << ok("no version here") << Hook::UpToDate << 0u << "";
    QTest::newRow("error page") << UpdateTestServer::response("404 Not Found", 404)
                                << Hook::CheckFailed << 0u << "";
    // The status decides before the body is read as a version, so the 2.0 in it must not be
    // reported.
    QTest::newRow("server error with a version")
            << UpdateTestServer::response("2|0", 500) << Hook::CheckFailed << 0u << "";
    // Without a Content-Length the closing of the connection marks the end of the body.
    QTest::newRow("answer until the connection closes")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\n1|10|http://x.example/") << Hook::NewVersion
            << 0x0001000Au << "http://x.example/";
    // Three of the 100 announced bytes arrive. What has arrived is still read, and "2|0" is a
    // newer version.
    QTest::newRow("connection cut inside the answer")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n2|0") << Hook::NewVersion
            << 0x00020000u << "";
    QTest::newRow("connection closed before any answer")
            << QByteArray() << Hook::CheckFailed << 0u << "";
}

void TestUpdate::outcome()
{
    QFETCH(QByteArray, response);
    QFETCH(Hook, hook);
    QFETCH(quint32, newestMS);
    QFETCH(QString, infoUrl);

    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(response);
    RecordingCheck check;
    QSignalSpy finished(&check, &CUpdateCheck::finished);
    check.Check(server.url());
    QVERIFY(finished.wait());
    QVERIFY(!check.isRunning());

    // An exact list: one call to the expected hook, or none at all, even though finished() is
    // emitted in both cases.
    QCOMPARE(check.calls, hook == Hook::None ? QList<Hook>{} : QList<Hook>{hook});
    if (hook == Hook::None)
        return;
    QCOMPARE(hex(check.currentMS), hex(RunningMS));
    QCOMPARE(check.currentLS, 1u);
    if (hook == Hook::NewVersion) {
        QCOMPARE(hex(check.newestMS), hex(newestMS));
        // An answer has no field for the lower half of the version, so the hook gets 0 for it.
        QCOMPARE(check.newestLS, 0u);
        QCOMPARE(check.infoUrl, infoUrl);
    }
}

void TestUpdate::refusedConnection()
{
    RecordingCheck check;
    QSignalSpy finished(&check, &CUpdateCheck::finished);
    check.Check(UpdateTestServer::refusedUrl());
    QVERIFY(finished.wait());
    QCOMPARE(check.calls, QList<Hook>{Hook::CheckFailed});
}

void TestUpdate::stopsReadingAsSoonAsKnown_data()
{
    QTest::addColumn<QByteArray>("response");

    // Each server announces more than it sends and keeps the connection open: only a check
    // that stops by itself comes to an end.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    QTest::newRow("1025 bytes of more") << head + padded("1|10|http://x.example/", 1025);
    QTest::newRow("0xFF early") << head + "1|10|\xFF";
}

void TestUpdate::stopsReadingAsSoonAsKnown()
{
    QFETCH(QByteArray, response);

    UpdateTestServer server;
    QVERIFY(server.listen());
    // The second argument keeps the connection open after the answer.
    server.setAnswer(response, true);
    RecordingCheck check;
    // Zero switches off Qt's transfer timeout, so that a timeout cannot end the check in place of
    // its own decision.
    check.setTransferTimeoutMs(0);
    QSignalSpy finished(&check, &CUpdateCheck::finished);
    check.Check(server.url());
    QVERIFY(finished.wait());
    QVERIFY(check.calls.isEmpty());
    // The server notices the closed connection a little later, so this is tried again while the
    // event loop runs.
    QTRY_COMPARE(server.openConnections(), 0);
}

void TestUpdate::silentServerTimesOut()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setHeld(true);
    RecordingCheck check;
    // Well below the five seconds that wait() allows by default, so the check's own timeout comes
    // first.
    check.setTransferTimeoutMs(200);
    QSignalSpy finished(&check, &CUpdateCheck::finished);
    check.Check(server.url());
    QVERIFY(finished.wait());
    QCOMPARE(check.calls, QList<Hook>{Hook::CheckFailed});
}

void TestUpdate::checksRunSideBySide()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setHeld(true);
    server.setAnswer(UpdateTestServer::response("1|10"));
    // Shared by both checks and declared before them, so it is destroyed after them.
    QNetworkAccessManager network;
    RecordingCheck first(&network);
    RecordingCheck second(&network);
    QSignalSpy firstFinished(&first, &CUpdateCheck::finished);
    QSignalSpy secondFinished(&second, &CUpdateCheck::finished);
    first.Check(server.url());
    second.Check(server.url());
    // Both requests are at the server before either has its answer.
    QVERIFY(server.waitForRequests(2));
    QVERIFY(first.isRunning() && second.isRunning());
    server.release();
    // The two may finish in either order, or before a wait on the second spy would begin, so the
    // signals are counted together.
    QTRY_COMPARE(firstFinished.size() + secondFinished.size(), 2);
    QCOMPARE(first.calls, QList<Hook>{Hook::NewVersion});
    QCOMPARE(second.calls, QList<Hook>{Hook::NewVersion});
}

void TestUpdate::destroyedWhileRunning()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setHeld(true);
    server.setAnswer(UpdateTestServer::response("2|0"));
    auto *check = new RecordingCheck;
    bool finished = false;
    // The flag is captured by reference. That holds because the connection goes away with the
    // check, before this function returns.
    connect(check, &CUpdateCheck::finished, this, [&finished] { finished = true; });
    check->Check(server.url());
    QVERIFY(server.waitForRequests(1));
    delete check;
    // The connection is dropped at once instead of waiting for the server, and nothing is
    // reported for a check nobody owns any more.
    QTRY_COMPARE(server.openConnections(), 0);
    // The held answer is let go after the check is gone, and must not bring a late finished().
    server.release();
    QVERIFY(!finished);
}

void TestUpdate::failingHookEndsAsFailedCheck()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response("2|0"));
    ThrowingCheck check;
    QSignalSpy finished(&check, &CUpdateCheck::finished);
    check.Check(server.url());
    QVERIFY(finished.wait());
    // 2.0 is newer than 1.9, so OnNewVersion() is called and throws. The check must then call the
    // failed hook once and still emit finished(), or the wait above would run out.
    QCOMPARE(check.failedCalls, 1);
    QVERIFY(!check.isRunning());
}

// Without a window system the test still gets a QCoreApplication, whose event loop the network
// classes need.
QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
