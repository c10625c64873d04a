// Desktop notes against a real session bus of the test's own, with a notification service
// that records what it is sent, and with none.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include "DesktopStandIns.h"
#include "platform/DesktopNotifier.h"

class TestNotify : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void noServiceNoNote();
    void serviceGetsTheNote();
    void buttonOfTheNoteIsCarriedOut();

private:
    TestBus m_bus;
};

void TestNotify::initTestCase()
{
    // A bus of the test's own, so that no desktop of the machine's sees the notes.
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestNotify::cleanupTestCase()
{
    m_bus.stop();
}

void TestNotify::noServiceNoNote()
{
    QVERIFY(!DesktopNotifier::notify(QStringLiteral("Converting completed."), QStringLiteral("3 files")));
}

void TestNotify::serviceGetsTheNote()
{
    // The service sits on a connection of its own, as a daemon would.
    QDBusConnection daemon = QDBusConnection::connectToBus(QString::fromLatin1(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                                           QStringLiteral("daemon"));
    QVERIFY(daemon.isConnected());
    NotificationsStandIn service;
    QVERIFY(daemon.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(daemon.registerService(QStringLiteral("org.freedesktop.Notifications")));
    QSignalSpy spy(&service, &NotificationsStandIn::notified);
    QVERIFY(DesktopNotifier::notify(QStringLiteral("Converting completed."), QStringLiteral("3 files converted")));
    QVERIFY(spy.wait(5000));
    QCOMPARE(service.summaries, QStringList{"Converting completed."});
    QCOMPARE(service.bodies, QStringList{"3 files converted"});
    daemon.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("daemon"));
}

void TestNotify::buttonOfTheNoteIsCarriedOut()
{
    QDBusConnection daemon = QDBusConnection::connectToBus(
            QString::fromLatin1(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("buttons"));
    QVERIFY(daemon.isConnected());
    NotificationsStandIn service;
    QVERIFY(daemon.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(daemon.registerService(QStringLiteral("org.freedesktop.Notifications")));
    const auto signal = [&daemon](const QString &name, const QVariantList &arguments) {
        QDBusMessage message =
                QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                           QStringLiteral("org.freedesktop.Notifications"), name);
        message.setArguments(arguments);
        return daemon.send(message);
    };

    QObject window;
    QStringList pressed;
    QSignalSpy spy(&service, &NotificationsStandIn::notified);
    QVERIFY(DesktopNotifier::notify(
            QStringLiteral("Cindervale"), QStringLiteral("Converting completed."),
            {{QStringLiteral("open-folder"), QStringLiteral("Open folder")}}, &window,
            [&pressed](const QString &key) { pressed << key; }));
    QVERIFY(spy.wait(5000));
    QCOMPARE(service.actions.last(), (QStringList{"open-folder", "Open folder"}));
    const uint id = uint(service.summaries.size());
    // The program waits for nothing: the note's number arrives with the answer.
    QTRY_VERIFY(window.findChildren<QObject *>().size() == 1);

    // A press on another note is not ours; a press on ours is carried out.
    QVERIFY(signal(QStringLiteral("ActionInvoked"), {id + 100, QStringLiteral("open-folder")}));
    QVERIFY(signal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("open-folder")}));
    QTRY_COMPARE(pressed, QStringList{"open-folder"});
    // Once the note is closed, nothing of it stays behind.
    QVERIFY(signal(QStringLiteral("NotificationClosed"), {id, 2u}));
    QTRY_VERIFY(window.findChildren<QObject *>().isEmpty());

    daemon.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("buttons"));
}

QTEST_GUILESS_MAIN(TestNotify)
#include "tst_notify.moc"
