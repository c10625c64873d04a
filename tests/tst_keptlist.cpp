// The list kept between starts: the file written whole or not at all, a window that brings
// back its list, the entries' outcomes and options after a kill in the middle of a run, what
// each waiting entry would get, and the entry menu.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QtTest>

#include "MainWindowRig.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "app/EntryMenu.h"
#include "entries/kept/ListFile.h"
#include "entries/kept/ListKeeper.h"
#include "app/OutputOptionsPage.h"
#include "profiles/OptionSheet.h"
#include "profiles/ProfileNames.h"
#include "preview/PreviewPane.h"
#include "sources/ProbeMediaFile.h"

namespace {

// Holds one entry in each of four states: waiting, converted, failed and stopped. The quotes and
// the non-ASCII letters in the paths make the writer escape and the parser decode them. The
// stopped entry carries two cut ranges and must stay last, because tornWrites drops the last entry
// to get a list that differs.
ListFile example()
{
    ListFile list;
    list.profile = 7;
    list.options = {"H.264", "Up to 1920x1080", "Quality: high", "Up to 30", "AAC", "128", "48000"};
    list.selected = 1;
    EntryStatus converted;
    converted.state = EntryStatus::State::Converted;
    converted.outputPath = "/out/ä b.mp4";
    converted.outputBytes = 123456789;
    converted.detail = "fits: H.264 High 4.1, 1920x1080, 30 fps, AAC stereo";
    EntryStatus failed;
    failed.state = EntryStatus::State::Failed;
    failed.detail = "the disk is full";
    EntryStatus stopped;
    stopped.state = EntryStatus::State::Stopped;
    list.entries = {{"/videos/waiting \"quoted\".mov", {}},
                    {"/videos/ä b.mkv", converted},
                    {"/videos/full.avi", failed},
                    {"/videos/stopped.mp4", stopped, {{70200, 180000}, {1000, 2500}}}};
    return list;
}

// Reads the raw JSON without going through ListFile, so tests see the state words exactly as they
// stand on disk. A file that is absent, empty or cut short gives an empty array rather than a
// failure, which lets callers poll while another process is still writing.
QJsonArray keptEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("entries").toArray();
}

// An index past the end gives an undefined value and so an empty string, so a poll may ask for an
// entry that is not listed yet.
QString keptState(const QJsonArray &entries, int i)
{
    return entries.at(i).toObject().value("state").toString();
}

// A kept list of `count` entries over hard links to one clip (real files, no copies), in the
// states a list holds after a few runs.
ListFile manyEntries(const QString &folder, const QString &clip, int count)
{
    QDir().mkpath(folder);
    ListFile list;
    // Neither the first nor the last entry, so a selection left at an end of the list can't pass
    // for a restored one. It needs a count of at least 2; 5000 entries give 4998.
    list.selected = count - 2;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("clip %1.mkv").arg(i));
        std::error_code error;
        // The error_code overload doesn't throw when a link can't be made. Hard links also need
        // both paths on one file system, so the folder handed in has to share it with the clip.
        std::filesystem::create_hard_link(clip.toStdString(), path.toStdString(), error);
        CVideoFileListBox::KeptEntry entry{path, {}};
        // The states repeat in threes: entry 0 waits, entry 1 is converted to "clip 1.mp4" with
        // 1001 bytes, entry 2 failed with "the encoder failed on 2", entry 3 waits again. The
        // output files are named but not made here. Tests rely on this pattern when they look at
        // entries 0, 1 and 2.
        if (i % 3 == 1) {
            entry.status.state = EntryStatus::State::Converted;
            entry.status.outputPath = QDir(folder).filePath(QStringLiteral("clip %1.mp4").arg(i));
            entry.status.outputBytes = 1000 + i;
            entry.status.detail = QStringLiteral("fits: MPEG-4 Simple");
        } else if (i % 3 == 2) {
            entry.status.state = EntryStatus::State::Failed;
            entry.status.detail = QStringLiteral("the encoder failed on %1").arg(i);
        }
        list.entries << entry;
    }
    return list;
}

QList<CVideoFileListBox::KeptEntry> listedEntries(const CVideoFileListBox &list)
{
    QList<CVideoFileListBox::KeptEntry> entries;
    for (int pos = 0; pos < list.entryCount(); ++pos)
        entries << CVideoFileListBox::KeptEntry{list.entries().at(pos)->source.path,
                                                list.entries().at(pos)->status};
    return entries;
}

// Looks at this one file only, whereas ListFile::load can fall back on the list before it. A file
// that can't be opened and one that can't be parsed both give nullopt, and the reason is dropped,
// so this suits polling.
std::optional<ListFile> readList(const QString &path)
{
    QFile file(path);
    QString problem;
    return file.open(QIODevice::ReadOnly) ? ListFile::fromJson(file.readAll(), &problem)
                                          : std::nullopt;
}

bool allProbed(const CVideoFileListBox &list)
{
    for (const SourceItem &item : list.entries().items()) {
        if (!item.probed)
            return false;
    }
    return true;
}

// Compares without the '&' that marks a shortcut key; text() returns a copy, so the menu itself is
// not changed. The null result is used as an answer too: entryMenu checks that way that "Preview"
// is absent.
QAction *action(QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions()) {
        if (a->text().remove('&') == text)
            return a;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first, and
// pairs unreadableLists with its _data slot by name. The tests share only the fields below and
// open windows of their own.
class TestKeptList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileRoundTrip();
    void tornWrites();
    void unreadableLists_data();
    void unreadableLists();
    void windowBringsItsListBack();
    void killedInTheMiddleOfARun();
    void waitingEntriesSayWhatARunWouldDo();
    void cutEntriesComeBackWithTheirCut();
    void entryMenu();
    void outputPageSettingsAreKept();
    void thousandsComeBackAtOnce();
    void cancelWhileRestoringKeepsEveryEntry();
    void endsPromptlyWhileRestoring();

private:
    // Removed with the test object. The tests keep their list files in separate subfolders, so a
    // list or its predecessor left by one can't turn up in another.
    QTemporaryDir m_dir;
    QString m_clipA;
    QString m_clipB;
    // Has a video's file extension but holds plain text, so it can be listed and then fails when
    // it is converted.
    QString m_notVideo;
};

void TestKeptList::initTestCase()
{
    // Sends the standard settings and data folders to test locations, so that a run does not touch
    // the user's own.
    QStandardPaths::setTestModeEnabled(true);
    m_clipA = TestMedia::clip("first.mkv", 1.0, "160x120");
    m_clipB = TestMedia::clip("second.mkv", 1.0, "176x144");
    // A failure in initTestCase makes Qt Test skip the other tests, so none of them has to check
    // for these two clips again.
    QVERIFY2(!m_clipA.isEmpty() && !m_clipB.isEmpty(), qPrintable(TestMedia::lastError()));
    m_notVideo = QDir(TestMedia::folder()).filePath("notes.avi");
    QFile text(m_notVideo);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a video at all\n");
}

void TestKeptList::fileRoundTrip()
{
    const ListFile list = example();
    QString problem;
    const std::optional<ListFile> back = ListFile::fromJson(list.toJson(), &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(*back, list);

    // The folder "roundtrip" does not exist yet; write has to create it.
    const QString path = m_dir.filePath("roundtrip/list.json");
    QString error;
    QVERIFY2(list.write(path, &error), qPrintable(error));
    const LoadedList loaded = ListFile::load(path);
    QVERIFY(loaded.list);
    QCOMPARE(*loaded.list, list);
    // The message is what the user would be told, so a clean load must leave it empty.
    QVERIFY(loaded.message.isEmpty());
}

void TestKeptList::tornWrites()
{
    // A disk that lost the end of the last write: whatever is left of it, the list before
    // comes back; with nothing before it, the list starts empty and says so.
    const QString path = m_dir.filePath("torn/list.json");
    ListFile before = example();
    // Leaves three entries against the four of the later list, so the comparison in the loop can
    // tell which of the two came back.
    before.entries.removeLast();
    const ListFile after = example();
    QString error;
    // The order matters: the second write has to leave the first list where load can find it,
    // since that is what every torn file below falls back on.
    QVERIFY(before.write(path, &error));
    QVERIFY(after.write(path, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Guards against a loop that proves little because hardly anything was written.
    QVERIFY(whole.size() > 200);

    // A second place that never had a good list, for the same torn bytes with nothing to fall back
    // on.
    const QString alone = m_dir.filePath("torn-alone/list.json");
    QVERIFY(QDir().mkpath(QFileInfo(alone).path()));
    // Every byte where the build runs at full speed; under AddressSanitizer, whose bookkeeping
    // of every allocation makes each read a hundred times slower, every 23rd byte and the
    // last few.
#if defined(__SANITIZE_ADDRESS__)
    constexpr qsizetype Step = 23;
#else
    constexpr qsizetype Step = 1;
#endif
    // The cut is the number of bytes that survive. It starts at 0, a file that exists but is
    // empty, and stays below the full size.
    for (qsizetype cut = 0; cut < whole.size(); cut += cut + 8 >= whole.size() ? 1 : Step) {
        // Only the trailing line break may go without losing anything.
        if (whole.left(cut).trimmed() == whole.trimmed())
            continue;
        // Overwrites the file directly, not through ListFile::write, which would set the torn file
        // aside as the earlier list. That way the good earlier list is still there for the next
        // cut.
        QFile torn(path);
        QVERIFY(torn.open(QIODevice::WriteOnly | QIODevice::Truncate));
        torn.write(whole.left(cut));
        torn.close();
        const LoadedList loaded = ListFile::load(path);
        QVERIFY2(loaded.list && *loaded.list == before, qPrintable(QString("cut at %1").arg(cut)));
        // Falling back is not silent: the user has to learn that the latest changes are gone.
        QVERIFY(!loaded.message.isEmpty());

        QFile lone(alone);
        QVERIFY(lone.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lone.write(whole.left(cut));
        lone.close();
        const LoadedList empty = ListFile::load(alone);
        QVERIFY2(!empty.list, qPrintable(QString("cut at %1").arg(cut)));
        QVERIFY(empty.message.contains("starts empty"));
    }
}

void TestKeptList::unreadableLists_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("\x00\x01garbage", 9) << "not whole";
    QTest::newRow("another program's JSON")
            << QByteArray(R"({"entries": []})") << "not a list of this program";
    QTest::newRow("a later version of another shape")
            << QByteArray(
                       R"({"format": "cindervale-list", "version": 9, "profile": 0, "selected": -1,
                              "options": {}, "entries": {"waiting": []}})")
            << "newer version";
    QTest::newRow("an earlier version")
            << QByteArray(
                       R"({"format": "cindervale-list", "version": 0, "profile": 0, "selected": -1,
                              "options": {}, "entries": []})")
            << "another version";
    QTest::newRow("an option missing")
            << QByteArray(
                       R"({"format": "cindervale-list", "version": 1, "profile": 0, "selected": -1,
                              "options": {"videoCodec": "x"}, "entries": []})")
            << "resolution";
}

void TestKeptList::unreadableLists()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    // A folder for each row, named after its tag, so no row finds an earlier list to fall back on,
    // which would hide the message.
    const QString path =
            m_dir.filePath(QString("unreadable-%1/list.json").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // The loader is checked by itself first, then the same file goes through a window, so a
    // failure shows which of the two is at fault.
    const LoadedList loaded = ListFile::load(path);
    QVERIFY(!loaded.list);
    QVERIFY2(loaded.message.contains(reason), qPrintable(loaded.message));

    // The window starts with an empty list and tells why, once.
    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->keepList(path);
    QVERIFY(rig.boxes->waitForCount(1));
    QVERIFY2(rig.boxes->texts().constFirst().contains(reason),
             qPrintable(rig.boxes->texts().join('\n')));
    QCOMPARE(rig.window->sourceList()->entryCount(), 0);
    rig.close();
}

void TestKeptList::windowBringsItsListBack()
{
    const QString path = m_dir.filePath("window/list.json");
    const QString gone = QDir(m_dir.path()).filePath("gone.mkv");
    QVERIFY(QFile::copy(m_clipB, gone));
    const int mp4 = ProfileNames::find("MP4");
    {
        MainWindowRig rig;
        QVERIFY(rig.open());
        rig.window->keepList(path);
        rig.window->OnProfileSelected(mp4);
        QVERIFY(rig.window->profiles().typeText(ProfileSession::Option::VideoBitrate, "900"));
        QSignalSpy added(rig.window->sourceList(), &CVideoFileListBox::addingFinished);
        rig.window->sourceList()->addSourceFiles({m_clipA, m_notVideo, gone});
        QVERIFY(added.wait(30000));
        rig.window->sourceList()->selectEntry(0);
        rig.window->OnConvert();
        QTRY_COMPARE_WITH_TIMEOUT(rig.window->runFlags().m_bConverting.load(), 0, 60000);
        QVERIFY(rig.boxes->waitForCount(1));
        CVideoFileListBox &list = *rig.window->sourceList();
        QVERIFY2(list.entryStatus(0).startsWith("Converted: first.mp4, "),
                 qPrintable(list.entryStatus(0)));
        QVERIFY2(list.entryStatus(0).contains("fits: MPEG-4") ||
                         list.entryStatus(0).contains("fits: H.264"),
                 qPrintable(list.entryStatus(0)));
        QVERIFY2(list.entryStatus(1).startsWith("Failed: "), qPrintable(list.entryStatus(1)));
        // The file is written as things change, not at the end only.
        QTRY_COMPARE(keptState(keptEntries(path), 1), QString("failed"));
        rig.close();
    }
    QVERIFY(QFile::remove(gone));

    MainWindowRig rig;
    QVERIFY(rig.open());
    QSignalSpy added(rig.window->sourceList(), &CVideoFileListBox::addingFinished);
    rig.window->keepList(path);
    // A file named at start joins the list that comes back.
    rig.window->sourceList()->addSourceFiles({m_clipB});
    QVERIFY(added.wait(30000));
    CVideoFileListBox &list = *rig.window->sourceList();
    QCOMPARE(list.entryCount(), 4);
    QCOMPARE(list.entries().at(0)->source.path, m_clipA);
    QCOMPARE(list.entries().at(1)->source.path, m_notVideo);
    QCOMPARE(list.entries().at(2)->source.path, gone);
    QCOMPARE(list.entries().at(3)->source.path, m_clipB);
    QCOMPARE(list.entries().at(0)->status.state, EntryStatus::State::Converted);
    QVERIFY(list.entryStatus(0).startsWith("Converted: first.mp4"));
    QCOMPARE(list.entries().at(1)->status.state, EntryStatus::State::Failed);
    // Converted once, gone since: shown as missing, not dropped.
    QVERIFY2(list.entryStatus(2).startsWith("Missing"), qPrintable(list.entryStatus(2)));
    QCOMPARE(list.selectedEntry(), 2); // the run ended on it
    QCOMPARE(rig.window->profiles().currentProfile(), mp4);
    QCOMPARE(rig.window->profiles().text(ProfileSession::Option::VideoBitrate), QString("900"));
    QCOMPARE(rig.boxes->count(), 0);
    QTRY_COMPARE(keptEntries(path).size(), 4);
    rig.close();

    // Starting with an empty list forgets the kept one.
    MainWindowRig fresh;
    QVERIFY(fresh.open());
    fresh.window->keepList(path, false);
    QCOMPARE(fresh.window->sourceList()->entryCount(), 0);
    QVERIFY(!QFile::exists(path));
    fresh.close();
}

// The child half of killedInTheMiddleOfARun: starts the window over the list file, lists the
// clips, picks MP4 with a typed bit rate, converts, and waits to be killed.
static int convertAndWait(const QStringList &arguments)
{
    // The order is the one the parent passes: the list file, the output folder, then the clips
    // from index 2 on.
    const QString listPath = arguments.at(0);
    MainWindowRig rig;
    if (!rig.open())
        return 2;
    auto *output = qobject_cast<QLineEdit *>(
            ControlRegistry::findControl(rig.window.get(), MainIds::OutputFolder));
    // Puts the outputs in the parent's temporary folder and not beside the shared clips.
    output->setText(arguments.at(1));
    rig.window->keepList(listPath, false);
    rig.window->OnProfileSelected(ProfileNames::find("MP4"));
    rig.window->profiles().typeText(ProfileSession::Option::VideoBitrate, "700");
    QSignalSpy added(rig.window->sourceList(), &CVideoFileListBox::addingFinished);
    rig.window->sourceList()->addSourceFiles(arguments.mid(2));
    // The exit codes 2 and 3 tell a window that didn't open from files that were not added in
    // time. Either way the parent notices, because its polling loop fails as soon as the child
    // ends.
    if (!added.wait(30000))
        return 3;
    rig.window->sourceList()->selectEntry(0);
    rig.window->OnConvert();
    // Nothing quits this loop. It handles the events that the conversion and the keeping of the
    // list need until the parent kills the process.
    QEventLoop().exec();
    return 0;
}

void TestKeptList::killedInTheMiddleOfARun()
{
    // Long enough that the kill comes while the last file is being converted.
    const QString slow =
            TestMedia::clip("slow.mkv", 30.0, "640x360", "25", true, {"-c:v", "mpeg4"});
    QVERIFY2(!slow.isEmpty(), qPrintable(TestMedia::lastError()));
    const QString path = m_dir.filePath("killed/list.json");
    const QString out = m_dir.filePath("killed/out");
    QVERIFY(QDir().mkpath(out));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--convert-and-wait", path, out, m_clipA, m_clipB, slow});
    QVERIFY(child.waitForStarted());
    QDeadlineTimer deadline(120000);
    QJsonArray entries;
    while (!deadline.hasExpired()) {
        entries = keptEntries(path);
        // Files may be converted several at once on a machine of many cores: the short two
        // are done, whatever the order, while the long one still converts.
        if (entries.size() == 3 && keptState(entries, 0) == "converted" && keptState(entries, 1) == "converted" &&
            keptState(entries, 2) == "converting")
            break;
        QVERIFY(!child.waitForFinished(50));
    }
    QCOMPARE(keptState(entries, 0), QString("converted"));
    QCOMPARE(keptState(entries, 1), QString("converted"));
    QCOMPARE(keptState(entries, 2), QString("converting"));
    // Killed as a crash or a power cut ends it: nothing is written at the end.
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));

    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->keepList(path);
    CVideoFileListBox &list = *rig.window->sourceList();
    QCOMPARE(list.entryCount(), 3);
    for (int i : {0, 1}) {
        const SourceItem item = *list.entries().at(i);
        QCOMPARE(item.status.state, EntryStatus::State::Converted);
        QVERIFY2(QFileInfo(item.status.outputPath).size() == item.status.outputBytes,
                 qPrintable(item.status.outputPath));
        QVERIFY(item.status.detail.startsWith("fits: "));
    }
    // The entry the kill cut short waits for the next run.
    QCOMPARE(list.entries().at(2)->status.state, EntryStatus::State::Waiting);
    QCOMPARE(rig.window->profiles().currentProfile(), ProfileNames::find("MP4"));
    QCOMPARE(rig.window->profiles().text(ProfileSession::Option::VideoBitrate), QString("700"));
    rig.close();
}

void TestKeptList::waitingEntriesSayWhatARunWouldDo()
{
    // A phone's recording that already fits "Android" is copied; an MPEG-4 clip is not.
    const QString phone =
            TestMedia::clip("phone.mp4", 2.0, "640x360", "30", true,
                            {"-c:v", "libx264", "-profile:v", "high", "-pix_fmt", "yuv420p", "-c:a",
                             "aac", "-b:a", "96k", "-ar", "48000", "-ac", "2"});
    const QString old = TestMedia::clip("old.avi", 2.0, "320x240", "25", true, {"-c:v", "mpeg4"});
    QVERIFY2(!phone.isEmpty() && !old.isEmpty(), qPrintable(TestMedia::lastError()));
    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->OnProfileSelected(ProfileNames::find("Android"));
    QSignalSpy added(rig.window->sourceList(), &CVideoFileListBox::addingFinished);
    rig.window->sourceList()->addSourceFiles({phone, old});
    QVERIFY(added.wait(30000));
    CVideoFileListBox &list = *rig.window->sourceList();
    // The forecast needs the probed facts of the file and is worked out after the adding ends, so
    // it is polled and not read once.
    QTRY_VERIFY2(list.entryStatus(0).startsWith("Waiting: will copy picture and sound, about "),
                 qPrintable(list.entryStatus(0)));
    QTRY_VERIFY2(list.entryStatus(1).startsWith("Waiting: will convert, about "),
                 qPrintable(list.entryStatus(1)));

    // Copying turned off on the Output page: every entry is converted.
    rig.window->outputPage()->setCopyFitting(false);
    QTRY_VERIFY2(list.entryStatus(0).startsWith("Waiting: will convert"),
                 qPrintable(list.entryStatus(0)));
    rig.window->outputPage()->setCopyFitting(true);
    QTRY_VERIFY(list.entryStatus(0).startsWith("Waiting: will copy"));
    // A typed bit rate is the user's: the picture is converted, and the size follows the rate.
    QVERIFY(rig.window->profiles().typeText(ProfileSession::Option::VideoBitrate, "8000"));
    // 8000 kbit/s over 2 seconds is 16,000 kbit, or 2,000,000 bytes, and the copied sound at 96
    // kbit/s adds about 24,000. The estimate therefore starts with 2, where one taken from the
    // small source would not.
    QTRY_VERIFY2(list.entryStatus(0).startsWith(
                         "Waiting: will convert the picture, copy the sound, about 2"),
                 qPrintable(list.entryStatus(0)));
    // A value a run would refuse: no promise at all.
    QVERIFY(rig.window->profiles().typeText(ProfileSession::Option::VideoBitrate, "abc"));
    // The earlier forecast has to be cleared, not left standing beside a value that can't be used.
    QTRY_COMPARE(list.entryStatus(0), QString());
    rig.close();
}

void TestKeptList::cutEntriesComeBackWithTheirCut()
{
    // A recording that fits "Android" would be copied whole; cut, it is converted, and the
    // entry says what of it is kept and how long that lasts.
    const QString phone =
            TestMedia::clip("phone.mp4", 2.0, "640x360", "30", true,
                            {"-c:v", "libx264", "-profile:v", "high", "-pix_fmt", "yuv420p", "-c:a",
                             "aac", "-b:a", "96k", "-ar", "48000", "-ac", "2"});
    QVERIFY2(!phone.isEmpty(), qPrintable(TestMedia::lastError()));
    const QString path = m_dir.filePath("cut/list.json");
    ListFile kept;
    kept.profile = ProfileNames::find("Android");
    const CutRangeList cuts{{400, 1200}, {1500, 1900}};
    kept.entries = {{phone, {}, cuts}};
    QString error;
    QVERIFY2(kept.write(path, &error), qPrintable(error));
    {
        MainWindowRig rig;
        QVERIFY(rig.open());
        rig.window->keepList(path);
        CVideoFileListBox &list = *rig.window->sourceList();
        QTRY_COMPARE(list.entryCount(), 1);
        QTRY_VERIFY(allProbed(list));
        rig.window->OnProfileSelected(ProfileNames::find("Android"));
        QCOMPARE(list.entries().at(0)->source.cuts, cuts);
        QTRY_VERIFY2(list.entryStatus(0).startsWith(QStringLiteral(
                             "Waiting: cut: 00:00:00.400\u201300:00:01.200, 1 more, lasts "
                             "00:00:01.200; will convert, about ")),
                     qPrintable(list.entryStatus(0)));
        rig.close();
    }
    const std::optional<ListFile> back = readList(path);
    QVERIFY(back);
    QCOMPARE(back->entries.size(), 1);
    QCOMPARE(back->entries.first().cuts, cuts);
}

void TestKeptList::entryMenu()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    QSignalSpy added(rig.window->sourceList(), &CVideoFileListBox::addingFinished);
    CVideoFileListBox &list = *rig.window->sourceList();
    list.addSourceFiles({m_clipA, m_clipB, m_notVideo});
    QVERIFY(added.wait(30000));
    EntryStatus converted;
    converted.state = EntryStatus::State::Converted;
    converted.outputPath = m_clipA;
    converted.outputBytes = QFileInfo(m_clipA).size();
    list.entries().setStatus(1, converted);

    {
        QMenu menu;
        EntryMenu::fill(menu, list, rig.window->preview(), 1);
        QVERIFY(action(menu, "Open the output's folder")->isEnabled());
        QVERIFY(action(menu, "Play the output")->isEnabled());
        QVERIFY(action(menu, "Open the source's folder")->isEnabled());
        action(menu, "Move to top")->trigger();
    }
    QCOMPARE(list.entries().at(0)->source.path, m_clipB);
    QCOMPARE(list.selectedEntry(), 0);
    {
        QMenu menu;
        EntryMenu::fill(menu, list, rig.window->preview(), 2);
        // A failed or waiting entry has no output to show.
        QVERIFY(!action(menu, "Open the output's folder")->isEnabled());
        QVERIFY(action(menu, "Move to top")->isEnabled());
        action(menu, "Remove")->trigger();
    }
    QCOMPARE(list.entryCount(), 2);
    {
        QMenu menu;
        EntryMenu::fill(menu, list, rig.window->preview(), -1);
        QVERIFY(!action(menu, "Preview"));
        QVERIFY(action(menu, "Clear converted")->isEnabled());
        action(menu, "Clear converted")->trigger();
    }
    QCOMPARE(list.entryCount(), 1);
    QCOMPARE(list.entries().at(0)->source.path, m_clipA);
    {
        QMenu menu;
        EntryMenu::fill(menu, list, rig.window->preview(), 0);
        QVERIFY(!action(menu, "Clear converted")->isEnabled());
        QVERIFY(action(menu, "Preview")->isEnabled());
    }
    rig.close();
}

void TestKeptList::outputPageSettingsAreKept()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    OutputOptionsPage *page = rig.window->outputPage();
    QCOMPARE(rig.window->optionSheet()->tabText(2), QString("Output"));
    page->speedBox()->setCurrentIndex(0);
    page->copyBox()->setChecked(false);
    page->keepListBox()->setChecked(false);
    // Opened while the window is still up, which shows that each change is stored at once and not
    // on closing. The check boxes are stored as 0 or 1.
    QSettings raw(rig.settingsPath(), QSettings::IniFormat);
    QCOMPARE(raw.value("Speed").toInt(), 0);
    QCOMPARE(raw.value("CopyFitting").toInt(), 0);
    QCOMPARE(raw.value("KeepList").toInt(), 0);
    rig.close();

    // The second window gets the first one's settings as bytes, so its page can only show what was
    // really saved.
    QFile saved(rig.settingsPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    MainWindowRig again;
    QVERIFY(again.open(ProfileSession::defaultDataFolder(), saved.readAll()));
    QCOMPARE(again.window->outputPage()->speed(), EncoderSpeed::Faster);
    QCOMPARE(again.window->outputPage()->copyFitting(), false);
    QCOMPARE(again.window->outputPage()->keepList(), false);
    again.close();
}

void TestKeptList::thousandsComeBackAtOnce()
{
    constexpr int Count = 5000;
    const QString path = m_dir.filePath("thousands/list.json");
    const ListFile kept = manyEntries(m_dir.filePath("thousands/files"), m_clipA, Count);
    QString error;
    QVERIFY2(kept.write(path, &error), qPrintable(error));

    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->keepList(path);
    // Every entry is there as the call returns, as it was kept, its file not probed yet.
    CVideoFileListBox &list = *rig.window->sourceList();
    QCOMPARE(list.entryCount(), Count);
    QCOMPARE(listedEntries(list), kept.entries);
    QCOMPARE(list.selectedEntry(), Count - 2);
    QVERIFY(list.isRestoring());
    QVERIFY(list.entryStatus(2).startsWith("Failed: the encoder failed on 2"));
    QVERIFY(list.entryStatus(1).startsWith("Converted: clip 1.mp4"));

    // The window answers while the files are probed...
    bool handled = false;
    QTimer::singleShot(0, rig.window.get(), [&handled] { handled = true; });
    QTRY_VERIFY_WITH_TIMEOUT(handled, 10000);
    QVERIFY(list.isRestoring());
    // ... and their facts come in, with what a run would do with the waiting ones.
    QTRY_VERIFY_WITH_TIMEOUT(list.entries().at(0)->probed, 30000);
    QVERIFY2(list.entryText(0).contains("(160 x 120, "), qPrintable(list.entryText(0)));
    QTRY_VERIFY2(list.entryStatus(0).startsWith("Waiting: will "), qPrintable(list.entryStatus(0)));
    // What is kept meanwhile is the whole list.
    QTRY_VERIFY_WITH_TIMEOUT(readList(path) && readList(path)->entries == kept.entries, 10000);
    rig.close();
}

void TestKeptList::cancelWhileRestoringKeepsEveryEntry()
{
    constexpr int Count = 30;
    const QString path = m_dir.filePath("cancelled/list.json");
    const ListFile kept = manyEntries(m_dir.filePath("cancelled/files"), m_clipA, Count);
    QString error;
    QVERIFY2(kept.write(path, &error), qPrintable(error));

    // Files that answer slowly: after the first two, probes wait at a gate (made before the
    // window, which outlives them with its probes).
    QSemaphore gate;
    // Atomic because probes may run on several threads at once.
    std::atomic<int> calls{0};
    MainWindowRig rig;
    QVERIFY(rig.open());
    CVideoFileListBox &list = *rig.window->sourceList();
    // The gate and the counter are captured by reference, so both must live as long as any probe.
    list.setProbeFunction([&](const QString &file, int w, int h, MediaInfo &info,
                              const std::atomic<bool> *cancel) {
        // fetch_add returns the count before the call: the first two probes see 0 and 1 and go on,
        // the third sees 2 and waits. The 30-second limit keeps a failed test from hanging if the
        // gate is never opened.
        if (calls.fetch_add(1) >= 2)
            gate.tryAcquire(1, 30000);
        return ProbeMediaFile(file, w, h, info, cancel);
    });
    // Without a delay the dialog appears at once, so the test doesn't depend on how long adding
    // takes.
    list.setProgressDelay(0);
    rig.window->keepList(path);
    QCOMPARE(list.entryCount(), Count);

    // A file added meanwhile shows "Adding files...", whose Cancel the user presses.
    list.addSourceFiles({m_clipB});
    QTRY_VERIFY(list.progressDialog() && list.progressDialog()->isVisible());
    QCOMPARE(list.progressDialog()->labelText(), QStringLiteral("Adding files..."));
    const auto buttons = list.progressDialog()->findChildren<QPushButton *>();
    QVERIFY(!buttons.isEmpty());
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    // Opened only after the click, so the cancel falls while probes are held up. A waiting probe
    // takes one permit, and 1000 is far more than the 31 files need.
    gate.release(1000);
    // Adding is over as soon as the click has been handled, while the restoring goes on by itself.
    QVERIFY(!list.isAdding());

    // Every kept entry stays, as it was kept, in the window and in the file.
    QCOMPARE(listedEntries(list), kept.entries);
    QTRY_VERIFY(readList(path) && readList(path)->entries == kept.entries);
    // Their probes were not what was cancelled.
    QTRY_VERIFY_WITH_TIMEOUT(allProbed(list), 30000);
    QVERIFY(!list.isRestoring());
    QCOMPARE(listedEntries(list), kept.entries);
    rig.close();
}

void TestKeptList::endsPromptlyWhileRestoring()
{
    // The program itself over a kept list of 5,000 entries; asked to end while it probes them.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString settingsFile = home.filePath("config/Cindervale/Settings.conf");
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile).path()));
    QFile settings(settingsFile);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nUpdate=0\n");
    settings.close();
    const QString path = home.filePath("data/Cindervale/list.json");
    const ListFile kept = manyEntries(home.filePath("files"), m_clipA, 5000);
    QString error;
    QVERIFY2(kept.write(path, &error), qPrintable(error));
    QVERIFY(QFile::remove(path + ".previous") || !QFile::exists(path + ".previous"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(ProgramRun::program(), QStringList());
    QVERIFY(program.waitForStarted());
    // The list is kept again as soon as it is back, the one before set beside it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path + ".previous"), 60000);
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const std::optional<ListFile> left = readList(path);
    QVERIFY(left);
    QCOMPARE(left->entries, kept.entries);
}

int main(int argc, char *argv[])
{
    // Looked for before Qt Test sees the arguments, since it would reject an option it doesn't
    // know. At least the list file and the output folder have to follow.
    if (argc >= 4 && qstrcmp(argv[1], "--convert-and-wait") == 0) {
        // Has to be set before the QApplication is made, which picks its platform plugin then. The
        // child thus needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        // Set again because test mode belongs to a process and the child doesn't inherit it from
        // its parent.
        QStandardPaths::setTestModeEnabled(true);
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return convertAndWait(arguments);
    }
    QApplication app(argc, argv);
    TestKeptList test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keptlist.moc"
