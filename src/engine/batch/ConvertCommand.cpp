#include "engine/batch/ConvertCommand.h"

#include <algorithm>
#include <system_error>

#include <QFileInfo>
#include <QTemporaryFile>

#include "engine/batch/BatchJob.h"
#include "engine/encoders/CommandLine.h"
#include "engine/batch/ConversionHost.h"
#include "engine/plan/OptionValues.h"
#include "engine/outputs/OutputLayout.h"
#include "engine/run/RunFlags.h"
#include "platform/PlatformPaths.h"

ConvertCommand::ConvertCommand(ConversionHost &host, RunFlags &flags)
    : m_host(host)
    , m_flags(flags)
    , m_programFolder(PlatformPaths::programFolder())
{
}

ConvertCommand::~ConvertCommand()
{
    waitForRun();
}

QString ConvertCommand::emptyMessage(Option option)
{
    switch (option) {
    case Option::VideoCodec: return QStringLiteral("Please select video codec.");
    case Option::Resolution: return QStringLiteral("Please select resolution.");
    case Option::VideoBitrate: return QStringLiteral("Please select video bitrate.");
    case Option::FrameRate: return QStringLiteral("Please select fps.");
    case Option::AudioCodec: return QStringLiteral("Please select audio codec.");
    case Option::SampleRate: return QStringLiteral("Please select sample rate.");
    case Option::AudioBitrate: return QStringLiteral("Please select audio bitrate.");
    }
    return {};
}

QString ConvertCommand::valueProblem(Option option, const QString &text)
{
    switch (option) {
    case Option::Resolution: return OptionValues::resolutionProblem(text);
    case Option::VideoBitrate: return OptionValues::videoRateProblem(text);
    case Option::FrameRate: return OptionValues::frameRateProblem(text);
    case Option::SampleRate: return OptionValues::sampleRateProblem(text);
    case Option::AudioBitrate: return OptionValues::audioRateProblem(text);
    case Option::VideoCodec:
    case Option::AudioCodec: return {};
    }
    return {};
}

ConvertCommand::Outcome ConvertCommand::OnConvert(Form &form)
{
    if (m_flags.m_bConverting.load() == 1) {
        m_message.clear();
        m_outputFolderStored = false;
        m_flags.m_bStopRequested.exchange(1);
        return Outcome::StopRequested;
    }
    if (!captureSettings(form))
        return Outcome::Refused;
    // Without this every file of the run would fail, each with the encoder's own words.
    if (const QString problem = outputFolderProblem(m_settings.strOutputFolder);
        !problem.isEmpty()) {
        m_message = problem;
        return Outcome::Refused;
    }

    if (const QString problem = libraryProblem(); !problem.isEmpty()) {
        m_message = problem;
        return Outcome::Refused;
    }

    // The previous worker has cleared the run flag as its last act; joining it is immediate.
    waitForRun();
    // A stop pressed after the previous run's last encoder had ended must not stop this one.
    m_flags.m_bStopRequested.exchange(0);
    m_flags.m_bConverting.exchange(1);
    m_job = std::make_unique<BatchJob>(m_host, m_flags, m_settings);
    m_job->setStopGraceMs(m_stopGraceMs);
    m_job->setEncodersAtOnce(m_encodersAtOnce);
    // The look changes before the worker exists: a host that does not hand the worker's
    // calls to this thread could otherwise see the run end (and the Idle look) first.
    m_host.setConvertLook(ConvertLook::Running);
    try {
        m_worker = std::thread([job = m_job.get()] { job->ConvertThreadProc(); });
    } catch (const std::system_error &error) {
        m_host.setConvertLook(ConvertLook::Idle);
        m_flags.m_bConverting.exchange(0);
        m_job.reset();
        m_message = QStringLiteral("The conversion could not be started: %1")
                            .arg(QString::fromLocal8Bit(error.what()));
        return Outcome::NotStarted;
    }
    return Outcome::Started;
}

QString ConvertCommand::outputFolderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral(
                       "The output folder \"%1\" does not exist. Please select an existing folder.")
                .arg(folder);
    if (!info.isDir())
        return QStringLiteral("The output \"%1\" is not a folder. Please select a folder.")
                .arg(folder);
    // Permissions alone do not tell (a read-only file system, an administrator's rights):
    // only a file actually made there does.
    QTemporaryFile probe(PlatformPaths::join(folder, QStringLiteral(".cindervale-XXXXXX")));
    if (!probe.open())
        return QStringLiteral(
                       "Cannot write to the output folder \"%1\". Please select another folder.")
                .arg(folder);
    return {};
}

bool ConvertCommand::captureSettings(Form &form)
{
    m_message.clear();
    m_outputFolderStored = false;
    if (form.sourceCount() <= 0) {
        m_message = QStringLiteral("Please add video files for converting.");
        return false;
    }
    const QString folder = form.outputFolder();
    if (folder.isEmpty()) {
        m_message = QStringLiteral("Please select output directory.");
        return false;
    }
    m_settings.strOutputFolder = folder;
    m_outputFolderStored = true;

    // Each field is stored the moment it is read, so a refused press keeps what it read.
    const struct {
        Option option;
        QString ConversionSettings::*field;
    } order[] = {
            {Option::VideoCodec, nullptr},
            {Option::Resolution, &ConversionSettings::strResolution},
            {Option::VideoBitrate, &ConversionSettings::strVideoBitrate},
            {Option::FrameRate, &ConversionSettings::strFrameRate},
            {Option::AudioCodec, nullptr},
            {Option::SampleRate, &ConversionSettings::strSampleRate},
            {Option::AudioBitrate, &ConversionSettings::strAudioBitrate},
    };
    for (const auto &step : order) {
        const QString text = form.optionText(step.option);
        if (step.field)
            m_settings.*step.field = text;
        if (text.isEmpty()) {
            m_message = emptyMessage(step.option);
            return false;
        }
    }

    // A typed value the encoder would refuse, or misread, stops the run before any file is
    // touched, naming its box.
    for (const auto &step : order) {
        if (!step.field)
            continue;
        if (const QString problem = valueProblem(step.option, m_settings.*step.field); !problem.isEmpty()) {
            m_message = problem;
            return false;
        }
    }

    m_settings.strResolution = CommandLine::normaliseOption(m_settings.strResolution, true);
    m_settings.strVideoBitrate = CommandLine::normaliseOption(m_settings.strVideoBitrate, false);
    m_settings.strFrameRate = CommandLine::normaliseOption(m_settings.strFrameRate, false);
    m_settings.strSampleRate = CommandLine::normaliseOption(m_settings.strSampleRate, false);
    m_settings.strAudioBitrate = CommandLine::normaliseOption(m_settings.strAudioBitrate, false);
    m_settings.strEncoderPath = PlatformPaths::join(m_programFolder, PlatformPaths::encoderFileName());
    m_settings.bMayCopyVideo = form.mayCopyVideo();
    m_settings.bMayCopyAudio = form.mayCopyAudio();
    m_settings.speed = form.speed();
    m_settings.library = form.library();
    m_settings.tracks = form.trackChoice();
    m_settings.picture = form.picture();
    return true;
}

void ConvertCommand::waitForRun()
{
    if (m_worker.joinable())
        m_worker.join();
}

QString ConvertCommand::libraryProblem()
{
    if (!m_settings.library.fixedNames())
        return {};
    // The run converts from the selected entry to the end: only those outputs can meet, and
    // none of them may land on any source of the list.
    const int firstConverted = std::max(0, m_host.selectedSource());
    QList<BatchSource> sources;
    qsizetype first = 0;
    for (int i = 0; i < m_host.sourceCount(); ++i) {
        if (i == firstConverted)
            first = sources.size();
        if (const std::optional<BatchSource> source = m_host.sourceAt(i))
            sources << *source;
    }
    ConversionSettings settings = m_settings;
    settings.strFormat = m_host.profileStrings().outputFormat;
    return OutputLayout(settings, [this](const QString &path) { return m_host.recordedAt(path); })
            .problem(sources, first);
}
