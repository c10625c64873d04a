#include "engine/tracks/ContainerTracks.h"

ContainerTracks ContainerTracks::of(const QString &format)
{
    const QString f = format.toLower();
    ContainerTracks c;
    c.name = f.toUpper();
    if (f == QLatin1String("mkv") || f == QLatin1String("matroska")) {
        c = {QStringLiteral("MKV"), 99, QStringLiteral("copy"), QStringLiteral("copy"), true, true};
        c.subtitleFlags = true;
    } else if (f == QLatin1String("webm")) {
        c = {QStringLiteral("WebM"), 99, QStringLiteral("webvtt"), {}, true, true};
        c.subtitleFlags = true;
    } else if (f == QLatin1String("mp4") || f == QLatin1String("mov") ||
               f == QLatin1String("m4v")) {
        // Picture subtitles are accepted by the muxer but fail on their first event.
        c = {f.toUpper(), 99, QStringLiteral("mov_text"), {}, true, true, true};
        c.subtitleFlags = c.marksFirstSubtitle = true;
    } else if (f == QLatin1String("3gp")) {
        // Phones that play 3GP play its first sound track only.
        c = {QStringLiteral("3GP"), 1, QStringLiteral("mov_text"), {}, true, true};
        c.subtitleFlags = c.marksFirstSubtitle = true;
    } else if (f == QLatin1String("avi")) {
        c = {QStringLiteral("AVI"), 99, {}, {}, false, false};
    } else if (f == QLatin1String("flv")) {
        c = {QStringLiteral("FLV"), 1, {}, {}, false, true};
    } else if (f == QLatin1String("vob")) {
        // Text sent to VOB is written as a broken picture track; DVD pictures go as they are.
        c = {QStringLiteral("VOB"), 99, {}, QStringLiteral("dvdsub"), false, false};
    } else if (f == QLatin1String("mp3") || f == QLatin1String("m4a") ||
               f == QLatin1String("ipod") || f == QLatin1String("flac")) {
        c = {f == QLatin1String("ipod") ? QStringLiteral("M4A") : f.toUpper(),
             1,
             {},
             {},
             true,
             true,
             true};
    } else {
        // GIF and anything unknown: a picture, and the one sound track the encoder would pick.
        c = {f.toUpper(), 1, {}, {}, false, false};
    }
    return c;
}
