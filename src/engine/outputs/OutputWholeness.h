#pragma once

#include <QString>

/**
 * Whether a media file on disk holds all the media its header promises. A file cut short
 * after its header (a copy that stopped, a disk that filled) still reads back with the
 * whole length and every stream, and a few damaged bytes in the middle leave the header as
 * it was; neither is the finished output a run that resumes may leave alone.
 *
 * The checks, cheapest first: every place the index points to (MP4's sample table, Matroska's
 * cues) lies within the file; the last packets reach the length the header promises and the
 * file holds them whole; and a file of at most DecodeBytes is decoded to its end, every
 * decoder strict, so that damage anywhere in it shows. Larger files are read only from a
 * few seconds before their end, so a library of films is judged in the time its tails take.
 */
namespace OutputWholeness {

/// Up to this size a file is decoded to its end: a few seconds of 1080p, minutes of a small
/// picture; under a second of decoding on a small machine.
constexpr qint64 DecodeBytes = 16 * 1024 * 1024;

/// Why the file is not whole ("it ends at 0:01 of the 0:02 it promises", "it is damaged:
/// 3 decode errors"); empty when it is, or when it cannot be opened at all (the probe's
/// verdict already says so).
QString problem(const QString &path);

} // namespace OutputWholeness
