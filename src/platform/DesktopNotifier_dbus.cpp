#include "platform/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

bool serviceThere(QDBusConnection &bus)
{
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(Service);
}

QDBusMessage notifyCall(const QString &summary, const QString &body, const QStringList &actions)
{
    QDBusMessage call =
            QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    call << QStringLiteral("Cindervale") << uint(0) << QStringLiteral("cindervale") << summary
         << body << actions << QVariantMap() << int(-1);
    return call;
}

} // namespace

/// Follows one note with buttons: which button is pressed, and when the note is gone.
class DesktopNoteActions final : public QObject
{
    Q_OBJECT
public:
    DesktopNoteActions(QObject *context, std::function<void(const QString &)> onAction)
        : QObject(context)
        , m_onAction(std::move(onAction))
    {
    }

    // The signals are followed before the note is sent, so that none comes before us.
    bool follow(QDBusConnection &bus)
    {
        return bus.connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this,
                           SLOT(onActionInvoked(uint, QString))) &&
               bus.connect(Service, Path, Service, QStringLiteral("NotificationClosed"), this,
                           SLOT(onClosed(uint, uint)));
    }

    void setId(uint id)
    {
        m_id = id;
        // A press that came before the answer with the note's number is carried out now.
        for (auto it = m_early.cbegin(); it != m_early.cend(); ++it) {
            if (it->first == id)
                onActionInvoked(id, it->second);
        }
        m_early.clear();
    }

public Q_SLOTS:
    void onActionInvoked(uint id, const QString &key)
    {
        if (m_id == 0) {
            m_early.append({id, key});
            return;
        }
        if (id == m_id && m_onAction)
            m_onAction(key);
    }

    void onClosed(uint id, uint reason)
    {
        Q_UNUSED(reason);
        if (id == m_id)
            deleteLater();
    }

private:
    std::function<void(const QString &)> m_onAction;
    uint m_id = 0;
    QList<std::pair<uint, QString>> m_early;
};

namespace DesktopNotifier {

bool notify(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!serviceThere(bus))
        return false;
    // Sent without waiting for the answer: a slow service must not hold up the window.
    return bus.send(notifyCall(summary, body, {}));
}

bool notify(const QString &summary, const QString &body, const QList<Action> &actions,
            QObject *context, std::function<void(const QString &key)> onAction)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!serviceThere(bus))
        return false;
    QStringList keysAndLabels;
    for (const Action &action : actions)
        keysAndLabels << action.key << action.label;
    auto *follower = new DesktopNoteActions(context, std::move(onAction));
    if (!follower->follow(bus)) {
        delete follower;
        return bus.send(notifyCall(summary, body, keysAndLabels));
    }
    // The note's number comes with the answer; the window does not wait for it.
    auto *watcher = new QDBusPendingCallWatcher(
            bus.asyncCall(notifyCall(summary, body, keysAndLabels)), follower);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, follower, [watcher, follower] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError() || reply.value() == 0)
            follower->deleteLater();
        else
            follower->setId(reply.value());
    });
    return true;
}

} // namespace DesktopNotifier

#include "DesktopNotifier_dbus.moc"
