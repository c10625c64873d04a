#pragma once

#include <QString>
#include <QStringList>

#include "engine/run/EncoderRunner.h"

/// What the failure text of one source may refer to.
struct FailureContext
{
    QString sourcePath;       ///< removed where the encoder puts it in front of a message
    bool soundOnlyProfile = false;
    bool sourceHasSound = true;
};

namespace FailureReason {

/// Why an encoder run failed, in plain words: the common causes said as such (a full disk,
/// a value the encoder refused with its box named, no sound for a sound-only profile, an odd
/// frame size), else the first real error line the encoder printed, else its last line.
QString of(const EncoderRunResult &result, const FailureContext &context);

/// A fault the encoder reported although it ended well (ffmpeg exits 0 after "Error writing
/// trailer … No space left on device"); empty when its words show none.
QString faultDespiteSuccess(const QStringList &messageLines);

} // namespace FailureReason
