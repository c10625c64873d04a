// Sources shaped like the real files that trip conversions up, through the program itself
// (--convert) and the profiles that met them: Matroska sound stamped to the millisecond, an
// AVI with B-frames, a phone clip stored on its side, a camera's interlaced picture, a
// camera's 16 kHz MP3 trimmed with "-c copy", and sound alone for a size. Every output must
// read back with no word from ffmpeg, play the way its source did (turned, whole frames,
// with its sound), and pass the program's own proof; a stream is copied only where the copy
// plays.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include "EncoderRuns.h"
#include "ProfileSettings.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "sources/MediaFacts.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/plan/ProfileTarget.h"

namespace {

enum class Shape { MillisecondSound, AviWithBFrames, TurnedPhone, Interlaced, Camera, SoundAlone };

QString sourceOf(Shape shape)
{
    switch (shape) {
    case Shape::MillisecondSound:
        return TestMedia::millisecondSound(QStringLiteral("ms-sound.mkv"), 2);
    case Shape::AviWithBFrames:
        return TestMedia::aviWithBFrames(QStringLiteral("bframes.avi"), 2);
    case Shape::TurnedPhone:
        return TestMedia::turnedPhoneClip(QStringLiteral("upright-phone.mp4"), 2, "libx265");
    case Shape::Interlaced:
        return TestMedia::interlacedClip(QStringLiteral("fields.mp4"), 2);
    case Shape::Camera:
        return TestMedia::cameraClip(QStringLiteral("camera.mp4"), 8);
    case Shape::SoundAlone:
        return TestMedia::make(QStringLiteral("talk.mp3"),
                               {"-f", "lavfi", "-i", "sine=frequency=300:duration=20", "-ac", "2",
                                "-c:a", "libmp3lame", "-b:a", "192k"});
    }
    return {};
}

enum class Copy { No, Yes, Either };

struct Row
{
    const char *name;
    Shape shape;
    const char *profile;
    const char *audioCodec;   // picked on the Audio page; empty: the profile's own
    const char *videoBitrate; // typed into the box; empty: the profile's own
    Copy video;               // what the plan decides for the probed source
    Copy audio;
};

const QList<Row> &rows()
{
    static const QList<Row> table{
            // Opus from wandering stamps came out of order before the sound was kept in step.
            {"millisecond sound to WebM", Shape::MillisecondSound, "WebM", "", "", Copy::No,
             Copy::No},
            {"millisecond sound to MKV", Shape::MillisecondSound, "MKV", "", "", Copy::No,
             Copy::No},
            {"millisecond sound to M4A", Shape::MillisecondSound, "M4A", "", "", Copy::No,
             Copy::No},
            // Both streams fit these profiles, but an AVI's stamps cannot be copied.
            {"AVI with B-frames to Android", Shape::AviWithBFrames, "Android", "", "", Copy::No,
             Copy::No},
            {"AVI with B-frames to 4K TV", Shape::AviWithBFrames, "4K TV", "", "", Copy::No,
             Copy::No},
            // MP4 keeps the turn of a copied picture; Matroska drops it, so there it is turned.
            {"phone clip held upright to HEVC", Shape::TurnedPhone, "HEVC", "", "", Copy::Yes,
             Copy::Either},
            {"phone clip held upright to MKV", Shape::TurnedPhone, "MKV", "", "", Copy::No,
             Copy::No},
            {"phone clip held upright to Android", Shape::TurnedPhone, "Android", "", "", Copy::No,
             Copy::Either},
            // Fields fit no profile of whole frames: made whole, not copied.
            {"interlaced camera to Android", Shape::Interlaced, "Android", "", "", Copy::No,
             Copy::Either},
            {"interlaced camera to MKV", Shape::Interlaced, "MKV", "", "", Copy::No, Copy::No},
            {"camera's 16 kHz MP3 to VOB with MP2", Shape::Camera, "VOB", "MPEG Audio Layer II", "",
             Copy::No, Copy::No},
            {"camera's 16 kHz MP3 to WebM", Shape::Camera, "WebM", "", "", Copy::No, Copy::No},
            // Sound alone is sized in one step: the box's rate where the size allows it, less
            // where it does not.
            {"sound alone to Fit to size", Shape::SoundAlone, "Fit to size", "", "", Copy::No,
             Copy::No},
            {"sound alone squeezed by Fit to size", Shape::SoundAlone, "Fit to size", "", "0.2 MB",
             Copy::No, Copy::No},
    };
    return table;
}

using ProgramRun::program;

ConversionSettings settingsOf(const Row &row, const QString &folder)
{
    ProfileSettings::Typed typed;
    if (*row.videoBitrate)
        typed << std::pair{ProfileSession::Option::VideoBitrate,
                           QString::fromLatin1(row.videoBitrate)};
    return ProfileSettings::settingsFor(QString::fromLatin1(row.profile), folder, typed,
                                        QString::fromLatin1(row.audioCodec));
}

/// The picture as a player shows it, from ffprobe: the stored size turned by its rotation.
QSize shownSize(const QJsonObject &probe)
{
    const QJsonObject video = TestMedia::firstStream(probe, QStringLiteral("video"));
    QSize size(video.value("width").toInt(), video.value("height").toInt());
    for (const QJsonValue &data : video.value("side_data_list").toArray()) {
        if (std::abs(data.toObject().value("rotation").toInt()) % 180 == 90)
            size.transpose();
    }
    return size;
}

double lengthOf(const QJsonObject &probe)
{
    return probe.value("format").toObject().value("duration").toString().toDouble();
}

bool interlaced(const QJsonObject &probe)
{
    const QString order =
            TestMedia::firstStream(probe, QStringLiteral("video")).value("field_order").toString();
    return !order.isEmpty() && order != QLatin1String("progressive") &&
           order != QLatin1String("unknown");
}

} // namespace

class TestProfileReadBack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void convertsAndReadsBack_data();
    void convertsAndReadsBack();

private:
    QTemporaryDir m_out;
    QList<EncoderRuns::Run> m_runs;
};

void TestProfileReadBack::initTestCase()
{
    QVERIFY(m_out.isValid());
    m_runs.reserve(rows().size());
    for (qsizetype n = 0; n < rows().size(); ++n) {
        const Row &row = rows().at(n);
        const QString source = sourceOf(row.shape);
        QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
        const QString folder = m_out.filePath(QString::number(n));
        QVERIFY(QDir().mkpath(folder));
        QStringList argv{program(), "--convert", "--profile", row.profile, "--output", folder};
        if (*row.audioCodec)
            argv << "--audio-codec" << row.audioCodec;
        if (*row.videoBitrate)
            argv << "--video-bitrate" << row.videoBitrate;
        EncoderRuns::Run run;
        run.argv = argv << source;
        run.output = QDir(folder).filePath(QFileInfo(source).completeBaseName() + QLatin1Char('.') +
                                           settingsOf(row, folder).strFormat);
        m_runs.append(run);
    }
    QList<EncoderRuns::Run *> runs;
    for (EncoderRuns::Run &run : m_runs)
        runs << &run;
    QElapsedTimer timer;
    timer.start();
    EncoderRuns::runAll(runs, 2, 280000);
    qInfo("%d conversions in %lld ms", int(runs.size()), timer.elapsed());
}

void TestProfileReadBack::convertsAndReadsBack_data()
{
    QTest::addColumn<int>("index");
    for (qsizetype n = 0; n < rows().size(); ++n)
        QTest::newRow(rows().at(n).name) << int(n);
}

void TestProfileReadBack::convertsAndReadsBack()
{
    QFETCH(int, index);
    const Row &row = rows().at(index);
    const EncoderRuns::Run &run = m_runs.at(index);
    const QString source = run.argv.constLast();
    QVERIFY2(run.exitCode == 0, run.log.constData());
    QVERIFY2(QFileInfo(run.output).size() > 0, qPrintable(run.output));

    // The plan the program made, decided again on what the probe learns of the source.
    const ConversionSettings settings = settingsOf(row, QFileInfo(run.output).path());
    PlanRequest request;
    request.settings = settings;
    request.sourcePath = source;
    request.source = MediaFacts::probe(source);
    request.outputPath = run.output;
    request.mayCopyVideo = settings.bMayCopyVideo;
    request.mayCopyAudio = settings.bMayCopyAudio;
    const EncodePlan plan = EncodePlanner::plan(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    if (row.video != Copy::Either)
        QCOMPARE(plan.copiesVideo(), row.video == Copy::Yes);
    if (row.audio != Copy::Either)
        QCOMPARE(plan.copiesAudio(), row.audio == Copy::Yes);

    QString errors;
    QVERIFY2(TestMedia::decodesCleanly(run.output, &errors),
             qPrintable(run.output + QLatin1String(":\n") + errors));

    // It plays as the source did: the same way up, in whole frames, with its sound, as long.
    const QJsonObject was = TestMedia::probe(source);
    const QJsonObject is = run.probe;
    const ProfileTarget target = ProfileTarget::from(settings);
    const bool picture = target.video.present && !TestMedia::firstStream(was, "video").isEmpty();
    QCOMPARE(!TestMedia::firstStream(is, "video").isEmpty(), picture);
    if (picture) {
        const QSize before = shownSize(was);
        const QSize after = shownSize(is);
        QVERIFY2((before.height() > before.width()) == (after.height() > after.width()),
                 qPrintable(QStringLiteral("shown %1x%2, the source %3x%4")
                                    .arg(after.width())
                                    .arg(after.height())
                                    .arg(before.width())
                                    .arg(before.height())));
        QVERIFY2(!interlaced(is), "fields where the profile makes whole frames");
    }
    QCOMPARE(!TestMedia::firstStream(is, "audio").isEmpty(), target.audio.present);
    QVERIFY2(std::abs(lengthOf(is) - lengthOf(was)) < 0.5,
             qPrintable(QStringLiteral("%1 s from %2 s").arg(lengthOf(is)).arg(lengthOf(was))));
    if (plan.sizeLimitBytes > 0)
        QVERIFY(QFileInfo(run.output).size() <= plan.sizeLimitBytes);

    // The program's own proof, on the output as its probe reads it back.
    const SourceFacts written = MediaFacts::probe(run.output);
    QCOMPARE(TargetFit::outputMismatches(request.source, written, target, plan.copiesVideo()),
             QStringList());
}

QTEST_GUILESS_MAIN(TestProfileReadBack)
#include "tst_profiles_readback.moc"
