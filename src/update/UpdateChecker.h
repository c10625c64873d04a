#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class CUpdateCheck;
class QNetworkAccessManager;

/**
 * Starts update checks that report in message boxes: the silent one at start-up and the
 * interactive ones asked for by the user. It owns the checks while they run, so a check
 * carries on after the window that started it has closed. Any number may run at once.
 *
 * Destroying it (at exit) drops every check still running and the start-up check not yet
 * begun, without waiting for the server. Give it an owner that goes before the application
 * object does (the main window, or a local in main() made after the application object).
 */
class UpdateChecker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateChecker)
public:
    /// How long after start-up the silent check waits, so that it does not compete with the
    /// program's own start.
    static constexpr int StartupDelayMs = 6000;

    /// Checks with the product's update server.
    explicit UpdateChecker(QObject *parent = nullptr);
    /// Checks with updateUrl instead (a test server, say).
    explicit UpdateChecker(const QString &updateUrl, QObject *parent = nullptr);
    ~UpdateChecker() override;

    /// The start-up check: when updateSetting is not 0, a silent check starts delayMs from
    /// now. Returns whether one was scheduled.
    bool scheduleStartupCheck(int updateSetting, int delayMs = StartupDelayMs);
    bool isStartupCheckPending() const { return m_startupTimer.isActive(); }
    /// Milliseconds until the start-up check begins; -1 when none is pending.
    int startupCheckRemainingMs() const { return m_startupTimer.remainingTime(); }

    /// A check that reports every outcome ("Check for new version...").
    CUpdateCheck *startInteractiveCheck();
    /// A check that reports only a newer version.
    CUpdateCheck *startSilentCheck();

    int runningChecks() const;
    QString updateUrl() const { return m_updateUrl; }

Q_SIGNALS:
    void checkStarted(CUpdateCheck *check);

private:
    CUpdateCheck *start(bool showMessages);

    QString m_updateUrl;
    QNetworkAccessManager *m_network = nullptr;
    QTimer m_startupTimer;
};
