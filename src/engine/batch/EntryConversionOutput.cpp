// How an entry's written output is settled: read back, renamed to its final name, and what it
// lasts set against what the source claimed.
#include "engine/batch/EntryConversion.h"

#include <algorithm>

#include <QFileInfo>

#include "engine/cut/CutRanges.h"
#include "platform/FileIdentity.h"
#include "platform/PlatformPaths.h"

namespace {

// An output this much shorter than the length the probe found means the source ends early.
constexpr double ShortOutputShare = 0.9;
constexpr qint64 ShortOutputSlackMs = 2000;

QString lengthText(qint64 ms)
{
    const qint64 s = (ms + 500) / 1000;
    return s < 120 ? QStringLiteral("%1 s").arg(s)
                   : QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

} // namespace

EntryOutcome EntryConversion::finishWritten(EntryOutcome outcome)
{
    const BatchSource &source = m_entry.source;
    const QString folder = QFileInfo(outcome.outputPath).path();
    if (!QFileInfo(folder).isDir()) {
        outcome.reason = QStringLiteral("the output folder is gone");
        return outcome;
    }
    if (!QFileInfo::exists(m_workPath) || QFileInfo(m_workPath).size() == 0) {
        outcome.reason = QStringLiteral("the encoder wrote no output");
        return outcome;
    }
    const SourceFacts written = m_host.inspect(m_workPath);
    if (!written.known || (!written.hasVideo && !written.hasAudio)) {
        outcome.reason = QStringLiteral("the output could not be read back");
        return outcome;
    }
    QString reason;
    if (!moveIntoPlace(outcome.outputPath, &reason)) {
        outcome.reason = reason;
        return outcome;
    }
    if (!QFileInfo::exists(outcome.outputPath)) {
        outcome.reason = QStringLiteral("the output folder is gone");
        return outcome;
    }
    outcome.state = EntryOutcome::State::Converted;
    outcome.output = written;
    outcome.outputBytes = QFileInfo(outcome.outputPath).size();
    qint64 expected = source.facts.durationMs > 0 ? source.facts.durationMs
                                                  : qint64(source.durationSeconds) * 1000;
    if (!source.cuts.isEmpty())
        expected = CutRanges::lengthMs(CutRanges::within(source.cuts, source.facts.durationMs));
    // The output's longest stream: a damaged picture may end early while the sound decodes
    // to the end, and then the source is whole.
    const qint64 lasts = std::max(written.durationMs, written.fileDurationMs);
    if (expected > 0 && lasts > 0 && lasts < expected * ShortOutputShare - ShortOutputSlackMs)
        outcome.note = QStringLiteral("the output lasts %1, but the source claimed %2: the source "
                                      "may be cut short")
                               .arg(lengthText(lasts), lengthText(expected));
    return outcome;
}

// The output checked out and goes to its final name. Only the file judged when the name was
// chosen may be replaced; one that came under the name while the output was being written is
// kept, and the output goes beside it.
bool EntryConversion::moveIntoPlace(QString &outputPath, QString *reason)
{
    if (m_entry.replacesExisting)
        return FileIdentity::replace(m_workPath, outputPath, reason);
    const QString chosen = outputPath;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const FileIdentity::Outcome moved = FileIdentity::moveToNew(m_workPath, outputPath, reason);
        std::lock_guard lock(m_claims.mutex);
        // The chosen name's claim is let go with the entry; one taken here, once settled.
        if (outputPath != chosen)
            m_claims.claims.release(outputPath);
        if (moved != FileIdentity::Outcome::Taken)
            return moved == FileIdentity::Outcome::Done;
        outputPath = m_claims.claims.chooseNumbered(chosen);
    }
    if (reason)
        *reason = QStringLiteral("every name beside %1 is taken")
                          .arg(PlatformPaths::fileName(chosen));
    return false;
}
