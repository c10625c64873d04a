/*
 * Wraps one QMediaPlayer per opened file and turns its asynchronous loading into a blocking yes or
 * no. Open() builds the player, waits in a nested event loop, then caches the seeking abilities
 * and sets m_opened last. That flag guards the playback calls, since m_player is null while
 * nothing is open. Later changes reported by the backend refresh the cache and are passed on as
 * seekingChanged().
 */
#include "preview/PreviewPlayer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

PreviewPlayer::PreviewPlayer(QVideoWidget *videoOutput, QObject *parent)
    : QObject(parent)
    , m_videoOutput(videoOutput)
{
}

void PreviewPlayer::setVideoOutput(QVideoWidget *videoOutput)
{
    m_videoOutput = videoOutput;
}

PreviewPlayer::~PreviewPlayer()
{
    Close();
}

bool PreviewPlayer::Open(const QString &path)
{
    if (m_opened)
        return false;
    m_path = path;
    m_lastError.clear();

    m_player = new QMediaPlayer(this);
    // Made with the first file: it starts the media framework, which would otherwise hold up
    // the window's first appearance.
    if (!m_audio)
        m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    if (m_videoOutput)
        m_player->setVideoOutput(m_videoOutput.data());
    m_player->setSource(QUrl::fromLocalFile(path));

    // The nested loop can run code that deletes this object. The false from waitForLoad() doesn't
    // tell that apart from a failed load, so no member may be touched before this check.
    QPointer<PreviewPlayer> alive(this);
    const bool loaded = waitForLoad();
    if (!alive)
        return false;
    // m_opened is still false here, so Close() would return early; the failed player has to be
    // deleted on the spot.
    if (!loaded) {
        delete m_player;
        m_player = nullptr;
        return false;
    }

    // Fills the cache before the signals are connected, so the values found at load time are not
    // announced as a change.
    readSeeking();
    auto update = [this] {
        if (readSeeking())
            emit seekingChanged();
    };
    connect(m_player, &QMediaPlayer::seekableChanged, this, update);
    connect(m_player, &QMediaPlayer::durationChanged, this, update);
    m_state = State::Stopped;
    m_opened = true;
    return true;
}

bool PreviewPlayer::readSeeking()
{
    // Both must hold: the slider seeks to absolute positions and shows them as a share of
    // the whole.
    const bool canSeek = m_player->isSeekable() && m_player->duration() > 0;
    const qint64 durationMs = canSeek ? m_player->duration() : 0;
    // Both backend signals end up here, so an unchanged pair is dropped. Example: seekable with
    // duration 0 gives false/0; when 90000 ms arrives the pair becomes true/90000 and is reported
    // once.
    if (canSeek == m_canSeek && durationMs == m_durationMs)
        return false;
    m_canSeek = canSeek;
    m_durationMs = durationMs;
    return true;
}

bool PreviewPlayer::waitForLoad()
{
    auto settled = [this] {
        const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
        return status != QMediaPlayer::LoadingMedia && status != QMediaPlayer::NoMedia;
    };
    // Waiting for a file that has already settled or failed would miss the signal and last until
    // the deadline.
    if (m_player->error() == QMediaPlayer::NoError && !settled()) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, [&] {
            if (settled())
                loop.quit();
        });
        connect(m_player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        // The window may be closed and torn down while the file loads.
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        deadline.start(m_loadTimeoutMs);
        QPointer<PreviewPlayer> alive(this);
        // Clicks and keys wait until the file is loaded, so no handler of the pane runs in
        // the middle of the one that opened it.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return false;
    }

    // Checked before the status, so the backend's own text wins over the general messages below.
    if (m_player->error() != QMediaPlayer::NoError) {
        m_lastError = m_player->errorString();
        return false;
    }
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::StalledMedia:
        return true;
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::NoMedia:
        m_lastError = tr("The file did not load within %1 ms").arg(m_loadTimeoutMs);
        return false;
    default:
        m_lastError = tr("The file cannot be played");
        return false;
    }
}

void PreviewPlayer::Close()
{
    if (!m_opened)
        return;
    // Deleting the player also drops its connections, so the update lambda cannot run on a null
    // m_player. The audio output stays for the next file.
    delete m_player;
    m_player = nullptr;
    m_canSeek = false;
    m_durationMs = 0;
    m_state = State::Stopped;
    m_opened = false;
}

bool PreviewPlayer::hasVideo() const
{
    return m_opened && m_player->hasVideo();
}

void PreviewPlayer::run()
{
    if (!m_opened)
        return;
    m_player->play();
    m_state = State::Running;
}

void PreviewPlayer::pause()
{
    if (!m_opened)
        return;
    m_player->pause();
    m_state = State::Paused;
}

void PreviewPlayer::stop()
{
    if (!m_opened)
        return;
    // Playback returns to the start but the file stays loaded, so run() works again without
    // Open().
    m_player->stop();
    m_state = State::Stopped;
}

std::optional<qint64> PreviewPlayer::positionMs() const
{
    if (!m_opened)
        return std::nullopt;
    return m_player->position();
}

void PreviewPlayer::seek(qint64 positionMs)
{
    if (!m_opened)
        return;
    m_player->setPosition(positionMs);
}
