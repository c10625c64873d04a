#include "cli/TerminalHost.h"

#include <unistd.h>

#include "cli/ConvertOptionText.h"
#include "entries/EntryList.h"
#include "sources/MediaFacts.h"
#include "sources/RecordingDate.h"
#include "engine/batch/BatchProgress.h"
#include "platform/PlatformPaths.h"
#include "profiles/ProfileSession.h"

TerminalHost::TerminalHost(ProfileSession &session, const EntryList &sources,
                           const QString &outputFolder, bool deletePartial)
    : m_session(session)
    , m_sources(sources)
    , m_outputFolder(outputFolder)
    , m_deletePartial(deletePartial)
    , m_tty(::isatty(STDOUT_FILENO) == 1)
{
}

int TerminalHost::sourceCount()
{
    return m_sources.count();
}

QString TerminalHost::outputFolder()
{
    return m_outputFolder;
}

bool TerminalHost::mayCopyVideo()
{
    return m_copyFitting && m_session.usesPresetVideo();
}

bool TerminalHost::mayCopyAudio()
{
    return m_copyFitting && m_session.usesPresetAudio();
}

QString TerminalHost::optionText(ConvertCommand::Option option)
{
    return convertOptionText(m_session, option);
}

void TerminalHost::selectSource(int position)
{
    Q_UNUSED(position);
}

std::optional<BatchSource> TerminalHost::sourceAt(int position)
{
    const std::optional<SourceItem> item = m_sources.at(position);
    if (!item)
        return std::nullopt;
    return item->forRun();
}

SourceFacts TerminalHost::inspect(const QString &path)
{
    return MediaFacts::probe(path);
}

ProfileStringsCopy TerminalHost::profileStrings()
{
    const ProfileStrings::Snapshot s = m_session.profileStrings();
    return {s.outputFormat, s.videoCodecArgs, s.audioCodecArgs};
}

void TerminalHost::showProgress(bool visible)
{
    if (!visible) {
        if (m_fileNumber > 0 && !m_lineEnded)
            printLine(true);
        m_closed = true;
    }
}

void TerminalHost::startProgress(int maximum, int fileNumber, int fileCount)
{
    if (m_fileNumber > 0 && !m_lineEnded)
        printLine(true);
    m_fileNumber = fileNumber;
    m_fileCount = fileCount;
    m_maximum = maximum;
    m_lineEnded = false;
    m_lastPercentPrinted = -1;
    // The line itself waits for the details that name the files now being converted.
}

void TerminalHost::setProgressPosition(int position)
{
    m_position = position;
    printLine(false);
}

void TerminalHost::setProgressDetails(const ProgressDetails &details)
{
    m_details = details;
    printLine(false);
}

void TerminalHost::entryStarted(int position)
{
    if (m_report)
        m_report->started(position);
}

QDateTime TerminalHost::recordedAt(const QString &path)
{
    return recordingDate(path);
}

void TerminalHost::entryFinished(int position, const EntryOutcome &outcome)
{
    // Said at once, on the first line lost; the run goes on, and its end says how many were.
    if (m_report && !m_report->finished(position, outcome) && m_report->lostLines() == 1) {
        if (m_tty && m_lineOpen)
            eraseLine();
        std::fprintf(stderr, "%s\n", m_report->writeProblem().toLocal8Bit().constData());
        std::fflush(stderr);
    }
    // What a resumed or shared run leaves alone is said, with why, on a line of its own.
    if (outcome.state == EntryOutcome::State::Skipped) {
        const QByteArray line = QStringLiteral("skipped %1: %2")
                                        .arg(PlatformPaths::fileName(outcome.sourcePath), outcome.reason)
                                        .toLocal8Bit();
        if (m_tty && m_lineOpen)
            eraseLine();
        std::fprintf(stdout, "%s\n", line.constData());
        std::fflush(stdout);
        return;
    }
    // The line about a file that failed says nothing more: no last percent, no speed.
    const bool shown = m_details.fileNumbers.size() <= 1 && position == m_fileNumber - 1;
    if (outcome.state == EntryOutcome::State::Failed && shown && !m_lineEnded) {
        eraseLine();
        m_lineEnded = true;
    }
}

void TerminalHost::showFinishing(const QString &text)
{
    if (m_closed)
        return;
    if (m_fileNumber > 0 && !m_lineEnded)
        printLine(true);
    m_closed = true;
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stdout, "%s\n", bytes.constData());
    std::fflush(stdout);
}

void TerminalHost::eraseLine()
{
    if (m_tty && m_lineOpen) {
        std::fprintf(stdout, "\r\033[K");
        std::fflush(stdout);
    }
    m_lineOpen = false;
}

void TerminalHost::printLine(bool final)
{
    if (m_closed || m_lineEnded || m_fileNumber <= 0)
        return;
    // The bar's position spans the whole run; a position past its end (a damaged file's
    // "time=9999:00:00.00") stops at the end, as the window's bar does.
    const qint64 done = m_maximum > 0 ? std::clamp<qint64>(m_position, 0, m_maximum) : 0;
    const int percent = m_maximum > 0 ? int(done * 100 / m_maximum) : 0;
    // Without a terminal every update would be a line of its own: print tenths only.
    if (!m_tty && m_lastPercentPrinted >= 0 &&
        (final ? percent == m_lastPercentPrinted : percent / 10 == m_lastPercentPrinted / 10)) {
        m_lineEnded = final;
        return;
    }
    m_lastPercentPrinted = percent;
    QString line;
    if (m_details.fileNumbers.size() > 1) {
        line = QStringLiteral("files %1  %2%").arg(BatchProgress::countText(m_details.fileNumbers, m_details.fileCount))
                       .arg(percent, 3);
    } else {
        // The run starts at the first file named, so file n is the n-th of them.
        const std::optional<SourceItem> item = m_sources.at(m_fileNumber - 1);
        const QString name = item ? PlatformPaths::fileName(item->source.path) : QString();
        line = QStringLiteral("file %1/%2 %3  %4%  speed %5x")
                       .arg(m_fileNumber)
                       .arg(m_fileCount)
                       .arg(name)
                       .arg(percent, 3)
                       .arg(m_details.speed, 0, 'f', 2);
    }
    const QString left = BatchProgress::timeLeftText(m_details.secondsLeft);
    if (!left.isEmpty() && !final)
        line += QStringLiteral("  ") + left;
    const QByteArray bytes = line.toLocal8Bit();
    if (m_tty)
        std::fprintf(stdout, "\r\033[K%s%s", bytes.constData(), final ? "\n" : "");
    else
        std::fprintf(stdout, "%s\n", bytes.constData());
    std::fflush(stdout);
    m_lineOpen = m_tty && !final;
    m_lineEnded = final;
}

bool TerminalHost::askYesNo(const QString &text)
{
    const QByteArray question = text.toLocal8Bit();
    std::fprintf(stderr, "%s %s\n", question.constData(),
                 m_deletePartial ? "Yes (--delete-partial)" : "No (kept; --delete-partial deletes it)");
    return m_deletePartial;
}

void TerminalHost::tell(const QString &text, bool problem)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(problem ? stderr : stdout, "%s\n", bytes.constData());
    std::fflush(problem ? stderr : stdout);
}
