#pragma once

#include <QStringList>

/**
 * The program without its window: converting, listing the profiles, probing files and
 * printing the command lines that would run, for scripts and servers. Uses the same
 * engine, data files and command lines as the window. Needs no display.
 */
class CommandLineMode final
{
public:
    /// Whether these arguments (without the program name) ask for the window, perhaps with
    /// files to add to its list, rather than for a command-line mode.
    static bool wantsWindow(const QStringList &arguments);
    /// Files given with no mode option: the window starts with them in its list.
    static QStringList filesForWindow(const QStringList &arguments);

    /// Runs a mode; returns the exit status. Needs a QCoreApplication.
    static int run(const QStringList &argumentsWithProgram);
};
