/*
 * Finds and removes options in a text already split into words, with no knowledge of which options
 * take a value. The word after a named option counts as its value whatever it is, so an option
 * that stands alone is a case for has(), not for value() or without().
 */
#include "engine/encoders/CodecArgs.h"

namespace CodecArgs {

QStringList split(const QString &args)
{
    return args.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString value(const QStringList &words, std::initializer_list<const char *> options)
{
    // The last word is not tried, as no value can follow it. The earliest match among the words
    // wins, whatever the order of the options.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        for (const char *option : options) {
            if (words.at(i) == QLatin1String(option))
                return words.at(i + 1);
        }
    }
    return {};
}

bool has(const QStringList &words, const char *option)
{
    return words.contains(QLatin1String(option));
}

QStringList without(const QStringList &words, std::initializer_list<const char *> options)
{
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        bool drop = false;
        for (const char *option : options) {
            if (words.at(i) == QLatin1String(option)) {
                drop = true;
                break;
            }
        }
        if (drop)
            ++i; // and its value
        else
            kept << words.at(i);
    }
    return kept;
}

QString videoEncoder(const QStringList &words)
{
    return value(words, {"-vcodec", "-c:v", "-codec:v"});
}

QString audioEncoder(const QStringList &words)
{
    return value(words, {"-acodec", "-c:a", "-codec:a"});
}

QString parameter(const QString &list, const QString &key)
{
    for (const QString &pair : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Cut at the first equals sign, so the value may hold others.
        if (equals > 0 && pair.left(equals) == key)
            return pair.mid(equals + 1);
    }
    return {};
}

} // namespace CodecArgs
