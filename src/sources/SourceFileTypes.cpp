/*
 * Decides by extension alone whether a file name counts as a video; the file itself is never
 * opened.
 */
#include "sources/SourceFileTypes.h"

namespace SourceFileTypes {

const QStringList &videoExtensions()
{
    static const QStringList extensions{
            QStringLiteral("avi"),  QStringLiteral("mpeg"),   QStringLiteral("mpg"),
            QStringLiteral("dat"),  QStringLiteral("mov"),    QStringLiteral("mp4"),
            QStringLiteral("asf"),  QStringLiteral("wmv"),    QStringLiteral("rm"),
            QStringLiteral("rmvb"), QStringLiteral("3gp"),    QStringLiteral("vob"),
            QStringLiteral("divx"), QStringLiteral("dv"),     QStringLiteral("flv"),
            QStringLiteral("ts"),   QStringLiteral("dvr-ms"), QStringLiteral("mkv")};
    return extensions;
}

bool isVideoFileName(const QString &fileName)
{
    // "dvr-ms" holds no dot, so the part after the last dot is the whole extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Refuses names without a dot (-1) and names whose only dot comes first (0), such as ".mp4".
    if (dot <= 0)
        return false;
    // The list is lower case and contains() compares exactly, hence toLower(): "CLIP.MOV" is
    // looked up as "mov".
    return videoExtensions().contains(fileName.mid(dot + 1).toLower());
}

} // namespace SourceFileTypes
