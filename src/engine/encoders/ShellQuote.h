#pragma once

#include <QString>
#include <QStringList>

/**
 * Arguments written the way a POSIX shell reads them back unchanged: a word of safe
 * characters as it is, any other in single quotes, a single quote inside as '\''. Nothing
 * in a quoted word is expanded, so a file name with $HOME, `x`, quotes or blanks in it
 * comes back as the one argument it was.
 *
 * A line feed in a word stays a line feed inside the quotes (POSIX sh has no other way to
 * write one literally): the command is then still right, only no longer one line.
 */
namespace ShellQuote {

/// One argument as a shell word.
QString quote(const QString &argument);

/// The argument vector as one command: the words separated by one blank each. The first
/// word is quoted also when it holds "=", which would make it an assignment.
QString join(const QStringList &arguments);

} // namespace ShellQuote
