/*
 * Makes a separate message-box check for each request, all sending through one shared network
 * manager. The start-up timer and the user's request meet in start(), differing only in whether
 * the quieter outcomes are shown. Each check is a child of this object and deletes itself once it
 * has finished.
 */
#include "update/UpdateChecker.h"

#include <QNetworkAccessManager>

#include "update/MessageBoxUpdateCheck.h"

UpdateChecker::UpdateChecker(QObject *parent)
    : UpdateChecker(CUpdateCheck::resourceString(CUpdateCheck::UpdateUrlStringId), parent)
{
}

UpdateChecker::UpdateChecker(const QString &updateUrl, QObject *parent)
    : QObject(parent)
    , m_updateUrl(updateUrl)
    , m_network(new QNetworkAccessManager(this))
{
    m_startupTimer.setSingleShot(true);
    connect(&m_startupTimer, &QTimer::timeout, this, &UpdateChecker::startSilentCheck);
}

UpdateChecker::~UpdateChecker()
{
    // Each check drops its own transfer while the network manager it uses still exists; in
    // the children's order the manager, made first, would go first.
    const QList<CUpdateCheck *> checks = findChildren<CUpdateCheck *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(checks);
}

bool UpdateChecker::scheduleStartupCheck(int updateSetting, int delayMs)
{
    if (updateSetting == 0)
        return false;
    // Starting a pending timer again restarts its delay, so two calls still lead to one check.
    m_startupTimer.start(delayMs);
    return true;
}

CUpdateCheck *UpdateChecker::startInteractiveCheck()
{
    return start(true);
}

CUpdateCheck *UpdateChecker::startSilentCheck()
{
    return start(false);
}

int UpdateChecker::runningChecks() const
{
    int running = 0;
    // A finished check stays a child until its deferred deletion, so counting the children alone
    // would give too many.
    for (const CUpdateCheck *check : findChildren<CUpdateCheck *>(Qt::FindDirectChildrenOnly))
        running += check->isRunning() ? 1 : 0;
    return running;
}

CUpdateCheck *UpdateChecker::start(bool showMessages)
{
    auto *check = new MessageBoxUpdateCheck(m_network, this);
    check->m_bShowMessages = showMessages;
    connect(check, &CUpdateCheck::finished, check, &QObject::deleteLater);
    // Announced before the request goes out, so a listener can connect to the check's signals in
    // time; isRunning() is still false here.
    Q_EMIT checkStarted(check);
    check->Check(m_updateUrl);
    return check;
}
