// The source list with real clips on the offscreen platform: what an added file shows and
// keeps, the invariants between entries, SourceItems and thumbnails through remove, move and
// clear, dropping, the add-files dialog, and adds of many files at once.
#include <QSet>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>

#include "MessageBoxWatcher.h"
#include "TestMedia.h"
#include "sources/AddFilesDialog.h"
#include "sources/CVideoFileListBox.h"
#include "sources/ProbeMediaFile.h"
#include "sources/SourceDisplayText.h"
#include "sources/FolderBounds.h"
#include "sources/SourceFileScan.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// These four paths are empty until initTestCase has run. g_clipA is 160x120 and 2.5 seconds long,
// g_clipB 176x144 and 1.5 seconds; tests tell the two apart by size and by length, so a change to
// either clip reaches into several expected values.
QString g_clipA;
QString g_clipB;
QString g_sound;
QString g_textFile;

// Copies once per name: if the file exists it is returned as it is, whatever source was passed, so
// a name must not be used for two different clips. A name may hold a subfolder, which must exist
// already because QFile::copy does not create folders. Native separators make the result
// comparable with the paths the tests read back from the entries.
QString copyOf(const QString &source, const QString &name)
{
    const QString path = QDir(TestMedia::folder()).filePath(name);
    if (!QFile::exists(path))
        QFile::copy(source, path);
    return QDir::toNativeSeparators(path);
}

// Takes the part of each row's text before the first bar. section() gives back the whole text when
// there is no bar, so a row holding just a name still yields its title.
QStringList titles(const CListBoxST &list)
{
    QStringList result;
    for (int i = 0; i < list.entryCount(); ++i)
        result << list.entryText(i).section(QLatin1Char('|'), 0, 0);
    return result;
}

/// Every row's record names the entry at its position and a thumbnail of its own, and there is
/// a row for every entry.
void verifyInvariants(const CVideoFileListBox &list)
{
    // A failed check here leaves this helper and not the calling test: the failure is recorded,
    // but the test's next lines still run.
    QCOMPARE(list.entryCount(), list.entries().count());
    QSet<int> thumbnails;
    for (int i = 0; i < list.entryCount(); ++i) {
        const ListBoxItemData data = *list.entryData(i);
        // The row carries the entry's id, not its position. After the first of two files is
        // removed, row 0 holds id 1, and the entry at position 0 must have that same id.
        QCOMPARE(data.userValue, list.entries().at(i)->id);
        // The bound is the number of thumbnails, not of rows: a removed entry leaves its slot
        // behind, so with gaps an index may be larger than the last row.
        QVERIFY(data.imageIndex >= 0 && data.imageIndex < list.thumbnails().count());
        QVERIFY(!thumbnails.contains(data.imageIndex));
        thumbnails.insert(data.imageIndex);
        const QString title = list.entryText(i).section(QLatin1Char('|'), 0, 0);
        QCOMPARE(sourceFileTitle(list.entries().at(i)->source.path), title);
    }
}

/// A list with files 0.mp4 ... n-1.mp4 (copies of one clip), added one by one.
void fill(CVideoFileListBox &list, int files)
{
    // AddSourceFile has finished with the file when it returns, so callers can check or change the
    // list right after this loop. In a fresh list file n also gets id n and thumbnail slot n.
    for (int i = 0; i < files; ++i)
        list.AddSourceFile(copyOf(g_clipA, QStringLiteral("%1.mp4").arg(i)));
}

// The caller owns the returned event. The event keeps only a pointer to data, so data has to
// outlive it; callers declare data first and hold the event in a unique_ptr declared after it,
// which is destroyed earlier.
QDropEvent *dropOf(const QStringList &paths, QMimeData &data, const QPoint &at)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    return new QDropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
}

/// Drops the URLs on the list as a file manager does and waits for the add to end.
bool dropUrls(CVideoFileListBox &list, const QList<QUrl> &urls)
{
    // The spy has to exist before the drop, or the signal could be missed. wait() needs a signal
    // that arrives after it has started, so this relies on the add ending from the event loop and
    // not within the drop itself.
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    // The order matters: when the drag or the drop is refused, no add will end, and the function
    // returns false at once instead of waiting 30 seconds.
    return enter.isAccepted() && drop.isAccepted() && finished.wait(30000);
}

/// A folder tree to drop: videos at three levels in an order that name order changes, a file
/// of another type, a hidden video, and a link back up the tree. Returns the root; the videos
/// in the order they are listed go to expected.
QString folderTree(const QString &name, QStringList &expected)
{
    // May be called again with the same name, as folderScan does for each of its rows: copies and
    // the link that exist already are left alone, and expected is built afresh from the fixed list
    // below.
    const QDir root(QDir(TestMedia::folder()).filePath(name));
    root.mkpath(QStringLiteral("Sub/deeper"));
    const QList<QPair<QString, QString>> files{
            {QStringLiteral("b.mkv"), g_clipB},      {QStringLiteral("A10.mp4"), g_clipA},
            {QStringLiteral("A2.mp4"), g_clipA},     {QStringLiteral("notes.txt"), g_textFile},
            {QStringLiteral(".hidden.mp4"), g_clipA}, {QStringLiteral("Sub/c.MOV"), g_clipA},
            {QStringLiteral("Sub/deeper/d.avi"), g_clipA}, {QStringLiteral("z.ts"), g_clipA}};
    for (const auto &[file, source] : files)
        QFile::copy(source, root.filePath(file));
    // Sub/up points at the root, so a walk that followed it would meet the same videos again under
    // Sub/up/Sub/up and so on.
    QFile::link(root.path(), root.filePath(QStringLiteral("Sub/up")));
    expected.clear();
    // The order is by name without regard to case, with numbers compared as numbers: A2 comes
    // before A10, and A10 before b. A folder takes its place among the files, so what Sub holds
    // stands between b.mkv and z.ts. notes.txt and .hidden.mp4 are left out.
    for (const char *file : {"A2.mp4", "A10.mp4", "b.mkv", "Sub/c.MOV", "Sub/deeper/d.avi", "z.ts"})
        expected << QDir::toNativeSeparators(root.filePath(QString::fromLatin1(file)));
    return QDir::toNativeSeparators(root.path());
}

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order declared; a slot with a
// twin ending in _data runs once for each row of it. Each test builds its own list, but the files
// written to the media folder stay there for later tests, so file names are shared between them.
class TestSourcesList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void addedFile_data();
    void addedFile();
    void positionsSurviveRemoval();
    void removeButton_data();
    void removeButton();
    void removeRefusedWhileConverting();
    void moves_data();
    void moves();
    void clearAll();
    void dropAddsEverythingInOrder();
    void folderScan_data();
    void folderScan();
    void folderBounds_data();
    void folderBounds();
    void droppedFolderUnderTheProgressDialog();
    void unreadableNamesLeftOutAndNamed();
    void wholePathAsToolTip();
    void addFilesDialog();
    void manyFilesInParallel();
    void progressAndCancel();
    void clearDuringAdd();
    void keptEntriesListedAtOnceThenProbed();
    void restoringThroughMovesASecondRestoreAndAClear();
};

void TestSourcesList::initTestCase()
{
    // Sends QStandardPaths to its test locations, so that nothing a test stores there mixes with
    // the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    // Text files, folders and missing files are probed on purpose, and FFmpeg would log an error
    // for them.
    av_log_set_level(AV_LOG_QUIET);
    g_clipA = TestMedia::clip(QStringLiteral("a.mp4"), 2.5, QStringLiteral("160x120"));
    g_clipB = TestMedia::clip(QStringLiteral("b.mkv"), 1.5, QStringLiteral("176x144"),
                              QStringLiteral("30000/1001"), false);
    g_sound = TestMedia::make(QStringLiteral("tone.mp3"),
                              {"-f", "lavfi", "-i", "sine=frequency=440:duration=2.5"});
    // When initTestCase fails, Qt Test skips the other tests, so none of them runs with an empty
    // clip path.
    QVERIFY2(!g_clipA.isEmpty() && !g_clipB.isEmpty() && !g_sound.isEmpty(),
             qPrintable(TestMedia::lastError()));
    g_textFile = QDir(TestMedia::folder()).filePath(QStringLiteral("notes.txt"));
    // The file is flushed and closed when this object goes out of scope at the end of the
    // function, before a test reads it.
    QFile text(g_textFile);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a video\n");
}

void TestSourcesList::addedFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("thumbnail");
    QTest::addColumn<int>("seconds");
    // Lengths are kept in whole seconds, cut and not rounded: 2.5 seconds becomes 2, and 1.5
    // seconds of g_clipB becomes 1.
    QTest::newRow("video with sound") << g_clipA << true << 2;
    QTest::newRow("video without sound") << g_clipB << true << 1;
    // Sound alone is listed as "no video" but keeps its length, for the conversion's progress.
    QTest::newRow("sound only") << g_sound << false << 2;
    // A path that cannot be played is still listed when it is added on its own: it gets an entry
    // with length 0 and a placeholder picture. The same holds for the folder and the missing file
    // below.
    QTest::newRow("text file") << g_textFile << false << 0;
    QTest::newRow("folder") << TestMedia::folder() << false << 0;
    QTest::newRow("missing file") << TestMedia::folder() + QStringLiteral("/gone.avi") << false
                                  << 0;
}

void TestSourcesList::addedFile()
{
    QFETCH(QString, path);
    QFETCH(bool, thumbnail);
    QFETCH(int, seconds);
    path = QDir::toNativeSeparators(path);

    CVideoFileListBox list;
    MediaInfo info;
    // Probing the file directly gives the text and picture to expect, so the test does not repeat
    // the wording. 70 by 52 must match the size the list uses for its thumbnails, since the images
    // are compared below.
    ProbeMediaFile(path, 70, 52, info);
    list.AddSourceFile(path);

    QCOMPARE(list.entryCount(), 1);
    QCOMPARE(list.entryText(0), sourceDisplayText(path, info));
    // In a fresh list the numbering starts at 0, for the entry's id as well as for its thumbnail.
    const ListBoxItemData expected{0, nullptr, 0, 0, 0};
    QCOMPARE(*list.entryData(0), expected);
    QCOMPARE(list.entries().items().size(), 1);
    QCOMPARE(list.entries().items().first().source.path, path);
    QCOMPARE(list.entries().items().first().source.durationSeconds, seconds);
    QCOMPARE(list.entries().at(0)->source.path, path);
    // A position outside the list, past the end or negative, gives null, so a caller has to check
    // before it reads the entry.
    QVERIFY(!list.entries().at(1));
    QVERIFY(!list.entries().at(-1));
    // A file that gave no picture still has a slot, showing the neutral placeholder.
    QCOMPARE(list.thumbnails().count(), 1);
    QCOMPARE(list.thumbnails().isPlaceholder(0), !thumbnail);
    // The size holds for the placeholder too, so rows with and without a picture line up.
    QCOMPARE(list.thumbnails().image(0).size(), QSize(70, 52));
    if (thumbnail)
        QCOMPARE(list.thumbnails().image(0), info.thumbnail);
    // Adding a file does not select it; -1 stands for no selection.
    QCOMPARE(list.selectedEntry(), -1);

    // A folder added in a group stands for the files inside it (see folderScan).
    if (QFileInfo(path).isDir())
        return;
    // Added in a group, on the worker pool, the entry keeps the same length.
    CVideoFileListBox grouped;
    QSignalSpy finished(&grouped, &CVideoFileListBox::addingFinished);
    // Unlike AddSourceFile this returns before the files are probed, so the entry may be read only
    // after addingFinished.
    grouped.addSourceFiles({path});
    QVERIFY(finished.wait(20000));
    QCOMPARE(grouped.entries().items().size(), 1);
    QCOMPARE(grouped.entries().items().first().source.durationSeconds, seconds);
}

void TestSourcesList::positionsSurviveRemoval()
{
    CVideoFileListBox list;
    fill(list, 2);
    list.OnRemoveButtonClicked(0);
    list.AddSourceFile(QDir::toNativeSeparators(g_clipB));

    // The new entry gets the next positions; the second file's entry still points at 1.
    QCOMPARE(titles(list), QStringList({"1.mp4", "b.mkv"}));
    // The files had ids 0 and 1, and the new one gets 2. Numbering by the count after the removal
    // would give 1, the id that the second file still holds.
    QCOMPARE(*list.entryData(1), (ListBoxItemData{2, nullptr, 2, 0, 0}));
    QCOMPARE(list.entryData(0)->userValue, 1);
    // The removed entry is gone from the entries; its thumbnail's slot is not used again.
    QCOMPARE(list.entries().count(), 2);
    // Three slots for two rows: the slot of the removed file stays, which keeps the image index of
    // the second file valid.
    QCOMPARE(list.thumbnails().count(), 3);
    QCOMPARE(list.entries().at(1)->source.path, QDir::toNativeSeparators(g_clipB));
    QCOMPARE(list.entries().at(1)->source.durationSeconds, 1);
    verifyInvariants(list);
}

// selected is a row before the removal and selectedAfter a row after it. With row 2 selected,
// removing row 0 leaves the same file selected, now at 1. Removing row 1 or 2 selects the row
// above the removed one, and removing the selected first row leaves -1.
void TestSourcesList::removeButton_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("first, selected: nothing selected after") << 0 << 0 << -1;
    QTest::newRow("first, another selected: that one stays") << 2 << 0 << 1;
    QTest::newRow("middle: the one above") << 2 << 1 << 0;
    QTest::newRow("last: the one above") << 2 << 2 << 1;
}

void TestSourcesList::removeButton()
{
    QFETCH(int, selected);
    QFETCH(int, removed);
    QFETCH(int, selectedAfter);
    CVideoFileListBox list;
    fill(list, 3);
    list.selectEntry(selected);
    // Calls the handler directly, so no mouse press takes part and the selection comes from the
    // removal alone. The click further down checks both together.
    list.OnRemoveButtonClicked(removed);
    QCOMPARE(list.entryCount(), 2);
    QCOMPARE(list.selectedEntry(), selectedAfter);
    QCOMPARE(list.entries().count(), 2);
    QCOMPARE(list.thumbnails().count(), 3);
    verifyInvariants(list);

    // The real button: the entry goes, then the click selects what now lies under it.
    list.resize(400, 300);
    list.show();
    // The rectangle comes from the laid out row, so the list must have its size and be shown
    // before it is asked for.
    const QRect button = CListBoxST::removeButtonRect(list.entryRect(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(list.entryCount(), 1);
    // Two rows were left, so one remains after the click. The row that moved up under the pointer
    // ends as the selected one, although removing a first row by itself does not select its
    // successor.
    QCOMPARE(list.selectedEntry(), 0);
    verifyInvariants(list);
}

void TestSourcesList::removeRefusedWhileConverting()
{
    CVideoFileListBox list;
    fill(list, 2);
    bool converting = true;
    // The check holds a reference to converting, so the test can switch the state later without
    // setting a new check. It is asked at the time of the removal, not when it is set.
    list.setConvertingCheck([&converting] { return converting; });
    list.resize(400, 300);
    list.show();
    list.selectEntry(1);

    // Has to be made before the click, because the click is what brings up the message.
    MessageBoxWatcher watcher;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      CListBoxST::removeButtonRect(list.entryRect(1)).center());
    QVERIFY(watcher.waitForCount(1));
    QCOMPARE(watcher.seen().first().text,
             QStringLiteral("Converting in progress. Please try later."));
    QCOMPARE(watcher.seen().first().caption, QCoreApplication::applicationName());
    QCOMPARE(watcher.seen().first().icon, QMessageBox::NoIcon);
    QCOMPARE(watcher.seen().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(watcher.seen().first().owned);
    QCOMPARE(list.entryCount(), 2);

    converting = false;
    list.OnRemoveButtonClicked(1);
    QCOMPARE(list.entryCount(), 1);
    // Still the one box from the refused click: a removal that is allowed asks and reports
    // nothing.
    QCOMPARE(watcher.count(), 1);
}

void TestSourcesList::moves_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("selectedAfter");
    const QStringList unchanged{"0.mp4", "1.mp4", "2.mp4"};
    // Moving row 1 up swaps it with row 0, and the selection goes with the file, so it ends at 0.
    // The rows with unchanged cover the two ends and the missing selection, where a move must do
    // nothing rather than wrap round.
    QTest::newRow("up") << 1 << true << QStringList{"1.mp4", "0.mp4", "2.mp4"} << 0;
    QTest::newRow("down") << 1 << false << QStringList{"0.mp4", "2.mp4", "1.mp4"} << 2;
    QTest::newRow("up on the first") << 0 << true << unchanged << 0;
    QTest::newRow("down on the last") << 2 << false << unchanged << 2;
    QTest::newRow("up without selection") << -1 << true << unchanged << -1;
    QTest::newRow("down without selection") << -1 << false << unchanged << -1;
}

void TestSourcesList::moves()
{
    QFETCH(int, selected);
    QFETCH(bool, up);
    QFETCH(QStringList, order);
    QFETCH(int, selectedAfter);

    CVideoFileListBox list;
    fill(list, 3);
    list.selectEntry(selected);
    // Made after selectEntry, so that the selection made there is not counted. From here on the
    // count must stay 0: a move changes the row number of the selected file but not which file is
    // selected, and listeners are not to be told of a change.
    QSignalSpy selectionReports(&list, &CListBoxST::entrySelectionChanged);
    up ? list.moveSelectedUp() : list.moveSelectedDown();
    QCOMPARE(titles(list), order);
    QCOMPARE(list.selectedEntry(), selectedAfter);
    QCOMPARE(selectionReports.size(), 0);
    verifyInvariants(list);
}

void TestSourcesList::clearAll()
{
    CVideoFileListBox list;
    // Clearing an empty list must do no harm, and the list is used on afterwards.
    list.clearAll();
    QCOMPARE(list.entryCount(), 0);

    fill(list, 3);
    // A removal first leaves a gap in the ids and an unused thumbnail slot, so the clear starts
    // from a list where rows, ids and slots no longer agree.
    list.OnRemoveButtonClicked(1);
    list.clearAll();
    QCOMPARE(list.entryCount(), 0);
    QCOMPARE(list.entries().items().size(), 0);
    QCOMPARE(list.thumbnails().count(), 0);

    list.AddSourceFile(QDir::toNativeSeparators(g_clipB));
    // Clearing also starts the numbering again at 0, which a removal does not. Ids and thumbnail
    // slots have to start again together, or the new row would point at a slot that does not
    // exist.
    QCOMPARE(*list.entryData(0), (ListBoxItemData{0, nullptr, 0, 0, 0}));
    verifyInvariants(list);
}

void TestSourcesList::dropAddsEverythingInOrder()
{
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << copyOf(i % 2 ? g_clipB : g_clipA,
                        QStringLiteral("drop%1.%2").arg(i).arg(i % 2 ? "mkv" : "mp4"));
    QStringList inTree;
    const QString tree = folderTree(QStringLiteral("dropped"), inTree);
    // The order of the two inserts matters. With the folder at 3 and the text file then at 6, the
    // drop reads drop0, drop1, drop2, folder, drop3, drop4, notes.txt, drop5, drop6, drop7.
    paths.insert(3, tree);
    paths.insert(6, QDir::toNativeSeparators(g_textFile));

    CVideoFileListBox list;
    list.resize(400, 300);
    list.show();
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    QMimeData data;
    std::unique_ptr<QDropEvent> drop(dropOf(paths, data, QPoint(50, 50)));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // sendEvent does not take the event over, unlike postEvent, so the unique_ptr goes on owning
    // it and it can be asked afterwards whether it was accepted.
    QApplication::sendEvent(list.viewport(), drop.get());
    QVERIFY(drop->isAccepted());
    QVERIFY(finished.wait(30000));

    // The folder gives its videos, at its own place among the dropped files.
    QStringList listed = paths;
    // The folder's path gives way to its six videos, so ten dropped paths become 15 rows. The text
    // file dropped by itself stays in the list, while the notes.txt inside the folder does not:
    // the filter by type applies to what a folder holds, not to files named directly.
    listed.removeAt(3);
    for (qsizetype i = 0; i < inTree.size(); ++i)
        listed.insert(3 + i, inTree.at(i));
    QCOMPARE(list.entryCount(), listed.size());
    QStringList expected;
    for (const QString &path : listed)
        expected << sourceFileTitle(path);
    QCOMPARE(titles(list), expected);
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(list.entries().at(i)->source.path, listed[i]);
    verifyInvariants(list);

    // Something that is not a file is refused at the door.
    QMimeData textOnly;
    textOnly.setText(QStringLiteral("hello"));
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &textOnly, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &refused);
    QVERIFY(!refused.isAccepted());
}

void TestSourcesList::folderScan_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("a tree alone") << "tree";
    QTest::newRow("files around a tree") << "around";
    QTest::newRow("an empty folder") << "empty";
    QTest::newRow("a missing file stays as given") << "missing";
}

void TestSourcesList::folderScan()
{
    QFETCH(QString, layout);
    QStringList inTree;
    const QString tree = folderTree(QStringLiteral("scanned"), inTree);
    const QString empty = QDir(TestMedia::folder()).filePath(QStringLiteral("empty-folder"));
    QDir().mkpath(empty);
    const QString missing = QDir(TestMedia::folder()).filePath(QStringLiteral("gone.avi"));
    QStringList paths;
    QStringList expected;
    if (layout == "tree") {
        paths = {tree};
        expected = inTree;
    } else if (layout == "around") {
        // The text file is given directly and must come back, in front of the tree's videos; the
        // one inside the tree must not.
        paths = {g_textFile, tree, g_clipB};
        expected = QStringList{g_textFile} + inTree + QStringList{g_clipB};
    } else if (layout == "empty") {
        // A folder without videos adds nothing, neither an entry nor an error.
        paths = {empty, g_clipA};
        expected = {g_clipA};
    } else {
        // A path that does not exist is no folder, so holdsFolders is false for it. The scan
        // passes it through, and the list can then show it as a file that could not be read.
        paths = {missing};
        expected = {missing};
    }
    QVERIFY(SourceFileScan::holdsFolders(paths) == (layout != "missing"));
    const SourceFileScan::Result result = SourceFileScan::scan(paths);
    QCOMPARE(result.files, expected);
    QVERIFY(result.unreadable.isEmpty());

    // A cancelled scan stops where it is.
    std::atomic<bool> cancel{true};
    // The flag is set before the scan begins, so nothing is collected although the tree holds six
    // videos. The scan reads the flag through a pointer, which lets another thread set it while a
    // scan runs.
    QVERIFY(SourceFileScan::scan({tree}, &cancel).files.isEmpty());
}

void TestSourcesList::folderBounds_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("verdict");
    using V = FolderBounds::Verdict;
    // The system's live trees are never entered, even from a walk of the whole disk.
    QTest::newRow("/proc under /") << "/" << "/proc" << int(V::System);
    QTest::newRow("/sys under /") << "/" << "/sys" << int(V::System);
    QTest::newRow("another folder under /") << "/" << "/usr" << int(V::Take);
    // A link is judged by where it leads, not by where it lies. This one leads out of the tree as
    // well, yet the verdict is System and not Outside, so the check for system trees has to come
    // first.
    QTest::newRow("a link from the tree into /proc") << "tree" << "tree/proc" << int(V::System);
    QTest::newRow("a link from the tree to /usr") << "tree" << "tree/usr" << int(V::Outside);
    // The target is the root of the walk itself, which is neither outside nor a system tree; only
    // the Loop verdict keeps the walk from starting over.
    QTest::newRow("a link from the tree up to it") << "tree" << "tree/sub/up" << int(V::Loop);
    QTest::newRow("a folder of the tree") << "tree" << "tree/sub" << int(V::Take);
}

void TestSourcesList::folderBounds()
{
    QFETCH(QString, root);
    QFETCH(QString, entry);
    QFETCH(int, verdict);
    QTemporaryDir work;
    QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("tree/sub"))));
    QVERIFY(QFile::link(QStringLiteral("/proc"), work.filePath(QStringLiteral("tree/proc"))));
    QVERIFY(QFile::link(QStringLiteral("/usr"), work.filePath(QStringLiteral("tree/usr"))));
    QVERIFY(QFile::link(work.filePath(QStringLiteral("tree")), work.filePath(QStringLiteral("tree/sub/up"))));
    // Turns a row's path into a real one: those that start with a slash are used as they are, the
    // others lie in the temporary folder, so that tree/sub becomes a folder made above.
    const auto at = [&work](const QString &path) {
        return path.startsWith(QLatin1Char('/')) ? path : work.filePath(path);
    };
    // The verdicts depend on the root the walk began at: /usr is taken when the root is / and is
    // outside when the root is the tree.
    const FolderBounds bounds(at(root));
    QVERIFY(bounds.admitsRoot());
    QCOMPARE(int(bounds.judge(QFileInfo(at(entry)))), verdict);
    // Given itself, /proc is not read.
    QVERIFY(!FolderBounds(QStringLiteral("/proc/self")).admitsRoot());
    QVERIFY(SourceFileScan::scan({QStringLiteral("/proc/self")}).files.isEmpty());
}

void TestSourcesList::droppedFolderUnderTheProgressDialog()
{
    QStringList inTree;
    const QString tree = folderTree(QStringLiteral("slow-tree"), inTree);
    // Declared before the list, so it is destroyed after it and the probe function never refers to
    // a semaphore that is gone while the list still lives.
    QSemaphore gate;
    CVideoFileListBox list;
    list.resize(400, 300);
    list.show();
    // With a single worker at most one probe waits at the gate, so the number of permits released
    // fixes how many files get done.
    list.setWorkerCount(1);
    list.setProgressDelay(0);
    list.setProbeFunction([&](const QString &path, int w, int h, MediaInfo &info,
                              const std::atomic<bool> *cancel) {
        // The time limit keeps a worker from waiting for good when the test fails before it opens
        // the gate.
        gate.tryAcquire(1, 30000);
        return ProbeMediaFile(path, w, h, info, cancel);
    });
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    QMimeData data;
    std::unique_ptr<QDropEvent> drop(dropOf({g_clipA, tree}, data, QPoint(50, 50)));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QApplication::sendEvent(list.viewport(), drop.get());
    QVERIFY(drop->isAccepted());

    // The same dialog as any large add, counting the folder's videos once they are known.
    QTRY_VERIFY(list.progressDialog() && list.progressDialog()->isVisible());
    // The clip dropped beside the folder plus the six videos in it make 7. The total is known
    // while no probe has passed the gate, so it comes from the scan alone.
    QTRY_COMPARE(list.progressDialog()->maximum(), 1 + inTree.size());
    // Two permits let exactly two files through, and the value must then rest at 2.
    gate.release(2);
    QTRY_COMPARE(list.progressDialog()->value(), 2);
    // Five files are left; the surplus permits do no harm, and the rest can run without further
    // steps.
    gate.release(100);
    QVERIFY(finished.wait(30000));
    // The argument of addingFinished tells whether the add was cancelled: false here, true after
    // the Cancel button in progressAndCancel.
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(list.entryCount(), 1 + inTree.size());
    QCOMPARE(list.entries().at(1)->source.path, inTree.first());
    QTRY_VERIFY(!list.progressDialog());
    verifyInvariants(list);
}

void TestSourcesList::unreadableNamesLeftOutAndNamed()
{
    const QString folder = QDir(TestMedia::folder()).filePath(QStringLiteral("raw-names"));
    QDir().mkpath(folder);
    const QByteArray raw = QFile::encodeName(folder);
    // Names with a byte that is not UTF-8, as a camera or an old system may write them.
    const QString badFile = TestMedia::rawNamedCopy(g_clipA, raw + "/bad\xff name.mp4");
    // These names are built from bytes, because QString cannot carry a lone 0xfe or 0xff. In such
    // a literal the character after the escape must not be a hex digit, or the compiler would read
    // it as part of the escape.
    const QString badFolder = TestMedia::rawNamedFolder(raw + "/folder\xfe");
    QVERIFY(!TestMedia::rawNamedCopy(g_clipA, raw + "/folder\xfe/inside.mp4").isEmpty());
    const QString badInGood = TestMedia::rawNamedCopy(g_clipA, raw + "/in\xe9.mkv");
    QVERIFY(!badFile.isEmpty() && !badFolder.isEmpty() && !badInGood.isEmpty());
    // The text form of the name has the replacement character where the byte was, so it is fit to
    // be shown but not to find the file again.
    QVERIFY(badFile.contains(QChar::ReplacementCharacter));
    QVERIFY(!QFileInfo::exists(badFile)); // nothing opens it by that text
    // Lies in the same folder as the bad names and shows that they do not keep the readable video
    // beside them from being added. The folder had to be made first, since copyOf does not create
    // it.
    const QString good = copyOf(g_clipA, QStringLiteral("raw-names/good.mp4"));
    TestMedia::rawNamedCopy(g_textFile, raw + "/notes\xff.txt"); // not a video: not named

    CVideoFileListBox list;
    list.resize(400, 300);
    list.show();
    MessageBoxWatcher watcher;
    // The file on its own, as a file manager hands it over (its bytes escaped in the URL),
    // then the folder that holds the others.
    const QUrl badUrl =
            QUrl::fromEncoded("file://" + raw.toPercentEncoding("/") + "/bad%FF%20name.mp4");
    // The bad file arrives twice, once by its own URL and once through the folder that holds it,
    // while the list must get just g_clipB and good.mp4.
    QVERIFY(dropUrls(list, {QUrl::fromLocalFile(g_clipB), badUrl, QUrl::fromLocalFile(folder)}));

    // The readable files went in; nothing dead was listed.
    QCOMPARE(list.entryCount(), 2);
    QCOMPARE(list.entries().at(0)->source.path, QDir::toNativeSeparators(g_clipB));
    QCOMPARE(list.entries().at(1)->source.path, good);
    // One box names the three others (the file dropped on its own and found in its folder
    // once).
    QVERIFY(watcher.waitForCount(1));
    const QString text = watcher.seen().first().text;
    QVERIFY2(text.startsWith(QStringLiteral("These files were not added: their names are not "
                                            "valid UTF-8 text")),
             qPrintable(text));
    for (const QString &name : {badFile, badFolder, badInGood})
        QVERIFY2(text.contains(QDir::toNativeSeparators(name)), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("notes")));
    QCOMPARE(watcher.count(), 1);
}

void TestSourcesList::wholePathAsToolTip()
{
    CVideoFileListBox list;
    const QString first = copyOf(g_clipA, QStringLiteral("tip-one.mp4"));
    const QString second = copyOf(g_clipB, QStringLiteral("tip-two.mkv"));
    list.AddSourceFile(first);
    list.AddSourceFile(second);
    // A row's title is only the file name, so the tool tip is where two files of the same name in
    // different folders can be told apart.
    QCOMPARE(list.item(0)->toolTip(), first);
    QCOMPARE(list.item(1)->toolTip(), second);
    // A moved entry keeps its own.
    list.selectEntry(1);
    list.moveSelectedUp();
    QCOMPARE(list.item(0)->toolTip(), second);
    QCOMPARE(list.item(1)->toolTip(), first);
}

void TestSourcesList::addFilesDialog()
{
    const QString folder = QDir(TestMedia::folder()).filePath(QStringLiteral("dialog"));
    QDir().mkpath(folder);
    QFile::copy(g_clipA, folder + QStringLiteral("/CAMERA.MOV"));
    QFile::copy(g_clipB, folder + QStringLiteral("/b.mkv"));
    QFile::copy(g_textFile, folder + QStringLiteral("/notes.txt"));

    CVideoFileListBox list;
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    QStringList shownFilters;
    // Stays -1 when the steps in the timer are not reached, so a dialog that did not open cannot
    // pass for an empty folder.
    int listedUnderVideoFilter = -1;
    bool multiple = false;
    // Has to be queued before OnAddFiles, which does not return until the dialog closes. The timer
    // fires in the dialog's own event loop and works it from there.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // These object names belong to the widgets of Qt's own file dialog. A native dialog has no
        // such children, so the test depends on the Qt one being used.
        const auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            shownFilters << types->itemText(i);
        multiple = dialog->fileMode() == QFileDialog::ExistingFiles;
        dialog->setDirectory(folder);
        // What the first filter lets through, once the folder has been read.
        const auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        auto listed = [&] {
            return view->model()->rowCount(view->rootIndex());
        };
        // The dialog's model reads the folder in the background, so the rows come some time after
        // setDirectory. The wait is for two or more and not for exactly two: if notes.txt got
        // through the filter, the count taken next could show 3.
        QTRY_VERIFY_WITH_TIMEOUT(listed() >= 2, 10000);
        listedUnderVideoFilter = listed();
        // Several names in quotes are how the dialog's name field takes more than one file. The
        // order typed here is the order checked in the list at the end.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("\"b.mkv\" \"CAMERA.MOV\""));
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides accept()
    });
    // Returns the number of files chosen, not of files listed: they are probed afterwards, which
    // is why the titles are read only after addingFinished.
    QCOMPARE(list.OnAddFiles(nullptr), 2);
    QCOMPARE(shownFilters, AddFilesDialog::filterNames());
    QCOMPARE(shownFilters,
             QStringList(
                     {"All Supported Video Files(*.avi;*.mpeg;*.mpg;*.dat;*.mov;*.mp4;*.asf;*.wmv;"
                      "*.rm;*.rmvb;*.3gp;*.vob;*.divx;*.dv;*.flv;*.ts;*.dvr-ms;*.mkv)",
                      "All Video and Sound Files", "All Files(*.*)"}));
    QVERIFY(multiple);
    QCOMPARE(listedUnderVideoFilter, 2); // CAMERA.MOV and b.mkv, not notes.txt
    QVERIFY(finished.wait(30000));
    QCOMPARE(titles(list), QStringList({"b.mkv", "CAMERA.MOV"}));

    // Cancelled: nothing added.
    QTimer::singleShot(0, this, [] {
        if (auto *dialog = QApplication::activeModalWidget())
            qobject_cast<QDialog *>(dialog)->reject();
    });
    QCOMPARE(list.OnAddFiles(nullptr), 0);
    QCOMPARE(list.entryCount(), 2);
}

void TestSourcesList::manyFilesInParallel()
{
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << copyOf(i % 3 ? g_clipA : g_clipB,
                        QStringLiteral("many%1.%2").arg(i).arg(i % 3 ? "mp4" : "mkv"));
    paths << QDir::toNativeSeparators(g_textFile);

    // The two workers call the probe function at the same time, and QHash may not be written from
    // two threads at once. The test reads the counts after the add has finished.
    std::mutex mutex;
    QHash<QString, int> probes;
    CVideoFileListBox list;
    list.setWorkerCount(2);
    list.setProbeFunction([&](const QString &path, int w, int h, MediaInfo &info,
                              const std::atomic<bool> *cancel) {
        {
            // The lock is held for the count alone and released before the probe; held longer, it
            // would make the probes run one after another.
            std::lock_guard lock(mutex);
            ++probes[path];
        }
        return ProbeMediaFile(path, w, h, info, cancel);
    });
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    // Eight files here and five in the next call. The order of the rows must follow the order of
    // the calls, although the workers may finish in another order.
    list.addSourceFiles(paths.mid(0, 8));
    list.addSourceFiles(paths.mid(8)); // a second add while the first runs follows it
    QVERIFY(list.isAdding());
    QVERIFY(finished.wait(30000));
    // One signal stands for both calls, since the second joined the add that was running. Code
    // that waits for addingFinished cannot count on one signal per call.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);

    QCOMPARE(list.entryCount(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(list.entries().at(i)->source.path, paths[i]);
        QCOMPARE(probes.value(paths[i]), 1);
    }
    // Index 0 is a copy of g_clipB, as each third file is, and index 1 one of g_clipA. Their
    // lengths of 1 and 2 seconds show that results reached the right rows.
    QCOMPARE(list.entries().at(0)->source.durationSeconds, 1);
    QCOMPARE(list.entries().at(1)->source.durationSeconds, 2);
    // The text file is the thirteenth path, so slot 12 has the placeholder and slot 11, the last
    // clip, has a picture.
    QVERIFY(list.thumbnails().isPlaceholder(12));
    QVERIFY(!list.thumbnails().isPlaceholder(11));
    verifyInvariants(list);
}

void TestSourcesList::progressAndCancel()
{
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << copyOf(g_clipA, QStringLiteral("slow%1.mp4").arg(i));

    // The first two files go through; the others wait at a gate, as files on a slow disk would.
    QSemaphore gate;
    // Both counters are changed on the worker threads and read by the test, hence atomic.
    std::atomic<int> calls{0};
    std::atomic<int> returned{0};
    CVideoFileListBox list;
    list.resize(400, 300);
    list.show();
    list.setWorkerCount(2);
    list.setProgressDelay(100);
    list.setProbeFunction([&](const QString &path, int w, int h, MediaInfo &info,
                              const std::atomic<bool> *cancel) {
        // fetch_add gives the value before the addition: the first two calls get 0 and 1 and pass,
        // the third gets 2 and waits.
        if (calls.fetch_add(1) >= 2)
            gate.tryAcquire(1, 30000);
        const ProbeResult result = ProbeMediaFile(path, w, h, info, cancel);
        ++returned;
        return result;
    });
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    list.addSourceFiles(paths);
    QCOMPARE(list.entryCount(), 0); // the call returns before anything is probed

    // The window goes on handling events while the add runs.
    bool ticked = false;
    QTimer::singleShot(0, this, [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    QTRY_COMPARE(list.entryCount(), 2);
    QTRY_VERIFY(list.progressDialog() && list.progressDialog()->isVisible());
    QProgressDialog *progress = list.progressDialog();
    QCOMPARE(progress->labelText(), QStringLiteral("Adding files..."));
    QCOMPARE(progress->maximum(), 6);
    QCOMPARE(progress->value(), 2);

    const auto buttons = progress->findChildren<QPushButton *>();
    QVERIFY(!buttons.isEmpty());
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    // Checked without waiting: Cancel has to end the add within the click, though workers are
    // still held at the gate.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!list.isAdding());
    QTRY_VERIFY(!list.progressDialog());

    // Probes still held at the gate end without adding anything.
    gate.release(100);
    // Two probes returned before the cancel, so 3 means that at least one held probe has come
    // back. More cannot be asked for, because files not yet started need not be probed after a
    // cancel.
    QTRY_VERIFY(returned.load() >= 3);
    for (ProbeBatch *batch : list.findChildren<ProbeBatch *>())
        QVERIFY(batch->waitForWorkers(30000));
    // Results from the workers may still be queued as events. They are delivered here, after the
    // workers have ended, so that a late result would show up in the count that follows.
    QCoreApplication::processEvents();
    QCOMPARE(list.entryCount(), 2);
    verifyInvariants(list);

    // A short add shows no dialog at all (of files the cancelled add left out).
    list.setProgressDelay(1000);
    // These are slow2 and slow3. Their probes still ask for a permit, but the gate has enough left
    // from the 100 released, so the add ends well within the delay of one second.
    list.addSourceFiles(paths.mid(2, 2));
    QVERIFY(finished.wait(30000));
    QVERIFY(!list.progressDialog());
    QCOMPARE(list.entryCount(), 4);
}

void TestSourcesList::clearDuringAdd()
{
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << copyOf(g_clipA, QStringLiteral("slow%1.mp4").arg(i));
    QSemaphore gate;
    std::atomic<int> calls{0};
    std::atomic<int> returned{0};
    CVideoFileListBox list;
    list.setWorkerCount(1);
    list.setProbeFunction([&](const QString &path, int w, int h, MediaInfo &info,
                              const std::atomic<bool> *cancel) {
        // Only the first call passes, and with one worker the second file then holds up the rest,
        // so the list is cleared with exactly one entry in it.
        if (calls.fetch_add(1) >= 1)
            gate.tryAcquire(1, 30000);
        const ProbeResult result = ProbeMediaFile(path, w, h, info, cancel);
        ++returned;
        return result;
    });
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    list.addSourceFiles(paths);
    QTRY_COMPARE(list.entryCount(), 1);

    // Clearing asks for an empty list: files still being probed do not come back afterwards.
    list.clearAll();
    // clearAll ends the running add itself and reports it once, before it returns.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!list.isAdding());
    gate.release(100);
    // The second probe was held while the list was cleared and ends now. Its result belongs to an
    // add that is over, and the checks below see that it does not bring an entry back.
    QTRY_VERIFY(returned.load() >= 2);
    for (ProbeBatch *batch : list.findChildren<ProbeBatch *>())
        QVERIFY(batch->waitForWorkers(30000));
    QCoreApplication::processEvents();
    QCOMPARE(list.entryCount(), 0);
    QCOMPARE(list.entries().items().size(), 0);
}

void TestSourcesList::keptEntriesListedAtOnceThenProbed()
{
    // Probes wait at a gate until the test opens it (made before the list, which outlives
    // them with its probes).
    QSemaphore gate;
    std::mutex mutex;
    QHash<QString, int> probes;
    CVideoFileListBox list;
    list.resize(400, 300);
    list.show();
    // Filled before the gated probe function is set, so these two are complete from the start and
    // cannot wait at the gate.
    fill(list, 2);
    list.setProbeFunction([&](const QString &path, int w, int h, MediaInfo &info,
                              const std::atomic<bool> *cancel) {
        gate.tryAcquire(1, 30000);
        {
            std::lock_guard lock(mutex);
            ++probes[path];
        }
        return ProbeMediaFile(path, w, h, info, cancel);
    });
    QList<CVideoFileListBox::KeptEntry> kept;
    for (int i = 0; i < 4; ++i)
        kept << CVideoFileListBox::KeptEntry{copyOf(g_clipA, QStringLiteral("kept%1.mp4").arg(i)),
                                             {}};
    // A failure and its reason must survive the restore. The state Converting in the next entry
    // must not, because no conversion is running after a restart; that entry comes back with a
    // plain status.
    kept[1].status.state = EntryStatus::State::Failed;
    kept[1].status.detail = QStringLiteral("the disk is full");
    kept[2].status.state = EntryStatus::State::Converting; // cut off by the end of the program
    kept << CVideoFileListBox::KeptEntry{
            QDir::toNativeSeparators(TestMedia::folder() + "/gone.mkv"), {}};
    QSignalSpy probed(&list, &CVideoFileListBox::entriesProbed);
    QSignalSpy restored(&list, &CVideoFileListBox::restoreProbed);
    QSignalSpy added(&list, &CVideoFileListBox::addingFinished);
    // The 1 counts within the restored entries and not within the list: with two rows there
    // already, kept1 lands in row 3 and is the one selected.
    list.restoreEntries(kept, 1);

    // Listed as the call returns, by name and state, after what was there.
    QCOMPARE(list.entryCount(), 7);
    QCOMPARE(titles(list), QStringList({"0.mp4", "1.mp4", "kept0.mp4", "kept1.mp4", "kept2.mp4",
                                        "kept3.mp4", "gone.mkv"}));
    QCOMPARE(list.entryStatus(3), QStringLiteral("Failed: the disk is full"));
    QCOMPARE(list.entries().at(4)->status, EntryStatus{});
    // Known while all probes still wait at the gate, so finding that a file is missing does not
    // depend on probing it.
    QCOMPARE(list.entryStatus(6), QStringLiteral("Missing: the file is no longer there"));
    QCOMPARE(list.selectedEntry(), 3);
    QVERIFY(list.isRestoring());
    QVERIFY(!list.isAdding()); // no "Adding files..." for them
    QVERIFY(!list.entries().at(2)->probed);
    QVERIFY(list.thumbnails().isPlaceholder(list.entryData(2)->imageIndex));
    QVERIFY(list.entries().at(0)->probed);
    verifyInvariants(list);
    // A Cancel of adds is not the restore's.
    list.cancelAdding();
    QVERIFY(list.isRestoring());

    gate.release(100);
    QVERIFY(restored.wait(30000));
    QVERIFY(!list.isRestoring());
    // A restore ends with restoreProbed alone; whoever listens for the end of an add hears nothing
    // of it.
    QCOMPARE(added.size(), 0);
    for (int pos = 2; pos < 7; ++pos) {
        const SourceItem item = *list.entries().at(pos);
        QVERIFY(item.probed);
        // The missing file counts as well: it is probed once like the others, gets no picture and
        // keeps its placeholder.
        QCOMPARE(probes.value(item.source.path), 1);
        MediaInfo info;
        ProbeMediaFile(item.source.path, 70, 52, info);
        QCOMPARE(list.entryText(pos), sourceDisplayText(item.source.path, info));
        QCOMPARE(item.source.durationSeconds, info.durationSeconds);
        QCOMPARE(list.thumbnails().isPlaceholder(list.entryData(pos)->imageIndex),
                 info.thumbnail.isNull());
    }
    QCOMPARE(list.entryStatus(3), QStringLiteral("Failed: the disk is full"));
    // Each probed entry was told once, in groups.
    QList<int> told;
    // Each signal carries a list, as several entries can be told at once. Nothing was removed in
    // this test, so ids and rows agree and the restored ones are 2 to 6. Workers may finish in
    // different orders, hence the sort.
    for (const QList<QVariant> &signal : probed)
        told << signal.first().value<QList<int>>();
    std::sort(told.begin(), told.end());
    QCOMPARE(told, QList<int>({2, 3, 4, 5, 6}));
    verifyInvariants(list);
}

void TestSourcesList::restoringThroughMovesASecondRestoreAndAClear()
{
    QSemaphore gate;
    std::atomic<int> calls{0};
    std::mutex mutex;
    QHash<QString, int> probes;
    CVideoFileListBox list;
    list.resize(400, 300);
    list.show();
    list.setWorkerCount(1);
    list.setProbeFunction([&](const QString &path, int w, int h, MediaInfo &info,
                              const std::atomic<bool> *cancel) {
        // The first call passes and later ones wait, so one entry is known to be probed while the
        // others are moved and removed.
        if (calls.fetch_add(1) >= 1)
            gate.tryAcquire(1, 30000);
        {
            std::lock_guard lock(mutex);
            ++probes[path];
        }
        return ProbeMediaFile(path, w, h, info, cancel);
    });
    QList<CVideoFileListBox::KeptEntry> first;
    QList<CVideoFileListBox::KeptEntry> second;
    for (int i = 0; i < 4; ++i) {
        first << CVideoFileListBox::KeptEntry{copyOf(g_clipA, QStringLiteral("first%1.mp4").arg(i)),
                                              {}};
        second << CVideoFileListBox::KeptEntry{
                copyOf(g_clipB, QStringLiteral("second%1.mkv").arg(i)), {}};
    }
    QSignalSpy restored(&list, &CVideoFileListBox::restoreProbed);
    list.restoreEntries(first, -1);
    QTRY_VERIFY(list.entries().at(0)->probed); // the first file passed the gate
    // Moved and removed while their probes wait: the facts still go to their own entries.
    list.moveEntryToTop(3);
    // Moving row 3 to the top gives first3, first0, first1, first2; removing row 2 then takes out
    // first1, whose probe may still be waiting. A result tied to a row number would now land on
    // the wrong file.
    list.OnRemoveButtonClicked(2);
    QCOMPARE(titles(list), QStringList({"first3.mp4", "first0.mp4", "first2.mp4"}));
    // A second restore meanwhile: every file of both is probed once.
    list.restoreEntries(second, 0);
    QCOMPARE(list.entryCount(), 7);
    gate.release(100);
    // Waits for the state and not for a signal, so it holds however the two restores report their
    // ends.
    QTRY_VERIFY_WITH_TIMEOUT(!list.isRestoring(), 30000);
    for (int pos = 0; pos < list.entryCount(); ++pos) {
        const SourceItem item = *list.entries().at(pos);
        QVERIFY2(item.probed, qPrintable(item.source.path));
        QCOMPARE(probes.value(item.source.path), 1);
        // The size in the text shows whose facts a row got: the mp4 files come from the 160x120
        // clip and the mkv files from the 176x144 one, so a swap between the two restores would be
        // seen.
        QVERIFY2(list.entryText(pos).contains(item.source.path.endsWith("mp4") ? "(160 x 120"
                                                                        : "(176 x 144"),
                 qPrintable(list.entryText(pos)));
    }
    verifyInvariants(list);

    // Cleared while a restore runs: nothing comes back.
    gate.tryAcquire(gate.available());
    // Puts the probe function back to its start: the permits left over were just taken away, and
    // with the count at 0 one probe passes again and the next one waits.
    calls = 0;
    list.restoreEntries(first, -1);
    QTRY_VERIFY(calls.load() >= 2); // one probe waits at the gate
    // Drops the signals of the earlier restores, so that the count below is that of the clear
    // alone.
    restored.clear();
    list.clearAll();
    // Clearing ends the restore within the call and reports it once, as it does for an add.
    QCOMPARE(restored.size(), 1);
    QVERIFY(!list.isRestoring());
    gate.release(100);
    // The workers have to be done before the events are handled, or a result could arrive after
    // the final checks and go unnoticed.
    for (ProbeBatch *batch : list.findChildren<ProbeBatch *>())
        QVERIFY(batch->waitForWorkers(30000));
    QCoreApplication::processEvents();
    QCOMPARE(list.entryCount(), 0);
    QCOMPARE(list.entries().items().size(), 0);
}

// Creates the QApplication that the widgets, the mouse clicks and the waits in these tests need.
QTEST_MAIN(TestSourcesList)
#include "tst_sources_list.moc"
