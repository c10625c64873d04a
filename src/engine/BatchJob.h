#pragma once

#include <QList>
#include <QString>

#include "engine/ConversionHost.h"
#include "engine/ConversionSettings.h"
#include "engine/EncoderRunner.h"
#include "engine/OutputClaims.h"

struct RunFlags;

/**
 * One conversion run over the source list, from the selected entry (the first when none is
 * selected) to the end, asking for the number of entries again before every entry so that
 * files added during the run are converted too. Runs on its own thread; everything it shows
 * goes through the host. Its last act is to clear the run flag.
 *
 * Every output is written under a work name beside its final name and renamed into place only
 * once the encoder has ended well and the file reads back, so a failed, stopped or cut-off
 * encode never leaves a broken file under the final name.
 */
class BatchJob final
{
public:
    struct Failure
    {
        QString fileName;
        QString reason;
    };

    /// settings: the options captured when the run started; the three per-source texts are
    /// taken from the host for every entry.
    BatchJob(ConversionHost &host, RunFlags &flags, const ConversionSettings &settings);

    /// The whole run; returns when it is over and m_bConverting is 0 again.
    void ConvertThreadProc();

    /// How long the encoder gets to finish its file after a stop (tests shorten it).
    void setStopGraceMs(int ms) { m_stopGraceMs = ms; }

    // What the run did, for whoever waits for it (the command line).
    int convertedCount() const { return m_converted; }
    const QList<Failure> &failures() const { return m_failures; }
    const QList<Failure> &notes() const { return m_notes; }
    bool stopped() const { return m_stopped; }

    static QString cancelQuestion();
    static QString completedMessage();
    /// The end-of-run message when some files failed; notes follow the failures.
    static QString failureReport(const QList<Failure> &failures, const QList<Failure> &notes = {});
    /// "Converting completed." with what is worth saying about converted files.
    static QString completedReport(const QList<Failure> &notes);

private:
    EntryOutcome convertEntry(const BatchSource &source, EncoderRunner &runner);
    EntryOutcome finishStopped(EntryOutcome outcome, const QString &workPath);
    EntryOutcome finishWritten(EntryOutcome outcome, const BatchSource &source, const QString &workPath);
    void refreshSourcePaths();

    ConversionHost &m_host;
    RunFlags &m_flags;
    ConversionSettings m_settings;
    int m_stopGraceMs = 3000;
    int m_converted = 0;
    bool m_stopped = false;
    QList<Failure> m_failures;
    QList<Failure> m_notes;
    OutputClaims m_claims;
    int m_knownSourceCount = -1;
    int m_passLogs = 0;
    // The progress of the step being run, as a part of the entry's bar.
    int m_entrySeconds = 0;
    double m_stepBase = 0;
    double m_stepShare = 1;
};
