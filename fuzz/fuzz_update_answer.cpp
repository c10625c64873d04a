// The update server's answer: parseUpdateAnswer against the plain reading of the same bytes,
// and isAcceptableUpdateAnswer on the answer and on the parts of it received first.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QList>

#include "FuzzCheck.h"
#include "update/UpdateAnswer.h"

namespace {

// atol on zero-terminated text, saturating at the int range.
int plainAtol(const char *text)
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

// The answer read the slow, obvious way: atol at every offset until one gives a non-zero
// number; the other fields cut at '|' from the text up to its first zero byte.
UpdateAnswer plainReading(QByteArray answer)
{
    const qsizetype size = answer.size();
    answer.append('\0');
    int major = 0;
    for (qsizetype i = 0; i < size && major == 0; ++i)
        major = plainAtol(answer.constData() + i);
    const QList<QByteArray> fields = QByteArray(answer.constData()).split('|');
    const int minor = plainAtol(fields.value(1).constData());

    UpdateAnswer result;
    result.newestMS = (quint32(major) & 0xFFFFu) << 16 | (quint32(minor) & 0xFFFFu);
    result.infoUrl = QString::fromUtf8(fields.value(2)).trimmed();
    return result;
}

bool plainlyAcceptable(QByteArrayView soFar)
{
    return soFar.size() <= MaxUpdateAnswerBytes &&
           !QByteArray(soFar.data(), soFar.size()).split('\0').constFirst().contains('\xff');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView answer(reinterpret_cast<const char *>(data), qsizetype(size));

    const UpdateAnswer parsed = parseUpdateAnswer(answer);
    const UpdateAnswer expected = plainReading(answer.toByteArray());
    FUZZ_CHECK(parsed.newestMS == expected.newestMS);
    FUZZ_CHECK(parsed.infoUrl == expected.infoUrl);
    isWebAddress(parsed.infoUrl);

    // The check runs on what has arrived so far: once a part is refused, every longer part
    // is refused too.
    bool refusedBefore = false;
    for (qsizetype received = 0; received <= answer.size();
         received += qMax<qsizetype>(1, answer.size() / 16)) {
        const bool acceptable = isAcceptableUpdateAnswer(answer.first(received));
        FUZZ_CHECK(acceptable == plainlyAcceptable(answer.first(received)));
        FUZZ_CHECK(!(refusedBefore && acceptable));
        refusedBefore = !acceptable;
    }
    FUZZ_CHECK(isAcceptableUpdateAnswer(answer) == plainlyAcceptable(answer));
    return 0;
}
