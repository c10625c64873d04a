#include "sources/SidecarSubtitles.h"

#include <QDir>
#include <QFileInfo>

#include "engine/tracks/TrackLanguage.h"
#include "sources/SidecarCheck.h"

namespace SidecarSubtitles {

namespace {

QString codecFor(const QString &extension)
{
    if (extension == QLatin1String("srt"))
        return QStringLiteral("subrip");
    if (extension == QLatin1String("ass") || extension == QLatin1String("ssa"))
        return QStringLiteral("ass");
    if (extension == QLatin1String("vtt"))
        return QStringLiteral("webvtt");
    return {};
}

} // namespace

QList<SourceTrack> find(const QString &sourcePath, int firstNumber, QStringList *leftOut)
{
    const QFileInfo source(sourcePath);
    // The base is the name without its last extension: "film.2020.mkv" gives "film.2020".
    const QString base = source.completeBaseName();
    QDir folder = source.absoluteDir();
    // Only subtitle files are listed, and their names compared as they are: a base name may
    // hold characters a wildcard pattern would read as its own.
    const QStringList names = folder.entryList({QStringLiteral("*.srt"), QStringLiteral("*.ass"),
                                                QStringLiteral("*.ssa"), QStringLiteral("*.vtt")},
                                               QDir::Files | QDir::Readable, QDir::Name);
    QList<SourceTrack> tracks;
    for (const QString &name : names) {
        if (!name.startsWith(base + QLatin1Char('.')) || name == source.fileName())
            continue;
        QStringList words = name.mid(base.size() + 1).split(QLatin1Char('.'));
        const QString codec = codecFor(words.takeLast().toLower());
        if (codec.isEmpty())
            continue;
        SourceTrack track;
        track.kind = SourceTrack::Kind::Subtitle;
        track.codec = codec;
        track.sidecarPath = folder.filePath(name);
        bool understood = true;
        for (const QString &word : std::as_const(words)) {
            const QString lower = word.toLower();
            if (lower == QLatin1String("forced"))
                track.forced = true;
            else if (lower == QLatin1String("default"))
                track.isDefault = true;
            else if (track.language.isEmpty() && TrackLanguage::of(lower) != QLocale::AnyLanguage)
                track.language = TrackLanguage::tagCode(lower);
            else
                understood = false;
        }
        // "film.part2.srt" belongs to another file, not to "film.mkv".
        if (!understood)
            continue;
        const SidecarCheck::Result checked = SidecarCheck::check(track.sidecarPath, track.language);
        if (!checked.problem.isEmpty()) {
            if (leftOut)
                *leftOut << QStringLiteral("%1 left out: %2").arg(name, checked.problem);
            continue;
        }
        // What the encoder will read, whatever the name says ("film.srt" written as WebVTT).
        track.codec = checked.codec;
        track.charset = checked.charset;
        track.number = firstNumber + int(tracks.size());
        tracks << track;
    }
    return tracks;
}

} // namespace SidecarSubtitles
