#pragma once

#include <climits>
#include <cstring>

#include <QByteArray>
#include <QList>

#include "update/UpdateAnswer.h"

/// The update answer read the slow, obvious way, for tests and the fuzzer to hold the real
/// parser against: atol at every offset until one gives a non-zero number, the other fields
/// cut at '|' from the text up to its first zero byte.
namespace UpdateAnswerReference {

/// atol on zero-terminated text, saturating at the int range.
inline int atolSaturating(const char *text)
{
    while (*text && std::strchr(" \t\n\v\f\r", *text))
        ++text;
    qint64 sign = 1;
    if (*text == '+' || *text == '-')
        sign = *text++ == '-' ? -1 : 1;
    qint64 value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = qMin<qint64>(value * 10 + (*text - '0'), qint64(INT_MAX) + 1);
    return int(qBound(qint64(INT_MIN), sign * value, qint64(INT_MAX)));
}

inline UpdateAnswer read(QByteArray answer)
{
    const qsizetype size = answer.size();
    answer.append('\0');
    int major = 0;
    for (qsizetype i = 0; i < size && major == 0; ++i)
        major = atolSaturating(answer.constData() + i);
    const QList<QByteArray> fields = QByteArray(answer.constData()).split('|');
    const int minor = atolSaturating(fields.value(1).constData());

    UpdateAnswer result;
    result.newestMS = (quint32(major) & 0xFFFFu) << 16 | (quint32(minor) & 0xFFFFu);
    result.infoUrl = QString::fromUtf8(fields.value(2)).trimmed();
    return result;
}

} // namespace UpdateAnswerReference
