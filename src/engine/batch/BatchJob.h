#pragma once

#include <condition_variable>
#include <thread>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <QList>
#include <QString>

#include "engine/batch/ConversionHost.h"
#include "engine/ConversionSettings.h"
#include "engine/run/EncoderRunner.h"
#include "engine/batch/BatchProgress.h"
#include "engine/outputs/OutputClaims.h"

#include "engine/run/RunFlags.h"

/**
 * One conversion run over the source list, from the selected entry (the first when none is
 * selected) to the end, asking for the number of entries again before every entry so that
 * files added during the run are converted too. Runs on its own thread; everything it shows
 * goes through the host. Its last act is to clear the run flag.
 *
 * Small conversions run side by side where that finishes the batch sooner (ParallelRule);
 * the report, the "i/n" and the question about partial files stay in the list's order, and a
 * stop ends every encoder of the run.
 *
 * Every output is written under a work name beside its final name and renamed into place only
 * once the encoder has ended well and the file reads back, so a failed, stopped or cut-off
 * encode never leaves a broken file under the final name. A partial file kept after a stop
 * goes to a name of its own ("name (partial).ext"), never over a complete one, and only when it
 * reads back. The output's name stays claimed until its file is settled.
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

    /// How long the encoder gets to empty its buffers after a stop, besides the time the size
    /// of its file adds (tests shorten it).
    void setStopGraceMs(int ms) { m_stopGraceMs = ms; }
    /// At most this many encoders at once; 0 leaves it to the rule of picture size and cores.
    void setEncodersAtOnce(int count) { m_encodersAtOnce = count; }
    /// The cores the rule counts with (tests pretend other machines).
    void setCores(int cores) { m_cores = cores; }

    // What the run did, for whoever waits for it (the command line).
    int convertedCount() const { return m_converted; }
    /// Entries left alone: done already, or being converted by another process.
    int skippedCount() const { return m_skipped; }
    const QList<Failure> &failures() const { return m_failures; }
    const QList<Failure> &notes() const { return m_notes; }
    bool stopped() const { return m_stopped; }

    static QString cancelQuestion();
    /// What the progress display says while stopped encoders finish their files.
    static QString finishingText(int files);
    /// The bar's steps: it spans the whole run in thousandths.
    static constexpr int BarSteps = 1000;
    static QString completedMessage();
    /// The end-of-run message when some files failed; notes follow the failures.
    static QString failureReport(const QList<Failure> &failures, const QList<Failure> &notes = {});
    /// "Converting completed." with what is worth saying about converted files.
    static QString completedReport(const QList<Failure> &notes);

private:
    /// One entry being converted on a thread of its own.
    struct Slot
    {
        int position = 0;
        int fileNumber = 0;
        BatchSource source;
        ConversionSettings settings; ///< as they were when the entry started
        RunFlags *flags = nullptr;
        EntryOutcome outcome;
        QString outputPath; ///< the name claimed for the output
        QString workPath; ///< what the output was written to, once the entry has ended
        int percentShown = -1;
        bool done = false;
        std::thread thread;
        /// Why the entry is not converted, decided when its name was chosen.
        QString refusal;
        bool refusalSkips = false;
        /// Left alone for a file in the way of its output, which is not the entry's output.
        bool leftForOthersFile = false;
        /// The file at the output's name, judged when the name was chosen: this program's
        /// output of the entry with these settings, and what it read back as.
        bool existingIsDone = false;
        /// The file there when the name was chosen may be replaced (the entry's own, or the
        /// user said so); any other file under the name is kept.
        bool replacesExisting = false;
        QString existingReason;
        SourceFacts existing;
    };

    /// The run over the list as it goes: the entries being converted, those stopped, and
    /// the position of the next.
    struct Schedule
    {
        std::list<Slot> active;
        std::list<Slot> stopped;
        bool stopping = false;
        bool listEnded = false;
        int position = 0;
    };

    void takeEnded(Schedule &run);
    bool startNext(Schedule &run);
    void startSlot(Slot &slot, int position, const BatchSource &source);
    void endRun(std::list<Slot> &stopped);
    /// Converts the slot's entry on its own thread (EntryConversion).
    void runSlot(Slot &slot);
    /// Sets up a runner of the slot's as every runner of an entry is.
    void prepareRunner(EncoderRunner &runner, const Slot &slot);
    void settleStopped(std::list<Slot> &stopped);
    void record(const Slot &slot);
    void refreshSourcePaths();
    int encodersAtOnceFor(const BatchSource &source) const;
    void showRunning();
    void showPosition();
    void showFinishing();
    void reportProgress(int fileNumber, double entrySeconds);
    QString chooseOutput(Slot &slot);
    void settleExisting(Slot &slot);
    std::optional<EntryOutcome> libraryOutcome(const Slot &slot) const;

    ConversionHost &m_host;
    RunFlags &m_flags;
    ConversionSettings m_settings;
    int m_stopGraceMs = EncoderRunner::DefaultStopGraceMs;
    int m_encodersAtOnce = 0;
    int m_cores = 0;
    int m_converted = 0;
    bool m_stopped = false;
    QList<Failure> m_failures;
    QList<Failure> m_notes;
    std::map<int, Failure> m_failuresAt; ///< by list position, so the report keeps the order
    std::map<int, Failure> m_notesAt;

    // Shared by the entries' threads: the claims, the progress, the host's calls, the slots.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    OutputClaims m_claims;
    BatchProgress m_progress;
    int m_firstPosition = 0;
    int m_knownSourceCount = -1;
    std::map<int, Slot *> m_slotsByNumber; ///< the entries being converted, by file number
    std::list<std::unique_ptr<RunFlags>> m_slotFlags;
    QList<int> m_shownRunning;
    int m_shownSecondsLeft = -2;
    double m_shownSpeed = -1;
    int m_shownPosition = -1;
    bool m_finishing = false; ///< stopped encoders are finishing: no progress is shown any more
    int m_skipped = 0;
    /// The answer about files in the way of outputs, once it stands for the rest of the run.
    std::optional<ExistingChoice> m_existingForAll;
};
