// The command line, the progress stamps and the run's progress as a whole: pure functions,
// no encoder involved.
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "engine/batch/BatchProgress.h"
#include "engine/encoders/CommandLine.h"
#include "engine/outputs/OutputClaims.h"
#include "engine/outputs/OutputLayout.h"
#include "engine/run/ProgressParser.h"
#include "engine/encoders/ShellQuote.h"
#include "platform/ProcessInfo.h"

// addColumn and QFETCH carry settings through Qt's meta-type system, which this registers the type
// for. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(ConversionSettings)

namespace {

/// One report about an entry of a run, as the batch passes it on.
struct ProgressStep
{
    // The five kinds match the five BatchProgress calls that the switch in secondsLeft() makes; a
    // new kind needs a branch there too, since the switch has no default.
    enum class Kind { Planned, Started, Advanced, Speed, Finished };
    Kind kind;
    // The entry's number, by which BatchProgress tells the entries apart. The rows here count from
    // 1.
    int file;
    double value = 0; ///< seconds (planned, advanced) or times real time (speed)
};
using ProgressSteps = QList<ProgressStep>;

// Takes whole seconds because BatchProgress::planned() is given an int; the detour through the
// double field and back loses nothing.
ProgressStep planned(int file, int seconds)
{
    return {ProgressStep::Kind::Planned, file, double(seconds)};
}
// Leaves value at its default of 0, which secondsLeft() does not read for this kind.
ProgressStep started(int file)
{
    return {ProgressStep::Kind::Started, file};
}
ProgressStep advanced(int file, double seconds)
{
    return {ProgressStep::Kind::Advanced, file, seconds};
}
ProgressStep speed(int file, double timesRealTime)
{
    return {ProgressStep::Kind::Speed, file, timesRealTime};
}
ProgressStep finished(int file)
{
    return {ProgressStep::Kind::Finished, file};
}

// Settings with every option of the command line filled in. The tests copy them and clear or
// change single fields, so a row shows the effect of just that change; altering a value here
// alters the expected text of several rows.
ConversionSettings workedExample()
{
    ConversionSettings s;
    s.strEncoderPath = QStringLiteral("/opt/Tools/Conv/vc");
    s.strFormat = QStringLiteral("mp4");
    s.strVideoCodecOptions = QStringLiteral("-vcodec mpeg4");
    s.strResolution = QStringLiteral("640x480");
    // A bare number: the composer adds the unit, so 768 comes out as "-b 768k". The audio bit rate
    // is treated the same way, 128 becoming "-ab 128k".
    s.strVideoBitrate = QStringLiteral("768");
    s.strFrameRate = QStringLiteral("25");
    s.strAudioCodecOptions = QStringLiteral("-acodec aac");
    s.strAudioBitrate = QStringLiteral("128");
    s.strSampleRate = QStringLiteral("44100");
    s.strOutputFolder = QStringLiteral("/out");
    return s;
}

const QString Source = QStringLiteral("/clips/holiday.avi");

} // namespace

// Has to follow the alias and stand outside the unnamed namespace, and it has to come before the
// first addColumn or QFETCH of this type.
Q_DECLARE_METATYPE(ProgressSteps)

class TestEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs a slot ending in _data before the slot of the same name without the ending,
    // then runs that one once per row. The pairing is by name alone, so both have to be renamed
    // together.
    void outputName_data();
    void outputName();
    void commandLine_data();
    void commandLine();
    void argumentsKeepPathsWhole_data();
    void argumentsKeepPathsWhole();
    void normalise_data();
    void normalise();
    void outputNeverOverwritesSource();
    void outputCollisions_data();
    void outputCollisions();
    void layoutClashNamesItsCause_data();
    void layoutClashNamesItsCause();
    void claimsOfOthers_data();
    void claimsOfOthers();
    void claimsMeetThroughLinks();
    void workFilesAreNewAndHidden();
    void runShareNeverGoesBack_data();
    void runShareNeverGoesBack();
    void progress_data();
    void progress();
    void shellQuote_data();
    void shellQuote();
    void secondsLeft_data();
    void secondsLeft();
    void timeLeftText_data();
    void timeLeftText();
    void countText_data();
    void countText();
};

// The extension is what follows the last full stop of the file name, not of the path: the full
// stop in "/my.clips/holiday" belongs to the folder, so the name gets ".mp4" added instead of
// being cut at "my".
void TestEngine::outputName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last full stop only") << "/clips/holiday.trip.avi" << "mp4" << "holiday.trip.mp4";
    QTest::newRow("no full stop") << "/my.clips/holiday" << "mp4" << "holiday.mp4";
    QTest::newRow("no separator") << "clip.avi" << "flv" << "clip.flv";
    // A full stop at the very start counts as well: the part before it is empty, which leaves just
    // the new extension.
    QTest::newRow("hidden file") << "/clips/.avi" << "mp3" << ".mp3";
    // The name comes back raw. Quoting is left to whoever puts it into a command line.
    QTest::newRow("blanks and quotes") << "/a b/it's \"x\".mkv" << "avi" << "it's \"x\".avi";
}

void TestEngine::outputName()
{
    QFETCH(QString, source);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(CommandLine::ComposeOutputName(source, format), expected);
}

// The rows fix the text form to the last blank. The expected strings are raw literals, so the
// double quotes around the paths are part of the output; the codec options are inserted as
// written, and the overwrite, strict and subtitle options close the list before the output path.
void TestEngine::commandLine_data()
{
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    const ConversionSettings full = workedExample();
    QTest::newRow("worked example")
            << full << Source
            << R"("/opt/Tools/Conv/vc" -i "/clips/holiday.avi" -f mp4 -vcodec mpeg4 -s 640x480 -b 768k -r 25 -acodec aac -ab 128k -ar 44100 -y -strict experimental -scodec copy "/out/holiday.mp4")";

    // Five cleared fields make five options vanish together with their flags, leaving no stray
    // blank. The codec options stay, because the next rows build on this copy.
    ConversionSettings left = full;
    left.strResolution = left.strVideoBitrate = left.strFrameRate = left.strAudioBitrate
            = left.strSampleRate = QString();
    QTest::newRow("options left out")
            << left << Source
            << R"("/opt/Tools/Conv/vc" -i "/clips/holiday.avi" -f mp4 -vcodec mpeg4 -acodec aac -y -strict experimental -scodec copy "/out/holiday.mp4")";

    // Unlike the numeric options, an empty codec field still leaves a trace in the text: two
    // blanks stand between "mp4" and "-y". A tidier join would fail this row.
    ConversionSettings noCodecs = left;
    noCodecs.strVideoCodecOptions.clear();
    noCodecs.strAudioCodecOptions.clear();
    QTest::newRow("empty codec options: two blanks, then nothing")
            << noCodecs << Source
            << R"("/opt/Tools/Conv/vc" -i "/clips/holiday.avi" -f mp4  -y -strict experimental -scodec copy "/out/holiday.mp4")";

    // Folder and name are joined by a separator without a look at how the folder ends, so "/" and
    // "holiday.mp4" give "//holiday.mp4".
    ConversionSettings root = left;
    root.strOutputFolder = QStringLiteral("/");
    QTest::newRow("folder ending in a separator keeps both")
            << root << Source
            << R"("/opt/Tools/Conv/vc" -i "/clips/holiday.avi" -f mp4 -vcodec mpeg4 -acodec aac -y -strict experimental -scodec copy "//holiday.mp4")";

    // Only an empty field drops its option. Two blanks are a value like another, so "-b ", the two
    // blanks and the "k" make "-b   k".
    ConversionSettings blanks = left;
    blanks.strVideoBitrate = QStringLiteral("  ");
    QTest::newRow("blank bit rate still counts")
            << blanks << Source
            << R"("/opt/Tools/Conv/vc" -i "/clips/holiday.avi" -f mp4 -vcodec mpeg4 -b   k -acodec aac -y -strict experimental -scodec copy "/out/holiday.mp4")";

    // The composer does not interpret words: the unit is glued on even here, giving "Keep
    // originalk". Turning such choices into an empty field is the work of normaliseOption(), which
    // has to run beforehand.
    ConversionSettings words = left;
    words.strVideoBitrate = QStringLiteral("Keep original");
    QTest::newRow("words in the bit rate pass as text")
            << words << Source
            << R"("/opt/Tools/Conv/vc" -i "/clips/holiday.avi" -f mp4 -vcodec mpeg4 -b Keep originalk -acodec aac -y -strict experimental -scodec copy "/out/holiday.mp4")";

    // The fields are set in the opposite order to the one expected, to show that the order in the
    // text is the composer's own. The source also has no extension, so the output name is the
    // plain name plus ".mp4".
    ConversionSettings rates = left;
    rates.strSampleRate = QStringLiteral("48000");
    rates.strAudioBitrate = QStringLiteral("192");
    QTest::newRow("audio bit rate before sample rate")
            << rates << QStringLiteral("/my.clips/holiday")
            << R"("/opt/Tools/Conv/vc" -i "/my.clips/holiday" -f mp4 -vcodec mpeg4 -acodec aac -ab 192k -ar 48000 -y -strict experimental -scodec copy "/out/holiday.mp4")";
}

void TestEngine::commandLine()
{
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(CommandLine::ComposeCommandLine(settings, source), expected);
}

// The list form is the counterpart of the text form: no quoting and no escaping, each path one
// element exactly as given, whatever characters it holds.
void TestEngine::argumentsKeepPathsWhole_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("folder");
    QTest::newRow("blanks") << "/my clips/a b.avi" << "/out put";
    QTest::newRow("quotes") << "/clips/say \"hi\".avi" << "/o'ut";
    // Both paths look like options. The source is still a separate element straight after "-i",
    // and the folder comes through with its dash unchanged.
    QTest::newRow("leading dash") << "-i.avi" << "-out";
    // These characters mean something to a shell but are plain text in an argument list, so none
    // may be escaped or expanded.
    QTest::newRow("shell characters") << "/c/$(rm -rf x);`id`.avi" << "/o/*";
    QTest::newRow("non-ASCII") << "/clips/Größe ñ 映画.avi" << "/Ausgabe";
}

// Gives the encoder's own path a blank as well, so that the first element is put to the same test
// as the source and the output.
void TestEngine::argumentsKeepPathsWhole()
{
    QFETCH(QString, source);
    QFETCH(QString, folder);
    ConversionSettings s = workedExample();
    s.strEncoderPath = QStringLiteral("/opt/my tools/vc");
    s.strOutputFolder = folder;
    const QStringList args = CommandLine::composeArguments(s, source);
    // Uses ComposeOutputName() for the expected name, so a fault there shows up in outputName()
    // and not here.
    const QString output = folder + QLatin1Char('/') + CommandLine::ComposeOutputName(source, s.strFormat);
    // The program itself is the first element. Flags and values are separate elements, and the
    // codec options, one string in the settings, are split into two.
    const QStringList expected{s.strEncoderPath, "-i", source, "-f", "mp4", "-vcodec", "mpeg4",
                               "-s", "640x480", "-b", "768k", "-r", "25", "-acodec", "aac",
                               "-ab", "128k", "-ar", "44100", "-y", "-strict", "experimental",
                               "-scodec", "copy", output};
    QCOMPARE(args, expected);
}

// Pins which choices mean "leave the option out". "N/A" does so in any field, whatever its case;
// "Keep original" does so only where the flag says the field is the resolution. Other text comes
// back unchanged.
void TestEngine::normalise_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("resolution");
    QTest::addColumn<QString>("expected");
    QTest::newRow("N/A") << "N/A" << false << "";
    QTest::newRow("n/a") << "n/a" << false << "";
    QTest::newRow("Keep original, resolution") << "Keep original" << true << "";
    QTest::newRow("KEEP ORIGINAL") << "KEEP ORIGINAL" << true << "";
    QTest::newRow("keep original") << "keep original" << true << "";
    QTest::newRow("N/A in the resolution") << "n/A" << true << "";
    QTest::newRow("Keep original elsewhere") << "Keep original" << false << "Keep original";
    // The text is compared without trimming, so a leading blank is enough to make it an ordinary
    // value.
    QTest::newRow("blanks around") << " N/A" << false << " N/A";
    QTest::newRow("a value") << "768" << false << "768";
    QTest::newRow("non-ASCII look-alike") << QString::fromUtf8("KEEP ORİGİNAL") << true
                                          << QString::fromUtf8("KEEP ORİGİNAL");
}

void TestEngine::normalise()
{
    QFETCH(QString, text);
    QFETCH(bool, resolution);
    QFETCH(QString, expected);
    QCOMPARE(CommandLine::normaliseOption(text, resolution), expected);
}

// Walks through the names choose() gives when the plain one is a source, when a numbered one is
// already on disk, and when several sources share a name. The order matters: the files made on the
// way decide the later answers.
void TestEngine::outputNeverOverwritesSource()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("clip.mp4"));
    // The temporary QFile closes at the end of the statement, leaving an empty file on disk.
    QVERIFY(QFile(source).open(QIODevice::WriteOnly));
    const QString folder = dir.path();
    const auto name = [](const QString &path) { return QFileInfo(path).fileName(); };

    {
        // A claims object per block, so that the names chosen in one block are let go before the
        // next begins and only the files on disk carry over.
        OutputClaims claims;
        claims.setSources({source});
        QCOMPARE(name(claims.choose(folder, source, "mp4", false)), QStringLiteral("clip (1).mp4"));
    }
    // The first numbered name now exists as a file, which the next block must step over.
    QVERIFY(QFile(dir.filePath(QStringLiteral("clip (1).mp4"))).open(QIODevice::WriteOnly));
    {
        OutputClaims claims;
        claims.setSources({source});
        // "clip.mp4" is the source and "clip (1).mp4" exists, so the count goes on to 2. A
        // numbered name is passed over when a file has it, whereas an existing file under the
        // plain name is replaced, as the last part of this test shows.
        QCOMPARE(name(claims.choose(folder, source, "mp4", false)), QStringLiteral("clip (2).mp4"));
        // Another format, or another folder, names another file: nothing changes.
        QCOMPARE(name(claims.choose(folder, source, "avi", false)), QStringLiteral("clip.avi"));
        // The subfolder is not created by this test; the plain name is chosen for it all the same.
        QCOMPARE(name(claims.choose(folder + "/sub", source, "mp4", false)), QStringLiteral("clip.mp4"));
    }
    {
        // The same folder written differently is still the same folder.
        OutputClaims claims;
        claims.setSources({source});
        QCOMPARE(name(claims.choose(folder + "/.", source, "mp4", false)), QStringLiteral("clip (2).mp4"));
    }

    // Two sources of one name in one run never share an output file; an earlier result of
    // the user's under the plain name is replaced as always.
    const QString out = folder + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    // Stands for the result of an earlier run. It is no source of this one, so the first choice
    // below still gets the plain name.
    QVERIFY(QFile(out + QStringLiteral("/holiday.mp4")).open(QIODevice::WriteOnly));
    OutputClaims run;
    // Three sources whose names without extension are alike, the last having none at all. All
    // three would become "holiday.mp4" in one output folder.
    run.setSources({"/a/holiday.avi", "/b/holiday.mkv", "/c/holiday"});
    // The same object answers all three calls and remembers what it gave out, so the results
    // depend on the order of the calls: plain name, then 1, then 2.
    QCOMPARE(name(run.choose(out, "/a/holiday.avi", "mp4", true)), QStringLiteral("holiday.mp4"));
    QCOMPARE(name(run.choose(out, "/b/holiday.mkv", "mp4", true)), QStringLiteral("holiday (1).mp4"));
    QCOMPARE(name(run.choose(out, "/c/holiday", "mp4", true)), QStringLiteral("holiday (2).mp4"));
}

// In each row something stands in the way of "y.mp4", the plain name for "y.avi". The kind selects
// how the test sets this up. Four kinds must push the output to a numbered name; the last is the
// contrast, a mere old result that may be replaced.
void TestEngine::outputCollisions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // The target is itself waiting to be converted. Writing to it would destroy that source before
    // its turn comes.
    QTest::newRow("a later source of the list") << "later source" << "y (1).mp4";
    // Two names for one file: writing to the target would write into the source, although the
    // paths differ. Comparing paths alone would miss it.
    QTest::newRow("a hard link of the source") << "hard link" << "y (1).mp4";
    QTest::newRow("a symbolic link to the source") << "symbolic link" << "y (1).mp4";
    QTest::newRow("a file another copy is writing") << "second copy" << "y (1).mp4";
    QTest::newRow("an output of an earlier run") << "earlier output" << "y.mp4";
}

void TestEngine::outputCollisions()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("in")) && QDir().mkpath(dir.filePath("out")));
    const QString source = dir.filePath("in/y.avi");
    const QString target = dir.filePath("out/y.mp4");
    // The source has to exist with real content, since the link kinds below need a file to point
    // to.
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("source") > 0);
    file.close();
    QStringList list{source};
    // Declared outside the branches because its claim has to stand until the choice at the end has
    // been made. Inside the branch it would be released too early, and the plain name would be
    // free again.
    OutputClaims other;
    if (kind == "later source") {
        QVERIFY(QFile(target).open(QIODevice::WriteOnly));
        list << target;
    } else if (kind == "hard link") {
        // The POSIX call, since QFile::link() makes a symbolic link on Unix. encodeName() turns
        // the paths into the bytes the file system uses.
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()), 0);
    } else if (kind == "symbolic link") {
        QVERIFY(QFile::link(source, target));
    } else if (kind == "second copy") {
        other.setSources({dir.filePath("elsewhere/y.mov")});
        // Getting the plain name here proves that it was free, so the number in the final check
        // comes from this claim and from nothing else.
        QCOMPARE(other.choose(dir.filePath("out"), dir.filePath("elsewhere/y.mov"), "mp4", true), target);
    } else {
        // The remaining kind: the file exists but is neither listed as a source nor linked to one
        // nor claimed.
        QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    }
    OutputClaims claims;
    claims.setSources(list);
    QCOMPARE(QFileInfo(claims.choose(dir.filePath("out"), source, "mp4", true)).fileName(), expected);
}

void TestEngine::layoutClashNamesItsCause_data()
{
    // The list's entries as "file" or "file<folder it was added from" under a folder of the
    // test's own ("=file" a second name of the file before it, a hard link); the run converts
    // them from first on. contains: a part of the message, empty when the run may go; lacks:
    // advice that would not fit.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("keepFolders");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("contains");
    QTest::addColumn<QString>("lacks");
    // The start of the advice to keep the folders. It appears as lacks in the rows where following
    // it would not separate the entries.
    const QString keep = QStringLiteral("or keep the folders");
    // Both entries are the same path added from the same folder, so no name pattern or folder
    // setting could tell them apart; the message has to say that the entry is doubled.
    QTest::newRow("one file twice")
            << QStringList{"a/clip.mkv<a", "a/clip.mkv<a"} << true << 0
            << "is in the list twice, and both entries would be converted to" << keep;
    QTest::newRow("one file under two names")
            << QStringList{"a/clip.mkv", "=b/clip.mkv"} << false << 0
            << "are the same file, and both would be converted to" << keep;
    // The folder an entry was added from is not part of its place. Both entries are just
    // "clip.mkv" inside their own "Trip", so they meet even though folders are kept.
    QTest::newRow("one name at one place of two kept folders")
            << QStringList{"a/Trip/clip.mkv<a/Trip", "b/Trip/clip.mkv<b/Trip"} << true << 0
            << "they have the same name at the same place in the folders they were added from"
            << keep;
    // Keeping folders would help here, as the entries lie under "x" and "y" of one added folder.
    // The message therefore offers both remedies, and lacks is empty.
    QTest::newRow("one name in folders not kept")
            << QStringList{"a/x/clip.mkv<a", "a/y/clip.mkv<a"} << false << 0
            << "Please add {folder} or another field to the name pattern, or keep the folders."
            << "";
    // Files added on their own have no folder to keep, so only the name pattern can separate them.
    // The next row shows that switching the setting on changes neither the clash nor the advice.
    QTest::newRow("one name, files added on their own")
            << QStringList{"a/clip.mkv", "b/clip.mkv"} << false << 0
            << "Please add {folder} or another field to the name pattern." << keep;
    QTest::newRow("one name, files added on their own, folders kept")
            << QStringList{"a/clip.mkv", "b/clip.mkv"} << true << 0
            << "Please add {folder} or another field to the name pattern." << keep;
    // The run starts at entry 1, so "a/clip.mkv" takes no part and "b/clip.mkv" has the name to
    // itself. The empty contains means that no problem may be reported.
    QTest::newRow("the clash before the entries converted")
            << QStringList{"a/clip.mkv", "b/clip.mkv", "c/other.mkv"} << true << 1 << "" << "";
    // Entries 1 and 2 are both converted and clash, which shows that the entries from first on are
    // still compared with one another.
    QTest::newRow("the clash among the entries converted")
            << QStringList{"c/other.mkv", "a/clip.mkv", "b/clip.mkv"} << true << 1
            << "would both be converted to" << keep;
}

// Builds the entries as real files, because sameness has to be found on disk for hard links, and
// then asks OutputLayout for its message. An empty message means that the run may start.
void TestEngine::layoutClashNamesItsCause()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, keepFolders);
    QFETCH(int, first);
    QFETCH(QString, contains);
    QFETCH(QString, lacks);
    QTemporaryDir dir;
    QList<BatchSource> sources;
    for (const QString &entry : entries) {
        const bool secondName = entry.startsWith(QLatin1Char('='));
        // Cuts the entry into its parts: "a/x/clip.mkv<a" gives the file "a/x/clip.mkv" and the
        // folder "a", while "=b/clip.mkv" gives "b/clip.mkv" and no folder.
        const QString file = entry.mid(secondName ? 1 : 0).section(QLatin1Char('<'), 0, 0);
        const QString from = entry.section(QLatin1Char('<'), 1);
        const QString path = dir.filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (secondName) {
            // Links to the entry before, so an entry marked this way cannot be the first of a row:
            // last() needs a list that is not empty.
            QCOMPARE(::link(QFile::encodeName(sources.last().path).constData(),
                            QFile::encodeName(path).constData()),
                     0);
        } else if (!QFileInfo::exists(path)) {
            // Reached just once for a path listed twice; the second entry reuses the file.
            QFile source(path);
            QVERIFY(source.open(QIODevice::WriteOnly) && source.write("source") > 0);
        }
        BatchSource source;
        source.path = path;
        // Left empty for a file added on its own. Passing the empty text through filePath() would
        // name the test folder instead, and the entry would seem to have been added from there.
        source.addedFrom = from.isEmpty() ? QString() : dir.filePath(from);
        sources << source;
    }
    ConversionSettings settings;
    settings.strOutputFolder = dir.filePath(QStringLiteral("out"));
    settings.strFormat = QStringLiteral("mp4");
    // The name alone, without folder or other fields, so that entries with the same name meet
    // unless kept folders separate them.
    settings.library.namePattern = QStringLiteral("{name}");
    settings.library.keepFolders = keepFolders;
    const QString problem = OutputLayout(settings, {}).problem(sources, first);
    if (contains.isEmpty()) {
        // The macro with a message prints the text actually returned when the check fails, which a
        // bare QVERIFY would not.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        return;
    }
    QVERIFY2(problem.contains(contains), qPrintable(problem));
    // The output they would meet on is named.
    QVERIFY2(problem.contains(dir.filePath(QStringLiteral("out/clip.mp4"))), qPrintable(problem));
    if (!lacks.isEmpty())
        QVERIFY2(!problem.contains(lacks), qPrintable(problem));
}

void TestEngine::claimsOfOthers_data()
{
    // A claim as another copy of the program leaves it ({HOST}, {BOOT}, {SELF}, {MARK} and
    // {DEAD} stand for this machine, its boot, this process, its start mark and a process
    // that has ended), its age, and whether it holds.
    QTest::addColumn<QByteArray>("claim");
    QTest::addColumn<int>("ageMinutes");
    QTest::addColumn<bool>("holds");
    // The opening shared by the claims left on this machine since its present start. The rows add
    // the owner, and with it the question whether that process still lives.
    const QByteArray mine = "cindervale claim\nhost={HOST}\nboot={BOOT}\n";
    // The claim is brand new but its owner is gone. On this machine the process can be looked up,
    // so the age does not matter.
    QTest::newRow("this machine, the owner has ended")
            << mine + "pid={DEAD}\nprocess=\nsince=1\ntoken=t1\n"
            << 0 << false;
    // The claim names this very process, yet it was not made by the claims object under test, so
    // it counts as somebody else's.
    QTest::newRow("this machine, the owner runs")
            << mine + "pid={SELF}\nprocess={MARK}\nsince=1\ntoken=t2\n"
            << 0 << true;
    // An hour without a touch does not end the claim while its owner is alive; a long conversion
    // must not lose its output name.
    QTest::newRow("this machine, the owner runs, long untouched")
            << mine + "pid={SELF}\nprocess={MARK}\nsince=1\ntoken=t2\n"
            << 60 << true;
    // Process ids are used again. The id is alive, but the recorded start mark is not that of the
    // process now having it, so the owner must have ended.
    QTest::newRow("this machine, the id now a later process's")
            << mine + "pid={SELF}\nprocess=1\nsince=1\ntoken=t3\n"
            << 0 << false;
    // A process of another machine cannot be looked up here, so age decides: 2 minutes still holds
    // and, in the next row, 11 minutes does not. The limit lies somewhere between the two.
    QTest::newRow("another machine, touched lately")
            << QByteArray("cindervale "
                          "claim\nhost=elsewhere\nboot=b\npid={SELF}\nprocess=1\ntoken=t4\n")
            << 2 << true;
    QTest::newRow("another machine, untouched for long")
            << QByteArray("cindervale "
                          "claim\nhost=elsewhere\nboot=b\npid={SELF}\nprocess=1\ntoken=t5\n")
            << 11 << false;
    // The id dates from before a restart and says nothing about the processes of now. After one
    // minute the claim is still respected, even though it carries no start mark.
    QTest::newRow("this machine before it was started again")
            << QByteArray("cindervale "
                          "claim\nhost={HOST}\nboot=an-earlier-boot\npid={SELF}\ntoken=t6\n")
            << 1 << true;
    // A claim without a readable owner may be one that another copy is writing at this moment, so
    // it holds while fresh; the next row lets it go after 11 minutes.
    QTest::newRow("cut short while being written, lately")
            << QByteArray("cindervale claim\nhost=") << 0 << true;
    QTest::newRow("cut short, untouched for long")
            << QByteArray("cindervale claim\nhost=") << 11 << false;
    // Content that is no claim at all is left alone while it is fresh, instead of being
    // overwritten at once.
    QTest::newRow("something else under the name, lately") << QByteArray("GIF89a") << 0 << true;
}

// Plants a claim file, lets a fresh OutputClaims judge it, and follows both outcomes: a claim that
// holds stays untouched and pushes the output to a numbered name, one that does not is taken over
// and later released.
void TestEngine::claimsOfOthers()
{
    QFETCH(QByteArray, claim);
    QFETCH(int, ageMinutes);
    QFETCH(bool, holds);
    QTemporaryDir dir;
    const QString out = dir.path();
    const QString target = out + "/y.mp4";
    // Provides the id of a process that certainly existed and has ended. The child leaves through
    // _exit(), so it runs none of the exit handlers and flushes none of the buffers it inherited
    // from the test.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    QVERIFY(dead > 0);
    // Reaps the child. Until then it would remain as a zombie, whose id still counts as existing.
    QCOMPARE(::waitpid(dead, nullptr, 0), dead);
    const qint64 self = ProcessInfo::currentPid();
    // Replaces in place, so claim afterwards holds the exact bytes written to disk, which the
    // comparison further down relies on.
    claim.replace("{HOST}", ProcessInfo::hostName().toUtf8())
            .replace("{BOOT}", ProcessInfo::bootId().toUtf8())
            .replace("{SELF}", QByteArray::number(self))
            .replace("{MARK}", ProcessInfo::startMark(self).toUtf8())
            .replace("{DEAD}", QByteArray::number(qint64(dead)));
    const QString claimPath = OutputClaims::claimPathFor(target);
    // The claim lies beside the output, under the output's full name with a full stop in front,
    // which hides it, and a suffix behind.
    QCOMPARE(claimPath, out + "/.y.mp4.cindervale-claim");
    QFile file(claimPath);
    // The flush has to come before the time is set: bytes written later would renew the
    // modification time and undo the age.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(claim) == claim.size() && file.flush());
    // The age of a claim is its modification time. An ageMinutes of 11 sets the clock of the file
    // back 660 seconds.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * ageMinutes),
                             QFileDevice::FileModificationTime));
    file.close();

    OutputClaims claims;
    claims.setSources({"/in/y.avi"});
    // Asked before choose(), because choosing takes over a claim that no longer holds and would
    // change the answer.
    QCOMPARE(claims.claimedByLiveOther(target), holds);
    const QString chosen = claims.choose(out, "/in/y.avi", "mp4", true);
    QCOMPARE(QFileInfo(chosen).fileName(),
             holds ? QStringLiteral("y (1).mp4") : QStringLiteral("y.mp4"));
    QFile after(claimPath);
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray now = after.readAll();
    after.close();
    if (holds) {
        // Byte for byte the same: going round a claim must not rewrite it.
        QCOMPARE(now, claim);
    } else {
        // Taken over: the claim is this process's now, and goes with its release.
        QVERIFY2(now.startsWith("cindervale claim\n") &&
                         now.contains("\npid=" + QByteArray::number(self) + "\n"),
                 now.constData());
        // Its own claim is not another's. The second object below, in the same process, sees the
        // same file as foreign, so ownership goes by object and not by process id.
        QVERIFY(!claims.claimedByLiveOther(target));
        OutputClaims other;
        QVERIFY(other.claimedByLiveOther(target));
        claims.release(chosen);
        // Releasing removes the file, after which the name is free for the other object as well.
        QVERIFY(!QFileInfo::exists(claimPath));
        QVERIFY(!other.claimedByLiveOther(target));
    }
    // Whichever way it went, no helper file of a takeover may stay behind in the output folder.
    QVERIFY(!QFileInfo::exists(out + "/.y.mp4.cindervale-takeover"));
}

void TestEngine::claimsMeetThroughLinks()
{
    // One folder spelt two ways, one of them through a link: one claim.
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("real")));
    QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("spelt")));
    OutputClaims first;
    first.setSources({"/in/y.avi"});
    // The path comes back in the spelling it was asked for; the same holds for the linked folder
    // further down, though both lead to one place.
    QCOMPARE(first.choose(dir.filePath("real"), "/in/y.avi", "mp4", true),
             dir.filePath("real/y.mp4"));
    QVERIFY(QFileInfo::exists(dir.filePath("real/.y.mp4.cindervale-claim")));
    OutputClaims second;
    second.setSources({"/in/y.avi"});
    // No claim was made under this spelling. It is found because the link leads to the folder
    // where the first object's claim lies.
    QVERIFY(second.claimedByLiveOther(dir.filePath("spelt/y.mp4")));
    QCOMPARE(second.choose(dir.filePath("spelt"), "/in/y.avi", "mp4", true),
             dir.filePath("spelt/y (1).mp4"));
    // A link planted under a claim's name is not followed, nor replaced while it is fresh.
    const QString victim = dir.filePath("victim.txt");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
    file.close();
    QVERIFY(QFile::link(victim, dir.filePath("real/.z.mp4.cindervale-claim")));
    // No file "z.mp4" exists and nobody converts to it; the link under the claim's name is the
    // sole reason for the number.
    QCOMPARE(second.choose(dir.filePath("real"), "/in/z.avi", "mp4", true),
             dir.filePath("real/z (1).mp4"));
    // Had the claim been written through the link, the text of this file would have changed.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mine"));
    QVERIFY(QFileInfo(dir.filePath("real/.z.mp4.cindervale-claim")).isSymLink());
    // Released, the claims go; the object's end lets go of the rest.
    first.release(dir.filePath("real/y.mp4"));
    QVERIFY(!QFileInfo::exists(dir.filePath("real/.y.mp4.cindervale-claim")));
    // Made by the second object through the link, so it lies in the real folder and outlasts the
    // first object's release.
    QVERIFY(QFileInfo::exists(dir.filePath("real/.y (1).mp4.cindervale-claim")));
}

// Checks that a work file is a new, empty file with a name of its own, and that a file which
// merely looks like a leftover beside the output is not touched.
void TestEngine::workFilesAreNewAndHidden()
{
    QTemporaryDir dir;
    const QString output = dir.filePath("clip.mp4");
    // A name that a simple scheme, output plus ".part", would have picked. Here it belongs to the
    // user and must survive.
    QFile planted(dir.filePath("clip.mp4.part"));
    QVERIFY(planted.open(QIODevice::WriteOnly) && planted.write("a download") > 0);
    planted.close();
    QSet<QString> made;
    // The files are not removed between the rounds, so 20 calls for one output have to yield 20
    // different names.
    for (int i = 0; i < 20; ++i) {
        const QString work = OutputClaims::createWorkFile(output);
        const QString name = QFileInfo(work).fileName();
        // Hidden, the program's, and the output's extension last so the container is known.
        QVERIFY2(name.startsWith(".clip.cindervale-") && name.endsWith(".mp4"), qPrintable(name));
        QCOMPARE(QFileInfo(work).size(), 0);
        QVERIFY(!made.contains(work));
        made.insert(work);
    }
    QVERIFY(planted.open(QIODevice::ReadOnly));
    QCOMPARE(planted.readAll(), QByteArray("a download"));
    QString reason;
    // A missing folder is not created: the result is an empty path, and the reason is handed back
    // as text fit to show.
    QVERIFY(OutputClaims::createWorkFile(dir.filePath("gone/clip.mp4"), &reason).isEmpty());
    QCOMPARE(reason, QStringLiteral("the output folder is gone"));
}

void TestEngine::runShareNeverGoesBack_data()
{
    // Steps as a run reports them ("plan n seconds", "start n", "at n seconds", "end n"),
    // and the share of the run shown after each, in thousandths.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("shown");
    // Lengths weigh the share. Of 40 seconds in all, 5 done make 125 thousandths, the first file
    // finished makes 250, and 15 more seconds make 25 of 40, or 625.
    QTest::newRow("one file at a time")
            << QStringList{"plan 1 10", "plan 2 30", "start 1", "at 1 5",
                           "end 1",     "start 2",   "at 2 15", "end 2"}
            << QList<int>{0, 0, 0, 125, 250, 250, 625, 1000};
    // Of 100 seconds, 20 and 10 done give 300, and 10 of the third file give 400. The end of file
    // 1 then counts its full 40 instead of the 20 last reported: 40 + 10 + 10 gives 600.
    QTest::newRow("several at once, the shorter ending first")
            << QStringList{"plan 1 40", "plan 2 10", "plan 3 50", "start 1", "start 2", "at 1 20",
                           "at 2 10",   "end 2",     "start 3",   "at 3 10", "end 1",   "end 3"}
            << QList<int>{0, 0, 0, 0, 0, 200, 300, 300, 300, 400, 600, 1000};
    // A second pass reports positions from the start again. The fall from 8 to 3 keeps 800 on
    // show, and the share moves on once 9 passes it.
    QTest::newRow("a pass run again")
            << QStringList{"plan 1 10", "start 1", "at 1 8", "at 1 3", "at 1 9", "end 1"}
            << QList<int>{0, 0, 800, 800, 900, 1000};
    // File 1 ends without having advanced, and its whole length still counts: 10 of 20 seconds, or
    // 500.
    QTest::newRow("a file that fails early counts as done")
            << QStringList{"plan 1 10", "plan 2 10", "start 1", "end 1",
                           "start 2",   "at 2 5",    "end 2"}
            << QList<int>{0, 0, 0, 500, 500, 750, 1000};
    // The new file drops the real share from 8/10 to 8/20, while 800 stays on show. The remaining
    // 200 are then spread over the remaining 12 seconds: 2 more seconds add 33, giving 833, and 7
    // add 116, giving 916. So the display neither falls back nor stands still until the real share
    // catches up.
    QTest::newRow("a file joins the run")
            << QStringList{"plan 1 10", "start 1", "at 1 8", "plan 2 10", "at 1 10",
                           "end 1",     "start 2", "at 2 5", "end 2"}
            << QList<int>{0, 0, 800, 800, 833, 833, 833, 916, 1000};
    // Without lengths the seconds reported cannot be weighed, so "at 1 30" changes nothing and
    // each of the two files counts for half.
    QTest::newRow("lengths unknown: files count")
            << QStringList{"plan 1 0", "plan 2 0", "start 1", "at 1 30",
                           "end 1",    "start 2",  "end 2"}
            << QList<int>{0, 0, 0, 0, 500, 500, 1000};
}

void TestEngine::runShareNeverGoesBack()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, shown);
    BatchProgress progress;
    QList<int> got;
    for (const QString &step : steps) {
        const QStringList w = step.split(' ');
        if (w.at(0) == "plan")
            progress.planned(w.at(1).toInt(), w.at(2).toInt());
        else if (w.at(0) == "start")
            progress.started(w.at(1).toInt());
        else if (w.at(0) == "at")
            progress.advanced(w.at(1).toInt(), w.at(2).toDouble());
        else
            progress.finished(w.at(1).toInt());
        // Read after each step, so got has as many values as steps. A jump back shows at the step
        // that caused it.
        got << progress.shownPermille();
    }
    QCOMPARE(got, shown);
}

// The parser is fed raw reads, which may end anywhere. Both lists of a row need the same length:
// expected holds the answer to the read at the same position.
void TestEngine::progress_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<int>>("expected"); // -1: the read finished no stamp
    using R = QList<QByteArray>;
    using E = QList<int>;
    QTest::newRow("one stamp") << R{"frame=1 time=00:00:07.87 bitrate=1\r"} << E{8};
    // Of several stamps in one read the last one counts: 6.40 and not 5.12, rounded to 6.
    QTest::newRow("last of several") << R{"time=00:00:05.12 x\rtime=00:00:06.40 x\r"} << E{6};
    // With the next row this pins the rounding to the nearest second: 65.49 gives 65 and 65.50
    // gives 66.
    QTest::newRow("half down") << R{"time=00:01:05.49 \r"} << E{65};
    QTest::newRow("half up") << R{"time=00:01:05.50 \r"} << E{66};
    QTest::newRow("hours") << R{"time=01:01:05.00 \r"} << E{3665};
    QTest::newRow("plain seconds") << R{"time=12.34 \r"} << E{12};
    QTest::newRow("N/A leaves it") << R{"time=N/A bitrate=N/A\r"} << E{-1};
    // Encoders can print a stamp just before zero at the start; it is no progress and must not be
    // taken for 0 either.
    QTest::newRow("negative leaves it") << R{"time=-00:00:00.04 \r"} << E{-1};
    QTest::newRow("garbage leaves it") << R{"time=::: \r"} << E{-1};
    QTest::newRow("no stamp") << R{"Input #0, lavfi\n"} << E{-1};
    // The parser has to keep the unfinished tail between reads. "time=00:0" alone yields nothing;
    // joined with the next read it is 7.87 seconds, rounded to 8.
    QTest::newRow("stamp cut in the value")
            << R{"frame=5 time=00:0", "0:07.87 bitrate=1\r"} << E{-1, 8};
    QTest::newRow("marker cut") << R{"frame=5 ti", "me=00:00:03.00 x\r"} << E{-1, 3};
    // The complete stamp is reported at once, and the cut one waits for its rest: 2 from the first
    // read, 3 from the second.
    QTest::newRow("earlier stamp counts while the last is cut")
            << R{"time=00:00:02.00 x\rtime=00:00:0", "3.00 x\r"} << E{2, 3};
    // The length is given by hand because the text holds a zero byte, at which the plain
    // constructor would stop. It counts all 22 bytes, the zero and the carriage return included.
    QTest::newRow("zero byte hides nothing")
            << R{QByteArray("a\0b time=00:00:04.00 \r", 22)} << E{4};
}

void TestEngine::progress()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<int>, expected);
    // One parser for all the reads of a row; a new one per read would lose the tail that the cut
    // stamps depend on.
    ProgressParser parser;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        const std::optional<int> got = parser.feed(reads.at(i));
        // An empty result becomes -1. No valid stamp can be mistaken for it, since negative ones
        // are rejected.
        QCOMPARE(got.value_or(-1), expected.at(i));
    }
}

void TestEngine::shellQuote_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Quotes appear only where needed. These words hold letters, digits and the punctuation that
    // stays bare: slash, dot, underscore, dash, plus, comma, at, percent and colon.
    QTest::newRow("plain words stay bare")
            << QStringList{"/usr/lib/cindervale/vc", "-i", "/clips/a_b-c.2+1,x@y%z:w.avi", "-s", "640x480"}
            << "/usr/lib/cindervale/vc -i /clips/a_b-c.2+1,x@y%z:w.avi -s 640x480";
    QTest::newRow("blanks") << QStringList{"vc", "/some where/clip two.avi"}
                            << "vc '/some where/clip two.avi'";
    // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote is
    // added and the quoting is opened again.
    QTest::newRow("single quote") << QStringList{"vc", "it's"} << R"(vc 'it'\''s')";
    QTest::newRow("only quotes") << QStringList{"vc", "''"} << R"(vc ''\'''\''')";
    QTest::newRow("double quotes, backquotes, dollar")
            << QStringList{"vc", R"(it's "q" `x` $HOME.avi)"}
            << R"(vc 'it'\''s "q" `x` $HOME.avi')";
    // Within single quotes a backslash is an ordinary character, so it is not doubled.
    QTest::newRow("backslash") << QStringList{"vc", R"(a\b)"} << R"(vc 'a\b')";
    // An empty argument needs a pair of quotes; written bare it would vanish and the later words
    // would move up.
    QTest::newRow("empty argument") << QStringList{"vc", "", "x"} << "vc '' x";
    // The tilde is quoted even in the middle of "a~b", where a shell would not expand it: the rule
    // goes by character, not by position.
    QTest::newRow("tilde and hash at a start")
            << QStringList{"vc", "~/x", "#y", "a~b"} << "vc '~/x' '#y' 'a~b'";
    QTest::newRow("globs and operators")
            << QStringList{"vc", "*.avi", "a;b", "a|b", "a&b", "(x)", "<y>", "a?", "[z]", "{1,2}", "!"}
            << "vc '*.avi' 'a;b' 'a|b' 'a&b' '(x)' '<y>' 'a?' '[z]' '{1,2}' '!'";
    // A first word such as "A=b" would be read by the shell as a variable assignment and not as
    // the command. Further along it is an ordinary argument and stays bare.
    QTest::newRow("equals sign bare after the command only")
            << QStringList{"A=b", "scale=320:240", "A=b"} << "'A=b' scale=320:240 A=b";
    QTest::newRow("line feed and tab kept inside the quotes")
            << QStringList{"vc", "two\nlines", "a\tb"} << "vc 'two\nlines' 'a\tb'";
    QTest::newRow("non-ASCII letters are quoted") << QStringList{"vc", "Café.avi"} << "vc 'Café.avi'";
    QTest::newRow("nothing") << QStringList{} << "";
}

void TestEngine::shellQuote()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(ShellQuote::join(arguments), expected);
}

// The time left is the material still to convert, waiting entries included, divided by the sum of
// the speeds of the running entries. The answer is -1 as long as there is no speed to divide by.
void TestEngine::secondsLeft_data()
{
    QTest::addColumn<ProgressSteps>("steps");
    QTest::addColumn<int>("expected");
    using S = ProgressSteps;
    QTest::newRow("nothing planned") << S{} << -1;
    QTest::newRow("planned, none started") << S{planned(1, 60), planned(2, 60)} << -1;
    QTest::newRow("running, no speed stated yet")
            << S{planned(1, 120), started(1), advanced(1, 30)} << -1;
    // 120 - 30 leaves 90 seconds of material, and at twice real time that takes 45.
    QTest::newRow("one entry at twice real time")
            << S{planned(1, 120), started(1), advanced(1, 30), speed(1, 2)} << 45;
    // The speed of 4 is forgotten once 1.5 is stated: 90 / 1.5 = 60.
    QTest::newRow("the latest speed stated counts")
            << S{planned(1, 120), started(1), speed(1, 4), advanced(1, 30), speed(1, 1.5)} << 60;
    // 40 seconds remain of the first and 60 of the second; at speed 2 the 100 take 50.
    QTest::newRow("entries still waiting count")
            << S{planned(1, 60), planned(2, 60), started(1), advanced(1, 20), speed(1, 2)} << 50;
    // 30 + 30 + 60 seconds remain, worked off at 1.5 + 2.5 = 4 times real time, which makes 30.
    QTest::newRow("speeds of entries running side by side add up")
            << S{planned(1, 60),  planned(2, 60),  planned(3, 60), started(1),   started(2),
                 advanced(1, 30), advanced(2, 30), speed(1, 1.5),  speed(2, 2.5)}
            << 30;
    // Nothing runs at this moment, but the speed last seen is kept, so the estimate does not
    // vanish between two entries: 40 / 2 = 20.
    QTest::newRow("between entries, the finished one's speed")
            << S{planned(1, 60), planned(2, 40), started(1), speed(1, 2), finished(1)} << 20;
    QTest::newRow("the next entry runs at the finished one's speed until it states its own")
            << S{planned(1, 60), planned(2, 80), started(1), speed(1, 4), finished(1), started(2)}
            << 20;
    // The carried-over 4 would give 20; the entry's own 2 replaces it, so 80 / 2 = 40.
    QTest::newRow("an entry's own speed over the finished one's")
            << S{planned(1, 60), planned(2, 80), started(1), speed(1, 4),
                 finished(1),    started(2),     speed(2, 2)}
            << 40;
    // Entry 2 states 3, and entry 3 borrows the finished one's 2. Together they work off the 100
    // seconds left at speed 5, in 20.
    QTest::newRow("side by side, one without a speed yet")
            << S{planned(1, 60), planned(2, 50), planned(3, 50), started(1), speed(1, 2),
                 finished(1),    started(2),     started(3),     speed(2, 3)}
            << 20;
    QTest::newRow("every entry finished")
            << S{planned(1, 60), started(1), speed(1, 2), finished(1)} << 0;
    // What is left of an entry is not allowed below zero. Otherwise the 15 seconds too many would
    // be taken off the waiting entry, giving 45 instead of 60.
    QTest::newRow("a stamp past the entry's length leaves nothing of it")
            << S{planned(1, 60), planned(2, 60), started(1), advanced(1, 75), speed(1, 1)} << 60;
    // A length of 0 means not known. The entry's speed still counts for the one waiting: 40 / 2 =
    // 20.
    QTest::newRow("an entry of unknown length adds nothing")
            << S{planned(1, 0), planned(2, 40), started(1), advanced(1, 30), speed(1, 2)} << 20;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, not-a-number and infinite speeds are ignored. Used as divisors they would
    // give a meaningless time or none at all, so the result stays at "not known".
    QTest::newRow("speeds of nothing are no speed")
            << S{planned(1, 60), started(1),    speed(1, 0),
                 speed(1, -1),   speed(1, nan), speed(1, inf)}
            << -1;
}

// Replays the steps of a row in order on a fresh BatchProgress and asks for the estimate once, at
// the end.
void TestEngine::secondsLeft()
{
    QFETCH(ProgressSteps, steps);
    QFETCH(int, expected);
    BatchProgress progress;
    for (const ProgressStep &step : steps) {
        switch (step.kind) {
        case ProgressStep::Kind::Planned:
            progress.planned(step.file, int(step.value));
            break;
        case ProgressStep::Kind::Started:
            progress.started(step.file);
            break;
        case ProgressStep::Kind::Advanced:
            progress.advanced(step.file, step.value);
            break;
        case ProgressStep::Kind::Speed:
            progress.speed(step.file, step.value);
            break;
        case ProgressStep::Kind::Finished:
            progress.finished(step.file);
            break;
        }
    }
    QCOMPARE(progress.secondsLeft(), expected);
}

// Below a full minute no number is shown, from there on the nearest minute, and from an hour on
// hours and minutes. The -1 of secondsLeft() gives an empty text.
void TestEngine::timeLeftText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not known") << -1 << "";
    QTest::newRow("nothing left") << 0 << "less than a minute left";
    QTest::newRow("59 s") << 59 << "less than a minute left";
    QTest::newRow("one minute") << 60 << "about 1 min left";
    QTest::newRow("80 s, nearer one minute") << 80 << "about 1 min left";
    // 170 seconds are 2.83 minutes and round up to 3, while 200 seconds, 3.33 minutes, round down
    // to it.
    QTest::newRow("170 s, nearer three") << 170 << "about 3 min left";
    QTest::newRow("three minutes") << 180 << "about 3 min left";
    QTest::newRow("200 s, nearer three") << 200 << "about 3 min left";
    QTest::newRow("59 minutes") << 59 * 60 << "about 59 min left";
    QTest::newRow("61 minutes") << 61 * 60 << "about 1 h 1 min left";
    QTest::newRow("80 minutes") << 80 * 60 << "about 1 h 20 min left";
    // Rounding comes before the split into hours: 4790 seconds are 79.83 minutes, rounded to 80,
    // and thus 1 h 20 min rather than 1 h 19 min.
    QTest::newRow("a few seconds short of 80 minutes") << 80 * 60 - 10 << "about 1 h 20 min left";
    // Hours are not gathered into days; 25 stays 25.
    QTest::newRow("a day and more") << 25 * 3600 + 5 * 60 << "about 25 h 5 min left";
}

void TestEngine::timeLeftText()
{
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(BatchProgress::timeLeftText(seconds), expected);
}

void TestEngine::countText_data()
{
    QTest::addColumn<QList<int>>("running");
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one of five") << QList<int>{2} << 5 << "2/5";
    QTest::newRow("the last") << QList<int>{5} << 5 << "5/5";
    QTest::newRow("two in a row") << QList<int>{2, 3} << 5 << "2\u20133/5";
    QTest::newRow("three in a row") << QList<int>{1, 2, 3} << 3 << "1\u20133/3";
    QTest::newRow("with a gap") << QList<int>{2, 4} << 5 << "2, 4/5";
    // One gap turns the whole text into a list. The row of 1 and 2 is not drawn together on its
    // own, so a text has either a dash or commas.
    QTest::newRow("a row and a gap") << QList<int>{1, 2, 4} << 5 << "1, 2, 4/5";
}

void TestEngine::countText()
{
    QFETCH(QList<int>, running);
    QFETCH(int, fileCount);
    QFETCH(QString, expected);
    QCOMPARE(BatchProgress::countText(running, fileCount), expected);
}

// A main function without an application object, which suits tests that need no event loop. The
// moc file included after it is required because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_APPLESS_MAIN(TestEngine)
#include "tst_engine.moc"
