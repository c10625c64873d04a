#pragma once

#include <QString>

#include "engine/BatchSource.h"
#include "engine/ConversionSettings.h"
#include "engine/outputs/DoneOutput.h"
#include "engine/SourceFacts.h"

/**
 * Whether a file already at an entry's output name is that entry's output with these
 * settings, by the proof a resumed run gives (DoneOutput), with a cut entry's output as long
 * as its stretches. Only such a file is replaced (or, resuming, left as done) without asking:
 * any other file there is the user's.
 */
namespace ExistingOutput {

DoneOutput::Verdict judge(const BatchSource &source, const QString &outputPath,
                          const SourceFacts &written, const ConversionSettings &settings,
                          DoneOutput::Reading reading = DoneOutput::Reading::Media);

/// Whether the file is this entry's own output by what its header says (the profile's
/// streams, this source's length and picture), whole or not: a cut-short or damaged output of
/// the entry's own is made again in its place, never kept beside the new one as the user's.
bool isOwn(const BatchSource &source, const QString &outputPath, const SourceFacts &written,
           const ConversionSettings &settings);

} // namespace ExistingOutput
