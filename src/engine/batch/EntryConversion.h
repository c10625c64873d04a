#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/BatchSource.h"
#include "engine/ConversionSettings.h"
#include "engine/batch/ConversionHost.h"
#include "engine/measure/EntryMeasurement.h"
#include "engine/outputs/OutputClaims.h"
#include "engine/plan/EncodePlan.h"
#include "engine/plan/PlanRequest.h"
#include "engine/run/EncoderRunner.h"
#include "engine/run/RunFlags.h"

class QTemporaryDir;

/**
 * One entry's conversion, from the name its run chose for the output to the output settled
 * under it. It holds the name's claim and the work file the output is written to, and runs
 *
 *     measure → plan → run → check → plan again with what it learnt
 *
 * until the output is written and checked, the entry has failed, or it is stopped:
 * - measurements look at the source first; what they find is fed to every plan;
 * - a plan that keeps files on the way (the passes' logs, a cut's stretches) gets a folder of
 *   the entry's own and is made again with it;
 * - a run that fails where the plan has another way is planned again with that way excluded
 *   and goes on from the step that failed (a copy made in process that the libraries refuse is
 *   made by the encoder, whose arguments write the same file);
 * - a check that finds the output over its size limit plans again at a lower rate and runs the
 *   last pass again.
 *
 * A stopped entry keeps its claim and its work file: the run asks about every partial file at
 * once and lets go of them then. Every other end lets go of both.
 */
class EntryConversion final
{
public:
    /// The entry as its run named its output.
    struct Entry
    {
        BatchSource source;
        ConversionSettings settings; ///< as they were when the entry started
        QString outputPath;          ///< the name chosen for the output
        /// The name is held for this entry; a refused name may be another entry's.
        bool holdsClaim = true;
        /// The file under the name when it was chosen may be replaced.
        bool replacesExisting = false;
        /// How the entry ends without being converted, as decided when its name was chosen
        /// (left alone, or done already); told once the source is found to be there.
        std::optional<EntryOutcome> decided = std::nullopt;
    };

    /// The claims the run's entries share, and the lock every use of them is taken under.
    struct Claims
    {
        OutputClaims &claims;
        std::mutex &mutex;
    };

    /// What the loop learnt of the entry, fed to every plan made after it.
    struct Learnt
    {
        QList<Measured> measured;
        /// Where the passes keep their logs: a stand-in until a plan needs the entry's folder.
        QString passLogPrefix;
        /// The size check's lowering of the rate, and how often it lowered it.
        double rateScale = 1.0;
        int sizeRetries = 0;
        /// Why the copy made in process failed; the encoder makes the copies once it is set.
        QString inProcessCopyRefused;
    };

    /// One step as it was carried out.
    struct Ran
    {
        enum class Way { InProcessCopy, Encoder };
        Way way = Way::Encoder;
        QStringList arguments; ///< the step's arguments, whichever way made it
        QString failure;       ///< why it did not end well; empty when it did
    };

    EntryConversion(Entry entry, ConversionHost &host, RunFlags &flags, Claims claims);
    ~EntryConversion();

    void addMeasurement(std::shared_ptr<EntryMeasurement> measurement);
    /// Sets up every encoder runner of the entry (stop grace, speed and finishing callbacks).
    void setRunnerSetup(std::function<void(EncoderRunner &)> setup);
    /// Called with how far the entry has come, in seconds of the source over all its steps.
    void setProgressCallback(std::function<void(double seconds)> callback);

    /// The whole conversion; blocks until it has ended.
    EntryOutcome run();

    /// The file the output is written to before it goes to its name; empty before it is made.
    const QString &workPath() const { return m_workPath; }
    const Learnt &learnt() const { return m_learnt; }
    const QList<Ran> &runs() const { return m_runs; }
    /// The plan the last run was made from.
    const EncodePlan &plan() const { return m_plan; }

private:
    enum class Next { Plan, Run, Check, Finish, Stop };

    /// The source's checks, an end decided beforehand, the work file: true when the entry
    /// goes on to be converted.
    bool begin();
    Next measure();
    Next makePlan();
    Next runSteps();
    /// Makes the step at `at` in process; base: the seconds of the steps before it.
    Next copyInProcess(int at, double base);
    /// Runs the steps from `at` that start together; moves `at` to the last of them.
    Next runGroup(int &at, double base);
    Next check();
    EntryOutcome finish();
    EntryOutcome finishWritten(EntryOutcome outcome);
    bool moveIntoPlace(QString &outputPath, QString *reason);
    PlanRequest request() const;
    void release();

    Entry m_entry;
    ConversionHost &m_host;
    RunFlags &m_flags;
    Claims m_claims;
    std::vector<std::shared_ptr<EntryMeasurement>> m_measurements;
    std::function<void(EncoderRunner &)> m_setup;
    std::function<void(double)> m_progress;

    EntryOutcome m_outcome;
    QString m_workPath;
    std::unique_ptr<QTemporaryDir> m_workFolder;
    Learnt m_learnt;
    PlanRequest m_request; ///< what the last plan was made from
    EncodePlan m_plan;
    /// The step the next run starts at; LastStep: the plan's last, however many it has.
    int m_from = 0;
    bool m_lastRanInProcess = false;
    QList<Ran> m_runs;

    static constexpr int LastStep = -1;
};
