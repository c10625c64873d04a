#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

/**
 * An output name made from fields of its source: "{name}" (the source's name without its
 * extension), "{profile}", "{width}" and "{height}" (the picture's), "{date}" (the recording's
 * day, yyyy-MM-dd) and "{folder}" (the name of the folder that holds the source). A "/" in the
 * pattern makes folders under the output folder; a field's value never does, and nothing the
 * pattern makes leads out of the output folder.
 */
namespace OutputNamePattern {

struct Fields
{
    QString name;
    QString profile;
    int width = 0;
    int height = 0;
    QDate date;
    QString folder;
};

/// The pattern used when none is given.
QString defaultPattern();
/// Every field's name with its braces, in the order the help lists them.
QStringList fieldNames();

/// Why the pattern cannot be used (an unknown field, a brace left open, a name that is
/// absolute or climbs out with ".."); empty when it can.
QString problem(const QString &pattern);
/// Whether the pattern uses a field (given with its braces, "{date}").
bool uses(const QString &pattern, const QString &field);

/// The relative path the pattern gives, without the extension, "/" between folders.
/// The pattern must have no problem().
QString apply(const QString &pattern, const Fields &fields);

} // namespace OutputNamePattern
