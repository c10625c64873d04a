// Desktop notes against a real session bus of the test's own, with a notification service
// that records what it is sent, and with none.
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "platform/DesktopNotifier.h"

namespace {

// Stands in for the desktop's notification daemon.
class NotificationService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries;
    QStringList bodies;

public Q_SLOTS:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(app);
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        summaries << summary;
        bodies << body;
        Q_EMIT notified();
        return uint(summaries.size());
    }

Q_SIGNALS:
    void notified();
};

} // namespace

class TestNotify : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void noServiceNoNote();
    void serviceGetsTheNote();

private:
    QProcess m_bus;
};

void TestNotify::initTestCase()
{
    // A bus of the test's own, so that no desktop of the machine's sees the notes.
    m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is needed");
    QTRY_VERIFY(m_bus.canReadLine());
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestNotify::cleanupTestCase()
{
    m_bus.terminate();
    m_bus.waitForFinished();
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
    NotificationService service;
    QVERIFY(daemon.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(daemon.registerService(QStringLiteral("org.freedesktop.Notifications")));
    QSignalSpy spy(&service, &NotificationService::notified);
    QVERIFY(DesktopNotifier::notify(QStringLiteral("Converting completed."), QStringLiteral("3 files converted")));
    QVERIFY(spy.wait(5000));
    QCOMPARE(service.summaries, QStringList{"Converting completed."});
    QCOMPARE(service.bodies, QStringList{"3 files converted"});
    daemon.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("daemon"));
}

QTEST_GUILESS_MAIN(TestNotify)
#include "tst_notify.moc"
