/*
 * Writes single lines in the local 8-bit encoding and reports usage errors.
 */
#include "cli/PrintLine.h"

#include <cstdio>

#include <QCommandLineParser>

void printOut(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // Printed through "%s", so a percent sign in the text stays as it is.
    std::fprintf(stdout, "%s\n", bytes.constData());
}

void printErr(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

int usageError(const QCommandLineParser &parser, const QString &message)
{
    printErr(message);
    printErr(parser.helpText());
    return 2;
}
