#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

/**
 * Where a cut of a picture that fits may be copied rather than encoded: per range, the
 * keyframes the copy runs between and the frames encoded on either side of it. Times are
 * microseconds from the source's start, at the frames' own stamps. Learnt from the source's
 * packets by whoever hosts a run (reading only those near the ends of each range).
 */
struct CopyCutRange
{
    qint64 inUs = 0;  ///< the stamp of the first frame kept
    qint64 outUs = 0; ///< the stamp of the first frame not kept (the end of the picture there)
    /// The first keyframe at or after the in point; -1 when the range holds none (it is
    /// encoded whole).
    qint64 copyFromUs = -1;
    /// Where the copy ends: the out point when a keyframe (or the end) is there, else the last
    /// keyframe before it.
    qint64 copyToUs = -1;
    /// The decoding stamp of the packet at copyToUs; -1 when the copy runs to the source's end.
    qint64 copyToDtsUs = -1;
    int headFrames = 0; ///< frames from the in point to the copy, encoded
    int tailFrames = 0; ///< frames from the copy's end to the out point, encoded

    bool copies() const { return copyFromUs >= 0 && copyToUs > copyFromUs; }
};

struct CopyCutFacts
{
    /// The picture can be joined to a copy: encoded stretches with the encoder words below
    /// come out with the source's own parameter sets.
    bool joinable = false;
    QString why; ///< when it cannot, in plain words
    /// The encoder's words that make such stretches ("-vcodec libx264 -x264-params …").
    QString encoderWords;
    QList<CopyCutRange> ranges; ///< one per range of the cut, in its order
};
