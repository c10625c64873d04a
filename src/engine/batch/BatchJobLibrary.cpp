// How a run with fixed output names (folder trees, name patterns, resuming) names and
// settles its entries.
#include "engine/batch/BatchJob.h"

#include <QDir>
#include <QFileInfo>

#include "engine/outputs/ExistingOutput.h"
#include "engine/outputs/OutputLayout.h"
#include "platform/PlatformPaths.h"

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

// Called with m_mutex held, in the list's order, once the output's name is held: a file
// already at that name that is the entry's own output (as a resumed run tells it) is replaced
// or, resuming, left as it is; any other file is replaced only when the user says so.
void BatchJob::settleExisting(Slot &slot)
{
    const QString path = slot.outputPath;
    if (!slot.refusal.isEmpty() || !(QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        return;
    slot.existing = m_host.inspect(path);
    const DoneOutput::Verdict verdict =
            ExistingOutput::judge(slot.source, path, slot.existing, slot.settings);
    slot.existingIsDone = verdict.done;
    slot.existingReason = verdict.reason;
    slot.replacesExisting =
            verdict.done || ExistingOutput::isOwn(slot.source, path, slot.existing, slot.settings);
    if (slot.replacesExisting)
        return;
    ExistingChoice choice = ExistingChoice::KeepBoth;
    if (m_existingForAll) {
        choice = *m_existingForAll;
    } else {
        const ExistingAnswer answer = m_host.askExisting(slot.source.path, path, m_flags.m_bStopRequested);
        choice = answer.choice;
        if (answer.forAll)
            m_existingForAll = choice;
    }
    switch (choice) {
    case ExistingChoice::Replace:
        slot.replacesExisting = true;
        break;
    case ExistingChoice::KeepBoth:
        m_claims.release(path);
        slot.outputPath = m_claims.chooseNumbered(path);
        break;
    case ExistingChoice::Skip:
        m_claims.release(path);
        slot.refusal = QStringLiteral("%1 was already there and is kept")
                               .arg(PlatformPaths::fileName(path));
        slot.refusalSkips = true;
        slot.leftForOthersFile = true;
        break;
    }
}

// On the entry's own thread, once its name is held: what becomes of an entry that is not
// converted; nothing for one that is.
std::optional<EntryOutcome> BatchJob::libraryOutcome(const Slot &slot) const
{
    EntryOutcome settled;
    settled.sourcePath = slot.source.path;
    settled.outputPath = slot.outputPath;
    if (!slot.refusal.isEmpty()) {
        settled.state =
                slot.refusalSkips ? EntryOutcome::State::Skipped : EntryOutcome::State::Failed;
        settled.reason = slot.refusal;
        if (!slot.refusalSkips || slot.leftForOthersFile)
            settled.outputPath.clear();
        return settled;
    }
    // Judged when the name was claimed (settleExisting): an output another process has just
    // finished is judged once it is complete, never while it is being renamed into place.
    if (!slot.settings.library.skipDone || !slot.existingIsDone)
        return std::nullopt;
    settled.state = EntryOutcome::State::Skipped;
    settled.reason = slot.existingReason;
    settled.output = slot.existing;
    settled.outputBytes = QFileInfo(slot.outputPath).size();
    return settled;
}
