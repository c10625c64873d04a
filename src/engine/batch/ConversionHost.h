#pragma once

#include <atomic>

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "engine/BatchSource.h"

/// The three per-source texts, copied together under the lock their writers take.
struct ProfileStringsCopy
{
    QString outputFormat;
    QString videoCodecArgs;
    QString audioCodecArgs;
};

/// What the progress display says besides the bar: which files of the run are being
/// converted (numbers from 1), of how many, and the time the whole run still needs.
struct ProgressDetails
{
    QList<int> fileNumbers;
    int fileCount = 0;
    int secondsLeft = -1; ///< -1 while it cannot be told
    double speed = 0;     ///< the encoders' speeds together, in times real time; 0 unknown
};

/// The looks of the Convert button.
enum class ConvertLook { Idle, Running };

/// What becomes of a file at an output's final name that is not this program's output of the
/// entry with these settings: kept, with the output written as "name (1).ext" beside it; kept,
/// with the entry left unconverted; or replaced by the output.
enum class ExistingChoice { KeepBoth, Skip, Replace };

struct ExistingAnswer
{
    ExistingChoice choice = ExistingChoice::KeepBoth;
    /// The same for every other such file of the run, which is then not asked about.
    bool forAll = false;
};

/**
 * What a conversion run needs from the program around it: the source list, the profile
 * strings, the progress display, the Convert button and the questions to the user. The main
 * window implements it (every call carried out on its own thread, the run waiting for each);
 * the command line implements it for a terminal.
 *
 * Calls come from the run's worker threads (one at a time: the run serialises them).
 */
class ConversionHost
{
public:
    virtual ~ConversionHost() = default;

    virtual int sourceCount() = 0;
    /// The selected entry, or -1 when none is selected.
    virtual int selectedSource() = 0;
    /// Selects an entry for the user to see; the preview does not follow this selection.
    virtual void selectSource(int position) = 0;
    /// The entry at a position; nothing when it is gone (the list changed meanwhile).
    virtual std::optional<BatchSource> sourceAt(int position) = 0;

    virtual ProfileStringsCopy profileStrings() = 0;

    /// The paths of every entry, so that no output lands on a source of the list.
    virtual QStringList sourcePaths()
    {
        QStringList paths;
        for (int i = 0; i < sourceCount(); ++i) {
            if (const std::optional<BatchSource> s = sourceAt(i))
                paths << s->path;
        }
        return paths;
    }
    /// Reads a written file back (the in-process probe); unknown facts when it cannot.
    virtual SourceFacts inspect(const QString &path) = 0;
    /// An entry's conversion begins.
    virtual void entryStarted(int position) { Q_UNUSED(position); }
    /// How far an entry's conversion is, in percent of the entry (all its passes).
    virtual void entryProgress(int position, int percent)
    {
        Q_UNUSED(position);
        Q_UNUSED(percent);
    }
    /// An entry has ended: converted, failed or stopped.
    virtual void entryFinished(int position, const EntryOutcome &outcome)
    {
        Q_UNUSED(position);
        Q_UNUSED(outcome);
    }

    virtual void showProgress(bool visible) = 0;
    /// Other files are being converted now: the bar runs from 0 to maximum and spans the
    /// whole run, so it never goes back; it stays where it is until the next position.
    /// fileNumber is the first file being converted (counting from 1); fileCount is the
    /// number of files of this run so far.
    virtual void startProgress(int maximum, int fileNumber, int fileCount) = 0;
    /// How far the whole run has come, from 0 to the maximum of startProgress.
    virtual void setProgressPosition(int position) = 0;
    /// The "i/n" of the files being converted, their speed and the time left.
    virtual void setProgressDetails(const ProgressDetails &details) { Q_UNUSED(details); }

    /// A stop has reached the encoders and they are finishing their files so that the kept
    /// parts play, which takes a while for a large file: the progress display says so (text)
    /// instead of a progress, until the run ends.
    virtual void showFinishing(const QString &text) { Q_UNUSED(text); }

    virtual void setConvertLook(ConvertLook look) = 0;

    /// Asks a Yes/No question without blocking the rest of the program; true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    /// Asks what to do with a file in the way of an entry's output (at its final name, and not
    /// written by this program from that entry with these settings); the run waits for the
    /// answer. Without anyone to ask, both are kept.
    /// A stop requested before the answer comes (stopRequested set) skips the entry, which
    /// changes nothing on disk: the run never waits on a question nobody is there to answer.
    virtual ExistingAnswer askExisting(const QString &sourcePath, const QString &outputPath,
                                       const std::atomic<int> &stopRequested)
    {
        Q_UNUSED(sourcePath);
        Q_UNUSED(outputPath);
        Q_UNUSED(stopRequested);
        return {ExistingChoice::KeepBoth, true};
    }
    /// Tells the user something; `problem` chooses a warning over a plain note.
    virtual void tell(const QString &text, bool problem) = 0;

    /// When a file was recorded, as its tags say; invalid when it does not say (the file's own
    /// date then stands in).
    virtual QDateTime recordedAt(const QString &path)
    {
        Q_UNUSED(path);
        return {};
    }
};
