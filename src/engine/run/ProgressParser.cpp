#include "engine/run/ProgressParser.h"

#include <cmath>

#include <QList>

namespace {

constexpr QByteArrayView Marker("time=");
// What may stand in a stamp value; any other byte ends it. ffmpeg prints "N/A" before it
// has a time, and a negative time while it waits for its first frame.
bool isValueByte(char c)
{
    return (c >= '0' && c <= '9') || c == ':' || c == '.' || c == '-' || c == 'N' || c == 'A'
           || c == '/';
}

// The carried text never needs more than one stamp; a stream without stamps must not grow it.
constexpr qsizetype MaxCarry = 64;

} // namespace

std::optional<int> ProgressParser::feed(QByteArrayView chunk)
{
    QByteArray text = m_carry;
    text.append(chunk.data(), chunk.size());
    m_carry.clear();

    std::optional<double> last;
    qsizetype from = 0;
    qsizetype unfinished = -1;
    for (;;) {
        const qsizetype hit = text.indexOf(Marker, from);
        if (hit < 0)
            break;
        const qsizetype valueStart = hit + Marker.size();
        qsizetype end = valueStart;
        while (end < text.size() && isValueByte(text.at(end)))
            ++end;
        if (end == text.size()) {
            unfinished = hit;
            break;
        }
        if (const auto seconds = stampSeconds(QByteArrayView(text).sliced(valueStart, end - valueStart)))
            last = seconds;
        from = end;
    }

    if (unfinished >= 0) {
        m_carry = text.mid(unfinished, MaxCarry);
    } else {
        // The marker itself may be cut: keep the longest tail that could begin it.
        for (qsizetype keep = Marker.size() - 1; keep > 0; --keep) {
            if (text.size() >= keep && QByteArrayView(text).last(keep) == Marker.first(keep)) {
                m_carry = text.right(keep);
                break;
            }
        }
    }
    if (!last)
        return std::nullopt;
    return roundedSeconds(*last);
}

std::optional<double> ProgressParser::stampSeconds(QByteArrayView value)
{
    if (value.isEmpty() || value.startsWith('-'))
        return std::nullopt;
    const QList<QByteArray> parts = value.toByteArray().split(':');
    if (parts.size() > 3)
        return std::nullopt;
    double total = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const bool isSeconds = i == parts.size() - 1;
        const double number = isSeconds ? parts.at(i).toDouble(&ok) : double(parts.at(i).toLongLong(&ok));
        if (!ok || number < 0 || !std::isfinite(number))
            return std::nullopt;
        total = total * 60 + number;
    }
    return total;
}

int ProgressParser::roundedSeconds(double seconds)
{
    const double rounded = std::floor(seconds + 0.5);
    return rounded > 2147483647.0 ? 2147483647 : int(rounded);
}
