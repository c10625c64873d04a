#include "engine/measure/FieldMeasurement.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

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

// A path as one option's value inside a filter graph: quoted for the option, then each of the
// graph's own marks escaped.
QString graphValue(QString path)
{
    path.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    const QString quoted = QLatin1Char('\'') + path + QLatin1Char('\'');
    QString escaped;
    for (const QChar c : quoted) {
        if (QStringView(u"\\'[],;").contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// The detector at ffmpeg's own bar marks each frame; its marks go to a file (a stretch has more
// frames than the encoder's messages keep), and the one that counts comes last, so that its
// counts are the last said.
// Without a folder of its own for the marks, only the counts are read.
QString detectors(const QString &marksPath)
{
    const Filter counting = FieldTreatment::fieldDetector();
    if (marksPath.isEmpty())
        return counting.name + QLatin1Char('=') + counting.options;
    return QStringLiteral("idet,metadata=mode=print:key=lavfi.idet.single.current_frame:file=%1,%2=%3")
            .arg(graphValue(marksPath), counting.name, counting.options);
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
    cadenceStretches += other.cadenceStretches;
    pulldownStretches += other.pulldownStretches;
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
    if (seconds <= OneLookSeconds)
        return {{(seconds - total) / 2, total}};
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

QStringList FieldMeasurement::framesIn(const QString &marks)
{
    static const QRegularExpression mark(QStringLiteral("lavfi\\.idet\\.single\\.current_frame=(\\w+)"));
    QStringList frames;
    for (auto it = mark.globalMatch(marks); it.hasNext();)
        frames << it.next().captured(1);
    return frames;
}

std::optional<bool> FieldMeasurement::showsPulldown(const QStringList &frames)
{
    // The first frame has none before it to be judged against.
    constexpr int Cycle = 5;
    if (frames.size() < 1 + 4 * Cycle)
        return std::nullopt;
    int seen[Cycle] = {};
    int combed[Cycle] = {};
    for (qsizetype i = 1; i < frames.size(); ++i) {
        ++seen[i % Cycle];
        if (frames[i] == QLatin1String("tff") || frames[i] == QLatin1String("bff"))
            ++combed[i % Cycle];
    }
    // Pulldown combs the same frames of every five and leaves the others whole; video is combed
    // everywhere or nowhere, and a test card's fine lines anywhere at random.
    double most = 0;
    double least = 1;
    for (int k = 0; k < Cycle; ++k) {
        const double share = double(combed[k]) / seen[k];
        most = std::max(most, share);
        least = std::min(least, share);
    }
    return most >= 0.7 && least <= 0.15;
}

Fields FieldMeasurement::judge(const Counts &counts)
{
    const int frames = counts.frames();
    if (frames < 10)
        return Fields::Unknown;
    // Compressed, the repeated fields no longer match exactly; their cadence still shows.
    if (counts.cadenceStretches > 0 && counts.pulldownStretches * 2 >= counts.cadenceStretches)
        return Fields::Telecined;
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
    const QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("cindervale-fields-XXXXXX")));
    const QString marksPath = work.isValid() ? QDir(work.path()).filePath(QStringLiteral("marks.txt")) : QString();
    const QString detector = detectors(marksPath);
    for (const Stretch &stretch : stretches(seconds)) {
        // The file protocol named, so that no name is taken for another protocol's address.
        const QStringList arguments{m_encoderPath, QStringLiteral("-hide_banner"),
                                    QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
                                    // From the key frame before: the frames up to the point
                                    // asked would be decoded and thrown away, most of the cost
                                    // where key frames are far apart.
                                    QStringLiteral("-noaccurate_seek"),
                                    QStringLiteral("-ss"), QString::number(stretch.start, 'f', 3),
                                    QStringLiteral("-t"), QString::number(stretch.seconds, 'f', 3),
                                    QStringLiteral("-i"), QStringLiteral("file:") + source.path,
                                    QStringLiteral("-map"), QStringLiteral("0:v:0"),
                                    QStringLiteral("-vf"), detector,
                                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
        if (!marksPath.isEmpty())
            QFile::remove(marksPath);
        const int code = runner.RunEncoder(arguments);
        if (code == -1) {
            measured.stopped = true;
            return measured;
        }
        // A stretch that cannot be read says nothing; the others still count.
        if (code != 1 || runner.lastResult().failed)
            continue;
        Counts stretchCounts = countsIn(runner.lastResult().messageLines);
        QFile marks(marksPath);
        if (!marksPath.isEmpty() && marks.open(QIODevice::ReadOnly)) {
            if (const std::optional<bool> pulldown = showsPulldown(framesIn(QString::fromUtf8(marks.readAll())))) {
                ++stretchCounts.cadenceStretches;
                stretchCounts.pulldownStretches += *pulldown ? 1 : 0;
            }
        }
        counts += stretchCounts;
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
