#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

/**
 * Plays one source file for the preview pane. Open() builds a fresh media player for the
 * file and waits until the backend has either loaded it or given up, so the caller gets a
 * plain yes or no and the file's seeking abilities at once. After a failed Open the player
 * holds nothing and every playback call is a no-op, which lets the pane run its steps
 * unconditionally.
 *
 * The picture goes to the video widget given at construction, the sound to the default
 * audio output; on a machine without a sound device the backend drops the sound and the
 * picture plays alone.
 */
class PreviewPlayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPlayer)
public:
    /// The commanded state; playing to the end of the file does not change it.
    enum class State { Stopped = 0, Paused = 1, Running = 2 };
    Q_ENUM(State)

    static constexpr int defaultLoadTimeoutMs = 5000;

    explicit PreviewPlayer(QVideoWidget *videoOutput, QObject *parent = nullptr);
    ~PreviewPlayer() override;

    /// Where the next file's picture goes (null: nowhere).
    void setVideoOutput(QVideoWidget *videoOutput);

    /// Loads the file; false when the file cannot be played, when loading takes longer
    /// than the load time-out, or when a file is already open (Close() it first). Runs a
    /// local event loop without user input while the file loads (a few hundred ms).
    bool Open(const QString &path);
    /// Releases the open file, if any.
    void Close();

    bool isOpened() const { return m_opened; }
    /// The file can seek to any position and knows its duration. Some files (elementary
    /// streams without a container) learn their duration only after loading:
    /// seekingChanged().
    bool canSeek() const { return m_canSeek; }
    /// 0 unless canSeek().
    qint64 durationMs() const { return m_durationMs; }
    bool hasVideo() const;
    /// The file last opened, kept after Close() and after a failed Open().
    QString path() const { return m_path; }
    /// Why the last Open() failed; empty after a successful one.
    QString lastError() const { return m_lastError; }

    void run();
    void pause();
    void stop();
    State state() const { return m_state; }
    /// Empty when no file is open.
    std::optional<qint64> positionMs() const;
    void seek(qint64 positionMs);

    /// A backend missing a decoder can stay in its loading state without ever reporting an
    /// error, hence the bound.
    void setLoadTimeoutMs(int ms) { m_loadTimeoutMs = ms; }
    int loadTimeoutMs() const { return m_loadTimeoutMs; }

signals:
    /// canSeek() or durationMs() changed while the file is open.
    void seekingChanged();

private:
    bool waitForLoad();
    bool readSeeking();

    QPointer<QVideoWidget> m_videoOutput;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    bool m_opened = false;
    bool m_canSeek = false;
    qint64 m_durationMs = 0;
    State m_state = State::Stopped;
    QString m_path;
    QString m_lastError;
    int m_loadTimeoutMs = defaultLoadTimeoutMs;
};
