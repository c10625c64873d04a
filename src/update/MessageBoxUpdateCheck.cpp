/*
 * Puts the outcome of an update check in front of the user, as a box above the window found
 * through the check's owners. The offer of a newer version appears on silent checks too, while the
 * other two outcomes are dropped unless messages are switched on. The handler for the user's
 * answer holds its own copy of the address and does not touch the check, so it does not depend on
 * the check still existing.
 */
#include "update/MessageBoxUpdateCheck.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include "platform/UserMessages.h"
#include "update/UpdateAnswer.h"

namespace {

QString caption()
{
    return QString::fromLatin1(CUpdateCheck::ApplicationTitle);
}

// The window the check belongs to through its owners (the checker's window), if any.
QWidget *ownerWindow(const QObject *check)
{
    // The walk starts at the parent because the check itself is no widget; window() then climbs
    // from a nested widget to its top-level window.
    for (QObject *owner = check->parent(); owner; owner = owner->parent()) {
        if (owner->isWidgetType())
            return static_cast<QWidget *>(owner)->window();
    }
    return nullptr;
}

} // namespace

void MessageBoxUpdateCheck::OnNewVersion(quint32 currentMS, quint32, quint32 newestMS, quint32,
                                         const QString &infoUrl)
{
    // Each version is unpacked from its two 16-bit halves: 0x0003000A reads as 3.10.
    const QString text = QStringLiteral("You currently use version %1.%2 of this program. The "
                                        "newest version %3.%4 is available online. Do you want "
                                        "to see more information?")
                                 .arg(currentMS >> 16)
                                 .arg(currentMS & 0xFFFFu)
                                 .arg(newestMS >> 16)
                                 .arg(newestMS & 0xFFFFu);
    // The address comes from the network: only a web page may be opened from it, never a
    // local file or a program.
    UserMessages::showAbove(ownerWindow(this), caption(), text, QMessageBox::Information,
                            QMessageBox::Yes | QMessageBox::No,
                            [infoUrl](QMessageBox::StandardButton answer) {
                                // The question is asked even when the address is empty or
                                // unusable; Yes then opens nothing.
                                if (answer == QMessageBox::Yes && isWebAddress(infoUrl))
                                    QDesktopServices::openUrl(QUrl(infoUrl));
                            });
}

void MessageBoxUpdateCheck::OnUpToDate(quint32, quint32)
{
    if (!m_bShowMessages)
        return;
    UserMessages::showAbove(ownerWindow(this), caption(),
                            QStringLiteral("You already have the latest version installed."),
                            QMessageBox::Information, QMessageBox::Ok);
}

void MessageBoxUpdateCheck::OnCheckFailed(quint32, quint32)
{
    if (!m_bShowMessages)
        return;
    UserMessages::showAbove(ownerWindow(this), caption(),
                            QStringLiteral("Unable to check for updates."),
                            QMessageBox::Information, QMessageBox::Ok);
}
