// The facts the probe learns for fitting a file to a profile and for HDR: codec, profile,
// level, pixel format, colour, pixel shape and rates of the video, the sound's codec and
// layout, and the container's, on clips that ffmpeg makes, against ffprobe's view of the same
// files and against what each clip was made to be. Also what --probe prints of them.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include "ProgramRun.h"
#include "TestMedia.h"
#include "sources/ProbeMediaFile.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

/// What a clip was made to be. Profile, level, pixel shape and frame rate are checked where
/// given; the rest always (an empty colour text: the clip states none).
struct Made
{
    // Left empty for a clip of sound alone: agreeWithFfprobe_data() takes from this whether a
    // picture is expected at all.
    QString videoCodec{};
    QString profile{};
    // Ten times the level's number, so 4.1 is written 41. UnknownLevel means the row does not ask
    // for one.
    int level = MediaInfo::UnknownLevel;
    QString pixelFormat{};
    // Must be given for each clip with a picture, since it is compared without a condition; sound
    // alone returns before that check.
    int bits = 0;
    QString transfer{};
    QString primaries{};
    QString matrix{};
    QString sampleAspect{}; // "4:3"
    QString frameRate{};    // "24000/1001"
    // Empty for a clip without sound, and then the probe must report no codec, a rate of 0 and 0
    // channels.
    QString audioCodec{};
    QString audioProfile{};
    int sampleRate = 0;
    int channels = 0;
};

// Each call opens one more ffmpeg input, so sources can be joined with +. Encoder options must
// follow the last of them, as ffmpeg applies an option to the next file named after it.
QStringList lavfi(const QString &source)
{
    return {"-f", "lavfi", "-i", source};
}

// The rate is text so that a fraction reaches ffmpeg unrounded: picture("720x480", "30000/1001",
// 0.5) gives testsrc2=size=720x480:rate=30000/1001:duration=0.5.
QStringList picture(const QString &size, const QString &rate, double seconds = 1)
{
    return lavfi(
            QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size, rate).arg(seconds));
}

// The sine source is mono; -ac stands after the input, so it sets the channels of the output. For
// that reason tone() comes after picture() in a sum: in front of another -i the option would apply
// to that input instead.
QStringList tone(int sampleRate, int channels, double seconds = 1)
{
    return lavfi(QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                         .arg(sampleRate)
                         .arg(seconds)) +
           QStringList{"-ac", QString::number(channels)};
}

// Output options for a 10-bit HEVC clip. The format filter makes the encoder choose Main 10; the
// three colour options label the stream, and only the transfer differs between the PQ and the HLG
// clip. The test picture's look does not matter, as only the labels are read back.
QStringList hdr(const QString &transfer)
{
    return {"-vf",
            "format=yuv420p10le",
            "-c:v",
            "libx265",
            "-preset",
            "ultrafast",
            "-x265-params",
            "log-level=error",
            "-color_primaries",
            "bt2020",
            "-color_trc",
            transfer,
            "-colorspace",
            "bt2020nc",
            "-tag:v",
            "hvc1"};
}

// Reads a value as text whether the JSON holds a string or a whole number, so 48000 and "48000"
// come out alike. A missing key gives empty text, which is also what an unset QString in MediaInfo
// compares equal to.
QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return {};
    return value.isString() ? value.toString() : QString::number(value.toInteger());
}

// The counterpart of text() for numbers: ffprobe writes sample_rate and bit_rate as strings but
// channels as a number. A missing key, or a string that is no number, gives 0, so the probe is
// expected to report 0 where nothing is stated.
qint64 number(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

/// ffprobe writes "unknown" (or nothing) where a file leaves a colour property unspecified.
QString colour(const QJsonObject &stream, const char *key)
{
    const QString value = stream.value(QLatin1String(key)).toString();
    return value == QLatin1String("unknown") ? QString() : value;
}

// Puts a ratio into ffprobe's spelling, so 4 and 3 with a colon give "4:3", and 25 and 1 with a
// slash give "25/1". An unknown ratio gives empty text, never "0:1".
QString ratioText(const MediaInfo::Ratio &ratio, QChar separator)
{
    return ratio.isKnown() ? QStringLiteral("%1%2%3").arg(ratio.num).arg(separator).arg(ratio.den)
                           : QString();
}

// ffprobe writes a duration as text in seconds, "2.500000" for 2500 ms. Rounding keeps a product
// such as 2499.9999 from falling a millisecond short; a missing duration gives 0.
qint64 msOf(const QJsonObject &object)
{
    return qRound64(object.value(QStringLiteral("duration")).toString().toDouble() * 1000);
}

using ProgramRun::program;

struct Clip
{
    const char *name;
    // The name within the TestMedia folder. It must differ for each clip, since all of them are
    // made before the first row runs and are read from there.
    QString file;
    QStringList ffmpegArgs;
    // Compared whole with the probe's format name, so a demuxer serving several formats needs its
    // complete list of names here.
    QString container; // the demuxer's name
    Made made;
};

QList<Clip> clips()
{
    const QString mp4 = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    const QString mkv = QStringLiteral("matroska,webm");
    // Asked for outright, so the expected pixel format does not hang on what the source and the
    // encoder would settle on between them.
    const QStringList yuv420p{"-pix_fmt", "yuv420p"};
    // No profile is asked for here, so the rows using it leave the profile out of what they
    // expect.
    const QStringList x264{"-c:v", "libx264", "-preset", "ultrafast"};
    // The named fields in each row must keep the order in which Made declares them, or the code
    // will not compile. The sound clips last 2.5 seconds on purpose: whole seconds must then come
    // out as 2, which tells cutting from rounding, where 3 would result.
    return {
            {"H.264 High 4.1 1080p30, AAC LC stereo 48 kHz",
             "high41.mp4",
             picture("1920x1080", "30", 0.5) + tone(48000, 2, 0.5) + yuv420p +
                     QStringList{"-c:v", "libx264", "-preset", "superfast", "-profile:v", "high",
                                 "-level:v", "4.1", "-c:a", "aac"},
             mp4,
             {.videoCodec = "h264",
              .profile = "High",
              .level = 41,
              .pixelFormat = "yuv420p",
              .bits = 8,
              .frameRate = "30/1",
              .audioCodec = "aac",
              .audioProfile = "LC",
              .sampleRate = 48000,
              .channels = 2}},
            {"H.264 Baseline",
             "baseline.mp4",
             picture("320x240", "25") + yuv420p +
                     QStringList{"-c:v", "libx264", "-profile:v", "baseline"},
             mp4,
             {.videoCodec = "h264",
              .profile = "Constrained Baseline",
              .pixelFormat = "yuv420p",
              .bits = 8}},
            {"HEVC Main",
             "main.mkv",
             picture("320x240", "25") + yuv420p +
                     QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                 "log-level=error"},
             mkv,
             {.videoCodec = "hevc", .profile = "Main", .pixelFormat = "yuv420p", .bits = 8}},
            {"HEVC Main 10, PQ",
             "pq.mp4",
             picture("320x240", "25") + hdr("smpte2084"),
             mp4,
             {.videoCodec = "hevc",
              .profile = "Main 10",
              .pixelFormat = "yuv420p10le",
              .bits = 10,
              .transfer = "smpte2084",
              .primaries = "bt2020",
              .matrix = "bt2020nc"}},
            {"HEVC Main 10, HLG",
             "hlg.mp4",
             picture("320x240", "25") + hdr("arib-std-b67"),
             mp4,
             {.videoCodec = "hevc",
              .profile = "Main 10",
              .pixelFormat = "yuv420p10le",
              .bits = 10,
              .transfer = "arib-std-b67",
              .primaries = "bt2020",
              .matrix = "bt2020nc"}},
            {"VP9 in WebM with Opus",
             "vp9.webm",
             picture("320x240", "25") + tone(48000, 2) + yuv420p +
                     QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                                 "-c:a", "libopus"},
             mkv,
             {.videoCodec = "vp9",
              .profile = "Profile 0",
              .pixelFormat = "yuv420p",
              .bits = 8,
              .frameRate = "25/1",
              .audioCodec = "opus",
              .sampleRate = 48000,
              .channels = 2}},
            {"MPEG-4 Part 2 in AVI, MP3 mono 16 kHz",
             "part2.avi",
             picture("320x240", "25") + tone(16000, 1) + yuv420p +
                     QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"},
             "avi",
             {.videoCodec = "mpeg4",
              .profile = "Simple Profile",
              .pixelFormat = "yuv420p",
              .bits = 8,
              .frameRate = "25/1",
              .audioCodec = "mp3",
              .sampleRate = 16000,
              .channels = 1}},
            {"anamorphic 720x480, pixels 4:3",
             "anamorphic.mp4",
             picture("720x480", "30000/1001", 0.5) + QStringList{"-vf", "setsar=4/3"} + yuv420p +
                     x264,
             mp4,
             {.videoCodec = "h264",
              .pixelFormat = "yuv420p",
              .bits = 8,
              .sampleAspect = "4:3",
              .frameRate = "30000/1001"}},
            {"23.976 fps",
             "film.mp4",
             picture("320x240", "24000/1001") + yuv420p + x264,
             mp4,
             {.videoCodec = "h264",
              .pixelFormat = "yuv420p",
              .bits = 8,
              .frameRate = "24000/1001"}},
            {"MP3 alone",
             "alone.mp3",
             tone(44100, 2, 2.5) + QStringList{"-c:a", "libmp3lame"},
             "mp3",
             {.audioCodec = "mp3", .sampleRate = 44100, .channels = 2}},
            {"WAV alone",
             "alone.wav",
             tone(22050, 1, 2.5),
             "wav",
             {.audioCodec = "pcm_s16le", .sampleRate = 22050, .channels = 1}},
            {"FLAC alone",
             "alone.flac",
             tone(96000, 2, 2.5),
             "flac",
             {.audioCodec = "flac", .sampleRate = 96000, .channels = 2}},
    };
}

} // namespace

// Lets a whole Made travel through a test data column and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Made)

class TestSourcesFacts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before the other slots and skips them all if it fails, so
    // agreeWithFfprobe() and probeCommandPrintsThem() can count on the clips being there.
    void initTestCase();
    void agreeWithFfprobe_data();
    void agreeWithFfprobe();
    void probeCommandPrintsThem();
    void turnedPicture_data();
    void turnedPicture();
    void storedAsFields_data();
    void storedAsFields();
};

void TestSourcesFacts::initTestCase()
{
    // Silences the libraries inside this process only; the ffmpeg and --probe runs are processes
    // of their own.
    av_log_set_level(AV_LOG_QUIET);
    for (const Clip &clip : clips())
        QVERIFY2(!TestMedia::make(clip.file, clip.ffmpegArgs).isEmpty(),
                 qPrintable(clip.file + QLatin1String(": ") + TestMedia::lastError()));
}

void TestSourcesFacts::agreeWithFfprobe_data()
{
    // QFETCH finds a column by its name and type, so these must match the variables fetched in
    // agreeWithFfprobe().
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("container");
    QTest::addColumn<Made>("made");
    for (const Clip &clip : clips()) {
        QTest::newRow(clip.name) << QDir(TestMedia::folder()).filePath(clip.file)
                                 << !clip.made.videoCodec.isEmpty() << clip.container << clip.made;
    }
}

// Checks each fact twice: against ffprobe's reading of the same file, then against what the clip
// was made to be. The first covers values the encoder chose, such as bit rates; the second catches
// a misreading that the probe and ffprobe share.
void TestSourcesFacts::agreeWithFfprobe()
{
    QFETCH(QString, path);
    QFETCH(bool, video);
    QFETCH(QString, container);
    QFETCH(Made, made);

    MediaInfo info;
    // NoVideoStream is not an empty answer: the container and sound facts must be filled in all
    // the same, and the checks below read them.
    QCOMPARE(ProbeMediaFile(path, 70, 52, info),
             video ? ProbeResult::Ok : ProbeResult::NoVideoStream);
    const QJsonObject probe = TestMedia::probe(path);
    QVERIFY(!probe.isEmpty());

    const QJsonObject format = probe.value("format").toObject();
    QCOMPARE(info.container.formatName, container);
    QCOMPARE(info.container.formatName, text(format, "format_name"));
    QCOMPARE(info.container.bitRate, number(format, "bit_rate"));
    // One millisecond of slack, because the two sides may round the same length differently.
    QVERIFY2(qAbs(info.container.durationMs - msOf(format)) <= 1,
             qPrintable(QString::number(info.container.durationMs)));

    // Clips without sound need no branch: the expected values are then empty text and 0 on every
    // side.
    const QJsonObject sound = TestMedia::firstStream(probe, "audio");
    QCOMPARE(info.audio.codecName, text(sound, "codec_name"));
    // Read with toString() and not text(), so a profile that is missing or is no string counts as
    // none.
    QCOMPARE(info.audio.profileName, sound.value("profile").toString());
    QCOMPARE(info.audio.sampleRate, int(number(sound, "sample_rate")));
    QCOMPARE(info.audio.channels, int(number(sound, "channels")));
    QCOMPARE(info.audio.bitRate, number(sound, "bit_rate"));
    QCOMPARE(info.audio.codecName, made.audioCodec);
    QCOMPARE(info.audio.profileName, made.audioProfile);
    QCOMPARE(info.audio.sampleRate, made.sampleRate);
    QCOMPARE(info.audio.channels, made.channels);

    if (!video) {
        // Sound alone: its length, no video facts.
        QCOMPARE(info.video.codecName, QString());
        QCOMPARE(info.video.level, MediaInfo::UnknownLevel);
        // The length of a file of sound alone belongs to the container and to durationSeconds, not
        // to the video facts.
        QCOMPARE(info.video.durationMs, 0);
        QCOMPARE(info.durationSeconds, 2);
        return;
    }

    const QJsonObject stream = TestMedia::firstStream(probe, "video");
    const MediaInfo::VideoFacts &v = info.video;
    QCOMPARE(v.codecName, text(stream, "codec_name"));
    QCOMPARE(v.profileName, stream.value("profile").toString());
    // ffprobe gives HEVC's general_level_idc (30 x the level) and -99 for "not stated".
    int level = stream.value("level").toInt(-99);
    // Brings HEVC to the scale of ten times the level that H.264 uses: level 4.0 is 120 in
    // ffprobe, and 120 / 3 = 40. Other codecs' numbers are compared as they stand.
    if (level >= 0 && v.codecName == QLatin1String("hevc"))
        level /= 3;
    QCOMPARE(v.level, level < 0 ? MediaInfo::UnknownLevel : level);
    QCOMPARE(v.pixelFormat, text(stream, "pix_fmt"));
    QCOMPARE(v.colorTransfer, colour(stream, "color_transfer"));
    QCOMPARE(v.colorPrimaries, colour(stream, "color_primaries"));
    QCOMPARE(v.colorMatrix, colour(stream, "color_space"));
    QString sar = stream.value("sample_aspect_ratio").toString();
    // ffprobe has two ways to say that no pixel shape is stated, "N/A" and a ratio starting with
    // 0. Both become empty text, which is what ratioText() gives for an unknown ratio.
    if (sar == QLatin1String("N/A") || sar.startsWith(QLatin1String("0:")))
        sar.clear();
    QCOMPARE(ratioText(v.sampleAspectRatio, QLatin1Char(':')), sar);
    QCOMPARE(ratioText(v.frameRate, QLatin1Char('/')), text(stream, "avg_frame_rate"));
    QCOMPARE(v.bitRate, number(stream, "bit_rate"));
    // Matroska and WebM streams carry no duration of their own in ffprobe's output, so there the
    // probe's video length must be the container's.
    const qint64 ms = stream.contains("duration") ? msOf(stream) : msOf(format);
    QVERIFY2(qAbs(v.durationMs - ms) <= 1, qPrintable(QString::number(v.durationMs)));
    // Cut, not rounded: the half-second clips must give 0 here.
    QCOMPARE(qint64(info.durationSeconds), v.durationMs / 1000);

    QCOMPARE(v.codecName, made.videoCodec);
    if (!made.profile.isEmpty())
        QCOMPARE(v.profileName, made.profile);
    if (made.level != MediaInfo::UnknownLevel)
        QCOMPARE(v.level, made.level);
    QCOMPARE(v.pixelFormat, made.pixelFormat);
    // Checked only against the row, as nothing taken from ffprobe above gives the bits.
    QCOMPARE(v.bitsPerComponent, made.bits);
    QCOMPARE(v.colorTransfer, made.transfer);
    QCOMPARE(v.colorPrimaries, made.primaries);
    QCOMPARE(v.colorMatrix, made.matrix);
    if (!made.sampleAspect.isEmpty())
        QCOMPARE(ratioText(v.sampleAspectRatio, QLatin1Char(':')), made.sampleAspect);
    if (!made.frameRate.isEmpty())
        QCOMPARE(ratioText(v.frameRate, QLatin1Char('/')), made.frameRate);
}

// Runs the program itself on an HDR film and a sound file, to see that the facts reach the printed
// JSON under their keys.
void TestSourcesFacts::probeCommandPrintsThem()
{
    const QString pq = QDir(TestMedia::folder()).filePath("pq.mp4");
    const QString sound = QDir(TestMedia::folder()).filePath("alone.mp3");

    QProcess process;
    process.start(program(), {"--probe", pq, sound});
    QVERIFY(process.waitForFinished(60000));
    // A file without a video stream is still a success for the command; the second line says so in
    // its result.
    QCOMPARE(process.exitCode(), 0);
    // One JSON object to a line, in the order of the arguments. Trimming drops the last line
    // break, which would otherwise split off an empty third entry.
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);

    const QJsonObject hdr = QJsonDocument::fromJson(lines[0]).object();
    const QJsonObject video = hdr.value("video").toObject();
    QCOMPARE(video.value("codec").toString(), QStringLiteral("hevc"));
    QCOMPARE(video.value("profile").toString(), QStringLiteral("Main 10"));
    QCOMPARE(video.value("pixelFormat").toString(), QStringLiteral("yuv420p10le"));
    QCOMPARE(video.value("bitsPerComponent").toInt(), 10);
    QCOMPARE(video.value("colorTransfer").toString(), QStringLiteral("smpte2084"));
    QCOMPARE(video.value("colorPrimaries").toString(), QStringLiteral("bt2020"));
    QCOMPARE(video.value("colorMatrix").toString(), QStringLiteral("bt2020nc"));
    QCOMPARE(video.value("frameRate").toString(), QStringLiteral("25/1"));
    // Only that it is a number: the encoder picks the level, and no row pins it for this clip.
    QVERIFY(video.value("level").isDouble());
    QVERIFY(video.value("durationMs").toInteger() >= 1000);
    // The key must be present and hold null. A missing key would be undefined, for which isNull()
    // is false.
    QVERIFY(hdr.value("audio").isNull());
    QCOMPARE(hdr.value("container").toObject().value("format").toString(),
             QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"));

    const QJsonObject mp3 = QJsonDocument::fromJson(lines[1]).object();
    QCOMPARE(mp3.value("result").toString(), QStringLiteral("no video stream"));
    QCOMPARE(mp3.value("durationSeconds").toInt(), 2);
    QVERIFY(mp3.value("video").isNull());
    const QJsonObject audio = mp3.value("audio").toObject();
    QCOMPARE(audio.value("codec").toString(), QStringLiteral("mp3"));
    QCOMPARE(audio.value("sampleRate").toInt(), 44100);
    QCOMPARE(audio.value("channels").toInt(), 2);
    QVERIFY(audio.value("profile").isNull());
    // At least, not exactly, 2500: MP3 holds whole frames of 1152 samples, about 26 ms each at
    // 44100 Hz, so the file can run a little over.
    QVERIFY(mp3.value("container").toObject().value("durationMs").toInteger() >= 2500);
}

void TestSourcesFacts::turnedPicture_data()
{
    QTest::addColumn<int>("turn");
    QTest::newRow("upright") << 0;
    QTest::newRow("held upright: turned a quarter") << 90;
    QTest::newRow("upside down") << 180;
    QTest::newRow("turned the other way") << 270;
}

void TestSourcesFacts::turnedPicture()
{
    // A phone's note to turn the picture, as ffmpeg writes it into MP4.
    QFETCH(int, turn);
    const QString upright = TestMedia::make(QStringLiteral("upright.mp4"),
                                            picture("320x240", "25", 0.3)
                                                    + QStringList{"-c:v", "libx264", "-preset", "ultrafast"});
    // The streams are copied, not encoded anew, so the turn lives in the metadata alone and the
    // stored picture stays as it was.
    const QString path = TestMedia::make(QStringLiteral("turned%1.mp4").arg(turn),
                                         {"-i", upright, "-c", "copy", "-metadata:s:v:0",
                                          QStringLiteral("rotate=%1").arg(turn)});
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, 0, 0, info), ProbeResult::Ok);
    // The same number that was written, from 0 to 270. The 90 and 270 rows together would show a
    // turn read in the wrong direction.
    QCOMPARE(info.video.rotation, turn);
    QCOMPARE(info.width, 320); // the stored picture; the turn is the player's to make
}

// The clips are made while the rows are built, so a failed one arrives as an empty path, which
// storedAsFields() checks first.
void TestSourcesFacts::storedAsFields_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("order"); // as ffprobe names it
    QTest::newRow("whole frames") << TestMedia::make(QStringLiteral("frames.mp4"),
                                                     picture("320x240", "25", 0.5) +
                                                             QStringList{"-c:v", "libx264",
                                                                         "-preset", "ultrafast"})
                                  << "progressive";
    QTest::newRow("a camera's 25i, top field first")
            << TestMedia::interlacedClip(QStringLiteral("fields.mp4"), 0.5) << "tt";
    // The flags turn on interlaced coding in the MPEG-2 encoder, and -top 0 puts the bottom field
    // first.
    QTest::newRow("MPEG-2 fields, bottom first")
            << TestMedia::make(QStringLiteral("fields-bottom.mpg"),
                               picture("720x576", "25", 0.5) + QStringList{"-c:v", "mpeg2video",
                                                                           "-flags", "+ilme+ildct",
                                                                           "-top", "0"})
            << "bb";
}

void TestSourcesFacts::storedAsFields()
{
    // Fields fit no profile of whole frames, so the probe must tell them.
    QFETCH(QString, path);
    QFETCH(QString, order);
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
    // First makes sure that the clip really came out in the wanted field order; otherwise the
    // check of the probe below would prove nothing.
    QCOMPARE(
            TestMedia::firstStream(TestMedia::probe(path), "video").value("field_order").toString(),
            order);
    MediaInfo info;
    QCOMPARE(ProbeMediaFile(path, 0, 0, info), ProbeResult::Ok);
    QCOMPARE(info.video.fieldOrder, order);
}

// A main without a GUI application, so these tests need no display; the first file's tests show
// widgets and use QTEST_MAIN.
QTEST_GUILESS_MAIN(TestSourcesFacts)
#include "tst_sources_facts.moc"
