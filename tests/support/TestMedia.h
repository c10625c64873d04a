#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

/**
 * Real media for tests, made on the spot by ffmpeg from its lavfi sources, and ffprobe's
 * view of a file. Files go to one temporary folder per test process and are made once
 * per name.
 */
namespace TestMedia {

/// The folder every test file of this process goes to.
QString folder();

/// Runs `ffmpeg -y -hide_banner -loglevel error <args> <folder>/<fileName>` once per name;
/// returns the full path, or an empty string when ffmpeg failed (with its message in
/// lastError()).
QString make(const QString &fileName, const QStringList &ffmpegArgs);

/// A test pattern clip with a sine tone: `seconds` long, size "WxH", rate as ffmpeg reads it
/// ("25", "30000/1001"), with or without sound. The container follows the file's extension;
/// extra arguments go before the output (codec choices, say).
QString clip(const QString &fileName, double seconds, const QString &size = QStringLiteral("320x240"),
             const QString &rate = QStringLiteral("25"), bool withAudio = true,
             const QStringList &extraArgs = {});

/**
 * Clips shaped like the real files that trip conversions up, each `seconds` long with a test
 * pattern and a tone, made once per name:
 * - millisecondSound: H.264 and AAC (44.1 kHz) in Matroska, the sound stamped to the
 *   millisecond and wandering up to 20 ms from where its samples put it, as muxers that
 *   stamp sound by a clock write it;
 * - aviWithBFrames: H.264 High with two B-frames between references, and AAC-LC stereo at
 *   48 kHz, in AVI, which stores no presentation times;
 * - turnedPhoneClip: a phone held upright: the picture stored 640x360 with a note to turn it
 *   a quarter (rotation 90) in MP4, H.264 or H.265 ("libx264", "libx265"), AAC-LC stereo at 48 kHz;
 * - interlacedClip: a camera's 25i: 720x576 H.264 stored as fields, top field first, AAC-LC
 *   stereo at 48 kHz, in MP4;
 * - cameraClip: H.264 with mono MP3 at 16 kHz in MP4, cut from a longer recording with
 *   "-c copy", as a camera's clip is trimmed.
 */
QString millisecondSound(const QString &fileName, double seconds);
QString aviWithBFrames(const QString &fileName, double seconds);
QString turnedPhoneClip(const QString &fileName, double seconds, const QString &encoder);
QString interlacedClip(const QString &fileName, double seconds);
QString cameraClip(const QString &fileName, double seconds);

/// ffprobe -show_format -show_streams as JSON; an empty object when ffprobe failed.
QJsonObject probe(const QString &path);

/// The first stream of a kind ("video", "audio") in a probe result; empty when none.
QJsonObject firstStream(const QJsonObject &probeResult, const QString &codecType);

/// Whether ffmpeg decodes the whole file without a word (`ffmpeg -v error -i path -f null -`);
/// when not, errors gets what it said, or its exit code when it said nothing.
bool decodesCleanly(const QString &path, QString *errors = nullptr);

/// Runs a program and returns its exit code (-1 when it could not start); output optional.
int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
        int timeoutMs = 120000);

QString lastError();

/// A copy of source at rawPath, a path given as bytes that need not be valid UTF-8 (the way
/// such names arrive on disk), made with the system's own calls. Returns the path as the
/// toolkit reads it (U+FFFD for each bad byte), or an empty string on failure. Whatever is
/// made this way is removed again when the test process ends.
QString rawNamedCopy(const QString &source, const QByteArray &rawPath);
/// A folder at rawPath, as rawNamedCopy makes files.
QString rawNamedFolder(const QByteArray &rawPath);

} // namespace TestMedia
