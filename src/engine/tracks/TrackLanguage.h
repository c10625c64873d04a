#pragma once

#include <QLocale>
#include <QString>

/**
 * Languages as files and users name them: files say "fra" or "fre" (or "fr" in a subtitle
 * file's name), users type "fr" or "fra"; all of them are one language.
 */
namespace TrackLanguage {

/// The language a code names (two or three letters, either ISO 639-2 form); AnyLanguage
/// when none ("und", empty, unknown codes).
QLocale::Language of(const QString &code);

/// The three-letter code a file's language tag should carry ("fr" gives "fra"); the code as
/// given when it names no known language.
QString tagCode(const QString &code);

/// Whether two codes name the same known language.
bool same(const QString &a, const QString &b);

/// The language's name in English for the entry's texts ("French"); the code itself when it
/// names no known language.
QString name(const QString &code);

} // namespace TrackLanguage
