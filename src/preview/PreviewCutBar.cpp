/*
 * Edits the kept ranges of the loaded entry from keys and buttons, and paints them over the
 * slider. The ranges are not held here: each edit reads them through a callback, changes them in a
 * temporary CutMarks and hands them back through store(), which also repaints. What is kept here
 * is the waiting in point and the target of the last frame step. Edits do nothing unless active()
 * holds, and the painting happens in the event filter, when the overlay gets its paint event.
 */
#include "preview/PreviewCutBar.h"

#include <QEvent>
#include <QPainter>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "sources/CutMarks.h"
#include "preview/PreviewPlayer.h"

PreviewCutBar::PreviewCutBar(QSlider *slider, PreviewPlayer &player, Entry entry, Pause pause,
                             QObject *parent)
    : QObject(parent)
    , m_slider(slider)
    , m_player(player)
    , m_source(std::move(entry))
    , m_pause(std::move(pause))
{
    // Drawn on a child over the slider, which lets the clicks through, so the slider keeps
    // its own painting and handling untouched.
    m_overlay = new QWidget(slider);
    m_overlay->setObjectName(QStringLiteral("previewCutBands"));
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->setGeometry(slider->rect());
    // The overlay is a plain QWidget, so its paint event is caught in eventFilter() instead of a
    // subclass.
    m_overlay->installEventFilter(this);
    m_overlay->show();
    slider->installEventFilter(this);
    slider->setToolTip(tr("I: mark in, O: mark out, comma/period: one frame back/forward,\n"
                          "X: remove the kept range here, Shift+X: remove all kept ranges"));

    // The shortcuts are bound to the window the slider is in now, so the slider must already be in
    // place.
    QWidget *window = slider->window();
    const auto key = [this, window](const QKeySequence &sequence, std::function<void()> act) {
        auto *shortcut = new QShortcut(sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(act));
        // The shortcut lives with the window; the bar may go first.
        connect(this, &QObject::destroyed, shortcut, &QObject::deleteLater);
    };
    key(QKeySequence(Qt::Key_I), [this] { markIn(); });
    key(QKeySequence(Qt::Key_O), [this] { markOut(); });
    key(QKeySequence(Qt::Key_Comma), [this] { stepFrames(-1); });
    key(QKeySequence(Qt::Key_Period), [this] { stepFrames(1); });
    key(QKeySequence(Qt::Key_X), [this] { removeUnderPosition(); });
    key(QKeySequence(Qt::SHIFT | Qt::Key_X), [this] { clearAll(); });
}

PreviewCutBar::~PreviewCutBar() = default;

void PreviewCutBar::setLoadedEntry(int entry)
{
    // Any other entry, -1 included, drops the waiting in point; the same entry keeps it.
    if (entry != m_entry)
        m_in.reset();
    // A step's target is a time in the file loaded until now and means nothing in the next one.
    m_stepFrom.reset();
    m_stepTo.reset();
    m_entry = entry;
    m_overlay->update();
}

bool PreviewCutBar::active() const
{
    // Both callbacks are required here, which lets store() call setCuts without a check of its
    // own.
    return m_entry >= 0 && m_player.isOpened() && m_player.canSeek() && m_source.cuts &&
           m_source.setCuts;
}

qint64 PreviewCutBar::position() const
{
    const qint64 reported = m_player.positionMs().value_or(0);
    // If the player reports 1000 and a step went to 1040, this gives 1040 until the report
    // changes, so the next step starts there. While playing, the report alone counts.
    if (m_stepTo && m_stepFrom == reported && m_player.state() != PreviewPlayer::State::Running)
        return *m_stepTo;
    return reported;
}

CutRangeList PreviewCutBar::ranges() const
{
    // Asks less than active(), so the bands are also painted for a file that cannot seek.
    return (m_entry >= 0 && m_source.cuts) ? m_source.cuts(m_entry) : CutRangeList{};
}

void PreviewCutBar::store(const CutRangeList &ranges)
{
    m_source.setCuts(m_entry, ranges);
    m_overlay->update();
}

void PreviewCutBar::markIn()
{
    if (!active())
        return;
    CutMarks marks(ranges());
    marks.markIn(position());
    // Only the in point is kept from this CutMarks; the ranges are stored once an out point
    // completes one.
    m_in = marks.pendingIn();
    m_overlay->update();
}

void PreviewCutBar::markOut()
{
    if (!active() || !m_in)
        return;
    CutMarks marks(ranges());
    // This CutMarks is new and knows no in point, so the waiting one is set again first. If the
    // out point is refused, m_in stays and another can be tried.
    marks.markIn(*m_in);
    if (!marks.markOut(position()))
        return;
    m_in.reset();
    store(marks.ranges());
}

void PreviewCutBar::stepFrames(int frames)
{
    if (!active())
        return;
    // Stepping is for a still picture; a playing one would run on past the frame.
    if (m_player.state() == PreviewPlayer::State::Running && m_pause)
        m_pause();
    const auto [num, den] = m_source.frameRate ? m_source.frameRate(m_entry) : std::pair{0, 0};
    // Read before m_stepTo is overwritten, because position() may answer with the last step's
    // target.
    const qint64 from = position();
    m_stepTo = CutMarks::step(from, frames, num, den, m_player.durationMs());
    // The report from before the seek is what position() compares with to tell that the player has
    // not arrived yet.
    m_stepFrom = m_player.positionMs().value_or(0);
    m_player.seek(*m_stepTo);
}

void PreviewCutBar::removeUnderPosition()
{
    if (!active())
        return;
    CutMarks marks(ranges());
    // The ranges are written back only when one was removed.
    if (marks.removeAt(position()))
        store(marks.ranges());
}

void PreviewCutBar::clearAll()
{
    if (!active())
        return;
    m_in.reset();
    store({});
}

bool PreviewCutBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_slider && event->type() == QEvent::Resize)
        m_overlay->setGeometry(m_slider->rect());
    else if (watched == m_overlay && event->type() == QEvent::Paint)
        paintBands();
    // The events are passed on, so the slider still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void PreviewCutBar::paintBands()
{
    const qint64 durationMs = m_player.isOpened() ? m_player.durationMs() : 0;
    // The slider may be gone already, and x() below divides by the duration.
    if (!m_slider || durationMs <= 0)
        return;
    // Filled by hand, since the slider's own initStyleOption() is protected.
    QStyleOptionSlider option;
    option.initFrom(m_slider);
    option.orientation = m_slider->orientation();
    option.minimum = m_slider->minimum();
    option.maximum = m_slider->maximum();
    const QRect groove = m_slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                           QStyle::SC_SliderGroove, m_slider);
    const QRect track = groove.isValid() ? groove : m_slider->rect();
    const auto x = [&](qint64 ms) {
        // With a track 200 pixels wide starting at 5, 15 s of a 60 s file lands at 5 + 50 = 55.
        return track.left() + int(double(ms) * track.width() / double(durationMs));
    };
    QPainter painter(m_overlay);
    // A colour of its own: the skin already fills the played part of the groove in orange.
    const int top = m_overlay->height() / 2 - 4;
    for (const CutRange &range : ranges()) {
        const int left = x(range.inMs);
        // At least two pixels wide, so a range of 100 ms in a minute, a third of a pixel here, can
        // still be seen.
        painter.fillRect(QRect(left, top, std::max(2, x(range.outMs) - left), 8),
                         QColor(0, 190, 255, 200));
    }
    if (m_in) {
        painter.fillRect(QRect(x(*m_in) - 1, 0, 2, m_overlay->height()), QColor(220, 30, 30));
    }
}
