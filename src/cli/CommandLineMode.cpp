/*
 * Tells from the bare arguments whether the window is wanted, and otherwise parses them and passes
 * control to the one mode chosen. The window test needs no application object, so it can come
 * before one is created.
 */
#include "cli/CommandLineMode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "cli/CommandLineOptions.h"
#include "cli/ConvertMode.h"
#include "cli/ListProfiles.h"
#include "cli/PrintLine.h"
#include "cli/ProbeFiles.h"

// One leading dash anywhere rules the window out, even in a file name such as "-a.avi"; no
// arguments at all ask for it.
bool CommandLineMode::wantsWindow(const QStringList &arguments)
{
    for (const QString &a : arguments) {
        if (a.startsWith(QLatin1Char('-')))
            return false;
    }
    return true;
}

QStringList CommandLineMode::filesForWindow(const QStringList &arguments)
{
    QStringList files;
    // Made absolute here, since a window already running may take the files and have another
    // working directory.
    for (const QString &a : arguments)
        files << QDir::toNativeSeparators(QFileInfo(a).absoluteFilePath());
    return files;
}

int CommandLineMode::run(const QStringList &argumentsWithProgram)
{
    QCommandLineParser parser;
    CommandLineOptions o;
    o.addTo(parser);
    // Unlike process(), parse() neither prints nor exits, so errors, help and version are answered
    // here.
    if (!parser.parse(argumentsWithProgram))
        return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printOut(QStringLiteral("%1 %2").arg(QStringLiteral("Cindervale"),
                                             QCoreApplication::applicationVersion()));
        return 0;
    }
    int modes = 0;
    for (const QCommandLineOption *mode : {&o.convert, &o.printCommands, &o.listProfiles, &o.probe})
        modes += parser.isSet(*mode) ? 1 : 0;
    // No mode counts 0 and "--convert --probe" counts 2; both are refused.
    if (modes != 1)
        return usageError(
                parser,
                QStringLiteral(
                        "Choose one of --convert, --print-commands, --list-profiles, --probe."));
    // Answered before the FILE check, as listing takes no files.
    if (parser.isSet(o.listProfiles))
        return listProfiles();
    if (parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("No FILE given."));
    if (parser.isSet(o.probe))
        return probeFiles(parser.positionalArguments());
    return ConvertMode(parser, o).run(parser.isSet(o.printCommands));
}
