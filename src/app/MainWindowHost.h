#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

#include "engine/batch/ConversionHost.h"
#include "engine/batch/ConvertCommand.h"

#include "entries/EntryStatus.h"

class ConvertButton;
class CVideoFileListBox;
class EntryList;
class ProfileSession;
class QLineEdit;
class QProgressBar;
class QWidget;
class SleepInhibitor;

/**
 * The main window as a conversion run sees it. The run's worker calls in from its own
 * thread. It reads its entries from the list's entries (EntryList) directly; every other call
 * is carried out on the window's thread while the worker waits, and the
 * questions and reports are modeless boxes kept above the window, so the window stays usable
 * while they are open and cannot hide them — the run is over only once they are answered.
 *
 * While a run converts, the machine is kept from sleeping; it may sleep again as soon as
 * the last encoder has ended, before the report is answered.
 */
class MainWindowHost final : public ConversionHost, public ConvertCommand::Form
{
public:
    struct Widgets
    {
        QWidget *window = nullptr;
        CVideoFileListBox *sources = nullptr;
        QProgressBar *progress = nullptr;
        ConvertButton *convert = nullptr;
        QLineEdit *outputFolder = nullptr;
    };

    MainWindowHost(const Widgets &widgets, ProfileSession &profiles);
    ~MainWindowHost() override;

    /// What keeps the machine awake during a run (tests look at it).
    SleepInhibitor &sleepInhibitor() { return *m_awake; }
    /// Why the machine is kept awake, as the desktop's power settings may show it.
    static QString awakeReason();
    /// The button on the note that tells the end of a long run.
    static QString openFolderLabel();
    /// Runs at least this long are told on the desktop (tests shorten it).
    void setNotifyAfterMs(qint64 ms) { m_notifyAfterMs = ms; }

    // ConvertCommand::Form (window thread)
    int sourceCount() override;
    QString outputFolder() override;
    QString optionText(ConvertCommand::Option option) override;
    bool mayCopyVideo() override;
    bool mayCopyAudio() override;
    /// Copying streams that already fit is on unless the user turned it off.
    void setCopyFitting(bool on) { m_copyFitting = on; }
    EncoderSpeed speed() override { return m_speed; }
    void setSpeed(EncoderSpeed speed) { m_speed = speed; }
    TrackChoice trackChoice() override { return m_tracks; }
    PictureChoices picture() override { return m_picture; }
    void setPicture(const PictureChoices &choices) { m_picture = choices; }
    void setStripPlace(bool on) { m_tracks.stripPlace = on; }
    /// The tracks of entries with no choice of their own: a saved profile's rule, else the
    /// defaults. The place stays as the Output page says.
    void setTrackRule(const TrackChoice &rule)
    {
        const bool stripPlace = m_tracks.stripPlace;
        m_tracks = rule;
        m_tracks.stripPlace = stripPlace;
    }

    // ConversionHost (worker thread)
    int selectedSource() override;
    void selectSource(int position) override;
    std::optional<BatchSource> sourceAt(int position) override;
    ProfileStringsCopy profileStrings() override;
    QStringList sourcePaths() override;
    SourceFacts inspect(const QString &path) override;
    void showProgress(bool visible) override;
    void startProgress(int maximum, int fileNumber, int fileCount) override;
    void setProgressPosition(int position) override;
    void setProgressDetails(const ProgressDetails &details) override;
    void showFinishing(const QString &text) override;
    void entryStarted(int position) override;
    void entryProgress(int position, int percent) override;
    void entryFinished(int position, const EntryOutcome &outcome) override;
    void setConvertLook(ConvertLook look) override;
    bool askYesNo(const QString &text) override;
    ExistingAnswer askExisting(const QString &sourcePath, const QString &outputPath,
                               const std::atomic<int> &stopRequested) override;
    void tell(const QString &text, bool problem) override;

private:
    Widgets m_widgets;
    EntryList &m_entries;
    ProfileSession &m_profiles;
    bool m_copyFitting = true;
    EncoderSpeed m_speed = EncoderSpeed::Balanced;
    TrackChoice m_tracks;
    PictureChoices m_picture;
    int m_fileNumber = 0;
    int m_fileCount = 0;
    QElapsedTimer m_runTime;
    qint64 m_notifyAfterMs;
    std::unique_ptr<SleepInhibitor> m_awake;
    // The outputs of the run so far (window thread), for the note's "Open folder".
    QStringList m_outputs;

public:
    // Libraries (window thread): the Output page's choices, and the recording's date.
    LibraryChoices library() override;
    void setLibrary(const LibraryChoices &choices) { m_library = choices; }
    QDateTime recordedAt(const QString &path) override;

private:
    LibraryChoices m_library;
};

/// A run's outcome for an entry as the list keeps it.
EntryStatus entryStatusOf(const EntryOutcome &outcome);

/// Runs of at least this long are told on the desktop when the window is not the active one.
constexpr qint64 NotifyAfterMs = 60 * 1000;
