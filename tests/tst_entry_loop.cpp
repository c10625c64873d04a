// One entry's conversion on its own, without the batch's threads: what a measurement finds is
// planned with, a copy the libraries refuse is made by the encoder, and an output over its size
// is made again at a lower rate. Real ffmpeg on small clips, the program's own probe reading
// the sources and the outputs back.
#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "PlanFixtures.h"
#include "TestMedia.h"
#include "engine/batch/ConversionHost.h"
#include "engine/batch/EntryConversion.h"
#include "engine/outputs/OutputClaims.h"
#include "sources/MediaFacts.h"

namespace {

using Ran = EntryConversion::Ran;

// What an entry's conversion asks of the program: reading a written file back.
class ProbeHost final : public ConversionHost
{
public:
    int sourceCount() override { return 0; }
    int selectedSource() override { return -1; }
    void selectSource(int) override {}
    std::optional<BatchSource> sourceAt(int) override { return std::nullopt; }
    ProfileStringsCopy profileStrings() override { return {}; }
    SourceFacts inspect(const QString &path) override { return MediaFacts::probe(path); }
    void showProgress(bool) override {}
    void startProgress(int, int, int) override {}
    void setProgressPosition(int) override {}
    void setConvertLook(ConvertLook) override {}
    bool askYesNo(const QString &) override { return false; }
    void tell(const QString &, bool) override {}
};

// The black a source opens with, as ffmpeg's blackdetect finds it: the plan keeps what follows.
class BlackOpening final : public EntryMeasurement
{
public:
    Measured measure(const BatchSource &source, RunFlags &) override
    {
        Measured measured;
        measured.name = QStringLiteral("black opening");
        QByteArray said;
        if (TestMedia::run("ffmpeg",
                           {"-hide_banner", "-nostdin", "-i", source.path, "-vf",
                            "blackdetect=d=0.5:pix_th=0.1", "-an", "-f", "null", "-"},
                           &said) != 0)
            return measured;
        static const QRegularExpression black(QStringLiteral("black_start:0 black_end:([0-9.]+)"));
        const QRegularExpressionMatch m = black.match(QString::fromUtf8(said));
        if (!m.hasMatch())
            return measured;
        const qint64 endMs = qRound64(m.captured(1).toDouble() * 1000);
        measured.found = QStringLiteral("black until %1 ms").arg(endMs);
        measured.feed = [endMs, lengthMs = source.facts.durationMs](PlanRequest &request) {
            request.cuts = {CutRange{endMs, lengthMs}};
        };
        return measured;
    }
};

// The sound's rate, which Matroska does not state, from the sizes of its packets: what the plan
// needs to know that the sound may be copied.
class SoundRate final : public EntryMeasurement
{
public:
    Measured measure(const BatchSource &source, RunFlags &) override
    {
        Measured measured;
        measured.name = QStringLiteral("sound rate");
        QByteArray sizes;
        if (source.facts.durationMs <= 0 ||
            TestMedia::run("ffprobe",
                           {"-v", "error", "-select_streams", "a:0", "-show_entries", "packet=size",
                            "-of", "csv=p=0", source.path},
                           &sizes) != 0)
            return measured;
        qint64 bytes = 0;
        for (const QByteArray &line : sizes.split('\n'))
            bytes += line.trimmed().toLongLong();
        const qint64 bitRate = bytes * 8 * 1000 / source.facts.durationMs;
        measured.found = QStringLiteral("%1 kbps").arg(bitRate / 1000);
        measured.feed = [bitRate](PlanRequest &request) {
            request.source.audio.bitRate = bitRate;
        };
        return measured;
    }
};

QString encoderPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vc"));
}

double secondsOf(const QString &path)
{
    return TestMedia::probe(path)
            .value("format")
            .toObject()
            .value("duration")
            .toString()
            .toDouble();
}

QStringList hiddenIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// A second of black, then two of the test pattern.
QString blackOpeningClip()
{
    return TestMedia::make("black-opening.mkv",
                           {"-f", "lavfi", "-i", "color=c=black:s=160x120:r=25:d=1", "-f", "lavfi",
                            "-i", "testsrc2=s=160x120:r=25:d=2", "-filter_complex",
                            "[0][1]concat=n=2:v=1:a=0", "-c:v", "mpeg4", "-q:v", "3"});
}

// H.264 and AAC that fit the device profile, in Matroska with a cluster every half second; with
// timesGoBack the third cluster is stamped 400 ms too early, so the stamps run backwards there.
// The encoder mends such stamps as it copies; the libraries, asked to write them, refuse.
QString deviceFitClip(bool timesGoBack)
{
    const QString whole =
            TestMedia::make("device-fit.mkv", {"-f",
                                               "lavfi",
                                               "-i",
                                               "testsrc2=size=320x240:rate=30:duration=2",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "sine=frequency=440:sample_rate=48000:duration=2",
                                               "-ac",
                                               "2",
                                               "-c:v",
                                               "libx264",
                                               "-preset",
                                               "ultrafast",
                                               "-profile:v",
                                               "high",
                                               "-pix_fmt",
                                               "yuv420p",
                                               "-c:a",
                                               "aac",
                                               "-cluster_time_limit",
                                               "500",
                                               "-write_crc32",
                                               "0"});
    if (whole.isEmpty() || !timesGoBack)
        return whole;
    QFile in(whole);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    qsizetype cluster = -1;
    for (int n = 0; n < 3; ++n) {
        cluster = bytes.indexOf(QByteArray("\x1f\x43\xb6\x75", 4), cluster + 1);
        if (cluster < 0)
            return {};
    }
    // The cluster's size, a number of 1 to 8 bytes, then its first element: the time stamp
    // (0xE7), a one-byte size and the value.
    const uchar first = uchar(bytes.at(cluster + 4));
    int sizeBytes = 1;
    while (sizeBytes < 8 && !(first & (0x80 >> (sizeBytes - 1))))
        ++sizeBytes;
    const qsizetype stamp = cluster + 4 + sizeBytes;
    if (uchar(bytes.at(stamp)) != 0xe7)
        return {};
    const int valueBytes = uchar(bytes.at(stamp + 1)) & 0x7f;
    quint64 value = 0;
    for (int k = 0; k < valueBytes; ++k)
        value = value << 8 | uchar(bytes.at(stamp + 2 + k));
    if (value < 400)
        return {};
    value -= 400;
    for (int k = valueBytes - 1; k >= 0; --k, value >>= 8)
        bytes[stamp + 2 + k] = char(value & 0xff);
    const QString path = QDir(TestMedia::folder()).filePath("times-go-back.mkv");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

// Twenty-six seconds of a tone: at the 29 kbps that 0.1 MB leaves, LAME writes its least,
// 32 kbps, which comes out over the size however low the rate asked for.
QString talkClip()
{
    return TestMedia::make("talk.wav",
                           {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=26",
                            "-c:a", "pcm_s16le"});
}

// The MP3 profile's words.
ConversionSettings mp3Settings()
{
    ConversionSettings s = PlanFixtures::deviceSettings();
    s.strFormat = "mp3";
    s.strVideoCodecOptions = "-vn -sn";
    s.strAudioCodecOptions = "-acodec libmp3lame -sn";
    s.strResolution = "Keep original";
    s.strFrameRate = "N/A";
    s.strSampleRate = "44100";
    s.bMayCopyVideo = s.bMayCopyAudio = false;
    return s;
}

// The kilobits a second of sound a run asked for ("-ab 29k").
int soundKbpsOf(const Ran &ran)
{
    const qsizetype at = ran.arguments.indexOf(QStringLiteral("-ab"));
    return at < 0 || at + 1 >= ran.arguments.size() ? -1
                                                    : ran.arguments.at(at + 1).chopped(1).toInt();
}

} // namespace

class TestEntryLoop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void aMeasurementIsPlannedWith_data();
    void aMeasurementIsPlannedWith();
    void aRefusedCopyIsMadeByTheEncoder_data();
    void aRefusedCopyIsMadeByTheEncoder();
    void anOutputOverItsSizeIsMadeAgainAtALowerRate_data();
    void anOutputOverItsSizeIsMadeAgainAtALowerRate();

private:
    /// A conversion of the source into the test's folder, its output's name claimed.
    std::unique_ptr<EntryConversion> conversionOf(const QString &path,
                                                  const ConversionSettings &settings);

    std::unique_ptr<QTemporaryDir> m_out;
    ProbeHost m_host;
    RunFlags m_flags;
    OutputClaims m_claims;
    std::mutex m_mutex;
};

void TestEntryLoop::init()
{
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
    m_flags.m_bStopRequested = 0;
}

std::unique_ptr<EntryConversion> TestEntryLoop::conversionOf(const QString &path,
                                                             const ConversionSettings &settings)
{
    ConversionSettings s = settings;
    s.strEncoderPath = encoderPath();
    s.strOutputFolder = m_out->path();
    const SourceFacts facts = MediaFacts::probe(path);
    const BatchSource source{path, int((facts.durationMs + 999) / 1000), facts};
    EntryConversion::Entry entry{source, s,
                                 m_claims.choose(m_out->path(), path, s.strFormat, true)};
    return std::make_unique<EntryConversion>(entry, m_host, m_flags,
                                             EntryConversion::Claims{m_claims, m_mutex});
}

void TestEntryLoop::aMeasurementIsPlannedWith_data()
{
    QTest::addColumn<bool>("measured");
    QTest::addColumn<double>("seconds");
    QTest::newRow("nobody looks: all of it") << false << 3.0;
    QTest::newRow("the black opening measured: what follows it") << true << 2.0;
}

void TestEntryLoop::aMeasurementIsPlannedWith()
{
    QFETCH(bool, measured);
    QFETCH(double, seconds);
    const QString source = blackOpeningClip();
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    std::unique_ptr<EntryConversion> conversion =
            conversionOf(source, PlanFixtures::deviceSettings());
    if (measured)
        conversion->addMeasurement(std::make_shared<BlackOpening>());
    const EntryOutcome outcome = conversion->run();

    QVERIFY2(outcome.state == EntryOutcome::State::Converted, qPrintable(outcome.reason));
    // Kept with the entry, and planned with: the encoder was told where to start.
    QCOMPARE(conversion->learnt().measured.size(), measured ? 1 : 0);
    if (measured)
        QCOMPARE(conversion->learnt().measured.first().found,
                 QStringLiteral("black until 1000 ms"));
    QCOMPARE(conversion->plan().cuts.size(), measured ? 1 : 0);
    QCOMPARE(conversion->runs().size(), 1);
    QCOMPARE(conversion->runs().first().way, Ran::Way::Encoder);
    const double lasts = secondsOf(outcome.outputPath);
    QVERIFY2(qAbs(lasts - seconds) < 0.2, qPrintable(QString::number(lasts)));
    QCOMPARE(hiddenIn(m_out->path()), QStringList());
}

void TestEntryLoop::aRefusedCopyIsMadeByTheEncoder_data()
{
    QTest::addColumn<bool>("timesGoBack");
    QTest::newRow("whole: copied in process") << false;
    QTest::newRow("its stamps run backwards: the libraries refuse, the encoder copies") << true;
}

void TestEntryLoop::aRefusedCopyIsMadeByTheEncoder()
{
    QFETCH(bool, timesGoBack);
    const QString source = deviceFitClip(timesGoBack);
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    std::unique_ptr<EntryConversion> conversion =
            conversionOf(source, PlanFixtures::deviceSettings());
    conversion->addMeasurement(std::make_shared<SoundRate>());
    const EntryOutcome outcome = conversion->run();

    QVERIFY2(outcome.state == EntryOutcome::State::Converted, qPrintable(outcome.reason));
    QVERIFY(outcome.copiedVideo && outcome.copiedAudio);
    QVERIFY(outcome.output.hasVideo && outcome.output.hasAudio);
    QVERIFY2(qAbs(secondsOf(outcome.outputPath) - 2.0) < 0.2, qPrintable(outcome.outputPath));
    const QList<Ran> &runs = conversion->runs();
    QCOMPARE(runs.size(), timesGoBack ? 2 : 1);
    QCOMPARE(runs.first().way, Ran::Way::InProcessCopy);
    if (!timesGoBack) {
        QCOMPARE(runs.first().failure, QString());
        QCOMPARE(conversion->learnt().inProcessCopyRefused, QString());
    } else {
        // The copy's failure is what the entry learnt; the same step then ran through the
        // encoder, which wrote the file.
        QVERIFY2(runs.first().failure.startsWith("the output could not be written"),
                 qPrintable(runs.first().failure));
        QCOMPARE(conversion->learnt().inProcessCopyRefused, runs.first().failure);
        QCOMPARE(runs.last().way, Ran::Way::Encoder);
        QCOMPARE(runs.last().arguments, runs.first().arguments);
        QCOMPARE(runs.last().failure, QString());
    }
    QCOMPARE(hiddenIn(m_out->path()), QStringList());
}

void TestEntryLoop::anOutputOverItsSizeIsMadeAgainAtALowerRate_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("reason");
    QTest::newRow("1 MB: fits at once") << "1 MB" << 1 << "";
    QTest::newRow("0.1 MB: over it, made again twice, then told")
            << "0.1 MB" << 3 << "the output came out larger than 0.1 MB even at a lower rate";
}

void TestEntryLoop::anOutputOverItsSizeIsMadeAgainAtALowerRate()
{
    QFETCH(QString, size);
    QFETCH(int, runs);
    QFETCH(QString, reason);
    const QString source = talkClip();
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    ConversionSettings settings = mp3Settings();
    settings.strVideoBitrate = size;
    std::unique_ptr<EntryConversion> conversion = conversionOf(source, settings);
    const EntryOutcome outcome = conversion->run();

    QCOMPARE(outcome.reason, reason);
    QCOMPARE(outcome.state,
             reason.isEmpty() ? EntryOutcome::State::Converted : EntryOutcome::State::Failed);
    QCOMPARE(conversion->runs().size(), runs);
    QCOMPARE(conversion->learnt().sizeRetries, runs - 1);
    // Each run again asked for less than the one before.
    for (qsizetype k = 1; k < conversion->runs().size(); ++k)
        QVERIFY2(soundKbpsOf(conversion->runs().at(k)) < soundKbpsOf(conversion->runs().at(k - 1)),
                 qPrintable(conversion->runs().at(k).arguments.join(' ')));
    const QStringList kept = QDir(m_out->path()).entryList(QDir::Files);
    QCOMPARE(kept, reason.isEmpty() ? QStringList{"talk.mp3"} : QStringList());
    QCOMPARE(hiddenIn(m_out->path()), QStringList());
}

QTEST_GUILESS_MAIN(TestEntryLoop)
#include "tst_entry_loop.moc"
