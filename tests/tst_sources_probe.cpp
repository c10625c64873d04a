// The media probe against ffprobe on clips that ffmpeg makes from its lavfi sources, its
// frame grab, and its handling of files that are no media.
#include <climits>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

#include <thread>

#include "TestMedia.h"
#include "sources/ProbeMediaFile.h"

extern "C" {
#include <libavutil/log.h>
}

// Checks ProbeMediaFile against what ffprobe reports and against clips whose content is known
// beforehand. The first step has ffmpeg encode the shared clips into the test folder, and later
// tests read them back by file name, some after cutting or damaging their bytes. Expected values
// come from ffprobe's JSON, reduced by the same stream walk and rounding that the probe should
// follow, or from fixed tables that run parallel to the clip lists. Thumbnails are judged by their
// pixels: red level for the grab time, four coloured quarters for the rotation.
Q_DECLARE_METATYPE(MediaInfo)
Q_DECLARE_METATYPE(ProbeResult)

namespace {

// The box passed to the probe calls. The bar positions in turnedThumbnail_data and the sample
// points in quarters follow from 70x52, so a new size needs the 29 there worked out again.
constexpr int ThumbWidth = 70;
constexpr int ThumbHeight = 52;

// Without an audio codec no -c:a is added, which suits the silent clips.
QStringList codecs(const QString &video, const QString &audio = {})
{
    QStringList args{QStringLiteral("-c:v"), video};
    if (!audio.isEmpty())
        args << QStringLiteral("-c:a") << audio;
    return args;
}

/// A clip made from lavfi sources, each source becoming one stream in the order given.
struct Clip
{
    // The label of the test row.
    QString name;
    // A name inside the test folder. It has to differ from the other clips' names, since makeClips
    // lets ffmpeg overwrite and all lists share the folder.
    QString file;
    // Order matters here: it becomes the stream order that the walk tests depend on.
    QStringList sources;
    // These come after makeClips' own -pix_fmt and before the file name, so a clip can override
    // the pixel format, as the mjpeg one does with yuvj444p.
    QStringList outputArgs;
};

// The rate is text so that it can be an exact fraction such as 30000/1001.
QString video(const QString &size, const QString &rate, double seconds)
{
    return QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size, rate).arg(seconds);
}

QString tone(double seconds)
{
    return QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
}

/// A clip whose red channel tells the second: 0, 60, 120, 180, 240.
QString secondsInRed(double seconds)
{
    // At 25 frames per second, frames 0 to 24 have red 0, frames 25 to 49 have 60, and frame 75
    // starts the 180 step. Green and blue stay 0, so red alone carries the time.
    return QStringLiteral(
                   "color=c=black:s=64x48:r=25:d=%1,format=rgb24,geq=r='60*floor(T)':g=0:b=0")
            .arg(seconds);
}

// Clips for the comparison with ffprobe. A second source has to be sound, because
// agreesWithFfprobe_data takes two sources to mean audio. Lengths such as 1.5 and 2.5 keep away
// from whole seconds, so a little padding by a container does not change the truncated length.
// Several files, c.mp4 and c.mkv among them, are opened again by name in later tests.
QList<Clip> containerClips()
{
    const QString small = QStringLiteral("160x120");
    return {
            {"mp4", "c.mp4", {video(small, "25", 2.5), tone(2.5)}, {}},
            {"mp4 silent", "c_silent.mp4", {video(small, "25", 2.5)}, {}},
            {"mov 23.976", "c.mov", {video(small, "24000/1001", 1.5), tone(1.5)}, {}},
            {"avi", "c.avi", {video(small, "25", 1.5), tone(1.5)}, codecs("mpeg4", "libmp3lame")},
            {"avi silent", "c_silent.avi", {video(small, "25", 1.5)}, codecs("mpeg4")},
            {"mkv 29.97", "c.mkv", {video(small, "30000/1001", 2.5), tone(2.5)}, {}},
            {"mkv silent", "c_silent.mkv", {video(small, "25", 1.5)}, {}},
            {"flv", "c.flv", {video(small, "25", 1.5), tone(1.5)}, codecs("flv1", "libmp3lame")},
            {"3gp",
             "c.3gp",
             {video("176x144", "25", 1.5), tone(1.5)},
             codecs("h263", "aac") + QStringList{"-ar", "8000", "-ac", "1"}},
            {"mpg", "c.mpg", {video(small, "25", 1.5), tone(1.5)}, codecs("mpeg1video", "mp2")},
            {"mpg of variable rate",
             "c_vbr.mpg",
             {video(small, "25", 1.5), tone(1.5)},
             codecs("mpeg1video", "mp2") + QStringList{"-q:v", "4"}},
            {"mpg silent 29.97",
             "c_silent.mpg",
             {video(small, "30000/1001", 1.5)},
             codecs("mpeg2video")},
            {"vob",
             "c.vob",
             {video(small, "25", 1.5), tone(1.5)},
             codecs("mpeg2video", "ac3") + QStringList{"-ar", "48000"}},
            {"ts", "c.ts", {video(small, "25", 1.5), tone(1.5)}, codecs("libx264", "aac")},
            {"asf", "c.asf", {video(small, "25", 1.5), tone(1.5)}, codecs("wmv2", "wmav2")},
            {"wmv silent", "c_silent.wmv", {video(small, "25", 1.5)}, codecs("wmv2")},
            {"dv",
             "c.dv",
             {video("720x576", "25", 1.5), tone(1.5)},
             codecs("dvvideo", "pcm_s16le") + QStringList{"-ar", "48000", "-ac", "2"}},
            {"webm",
             "c.webm",
             {video(small, "25", 1.5), tone(1.5)},
             codecs("libvpx", "libvorbis") + QStringList{"-deadline", "realtime"}},
            {"ogv",
             "c.ogv",
             {video(small, "25", 1.5), tone(1.5)},
             codecs("libtheora", "libvorbis")},
            {"shorter than a second", "short.mp4", {video(small, "25", 0.4), tone(0.4)}, {}},
            {"odd size ffv1", "odd.mkv", {video("175x143", "25", 1.5)}, codecs("ffv1")},
            {"odd size mjpeg",
             "odd.avi",
             {video("99x67", "25", 1.5)},
             codecs("mjpeg") + QStringList{"-pix_fmt", "yuvj444p"}},
            {"smaller than the thumbnail", "tiny.mp4", {video("16x16", "25", 1.5)}, {}},
    };
}

// The three picture sizes differ, so the reported size tells which video stream the walk settled
// on. The order has to match the table in streamWalk_data.
QList<Clip> walkClips()
{
    const QString wide = video("320x240", "25", 1.5);
    const QString mid = video("160x120", "25", 1.5);
    const QString narrow = video("128x96", "25", 1.5);
    const QStringList mpeg4 = codecs("mpeg4");
    return {
            {"video then audio", "walk_va.mkv", {wide, tone(1.5)}, mpeg4},
            {"audio then video", "walk_av.mkv", {tone(1.5), wide}, mpeg4},
            {"later video replaces", "walk_vv.mkv", {wide, mid}, mpeg4},
            {"walk stops after audio", "walk_vavv.mkv", {wide, tone(1.5), mid, narrow}, mpeg4},
    };
}

// Clips for the grab time, in the order of the table in grabTime_data.
QList<Clip> grabClips()
{
    // The length and key interval go into the file name to keep the files apart, as in
    // grab_4.5_10.ts and grab_4.5_1000.ts. At 25 frames per second an interval of 10 is 0.4 s,
    // while 1000 is longer than the longest clip, about 113 frames, so the interval itself never
    // asks for a second key frame.
    auto clip = [](const char *name, double seconds, const QString &container, int keyInterval) {
        return Clip{QString::fromLatin1(name),
                    QStringLiteral("grab_%1_%2.%3").arg(seconds).arg(keyInterval).arg(container),
                    {secondsInRed(seconds)},
                    {"-g", QString::number(keyInterval), "-q:v", "2"}};
    };
    return {
            clip("0.4 s grabs at 0", 0.4, "mp4", 1000),
            clip("1.5 s grabs at 1", 1.5, "mp4", 1000),
            clip("2.5 s grabs at 2", 2.5, "mp4", 1000),
            clip("3.0 s ends before 3, shows its last frame", 3.0, "mp4", 1000),
            clip("3.5 s grabs at 3", 3.5, "mp4", 1000),
            clip("4.5 s, key frames every 0.4 s", 4.5, "mp4", 10),
            clip("4.5 s matroska", 4.5, "mkv", 10),
            clip("4.5 s transport stream", 4.5, "ts", 1000),
            clip("4.5 s transport stream, key frames every 0.4 s", 4.5, "ts", 10),
    };
}

QString clipPath(const Clip &clip)
{
    return QDir(TestMedia::folder()).filePath(clip.file);
}

/// Makes every clip in one ffmpeg run: starting ffmpeg costs more than encoding these.
bool makeClips(const QList<Clip> &clips)
{
    // ffmpeg applies options to the next file named, so inputs and outputs are gathered apart and
    // joined with the inputs first.
    QStringList inputs;
    QStringList outputs;
    // Counts inputs across the whole run, not per clip, because -map numbers refer to the whole
    // command. The first clip, with picture and sound, maps 0 and 1, the silent one after it maps
    // 2, and the next starts at 3.
    int inputCount = 0;
    for (const Clip &clip : clips) {
        for (const QString &source : clip.sources) {
            inputs << "-f"
                   << "lavfi"
                   << "-i" << source;
            // Explicit maps put the streams in source order and keep ffmpeg from choosing streams
            // itself, which would drop the extra videos of the walk clips.
            outputs << "-map" << QString::number(inputCount++);
        }
        // The clip's own arguments follow the default pixel format because ffmpeg uses the last
        // value of a repeated option.
        outputs << "-pix_fmt"
                << "yuv420p" << clip.outputArgs << clipPath(clip);
    }
    QByteArray output;
    // One clip that cannot be encoded, for instance because ffmpeg lacks an encoder, fails the
    // whole run. The captured output is printed below to show which.
    const int code = TestMedia::run(
            QStringLiteral("ffmpeg"),
            QStringList{"-y", "-hide_banner", "-loglevel", "error", "-nostdin"} + inputs + outputs,
            &output);
    if (code != 0)
        qWarning("ffmpeg: %s", output.constData());
    return code == 0;
}

// ffprobe writes these numbers as JSON strings. "2.500000" gives 2, and an absent value reads as
// an empty string and gives 0.
int truncatedSeconds(const QJsonValue &value)
{
    return int(value.toString().toDouble());
}

// Rounds a fraction to the nearest whole number without floating point. 30000/1001 becomes (60000
// + 1001) / 2002 = 30, and 24000/1001 becomes 49001 / 2002 = 24. Text without a slash counts as
// over 1. A zero part, as in ffprobe's "0/0" for an unknown rate, gives 0.
int roundedRate(const QString &rational)
{
    const QStringList parts = rational.split(QLatin1Char('/'));
    const qint64 num = parts.value(0).toLongLong();
    const qint64 den = parts.value(1, QStringLiteral("1")).toLongLong();
    return num > 0 && den > 0 ? int((2 * num + den) / (2 * den)) : 0;
}

// Cover art is listed by ffprobe as a video stream, and this flag sets it apart. Absent keys fall
// through to 0, so a stream without a disposition counts as ordinary video.
bool isAttachedPicture(const QJsonObject &stream)
{
    return stream.value(QStringLiteral("disposition"))
                   .toObject()
                   .value(QStringLiteral("attached_pic"))
                   .toInt() != 0;
}

/// What the probe should report, read off ffprobe's JSON with the same stream walk.
MediaInfo expectedFromFfprobe(const QJsonObject &probe, bool *hasVideo,
                              bool *bitRateEstimated = nullptr)
{
    // The thumbnail and the rotation are not filled in here, so tests check those by other means.
    MediaInfo info;
    QJsonObject video;
    for (const QJsonValue &value : probe.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        // A picture attached as cover art neither becomes the video nor ends the walk.
        if (type == QLatin1String("video") && !isAttachedPicture(stream)) {
            video = stream;
            // Once sound has been seen, the next video is final; until then a later video replaces
            // an earlier one. Video, audio, video, video therefore ends on the second video, and
            // the third is not looked at.
            if (info.hasAudio)
                break;
        } else if (type == QLatin1String("audio")) {
            info.hasAudio = true;
        }
    }
    *hasVideo = !video.isEmpty();
    // A file of sound alone returns with hasAudio set and the rest at its defaults, including the
    // length, which withoutVideo works out for itself.
    if (video.isEmpty())
        return info;
    info.width = video.value(QStringLiteral("width")).toInt();
    info.height = video.value(QStringLiteral("height")).toInt();
    // The list shows the rate the video stream states; where it states none (or MPEG's
    // "variable" marker, 0x3FFFF x 400 bit/s), the file's rate less its sound's.
    const qint64 stated = video.value(QStringLiteral("bit_rate")).toString().toLongLong();
    // Tells the caller that the rate below is derived and not stated, so that it can allow some
    // tolerance.
    if (bitRateEstimated)
        *bitRateEstimated = stated <= 0 || stated == 0x3FFFF * 400LL;
    if (stated > 0 && stated != 0x3FFFF * 400LL) {
        info.bitRate = int(stated);
    } else {
        // For example, a file at 900000 bit/s with 128000 of sound leaves 772000 for the picture.
        qint64 rate = probe.value(QStringLiteral("format"))
                              .toObject()
                              .value(QStringLiteral("bit_rate"))
                              .toString()
                              .toLongLong();
        // Goes over the streams anew because the walk above may have stopped early, and the sound
        // of every audio stream has to come off.
        for (const QJsonValue &value : probe.value(QStringLiteral("streams")).toArray()) {
            const QJsonObject stream = value.toObject();
            if (stream.value(QStringLiteral("codec_type")).toString() == QLatin1String("audio"))
                rate -= stream.value(QStringLiteral("bit_rate")).toString().toLongLong();
        }
        // Estimated totals can come out below the sound's stated rate, so a negative rest becomes
        // 0.
        info.bitRate = int(qMax<qint64>(rate, 0));
    }
    const QString avg = video.value(QStringLiteral("avg_frame_rate")).toString();
    info.frameRate = roundedRate(avg);
    // An average that is unknown or rounds to 0 gives way to the stream's base rate.
    if (info.frameRate == 0)
        info.frameRate = roundedRate(video.value(QStringLiteral("r_frame_rate")).toString());
    // Not every container gives its streams a length of their own; for those the length of the
    // file stands in.
    info.durationSeconds = video.contains(QStringLiteral("duration"))
                                   ? truncatedSeconds(video.value(QStringLiteral("duration")))
                                   : truncatedSeconds(probe.value(QStringLiteral("format"))
                                                              .toObject()
                                                              .value(QStringLiteral("duration")));
    return info;
}

/// The average red of the image: the grab-time clips encode the second in the red channel.
int meanRed(const QImage &image)
{
    // The pixel count divides the sum, so the image must not be empty; grabTime checks for a null
    // thumbnail first.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += qRed(image.pixel(x, y));
    }
    return int(sum / (image.width() * image.height()));
}

// One differing pixel is enough to make an image not flat. This catches a thumbnail left as a
// single fill but says nothing about whether the picture is the right one. Needs at least one
// pixel.
bool isFlat(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// The state a probe should leave when it has nothing to report. hasAudio is a parameter because a
// file of sound alone still reports its sound. A failed comparison leaves only this function, so
// the calling test carries on after the call.
void verifyAllZero(const MediaInfo &info, bool hasAudio)
{
    QCOMPARE(info.durationSeconds, 0);
    QCOMPARE(info.width, 0);
    QCOMPARE(info.height, 0);
    QCOMPARE(info.bitRate, 0);
    QCOMPARE(info.frameRate, 0);
    QCOMPARE(info.hasAudio, hasAudio);
    QVERIFY(info.thumbnail.isNull());
}

/// Which of the four colours of the quartered clip a pixel is nearest to.
char quarterColour(QRgb pixel)
{
    // Pure colours to compare against; encoding and scaling shift the real pixels, so an exact
    // match would be too strict.
    const struct
    {
        char name;
        QRgb rgb;
    } colours[] = {{'r', qRgb(255, 0, 0)},
                   {'g', qRgb(0, 255, 0)},
                   {'b', qRgb(0, 0, 255)},
                   {'w', qRgb(255, 255, 255)}};
    char best = '?';
    int bestDistance = INT_MAX;
    for (const auto &c : colours) {
        // The sum of the channel differences, at most 765. A pixel of (250, 10, 5) is 20 from red
        // and 500 or more from the others, so it reads 'r'.
        const int distance = std::abs(qRed(pixel) - qRed(c.rgb)) +
                             std::abs(qGreen(pixel) - qGreen(c.rgb)) +
                             std::abs(qBlue(pixel) - qBlue(c.rgb));
        // The first colour always beats INT_MAX, so '?' is never returned. On a tie the earlier
        // colour stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = c.name;
        }
    }
    return best;
}

/// The colours at the middles of the four quarters of a rectangle of an image, row by row.
QString quarters(const QImage &image, const QRect &area)
{
    // Points well inside each quarter avoid the seams, where scaling and compression mix colours.
    // In the full 70x52 box they fall on columns 17 and 52 and rows 13 and 39. The quartered clip
    // as stored reads "rbgw".
    QString colours;
    for (const double y : {0.25, 0.75}) {
        for (const double x : {0.25, 0.75})
            colours += QLatin1Char(quarterColour(image.pixel(area.x() + int(x * area.width()),
                                                             area.y() + int(y * area.height()))));
    }
    return colours;
}

// Replaces an existing file of that name. An empty path signals failure; writing no bytes counts
// as success, which the zero-byte row of notMedia relies on.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(TestMedia::folder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A file that cannot be opened looks the same as an empty one, so callers have to check for
// emptiness.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs these slots in the order declared, with initTestCase before the others and each
// _data slot supplying the rows of the test it is named after. The clips have to exist before
// those slots run: notMedia_data already reads files while building its rows.
class TestSourcesProbe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void agreesWithFfprobe_data();
    void agreesWithFfprobe();
    void withoutVideo_data();
    void withoutVideo();
    void streamWalk_data();
    void streamWalk();
    void grabTime_data();
    void grabTime();
    void turnedThumbnail_data();
    void turnedThumbnail();
    void notMedia_data();
    void notMedia();
    void staysOnLocalFiles();
    void cancelledBeforeOpening();
    void parallelProbesAgree();
};

// If this fails, Qt Test runs none of the tests, so they can count on the clips being there.
void TestSourcesProbe::initTestCase()
{
    // Damaged files make the decoders complain on stderr; that is expected here.
    av_log_set_level(AV_LOG_QUIET);
    // ffmpeg runs as a process of its own, so the log level set above quiets only the probe's
    // decoders.
    QVERIFY(makeClips(containerClips() + walkClips() + grabClips()));
}

void TestSourcesProbe::agreesWithFfprobe_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("audio");
    // Building the list again encodes nothing; the clips are only descriptions, and the same
    // description leads to the same path.
    for (const Clip &clip : containerClips())
        QTest::newRow(qPrintable(clip.name)) << clipPath(clip) << (clip.sources.size() > 1);
}

void TestSourcesProbe::agreesWithFfprobe()
{
    QFETCH(QString, path);
    QFETCH(bool, audio);
    bool hasVideo = false;
    bool estimated = false;
    // The JSON is read before the probe runs, and the next check makes sure ffprobe itself found a
    // picture to compare with.
    const MediaInfo expected = expectedFromFfprobe(TestMedia::probe(path), &hasVideo, &estimated);
    QVERIFY(hasVideo);

    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, ThumbWidth, ThumbHeight, info), ProbeResult::Ok);
    QCOMPARE(info.width, expected.width);
    QCOMPARE(info.height, expected.height);
    QCOMPARE(info.durationSeconds, expected.durationSeconds);
    // An estimated rate may be off by one percent: an expected 250000 accepts 247500 to 252500. A
    // stated rate has to match exactly.
    if (estimated) {
        // The file's overall rate is itself estimated (from its length), and ffprobe's
        // estimate may differ from the probe's in the last few hundred bits per second.
        QVERIFY2(info.bitRate > 0 && qAbs(info.bitRate - expected.bitRate) <= expected.bitRate / 100,
                 qPrintable(QStringLiteral("%1 against %2").arg(info.bitRate).arg(expected.bitRate)));
    } else {
        QCOMPARE(info.bitRate, expected.bitRate);
    }
    QCOMPARE(info.frameRate, expected.frameRate);
    // Compared with how the clip was made and not with ffprobe, so a mistake in the walk above
    // cannot hide one in the probe.
    QCOMPARE(info.hasAudio, audio);
    // The whole box is expected whatever the clip's size, even for the one of 16x16.
    QCOMPARE(info.thumbnail.size(), QSize(ThumbWidth, ThumbHeight));
    QVERIFY2(!isFlat(info.thumbnail), "the test pattern should show in the thumbnail");
}

void TestSourcesProbe::withoutVideo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("args");
    // Hides the function tone() in this scope. These are ffmpeg arguments up to the input, to
    // which the rows add their output options.
    const QStringList tone{"-f", "lavfi", "-i", "sine=frequency=440:duration=2.5"};
    QTest::newRow("wav") << "tone.wav" << tone;
    QTest::newRow("m4a") << "tone.m4a" << tone + QStringList{"-c:a", "aac"};
    QTest::newRow("mp3") << "tone.mp3" << tone + QStringList{"-c:a", "libmp3lame"};
    QTest::newRow("flac") << "tone.flac" << tone;
    QTest::newRow("webm") << "tone.webm" << tone + QStringList{"-c:a", "libopus"};
    QTest::newRow("ogg") << "tone.ogg" << tone + QStringList{"-c:a", "libvorbis"};
    // The second input has to come directly after the first, before any output option. The
    // attached_pic mark turns the single blue frame into cover art, which should not count as
    // video.
    QTest::newRow("mp3 with cover art") << "cover.mp3"
                                        << tone + QStringList{"-f",
                                                              "lavfi",
                                                              "-i",
                                                              "color=c=blue:s=64x64:d=1",
                                                              "-frames:v",
                                                              "1",
                                                              "-map",
                                                              "0",
                                                              "-map",
                                                              "1",
                                                              "-c:a",
                                                              "libmp3lame",
                                                              "-c:v",
                                                              "mjpeg",
                                                              "-disposition:v",
                                                              "attached_pic"};
}

void TestSourcesProbe::withoutVideo()
{
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    const QString path = TestMedia::make(file, args);
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));

    // The length of the sound, so that its conversion shows progress; nothing of video.
    const QJsonObject probe = TestMedia::probe(path);
    const QJsonObject sound = TestMedia::firstStream(probe, QStringLiteral("audio"));
    // The same rule as for video: the stream's own length if it has one, otherwise the file's.
    const int seconds = truncatedSeconds(sound.contains(QStringLiteral("duration"))
                                                 ? sound.value(QStringLiteral("duration"))
                                                 : probe.value(QStringLiteral("format"))
                                                           .toObject()
                                                           .value(QStringLiteral("duration")));
    // Fixes the reference at 2, the 2.5 s tone truncated, so that ffprobe and the probe cannot
    // agree on a wrong length.
    QCOMPARE(seconds, 2);

    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, ThumbWidth, ThumbHeight, info), ProbeResult::NoVideoStream);
    QCOMPARE(info.durationSeconds, seconds);
    // The length has been checked, so it is cleared to let the shared check cover the remaining
    // fields.
    info.durationSeconds = 0;
    verifyAllZero(info, true);
}

void TestSourcesProbe::streamWalk_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<bool>("expectedAudio");
    const QList<Clip> clips = walkClips();
    // Paired by position with walkClips. In the third row the second video replaces the first
    // because no sound came between; in the fourth the sound makes the 160x120 video final, and
    // 128x96 is passed over.
    const QList<QPair<QSize, bool>> expected{{QSize(320, 240), true},
                                             {QSize(320, 240), true},
                                             {QSize(160, 120), false},
                                             {QSize(160, 120), true}};
    for (int i = 0; i < clips.size(); ++i)
        QTest::newRow(qPrintable(clips[i].name))
                << clipPath(clips[i]) << expected[i].first << expected[i].second;
}

void TestSourcesProbe::streamWalk()
{
    QFETCH(QString, path);
    QFETCH(QSize, expectedSize);
    QFETCH(bool, expectedAudio);

    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, ThumbWidth, ThumbHeight, info), ProbeResult::Ok);
    QCOMPARE(QSize(info.width, info.height), expectedSize);
    QCOMPARE(info.hasAudio, expectedAudio);
    QCOMPARE(info.durationSeconds, 1);
    QVERIFY(!info.thumbnail.isNull());
}

void TestSourcesProbe::grabTime_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("grabbedSecond");
    const QList<Clip> clips = grabClips();
    // Paired by position with grabClips. The frame comes from second 3, or from the last whole
    // second of a shorter clip. A clip of exactly 3.0 s has no frame at 3; its last one is at 2.96
    // s, so it shows the red of second 2.
    const QList<int> seconds{0, 1, 2, 2, 3, 3, 3, 3, 3};
    for (int i = 0; i < clips.size(); ++i)
        QTest::newRow(qPrintable(clips[i].name)) << clipPath(clips[i]) << seconds[i];
}

void TestSourcesProbe::grabTime()
{
    QFETCH(QString, path);
    QFETCH(int, grabbedSecond);
    bool hasVideo = false;
    const MediaInfo expected = expectedFromFfprobe(TestMedia::probe(path), &hasVideo);

    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, ThumbWidth, ThumbHeight, info), ProbeResult::Ok);
    QCOMPARE(info.durationSeconds, expected.durationSeconds);
    QVERIFY(!info.thumbnail.isNull());
    const int red = meanRed(info.thumbnail);
    // The steps are 60 apart, so 15 leaves room for compression and scaling without letting in a
    // neighbouring second. Second 3 wants 180 and accepts 165 to 195.
    QVERIFY2(qAbs(red - 60 * grabbedSecond) <= 15,
             qPrintable(QStringLiteral("red %1, wanted the frame at %2 s")
                                .arg(red)
                                .arg(grabbedSecond)));
}

void TestSourcesProbe::turnedThumbnail_data()
{
    QTest::addColumn<int>("turn");
    QTest::addColumn<QRect>("shown"); // where the picture stands in the thumbnail's box
    const QRect whole(0, 0, ThumbWidth, ThumbHeight);
    // Turned a quarter, the 160x90 picture stands 90x160: 29x52 between black bars.
    const QRect upright((ThumbWidth - 29) / 2, 0, 29, ThumbHeight);
    // The quarter turns scale by 52/160, which makes 90 into 29 after truncation. The picture then
    // starts at column 20, leaving bars over columns 0 to 19 and 49 to 69.
    QTest::newRow("not turned") << 0 << whole;
    QTest::newRow("a quarter") << 90 << upright;
    QTest::newRow("half") << 180 << whole;
    QTest::newRow("three quarters") << 270 << upright;
}

void TestSourcesProbe::turnedThumbnail()
{
    // A phone's picture stored on its side with a note to turn it: the list shows it as the
    // encoder, which turns it before anything else, makes it. Four colours tell the way up.
    QFETCH(int, turn);
    QFETCH(QRect, shown);
    // Red and blue above green and white: four different quarters give each turn its own reading.
    // The low quantizer keeps the colours close to pure.
    const QString stored = TestMedia::make(
            QStringLiteral("quartered.mp4"),
            {"-f", "lavfi", "-i",
             "color=red:s=80x45:d=0.5,format=rgb24[a];color=blue:s=80x45:d=0.5,format=rgb24[b];"
             "color=lime:s=80x45:d=0.5,format=rgb24[c];color=white:s=80x45:d=0.5,format=rgb24[d];"
             "[a][b]hstack[top];[c][d]hstack[bottom];[top][bottom]vstack,format=yuv420p",
             "-c:v", "libx264", "-preset", "ultrafast", "-qp", "10"});
    QVERIFY2(!stored.isEmpty(), qPrintable(TestMedia::lastError()));
    // Stream copy leaves the encoded picture as it is, so the rows differ only in the rotation
    // note.
    const QString path = TestMedia::make(
            QStringLiteral("quartered%1.mp4").arg(turn),
            {"-i", stored, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(turn)});
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));

    // The encoder's own first frame, turned as it turns it.
    QByteArray rgb;
    const QString raw =
            QDir(TestMedia::folder()).filePath(QStringLiteral("quartered%1.rgb").arg(turn));
    // ffmpeg applies the rotation by default when it decodes, so the raw frame comes out already
    // turned.
    QCOMPARE(TestMedia::run("ffmpeg", {"-v", "error", "-y", "-nostdin", "-i", path, "-frames:v",
                                       "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw}),
             0);
    QFile frame(raw);
    QVERIFY(frame.open(QIODevice::ReadOnly));
    rgb = frame.readAll();
    // True for 90 and 270, whose remainder is 90, and false for 0 and 180.
    const bool sideways = turn % 180 == 90;
    // The image uses the bytes of rgb without copying them, so rgb has to outlive it. The row
    // length is given because raw frames have no padding: a row of 90 pixels takes 270 bytes,
    // while QImage would otherwise assume rows aligned to 4 bytes.
    const QImage played(reinterpret_cast<const uchar *>(rgb.constData()), sideways ? 90 : 160,
                        sideways ? 160 : 90, (sideways ? 90 : 160) * 3, QImage::Format_RGB888);
    // Makes sure the buffer holds a full frame before pixels are read from it. Both orientations
    // need 43200 bytes, so this says nothing about the turn; the quarters do that.
    QCOMPARE(qsizetype(played.sizeInBytes()), rgb.size());

    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, ThumbWidth, ThumbHeight, info), ProbeResult::Ok);
    QCOMPARE(info.video.rotation, turn);
    // The size stays the stored picture's; the list turns it where it shows it.
    QCOMPARE(QSize(info.width, info.height), QSize(160, 90));
    QCOMPARE(info.thumbnail.size(), QSize(ThumbWidth, ThumbHeight));
    // Compares colours by position and not pixel by pixel, since the two images differ in size.
    QCOMPARE(quarters(info.thumbnail, shown), quarters(played, played.rect()));
    // Only the quarter turns have side bars. Columns 1 and 68 lie well inside them and have to be
    // exactly black.
    if (shown.left() > 0) {
        QCOMPARE(info.thumbnail.pixel(1, ThumbHeight / 2), qRgb(0, 0, 0));
        QCOMPARE(info.thumbnail.pixel(ThumbWidth - 2, ThumbHeight / 2), qRgb(0, 0, 0));
    }
}

void TestSourcesProbe::notMedia_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");

    const QDir folder(TestMedia::folder());
    const QByteArray mp4 = readFile(folder.filePath("c.mp4"));
    const QByteArray mkv = readFile(folder.filePath("c.mkv"));
    const QByteArray ts = readFile(folder.filePath("c.ts"));
    // An unreadable clip would otherwise turn the cut and damaged rows into further empty files.
    QVERIFY(!mp4.isEmpty() && !mkv.isEmpty() && !ts.isEmpty());
    QByteArray noise(64 * 1024, '\0');
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    // fillRange counts 32-bit values, hence the size divided by 4: 65536 bytes are 16384 values.
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // The first write gives this its own copy, so mkv stays intact for the row that cuts it in
    // half.
    QByteArray flipped = mkv;
    // The first 400 bytes are left alone so that the file still starts as Matroska. From there
    // bytes 400, 497, 594 and so on change; a XOR with a nonzero value never leaves a byte as it
    // was.
    for (qsizetype i = 400; i < flipped.size(); i += 97)
        flipped[i] = char(flipped[i] ^ 0x5a);

    QTest::newRow("text") << "notes.txt"
                          << QByteArray("Holiday clips to convert\nfirst the beach\n");
    QTest::newRow("text named as video") << "notes.avi" << QByteArray("RIFF but not really\n");
    QTest::newRow("zero bytes") << "empty.mp4" << QByteArray();
    // ffmpeg writes an mp4's index after the media data unless told otherwise, so the first half
    // lacks it.
    QTest::newRow("mp4 cut in half") << "half.mp4" << mp4.left(mp4.size() / 2);
    QTest::newRow("mp4 header only") << "head.mp4" << mp4.left(64);
    QTest::newRow("matroska cut in half") << "half.mkv" << mkv.left(mkv.size() / 2);
    QTest::newRow("matroska bits flipped") << "flipped.mkv" << flipped;
    QTest::newRow("ts without its start") << "tail.ts" << ts.mid(ts.size() / 3);
    // Transport stream packets are 188 bytes long. Half of a whole number of packets is a multiple
    // of 94, so adding 77 never lands on a packet boundary.
    QTest::newRow("ts cut mid-packet") << "cut.ts" << ts.left(ts.size() / 2 + 77);
    QTest::newRow("random bytes") << "noise.mpg" << noise;
}

void TestSourcesProbe::notMedia()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(file, bytes);
    QVERIFY(!path.isEmpty());

    MediaInfo info;
    const ProbeResult result = ProbeMediaFile(path, ThumbWidth, ThumbHeight, info);
    bool hasVideo = false;
    const QJsonObject probe = TestMedia::probe(path);
    // When ffprobe gave up, the JSON is empty and this holds only defaults; the check for an empty
    // probe below returns before it is used.
    const MediaInfo expected = expectedFromFfprobe(probe, &hasVideo);

    // Whatever the damage, the probe opens what ffprobe opens and then reports the same frame
    // size. ffprobe gives up on some files whose container still tells a lot (it insists on
    // opening every decoder); the probe lists what it learned.
    if (!probe.isEmpty())
        QVERIFY(result != ProbeResult::CouldNotOpen);
    // A file that was not opened must leave nothing behind, not even a partly filled field.
    if (result == ProbeResult::CouldNotOpen) {
        verifyAllZero(info, false);
        return;
    }
    QVERIFY(info.width >= 0 && info.height >= 0 && info.frameRate >= 0 && info.bitRate >= 0);
    if (probe.isEmpty())
        return;
    // Holds in both directions: no video is reported exactly when ffprobe found none.
    QCOMPARE(result == ProbeResult::NoVideoStream, !hasVideo);
    QCOMPARE(info.width, expected.width);
    QCOMPARE(info.height, expected.height);
    QVERIFY(info.durationSeconds >= 0);
    // Damage may leave no frame to decode, so a thumbnail is optional, but one that exists has the
    // full size.
    QVERIFY(info.thumbnail.isNull() || info.thumbnail.size() == QSize(ThumbWidth, ThumbHeight));
}

void TestSourcesProbe::staysOnLocalFiles()
{
    QTcpServer server;
    // No port is given, so the system picks a free one, which then goes into the playlist.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray playlist = QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n"
                                               "http://127.0.0.1:%1/segment.ts\n#EXT-X-ENDLIST\n")
                                        .arg(server.serverPort())
                                        .toUtf8();
    const QString path = writeFile(QStringLiteral("list.m3u8"), playlist);

    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, ThumbWidth, ThumbHeight, info), ProbeResult::CouldNotOpen);
    // The probe has already returned here; a connection it made would still be waiting in the
    // server's queue and be noticed. A passing run spends the full 200 ms.
    QVERIFY2(!server.waitForNewConnection(200), "a file must not make the probe go online");

    // Names that look like URLs are still names of files.
    const QString clip = QDir(TestMedia::folder()).filePath("http:clip.mp4");
    // QFile::copy does not overwrite, so this needs a folder without that file in it.
    QVERIFY(QFile::copy(QDir(TestMedia::folder()).filePath("c.mp4"), clip));
    QCOMPARE(ProbeMediaFile(clip, ThumbWidth, ThumbHeight, info), ProbeResult::Ok);
    QCOMPARE(info.width, 160);

    QCOMPARE(ProbeMediaFile(TestMedia::folder(), ThumbWidth, ThumbHeight, info),
             ProbeResult::CouldNotOpen);
    QCOMPARE(ProbeMediaFile(TestMedia::folder() + "/missing.mp4", ThumbWidth, ThumbHeight, info),
             ProbeResult::CouldNotOpen);
    // info still held the values of the successful probe when the two failing calls began, so this
    // also shows that a failed probe clears what it was given.
    verifyAllZero(info, false);
}

void TestSourcesProbe::cancelledBeforeOpening()
{
    const QString path = QDir(TestMedia::folder()).filePath("c.mp4");
    // Set before the call. The other tests open this same file successfully, so only the flag can
    // explain the result.
    const std::atomic<bool> cancel{true};
    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, ThumbWidth, ThumbHeight, info, &cancel),
             ProbeResult::CouldNotOpen);
    verifyAllZero(info, false);
}

void TestSourcesProbe::parallelProbesAgree()
{
    QStringList paths;
    for (const char *name :
         {"c.mp4", "c.mkv", "c.avi", "c.mpg", "c.webm", "c.ogv", "c.flv", "c.ts"}) {
        const QString path = QDir(TestMedia::folder()).filePath(QString::fromLatin1(name));
        if (QFile::exists(path))
            paths << path;
    }
    // Names that do not exist were left out above; this turns such a gap into a failure instead of
    // a smaller test.
    QCOMPARE(paths.size(), 8);

    // The reference results, probed one after another before any thread starts.
    QList<MediaInfo> alone(paths.size());
    for (int i = 0; i < paths.size(); ++i)
        ProbeMediaFile(paths[i], ThumbWidth, ThumbHeight, alone[i]);

    // Sized in advance so that the list never grows while threads write to it. With 16 results for
    // 8 files, each file is probed twice more.
    QList<MediaInfo> together(paths.size() * 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because the threads are joined before those variables go away.
        threads.emplace_back([&, t] {
            // Steps of 4 give each thread its own elements, so no lock is needed. Thread 1 fills
            // 1, 5, 9 and 13, which are files 1, 5, 1 and 5.
            for (int i = t; i < together.size(); i += 4)
                ProbeMediaFile(paths[i % paths.size()], ThumbWidth, ThumbHeight, together[i]);
        });
    }
    // All results have to be written before they are compared, and destroying a thread that was
    // not joined would end the program.
    for (std::thread &thread : threads)
        thread.join();

    for (int i = 0; i < together.size(); ++i) {
        // Results 0 and 8 both belong to file 0, so the remainder finds the matching reference.
        const MediaInfo &a = alone[i % paths.size()];
        const MediaInfo &b = together[i];
        QCOMPARE(b.width, a.width);
        QCOMPARE(b.durationSeconds, a.durationSeconds);
        QCOMPARE(b.frameRate, a.frameRate);
        QCOMPARE(b.hasAudio, a.hasAudio);
        // The thumbnails have to match pixel for pixel, which would reveal decoding state shared
        // between threads.
        QCOMPARE(b.thumbnail, a.thumbnail);
    }
}

// Runs with a QCoreApplication, so no display is needed; QImage works without one. The moc output
// is included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSourcesProbe)
#include "tst_sources_probe.moc"
