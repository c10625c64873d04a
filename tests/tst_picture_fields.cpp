// A picture's fields, seen rather than taken from its flag: a telecined film comes out at its
// own rate with no combed or repeated frames, a combed picture flagged progressive is made
// whole, a whole one flagged interlaced is left alone, and a progressive one is still copied.
// Real ffmpeg on small clips through the batch; ffmpeg's own idet on the outputs is the judge.
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "PlanFixtures.h"
#include "TestMedia.h"
#include "engine/batch/BatchJob.h"
#include "engine/batch/ConversionHost.h"
#include "engine/measure/FieldMeasurement.h"
#include "engine/plan/EncodePlanner.h"
#include "sources/MediaFacts.h"

namespace {

using Interlacing = PictureChoices::Interlacing;
using Fields = PictureMeasures::Fields;

QString programEncoder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vc"));
}

// A run of one source with the device profile (H.264 in MP4, up to 30 fps), which copies a
// picture that fits; the source's facts from the program's probe.
class OneSourceHost final : public ConversionHost
{
public:
    explicit OneSourceHost(const QString &path)
        : m_source{path, 4, MediaFacts::probe(path)}
    {
    }

    EntryOutcome outcome;

    int sourceCount() override { return 1; }
    int selectedSource() override { return 0; }
    void selectSource(int) override {}
    std::optional<BatchSource> sourceAt(int position) override
    {
        return position == 0 ? std::optional<BatchSource>(m_source) : std::nullopt;
    }
    ProfileStringsCopy profileStrings() override
    {
        const ConversionSettings s = PlanFixtures::deviceSettings();
        return {s.strFormat, s.strVideoCodecOptions, s.strAudioCodecOptions};
    }
    SourceFacts inspect(const QString &path) override { return MediaFacts::probe(path); }
    void entryFinished(int, const EntryOutcome &finished) override { outcome = finished; }
    void showProgress(bool) override {}
    void startProgress(int, int, int) override {}
    void setProgressPosition(int) override {}
    void setConvertLook(ConvertLook) override {}
    bool askYesNo(const QString &) override { return true; }
    void tell(const QString &, bool) override {}

private:
    BatchSource m_source;
};

// Four seconds of a zoom that moves across the whole frame (idet sees a still or a synthetic
// test card as neither), H.264 that fits the device profile.
QString clip(const QString &name, const QString &rate, const QString &filters,
             const QStringList &flags)
{
    QStringList args{"-f", "lavfi", "-i",
                     QStringLiteral("mandelbrot=size=320x240:rate=%1,scroll=h=0.01:v=0.007,format=yuv420p").arg(rate),
                     "-t", "4"};
    if (!filters.isEmpty())
        args << "-vf" << filters;
    args << QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-profile:v", "high", "-crf", "16"} << flags;
    return TestMedia::make(name, args);
}

// 24000/1001 film telecined 3:2 to 30000/1001, flagged progressive as such streams often are.
QString telecinedClip()
{
    return clip("telecined.mp4", "24000/1001", "telecine=pattern=23", {"-field_order", "progressive"});
}

// The same film telecined as it is sent out: compressed, the fields it repeats no longer match
// exactly. The rate's and the encoder's words after "-c:v".
QString compressedTelecinedClip(const QString &name, const QStringList &encoder)
{
    QStringList args{"-f", "lavfi", "-i",
                     "mandelbrot=size=320x240:rate=24000/1001,scroll=h=0.01:v=0.007,format=yuv420p,"
                     "telecine=pattern=23",
                     "-t", "4", "-c:v"};
    return TestMedia::make(name, args << encoder);
}

// Fields of a 60000/1001 picture woven into 30000/1001 frames, the flag taken off.
QString combedFlaggedProgressiveClip()
{
    return clip("combed-progressive.mp4", "60000/1001", "interlace,setfield=prog",
                {"-field_order", "progressive"});
}

// Two seconds of whole frames, then two of woven fields, all flagged progressive: a film's
// extras cut together with video.
QString combedInPlacesClip()
{
    const QString zoom = "mandelbrot=size=320x240:rate=%1,scroll=h=0.01:v=0.007,format=yuv420p";
    return TestMedia::make("combed-in-places.mp4",
                           {"-f", "lavfi", "-i", zoom.arg("30000/1001"), "-f", "lavfi", "-i", zoom.arg("60000/1001"),
                            "-filter_complex",
                            "[0]trim=duration=2,setpts=PTS-STARTPTS[a];"
                            "[1]trim=duration=2,setpts=PTS-STARTPTS,interlace,setfield=prog[b];"
                            "[a][b]concat=n=2:v=1:a=0",
                            "-c:v", "libx264", "-preset", "ultrafast", "-profile:v", "high", "-crf", "16",
                            "-field_order", "progressive"});
}

QString progressiveClip()
{
    return clip("progressive.mp4", "30000/1001", {}, {});
}

// Whole frames coded as fields and flagged top field first, as some cameras write them.
QString progressiveFlaggedInterlacedClip()
{
    return clip("progressive-flagged.mp4", "30000/1001", {}, {"-flags", "+ildct", "-field_order", "tt"});
}

struct Picture
{
    QString rate;        ///< r_frame_rate
    QString fieldOrder;  ///< as the stream says; empty or "progressive" for whole frames
    int frames = 0;
    int combed = 0;      ///< frames idet sees combed, over several frames
    QStringList hashes;  ///< each frame's checksum, decoded
};

QString ffmpeg() { return QStringLiteral("ffmpeg"); }

Picture pictureOf(const QString &path)
{
    Picture picture;
    QByteArray said;
    TestMedia::run(ffmpeg(), {"-hide_banner", "-nostdin", "-nostats", "-i", path, "-map", "0:v:0", "-vf", "idet",
                              "-f", "null", "-"},
                   &said);
    static const QRegularExpression multi(QStringLiteral("Multi frame detection: TFF:\\s*(\\d+) BFF:\\s*(\\d+)"));
    const QRegularExpressionMatch m = multi.match(QString::fromUtf8(said));
    picture.combed = m.hasMatch() ? m.captured(1).toInt() + m.captured(2).toInt() : -1;
    QByteArray sums;
    TestMedia::run(ffmpeg(), {"-v", "error", "-i", path, "-map", "0:v:0", "-f", "framemd5", "-"}, &sums);
    for (const QByteArray &line : sums.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            picture.hashes << QString::fromLatin1(line.split(',').last().trimmed());
    }
    picture.frames = int(picture.hashes.size());
    const QJsonObject video = TestMedia::firstStream(TestMedia::probe(path), "video");
    picture.rate = video.value("r_frame_rate").toString();
    picture.fieldOrder = video.value("field_order").toString();
    return picture;
}

EntryOutcome convert(const QString &source, Interlacing interlacing, const QString &outFolder)
{
    OneSourceHost host(source);
    RunFlags flags;
    flags.m_bConverting = 1;
    ConversionSettings settings = PlanFixtures::deviceSettings();
    settings.strEncoderPath = programEncoder();
    settings.strOutputFolder = outFolder;
    settings.picture.interlacing = interlacing;
    BatchJob job(host, flags, settings);
    job.ConvertThreadProc();
    return host.outcome;
}

} // namespace

class TestPictureFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stretchesSpreadOverTheSource_data();
    void stretchesSpreadOverTheSource();
    void detectorCountsJudged_data();
    void detectorCountsJudged();
    void cadenceJudged_data();
    void cadenceJudged();
    void planFollowsChoiceAndMeasure_data();
    void planFollowsChoiceAndMeasure();
    void clipsConverted_data();
    void clipsConverted();
    void wholeFramesFlaggedInterlacedAreLeftAlone();
};

void TestPictureFields::initTestCase()
{
    if (QStandardPaths::findExecutable(ffmpeg()).isEmpty())
        QSKIP("ffmpeg is not installed");
}

void TestPictureFields::stretchesSpreadOverTheSource_data()
{
    using Stretch = FieldMeasurement::Stretch;
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QList<Stretch>>("stretches");
    QTest::newRow("a short clip: all of it") << 4.0 << QList<Stretch>{{0, 4}};
    QTest::newRow("twenty seconds: one look in the middle") << 20.0 << QList<Stretch>{{8, 4}};
    QTest::newRow("half a minute: one look") << 30.0 << QList<Stretch>{{13, 4}};
    QTest::newRow("a minute: two looks of two seconds") << 60.0 << QList<Stretch>{{14, 2}, {44, 2}};
    QTest::newRow("an hour: four looks of three seconds")
            << 3600.0 << QList<Stretch>{{448.5, 3}, {1348.5, 3}, {2248.5, 3}, {3148.5, 3}};
}

void TestPictureFields::stretchesSpreadOverTheSource()
{
    QFETCH(double, seconds);
    QFETCH(QList<FieldMeasurement::Stretch>, stretches);
    QCOMPARE(FieldMeasurement::stretches(seconds), stretches);
}

void TestPictureFields::detectorCountsJudged_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("fields");
    const auto said = [](int neither, int top, int bottom, int tff, int bff, int progressive, int undetermined) {
        return QStringList{
                QStringLiteral("[Parsed_idet_0 @ 0x5] Repeated Fields: Neither:%1 Top:%2 Bottom:%3")
                        .arg(neither, 6).arg(top, 6).arg(bottom, 6),
                QStringLiteral("[Parsed_idet_0 @ 0x5] Single frame detection: TFF: 1 BFF: 1 Progressive: 1 Undetermined: 1"),
                QStringLiteral("[Parsed_idet_0 @ 0x5] Multi frame detection: TFF:%1 BFF:%2 Progressive:%3 Undetermined:%4")
                        .arg(tff, 6).arg(bff, 6).arg(progressive, 6).arg(undetermined, 6)};
    };
    // As ffmpeg 5.1 counts the clips below: a telecined film looks combed frame by frame, and
    // only its repeated fields tell it from video.
    QTest::newRow("telecined") << said(72, 24, 24, 116, 0, 4, 0) << int(Fields::Telecined);
    QTest::newRow("interlaced") << said(120, 0, 0, 120, 0, 0, 0) << int(Fields::Interlaced);
    QTest::newRow("progressive") << said(120, 0, 0, 3, 0, 117, 0) << int(Fields::Progressive);
    QTest::newRow("combed in places") << said(120, 0, 0, 40, 0, 80, 0) << int(Fields::Mixed);
    // A test card's fine lines, moving, look combed in either order at random.
    QTest::newRow("combed in no one order") << said(92, 0, 0, 50, 34, 8, 0) << int(Fields::Unknown);
    QTest::newRow("nothing moves") << said(92, 0, 0, 0, 0, 1, 91) << int(Fields::Unknown);
    QTest::newRow("nothing said") << QStringList{} << int(Fields::Unknown);
}

void TestPictureFields::detectorCountsJudged()
{
    QFETCH(QStringList, lines);
    QFETCH(int, fields);
    QCOMPARE(int(FieldMeasurement::judge(FieldMeasurement::countsIn(lines))), fields);
}

void TestPictureFields::cadenceJudged_data()
{
    QTest::addColumn<QString>("marks"); ///< each frame's verdict: t, b, p or u
    QTest::addColumn<int>("pulldown");  ///< -1 when too few frames to tell
    // As ffmpeg 5.1's idet marks the brief's kind of clips frame by frame (a zoom, 3:2 telecined,
    // then compressed): combed at the same places of every five, whole in the others.
    QTest::newRow("x264: two combed in five") << "uuttuuuttuuuttuuuttuuuttuuuttuuutt" << 1;
    QTest::newRow("MPEG-2: four combed in five") << "uttttuttttuttttuttttuttttuttttutttt" << 1;
    QTest::newRow("progressive") << "pppppppppppppppppppppppppppppppppp" << 0;
    QTest::newRow("interlaced") << "tttttttttttttttttttttttttttttttttt" << 0;
    QTest::newRow("combed half way through") << "ppppppppppppppppptttttttttttttttttt" << 0;
    QTest::newRow("a test card, combed at random") << "tbttbttuttbtbttttbtttbtuttbttbttbt" << 0;
    QTest::newRow("too few") << "uuttuuuttu" << -1;
}

void TestPictureFields::cadenceJudged()
{
    QFETCH(QString, marks);
    QFETCH(int, pulldown);
    static const QHash<QChar, QString> words{{'t', "tff"}, {'b', "bff"}, {'p', "progressive"}, {'u', "undetermined"}};
    QString file;
    for (qsizetype i = 0; i < marks.size(); ++i)
        file += QStringLiteral("frame:%1    pts:%1      pts_time:0\nlavfi.idet.single.current_frame=%2\n")
                        .arg(i).arg(words.value(marks[i]));
    const QStringList frames = FieldMeasurement::framesIn(file);
    QCOMPARE(frames.size(), marks.size());
    const std::optional<bool> found = FieldMeasurement::showsPulldown(frames);
    QCOMPARE(found ? int(*found) : -1, pulldown);
}

void TestPictureFields::planFollowsChoiceAndMeasure_data()
{
    QTest::addColumn<int>("interlacing");
    QTest::addColumn<int>("measured");
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<QString>("frameRateText");
    QTest::addColumn<QString>("filters"); ///< the -vf text; "copy" when the picture is copied
    QTest::addColumn<QString>("rate");    ///< the -r text; empty when none
    const QString film = "fieldmatch,bwdif=mode=send_frame:deint=interlaced,decimate";
    const QString cap = "Up to 30";
    // The device profile copies a phone's 30000/1001 H.264 that fits, and converts one that
    // says it is made of fields.
    QTest::newRow("unmeasured, flagged: deinterlaced by its flag, as ever")
            << int(Interlacing::Auto) << int(Fields::Unknown) << true << "25" << "bwdif=mode=send_frame:deint=interlaced" << "25";
    QTest::newRow("unmeasured, not flagged: copied as ever") << int(Interlacing::Auto) << int(Fields::Unknown) << false << cap << "copy" << "";
    QTest::newRow("measured progressive, flagged: marked whole, left alone")
            << int(Interlacing::Auto) << int(Fields::Progressive) << true << cap << "setfield=prog" << "";
    QTest::newRow("measured progressive: copied") << int(Interlacing::Auto) << int(Fields::Progressive) << false << cap << "copy" << "";
    QTest::newRow("telecined: film restored") << int(Interlacing::Auto) << int(Fields::Telecined) << false << cap << film << "24000/1001";
    QTest::newRow("telecined under a cap of 24: no frame dropped")
            << int(Interlacing::Auto) << int(Fields::Telecined) << false << "Up to 24" << film << "24000/1001";
    QTest::newRow("telecined over a cap of 20") << int(Interlacing::Auto) << int(Fields::Telecined) << false << "Up to 20" << film + ",fps=20" << "20";
    QTest::newRow("combed, flagged progressive") << int(Interlacing::Auto) << int(Fields::Interlaced) << false << cap << "idet=intl_thres=1.5,bwdif=mode=send_frame:deint=all" << "";
    QTest::newRow("combed in places") << int(Interlacing::Auto) << int(Fields::Mixed) << false << cap << "idet=intl_thres=1.5,bwdif=mode=send_frame:deint=interlaced" << "";
    QTest::newRow("off: telecined copied") << int(Interlacing::Off) << int(Fields::Telecined) << false << cap << "copy" << "";
    QTest::newRow("off: flagged left as it is") << int(Interlacing::Off) << int(Fields::Unknown) << true << cap << "" << "";
    QTest::newRow("deinterlace asked of a progressive picture") << int(Interlacing::Deinterlace) << int(Fields::Unknown) << false << cap << "idet=intl_thres=1.5,bwdif=mode=send_frame:deint=all" << "";
    QTest::newRow("detelecine asked") << int(Interlacing::Detelecine) << int(Fields::Progressive) << false << cap << film << "24000/1001";
}

void TestPictureFields::planFollowsChoiceAndMeasure()
{
    QFETCH(int, interlacing);
    QFETCH(int, measured);
    QFETCH(bool, flagged);
    QFETCH(QString, frameRateText);
    QFETCH(QString, filters);
    QFETCH(QString, rate);
    ConversionSettings s = PlanFixtures::deviceSettings();
    s.strFrameRate = frameRateText;
    s.picture.interlacing = Interlacing(interlacing);
    SourceFacts facts = PlanFixtures::phoneClip();
    facts.video.fpsNum = 30000;
    facts.video.fpsDen = 1001;
    facts.video.interlaced = flagged;
    PlanRequest request = PlanFixtures::requestFor(s, facts);
    request.picture.fields = Fields(measured);
    const EncodePlan plan = EncodePlanner::plan(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    QVERIFY(!plan.steps.isEmpty());
    const QStringList args = plan.steps.last().arguments;
    if (filters == QLatin1String("copy")) {
        QVERIFY2(plan.copiesVideo(), qPrintable(args.join(' ')));
        return;
    }
    QVERIFY2(!plan.copiesVideo(), qPrintable(args.join(' ')));
    const qsizetype vf = args.indexOf("-vf");
    QCOMPARE(vf < 0 ? QString() : args.value(vf + 1), filters);
    const qsizetype r = args.indexOf("-r");
    QCOMPARE(r < 0 ? QString() : args.value(r + 1), rate);
    // A picture that would have been copied says why it is not.
    const StreamPlan &video = plan.streams.first();
    if (!flagged && !filters.isEmpty() && frameRateText == QLatin1String("Up to 30"))
        QCOMPARE(video.reason, filters.startsWith("fieldmatch") ? QStringLiteral("its film rate is restored")
                                                                : QStringLiteral("it is deinterlaced"));
}

void TestPictureFields::clipsConverted_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("interlacing");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("mostCombed"); ///< in a hundred frames of the output
    QTest::newRow("telecined film: restored") << telecinedClip() << int(Interlacing::Auto) << "24000/1001" << 96 << false
                                              << "telecined film: restored to 23.976 fps" << 5;
    // Repeats that idet no longer counts: x264's quick preset, and MPEG-2 as a DVD carries it
    // (its repeats still seen) and as a broadcast squeezes it (gone).
    //
    // x264's quick preset smears the fields so that a few of the film's frames are matched
    // from the wrong ones: one in ten is still far from the four in five of the source.
    QTest::newRow("telecined film, x264 veryfast: restored")
            << compressedTelecinedClip("telecined-x264.mkv", {"libx264", "-preset", "veryfast"})
            << int(Interlacing::Auto) << "24000/1001" << 96 << false << "telecined film: restored to 23.976 fps" << 10;
    QTest::newRow("telecined film, MPEG-2 as on a DVD: restored")
            << compressedTelecinedClip("telecined-dvd.mpg", {"mpeg2video", "-q:v", "3"})
            << int(Interlacing::Auto) << "24000/1001" << 96 << false << "telecined film: restored to 23.976 fps" << 5;
    QTest::newRow("telecined film, MPEG-2 squeezed: restored")
            << compressedTelecinedClip("telecined-squeezed.mpg", {"mpeg2video", "-q:v", "10"})
            << int(Interlacing::Auto) << "24000/1001" << 96 << false << "telecined film: restored to 23.976 fps" << 5;
    QTest::newRow("telecined film, off: copied with its repeated fields")
            << telecinedClip() << int(Interlacing::Off) << "30000/1001" << 120 << true << "" << 5;
    QTest::newRow("combed, flagged progressive: deinterlaced")
            << combedFlaggedProgressiveClip() << int(Interlacing::Auto) << "30000/1001" << 120 << false
            << "interlaced: deinterlaced" << 5;
    QTest::newRow("combed in places: deinterlaced there")
            << combedInPlacesClip() << int(Interlacing::Auto) << "30000/1001" << 120 << false
            << "interlaced in places: deinterlaced where combed" << 5;
    QTest::newRow("progressive: still copied") << progressiveClip() << int(Interlacing::Auto) << "30000/1001" << 120
                                               << true << "" << 5;
}

void TestPictureFields::clipsConverted()
{
    QFETCH(QString, source);
    QFETCH(int, interlacing);
    QFETCH(QString, rate);
    QFETCH(int, frames);
    QFETCH(bool, copied);
    QFETCH(QString, note);
    QFETCH(int, mostCombed);
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    const Picture before = pictureOf(source);
    QTemporaryDir out;
    const EntryOutcome outcome = convert(source, Interlacing(interlacing), out.path());
    QVERIFY2(outcome.state == EntryOutcome::State::Converted, qPrintable(outcome.reason));
    QCOMPARE(outcome.copiedVideo, copied);
    QCOMPARE(outcome.note, note);
    const Picture after = pictureOf(outcome.outputPath);
    QCOMPARE(after.rate, rate);
    QCOMPARE(after.frames, frames);
    if (copied) {
        QCOMPARE(after.hashes, before.hashes);
        return;
    }
    // The source was combed (in places: a third of it at least); next to none of the output
    // is, and it says it is whole frames.
    QVERIFY2(after.fieldOrder.isEmpty() || after.fieldOrder == "progressive", qPrintable(after.fieldOrder));
    QVERIFY2(before.combed * 3 > before.frames, qPrintable(QString::number(before.combed)));
    QVERIFY2(after.combed >= 0 && after.combed * 100 <= after.frames * mostCombed,
             qPrintable(QStringLiteral("%1 of %2 frames combed").arg(after.combed).arg(after.frames)));
}

// Whole frames that say they are fields, converted: by the flag alone each would be blurred
// by the deinterlacer; measured, they come out exactly as with the deinterlacer turned off,
// marked as whole frames.
void TestPictureFields::wholeFramesFlaggedInterlacedAreLeftAlone()
{
    const QString source = progressiveFlaggedInterlacedClip();
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    QVERIFY(MediaFacts::probe(source).video.interlaced);
    QTemporaryDir out;
    const QString measured = QDir(out.path()).filePath("measured");
    const QString off = QDir(out.path()).filePath("off");
    QVERIFY(QDir().mkpath(measured) && QDir().mkpath(off));
    const EntryOutcome left = convert(source, Interlacing::Auto, measured);
    const EntryOutcome plain = convert(source, Interlacing::Off, off);
    QVERIFY2(left.state == EntryOutcome::State::Converted, qPrintable(left.reason));
    QVERIFY2(plain.state == EntryOutcome::State::Converted, qPrintable(plain.reason));
    // Its fields coded apart do not fit the device profile: it is converted either way.
    QVERIFY(!left.copiedVideo && !plain.copiedVideo);
    QCOMPARE(left.note, QStringLiteral("progressive, though its stream says interlaced: left as it is"));
    const Picture leftAlone = pictureOf(left.outputPath);
    QCOMPARE(leftAlone.frames, 120);
    // Its frames say what they are: whole.
    QVERIFY2(leftAlone.fieldOrder.isEmpty() || leftAlone.fieldOrder == "progressive",
             qPrintable(leftAlone.fieldOrder));
    QCOMPARE(leftAlone.hashes, pictureOf(plain.outputPath).hashes);
}

QTEST_GUILESS_MAIN(TestPictureFields)
#include "tst_picture_fields.moc"
