/*
 * Holds the entries behind one mutex and presents them as a flat Qt list model. Readers take the
 * lock briefly and leave with copies. Changes follow a fixed order: the model is told, the items
 * are altered under the lock, the lock is released and then signals go out. That order matters
 * because the mutex is not recursive and views answer model signals by calling rowCount() and
 * data(), which lock it again.
 */
#include "entries/EntryList.h"

#include <QFileInfo>
#include <QMutexLocker>

#include "engine/cut/CutRanges.h"

EntryList::EntryList(QObject *parent)
    : QAbstractListModel(parent)
{
}

EntryList::~EntryList() = default;

int EntryList::count() const
{
    const QMutexLocker lock(&m_lock);
    return int(m_items.size());
}

std::optional<SourceItem> EntryList::at(int pos) const
{
    const QMutexLocker lock(&m_lock);
    if (pos < 0 || pos >= m_items.size())
        return std::nullopt;
    return m_items.at(pos);
}

QList<SourceItem> EntryList::items() const
{
    // QList shares its data until one side is written to, so the copy made under the lock is cheap
    // and later changes to the list do not reach it.
    const QMutexLocker lock(&m_lock);
    return m_items;
}

QStringList EntryList::paths() const
{
    const QMutexLocker lock(&m_lock);
    QStringList paths;
    paths.reserve(m_items.size());
    for (const SourceItem &item : m_items)
        paths << item.source.path;
    return paths;
}

QList<BatchSource> EntryList::runSources() const
{
    QList<BatchSource> sources;
    // Walks a copy, so forRun(), which reads the file's size from disk, does not hold up other
    // threads waiting for the lock.
    for (const SourceItem &item : items())
        sources << item.forRun();
    return sources;
}

int EntryList::positionOf(int id) const
{
    const QMutexLocker lock(&m_lock);
    for (int pos = 0; pos < m_items.size(); ++pos) {
        if (m_items.at(pos).id == id)
            return pos;
    }
    return -1;
}

int EntryList::append(QList<SourceItem> items)
{
    // count() takes and releases the lock by itself. The position stays right until the insertion
    // because changes are made on the list's own thread alone.
    const int first = count();
    if (items.isEmpty())
        return first;
    // The model wants the last row included: two entries joining a list of three are rows 3 to 4.
    beginInsertRows({}, first, first + int(items.size()) - 1);
    {
        const QMutexLocker lock(&m_lock);
        for (SourceItem &item : items) {
            // Counts up from -1, so the first id is 0. Removing an entry does not free its id,
            // which lets positionOf() answer -1 for a late result instead of naming another entry.
            item.id = ++m_lastId;
            m_items.append(std::move(item));
        }
    }
    endInsertRows();
    Q_EMIT keptStateChanged();
    return first;
}

int EntryList::restore(const QList<KeptEntry> &kept)
{
    QList<SourceItem> items;
    items.reserve(kept.size());
    for (const KeptEntry &entry : kept) {
        SourceItem item;
        item.source.path = entry.path;
        item.source.cuts = entry.cuts;
        item.source.tracks = entry.tracks;
        item.status = entry.status;
        // The run that was converting it is gone, so the whole status starts afresh as Waiting,
        // percent and output included.
        if (item.status.state == EntryStatus::State::Converting)
            item.status = EntryStatus{};
        item.missing = !QFileInfo::exists(entry.path);
        // Facts and duration are not part of a KeptEntry; setProbed() fills them in later.
        item.probed = false;
        items << item;
    }
    return append(std::move(items));
}

bool EntryList::remove(int pos)
{
    if (pos < 0 || pos >= count())
        return false;
    beginRemoveRows({}, pos, pos);
    {
        const QMutexLocker lock(&m_lock);
        m_items.removeAt(pos);
    }
    endRemoveRows();
    Q_EMIT keptStateChanged();
    return true;
}

// In a list of three, moving 0 to 2 gives the model destination 3, and moving 2 to 0 gives 0,
// while QList::move() takes the final position. Equal positions are refused beforehand, as
// beginMoveRows() does not accept a move onto itself.
bool EntryList::move(int from, int to)
{
    const int size = count();
    if (from < 0 || from >= size || to < 0 || to >= size || from == to)
        return false;
    // The model's destination is the row the entry goes before, as the rows stand now.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    {
        const QMutexLocker lock(&m_lock);
        m_items.move(from, to);
    }
    endMoveRows();
    Q_EMIT keptStateChanged();
    return true;
}

void EntryList::clear()
{
    beginResetModel();
    {
        const QMutexLocker lock(&m_lock);
        m_items.clear();
        // No entry is left that an id given before could name.
        m_lastId = -1;
    }
    endResetModel();
    Q_EMIT keptStateChanged();
}

// `change` returns whether it altered the item; false suppresses the signal. It runs under the
// lock, so it must not call count(), at() or other locking methods. The signal is sent after the
// inner block, since index() itself asks rowCount() and would otherwise deadlock.
template<typename Change>
bool EntryList::changeAt(int pos, Change change)
{
    {
        const QMutexLocker lock(&m_lock);
        if (pos < 0 || pos >= m_items.size() || !change(m_items[pos]))
            return false;
    }
    Q_EMIT dataChanged(index(pos), index(pos));
    return true;
}

void EntryList::setStatus(int pos, const EntryStatus &status)
{
    bool kept = false;
    const bool changed = changeAt(pos, [&](SourceItem &item) {
        // The old status is still needed for the comparison below, so it is replaced last. Going
        // from 40 to 41 percent redraws the row but leaves `kept` false.
        if (item.status == status)
            return false;
        // The percent of a running entry is not worth a write; where it stands is.
        kept = item.status.state != status.state || status.state != EntryStatus::State::Converting;
        item.status = status;
        // A file that a run has dealt with is judged by its status from here on; a Waiting status
        // leaves the mark as it was.
        if (status.state != EntryStatus::State::Waiting)
            item.missing = false;
        return true;
    });
    if (changed && kept)
        Q_EMIT keptStateChanged();
}

void EntryList::setPlanNote(int pos, const QString &note)
{
    // The note is not part of a KeptEntry, so the row is redrawn and keptStateChanged() is not
    // sent.
    changeAt(pos, [&](SourceItem &item) {
        if (item.planNote == note)
            return false;
        item.planNote = note;
        return true;
    });
}

void EntryList::setCuts(int pos, const CutRangeList &cuts)
{
    const bool changed = changeAt(pos, [&](SourceItem &item) {
        if (item.source.cuts == cuts)
            return false;
        item.source.cuts = cuts;
        // The plan's note told of the old ranges; the new ones show at once, the rest of the
        // note follows when the entry is planned again.
        item.planNote = CutRanges::entryText(cuts);
        return true;
    });
    // Setting equal ranges stops here, so listeners that plan again on cutsChanged() are not set
    // off for nothing.
    if (!changed)
        return;
    Q_EMIT cutsChanged(pos);
    Q_EMIT keptStateChanged();
}

void EntryList::setTracks(int pos, const std::optional<TrackChoice> &tracks)
{
    const bool changed = changeAt(pos, [&](SourceItem &item) {
        if (item.source.tracks == tracks)
            return false;
        item.source.tracks = tracks;
        return true;
    });
    if (!changed)
        return;
    Q_EMIT tracksChanged(pos);
    Q_EMIT keptStateChanged();
}

void EntryList::setProbed(int pos, const SourceFacts &facts, int durationSeconds)
{
    // Reports a change even when the facts are the same, so the row is redrawn after each probe of
    // a listed entry. None of these fields is kept, hence no keptStateChanged().
    changeAt(pos, [&](SourceItem &item) {
        item.source.facts = facts;
        item.source.durationSeconds = durationSeconds;
        item.probed = true;
        return true;
    });
}

QList<KeptEntry> EntryList::kept() const
{
    QList<KeptEntry> kept;
    for (const SourceItem &item : items())
        kept << KeptEntry{item.source.path, item.status, item.source.cuts, item.source.tracks};
    return kept;
}

int EntryList::rowCount(const QModelIndex &parent) const
{
    // Entries have no children: a valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

QVariant EntryList::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which at() gives nothing. Working on a copy keeps the lock
    // from being held while the text is built.
    const std::optional<SourceItem> item = at(index.row());
    if (!item || index.parent().isValid())
        return {};
    if (role == Qt::DisplayRole)
        return item->source.path;
    if (role == Qt::ToolTipRole)
        return item->status.text(item->planNote, item->missing);
    return {};
}
