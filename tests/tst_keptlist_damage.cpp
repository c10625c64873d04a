// The kept list damaged or hostile: entries with values of the wrong type or out of every
// range are left out and named while the others come back; a frame that cannot be read is
// refused whole; texts of every kind come back as they went; and a write that fails (a full
// disk) never leaves the user without a good list.
#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "MainWindowRig.h"
#include "TestMedia.h"
#include "entries/kept/ListFile.h"
#include "entries/kept/ListKeeper.h"

namespace {

// Spliced whole into each list by listText. Some rows damage it by replacing the exact text
// "videoCodec": "H.264", so its spelling and spacing must match theirs; a replace that finds
// nothing would leave the frame good.
const QByteArray Options = R"("options": {"videoCodec": "H.264", "resolution": "Keep original",
    "videoBitrate": "1000", "frameRate": "N/A", "audioCodec": "AAC", "audioBitrate": "128",
    "sampleRate": "44100"})";

// A list file's text around the given entries (JSON values, in order).
QByteArray listText(const QList<QByteArray> &entries, const QByteArray &profile = "1",
                    const QByteArray &selected = "-1", const QByteArray &version = "1")
{
    // The entries go in as raw JSON, so a row can pass a number, null or a half-formed object
    // where an entry belongs.
    QByteArrayList parts = entries;
    // Profile, selection and version are pasted in unquoted for the same reason: 1e300 arrives as
    // a number, while a value passed with its own quotes arrives as a text.
    return R"({"format": "cindervale-list", "version": )" + version + R"(, "profile": )" + profile +
           R"(, "selected": )" + selected + ", " + Options + R"(, "entries": [)" +
           parts.join(", ") + "]}";
}

// The name and state are not escaped, so they must hold no quotes or backslashes. The optional
// fields (output, bytes, detail, cut) are left off, and an entry without them is still a good one.
QByteArray entry(const QByteArray &name, const QByteArray &state = "waiting")
{
    return R"({"path": "/videos/)" + name + R"(", "state": ")" + state + R"("})";
}

// Writes with plain QFile instead of ListFile::write, so that damaged bytes reach the disk exactly
// as the row has them.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A file's bytes; nothing when it is not there.
std::optional<QByteArray> bytesOf(const QString &path)
{
    QFile file(path);
    // An empty file gives an empty array and a missing one gives nullopt, so the two never compare
    // equal. A comparison with nullopt also lets a test say "not these bytes" about a file that
    // may not exist.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Keeps the order of the entries, so comparing two of these checks the order as well as the names.
QStringList pathsOf(const ListFile &list)
{
    QStringList paths;
    for (const CVideoFileListBox::KeptEntry &e : list.entries)
        paths << e.path;
    return paths;
}

// Builds a good list without going through JSON. Each entry is failed and has a detail, so
// comparing whole lists covers the status and not the path alone.
ListFile listOf(const QStringList &names)
{
    ListFile list;
    list.profile = 1;
    // Given by position, with the same seven values in the same order as in Options.
    list.options = {"H.264", "Keep original", "1000", "N/A", "AAC", "128", "44100"};
    for (const QString &name : names) {
        CVideoFileListBox::KeptEntry e{"/videos/" + name, {}};
        e.status.state = EntryStatus::State::Failed;
        e.status.detail = "the encoder failed";
        list.entries << e;
    }
    return list;
}

} // namespace

// Qt Test runs each slot once for every row of the _data slot named after it. The tests share one
// temporary folder but put their lists under names of their own, since a list file also gets
// neighbours (.previous, .broken) that would change what another test loads.
class TestKeptListDamage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void badEntriesAreLeftOutAndNamed_data();
    void badEntriesAreLeftOutAndNamed();
    void damagedFramesAreRefused_data();
    void damagedFramesAreRefused();
    void numbersOutOfTheirRangeAreNotTaken();
    void textsOfEveryKindComeBack();
    void windowListsWhatItCouldRead();
    void damagedListIsPutAsideNotWrittenOver_data();
    void damagedListIsPutAsideNotWrittenOver();
    void aGoodListOutlivesAFailedWrite_data();
    void aGoodListOutlivesAFailedWrite();

private:
    // Removed with all it holds when the test object is destroyed, so the small disk mounted
    // inside it must be unmounted before then.
    QTemporaryDir m_dir;
};

void TestKeptListDamage::initTestCase()
{
    // Points the standard locations at test folders before any window opens, so the tests stay
    // away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestKeptListDamage::badEntriesAreLeftOutAndNamed_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<QString>("named"); // how the entry is named, then ": " and why
    QTest::addColumn<QString>("why");

    // Everything but the size is good here, so the size alone can be the reason the entry is left
    // out.
    const auto converted = [](const QByteArray &bytes) {
        return R"({"path": "/videos/bad.mkv", "state": "converted", "output": "/out/bad.mp4",
                   "bytes": )" +
               bytes + "}";
    };
    // Positions are counted from one, and the bad entry is the second of three. The path follows
    // in brackets when the entry has one that can be read.
    const QString sized = "entry 2 (/videos/bad.mkv)";
    const QString notBytes = "its size is not a whole number of bytes";
    QTest::newRow("size 1e300") << converted("1e300") << sized << notBytes;
    QTest::newRow("size -1e300") << converted("-1e300") << sized << notBytes;
    // Whole and positive, but beyond what a signed 64-bit number holds (about 9.2e18), so it must
    // be refused before any conversion to one.
    QTest::newRow("size 1e20") << converted("1e20") << sized << notBytes;
    // The next double above 2^53, the largest size taken. 2^53 + 1 would not do as a row: as a
    // double it rounds to 2^53, which is in range.
    QTest::newRow("size 2^53 + 2") << converted("9007199254740994") << sized << notBytes;
    QTest::newRow("size -1") << converted("-1") << sized << notBytes;
    QTest::newRow("size 1.5") << converted("1.5") << sized << notBytes;
    QTest::newRow("size the text NaN") << converted(R"("NaN")") << sized << notBytes;
    QTest::newRow("size the text Infinity") << converted(R"("Infinity")") << sized << notBytes;
    // A text is not converted, even when it spells a good number.
    QTest::newRow("size the text 12") << converted(R"("12")") << sized << notBytes;
    QTest::newRow("size true") << converted("true") << sized << notBytes;
    // A size that is there but null is an error, unlike one that is absent: last.mkv is converted,
    // has no size, and comes back.
    QTest::newRow("size null") << converted("null") << sized << notBytes;
    QTest::newRow("size a list") << converted("[1]") << sized << notBytes;

    // With no readable path there is nothing to put in brackets, so the entry is named by its
    // position alone.
    QTest::newRow("path a number") << QByteArray(R"({"path": 12, "state": "waiting"})") << "entry 2"
                                   << "it names no file";
    QTest::newRow("path empty") << QByteArray(R"({"path": "", "state": "waiting"})") << "entry 2"
                                << "it names no file";
    QTest::newRow("path missing") << QByteArray(R"({"state": "waiting"})") << "entry 2"
                                  << "it names no file";
    QTest::newRow("path an object")
            << QByteArray(R"({"path": {"a": 1}, "state": "waiting"})") << "entry 2"
            << "it names no file";
    // The path has 40,001 characters. It is named by its first 200, the slash and 199 letters, and
    // then an ellipsis, so that one damaged entry cannot fill the message.
    QTest::newRow("path longer than any")
            << R"({"path": "/)" + QByteArray(40000, 'p') + R"(", "state": "waiting"})"
            << "entry 2 (/" + QString(199, 'p') + QChar(0x2026) + ")"
            << "it names no file";

    QTest::newRow("state a number") << QByteArray(R"({"path": "/videos/bad.mkv", "state": 1})")
                                    << sized << "it has no state";
    // A state the program does not know is reported just like a missing one; it is not turned into
    // a default such as waiting.
    QTest::newRow("state unknown") << entry("bad.mkv", "half done") << sized << "it has no state";
    QTest::newRow("state missing")
            << QByteArray(R"({"path": "/videos/bad.mkv"})") << sized << "it has no state";

    QTest::newRow("output a number")
            << QByteArray(R"({"path": "/videos/bad.mkv", "state": "stopped", "output": 3})")
            << sized << "its output is not a file name";
    QTest::newRow("detail a number")
            << QByteArray(R"({"path": "/videos/bad.mkv", "state": "failed", "detail": 3})") << sized
            << "its detail is not a text";
    // One character over the bound. A detail of exactly MaxTextLength is read back, as
    // textsOfEveryKindComeBack checks.
    QTest::newRow("detail longer than any written")
            << R"({"path": "/videos/bad.mkv", "state": "failed", "detail": ")" +
                       QByteArray(ListFile::MaxTextLength + 1, 'd') + R"("})"
            << sized << "its detail is too long";
    // Shown on the entry's line, 50 MB of it froze the window for minutes.
    QTest::newRow("detail of 50 MB")
            << R"({"path": "/videos/bad.mkv", "state": "failed", "detail": ")" +
                       QByteArray(50 * 1000 * 1000, 'd') + R"("})"
            << sized << "its detail is too long";

    // Both times are well formed; only their order is wrong, from 3 s back to 2 s.
    QTest::newRow("cut that ends before it starts")
            << QByteArray(R"({"path": "/videos/bad.mkv", "state": "waiting",
                             "cut": "00:00:03.000-00:00:02.000"})")
            << sized << "its cut is not a list of ranges";
    QTest::newRow("cut a number")
            << QByteArray(R"({"path": "/videos/bad.mkv", "state": "waiting", "cut": 3})") << sized
            << "its cut is not a list of ranges";

    // Values that are not objects still take up a position, so the entries after them keep their
    // numbers in the messages.
    QTest::newRow("a number") << QByteArray("7") << "entry 2"
                              << "it is not an entry";
    QTest::newRow("a list") << QByteArray(R"(["/videos/bad.mkv", "waiting"])") << "entry 2"
                            << "it is not an entry";
    QTest::newRow("null") << QByteArray("null") << "entry 2"
                          << "it is not an entry";
}

void TestKeptListDamage::badEntriesAreLeftOutAndNamed()
{
    QFETCH(QByteArray, bad);
    QFETCH(QString, named);
    QFETCH(QString, why);

    // The entry before the bad one is selected, the one after it is not: the selection stays
    // on its entry.
    const QByteArray text =
            listText({entry("first.mkv"), bad, entry("last.mkv", "converted")}, "1", "2");
    QString problem;
    QStringList leftOut;
    const std::optional<ListFile> list = ListFile::fromJson(text, &problem, &leftOut);
    QVERIFY2(list, qPrintable(problem));
    QCOMPARE(pathsOf(*list), QStringList({"/videos/first.mkv", "/videos/last.mkv"}));
    // The entry after the bad one must come back with its own state, not only its path.
    QCOMPARE(list->entries.at(1).status.state, EntryStatus::State::Converted);
    // The text selects 2, which is last.mkv counted from zero. With the bad entry gone last.mkv
    // stands at 1, so the selection has to move down with it.
    QCOMPARE(list->selected, 1);
    // Compared whole: exactly one entry is named, and neither good neighbour is reported.
    QCOMPARE(leftOut, QStringList{named + ": " + why});

    // From the disk, the user is told.
    const QString path = m_dir.filePath(QString("bad-%1.json").arg(QTest::currentDataTag()));
    QVERIFY(writeAll(path, text));
    const LoadedList loaded = ListFile::load(path);
    // An entry left out does not make the file count as broken: the frame was read, so the list
    // comes from this file and not from the one kept before it.
    QVERIFY(loaded.list && loaded.currentIsWhole);
    QCOMPARE(loaded.list->entries.size(), 2);
    QVERIFY2(loaded.message.startsWith("Entries of the kept list that could not be read were "
                                       "left out:\n\n" +
                                       named + ": " + why),
             qPrintable(loaded.message.left(300)));
    // One row's file is over 50 MB, so each is removed at once and not left until the folder goes.
    QFile::remove(path);
}

void TestKeptListDamage::damagedFramesAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    // The one entry is good, so only the frame around it can be the reason for a refusal.
    const QList<QByteArray> entries{entry("a.mkv")};
    QTest::newRow("version 1e300") << listText(entries, "1", "-1", "1e300") << "another version";
    QTest::newRow("version as a text")
            << listText(entries, "1", "-1", R"("1")") << "another version";
    QTest::newRow("profile 1e300") << listText(entries, "1e300") << "not a whole number";
    QTest::newRow("profile -1e300") << listText(entries, "-1e300") << "not a whole number";
    QTest::newRow("profile 2.5") << listText(entries, "2.5") << "not a whole number";
    // Whole, but below -1, the value that stands for a profile the program does not have.
    QTest::newRow("profile -2") << listText(entries, "-2") << "not a whole number";
    QTest::newRow("selection 1e20") << listText(entries, "1", "1e20") << "not a whole number";
    // A value of the wrong type counts as missing, while a number out of range, as in the row
    // before, is called not a whole number.
    QTest::newRow("selection as a text")
            << listText(entries, "1", R"("0")") << "a part of it is missing";
    QTest::newRow("option of 5,000 characters")
            << QByteArray(listText(entries))
                       .replace(R"("videoCodec": "H.264")",
                                R"("videoCodec": ")" + QByteArray(5000, 'c') + '"')
            << R"(the option "videoCodec" is not)";
    QTest::newRow("option a number")
            << QByteArray(listText(entries))
                       .replace(R"("videoCodec": "H.264")", R"("videoCodec": 264)")
            << R"(the option "videoCodec" is not)";
    // The JSON reader has a nesting bound of its own.
    QTest::newRow("nested 100,000 deep") << QByteArray(listText({QByteArray("[").repeated(100000) +
                                                                 QByteArray("]").repeated(100000)}))
                                         << "it is not whole";
    // Spaces after the closing brace are still valid JSON, so nothing but the size can refuse this
    // text.
    QTest::newRow("larger than a list may be")
            << listText(entries) + QByteArray(ListFile::MaxBytes, ' ') << "larger than the 64 MB";
}

void TestKeptListDamage::damagedFramesAreRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    // Each row has a folder of its own because a previous list is put beside the damaged one
    // later. The row's name becomes part of the path, so it must not contain a slash.
    const QString path = m_dir.filePath(QString("frame-%1/list.json").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(writeAll(path, text));
    const LoadedList loaded = ListFile::load(path);
    // No previous list exists yet, so there is nothing to fall back on and no list comes back at
    // all.
    QVERIFY(!loaded.list);
    QVERIFY2(loaded.message.contains(reason), qPrintable(loaded.message.left(300)));

    // With a good list kept before it, that one comes back.
    QString error;
    const ListFile before = listOf({"before.mkv"});
    // The name load turns to when the current file is refused.
    QVERIFY(writeAll(path + ".previous", before.toJson()));
    const LoadedList fallen = ListFile::load(path);
    // The cleared flag is how a caller learns that the list came from the previous file. The
    // message must still say why the current one was refused.
    QVERIFY(fallen.list && !fallen.currentIsWhole);
    QCOMPARE(*fallen.list, before);
    QVERIFY2(fallen.message.contains(reason), qPrintable(fallen.message.left(300)));
    QVERIFY(QDir(QFileInfo(path).path()).removeRecursively());
}

void TestKeptListDamage::numbersOutOfTheirRangeAreNotTaken()
{
    // In range but not the program's: a profile it does not have, a selection past the end.
    QString problem;
    std::optional<ListFile> list =
            ListFile::fromJson(listText({entry("a.mkv")}, "4000", "7"), &problem);
    QVERIFY2(list, qPrintable(problem));
    // 4000 is a whole number, so the frame stands, but it is no profile of the program and becomes
    // -1. The selection 7 in a list of one entry ends the same way.
    QCOMPARE(list->profile, -1);
    QCOMPARE(list->selected, -1);
    // The largest size kept exactly, and the sizes as they were written.
    const QByteArray largest =
            R"({"path": "/videos/big.mkv", "state": "converted", "bytes": 9007199254740992})";
    list = ListFile::fromJson(listText({largest}, "0", "0"), &problem);
    QVERIFY2(list, qPrintable(problem));
    QCOMPARE(list->entries.first().status.outputBytes, Q_INT64_C(9007199254740992));
    // Zero is a real profile and a real selection, and must not be mistaken for none.
    QCOMPARE(list->profile, 0);
    QCOMPARE(list->selected, 0);
    // Writing and reading again must give the same list, which fails if the 16 digits of the size
    // are rounded on the way out.
    const std::optional<ListFile> again = ListFile::fromJson(list->toJson(), &problem);
    QVERIFY2(again, qPrintable(problem));
    QCOMPARE(*again, *list);
}

void TestKeptListDamage::textsOfEveryKindComeBack()
{
    // Holds what JSON must escape (quote, backslash), a line separator that is legal in JSON but
    // not in every reader of it, and a character outside the 16-bit range, which a QString stores
    // as two units.
    QString awkward = QStringLiteral("a\"b\\c/d\te\nf\rg h\u00e4\u2028\U0001F600 ");
    // All control characters from 0 to 0x1f, which JSON allows only in escaped form. The zero also
    // shows up any step that treats the text as ending at a null.
    for (char16_t c = 0; c < 0x20; ++c)
        awkward += QChar(c);
    awkward += QChar(0x7f);
    ListFile list = listOf({awkward + ".mkv", "plain.mkv"});
    list.options.videoBitrate = awkward;
    list.entries[0].status.state = EntryStatus::State::Stopped;
    list.entries[0].status.outputPath = "/out/" + awkward;
    list.entries[0].status.outputBytes = 1;
    list.entries[0].status.detail = awkward;
    list.selected = 1;

    const QByteArray text = list.toJson();
    // Whatever reads JSON reads it.
    QJsonParseError error;
    // Read with Qt's own parser first: fromJson alone could not show that the text is proper JSON,
    // only that it undoes what toJson did.
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.object()
                     .value("entries")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("detail")
                     .toString(),
             awkward);
    QString problem;
    const std::optional<ListFile> back = ListFile::fromJson(text, &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(*back, list);

    // A detail longer than is read back is written cut to what is read.
    list.entries[0].status.detail = QString(ListFile::MaxTextLength + 10, 'x');
    const std::optional<ListFile> cut = ListFile::fromJson(list.toJson(), &problem);
    QVERIFY2(cut, qPrintable(problem));
    // Both entries must be there: had toJson written the ten extra characters, fromJson would have
    // left the first entry out for a detail that is too long.
    QCOMPARE(cut->entries.size(), 2);
    QCOMPARE(cut->entries[0].status.detail, QString(ListFile::MaxTextLength, 'x'));
}

void TestKeptListDamage::windowListsWhatItCouldRead()
{
    const QString path = m_dir.filePath("window/list.json");
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(writeAll(
            path, listText({entry("one.mkv", "failed"),
                            R"({"path": "/videos/huge.mkv", "state": "converted", "bytes": 1e300})",
                            entry("two.mkv"), R"({"path": 12, "state": "waiting"})"})));
    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->keepList(path);
    CVideoFileListBox &list = *rig.window->sourceList();
    // Of the four entries in the file, the first and third are good.
    QCOMPARE(list.entryCount(), 2);
    QCOMPARE(list.entries().at(0)->source.path, QString("/videos/one.mkv"));
    QCOMPARE(list.entries().at(1)->source.path, QString("/videos/two.mkv"));
    QVERIFY(rig.boxes->waitForCount(1));
    const QString box = rig.boxes->texts().first();
    // The numbers are positions in the file, not in the window: the last entry is called 4
    // although only two are listed.
    QVERIFY2(box.contains("entry 2 (/videos/huge.mkv): its size is not a whole number of bytes") &&
                     box.contains("entry 4: it names no file"),
             qPrintable(box));
    // What is kept from now on is what the window shows.
    QTRY_COMPARE(QJsonDocument::fromJson([&] {
                     QFile file(path);
                     return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                 }())
                         .object()
                         .value("entries")
                         .toArray()
                         .size(),
                 2);
    rig.close();
}

void TestKeptListDamage::damagedListIsPutAsideNotWrittenOver_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("told");      // a part of what the user is told about it
    QTest::addColumn<bool>("asideEarlier"); // a list put aside at an earlier start is there

    const QList<QByteArray> three{entry("a.mkv"), entry("b.mkv", "converted"), entry("c.mkv")};
    const QStringList all{"/videos/a.mkv", "/videos/b.mkv", "/videos/c.mkv"};
    // The entries of a newer version are listed, yet its file is put aside, since a write by this
    // version would replace it with a list in the older form.
    QTest::newRow("newer version")
            << listText(three, "1", "-1", "2") << all << "written by a newer version" << false;
    QTest::newRow("newer version, a list put aside before")
            << listText(three, "1", "-1", "2") << all << "written by a newer version" << true;
    // Its options are not this version's: the entries come back all the same.
    QTest::newRow("newer version with options of its own")
            << QByteArray(listText(three, "1", "2", "3"))
                       .replace(R"("options": {"videoCodec")",
                                R"("options": {"codec": {}, "videoCodec")")
                       .replace(R"("videoCodec": "H.264")", R"("videoCodec": {"name": "H.264"})")
            << all << "written by a newer version" << false;
    QTest::newRow("newer version of another shape")
            << QByteArray(R"({"format": "cindervale-list", "version": 2, "lists": []})")
            << QStringList{} << "in a form this one does not read" << false;
    // The good entries are listed and the file is put aside all the same, because the entry left
    // out exists nowhere else.
    QTest::newRow("one field missing from one entry")
            << listText({entry("a.mkv"), R"({"path": "/videos/b.mkv"})", entry("c.mkv")})
            << QStringList{"/videos/a.mkv", "/videos/c.mkv"}
            << "entry 2 (/videos/b.mkv): it has no state" << false;
    // The first 150 bytes end inside the options, before any entry, so nothing can be listed.
    QTest::newRow("truncated") << listText(three).left(150) << QStringList{} << "it is not whole"
                               << false;
    QTest::newRow("not an object") << QByteArray(R"(["/videos/a.mkv"])") << QStringList{}
                                   << "it is not a list of this program" << false;
    // The extra brace at the end closes the object opened in place of the array. The text stays
    // valid JSON, and only the type of "entries" is wrong.
    QTest::newRow("entries not an array")
            << QByteArray(listText(three)).replace(R"("entries": [)", R"("entries": {"x": [)") + "}"
            << QStringList{} << "a part of it is missing" << false;
    QTest::newRow("an entry of the wrong type")
            << listText({entry("a.mkv"), "\"/videos/b.mkv\"", entry("c.mkv")})
            << QStringList{"/videos/a.mkv", "/videos/c.mkv"} << "entry 2: it is not an entry"
            << false;
}

void TestKeptListDamage::damagedListIsPutAsideNotWrittenOver()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, listed);
    QFETCH(QString, told);
    QFETCH(bool, asideEarlier);

    const QString folder = m_dir.filePath(QString("aside-%1").arg(QTest::currentDataTag()));
    const QString path = folder + "/list.json";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeAll(path, text));
    const QByteArray earlier = "a list put aside at an earlier start";
    if (asideEarlier)
        QVERIFY(writeAll(path + ".broken", earlier));
    // The first free name is taken: .broken, or .broken2 when a list from an earlier start already
    // holds the first.
    const QString aside = path + (asideEarlier ? ".broken2" : ".broken");

    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->keepList(path);
    CVideoFileListBox &list = *rig.window->sourceList();
    QStringList shown;
    for (int pos = 0; pos < list.entryCount(); ++pos)
        shown << list.entries().at(pos)->source.path;
    QCOMPARE(shown, listed);
    QVERIFY(rig.boxes->waitForCount(1));
    const QString box = rig.boxes->texts().first();
    QVERIFY2(box.contains(told), qPrintable(box));
    QVERIFY2(box.contains(QString("was put aside as \"%1\"").arg(aside)), qPrintable(box));

    // The first write after the start makes a new list; the one found stays as it was.
    rig.window->listKeeper()->changed();
    QVERIFY2(rig.window->listKeeper()->writeNow(),
             qPrintable(rig.window->listKeeper()->lastError()));
    // Byte for byte, so the file was kept as found and not read and written again.
    QCOMPARE(bytesOf(aside), std::optional<QByteArray>(text));
    if (asideEarlier)
        QCOMPARE(bytesOf(path + ".broken"), std::optional<QByteArray>(earlier));
    const LoadedList loaded = ListFile::load(path);
    // The new list must load with nothing to report, or the user would be told of the same damage
    // at the next start.
    QVERIFY2(loaded.list && loaded.currentIsWhole && loaded.message.isEmpty(),
             qPrintable(loaded.message));
    QCOMPARE(pathsOf(*loaded.list), listed);
    // Nor is what was damaged kept as the list before the new one (a write of the window's
    // own may have come first, and be kept there).
    QVERIFY(bytesOf(path + ".previous") != std::optional<QByteArray>(text));
    rig.close();
}

void TestKeptListDamage::aGoodListOutlivesAFailedWrite_data()
{
    QTest::addColumn<bool>("currentDamaged");
    QTest::newRow("the list whole") << false;
    // The list came back from the one kept before it: that one is the only good copy.
    QTest::newRow("the list damaged") << true;
}

void TestKeptListDamage::aGoodListOutlivesAFailedWrite()
{
    QFETCH(bool, currentDamaged);

    // A small disk of its own, which fills up.
    const QString disk = m_dir.filePath(QString("disk-%1").arg(currentDamaged));
    QVERIFY(QDir().mkpath(disk));
    // A separate file system of 256 KB can be filled without touching the real disk. The list
    // files need only a little of it.
    if (TestMedia::run("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", disk}) != 0)
        QSKIP("mounting a small tmpfs needs root");
    // Declared before the filler and the window, so it runs after both are destroyed; a file still
    // open on the disk would make the unmount fail.
    const auto unmount = qScopeGuard([&] { TestMedia::run("umount", {disk}); });
    const QString path = disk + "/list.json";
    const ListFile older = listOf({"a.mkv", "b.mkv"});
    const ListFile newer = listOf({"a.mkv", "b.mkv", "c.mkv"});
    QString error;
    QVERIFY2(older.write(path, &error), qPrintable(error));
    // The second write moves the first list to .previous, so the disk now holds newer as the
    // current list and older behind it.
    QVERIFY2(newer.write(path, &error), qPrintable(error));
    if (currentDamaged) {
        QFile current(path);
        // ReadWrite keeps the contents, while WriteOnly alone would empty the file before it could
        // be cut in half.
        QVERIFY(current.open(QIODevice::ReadWrite));
        QVERIFY(current.resize(current.size() / 2));
    }
    // The two lists differ in length, two entries against three, so the paths alone tell which one
    // came back.
    const ListFile &good = currentDamaged ? older : newer;

    QFile filler(disk + "/filler");
    // Unbuffered, so that a full disk shows in the result of the very write that hits it. With a
    // buffer, write could report success for bytes still in memory.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    // Ends at the first write that is short or fails. 256 KB is 64 such blocks, less what the list
    // files already use.
    while (filler.write(block) == block.size()) {
    }

    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->keepList(path);
    QCOMPARE(pathsOf(rig.window->listKeeper()->current()), pathsOf(good));
    // The first write after the list came back does not fit.
    QVERIFY(!rig.window->listKeeper()->writeNow());
    QVERIFY(!rig.window->listKeeper()->lastError().isEmpty());
    LoadedList loaded = ListFile::load(path);
    QVERIFY(loaded.list);
    // The failed write must have left the files usable: in the first row the current list is still
    // whole, in the second the previous one still stands in for it.
    QCOMPARE(*loaded.list, good);
    QCOMPARE(loaded.currentIsWhole, !currentDamaged);

    // Room again: written, and the good list stays beside it.
    filler.close();
    QVERIFY(filler.remove());
    // Nothing is marked as changed in between. In the damaged row this write has to replace the
    // half file, as the current list must be whole afterwards.
    QVERIFY2(rig.window->listKeeper()->writeNow(),
             qPrintable(rig.window->listKeeper()->lastError()));
    loaded = ListFile::load(path);
    QVERIFY(loaded.list && loaded.currentIsWhole);
    QCOMPARE(pathsOf(*loaded.list), pathsOf(good));
    QFile previous(path + ".previous");
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QString problem;
    const std::optional<ListFile> kept = ListFile::fromJson(previous.readAll(), &problem);
    QVERIFY2(kept, qPrintable(problem));
    // In the damaged row the half file must not have been moved over the older list, which was the
    // only good copy. In the other row newer has taken the place of older here.
    QCOMPARE(pathsOf(*kept), pathsOf(good));
    rig.close();
}

// Supplies main with an application object, which the windows need. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestKeptListDamage)
#include "tst_keptlist_damage.moc"
