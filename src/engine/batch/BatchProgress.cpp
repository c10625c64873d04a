/*
 * Keeps one record per file number in an ordered map and derives the bar, the count text and the
 * time left from those records. planned() gives an entry its weight in seconds; started(),
 * advanced(), speed() and finished() then update it, and the queries sum over the map afresh. A
 * setter given a new number can create its record, which then counts as a file of the run. Nothing
 * here locks, so callers on several threads must serialise their calls.
 */
#include "engine/batch/BatchProgress.h"

#include <cmath>

#include <QStringList>

void BatchProgress::planned(int fileNumber, int seconds)
{
    Entry &entry = m_entries[fileNumber];
    entry.seconds = std::max(0, seconds);
}

void BatchProgress::started(int fileNumber)
{
    Entry &entry = m_entries[fileNumber];
    entry.running = true;
    entry.done = 0;
}

void BatchProgress::advanced(int fileNumber, double seconds)
{
    Entry &entry = m_entries[fileNumber];
    // With a known length of 100 s, a report of 130 counts as 100; without one there is no upper
    // limit to apply.
    const double done = entry.seconds > 0 ? std::clamp(seconds, 0.0, double(entry.seconds))
                                          : std::max(0.0, seconds);
    entry.done = std::max(entry.done, done);
}

void BatchProgress::speed(int fileNumber, double timesRealTime)
{
    // Zero, negative, infinite and NaN readings are dropped, so the last usable speed stays and
    // secondsLeft() can divide by it.
    if (timesRealTime > 0 && std::isfinite(timesRealTime))
        m_entries[fileNumber].speed = timesRealTime;
}

void BatchProgress::finished(int fileNumber)
{
    Entry &entry = m_entries[fileNumber];
    entry.running = false;
    entry.finished = true;
    entry.done = entry.seconds;
    if (entry.speed > 0)
        m_lastSpeed = entry.speed;
}

QList<int> BatchProgress::running() const
{
    QList<int> numbers;
    for (const auto &[number, entry] : m_entries) {
        if (entry.running)
            numbers << number;
    }
    return numbers;
}

qint64 BatchProgress::totalSeconds() const
{
    qint64 total = 0;
    for (const auto &[number, entry] : m_entries)
        total += entry.seconds;
    return total;
}

double BatchProgress::doneSeconds() const
{
    double done = 0;
    for (const auto &[number, entry] : m_entries)
        done += entry.done;
    return done;
}

int BatchProgress::secondsLeft() const
{
    double left = 0;
    double speed = 0;
    bool anyRunning = false;
    for (const auto &[number, entry] : m_entries) {
        if (entry.finished)
            continue;
        left += std::max(0.0, entry.seconds - entry.done);
        if (entry.running) {
            anyRunning = true;
            // An entry that has not stated a speed yet is assumed to run like the last finished
            // one. With 100 s and 50 s left at 2x and 3x, the answer is 150 / 5 = 30 s.
            speed += entry.speed > 0 ? entry.speed : m_lastSpeed;
        }
    }
    if (!anyRunning)
        speed = m_lastSpeed;
    if (speed <= 0)
        return -1;
    return int(std::ceil(left / speed));
}

double BatchProgress::speed() const
{
    double sum = 0;
    for (const auto &[number, entry] : m_entries) {
        if (entry.running)
            sum += entry.speed;
    }
    return sum;
}

int BatchProgress::shownPermille()
{
    const qint64 total = totalSeconds();
    double done = 0;
    double whole = 0;
    if (total > 0) {
        // An entry of unknown length has no share of the run's seconds.
        for (const auto &[number, entry] : m_entries)
            done += std::min(entry.done, double(entry.seconds));
        whole = double(total);
    } else {
        // No length is known: the files finished are all there is to count.
        for (const auto &[number, entry] : m_entries)
            done += entry.finished ? 1 : 0;
        whole = double(m_entries.size());
    }
    // When the run grows (a file added to the list), what is shown so far stays, and the
    // rest of the bar is shared out over the work that is left.
    if (whole != m_anchorWhole) {
        // If the bar shows 500 at 50 of 100 s and a 100 s file joins, 150 s remain for the other
        // 500 steps; at 125 s done the share is 75 / 150, giving 750.
        m_anchorWhole = whole;
        m_anchorDone = done;
        m_anchorPermille = m_shownPermille;
    }
    const double left = whole - m_anchorDone;
    // Nothing left counts as a full bar. That includes a run with no entries, so plan entries
    // before the first call: the shown value never falls again.
    const double share = left > 0 ? (done - m_anchorDone) / left : 1.0;
    const int permille =
            m_anchorPermille + int(std::clamp(share, 0.0, 1.0) * (1000 - m_anchorPermille));
    // started() sets an entry's done seconds back to 0, which can lower the computed value; the
    // maximum hides that.
    m_shownPermille = std::clamp(std::max(m_shownPermille, permille), 0, 1000);
    return m_shownPermille;
}

QString BatchProgress::countText(const QList<int> &running, int fileCount)
{
    if (running.isEmpty())
        return QStringLiteral("%1/%2").arg(fileCount).arg(fileCount);
    bool consecutive = true;
    // The test relies on ascending numbers, which running() delivers because the map is ordered.
    for (qsizetype i = 1; i < running.size(); ++i)
        consecutive = consecutive && running.at(i) == running.at(i - 1) + 1;
    QString numbers;
    if (running.size() == 1) {
        numbers = QString::number(running.first());
    } else if (consecutive) {
        numbers = QStringLiteral("%1\u2013%2").arg(running.first()).arg(running.last());
    } else {
        QStringList list;
        for (int n : running)
            list << QString::number(n);
        numbers = list.join(QStringLiteral(", "));
    }
    return QStringLiteral("%1/%2").arg(numbers).arg(fileCount);
}

QString BatchProgress::timeLeftText(int seconds)
{
    if (seconds < 0)
        return {};
    if (seconds < 60)
        return QStringLiteral("less than a minute left");
    // Rounds to the nearest minute: 89 s gives 1, 90 s gives 2, and 3570 s already reads as 1 h 0
    // min.
    const int minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return QStringLiteral("about %1 min left").arg(minutes);
    return QStringLiteral("about %1 h %2 min left").arg(minutes / 60).arg(minutes % 60);
}
