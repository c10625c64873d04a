#pragma once

#include <optional>

#include <QAbstractListModel>
#include <QList>
#include <QMutex>
#include <QStringList>

#include "engine/BatchSource.h"
#include "entries/SourceItem.h"
#include "entries/kept/KeptEntry.h"

/**
 * The list of entries: the one place they live, in the order they are converted. Views (the
 * window's list box, the terminal's run) show and change it through it; a run on its own
 * thread reads it too.
 *
 * Changes are made, and signals sent, on the thread the list belongs to; count(), at(),
 * items(), paths(), runSources() and positionOf() may be called from any thread and give a
 * copy of the list, or of the entry at a position, as it stood at that moment. Entries join
 * only at the end.
 */
class EntryList final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntryList)
public:
    explicit EntryList(QObject *parent = nullptr);
    ~EntryList() override;

    // Any thread.
    int count() const;
    std::optional<SourceItem> at(int pos) const;
    QList<SourceItem> items() const;
    QStringList paths() const;
    /// Every entry as a run converts it (SourceItem::forRun), in order.
    QList<BatchSource> runSources() const;
    /// Where the entry of this id stands; -1 when it is gone.
    int positionOf(int id) const;

    // The list's own thread.
    /// Appends the entries (ids are given here) and returns the position of the first.
    int append(QList<SourceItem> items);
    /// Appends entries kept from an earlier start, waiting for their probe: a run that was cut
    /// off by the end of the program did not finish its entry, and a file that is gone is
    /// marked missing. Returns the position of the first.
    int restore(const QList<KeptEntry> &kept);
    bool remove(int pos);
    /// Moves an entry to another position; false when either is not one.
    bool move(int from, int to);
    void clear();

    void setStatus(int pos, const EntryStatus &status);
    void setPlanNote(int pos, const QString &note);
    /// The stretches to keep (empty: all of it). Until the entry is planned again, its note
    /// names the ranges alone.
    void setCuts(int pos, const CutRangeList &cuts);
    void setTracks(int pos, const std::optional<TrackChoice> &tracks);
    /// What a probe that came later learnt of a restored entry.
    void setProbed(int pos, const SourceFacts &facts, int durationSeconds);

    /// The entries as the kept list holds them.
    QList<KeptEntry> kept() const;

    // QAbstractListModel: the path, and the status line as a tool tip.
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    /// Something worth keeping changed: the entries, their order, their states, cuts or tracks.
    void keptStateChanged();
    /// The ranges kept of an entry changed.
    void cutsChanged(int pos);
    /// The tracks chosen for an entry changed.
    void tracksChanged(int pos);

private:
    /// Runs change on the entry under the lock; true when it changed anything, and then the
    /// entry's row is told changed.
    template<typename Change>
    bool changeAt(int pos, Change change);

    mutable QMutex m_lock;
    QList<SourceItem> m_items;
    int m_lastId = -1;
};
