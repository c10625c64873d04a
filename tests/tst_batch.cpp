// A whole conversion run: the Convert command's checks, the batch over the source list and
// what the user is told, against real ffmpeg, through a host that records what the window
// would show.
#include <mutex>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "TestMedia.h"
#include "engine/batch/BatchJob.h"
#include "engine/batch/ConversionHost.h"
#include "engine/batch/ConvertCommand.h"
#include "engine/run/RunFlags.h"

namespace {

QString binFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Stands where the main window stands: a source list, the profile strings, the progress bar,
// the Convert button and the questions. Calls come from the worker thread.
class RecordingHost final : public ConversionHost
{
public:
    // Guards the recorded state while a run is going. It is not recursive, so a callback that
    // locks it, as the one in fileAddedDuringRunIsConverted does, must be called with it released.
    // The tests read the fields without it once waitForRun has returned, when the worker makes no
    // more calls.
    std::mutex mutex;
    QList<BatchSource> sources;
    // A position in sources counted from zero; -1 means that nothing is selected, and then a run
    // begins at the first entry.
    int selected = -1;
    // In order: the output's extension, the video arguments and the audio arguments. Tests that
    // need mp4 or another encoder replace them before the press.
    ProfileStringsCopy strings{QStringLiteral("avi"),
                               QStringLiteral("-vcodec mpeg4 -vtag XVID -sn"),
                               QStringLiteral("-acodec libmp3lame -ac 2 -sn")};
    // The answer to every yes/no question. After a stop, yes deletes the partial files and no
    // keeps them.
    bool answerYes = false;
    // One log for different kinds of calls, so that a test can check their order, such as
    // "finishing: " before "asked", or "idle" as the last word of a run.
    QStringList events;
    QStringList told;
    QStringList asked;
    QList<int> ranges;
    QList<int> positions;
    // Runs on the thread that calls startProgress, after the lock is released, and gets the file
    // number counted from 1.
    std::function<void(int fileNumber)> onStart;
    std::function<void(int position)> onPosition;
    /// An entry's own progress: its list position and its percent.
    std::function<void(int position, int percent)> onEntryProgress;
    // Makes selectSource empty the list, so that an entry which was counted and selected is gone
    // when it is read.
    bool vanishAfterCount = false;

    int sourceCount() override
    {
        std::lock_guard lock(mutex);
        return int(sources.size());
    }
    int selectedSource() override
    {
        std::lock_guard lock(mutex);
        return selected;
    }
    void selectSource(int position) override
    {
        std::lock_guard lock(mutex);
        selected = position;
        events << QStringLiteral("select %1").arg(position);
        // Still under the lock, so no other call can see the list between the selection and the
        // clearing. The next sourceAt for this position then finds nothing.
        if (vanishAfterCount)
            sources.clear();
    }
    // Hands out a copy, so the caller's entry stays valid when the list changes afterwards. A
    // position outside the list gives nullopt rather than an assertion, which is what lets the
    // list shrink during a run.
    std::optional<BatchSource> sourceAt(int position) override
    {
        std::lock_guard lock(mutex);
        if (position < 0 || position >= sources.size())
            return std::nullopt;
        return sources.at(position);
    }
    ProfileStringsCopy profileStrings() override
    {
        std::lock_guard lock(mutex);
        return strings;
    }
    void showProgress(bool visible) override
    {
        std::lock_guard lock(mutex);
        events << (visible ? QStringLiteral("show") : QStringLiteral("hide"));
    }
    void startProgress(int maximum, int fileNumber, int fileCount) override
    {
        {
            std::lock_guard lock(mutex);
            ranges << maximum;
            events << QStringLiteral("file %1/%2").arg(fileNumber).arg(fileCount);
        }
        // Outside the block that holds the lock: the callback may lock the mutex itself to add a
        // source, and would hang or worse if it were still held here.
        if (onStart)
            onStart(fileNumber);
    }
    void setProgressPosition(int position) override
    {
        {
            std::lock_guard lock(mutex);
            positions << position;
        }
        if (onPosition)
            onPosition(position);
    }
    void showFinishing(const QString &text) override
    {
        std::lock_guard lock(mutex);
        events << QStringLiteral("finishing: ") + text;
    }
    void setProgressDetails(const ProgressDetails &details) override
    {
        std::lock_guard lock(mutex);
        QStringList numbers;
        for (int n : details.fileNumbers)
            numbers << QString::number(n);
        // File numbers joined by commas, then the count: numbers 1 and 2 out of five entries
        // become "details 1,2 of 5", the very text severalAtOnceKeepOrderAndCount looks for.
        const QString text = QStringLiteral("details %1 of %2").arg(numbers.join(','), QString::number(details.fileCount));
        if (details.fileNumbers.size() > 1)
            maxAtOnce = std::max(maxAtOnce, int(details.fileNumbers.size()));
        // Details come again and again while the same files are being encoded. Only a change of
        // the text, or another event in between, adds a line, which keeps the log short enough to
        // print when a test fails.
        if (events.isEmpty() || events.last() != text)
            events << text;
    }
    // The largest number of files named in one call of setProgressDetails. It begins at 1 and only
    // grows, so a run that worked on one file at a time leaves it at 1.
    int maxAtOnce = 1;
    void setConvertLook(ConvertLook look) override
    {
        std::lock_guard lock(mutex);
        events << (look == ConvertLook::Idle ? QStringLiteral("idle") : QStringLiteral("running"));
    }
    bool askYesNo(const QString &text) override
    {
        std::lock_guard lock(mutex);
        events << QStringLiteral("asked");
        asked << text;
        return answerYes;
    }
    /// The answer about a file of the user's at an output's name.
    ExistingChoice existing = ExistingChoice::KeepBoth;
    // Gives the same prepared answer for each file and logs the output path it was asked about.
    // With the default, KeepBoth, the file already there stays and the output has to take another
    // name.
    ExistingAnswer askExisting(const QString &, const QString &outputPath, const std::atomic<int> &) override
    {
        std::lock_guard lock(mutex);
        events << QStringLiteral("asked about ") + outputPath;
        return {existing, true};
    }
    void tell(const QString &text, bool problem) override
    {
        std::lock_guard lock(mutex);
        // The prefix carries the problem flag into the recorded text. A plain success can
        // therefore be compared whole, and a failure is recognised by its first word.
        told << (problem ? QStringLiteral("problem: ") : QString()) + text;
    }
    SourceFacts inspect(const QString &path) override
    {
        // ffprobe stands in for the program's own probe: a file it cannot read has no facts.
        const QJsonObject probe = TestMedia::probe(path);
        SourceFacts facts;
        facts.known = !probe.isEmpty();
        // ffprobe gives the duration as text in seconds, so "2.000000" becomes 2000 ms. A missing
        // value turns into an empty string and then into 0.
        facts.durationMs = qint64(probe.value("format").toObject().value("duration").toString().toDouble() * 1000);
        facts.hasVideo = !TestMedia::firstStream(probe, "video").isEmpty();
        facts.hasAudio = !TestMedia::firstStream(probe, "audio").isEmpty();
        return facts;
    }
    void entryProgress(int position, int percent) override
    {
        // Called without the lock. The callbacks set here touch the atomic stop flag or the file
        // system and nothing else of the host; one that reads or changes the recorded lists must
        // lock the mutex itself.
        if (onEntryProgress)
            onEntryProgress(position, percent);
    }
    void entryFinished(int position, const EntryOutcome &outcome) override
    {
        std::lock_guard lock(mutex);
        outcomes[position] = outcome;
    }
    // Keyed by list position, counted from zero. An entry that the run never began has no key at
    // all, which differs from a key whose state is Stopped or Failed.
    QMap<int, EntryOutcome> outcomes;
};

// The option boxes as the window would read them.
class FormValues final : public ConvertCommand::Form
{
public:
    // What the command's own check is told, apart from the host's list.
    // fileAddedDuringRunIsConverted leaves it at 1 and still gets two files converted, so the
    // batch itself goes by the host's count.
    int count = 1;
    QString folder;
    // Values that pass all the checks, so a test can spoil a single box and know that this box
    // caused the refusal.
    QMap<ConvertCommand::Option, QString> texts{
            {ConvertCommand::Option::VideoCodec, QStringLiteral("MPEG-4")},
            {ConvertCommand::Option::Resolution, QStringLiteral("Keep original")},
            {ConvertCommand::Option::VideoBitrate, QStringLiteral("800")},
            {ConvertCommand::Option::FrameRate, QStringLiteral("N/A")},
            {ConvertCommand::Option::AudioCodec, QStringLiteral("MP3")},
            {ConvertCommand::Option::SampleRate, QStringLiteral("44100")},
            {ConvertCommand::Option::AudioBitrate, QStringLiteral("128")},
    };
    // The boxes in the order they were asked for. Its length shows where reading stopped, and an
    // empty list shows that a press never looked at the form.
    QList<ConvertCommand::Option> read;

    int sourceCount() override { return count; }
    QString outputFolder() override { return folder; }
    QString optionText(ConvertCommand::Option option) override
    {
        read << option;
        return texts.value(option);
    }
};

// What the run leaves that the user does not see: work files, claims (none, once it is over).
QStringList hiddenIn(const QString &folder)
{
    // Work files and claims have names that begin with a dot, and entryList leaves such names out
    // unless Hidden is given. System adds entries such as links whose target is missing, so a
    // dangling leftover is found as well.
    return QDir(folder).entryList({QStringLiteral(".*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// An empty array stands both for an empty file and for one that cannot be opened. The comparisons
// therefore work with files into which the test itself has put some bytes.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The container's duration in seconds as ffprobe reads it, or 0 when the file is absent or
// unreadable. The lower bounds in the callers, such as 0.5, turn that 0 into a failure.
double durationOf(const QString &path)
{
    return TestMedia::probe(path)
            .value("format")
            .toObject()
            .value("duration")
            .toString()
            .toDouble();
}

// Long enough that a stop lands in the middle, large enough that finishing takes a while.
QString slowClip()
{
    return TestMedia::clip("slow.mkv", 40.0, "640x480", "25", true, {"-c:v", "mpeg4", "-q:v", "5"});
}

// A small clip that encodes in moments, for tests where the content does not matter. The path is
// empty when the clip could not be made, and TestMedia::lastError then has the reason.
QString clipNamed(const QString &name, double seconds = 2.0)
{
    return TestMedia::clip(name, seconds, QStringLiteral("160x120"), QStringLiteral("25"), true,
                           {"-c:v", "mpeg4"});
}

} // namespace

// Each test builds a host, a command and a form, presses Convert through OnConvert, waits for the
// worker and then compares the host's record with the files on disk. The host is declared before
// the command in each test, so it is destroyed after the command that calls it. A name ending in
// _data fills the rows for the test of the same name.
class TestBatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void refusals_data();
    void refusals();
    void refusedPressKeepsWhatItRead();
    void pressDuringRunOnlyAsksToStop();
    void convertsFromTheSelectedEntry_data();
    void convertsFromTheSelectedEntry();
    void fileAddedDuringRunIsConverted();
    void stopAsksAboutThePartialFile_data();
    void stopAsksAboutThePartialFile();
    void staleStopDoesNotStopTheNextRun();
    void missingEncoderIsNamed();
    void failedFileIsReportedWithItsReason();
    void vanishedEntryEndsTheRun();
    void longSourceGetsItsWholeRange();
    void typedValuesAreCheckedFirst_data();
    void typedValuesAreCheckedFirst();
    void fullDiskIsNoSuccess();
    void vanishedOutputFolderIsNoSuccess();
    void failedEncodeLeavesNoFile();
    void shortSourceIsConvertedWithANote();
    void failuresBeforeAStopAreStillTold();
    void outputsNeverDestroyAFile_data();
    void outputsNeverDestroyAFile();
    void severalAtOnceKeepOrderAndCount();
    void stopEndsEveryEncoder_data();
    void stopEndsEveryEncoder();
    void keptPartialReplacesNothing_data();
    void keptPartialReplacesNothing();
    void anUnfinishedPartialIsRemoved();
    void plantedNamesAreLeftAlone_data();
    void plantedNamesAreLeftAlone();
    void passLogsOfOtherEntriesSurvive();

private:
    // The press must be accepted here. Tests that expect a refusal or need another program folder
    // call OnConvert themselves.
    void runToEnd(ConvertCommand &command, FormValues &form, RecordingHost &host);
    QString outFile(const QString &name) const { return QDir(m_out->path()).filePath(name); }

    // The scratch folder of the current row, deleted with all its contents when init replaces it
    // or the test object goes.
    std::unique_ptr<QTemporaryDir> m_out;
    // Shared between the test and the worker thread: the callbacks request a stop by writing here,
    // just as a second press would. As a member it outlives each command.
    RunFlags m_flags;
};

// Qt Test calls this before each test function and each data row. A fresh folder keeps one row's
// outputs from taking the names of the next, and the flags are cleared because a stopped run or a
// test that set them by hand may have left them on.
void TestBatch::init()
{
    m_out = std::make_unique<QTemporaryDir>();
    m_flags.m_bConverting = 0;
    m_flags.m_bStopRequested = 0;
}

// A failed QCOMPARE returns from this helper only: the calling test goes on, though it is already
// marked as failed. The last check holds the rule that once waitForRun returns, the converting
// flag is off and the next press starts a run.
void TestBatch::runToEnd(ConvertCommand &command, FormValues &form, RecordingHost &host)
{
    Q_UNUSED(host);
    command.setProgramFolder(binFolder());
    QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::Started);
    command.waitForRun();
    QCOMPARE(m_flags.m_bConverting.load(), 0);
}

void TestBatch::refusals_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("emptyOption"); // -1: none
    QTest::addColumn<QString>("message");
    // Each row breaks one condition and leaves the checks before it satisfied. The count is tested
    // before the folder, so the folder row needs a count above zero.
    QTest::newRow("no files") << 0 << "/out" << -1 << "Please add video files for converting.";
    QTest::newRow("no folder") << 2 << "" << -1 << "Please select output directory.";
    const QStringList messages{"Please select video codec.", "Please select resolution.",
                               "Please select video bitrate.", "Please select fps.",
                               "Please select audio codec.", "Please select sample rate.",
                               "Please select audio bitrate."};
    // The index is later cast to ConvertCommand::Option, so the messages must stand in the order
    // of that enumeration. Index 3, for example, empties the box with value 3 and expects "Please
    // select fps.".
    for (int i = 0; i < messages.size(); ++i)
        QTest::newRow(qPrintable(messages.at(i))) << 1 << "/out" << i << messages.at(i);
}

void TestBatch::refusals()
{
    QFETCH(int, count);
    QFETCH(QString, folder);
    QFETCH(int, emptyOption);
    QFETCH(QString, message);
    RecordingHost host;
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = count;
    form.folder = folder;
    if (emptyOption >= 0)
        form.texts[ConvertCommand::Option(emptyOption)] = QString();
    QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::Refused);
    QCOMPARE(command.message(), message);
    QCOMPARE(m_flags.m_bConverting.load(), 0);
    // A refused press never reaches the window: no progress bar, no change of the button's look.
    // The refusal is found only in the return value and message().
    QVERIFY(host.events.isEmpty());
    // The boxes are read in order and reading stops at the first empty one.
    if (emptyOption >= 0)
        QCOMPARE(form.read.size(), emptyOption + 1);
}

// A refusal does not roll back. The audio bitrate is the last box read, so leaving it empty lets
// the folder and all the other boxes be stored first, and the settings must still hold them
// afterwards.
void TestBatch::refusedPressKeepsWhatItRead()
{
    RecordingHost host;
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = QStringLiteral("/somewhere");
    form.texts[ConvertCommand::Option::Resolution] = QStringLiteral("KEEP ORIGINAL");
    // The one empty value, placed in the last box so that the six before it are read and kept.
    form.texts[ConvertCommand::Option::AudioBitrate] = QString();
    QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::Refused);
    QCOMPARE(command.message(), QStringLiteral("Please select audio bitrate."));
    QVERIFY(command.outputFolderStored());
    const ConversionSettings &s = command.settings();
    QCOMPARE(s.strOutputFolder, QStringLiteral("/somewhere"));
    QCOMPARE(s.strResolution, QStringLiteral("KEEP ORIGINAL")); // not normalised yet
    QCOMPARE(s.strVideoBitrate, QStringLiteral("800"));
    QCOMPARE(s.strFrameRate, QStringLiteral("N/A"));
    QCOMPARE(s.strSampleRate, QStringLiteral("44100"));
    QCOMPARE(s.strAudioBitrate, QString());
    QVERIFY(s.strEncoderPath.isEmpty());
}

void TestBatch::pressDuringRunOnlyAsksToStop()
{
    RecordingHost host;
    ConvertCommand command(host, m_flags);
    // Set by hand, so no worker exists and the command has only the flag to go by. The press must
    // be decided on it before the form is touched, since a count of 0 would otherwise give
    // Refused.
    m_flags.m_bConverting = 1;
    FormValues form;
    form.count = 0; // would be refused if it were checked
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::StopRequested);
        QVERIFY(command.message().isEmpty());
    }
    // Three presses leave the flag at 1: it is neither counted up nor switched back off by the
    // second press.
    QCOMPARE(m_flags.m_bStopRequested.load(), 1);
    QVERIFY(form.read.isEmpty());
    QVERIFY(host.events.isEmpty());
}

void TestBatch::convertsFromTheSelectedEntry_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("converted");
    // Position 1 is the second entry, so a.mkv is passed over and the run goes from there to the
    // end of the list. Without a selection the run takes the list from the top.
    QTest::newRow("second selected") << 1 << QStringList{"b.avi", "c.avi"};
    QTest::newRow("none selected") << -1 << QStringList{"a.avi", "b.avi", "c.avi"};
}

void TestBatch::convertsFromTheSelectedEntry()
{
    QFETCH(int, selected);
    QFETCH(QStringList, converted);
    RecordingHost host;
    for (const char *name : {"a.mkv", "b.mkv", "c.mkv"}) {
        const QString path = clipNamed(QString::fromLatin1(name));
        QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
        // The number beside the path is the source's length in seconds, 2 for these clips.
        host.sources << BatchSource{path, 2};
    }
    host.selected = selected;
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = 3;
    form.folder = m_out->path();
    runToEnd(command, form, host);

    // Goes through all three names, so an output that should not have been made fails the test
    // just like a missing one.
    for (const QString &name : {QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")})
        QCOMPARE(QFileInfo::exists(outFile(name)), converted.contains(name));
    for (const QString &name : converted) {
        const QJsonObject probe = TestMedia::probe(outFile(name));
        // Probes the result instead of going by its name: the container and both codecs must be
        // the ones that the host's profile strings ask for.
        QCOMPARE(probe.value("format").toObject().value("format_name").toString(), QStringLiteral("avi"));
        QCOMPARE(TestMedia::firstStream(probe, "video").value("codec_name").toString(), QStringLiteral("mpeg4"));
        QCOMPARE(TestMedia::firstStream(probe, "audio").value("codec_name").toString(), QStringLiteral("mp3"));
    }
    QCOMPARE(host.told, QStringList{QStringLiteral("Converting completed.")});
    QVERIFY(host.asked.isEmpty());
    QCOMPARE(host.events.first(), QStringLiteral("running"));
    QCOMPARE(host.events.last(), QStringLiteral("idle"));
    QVERIFY(host.events.contains(QStringLiteral("hide")));
    QCOMPARE(host.selected, 2); // the selection rests on the last entry reached
}

void TestBatch::fileAddedDuringRunIsConverted()
{
    RecordingHost host;
    host.sources << BatchSource{clipNamed("first.mkv"), 2};
    // Made before the run, so the callback only has to append to the list and does not hold the
    // worker up while a clip is encoded.
    const QString late = clipNamed("late.mkv");
    // Called on the worker thread while file 1 is starting. Appending under the lock is possible
    // because startProgress has already let go of the mutex.
    host.onStart = [&](int fileNumber) {
        if (fileNumber == 1) {
            std::lock_guard lock(host.mutex);
            host.sources << BatchSource{late, 2};
        }
    };
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = m_out->path();
    runToEnd(command, form, host);
    QVERIFY(QFileInfo(outFile("first.avi")).size() > 0);
    QVERIFY(QFileInfo(outFile("late.avi")).size() > 0);
    // The total was 1 when the run began. "2/2" shows that it was read from the host again after
    // the late entry came in.
    QVERIFY(host.events.contains(QStringLiteral("file 2/2")));
    QCOMPARE(host.told, QStringList{QStringLiteral("Converting completed.")});
}

void TestBatch::stopAsksAboutThePartialFile_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("No keeps it") << false;
    QTest::newRow("Yes deletes it") << true;
}

// Three entries show the three fates at a stop: the first is complete and keeps its final name,
// the second is cut and may live on only under a "(partial)" name, and the third never appears.
void TestBatch::stopAsksAboutThePartialFile()
{
    QFETCH(bool, answerYes);
    RecordingHost host;
    host.sources << BatchSource{clipNamed("one.mkv"), 2};
    // Long and slow enough that the stop lands in the middle of it.
    const QString slow = TestMedia::clip("slow.mkv", 40.0, "640x480", "25", true, {"-c:v", "mpeg4", "-q:v", "5"});
    host.sources << BatchSource{slow, 40} << BatchSource{clipNamed("three.mkv"), 2};
    host.strings = {QStringLiteral("mp4"), QStringLiteral("-vcodec libx264 -preset slow -pix_fmt yuv420p -sn"),
                    QStringLiteral("-acodec aac -sn")};
    host.answerYes = answerYes;
    // Positions count from zero, so 1 is the slow clip. Three percent of 40 s is 1.2 s, enough for
    // the partial file to hold playable material. The condition holds for the later reports too,
    // which merely set the same flag again.
    host.onEntryProgress = [&](int position, int percent) {
        if (position == 1 && percent >= 3)
            m_flags.m_bStopRequested = 1;
    };
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = 3;
    form.folder = m_out->path();
    runToEnd(command, form, host);

    QCOMPARE(host.asked, QStringList{QStringLiteral("Converting canceled. Delete the partial converting file?")});
    QVERIFY(host.told.isEmpty()); // no completion message after a stop
    QVERIFY(QFileInfo::exists(outFile("one.mp4")));
    QVERIFY(!QFileInfo::exists(outFile("slow.mp4")));
    // The final name is never given to a cut file, whatever the answer. Only the "(partial)" name
    // depends on it: there after no, gone after yes.
    QCOMPARE(QFileInfo::exists(outFile("slow (partial).mp4")), !answerYes);
    if (!answerYes) {
        const double duration = TestMedia::probe(outFile("slow (partial).mp4"))
                                        .value("format")
                                        .toObject()
                                        .value("duration")
                                        .toString()
                                        .toDouble();
        // Below 40 s shows that the encode was really cut short, above 0.5 s that the container
        // was closed properly. A file that cannot be read has no duration and gives 0, which
        // fails.
        QVERIFY2(duration > 0.5 && duration < 40, "the kept partial file is not playable");
        QCOMPARE(host.outcomes.value(1).outputPath, outFile("slow (partial).mp4"));
    }
    QVERIFY(!QFileInfo::exists(outFile("three.mp4")));
    QCOMPARE(hiddenIn(m_out->path()), QStringList());
    QCOMPARE(host.events.last(), QStringLiteral("idle"));
}

// A flag left over from earlier must be cleared at the start of a run. If it were still heeded,
// the run would end with the question about the partial file instead of the completion message.
void TestBatch::staleStopDoesNotStopTheNextRun()
{
    RecordingHost host;
    host.sources << BatchSource{clipNamed("stale.mkv"), 2};
    m_flags.m_bStopRequested = 1; // pressed after the previous run's last encoder ended
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = m_out->path();
    runToEnd(command, form, host);
    QVERIFY(host.asked.isEmpty());
    QCOMPARE(host.told, QStringList{QStringLiteral("Converting completed.")});
}

void TestBatch::missingEncoderIsNamed()
{
    RecordingHost host;
    host.sources << BatchSource{clipNamed("a.mkv"), 2} << BatchSource{clipNamed("b.mkv"), 2};
    ConvertCommand command(host, m_flags);
    // A folder that does not exist. runToEnd cannot be used here, as it would put the real program
    // folder back before the press.
    command.setProgramFolder(m_out->filePath("nowhere"));
    FormValues form;
    form.count = 2;
    form.folder = m_out->path();
    QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::Started);
    command.waitForRun();
    // The press itself is accepted and the encoder is missed only when it is started. Both entries
    // then fail for the same reason and share one message rather than one each.
    QCOMPARE(host.told.size(), 1);
    const QString report = host.told.first();
    QVERIFY2(report.startsWith("problem: "), qPrintable(report));
    QVERIFY(report.contains("2 files could not be converted"));
    QVERIFY(report.contains("a.mkv: the encoder " + m_out->filePath("nowhere") + "/vc could not be started"));
    QVERIFY(report.contains("b.mkv:"));
    QVERIFY(host.events.contains("hide"));
    QCOMPARE(host.events.last(), QStringLiteral("idle"));
    QCOMPARE(m_flags.m_bConverting.load(), 0);
}

void TestBatch::failedFileIsReportedWithItsReason()
{
    RecordingHost host;
    // Has a video's extension but holds plain text, so it is the encoder's reading of the content
    // that must turn it down.
    const QString text = m_out->filePath("readme.avi");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a video at all\n");
    f.close();
    host.sources << BatchSource{text, 0} << BatchSource{clipNamed("good.mkv"), 2};
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = 2;
    // A folder of its own for the outputs. The unreadable source is itself an .avi in the scratch
    // folder, and its output of the same name would otherwise meet it there.
    form.folder = m_out->path() + "/out";
    QDir().mkpath(form.folder);
    runToEnd(command, form, host);
    QCOMPARE(host.told.size(), 1);
    QVERIFY(host.told.first().startsWith("problem: Converting finished, but 1 file could not be converted:"));
    QVERIFY2(host.told.first().contains("readme.avi: the file is damaged or is not a video"),
             qPrintable(host.told.first()));
    QVERIFY(!host.told.first().contains("good.mkv"));
    // The failure of the first entry must not end the run: the second is still converted.
    QVERIFY(QFileInfo(form.folder + "/good.avi").size() > 0);
}

// sourceAt gives nullopt for the selected position, and the run has to take that as its end.
// waitForRun must return, no output may appear, and the button must go back to idle.
void TestBatch::vanishedEntryEndsTheRun()
{
    RecordingHost host;
    host.sources << BatchSource{clipNamed("gone.mkv"), 2};
    host.vanishAfterCount = true; // the list is cleared between counting and reading
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = m_out->path();
    runToEnd(command, form, host);
    QVERIFY(!QFileInfo::exists(outFile("gone.avi")));
    QCOMPARE(host.events.last(), QStringLiteral("idle"));
}

void TestBatch::longSourceGetsItsWholeRange()
{
    RecordingHost host;
    // The entry claims 70000 seconds while its clip lasts two. The range asked of the bar must
    // still be BarSteps, not a number derived from that length.
    host.sources << BatchSource{clipNamed("short.mkv"), 70000};
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = m_out->path();
    runToEnd(command, form, host);
    // The bar spans the run in steps of its own, whatever the length, and reaches its end.
    QCOMPARE(host.ranges, QList<int>{BatchJob::BarSteps});
    QCOMPARE(host.positions.constLast(), BatchJob::BarSteps);
}

void TestBatch::typedValuesAreCheckedFirst_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    using O = ConvertCommand::Option;
    // Each row spoils one box with a value that is filled in but unusable, which is a different
    // check from the empty boxes in refusals. The huge value, 999999999999, is far above
    // 2147483647, the limit of a 32-bit int.
    QTest::newRow("bit rate abc") << int(O::VideoBitrate) << "abc" << "video bitrate";
    QTest::newRow("bit rate -5") << int(O::VideoBitrate) << "-5" << "video bitrate";
    QTest::newRow("bit rate 0") << int(O::VideoBitrate) << "0" << "video bitrate";
    QTest::newRow("bit rate huge") << int(O::VideoBitrate) << "999999999999" << "video bitrate";
    QTest::newRow("size 0x0") << int(O::Resolution) << "0x0" << "resolution";
    QTest::newRow("fps abc") << int(O::FrameRate) << "abc" << "fps";
    QTest::newRow("fps 0") << int(O::FrameRate) << "0" << "fps";
    QTest::newRow("sample rate -5") << int(O::SampleRate) << "-5" << "sample rate";
    QTest::newRow("audio bit rate huge") << int(O::AudioBitrate) << "999999999999" << "audio bitrate";
}

void TestBatch::typedValuesAreCheckedFirst()
{
    QFETCH(int, option);
    QFETCH(QString, text);
    QFETCH(QString, box);
    RecordingHost host;
    host.sources << BatchSource{clipNamed("checked.mkv"), 2};
    ConvertCommand command(host, m_flags);
    // A usable program folder and a real source leave the typed value as the one thing that can
    // cause the refusal.
    command.setProgramFolder(binFolder());
    FormValues form;
    form.folder = m_out->path();
    form.texts[ConvertCommand::Option(option)] = text;
    QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::Refused);
    // The message must name the box and repeat the text as typed, so the user can find it. Case is
    // ignored for the box's name only.
    QVERIFY2(command.message().contains(box, Qt::CaseInsensitive) && command.message().contains(text),
             qPrintable(command.message()));
    QCOMPARE(m_flags.m_bConverting.load(), 0);
    QVERIFY(host.events.isEmpty());
    // The check comes before any file is touched: not even a hidden claim or work file may be in
    // the output folder.
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void TestBatch::fullDiskIsNoSuccess()
{
    // A small disk of its own: the encoder runs out of room in the middle of the file.
    const QString disk = m_out->filePath("disk");
    QVERIFY(QDir().mkpath(disk));
    if (geteuid() != 0)
        QSKIP("mounting a small tmpfs needs root");
    // Room for 262144 bytes, far less than four seconds of 640x480 video at the highest mpeg4
    // quality need, so the write fails partway through.
    QVERIFY(TestMedia::run("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", disk}) == 0);
    // Unmounts on every way out, including a failed check that returns early. The guard is
    // declared before the command and so runs after the command is destroyed; the mount must be
    // gone before init deletes the scratch folder around it.
    const auto unmount = qScopeGuard([&] { TestMedia::run("umount", {disk}); });
    RecordingHost host;
    host.sources << BatchSource{TestMedia::clip("big.mkv", 4.0, "640x480", "25", true, {"-c:v", "mpeg4", "-q:v", "2"}), 4};
    host.strings.videoCodecArgs = QStringLiteral("-vcodec mpeg4 -q:v 1 -sn");
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = disk;
    form.texts[ConvertCommand::Option::VideoBitrate] = QStringLiteral("N/A");
    runToEnd(command, form, host);
    QCOMPARE(host.told.size(), 1);
    QVERIFY2(host.told.first().startsWith("problem: ") && host.told.first().contains("big.mkv: the disk is full"),
             qPrintable(host.told.first()));
    QCOMPARE(host.outcomes.value(0).state, EntryOutcome::State::Failed);
    // Nothing broken is left under the final name, nor the work file.
    QVERIFY(QDir(disk).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestBatch::vanishedOutputFolderIsNoSuccess()
{
    RecordingHost host;
    host.sources << BatchSource{TestMedia::clip("vanish.mkv", 20.0, "320x240", "25", true, {"-c:v", "mpeg4"}), 20};
    const QString folder = m_out->filePath("goes");
    QVERIFY(QDir().mkpath(folder));
    bool removed = false;
    // Five percent of 20 s is about one second in, so the work file is already open. On Linux an
    // encoder can go on writing to a file whose name has been deleted and still end well, so the
    // run has to notice the missing folder for itself.
    host.onEntryProgress = [&](int, int percent) {
        if (percent >= 5 && !removed)
            removed = QDir(folder).removeRecursively();
    };
    host.strings.videoCodecArgs = QStringLiteral("-vcodec mpeg4 -sn");
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = folder;
    runToEnd(command, form, host);
    // Shows that the folder really was removed during the run; otherwise the message below would
    // prove nothing.
    QVERIFY(removed);
    QCOMPARE(host.told.size(), 1);
    QVERIFY2(host.told.first().contains("vanish.mkv: the output folder is gone"), qPrintable(host.told.first()));
}

// Looks at the disk rather than at the message: after a failure the output folder must be empty,
// hidden names included, so neither a broken output nor a work file is left.
void TestBatch::failedEncodeLeavesNoFile()
{
    RecordingHost host;
    const QString text = m_out->filePath("notes.avi");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a video\n") > 0);
    f.close();
    host.sources << BatchSource{text, 0};
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = m_out->filePath("out");
    QVERIFY(QDir().mkpath(form.folder));
    runToEnd(command, form, host);
    QCOMPARE(host.outcomes.value(0).state, EntryOutcome::State::Failed);
    QVERIFY(QDir(form.folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestBatch::shortSourceIsConvertedWithANote()
{
    // The probe said a minute, the file holds two seconds: converted, and said so.
    RecordingHost host;
    // The entry and its facts both claim 60 s for a clip of two. That mismatch is a note on a
    // success and not a failure: the message has no "problem: " in front, and the outcome is
    // Converted.
    BatchSource cut{clipNamed("cut.mkv"), 60};
    cut.facts.known = true;
    cut.facts.durationMs = 60000;
    host.sources << cut;
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = m_out->path();
    runToEnd(command, form, host);
    QCOMPARE(host.told.size(), 1);
    QVERIFY2(host.told.first().startsWith("Converting completed."), qPrintable(host.told.first()));
    QVERIFY2(host.told.first().contains("cut.mkv: the output lasts 2 s, but the source claimed 60 s"),
             qPrintable(host.told.first()));
    QCOMPARE(host.outcomes.value(0).state, EntryOutcome::State::Converted);
    QVERIFY(QFileInfo(outFile("cut.avi")).size() > 0);
}

// A stop normally ends without any message, as stopAsksAboutThePartialFile checks. Here an entry
// had already failed before the stop, and that has to be reported in addition to the question.
void TestBatch::failuresBeforeAStopAreStillTold()
{
    RecordingHost host;
    const QString text = m_out->filePath("broken.avi");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a video\n") > 0);
    f.close();
    const QString slow = TestMedia::clip("slow2.mkv", 40.0, "640x480", "25", true, {"-c:v", "mpeg4", "-q:v", "5"});
    host.sources << BatchSource{text, 0} << BatchSource{slow, 40};
    host.strings = {QStringLiteral("mp4"), QStringLiteral("-vcodec libx264 -preset slow -pix_fmt yuv420p -sn"),
                    QStringLiteral("-acodec aac -sn")};
    // Waits for position 1, the slow clip, so that the text file at position 0 comes first in the
    // list and its failure is there to be told.
    host.onEntryProgress = [&](int position, int percent) {
        if (position == 1 && percent >= 3)
            m_flags.m_bStopRequested = 1;
    };
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = 2;
    form.folder = m_out->filePath("out");
    QVERIFY(QDir().mkpath(form.folder));
    runToEnd(command, form, host);
    QCOMPARE(host.asked.size(), 1);
    QCOMPARE(host.told.size(), 1);
    QVERIFY2(host.told.first().contains("broken.avi: "), qPrintable(host.told.first()));
    QCOMPARE(host.outcomes.value(1).state, EntryOutcome::State::Stopped);
}

void TestBatch::outputsNeverDestroyAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a later source of the list") << "later source";
    QTest::newRow("a hard link of the source") << "hard link";
    QTest::newRow("a file that comes while the output is written") << "arrives";
}

// The output of y.mkv would be y.avi, and in each row that name belongs to something else. The
// bytes found there must stay as they were, and the output goes to "y (1).avi".
void TestBatch::outputsNeverDestroyAFile()
{
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(m_out->filePath("in")) && QDir().mkpath(m_out->filePath("out")));
    const QString source = m_out->filePath("in/y.mkv");
    QVERIFY(QFile::copy(clipNamed("y.mkv"), source));
    const QString taken = m_out->filePath("out/y.avi");
    RecordingHost host;
    host.sources << BatchSource{source, 2};
    QByteArray before;
    if (kind == "later source") {
        QVERIFY(QFile::copy(clipNamed("other.mkv"), taken));
        // The file at the wanted name is itself waiting in the list, so writing over it would
        // destroy a source before its turn.
        host.sources << BatchSource{taken, 2};
    } else if (kind == "hard link") {
        // Two names for the same data on disk. Opening the output name for writing would empty the
        // source while it is being read, though the paths differ.
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(taken).constData()), 0);
    } else {
        // The name was free when it was chosen; the user's file came after.
        const QString other = clipNamed("other.mkv");
        before = contentsOf(other);
        // Runs on the worker thread and keeps copies of both paths. The copy is made at the first
        // progress report; after that the name exists and the later reports do nothing.
        host.onEntryProgress = [taken, other](int, int) {
            if (!QFileInfo::exists(taken))
                QFile::copy(other, taken);
        };
    }
    // In the "arrives" row nothing is at the name yet, so the expected bytes were taken from the
    // clip that will be copied there.
    if (kind != "arrives")
        before = contentsOf(taken);
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = int(host.sources.size());
    form.folder = m_out->filePath("out");
    runToEnd(command, form, host);
    QFile after(taken);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QVERIFY(QFileInfo(m_out->filePath("out/y (1).avi")).size() > 0);
    QCOMPARE(hiddenIn(m_out->filePath("out")), QStringList());
}

void TestBatch::severalAtOnceKeepOrderAndCount()
{
    RecordingHost host;
    const QString broken = m_out->filePath("broken.avi");
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a video\n") > 0);
    f.close();
    // Never created, so this entry fails because there is no file, while broken.avi fails because
    // of its content.
    const QString missing = m_out->filePath("missing.avi");
    host.sources << BatchSource{clipNamed("p1.mkv"), 2} << BatchSource{broken, 0} << BatchSource{clipNamed("p3.mkv"), 2}
                 << BatchSource{missing, 2} << BatchSource{clipNamed("p5.mkv"), 2};
    ConvertCommand command(host, m_flags);
    command.setEncodersAtOnce(2);
    FormValues form;
    form.count = 5;
    form.folder = m_out->filePath("out");
    QVERIFY(QDir().mkpath(form.folder));
    runToEnd(command, form, host);

    // Exactly two: the limit is both reached and never exceeded.
    QVERIFY2(host.maxAtOnce == 2, qPrintable(host.events.join(" | ")));
    // The report keeps the list's order, whatever order the encoders ended in.
    QCOMPARE(host.told.size(), 1);
    const QString report = host.told.first();
    QVERIFY(report.contains("2 files could not be converted"));
    // With two encoders at work the later failure may well end first. The report must still name
    // position 1 before position 3.
    QVERIFY2(report.indexOf("broken.avi") < report.indexOf("missing.avi"), qPrintable(report));
    for (const char *name : {"p1.avi", "p3.avi", "p5.avi"})
        QVERIFY(QFileInfo(form.folder + "/" + name).size() > 0);
    QCOMPARE(host.outcomes.size(), 5);
    QCOMPARE(host.outcomes.value(1).state, EntryOutcome::State::Failed);
    QCOMPARE(host.outcomes.value(3).state, EntryOutcome::State::Failed);
    QCOMPARE(host.outcomes.value(4).state, EntryOutcome::State::Converted);
    // Every file was counted against all five.
    for (const QString &e : host.events)
        QVERIFY2(!e.startsWith("details") || e.endsWith("of 5"), qPrintable(e));
    // File numbers count from 1, so this is the first pair of the list at work together, while the
    // keys of outcomes count from 0.
    QVERIFY(host.events.contains("details 1,2 of 5"));
    QCOMPARE(host.selected, 4);
    QCOMPARE(hiddenIn(form.folder), QStringList());
}

void TestBatch::stopEndsEveryEncoder_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("No keeps both") << false;
    QTest::newRow("Yes deletes both") << true;
}

void TestBatch::stopEndsEveryEncoder()
{
    QFETCH(bool, answerYes);
    RecordingHost host;
    const QString a = TestMedia::clip("long-a.mkv", 40.0, "320x240", "25", true, {"-c:v", "mpeg4"});
    const QString b = TestMedia::clip("long-b.mkv", 40.0, "320x240", "25", true, {"-c:v", "mpeg4"});
    // With two encoders the long clips run side by side, and the short third entry is still
    // waiting when the stop comes.
    host.sources << BatchSource{a, 40} << BatchSource{b, 40} << BatchSource{clipNamed("after.mkv"), 2};
    host.strings = {QStringLiteral("mp4"), QStringLiteral("-vcodec libx264 -preset veryslow -pix_fmt yuv420p -sn"),
                    QStringLiteral("-acodec aac -sn")};
    host.answerYes = answerYes;
    // Whichever clip gets to 5 percent first, two seconds of 40, requests the stop for both.
    host.onEntryProgress = [&](int, int percent) {
        if (percent >= 5)
            m_flags.m_bStopRequested = 1;
    };
    ConvertCommand command(host, m_flags);
    command.setEncodersAtOnce(2);
    FormValues form;
    form.count = 3;
    form.folder = m_out->path();
    runToEnd(command, form, host);

    QCOMPARE(host.maxAtOnce, 2);
    QCOMPARE(host.asked.size(), 1); // one question for both partial files
    QVERIFY(host.told.isEmpty());
    QCOMPARE(host.outcomes.value(0).state, EntryOutcome::State::Stopped);
    QCOMPARE(host.outcomes.value(1).state, EntryOutcome::State::Stopped);
    // No outcome at all for the third entry: it was never started, which is not the same as
    // Stopped.
    QVERIFY(!host.outcomes.contains(2));
    for (const char *name : {"long-a (partial).mp4", "long-b (partial).mp4"})
        QCOMPARE(QFileInfo::exists(outFile(name)), !answerYes);
    QVERIFY(!QFileInfo::exists(outFile("after.mp4")));
    QCOMPARE(hiddenIn(m_out->path()), QStringList());
    // One word that both files are being finished, before the question.
    QCOMPARE(host.events.filter("finishing: ").size(), 1);
}

void TestBatch::keptPartialReplacesNothing_data()
{
    QTest::addColumn<QStringList>("before"); // files of earlier runs in the output folder
    QTest::addColumn<QString>("kept");
    // The finished clip.mp4 of an earlier run does not block the name "clip (partial).mp4". Once
    // that is taken as well, the next name is "clip (partial 2).mp4", not "(partial 1)".
    QTest::newRow("a complete output of an earlier run")
            << QStringList{"clip.mp4"} << "clip (partial).mp4";
    QTest::newRow("an earlier partial as well")
            << QStringList{"clip.mp4", "clip (partial).mp4"} << "clip (partial 2).mp4";
}

void TestBatch::keptPartialReplacesNothing()
{
    QFETCH(QStringList, before);
    QFETCH(QString, kept);
    const QString earlier = clipNamed("earlier.mp4");
    // The bytes of each planted file, keyed by name, for the comparison after the run.
    QMap<QString, QByteArray> untouched;
    for (const QString &name : before) {
        QVERIFY(QFile::copy(earlier, outFile(name)));
        untouched[name] = contentsOf(outFile(name));
    }
    QVERIFY(QDir().mkpath(m_out->filePath("in")));
    const QString source = m_out->filePath("in/clip.mkv");
    QVERIFY(QFile::copy(slowClip(), source));
    RecordingHost host;
    host.sources << BatchSource{source, 40};
    // The planted file is another clip, not this source's output: the user lets it go.
    host.existing = ExistingChoice::Replace;
    // A slow preset's look-ahead takes seconds to empty, and "+faststart" rewrites the file
    // after it: more than the few seconds an encoder used to get before it was killed.
    host.strings = {
            QStringLiteral("mp4"),
            QStringLiteral(
                    "-vcodec libx264 -preset veryslow -pix_fmt yuv420p -movflags +faststart -sn"),
            QStringLiteral("-acodec aac -sn")};
    // Three percent of 40 s is 1.2 s, so the stop comes while the encoder still has frames waiting
    // that it must write out before the file can be closed.
    host.onEntryProgress = [&](int, int percent) {
        if (percent >= 3)
            m_flags.m_bStopRequested = 1;
    };
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = m_out->path();
    runToEnd(command, form, host);

    // The window said the file was being finished, then asked.
    const qsizetype finishing = host.events.indexOf("finishing: Finishing the partial file\u2026");
    // indexOf gives -1 when the text is absent, so the first condition is needed: -1 would also
    // count as lying before "asked".
    QVERIFY2(finishing >= 0 && finishing < host.events.indexOf("asked"),
             qPrintable(host.events.join(" | ")));
    QCOMPARE(host.outcomes.value(0).state, EntryOutcome::State::Stopped);
    QCOMPARE(host.outcomes.value(0).outputPath, outFile(kept));
    const double duration = durationOf(outFile(kept));
    QVERIFY2(duration > 0.5 && duration < 40, qPrintable(QString::number(duration)));
    // Replace was answered for clip.mp4, but that holds for a complete output only. A stopped run
    // must leave even this file byte for byte as it was.
    for (auto it = untouched.cbegin(); it != untouched.cend(); ++it)
        QVERIFY2(contentsOf(outFile(it.key())) == it.value(), qPrintable(it.key()));
    QCOMPARE(hiddenIn(m_out->path()), QStringList());
}

void TestBatch::anUnfinishedPartialIsRemoved()
{
    // An encoder that writes a few bytes that are no video, then ignores "q" until it is
    // ended: what it leaves does not read back, so it is not kept, whatever the answer.
    QTemporaryDir programFolder;
    // Takes the name vc because that is the program the command starts from its program folder.
    QFile script(programFolder.filePath("vc"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The empty loop leaves the last argument, the output path, in $last, and a few bytes go
    // there. exec then puts the fake encoder in the shell's place, so ending the process ends the
    // encoder itself. Its progress line says one second; of a source of two seconds that is the 50
    // percent the callback waits for.
    script.write(
            QStringLiteral("#!/bin/sh\nfor last; do :; done\nprintf 'no index yet' > \"$last\"\n"
                           "exec '%1' 'err:frame=1 time=00:00:01.00 bitrate=1 speed=1x\\r' "
                           "'sleep:60000'\n")
                    .arg(binFolder() + "/cv_fake_encoder")
                    .toUtf8());
    // Must be closed before the run: Linux refuses to execute a file that is still open for
    // writing.
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    const QString earlier = clipNamed("earlier.mp4");
    QVERIFY(QFile::copy(earlier, outFile("cut.mp4")));
    RecordingHost host;
    host.sources << BatchSource{clipNamed("cut.mkv"), 2};
    host.strings = {QStringLiteral("mp4"), QStringLiteral("-vcodec libx264 -sn"),
                    QStringLiteral("-acodec aac -sn")};
    host.onEntryProgress = [&](int, int percent) {
        if (percent >= 50)
            m_flags.m_bStopRequested = 1;
    };
    ConvertCommand command(host, m_flags);
    command.setProgramFolder(programFolder.path());
    // The encoder would sleep for 60 s. A grace of 300 ms lets the run end it soon after the stop.
    command.setStopGraceMs(300);
    FormValues form;
    form.folder = m_out->path();
    QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::Started);
    command.waitForRun();

    QCOMPARE(host.asked.size(), 1);
    QCOMPARE(host.outcomes.value(0).state, EntryOutcome::State::Stopped);
    // The answer was no, which normally keeps the partial file. This one does not read back, so it
    // is removed and the outcome has no path to show.
    QCOMPARE(host.outcomes.value(0).outputPath, QString());
    QCOMPARE(contentsOf(outFile("cut.mp4")), contentsOf(earlier));
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cut.mp4"});
}

void TestBatch::plantedNamesAreLeftAlone_data()
{
    QTest::addColumn<QString>("planted"); // a name in the output folder
    QTest::addColumn<QString>(
            "kind"); // "listed": a video of the list; "download"; "link" to a file elsewhere
    QTest::addColumn<bool>("stop");      // stopped, the partial kept
    QTest::addColumn<QString>("output"); // where the output (or the kept partial) lands
    // Each row puts something at a name that a run might take for its own. The planted entry must
    // survive in each case; only two rows move the output: a taken claim name leads to "clip
    // (1).mp4", and a taken partial name to "clip (partial 2).mp4".
    QTest::newRow("a listed video named as a work file was") << "clip.mp4.part"
                                                             << "listed" << false << "clip.mp4";
    QTest::newRow("a browser's partial download") << "clip.mp4.part"
                                                  << "download" << false << "clip.mp4";
    QTest::newRow("a link under the old work name") << "clip.mp4.part"
                                                    << "link" << false << "clip.mp4";
    QTest::newRow("a link under the claim's name") << ".clip.mp4.cindervale-claim"
                                                   << "link" << false << "clip (1).mp4";
    QTest::newRow("a link under the takeover's name") << ".clip.mp4.cindervale-takeover"
                                                      << "link" << false << "clip.mp4";
    QTest::newRow("a link under the partial's name") << "clip (partial).mp4"
                                                     << "link" << true << "clip (partial 2).mp4";
}

void TestBatch::plantedNamesAreLeftAlone()
{
    QFETCH(QString, planted);
    QFETCH(QString, kind);
    QFETCH(bool, stop);
    QFETCH(QString, output);
    const QString in = m_out->filePath("in");
    const QString out = m_out->filePath("out");
    QVERIFY(QDir().mkpath(in) && QDir().mkpath(out));
    const QString source = in + "/clip.mkv";
    // Always copied as clip.mkv, whichever clip it is, so the names in the rows fit both the short
    // and the stopped runs.
    QVERIFY(QFile::copy(stop ? slowClip() : clipNamed("short.mkv"), source));
    const QString plantedPath = out + "/" + planted;
    const QString victim = m_out->filePath("victim.bin");
    RecordingHost host;
    host.sources << BatchSource{source, stop ? 40 : 2};
    if (kind == "link") {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("the user's own file\n") > 0);
        file.close();
        // A symbolic link in the output folder to a file outside it. Anything that opens this name
        // for writing would follow the link and change victim.bin.
        QVERIFY(QFile::link(victim, plantedPath));
    } else {
        QVERIFY(QFile::copy(clipNamed("planted.mp4"), plantedPath));
        if (kind == "listed")
            host.sources << BatchSource{plantedPath, 2};
    }
    // Reading follows the link too, so for the "link" rows these are the victim's bytes.
    const QByteArray before = contentsOf(plantedPath);
    // A stop must land while most of the clip is still ahead: on a machine of many cores a fast
    // preset encodes the whole 40 s in the moment the stop takes to reach the encoder.
    host.strings = {
            QStringLiteral("mp4"),
            QStringLiteral("-vcodec libx264 -preset %1 -pix_fmt yuv420p -movflags +faststart -sn")
                    .arg(stop ? QStringLiteral("veryslow") : QStringLiteral("fast")),
            QStringLiteral("-acodec aac -sn")};
    if (stop) {
        host.onEntryProgress = [&](int, int percent) {
            if (percent >= 3)
                m_flags.m_bStopRequested = 1;
        };
    }
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = int(host.sources.size());
    form.folder = out;
    runToEnd(command, form, host);

    // Comparing contents alone would miss a link that was replaced by a copy, so its being a link
    // is checked separately.
    QCOMPARE(QFileInfo(plantedPath).isSymLink(), kind == "link");
    QCOMPARE(contentsOf(plantedPath), before);
    if (kind == "link")
        QCOMPARE(contentsOf(victim), QByteArray("the user's own file\n"));
    const double duration = durationOf(out + "/" + output);
    // A stopped run must give a playable part of the 40 s. A complete one must last two seconds
    // within half a second, so 2.04 passes and a file of another length does not.
    QVERIFY2(stop ? duration > 0.5 && duration < 40 : std::abs(duration - 2) < 0.5,
             qPrintable(QString::number(duration)));
    QCOMPARE(host.outcomes.value(0).outputPath, out + "/" + output);
    QStringList left = hiddenIn(out);
    // Two of the planted names begin with a dot and are listed among the hidden files. For the
    // others there is nothing to remove and removeOne leaves the list as it is.
    left.removeOne(planted);
    QCOMPARE(left, QStringList());
}

void TestBatch::passLogsOfOtherEntriesSurvive()
{
    // The passes' logs go to the temporary folder, where the files of others (entries of
    // this run or of other runs) lie too, named much like them.
    QTemporaryDir temp;
    const QByteArray previousTemp = qgetenv("TMPDIR");
    // Set before the run, so the temporary folder is one that holds nothing but what the test and
    // the run put there. The guard in the next line puts the old value back even when a check
    // returns early.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", previousTemp); });
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // With process id 4321 all three names begin with "cindervale-4321-1". A cleanup that deletes
    // whatever begins with that prefix would take them along with its own logs, so the run has to
    // match its log names more exactly.
    const QStringList others{"cindervale-" + pid + "-10-0.log",
                             "cindervale-" + pid + "-12-0.log.mbtree", "cindervale-" + pid + "-1x"};
    for (const QString &name : others) {
        QFile file(temp.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not yours\n") > 0);
    }

    RecordingHost host;
    for (const char *name : {"fit-a.mkv", "fit-b.mkv", "fit-c.mkv"}) {
        BatchSource source{clipNamed(QString::fromLatin1(name), 4.0), 4};
        // The facts are filled in by hand and match the clip: 4000 ms, 160x120, 25/1 frames per
        // second, with sound.
        source.facts.known = true;
        source.facts.durationMs = 4000;
        source.facts.hasVideo = true;
        source.facts.hasAudio = true;
        source.facts.video.width = 160;
        source.facts.video.height = 120;
        source.facts.video.fpsNum = 25;
        source.facts.video.fpsDen = 1;
        host.sources << source;
    }
    host.strings = {QStringLiteral("mp4"),
                    QStringLiteral("-vcodec libx264 -preset fast -pix_fmt yuv420p -sn"),
                    QStringLiteral("-acodec aac -sn")};
    ConvertCommand command(host, m_flags);
    command.setEncodersAtOnce(2);
    FormValues form;
    form.count = 3;
    form.folder = m_out->path();
    // A size in the bitrate box instead of a rate: each file must fit into 1000000 bytes. For four
    // seconds that is 8000000 bits, or about 2000 kbit/s for picture and sound together.
    form.texts[ConvertCommand::Option::VideoBitrate] = QStringLiteral("1 MB");
    runToEnd(command, form, host);

    QCOMPARE(host.told, QStringList{QStringLiteral("Converting completed.")});
    // Two entries at once means that logs of different entries lie in the folder together, and one
    // that ends first must not take away those still in use.
    QCOMPARE(host.maxAtOnce, 2);
    for (const char *name : {"fit-a.mp4", "fit-b.mp4", "fit-c.mp4"}) {
        const qint64 bytes = QFileInfo(outFile(name)).size();
        QVERIFY2(bytes > 0 && bytes <= 1000000, qPrintable(QString::number(bytes)));
    }
    // Every log of the run has gone, and nothing else.
    QStringList left =
            QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Both lists are sorted so that the comparison goes by names alone. It works in both
    // directions: a log left behind and a foreign file deleted each make it fail.
    left.sort();
    QStringList expected = others;
    expected.sort();
    QCOMPARE(left, expected);
    for (const QString &name : others)
        QCOMPARE(contentsOf(temp.filePath(name)), QByteArray("not yours\n"));
}

// Creates a QCoreApplication and no window system, so the tests run without a display; binFolder
// depends on that application object. The moc file is included below because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
