#include "update/UpdateAnswer.h"

#include <algorithm>
#include <climits>

#include <QUrl>

namespace {

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text from `from` on, up to the first zero byte: the answer is a zero-terminated text,
// so whatever follows a zero byte is not part of it.
QByteArrayView textFrom(QByteArrayView bytes, qsizetype from)
{
    const QByteArrayView rest = bytes.sliced(from);
    const qsizetype zero = rest.indexOf('\0');
    return zero < 0 ? rest : rest.first(zero);
}

// Leading white space, an optional sign and decimal digits, read the way the C library's
// atol reads them (a zero byte stops it like any other non-digit). Out-of-range values
// saturate at the int range instead of overflowing.
int leadingNumber(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr qint64 limit = qint64(INT_MAX) + 1;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), limit);
    if (negative)
        value = -value;
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// Field n of the text split at '|': empty when the text has fewer separators.
QByteArrayView field(QByteArrayView text, int n)
{
    qsizetype start = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype bar = text.indexOf('|', start);
        if (bar < 0)
            return {};
        start = bar + 1;
    }
    const qsizetype end = text.indexOf('|', start);
    return end < 0 ? text.sliced(start) : text.sliced(start, end - start);
}

} // namespace

bool isAcceptableUpdateAnswer(QByteArrayView soFar)
{
    return soFar.size() <= MaxUpdateAnswerBytes && !textFrom(soFar, 0).contains('\xff');
}

UpdateAnswer parseUpdateAnswer(QByteArrayView answer)
{
    // Servers have been known to put a byte-order mark or a stray line in front of the
    // number, so the major version starts wherever the first non-zero number does.
    qsizetype majorAt = answer.size();
    for (qsizetype i = 0; i < answer.size(); ++i) {
        if (leadingNumber(answer.sliced(i)) != 0) {
            majorAt = i;
            break;
        }
    }
    const int major = leadingNumber(field(textFrom(answer, majorAt), 0));
    const QByteArrayView whole = textFrom(answer, 0);
    const int minor = leadingNumber(field(whole, 1));

    UpdateAnswer result;
    result.newestMS = (quint32(major) & 0xFFFFu) << 16 | (quint32(minor) & 0xFFFFu);
    result.infoUrl = QString::fromUtf8(field(whole, 2)).trimmed();
    return result;
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}
