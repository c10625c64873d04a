#include "cli/ConvertMode.h"

#include "cli/CommandLineOptions.h"
#include "cli/PrintLine.h"
#include "cli/TerminalHost.h"
#include "engine/batch/BatchJob.h"
#include "engine/batch/ConvertCommand.h"
#include "engine/outputs/OutputLayout.h"
#include "engine/run/RunFlags.h"
#include "engine/batch/RunReport.h"
#include "platform/TerminationSignals.h"

// The run itself, to its end: 0 when every file of the share was converted or skipped as done.
int ConvertMode::convert(TerminalHost &host, ConvertCommand &command, RunFlags &flags)
{
    LibraryCommandLine &library = m_options.library;
    // Every share refuses a layout that fails anywhere in the whole list, not only in its own.
    if (library.shard()) {
        if (!command.captureSettings(host)) {
            printErr(command.message());
            return 1;
        }
        ConversionSettings settings = command.settings();
        settings.strFormat = host.profileStrings().outputFormat;
        const QString problem = OutputLayout(settings, [&host](const QString &path) {
                                    return host.recordedAt(path);
                                }).problem(m_listed.runSources());
        if (!problem.isEmpty()) {
            printErr(problem);
            return 1;
        }
    }
    QString reportProblem;
    if (!library.openReport(&reportProblem)) {
        printErr(reportProblem);
        return 1;
    }
    host.setReport(library.report());

    // Being ended from outside is a stop, with the partial file kept or deleted as
    // --delete-partial says; the handler sets the stop itself, as nothing here runs an event
    // loop while the run goes on.
    TerminationSignals termination(flags.m_bStopRequested, flags.m_bStopWithoutAsking,
                                   TerminationSignals::Partial::AsStop);

    const ConvertCommand::Outcome outcome = command.OnConvert(host);
    if (outcome != ConvertCommand::Outcome::Started) {
        printErr(command.message());
        return 1;
    }
    // A start discards an earlier stop request: one that came while the run was being set up
    // is made again.
    if (termination.anyReceived())
        flags.m_bStopRequested.store(1);
    command.waitForRun();
    const BatchJob *run = command.lastRun();
    const bool allConverted = run && !run->stopped() && run->failures().isEmpty() &&
                              run->convertedCount() + run->skippedCount() == m_sources.count();
    // The conversions stand; whatever collects the report must still learn it is not whole.
    if (const RunReport *report = library.report(); report && report->lostLines() > 0) {
        printErr(report->writeProblem());
        return 1;
    }
    return allConverted ? 0 : 1;
}
