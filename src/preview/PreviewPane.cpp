/*
 * Drives a player from the buttons, the slider and the list, and keeps these controls in step with
 * it. play() opens an entry and sets m_loaded, stopPlayback() undoes that, and in between m_paused
 * decides what the play button does. While a seekable file is loaded, a timer carries the player's
 * position to the slider and the time label; dragging the slider goes the other way, pausing the
 * player and seeking. m_shownMs holds the position used for the converted picture, which is asked
 * for again after a pause, a drag or a new file while its view is visible.
 */
#include "preview/PreviewPane.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QVideoWidget>

#include "platform/ResourceImages.h"
#include "preview/ConvertedView.h"
#include "preview/PreviewCutBar.h"
#include "preview/PreviewSliderTracker.h"

PreviewPane::PreviewPane(const Controls &controls, SourceList sources, QObject *parent)
    : QObject(parent)
    , m_controls(controls)
    , m_sources(std::move(sources))
{
    QWidget *picture = m_controls.picture;

    // Stacked bottom to top: the placeholder, the video over it, the message over both.
    m_placeholder = new QLabel(picture);
    m_placeholder->setObjectName(QStringLiteral("previewPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);

    m_message = new QLabel(tr("Cannot preview this file"), picture);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_message->setStyleSheet(QStringLiteral(
            "QLabel { color: white; background-color: rgba(0, 0, 0, 160); padding: 6px; }"));
    m_message->hide();

    // Over the video while it is asked for; the video is hidden under it then.
    m_convertedView = new ConvertedView(picture);
    m_convertedView->hide();
    m_frame = new ConvertedFrame(this);
    connect(m_frame, &ConvertedFrame::ready, m_convertedView, &ConvertedView::setFrames);
    connect(m_frame, &ConvertedFrame::failed, m_convertedView, &ConvertedView::setMessage);

    // Uses the placeholder, the message and the converted view, so it comes after all three; only
    // the video may still be missing.
    fitToPicture();
    picture->installEventFilter(this);

    // The video widget is made when the first file plays: making it starts the media
    // framework, which would otherwise hold up the window's first appearance.
    m_player = new PreviewPlayer(nullptr, this);
    connect(m_player, &PreviewPlayer::seekingChanged, this, &PreviewPane::onSeekingChanged);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("previewTimer"));
    m_timer->setInterval(tickIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &PreviewPane::onTick);

    // The idle state.
    m_controls.slider->setRange(0, 100);
    m_controls.slider->setValue(0);
    setSeekable(false);
    m_controls.stop->setEnabled(false);
    m_controls.play->setCheckable(true);
    m_controls.play->setChecked(false);
    m_controls.time->setText(elapsedText(0));

    m_sliderTracker = new PreviewSliderTracker(m_controls.slider, this);
    connect(m_sliderTracker, &PreviewSliderTracker::moved, this, &PreviewPane::onSliderMoved);
    connect(m_sliderTracker, &PreviewSliderTracker::interactionEnded, this,
            &PreviewPane::onSliderInteractionEnded);
    m_cutBar = new PreviewCutBar(
            m_controls.slider, *m_player,
            PreviewCutBar::Entry{m_sources.cuts, m_sources.setCuts, m_sources.frameRate},
            [this] {
                // onPlayClicked() toggles, so without this check a request to pause would resume a
                // paused file or start one when none is loaded.
                if (m_loaded && !m_paused)
                    onPlayClicked();
            },
            this);
    // The in and out buttons do what I and O do, for those who do not know the keys.
    if (m_controls.markIn)
        connect(m_controls.markIn, &QAbstractButton::clicked, m_cutBar, &PreviewCutBar::markIn);
    if (m_controls.markOut)
        connect(m_controls.markOut, &QAbstractButton::clicked, m_cutBar, &PreviewCutBar::markOut);
    setSeekable(false);
    connect(m_controls.play, &QAbstractButton::clicked, this, &PreviewPane::onPlayClicked);
    connect(m_controls.stop, &QAbstractButton::clicked, this, &PreviewPane::onStopClicked);
    if (m_controls.asConverted) {
        m_controls.asConverted->setCheckable(true);
        connect(m_controls.asConverted, &QAbstractButton::toggled, this, &PreviewPane::onAsConvertedToggled);
    }
}

PreviewPane::~PreviewPane()
{
    // Child objects are deleted only after this body, so the timer and the player can still be
    // used here.
    m_timer->stop();
    m_player->Close();
}

bool PreviewPane::isTimerRunning() const
{
    return m_timer->isActive();
}

QVideoWidget *PreviewPane::videoWidget() const
{
    return m_video;
}

QLabel *PreviewPane::placeholder() const
{
    return m_placeholder;
}

QLabel *PreviewPane::messageLabel() const
{
    return m_message;
}

QString PreviewPane::elapsedText(qint64 positionMs)
{
    const qint64 seconds = positionMs / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    // 3,725,000 ms is 3725 s, 62 min and 1 h; taking off the larger units leaves 01:02:05.
    return QStringLiteral("%1:%2:%3")
            .arg(hours, 2, 10, QLatin1Char('0'))
            .arg(minutes - 60 * hours, 2, 10, QLatin1Char('0'))
            .arg(seconds - 60 * minutes, 2, 10, QLatin1Char('0'));
}

int PreviewPane::positionPercent(qint64 positionMs, qint64 durationMs)
{
    if (durationMs <= 0)
        return 0;
    // Multiplied before dividing and rounded down: 59,999 of 60,000 ms is 99, and 100 is reached
    // only at the full duration.
    return static_cast<int>(positionMs * 100 / durationMs);
}

void PreviewPane::onListDoubleClicked(int entry)
{
    // Ends the current file first, so play() starts from the idle state.
    if (m_loaded)
        stopPlayback();
    play(entry);
}

void PreviewPane::onPlayClicked()
{
    if (!m_loaded) {
        // Without a selection callback this passes -1, which play() turns into the first entry.
        play(m_sources.selected ? m_sources.selected() : -1);
        return;
    }
    if (!m_paused) {
        m_player->pause();
        m_controls.play->setChecked(false);
        m_paused = true;
        // Keeps the last known position when the player has none to give.
        m_shownMs = m_player->positionMs().value_or(m_shownMs);
        redrawConverted();
    } else {
        m_player->run();
        m_controls.play->setChecked(true);
        m_paused = false;
    }
}

void PreviewPane::onStopClicked()
{
    stopPlayback();
}

void PreviewPane::play(int entry)
{
    const int count = m_sources.count ? m_sources.count() : 0;
    if (count <= 0) {
        // The button has already checked itself; with nothing to play it must not look
        // as if something were playing.
        m_controls.play->setChecked(false);
        return;
    }
    // An entry outside the list, such as -1 for no selection, falls back to the first.
    if (entry < 0 || entry >= count)
        entry = 0;

    ensureVideoWidget();
    // If the pane is deleted while Open() runs, this pointer turns null and no member may be
    // touched afterwards.
    QPointer<PreviewPane> alive(this);
    const bool opened = m_player->Open(m_sources.path(entry));
    if (!alive)
        return;
    // A file that cannot be opened still moves the pane to "playing", so that stop
    // behaves the same for every file; the line over the placeholder says why nothing
    // moves.
    fitToPicture();
    // While the converted view is visible the video stays hidden; onAsConvertedToggled() shows it
    // when the view is switched off.
    if (m_player->hasVideo() && !m_convertedView->isVisible()) {
        m_video->show();
        m_video->raise();
    }
    m_message->setVisible(!opened);
    // Raising the video put it above the message, so the message is raised again.
    m_message->raise();

    // onSeekingChanged() ignores signals until m_loaded is set, so what became known during Open()
    // is read here.
    if (m_player->canSeek()) {
        setSeekable(true);
        m_timer->start();
    }
    m_player->run();
    m_controls.stop->setEnabled(true);
    m_controls.play->setChecked(true);
    m_loaded = true;
    m_paused = false;
    m_cutBar->setLoadedEntry(entry);
    m_loadedEntry = entry;
    m_shownMs = 0;
    redrawConverted();
}

void PreviewPane::stopPlayback()
{
    // Makes a second stop harmless, and keeps the controls as they are when nothing was loaded.
    if (!m_loaded)
        return;
    m_player->stop();
    m_timer->stop();
    m_controls.slider->setValue(0);
    setSeekable(false);
    if (m_video)
        m_video->hide();
    m_message->hide();
    m_player->Close();
    // Also drops a waiting in point, even if the same entry is played again next.
    m_cutBar->setLoadedEntry(-1);
    m_loadedEntry = -1;
    m_shownMs = 0;
    // Ends a drag still under way, so that letting go of the slider does not set the closed player
    // running again.
    m_scrubStart = true;
    m_loaded = false;
    m_controls.stop->setEnabled(false);
    m_controls.play->setChecked(false);
    // The time label keeps the last time shown.
}

void PreviewPane::setSeekable(bool seekable)
{
    m_controls.slider->setEnabled(seekable);
    for (QAbstractButton *mark : {m_controls.markIn, m_controls.markOut}) {
        if (mark)
            mark->setEnabled(seekable);
    }
}

void PreviewPane::onTick()
{
    // With no duration or no valid position yet, the slider and the label keep what they show
    // until a later tick.
    const qint64 durationMs = m_player->durationMs();
    if (durationMs == 0)
        return;
    const std::optional<qint64> position = m_player->positionMs();
    if (!position || *position < 0)
        return;
    m_controls.slider->setValue(positionPercent(*position, durationMs));
    m_controls.time->setText(elapsedText(*position));
}

void PreviewPane::onSeekingChanged()
{
    // The same rule as at the start of playing, for files that tell it only later.
    if (!m_loaded)
        return;
    // An active timer is left alone, because starting it again would put off its next tick.
    const bool canSeek = m_player->canSeek();
    setSeekable(canSeek);
    if (!canSeek)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

void PreviewPane::onSliderMoved(int position)
{
    const qint64 durationMs = m_player->durationMs();
    if (durationMs == 0)
        return;
    // Only the first move of a drag saves the state and pauses; later moves would find the player
    // already paused and save that instead.
    if (m_scrubStart) {
        m_scrubSavedState = m_player->state();
        m_player->pause();
        m_scrubStart = false;
    }
    // At 25 on the slider a 60,000 ms file seeks to 600 * 25 = 15,000. The division comes first
    // and drops the remainder, so 12,345 ms at 50 gives 123 * 50 = 6150.
    m_player->seek(durationMs / 100 * position);
    // The target is kept rather than the player's report, which may lag behind a seek.
    m_shownMs = durationMs / 100 * position;
    redrawConverted();
}

void PreviewPane::onSliderInteractionEnded()
{
    // No move came since the last drag ended, so nothing was paused and there is nothing to
    // restore.
    if (m_scrubStart)
        return;
    m_scrubStart = true;
    // The drag left m_paused and the play button untouched, so restoring the player's state is
    // enough. A player that was paused before needs nothing more.
    switch (m_scrubSavedState) {
    case PreviewPlayer::State::Stopped:
        m_player->stop();
        break;
    case PreviewPlayer::State::Running:
        m_player->run();
        break;
    case PreviewPlayer::State::Paused:
        break;
    }
}

bool PreviewPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controls.picture && event->type() == QEvent::Resize)
        fitToPicture();
    return QObject::eventFilter(watched, event);
}

void PreviewPane::ensureVideoWidget()
{
    // Made once and used for every later file; stopPlayback() only hides it.
    if (m_video)
        return;
    m_video = new QVideoWidget(m_controls.picture);
    m_video->setObjectName(QStringLiteral("previewVideo"));
    // Clicks on the picture belong to the window (it is dragged by any free spot).
    m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
    // play() shows it only once the opened file turns out to have video.
    m_video->hide();
    // Stacked over the placeholder, under the message.
    m_video->stackUnder(m_message);
    m_player->setVideoOutput(m_video);
    // Earlier layouts skipped the missing video widget, so it gets its place now.
    fitToPicture();
}

void PreviewPane::showPlaceholderPicture(const QSize &area)
{
    // In a grown preview the picture grows with it, up to the size its sharpest copy has on
    // this screen, keeping its shape.
    const QSize laidOut = ResourceImages::image(placeholderBitmap).size();
    const qreal ratio = ResourceImages::screenRatio();
    // A bitmap laid out at 320x240 may grow to 640x480 on a screen of ratio 1, but not at all on
    // one of ratio 2, where the double-size copy is already used up.
    const QSize largest = laidOut * qMax(1.0, 2.0 / ratio);
    const QSize shown =
            laidOut.scaled(area.boundedTo(largest), Qt::KeepAspectRatio).expandedTo(laidOut);
    // Many resizes end in the same size, and these skip the scaling.
    if (m_placeholderSize == shown && !m_placeholder->pixmap().isNull())
        return;
    m_placeholderSize = shown;
    if (shown == laidOut) {
        m_placeholder->setPixmap(ResourceImages::sharpBitmap(placeholderBitmap));
        return;
    }
    QPixmap picture = QPixmap::fromImage(
            ResourceImages::image(placeholderBitmap, 2.0)
                    .scaled(shown * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The pixmap was scaled to device pixels; the ratio makes it take up the shown size in the
    // layout.
    picture.setDevicePixelRatio(ratio);
    m_placeholder->setPixmap(picture);
}

int PreviewPane::shownEntry() const
{
    // A loaded file wins over the selection. Otherwise this picks the entry the play button would
    // start, or -1 for an empty list.
    if (m_loaded)
        return m_loadedEntry;
    const int count = m_sources.count ? m_sources.count() : 0;
    const int selected = m_sources.selected ? m_sources.selected() : -1;
    if (count <= 0)
        return -1;
    return selected >= 0 && selected < count ? selected : 0;
}

void PreviewPane::onAsConvertedToggled(bool on)
{
    // Comes before redrawConverted(), which does nothing while the view is not visible.
    m_convertedView->setVisible(on);
    // Switching the view off brings the video back only if a loaded file has one.
    if (m_video)
        m_video->setVisible(!on && m_loaded && m_player->hasVideo());
    if (on) {
        // Each raise goes above the one before, so the toggle ends on top and can be clicked to
        // switch back.
        m_convertedView->raise();
        m_message->raise();
        m_controls.asConverted->raise();
        redrawConverted();
    }
}

void PreviewPane::redrawConverted()
{
    // Spares an encoder run for a picture nobody sees.
    if (!m_convertedView->isVisible())
        return;
    const int entry = shownEntry();
    if (entry < 0 || !m_sources.converted) {
        // Empty frames also clear an earlier message and the waiting caption.
        m_convertedView->setFrames({}, {}, {});
        return;
    }
    // The old pair stays up with the waiting caption until ConvertedFrame reports ready or failed,
    // both of which end the wait.
    m_convertedView->setWaiting(true);
    m_frame->request(m_sources.path(entry), m_shownMs, m_sources.converted(entry));
}

void PreviewPane::fitToPicture()
{
    const QRect area = m_controls.picture->rect();
    m_convertedView->setGeometry(area);
    // A toggle laid on the picture sits in its bottom left corner, under the captions' row.
    if (QAbstractButton *toggle = m_controls.asConverted; toggle && toggle->parentWidget() == m_controls.picture) {
        const QSize wanted = toggle->sizeHint();
        // In a picture 240 high, a toggle 24 high sits at 214; in a picture lower than the toggle
        // it starts at the top edge.
        toggle->setGeometry(2, qMax(0, area.height() - wanted.height() - 2), wanted.width(), wanted.height());
        toggle->raise();
    }
    m_placeholder->setGeometry(area);
    showPlaceholderPicture(area.size());
    if (m_video)
        m_video->setGeometry(area);
    const int wrapped =
            qMax(m_message->heightForWidth(area.width()), m_message->sizeHint().height());
    // The wrapped text sets the height, up to that of the picture: 40 in 240 is centred at 100.
    const int messageHeight = qMin(area.height(), wrapped);
    m_message->setGeometry(0, (area.height() - messageHeight) / 2, area.width(), messageHeight);
}
