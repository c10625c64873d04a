// How files come into the list from the user: the Add Files box, drops from a file manager, and
// the probing of what they bring, in steps that leave the window answering.
#include "sources/CVideoFileListBox.h"

#include <memory>

#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

#include "platform/UserMessages.h"
#include "sources/AddFilesDialog.h"
#include "sources/AddedFilesNote.h"
#include "sources/ListedFiles.h"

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

void CVideoFileListBox::addSourceFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    m_queuedAdds.append(paths);
    m_addTotal += int(paths.size());
    if (isAdding()) {
        updateProgress();
        return;
    }
    m_addDone = 0;
    m_progressTimer->start(m_progressDelayMs);
    startNextBatch();
}

void CVideoFileListBox::startNextBatch()
{
    const QStringList paths = m_queuedAdds.takeFirst();
    if (!SourceFileScan::holdsFolders(paths)) {
        startProbing(paths, SourceFileScan::scan(paths));
        return;
    }
    // Folders are read off the window's thread; the progress dialog covers the reading too.
    m_scan = new SourceFileScan(paths, this);
    connect(m_scan, &SourceFileScan::finished, this,
            [this, paths](const SourceFileScan::Result &result, bool cancelled) {
                m_scan->deleteLater();
                m_scan = nullptr;
                if (cancelled)
                    addStepFinished(true);
                else
                    startProbing(paths, result);
            });
    m_scan->start();
    updateProgress();
}

void CVideoFileListBox::startProbing(const QStringList &asked, const SourceFileScan::Result &found)
{
    // Every earlier add is listed whole by now, so the list tells what is in it already.
    ListedFiles listed;
    for (const QString &path : m_entries->paths())
        listed.insert(path);
    QStringList files;
    for (const QString &file : found.files) {
        if (listed.insert(file))
            files << file;
        else
            ++m_alreadyListed;
    }
    // A folder given twice in one add leaves its files out once.
    for (const QString &file : found.notMedia)
        m_leftOut.insert(file);
    m_addTotal += int(files.size() + found.unreadable.size() - asked.size());
    m_addDone += int(found.unreadable.size());
    m_unreadable << found.unreadable;
    rememberFolders(asked, files);
    updateProgress();
    m_batch = new ProbeBatch(files, ThumbnailSize, this);
    if (m_probe)
        m_batch->setProbeFunction(m_probe);
    if (m_workerCount > 0)
        m_batch->setWorkerCount(m_workerCount);
    connect(m_batch, &ProbeBatch::probed, this,
            [this](int, const QString &path, const MediaInfo &info) {
                takeProbed({path, info});
                ++m_addDone;
                updateProgress();
            });
    connect(m_batch, &ProbeBatch::finished, this, &CVideoFileListBox::batchFinished);
    if (files.isEmpty()) {
        // Nothing new to probe: the add still ends after the call that began it has
        // returned, as every add does.
        QMetaObject::invokeMethod(m_batch, [batch = m_batch] { batch->start(); },
                                  Qt::QueuedConnection);
        return;
    }
    m_batch->start();
}

void CVideoFileListBox::batchFinished(bool cancelled)
{
    // The batch may still be inside its own signal; let it go once that has returned.
    m_batch->deleteLater();
    m_batch = nullptr;
    // A cancelled add lists nothing more; a finished one is listed whole before it ends.
    if (cancelled)
        m_probed.removeIf([](const Probed &probed) { return probed.entry < 0; });
    else
        showAllProbed();
    addStepFinished(cancelled);
}

void CVideoFileListBox::addStepFinished(bool cancelled)
{
    if (!cancelled && !m_queuedAdds.isEmpty()) {
        startNextBatch();
        return;
    }
    m_queuedAdds.clear();
    m_addTotal = 0;
    m_addDone = 0;
    m_progressTimer->stop();
    closeProgress();
    // A cancelled add has nothing to tell of the files it did not reach.
    m_addNote = cancelled ? QString()
                          : AddedFilesNote::text(m_alreadyListed, m_leftOut.size());
    m_alreadyListed = 0;
    m_leftOut.clear();
    m_unreadable.removeDuplicates();
    if (!m_unreadable.isEmpty()) {
        // Told once the add is over, in one box, outside the signals that ended it.
        QString text = unreadableNamesMessage(m_unreadable);
        if (!m_addNote.isEmpty())
            text += QStringLiteral("\n\n") + m_addNote;
        QMetaObject::invokeMethod(this, [this, text] {
            UserMessages::show(window(), text, QMessageBox::Warning);
        }, Qt::QueuedConnection);
        m_unreadable.clear();
    } else if (!m_addNote.isEmpty()) {
        showAddNote(m_addNote);
    }
    Q_EMIT addingFinished(cancelled);
}

void CVideoFileListBox::showAddNote(const QString &note)
{
    // Nothing the user must answer: the window stays usable, and the note of a later add
    // replaces this one rather than piling up boxes.
    if (m_noteBox) {
        m_noteBox->setText(note);
        m_noteBox->raise();
        return;
    }
    m_noteBox = UserMessages::showAbove(this, UserMessages::applicationName(), note,
                                        QMessageBox::Information, QMessageBox::Ok);
}

QString CVideoFileListBox::unreadableNamesMessage(const QStringList &paths)
{
    constexpr int MaxNamed = 20;
    QString text = paths.size() == 1
                           ? QStringLiteral("This file was not added: its name is not valid "
                                            "UTF-8 text, so it cannot be opened. Rename it and "
                                            "add it again.\n")
                           : QStringLiteral("These files were not added: their names are not "
                                            "valid UTF-8 text, so they cannot be opened. Rename "
                                            "them and add them again.\n");
    for (const QString &path : paths.first(qMin(paths.size(), qsizetype(MaxNamed))))
        text += QLatin1Char('\n') + path;
    if (paths.size() > MaxNamed)
        text += QStringLiteral("\n... and %1 more").arg(paths.size() - MaxNamed);
    return text;
}

void CVideoFileListBox::cancelAdding()
{
    m_queuedAdds.clear();
    // Either reports finished at once, which tidies up.
    if (m_scan)
        m_scan->cancel();
    else if (m_batch)
        m_batch->cancel();
}

void CVideoFileListBox::showProgress()
{
    if (!isAdding() || m_progress)
        return;
    m_progress = new QProgressDialog(tr("Adding files..."), tr("Cancel"), 0, m_addTotal, window());
    m_progress->setWindowTitle(UserMessages::applicationName());
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_progress, &QProgressDialog::canceled, this, &CVideoFileListBox::cancelAdding);
    updateProgress();
    m_progress->show();
}

void CVideoFileListBox::updateProgress()
{
    if (!m_progress)
        return;
    // While folders are read, how many files there are is not known yet.
    m_progress->setMaximum(m_scan ? 0 : m_addTotal);
    m_progress->setValue(m_addDone);
}

void CVideoFileListBox::closeProgress()
{
    if (!m_progress)
        return;
    m_progress->disconnect(this);
    m_progress->close();
    m_progress = nullptr;
}
