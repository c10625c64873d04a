#pragma once

#include <QString>

class QCommandLineParser;

/// One line of text on the output stream, in the terminal's encoding.
void printOut(const QString &text);
/// One line of text on the error stream, in the terminal's encoding.
void printErr(const QString &text);
/// The usage problem and then the help on the error stream; returns the exit status 2.
int usageError(const QCommandLineParser &parser, const QString &message);
