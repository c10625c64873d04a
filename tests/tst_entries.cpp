// The list of entries without any window: read from a run's thread while its owner changes it,
// kept on disk and brought back through it, and planned from an entry as the window plans.
#include <atomic>
#include <thread>

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "engine/cut/CutRanges.h"
#include "engine/plan/PlanRequest.h"
#include "entries/EntryList.h"
#include "entries/kept/ListKeeper.h"
#include "profiles/ProfileSession.h"

namespace {

QString pathOf(int id)
{
    return QStringLiteral("/videos/%1.mkv").arg(id);
}

// An entry whose parts all tell which one it is: a read that mixes two entries, or one half
// written, shows.
SourceItem entryNamed(int id)
{
    SourceItem item;
    item.source.path = pathOf(id);
    item.source.durationSeconds = id;
    item.source.facts.durationMs = qint64(id) * 1000;
    item.planNote = QString::number(id);
    return item;
}

bool whole(const SourceItem &item)
{
    return item.source.path == pathOf(item.id) && item.source.durationSeconds == item.id &&
           (item.planNote == QString::number(item.id) ||
            item.planNote == CutRanges::entryText(item.source.cuts)) &&
           (item.source.cuts.isEmpty() || item.source.cuts.first().outMs == item.id + 1) &&
           (item.status.state != EntryStatus::State::Converting || item.status.percent == item.id % 100);
}

EntryStatus converting(int percent)
{
    EntryStatus status;
    status.state = EntryStatus::State::Converting;
    status.percent = percent;
    return status;
}

TrackChoice ownTracks()
{
    TrackChoice choice;
    choice.sound = TrackChoice::Sound::Tracks;
    choice.soundTracks = {1};
    choice.subtitles = TrackChoice::Subtitles::Tracks;
    choice.subtitleTracks = {0, 2};
    choice.burn = TrackChoice::Burn::Number;
    choice.burnNumber = 2;
    return choice;
}

} // namespace

class TestEntries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsFromAnotherThread();
    void keptListRoundTrip();
    void planRequestFromEntry();
};

/// A run reads the entries on its own thread while the owner appends, changes, moves and
/// removes them: every read gives whole entries, in an order the list had.
void TestEntries::readsFromAnotherThread()
{
    EntryList list;
    QSignalSpy kept(&list, &EntryList::keptStateChanged);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!done.load()) {
            const int count = list.count();
            for (int pos = 0; pos < count; ++pos) {
                if (const std::optional<SourceItem> item = list.at(pos); item && !whole(*item))
                    ++broken;
            }
            const QList<SourceItem> items = list.items();
            QSet<int> ids;
            for (const SourceItem &item : items) {
                if (!whole(item) || ids.contains(item.id))
                    ++broken;
                ids.insert(item.id);
            }
            for (const QString &path : list.paths()) {
                if (!path.startsWith(QLatin1String("/videos/")) || !path.endsWith(QLatin1String(".mkv")))
                    ++broken;
            }
            ++reads;
        }
    });
    constexpr int Entries = 3000;
    for (int id = 0; id < Entries; ++id) {
        const int pos = list.append({entryNamed(id)});
        list.setStatus(pos, converting(id % 100));
        list.setCuts(pos, {CutRange{0, id + 1}});
        list.setPlanNote(pos, QString::number(id)); // the cut's note, put back
        if (id % 3 == 0 && pos > 0)
            QVERIFY(list.move(pos, 0));
        if (id % 5 == 0)
            QVERIFY(list.remove(list.count() / 2));
    }
    // Let the reader see the list whole at least once more before it stops.
    const int before = reads.load();
    QTRY_VERIFY(reads.load() > before + 1);
    done = true;
    reader.join();
    QCOMPARE(broken.load(), 0);
    QCOMPARE(list.count(), Entries - Entries / 5);
    for (const SourceItem &item : list.items())
        QVERIFY2(whole(item), qPrintable(item.source.path));
    QVERIFY(kept.count() > 0);
}

/// What the keeper writes of the entries comes back through another list as it was: states,
/// cuts and tracks, the selection; a run cut off by the end of the program is waiting again,
/// and a file that is gone is marked so. Entries come back waiting for their probe.
void TestEntries::keptListRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("list.json"));
    const QString there = dir.filePath(QStringLiteral("there.mkv"));
    {
        QFile clip(there);
        QVERIFY(clip.open(QIODevice::WriteOnly));
    }
    ProfileSession profiles(ProfileSession::defaultDataFolder());

    EntryList first;
    ListKeeper keeper(first, profiles, [](int) {}, file);
    keeper.keepSelection([] { return 1; }, [](int) {});
    keeper.startEmpty();
    SourceItem converted;
    converted.source.path = there;
    SourceItem running;
    running.source.path = dir.filePath(QStringLiteral("gone.mkv"));
    first.append({converted, running});
    EntryStatus done{EntryStatus::State::Converted, 0, QStringLiteral("/out/there.mp4"), 1234,
                     QStringLiteral("fits: H.264")};
    first.setStatus(0, done);
    first.setCuts(0, {CutRange{1000, 2500}, CutRange{4000, 5000}});
    first.setTracks(0, ownTracks());
    first.setStatus(1, converting(40));
    QVERIFY2(keeper.writeNow(), qPrintable(keeper.lastError()));

    EntryList second;
    ListKeeper back(second, profiles, [](int) {}, file);
    int selected = -1;
    back.keepSelection([] { return -1; }, [&selected](int pos) { selected = pos; });
    QCOMPARE(back.restore(), QString());
    QCOMPARE(second.count(), 2);
    QCOMPARE(selected, 1);
    const SourceItem one = *second.at(0);
    QCOMPARE(one.source.path, there);
    QCOMPARE(one.status, done);
    QCOMPARE(one.source.cuts, (CutRangeList{{1000, 2500}, {4000, 5000}}));
    QCOMPARE(one.source.tracks, std::optional<TrackChoice>(ownTracks()));
    QVERIFY(!one.probed);
    QVERIFY(!one.missing);
    const SourceItem two = *second.at(1);
    QCOMPARE(two.status, EntryStatus{});
    QVERIFY(two.missing);
    QVERIFY(!two.source.tracks);
    QCOMPARE(second.kept().first(), first.kept().first());
}

/// The request the window plans an entry's note with carries the entry's cut and tracks; the
/// run's view of the same entry lasts as long as its cut.
void TestEntries::planRequestFromEntry()
{
    EntryList list;
    SourceItem item;
    item.source.path = QStringLiteral("/videos/talk.mkv");
    item.source.durationSeconds = 60;
    item.source.facts.known = true;
    item.source.facts.durationMs = 60000;
    list.append({item});
    const CutRangeList cuts{{10000, 20000}, {30000, 35000}};
    list.setCuts(0, cuts);
    list.setTracks(0, ownTracks());

    const SourceItem entry = *list.at(0);
    ConversionSettings settings;
    settings.tracks.stripPlace = true;
    const PlanRequest request = PlanRequest::forEntry(entry.forPlan(), settings, QStringLiteral("/out/talk.mp4"));
    QCOMPARE(request.sourcePath, item.source.path);
    QCOMPARE(request.cuts, cuts);
    TrackChoice expected = ownTracks();
    expected.stripPlace = true;
    QCOMPARE(request.settings.tracks, expected);
    QCOMPARE(request.source.durationMs, 60000);

    const BatchSource run = entry.forRun();
    QCOMPARE(run.durationSeconds, 15);
    QCOMPARE(run.cuts, cuts);
    QCOMPARE(list.runSources().first().durationSeconds, 15);
    // The entry itself keeps the whole file's length.
    QCOMPARE(list.at(0)->source.durationSeconds, 60);
}

QTEST_GUILESS_MAIN(TestEntries)
#include "tst_entries.moc"
