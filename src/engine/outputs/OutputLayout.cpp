/*
 * Works out the one output path of each library entry and finds the entries that cannot have
 * theirs. relativeName fills the pattern from the source's facts, adds the format and, if folders
 * are kept, puts the source's relative folder in front; outputPath sets the result under the
 * output folder. problem makes the same paths for the whole run and has clash word the message
 * when two meet. Call problem first: outputPath itself checks neither the pattern nor where the
 * path ends up.
 */
#include "engine/outputs/OutputLayout.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "engine/outputs/OutputNamePattern.h"
#include "platform/FileIdentity.h"
#include "platform/PlatformPaths.h"

namespace {

// Works on the text of the path and does not resolve links, so two spellings through a link stay
// different here. clash therefore compares file identities as well.
QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

OutputLayout::OutputLayout(const ConversionSettings &settings, RecordedAt recordedAt)
    : m_folder(settings.strOutputFolder)
    , m_format(settings.strFormat)
    , m_pattern(settings.library.namePattern.isEmpty() ? OutputNamePattern::defaultPattern()
                                                       : settings.library.namePattern)
    , m_keepFolders(settings.library.keepFolders)
    , m_profileName(settings.library.profileName)
    , m_recordedAt(std::move(recordedAt))
{
}

// "/in/a/b/x.avi" added from "/in" gives "a/b", while "/in/x.avi" gives "." and so the empty
// string. An absolute result comes up on Windows, where no relative path leads from one drive to
// another.
QString OutputLayout::relativeFolder(const QString &path, const QString &addedFrom)
{
    if (addedFrom.isEmpty())
        return {};
    const QString folder = QFileInfo(cleanAbsolute(path)).path();
    const QString relative = QDir(cleanAbsolute(addedFrom)).relativeFilePath(folder);
    // A file that is not under the folder it came with (a link out of it) lands at the top.
    if (relative == QLatin1String(".") || relative.startsWith(QLatin1String("..")) ||
        QDir::isAbsolutePath(relative))
        return {};
    return QDir::fromNativeSeparators(relative);
}

QString OutputLayout::baseName(const QString &path)
{
    // As the output name has always been made: everything before the last full stop.
    const QString fileName = PlatformPaths::fileName(path);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name whose only full stop comes first, such as ".avi", is kept whole, as the part before
    // it would be empty.
    return dot > 0 ? fileName.left(dot) : fileName;
}

// With the pattern "{folder}/{name}" and the format "mkv", "/in/trip/a.avi" becomes "trip/a.mkv".
// If folders are kept and it was added from "/in", the kept folder comes in front as well:
// "trip/trip/a.mkv".
QString OutputLayout::relativeName(const BatchSource &source) const
{
    const QFileInfo info(source.path);
    OutputNamePattern::Fields fields;
    fields.name = baseName(source.path);
    fields.profile = m_profileName;
    fields.width = source.facts.video.width;
    fields.height = source.facts.video.height;
    fields.folder = info.absoluteDir().dirName();
    // The recording's moment is asked for only when the pattern shows it, so other patterns do not
    // pay for the call on each source.
    if (OutputNamePattern::uses(m_pattern, QStringLiteral("{date}"))) {
        QDateTime recorded = m_recordedAt ? m_recordedAt(source.path) : QDateTime();
        if (!recorded.isValid())
            recorded = info.lastModified();
        // The day is the local one: 23:30 UTC on 1 May is 2 May in a zone two hours ahead.
        // Processes in different time zones can therefore give one source different names.
        fields.date = recorded.toLocalTime().date();
    }
    QString name = OutputNamePattern::apply(m_pattern, fields) + QLatin1Char('.') + m_format;
    if (m_keepFolders) {
        const QString under = relativeFolder(source.path, source.addedFrom);
        if (!under.isEmpty())
            name = under + QLatin1Char('/') + name;
    }
    return name;
}

QString OutputLayout::outputPath(const BatchSource &source) const
{
    return QDir::toNativeSeparators(
            QDir::cleanPath(m_folder + QLatin1Char('/') + relativeName(source)));
}

// The causes are tried from the most particular to the most general, so that the advice fits: an
// entry listed twice or one file under two paths cannot be helped by a better pattern.
QString OutputLayout::clash(const BatchSource &first, const BatchSource &second,
                            const QString &output) const
{
    const QString shown = QDir::toNativeSeparators(output);
    const FileIdentity::Id firstId = FileIdentity::of(first.path);
    if (cleanAbsolute(first.path) == cleanAbsolute(second.path))
        return QStringLiteral("\"%1\" is in the list twice, and both entries would be converted "
                              "to \"%2\". Please remove one of them.")
                .arg(second.path, shown);
    // Both identities must be valid to count as equal, so files that cannot be identified fall
    // through to the naming causes.
    if (firstId.valid && firstId == FileIdentity::of(second.path))
        return QStringLiteral("\"%1\" and \"%2\" are the same file, and both would be converted "
                              "to \"%3\". Please remove one of them from the list.")
                .arg(first.path, second.path, shown);
    const QString firstFolder = relativeFolder(first.path, first.addedFrom);
    const QString secondFolder = relativeFolder(second.path, second.addedFrom);
    if (m_keepFolders) {
        // "/a/x/f.avi" added from "/a" and "/b/x/f.mov" added from "/b" both land at "x/f". Here
        // {folder} is "x" for both and would not part them, so the message asks for a field that
        // does.
        if (!first.addedFrom.isEmpty() && !second.addedFrom.isEmpty() &&
            firstFolder == secondFolder && baseName(first.path) == baseName(second.path))
            return QStringLiteral(
                           "\"%1\" and \"%2\" would both be converted to \"%3\": they have the "
                           "same name at the same place in the folders they were added from, "
                           "whose trees are kept in one output folder. Please add a field that "
                           "tells them apart to the name pattern, or convert them into different "
                           "output folders.")
                    .arg(first.path, second.path, shown);
        return QStringLiteral("\"%1\" and \"%2\" would both be converted to \"%3\". Please add "
                              "{folder} or another field to the name pattern.")
                .arg(first.path, second.path, shown);
    }
    // Keeping the folders parts them only when they lie at different places of the folders
    // they were added from.
    if (firstFolder != secondFolder)
        return QStringLiteral(
                       "\"%1\" and \"%2\" would both be converted to \"%3\". Please add "
                       "{folder} or another field to the name pattern, or keep the folders.")
                .arg(first.path, second.path, shown);
    return QStringLiteral("\"%1\" and \"%2\" would both be converted to \"%3\". Please add "
                          "{folder} or another field to the name pattern.")
            .arg(first.path, second.path, shown);
}

// The pattern is checked before any path is made from it. The first entry in list order that fails
// decides the message.
QString OutputLayout::problem(const QList<BatchSource> &sources, qsizetype first) const
{
    if (const QString problem = OutputNamePattern::problem(m_pattern); !problem.isEmpty())
        return problem;
    // The closing separator matters: without it "/out2/a.mkv" would pass as lying under "/out".
    const QString root = QDir::cleanPath(QFileInfo(m_folder).absoluteFilePath()) + QLatin1Char('/');
    QHash<QString, BatchSource> sourceOf;
    QHash<QString, bool> isSource;
    // Takes in the whole list, with the entries before first. With first at 3, entries 0 to 2 are
    // not converted, but an output must not land on their files either.
    for (const BatchSource &source : sources)
        isSource.insert(cleanAbsolute(source.path), true);
    for (const BatchSource &source : sources.mid(std::max<qsizetype>(first, 0))) {
        const QString output = QDir::cleanPath(QFileInfo(outputPath(source)).absoluteFilePath());
        // The pattern's own parts are checked above; this holds whatever a value or a kept
        // folder may hold.
        if (!output.startsWith(root))
            return QStringLiteral("The output of \"%1\" would be \"%2\", outside the output folder "
                                  "\"%3\".")
                    .arg(source.path, QDir::toNativeSeparators(output), m_folder);
        if (isSource.contains(output))
            return QStringLiteral("The output of \"%1\" would replace the source \"%2\". "
                                  "Please choose another output folder or name pattern.")
                    .arg(source.path, QDir::toNativeSeparators(output));
        // Both sides are cleaned absolute paths, so equal text means one output. The entry that
        // got the path earlier is handed to clash first, which sets the order of the names in the
        // message.
        const auto earlier = sourceOf.constFind(output);
        if (earlier != sourceOf.constEnd())
            return clash(*earlier, source, output);
        sourceOf.insert(output, source);
    }
    return {};
}
