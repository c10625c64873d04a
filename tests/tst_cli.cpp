// The program without its window, run as a user runs it from a shell: the real executable,
// real clips, the real encoder, and an install into a temporary prefix.
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "MainWindowRig.h"
#include "ProfileSettings.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "sources/MediaFacts.h"
#include "engine/encoders/CommandLine.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/outputs/OutputClaims.h"
#include "engine/batch/ConvertCommand.h"
#include "engine/encoders/ShellQuote.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"
#include "sources/CVideoFileListBox.h"

namespace {

using ProgramRun::program;
using ProgramRun::Run;

// The settings the command line composes for a profile and a folder, with texts typed into
// the boxes: the same pick and the same typing in a session of our own.
using ProfileSettings::settingsFor;

// Fifteen pictures (0.6 s at 25 a second) with sound, small enough for tests that need some valid
// source and do not care which. The path is empty when the clip could not be made.
QString tinyClip()
{
    return TestMedia::clip(QStringLiteral("tiny.mkv"), 0.6, QStringLiteral("160x120"), QStringLiteral("25"),
                           true, {"-c:v", "mpeg4"});
}

// An AVI of eight seconds whose chunks after the first three seconds hold only zero bytes:
// those of the picture ("00dc"), and of the sound ("01wb") too when soundToo. The header
// still claims eight seconds.
QString damagedAvi(const QString &name, bool soundToo)
{
    // The undamaged file comes from the real encoder, so chunk layout, header and index are what a
    // player would meet; only payload bytes are changed afterwards.
    const QString whole =
            TestMedia::make(QStringLiteral("whole.avi"),
                            {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=8", "-f",
                             "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=8",
                             "-c:v", "mpeg4", "-g", "25", "-c:a", "libmp3lame"});
    QFile in(whole);
    if (whole.isEmpty() || !in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    // Reads a chunk's length field, four bytes with the lowest first as RIFF stores them. It does
    // no bounds check: the loop condition below keeps at + 8 inside the file.
    const auto number = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData() + at));
    };
    // Steps to the first chunk inside the "movi" list. When the word is missing, indexOf() gives
    // -1 and at becomes 3, so the loop does not run, no picture is counted and the function
    // returns an empty path.
    qsizetype at = bytes.indexOf("movi") + 4;
    // 25 pictures a second; 44100 / 1152 sound frames a second, one a chunk.
    QMap<QByteArray, int> seen;
    // How many chunks of each kind stay intact: 75 pictures, and 3 * 44100 / 1152 = 114 sound
    // frames in whole-number division. INT_MAX is a count the sound never reaches, so that stream
    // stays whole unless soundToo is set.
    const QMap<QByteArray, int> kept{{"00dc", 3 * 25},
                                     {"01wb", soundToo ? 3 * 44100 / 1152 : INT_MAX}};
    // A chunk starts with eight bytes, a four-letter tag and a length, so the walk goes on only
    // while a full header is left.
    while (at > 4 && at + 8 <= bytes.size()) {
        const QByteArray tag = bytes.mid(at, 4);
        const qsizetype size = number(at + 4);
        // The index follows the picture and sound data, so there is nothing more to blank from
        // here on.
        if (tag == "idx1")
            break;
        // A nested list is entered, not jumped over: 12 bytes cover its tag, length and list type,
        // and the next round reads the first chunk inside it.
        if (tag == "LIST") {
            at += 12;
            continue;
        }
        // The tag test comes first, so only the two listed kinds are counted. The 76th picture is
        // the first to be blanked. Headers and lengths stay as they are, which keeps both this
        // walk and the file's index valid; std::min stops the fill at the end of the file if a
        // chunk claims more than is there.
        if (kept.contains(tag) && ++seen[tag] > kept.value(tag))
            std::fill(bytes.begin() + at + 8, bytes.begin() + std::min(at + 8 + size, bytes.size()),
                      '\0');
        // RIFF pads chunks to an even length without counting the pad byte in the length field: a
        // chunk of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    const QString path = QFileInfo(whole).dir().filePath(name);
    QFile out(path);
    // Fewer than 200 counted pictures means the walk lost its way or ended early. The test then
    // gets an empty path instead of a file damaged in some other manner.
    if (seen.value("00dc") < 8 * 25 || !out.open(QIODevice::WriteOnly) ||
        out.write(bytes) != bytes.size())
        return {};
    return path;
}

// A program folder of its own whose encoder is the stand-in, run with the given steps.
bool programWithFakeEncoder(const QDir &folder, const QString &steps)
{
    // Tests start the program under this file name inside the folder, so it must stay the same
    // here and there.
    const QString copy = folder.filePath("Cindervale");
    // A hard link costs nothing but works only within one file system; elsewhere the program is
    // copied. Either way the executable really lies in this folder, which matters because it looks
    // for its data beside itself.
    if (::link(QFile::encodeName(program()).constData(), QFile::encodeName(copy).constData()) !=
                0 &&
        !QFile::copy(program(), copy))
        return false;
    if (!copyFolder(ProfileSession::defaultDataFolder(), folder.filePath("data")))
        return false;
    QFile script(folder.filePath("vc"));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write(QStringLiteral("#!/bin/sh\nexec '%1' %2\n")
                         .arg(QCoreApplication::applicationDirPath() + "/cv_fake_encoder", steps)
                         .toUtf8());
    script.close();
    // A newly written file is not executable, so the owner's right to run it is added to whatever
    // rights it already has.
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

// Every percent the progress lines print, in order.
QList<int> percentsIn(const QString &text)
{
    // The lazy part skips numbers that are not followed by a percent sign: from "file 1/2 tiny.mkv
    // 50%" it takes 50, not the 1 or the 2.
    static const QRegularExpression percent(QStringLiteral("^files? [^%]*?(\\d+)%"),
                                            QRegularExpression::MultilineOption);
    QList<int> found;
    for (auto it = percent.globalMatch(text); it.hasNext();)
        found << it.next().captured(1).toInt();
    return found;
}

} // namespace

// Qt Test calls the private slots itself, initTestCase() first and the rest in declared order. A
// slot ending in _data fills a table, and the slot of the same name without the ending then runs
// once per row. The class has no fields, so no test relies on something an earlier one left in it;
// clips and folders are asked for inside each test.
class TestCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void usage_data();
    void usage();
    void listsTheProfiles();
    void convertsWithEveryProfile();
    void printsTheCommandsThatWouldRun();
    void printedCommandsReadBackUnchanged_data();
    void printedCommandsReadBackUnchanged();
    void refusesAProfileItCannotLoad_data();
    void refusesAProfileItCannotLoad();
    void refusesAsTheConvertButtonDoes();
    void exitStatusTellsAFailedFile();
    void probeAgreesWithTheList();
    void installsIntoAPrefix();
    void typedValuesAreRefusedFirst_data();
    void typedValuesAreRefusedFirst();
    void aPipeIsRefusedNotWaitedFor();
    void aNameThatIsNotUtf8IsNamed();
    void anOddSizeConverts();
    void aHugeStampStaysOnTheBar();
    void thePercentNeverGoesBack_data();
    void thePercentNeverGoesBack();
    void aFailedFileGetsNoLastLine();
    void aShortOutputIsNamedOnlyWhenItIs_data();
    void aShortOutputIsNamedOnlyWhenItIs();
};

void TestCli::initTestCase()
{
    // Sends the standard paths of this process to Qt's test locations, away from the user's own
    // settings. The switch is not inherited by programs the tests start.
    QStandardPaths::setTestModeEnabled(true);
    // A failed check here makes Qt Test skip all the other tests, so a missing program is reported
    // once and not by each of them.
    QVERIFY(QFileInfo(program()).isExecutable());
}

void TestCli::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The exit status tells two kinds of refusal apart: 2 for a command line that is wrong in
    // itself, such as an unknown option, profile or codec, and 1 for a run that was understood but
    // could not be carried out or had a file fail.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stream"); // where the text goes
    QTest::addColumn<QString>("expected");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "out" << "--convert";
    QTest::newRow("help names --existing") << QStringList{"--help"} << 0 << "out"
                                           << "--existing <rename|skip|replace>";
    // usage() exempts expected texts that begin with "--existing" or "Unknown profile" from its
    // search for the usage text, so changing how this text begins also changes what is checked.
    QTest::newRow("existing of an unknown kind")
            << QStringList{"--convert", "--profile", "1", "--existing", "overwrite", "x.avi"} << 2 << "err"
            << "--existing takes rename, skip or replace.";
    // The version is spelled out, so this row has to change together with the program's version.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "out" << "Cindervale 1.9.0.1";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << "err" << "Unknown option 'frobnicate'";
    // The option stands last on purpose: with anything after it, that word would be taken as its
    // value.
    QTest::newRow("missing value") << QStringList{"--convert", "x.avi", "--profile"} << 2 << "err"
                                   << "Missing value after '--profile'";
    QTest::newRow("no mode") << QStringList{"--profile", "1", "x.avi"} << 2 << "err" << "Choose one of";
    QTest::newRow("no file") << QStringList{"--convert", "--profile", "1"} << 2 << "err" << "No FILE given";
    QTest::newRow("unknown profile") << QStringList{"--convert", "--profile", "Walkman", "x.avi"} << 2 << "err"
                                     << "Unknown profile \"Walkman\"";
}

void TestCli::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, stream);
    QFETCH(QString, expected);
    const Run run = ProgramRun::run(arguments);
    QCOMPARE(run.code, code);
    // Anything but "out" in the stream column selects standard error. Only a part of the text has
    // to match, and on failure the whole text is printed.
    const QString &text = stream == "out" ? run.out : run.err;
    QVERIFY2(text.contains(expected), qPrintable(text));
    // A malformed command line shows the usage; a wrong value only says what is wrong.
    if (code == 2 && !expected.startsWith("Unknown profile") && !expected.startsWith("--existing"))
        QVERIFY2(run.err.contains("Usage:"), "a usage error shows the usage");
}

void TestCli::listsTheProfiles()
{
    const Run run = ProgramRun::run({"--list-profiles"});
    QCOMPARE(run.code, 0);
    // One line per profile with tab-separated fields. Because the lines come in profile order, the
    // index into the list is also the number in the first field. Skipping empty parts drops the
    // piece after the last line feed, which would otherwise make the count one too high.
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), ProfileNames::count);
    QCOMPARE(lines.at(0), QStringLiteral("0\tAVI\tAVI\tavi"));
    QCOMPARE(lines.at(7), QStringLiteral("7\tiPhone 4\tspecified\tmp4"));
    QCOMPARE(lines.at(24).section('\t', 1, 1), QStringLiteral("GalaxyTap"));
    QCOMPARE(lines.at(25), QStringLiteral("25\tMKV\tMKV\tmkv"));
    QCOMPARE(lines.at(31), QStringLiteral("31\tiPhone & iPad\tspecified\tmp4"));
    QCOMPARE(lines.at(38), QStringLiteral("38\tFit to size\tspecified\tmp4"));
}

// Works in three passes: a dry run sorts out the profiles to leave aside, the others are converted
// two at a time, and then every file made is probed. Probing starts only after the last process
// has ended, so no half-written file is read.
void TestCli::convertsWithEveryProfile()
{
    const QString clip = tinyClip();
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    // Two encoders at a time: the machines have two cores.
    QList<QProcess *> running;
    // Keyed by address, and a new process may get the address of a deleted one. That does no harm,
    // since the entry is written again right after each start, before finishOne() reads it.
    QMap<QProcess *, int> profileOf;
    QStringList failures;
    // Collects a failure and does not stop at it, so one run of the test names all the profiles
    // that fail. It also removes the process from the running list before deleting it, which keeps
    // that list free of dead pointers.
    auto finishOne = [&](QProcess *p) {
        p->waitForFinished(180000);
        if (p->exitCode() != 0)
            failures << QStringLiteral("profile %1: exit %2: %3").arg(profileOf[p]).arg(p->exitCode())
                                .arg(QString::fromLocal8Bit(p->readAllStandardError()));
        running.removeOne(p);
        delete p;
    };
    // Profiles whose texts ("Up to 30", "Quality: standard") or formats (mkv, m4a) the
    // engine does not read yet are left to the engine's own tests until it does.
    QSet<int> waiting;
    // This set has to be complete before the conversions begin: the converting and the probing
    // loops both skip by it, and a profile skipped in only one of them would look like a missing
    // output.
    for (int n = 0; n < ProfileNames::count; ++n) {
        const Run printed = ProgramRun::run({"--print-commands", "--profile", QString::number(n), "--output",
                                        out.path(), clip});
        if (QRegularExpression(QStringLiteral(" (Up to|Quality:|\\d+ MB)|-f (mkv|m4a) ")).match(printed.out).hasMatch())
            waiting.insert(n);
    }
    for (int n = 0; n < ProfileNames::count; ++n) {
        if (waiting.contains(n))
            continue;
        // Each profile gets a folder named after its number. Many of them write tiny.mp4, and in
        // one shared folder they would meet under the same name.
        const QString folder = out.filePath(QString::number(n));
        QDir().mkpath(folder);
        auto *p = new QProcess;
        p->start(program(), {"--convert", "--profile", QString::number(n), "--output", folder, clip});
        profileOf[p] = n;
        running << p;
        // As soon as two are running, the older one is waited for, even if the newer ends first.
        // The list therefore never holds more than two.
        if (running.size() == 2)
            finishOne(running.first());
    }
    // The loop above can leave one process running; it has to end before its output is probed.
    while (!running.isEmpty())
        finishOne(running.first());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));

    // A session in the test supplies each profile's extension and caption, so what is expected
    // follows the profile data and not a second table kept here.
    ProfileSession session(ProfileSession::defaultDataFolder());
    for (int n = 0; n < ProfileNames::count; ++n) {
        if (waiting.contains(n))
            continue;
        const ProfileSession::ProfileInfo info = session.profileInfo(n);
        const QString output = out.filePath(QStringLiteral("%1/tiny.%2").arg(n).arg(info.outputFormat));
        const QJsonObject probe = TestMedia::probe(output);
        QVERIFY2(!probe.isEmpty(), qPrintable(output));
        const QString formats = probe.value("format").toObject().value("format_name").toString();
        // The probe names containers in its own words: a .vob file is "mpeg" and an .mkv file
        // "matroska". It may also list several names for one format, such as
        // "mov,mp4,m4a,3gp,3g2,mj2", which is why the list is split and searched, not compared as
        // a whole.
        const QString container = info.outputFormat == "vob"   ? "mpeg"
                                  : info.outputFormat == "mkv" ? "matroska"
                                                               : info.outputFormat;
        QVERIFY2(formats.split(',').contains(container), qPrintable(QStringLiteral("%1: %2").arg(n).arg(formats)));
        const QString video = TestMedia::firstStream(probe, "video").value("codec_name").toString();
        const QString audio = TestMedia::firstStream(probe, "audio").value("codec_name").toString();
        if (info.caption == "GIF") // pictures only
            continue;
        QVERIFY2(!audio.isEmpty(), qPrintable(QString::number(n)));
        // The sound-only profiles are handled before the number range, and the last branch asks
        // only that there be a picture at all, leaving its codec open.
        if (n == 4) { // MP3: sound only
            QVERIFY(video.isEmpty());
            QCOMPARE(audio, QStringLiteral("mp3"));
        } else if (info.caption == "M4A" || info.caption == "FLAC") {
            QVERIFY(video.isEmpty());
        } else if (n >= 6 && n < ProfileNames::todayFirst) { // the older devices: H.264 and AAC in MP4
            QCOMPARE(video, QStringLiteral("h264"));
            QCOMPARE(audio, QStringLiteral("aac"));
        } else {
            QVERIFY2(!video.isEmpty(), qPrintable(QString::number(n)));
        }
    }
}

void TestCli::printsTheCommandsThatWouldRun()
{
    const QString clip = tinyClip();
    // The second file does not exist, and the folder has a blank in its name. Printing must still
    // succeed with one line for each file, in the order given.
    const Run run = ProgramRun::run({"--print-commands", "--profile", "iPhone", "--output", "/some where",
                                "--video-bitrate", "900", "--sample-rate", "N/A", clip, "/no such/clip two.avi"});
    QCOMPARE(run.code, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);

    // The same profile, folder and typed texts as on the command line above; the comparison below
    // means something only while the two stay in step.
    const ConversionSettings s = settingsFor("iPhone", "/some where",
                                             {{ProfileSession::Option::VideoBitrate, "900"},
                                              {ProfileSession::Option::SampleRate, "N/A"}});
    QCOMPARE(s.strVideoBitrate, QStringLiteral("900"));
    // "N/A" turns into an empty setting, and an empty setting leaves the option out of the command
    // altogether, as the check for " -ar " further down confirms.
    QCOMPARE(s.strSampleRate, QString());
    // The argument vector that is run, as a shell reads it: the plan for what the probe learnt.
    OutputClaims outputs;
    // Both sources are handed over before the first output name is asked for, and a single object
    // serves both files, so the names are chosen for the batch and not for each file alone.
    outputs.setSources({clip, QStringLiteral("/no such/clip two.avi")});
    for (const QString &source : {clip, QStringLiteral("/no such/clip two.avi")}) {
        PlanRequest request;
        request.settings = s;
        request.sourcePath = source;
        request.source = MediaFacts::probe(source);
        request.outputPath = outputs.choose(s.strOutputFolder, source, s.strFormat, false);
        const EncodePlan plan = EncodePlanner::plan(request);
        // A plan may hold several steps. One printed line can equal the plan only if there is
        // exactly one.
        QCOMPARE(plan.steps.size(), 1);
        QCOMPARE(lines.at(source == clip ? 0 : 1), ShellQuote::join(plan.steps.first().arguments));
    }
    QVERIFY(lines.at(0).contains(" -b 900k "));
    QVERIFY(!lines.at(0).contains(" -ar "));
    // The blank makes the whole path come out in single quotes, and .mp4 comes from the profile,
    // not from the source's .avi.
    QVERIFY(lines.at(1).endsWith(" '/some where/clip two.mp4'"));
}

void TestCli::printedCommandsReadBackUnchanged_data()
{
    // None of these files has to exist, because printing a command needs only the names.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("outputFolder");
    QTest::newRow("quotes, backquotes, $HOME") << R"(/clips/it's "q" `x` $HOME.avi)" << "/out";
    QTest::newRow("blanks, globs, operators") << "/my clips/a  b *?[x] ;|&<>(){}!#~.avi" << "/out put";
    QTest::newRow("backslashes and quotes")
            << R"(/clips/a\b\'c'\''d.avi)" << R"(/o'u"t\)";
    // The printed command then covers two lines of text, so the test must not split the output at
    // line feeds.
    QTest::newRow("a line feed and a tab") << "/clips/two\nlines\tand a tab.avi" << "/out";
    // If the folder were left unquoted, the shell would run this and create a file, which the last
    // check of the test would find.
    QTest::newRow("command substitution in the folder") << "/clips/x.avi" << "/tmp/$(touch pwned)";
}

void TestCli::printedCommandsReadBackUnchanged()
{
    QFETCH(QString, source);
    QFETCH(QString, outputFolder);
    const Run run = ProgramRun::run({"--print-commands", "--profile", "AVI", "--output", outputFolder, source});
    QCOMPARE(run.code, 0);
    QVERIFY(run.out.endsWith('\n'));
    // Takes off only the final line feed. Any others belong to a name.
    const QString line = run.out.chopped(1);

    // The encoder's place taken by printf, the shell hands over exactly the arguments run.
    const QString encoder = QCoreApplication::applicationDirPath() + "/vc";
    QVERIFY2(line.startsWith(encoder + ' '), qPrintable(line));
    // An empty working folder of its own makes any file created by accident show up.
    QTemporaryDir cwd;
    QProcess sh;
    sh.setWorkingDirectory(cwd.path());
    // printf repeats its format for every argument and ends each with a zero byte, the one byte an
    // argument cannot contain. Arguments a and "b c" come back as a, 0, "b c", 0, so blanks and
    // line feeds inside a name are not mistaken for borders.
    sh.start("/bin/sh", {"-c", "printf '%s\\0'" + line.mid(encoder.size())});
    QVERIFY(sh.waitForFinished(10000));
    QCOMPARE(sh.exitCode(), 0);
    QStringList arguments = QString::fromLocal8Bit(sh.readAllStandardOutput()).split(QChar(0));
    // The last argument also ends in a zero byte, so the split leaves one empty piece at the end,
    // which is taken off and checked in the same step.
    QCOMPARE(arguments.takeLast(), QString());
    const ConversionSettings s = settingsFor("AVI", outputFolder);
    OutputClaims outputs;
    outputs.setSources({source});
    PlanRequest request;
    request.settings = s;
    request.sourcePath = source;
    request.source = MediaFacts::probe(source);
    request.outputPath = outputs.choose(s.strOutputFolder, source, s.strFormat, false);
    const EncodePlan plan = EncodePlanner::plan(request);
    QCOMPARE(plan.steps.size(), 1);
    // The plan's first argument is the encoder itself, whose place printf took, so the comparison
    // starts at the second.
    QCOMPARE(arguments, plan.steps.first().arguments.mid(1));
    // Checks the name against the test's own text as well, without going through the planner.
    QCOMPARE(arguments.at(arguments.indexOf("-i") + 1), source);
    // Nothing in the names ran.
    QCOMPARE(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestCli::refusesAProfileItCannotLoad_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("file"); // below the data folder
    // Two modes with three faults each give six rows: a dry run has to refuse broken data just as
    // a conversion does.
    for (const QString mode : {"--convert", "--print-commands"}) {
        QTest::addRow("%s, no mapping entry", qPrintable(mode)) << mode << "no entry" << "Mapping.xml";
        QTest::addRow("%s, no preset", qPrintable(mode)) << mode << "no preset" << "presets/iphone4.xml";
        QTest::addRow("%s, broken preset", qPrintable(mode)) << mode << "broken preset" << "presets/iphone4.xml";
    }
}

void TestCli::refusesAProfileItCannotLoad()
{
    QFETCH(QString, mode);
    QFETCH(QString, fault);
    QFETCH(QString, file);
    // A program folder of its own (the program finds its data beside itself), data broken
    // for profile 7 only: profile 0, loaded first, would stand in for it.
    QTemporaryDir temporary;
    const QDir folder(QFileInfo(temporary.path()).canonicalFilePath()); // as the program sees it
    const QString copy = folder.filePath("Cindervale");
    // The encoder beside the test is itself a symbolic link. Its target is linked here, so the new
    // link does not lead through the build folder's own one.
    QVERIFY(QFile::link(QFileInfo(QCoreApplication::applicationDirPath() + "/vc").symLinkTarget(),
                        folder.filePath("vc")));
    QVERIFY(::link(QFile::encodeName(program()).constData(), QFile::encodeName(copy).constData()) == 0
            || QFile::copy(program(), copy));
    const QString data = folder.filePath("data");
    QVERIFY(copyFolder(ProfileSession::defaultDataFolder(), data));
    const QString broken = data + '/' + file;
    if (fault == "no entry") {
        QFile mapping(broken);
        QVERIFY(mapping.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(mapping.readAll());
        mapping.close();
        // The entry spans several lines, so the dot has to match line feeds too. The lazy match
        // ends at the first closing tag and leaves the entries after it alone.
        text.remove(QRegularExpression("<ID7>.*?</ID7>", QRegularExpression::DotMatchesEverythingOption));
        // Without this check a changed file layout would leave the data whole, and the test would
        // then fail further down for a reason hard to see.
        QVERIFY(!text.contains("<ID7>"));
        // The text is now shorter than the file, so the file is emptied first; otherwise the end
        // of the old text would stay behind it.
        QVERIFY(mapping.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mapping.write(text.toUtf8());
    } else if (fault == "no preset") {
        QVERIFY(QFile::remove(broken));
    } else {
        // Forty bytes leave a file that is present and can be opened but breaks off in the middle
        // of its XML, unlike the case where it is gone.
        QVERIFY(QFile::resize(broken, 40));
    }

    QTemporaryDir out;
    QProcess p;
    p.start(copy, {mode, "--profile", "iPhone 4", "--output", out.path(), tinyClip()});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    // The message has to name the profile by number and name and give the full path of the faulty
    // file. That path is compared as text, which is why the folder was made canonical above.
    QVERIFY2(err.contains("Profile 7 \"iPhone 4\" cannot be used") && err.contains(broken), qPrintable(err));
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    // The refusal has to come before any work: no command on standard output and nothing in the
    // output folder.
    QCOMPARE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestCli::refusesAsTheConvertButtonDoes()
{
    const Run noFolder = ProgramRun::run({"--convert", "--profile", "1", tinyClip()});
    QCOMPARE(noFolder.code, 1);
    QCOMPARE(noFolder.err.trimmed(), QStringLiteral("Please select output directory."));
    const QString missing = QDir::tempPath() + QStringLiteral("/cindervale-no-such-folder");
    const Run missingFolder = ProgramRun::run({"--convert", "--profile", "1", "--output", missing, tinyClip()});
    QCOMPARE(missingFolder.code, 1);
    // The expected text is taken from the function that words it, so a new wording needs no change
    // here. What is tested is that the program prints this message and nothing else.
    QCOMPARE(missingFolder.err.trimmed(), ConvertCommand::outputFolderProblem(missing));
    // The folder exists, so the empty frame rate is the only thing left to refuse.
    const Run noRate = ProgramRun::run({"--convert", "--profile", "1", "--output", "/tmp", "--fps", "", tinyClip()});
    QCOMPARE(noRate.code, 1);
    QCOMPARE(noRate.err.trimmed(), ConvertCommand::emptyMessage(ConvertCommand::Option::FrameRate));
    // Status 2 and not 1: a codec the profile does not offer counts as a wrong command line, like
    // an unknown profile.
    const Run badCodec = ProgramRun::run({"--convert", "--profile", "1", "--output", "/tmp", "--video-codec", "Cinepak", tinyClip()});
    QCOMPARE(badCodec.code, 2);
    QVERIFY2(badCodec.err.contains("has no video codec \"Cinepak\""), qPrintable(badCodec.err));
}

void TestCli::exitStatusTellsAFailedFile()
{
    QTemporaryDir out;
    const QString text = out.filePath("notes.avi");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a video\n");
    f.close();
    // The good file comes first and the bad one second. One failure is enough for status 1, yet
    // the file that worked must still be there.
    const Run run = ProgramRun::run({"--convert", "--profile", "AVI", "--output", out.path(), tinyClip(), text});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("notes.avi: the file is damaged or is not a video"), qPrintable(run.err));
    QVERIFY(QFileInfo(out.filePath("tiny.avi")).size() > 0);
    QVERIFY(run.out.contains("file 1/2 tiny.mkv"));
}

void TestCli::probeAgreesWithTheList()
{
    const QString clip = TestMedia::clip("probed clip.mp4", 2.5, "640x480", "30000/1001", true,
                                         {"-c:v", "libx264", "-b:v", "900k"});
    // The clip is made with values that do not come out even: 30000/1001 is 29.97 pictures a
    // second and is reported as 30, while 2.5 seconds are reported as 2, cut off and not rounded
    // up.
    const Run run = ProgramRun::run({"--probe", clip});
    QCOMPARE(run.code, 0);
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(object.value("width").toInt(), 640);
    QCOMPARE(object.value("height").toInt(), 480);
    // toInt() gives 0 for a JSON number with a fraction, so this also checks that the program
    // prints a whole number.
    QCOMPARE(object.value("frameRate").toInt(), 30);
    QCOMPARE(object.value("durationSeconds").toInt(), 2);
    QVERIFY(object.value("hasAudio").toBool());

    CVideoFileListBox list;
    list.AddSourceFile(clip);
    QCOMPARE(list.entryCount(), 1);
    // The same clip goes through the window's own list, and the text shown there must equal the
    // probe's "display" value.
    QCOMPARE(object.value("display").toString(), list.item(0)->text());
}

void TestCli::installsIntoAPrefix()
{
    QTemporaryDir prefix;
    QByteArray output;
    // Installs what the build folder already holds into a temporary prefix, so nothing on the
    // system changes. The collected output is shown if the command fails.
    const int code = TestMedia::run("cmake", {"--install", CV_BUILD_DIR, "--prefix", prefix.path()}, &output);
    QVERIFY2(code == 0, output.constData());
    const QString launcher = prefix.filePath("bin/cindervale");
    QVERIFY(QFileInfo(launcher).isExecutable());
    QVERIFY(QFileInfo(prefix.filePath("lib/cindervale/vc")).isExecutable());
    QVERIFY(QFileInfo::exists(prefix.filePath("lib/cindervale/data/Mapping.xml")));
    QVERIFY(QFileInfo::exists(prefix.filePath("share/applications/cindervale.desktop")));
    QVERIFY(QFileInfo::exists(prefix.filePath("share/icons/hicolor/256x256/apps/cindervale.png")));
    QByteArray listed;
    // Running the installed launcher shows more than that the files are there: it has to find the
    // program, and the program has to find its profiles.
    QCOMPARE(TestMedia::run(launcher, {"--list-profiles"}, &listed), 0);
    QCOMPARE(listed.count('\n'), ProfileNames::count);
}

void TestCli::typedValuesAreRefusedFirst_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    // The words by which the message names the box at fault. They are compared without regard to
    // case, since the message may begin with them.
    QTest::addColumn<QString>("box");
    QTest::newRow("bit rate abc") << "--video-bitrate" << "abc" << "video bitrate";
    QTest::newRow("bit rate -5") << "--video-bitrate" << "-5" << "video bitrate";
    QTest::newRow("fps 0") << "--fps" << "0" << "fps";
    QTest::newRow("size 0x0") << "--resolution" << "0x0" << "resolution";
    // A number in form, but far above 2147483647, the largest a 32-bit int holds. It has to be
    // refused, not wrapped round to some other rate.
    QTest::newRow("sample rate huge") << "--sample-rate" << "999999999999" << "sample rate";
    QTest::newRow("audio bit rate abc") << "--audio-bitrate" << "abc" << "audio bitrate";
}

void TestCli::typedValuesAreRefusedFirst()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(QString, box);
    QTemporaryDir out;
    const Run run = ProgramRun::run({"--convert", "--profile", "MP4", option, value, "--output", out.path(), tinyClip()});
    QCOMPARE(run.code, 1);
    // The message must name the box and repeat the typed value in double quotes, so the user can
    // tell which of several options was meant.
    QVERIFY2(run.err.contains(box, Qt::CaseInsensitive) && run.err.contains("\"" + value + "\""), qPrintable(run.err));
    QCOMPARE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestCli::aPipeIsRefusedNotWaitedFor()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("stream.mkv");
    // Nobody ever opens the pipe for writing, so a program that simply opened it to read would
    // block. The run below is therefore given a limit of its own.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QTemporaryDir out;
    const Run run = ProgramRun::run({"--convert", "--profile", "MP4", "--output", out.path(), pipe}, 30000);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("stream.mkv: it is not a plain file"), qPrintable(run.err));
}

void TestCli::aNameThatIsNotUtf8IsNamed()
{
    // A name with a byte that is no UTF-8 (Latin-1's "é"): it must be named, not "not found".
    QTemporaryDir dir;
    // The escape ends at the dot because a dot is no hexadecimal digit; a letter from a to f in
    // that place would become part of the byte.
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9.mkv";
    {
        QFile source(tinyClip());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        // The C call takes the name as plain bytes. A QString holds text, and this byte is not
        // valid text in UTF-8, so the name might not survive the way through QFile.
        FILE *f = std::fopen(name.constData(), "wb");
        QVERIFY(f);
        QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f), size_t(bytes.size()));
        std::fclose(f);
    }
    QTemporaryDir out;
    // QProcess takes its arguments as QString too, so the shell has to build the name: in printf,
    // \351 is octal for the byte E9. The words after the script become $0, the program, $1, the
    // output folder, and $2, the folder of the source.
    QProcess sh;
    // The shell hands the program the name's bytes as they are.
    sh.start("/bin/sh", {"-c", QStringLiteral("exec \"$0\" --convert --profile MP4 --output \"$1\" \"$(printf '%s/caf\\351.mkv' \"$2\")\""),
                         program(), out.path(), dir.path()});
    QVERIFY(sh.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(sh.readAllStandardError());
    QCOMPARE(sh.exitCode(), 1);
    // Only "caf" is looked for, because how the odd byte is shown in the message is left open.
    QVERIFY2(err.contains("its name is not valid UTF-8 text") && err.contains("caf"), qPrintable(err));
    QCOMPARE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestCli::anOddSizeConverts()
{
    // testsrc2 rounds its height to even; testsrc keeps the odd side.
    const QString odd = TestMedia::make("odd.mkv", {"-f", "lavfi", "-i", "testsrc=size=274x269:rate=25:duration=1",
                                                    "-c:v", "ffv1", "-pix_fmt", "yuv444p"});
    QVERIFY2(!odd.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    // Keeping the original size leaves the rounding to even sides as the only reason for the
    // output to differ from the source.
    const Run run = ProgramRun::run({"--convert", "--profile", "MP4", "--resolution", "Keep original", "--output", out.path(), odd});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QJsonObject video = TestMedia::firstStream(TestMedia::probe(out.filePath("odd.mp4")), "video");
    // The nearest even size: 4:2:0 pictures have even sides.
    QCOMPARE(video.value("width").toInt(), 274);
    // 269 lies as far from 268 as from 270, and the tie goes up, so no line of the picture is
    // lost. The width is even already and has to stay as it is.
    QCOMPARE(video.value("height").toInt(), 270);
}

void TestCli::aHugeStampStaysOnTheBar()
{
    // An encoder that claims to be 9999 hours in: the progress line stays at 100 % with a
    // speed that means something, instead of wrapping round.
    QTemporaryDir temporary;
    const QDir folder(QFileInfo(temporary.path()).canonicalFilePath());
    const QString copy = folder.filePath("Cindervale");
    QVERIFY(programWithFakeEncoder(
            folder,
            "'err:frame=1 time=9999:00:00.00 bitrate=1 speed=1.5x\\r' 'sleep:300' 'exit:0'"));
    // Long enough for a bar of whole seconds.
    const QString clip = TestMedia::clip("two-seconds.mkv", 2.0, "160x120");
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    QProcess p;
    p.start(copy, {"--convert", "--profile", "MP4", "--output", out.path(), clip});
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromLocal8Bit(p.readAllStandardOutput());
    static const QRegularExpression line(QStringLiteral("(\\d+)%  speed ([0-9.]+)x"));
    int lines = 0;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++lines;
        QVERIFY2(m.captured(1).toInt() <= 100, qPrintable(text));
        QVERIFY2(m.captured(2).toDouble() < 1000, qPrintable(text));
    }
    // Without this the test would pass when no progress line matched at all, because the loop
    // above would have had nothing to check.
    QVERIFY2(lines >= 2 && text.contains("100%"), qPrintable(text));
}

void TestCli::thePercentNeverGoesBack_data()
{
    QTest::addColumn<QString>("jobs");
    QTest::newRow("one file at a time") << "1";
    QTest::newRow("two at a time") << "2";
}

void TestCli::thePercentNeverGoesBack()
{
    QFETCH(QString, jobs);
    QStringList clips;
    // The lengths differ, 1.5, 2, 1, 1.5 and 2 seconds, so with two at a time the files need not
    // finish in step. Progress is then added up from files at different points.
    for (int i = 1; i <= 5; ++i)
        clips << TestMedia::clip(QStringLiteral("part%1.mkv").arg(i), 1.0 + (i % 3) * 0.5,
                                 "160x120", "25", true, {"-c:v", "mpeg4"});
    QTemporaryDir out;
    const Run run = ProgramRun::run(
            QStringList{"--convert", "--profile", "MP4", "--jobs", jobs, "--output", out.path()} +
            clips);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QList<int> percents = percentsIn(run.out);
    // An empty or very short list would count as sorted, so a few values are required, and the
    // last must be 100.
    QVERIFY2(percents.size() >= 3 && percents.constLast() == 100, qPrintable(run.out));
    // Equal neighbours are allowed; only a step down fails.
    QVERIFY2(std::is_sorted(percents.begin(), percents.end()), qPrintable(run.out));
    // Hidden files are counted too, so a temporary file left behind would make more than five.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

void TestCli::aFailedFileGetsNoLastLine()
{
    // Half-way, a little further, then the encoder fails: the line of that file is not
    // finished off with the last percent and a speed, as if it had gone on.
    QTemporaryDir temporary;
    const QDir folder(QFileInfo(temporary.path()).canonicalFilePath());
    // In a clip of two seconds the first stamp stands for 50 % and the second, at 1.10, for 55 %.
    // The pauses give the program time to read each line before the next arrives.
    QVERIFY(programWithFakeEncoder(
            folder, "'err:frame=1 time=00:00:01.00 bitrate=1 speed=131.74x\\r' 'sleep:300' "
                    "'err:frame=2 time=00:00:01.10 bitrate=1 speed=131.74x\\r' 'sleep:300' "
                    "'err:Conversion failed!\\n' 'exit:1'"));
    const QString clip = TestMedia::clip("two-seconds.mkv", 2.0, "160x120");
    QTemporaryDir out;
    QProcess p;
    // With both streams in one channel, the error report and the progress lines keep the order in
    // which they were written, which the check on neighbouring lines needs.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(folder.filePath("Cindervale"),
            {"--convert", "--profile", "MP4", "--output", out.path(), clip});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    const QString text = QString::fromLocal8Bit(p.readAllStandardOutput());
    QVERIFY2(text.contains("two-seconds.mkv   50%"), qPrintable(text));
    QVERIFY2(!text.contains("55%"), qPrintable(text));
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    // Looks for a whole line, not a part of one. A missing report gives -1, which the test for
    // report > 0 catches before the line above it is read.
    const qsizetype report =
            lines.indexOf("Converting finished, but 1 file could not be converted:");
    QVERIFY2(report > 0 && lines.at(report - 1).contains("50%"), qPrintable(text));
    // What the failed encoder may have begun must be gone as well, hidden files included.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCli::aShortOutputIsNamedOnlyWhenItIs_data()
{
    QTest::addColumn<bool>("soundToo");
    // Whether the program is expected to say that the source may be cut short.
    QTest::addColumn<bool>("named");
    // The picture breaks off after three seconds, the sound plays to the end: the source is
    // whole, and the output lasts as long as it.
    QTest::newRow("the picture damaged, the sound whole") << false << false;
    QTest::newRow("both damaged") << true << true;
}

void TestCli::aShortOutputIsNamedOnlyWhenItIs()
{
    QFETCH(bool, soundToo);
    QFETCH(bool, named);
    // Each row has a file name of its own, so the two damaged files do not overwrite each other.
    const QString source =
            damagedAvi(soundToo ? "damaged-both.avi" : "damaged-picture.avi", soundToo);
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    const Run run = ProgramRun::run({"--convert", "--profile", "AVI", "--output", out.path(), source});
    // In both rows the conversion counts as a success: a short output is worth a remark, not a
    // failed status.
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.out.contains("the source may be cut short"), named);
    // The 3 s follow from damagedAvi(): 75 pictures last exactly 3 seconds and 114 sound frames
    // 2.98. The 8 s are what the untouched header still claims.
    if (named)
        QVERIFY2(run.out.contains("the output lasts 3 s, but the source claimed 8 s"),
                 qPrintable(run.out));
}

// Supplies main() with the application object that the window's list needs in
// probeAgreesWithTheList(). The include after it is there because a class with Q_OBJECT inside a
// .cpp file needs its generated code in the same file.
QTEST_MAIN(TestCli)
#include "tst_cli.moc"
