#pragma once

// The desktop's services as the program meets them on a real D-Bus, played by the test: a
// bus daemon of the test's own (a "session" bus, and one that stands in for the system
// bus), and small services on it that record what they are asked. Each service sits on a
// connection of its own, as a daemon would.

#include <fcntl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

/// A bus daemon of the test's own; its address is what the program is pointed at.
class TestBus final
{
public:
    ~TestBus() { stop(); }

    /// Starts the daemon; false (with the reason in error()) when it cannot.
    bool start()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted()) {
            m_error = QStringLiteral("dbus-daemon is needed (scripts/install-deps.sh)");
            return false;
        }
        // The daemon prints its address once it listens.
        for (QDeadlineTimer deadline(10000); !m_daemon.canReadLine() && !deadline.hasExpired();)
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        if (m_address.isEmpty())
            m_error = QStringLiteral("dbus-daemon gave no address");
        return !m_address.isEmpty();
    }

    void stop()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    QString address() const { return m_address; }
    QString error() const { return m_error; }

    /// A connection of its own, for a service to sit on.
    QDBusConnection connect(const QString &name) const
    {
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

/// Stands in for the login manager: Inhibit() hands out the writing end of a pipe and
/// keeps the reading end, which reads the end of the file once every copy of the writing
/// end is closed: that is when the lock ends, as with the real one.
class LoginManagerStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Call
    {
        QString what;
        QString who;
        QString why;
        QString mode;
    };
    QList<Call> calls;
    /// Locks handed out whose every descriptor has been closed since.
    int released = 0;

    ~LoginManagerStandIn() override
    {
        for (QSocketNotifier *notifier : std::as_const(m_open)) {
            notifier->setEnabled(false);
            ::close(int(notifier->socket()));
            delete notifier;
        }
    }

    /// Locks handed out and still held by someone.
    int held() const { return int(m_open.size()); }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                    const QString &mode)
    {
        calls.append(Call{what, who, why, mode});
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        // The answer carries its own copy of the writing end; this one is not kept.
        QDBusUnixFileDescriptor lock(ends[1]);
        ::close(ends[1]);
        auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        m_open.append(notifier);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            char byte;
            if (::read(int(notifier->socket()), &byte, 1) > 0)
                return;
            m_open.removeOne(notifier);
            notifier->setEnabled(false);
            ::close(int(notifier->socket()));
            notifier->deleteLater();
            ++released;
            Q_EMIT lockReleased();
        });
        Q_EMIT inhibited();
        return lock;
    }

Q_SIGNALS:
    void inhibited();
    void lockReleased();

private:
    QList<QSocketNotifier *> m_open;
};

/// Stands in for a request object of the desktop portal: the inhibit lasts until it is
/// closed.
class PortalRequestStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    bool closed = false;

public Q_SLOTS:
    void Close()
    {
        closed = true;
        Q_EMIT wasClosed();
    }

Q_SIGNALS:
    void wasClosed();
};

/// Stands in for the desktop portal's Inhibit.
class PortalStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    explicit PortalStandIn(QDBusConnection connection)
        : m_connection(connection)
    {
    }

    struct Call
    {
        QString window;
        uint flags = 0;
        QVariantMap options;
    };
    QList<Call> calls;
    QList<PortalRequestStandIn *> requests;

    /// Requests handed out that have not been closed.
    int open() const
    {
        int count = 0;
        for (const PortalRequestStandIn *request : requests)
            count += request->closed ? 0 : 1;
        return count;
    }

public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString &window, uint flags, const QVariantMap &options)
    {
        calls.append(Call{window, flags, options});
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/test/%1")
                                     .arg(requests.size() + 1);
        auto *request = new PortalRequestStandIn;
        request->setParent(this);
        requests.append(request);
        m_connection.registerObject(path, request, QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection m_connection;
};

/// Stands in for the file manager's service.
class FileManagerStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shownItems;
    QList<QStringList> shownFolders;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shownItems.append(uris);
        Q_EMIT asked();
    }
    void ShowFolders(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shownFolders.append(uris);
        Q_EMIT asked();
    }
    void ShowItemProperties(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(uris);
        Q_UNUSED(startupId);
    }

Q_SIGNALS:
    void asked();
};

/// Stands in for the desktop's notification daemon: records the notes, numbered from 1.
class NotificationsStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries;
    QStringList bodies;
    QList<QStringList> actions;

public Q_SLOTS:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints,
                int timeout)
    {
        Q_UNUSED(app);
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        summaries << summary;
        bodies << body;
        this->actions << actions;
        Q_EMIT notified();
        return uint(summaries.size());
    }

Q_SIGNALS:
    void notified();
};

/// Records the folders and files the program opens the plain way (QDesktopServices).
class OpenedUrls final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url)
    {
        urls.append(url);
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();
};
