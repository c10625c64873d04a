/*
 * Keeps the rows of a video list in step with an EntryList and fills them with probe results.
 * Methods that add, remove or move entries change the entry list, and its signals then run the
 * show functions that alter the rows, so a row and its entry share one position. Probe results
 * gather in m_probed until a timer or a finished restore has showProbed take them in groups. A
 * result that names an entry id fills that row, and the others are appended as new entries. Either
 * way entriesProbed then reports the positions.
 */
#include "sources/CVideoFileListBox.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "platform/UserMessages.h"
#include "sources/MediaFacts.h"
#include "sources/ProbeMediaFile.h"
#include "sources/SourceDisplayText.h"

namespace {

// The colour of an entry's status line.
QColor statusColour(const EntryStatus &status, bool missing)
{
    // A missing file outranks its last result: an entry that failed and whose file is now gone is
    // drawn in this orange, not in red. While it converts, the state decides.
    if (missing && status.state != EntryStatus::State::Converting)
        return QColor(0xb0, 0x50, 0x00);
    switch (status.state) {
    case EntryStatus::State::Converted:
        return QColor(0x1e, 0x7a, 0x1e);
    case EntryStatus::State::Failed:
        return QColor(0xc0, 0x1c, 0x1c);
    case EntryStatus::State::Stopped:
        return QColor(0xb0, 0x50, 0x00);
    case EntryStatus::State::Waiting:
    case EntryStatus::State::Converting:
        break;
    }
    return QColor(0x55, 0x55, 0x55);
}

constexpr int EmptyListPictureId = 168;
// How long probed files wait to be shown together (the list is laid out once per group), and
// the most shown in one go, so that the window answers in between.
constexpr int ShowProbedMs = 100;
constexpr int MaxShownAtOnce = 64;

} // namespace

CVideoFileListBox::CVideoFileListBox(QWidget *parent)
    : CListBoxST(parent)
    , m_entries(new EntryList(this))
    , m_progressTimer(new QTimer(this))
    , m_showTimer(new QTimer(this))
    , m_keptProbes(new KeptEntryProbes(ThumbnailSize, this))
{
    UseImageList(&m_thumbnails);
    setShowRemoveButtons(true);
    SetBackgroundBitmap(EmptyListPictureId);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_progressTimer->setSingleShot(true);
    connect(m_progressTimer, &QTimer::timeout, this, &CVideoFileListBox::showProgress);
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &CVideoFileListBox::showProbed);
    connect(m_keptProbes, &KeptEntryProbes::probed, this,
            [this](int entry, const QString &path, const MediaInfo &info) {
                takeProbed({path, info, entry});
            });
    connect(m_keptProbes, &KeptEntryProbes::finished, this,
            &CVideoFileListBox::restoreProbesFinished);
    // The rows follow the entries.
    connect(m_entries, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { showInserted(first, last); });
    connect(m_entries, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { showRemoved(first, last); });
    connect(m_entries, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int from, int, const QModelIndex &, int before) {
                showMoved(from, before);
            });
    connect(m_entries, &QAbstractItemModel::modelReset, this, &CVideoFileListBox::showCleared);
    connect(m_entries, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &top, const QModelIndex &bottom) {
                for (int pos = top.row(); pos <= bottom.row(); ++pos)
                    showStatus(pos);
            });
}

CVideoFileListBox::~CVideoFileListBox()
{
    // These go before the members do. As a child of the widget, m_keptProbes would otherwise live
    // until the base destructor, when the queue and thumbnails that its results go to are already
    // destroyed.
    closeProgress();
    delete m_scan;         // waits for the folder reading
    delete m_batch;        // waits for probes still running
    delete m_keptProbes;   // the same for the kept entries
    // The rows go with the widget; the entries need not tell them.
    m_entries->disconnect(this);
}

void CVideoFileListBox::AddSourceFile(const QString &path)
{
    MediaInfo info;
    if (m_probe)
        m_probe(path, ThumbnailSize.width(), ThumbnailSize.height(), info, nullptr);
    else
        ProbeMediaFile(path, ThumbnailSize.width(), ThumbnailSize.height(), info);
    Q_EMIT entriesProbed(appendProbed({Probed{path, info}}));
}

QList<int> CVideoFileListBox::appendProbed(const QList<Probed> &probed)
{
    QList<SourceItem> items;
    for (const Probed &p : probed) {
        SourceItem item;
        // take() removes the remembered folder as it is used, so it serves one entry; a path
        // without one gets an empty string.
        item.source = BatchSource{p.path, p.info.durationSeconds,
                                  MediaFacts::fromMediaInfo(p.path, p.info), m_addedFrom.take(p.path)};
        items << item;
        m_incoming << Shown{sourceDisplayText(p.path, p.info), p.info.thumbnail};
    }
    // append() emits rowsInserted before it returns, and showInserted then takes the prepared rows
    // from m_incoming in the same order. The list must therefore be filled before this call and
    // emptied after it, or entries that others insert would get these texts.
    const int first = m_entries->append(items);
    m_incoming.clear();
    QList<int> positions;
    for (int pos = first; pos < first + items.size(); ++pos)
        positions << pos;
    return positions;
}

void CVideoFileListBox::showInserted(int first, int last)
{
    QList<int> waiting;
    QStringList paths;
    for (int pos = first; pos <= last; ++pos) {
        const std::optional<SourceItem> entry = m_entries->at(pos);
        if (!entry)
            continue;
        // The name alone until a probe tells the rest.
        const Shown shown = m_incoming.isEmpty()
                                    ? Shown{sourceFileTitle(entry->source.path) + QLatin1Char('|'), {}}
                                    : m_incoming.takeFirst();
        // The old count is the index of the new slot: with 3 pictures held, the new one goes to
        // slot 3. Removing a row leaves its slot in place, so the slot numbers in other records
        // stay right.
        const int slot = m_thumbnails.count();
        m_thumbnails.setImageCount(slot + 1);
        m_thumbnails.replace(slot, shown.thumbnail);
        // Entries are only ever appended.
        const int row = addEntry(shown.text);
        // The record ties the row to its entry's id and its thumbnail slot; fillProbed reads the
        // slot back from here when the picture arrives.
        SetEntryFields(row, entry->id, nullptr, slot, 0, AllFields);
        // The title may be shortened to fit; the whole path is a hover away.
        item(row)->setToolTip(entry->source.path);
        showStatus(row);
        if (!entry->probed) {
            waiting << entry->id;
            paths << entry->source.path;
        }
    }
    if (waiting.isEmpty())
        return;
    if (m_probe)
        m_keptProbes->setProbeFunction(m_probe);
    m_keptProbes->setWorkerCount(m_workerCount);
    // The two lists run in parallel. Results come back by id rather than by position, because rows
    // can move before a probe ends.
    m_keptProbes->probe(waiting, paths);
}

void CVideoFileListBox::showRemoved(int first, int last)
{
    // Goes from the last row to the first, so that a deletion does not shift the rows still to go:
    // for 2 to 4 it deletes 4, 3, 2.
    for (int pos = last; pos >= first; --pos)
        DeleteEntry(pos);
}

void CVideoFileListBox::showMoved(int from, int before)
{
    // The model gives the place before which the entry lands, counted while it is still at its old
    // one. Moving 1 down to 2 arrives as before = 3 and becomes 2; moving 3 up to 1 arrives as 1
    // and stays 1.
    MoveEntry(from, before > from ? before - 1 : before);
}

void CVideoFileListBox::showCleared()
{
    // Probes of entries that are gone must not fill in entries that come later.
    stopRestoring();
    m_probed.clear();
    {
        SilentSelection silent(this);
        clear();
    }
    // Slots can be dropped here because no row is left whose record refers to one.
    m_thumbnails.clear();
    viewport()->update();
}

void CVideoFileListBox::restoreEntries(const QList<KeptEntry> &entries, int selected)
{
    if (entries.isEmpty())
        return;
    // The rows appear during this call, through showInserted, which also starts the probes; the
    // selection below needs them to exist. With 10 entries listed before, a selected of 2 selects
    // row 12.
    const int first = m_entries->restore(entries);
    if (selected >= 0 && selected < entries.size())
        selectEntry(first + selected);
}

void CVideoFileListBox::restoreProbesFinished()
{
    // Results still waiting for the timer are shown first, so that whoever handles restoreProbed
    // finds the facts in place.
    showAllProbed();
    Q_EMIT restoreProbed();
}

void CVideoFileListBox::stopRestoring()
{
    if (!m_keptProbes->isRunning())
        return;
    m_keptProbes->stop();
    // Drops just the results meant for listed entries; those of newly added files (entry -1) stay
    // queued.
    m_probed.removeIf([](const Probed &probed) { return probed.entry >= 0; });
    Q_EMIT restoreProbed();
}

void CVideoFileListBox::takeProbed(Probed probed)
{
    m_probed.append(std::move(probed));
    // A running timer is not restarted, so a steady stream of results cannot put off the display:
    // results at 0, 40 and 90 ms are shown together at about 100 ms.
    if (!m_showTimer->isActive())
        m_showTimer->start(ShowProbedMs);
}

void CVideoFileListBox::showAllProbed()
{
    while (!m_probed.isEmpty())
        showProbed();
}

void CVideoFileListBox::showProbed()
{
    // showAllProbed calls this directly, when the timer may still be pending.
    m_showTimer->stop();
    if (m_probed.isEmpty())
        return;
    // Empties the queue before anything is shown, so results that arrive while signals are handled
    // start a new group.
    QList<Probed> probed = std::exchange(m_probed, {});
    // With 150 results waiting, successive calls show 64, 64 and 22; the zero timer lets the
    // window handle its events between them.
    if (probed.size() > MaxShownAtOnce) {
        m_probed = probed.mid(MaxShownAtOnce);
        probed.resize(MaxShownAtOnce);
        m_showTimer->start(0);
    }
    // Where the entries waiting for these stand now: the user may have moved or removed some
    // meanwhile.
    QHash<int, int> positions;
    QList<Probed> added;
    QList<Probed> filled;
    for (const Probed &p : probed)
        (p.entry < 0 ? added : filled) << p;
    if (!filled.isEmpty()) {
        const QList<SourceItem> items = m_entries->items();
        for (int pos = 0; pos < items.size(); ++pos)
            positions.insert(items.at(pos).id, pos);
    }
    QList<int> shown;
    // Filling comes before appending. Positions found here stay right afterwards, since new
    // entries join at the end.
    fillProbed(filled, positions, shown);
    if (!added.isEmpty())
        shown << appendProbed(added);
    viewport()->update();
    if (!shown.isEmpty())
        Q_EMIT entriesProbed(shown);
}

void CVideoFileListBox::fillProbed(const QList<Probed> &probed, const QHash<int, int> &positions,
                                   QList<int> &shown)
{
    for (const Probed &p : probed) {
        // An id that is no longer listed gives -1, and its result is dropped.
        const int pos = positions.value(p.entry, -1);
        if (pos < 0)
            continue;
        if (const std::optional<ListBoxItemData> data = entryData(pos))
            m_thumbnails.replace(data->imageIndex, p.info.thumbnail);
        setEntryText(pos, sourceDisplayText(p.path, p.info));
        m_entries->setProbed(pos, MediaFacts::fromMediaInfo(p.path, p.info), p.info.durationSeconds);
        shown << pos;
    }
}

void CVideoFileListBox::showStatus(int pos)
{
    const std::optional<SourceItem> entry = m_entries->at(pos);
    if (!entry || !item(pos))
        return;
    const QString text = entry->status.text(entry->planNote, entry->missing);
    setEntryStatus(pos, text, statusColour(entry->status, entry->missing));
    const QString &path = entry->source.path;
    // Has to follow setEntryStatus, which makes the status text alone the tooltip; this puts the
    // path back in front of it.
    item(pos)->setToolTip(text.isEmpty() ? path : path + QLatin1Char('\n') + text);
}

bool CVideoFileListBox::refuseWhileConverting()
{
    // Without a check function, no conversion is taken to be running. The function is asked anew
    // at each call, so the answer is current.
    if (!m_isConverting || !m_isConverting())
        return false;
    QWidget *owner = QApplication::activeWindow();
    UserMessages::show(owner ? owner : window(),
                       QStringLiteral("Converting in progress. Please try later."));
    return true;
}

int CVideoFileListBox::clearConverted()
{
    if (refuseWhileConverting())
        return 0;
    int removed = 0;
    // Runs from the end so that a removal does not shift entries not yet looked at: with 1 and 3
    // converted, 3 goes first and 1 keeps its place.
    for (int pos = m_entries->count() - 1; pos >= 0; --pos) {
        const std::optional<SourceItem> entry = m_entries->at(pos);
        if (entry && entry->status.state == EntryStatus::State::Converted && m_entries->remove(pos))
            ++removed;
    }
    return removed;
}

void CVideoFileListBox::moveEntryToTop(int pos)
{
    if (pos > 0)
        m_entries->move(pos, 0);
}

void CVideoFileListBox::moveSelectedUp()
{
    const int selected = selectedEntry();
    // The selection travels with the entry, because the move comes back through showMoved and
    // MoveEntry selects the new place. Repeated calls thus carry the same entry upwards until it
    // reaches 0.
    if (selected > 0)
        m_entries->move(selected, selected - 1);
}

void CVideoFileListBox::moveSelectedDown()
{
    // Without a selection the move is refused (-1 is no position).
    const int selected = selectedEntry();
    if (selected < entryCount() - 1)
        m_entries->move(selected, selected + 1);
}

void CVideoFileListBox::clearAll()
{
    // The user wants an empty list: files still being probed are not added afterwards.
    cancelAdding();
    m_entries->clear();
}

void CVideoFileListBox::OnRemoveButtonClicked(int index)
{
    if (refuseWhileConverting())
        return;
    m_entries->remove(index);
    // Selects the entry above the removed one: removing row 3 selects row 2. For row 0 there is
    // none above, and the selection is left as the removal made it.
    if (index > 0)
        selectEntry(index - 1);
}

void CVideoFileListBox::setConvertingCheck(std::function<bool()> isConverting)
{
    m_isConverting = std::move(isConverting);
}
