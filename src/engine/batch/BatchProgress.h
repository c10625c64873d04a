#pragma once

#include <map>

#include <QList>
#include <QString>

/**
 * The progress of a run as a whole, from what each entry reports: which files are being
 * converted, how far, how fast, and what is still to do. The bar's "i/n" text and the time
 * left are derived from it, alike for one file at a time and for several.
 */
class BatchProgress final
{
public:
    /// An entry belongs to the run; seconds: its length (0 when unknown).
    void planned(int fileNumber, int seconds);
    void started(int fileNumber);
    /// How far the entry's output has come, in seconds of its length (all passes counted
    /// as one length). An entry never goes back: a pass run again counts from where it was.
    void advanced(int fileNumber, double seconds);
    /// The encoder's speed for the entry, as it states it ("speed=2.5x").
    void speed(int fileNumber, double timesRealTime);
    void finished(int fileNumber);

    QList<int> running() const;
    int fileCount() const { return int(m_entries.size()); }
    /// The whole run's seconds, and how many of them are done.
    qint64 totalSeconds() const;
    double doneSeconds() const;
    /// Seconds of work left at the speed seen so far; -1 while no speed is known.
    int secondsLeft() const;
    /// The speeds of the entries being converted, together; 0 while none is known.
    double speed() const;
    /// How far the whole run has come, in thousandths: its seconds done of all its seconds
    /// (finished entries, failed ones included, count whole). Never less than an earlier
    /// answer: when entries join the run, the rest of the way is shared out anew.
    int shownPermille();

    /// "2/5", or "2–3/5" and "2, 4/5" while several run.
    static QString countText(const QList<int> &running, int fileCount);
    /// "less than a minute left", "about 3 min left", "about 1 h 20 min left"; empty for -1.
    static QString timeLeftText(int seconds);

private:
    struct Entry
    {
        int seconds = 0;
        double done = 0;
        double speed = 0;
        bool running = false;
        bool finished = false;
    };
    std::map<int, Entry> m_entries;
    // The speed of finished entries, for the time after them.
    double m_lastSpeed = 0;
    int m_shownPermille = 0;
    // Where the shown share stood when the run last changed its length.
    double m_anchorWhole = 0;
    double m_anchorDone = 0;
    int m_anchorPermille = 0;
};
