#pragma once

#include <cstdio>
#include <functional>

#include <QList>
#include <QString>

#include "engine/batch/ConversionHost.h"
#include "engine/batch/ConvertCommand.h"
#include "engine/batch/RunReport.h"

class EntryList;
class ProfileSession;

/**
 * A conversion run in a terminal: the entries of the files named on the command line (an
 * EntryList, as the window's) stand for the source list, the profile session for the option pages, and a progress line for the bar (one per
 * change of the files being converted). It answers the question after a stop itself (delete
 * the partial file or keep it); nothing about the progress follows that answer, nor a failed
 * file.
 */
class TerminalHost final : public ConversionHost, public ConvertCommand::Form
{
public:
    TerminalHost(ProfileSession &session, const EntryList &sources,
                 const QString &outputFolder, bool deletePartial);

    // ConvertCommand::Form
    int sourceCount() override;
    QString outputFolder() override;
    QString optionText(ConvertCommand::Option option) override;
    bool mayCopyVideo() override;
    bool mayCopyAudio() override;
    /// Copying streams that already fit is on unless the user turned it off (--no-copy).
    void setCopyFitting(bool on) { m_copyFitting = on; }
    EncoderSpeed speed() override { return m_speed; }
    void setSpeed(EncoderSpeed speed) { m_speed = speed; }
    TrackChoice trackChoice() override { return m_tracks; }
    void setTrackChoice(const TrackChoice &choice) { m_tracks = choice; }
    PictureChoices picture() override { return m_picture; }
    void setPicture(const PictureChoices &choices) { m_picture = choices; }

    // ConversionHost
    int selectedSource() override { return -1; }
    void selectSource(int position) override;
    std::optional<BatchSource> sourceAt(int position) override;
    ProfileStringsCopy profileStrings() override;
    SourceFacts inspect(const QString &path) override;
    void showProgress(bool visible) override;
    void startProgress(int maximum, int fileNumber, int fileCount) override;
    void setProgressPosition(int position) override;
    void setProgressDetails(const ProgressDetails &details) override;
    void entryFinished(int position, const EntryOutcome &outcome) override;
    void showFinishing(const QString &text) override;
    void setConvertLook(ConvertLook) override {}
    bool askYesNo(const QString &text) override;
    /// As --existing says, for every file in the way of an output.
    ExistingAnswer askExisting(const QString &, const QString &, const std::atomic<int> &) override
    {
        return {m_existing, true};
    }
    void setExisting(ExistingChoice choice) { m_existing = choice; }
    void tell(const QString &text, bool problem) override;

    // Libraries: how outputs are laid out, the recording's date, and the report of each file.
    LibraryChoices library() override { return m_library; }
    void setLibrary(const LibraryChoices &choices) { m_library = choices; }
    QDateTime recordedAt(const QString &path) override;
    void entryStarted(int position) override;
    void setReport(RunReport *report) { m_report = report; }

private:
    void printLine(bool final);
    void eraseLine();

    ProfileSession &m_session;
    const EntryList &m_sources;
    QString m_outputFolder;
    bool m_copyFitting = true;
    EncoderSpeed m_speed = EncoderSpeed::Balanced;
    TrackChoice m_tracks;
    PictureChoices m_picture;
    bool m_deletePartial = false;
    ExistingChoice m_existing = ExistingChoice::KeepBoth;
    bool m_tty = false;
    int m_fileNumber = 0;
    int m_fileCount = 0;
    int m_maximum = 0;
    int m_position = 0;
    int m_lastPercentPrinted = -1;
    bool m_lineOpen = false;  ///< a terminal line shows the progress and has no line end yet
    bool m_lineEnded = false; ///< the line of the files being converted has been ended
    bool m_closed = false;    ///< the run's progress is over: nothing more is printed
    ProgressDetails m_details;
    LibraryChoices m_library;
    RunReport *m_report = nullptr;
};
