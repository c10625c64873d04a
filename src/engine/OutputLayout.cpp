/*
 * Works out the output path of every library entry from the settings and the entry alone, and
 * refuses a list whose outputs would collide. relativeName() fills the name pattern and may put
 * the kept folders before it, outputPath() sets that under the output folder, and problem() runs
 * the whole list through outputPath() before anything is converted. No path is remembered between
 * calls, so the same entry gives the same answer while its file and the settings stay unchanged.
 */
#include "engine/OutputLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "engine/OutputNamePattern.h"
#include "platform/PlatformPaths.h"

namespace {

// Cleans the text of a path without resolving links, so paths compared in this form are equal only
// when spelled alike.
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

// "/in/a/b/x.mov" added from "/in" gives "a/b", and "/in/x.mov" gives an empty string.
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

QString OutputLayout::relativeName(const BatchSource &source) const
{
    const QFileInfo info(source.path);
    OutputNamePattern::Fields fields;
    // As the output name has always been made: everything before the last full stop.
    const QString fileName = PlatformPaths::fileName(source.path);
    // A full stop in first place does not start an extension, so ".clip" keeps its whole name.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    fields.name = dot > 0 ? fileName.left(dot) : fileName;
    fields.profile = m_profileName;
    fields.width = source.facts.video.width;
    fields.height = source.facts.video.height;
    fields.folder = info.absoluteDir().dirName();
    // The date is looked up only when the pattern asks for it, which spares a call to m_recordedAt
    // for each file otherwise. Without a valid recording time the file's last change stands in, so
    // touching such a file can change its output name.
    if (OutputNamePattern::uses(m_pattern, QStringLiteral("{date}"))) {
        QDateTime recorded = m_recordedAt ? m_recordedAt(source.path) : QDateTime();
        if (!recorded.isValid())
            recorded = info.lastModified();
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

QString OutputLayout::problem(const QList<BatchSource> &sources) const
{
    if (const QString problem = OutputNamePattern::problem(m_pattern); !problem.isEmpty())
        return problem;
    // The closing "/" matters: without it, "/out2/a.mp4" would pass as lying inside "/out".
    const QString root = QDir::cleanPath(QFileInfo(m_folder).absoluteFilePath()) + QLatin1Char('/');
    QHash<QString, QString> sourceOf;
    // Filled from the whole list before any output is checked, so an output that lands on a later
    // entry is found too.
    QHash<QString, bool> isSource;
    for (const BatchSource &source : sources)
        isSource.insert(cleanAbsolute(source.path), true);
    for (const BatchSource &source : sources) {
        // Brought to the same clean absolute form as the sources, as the lookups below compare
        // plain text.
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
        const auto earlier = sourceOf.constFind(output);
        if (earlier != sourceOf.constEnd())
            return QStringLiteral(
                           "\"%1\" and \"%2\" would both be converted to \"%3\". Please add "
                           "{folder} or another field to the name pattern, or keep the folders.")
                    .arg(*earlier, source.path, QDir::toNativeSeparators(output));
        // Keeps which source claimed the output first, so that the message about a collision can
        // name both files.
        sourceOf.insert(output, source.path);
    }
    return {};
}
