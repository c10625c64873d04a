#include "engine/plan/CutCommand.h"

#include <QStringList>

#include "engine/cut/CutRanges.h"

namespace CutCommand {

namespace {

using Kind = StreamPlan::Kind;

QString videoTrim(qint64 lengthMs)
{
    return QStringLiteral("trim=end=%1,setpts=PTS-STARTPTS")
            .arg(CutRanges::encoderSeconds(lengthMs));
}

QString soundTrim(qint64 lengthMs)
{
    return QStringLiteral("atrim=end=%1,asetpts=PTS-STARTPTS")
            .arg(CutRanges::encoderSeconds(lengthMs));
}

QString joined(const QString &first, const QString &rest)
{
    return rest.isEmpty() ? first : first + QLatin1Char(',') + rest;
}

// "[in]chain[out]", or the input's name passed on unchanged when there is no chain.
QString chainOrPass(const QString &in, const QString &chain, const QString &out, QStringList *graph)
{
    if (chain.isEmpty())
        return in;
    *graph << QStringLiteral("[%1]%2[%3]").arg(in, chain, out);
    return out;
}

} // namespace

void apply(CommandLine::CommandParts &parts, const EncodePlan &plan, bool withSound, int firstRead)
{
    if (plan.cuts.isEmpty())
        return;
    const StreamPlan *video = plan.first(Kind::Video);
    const StreamPlan *audio = plan.first(Kind::Audio);
    const bool picture = video && video->convertsSourceStream();
    const bool sound = withSound && audio && audio->convertsSourceStream();
    // Nothing of the source's is made into the output: the run fails as it would uncut.
    if (!picture && !sound)
        return;

    for (const CutRange &range : plan.cuts)
        parts.sourceReads << QStringLiteral("-ss ") + CutRanges::encoderSeconds(range.inMs);

    if (plan.cuts.size() == 1) {
        const qint64 length = plan.cuts.first().lengthMs();
        if (picture)
            parts.videoFilters = joined(videoTrim(length), parts.videoFilters);
        if (sound)
            parts.audioFilters = joined(soundTrim(length), parts.audioFilters);
        return;
    }

    // Several ranges: one graph from every read to the joined streams and on through the
    // streams' own filters, whose outputs are what the file gets. The names are long enough
    // not to meet those a profile's own chain gives its branches ("split[a][b]").
    QStringList graph;
    QString joinInputs;
    for (qsizetype k = 0; k < plan.cuts.size(); ++k) {
        const qint64 length = plan.cuts.at(k).lengthMs();
        if (picture) {
            graph << QStringLiteral("[%1:v:%2]%3[vpart%4]")
                             .arg(k + firstRead)
                             .arg(video->sourceStream)
                             .arg(videoTrim(length))
                             .arg(k);
            joinInputs += QStringLiteral("[vpart%1]").arg(k);
        }
        if (sound) {
            graph << QStringLiteral("[%1:a:%2]%3[apart%4]")
                             .arg(k + firstRead)
                             .arg(audio->sourceStream)
                             .arg(soundTrim(length))
                             .arg(k);
            joinInputs += QStringLiteral("[apart%1]").arg(k);
        }
    }
    const QString joinOutputs = QString(picture ? QStringLiteral("[vjoined]") : QString()) +
                                QString(sound ? QStringLiteral("[ajoined]") : QString());
    graph << QStringLiteral("%1concat=n=%2:v=%3:a=%4%5")
                     .arg(joinInputs)
                     .arg(plan.cuts.size())
                     .arg(picture ? 1 : 0)
                     .arg(sound ? 1 : 0)
                     .arg(joinOutputs);
    QStringList maps;
    if (picture) {
        maps << QStringLiteral("-map [%1]")
                        .arg(chainOrPass(QStringLiteral("vjoined"), parts.videoFilters,
                                         QStringLiteral("vout"), &graph));
        parts.videoFilters.clear();
    }
    if (sound) {
        maps << QStringLiteral("-map [%1]")
                        .arg(chainOrPass(QStringLiteral("ajoined"), parts.audioFilters,
                                         QStringLiteral("aout"), &graph));
        parts.audioFilters.clear();
    }
    parts.filterGraph = graph.join(QLatin1Char(';'));
    parts.maps = maps.join(QLatin1Char(' '));
}

} // namespace CutCommand
