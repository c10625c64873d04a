// A whole conversion run: the Convert command's checks, the batch over the source list and
// what the user is told, against real ffmpeg, through a host that records what the window
// would show.
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "TestMedia.h"
#include "engine/BatchJob.h"
#include "engine/ConversionHost.h"
#include "engine/ConvertCommand.h"
#include "engine/RunFlags.h"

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
    std::mutex mutex;
    QList<BatchSource> sources;
    int selected = -1;
    ProfileStringsCopy strings{QStringLiteral("avi"),
                               QStringLiteral("-vcodec mpeg4 -vtag XVID -sn"),
                               QStringLiteral("-acodec libmp3lame -ac 2 -sn")};
    bool answerYes = false;
    QStringList events;
    QStringList told;
    QStringList asked;
    QList<int> ranges;
    std::function<void(int fileNumber)> onStart;
    std::function<void(int seconds)> onPosition;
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
        if (vanishAfterCount)
            sources.clear();
    }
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
        if (onStart)
            onStart(fileNumber);
    }
    void setProgressPosition(int seconds) override
    {
        if (onPosition)
            onPosition(seconds);
    }
    void setConvertLook(ConvertLook look) override
    {
        std::lock_guard lock(mutex);
        events << (look == ConvertLook::Idle ? QStringLiteral("idle") : QStringLiteral("running"));
    }
    bool askYesNo(const QString &text) override
    {
        std::lock_guard lock(mutex);
        asked << text;
        return answerYes;
    }
    void tell(const QString &text, bool problem) override
    {
        std::lock_guard lock(mutex);
        told << (problem ? QStringLiteral("problem: ") : QString()) + text;
    }
};

// The option boxes as the window would read them.
class FormValues final : public ConvertCommand::Form
{
public:
    int count = 1;
    QString folder;
    QMap<ConvertCommand::Option, QString> texts{
            {ConvertCommand::Option::VideoCodec, QStringLiteral("MPEG-4")},
            {ConvertCommand::Option::Resolution, QStringLiteral("Keep original")},
            {ConvertCommand::Option::VideoBitrate, QStringLiteral("800")},
            {ConvertCommand::Option::FrameRate, QStringLiteral("N/A")},
            {ConvertCommand::Option::AudioCodec, QStringLiteral("MP3")},
            {ConvertCommand::Option::SampleRate, QStringLiteral("44100")},
            {ConvertCommand::Option::AudioBitrate, QStringLiteral("128")},
    };
    QList<ConvertCommand::Option> read;

    int sourceCount() override { return count; }
    QString outputFolder() override { return folder; }
    QString optionText(ConvertCommand::Option option) override
    {
        read << option;
        return texts.value(option);
    }
};

QString clipNamed(const QString &name, double seconds = 2.0)
{
    return TestMedia::clip(name, seconds, QStringLiteral("160x120"), QStringLiteral("25"), true,
                           {"-c:v", "mpeg4"});
}

} // namespace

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

private:
    void runToEnd(ConvertCommand &command, FormValues &form, RecordingHost &host);
    QString outFile(const QString &name) const { return QDir(m_out->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_out;
    RunFlags m_flags;
};

void TestBatch::init()
{
    m_out = std::make_unique<QTemporaryDir>();
    m_flags.m_bConverting = 0;
    m_flags.m_bStopRequested = 0;
}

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
    QTest::newRow("no files") << 0 << "/out" << -1 << "Please add video files for converting.";
    QTest::newRow("no folder") << 2 << "" << -1 << "Please select output directory.";
    const QStringList messages{"Please select video codec.", "Please select resolution.",
                               "Please select video bitrate.", "Please select fps.",
                               "Please select audio codec.", "Please select sample rate.",
                               "Please select audio bitrate."};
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
    QVERIFY(host.events.isEmpty());
    // The boxes are read in order and reading stops at the first empty one.
    if (emptyOption >= 0)
        QCOMPARE(form.read.size(), emptyOption + 1);
}

void TestBatch::refusedPressKeepsWhatItRead()
{
    RecordingHost host;
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = QStringLiteral("/somewhere");
    form.texts[ConvertCommand::Option::Resolution] = QStringLiteral("KEEP ORIGINAL");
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
    m_flags.m_bConverting = 1;
    FormValues form;
    form.count = 0; // would be refused if it were checked
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::StopRequested);
        QVERIFY(command.message().isEmpty());
    }
    QCOMPARE(m_flags.m_bStopRequested.load(), 1);
    QVERIFY(form.read.isEmpty());
    QVERIFY(host.events.isEmpty());
}

void TestBatch::convertsFromTheSelectedEntry_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("converted");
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
        host.sources << BatchSource{path, 2};
    }
    host.selected = selected;
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = 3;
    form.folder = m_out->path();
    runToEnd(command, form, host);

    for (const QString &name : {QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")})
        QCOMPARE(QFileInfo::exists(outFile(name)), converted.contains(name));
    for (const QString &name : converted) {
        const QJsonObject probe = TestMedia::probe(outFile(name));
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
    const QString late = clipNamed("late.mkv");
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
    QVERIFY(host.events.contains(QStringLiteral("file 2/2")));
    QCOMPARE(host.told, QStringList{QStringLiteral("Converting completed.")});
}

void TestBatch::stopAsksAboutThePartialFile_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("No keeps it") << false;
    QTest::newRow("Yes deletes it") << true;
}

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
    int currentFile = 0;
    host.onStart = [&](int fileNumber) { currentFile = fileNumber; };
    host.onPosition = [&](int seconds) {
        if (currentFile == 2 && seconds >= 1)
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
    QCOMPARE(QFileInfo::exists(outFile("slow.mp4")), !answerYes);
    if (!answerYes) {
        const double duration = TestMedia::probe(outFile("slow.mp4")).value("format").toObject()
                                        .value("duration").toString().toDouble();
        QVERIFY2(duration > 0.5 && duration < 40, "the kept partial file is not playable");
    }
    QVERIFY(!QFileInfo::exists(outFile("three.mp4")));
    QCOMPARE(host.events.last(), QStringLiteral("idle"));
}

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
    host.sources << BatchSource{"/x/a.avi", 2} << BatchSource{"/x/b.avi", 2};
    ConvertCommand command(host, m_flags);
    command.setProgramFolder(m_out->filePath("nowhere"));
    FormValues form;
    form.count = 2;
    form.folder = m_out->path();
    QCOMPARE(command.OnConvert(form), ConvertCommand::Outcome::Started);
    command.waitForRun();
    QCOMPARE(host.told.size(), 1);
    const QString report = host.told.first();
    QVERIFY2(report.startsWith("problem: "), qPrintable(report));
    QVERIFY(report.contains("2 files could not be converted"));
    QVERIFY(report.contains("a.avi: the encoder " + m_out->filePath("nowhere") + "/vc could not be started"));
    QVERIFY(report.contains("b.avi:"));
    QVERIFY(host.events.contains("hide"));
    QCOMPARE(host.events.last(), QStringLiteral("idle"));
    QCOMPARE(m_flags.m_bConverting.load(), 0);
}

void TestBatch::failedFileIsReportedWithItsReason()
{
    RecordingHost host;
    const QString text = m_out->filePath("readme.avi");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a video at all\n");
    f.close();
    host.sources << BatchSource{text, 0} << BatchSource{clipNamed("good.mkv"), 2};
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.count = 2;
    form.folder = m_out->path() + "/out";
    QDir().mkpath(form.folder);
    runToEnd(command, form, host);
    QCOMPARE(host.told.size(), 1);
    QVERIFY(host.told.first().startsWith("problem: Converting finished, but 1 file could not be converted:"));
    QVERIFY2(host.told.first().contains("readme.avi: ") && host.told.first().contains("Invalid data"),
             qPrintable(host.told.first()));
    QVERIFY(!host.told.first().contains("good.mkv"));
    QVERIFY(QFileInfo(form.folder + "/good.avi").size() > 0);
}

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
    host.sources << BatchSource{clipNamed("short.mkv"), 70000};
    ConvertCommand command(host, m_flags);
    FormValues form;
    form.folder = m_out->path();
    runToEnd(command, form, host);
    QCOMPARE(host.ranges, QList<int>{70000});
}

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
