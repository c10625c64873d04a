#include "platform/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileManager {

namespace {

// A file manager is started for the request where none runs yet; past this time it is
// taken as absent.
constexpr int AnswerTimeoutMs = 10000;

void openFolder(const QString &folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Asks the file manager to show the files or folders, or opens the folder itself where no
// file manager answers.
void ask(const QString &method, const QStringList &paths, const QString &fallbackFolder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(fallbackFolder);
        return;
    }
    QStringList uris;
    for (const QString &path : paths)
        uris << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                        .toString(QUrl::FullyEncoded);
    QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                           QStringLiteral("/org/freedesktop/FileManager1"),
                                           QStringLiteral("org.freedesktop.FileManager1"), method);
    // No start-up notification id: the file manager starts without one.
    call << uris << QString();
    // Asked without waiting: the answer (or its absence) comes back on the calling thread.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, fallbackFolder] {
                         watcher->deleteLater();
                         if (watcher->isError())
                             openFolder(fallbackFolder);
                     });
}

} // namespace

void showFiles(const QStringList &paths)
{
    if (!paths.isEmpty())
        ask(QStringLiteral("ShowItems"), paths, QFileInfo(paths.first()).absolutePath());
}

void showFolder(const QString &folder)
{
    if (!folder.isEmpty())
        ask(QStringLiteral("ShowFolders"), {folder}, folder);
}

} // namespace FileManager
