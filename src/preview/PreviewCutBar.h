#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>

#include "engine/CutRange.h"

class QSlider;
class QWidget;
class PreviewPlayer;

/**
 * Marking the stretches of the playing entry to keep, with the keys video editors use: I
 * marks the in point, O the out point that completes a range, comma and period step one frame
 * back and forth (pausing first), X removes the range under the position and Shift+X every
 * range of the entry. The ranges are drawn over the slider as bands and the waiting in point
 * as a tick. The keys act in the slider's window, and only while a file that can seek is
 * loaded; a text box with the focus keeps its typing.
 */
class PreviewCutBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewCutBar)
public:
    struct Entry
    {
        /// The entry's ranges, and where they go when the user changes them.
        std::function<CutRangeList(int)> cuts;
        std::function<void(int, const CutRangeList &)> setCuts;
        /// The entry's exact frame rate as num/den; {0, 0} when not known.
        std::function<std::pair<int, int>(int)> frameRate;
    };

    /// How the pane pauses, so that its buttons follow.
    using Pause = std::function<void()>;

    PreviewCutBar(QSlider *slider, PreviewPlayer &player, Entry entry, Pause pause,
                  QObject *parent = nullptr);
    ~PreviewCutBar() override;

    /// The entry now loaded in the preview (-1: none); a waiting in point belongs to one entry.
    void setLoadedEntry(int entry);
    int loadedEntry() const { return m_entry; }
    std::optional<qint64> pendingIn() const { return m_in; }

    void markIn();
    void markOut();
    void stepFrames(int frames);
    void removeUnderPosition();
    void clearAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool active() const;
    qint64 position() const;
    CutRangeList ranges() const;
    void store(const CutRangeList &ranges);
    void paintBands();

    QPointer<QSlider> m_slider;
    PreviewPlayer &m_player;
    Entry m_source;
    Pause m_pause;
    QWidget *m_overlay = nullptr;
    int m_entry = -1;
    std::optional<qint64> m_in;
    // The player reports a seek made while paused only once it has decoded there, so steps
    // in quick succession count on from where the last one went, not from a stale position.
    std::optional<qint64> m_stepFrom;
    std::optional<qint64> m_stepTo;
};
