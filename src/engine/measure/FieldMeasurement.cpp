#include "engine/measure/FieldMeasurement.h"

#include <algorithm>

#include <QRegularExpression>

#include "engine/plan/FieldTreatment.h"
#include "engine/run/EncoderRunner.h"

namespace {

using Fields = PictureMeasures::Fields;

int countAfter(const QString &line, const QString &label)
{
    const QRegularExpression number(QRegularExpression::escape(label) + QStringLiteral(":\\s*(\\d+)"));
    const QRegularExpressionMatch match = number.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString fpsText(double fps)
{
    QString text = QString::number(fps, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// What the plan would do by the stream's flag alone, in the measurement's terms.
Fields byFlag(const SourceFacts &source)
{
    return source.known && source.video.interlaced ? Fields::Interlaced : Fields::Progressive;
}

} // namespace

FieldMeasurement::Counts &FieldMeasurement::Counts::operator+=(const Counts &other)
{
    neither += other.neither;
    repeatedTop += other.repeatedTop;
    repeatedBottom += other.repeatedBottom;
    topFirst += other.topFirst;
    bottomFirst += other.bottomFirst;
    progressive += other.progressive;
    undetermined += other.undetermined;
    return *this;
}

FieldMeasurement::FieldMeasurement(QString encoderPath)
    : m_encoderPath(std::move(encoderPath))
{
}

QList<FieldMeasurement::Stretch> FieldMeasurement::stretches(double seconds)
{
    const double total = std::clamp(seconds / 20, MinSeconds, MaxSeconds);
    if (total >= seconds)
        return {{0, std::max(seconds, MinSeconds)}};
    // Spread evenly, each in the middle of its share, away from opening and closing titles.
    const int count = std::clamp(int(total / StretchSeconds), 1, MostStretches);
    const double each = total / count;
    QList<Stretch> parts;
    for (int i = 0; i < count; ++i)
        parts << Stretch{seconds * (i + 0.5) / count - each / 2, each};
    return parts;
}

FieldMeasurement::Counts FieldMeasurement::countsIn(const QStringList &lines)
{
    Counts counts;
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("Repeated Fields:"))) {
            counts.neither = countAfter(line, QStringLiteral("Neither"));
            counts.repeatedTop = countAfter(line, QStringLiteral("Top"));
            counts.repeatedBottom = countAfter(line, QStringLiteral("Bottom"));
        } else if (line.contains(QLatin1String("Multi frame detection:"))) {
            // Over several frames: steadier than each frame on its own.
            counts.topFirst = countAfter(line, QStringLiteral("TFF"));
            counts.bottomFirst = countAfter(line, QStringLiteral("BFF"));
            counts.progressive = countAfter(line, QStringLiteral("Progressive"));
            counts.undetermined = countAfter(line, QStringLiteral("Undetermined"));
        }
    }
    return counts;
}

Fields FieldMeasurement::judge(const Counts &counts)
{
    const int frames = counts.frames();
    if (frames < 10)
        return Fields::Unknown;
    // 3:2 pulldown repeats a top field and a bottom one in every five frames: two in five.
    // Frames that repeat a field otherwise are rare; one in five is well clear of both.
    if (counts.repeatedTop > 0 && counts.repeatedBottom > 0 &&
        (counts.repeatedTop + counts.repeatedBottom) * 5 >= frames)
        return Fields::Telecined;
    // A still picture shows no comb either way: too little seen to judge by.
    const int combed = counts.topFirst + counts.bottomFirst;
    const int seen = combed + counts.progressive;
    if (seen * 10 < frames)
        return Fields::Unknown;
    // Fields come in one order throughout a picture; combing seen in both orders alike is fine
    // detail the detector takes for fields (a test card's), and says nothing either way.
    if (std::min(counts.topFirst, counts.bottomFirst) * 5 > combed)
        return Fields::Unknown;
    if (combed * 10 >= seen * 8)
        return Fields::Interlaced;
    if (combed * 10 <= seen)
        return Fields::Progressive;
    return Fields::Mixed;
}

QString FieldMeasurement::foundText(Fields fields, const SourceFacts &source)
{
    switch (fields) {
    case Fields::Unknown:
        return {};
    case Fields::Progressive:
        return source.known && source.video.interlaced
                       ? QStringLiteral("progressive, though its stream says interlaced: left as it is")
                       : QStringLiteral("progressive");
    case Fields::Interlaced:
        return QStringLiteral("interlaced: deinterlaced");
    case Fields::Mixed:
        return QStringLiteral("interlaced in places: deinterlaced where combed");
    case Fields::Telecined:
        return QStringLiteral("telecined film: restored to %1 fps")
                .arg(fpsText(FieldTreatment::filmFps(source)));
    }
    return {};
}

Measured FieldMeasurement::measure(const BatchSource &source, RunFlags &flags)
{
    Measured measured;
    measured.name = QStringLiteral("fields");
    m_changed.clear();
    const double seconds = source.facts.durationMs > 0 ? source.facts.durationMs / 1000.0
                                                       : double(source.durationSeconds);
    Counts counts;
    EncoderRunner runner(flags);
    const Filter idet = FieldTreatment::fieldDetector();
    const QString detector = idet.name + QLatin1Char('=') + idet.options;
    for (const Stretch &stretch : stretches(seconds)) {
        // The file protocol named, so that no name is taken for another protocol's address.
        const QStringList arguments{m_encoderPath, QStringLiteral("-hide_banner"),
                                    QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
                                    QStringLiteral("-ss"), QString::number(stretch.start, 'f', 3),
                                    QStringLiteral("-t"), QString::number(stretch.seconds, 'f', 3),
                                    QStringLiteral("-i"), QStringLiteral("file:") + source.path,
                                    QStringLiteral("-map"), QStringLiteral("0:v:0"),
                                    QStringLiteral("-vf"), detector,
                                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
        const int code = runner.RunEncoder(arguments);
        if (code == -1) {
            measured.stopped = true;
            return measured;
        }
        // A stretch that cannot be read says nothing; the others still count.
        if (code == 1 && !runner.lastResult().failed)
            counts += countsIn(runner.lastResult().messageLines);
    }
    const Fields fields = judge(counts);
    if (fields == Fields::Unknown)
        return measured;
    measured.found = foundText(fields, source.facts);
    measured.feed = [fields](PlanRequest &request) { request.picture.fields = fields; };
    if (fields != byFlag(source.facts))
        m_changed = measured.found;
    return measured;
}
