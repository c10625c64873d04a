#include "preview/PreviewSliderTracker.h"

#include <QEvent>
#include <QKeyEvent>
#include <QSlider>

PreviewSliderTracker::PreviewSliderTracker(QSlider *slider, QObject *parent)
    : QObject(parent)
    , m_slider(slider)
{
    // actionTriggered fires for the user's steps only, with the new position already set.
    connect(slider, &QAbstractSlider::actionTriggered, this, &PreviewSliderTracker::onAction);
    slider->installEventFilter(this);
}

void PreviewSliderTracker::onAction()
{
    if (!m_slider)
        return;
    m_inInteraction = true;
    emit moved(m_slider->sliderPosition());
}

bool PreviewSliderTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_slider)
        return false;
    bool gestureOver = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        gestureOver = true;
        break;
    case QEvent::KeyRelease:
        gestureOver = !static_cast<QKeyEvent *>(event)->isAutoRepeat();
        break;
    case QEvent::EnabledChange:
    case QEvent::Hide:
        // A slider that is taken away mid-gesture never sees the release.
        gestureOver = !m_slider->isEnabled() || event->type() == QEvent::Hide;
        break;
    default:
        break;
    }
    // Queued: the slider handles the event after this filter, and a release can still move
    // it (a drag without tracking) and a wheel notch moves it only then.
    if (gestureOver)
        QMetaObject::invokeMethod(this, &PreviewSliderTracker::end, Qt::QueuedConnection);
    return false;
}

void PreviewSliderTracker::end()
{
    if (!m_inInteraction)
        return;
    m_inInteraction = false;
    emit interactionEnded();
}
