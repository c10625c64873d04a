// The plan as values, with no process: what a stage sets is what the renderer lays out, in the
// profile's order; what forces a stream that fits to be converted is known where the copy is
// decided; the copy made in process is built from the plan, and a run that does more than copy
// is the encoder's.
#include <QTest>

#include "PlanFixtures.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/plan/PlanContext.h"
#include "engine/plan/PlanRenderer.h"
#include "engine/plan/PlanStages.h"
#include "engine/plan/StreamWords.h"

// Puts requests and hand-made plans through the planner and the renderer and compares the words,
// reasons and steps that come out; no encoder is started. Three tests send a PlanRequest through
// EncodePlanner::plan(), and one of these also calls chooseStreams() alone to see that its
// decision still stands at the end. The other three fill in an EncodePlan themselves and call
// PlanRenderer::render(), so their results do not depend on the planning stages. The described()
// overloads turn streams and steps into short texts, which lets a row hold its expected result as
// plain strings.
Q_DECLARE_METATYPE(PlanRequest)
Q_DECLARE_METATYPE(EncoderSpeed)

namespace {

using namespace PlanFixtures;
using Action = StreamPlan::Action;
using Kind = StreamPlan::Kind;
using Map = StreamCopyCommand::Map;

// The source's first stream of a kind, encoded.
StreamPlan converted(Kind kind)
{
    // Sets just what marks a stream as encoded from the source's first of its kind. Codec,
    // filters, rate and tags keep their defaults, and the renderer tests fill in the ones they are
    // about.
    StreamPlan stream;
    stream.kind = kind;
    stream.sourceStream = 0;
    stream.action = Action::Convert;
    return stream;
}

QString seconds(qint64 us)
{
    // The remainder is padded with zeros to six digits, because it stands after the decimal point:
    // 2,000,040 µs become "2.000040". Without the padding they would read "2.40".
    return QStringLiteral("%1.%2").arg(us / 1000000).arg(us % 1000000, 6, 10, QLatin1Char('0'));
}

// "copy 0", "convert 0: it is cut": the action, the source's stream, the reason.
QString described(const StreamPlan *stream)
{
    // Indexed by the number of the action, so the words must keep the order of StreamPlan::Action.
    // The pointer is used unchecked: callers pass streams that the plan is expected to hold.
    static const char *const actions[] = {"copy", "convert", "drop"};
    QString text = QStringLiteral("%1 %2").arg(QLatin1String(actions[int(stream->action)])).arg(stream->sourceStream);
    if (!stream->reason.isEmpty())
        text += QStringLiteral(": ") + stream->reason;
    return text;
}

// A step as "kind", with its copy's inputs, maps and words: "copy /in/clip.mov > 0:V:0 0:a:0
// tags 0 mp4 +faststart -sn".
QString described(const EncodeStep &step)
{
    // Indexed by the number of the step's kind, so the words must keep the order of that enum.
    static const char *const kinds[] = {"encode", "copy", "join"};
    QString text = QLatin1String(kinds[int(step.kind)]);
    // A step without a copy is shown by its kind alone. That is why the rows for encoded runs
    // expect just "encode" and say nothing about its arguments.
    if (!step.copy)
        return text;
    const StreamCopyCommand &copy = *step.copy;
    for (const StreamCopyCommand::Input &input : copy.inputs) {
        // An input with a format is shown by that format and not by its url. The joined pieces
        // thus appear as "concat", and the expected text need not name the list behind them.
        text += ' ' + (input.format.isEmpty() ? input.url : input.format);
        if (input.seekUs != 0)
            text += '@' + seconds(input.seekUs);
    }
    text += " >";
    // A map is input, kind and number, in the order of the output's streams: "0:V:0 2:a:0" takes
    // the picture from the first input and the sound from the third.
    for (const Map &map : copy.maps)
        text += QStringLiteral(" %1:%2:%3").arg(map.input).arg(QChar::fromLatin1(map.kind)).arg(map.number);
    text += QStringLiteral(" tags %1 %2").arg(copy.tagsFrom).arg(copy.muxer);
    if (!copy.movflags.isEmpty())
        text += ' ' + copy.movflags;
    if (copy.subtitlesOff)
        text += " -sn";
    // A tag with an empty value still appears, as "location=". Such tags are how the copy clears
    // what the source says, so leaving them out would hide the difference.
    for (const auto &[key, value] : copy.tags)
        text += ' ' + key + '=' + value;
    return text + " to " + copy.output;
}



// A cut of 2 s to 5 s whose picture may be copied between keyframes at 3 s and 4 s.
PlanRequest copiedCut(PlanRequest r)
{
    // Cuts are given in milliseconds and the copied ranges in microseconds, so 2000 here and
    // 2'000'000 below are the same moment. The two must agree for the range to belong to the cut.
    r.cuts = {CutRange{2000, 5000}};
    CopyCutRange range;
    range.inUs = 2'000'000;
    range.outUs = 5'000'000;
    // Between the keyframes at 3 s and 4 s the picture can be copied. The second on either side
    // has to be encoded, which at 30 frames a second is the 30 head frames and 30 tail frames
    // below.
    range.copyFromUs = 3'000'000;
    range.copyToUs = 4'000'000;
    // One frame before the end of the copied part: 4,000,000 less 33,333 µs, the length of a frame
    // at 30 fps, gives 3,966,667.
    range.copyToDtsUs = 3'966'667;
    range.headFrames = 30;
    range.tailFrames = 30;
    r.copyCut = CopyCutFacts{true, {}, "-vcodec libx264", {range}};
    return r;
}

} // namespace

// A test whose name has a partner ending in _data runs once per row of it; the two render tests at
// the end have none and hold their single case themselves.
class TestPlanValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesAreLaidOutInTheProfilesOrder_data();
    void valuesAreLaidOutInTheProfilesOrder();
    void conversionIsForcedWhereTheCopyIsDecided_data();
    void conversionIsForcedWhereTheCopyIsDecided();
    void aCopyIsMadeOfThePlan_data();
    void aCopyIsMadeOfThePlan();
    void passesInTheEncodersOwnParameters_data();
    void passesInTheEncodersOwnParameters();
    void rendersStreamsInTheirPlaces();
    void rendersTwoPasses();
};

void TestPlanValues::valuesAreLaidOutInTheProfilesOrder_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<EncoderSpeed>("speed");
    QTest::addColumn<QString>("videoRate");
    QTest::addColumn<QString>("codecWords");
    QTest::addColumn<QString>("rateWords");
    // The speed and the quality are settings of their own, while the profile's words name an
    // encoder. Faster changes the value of the -preset already there, and the quality becomes a
    // -crf apart from the codec words.
    QTest::newRow("x264 faster, high quality")
            << "-vcodec libx264 -profile:v high -preset fast -sn" << EncoderSpeed::Faster << "Quality: high"
            << "-vcodec libx264 -profile:v high -preset veryfast -sn"
            << "-crf 20";
    // Quality names do not stand for one number: each encoder has its own scale. Here low is 31
    // for x265, while standard is 33 for VP9 and 35 for SVT-AV1 in the rows below. Its own
    // parameters stay where they were.
    QTest::newRow("x265 for a smaller file, on its own scale")
            << "-vcodec libx265 -pix_fmt yuv420p -preset fast -x265-params log-level=error -sn"
            << EncoderSpeed::SmallerFile << "Quality: low (small file)"
            << "-vcodec libx265 -pix_fmt yuv420p -preset slow -x265-params log-level=error -sn"
            << "-crf 31";
    // This profile has no speed word to change, so one is added behind the others. The -b:v 0
    // belongs to the quality: libvpx-vp9 takes -crf as constant quality only when the bit rate is
    // 0.
    QTest::newRow("VP9 without a speed option: one added at the end")
            << "-vcodec libvpx-vp9 -row-mt 1" << EncoderSpeed::Faster << "Quality: standard"
            << "-vcodec libvpx-vp9 -row-mt 1 -cpu-used 6"
            << "-crf 33 -b:v 0";
    // SVT-AV1 counts its presets the other way from the named ones: a lower number is slower and
    // makes a smaller file, so 8 becomes 5. The spelling -c:v and the option in front of it must
    // survive.
    QTest::newRow("the encoder named after an option keeps its place")
            << "-pix_fmt yuv420p -c:v libsvtav1 -preset 8 -sn" << EncoderSpeed::SmallerFile << "Quality: standard"
            << "-pix_fmt yuv420p -c:v libsvtav1 -preset 5 -sn"
            << "-crf 35";
    // For this encoder neither setting is turned into words: its own -cpu-used stays at 4 though
    // Faster is asked for, and the quality yields no rate words.
    QTest::newRow("an encoder with neither a scale nor a speed")
            << "-vcodec libaom-av1 -cpu-used 4" << EncoderSpeed::Faster << "Quality: high"
            << "-vcodec libaom-av1 -cpu-used 4"
            << "";
    // A plain number is a rate in kbps, so 1500 becomes "-b 1500k". Balanced leaves the profile's
    // words as they are.
    QTest::newRow("a bit rate, balanced") << "-vcodec mpeg4 -vtag XVID -sn" << EncoderSpeed::Balanced << "1500"
                                          << "-vcodec mpeg4 -vtag XVID -sn"
                                          << "-b 1500k";
}

void TestPlanValues::valuesAreLaidOutInTheProfilesOrder()
{
    QFETCH(QString, options);
    QFETCH(EncoderSpeed, speed);
    QFETCH(QString, videoRate);
    QFETCH(QString, codecWords);
    QFETCH(QString, rateWords);
    ConversionSettings s = deviceSettings();
    s.strVideoCodecOptions = options;
    s.strVideoBitrate = videoRate;
    s.speed = speed;
    PlanRequest request = requestFor(s, phoneClip());
    // The phone clip fits and would be copied, and a copy has none of the encoder's words.
    // Forbidding it in the request makes the planner encode the picture.
    request.mayCopyVideo = false;
    const EncodePlan plan = EncodePlanner::plan(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    const StreamPlan *video = plan.first(Kind::Video);
    QCOMPARE(StreamWords::codec(video->codec), codecWords);
    QCOMPARE(StreamWords::videoRate(*video), rateWords);
    // The run says them where the profile's words always stood: after the muxer, then the rate.
    const QStringList &args = plan.steps.first().arguments;
    const QStringList words = codecWords.split(' ');
    // Steps over "-f" and the muxer's name, so the codec words are expected right behind them and
    // in one unbroken run.
    const qsizetype at = args.indexOf("-f") + 2;
    QCOMPARE(args.mid(at, words.size()), words);
    // The rate is looked for with a blank on both sides, so "-crf 2" could not pass for "-crf 20".
    // An encoder without rate words has nothing to look for, and the check is skipped.
    if (!rateWords.isEmpty())
        QVERIFY2(plan.steps.first().displayText.contains(' ' + rateWords + ' '), qPrintable(plan.steps.first().displayText));
}

void TestPlanValues::conversionIsForcedWhereTheCopyIsDecided_data()
{
    QTest::addColumn<PlanRequest>("request");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");
    QTest::addColumn<bool>("copiesCut");
    // With this request both streams are copied, as the first row shows. The later rows add to it
    // what should force a conversion, so the reason they expect comes from that addition.
    const PlanRequest copies = requestFor(deviceSettings(), phoneClip());
    QTest::newRow("nothing asks for it") << copies << "copy 0" << "copy 0" << false;
    {
        PlanRequest r = copies;
        // A cut alone converts both streams. With the ranges of copiedCut() the picture can be
        // joined from copied and encoded pieces, but the sound is encoded in either case.
        r.cuts = {CutRange{2000, 5000}};
        QTest::newRow("a cut") << r << "convert 0: it is cut, and its picture cannot be joined to a copy"
                               << "convert 0: it is cut" << false;
        r = copiedCut(copies);
        QTest::newRow("a cut copied between keyframes") << r << "copy 0" << "convert 0: it is cut" << true;
        // A negative copyFromUs means that no keyframe was found to start from. The range is still
        // there, yet it must not count as something to copy, so the picture is converted with a
        // reason of its own.
        r.copyCut.ranges.first().copyFromUs = -1;
        QTest::newRow("a cut with no keyframe to copy from")
                << r << "convert 0: it is cut, and no part of it runs from one keyframe to the next"
                << "convert 0: it is cut" << false;
    }
    {
        PlanRequest r = copies;
        SourceTrack english;
        english.kind = SourceTrack::Kind::Subtitle;
        english.codec = "subrip";
        english.language = "eng";
        r.source.tracks.subtitles = {english};
        r.settings.tracks.burn = TrackChoice::Burn::Number;
        // Counts from 0 within the source's subtitles, so it names the one track listed above.
        r.settings.tracks.burnNumber = 0;
        QTest::newRow("a subtitle drawn into the picture")
                << r << "convert 0: a subtitle is burned in" << "copy 0" << false;
        // Converted whole: stretches copied between keyframes would come out without it.
        const PlanRequest cut = copiedCut(r);
        QTest::newRow("a cut copied between keyframes, with a subtitle drawn in")
                << cut << "convert 0: a subtitle is burned in" << "convert 0: it is cut" << false;
    }
    {
        PlanRequest r = copiedCut(copies);
        // Cropping changes the frames themselves, so nothing can be copied although the keyframes
        // would allow it. The crop is given as the reason for the picture, not the cut; the sound
        // still names the cut.
        r.settings.picture.crop = PictureChoices::Crop::Custom;
        r.settings.picture.cropTop = r.settings.picture.cropBottom = 140;
        QTest::newRow("a cut copied between keyframes, cropped")
                << r << "convert 0: it is cropped" << "convert 0: it is cut" << false;
    }
    {
        PlanRequest r = copies;
        SourceTrack stereo;
        stereo.codec = "aac";
        stereo.channels = 2;
        SourceTrack surround = stereo;
        surround.number = 1;
        surround.codec = "ac3";
        surround.channels = 6;
        // Two tracks kept together, AAC in stereo and AC-3 with six channels, cannot share one set
        // of copy words. This forces the sound alone; the picture is still copied.
        r.source.tracks.sound = {stereo, surround};
        r.settings.tracks.sound = TrackChoice::Sound::All;
        QTest::newRow("kept sound tracks that differ") << r << "copy 0" << "convert 0: its sound tracks differ" << false;
    }
}

void TestPlanValues::conversionIsForcedWhereTheCopyIsDecided()
{
    // The copy decision alone already says what becomes of each stream, and why: no later stage
    // turns a copy into a conversion.
    QFETCH(PlanRequest, request);
    QFETCH(QString, video);
    QFETCH(QString, audio);
    QFETCH(bool, copiesCut);
    QString problem;
    const std::optional<PlanContext> context = PlanContext::from(request, &problem);
    // Ends the test when the request gives no context, because the next line reads through the
    // optional.
    QVERIFY(context);
    // Called on an empty plan, without the other stages, so what it decides can rest on the
    // context alone.
    const EncodePlan chosen = PlanStages::chooseStreams(*context, {});
    QCOMPARE(described(chosen.first(Kind::Video)), video);
    QCOMPARE(described(chosen.first(Kind::Audio)), audio);
    QCOMPARE(chosen.copyCut.joinable, copiesCut);
    // The same three values are compared again after the whole planner. A later stage that changed
    // an action, a reason or the joinable flag would pass the first three checks and fail these.
    const EncodePlan plan = EncodePlanner::plan(request);
    QCOMPARE(described(plan.first(Kind::Video)), video);
    QCOMPARE(described(plan.first(Kind::Audio)), audio);
    QCOMPARE(plan.copyCut.joinable, copiesCut);
}

void TestPlanValues::aCopyIsMadeOfThePlan_data()
{
    using namespace PlanFixtures;
    QTest::addColumn<PlanRequest>("request");
    QTest::addColumn<QStringList>("steps");
    const ConversionSettings device = deviceSettings();
    const PlanRequest copies = requestFor(device, phoneClip());
    // What a whole copy looks like: picture and sound from the one input, tags from it too,
    // written to the work path. Rows that leave the copy alone expect this text unchanged.
    const QString whole = "copy /in/clip.mov > 0:V:0 0:a:0 tags 0 mp4 +faststart -sn to /out/clip.mp4.part";
    QTest::newRow("streams that fit") << copies << QStringList{whole};
    {
        PlanRequest r = copies;
        // The copy stays a copy; the place is cleared by writing three tags with empty values.
        // They are put in front of " to ", where described() prints tags, on a copy of the text
        // since replace() alters it.
        r.settings.tracks.stripPlace = true;
        r.source.tracks.location = "+48.8577+002.2950/";
        QTest::newRow("the place stripped")
                << r << QStringList{QString(whole).replace(" to ", " location= location-eng= "
                                                                   "com.apple.quicktime.location.ISO6709= to ")};
    }
    {
        PlanRequest r = copies;
        // The clip's 130 MB are within 97 % of 140 MB, which is 135.8, so it is copied as it is.
        // For 40 MB a rate has to be met, and that takes two runs of the encoder.
        r.settings.strVideoBitrate = "140 MB";
        QTest::newRow("a size the file is within") << r << QStringList{whole};
        r.settings.strVideoBitrate = "40 MB";
        QTest::newRow("a size to fit: two passes") << r << QStringList{"encode", "encode"};
    }
    {
        PlanRequest r = copies;
        // One stream to encode makes the whole run the encoder's, even though the other is still
        // copied in it. The same holds below with the picture and the sound exchanged.
        r.mayCopyAudio = false;
        QTest::newRow("the sound encoded") << r << QStringList{"encode"};
        r = copies;
        r.mayCopyVideo = false;
        QTest::newRow("the picture encoded") << r << QStringList{"encode"};
    }
    {
        PlanRequest r = copies;
        r.cuts = {CutRange{2000, 5000}};
        QTest::newRow("a cut, encoded") << r << QStringList{"encode"};
        // Copied between keyframes at 3 s and 4 s: the ends encoded, the sound apart, the join a copy
        // of the three, the source read from the cut's start for its tags alone.
        CopyCutRange range;
        range.inUs = 2'000'000;
        range.outUs = 5'000'000;
        range.copyFromUs = 3'000'000;
        range.copyToUs = 4'000'000;
        range.copyToDtsUs = 3'966'667;
        range.headFrames = 30;
        range.tailFrames = 30;
        r.copyCut = CopyCutFacts{true, {}, "-vcodec libx264", {range}};
        // Three encoded pieces come first because the join reads what they make. Its inputs are
        // the pieces of picture as 0, the source as 1 and the new sound as 2, hence the maps 0:V:0
        // and 2:a:0 and the tags from 1.
        QTest::newRow("a cut copied between keyframes")
                << r << QStringList{"encode", "encode", "encode",
                                    "join concat /in/clip.mov@2.000000 /tmp/cv-pass-cut-sound.m4a > 0:V:0 2:a:0 "
                                    "tags 1 mp4 +faststart -sn to /out/clip.mp4.part"};
    }
    {
        PlanRequest r = copies;
        SourceTrack english;
        english.codec = "subrip";
        english.language = "eng";
        // Picture and sound still fit here, but a kept subtitle is written in another form, which
        // is more than copying, so the step has no copy.
        r.source.tracks.subtitles = {english};
        QTest::newRow("subtitles kept, written anew") << r << QStringList{"encode"};
    }
    {
        PlanRequest r = copies;
        // The profile asks for -tag:v, which the copy made in process has no value for. The run
        // goes to the encoder so that the word is not lost.
        r.settings.strVideoCodecOptions = "-vcodec libx264 -movflags +faststart -tag:v avc1";
        QTest::newRow("a tag the copy does not write") << r << QStringList{"encode"};
    }
}

void TestPlanValues::aCopyIsMadeOfThePlan()
{
    // The copy made in process is built from the plan's values, beside the encoder's words for
    // the same run; a run that does more than copy is the encoder's.
    QFETCH(PlanRequest, request);
    QFETCH(QStringList, steps);
    const EncodePlan plan = EncodePlanner::plan(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    QStringList made;
    for (const EncodeStep &step : plan.steps)
        made << described(step);
    // Compares the whole list, so the number of steps and their order are checked along with their
    // contents.
    QCOMPARE(made, steps);
    // Where there is a copy, the encoder's words say the same: streams copied, nothing encoded.
    for (const EncodeStep &step : plan.steps) {
        // A step with a copy carries encoder arguments as well, and both must lead to the same
        // file. A filter among them would mean that the stream is decoded and encoded. This covers
        // the join too, since it also has a copy.
        if (step.copy)
            QVERIFY2(!step.arguments.contains("-af") && !step.arguments.contains("-vf"),
                     qPrintable(step.displayText));
    }
}

void TestPlanValues::passesInTheEncodersOwnParameters_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("logPrefix");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // x265 takes the pass and its log through its own parameters. They are joined with colons to
    // those of the profile, and the option moves to the end. A colon in the path would split the
    // list, so it is written as \: (doubled here for C++).
    QTest::newRow("x265, its parameters joined, the encoder in its place")
            << "-pix_fmt yuv420p -vcodec libx265 -x265-params log-level=error -sn" << "/tmp/a:b"
            << "-pix_fmt yuv420p -vcodec libx265 -sn -x265-params "
               "log-level=error:pass=1:stats=/tmp/a\\:b-x265.log:slow-firstpass=0"
            << "-pix_fmt yuv420p -vcodec libx265 -sn -x265-params log-level=error:pass=2:stats=/tmp/a\\:b-x265.log";
    // With no parameters in the profile the option is added. The first pass alone carries
    // slow-firstpass=0, and both passes must name the same log, since the second reads what the
    // first has learned.
    QTest::newRow("x265 without parameters of its own")
            << "-vcodec libx265" << "/tmp/p" << "-vcodec libx265 -x265-params pass=1:stats=/tmp/p-x265.log:slow-firstpass=0"
            << "-vcodec libx265 -x265-params pass=2:stats=/tmp/p-x265.log";
    // With a blank in the log path nothing is written into the parameters, and the codec words
    // must come out of both passes exactly as they went in.
    QTest::newRow("a log path with a blank keeps the encoder's own passes")
            << "-vcodec libx265 -x265-params log-level=error" << "/tmp/a b"
            << "-vcodec libx265 -x265-params log-level=error"
            << "-vcodec libx265 -x265-params log-level=error";
    // For x264 the parameters are left alone. The pass is given by the -pass and -passlogfile
    // options, which rendersTwoPasses() checks.
    QTest::newRow("x264 is told by the encoder") << "-vcodec libx264 -x264-params ref=3" << "/tmp/p"
                                                 << "-vcodec libx264 -x264-params ref=3"
                                                 << "-vcodec libx264 -x264-params ref=3";
}

void TestPlanValues::passesInTheEncodersOwnParameters()
{
    QFETCH(QString, options);
    QFETCH(QString, logPrefix);
    QFETCH(QString, first);
    QFETCH(QString, second);
    EncodePlan plan;
    plan.encoder = "/p/vc";
    plan.sourcePath = "/in/a.mkv";
    plan.workPath = "/out/a.mp4.part";
    plan.container.muxer = "mp4";
    StreamPlan video = converted(Kind::Video);
    video.codec = CodecChoice::readVideo(options);
    video.rate = RateChoice::kbps(900);
    plan.streams = {video};
    // Two passes, the first taking 0.4 of the progress, with their log under the row's prefix.
    plan.passes = {true, 0.4, logPrefix};
    const QList<EncodeStep> steps = PlanRenderer::render(plan);
    // Must come before the loop, since that reads both steps by position.
    QCOMPARE(steps.size(), 2);
    for (const auto &[step, words] : {std::pair{steps.at(0), first}, std::pair{steps.at(1), second}}) {
        const QStringList expected = words.split(' ');
        // Skips five arguments: the encoder, -i, the source, -f and the muxer. The first pass has
        // "null" as its muxer, so the count is the same for both.
        QCOMPARE(step.arguments.mid(5, expected.size()), expected);
        // The rate must follow at once. Without this check a word left over behind the expected
        // ones, such as a second -x265-params, would go unseen.
        QCOMPARE(step.arguments.at(5 + expected.size()), QStringLiteral("-b"));
    }
}

void TestPlanValues::rendersStreamsInTheirPlaces()
{
    EncodePlan plan;
    plan.encoder = "/p/vc";
    // The blank in the paths is there on purpose: an argument must hold the path as it is, while
    // the text for display has to quote it.
    plan.sourcePath = "/in/a clip.mkv";
    plan.workPath = "/out/a clip.mp4.part";
    plan.container.muxer = "mp4";
    StreamPlan video = converted(Kind::Video);
    video.codec = CodecChoice::readVideo("-vcodec libx264 -preset fast");
    // A filter is a name and its value. They are rendered as name=value and joined with commas in
    // the order given, so these three become one -vf argument.
    video.filters = {{"fps", "30", {}, {}}, {"scale", "640:360", {}, {}}, {"setsar", "1", {}, {}}};
    video.rate = RateChoice::kbps(900);
    video.tags = {{"-color_trc", "bt709"}};
    StreamPlan audio = converted(Kind::Audio);
    audio.codec = CodecChoice::readAudio("-acodec aac");
    audio.filters = {{"volume", "2", {}, {}}, {"aresample", "async=1", {}, {}}};
    audio.rate = RateChoice::kbps(96);
    audio.sampleRate = 44100;
    plan.streams = {video, audio};

    const QList<EncodeStep> steps = PlanRenderer::render(plan);
    QCOMPARE(steps.size(), 1);
    // The whole list is compared because position counts. After the input and the muxer comes the
    // picture with codec, filters, rate and tags, then the sound with codec, filters, rate and
    // sample rate. The words for the run as a whole follow, and the output is last.
    QCOMPARE(steps.first().arguments, QStringList({"/p/vc",
                                                   "-i",
                                                   "/in/a clip.mkv",
                                                   "-f",
                                                   "mp4",
                                                   "-vcodec",
                                                   "libx264",
                                                   "-preset",
                                                   "fast",
                                                   "-vf",
                                                   "fps=30,scale=640:360,setsar=1",
                                                   "-b",
                                                   "900k",
                                                   "-color_trc",
                                                   "bt709",
                                                   "-acodec",
                                                   "aac",
                                                   "-af",
                                                   "volume=2,aresample=async=1",
                                                   "-ab",
                                                   "96k",
                                                   "-ar",
                                                   "44100",
                                                   "-y",
                                                   "-scodec",
                                                   "copy",
                                                   "/out/a clip.mp4.part"}));
    // The same run in one line. The paths and the filter chains are in quotes here and bare in the
    // arguments above, so the text is for reading and the list is what a process would be given.
    QCOMPARE(steps.first().displayText,
             QStringLiteral(
                     "\"/p/vc\" -i \"/in/a clip.mkv\" -f mp4 -vcodec libx264 -preset fast -vf "
                     "\"fps=30,scale=640:360,setsar=1\" -b 900k -color_trc bt709 -acodec aac -af "
                     "\"volume=2,aresample=async=1\" -ab 96k -ar 44100 -y -scodec copy \"/out/a "
                     "clip.mp4.part\""));
    // A single run has the whole of the progress and makes the output itself.
    QCOMPARE(steps.first().progressShare, 1.0);
    QVERIFY(steps.first().writesOutput);
}

void TestPlanValues::rendersTwoPasses()
{
    EncodePlan plan;
    plan.encoder = "/p/vc";
    plan.sourcePath = "/in/a.mkv";
    plan.workPath = "/out/a.mp4.part";
    plan.container.muxer = "mp4";
    StreamPlan video = converted(Kind::Video);
    video.codec = CodecChoice::readVideo("-vcodec libx264");
    // The size is a value of its own and not a filter, so it is rendered as -s 640x360 behind the
    // codec, and there is no -vf.
    video.size = QSize(640, 360);
    video.rate = RateChoice::kbps(900);
    StreamPlan audio = converted(Kind::Audio);
    audio.codec = CodecChoice::readAudio("-acodec aac");
    audio.filters = {{"aresample", "async=1", {}, {}}};
    audio.rate = RateChoice::kbps(96);
    plan.streams = {video, audio};
    // The share given here is the first pass's; the second gets what remains, 1 − 0.4 = 0.6, as
    // checked at the end.
    plan.passes = {true, 0.4, "/tmp/log"};

    const QList<EncodeStep> steps = PlanRenderer::render(plan);
    QCOMPARE(steps.size(), 2);
    // The first pass only learns the picture: no sound, no file.
    QCOMPARE(steps.at(0).arguments,
             QStringList({"/p/vc",   "-i",           "/in/a.mkv",   "-f",      "null",
                          "-vcodec", "libx264",      "-s",          "640x360", "-b",
                          "900k",    "-fps_mode",    "passthrough", "-pass",   "1",
                          "-an",     "-passlogfile", "/tmp/log",    "-y",      "-scodec",
                          "copy",    "/dev/null"}));
    // The picture's words are the same as in the first pass, since the log describes that very
    // encode. The differences are the real muxer, the sound in place of -an, pass 2 and the work
    // path as the output.
    QCOMPARE(steps.at(1).arguments, QStringList({"/p/vc",        "-i",       "/in/a.mkv",
                                                 "-f",           "mp4",      "-vcodec",
                                                 "libx264",      "-s",       "640x360",
                                                 "-b",           "900k",     "-acodec",
                                                 "aac",          "-af",      "aresample=async=1",
                                                 "-ab",          "96k",      "-fps_mode",
                                                 "passthrough",  "-pass",    "2",
                                                 "-passlogfile", "/tmp/log", "-y",
                                                 "-scodec",      "copy",     "/out/a.mp4.part"}));
    QCOMPARE(steps.at(0).progressShare, 0.4);
    QCOMPARE(steps.at(1).progressShare, 0.6);
    // The first pass goes to the null muxer and /dev/null, so the second alone may be marked as
    // the step that leaves a file.
    QVERIFY(!steps.at(0).writesOutput);
    QVERIFY(steps.at(1).writesOutput);
}

QTEST_APPLESS_MAIN(TestPlanValues)
#include "tst_plan_values.moc"
