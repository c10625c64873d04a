#include "engine/encoders/ShellQuote.h"

#include <algorithm>

namespace {

// Characters no POSIX shell gives a meaning to anywhere in a word. "=" is among them except
// in a command's first word; "~" and "#" are not (at a word's start they expand or begin a
// comment), nor is any non-ASCII character, whose reading depends on the locale.
bool isSafe(QChar c, bool firstWord)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    if (u == '=')
        return !firstWord;
    return QStringView(u"_-+./:,@%").contains(c);
}

QString quoteWord(const QString &argument, bool firstWord)
{
    if (!argument.isEmpty()
        && std::all_of(argument.begin(), argument.end(),
                       [firstWord](QChar c) { return isSafe(c, firstWord); }))
        return argument;
    QString word = argument;
    word.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

} // namespace

namespace ShellQuote {

QString quote(const QString &argument)
{
    return quoteWord(argument, false);
}

QString join(const QStringList &arguments)
{
    QStringList words;
    words.reserve(arguments.size());
    for (qsizetype i = 0; i < arguments.size(); ++i)
        words.append(quoteWord(arguments.at(i), i == 0));
    return words.join(QLatin1Char(' '));
}

} // namespace ShellQuote
