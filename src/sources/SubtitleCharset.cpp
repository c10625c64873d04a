#include "sources/SubtitleCharset.h"

#include <QStringDecoder>

#include "engine/tracks/TrackLanguage.h"

namespace SubtitleCharset {

namespace {

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text is made only when it is asked for; the decoder finds its faults as it makes it.
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool hasUnicodeMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
           bytes.startsWith("\xFE\xFF");
}

QString codePageOf(QLocale::Language language)
{
    switch (language) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
        return QStringLiteral("CP1251");
    // Serbian subtitles are mostly written in Latin letters.
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Serbian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return QStringLiteral("CP1250");
    case QLocale::Greek:
        return QStringLiteral("CP1253");
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return QStringLiteral("CP1254");
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return QStringLiteral("CP1255");
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return QStringLiteral("CP1256");
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian:
        return QStringLiteral("CP1257");
    case QLocale::Vietnamese:
        return QStringLiteral("CP1258");
    case QLocale::Thai:
        return QStringLiteral("CP874");
    default:
        return QStringLiteral("CP1252");
    }
}

} // namespace

QString of(const QByteArray &bytes, const QString &language)
{
    if (hasUnicodeMark(bytes) || isUtf8(bytes))
        return {};
    const QString codePage = codePageOf(TrackLanguage::of(language));
    // Five bytes mean nothing in CP1252, and iconv refuses a text that holds one; ISO 8859-1
    // reads every byte, and agrees with CP1252 on every letter outside 0x80-0x9F.
    if (codePage == QLatin1String("CP1252")) {
        for (const char c : bytes) {
            const uchar b = uchar(c);
            if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
                return QStringLiteral("ISO-8859-1");
        }
    }
    return codePage;
}

} // namespace SubtitleCharset
