// How files come into the list from the user: the Add Files box and drops from a file manager.
#include "sources/CVideoFileListBox.h"

#include <memory>

#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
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
