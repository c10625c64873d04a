/*
 * Answers questions about a finished TrackPlan by walking its kept tracks, without changing the
 * plan. The lists of inputs, their read options and the default flags come out in the order of
 * `subtitles`, so callers can match them by position.
 */
#include "engine/tracks/TrackPlan.h"

#include "engine/tracks/TrackLanguage.h"

QStringList TrackPlan::sidecarInputs() const
{
    QStringList inputs;
    for (const SourceTrack &track : subtitles) {
        if (track.isSidecar())
            inputs << track.sidecarPath;
    }
    return inputs;
}

// Uses the same walk and the same test as sidecarInputs(), so entry i here belongs to input i
// there. A file without a character set still adds an empty string, as skipping it would shift the
// later options onto the wrong inputs.
QStringList TrackPlan::sidecarReads() const
{
    QStringList reads;
    for (const SourceTrack &track : subtitles) {
        if (track.isSidecar())
            reads << (track.charset.isEmpty() ? QString() : QStringLiteral("-sub_charenc ") + track.charset);
    }
    return reads;
}

QList<bool> TrackPlan::subtitleDefaults() const
{
    QList<bool> defaults;
    for (const SourceTrack &track : subtitles)
        defaults << track.isDefault;
    return defaults;
}

QString TrackPlan::carries() const
{
    QStringList parts;
    if (sound.size() > 1)
        parts << QStringLiteral("%1 sound tracks").arg(sound.size());
    if (subtitles.size() == 1)
        parts << QStringLiteral("1 subtitle");
    else if (subtitles.size() > 1)
        parts << QStringLiteral("%1 subtitles").arg(subtitles.size());
    if (chapters)
        parts << QStringLiteral("chapters");
    if (burns) {
        // The space comes with the name, so an unknown language leaves no gap: "subtitles burned
        // in".
        const QString language =
                burned.language.isEmpty() ? QString() : TrackLanguage::name(burned.language) + QLatin1Char(' ');
        parts << QStringLiteral("%1%2subtitles burned in")
                         .arg(language, burned.forced ? QStringLiteral("forced ") : QString());
    }
    return parts.join(QStringLiteral(", "));
}
