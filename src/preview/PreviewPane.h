#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include "engine/CutRange.h"
#include "preview/ConvertedFrame.h"
#include "preview/PreviewPlayer.h"

class QAbstractButton;
class QLabel;
class QSlider;
class QTimer;
class QVideoWidget;
class PreviewSliderTracker;
class PreviewCutBar;
class ConvertedView;

/**
 * The preview area of the main window: plays a source of the list inside the picture
 * area, with a play/pause toggle, a stop button, a position slider in whole percent and an
 * elapsed-time label. The pane is handed the window's controls and reads the source list
 * through three callbacks, so it depends on neither the list's nor the buttons' classes.
 *
 * States: idle (nothing loaded: play unchecked, stop and slider disabled), playing (play
 * checked, stop enabled, slider enabled when the file can seek, moved every 200 ms) and
 * paused (as playing, play unchecked). The pane does not watch the end of the file: a file
 * that has played to its end stays "playing" on its last frame until stopped.
 */
class PreviewPane final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPane)
public:
    struct Controls
    {
        /// Holds the video and, whenever no video covers it, the placeholder picture.
        QWidget *picture = nullptr;
        /// Checkable; it flips its own check state before clicked() reaches the pane.
        QAbstractButton *play = nullptr;
        QAbstractButton *stop = nullptr;
        QSlider *slider = nullptr;
        QLabel *time = nullptr;
        /// Mark the in and the out point of a range to keep; optional.
        QAbstractButton *markIn = nullptr;
        QAbstractButton *markOut = nullptr;
        /// Checkable ("Show as converted"): the frame as it will be encoded beside the
        /// source's, instead of the video; optional.
        QAbstractButton *asConverted = nullptr;
    };

    struct SourceList
    {
        std::function<int()> count;
        /// The selected entry, -1 when none.
        std::function<int()> selected;
        /// The source file of an entry.
        std::function<QString(int)> path;
        /// An entry's kept ranges, where the marked ones go, and its exact frame rate
        /// ({0, 0}: unknown); without the first two nothing can be marked.
        std::function<CutRangeList(int)> cuts = {};
        std::function<void(int, const CutRangeList &)> setCuts = {};
        std::function<std::pair<int, int>(int)> frameRate = {};
        /// What the entry's plan does to its picture; without it nothing is shown as converted.
        std::function<ConvertedPicture(int)> converted = {};
    };

    static constexpr int tickIntervalMs = 200;
    static constexpr int placeholderBitmap = 167;

    PreviewPane(const Controls &controls, SourceList sources, QObject *parent = nullptr);
    ~PreviewPane() override;

    /// The list's double-click: stops what is loaded and plays that entry from its start.
    void onListDoubleClicked(int entry);

    bool isLoaded() const { return m_loaded; }
    bool isPaused() const { return m_paused; }
    bool isTimerRunning() const;
    PreviewPlayer &player() { return *m_player; }
    /// Marking the ranges to keep of the loaded entry.
    PreviewCutBar &cutBar() { return *m_cutBar; }
    /// The video widget; null until the first file has been played.
    QVideoWidget *videoWidget() const;
    QLabel *placeholder() const;
    /// The line shown over the placeholder when a file cannot be previewed.
    QLabel *messageLabel() const;
    /// The frame as converted beside the source's; shown while "Show as converted" is on.
    ConvertedView *convertedView() const { return m_convertedView; }
    ConvertedFrame &convertedFrame() { return *m_frame; }
    /// Makes the frame as converted again (the options or the entry's crop changed); nothing
    /// while it is not shown.
    void redrawConverted();

    /// "hh:mm:ss" of a position; the hours grow past 24 and past two digits.
    static QString elapsedText(qint64 positionMs);
    /// The slider position of a playback position, in whole percent, truncated.
    static int positionPercent(qint64 positionMs, qint64 durationMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPlayClicked();
    void onStopClicked();
    void play(int entry);
    void stopPlayback();
    void onTick();
    void onSeekingChanged();
    void onSliderMoved(int position);
    void onSliderInteractionEnded();
    void ensureVideoWidget();
    void fitToPicture();
    /// The slider and the in and out buttons work only on a file that can seek.
    void setSeekable(bool seekable);
    void showPlaceholderPicture(const QSize &area);
    void onAsConvertedToggled(bool on);
    /// The entry the preview is of: the one playing, else the selected one.
    int shownEntry() const;

    Controls m_controls;
    SourceList m_sources;
    QPointer<QLabel> m_placeholder;
    QSize m_placeholderSize;
    QPointer<QVideoWidget> m_video;
    QPointer<QLabel> m_message;
    PreviewPlayer *m_player = nullptr;
    PreviewSliderTracker *m_sliderTracker = nullptr;
    PreviewCutBar *m_cutBar = nullptr;
    QTimer *m_timer = nullptr;
    ConvertedView *m_convertedView = nullptr;
    ConvertedFrame *m_frame = nullptr;
    int m_loadedEntry = -1;
    // Where the frame as converted is taken: the position shown, or the one the slider seeks to.
    qint64 m_shownMs = 0;
    bool m_loaded = false;
    bool m_paused = false;
    // A slider gesture saves the player's state at its first step and restores it at its end.
    bool m_scrubStart = true;
    PreviewPlayer::State m_scrubSavedState = PreviewPlayer::State::Stopped;
};
