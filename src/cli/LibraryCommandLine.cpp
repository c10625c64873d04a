/*
 * Turns the library options of a parsed command line into a list of sources and the settings of a
 * run. addTo() registers the options with the parser, and read() has to follow the parsing, since
 * the later steps work from the values it stores. expand() then makes the sources from the FILE
 * arguments, share() cuts that list down to one shard, and openReport() creates the report that
 * report() hands out.
 */
#include "cli/LibraryCommandLine.h"

#include <algorithm>
#include <iterator>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "engine/outputs/OutputNamePattern.h"
#include "sources/AddedFilesNote.h"
#include "sources/ListedFiles.h"
#include "sources/SourceFileScan.h"

LibraryCommandLine::LibraryCommandLine()
    : m_keepFolders(QStringLiteral("keep-folders"),
                    QStringLiteral("Take folders as FILEs too (the video files inside them, at "
                                   "every level), and "
                                   "put each output in the same folder under the output folder as "
                                   "its source under "
                                   "the folder given."))
    , m_name(QStringLiteral("name"),
             QStringLiteral("Output name pattern (without the extension; \"/\" makes folders): %1. "
                            "The default "
                            "is {name}. A pattern that gives two files one name is refused.")
                     .arg(OutputNamePattern::fieldNames().join(QStringLiteral(", "))),
             QStringLiteral("PATTERN"))
    , m_skipDone(
              QStringLiteral("skip-done"),
              QStringLiteral(
                      "Leave alone every file whose output is there and reads back as fitting the "
                      "profile, and every file another copy of the program is converting."))
    , m_shardOption(QStringLiteral("shard"),
                    QStringLiteral("Convert only the K-th of N shares of the FILEs (sorted by "
                                   "path, every N-th): "
                                   "the same share on every machine given the same list."),
                    QStringLiteral("K/N"))
    , m_reportOption(
              QStringLiteral("report"),
              QStringLiteral(
                      "Append one JSON line per file to FILE: source, output, outcome, reason, "
                      "seconds, bytes."),
              QStringLiteral("FILE"))
    , m_existingOption(
              QStringLiteral("existing"),
              QStringLiteral(
                      "What to do with a file at an output's name that is not this program's "
                      "output of the FILE with this profile: rename (the default: keep it and "
                      "write \"name (1).ext\"), skip the FILE, or replace the file."),
              QStringLiteral("rename|skip|replace"))
{
}

LibraryCommandLine::~LibraryCommandLine() = default;

void LibraryCommandLine::addTo(QCommandLineParser &parser) const
{
    parser.addOptions(
            {m_keepFolders, m_name, m_skipDone, m_shardOption, m_reportOption, m_existingOption});
}

// Stops at the first problem, so the options after it keep their earlier values; the pattern is
// stored before it is checked. After a non-empty answer the object is not ready for a run.
QString LibraryCommandLine::read(const QCommandLineParser &parser)
{
    m_keep = parser.isSet(m_keepFolders);
    m_skip = parser.isSet(m_skipDone);
    if (parser.isSet(m_name)) {
        m_pattern = parser.value(m_name);
        if (const QString problem = OutputNamePattern::problem(m_pattern); !problem.isEmpty())
            return problem;
    }
    if (parser.isSet(m_shardOption)) {
        QString problem;
        m_shard = ShardChoice::parse(parser.value(m_shardOption), &problem);
        // Empty here means that the K/N text was not accepted; elsewhere an empty m_shard means
        // that no share was asked for.
        if (!m_shard)
            return problem;
    }
    if (parser.isSet(m_reportOption))
        m_reportPath = parser.value(m_reportOption);
    if (parser.isSet(m_existingOption)) {
        static const std::pair<const char *, ExistingChoice> Choices[] = {
                {"rename", ExistingChoice::KeepBoth},
                {"skip", ExistingChoice::Skip},
                {"replace", ExistingChoice::Replace},
        };
        // Blanks around the word are dropped but case counts: " skip " is taken, "Skip" is
        // refused.
        const QString value = parser.value(m_existingOption).trimmed();
        const auto found = std::find_if(std::begin(Choices), std::end(Choices), [&](const auto &c) {
            return value == QLatin1String(c.first);
        });
        if (found == std::end(Choices))
            return QStringLiteral("--existing takes rename, skip or replace.");
        m_existing = found->second;
    }
    return {};
}

QList<BatchSource> LibraryCommandLine::expand(const QStringList &arguments, QString *note,
                                              int *linksLeftOut) const
{
    QList<BatchSource> sources;
    ListedFiles listed;
    int repeated = 0;
    int linksOut = 0;
    ListedFiles leftOut; // a folder given twice leaves its files out once
    auto take = [&](const QString &path, const QString &addedFrom) {
        // The first mention of a file decides its addedFrom. With a file given first and then its
        // folder, the file stays where it was with an empty addedFrom, and counts once as
        // repeated.
        if (!listed.insert(path)) {
            ++repeated;
            return;
        }
        BatchSource source;
        source.path = path;
        source.addedFrom = addedFrom;
        sources << source;
    };
    for (const QString &argument : arguments) {
        // Made absolute first, so that a relative argument and its full form reach the duplicate
        // check as the same path.
        const QString path = QDir::toNativeSeparators(QFileInfo(argument).absoluteFilePath());
        if (m_keep && QFileInfo(path).isDir()) {
            const SourceFileScan::Result found = SourceFileScan::scan({path});
            linksOut += found.linksLeftOut;
            for (const QString &file : found.notMedia)
                leftOut.insert(file);
            for (const QString &file : found.files)
                take(file, path);
            continue;
        }
        // Without --keep-folders a folder also comes here and is handed on like a file.
        take(path, {});
    }
    if (note)
        *note = AddedFilesNote::text(repeated, leftOut.size());
    if (linksLeftOut)
        *linksLeftOut = linksOut;
    return sources;
}

QList<BatchSource> LibraryCommandLine::share(const QList<BatchSource> &all) const
{
    if (!m_shard)
        return all;
    // pick() sees only the paths and answers with positions, so the paths must stand in the same
    // order as the sources for at() to find the right entries.
    QStringList paths;
    for (const BatchSource &source : all)
        paths << source.path;
    QList<BatchSource> mine;
    for (const int at : m_shard->pick(paths))
        mine << all.at(at);
    return mine;
}

LibraryChoices LibraryCommandLine::choices(const QString &profileName) const
{
    LibraryChoices choices;
    choices.keepFolders = m_keep;
    choices.skipDone = m_skip;
    // Shares of one list must agree on every name, so they never number one against another.
    choices.namePattern =
            m_pattern.isEmpty() && m_shard ? OutputNamePattern::defaultPattern() : m_pattern;
    choices.profileName = profileName;
    return choices;
}

bool LibraryCommandLine::openReport(QString *problem)
{
    // Without --report this succeeds and creates nothing, so a null report() is an ordinary state
    // that callers have to expect.
    if (m_reportPath.isEmpty())
        return true;
    m_report = std::make_unique<RunReport>(m_reportPath);
    if (m_report->open(problem))
        return true;
    // Dropped so that report() gives null after a failure, not a report that never opened.
    m_report.reset();
    return false;
}
