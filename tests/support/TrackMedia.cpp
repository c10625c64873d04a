/*
 * Makes the media files that tests need, partly by laying out bytes by hand and partly through
 * ffmpeg. Small side files (subtitles, a picture subtitle stream, tags with chapters) are written
 * first, then given to ffmpeg as numbered inputs. The order in which inputs are added fixes the
 * numbers that later arguments use, so the two must change together. A file that cannot be made is
 * reported as an empty path, which each step hands on to its caller.
 */
#include "TrackMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "TestMedia.h"

namespace TrackMedia {

namespace {

// High byte first, as the subtitle stream wants it: 0x1234 becomes 0x12, 0x34.
void append16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
}

void append32(QByteArray &bytes, quint32 value)
{
    append16(bytes, quint16(value >> 16));
    append16(bytes, quint16(value & 0xFFFF));
}

// Puts a 13-byte header before the data: "PG", the time in 90 kHz ticks, a second time left at
// zero, the type and the length. The length has 16 bits, so data must stay below 65536 bytes.
QByteArray segment(quint32 pts90k, char type, const QByteArray &data)
{
    QByteArray bytes("PG");
    append32(bytes, pts90k);
    append32(bytes, 0);
    bytes.append(type);
    append16(bytes, quint16(data.size()));
    return bytes + data;
}

/**
 * A Blu-ray subtitle stream (.sup) of white boxes shown at 0.5-1.5 s: ffmpeg reads such
 * pictures but cannot draw them from text, so the bytes are laid out here, segment by segment.
 */
QByteArray boxSubtitles()
{
    // The box covers x 50 to 110 and y 90 to 110, inside the 160x120 picture. Moving or enlarging
    // it must keep it there.
    constexpr quint16 Width = 160, Height = 120, BoxWidth = 60, BoxHeight = 20, X = 50, Y = 90;
    // With an object the body has 19 bytes, without one 11. The last byte of the common part
    // counts the objects, so it must agree with whether the block below is added.
    auto composition = [&](quint16 number, char state, bool withObject) {
        QByteArray d;
        append16(d, Width);
        append16(d, Height);
        d.append(char(0x10));
        append16(d, number);
        d.append(state).append(char(0)).append(char(0)).append(char(withObject ? 1 : 0));
        if (withObject) {
            append16(d, 0);
            d.append(char(0)).append(char(0));
            append16(d, X);
            append16(d, Y);
        }
        return d;
    };
    // The window has the box's own place and size, so the box fills it exactly.
    QByteArray window;
    window.append(char(1)).append(char(0));
    append16(window, X);
    append16(window, Y);
    append16(window, BoxWidth);
    append16(window, BoxHeight);
    const QByteArray palette = QByteArray::fromHex("0000"
                                                   "0010808000"
                                                   "01eb8080ff");
    // Each row is a single run of six bytes. The run's length is split over two of them: 60 gives
    // 0xC0 and 0x3C. A width of 16384 or more would run into the two bits set by 0xC0.
    QByteArray rows;
    for (int r = 0; r < BoxHeight; ++r)
        rows += QByteArray::fromHex("00") + char(0xC0 | (BoxWidth >> 8)) + char(BoxWidth & 0xFF) +
                QByteArray::fromHex("010000");
    QByteArray objectData;
    append16(objectData, BoxWidth);
    append16(objectData, BoxHeight);
    objectData += rows;
    QByteArray object;
    append16(object, 0);
    object.append(char(0)).append(char(0xC0));
    // The length takes three bytes, high byte first, and counts the width and height as well as
    // the rows: 4 + 20 * 6 = 124, written as 00 00 7C.
    object.append(char(objectData.size() >> 16))
            .append(char(objectData.size() >> 8))
            .append(char(objectData.size()));
    object += objectData;

    // Ticks of a 90 kHz clock: 45000 / 90000 = 0.5 s and 135000 / 90000 = 1.5 s.
    const quint32 on = 45000, off = 135000;
    // The first group shows the box. The second has the next number and no object, which clears
    // the screen, so it needs neither palette nor object. An empty segment closes each group.
    return segment(on, 0x16, composition(0, char(0x80), true)) + segment(on, 0x17, window) +
           segment(on, 0x14, palette) + segment(on, 0x15, object) + segment(on, char(0x80), {}) +
           segment(off, 0x16, composition(1, 0, false)) + segment(off, 0x17, window) +
           segment(off, char(0x80), {});
}

// Replaces a file of the same name. A failed open or a short write gives an empty path.
QString written(const QString &fileName, const QByteArray &bytes)
{
    const QString path = QDir(TestMedia::folder()).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The time base of 1/1000 makes START and END milliseconds, so the two chapters fill the film's 2
// s. Time and place must agree with RecordedAt and RecordedWhere in the header.
QString recordingTags()
{
    return written(
            QStringLiteral("recording.ffmeta"),
            QByteArrayLiteral(";FFMETADATA1\n"
                              "title=My Film\n"
                              "creation_time=2024-05-01T10:20:30Z\n"
                              "location=+48.8577+002.2950/\n"
                              "make=Camera Maker\n"
                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Intro\n"
                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Main\n"));
}

QStringList lavfi(const QString &source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
}

} // namespace

// The text goes into both cues: "Hello" gives "Hello one" and "Hello two".
QString subtitleFile(const QString &fileName, const QString &text)
{
    return written(fileName, QStringLiteral("1\n00:00:00,200 --> 00:00:00,800\n%1 one\n\n"
                                            "2\n00:00:01,200 --> 00:00:01,800\n%1 two\n")
                                     .arg(text)
                                     .toUtf8());
}

QString film(const QString &fileName)
{
    // Any other ending, ".MKV" included, takes the MP4 path.
    const bool matroska = fileName.endsWith(QLatin1String(".mkv"));
    const QString english =
            subtitleFile(QStringLiteral("film-en.srt.txt"), QStringLiteral("Hello"));
    const QString french =
            subtitleFile(QStringLiteral("film-fr.srt.txt"), QStringLiteral("Bonjour"));
    const QString boxes = written(QStringLiteral("film-boxes.sup"), boxSubtitles());
    const QString tags = recordingTags();
    if (english.isEmpty() || french.isEmpty() || boxes.isEmpty() || tags.isEmpty())
        return {};
    // Inputs 0, 1 and 2: the picture, a 440 Hz tone and an 880 Hz tone, which tell the two sound
    // tracks apart.
    QStringList args = lavfi(QStringLiteral("testsrc2=size=160x120:rate=25:duration=2")) +
                       lavfi(QStringLiteral("sine=frequency=440:duration=2")) +
                       lavfi(QStringLiteral("sine=frequency=880:duration=2"));
    // Inputs 3 and 4. Their names end in ".txt", so the format is stated rather than left to be
    // guessed.
    args << "-f"
         << "srt"
         << "-i" << english << "-f"
         << "srt"
         << "-i" << french;
    args << "-i" << tags;
    // Input 6, added last so that the numbers before it hold for both containers. ffmpeg shifts an
    // input to start at zero, and the offset, which must precede its input, puts the boxes back at
    // 0.5 s.
    if (matroska)
        args << "-itsoffset"
             << "0.5"
             << "-i" << boxes;
    // The order of the maps numbers the output tracks: a:0 is the 440 Hz tone, a:1 the 880 Hz
    // tone, s:0 English, s:1 French. The options below rely on it.
    args << "-map"
         << "0:v"
         << "-map"
         << "1:a"
         << "-map"
         << "2:a"
         << "-map"
         << "3:s"
         << "-map"
         << "4:s";
    if (matroska)
        args << "-map"
             << "6:s";
    args << "-map_metadata"
         << "5"
         << "-map_chapters"
         << "5";
    args << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-pix_fmt"
         << "yuv420p"
         << "-c:a"
         << "aac";
    // The pictures are encoded as pictures, the texts as text. Without an index, as for MP4, the
    // codec applies to every subtitle track.
    if (matroska)
        args << "-c:s:0"
             << "srt"
             << "-c:s:1"
             << "srt"
             << "-c:s:2"
             << "dvdsub";
    else
        args << "-c:s"
             << "mov_text";
    args << "-metadata:s:a:0"
         << "language=eng"
         << "-metadata:s:a:1"
         << "language=fra"
         << "-metadata:s:a:1"
         << "title=Francais"
         << "-metadata:s:s:0"
         << "language=eng"
         << "-metadata:s:s:1"
         << "language=fra";
    if (matroska)
        args << "-metadata:s:s:2"
             << "language=deu";
    else
        args << "-metadata:s:a:1"
             << "handler_name=Francais";
    // "0" takes all flags off a track, so that the second sound track is the only default one.
    args << "-disposition:a:0"
         << "0"
         << "-disposition:a:1"
         << "default"
         << "-disposition:s:0"
         << "default"
         << "-disposition:s:1"
         << "forced";
    if (matroska)
        args << "-disposition:s:2"
             << "0";
    return TestMedia::make(fileName, args);
}

// Works in two passes: a plain clip is encoded under a name of its own, then copied with the turn
// and tags added. The use_metadata_tags flag lets the MP4 keep tags such as make and model.
QString phoneClip(const QString &fileName)
{
    const QString plain = TestMedia::clip(
            QStringLiteral("phone-plain-%1").arg(fileName), 2, QStringLiteral("320x240"),
            QStringLiteral("25"), true, {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
    if (plain.isEmpty())
        return {};
    // The turn is written only where the stream is copied (ffmpeg 5.1 ignores it on encoding).
    return TestMedia::make(fileName,
                           {"-i", plain, "-map", "0", "-c", "copy", "-metadata:s:v:0", "rotate=90",
                            "-metadata", "creation_time=2024-05-01T10:20:30Z", "-metadata",
                            "location=+48.8577+002.2950/", "-metadata", "make=Phone Maker",
                            "-metadata", "model=Phone 1", "-movflags", "use_metadata_tags"});
}

// The mean brightness (0-255) of the frame shown at `seconds`.
double brightnessAt(const QString &path, double seconds)
{
    // Receives one byte per pixel from ffmpeg's standard output. A time past the end yields no
    // frame, so the empty result counts as a failure too.
    QByteArray gray;
    if (TestMedia::run("ffmpeg",
                       {"-v", "error", "-ss", QString::number(seconds), "-i", path, "-frames:v", "1",
                        "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                       &gray) != 0 ||
        gray.isEmpty())
        return -1;
    qint64 sum = 0;
    // Plain char may be signed, and a white pixel of 255 would then count as -1.
    for (const char c : std::as_const(gray))
        sum += uchar(c);
    return double(sum) / gray.size();
}

// Only seconds and milliseconds are filled in, so "01,200" becomes 00:00:01,200 and a cue must lie
// within the first minute.
QString cueFile(const QString &name, const QString &from, const QString &to)
{
    QFile file(QDir(TestMedia::folder()).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("1\n00:00:%1 --> 00:00:%2\nWWWWWWWW\nWWWWWWWW\n").arg(from, to).toUtf8());
    return file.fileName();
}

} // namespace TrackMedia
