/*
 * Turns language codes into QLocale languages, so that different spellings compare as one
 * language. The other functions all go through of() and take AnyLanguage from it as "not known".
 */
#include "engine/tracks/TrackLanguage.h"

namespace TrackLanguage {

QLocale::Language of(const QString &code)
{
    if (code.size() < 2 || code.size() > 3)
        return QLocale::AnyLanguage;
    const QLocale::Language language =
            QLocale::codeToLanguage(code.toLower(), QLocale::AnyLanguageCode);
    // "C" is what Qt calls its own neutral locale, never a track's language.
    return language == QLocale::C ? QLocale::AnyLanguage : language;
}

QString tagCode(const QString &code)
{
    const QLocale::Language language = of(code);
    if (language == QLocale::AnyLanguage)
        return code;
    // The terminology form is asked for, so "fre" and "fr" both become "fra", and "ger" becomes
    // "deu".
    const QString three = QLocale::languageToCode(language, QLocale::ISO639Part2T);
    return three.isEmpty() ? code : three;
}

bool same(const QString &a, const QString &b)
{
    const QLocale::Language language = of(a);
    // Two unknown codes are not the same, even when spelled alike: "und" does not match "und".
    return language != QLocale::AnyLanguage && language == of(b);
}

QString name(const QString &code)
{
    const QLocale::Language language = of(code);
    return language == QLocale::AnyLanguage ? code : QLocale::languageToString(language);
}

} // namespace TrackLanguage
