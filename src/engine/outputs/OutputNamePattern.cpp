/*
 * Checks a name pattern and turns it into a relative output path with "/" between its parts.
 * problem must accept a pattern before apply gets it, because apply reports nothing: it leaves
 * text it does not recognise as it is. Both cut the pattern with the same partsOf, and values lose
 * their separators in safeValue, so the folders of the result are those written in the pattern.
 */
#include "engine/outputs/OutputNamePattern.h"

#include <QRegularExpression>

namespace OutputNamePattern {

namespace {

// A new name needs its branch in valueOf, or it passes problem and comes out empty. It may hold
// only the letters a to z, because the expression in apply matches nothing else.
const QStringList Names{QStringLiteral("name"),  QStringLiteral("profile"),
                        QStringLiteral("width"), QStringLiteral("height"),
                        QStringLiteral("date"),  QStringLiteral("folder")};

// A value may hold anything a file name may, but never a separator: a profile called
// "A/B" or a folder ".." must not make or climb folders.
QString safeValue(QString value)
{
    value.replace(QLatin1Char('/'), QLatin1Char('_'));
    value.replace(QLatin1Char('\\'), QLatin1Char('_'));
    value.replace(QChar(0), QLatin1Char('_'));
    // Only a value made wholly of dots is changed: ".." becomes "__", while "a.b" and "..a" stay.
    if (!value.isEmpty() && value.count(QLatin1Char('.')) == value.size())
        value.fill(QLatin1Char('_'));
    return value;
}

QString valueOf(const QString &field, const Fields &fields)
{
    if (field == QLatin1String("name"))
        return safeValue(fields.name);
    if (field == QLatin1String("profile"))
        return safeValue(fields.profile);
    if (field == QLatin1String("width"))
        return QString::number(fields.width);
    if (field == QLatin1String("height"))
        return QString::number(fields.height);
    if (field == QLatin1String("date"))
        return fields.date.isValid() ? fields.date.toString(Qt::ISODate)
                                     : QStringLiteral("undated");
    if (field == QLatin1String("folder"))
        return safeValue(fields.folder);
    return {};
}

// Backslashes count as separators too, so a pattern means the same on every system.
QStringList partsOf(const QString &pattern)
{
    // Empty parts are kept: "a//b" gives "a", "" and "b", and "/a" starts with an empty part.
    // problem relies on this to see both.
    QString text = pattern;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text.split(QLatin1Char('/'));
}

} // namespace

QString defaultPattern()
{
    return QStringLiteral("{name}");
}

QStringList fieldNames()
{
    QStringList names;
    for (const QString &name : Names)
        names << QLatin1Char('{') + name + QLatin1Char('}');
    return names;
}

// A plain text search, so the field has to be given with its braces, as "{date}".
bool uses(const QString &pattern, const QString &field)
{
    return pattern.contains(field);
}

QString problem(const QString &pattern)
{
    if (pattern.trimmed().isEmpty())
        return QStringLiteral("The name pattern is empty. Use fields such as %1.")
                .arg(fieldNames().join(QStringLiteral(", ")));
    qsizetype at = 0;
    while (at < pattern.size()) {
        // For "{name}_{width}" the first round finds 0 and 5 and goes on from 6, the next finds 7
        // and 13. Each round moves past a closing brace, so the loop ends.
        const qsizetype open = pattern.indexOf(QLatin1Char('{'), at);
        const qsizetype close = pattern.indexOf(QLatin1Char('}'), at);
        if (open < 0 && close < 0)
            break;
        if (open < 0 || (close >= 0 && close < open) || close < 0)
            return QStringLiteral("The name pattern \"%1\" has a brace without its pair.")
                    .arg(pattern);
        // A brace or a separator inside the pair makes the field unknown: "{{name}}" is read as
        // "{name". This also ensures that partsOf never cuts an accepted field in two.
        const QString field = pattern.mid(open + 1, close - open - 1);
        if (!Names.contains(field))
            return QStringLiteral(
                           "The name pattern \"%1\" has an unknown field {%2}. The fields: %3.")
                    .arg(pattern, field, fieldNames().join(QStringLiteral(", ")));
        at = close + 1;
    }
    const QStringList parts = partsOf(pattern);
    // "C:" starts an absolute name on Windows; a leading separator everywhere.
    const bool absolute = parts.first().isEmpty() ||
                          (parts.first().size() == 2 && parts.first().at(1) == QLatin1Char(':'));
    bool climbs = false;
    bool emptyPart = false;
    for (const QString &part : parts) {
        climbs = climbs || part == QLatin1String("..") || part == QLatin1String(".");
        emptyPart = emptyPart || part.trimmed().isEmpty();
    }
    // Tested before the empty parts, since a leading separator makes an empty part too and should
    // be reported as leading outside.
    if (absolute || climbs)
        return QStringLiteral("The name pattern \"%1\" leads outside the output folder. "
                              "Outputs stay in the output folder and the folders under it.")
                .arg(pattern);
    if (emptyPart)
        return QStringLiteral("The name pattern \"%1\" has an empty folder or file name.")
                .arg(pattern);
    return {};
}

QString apply(const QString &pattern, const Fields &fields)
{
    static const QRegularExpression field(QStringLiteral("\\{([a-z]+)\\}"));
    QStringList parts;
    // Fields are filled in after the split, so nothing in a value can add a part.
    for (const QString &part : partsOf(pattern)) {
        QString made;
        qsizetype at = 0;
        for (auto match = field.globalMatch(part); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            // Copies the text between the last field and this one: "{name}-{width}" with "a" and
            // 640 gives "a-640".
            made += part.mid(at, m.capturedStart() - at);
            made += valueOf(m.captured(1), fields);
            at = m.capturedEnd();
        }
        made += part.mid(at);
        // A part made only of fields may still come out as dots ("{name}" of "..avi").
        if (made.count(QLatin1Char('.')) == made.size())
            made = safeValue(made.isEmpty() ? QStringLiteral("_") : made);
        // The part now has at least one character that is not a dot. With an empty profile,
        // "{profile}" becomes "_" and ".{profile}." becomes "__" instead of "..".
        parts << made;
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace OutputNamePattern
