#pragma once

#include <memory>

#include <QObject>
#include <QString>

/**
 * Keeps the machine awake while the program works for the user (a run converts): the
 * system's login manager is asked over the system bus for a lock that holds off sleeping
 * and idling ("sleep:idle", blocking), or, where the program runs in a sandbox or no login
 * manager answers, the desktop portal over the session bus. Where neither answers, nothing
 * is held and nothing fails: the hold is a courtesy.
 *
 * Requests go out without waiting for the answer, so a slow service never holds up the
 * window; a release that comes before the answer lets go as soon as it arrives.
 */
class SleepInhibitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SleepInhibitor)
public:
    enum class Route {
        Automatic, ///< the portal in a sandbox; elsewhere the login manager, then the portal
        LoginManager,
        Portal,
    };
    Q_ENUM(Route)

    explicit SleepInhibitor(QObject *parent = nullptr, Route route = Route::Automatic);
    ~SleepInhibitor() override;

    /// Asks the desktop not to sleep, for a reason its power settings may show. Asking
    /// again while asked changes nothing.
    void hold(const QString &why);
    /// Lets go; the machine may sleep again as its settings say.
    void release();
    /// Whether a service granted the hold and it is still held.
    bool isHeld() const { return m_held; }

    /// Whether the program runs in a sandbox (Flatpak, Snap), where the system bus is out
    /// of reach and the portal speaks for it.
    static bool inSandbox();

Q_SIGNALS:
    /// The last hold() has been answered: granted, or by nobody.
    void answered(bool held);

private:
    void askLoginManager(const QString &why, quint64 request);
    void askPortal(const QString &why, quint64 request);
    void granted();
    void refused(const QString &why, quint64 request, Route tried);

    Route m_route = Route::Automatic;
    bool m_wanted = false;
    bool m_held = false;
    // Counts the holds, so that an answer to an earlier one is told from the current one.
    quint64 m_request = 0;
    // What the service granted, as the platform keeps it; the hold lasts while it lives.
    struct Lock;
    std::unique_ptr<Lock> m_lock;
};
