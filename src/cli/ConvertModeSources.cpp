#include "cli/ConvertMode.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "cli/CommandLineOptions.h"
#include "cli/PrintLine.h"
#include "sources/CopyCutProbe.h"
#include "sources/MediaFacts.h"
#include "sources/MediaInfo.h"
#include "sources/ProbeMediaFile.h"

namespace {

// The entries of the list that the share picked, in the list's order (the share keeps it):
// the same file listed twice is one and the same entry either way.
QList<SourceItem> shareOf(const QList<SourceItem> &listed, const QList<BatchSource> &share)
{
    QList<SourceItem> mine;
    qsizetype next = 0;
    for (const SourceItem &item : listed) {
        if (next < share.size() && share.at(next).path == item.source.path) {
            mine << item;
            ++next;
        }
    }
    return mine;
}

} // namespace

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
    QList<SourceItem> listed;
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
        SourceItem item;
        item.source = withCopyCut(BatchSource{path, info.durationSeconds,
                                              MediaFacts::fromMediaInfo(path, info), entry.addedFrom,
                                              m_cuts});
        listed << item;
    }
    m_listed.append(listed);
    m_sources.append(shareOf(listed, library.share(m_listed.runSources())));
    // A subtitle file left out is said before anything runs: the output will lack it.
    for (const SourceItem &item : m_sources.items()) {
        for (const QString &leftOut : item.source.facts.tracks.leftOut)
            printErr(QStringLiteral("%1: %2").arg(item.source.path, leftOut));
    }
    if (m_sources.count() == 0) {
        if (m_listed.count() == 0) {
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
