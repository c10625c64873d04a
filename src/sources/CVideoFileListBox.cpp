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

#include "engine/cut/CutRanges.h"
#include "platform/UserMessages.h"
#include "sources/ProbeMediaFile.h"
#include "sources/SourceDisplayText.h"

namespace {

constexpr int EmptyListPictureId = 168;
// How long probed files wait to be shown together (the list is laid out once per group), and
// the most shown in one go, so that the window answers in between.
constexpr int ShowProbedMs = 100;
constexpr int MaxShownAtOnce = 64;

} // namespace

CVideoFileListBox::CVideoFileListBox(QWidget *parent)
    : CListBoxST(parent)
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
            [this](int sourceItem, const QString &path, const MediaInfo &info) {
                takeProbed({path, info, sourceItem});
            });
    connect(m_keptProbes, &KeptEntryProbes::finished, this,
            &CVideoFileListBox::restoreProbesFinished);
}

CVideoFileListBox::~CVideoFileListBox()
{
    closeProgress();
    delete m_scan;         // waits for the folder reading
    delete m_batch;        // waits for probes still running
    delete m_keptProbes;   // the same for the kept entries
}

void CVideoFileListBox::AddSourceFile(const QString &path)
{
    MediaInfo info;
    if (m_probe)
        m_probe(path, ThumbnailSize.width(), ThumbnailSize.height(), info, nullptr);
    else
        ProbeMediaFile(path, ThumbnailSize.width(), ThumbnailSize.height(), info);
    const int entry = appendProbed(path, info);
    Q_EMIT keptStateChanged();
    Q_EMIT entriesProbed({entry});
}

int CVideoFileListBox::appendProbed(const QString &path, const MediaInfo &info)
{
    const int slot = m_thumbnails.count();
    m_thumbnails.setImageCount(slot + 1);
    m_thumbnails.replace(slot, info.thumbnail);

    const int entry = addEntry(sourceDisplayText(path, info));
    SetEntryFields(entry, 0, nullptr, slot, 0, AllFields);
    // The title may be shortened to fit; the whole path is a hover away.
    item(entry)->setToolTip(path);
    MediaInfo facts = info;
    facts.thumbnail = QImage();
    m_sourceItems.append(SourceItem{path, info.durationSeconds, facts});
    m_sourceItems.last().addedFrom = m_addedFrom.take(path);
    SetEntryValue(entry, int(m_sourceItems.size()) - 1);
    showStatus(entry);
    return entry;
}

void CVideoFileListBox::restoreEntries(const QList<KeptEntry> &entries, int selected)
{
    if (entries.isEmpty())
        return;
    const int first = entryCount();
    // A SourceItem and its thumbnail share their position in the two sequences.
    m_thumbnails.setImageCount(int(m_sourceItems.size() + entries.size()));
    QList<int> items;
    for (const KeptEntry &kept : entries) {
        SourceItem source;
        source.path = kept.path;
        source.status = kept.status;
        source.cuts = kept.cuts;
        source.tracks = kept.tracks;
        // A run that was cut off by the end of the program did not finish the entry.
        if (source.status.state == EntryStatus::State::Converting)
            source.status = EntryStatus{};
        source.missing = !QFileInfo::exists(kept.path);
        source.probed = false;
        m_sourceItems.append(source);
        const int sourceItem = int(m_sourceItems.size()) - 1;
        // The name alone until the probe tells the rest.
        const int entry = addEntry(sourceFileTitle(kept.path) + QLatin1Char('|'));
        SetEntryFields(entry, sourceItem, nullptr, sourceItem, 0, AllFields);
        showStatus(entry);
        items << sourceItem;
    }
    if (selected >= 0 && selected < entries.size())
        selectEntry(first + selected);
    Q_EMIT keptStateChanged();
    QStringList paths;
    for (const KeptEntry &kept : entries)
        paths << kept.path;
    if (m_probe)
        m_keptProbes->setProbeFunction(m_probe);
    m_keptProbes->setWorkerCount(m_workerCount);
    m_keptProbes->probe(items, paths);
}

void CVideoFileListBox::restoreProbesFinished()
{
    showAllProbed();
    Q_EMIT restoreProbed();
}

void CVideoFileListBox::stopRestoring()
{
    if (!m_keptProbes->isRunning())
        return;
    m_keptProbes->stop();
    m_probed.removeIf([](const Probed &probed) { return probed.sourceItem >= 0; });
    Q_EMIT restoreProbed();
}

void CVideoFileListBox::takeProbed(Probed probed)
{
    m_probed.append(std::move(probed));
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
    m_showTimer->stop();
    if (m_probed.isEmpty())
        return;
    QList<Probed> probed = std::exchange(m_probed, {});
    if (probed.size() > MaxShownAtOnce) {
        m_probed = probed.mid(MaxShownAtOnce);
        probed.resize(MaxShownAtOnce);
        m_showTimer->start(0);
    }
    // Where the kept entries stand now: the user may have moved or removed some meanwhile.
    QHash<int, int> positions;
    if (std::any_of(probed.cbegin(), probed.cend(),
                    [](const Probed &p) { return p.sourceItem >= 0; })) {
        for (int pos = 0; pos < entryCount(); ++pos) {
            if (const std::optional<ListBoxItemData> data = entryData(pos))
                positions.insert(data->userValue, pos);
        }
    }
    QList<int> shown;
    bool added = false;
    for (const Probed &p : probed) {
        if (p.sourceItem < 0) {
            shown << appendProbed(p.path, p.info);
            added = true;
            continue;
        }
        SourceItem &source = m_sourceItems[p.sourceItem];
        source.info = p.info;
        source.info.thumbnail = QImage();
        source.durationSeconds = p.info.durationSeconds;
        source.probed = true;
        m_thumbnails.replace(p.sourceItem, p.info.thumbnail);
        if (const int pos = positions.value(p.sourceItem, -1); pos >= 0) {
            setEntryText(pos, sourceDisplayText(p.path, p.info));
            shown << pos;
        }
    }
    viewport()->update();
    if (added)
        Q_EMIT keptStateChanged();
    if (!shown.isEmpty())
        Q_EMIT entriesProbed(shown);
}

void CVideoFileListBox::showStatus(int pos)
{
    const std::optional<ListBoxItemData> data = entryData(pos);
    if (!data || data->userValue < 0 || data->userValue >= m_sourceItems.size())
        return;
    const SourceItem &source = m_sourceItems.at(data->userValue);
    const QString text = source.status.text(source.planNote, source.missing);
    setEntryStatus(pos, text, source.status.colour(source.missing));
    item(pos)->setToolTip(text.isEmpty() ? source.path : source.path + QLatin1Char('\n') + text);
}

void CVideoFileListBox::setEntryState(int pos, const EntryStatus &status)
{
    const std::optional<ListBoxItemData> data = entryData(pos);
    if (!data || data->userValue < 0 || data->userValue >= m_sourceItems.size())
        return;
    SourceItem &source = m_sourceItems[data->userValue];
    if (source.status == status)
        return;
    const bool kept =
            source.status.state != status.state || status.state != EntryStatus::State::Converting;
    source.status = status;
    if (status.state != EntryStatus::State::Waiting)
        source.missing = false;
    showStatus(pos);
    // The percent of a running entry is not worth a write; where it stands is.
    if (kept)
        Q_EMIT keptStateChanged();
}

void CVideoFileListBox::setPlanNote(int pos, const QString &note)
{
    const std::optional<ListBoxItemData> data = entryData(pos);
    if (!data || data->userValue < 0 || data->userValue >= m_sourceItems.size())
        return;
    SourceItem &source = m_sourceItems[data->userValue];
    if (source.planNote == note)
        return;
    source.planNote = note;
    showStatus(pos);
}

void CVideoFileListBox::setEntryCuts(int pos, const CutRangeList &cuts)
{
    const std::optional<ListBoxItemData> data = entryData(pos);
    if (!data || data->userValue < 0 || data->userValue >= m_sourceItems.size())
        return;
    SourceItem &source = m_sourceItems[data->userValue];
    if (source.cuts == cuts)
        return;
    source.cuts = cuts;
    // The plan's note told of the old ranges; the new ones show at once, the rest of the
    // note follows when the entry is planned again.
    source.planNote = CutRanges::entryText(cuts);
    showStatus(pos);
    Q_EMIT entryCutsChanged(pos);
    Q_EMIT keptStateChanged();
}

void CVideoFileListBox::setEntryTracks(int pos, const std::optional<TrackChoice> &tracks)
{
    const std::optional<ListBoxItemData> data = entryData(pos);
    if (!data || data->userValue < 0 || data->userValue >= m_sourceItems.size())
        return;
    SourceItem &source = m_sourceItems[data->userValue];
    if (source.tracks == tracks)
        return;
    source.tracks = tracks;
    Q_EMIT entryTracksChanged(pos);
    Q_EMIT keptStateChanged();
}

bool CVideoFileListBox::refuseWhileConverting()
{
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
    for (int pos = entryCount() - 1; pos >= 0; --pos) {
        const std::optional<SourceItem> source = sourceItemAt(pos);
        if (source && source->status.state == EntryStatus::State::Converted) {
            DeleteEntry(pos);
            ++removed;
        }
    }
    if (removed > 0)
        Q_EMIT keptStateChanged();
    return removed;
}

void CVideoFileListBox::moveEntryToTop(int pos)
{
    if (pos > 0 && MoveEntry(pos, 0) == 0)
        Q_EMIT keptStateChanged();
}

void CVideoFileListBox::moveSelectedUp()
{
    const int selected = selectedEntry();
    if (selected > 0 && MoveEntry(selected, selected - 1) >= 0)
        Q_EMIT keptStateChanged();
}

void CVideoFileListBox::moveSelectedDown()
{
    // Without a selection the move is refused by MoveEntry (-1 is no position).
    const int selected = selectedEntry();
    if (selected < entryCount() - 1 && MoveEntry(selected, selected + 1) >= 0)
        Q_EMIT keptStateChanged();
}

void CVideoFileListBox::clearAll()
{
    // The user wants an empty list: files still being probed are not added afterwards.
    cancelAdding();
    stopRestoring();
    m_probed.clear();
    {
        SilentSelection silent(this);
        clear();
    }
    m_sourceItems.clear();
    m_thumbnails.clear();
    viewport()->update();
    Q_EMIT keptStateChanged();
}

void CVideoFileListBox::OnRemoveButtonClicked(int index)
{
    if (refuseWhileConverting())
        return;
    DeleteEntry(index);
    if (index > 0)
        selectEntry(index - 1);
    Q_EMIT keptStateChanged();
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
