#pragma once

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVideoWidget>

#include "preview/PreviewPane.h"
#include "preview/PreviewPlayer.h"

// The preview tests' stand-in for the main window: its preview controls as plain widgets.

/// A slider that tells where its handle sits, so the tests can drag it as a user would.
class DraggableSlider : public QSlider
{
public:
    using QSlider::QSlider;

    /// Where a press on the handle's centre lands once the handle is at `value`.
    QPoint handleCentreAt(int value) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove =
                style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle =
                style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const int span = groove.right() - handle.width() + 1 - groove.x();
        const int left =
                groove.x() + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
        return {left + handle.width() / 2, handle.center().y()};
    }
};

/// The main window's preview controls, with plain widgets, and a source list of paths.
struct Rig
{
    QWidget host;
    QWidget *picture = new QWidget(&host);
    QPushButton *play = new QPushButton(QStringLiteral("play"), &host);
    QPushButton *stop = new QPushButton(QStringLiteral("stop"), &host);
    DraggableSlider *slider = new DraggableSlider(Qt::Horizontal, &host);
    QLabel *time = new QLabel(QStringLiteral("00:00:00"), &host);
    QStringList entries;
    int selected = -1;
    std::unique_ptr<PreviewPane> pane;

    explicit Rig(QStringList list = {}, int selection = -1)
        : entries(std::move(list))
        , selected(selection)
    {
        host.resize(400, 300);
        picture->setGeometry(0, 0, 335, 228);
        play->setGeometry(0, 240, 40, 24);
        stop->setGeometry(45, 240, 40, 24);
        slider->setGeometry(90, 240, 240, 24);
        time->setGeometry(335, 240, 60, 24);
        play->setCheckable(true);
        pane = std::make_unique<PreviewPane>(
                PreviewPane::Controls{picture, play, stop, slider, time},
                PreviewPane::SourceList{[this] { return int(entries.size()); },
                                        [this] { return selected; },
                                        [this](int i) {
                                            return entries.value(i);
                                        }});
        host.show();
    }

    PreviewPlayer &player() { return pane->player(); }
    QTimer *timer() { return pane->findChild<QTimer *>(QStringLiteral("previewTimer")); }

    /// Waits for the pane's next tick and reports the player's position just after it.
    qint64 positionAfterTick()
    {
        QSignalSpy tick(timer(), &QTimer::timeout);
        if (!tick.wait(2000))
            return -1;
        return player().positionMs().value_or(-1);
    }

    /// The position once two ticks in a row report the same one, or -1 if it never settles.
    qint64 settledPosition()
    {
        qint64 last = positionAfterTick();
        for (int tick = 0; tick < 20 && last >= 0; ++tick) {
            const qint64 now = positionAfterTick();
            if (now == last)
                return now;
            last = now;
        }
        return -1;
    }

    bool pictureShowsPlaceholder() const
    {
        return pane->placeholder()->isVisible()
               && (!pane->videoWidget() || !pane->videoWidget()->isVisible());
    }
};

inline bool anyDialogOpen()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](QWidget *w) { return w->isVisible() && qobject_cast<QDialog *>(w); });
}
