/*
 * Reads, writes and adjusts the ranges of a cut, held as whole milliseconds. Text is parsed into
 * ranges that each end after they start; these can then be clipped to the source's length and
 * moved onto its frames, and both steps return a new list and may drop ranges. Writing uses full
 * times with three decimals, so that reading them back loses nothing.
 */
#include "engine/cut/CutRanges.h"

#include <algorithm>

#include <QStringList>

namespace CutRanges {

namespace {

// Accepts 0 to 9 only, so signs, blanks and other scripts' digits are refused. An empty text
// passes, so callers test for that themselves.
bool plainDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// [[HH:]MM:]SS[.fff]: the first unit may run past 60 ("90:00" is an hour and a half), the
// ones after it may not.
std::optional<qint64> parseTime(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() > 3)
        return std::nullopt;
    // Gathers hours and minutes into minutes: "1:30:05.2" gives 1 * 60 + 30 = 90 here, then 90 *
    // 60000 + 5200 = 5405200 ms at the end.
    qint64 minutes = 0;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || !plainDigits(part) || (i > 0 && part.toLongLong() >= 60))
            return std::nullopt;
        minutes = minutes * 60 + part.toLongLong();
    }
    const QString &seconds = parts.last();
    const qsizetype dot = seconds.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? seconds : seconds.left(dot);
    const QString fraction = dot < 0 ? QString() : seconds.mid(dot + 1);
    if (whole.isEmpty() || !plainDigits(whole) || !plainDigits(fraction) || fraction.size() > 3 ||
        (dot >= 0 && fraction.isEmpty()))
        return std::nullopt;
    // The fraction is padded on the right, since ".2" means 200 ms and not 2.
    const qint64 ms =
            whole.toLongLong() * 1000 + fraction.leftJustified(3, QLatin1Char('0')).toLongLong();
    // Seconds may pass 59 only when they stand alone: "90" is a minute and a half, "1:90" is
    // refused.
    if (parts.size() > 1 && ms >= 60000)
        return std::nullopt;
    return minutes * 60000 + ms;
}

} // namespace

std::optional<CutRangeList> parse(const QString &text, QString *problem)
{
    CutRangeList ranges;
    const QStringList items = text.split(QLatin1Char(','));
    for (const QString &item : items) {
        const QStringList ends = item.split(QLatin1Char('-'));
        // A stray comma leaves an empty item, which has one part and is refused here. `problem` is
        // written without a test, so it must not be null.
        if (ends.size() != 2) {
            *problem = QStringLiteral("\"%1\" is not a range START-END").arg(item.trimmed());
            return std::nullopt;
        }
        const std::optional<qint64> in = parseTime(ends.at(0));
        const std::optional<qint64> out = parseTime(ends.at(1));
        if (!in || !out) {
            *problem = QStringLiteral("\"%1\" is not a time [[HH:]MM:]SS[.fff]")
                               .arg((in ? ends.at(1) : ends.at(0)).trimmed());
            return std::nullopt;
        }
        // An empty range such as "5-5" is refused too.
        if (*out <= *in) {
            *problem = QStringLiteral("the range \"%1\" does not end after it starts")
                               .arg(item.trimmed());
            return std::nullopt;
        }
        ranges.append({*in, *out});
    }
    return ranges;
}

QString timeText(qint64 ms)
{
    // Hours are padded to two digits but not limited to them, so 100 hours prints as
    // "100:00:00.000".
    return QStringLiteral("%1:%2:%3.%4")
            .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
            .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
            .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
            .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString encoderSeconds(qint64 ms)
{
    return QStringLiteral("%1.%2").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString text(const CutRangeList &ranges)
{
    QStringList items;
    for (const CutRange &range : ranges)
        items << timeText(range.inMs) + QLatin1Char('-') + timeText(range.outMs);
    return items.join(QLatin1Char(','));
}

qint64 lengthMs(const CutRangeList &ranges)
{
    qint64 sum = 0;
    for (const CutRange &range : ranges)
        sum += range.lengthMs();
    return sum;
}

CutRangeList within(const CutRangeList &ranges, qint64 sourceMs)
{
    // Zero or less means the length is unknown.
    if (sourceMs <= 0)
        return ranges;
    CutRangeList kept;
    for (CutRange range : ranges) {
        // A range starting before the source's end keeps some length after clipping: 5000-9000 in
        // a source of 6000 ms becomes 5000-6000, while 6000-9000 goes.
        if (range.inMs >= sourceMs)
            continue;
        range.outMs = std::min(range.outMs, sourceMs);
        kept.append(range);
    }
    return kept;
}

CutRangeList onFrames(const CutRangeList &ranges, int fpsNum, int fpsDen)
{
    if (fpsNum <= 0 || fpsDen <= 0)
        return ranges;
    // A time a millisecond or less before a frame's stamp is taken for that frame: the stamps
    // of most rates fall between milliseconds, and a mark is kept at or below them.
    const auto frameTime = [&](qint64 ms) {
        // At 30000/1001 frames a second, frame 1 is stamped 33.37 ms. A mark of 33 gives 34 *
        // 30000 / 1001000 = 1, which the next line turns back into 33, so snapping twice changes
        // nothing; without the added millisecond it would slip to frame 0. The 64-bit factors keep
        // the products from overflowing an int.
        const qint64 frame = (ms + 1) * fpsNum / (1000 * qint64(fpsDen));
        return frame * 1000 * fpsDen / fpsNum;
    };
    CutRangeList snapped;
    for (const CutRange &range : ranges) {
        const CutRange frames{frameTime(range.inMs), frameTime(range.outMs)};
        // Both ends may land on one frame: at 25 frames a second, 41-60 ms becomes 40-40, which
        // holds no frame and is dropped.
        if (frames.outMs > frames.inMs)
            snapped.append(frames);
    }
    return snapped;
}

QString entryText(const CutRangeList &ranges)
{
    if (ranges.isEmpty())
        return {};
    // For display only: parse splits at a plain hyphen and does not read this dash.
    QString text = QStringLiteral("cut: %1\u2013%2")
                           .arg(timeText(ranges.first().inMs), timeText(ranges.first().outMs));
    if (ranges.size() > 1)
        text += QStringLiteral(", %1 more").arg(ranges.size() - 1);
    return text;
}

} // namespace CutRanges
