#pragma once

#include <optional>

#include "engine/CutRange.h"

/// Reading and writing an entry's ranges as the command line and the list show them.
namespace CutRanges {

/**
 * "00:01:10.2-00:03:00,5:00-5:30.5": ranges split by commas, each START-END; a time is
 * [[HH:]MM:]SS[.fff]. Nothing, with the reason in `problem`, when a time cannot be read or a
 * range does not end after it starts.
 */
std::optional<CutRangeList> parse(const QString &text, QString *problem);

/// The ranges as parse reads them back, each time in full ("00:01:10.200-00:03:00.000").
QString text(const CutRangeList &ranges);

/// "00:01:10.200"
QString timeText(qint64 ms);

/// Seconds as the encoder reads them: "70.200".
QString encoderSeconds(qint64 ms);

/// The sum of the ranges' lengths.
qint64 lengthMs(const CutRangeList &ranges);

/**
 * The ranges within a source of `sourceMs` (0: unknown, nothing is clipped): each end past the
 * source's end is brought back to it, and a range that starts there or later is left out.
 */
CutRangeList within(const CutRangeList &ranges, qint64 sourceMs);

/**
 * The ranges on the frames of a picture at fpsNum/fpsDen frames a second: each time becomes
 * that of the frame shown at it, a millisecond at or below the frame's own stamp so that the
 * frame is the first one at or after it. Frames are counted from the start; unchanged when
 * the rate is not known.
 */
CutRangeList onFrames(const CutRangeList &ranges, int fpsNum, int fpsDen);

/// What an entry says of its cut: "cut: 00:01:10.200–00:03:00.000, 1 more"; empty for none.
QString entryText(const CutRangeList &ranges);

} // namespace CutRanges
