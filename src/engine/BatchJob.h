#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "engine/ConversionSettings.h"
#include "engine/EncoderRunner.h"

class ConversionHost;
struct RunFlags;

/**
 * One conversion run over the source list, from the selected entry (the first when none is
 * selected) to the end, asking for the number of entries again before every entry so that
 * files added during the run are converted too. Runs on its own thread; everything it shows
 * goes through the host. Its last act is to clear the run flag.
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
    bool stopped() const { return m_stopped; }

    static QString cancelQuestion();
    static QString completedMessage();
    /// The end-of-run message when some files failed.
    static QString failureReport(const QList<Failure> &failures);

private:
    ConversionHost &m_host;
    RunFlags &m_flags;
    ConversionSettings m_settings;
    int m_stopGraceMs = 3000;
    int m_converted = 0;
    bool m_stopped = false;
    QList<Failure> m_failures;
    /// The output files of this run so far, so that two sources of one name never share one.
    QSet<QString> m_outputsOfRun;
};
