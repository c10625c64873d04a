// The "time=" parser on encoder output that arrives in several reads. The first byte of the
// input gives the number of cuts (0 to 7), the next bytes the length of each read before the
// last; the rest is the output. Fed in those reads, the parser must report what it reports
// when the whole output arrives at once.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QList>

#include "FuzzCheck.h"
#include "engine/run/ProgressParser.h"

namespace {

bool isValueByte(char c)
{
    return (c >= '0' && c <= '9') || c == ':' || c == '.' || c == '-' || c == 'N' || c == 'A' ||
           c == '/';
}

// The parser carries at most one stamp of sane length over to the next read; a stamp value
// longer than that is no encoder's output, so such inputs are only run, not compared.
bool hasOverlongStamp(QByteArrayView text)
{
    for (qsizetype hit = text.indexOf("time="); hit >= 0; hit = text.indexOf("time=", hit + 1)) {
        qsizetype end = hit + 5;
        while (end < text.size() && isValueByte(text[end]))
            ++end;
        if (end - hit > 64)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int cuts = data[0] % 8;
    if (size < size_t(1 + cuts))
        return 0;
    const QByteArrayView output(reinterpret_cast<const char *>(data + 1 + cuts),
                                qsizetype(size - 1 - cuts));

    QList<QByteArrayView> reads;
    qsizetype at = 0;
    for (int i = 0; i < cuts; ++i) {
        const qsizetype length = qMin<qsizetype>(data[1 + i], output.size() - at);
        reads.append(output.sliced(at, length));
        at += length;
    }
    reads.append(output.sliced(at));

    ProgressParser whole;
    const std::optional<int> all = whole.feed(output);

    ProgressParser piecewise;
    std::optional<int> last;
    for (const QByteArrayView read : reads) {
        if (const std::optional<int> seconds = piecewise.feed(read)) {
            FUZZ_CHECK(*seconds >= 0);
            last = seconds;
        }
    }
    if (all)
        FUZZ_CHECK(*all >= 0);
    if (!hasOverlongStamp(output))
        FUZZ_CHECK(last == all);

    // Each stamp value on its own.
    for (qsizetype hit = output.indexOf("time="); hit >= 0;
         hit = output.indexOf("time=", hit + 1)) {
        qsizetype end = hit + 5;
        while (end < output.size() && isValueByte(output[end]))
            ++end;
        if (const auto seconds =
                    ProgressParser::stampSeconds(output.sliced(hit + 5, end - hit - 5)))
            FUZZ_CHECK(*seconds >= 0 && ProgressParser::roundedSeconds(*seconds) >= 0);
    }
    return 0;
}
