// The data-file readers on small fixture files: walking rules, partial reads, faults.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <tinyxml.h>

#include "profiles/DataFileProblems.h"
#include "profiles/MemoryOptionList.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileStrings.h"
#include "profiles/XmlFile.h"
#include "profiles/XmlNesting.h"

using namespace ProfileReaders;

namespace {

// QStringLiteral works on a string literal only, so the build must define the macro as a quoted
// path, not as a bare word. It has no closing slash, since fixture() puts one in.
const QString kFixtures = QStringLiteral(CV_PROFILES_FIXTURES);

// Builds the path without looking whether the file exists. The missing-file cases rely on that:
// fixture("NoSuchFile.xml") gives a normal path that the reader then fails to open.
QString fixture(const QString &name)
{
    return kFixtures + QLatin1Char('/') + name;
}

// Seven in-memory lists shaped like the option pages' boxes.
struct Lists
{
    MemoryOptionList videoCodec{false}, resolution{true}, videoBitrate{true}, frameRate{true};
    MemoryOptionList audioCodec{false}, audioBitrate{true}, sampleRate{true};

    // The result holds pointers into this object, so the Lists must outlive it, and what a reader
    // changes through it can be checked directly on the members. The order is positional: codec,
    // resolution, bitrate and frame rate of the video, then codec, bitrate and sample rate of the
    // audio.
    OptionLists view()
    {
        return {&videoCodec, &resolution,   &videoBitrate, &frameRate,
                &audioCodec, &audioBitrate, &sampleRate};
    }
};

// Replaces the items and selects nothing. Tests that expect selectedRow() to be -1 after a failed
// read depend on no row being picked here.
void fill(MemoryOptionList &list, const QStringList &items)
{
    list.clear();
    for (const QString &item : items)
        list.append(item);
}

// A catalogue that a failed read must leave exactly as it was.
ProfileCatalogue sentinelCatalogue()
{
    ProfileCatalogue catalogue;
    // The values are as telling as the name: loadOptionDataFaults checks that the "1" still stands
    // in bitrates, so a reader that kept the entry but emptied its lists would be caught.
    catalogue.videoCodecs.push_back({QStringLiteral("Old video"),
                                     QStringLiteral("-vcodec old"),
                                     {},
                                     {QStringLiteral("1")},
                                     {}});
    catalogue.audioCodecs.push_back({QStringLiteral("Old audio"),
                                     QStringLiteral("-acodec old"),
                                     {QStringLiteral("2")},
                                     {}});
    return catalogue;
}

// Keeps the order and any repeated names, so comparing the result with an expected list also
// checks the sequence in which the reader added its entries.
QStringList names(const std::vector<VideoCodecEntry> &codecs)
{
    QStringList list;
    for (const auto &c : codecs)
        list << c.name;
    return list;
}

QStringList names(const std::vector<AudioCodecEntry> &codecs)
{
    QStringList list;
    for (const auto &c : codecs)
        list << c.name;
    return list;
}

// The four readers, for faults that every data file can have.
enum class Reader { Mapping, OptionData, DefaultLists, Preset };

// Gives the place where each reader looks for its file. The mapping reader is handed only a folder
// and finds the file itself, so the name must come from mappingPath(). ApplyPreset() takes a full
// path, so a preset may have any name; its case leaves the switch for the last return.
QString fileOf(Reader reader, const QString &folder)
{
    switch (reader) {
    case Reader::Mapping:
        return mappingPath(folder);
    case Reader::OptionData:
        return optionDataPath(folder);
    case Reader::DefaultLists:
        return defaultListsPath(folder);
    case Reader::Preset:
        break;
    }
    return folder + QStringLiteral("/preset.xml");
}

// Writes content as the file the reader reads into folder, runs the reader and tells whether
// it succeeded (found, read, applied).
bool runReader(Reader reader, const QString &folder, const QByteArray &content,
               DataFileProblems &problems)
{
    const QString path = fileOf(reader, folder);
    QFile file(path);
    // A failed write gives false just as a failed read does. Callers that expect a fault also
    // require exactly one reported problem, which a failed write does not add, so a setup error
    // does not pass for the expected result.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    // QFile buffers its writes, so the file has to be closed before the reader opens the same
    // path; otherwise it could find an empty or shorter file.
    file.close();

    // Fresh targets for each run, thrown away afterwards: callers of this function judge only the
    // returned value and the problems.
    Lists lists;
    ProfileStrings strings;
    ProfileCatalogue catalogue;
    switch (reader) {
    case Reader::Mapping: {
        ProfileMapping mapping;
        // The tag looked for is ID7 whatever the content. In the rows of textEndsWhereTheFileDoes
        // that entry is complete, so a false there comes from the damage elsewhere in the file and
        // not from a missing entry.
        return ReadProfileMapping(folder, "ID7", &mapping, &problems);
    }
    case Reader::OptionData:
        // The type asked for is AVI. A type that is not in the file still gives true, as
        // loadOptionDataFaults shows, so a false from this case means that the file itself could
        // not be read.
        return LoadOptionData(path, "AVI", catalogue, &problems);
    case Reader::DefaultLists:
        return LoadDefaultLists(path, lists.view(), &problems);
    case Reader::Preset:
        return ApplyPreset(path, lists.view(), strings, &problems);
    }
    return false;
}

} // namespace

// The macro specialises a Qt template and has to stand at global scope, which is why the unnamed
// namespace is closed before it and opened again after it. Without it, Reader could not be a
// column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(Reader)

namespace {

// How deeply the parser nested the elements it built.
int builtDepth(const TiXmlNode &node)
{
    // Only elements add a level; text and comments count as 0. For a document holding
    // <PRESET><a>x</a></PRESET> the text gives 0, a gives 0, PRESET gives 1 and the document 2.
    // The function calls itself once per level, so it may be used only on documents whose depth
    // XmlFile::parse() has already limited.
    int deepest = 0;
    for (const TiXmlNode *child = node.FirstChild(); child; child = child->NextSibling())
        deepest = qMax(deepest, builtDepth(*child) + (child->ToElement() ? 1 : 0));
    return deepest;
}

// A root holding `times` pieces after one another.
QByteArray rootOf(const QByteArray &piece, int times, const QByteArray &close = {})
{
    // The closing pieces come after all the opening ones, which makes the nesting: rootOf("<a>",
    // 2, "</a>") is <PRESET><a><a></a></a></PRESET>. Without a close the pieces merely follow one
    // another; whether they nest then depends on how the parser reads each piece.
    return "<PRESET>" + piece.repeated(times) + close.repeated(times) + "</PRESET>";
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot once for each row of
// its _data partner. The slots share no members: each makes its own lists, catalogue and temporary
// folder, so a single one can be run alone.
class TestProfileReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectOrAppend_data();
    void selectOrAppend();

    void readProfileMapping_data();
    void readProfileMapping();
    void mappingFileFaultsAreReportedOncePerFile();
    void specifiedType_data();
    void specifiedType();

    void loadOptionDataReadsCodecsAndValueLists();
    void loadOptionDataFaults_data();
    void loadOptionDataFaults();

    void loadDefaultListsFillsValueListsOnly();
    void loadDefaultListsMissingFileChangesNothing();

    void applyPresetSelectsOrAppends();
    void keepOriginalInAnotherCaseIsTakenAsItIs();
    void presetBringsItsOwnValueLists();
    void presetFaultsChangeNothing_data();
    void presetFaultsChangeNothing();

    void textEndsWhereTheFileDoes_data();
    void textEndsWhereTheFileDoes();
    void faultsAreToldWhereTheyAre_data();
    void faultsAreToldWhereTheyAre();
    void everyCutOfAFixtureIsPlaced();

    void nestingAsTheParserSeesIt_data();
    void nestingAsTheParserSeesIt();
    void oversizedFilesAreNotRead();
};

void TestProfileReaders::selectOrAppend_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("after");

    // The order matters: 1280 stands before 128, so a search for the first entry that begins with
    // "128" stops at row 0, while an exact comparison would give row 1.
    const QStringList rates{"1280", "128", "96"};
    QTest::newRow("prefix 128 picks an earlier 1280") << rates << "128" << 0 << rates;
    QTest::newRow("exact later entry") << rates << "96" << 2 << rates;
    QTest::newRow("letter case ignored")
            << QStringList{"320x240", "Keep original"} << "KEEP ORIGINAL" << 1
            << QStringList{"320x240", "Keep original"};
    QTest::newRow("missing is appended")
            << rates << "1500" << 3 << QStringList{"1280", "128", "96", "1500"};
    // The match works in one direction only. The entry must begin with the text; the text
    // beginning with the entry is not enough, so "1280" does not settle for "128" and becomes row
    // 1.
    QTest::newRow("longer than every entry is appended")
            << QStringList{"128"} << "1280" << 1 << QStringList{"128", "1280"};
    // Each entry begins with the empty text, so the first one is taken and nothing is added.
    QTest::newRow("empty text picks the first") << rates << "" << 0 << rates;
    // With no entry to match, even the empty text is appended, so there is still a selected row,
    // 0, afterwards.
    QTest::newRow("empty text into empty list") << QStringList{} << "" << 0 << QStringList{""};
}

void TestProfileReaders::selectOrAppend()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(QStringList, after);

    MemoryOptionList list(true);
    fill(list, items);
    SelectOrAppend(list, text);
    QCOMPARE(list.items(), after);
    QCOMPARE(list.selectedRow(), selected);
    // Compares with the list's own entry and not with the text asked for, because they may differ:
    // asking for "128" leaves "1280" as the current text.
    QCOMPARE(list.currentText(), after.at(selected));
}

void TestProfileReaders::readProfileMapping_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("preset");

    QTest::newRow("any order") << QByteArray("ID0") << true << QByteArray("Movie")
                               << QByteArray("presets/movie.xml");
    // Tags are compared with letter case, unlike the type name "specified" and the entries of the
    // option lists.
    QTest::newRow("id7 is not ID7") << QByteArray("ID7") << false << QByteArray() << QByteArray();
    QTest::newRow("first of two counts")
            << QByteArray("ID6") << true << QByteArray("Sound") << QByteArray("presets/sound.xml");
    // An empty type is a valid answer, while a missing preset element, in the next row, makes the
    // whole lookup fail. Callers therefore have to go by the returned value and not by whether the
    // type is empty.
    QTest::newRow("empty type is found")
            << QByteArray("ID4") << true << QByteArray() << QByteArray("presets/movie.xml");
    QTest::newRow("no preset element")
            << QByteArray("ID5") << false << QByteArray() << QByteArray();
    QTest::newRow("absent") << QByteArray("ID24") << false << QByteArray() << QByteArray();
}

void TestProfileReaders::readProfileMapping()
{
    QFETCH(QByteArray, tag);
    QFETCH(bool, found);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, preset);

    ProfileMapping mapping;
    // No problem collector is passed, so this also shows that the argument may be left out.
    QCOMPARE(ReadProfileMapping(kFixtures, tag, &mapping), found);
    // The type and preset columns of the rows that are not found are only fillers, and the content
    // of mapping is not checked for them.
    if (found) {
        QCOMPARE(mapping.type, type);
        QCOMPARE(mapping.preset, preset);
    }
}

void TestProfileReaders::mappingFileFaultsAreReportedOncePerFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DataFileProblems problems;
    QStringList shown;
    // The sink receives each message as it is reported. It holds shown by reference, so the list
    // grows while the readers run and its size can be checked between the calls.
    problems.setSink([&shown](const QString &message) { shown << message; });

    ProfileMapping mapping;
    // The folder is empty, so both lookups meet the same missing file. The second asks for another
    // tag and still fails, but adds no message: a fault is remembered by file, not by tag, or a
    // program that reads many tags would repeat itself for each one.
    QVERIFY(!ReadProfileMapping(dir.path(), "ID0", &mapping, &problems));
    QVERIFY(!ReadProfileMapping(dir.path(), "ID1", &mapping, &problems));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(mappingPath(dir.path())), qPrintable(shown.first()));
    QVERIFY(shown.first().contains(QLatin1String("cannot be opened")));

    // A damaged file is a different file's fault here, so it is told as well, with where.
    QTemporaryDir other;
    QFile file(mappingPath(other.path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The start tag ID0 is closed by ID1 on the second line, which is the line the message has to
    // name. The same collector is used as before, so a second message also proves that a fault in
    // one file does not silence another file's.
    file.write("<map>\n  <ID0><type>AVI</type></ID1>\n</map>\n");
    file.close();
    QVERIFY(!ReadProfileMapping(other.path(), "ID0", &mapping, &problems));
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.last().contains(QLatin1String("is not valid XML (line 2")),
             qPrintable(shown.last()));
}

void TestProfileReaders::specifiedType_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("specified");
    QTest::newRow("lower") << QByteArray("specified") << true;
    QTest::newRow("capitals") << QByteArray("SPECIFIED") << true;
    QTest::newRow("mixed") << QByteArray("Specified") << true;
    QTest::newRow("empty") << QByteArray() << false;
    // The whole text has to match, apart from letter case. Blanks are not trimmed, so one blank at
    // the end makes it an ordinary type name.
    QTest::newRow("trailing blank") << QByteArray("specified ") << false;
    QTest::newRow("type name") << QByteArray("MP4") << false;
}

void TestProfileReaders::specifiedType()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, specified);
    QCOMPARE(isSpecifiedType(type), specified);
}

void TestProfileReaders::loadOptionDataReadsCodecsAndValueLists()
{
    // Starting from a filled catalogue shows that a successful read replaces the old entries. Had
    // the loader only added to them, "Old video" would lead the list of names below.
    ProfileCatalogue catalogue = sentinelCatalogue();
    QVERIFY(LoadOptionData(fixture("OptionData.xml"), "Movie", catalogue));

    QCOMPARE(names(catalogue.videoCodecs), (QStringList{"Pictures", "Bare", "Disable Video"}));
    // The reference points into the vector inside the catalogue, so the catalogue must not be
    // loaded again while it is in use.
    const VideoCodecEntry &pictures = catalogue.videoCodecs.front();
    QCOMPARE(pictures.codecArgs, QStringLiteral("-vcodec pictures"));
    // Before the first BITRATE: ignored; an empty one: an empty entry; another tag after
    // the first: a value too.
    QCOMPARE(pictures.bitrates, (QStringList{"1280", "128", "", "600"}));
    QCOMPARE(pictures.frameRates, (QStringList{"25", "30"}));
    QCOMPARE(pictures.resolutions, (QStringList{"Keep original", "320x240"}));
    const VideoCodecEntry &bare = catalogue.videoCodecs.at(1);
    // A codec without value lists is still taken, with three empty lists, and does not inherit
    // those of the codec before it.
    QVERIFY(bare.bitrates.isEmpty() && bare.frameRates.isEmpty() && bare.resolutions.isEmpty());

    // The two names that differ only in letter case both stay: entries are not merged here.
    QCOMPARE(names(catalogue.audioCodecs), (QStringList{"Tone", "disable audio", "Disable Audio"}));
    QCOMPARE(catalogue.audioCodecs.front().bitrates, (QStringList{"96", "128"}));
    QCOMPARE(catalogue.audioCodecs.front().sampleRates, (QStringList{"44100", "48000"}));
}

void TestProfileReaders::loadOptionDataFaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("video");
    QTest::addColumn<QStringList>("audio");
    QTest::addColumn<QString>("problem"); // empty: none reported

    // Where these names are expected, the reader must have stopped before it touched that half of
    // the catalogue. An empty list means instead that the half was cleared and nothing was found
    // for it.
    const QStringList oldVideo{"Old video"};
    const QStringList oldAudio{"Old audio"};
    // The fault lies among the video codecs. Those read before it stay, the old ones are gone, and
    // the audio half is untouched because the reader never gets that far.
    QTest::newRow("comment among codecs keeps those before it")
            << "OptionData.xml" << QByteArray("Broken") << false << QStringList{"Before"}
            << oldAudio << "without <NAME>";
    // Here the video half has already been replaced, by nothing, when the audio half fails. A
    // false result can thus leave a partly changed catalogue, and callers must not take it for the
    // old one.
    QTest::newRow("audio codec without FOURCC")
            << "OptionData.xml" << QByteArray("NoFourcc") << false << QStringList{}
            << QStringList{"Kept"} << "without <FOURCC>";
    // An unknown type is no failure of the file: the result is true, both halves are emptied, and
    // the message is the only sign that nothing matched.
    QTest::newRow("type name differing in case matches nothing")
            << "OptionData.xml" << QByteArray("movie") << true << QStringList{} << QStringList{}
            << "has no profile type named \"movie\"";
    QTest::newRow("empty type matches nothing")
            << "OptionData.xml" << QByteArray() << true << QStringList{} << QStringList{}
            << "has no profile type";
    // The reader walks the types in order and meets the fault before it finds the wanted one, so
    // neither half has been changed yet.
    QTest::newRow("comment among types before the wanted one")
            << "OptionDataCommentAmongTypes.xml" << QByteArray("Movie") << false << oldVideo
            << oldAudio << "among the profile types without <NAME>";
    QTest::newRow("missing file") << "NoSuchFile.xml" << QByteArray("Movie") << false << oldVideo
                                  << oldAudio << "cannot be opened";
}

void TestProfileReaders::loadOptionDataFaults()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, type);
    QFETCH(bool, result);
    QFETCH(QStringList, video);
    QFETCH(QStringList, audio);
    QFETCH(QString, problem);

    DataFileProblems problems;
    ProfileCatalogue catalogue = sentinelCatalogue();
    QCOMPARE(LoadOptionData(fixture(file), type, catalogue, &problems), result);
    QCOMPARE(names(catalogue.videoCodecs), video);
    QCOMPARE(names(catalogue.audioCodecs), audio);
    // The name alone would not show that the entry is whole, so its value list is checked too
    // wherever the old video codec has to survive.
    if (video == QStringList{"Old video"})
        QCOMPARE(catalogue.videoCodecs.front().bitrates, QStringList{"1"});
    // One message in each row, also in those where the result is true, so a caller can tell the
    // user about an unmatched type.
    QCOMPARE(problems.messages().size(), 1);
    QVERIFY2(problems.messages().first().contains(problem),
             qPrintable(problems.messages().first()));
    QVERIFY(problems.messages().first().contains(fixture(file)));
}

void TestProfileReaders::loadDefaultListsFillsValueListsOnly()
{
    Lists lists;
    fill(lists.videoCodec, {"Old"});
    fill(lists.audioCodec, {"Old"});
    fill(lists.videoBitrate, {"9999"});
    // A row is selected on purpose, so that the -1 expected at the end proves that loading drops
    // the selection and not merely that there never was one.
    lists.videoBitrate.selectRow(0);
    QVERIFY(LoadDefaultLists(fixture("DefData.xml"), lists.view()));

    // The codec lists are emptied although the file gives them no entries; an old codec must not
    // stay beside value lists it does not belong to.
    QCOMPARE(lists.videoCodec.count(), 0);
    QCOMPARE(lists.audioCodec.count(), 0);
    QCOMPARE(lists.videoBitrate.items(), (QStringList{"500", "1000"}));
    QCOMPARE(lists.frameRate.items(), (QStringList{"24", "30"}));
    QCOMPARE(lists.resolution.items(), QStringList{"320x240"});
    QCOMPARE(lists.audioBitrate.items(), QStringList{"128"});
    QCOMPARE(lists.sampleRate.items(), (QStringList{"44100", "48000"}));
    for (MemoryOptionList *list : {&lists.videoBitrate, &lists.frameRate, &lists.resolution,
                                   &lists.audioBitrate, &lists.sampleRate})
        QCOMPARE(list->selectedRow(), -1);
}

void TestProfileReaders::loadDefaultListsMissingFileChangesNothing()
{
    Lists lists;
    // A successful load would empty this list, so "Kept" surviving shows that the file is read
    // before the first list is cleared.
    fill(lists.videoCodec, {"Kept"});
    fill(lists.sampleRate, {"8000"});
    DataFileProblems problems;
    QVERIFY(!LoadDefaultLists(fixture("NoSuchDefData.xml"), lists.view(), &problems));
    QCOMPARE(lists.videoCodec.items(), QStringList{"Kept"});
    QCOMPARE(lists.sampleRate.items(), QStringList{"8000"});
    QCOMPARE(problems.messages().size(), 1);
}

void TestProfileReaders::applyPresetSelectsOrAppends()
{
    Lists lists;
    fill(lists.videoCodec, {"Pictures", "Bare"});
    fill(lists.videoBitrate, {"1280", "128"});
    fill(lists.frameRate, {"25", "30"});
    fill(lists.resolution, {"Keep original", "320x240"});
    fill(lists.audioCodec, {"Tone"});
    fill(lists.audioBitrate, {"96", "128"});
    fill(lists.sampleRate, {"44100", "48000"});
    ProfileStrings strings;

    QVERIFY(ApplyPreset(fixture("presets/movie.xml"), lists.view(), strings));

    QCOMPARE(lists.videoCodec.currentText(), QStringLiteral("Pictures"));
    QCOMPARE(lists.videoBitrate.currentText(), QStringLiteral("1280")); // 128 is a prefix of it
    QCOMPARE(lists.frameRate.currentText(), QStringLiteral("30"));
    // The preset says "keep ORIGINAL". An entry that differs only in letter case is already there,
    // so it is selected with its own spelling and no second one is added.
    QCOMPARE(lists.resolution.currentText(), QStringLiteral("Keep original"));
    // Neither 96 nor 128 begins with 112, so the value is appended as the third entry and row 2 is
    // selected.
    QCOMPARE(lists.audioBitrate.items(), (QStringList{"96", "128", "112"}));
    QCOMPARE(lists.audioBitrate.selectedRow(), 2);
    QCOMPARE(lists.sampleRate.selectedRow(), 0); // an empty preset value picks the first
    // The format and the codec arguments have no list to go into; ApplyPreset() hands them over
    // through strings, and the snapshot reads them back together.
    const ProfileStrings::Snapshot snapshot = strings.snapshot();
    QCOMPARE(snapshot.outputFormat, QStringLiteral("mov"));
    QCOMPARE(snapshot.videoCodecArgs, QStringLiteral("-vcodec pictures -preset"));
    QCOMPARE(snapshot.audioCodecArgs, QStringLiteral("-acodec tone -preset"));
}

void TestProfileReaders::keepOriginalInAnotherCaseIsTakenAsItIs()
{
    // One object serves three reads in a row, so each read must overwrite what the last one left.
    PresetValues values;
    QVERIFY(ReadPreset(fixture("presets/movie.xml"), &values));
    QCOMPARE(values.resolution, QStringLiteral("keep ORIGINAL")); // no height in it, none read
    QVERIFY(ReadPreset(fixture("presets/sound.xml"), &values));
    QCOMPARE(values.resolution, QStringLiteral("n/a"));
    // A real size, unlike the two texts before it, is given as width and height joined by an x.
    QVERIFY(ReadPreset(fixture("presets/device.xml"), &values));
    QCOMPARE(values.resolution, QStringLiteral("640x480"));

    Lists lists;
    ProfileStrings strings;
    QVERIFY(ApplyPreset(fixture("presets/movie.xml"), lists.view(), strings));
    // The list starts empty here, so the preset's own spelling is appended. In
    // applyPresetSelectsOrAppends an existing entry decides the spelling instead.
    QCOMPARE(lists.resolution.items(), QStringList{"keep ORIGINAL"});
}

void TestProfileReaders::presetBringsItsOwnValueLists()
{
    PresetValues values;
    QVERIFY(ReadPreset(fixture("presets/own-lists.xml"), &values));
    QCOMPARE(values.resolution, QStringLiteral("Up to 800x600"));
    // The value to select, "Up to 800x600", is also one of the preset's own list entries; the two
    // are read separately.
    QCOMPARE(values.resolutions, (QStringList{"Up to 800x600", "Keep original"}));
    QCOMPARE(values.videoBitrates, (QStringList{"2 MB", "4 MB"})); // the comment is no value
    QVERIFY(values.frameRates.isEmpty());
    QVERIFY(values.audioBitrates.isEmpty()); // a list without values gives none
    QCOMPARE(values.sampleRates, (QStringList{"32000", "48000"}));

    // A preset without lists has none; the audio part's BITRATES is not the video part's.
    QVERIFY(ReadPreset(fixture("presets/device.xml"), &values));
    // values still held the lists of own-lists.xml before this read, so the empty lists also show
    // that reading a preset clears what an earlier one brought.
    QVERIFY(values.resolutions.isEmpty() && values.videoBitrates.isEmpty() &&
            values.frameRates.isEmpty() && values.audioBitrates.isEmpty() &&
            values.sampleRates.isEmpty());

    // Applying a preset only selects: its lists are the loader's to use.
    Lists lists;
    ProfileStrings strings;
    QVERIFY(ApplyPreset(fixture("presets/own-lists.xml"), lists.view(), strings));
    // Of the preset's two bitrates only the chosen one arrives, appended to an empty list. Had the
    // preset's own list been used, "2 MB" would stand before it.
    QCOMPARE(lists.videoBitrate.items(), QStringList{"4 MB"});
}

void TestProfileReaders::presetFaultsChangeNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing file") << "presets/none.xml"
                                  << "cannot be opened";
    // A resolution that is a size needs its height; one that is a plain text, as in
    // keepOriginalInAnotherCaseIsTakenAsItIs, does not.
    QTest::newRow("height missing for a size") << "presets/noheight.xml"
                                               << "<VIDEO/height>";
    // This file is well-formed XML and opens without trouble, so only the check for the preset's
    // own elements can refuse it.
    QTest::newRow("not a preset at all") << "DefData.xml"
                                         << "has no <NAME>";
}

void TestProfileReaders::presetFaultsChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, problem);
    Lists lists;
    fill(lists.videoBitrate, {"500"});
    ProfileStrings strings;
    // A marker value: if the reader set the format before it had checked the rest of the preset,
    // this text would be gone.
    strings.setOutputFormat(QStringLiteral("before"));
    DataFileProblems problems;

    QVERIFY(!ApplyPreset(fixture(file), lists.view(), strings, &problems));
    QCOMPARE(lists.videoBitrate.items(), QStringList{"500"});
    // No row was selected by fill(), so -1 means that the preset's bitrate was not applied either.
    // The reader has to gather and check the values first and touch the lists only once nothing
    // can fail.
    QCOMPARE(lists.videoBitrate.selectedRow(), -1);
    QCOMPARE(lists.videoCodec.count(), 0);
    QCOMPARE(strings.snapshot().outputFormat, QStringLiteral("before"));
    QCOMPARE(problems.messages().size(), 1);
    QVERIFY2(problems.messages().first().contains(problem),
             qPrintable(problems.messages().first()));
}

void TestProfileReaders::textEndsWhereTheFileDoes_data()
{
    // The cut rows end in a byte that opens a longer UTF-8 character: 0xEF and 0xE1 announce three
    // bytes, 0xD8 two and 0xF0 four, and the bytes that should follow are missing.
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("content");

    // A file cut inside a multi-byte character: the parser used to step over the end of the
    // text into memory that was not the file's (a sanitizer build stops there).
    QTest::newRow("mapping") << Reader::Mapping
                             << QByteArray("<MAPPING><ID7><type>AVI</type><preset>p.xml</preset>"
                                           "</ID7><ID8><type>spe\xEF");
    // The AVI type that runReader() asks for is complete before the cut, so the file must be
    // refused as a whole and not read as far as it goes.
    QTest::newRow("option data")
            << Reader::OptionData
            << QByteArray("<OPTIONDATA><TYPE><NAME>AVI</NAME></TYPE><TYPE><NAME>A\xE1");
    QTest::newRow("default lists")
            << Reader::DefaultLists << QByteArray("<DEFDATA><VIDEO><BITRATES><BITRATE>1\xD8");
    QTest::newRow("preset") << Reader::Preset
                            << QByteArray("<PRESET><NAME>mp3</NAME><VIDEO><vCodecD>\xF0");
    // The same step over a zero byte inside the file went on reading what follows it.
    QTest::newRow("mapping entry behind a zero byte")
            << Reader::Mapping
            << QByteArray("<MAPPING><ID0>\xE1") + '\0' +
                       QByteArray("xx</ID0><ID7><type>AVI</type><preset>p.xml</preset></ID7>"
                                  "</MAPPING>");
}

void TestProfileReaders::textEndsWhereTheFileDoes()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    DataFileProblems problems;
    // In the first mapping row the ID7 entry is intact, and still the lookup has to fail: an entry
    // from a damaged file is not used.
    QVERIFY(!runReader(reader, dir.path(), content, problems));
    QCOMPARE(problems.messages().size(), 1);
    QVERIFY2(problems.messages().first().contains(QLatin1String("is not valid XML")),
             qPrintable(problems.messages().first()));
}

void TestProfileReaders::faultsAreToldWhereTheyAre_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("place");

    // Cut files: the parser runs out of text inside an element, and the fault is where the
    // text ends (TinyXML gives no place of its own for these).
    const QByteArray mapping("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MAPPING>\n  <ID0>\n"
                             "    <type>AVI</type>\n    <preset>presets/avi.xml</preset>\n");
    // The text ends after the A. Four blanks and the six characters of <type> fill columns 1 to
    // 10, the A is column 11, and the end of the text is column 12.
    QTest::newRow("cut inside a value")
            << Reader::Mapping << mapping.left(mapping.indexOf("VI<")) << "line 4, column 12";
    // One character less than the row above, so the place moves back by one, to column 11.
    QTest::newRow("cut after a start tag")
            << Reader::Mapping << mapping.left(mapping.indexOf("AVI")) << "line 4, column 11";
    // TinyXML places a cut end tag itself, at its start.
    QTest::newRow("cut inside an end tag")
            << Reader::Mapping << mapping.left(mapping.indexOf("e>\n    <preset"))
            << "line 4, column 14";
    // The text has five complete lines, so its end is the start of a sixth that has no characters.
    QTest::newRow("cut after a line end") << Reader::Mapping << mapping << "line 6, column 1";
    QTest::newRow("cut inside a comment")
            << Reader::DefaultLists << QByteArray("<DEFDATA>\n<!-- the lists")
            << "line 2, column 15";
    // Characters, not bytes, and tabs to the next stop of four, as TinyXML counts its places.
    QTest::newRow("cut after accented letters")
            << Reader::Preset << QByteArray("<PRESET>\n  <NAME>\xC3\xA9t\xC3\xA9")
            << "line 2, column 12";
    // Two tabs lead to column 9, <NAME> fills columns 9 to 14 and AV columns 15 and 16, so the
    // text ends at column 17. Counting a tab as one character would give 11.
    QTest::newRow("cut after a tab")
            << Reader::OptionData << QByteArray("<OPTIONDATA>\n\t<TYPE>\n\t\t<NAME>AV")
            << "line 3, column 17";
    // The three bytes of the mark take no column: <PRESET> fills 1 to 8, <NAME> 9 to 14, the
    // letter is 15 and the end is 16.
    QTest::newRow("cut after a byte order mark")
            << Reader::Preset << QByteArray("\xEF\xBB\xBF<PRESET><NAME>a") << "line 1, column 16";
    QTest::newRow("no markup at all")
            << Reader::Mapping << QByteArray("\n   ID0 = presets/avi.xml\n") << "line 2, column 4";
    // Faults TinyXML places itself keep its place.
    QTest::newRow("wrong end tag")
            << Reader::Mapping
            << QByteArray("<MAPPING>\n  <ID0><type>AVI</type></ID1>\n</MAPPING>\n")
            << "line 2, column 24";
}

void TestProfileReaders::faultsAreToldWhereTheyAre()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, content);
    QFETCH(QString, place);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    DataFileProblems problems;
    QVERIFY(!runReader(reader, dir.path(), content, problems));
    QCOMPARE(problems.messages().size(), 1);
    const QString message = problems.messages().first();
    // The bracket before the place and the colon after it make the comparison exact: without the
    // colon, "column 1" would also be found in a message that says "column 12".
    QVERIFY2(message.contains(QStringLiteral("is not valid XML (%1: ").arg(place)),
             qPrintable(message));
}

void TestProfileReaders::everyCutOfAFixtureIsPlaced()
{
    QFile source(fixture("OptionData.xml"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int faults = 0;
    // Begins at 1, as a cut at 0 would leave an empty file, and stops short of the whole. Steps of
    // 11 bytes land inside names, values and tags alike without parsing the file once for each
    // byte.
    for (qsizetype cut = 1; cut < whole.size(); cut += 11) {
        // A new collector for each cut. The path is the same each time, and a collector that
        // remembers a file's fault would not report it again.
        DataFileProblems problems;
        // A cut that removes nothing but the blanks after the root element still leaves a readable
        // file, so success is allowed and skipped.
        if (runReader(Reader::OptionData, dir.path(), whole.left(cut), problems))
            continue;
        ++faults;
        QCOMPARE(problems.messages().size(), 1);
        const QString message = problems.messages().first();
        // Lines and columns count from 1, so a 0 would be the parser's sign for an unknown place
        // getting through to the user.
        QVERIFY2(!message.contains(QLatin1String("line 0")) &&
                         !message.contains(QLatin1String("column 0")),
                 qPrintable(message));
    }
    // Without this the test would also pass if no cut were ever refused, because the checks above
    // would never run.
    QVERIFY(faults > 0);
}

void TestProfileReaders::nestingAsTheParserSeesIt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("tooDeep");

    // 40,000 levels end the program in the parser, however the nesting is dressed up; each
    // disguise hides the depth from a count that does not step through the text as the
    // parser does.
    constexpr int Deep = 40000;
    QTest::newRow("nested elements") << rootOf("<a>", Deep, "</a>") << true;
    // To the parser the </a> is comment text, so each piece opens one more element. A count that
    // took it for an end tag would fall back to the same level each time and see a flat file.
    QTest::newRow("end tags in comments") << rootOf("<a><!--</a>-->", Deep) << true;
    QTest::newRow("end tags in CDATA") << rootOf("<a><![CDATA[</a>]]>", Deep) << true;
    QTest::newRow("end tags in quoted values") << rootOf("<a x=\"</a>\">", Deep) << true;
    QTest::newRow("an empty element's end in a value") << rootOf("<a x='/>'>", Deep) << true;
    // 0xC3 announces a two-byte character, so the parser takes the < after it as the second byte.
    // What is left, "/a>", is text, and the element stays open.
    QTest::newRow("end tags behind a lead byte") << rootOf("<a>\xC3</a>", Deep) << true;
    QTest::newRow("end tags in a declaration")
            << rootOf("<a><?xml version=\"</a>\"?>", Deep) << true;
    // Such markup ends at the first >, which is that of </a>, so the end tag is swallowed and
    // closes nothing.
    QTest::newRow("end tags in other markup") << rootOf("<a><!DOCTYPE </a>", Deep) << true;
    QTest::newRow("end tags in an instruction") << rootOf("<a><?x </a>", Deep) << true;
    // The PRESET root is a level too, so MaxDepth elements inside it make MaxDepth + 1. The first
    // row of the next group has one fewer and lands exactly on the limit, which is still taken.
    QTest::newRow("one level too many") << rootOf("<a>", XmlFile::MaxDepth, "</a>") << true;

    // Markup that only looks like nesting is no reason to refuse a file.
    QTest::newRow("the deepest taken") << rootOf("<a>", XmlFile::MaxDepth - 1, "</a>") << false;
    QTest::newRow("many empty elements") << rootOf("<a/><b x='1' />", Deep) << false;
    QTest::newRow("many siblings") << rootOf("<a>x</a >", Deep) << false;
    QTest::newRow("start tags in comments") << rootOf("<!--<a>-->", Deep) << false;
    QTest::newRow("start tags in CDATA") << rootOf("<a><![CDATA[<a>]]></a>", Deep) << false;
    QTest::newRow("start tags in quoted values")
            << rootOf("<a x=\"<a>\" y='<a>'></a>", Deep) << false;
    QTest::newRow("start tags in declarations") << rootOf("<?xml version='<a>'?>", Deep) << false;
    QTest::newRow("start tags in other markup") << rootOf("<!DOCTYPE <a>", Deep) << false;
    // References become characters only after the markup has been recognised, so a < written as
    // &lt; or &#60; never opens an element.
    QTest::newRow("start tags in references")
            << rootOf("<a>&lt;a&gt;&#60;a&#x3e;</a>", Deep) << false;
    // The lead byte swallows the second start tag's <, leaving "a>" as text, so the single </a>
    // closes the outer element and each piece is balanced.
    QTest::newRow("a lead byte before a start tag") << rootOf("<a>\xC3<a></a>", Deep) << false;
}

void TestProfileReaders::nestingAsTheParserSeesIt()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, tooDeep);

    TiXmlDocument doc;
    QString detail;
    // The root belongs to doc and is valid only as long as doc is. A null root means the text was
    // refused, with the reason in detail.
    const TiXmlElement *root = XmlFile::parse(doc, text, &detail);
    if (tooDeep) {
        QVERIFY(!root);
        // The whole text is compared, so a file refused for another reason, such as its unclosed
        // elements, does not pass. The depth must therefore be judged before the parser gets to
        // run into those.
        QCOMPARE(detail, QStringLiteral("nests its elements too deeply (more than %1 levels)")
                                 .arg(XmlFile::MaxDepth));
        return;
    }
    // The depth counted in the text may be higher than what the parser builds but not lower,
    // beyond the one step allowed for below: a count that is too low would let a file through that
    // nests past the limit.
    QVERIFY2(root, qPrintable(detail));
    // The parser descends once more for the innermost element, content or not.
    QVERIFY(XmlNesting::depth(text, XmlFile::MaxDepth) + 1 >= builtDepth(doc));
}

void TestProfileReaders::oversizedFilesAreNotRead()
{
    // Valid XML, all of it, but more than the reader takes: refused before it is parsed, by
    // the mapping reader and when handed over as text.
    QByteArray text = "<MAPPING><ID0><type>AVI</type><preset>avi.xml</preset></ID0></MAPPING>";
    // Pads with blanks after the root element, where XML allows them, to exactly MaxBytes + 1. The
    // size is thus the only reason to refuse the text.
    text += QByteArray(XmlFile::MaxBytes + 1 - text.size(), ' ');
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DataFileProblems problems;
    // runReader() asks for ID7, which this mapping does not have, so the false result alone would
    // prove nothing; it is the message about the size that counts.
    QVERIFY(!runReader(Reader::Mapping, dir.path(), text, problems));
    QCOMPARE(problems.messages().size(), 1);
    QVERIFY2(
            problems.messages().first().contains(QLatin1String("is too large (more than the 4 MB")),
            qPrintable(problems.messages().first()));
    TiXmlDocument doc;
    QString detail;
    QVERIFY(!XmlFile::parse(doc, text, &detail));
    QVERIFY2(detail.startsWith(QLatin1String("is too large")), qPrintable(detail));
    // One byte less is read.
    text.chop(1);
    // Exactly MaxBytes now, so the limit itself is still allowed. The same doc is used again,
    // which shows that a refused text does not spoil it for the next one.
    QVERIFY(XmlFile::parse(doc, text, &detail));
}

// The option lists are kept in memory and need no widgets, so an application object without a GUI
// is enough and the test can run where there is no display.
QTEST_GUILESS_MAIN(TestProfileReaders)
#include "tst_profiles_readers.moc"
