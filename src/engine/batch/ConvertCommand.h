#pragma once

#include <memory>
#include <thread>

#include <QString>

#include "engine/ConversionSettings.h"
#include "engine/run/EncoderRunner.h"

class BatchJob;
class ConversionHost;
struct RunFlags;

/**
 * The Convert button: outside a run it checks that there is something to convert, an output
 * folder and every option, captures the options and starts a run on a worker thread;
 * during a run a press only asks the run to stop.
 */
class ConvertCommand final
{
public:
    /// The seven option boxes, in the order they are checked.
    enum class Option { VideoCodec, Resolution, VideoBitrate, FrameRate, AudioCodec, SampleRate, AudioBitrate };

    /// What the command reads from the window at the moment of the press.
    class Form
    {
    public:
        virtual ~Form() = default;
        virtual int sourceCount() = 0;
        virtual QString outputFolder() = 0;
        virtual QString optionText(Option option) = 0;
        /// Whether the video (or sound) of a source that already fits may be copied: the
        /// user allows copying and the stream's options are still the profile's own.
        virtual bool mayCopyVideo() { return false; }
        virtual bool mayCopyAudio() { return false; }
        /// The user's choice of encoder speed.
        virtual EncoderSpeed speed() { return EncoderSpeed::Balanced; }
        /// How outputs are laid out and which are left alone as done.
        virtual LibraryChoices library() { return {}; }
        /// Which sound and subtitle tracks go to the outputs; the defaults keep what fits.
        virtual TrackChoice trackChoice() { return {}; }
        /// What is asked of the picture: crop, fields and filters.
        virtual PictureChoices picture() { return {}; }
    };

    enum class Outcome {
        StopRequested, ///< a run was in progress; it has been asked to stop
        Refused,       ///< a check failed; message() says which
        Started,       ///< the run is on its way
        NotStarted     ///< the worker could not be started; message() says why
    };

    ConvertCommand(ConversionHost &host, RunFlags &flags);
    ~ConvertCommand();
    ConvertCommand(const ConvertCommand &) = delete;
    ConvertCommand &operator=(const ConvertCommand &) = delete;

    /// The folder that holds the encoder.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    void setStopGraceMs(int ms) { m_stopGraceMs = ms; }
    /// At most this many encoders at once; 0 (the default) leaves it to the rule.
    void setEncodersAtOnce(int count) { m_encodersAtOnce = count; }

    Outcome OnConvert(Form &form);
    /// The checks and the capture of a press, without starting anything: true when a run
    /// could start with settings(); otherwise message() says what is missing. The output
    /// folder is checked only by OnConvert(), so a command line can be composed for a
    /// folder that is not there yet.
    bool captureSettings(Form &form);
    QString message() const { return m_message; }
    /// Whether the last press got as far as storing the output folder.
    bool outputFolderStored() const { return m_outputFolderStored; }

    /// The captured options; they keep their values after a run and after a refusal.
    const ConversionSettings &settings() const { return m_settings; }

    /// Waits for the current run's worker, if any, to end (the command line waits; the
    /// window never does).
    void waitForRun();
    /// The last run, once it is over (for reporting); null before the first.
    const BatchJob *lastRun() const { return m_job.get(); }

    static QString emptyMessage(Option option);
    /// Why a box's text cannot be used (naming the box); empty when it can.
    static QString valueProblem(Option option, const QString &text);
    /// Why files cannot be written to folder (missing, not a folder, not writable); empty
    /// when they can.
    static QString outputFolderProblem(const QString &folder);

private:
    /// Why the outputs' names cannot be laid out as the library choices say; empty when they can.
    QString libraryProblem();

    ConversionHost &m_host;
    RunFlags &m_flags;
    QString m_programFolder;
    int m_stopGraceMs = EncoderRunner::DefaultStopGraceMs;
    int m_encodersAtOnce = 0;
    ConversionSettings m_settings;
    QString m_message;
    bool m_outputFolderStored = false;
    std::unique_ptr<BatchJob> m_job;
    std::thread m_worker;
};
