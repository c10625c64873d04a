#pragma once

#include <optional>

#include <QString>

/// One entry of the source list as a run sees it.
struct BatchSource
{
    QString path;
    int durationSeconds = 0;
};

/// The three per-source texts, copied together under the lock their writers take.
struct ProfileStringsCopy
{
    QString outputFormat;
    QString videoCodecArgs;
    QString audioCodecArgs;
};

/// The looks of the Convert button.
enum class ConvertLook { Idle, Running };

/**
 * What a conversion run needs from the program around it: the source list, the profile
 * strings, the progress display, the Convert button and the questions to the user. The main
 * window implements it (every call carried out on its own thread, the run waiting for each);
 * the command line implements it for a terminal.
 *
 * All calls come from the run's worker thread.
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

    virtual void showProgress(bool visible) = 0;
    /// A new file starts: the bar runs from 0 to maximum (whole seconds of the source).
    /// fileNumber counts from 1; fileCount is the number of files of this run so far.
    virtual void startProgress(int maximum, int fileNumber, int fileCount) = 0;
    virtual void setProgressPosition(int seconds) = 0;

    virtual void setConvertLook(ConvertLook look) = 0;

    /// Asks a Yes/No question without blocking the rest of the program; true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    /// Tells the user something; `problem` chooses a warning over a plain note.
    virtual void tell(const QString &text, bool problem) = 0;
};
