// How a run with fixed output names (folder trees, name patterns, resuming) names and
// settles its entries.
#include "engine/BatchJob.h"

#include <QDir>
#include <QFileInfo>

#include "engine/DoneOutput.h"
#include "engine/OutputLayout.h"

// Called with m_mutex held, in the list's order.
QString BatchJob::chooseOutput(Slot &slot)
{
    if (!m_settings.library.fixedNames()) {
        QString folder = m_settings.strOutputFolder;
        const QString under =
                m_settings.library.keepFolders
                        ? OutputLayout::relativeFolder(slot.source.path, slot.source.addedFrom)
                        : QString();
        if (!under.isEmpty()) {
            folder = QDir::toNativeSeparators(QDir::cleanPath(folder + QLatin1Char('/') + under));
            QDir().mkpath(folder);
        }
        return m_claims.choose(folder, slot.source.path, m_settings.strFormat, true);
    }
    const OutputLayout layout(m_settings,
                              [this](const QString &path) { return m_host.recordedAt(path); });
    const QString path = layout.outputPath(slot.source);
    // The claim lives beside the output, so a kept folder must be there before it is taken;
    // one that cannot be made fails the entry when its work file cannot be made either.
    QDir().mkpath(QFileInfo(path).path());
    switch (m_claims.claimExact(path)) {
    case OutputClaims::Exact::Ours:
        break;
    case OutputClaims::Exact::Source:
        slot.refusal = QStringLiteral("its output would replace a file of the list");
        break;
    case OutputClaims::Exact::Chosen:
        slot.refusal = QStringLiteral("another entry of the list has the same output name");
        break;
    case OutputClaims::Exact::LiveOther:
        slot.refusal = QStringLiteral("another copy of the program is converting it");
        slot.refusalSkips = true;
        break;
    }
    return path;
}

// On the entry's own thread, once its name is held: what becomes of an entry that is not
// converted; nothing for one that is.
std::optional<EntryOutcome> BatchJob::libraryOutcome(Slot &slot, const EntryOutcome &outcome)
{
    EntryOutcome settled = outcome;
    if (!slot.refusal.isEmpty()) {
        settled.state =
                slot.refusalSkips ? EntryOutcome::State::Skipped : EntryOutcome::State::Failed;
        settled.reason = slot.refusal;
        if (!slot.refusalSkips)
            settled.outputPath.clear();
        return settled;
    }
    // Judged only under the claim: an output another process has just finished is judged
    // once it is complete, never while it is being renamed into place.
    if (!slot.settings.library.skipDone || !QFileInfo::exists(slot.outputPath))
        return std::nullopt;
    const SourceFacts written = m_host.inspect(slot.outputPath);
    const DoneOutput::Verdict verdict =
            DoneOutput::judge(slot.source, slot.outputPath, written, slot.settings);
    if (!verdict.done)
        return std::nullopt;
    settled.state = EntryOutcome::State::Skipped;
    settled.reason = verdict.reason;
    settled.output = written;
    settled.outputBytes = QFileInfo(slot.outputPath).size();
    return settled;
}
