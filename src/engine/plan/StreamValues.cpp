/*
 * Parses a profile's codec text into an encoder name and an ordered option list, then looks up and
 * edits that list by name. The encoder's own option is kept out of the list and remembered as a
 * count of the options before it, so whatever changes the list must keep that count right. Names
 * match exactly, dash included.
 */
#include "engine/plan/StreamValues.h"

#include "engine/encoders/CodecArgs.h"

CodecChoice CodecChoice::read(const QString &text, const QStringList &codecOptions)
{
    const QStringList words = CodecArgs::split(text);
    CodecChoice choice;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        const bool hasValue = word.startsWith(QLatin1Char('-')) && i + 1 < words.size() &&
                              !words.at(i + 1).startsWith(QLatin1Char('-'));
        const QString value = hasValue ? words.at(++i) : QString();
        // "-preset fast -c:v libx264 -crf 23" gives encoder "libx264" at place 1, between the two
        // options left. A later codec option stays in the list as an ordinary one.
        if (hasValue && choice.codecOption.isEmpty() && codecOptions.contains(word)) {
            choice.codecOption = word;
            choice.encoder = value;
            choice.encoderPlace = int(choice.options.size());
            continue;
        }
        choice.options.append({word, value});
    }
    return choice;
}

CodecChoice CodecChoice::readVideo(const QString &text)
{
    return read(text, {QStringLiteral("-vcodec"), QStringLiteral("-c:v"), QStringLiteral("-codec:v")});
}

CodecChoice CodecChoice::readAudio(const QString &text)
{
    return read(text, {QStringLiteral("-acodec"), QStringLiteral("-c:a"), QStringLiteral("-codec:a")});
}

CodecChoice CodecChoice::copy(bool picture)
{
    CodecChoice choice;
    choice.codecOption = picture ? QStringLiteral("-vcodec") : QStringLiteral("-acodec");
    choice.encoder = QStringLiteral("copy");
    return choice;
}

// A switch also gives an empty text; has() tells it from a missing option.
QString CodecChoice::value(const QString &name) const
{
    for (const CodecOption &option : options) {
        if (option.name == name)
            return option.value;
    }
    return {};
}

bool CodecChoice::has(const QString &name) const
{
    for (const CodecOption &option : options) {
        if (option.name == name)
            return true;
    }
    return false;
}

void CodecChoice::set(const QString &name, const QString &value)
{
    for (CodecOption &option : options) {
        // A switch of the same name is passed over and stays; the new pair then goes to the end,
        // which leaves encoderPlace valid.
        if (option.name == name && !option.isSwitch()) {
            option.value = value;
            return;
        }
    }
    options.append({name, value});
}

void CodecChoice::remove(const QString &name)
{
    // Backwards, so a removal does not shift the places still to be looked at.
    for (qsizetype i = options.size() - 1; i >= 0; --i) {
        if (options.at(i).name != name)
            continue;
        options.removeAt(i);
        if (i < encoderPlace)
            --encoderPlace;
    }
}
