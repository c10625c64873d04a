#pragma once

#include <QString>

#include "engine/BatchSource.h"
#include "engine/ConversionSettings.h"
#include "engine/SourceFacts.h"

/**
 * Whether an output already on disk is this source converted with these settings, so that a
 * run that resumes a library leaves it alone: it reads back, it holds what the source had
 * (a picture, sound, nearly its whole length), and it meets the profile by the same proof a
 * finished conversion gets (TargetFit::outputMismatches), at the picture size the plan makes
 * of this source. A partial file never counts: a stopped run keeps those under names of their
 * own, and one cut short or damaged after its header is found by reading the media
 * (OutputWholeness), not the header alone.
 */
namespace DoneOutput {

struct Verdict
{
    bool done = false;
    /// done: why it counts as converted; otherwise why it is converted again (empty when
    /// there is no output at all).
    QString reason;
};

/// How much of an output is read. Media: its media too (OutputWholeness), as a run reads it
/// before it leaves a file alone. Header: the probe's facts alone, for a forecast that must
/// stay quick (the list's notes, made again on every change of the options).
enum class Reading { Media, Header };

/// `written`: the output read back (unknown facts when it is not there or cannot be read).
Verdict judge(const BatchSource &source, const QString &outputPath, const SourceFacts &written,
              const ConversionSettings &settings, Reading reading = Reading::Media);

} // namespace DoneOutput
