/*
 * Translates between typed or stored texts and the fields of a TrackChoice, in both directions.
 * The setters try their keywords first and then language codes, which TrackLanguage::of() must
 * know, and they write to the choice only once the whole text is accepted. The text functions go
 * the other way. The setters refuse an empty text, so an empty result cannot be passed back to
 * them to restore a default.
 */
#include "engine/tracks/TrackChoiceText.h"

#include "engine/tracks/TrackLanguage.h"

namespace TrackChoiceText {

namespace {

// All or nothing: one unknown code rejects the whole list. " EN,fr," gives "en" and "fr", as the
// empty part after the last comma is dropped, but "en, ,fr" fails: the part holding a space is
// kept, and trimmed it names no language.
bool languages(const QString &text, QStringList &codes)
{
    QStringList list;
    for (const QString &word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString code = word.trimmed().toLower();
        if (TrackLanguage::of(code) == QLocale::AnyLanguage)
            return false;
        list << code;
    }
    // An empty text or one of commas only gets here with no codes; accepted, it would be a choice
    // of languages that matches no track.
    if (list.isEmpty())
        return false;
    codes = list;
    return true;
}

bool is(const QString &text, const char *word)
{
    return text.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

bool setSound(const QString &text, TrackChoice &choice)
{
    // Keywords are tested before codes, so a keyword keeps its meaning whatever codes the language
    // table holds.
    if (is(text, "all")) {
        choice.sound = TrackChoice::Sound::All;
    } else if (is(text, "first")) {
        choice.sound = TrackChoice::Sound::First;
    } else if (QStringList codes; languages(text, codes)) {
        choice.sound = TrackChoice::Sound::Languages;
        choice.soundLanguages = codes;
    } else {
        return false;
    }
    return true;
}

bool setSubtitles(const QString &text, TrackChoice &choice)
{
    if (is(text, "all")) {
        choice.subtitles = TrackChoice::Subtitles::All;
    } else if (is(text, "none")) {
        choice.subtitles = TrackChoice::Subtitles::None;
    } else if (QStringList codes; languages(text, codes)) {
        choice.subtitles = TrackChoice::Subtitles::Languages;
        choice.subtitleLanguages = codes;
    } else {
        return false;
    }
    return true;
}

bool setBurn(const QString &text, TrackChoice &choice)
{
    // toInt() gives 0 for a text that is no number too; the flag is what tells "0", a valid track,
    // from a word.
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    if (is(text, "none")) {
        choice.burn = TrackChoice::Burn::None;
    } else if (is(text, "forced")) {
        choice.burn = TrackChoice::Burn::Forced;
    } else if (isNumber && number >= 0) {
        // Only the lower bound can be checked without the source's tracks; TrackPick::burned()
        // answers -1 for a number past the last one.
        choice.burn = TrackChoice::Burn::Number;
        choice.burnNumber = number;
    } else if (TrackLanguage::of(text.trimmed()) != QLocale::AnyLanguage) {
        // One language only: "en,fr" is too long for a code and is refused.
        choice.burn = TrackChoice::Burn::Language;
        choice.burnLanguage = text.trimmed().toLower();
    } else {
        return false;
    }
    return true;
}

QString soundText(const TrackChoice &choice)
{
    switch (choice.sound) {
    case TrackChoice::Sound::ProfileRule:
        return {};
    case TrackChoice::Sound::All:
        return QStringLiteral("all");
    case TrackChoice::Sound::First:
        return QStringLiteral("first");
    case TrackChoice::Sound::Languages:
        // The setter stored the codes trimmed and in lower case, so " EN, fr" comes back as
        // "en,fr".
        return choice.soundLanguages.join(QLatin1Char(','));
    case TrackChoice::Sound::Tracks:
        return {};
    }
    return {};
}

QString subtitlesText(const TrackChoice &choice)
{
    switch (choice.subtitles) {
    // Unlike sound, where keeping all differs from the default rule and needs its word, all is the
    // default here.
    case TrackChoice::Subtitles::All:
        return {};
    case TrackChoice::Subtitles::None:
        return QStringLiteral("none");
    case TrackChoice::Subtitles::Languages:
        return choice.subtitleLanguages.join(QLatin1Char(','));
    case TrackChoice::Subtitles::Tracks:
        return {};
    }
    return {};
}

QString burnText(const TrackChoice &choice)
{
    switch (choice.burn) {
    case TrackChoice::Burn::Automatic:
        return {};
    case TrackChoice::Burn::None:
        return QStringLiteral("none");
    case TrackChoice::Burn::Forced:
        return QStringLiteral("forced");
    case TrackChoice::Burn::Language:
        return choice.burnLanguage;
    case TrackChoice::Burn::Number:
        // Track 0 gives "0", which stays distinct from the empty text of the automatic choice.
        return QString::number(choice.burnNumber);
    }
    return {};
}

} // namespace TrackChoiceText
