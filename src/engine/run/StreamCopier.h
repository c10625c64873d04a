#pragma once

#include <functional>

#include <QString>

#include "engine/run/RunFlags.h"
#include "engine/plan/StreamCopyCommand.h"

/**
 * Carries out a stream copy in process with libavformat, as the encoder would have written it
 * (the same streams, tags, chapters, dispositions, rotation and container flags), so that a
 * file that already fits costs one program's start-up and not two.
 *
 * Like the encoder runner it reports the output time as it moves and acts on a stop request;
 * a stop still finishes the file (the muxer writes its index), so that a partial file kept
 * afterwards plays.
 */
class StreamCopier final
{
public:
    explicit StreamCopier(RunFlags &flags);

    /// Called with the output time in whole seconds whenever it moves.
    void setProgressCallback(std::function<void(int seconds)> callback);

    /// 1 when the copy is written, -1 when it was stopped on request, 0 when it failed (error()
    /// says why). Blocks until then.
    int copy(const StreamCopyCommand &command);
    /// Why the last copy failed, in plain words.
    const QString &error() const { return m_error; }
    /// The last copy's source ended in the middle of a frame: every whole frame before it was
    /// written, and the output ends there.
    bool cutShort() const { return m_cutShort; }

private:
    RunFlags &m_flags;
    std::function<void(int)> m_progress;
    QString m_error;
    bool m_cutShort = false;
};
