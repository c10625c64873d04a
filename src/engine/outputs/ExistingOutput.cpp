/*
 * Judges a file already at an output name by handing it to DoneOutput, with a cut source's
 * duration first set to the length its cuts leave.
 */
#include "engine/outputs/ExistingOutput.h"

#include "engine/cut/CutRanges.h"

namespace ExistingOutput {

DoneOutput::Verdict judge(const BatchSource &source, const QString &outputPath,
                          const SourceFacts &written, const ConversionSettings &settings,
                          DoneOutput::Reading reading)
{
    BatchSource asWritten = source;
    // Cuts that leave stretches of 10 s and 5 s make 15000 ms, whatever the source's own length.
    if (!source.cuts.isEmpty())
        asWritten.facts.durationMs =
                CutRanges::lengthMs(CutRanges::within(source.cuts, source.facts.durationMs));
    return DoneOutput::judge(asWritten, outputPath, written, settings, reading);
}

bool isOwn(const BatchSource &source, const QString &outputPath, const SourceFacts &written,
           const ConversionSettings &settings)
{
    return ExistingOutput::judge(source, outputPath, written, settings, DoneOutput::Reading::Header).done;
}

} // namespace ExistingOutput
