// The plan's stages one at a time, with no process: what each stage decides for a few sources
// and profiles, and that it leaves what later stages decide alone. (How the renderer lays a
// plan out: tst_plan_values.)
#include <QTest>

#include "PlanFixtures.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/plan/PlanContext.h"
#include "engine/plan/PlanStages.h"
#include "engine/plan/StreamWords.h"

// Runs the planning stages in their fixed order, stops after a chosen one and compares the plan so
// far with the expected words. planUpTo() turns settings and facts into a context and hands the
// growing plan from stage to stage; the test slots take their rows from the matching _data() slots
// and read the result through StreamWords. They also check that values set by later stages are
// still unset, so a stage that reaches ahead fails here. Many rows start from the phone clip,
// which fits the device settings, and change a value or two. The types are declared to Qt's
// meta-type system because QTest stores them as column data.
Q_DECLARE_METATYPE(SourceFacts)
Q_DECLARE_METATYPE(ConversionSettings)

namespace {

using namespace PlanFixtures;
using Action = StreamPlan::Action;
using Kind = StreamPlan::Kind;

// The plan as the stages leave it up to and with `last`.
EncodePlan planUpTo(PlanStages::Stage last, const ConversionSettings &s, const SourceFacts &facts)
{
    QString problem;
    // The context holds what the stages read besides the plan itself. It is built once, so the
    // stages in the loop below see the same settings and facts.
    const std::optional<PlanContext> context = PlanContext::from(requestFor(s, facts), &problem);
    // Options that cannot be used give no context. The empty plan returned here has no streams, so
    // a test that expects two of them, or looks for one by kind, fails instead of passing by
    // accident.
    if (!context)
        return {};
    EncodePlan plan;
    // The order comes from PlanStages::InOrder and is not repeated here, so a stage added or moved
    // there is run by these tests too. Each stage gets the plan its predecessor returned; the
    // first gets an empty one.
    for (const PlanStages::Stage stage : PlanStages::InOrder) {
        plan = stage(*context, plan);
        // The check comes after the call, so the plan returned includes the work of `last`.
        if (stage == last)
            break;
    }
    return plan;
}

// "copy 0", "drop -1: the source has no picture": the action, the source's stream, the reason.
QString described(const StreamPlan *stream)
{
    if (!stream)
        return QStringLiteral("none");
    // Indexed by the number of the action, so the words must stand in the order of
    // StreamPlan::Action. An action added or moved there needs the same change here.
    static const char *const actions[] = {"copy", "convert", "drop"};
    QString text = QStringLiteral("%1 %2")
                           .arg(QLatin1String(actions[int(stream->action)]))
                           .arg(stream->sourceStream);
    if (!stream->reason.isEmpty())
        text += QStringLiteral(": ") + stream->reason;
    return text;
}

// Takes the settings by value, so the caller's own stay as they were. The phone clip would
// otherwise be copied, and a copied stream shows none of the filters or rates that the conversion
// rows are after.
ConversionSettings withoutCopies(ConversionSettings s)
{
    s.bMayCopyVideo = false;
    s.bMayCopyAudio = false;
    return s;
}

} // namespace

// QTest calls a slot named like a test with _data added before that test, then runs the test once
// for each row. The last slot has no such partner and runs once. Since the class stands in a
// source file, its moc output is included at the end.
class TestPlanStages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooseStreams_data();
    void chooseStreams();
    void picture_data();
    void picture();
    void sound_data();
    void sound();
    void containerAndPasses_data();
    void containerAndPasses();
    void anOptionThatCannotBeUsedStopsThePlan();
};

void TestPlanStages::chooseStreams_data()
{
    QTest::addColumn<SourceFacts>("facts");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");

    const SourceFacts phone = phoneClip();
    const ConversionSettings device = deviceSettings();
    // The base case: the fixtures match, so both streams are copied and no reason is given. The
    // rows below start here, which ties a changed result to the value they change.
    QTest::newRow("both fit") << phone << device << "copy 0"
                              << "copy 0";
    {
        // A copy of the clip is changed, so the other rows keep the clean one. The level is held
        // as ten times its number: 42 is reported as 4.2. Picture and sound are judged apart, each
        // with its own reason.
        SourceFacts f = phone;
        f.video.level = 42;
        f.audio.sampleRate = 22050;
        QTest::newRow("a level and a sample rate beyond the target's")
                << f << device << "convert 0: level 4.2 is above 4.1"
                << "convert 0: 22050 Hz, not 48000";
    }
    {
        ConversionSettings s = device;
        s.bMayCopyVideo = false;
        QTest::newRow("the user changed the picture's options")
                << phone << s << "convert 0: its options ask for it to be encoded"
                << "copy 0";
        // The settings are put back to the device's before each change. Rows keep their own copy
        // of what is streamed into them, so reusing `s` does not alter the rows already added.
        s = device;
        s.strVideoCodecOptions = "-vcodec mpeg4 -vtag XVID -pix_fmt yuv420p -sn";
        QTest::newRow("a codec whose fit is never checked")
                << phone << s << "convert 0: MPEG-4 is always encoded"
                << "copy 0";
        // A profile with -vn drops a stream the source does have, so its number stays 0. In the
        // song's row below the picture is missing from the source itself, and the number is -1.
        s = device;
        s.strVideoCodecOptions = "-vn";
        QTest::newRow("a profile without picture")
                << phone << s << "drop 0: the profile makes no picture"
                << "copy 0";
        s = device;
        s.strAudioCodecOptions = "-an";
        QTest::newRow("a profile without sound") << phone << s << "copy 0"
                                                 << "drop 0: the profile makes no sound";
    }
    // A stream can miss the target in several ways at once, and the reason lists them all, joined
    // by commas: here the codec, the sample rate and the bit rate.
    QTest::newRow("a song for a device")
            << soundFile(180'000) << device << "drop -1: the source has no picture"
            << "convert 0: MP3, not AAC, 44100 Hz, not 48000, sound at 192 kbps is above 128";
    // Empty facts are not the same as a known lack of a picture. The song's picture is dropped,
    // while here both streams are converted with source stream -1, which leaves the encoder to
    // find out what there is.
    QTest::newRow("nothing known") << SourceFacts{} << device << "convert -1: no picture"
                                   << "convert -1: no sound";
    {
        // The clip is 130 MB, and a size counts as met when the file is within 97 % of it. For 200
        // MB that is 194 MB, so both streams are copied; for 100 MB it is 97 MB, so both are
        // converted.
        ConversionSettings s = device;
        s.strVideoBitrate = "200 MB";
        QTest::newRow("a size the whole file is within") << phone << s << "copy 0"
                                                         << "copy 0";
        s.strVideoBitrate = "100 MB";
        QTest::newRow("a size the file is not within")
                << phone << s << "convert 0: the file is not within 100 MB"
                << "convert 0: the file is not within 100 MB";
        s.strVideoBitrate = "200 MB";
        // Sound that must be converted changes the sum: the new sound's size is added to the
        // file's before it is held against the limit. For 200 MB there is ample room, so the
        // picture is still copied.
        SourceFacts f = phone;
        f.audio.sampleRate = 22050;
        QTest::newRow("a size, and sound that must be converted")
                << f << s << "copy 0"
                << "convert 0: 22050 Hz, not 48000";
        // 130 MB of file and 60 s of new sound at 128 kb/s (0.96 MB) are within 97 % of 136 MB.
        s.strVideoBitrate = "136 MB";
        QTest::newRow("a size the file is within with its new sound")
                << f << s << "copy 0"
                << "convert 0: 22050 Hz, not 48000";
        // 600 s of it (9.6 MB) are not within 97 % of 140 MB, though the file alone is.
        s.strVideoBitrate = "140 MB";
        f.durationMs = 600000;
        QTest::newRow("a size the file is within, but not with its new sound")
                << f << s << "convert 0: the file is not within 140 MB"
                << "convert 0: 22050 Hz, not 48000";
    }
}

void TestPlanStages::chooseStreams()
{
    QFETCH(SourceFacts, facts);
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, video);
    QFETCH(QString, audio);
    const EncodePlan plan = planUpTo(PlanStages::chooseStreams, settings, facts);
    // There is one entry per kind even when a stream is dropped or missing, so later stages find
    // both.
    QCOMPARE(plan.streams.size(), 2);
    QCOMPARE(described(plan.first(Kind::Video)), video);
    QCOMPARE(described(plan.first(Kind::Audio)), audio);
    // A copy carries its words from here on; what a conversion takes is for the later stages.
    for (const StreamPlan &stream : plan.streams) {
        // Compared as two booleans, so it holds both ways: a copy must already have its copy
        // words, and a converted or dropped stream must not have them.
        QCOMPARE(StreamWords::codec(stream.codec)
                         .startsWith(stream.kind == Kind::Video ? "-vcodec copy" : "-acodec copy"),
                 stream.action == Action::Copy);
        // Filters, rate and sample rate belong to planPicture and planSound, so after this stage
        // they must still have their initial values.
        QVERIFY(stream.filters.isEmpty() && stream.rate.isOwn() && stream.sampleRate == 0);
    }
    // The muxer is set by the container stage and the steps are made by the renderer, so both must
    // still be empty.
    QVERIFY(plan.container.muxer.isEmpty() && plan.steps.isEmpty());
}

void TestPlanStages::picture_data()
{
    QTest::addColumn<SourceFacts>("facts");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("codecOptions");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("frameRate");
    QTest::addColumn<QString>("tags");

    const SourceFacts phone = phoneClip();
    const ConversionSettings device = deviceSettings();
    // The profile's picture words as given. Rows that convert the picture without changing the
    // speed expect them back unaltered.
    const QString deviceWords = device.strVideoCodecOptions;
    QTest::newRow("a copy stays as chosen")
            << phone << device << "-vcodec copy -movflags +faststart -sn" << QStringList() << ""
            << ""
            << ""
            << "";
    {
        // Two filters are needed, and their order matters: fields are made into whole frames
        // first, then 60 fps is halved to 30. Thinning the frames first would hand the
        // deinterlacer a picture with neighbours missing.
        SourceFacts f = phone;
        f.video.interlaced = true;
        f.video.fpsNum = 60;
        QTest::newRow("fields at 60 fps for a device")
                << f << device << deviceWords
                << QStringList{"bwdif=mode=send_frame:deint=interlaced", "fps=30"} << ""
                << "-crf 23"
                << ""
                << "";
    }
    {
        // smpte2084 marks an HDR transfer curve, and the source has 10 bits. The picture is
        // tone-mapped, and the tags then say bt709, since players would otherwise read the new
        // picture by the wrong curve. Keeping the original size leaves the tone mapping as the
        // sole filter.
        SourceFacts f = phone;
        f.video.codec = "hevc";
        f.video.pixelFormat = "yuv420p10le";
        f.video.colorTransfer = "smpte2084";
        ConversionSettings s = device;
        s.strResolution = "Keep original";
        QTest::newRow("HDR into 8 bits")
                << f << s << deviceWords << QStringList{EncodePlanner::toneMapFilter()} << ""
                << "-crf 23"
                << ""
                << "-color_primaries bt709 -color_trc bt709 -colorspace bt709";
    }
    {
        // Both typed sides are odd and are rounded up to even ones, 721 to 722 and 405 to 406,
        // because 4:2:0 pictures need even sides. The plain number 3000 is read as kbps and takes
        // the place of the quality scale's -crf.
        ConversionSettings s = withoutCopies(device);
        s.strResolution = "721x405";
        s.strVideoBitrate = "3000";
        s.strFrameRate = "25";
        s.speed = EncoderSpeed::Faster;
        // replace() changes the string it is called on, so it works on a copy of the constant
        // words. Faster shows as another preset in the same place, with the other words untouched.
        QTest::newRow("typed size, rate and frame rate, faster")
                << phone << s << QString(deviceWords).replace("-preset fast", "-preset veryfast")
                << QStringList() << "722x406"
                << "-b 3000k"
                << "-r 25"
                << "";
    }
    // With no known size the limits go to the encoder as expressions. For a source 1280 wide,
    // min(1920,iw) gives 1280, so a small picture is not enlarged. The frame rate is likewise
    // capped with -fpsmax instead of being set.
    QTest::newRow("nothing known: the encoder fits and caps")
            << SourceFacts{} << device << device.strVideoCodecOptions
            << QStringList{"scale='min(1920,iw)':'min(1080,ih)':force_original_aspect_ratio="
                           "decrease"
                           ":force_divisible_by=2,setsar=1"}
            << ""
            << "-crf 23"
            << "-fpsmax 30"
            << "";
    // A stream the source lacks keeps the profile's words, which the encoder has nothing to
    // apply to.
    QTest::newRow("a song for a device")
            << soundFile(60'000) << device << device.strVideoCodecOptions
            << QStringList{"scale='min(1920,iw)':'min(1080,ih)':force_original_aspect_ratio="
                           "decrease"
                           ":force_divisible_by=2,setsar=1"}
            << ""
            << "-crf 23"
            << "-fpsmax 30"
            << "";
    {
        ConversionSettings s = device;
        s.strVideoCodecOptions = "-vn";
        QTest::newRow("a profile without picture") << phone << s << "-vn" << QStringList() << ""
                                                   << ""
                                                   << ""
                                                   << "";
    }
}

void TestPlanStages::picture()
{
    QFETCH(SourceFacts, facts);
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, codecOptions);
    QFETCH(QStringList, filters);
    QFETCH(QString, size);
    QFETCH(QString, rate);
    QFETCH(QString, frameRate);
    QFETCH(QString, tags);
    const EncodePlan plan = planUpTo(PlanStages::planPicture, settings, facts);
    const StreamPlan *video = plan.first(Kind::Video);
    // first() returns a pointer. QVERIFY leaves the test when it is null, so the lines below may
    // use it.
    QVERIFY(video);
    QCOMPARE(StreamWords::codec(video->codec), codecOptions);
    // The expected filters are joined with commas before comparing, so a list entry may itself
    // hold two filters, as the scale and setsar rows do.
    QCOMPARE(StreamWords::filters(video->filters), filters.join(','));
    QCOMPARE(StreamWords::size(video->size), size);
    QCOMPARE(StreamWords::videoRate(*video), rate);
    QCOMPARE(StreamWords::frameRate(video->frameRate), frameRate);
    QCOMPARE(StreamWords::options(video->tags), tags);
    // The plan's flag must agree with the filter list in both directions: set when the
    // tone-mapping filter is there, clear when it is not.
    QCOMPARE(plan.toneMaps, filters.contains(EncodePlanner::toneMapFilter()));
    // The sound is the next stage's.
    const StreamPlan *audio = plan.first(Kind::Audio);
    QVERIFY(audio->filters.isEmpty() && audio->rate.isOwn() && audio->sampleRate == 0);
}

void TestPlanStages::sound_data()
{
    QTest::addColumn<SourceFacts>("facts");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("codecOptions");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("sampleRate");

    const SourceFacts phone = phoneClip();
    const ConversionSettings device = deviceSettings();
    const QStringList inStep{"aresample=async=1"};
    QTest::newRow("a copy, without rates")
            << phone << device << "-acodec copy -sn" << QStringList() << ""
            << "";
    QTest::newRow("converted, kept in step")
            << phone << withoutCopies(device) << "-acodec aac -profile:a aac_low -ac 2 -sn"
            << inStep << "-ab 128k"
            << "-ar 48000";
    {
        // The -af in the profile's words is taken out of them and put at the head of the filter
        // list, so that its filter and the added aresample form one chain. "N/A" for the rates
        // leaves both out, and the codec uses its own.
        ConversionSettings s = withoutCopies(device);
        s.strAudioCodecOptions = "-acodec aac -af volume=0.5 -ac 2 -sn";
        s.strAudioBitrate = "N/A";
        s.strSampleRate = "N/A";
        QTest::newRow("the profile's own filter first, the codec's rates")
                << phone << s << "-acodec aac -ac 2 -sn"
                << QStringList{"volume=0.5", "aresample=async=1"} << ""
                << "";
    }
    {
        // Without a sound stream there is nothing to keep in step, so no aresample is added, but
        // the words and rates of the profile remain. The row with -an keeps its rates too, unlike
        // -vn for the picture, which has none.
        SourceFacts f = phone;
        f.hasAudio = false;
        QTest::newRow("a source without sound: the profile's words")
                << f << device << device.strAudioCodecOptions << QStringList() << "-ab 128k"
                << "-ar 48000";
        ConversionSettings s = device;
        s.strAudioCodecOptions = "-an";
        QTest::newRow("a profile without sound")
                << phone << s << "-an" << QStringList() << "-ab 128k"
                << "-ar 48000";
    }
}

void TestPlanStages::sound()
{
    QFETCH(SourceFacts, facts);
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, codecOptions);
    QFETCH(QStringList, filters);
    QFETCH(QString, rate);
    QFETCH(QString, sampleRate);
    // The plan is made twice, once up to the stage before, to have the picture as it was.
    // Comparing the two runs shows a change to the picture without writing its expected words into
    // each row.
    const EncodePlan before = planUpTo(PlanStages::planPicture, settings, facts);
    const EncodePlan plan = planUpTo(PlanStages::planSound, settings, facts);
    const StreamPlan *audio = plan.first(Kind::Audio);
    QVERIFY(audio);
    QCOMPARE(StreamWords::codec(audio->codec), codecOptions);
    QCOMPARE(StreamWords::filters(audio->filters), filters.join(','));
    QCOMPARE(StreamWords::audioRate(*audio), rate);
    QCOMPARE(StreamWords::sampleRate(audio->sampleRate), sampleRate);
    // The picture as the stage before left it.
    QCOMPARE(plan.first(Kind::Video)->codec, before.first(Kind::Video)->codec);
    QCOMPARE(plan.first(Kind::Video)->filters, before.first(Kind::Video)->filters);
}

void TestPlanStages::containerAndPasses_data()
{
    QTest::addColumn<SourceFacts>("facts");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<bool>("twoPasses");
    // Values streamed into a row must have exactly the column's type, so the byte counts are
    // written as qint64 in the rows; a plain 0 would be an int, which QTest rejects.
    QTest::addColumn<qint64>("sizeLimitBytes");
    QTest::addColumn<int>("videoKbps");
    QTest::addColumn<int>("soundKbps");
    QTest::addColumn<QString>("problem");

    const SourceFacts phone = phoneClip();
    const ConversionSettings device = withoutCopies(deviceSettings());
    QTest::newRow("no size") << phone << device << "mp4" << false << qint64(0) << 0 << 0 << "";
    {
        ConversionSettings s = device;
        s.strFormat = "mkv";
        QTest::newRow("MKV is Matroska")
                << phone << s << "matroska" << false << qint64(0) << 0 << 0 << "";
        s.strFormat = "m4a";
        QTest::newRow("M4A is the iPod's")
                << phone << s << "ipod" << false << qint64(0) << 0 << 0 << "";
    }
    // The clip's rate comes to 8,000,000 × 8 × 0.965 / 60 / 1000 = 1029.3 kbps. Less 128 for the
    // sound that leaves 901.3, and the int cast cuts it to 901.
    ConversionSettings sized = device;
    sized.strVideoBitrate = "8 MB";
    // 8 MB over a minute, less 3.5 % for the container and the sound's 128 kbps.
    QTest::newRow("a picture in two passes") << phone << sized << "mp4" << true << qint64(8'000'000)
                                             << int(8e6 * 8 * 0.965 / 60 / 1000 - 128) << 128 << "";
    // With no picture, the sound gets the whole of it: 61,760,000 bits over 1800 s are 34.3 kbps,
    // cut to 34. There is nothing to learn in a first pass, so one run is enough.
    QTest::newRow("sound alone in one run, at what the size leaves")
            << soundFile(1'800'000) << sized << "mp4" << false << qint64(8'000'000) << 0
            << int(8e6 * 8 * 0.965 / 1800 / 1000) << "";
    {
        // Copies are allowed again here. A file copied whole already meets the size, so there is
        // no rate to find: one run, and the limit and both rates stay 0.
        ConversionSettings s = deviceSettings();
        s.strVideoBitrate = "200 MB";
        QTest::newRow("a whole file copied within its size")
                << phone << s << "mp4" << false << qint64(0) << 0 << 0 << "";
    }
    {
        // A size is turned into a rate by dividing by the length, so a length of 0 must end in a
        // problem text. The muxer is still set, while passes, limit and rates stay at their
        // defaults.
        SourceFacts f = phone;
        f.durationMs = 0;
        QTest::newRow("no length, no rate")
                << f << sized << "mp4" << false << qint64(0) << 0 << 0
                << "the length of the source is not known, so no rate can be found for 8 MB";
    }
}

void TestPlanStages::containerAndPasses()
{
    QFETCH(SourceFacts, facts);
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, muxer);
    QFETCH(bool, twoPasses);
    QFETCH(qint64, sizeLimitBytes);
    QFETCH(int, videoKbps);
    QFETCH(int, soundKbps);
    QFETCH(QString, problem);
    const EncodePlan plan = planUpTo(PlanStages::planContainerAndPasses, settings, facts);
    QCOMPARE(plan.container.muxer, muxer);
    QCOMPARE(plan.passes.twoPasses, twoPasses);
    // The log is named just for two passes; a single run must leave the prefix empty.
    QCOMPARE(plan.passes.logPrefix, twoPasses ? QStringLiteral("/tmp/cv-pass") : QString());
    QCOMPARE(plan.sizeLimitBytes, sizeLimitBytes);
    QCOMPARE(plan.videoKbps, videoKbps);
    QCOMPARE(plan.soundKbps, soundKbps);
    QCOMPARE(plan.problem, problem);
    // The rates that fit are the streams' from here on.
    if (videoKbps > 0)
        QCOMPARE(plan.first(Kind::Video)->rate, RateChoice::kbps(videoKbps));
    // In two passes soundKbps is the share set aside for the sound, so the stream's rate is
    // compared just for a single run, where it was found from the size.
    if (soundKbps > 0 && !twoPasses)
        QCOMPARE(plan.first(Kind::Audio)->rate, RateChoice::kbps(soundKbps));
    // Rendering is the planner's last step, after every stage.
    QVERIFY(plan.steps.isEmpty());
}

void TestPlanStages::anOptionThatCannotBeUsedStopsThePlan()
{
    ConversionSettings s = deviceSettings();
    // Not a number, so no frame rate can be read from it. Reading the options fails before a stage
    // has run.
    s.strFrameRate = "fast";
    QString problem;
    QVERIFY(!PlanContext::from(requestFor(s, phoneClip()), &problem));
    QCOMPARE(problem, QStringLiteral("an option cannot be used"));
    // The planner must hand on the same text and stop there: no streams chosen and no steps, so
    // there is nothing a caller could run.
    const EncodePlan plan = EncodePlanner::plan(requestFor(s, phoneClip()));
    QCOMPARE(plan.problem, problem);
    QVERIFY(plan.streams.isEmpty() && plan.steps.isEmpty());
}

QTEST_APPLESS_MAIN(TestPlanStages)
#include "tst_plan_stages.moc"
