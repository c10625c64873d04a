#pragma once

#include <QObject>
#include <QPointer>

class QSlider;

/**
 * Turns what the user does to a slider into two signals: moved() for every step the user
 * makes (a drag movement, a key, a page click, a wheel notch) and interactionEnded() when
 * the gesture that made them is over: the mouse button or key is released, or the wheel
 * notch has been handled. Positions the program sets itself (setValue) are not steps.
 */
class PreviewSliderTracker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewSliderTracker)
public:
    explicit PreviewSliderTracker(QSlider *slider, QObject *parent = nullptr);

    /// A gesture has made at least one step and has not ended yet.
    bool inInteraction() const { return m_inInteraction; }

signals:
    /// The slider's new position, already in place when this is emitted.
    void moved(int position);
    void interactionEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onAction();
    void end();

    QPointer<QSlider> m_slider;
    bool m_inInteraction = false;
};
