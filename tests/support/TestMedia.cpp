/*
 * Makes small media files with ffmpeg as tests ask for them, and reads them back with ffprobe or a
 * full decode. The clip builders put together ffmpeg arguments and hand them to make(), which runs
 * ffmpeg and keeps the result in one temporary folder, so a second request for the same name costs
 * nothing. Builders with two steps encode an intermediate file first and then copy its streams
 * with the change wanted. A failed build gives an empty path.
 */
#include "TestMedia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace TestMedia {

namespace {

QString g_lastError;

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir = [] {
        const QString base = qEnvironmentVariable("CV_TEST_TMP", QDir::tempPath());
        // QTemporaryDir makes only the last folder of its path, so the base has to exist first.
        QDir().mkpath(base);
        return QTemporaryDir(base + QStringLiteral("/media-XXXXXX"));
    }();
    return dir;
}

// What rawNamedCopy and rawNamedFolder made: the toolkit cannot list those names, so the
// temporary folder would not go without this. Made after tempDir(), so it goes first.
class RawNames
{
public:
    ~RawNames()
    {
        // Newest first: a file made inside a raw-named folder goes before the folder, which
        // rmdir() removes only when empty. unlink() fails on a folder, and that is what leads to
        // rmdir().
        for (auto it = m_paths.crbegin(); it != m_paths.crend(); ++it) {
            if (::unlink(it->constData()) != 0)
                ::rmdir(it->constData());
        }
    }
    void add(const QByteArray &path) { m_paths << path; }

private:
    QList<QByteArray> m_paths;
};

RawNames &rawNames()
{
    // Function statics are destroyed in reverse order of construction, so this call has to come
    // before the one below.
    tempDir();
    static RawNames names;
    return names;
}

} // namespace

// Goes through the POSIX calls because the name is raw bytes that QString may be unable to carry.
// The decoded name returned is how Qt sees the file and need not encode back to rawPath.
QString rawNamedCopy(const QString &source, const QByteArray &rawPath)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    const int fd = ::open(rawPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return {};
    // Noted before the write, so that a copy cut short is removed at exit too.
    rawNames().add(rawPath);
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written ? QFile::decodeName(rawPath) : QString();
}

QString rawNamedFolder(const QByteArray &rawPath)
{
    if (::mkdir(rawPath.constData(), 0755) != 0)
        return {};
    rawNames().add(rawPath);
    return QFile::decodeName(rawPath);
}

QString folder()
{
    return tempDir().path();
}

// Returns the exit code, or -1 for a program that did not start within 10 s, ran past timeoutMs or
// crashed. In the first two cases output is left untouched; otherwise it holds stdout and stderr
// mixed.
int run(const QString &program, const QStringList &arguments, QByteArray *output, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return -1;
    // A child that reads its input now meets the end of it instead of waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// With "-v error" ffmpeg prints nothing but errors, so any output counts as a failure, even beside
// exit code 0: ffmpeg can report damaged frames and still finish normally.
bool decodesCleanly(const QString &path, QString *errors)
{
    QByteArray output;
    const int code = run(QStringLiteral("ffmpeg"),
                         {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}, &output);
    output = output.trimmed();
    if (code != 0 && output.isEmpty())
        output = "ffmpeg exited with " + QByteArray::number(code);
    if (errors)
        *errors = QString::fromLocal8Bit(output);
    return code == 0 && output.isEmpty();
}

QString make(const QString &fileName, const QStringList &ffmpegArgs)
{
    const QString path = QDir(folder()).filePath(fileName);
    // Only the name is compared, not the arguments: a name must stand for one recipe within a test
    // process. A missing file has size 0 and is built.
    if (QFileInfo(path).size() > 0)
        return path;
    QStringList args{QStringLiteral("-y"), QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-nostdin")};
    args << ffmpegArgs << path;
    QByteArray output;
    const int code = run(QStringLiteral("ffmpeg"), args, &output);
    if (code != 0) {
        g_lastError = QString::fromUtf8(output);
        // A partial file left here would pass the size check above on the next call.
        QFile::remove(path);
        return {};
    }
    return path;
}

QString clip(const QString &fileName, double seconds, const QString &size, const QString &rate,
             bool withAudio, const QStringList &extraArgs)
{
    const QString duration = QString::number(seconds, 'f', 3);
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size, rate, duration)};
    if (withAudio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(duration);
    args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    // These come last, so an option repeated here, such as another -pix_fmt, overrides the one
    // above.
    args << extraArgs;
    return make(fileName, args);
}

namespace {

// For "320x240", "25" and 2 seconds the source reads testsrc2=size=320x240:rate=25:duration=2.000.
QStringList pattern(const QString &size, const QString &rate, double seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3")
                    .arg(size, rate)
                    .arg(seconds, 0, 'f', 3)};
}

QStringList tone(int sampleRate, double seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                    .arg(sampleRate)
                    .arg(seconds, 0, 'f', 3)};
}

const QStringList kAacStereo{"-c:a", "aac", "-profile:a", "aac_low", "-ac", "2", "-b:a", "128k"};

// Drops only the last suffix: "a.b.mkv" gives "a.b". Final names that differ only in that suffix
// therefore share their intermediate file, and the first one's length and encoder with it.
QString baseName(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

} // namespace

QString millisecondSound(const QString &fileName, double seconds)
{
    const QString even = make(
            baseName(fileName) + QStringLiteral("-even.mkv"),
            pattern(QStringLiteral("320x240"), QStringLiteral("25"), seconds) +
                    tone(44100, seconds) +
                    QStringList{"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast"} +
                    kAacStereo);
    if (even.isEmpty())
        return {};
    // Each AAC frame lasts 1024/44100 s; the stamps, in Matroska's milliseconds, run 0, 10 or
    // 20 ms late by turns.
    return make(fileName, {"-i", even, "-c", "copy", "-bsf:a",
                           "setts=ts=round(N*1024000/44100)+mod(N\\,3)*10"});
}

QString aviWithBFrames(const QString &fileName, double seconds)
{
    return make(fileName, pattern(QStringLiteral("320x240"), QStringLiteral("25"), seconds) +
                                  tone(48000, seconds) +
                                  QStringList{"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset",
                                              "veryfast", "-profile:v", "high", "-bf", "2"} +
                                  kAacStereo);
}

// The picture is stored as 640x360 and only marked as turned, so a player that heeds the mark
// shows 360x640. The encoder must accept "-preset ultrafast".
QString turnedPhoneClip(const QString &fileName, double seconds, const QString &encoder)
{
    QStringList codec{"-pix_fmt", "yuv420p", "-c:v", encoder, "-preset", "ultrafast"};
    if (encoder == QLatin1String("libx265"))
        codec << QStringLiteral("-x265-params") << QStringLiteral("log-level=error");
    const QString upright = make(baseName(fileName) + QStringLiteral("-stored.mp4"),
                                 pattern(QStringLiteral("640x360"), QStringLiteral("30"), seconds) +
                                         tone(48000, seconds) + codec + kAacStereo);
    if (upright.isEmpty())
        return {};
    // ffmpeg 5.1 writes the turn of a copied stream from its "rotate" tag.
    return make(fileName, {"-i", upright, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
}

// The coding is interlaced, top field first, but the pattern makes whole frames: both fields of a
// frame show the same moment.
QString interlacedClip(const QString &fileName, double seconds)
{
    return make(fileName, pattern(QStringLiteral("720x576"), QStringLiteral("25"), seconds) +
                                  tone(48000, seconds) +
                                  QStringList{"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset",
                                              "ultrafast", "-flags", "+ilme+ildct", "-top", "1",
                                              "-x264opts", "interlaced=1"} +
                                  kAacStereo);
}

// Encodes 4 s more than asked and keeps the start by stream copy: for 2 s, 6 s are encoded and cut
// at 2. The packets stay as the encoder made them, with a keyframe at least once a second (30
// frames at 30 fps).
QString cameraClip(const QString &fileName, double seconds)
{
    const QString recording = make(
            baseName(fileName) + QStringLiteral("-whole.mp4"),
            pattern(QStringLiteral("640x480"), QStringLiteral("30"), seconds + 4) +
                    tone(16000, seconds + 4) +
                    QStringList{"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast",
                                "-g", "30", "-bf", "2", "-c:a", "libmp3lame", "-ac", "1"});
    if (recording.isEmpty())
        return {};
    return make(fileName, {"-i", recording, "-t", QString::number(seconds), "-c", "copy"});
}

QJsonObject probe(const QString &path)
{
    // Not done through run(), which would mix error messages into the JSON.
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                   QStringLiteral("json"), QStringLiteral("-show_format"),
                   QStringLiteral("-show_streams"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        g_lastError = QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// An empty probe result has no streams and gives an empty object, so the two calls can be chained
// without a check.
QJsonObject firstStream(const QJsonObject &probeResult, const QString &codecType)
{
    const QJsonArray streams = probeResult.value(QStringLiteral("streams")).toArray();
    for (const QJsonValue &s : streams) {
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == codecType)
            return s.toObject();
    }
    return {};
}

// Set by make() and probe() when they fail and not cleared by a later success, so it means
// something only right after an empty result from one of them.
QString lastError()
{
    return g_lastError;
}

} // namespace TestMedia
