// How files come into the list from the user: the Add Files box and drops from a file manager.
#include "sources/CVideoFileListBox.h"

#include <memory>

#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "sources/AddFilesDialog.h"

namespace {

QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << QDir::toNativeSeparators(url.toLocalFile());
    }
    return files;
}

} // namespace

int CVideoFileListBox::OnAddFiles(QWidget *owner)
{
    std::unique_ptr<QFileDialog> dialog(AddFilesDialog::create(owner));
    if (dialog->exec() != QDialog::Accepted)
        return 0;
    const QStringList files = AddFilesDialog::chosenFiles(*dialog);
    addSourceFiles(files);
    return int(files.size());
}

void CVideoFileListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CVideoFileListBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CVideoFileListBox::dropEvent(QDropEvent *event)
{
    // Dropped files are not filtered: files of any type are listed too; a folder gives the
    // video files inside it.
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    addSourceFiles(files);
}

void CVideoFileListBox::rememberFolders(const QStringList &asked, const QStringList &files)
{
    // The folder each file was found in, of those asked for, so that its output can keep its
    // place under it.
    QStringList folders;
    for (const QString &path : asked) {
        if (QFileInfo(path).isDir())
            folders << QDir::cleanPath(QFileInfo(path).absoluteFilePath()) + QLatin1Char('/');
    }
    if (folders.isEmpty())
        return;
    for (const QString &file : files) {
        const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(file));
        for (const QString &folder : folders) {
            if (clean.startsWith(folder)) {
                m_addedFrom.insert(file, QDir::toNativeSeparators(folder.chopped(1)));
                break;
            }
        }
    }
}
