#include "update/UpdateAnswer.h"

#include <algorithm>
#include <climits>

#include <QUrl>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
    for (; i < text.size() && isDigit(text[i]); ++i)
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

// Where the first non-zero number of the text begins (its sign included); the size when there
// is none. Servers have been known to put a byte-order mark or a stray line in front of the
// number, so the major version starts wherever the first non-zero number does. Found in one
// pass rather than by trying atol at every offset: the first offset at which atol reads a
// non-zero value lies in front of the first run of digits that holds a non-zero digit, and
// reading from there or from that run's sign gives the same value.
qsizetype firstNonZeroNumber(QByteArrayView text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (!isDigit(text[at])) {
            ++at;
            continue;
        }
        const qsizetype runStart = at;
        bool nonZero = false;
        for (; at < text.size() && isDigit(text[at]); ++at)
            nonZero = nonZero || text[at] != '0';
        if (!nonZero)
            continue;
        qsizetype start = runStart;
        if (start > 0 && (text[start - 1] == '+' || text[start - 1] == '-'))
            --start;
        return start;
    }
    return text.size();
}

} // namespace

bool isAcceptableUpdateAnswer(QByteArrayView soFar)
{
    return soFar.size() <= MaxUpdateAnswerBytes && !textFrom(soFar, 0).contains('\xff');
}

UpdateAnswer parseUpdateAnswer(QByteArrayView answer)
{
    const qsizetype majorAt = firstNonZeroNumber(answer);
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
