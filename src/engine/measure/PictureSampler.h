#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "engine/measure/LumaPlane.h"
#include "engine/run/RunFlags.h"

/**
 * A few frames from each of many points spread over a source's whole length, decoded in
 * process: a seek to the key frame at or before each point and the frames from it, so that a
 * look at the whole file costs a few frames a point rather than a decode of it all. Frames
 * that decode damaged are passed over. A point within the stretch of the key frame the point
 * before began at (a short clip, key frames far apart) is read on to from where that point
 * stopped when it lies a few dozen frames on; farther, it is passed over.
 */
class PictureSampler
{
public:
    explicit PictureSampler(RunFlags &flags);
    ~PictureSampler();
    PictureSampler(const PictureSampler &) = delete;
    PictureSampler &operator=(const PictureSampler &) = delete;

    /// The source's first picture stream (a cover picture is no picture) and its decoder;
    /// false when there is none that can be decoded.
    bool open(const QString &path);

    /// The stored picture's size and how its colour is laid: a crop keeps to whole chroma
    /// samples, 2 pixels for 4:2:0 on either side.
    int width() const;
    int height() const;
    int chromaStepX() const;
    int chromaStepY() const;

    enum class Ended { Done, Stopped };
    /// Calls `look` with the point's number for up to `framesEach` frames at each of `points`
    /// points, the first and last a half share of the length in from either end (the whole
    /// source from its start when its length is unknown). Stopped when the flags ask for it.
    Ended sample(int points, int framesEach,
                 const std::function<void(int point, const LumaPlane &plane)> &look);

private:
    struct Reader;
    std::unique_ptr<Reader> m_reader;
    RunFlags &m_flags;
};
