// The desktop's services on a real D-Bus of the test's own: a session bus and a bus that
// stands in for the system bus (dbus-daemon), with small services of the test's own in
// place of the login manager, the desktop portal and the file manager, recording what
// they are asked. The program's side is the real one: the platform calls, and the main
// window that makes them during a run and from the entry menu.
#include <QDBusMessage>
#include <QDesktopServices>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "DesktopStandIns.h"
#include "MainWindowRig.h"
#include "TestMedia.h"
#include "app/EntryMenu.h"
#include "app/MainWindowHost.h"
#include "platform/FileManager.h"
#include "platform/SleepInhibitor.h"
#include "entries/EntryStatus.h"

namespace {

const QString LoginService = QStringLiteral("org.freedesktop.login1");
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");

QAction *action(QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions()) {
        if (a->text().remove(QLatin1Char('&')) == text)
            return a;
    }
    return nullptr;
}

} // namespace

/// The services of one case, each on a connection of its own, gone again at its end.
class StandIns final
{
public:
    StandIns(const TestBus &system, const TestBus &session)
        : m_system(system.connect(QStringLiteral("login%1").arg(++s_cases)))
        , m_session(session.connect(QStringLiteral("desktop%1").arg(s_cases)))
        , portal(m_session)
    {
    }

private:
    static inline int s_cases = 0;
    QDBusConnection m_system;
    QDBusConnection m_session;

public:
    ~StandIns()
    {
        for (const auto &[connection, service] : m_registered)
            QDBusConnection(connection).unregisterService(service);
        QDBusConnection::disconnectFromBus(m_system.name());
        QDBusConnection::disconnectFromBus(m_session.name());
    }

    bool offerLoginManager()
    {
        return offer(m_system, LoginService, QStringLiteral("/org/freedesktop/login1"), &login);
    }
    bool offerPortal()
    {
        return offer(m_session, PortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                     &portal);
    }
    bool offerNotifications()
    {
        return offer(m_session, NotificationsService,
                     QStringLiteral("/org/freedesktop/Notifications"), &notifications);
    }
    /// A signal of the notification service, as the desktop sends it when the user acts.
    bool notificationSignal(const QString &name, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/Notifications"), NotificationsService, name);
        message.setArguments(arguments);
        return m_session.send(message);
    }
    bool offerFileManager()
    {
        return offer(m_session, FileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                     &fileManager);
    }

    LoginManagerStandIn login;
    PortalStandIn portal;
    FileManagerStandIn fileManager;
    NotificationsStandIn notifications;

private:
    bool offer(QDBusConnection &connection, const QString &service, const QString &path,
               QObject *object)
    {
        if (!connection.isConnected() ||
            !connection.registerObject(path, object, QDBusConnection::ExportAllSlots) ||
            !connection.registerService(service))
            return false;
        m_registered.append({connection, service});
        return true;
    }

    QList<std::pair<QDBusConnection, QString>> m_registered;
};

class TestDesktopBus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void holdIsTakenAndLetGo_data();
    void holdIsTakenAndLetGo();
    void letGoBeforeTheAnswer();
    void fileIsShownSelected_data();
    void fileIsShownSelected();

    void runKeepsTheMachineAwake_data();
    void runKeepsTheMachineAwake();
    void entryMenuShowsTheOutputSelected();
    void noteOfALongRunOpensTheFolder();

private:
    TestBus m_system;
    TestBus m_session;
};

void TestDesktopBus::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Buses of the test's own, so that no service of the machine's answers, and no desktop
    // of the machine's sees what the program asks.
    QVERIFY2(m_system.start(), qPrintable(m_system.error()));
    QVERIFY2(m_session.start(), qPrintable(m_session.error()));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_system.address().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_session.address().toUtf8());
    QVERIFY(QDBusConnection::systemBus().isConnected());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // Locks are handed over as file descriptors.
    QVERIFY(QDBusConnection::systemBus().connectionCapabilities() &
            QDBusConnection::UnixFileDescriptorPassing);
}

void TestDesktopBus::cleanupTestCase()
{
    m_system.stop();
    m_session.stop();
}

void TestDesktopBus::holdIsTakenAndLetGo_data()
{
    QTest::addColumn<SleepInhibitor::Route>("route");
    QTest::addColumn<bool>("loginManager");
    QTest::addColumn<bool>("portal");
    QTest::addColumn<QString>("grantedBy");

    using R = SleepInhibitor::Route;
    QTest::newRow("login manager there") << R::Automatic << true << true << "login manager";
    // As in a session without a login manager: the portal speaks for the desktop.
    QTest::newRow("portal alone") << R::Automatic << false << true << "portal";
    QTest::newRow("neither") << R::Automatic << false << false << "";
    // As in a sandbox: the portal, though the login manager runs.
    QTest::newRow("sandbox") << R::Portal << true << true << "portal";
    QTest::newRow("sandbox without portal") << R::Portal << true << false << "";
    QTest::newRow("login manager only, absent") << R::LoginManager << false << true << "";
}

void TestDesktopBus::holdIsTakenAndLetGo()
{
    QFETCH(SleepInhibitor::Route, route);
    QFETCH(bool, loginManager);
    QFETCH(bool, portal);
    QFETCH(QString, grantedBy);

    StandIns services(m_system, m_session);
    QVERIFY(!loginManager || services.offerLoginManager());
    QVERIFY(!portal || services.offerPortal());

    SleepInhibitor inhibitor(nullptr, route);
    QSignalSpy answered(&inhibitor, &SleepInhibitor::answered);
    inhibitor.hold(QStringLiteral("Converting videos"));
    QVERIFY(answered.wait(15000));
    QCOMPARE(answered.first().first().toBool(), !grantedBy.isEmpty());
    QCOMPARE(inhibitor.isHeld(), !grantedBy.isEmpty());
    // Asking again while held asks nobody again.
    inhibitor.hold(QStringLiteral("Converting videos"));

    if (grantedBy == QLatin1String("login manager")) {
        QCOMPARE(services.login.calls.size(), 1);
        const LoginManagerStandIn::Call call = services.login.calls.first();
        QCOMPARE(call.what, QStringLiteral("sleep:idle"));
        QCOMPARE(call.who, QStringLiteral("Cindervale"));
        QCOMPARE(call.why, QStringLiteral("Converting videos"));
        QCOMPARE(call.mode, QStringLiteral("block"));
        QVERIFY(services.portal.calls.isEmpty());
        // The lock lasts while the program keeps its descriptor open, and ends when it lets go.
        QCOMPARE(services.login.held(), 1);
        QCOMPARE(services.login.released, 0);
        inhibitor.release();
        QTRY_COMPARE_WITH_TIMEOUT(services.login.released, 1, 10000);
        QCOMPARE(services.login.held(), 0);
    } else if (grantedBy == QLatin1String("portal")) {
        QCOMPARE(services.portal.calls.size(), 1);
        const PortalStandIn::Call call = services.portal.calls.first();
        QCOMPARE(call.flags, 4u | 8u); // suspending and idling
        QCOMPARE(call.options.value(QStringLiteral("reason")).toString(),
                 QStringLiteral("Converting videos"));
        QVERIFY(services.login.calls.isEmpty());
        QCOMPARE(services.portal.open(), 1);
        inhibitor.release();
        QTRY_COMPARE_WITH_TIMEOUT(services.portal.open(), 0, 10000);
    } else {
        // Nobody to ask (none that the route allows), and nothing goes wrong.
        QVERIFY(services.login.calls.isEmpty());
        QVERIFY(services.portal.calls.isEmpty());
        inhibitor.release();
    }
    QVERIFY(!inhibitor.isHeld());
}

void TestDesktopBus::letGoBeforeTheAnswer()
{
    // A run that ends before the login manager has answered: the lock it grants meanwhile
    // is let go on arrival, and none is kept.
    StandIns services(m_system, m_session);
    QVERIFY(services.offerLoginManager());
    SleepInhibitor inhibitor;
    QSignalSpy answered(&inhibitor, &SleepInhibitor::answered);
    inhibitor.hold(QStringLiteral("Converting videos"));
    inhibitor.release();
    QTRY_COMPARE_WITH_TIMEOUT(services.login.calls.size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(services.login.released, 1, 10000);
    QCOMPARE(services.login.held(), 0);
    QVERIFY(!inhibitor.isHeld());
    QVERIFY(answered.isEmpty());

    // And a new hold is a new lock.
    inhibitor.hold(QStringLiteral("Converting videos"));
    QVERIFY(answered.wait(10000));
    QCOMPARE(services.login.calls.size(), 2);
    QCOMPARE(services.login.held(), 1);
    inhibitor.release();
    QTRY_COMPARE_WITH_TIMEOUT(services.login.released, 2, 10000);
}

void TestDesktopBus::fileIsShownSelected_data()
{
    QTest::addColumn<bool>("fileManager");
    QTest::newRow("file manager there") << true;
    QTest::newRow("no file manager") << false;
}

void TestDesktopBus::fileIsShownSelected()
{
    QFETCH(bool, fileManager);
    StandIns services(m_system, m_session);
    QVERIFY(!fileManager || services.offerFileManager());
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");

    QTemporaryDir dir;
    // A name that a URI must escape.
    const QString file = dir.filePath(QStringLiteral("out put #1 \u00e4.mp4"));
    QFile(file).open(QIODevice::WriteOnly);
    FileManager::showFiles({file});
    if (fileManager) {
        QTRY_COMPARE_WITH_TIMEOUT(services.fileManager.shownItems.size(), 1, 10000);
        QCOMPARE(services.fileManager.shownItems.first(),
                 QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
        QCOMPARE(QUrl(services.fileManager.shownItems.first().first()).toLocalFile(), file);
        QVERIFY(opened.urls.isEmpty());
    } else {
        // The folder is opened as any folder is, without the selection.
        QTRY_COMPARE_WITH_TIMEOUT(opened.urls.size(), 1, 15000);
        QCOMPARE(opened.urls.first(), QUrl::fromLocalFile(dir.path()));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestDesktopBus::runKeepsTheMachineAwake_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("run to its end") << false;
    QTest::newRow("run stopped") << true;
}

void TestDesktopBus::runKeepsTheMachineAwake()
{
    QFETCH(bool, stopped);
    StandIns services(m_system, m_session);
    QVERIFY(services.offerLoginManager());
    MainWindowRig rig;
    QVERIFY(rig.open());
    const QString clip =
            stopped ? TestMedia::clip(QStringLiteral("awake-long.mkv"), 40.0,
                                      QStringLiteral("640x480"), QStringLiteral("25"), true,
                                      {"-c:v", "mpeg4", "-q:v", "5"})
                    : TestMedia::clip(QStringLiteral("awake.mkv"), 1.0, QStringLiteral("160x120"),
                                      QStringLiteral("25"), true, {"-c:v", "mpeg4"});
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QVERIFY(rig.addFiles({clip}));
    QTemporaryDir out;
    rig.outputBox()->setText(out.path());
    rig.boxes->setAutoAnswer(false);
    rig.convertButton()->click();
    QCOMPARE(rig.window->runFlags().m_bConverting.load(), 1);
    // Asked for as the run starts.
    QTRY_COMPARE_WITH_TIMEOUT(services.login.calls.size(), 1, 15000);
    QCOMPARE(services.login.calls.first().what, QStringLiteral("sleep:idle"));
    QCOMPARE(services.login.calls.first().mode, QStringLiteral("block"));
    QCOMPARE(services.login.calls.first().why, MainWindowHost::awakeReason());
    if (stopped) {
        // Held while the run converts (the long clip keeps it converting), until it stops.
        QTRY_COMPARE_WITH_TIMEOUT(services.login.held(), 1, 15000);
        QCOMPARE(rig.window->runFlags().m_bConverting.load(), 1);
        QCOMPARE(services.login.released, 0);
        rig.convertButton()->click();
    }
    // Let go once the encoders have ended, while the run's last box still waits for the user.
    QVERIFY(rig.boxes->waitForCount(1, 120000));
    QMessageBox *box = rig.boxes->openBoxes().value(0);
    QVERIFY(box);
    QCOMPARE(box->text(),
             stopped ? QStringLiteral("Converting canceled. Delete the partial converting file?")
                     : QStringLiteral("Converting completed."));
    QTRY_COMPARE_WITH_TIMEOUT(services.login.released, 1, 10000);
    QVERIFY(box->isVisible());
    QCOMPARE(services.login.held(), 0);
    box->button(stopped ? QMessageBox::Yes : QMessageBox::Ok)->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.isIdle(), 30000);
    QCOMPARE(services.login.calls.size(), 1);
}

void TestDesktopBus::entryMenuShowsTheOutputSelected()
{
    StandIns services(m_system, m_session);
    QVERIFY(services.offerFileManager());
    MainWindowRig rig;
    QVERIFY(rig.open());
    const QString clip = TestMedia::clip(QStringLiteral("menu.mkv"), 1.0, QStringLiteral("160x120"),
                                         QStringLiteral("25"), true, {"-c:v", "mpeg4"});
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QVERIFY(rig.addFiles({clip}));
    QTemporaryDir out;
    const QString output = out.filePath(QStringLiteral("menu.mp4"));
    QFile(output).open(QIODevice::WriteOnly);
    EntryStatus converted;
    converted.state = EntryStatus::State::Converted;
    converted.outputPath = output;
    rig.list()->entries().setStatus(0, converted);

    QMenu menu;
    EntryMenu::fill(menu, *rig.list(), rig.window->preview(), 0);
    QAction *outputFolder = action(menu, QStringLiteral("Open the output's folder"));
    QVERIFY(outputFolder && outputFolder->isEnabled());
    outputFolder->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(services.fileManager.shownItems.size(), 1, 10000);
    QCOMPARE(services.fileManager.shownItems.first(),
             QStringList{QUrl::fromLocalFile(output).toString()});
}

void TestDesktopBus::noteOfALongRunOpensTheFolder()
{
    StandIns services(m_system, m_session);
    QVERIFY(services.offerNotifications());
    QVERIFY(services.offerFileManager());
    MainWindowRig rig;
    QVERIFY(rig.open());
    // Every run counts as long here.
    rig.window->host().setNotifyAfterMs(0);
    const QString clip = TestMedia::clip(QStringLiteral("note.mkv"), 1.0, QStringLiteral("160x120"),
                                         QStringLiteral("25"), true, {"-c:v", "mpeg4"});
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QVERIFY(rig.addFiles({clip}));
    // The user is elsewhere when the run ends.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_VERIFY(!rig.window->isActiveWindow());
    QTemporaryDir out;
    QVERIFY(rig.convertInto(out.path()));
    QTRY_COMPARE(services.notifications.summaries.size(), 1);
    QCOMPARE(services.notifications.bodies.first(), QStringLiteral("Converting completed."));
    QCOMPARE(services.notifications.actions.first(),
             (QStringList{QStringLiteral("open-folder"), MainWindowHost::openFolderLabel()}));

    // The user presses "Open folder" on the note: the folder opens with the output selected.
    const std::optional<SourceItem> entry = rig.list()->entries().at(0);
    QVERIFY(entry && QFileInfo::exists(entry->status.outputPath));
    QVERIFY(services.notificationSignal(QStringLiteral("ActionInvoked"),
                                        {1u, QStringLiteral("open-folder")}));
    QTRY_COMPARE_WITH_TIMEOUT(services.fileManager.shownItems.size(), 1, 10000);
    QCOMPARE(services.fileManager.shownItems.first(),
             QStringList{
                     QUrl::fromLocalFile(entry->status.outputPath).toString(QUrl::FullyEncoded)});
}

QTEST_MAIN(TestDesktopBus)
#include "tst_desktop_bus.moc"
