// Black bars found over a whole source and cropped: the measurement on clips made by ffmpeg
// (letterbox, pillarbox, a film that changes shape, marks and subtitles in the bars, a dark
// picture), the crop's rules in the plan, and whole conversions whose outputs are read back.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "PlanFixtures.h"
#include "TestMedia.h"
#include "engine/batch/ConversionHost.h"
#include "engine/batch/BatchJob.h"
#include "engine/measure/BarMeasurement.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/plan/PictureCrop.h"
#include "engine/plan/StreamWords.h"
#include "sources/MediaFacts.h"

using CropBox = PictureMeasures::CropBox;
using Crop = PictureChoices::Crop;
Q_DECLARE_METATYPE(CropBox)
Q_DECLARE_METATYPE(PlanRequest)

namespace {

// The window's part in a run of one source: the device profile, the output read back.
class OneSourceHost final : public ConversionHost
{
public:
    explicit OneSourceHost(const QString &path)
        : m_source{path, 12, MediaFacts::probe(path)}
    {
    }

    EntryOutcome outcome;

    int sourceCount() override { return 1; }
    int selectedSource() override { return 0; }
    void selectSource(int) override {}
    std::optional<BatchSource> sourceAt(int position) override
    {
        return position == 0 ? std::optional<BatchSource>(m_source) : std::nullopt;
    }
    ProfileStringsCopy profileStrings() override
    {
        const ConversionSettings s = PlanFixtures::deviceSettings();
        return {s.strFormat, s.strVideoCodecOptions, s.strAudioCodecOptions};
    }
    SourceFacts inspect(const QString &path) override { return MediaFacts::probe(path); }
    void entryFinished(int, const EntryOutcome &finished) override { outcome = finished; }
    void showProgress(bool) override {}
    void startProgress(int, int, int) override {}
    void setProgressPosition(int) override {}
    void setConvertLook(ConvertLook) override {}
    bool askYesNo(const QString &) override { return false; }
    void tell(const QString &, bool) override {}

private:
    BatchSource m_source;
};

// Twelve seconds at 25 fps with a key frame every fifth frame: each of the measurement's points
// lands on a key frame of its own. `picture` is the filter graph that makes the 320x240 frame
// from a test pattern of `inner` size in [in]; the clip fits the device profile as it is.
const QStringList H264 = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-profile:v", "high",
                          "-pix_fmt", "yuv420p", "-g", "5", "-keyint_min", "5", "-sc_threshold", "0"};
const QStringList OneKey = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt",
                            "yuv420p", "-g", "1000"};

QString clip(const QString &name, const QString &inner, const QString &picture,
             const QStringList &codec = H264)
{
    return TestMedia::make(name + QStringLiteral(".mp4"),
                           QStringList{"-f", "lavfi", "-i",
                                       QStringLiteral("testsrc2=s=%1:r=25:d=12").arg(inner), "-f",
                                       "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=12",
                                       "-filter_complex", picture + QStringLiteral("[v]"), "-map",
                                       "[v]", "-map", "1:a", "-ac", "2", "-c:a", "aac"}
                                   + codec);
}

const QString Centred = QStringLiteral("[0:v]pad=320:240:(ow-iw)/2:(oh-ih)/2:black");
// Shown from 5.1 s to 5.5 s: at the point at 5.25 s alone.
const QString OnePoint = QStringLiteral(":enable='between(t,5.1,5.5)'");

QString markAt(const QString &where)
{
    return Centred + QStringLiteral(",drawbox=%1:w=20:h=20:color=white:t=fill%2").arg(where, OnePoint);
}

CropBox box(int top, int bottom, int left, int right)
{
    return {top, bottom, left, right, true};
}

QString boxText(const CropBox &b)
{
    return QStringLiteral("%1/%2/%3/%4").arg(b.top).arg(b.bottom).arg(b.left).arg(b.right);
}

QString encoderPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vc"));
}

// A 2.40:1 film in a 1080p frame, as the probe tells it.
SourceFacts letterboxedFilm()
{
    return PlanFixtures::phoneClip();
}

} // namespace

class TestPictureCrop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void barsAreFoundOverTheWholeSource_data();
    void barsAreFoundOverTheWholeSource();
    void thePlanCropsByTheSettings_data();
    void thePlanCropsByTheSettings();
    void aConvertedOutputIsCropped_data();
    void aConvertedOutputIsCropped();

private:
    RunFlags m_flags;
};

void TestPictureCrop::barsAreFoundOverTheWholeSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<CropBox>("bars");
    QTest::addColumn<int>("slack"); ///< pixels the bars may fall short by
    QTest::addColumn<QStringList>("codec");

    QTest::newRow("letterbox") << "letterbox" << "320x160" << Centred << box(40, 40, 0, 0) << 2 << H264;
    QTest::newRow("pillarbox") << "pillarbox" << "240x240" << Centred << box(0, 0, 40, 40) << 2 << H264;
    QTest::newRow("bars in half of it: the full frame")
            << "changes-shape" << "320x160"
            << QStringLiteral("[0:v]split[a][b];[a]trim=0:6,pad=320:240:0:40:black[p];"
                              "[b]trim=6:12,setpts=PTS-STARTPTS,scale=320:240,setsar=1[f];[p][f]concat")
            << box(0, 0, 0, 0) << 0 << H264;
    QTest::newRow("a mark at the top at one point keeps the top")
            << "mark-top" << "240x160" << markAt("x=150:y=0") << box(0, 40, 40, 40) << 2 << H264;
    QTest::newRow("a mark at the bottom at one point keeps the bottom")
            << "mark-bottom" << "240x160" << markAt("x=150:y=220") << box(40, 0, 40, 40) << 2 << H264;
    QTest::newRow("a mark at the left at one point keeps the left")
            << "mark-left" << "240x160" << markAt("x=0:y=110") << box(40, 40, 0, 40) << 2 << H264;
    QTest::newRow("a mark at the right at one point keeps the right")
            << "mark-right" << "240x160" << markAt("x=300:y=110") << box(40, 40, 40, 0) << 2 << H264;
    QTest::newRow("a subtitle in the lower bar at one point keeps that bar")
            << "subtitle" << "320x160"
            << Centred + QStringLiteral(",drawtext=text='Where are we':fontcolor=white:fontsize=16"
                                        ":x=(w-tw)/2:y=212") + OnePoint
            << box(40, 0, 0, 0) << 2 << H264;
    // Dim throughout, and for its first third the top of the picture black as the night: the
    // bars end where the picture does all the same.
    QTest::newRow("a dark picture ends where its bars end")
            << "dark" << "320x160"
            << Centred + QStringLiteral(",lutyuv=y='16+(val-16)/5',drawbox=x=0:y=40:w=320:h=40"
                                        ":color=black:t=fill:enable='lt(t,4)'")
            << box(40, 40, 0, 0) << 0 << H264;
    // One key frame for the whole clip, as an encoder's default makes for a short one: the
    // points after the first are read on to, not sought back to the same key frame.
    QTest::newRow("one key frame: letterbox")
            << "one-key" << "320x160" << Centred << box(40, 40, 0, 0) << 2 << OneKey;
    QTest::newRow("one key frame: a mark at the right at one point keeps the right")
            << "one-key-mark" << "240x160" << markAt("x=300:y=110") << box(40, 40, 40, 0) << 2 << OneKey;
    // HEVC of 10 bits at a low rate, whose picture edge rings some pixels into the bars.
    QTest::newRow("10-bit HEVC at a low rate: bars cropped short of the picture")
            << "hevc-low-rate" << "320x160" << Centred << box(40, 40, 0, 0) << 12
            << QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-crf", "35", "-pix_fmt",
                           "yuv420p10le", "-tag:v", "hvc1", "-x265-params",
                           "log-level=error:keyint=5:min-keyint=5"};
}

void TestPictureCrop::barsAreFoundOverTheWholeSource()
{
    QFETCH(QString, name);
    QFETCH(QString, inner);
    QFETCH(QString, picture);
    QFETCH(CropBox, bars);
    QFETCH(int, slack);
    QFETCH(QStringList, codec);
    const QString path = clip(name, inner, picture, codec);
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
    BatchSource source{path, 12, MediaFacts::probe(path)};
    const Measured measured = BarMeasurement().measure(source, m_flags);

    QVERIFY(!measured.stopped);
    QVERIFY(measured.feed);
    PlanRequest request;
    measured.feed(request);
    const CropBox found = request.picture.bars;
    QVERIFY(found.measured);
    const QString said = boxText(found) + QStringLiteral(" for ") + boxText(bars);
    // Never into the picture, and short of the bars by a compressed edge at most; all even.
    for (const auto &[is, wanted] : {std::pair{found.top, bars.top}, {found.bottom, bars.bottom},
                                     {found.left, bars.left}, {found.right, bars.right}}) {
        QVERIFY2(is <= wanted && is >= wanted - slack, qPrintable(said));
        QVERIFY2(is % 2 == 0, qPrintable(said));
    }
    QCOMPARE(measured.found, PictureCrop::text(source.facts.video, found));
}

void TestPictureCrop::thePlanCropsByTheSettings_data()
{
    QTest::addColumn<PlanRequest>("request");
    QTest::addColumn<QString>("action"); ///< "copy", or the reason the picture is converted
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QSize>("made");
    QTest::addColumn<QString>("note");

    const auto request = [](Crop crop, const CropBox &bars, bool mayCopy) {
        ConversionSettings s = PlanFixtures::deviceSettings();
        s.picture.crop = crop;
        PlanRequest r = PlanFixtures::requestFor(s, letterboxedFilm());
        r.mayCopyVideo = mayCopy;
        r.picture.bars = bars;
        return r;
    };
    const CropBox film = box(140, 140, 0, 0);
    const QString converted = QStringLiteral("its options ask for it to be encoded");
    QTest::newRow("none: bars measured, frame kept")
            << request(Crop::None, film, false) << converted << "" << QSize(1920, 1080) << "";
    QTest::newRow("automatic, picture copied: left as it is")
            << request(Crop::Automatic, film, true) << "copy" << "" << QSize()
            << "bars kept: the picture is copied";
    QTest::newRow("automatic, picture converted: cropped")
            << request(Crop::Automatic, film, false) << converted << "crop=1920:800:0:140"
            << QSize(1920, 800) << "crop: 1920x800, bars 140/140";
    QTest::newRow("always: a picture that fits is converted to be cropped")
            << request(Crop::Always, film, true) << "it is cropped" << "crop=1920:800:0:140"
            << QSize(1920, 800) << "crop: 1920x800, bars 140/140";
    QTest::newRow("always, no bars found: copied, no filter")
            << request(Crop::Always, box(0, 0, 0, 0), true) << "copy" << "" << QSize() << "";
    {
        PlanRequest r = request(Crop::Custom, {}, true);
        r.settings.picture.cropTop = 11;
        r.settings.picture.cropBottom = 9;
        r.settings.picture.cropLeft = 3;
        QTest::newRow("custom: even numbers, the picture converted")
                << r << "it is cropped" << "crop=1918:1062:2:10" << QSize(1918, 1062) << "";
        r.settings.picture.cropTop = 5000;
        r.settings.picture.cropBottom = 5000;
        r.settings.picture.cropLeft = r.settings.picture.cropRight = 0;
        QTest::newRow("custom beyond the picture: never past it")
                << r << "it is cropped" << "crop=1920:2:0:1078" << QSize(1920, 2) << "";
    }
    {
        // A DVD's 16:9 picture stored 720x576 with wide pixels, a 2.40:1 film inside: its
        // shape is kept as it fits the box, drawn with square pixels.
        PlanRequest r = request(Crop::Automatic, box(72, 72, 0, 0), false);
        r.source.video.width = 720;
        r.source.video.height = 576;
        r.source.video.sarNum = 64;
        r.source.video.sarDen = 45;
        r.source.video.interlaced = true;
        QTest::newRow("anamorphic and interlaced: fields made whole, cropped, shown as wide")
                << r << converted
                << "bwdif=mode=send_frame:deint=interlaced,crop=720:432:0:72,scale=1024:432,setsar=1"
                << QSize(1024, 432) << "crop: 720x432, bars 72/72";
    }
    {
        // Stored on its side and turned upright by the encoder before its filters.
        PlanRequest r = request(Crop::Automatic, box(0, 0, 140, 140), false);
        r.source.video.rotation = 90;
        QTest::newRow("a turned picture: cropped in the frame the filters get")
                << r << converted << "crop=1080:1640:0:140" << QSize(1080, 1640)
                << "crop: 1640x1080, bars 140/140";
    }
}

void TestPictureCrop::thePlanCropsByTheSettings()
{
    QFETCH(PlanRequest, request);
    QFETCH(QString, action);
    QFETCH(QString, filters);
    QFETCH(QSize, made);
    QFETCH(QString, note);
    const EncodePlan plan = EncodePlanner::plan(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
    QVERIFY(video);
    QCOMPARE(video->action == StreamPlan::Action::Copy ? QStringLiteral("copy") : video->reason, action);
    QCOMPARE(StreamWords::filters(video->filters), filters);
    QCOMPARE(video->pictureSize, made);
    QCOMPARE(PictureCrop::note(request, plan), note);
    // What the encoder is told: the filters as one argument, or none.
    const QStringList &args = plan.steps.last().arguments;
    QCOMPARE(args.contains(QStringLiteral("-vf")) || args.contains(QStringLiteral("-filter:v")),
             !filters.isEmpty());
}

void TestPictureCrop::aConvertedOutputIsCropped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("crop");
    QTest::addColumn<bool>("mayCopy");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("note");
    QTest::newRow("none: nobody looks, the frame as it is")
            << "letterbox" << "320x160" << int(Crop::None) << false << QSize(320, 240) << "";
    QTest::newRow("automatic, converted: letterbox cropped")
            << "letterbox" << "320x160" << int(Crop::Automatic) << false << QSize(320, 160)
            << "crop: 320x160, bars 40/40";
    QTest::newRow("always: pillarbox cropped, though it fits")
            << "pillarbox" << "240x240" << int(Crop::Always) << true << QSize(240, 240)
            << "crop: 240x240, bars 40/40";
    QTest::newRow("automatic, the picture copied: left as it is")
            << "letterbox" << "320x160" << int(Crop::Automatic) << true << QSize(320, 240)
            << "bars kept: the picture is copied";
}

void TestPictureCrop::aConvertedOutputIsCropped()
{
    QFETCH(QString, name);
    QFETCH(QString, inner);
    QFETCH(int, crop);
    QFETCH(bool, mayCopy);
    QFETCH(QSize, size);
    QFETCH(QString, note);
    const QString path = clip(name, inner, Centred);
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    QVERIFY(out.isValid());
    ConversionSettings s = PlanFixtures::deviceSettings();
    s.strEncoderPath = encoderPath();
    s.strOutputFolder = out.path();
    s.bMayCopyVideo = s.bMayCopyAudio = mayCopy;
    s.picture.crop = Crop(crop);
    OneSourceHost host(path);
    RunFlags flags;
    flags.m_bConverting = 1;
    // The batch measures as the settings ask and says what became of the bars.
    BatchJob job(host, flags, s);
    job.ConvertThreadProc();

    const EntryOutcome &outcome = host.outcome;
    QVERIFY2(outcome.state == EntryOutcome::State::Converted, qPrintable(outcome.reason));
    QCOMPARE(outcome.copiedVideo, mayCopy && Crop(crop) == Crop::Automatic);
    QCOMPARE(outcome.note, note);
    const SourceFacts written = MediaFacts::probe(outcome.outputPath);
    QVERIFY(written.hasVideo && written.hasAudio);
    QCOMPARE(QSize(written.video.width, written.video.height), size);
}

QTEST_GUILESS_MAIN(TestPictureCrop)
#include "tst_picture_crop.moc"
