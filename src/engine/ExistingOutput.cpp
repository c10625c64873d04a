/*
 * Judges an output already on disk against its source, with a cut source counted as only as long
 * as its ranges.
 */
#include "engine/ExistingOutput.h"

#include "engine/cut/CutRanges.h"

namespace ExistingOutput {

DoneOutput::Verdict judge(const BatchSource &source, const QString &outputPath,
                          const SourceFacts &written, const ConversionSettings &settings)
{
    // Changed as a copy; the caller's source keeps its full duration.
    BatchSource asWritten = source;
    if (!source.cuts.isEmpty())
        asWritten.facts.durationMs =
                CutRanges::lengthMs(CutRanges::within(source.cuts, source.facts.durationMs));
    return DoneOutput::judge(asWritten, outputPath, written, settings);
}

} // namespace ExistingOutput
