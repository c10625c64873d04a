// X264Options on arbitrary bytes, as the first picture packet of a source whose record of its
// encoder is read for a copied cut. The first byte is the level the stream states (signed, as
// FFmpeg gives an unknown one below zero); the rest is the packet. Whatever the record says,
// what it becomes must be x264 parameters of plain words and numbers only, for every shift of
// the chroma offset tried, and the shifts must be each of 0 to 4 once.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <QRegularExpression>

#include "FuzzCheck.h"
#include "engine/encoders/X264Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int level = static_cast<int8_t>(data[0]);
    const QByteArray packet(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QString options = X264Options::fromPacket(packet);
    if (options.isEmpty())
        return 0;

    QList<int> shifts = X264Options::chromaShifts(options);
    FUZZ_CHECK(shifts.size() == 5);
    for (const int shift : std::as_const(shifts)) {
        QString why;
        const std::optional<QString> params = X264Options::params(options, level, shift, &why);
        if (!params) {
            FUZZ_CHECK(!why.isEmpty());
            continue;
        }
        // One parameter per item of the ':'-joined list, each a plain name and value.
        static const QRegularExpression plain(QStringLiteral("^[a-z0-9-]+=[A-Za-z0-9.,+-]+$"));
        const QStringList items = params->split(QLatin1Char(':'));
        FUZZ_CHECK(!items.isEmpty());
        for (const QString &item : items)
            FUZZ_CHECK(plain.match(item).hasMatch());
    }
    std::sort(shifts.begin(), shifts.end());
    FUZZ_CHECK((shifts == QList<int>{0, 1, 2, 3, 4}));
    return 0;
}
