/*
 * Holds off sleep through an asynchronous D-Bus call to the login manager or the portal, and keeps
 * what the answer grants in m_lock, whose destruction ends the hold. hold() numbers each request
 * and picks the route; the answer's lambda compares that number and m_wanted before it stores the
 * lock and calls granted(). On the automatic route a refusal by the login manager goes on to the
 * portal under the same number. Answers arrive through the event loop, so the thread of the object
 * has to run one.
 */
#include "platform/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QVariantMap>

namespace {

const QString LoginService = QStringLiteral("org.freedesktop.login1");
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");

// What the portal is asked to hold off: suspending (4) and idling (8).
constexpr uint PortalSuspendAndIdle = 4 | 8;

// A service that does not answer in this time is taken as absent.
constexpr int AnswerTimeoutMs = 10000;

// Sent without waiting for a reply, so that the destructor of a lock can call it without blocking.
void closePortalRequest(const QString &handle)
{
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
            PortalService, handle, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Close")));
}

} // namespace

struct SleepInhibitor::Lock
{
    // The login manager's lock lasts as long as this descriptor stays open.
    QDBusUnixFileDescriptor descriptor;
    // The portal's lasts until its request is closed.
    QString portalRequest;

    // With the login manager's lock portalRequest is empty, and the descriptor's own destructor
    // does the letting go.
    ~Lock()
    {
        if (!portalRequest.isEmpty())
            closePortalRequest(portalRequest);
    }
};

SleepInhibitor::SleepInhibitor(QObject *parent, Route route)
    : QObject(parent)
    , m_route(route)
{
}

SleepInhibitor::~SleepInhibitor()
{
    release();
}

bool SleepInhibitor::inSandbox()
{
    return QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

void SleepInhibitor::hold(const QString &why)
{
    // A refusal leaves m_wanted set, so trying again after one needs a release() first.
    if (m_wanted)
        return;
    m_wanted = true;
    // Say the first hold() gets 1, and a release() and a second hold() follow, which gets 2. The
    // answer to 1 then finds m_wanted true again, and only the number tells that it is out of
    // date.
    const quint64 request = ++m_request;
    const Route route = m_route == Route::Automatic
                                ? (inSandbox() ? Route::Portal : Route::LoginManager)
                                : m_route;
    if (route == Route::LoginManager)
        askLoginManager(why, request);
    else
        askPortal(why, request);
}

void SleepInhibitor::askLoginManager(const QString &why, quint64 request)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        refused(why, request, Route::LoginManager);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
            LoginService, QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Cindervale") << why
         << QStringLiteral("block");
    // The watcher is a child of this object, and the object is also the context of the connection,
    // so the lambda cannot run after the object has gone.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, why, request] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError() || !reply.value().isValid()) {
            refused(why, request, Route::LoginManager);
            return;
        }
        // Released (or asked again) meanwhile: the descriptor closes with the answer, and
        // the lock with it.
        if (request != m_request || !m_wanted)
            return;
        m_lock = std::make_unique<Lock>();
        // The copy shares the descriptor, which therefore stays open when the reply and its
        // watcher are gone.
        m_lock->descriptor = reply.value();
        granted();
    });
}

void SleepInhibitor::askPortal(const QString &why, quint64 request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // This refusal comes at once, not through the event loop, so answered(false) can be emitted
    // before hold() has returned.
    if (!bus.isConnected()) {
        refused(why, request, Route::Portal);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
            PortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    // No parent window: the hold is the program's, not a window's.
    call << QString() << PortalSuspendAndIdle << QVariantMap{{QStringLiteral("reason"), why}};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, why, request] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            refused(why, request, Route::Portal);
            return;
        }
        const QString handle = reply.value().path();
        // Unlike a descriptor, a portal request does not end with the reply that carried it, so
        // one that is no longer wanted has to be closed explicitly.
        if (request != m_request || !m_wanted) {
            closePortalRequest(handle);
            return;
        }
        m_lock = std::make_unique<Lock>();
        m_lock->portalRequest = handle;
        granted();
    });
}

void SleepInhibitor::granted()
{
    m_held = true;
    Q_EMIT answered(true);
}

void SleepInhibitor::refused(const QString &why, quint64 request, Route tried)
{
    // An outdated refusal must neither emit answered() for the current hold nor start a portal
    // request for it.
    if (request != m_request || !m_wanted)
        return;
    // Outside a sandbox the portal stands in for a login manager that is not there.
    if (tried == Route::LoginManager && m_route == Route::Automatic) {
        askPortal(why, request);
        return;
    }
    Q_EMIT answered(false);
}

void SleepInhibitor::release()
{
    // Clearing m_wanted makes an answer still under way be dropped when it comes; resetting the
    // lock ends a hold already granted. Without either, the call changes nothing.
    m_wanted = false;
    m_lock.reset();
    m_held = false;
}
