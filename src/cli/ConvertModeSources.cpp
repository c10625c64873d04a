#include "cli/ConvertMode.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "cli/CommandLineOptions.h"
#include "cli/PrintLine.h"
#include "engine/cut/CutSource.h"
#include "sources/CopyCutProbe.h"
#include "sources/MediaFacts.h"
#include "sources/MediaInfo.h"
#include "sources/ProbeMediaFile.h"

// The FILE arguments as the list: folders walked, each file probed and cut, then the share of
// this process taken. Ends the mode when a name cannot be opened or nothing is left to do.
std::optional<int> ConvertMode::listSources()
{
    LibraryCommandLine &library = m_options.library;
    QString addNote;
    int linksLeftOut = 0;
    const QList<BatchSource> expanded =
            library.expand(m_parser.positionalArguments(), &addNote, &linksLeftOut);
    if (!addNote.isEmpty())
        printErr(addNote);
    if (linksLeftOut == 1)
        printErr(QStringLiteral("1 link left out: it leads outside the folder"));
    else if (linksLeftOut > 1)
        printErr(QStringLiteral("%1 links left out: they lead outside the folder")
                         .arg(linksLeftOut));
    for (const BatchSource &entry : expanded) {
        const QString &file = entry.path;
        // A name whose bytes are not UTF-8 text reached us with stand-ins for those bytes, so
        // the file cannot be found under it: say so, rather than "no such file".
        if (file.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(file)) {
            printErr(QStringLiteral("\"%1\" cannot be opened: its name is not valid UTF-8 text. "
                                    "Please rename it.")
                             .arg(file));
            return 1;
        }
        const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
        MediaInfo info;
        ProbeMediaFile(path, 0, 0, info);
        m_listed << withCopyCut(
                cutSource(BatchSource{path, info.durationSeconds,
                                      MediaFacts::fromMediaInfo(path, info), entry.addedFrom},
                          m_cuts));
    }
    m_sources = library.share(m_listed);
    // A subtitle file left out is said before anything runs: the output will lack it.
    for (const BatchSource &source : m_sources) {
        for (const QString &leftOut : source.facts.tracks.leftOut)
            printErr(QStringLiteral("%1: %2").arg(source.path, leftOut));
    }
    if (m_sources.isEmpty()) {
        if (m_listed.isEmpty()) {
            printErr(QStringLiteral("No video file in the folders given."));
            return 1;
        }
        printOut(QStringLiteral("Share %1/%2 holds no file of the list.")
                         .arg(library.shard()->index())
                         .arg(library.shard()->count()));
        return 0;
    }
    return std::nullopt;
}
