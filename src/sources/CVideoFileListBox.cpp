#include "sources/CVideoFileListBox.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

#include "platform/UserMessages.h"
#include "sources/AddFilesDialog.h"
#include "sources/ProbeMediaFile.h"
#include "sources/SourceDisplayText.h"

namespace {

constexpr int EmptyListPictureId = 168;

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

CVideoFileListBox::CVideoFileListBox(QWidget *parent)
    : CListBoxST(parent)
    , m_progressTimer(new QTimer(this))
{
    UseImageList(&m_thumbnails);
    setShowRemoveButtons(true);
    SetBackgroundBitmap(EmptyListPictureId);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_progressTimer->setSingleShot(true);
    connect(m_progressTimer, &QTimer::timeout, this, &CVideoFileListBox::showProgress);
}

CVideoFileListBox::~CVideoFileListBox()
{
    closeProgress();
    delete m_batch; // waits for probes still running
}

void CVideoFileListBox::AddSourceFile(const QString &path)
{
    MediaInfo info;
    if (m_probe)
        m_probe(path, ThumbnailSize.width(), ThumbnailSize.height(), info, nullptr);
    else
        ProbeMediaFile(path, ThumbnailSize.width(), ThumbnailSize.height(), info);
    appendProbed(path, info);
}

void CVideoFileListBox::appendProbed(const QString &path, const MediaInfo &info)
{
    const int slot = m_thumbnails.count();
    m_thumbnails.setImageCount(slot + 1);
    m_thumbnails.replace(slot, info.thumbnail);

    const int entry = addEntry(sourceDisplayText(path, info));
    SetEntryFields(entry, 0, nullptr, slot, 0, AllFields);
    MediaInfo facts = info;
    facts.thumbnail = QImage();
    m_sourceItems.append(SourceItem{path, info.durationSeconds, facts});
    SetEntryValue(entry, int(m_sourceItems.size()) - 1);
}

void CVideoFileListBox::addSourceFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    m_queuedAdds.append(paths);
    m_addTotal += int(paths.size());
    if (m_batch) {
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
    m_batch = new ProbeBatch(paths, ThumbnailSize, this);
    if (m_probe)
        m_batch->setProbeFunction(m_probe);
    if (m_workerCount > 0)
        m_batch->setWorkerCount(m_workerCount);
    connect(m_batch, &ProbeBatch::probed, this,
            [this](int, const QString &path, const MediaInfo &info) {
                appendProbed(path, info);
                ++m_addDone;
                updateProgress();
            });
    connect(m_batch, &ProbeBatch::finished, this, &CVideoFileListBox::batchFinished);
    m_batch->start();
}

void CVideoFileListBox::batchFinished(bool cancelled)
{
    // The batch may still be inside its own signal; let it go once that has returned.
    m_batch->deleteLater();
    m_batch = nullptr;
    if (!cancelled && !m_queuedAdds.isEmpty()) {
        startNextBatch();
        return;
    }
    m_queuedAdds.clear();
    m_addTotal = 0;
    m_addDone = 0;
    m_progressTimer->stop();
    closeProgress();
    Q_EMIT addingFinished(cancelled);
}

void CVideoFileListBox::cancelAdding()
{
    m_queuedAdds.clear();
    if (m_batch)
        m_batch->cancel(); // reports finished, which tidies up
}

void CVideoFileListBox::showProgress()
{
    if (!m_batch || m_progress)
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
    m_progress->setMaximum(m_addTotal);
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

void CVideoFileListBox::moveSelectedUp()
{
    const int selected = selectedEntry();
    if (selected > 0)
        MoveEntry(selected, selected - 1);
}

void CVideoFileListBox::moveSelectedDown()
{
    // Without a selection the move is refused by MoveEntry (-1 is no position).
    const int selected = selectedEntry();
    if (selected < entryCount() - 1)
        MoveEntry(selected, selected + 1);
}

void CVideoFileListBox::clearAll()
{
    // The user wants an empty list: files still being probed are not added afterwards.
    cancelAdding();
    while (entryCount() > 0)
        DeleteEntry(0);
    m_sourceItems.clear();
    m_thumbnails.clear();
    viewport()->update();
}

void CVideoFileListBox::OnRemoveButtonClicked(int index)
{
    if (m_isConverting && m_isConverting()) {
        QWidget *owner = QApplication::activeWindow();
        UserMessages::show(owner ? owner : window(),
                           QStringLiteral("Converting in progress. Please try later."));
        return;
    }
    DeleteEntry(index);
    if (index > 0)
        selectEntry(index - 1);
}

void CVideoFileListBox::setConvertingCheck(std::function<bool()> isConverting)
{
    m_isConverting = std::move(isConverting);
}

std::optional<SourceItem> CVideoFileListBox::sourceItemAt(int pos) const
{
    const std::optional<ListBoxItemData> data = entryData(pos);
    if (!data || data->userValue < 0 || data->userValue >= m_sourceItems.size())
        return std::nullopt;
    return m_sourceItems.at(data->userValue);
}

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
    // Dropped files are not filtered: folders and files of any type are listed too.
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    addSourceFiles(files);
}
