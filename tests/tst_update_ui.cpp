// The update check as the user meets it: its message boxes, the start-up check, and the
// About dialog, on real widgets (offscreen) against a real HTTP server on 127.0.0.1.
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "MessageBoxWatcher.h"
#include "UpdateTestServer.h"
#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "update/CAboutDlg.h"
#include "update/CUpdateCheck.h"
#include "update/UpdateChecker.h"

namespace {

// Both sentences are compared for exact equality with the text of a shown box, so a change of
// wording in the program has to be repeated here.
const QString UpToDate = QStringLiteral("You already have the latest version installed.");
const QString Failed = QStringLiteral("Unable to check for updates.");

// Takes the version in the form the box displays, not the raw answer of the server: an answer of
// "1|10" needs "1.10" here and a bare "2" needs "2.0".
QString newVersion(const QString &newest)
{
    return QStringLiteral("You currently use version 1.9 of this program. The newest version %1 "
                          "is available online. Do you want to see more information?")
            .arg(newest);
}

// Tells whether a box is on screen at this moment. It doesn't wait, so callers either poll it with
// QTRY_COMPARE or call it once the check has finished.
int visibleMessageBoxes()
{
    int visible = 0;
    // topLevelWidgets also returns hidden widgets, hence the isVisible test. The conditional binds
    // last, so each widget adds 1 only if it is a message box and visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        visible += qobject_cast<QMessageBox *>(w) && w->isVisible() ? 1 : 0;
    return visible;
}

// The schemes that answers in these tests use: whatever the program asks to open with one of
// them lands here instead of in a browser or a program.
const QStringList RecordedSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                     QStringLiteral("file"), QStringLiteral("c"), QString()};

} // namespace

// Receives URLs in place of the desktop. QDesktopServices finds the slot by its name, so openUrl
// must stay a slot with a single QUrl argument and match the string given at registration.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // In order of arrival and with repeats kept, so comparing the whole list also catches an
    // address opened twice.
    QList<QUrl> opened;
public Q_SLOTS:
    void openUrl(const QUrl &url) { opened << url; }
};

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the test
// of the same name, while init and cleanup run around each row, not just around each test
// function.
class TestUpdateUi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void messageBoxes_data();
    void messageBoxes();
    void yesOpensOnlyWebAddresses_data();
    void yesOpensOnlyWebAddresses();
    void startupCheck_data();
    void startupCheck();
    void startupCheckWaitsSixSeconds();
    void aboutDialogContents();
    void linkOpensProductSite();
    void autoCheckWrittenOnlyOnOk_data();
    void autoCheckWrittenOnlyOnOk();
    void untickedMeansNoCheckAtNextStart();
    void checkNowTwiceOutlivesDialog();
    void quitWhileChecksRun();
    void boxesStandAboveTheChecksWindow_data();
    void boxesStandAboveTheChecksWindow();
    void boxAnsweredWhileAboutIsOpen();
    void boxFollowsTheDialogsAboveItsWindow();

private:
    // A member, because the handlers registered in initTestCase refer to it until cleanupTestCase
    // takes them away.
    UrlRecorder m_urls;
};

void TestUpdateUi::initTestCase()
{
    // Redirects the writable standard locations to test directories, which keeps the files of the
    // user who runs the tests out of play.
    QStandardPaths::setTestModeEnabled(true);
    // QDesktopServices picks a handler by the URL's scheme, so each scheme needs its own
    // registration. The empty one catches plain paths such as /usr/bin/xterm, and "c" catches a
    // drive letter, which QUrl reads as a scheme.
    for (const QString &scheme : RecordedSchemes)
        QDesktopServices::setUrlHandler(scheme, &m_urls, "openUrl");
}

void TestUpdateUi::cleanupTestCase()
{
    for (const QString &scheme : RecordedSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestUpdateUi::init()
{
    // Without this, a row that expects no address would still see the one recorded by an earlier
    // row.
    m_urls.opened.clear();
}

// A failed QVERIFY or QCOMPARE leaves the test function at once and may leave a box open. Removing
// it here lets the next row count visible boxes from zero.
void TestUpdateUi::cleanup()
{
    // The loop walks a list returned by value, so deleting a widget does not alter the list being
    // iterated.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(w))
            delete w;
    }
}

void TestUpdateUi::messageBoxes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("interactive");
    // An empty text means that no box may appear. The buttons column is not looked at in such
    // rows, and the value there only fills the place.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");

    const QMessageBox::StandardButtons ok = QMessageBox::Ok;
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    const QString none;
    QTest::newRow("interactive, up to date")
            << QByteArray("1|9") << false << true << UpToDate << ok;
    QTest::newRow("silent, up to date") << QByteArray("1|9") << false << false << none << ok;
    // The parts count as whole numbers: 10 is greater than 9, so 1.10 is newer than 1.9, although
    // as a decimal fraction it would be smaller.
    QTest::newRow("interactive, 1.10")
            << QByteArray("1|10|http://x.example/") << false << true << newVersion("1.10") << yesNo;
    QTest::newRow("silent, 1.10") << QByteArray("1|10|http://x.example/") << false << false
                                  << newVersion("1.10") << yesNo;
    // A missing second part counts as 0. The box also has to appear in a silent check, since a
    // newer version is reported in both modes.
    QTest::newRow("silent, 2 alone")
            << QByteArray("2") << false << false << newVersion("2.0") << yesNo;
    QTest::newRow("interactive, empty answer") << QByteArray() << false << true << Failed << ok;
    QTest::newRow("silent, empty answer") << QByteArray() << false << false << none << ok;
    QTest::newRow("interactive, refused") << QByteArray() << true << true << Failed << ok;
    QTest::newRow("silent, refused") << QByteArray() << true << false << none << ok;
    // An answer without digits is still an answer and counts as nothing newer, unlike the empty
    // answer above, which is a failure.
    QTest::newRow("interactive, no digits")
            << QByteArray("none") << false << true << UpToDate << ok;
    // 3 bytes of "2|0" plus 1022 spaces make 1025. Even an interactive check is expected to stay
    // quiet here, with neither the new version nor the failure text.
    QTest::newRow("interactive, 1025 bytes")
            << QByteArray("2|0") + QByteArray(1022, ' ') << false << true << none << ok;
    // The byte 0xFF never occurs in valid UTF-8. As with the overlong answer, no box is expected
    // although the check is interactive.
    QTest::newRow("interactive, 0xFF") << QByteArray("2|0\xFF") << false << true << none << ok;
}

// Runs one check from start to finish and compares what the watcher recorded with the row. The
// checker gets no window here, so the box must come up without an owner.
void TestUpdateUi::messageBoxes()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    QFETCH(bool, interactive);
    QFETCH(QString, text);
    QFETCH(QMessageBox::StandardButtons, buttons);

    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response(body));
    // In a refused row the checker never talks to the local server, and the answer set above goes
    // unused.
    UpdateChecker checker(refused ? UpdateTestServer::refusedUrl() : server.url());
    // Created before the check starts, so that it is already watching when a box comes up.
    // Answering No must leave the list of opened addresses empty, which the last line verifies.
    MessageBoxWatcher watcher(QMessageBox::No);
    CUpdateCheck *check =
            interactive ? checker.startInteractiveCheck() : checker.startSilentCheck();
    QCOMPARE(check->m_bShowMessages, interactive);
    // Attached before the event loop runs again. This relies on finished being emitted from the
    // loop and not from within the start call, otherwise the wait would time out.
    QSignalSpy finished(check, &CUpdateCheck::finished);
    QVERIFY(finished.wait());

    // That no box appears can only be judged after finished; any earlier, a count of 0 would
    // merely mean that the answer had not arrived.
    if (text.isEmpty()) {
        // The hooks have run by now, and a box would be on screen already.
        QCOMPARE(visibleMessageBoxes(), 0);
        return;
    }
    QVERIFY(watcher.waitForCount(1));
    // The record is read instead of the box itself, which may have been answered and closed by
    // now.
    const MessageBoxWatcher::Seen seen = watcher.seen().first();
    QCOMPARE(seen.caption, QStringLiteral("Cindervale"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, buttons);
    QVERIFY(!seen.owned);
    QVERIFY(!seen.modal);
    QTRY_COMPARE(visibleMessageBoxes(), 0);
    QVERIFY(m_urls.opened.isEmpty());
}

void TestUpdateUi::yesOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QByteArray>("body");
    // An empty string means that Yes must open nothing at all.
    QTest::addColumn<QString>("opened");

    // The line break after the address belongs to the answer, not to the URL, and must be gone
    // from what is opened.
    QTest::newRow("http") << QByteArray("1|10|http://www.example.org/new.html\r\n")
                          << "http://www.example.org/new.html";
    // Schemes are compared without regard to case. QUrl turns the scheme into lower case, which
    // gives the expected https.
    QTest::newRow("HTTPS") << QByteArray("2|0|HTTPS://www.example.org/")
                           << "https://www.example.org/";
    // None of the remaining rows has a web address. They still announce a newer version, so the
    // box appears and Yes is pressed, but the recorder must stay empty.
    QTest::newRow("windows program") << QByteArray("2|0|C:\\Windows\\notepad.exe") << "";
    QTest::newRow("local program") << QByteArray("2|0|/usr/bin/xterm") << "";
    QTest::newRow("file url") << QByteArray("2|0|file:///etc/passwd") << "";
    QTest::newRow("no address") << QByteArray("2") << "";
}

void TestUpdateUi::yesOpensOnlyWebAddresses()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, opened);

    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response(body));
    UpdateChecker checker(server.url());
    MessageBoxWatcher watcher(QMessageBox::Yes);
    // A silent check is enough, because a newer version brings up the box in this mode too.
    checker.startSilentCheck();
    QVERIFY(watcher.waitForCount(1));
    QTRY_COMPARE(visibleMessageBoxes(), 0);
    // Comparing whole lists demands exactly one opened address, or none where the row is empty.
    QCOMPARE(m_urls.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
}

void TestUpdateUi::startupCheck_data()
{
    // The stored setting as an integer: 0 switches the start-up check off and other values switch
    // it on, which the row with 7 covers.
    QTest::addColumn<int>("update");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    QTest::newRow("off") << 0 << QByteArray("2|0") << QString();
    QTest::newRow("on, newer") << 1 << QByteArray("1|10") << newVersion("1.10");
    QTest::newRow("on, up to date") << 1 << QByteArray("1|9") << QString();
    QTest::newRow("any value but 0 is on") << 7 << QByteArray("2") << newVersion("2.0");
}

void TestUpdateUi::startupCheck()
{
    QFETCH(int, update);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);

    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response(body));
    UpdateChecker checker(server.url());
    MessageBoxWatcher watcher(QMessageBox::No);
    QSignalSpy started(&checker, &UpdateChecker::checkStarted);
    // The second argument replaces the normal delay with 10 ms so that the test need not sit
    // through it. The return value says whether a check was scheduled.
    const bool scheduled = checker.scheduleStartupCheck(update, 10);
    QCOMPARE(scheduled, update != 0);
    QCOMPARE(checker.isStartupCheckPending(), update != 0);
    if (!scheduled) {
        QCOMPARE(checker.runningChecks(), 0);
        QCOMPARE(started.size(), 0);
        return;
    }
    // The check object does not exist until the timer fires, so it can only be reached through the
    // argument of checkStarted.
    QVERIFY(started.wait());
    auto *check = started.first().first().value<CUpdateCheck *>();
    QVERIFY(!check->m_bShowMessages);
    // The server's answer needs further turns of the event loop, so a spy attached right after the
    // wait still catches finished.
    QSignalSpy finished(check, &CUpdateCheck::finished);
    QVERIFY(finished.wait());
    QCOMPARE(server.requests().size(), 1);
    if (text.isEmpty()) {
        QCOMPARE(visibleMessageBoxes(), 0);
    } else {
        QVERIFY(watcher.waitForCount(1));
        QCOMPARE(watcher.texts(), QStringList{text});
    }
}

// Uses the default delay and reads only the remaining time. The checker goes out of scope with its
// timer still pending, so the test itself takes no six seconds.
void TestUpdateUi::startupCheckWaitsSixSeconds()
{
    UpdateChecker checker(UpdateTestServer::refusedUrl());
    QVERIFY(checker.scheduleStartupCheck(1));
    QVERIFY(checker.isStartupCheckPending());
    // The lower bound leaves almost a second for a slow machine between scheduling and reading.
    // The upper bound is 6000 ms plus 5 %, which is 6300.
    QVERIFY(checker.startupCheckRemainingMs() > 5000);
    // A timer this long may run late by up to 5 %, never early.
    QVERIFY(checker.startupCheckRemainingMs() <= 6300);
    QCOMPARE(checker.runningChecks(), 0);
}

void TestUpdateUi::aboutDialogContents()
{
    int update = 1;
    UpdateChecker checker(UpdateTestServer::refusedUrl());
    CAboutDlg dlg(update, checker);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    QCOMPARE(dlg.windowTitle(), QStringLiteral("About Cindervale"));
    // The layout is given in dialog units, and the test uses the same conversion to pixels as the
    // expected value instead of fixed pixel numbers.
    QCOMPARE(dlg.size(), DialogUnits::size(254, 164));
    QStringList labels;
    for (const QLabel *label : dlg.findChildren<QLabel *>()) {
        labels << label->text();
        // The fixed layout leaves each text its width; none may be cut off.
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    }
    QVERIFY2(labels.contains(QStringLiteral("Cindervale, Version 1.9")),
             qPrintable(labels.join('|')));
    const QList<QGroupBox *> groups = dlg.findChildren<QGroupBox *>();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->title(), QStringLiteral("Configration:"));

    // Controls are looked up by id and type. The QVERIFY after each lookup stops the test before a
    // null pointer is used.
    auto *ok = ControlRegistry::find<QPushButton>(&dlg, AboutIds::Ok);
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(ok->hasFocus());
    auto *checkNow = ControlRegistry::find<QPushButton>(&dlg, AboutIds::CheckNow);
    QVERIFY(checkNow);
    QCOMPARE(checkNow->text(), QStringLiteral("Check for new version..."));
    auto *autoCheck = ControlRegistry::find<QCheckBox>(&dlg, AboutIds::AutoCheck);
    QVERIFY(autoCheck);
    QCOMPARE(autoCheck->text(), QStringLiteral("Check update automatically when start up."));
    auto *link = ControlRegistry::find<QPushButton>(&dlg, AboutIds::Link);
    QVERIFY(link);
    QCOMPARE(link->text(), QStringLiteral(CV_PRODUCT_URL));
    QCOMPARE(link->pos(), DialogUnits::rect(40, 41, 149, 12).topLeft());
}

// A click must hand over the product address once and leave the dialog open.
void TestUpdateUi::linkOpensProductSite()
{
    int update = 1;
    UpdateChecker checker(UpdateTestServer::refusedUrl());
    CAboutDlg dlg(update, checker);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *link = ControlRegistry::find<QPushButton>(&dlg, AboutIds::Link);
    QVERIFY(link);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(QStringLiteral(CV_PRODUCT_URL))});
    QVERIFY(dlg.isVisible());
}

void TestUpdateUi::autoCheckWrittenOnlyOnOk_data()
{
    QTest::addColumn<int>("before");
    // With toggle false the box is left as the dialog showed it, which tests what OK stores
    // without any click.
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<int>("after");

    QTest::newRow("untick, OK") << 1 << true << "ok" << 0;
    QTest::newRow("untick, Escape") << 1 << true << "escape" << 1;
    QTest::newRow("untick, close box") << 1 << true << "close" << 1;
    QTest::newRow("tick, OK") << 0 << true << "ok" << 1;
    QTest::newRow("tick, Escape") << 0 << true << "escape" << 0;
    // 5 shows as ticked, and OK writes the state of the box and not the old number, so 5 becomes
    // 1.
    QTest::newRow("any value but 0 shows ticked, OK stores 1") << 5 << false << "ok" << 1;
}

void TestUpdateUi::autoCheckWrittenOnlyOnOk()
{
    QFETCH(int, before);
    QFETCH(bool, toggle);
    QFETCH(QString, closeBy);
    QFETCH(int, after);

    // The dialog works on this variable itself, so it has to be declared before the dialog and
    // outlive it.
    int update = before;
    UpdateChecker checker(UpdateTestServer::refusedUrl());
    CAboutDlg dlg(update, checker);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *autoCheck = ControlRegistry::find<QCheckBox>(&dlg, AboutIds::AutoCheck);
    QVERIFY(autoCheck);
    QCOMPARE(autoCheck->isChecked(), before != 0);
    if (toggle) {
        // A check box reacts only over its indicator and text. The click goes near the left edge,
        // since the default centre of a wide control can lie beyond the text.
        QTest::mouseClick(autoCheck, Qt::LeftButton, {}, QPoint(6, autoCheck->height() / 2));
        QCOMPARE(autoCheck->isChecked(), before == 0);
        // Nothing is written while the dialog is open.
        QCOMPARE(update, before);
    }
    if (closeBy == QLatin1String("ok"))
        QTest::mouseClick(ControlRegistry::find<QPushButton>(&dlg, AboutIds::Ok), Qt::LeftButton);
    else if (closeBy == QLatin1String("escape"))
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else
        dlg.close();
    QVERIFY(!dlg.isVisible());
    // Escape and the close box both count as Rejected, and only Accepted goes with a written
    // value.
    QCOMPARE(dlg.result(),
             closeBy == QLatin1String("ok") ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(update, after);
}

// Plays two program runs in a row: the first unticks the box and confirms, the second schedules
// with the value that was left behind.
void TestUpdateUi::untickedMeansNoCheckAtNextStart()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response("2|0"));
    int update = 1;
    {
        // The inner block ends the first run. The dialog is declared after the checker it uses and
        // is therefore destroyed before it.
        UpdateChecker checker(server.url());
        CAboutDlg dlg(update, checker);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto *autoCheck = ControlRegistry::find<QCheckBox>(&dlg, AboutIds::AutoCheck);
        QTest::mouseClick(autoCheck, Qt::LeftButton, {}, QPoint(6, autoCheck->height() / 2));
        QTest::mouseClick(ControlRegistry::find<QPushButton>(&dlg, AboutIds::Ok), Qt::LeftButton);
    }
    QCOMPARE(update, 0);
    // The next start, with the stored value.
    UpdateChecker nextStart(server.url());
    QVERIFY(!nextStart.scheduleStartupCheck(update));
    QVERIFY(!nextStart.isStartupCheckPending());
    QCOMPARE(nextStart.runningChecks(), 0);
    // Covers both runs, as they share the server: neither opening and confirming the dialog nor
    // the second start may have sent a request.
    QVERIFY(server.requests().isEmpty());
}

// Shows that checks belong to the checker and not to the dialog whose button started them.
void TestUpdateUi::checkNowTwiceOutlivesDialog()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    // Holding back the answers keeps both checks in flight until release, so the dialog can be
    // closed and deleted in between.
    server.setHeld(true);
    server.setAnswer(UpdateTestServer::response("1|9"));
    UpdateChecker checker(server.url());
    MessageBoxWatcher watcher;
    int update = 1;
    // On the heap, because it has to be deleted in the middle of the test while the checker lives
    // on.
    auto *dlg = new CAboutDlg(update, checker);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    auto *checkNow = ControlRegistry::find<QPushButton>(dlg, AboutIds::CheckNow);
    QVERIFY(checkNow);
    QTest::mouseClick(checkNow, Qt::LeftButton);
    QTest::mouseClick(checkNow, Qt::LeftButton);
    // Two checks at the server at once, neither answered yet.
    QVERIFY(server.waitForRequests(2));
    QCOMPARE(checker.runningChecks(), 2);

    QTest::keyClick(dlg, Qt::Key_Escape);
    // Must come before release, so that the answers arrive when the dialog is already gone.
    delete dlg;
    server.release();
    QVERIFY(watcher.waitForCount(2));
    QCOMPARE(watcher.texts(), (QStringList{UpToDate, UpToDate}));
    for (const MessageBoxWatcher::Seen &seen : watcher.seen())
        QVERIFY(!seen.owned && !seen.modal);
    // Polled, because a check may leave the count slightly later than its box is recorded.
    QTRY_COMPARE(checker.runningChecks(), 0);
    QCOMPARE(update, 1);
}

// Deletes the checker in the middle of its work: two requests held at the server and a start-up
// timer still pending.
void TestUpdateUi::quitWhileChecksRun()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setHeld(true);
    server.setAnswer(UpdateTestServer::response("2|0"));
    auto *checker = new UpdateChecker(server.url());
    checker->startInteractiveCheck();
    checker->startSilentCheck();
    QVERIFY(checker->scheduleStartupCheck(1));
    QVERIFY(server.waitForRequests(2));
    QCOMPARE(checker->runningChecks(), 2);

    // What the program does on its way out: drop the checker, wait for nothing.
    delete checker;
    // The server learns of the dropped connections through the event loop, hence the retry.
    // Reaching 0 shows that deleting the checker ended both requests, though neither had been
    // answered.
    QTRY_COMPARE(server.openConnections(), 0);
    server.release();
    QCOMPARE(visibleMessageBoxes(), 0);
}

void TestUpdateUi::boxesStandAboveTheChecksWindow_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("text");
    QTest::newRow("up to date") << QByteArray("1|9") << false << UpToDate;
    QTest::newRow("newer version") << QByteArray("1|10|http://x.example/") << false
                                   << newVersion("1.10");
    QTest::newRow("failed") << QByteArray() << true << Failed;
}

void TestUpdateUi::boxesStandAboveTheChecksWindow()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    QFETCH(QString, text);
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response(body));
    // Declared before the checker that points to it, so it is destroyed after it. It is shown
    // first because windowHandle returns null until the native window exists.
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    UpdateChecker checker(refused ? UpdateTestServer::refusedUrl() : server.url(), &window);
    MessageBoxWatcher watcher(QMessageBox::No);
    checker.startInteractiveCheck();
    QVERIFY(watcher.waitForCount(1));
    const MessageBoxWatcher::Seen seen = watcher.seen().first();
    QCOMPARE(seen.text, text);
    // Modal to nothing, but transient for the window: a click on the window cannot bury it.
    QVERIFY(!seen.modal);
    QCOMPARE(seen.transientParent, window.windowHandle());
    QTRY_COMPARE(visibleMessageBoxes(), 0);
}

namespace {

/// Presses a box's button as a user does: through the window system, which hands nothing to
/// a window that a modal dialog blocks. Returns whether the box then closed.
bool clickAsAUser(QMessageBox *box, QMessageBox::StandardButton which)
{
    // The box may be deleted once it closes. The QPointer then becomes null, which the wait below
    // counts as closed.
    QPointer<QMessageBox> watched(box);
    QAbstractButton *button = box->button(which);
    // The click goes to the native window, so the button's centre has to be translated into the
    // coordinates of the box.
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(box, button->rect().center()));
    return QTest::qWaitFor([&] { return !watched || !watched->isVisible(); }, 3000);
}

} // namespace

// A box that comes up while About runs modally must be placed above About and take a click,
// without About being closed by it.
void TestUpdateUi::boxAnsweredWhileAboutIsOpen()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response("1|9"));
    QWidget window;
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    UpdateChecker checker(server.url(), &window);
    MessageBoxWatcher watcher;
    // The box must stay open, so that the test can look at its parent window and press the button
    // itself.
    watcher.setAutoAnswer(false);
    int update = 1;
    CAboutDlg about(update, checker, &window);
    bool answered = false;
    bool aboutStayedOpen = false;
    QPointer<QWindow> boxAbove;
    // exec blocks until the dialog closes, so the steps are queued and run inside its event loop.
    // The captured locals stay valid because exec returns only after the reject at the end.
    QTimer::singleShot(0, this, [&] {
        QTest::mouseClick(ControlRegistry::find<QPushButton>(&about, AboutIds::CheckNow),
                          Qt::LeftButton);
        // Results are stored here and checked after exec. A failing QVERIFY inside the lambda
        // would skip the reject and leave exec running.
        if (watcher.waitForCount(1)) {
            QMessageBox *box = watcher.openBoxes().value(0);
            boxAbove = box->windowHandle()->transientParent();
            answered = clickAsAUser(box, QMessageBox::Ok);
        }
        // Read before reject, which hides the dialog in any case.
        aboutStayedOpen = about.isVisible();
        about.reject();
    });
    about.exec();
    QCOMPARE(about.windowModality(), Qt::WindowModal);
    QCOMPARE(watcher.texts(), QStringList{UpToDate});
    QVERIFY2(answered, "the box took the click while About was open");
    QVERIFY(aboutStayedOpen);
    QCOMPARE(boxAbove, about.windowHandle());
}

// Here the box comes first and the dialog second, so the transient parent of an open box has to
// change twice: from the window to About, and back again.
void TestUpdateUi::boxFollowsTheDialogsAboveItsWindow()
{
    UpdateTestServer server;
    QVERIFY(server.listen());
    server.setAnswer(UpdateTestServer::response("1|9"));
    QWidget window;
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    UpdateChecker checker(server.url(), &window);
    MessageBoxWatcher watcher;
    watcher.setAutoAnswer(false);
    // The box comes up first, over the window.
    checker.startInteractiveCheck();
    QVERIFY(watcher.waitForCount(1));
    QPointer<QMessageBox> box = watcher.openBoxes().value(0);
    QVERIFY(box);
    QCOMPARE(box->windowHandle()->transientParent(), window.windowHandle());

    // About opens over the window after it: the box moves above About, where it can be used.
    int update = 1;
    CAboutDlg about(update, checker, &window);
    QPointer<QWindow> whileOpen;
    QTimer::singleShot(0, this, [&] {
        // The box may move only some time after About has opened, so this polls for up to 3
        // seconds. The result is ignored because the comparison after exec decides.
        QTest::qWaitFor([&] {
            return box && box->isVisible() &&
                   box->windowHandle()->transientParent() == about.windowHandle();
        }, 3000);
        // Tests the pointer again, since the wait also ends by timing out and the box may be gone
        // by then.
        whileOpen = box ? box->windowHandle()->transientParent() : nullptr;
        about.reject();
    });
    about.exec();
    QCOMPARE(whileOpen, about.windowHandle());
    // About gone and the box still unanswered: back above the window.
    QTRY_VERIFY(box && box->isVisible() &&
                box->windowHandle()->transientParent() == window.windowHandle());
    // After both moves the box must still take a real click, not merely have the right parent.
    QVERIFY(clickAsAUser(box, QMessageBox::Ok));
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestUpdateUi)
#include "tst_update_ui.moc"
