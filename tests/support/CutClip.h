#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

/**
 * A clip that tells, in every output made from it, which source frame and which source time
 * each part came from: the left half of its picture is blocks of noise drawn anew for every frame,
 * the right half a flat grey whose level is twice the frame's number (so 128 frames tell apart),
 * and its sound is noise, so a stretch of it matches the source at the one time it was cut from. 25
 * frames a second, keyframes every two seconds (closed GOPs, two B-frames), AAC at 48 kHz.
 */
namespace CutClip {

constexpr int Fps = 25;
constexpr int HalfWidth = 64;
constexpr int Height = 48;

/// The clip, `seconds` long, in the container its extension names; empty on failure.
QString make(const QString &fileName, double seconds);

/// Every frame of a file's picture as grey bytes at the clip's size; empty on failure.
QList<QByteArray> frames(const QString &path);

/// The source frame number a picture's right half shows.
int counter(const QByteArray &frame);

/// How far two pictures' test-pattern halves differ: the mean of the absolute differences.
double patternDistance(const QByteArray &a, const QByteArray &b);

/// The file's sound, mono at 48 kHz.
QVector<float> sound(const QString &path);

/// The source time (seconds) the 40 ms of sound at `at` seconds in were taken from, found
/// in the source's own sound within 60 ms of `near`; -1 when nothing there matches.
double soundSourceTime(const QVector<float> &samples, double at, const QVector<float> &source,
                       double near);

} // namespace CutClip
