// What to run for one source, decided with no process involved: the option texts, the
// copy-or-encode decision, the filters, the passes of a size target and the plain reasons
// of a failed encoder.
#include <QTest>

#include "PlanFixtures.h"
#include "engine/encoders/CodecArgs.h"
#include "engine/encoders/CommandLine.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/EncoderSpeed.h"
#include "engine/run/FailureReason.h"
#include "engine/plan/OptionValues.h"
#include "engine/plan/OutputEstimate.h"
#include "engine/plan/ProfileTarget.h"

// Checks what is decided about one source without starting an encoder. The plan and fit tests
// start from a clip and settings made by the fixtures and change only the fields a row is about.
// They then either plan the pair through EncodePlanner and read the argument list by option name
// or position, or turn the settings into a ProfileTarget and ask TargetFit for its reasons. Rows
// hold SourceFacts and ConversionSettings by value, which needs these metatype declarations before
// the tables are filled. No test leaves state behind for another, so the order of the slots does
// not matter.
Q_DECLARE_METATYPE(SourceFacts)
Q_DECLARE_METATYPE(ConversionSettings)

namespace {

using namespace PlanFixtures;

// The request comes from the fixtures, so tests that compare whole argument lists depend on the
// paths set there, such as "/in/clip.mov" and "/out/clip.mp4.part". A test that needs another path
// or a rate scale fills in a PlanRequest itself, as sizeTargetOnSoundAlone does.
EncodePlan planFor(const ConversionSettings &s, const SourceFacts &facts)
{
    return EncodePlanner::plan(requestFor(s, facts));
}

// Gives the word after the first argument that equals the option exactly, so asking for "-b" does
// not find "-b:v". A missing option and an option that ends the list both give an empty string,
// which is why a table can use "" for "this option is not passed". Later repeats are not seen; a
// test that cares counts them itself.
QString valueAfter(const QStringList &args, const QString &option)
{
    const qsizetype at = args.indexOf(option);
    // The first test is needed for a missing option: indexOf gives -1, and -1 + 1 would otherwise
    // pick argument 0, the encoder's path. The second keeps an option in last place from reading
    // past the end.
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

} // namespace

// Qt Test pairs slots by name: X_data fills the table and X then runs once for each row, so the
// two must be renamed together. The class has no members and no init or cleanup slot; each run
// builds what it needs from its row.
class TestPlan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void optionTexts_data();
    void optionTexts();
    void copyDecision_data();
    void copyDecision();
    void copiedStreamsKeepOnlyContainerOptions();
    void mismatchReasons_data();
    void mismatchReasons();
    void soundChain_data();
    void soundChain();
    void filtersAndRates_data();
    void filtersAndRates();
    void olderProfilesKeepTheirCommand();
    void sizeTargetRunsTwoPasses();
    void sizeTargetRefusals_data();
    void sizeTargetRefusals();
    void sizeTargetOnSoundAlone_data();
    void sizeTargetOnSoundAlone();
    void speedChoice_data();
    void speedChoice();
    void describeAndFit();
    void outputProof_data();
    void outputProof();
    void failureReasons_data();
    void failureReasons();
    void faultDespiteSuccess();
};

// The box name has two uses in optionTexts: it picks the check to call, and a refusal's message
// must contain it. A new name here therefore needs both a branch there and a message that mentions
// it.
void TestPlan::optionTexts_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The accepted rows fix what is tolerated: letter case ("n/a", "quality: HIGH"), blanks around
    // and inside a size, and a frame rate written as a fraction. The refused ones cover zero,
    // negative and huge numbers, a zero divisor ("30/0") and words that belong to another box:
    // "Keep original" is a resolution but not a video bitrate.
    const struct {
        const char *box;
        const char *text;
        bool ok;
    } rows[] = {
            {"resolution", "Keep original", true}, {"resolution", "n/a", true},
            {"resolution", "640x480", true},       {"resolution", " 1280 x 720 ", true},
            {"resolution", "Up to 1920x1080", true}, {"resolution", "0x0", false},
            {"resolution", "abc", false},          {"resolution", "640x", false},
            {"resolution", "99999x480", false},    {"resolution", "-640x480", false},
            {"resolution", "8x8", false},          {"resolution", "Up to abc", false},
            {"video bitrate", "768", true},        {"video bitrate", "N/A", true},
            {"video bitrate", "Quality: standard", true}, {"video bitrate", "quality: HIGH", true},
            {"video bitrate", "25 MB", true},      {"video bitrate", "abc", false},
            {"video bitrate", "abck", false},      {"video bitrate", "-5", false},
            {"video bitrate", "0", false},         {"video bitrate", "999999999999", false},
            {"video bitrate", "1e3", false},       {"video bitrate", "Keep original", false},
            {"video bitrate", "0 MB", false},      {"video bitrate", "Quality: best", false},
            {"fps", "25", true},                   {"fps", "29.97", true},
            {"fps", "30000/1001", true},           {"fps", "Up to 30", true},
            {"fps", "N/A", true},                  {"fps", "0", false},
            {"fps", "-5", false},                  {"fps", "abc", false},
            {"fps", "999999999999", false},        {"fps", "30/0", false},
            {"sample rate", "44100", true},        {"sample rate", "N/A", true},
            {"sample rate", "100", false},         {"sample rate", "48000.5", false},
            {"sample rate", "999999999999", false}, {"audio bitrate", "128", true},
            {"audio bitrate", "0", false},         {"audio bitrate", "abc", false},
            {"audio bitrate", "99999", false},
    };
    // The row's name holds both box and text because texts such as "abc" and "0" occur under
    // several boxes. Qt Test turns the C strings into the QString that the columns expect.
    for (const auto &row : rows)
        QTest::addRow("%s \"%s\"", row.box, row.text) << row.box << row.text << row.ok;
}

// Sends the text to the check of its box and reads the answer as a message, where empty means
// accepted. The last branch takes every name not listed before it, so a new box without its own
// branch would be judged as an audio bitrate.
void TestPlan::optionTexts()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QString problem;
    if (box == "resolution")
        problem = OptionValues::resolutionProblem(text);
    else if (box == "video bitrate")
        problem = OptionValues::videoRateProblem(text);
    else if (box == "fps")
        problem = OptionValues::frameRateProblem(text);
    else if (box == "sample rate")
        problem = OptionValues::sampleRateProblem(text);
    else
        problem = OptionValues::audioRateProblem(text);
    QCOMPARE(problem.isEmpty(), accepted);
    if (!accepted) {
        // The message names the box and quotes what was typed.
        QVERIFY2(problem.contains(box, Qt::CaseInsensitive), qPrintable(problem));
        // Comparing with the trimmed text lets a message quote the input with or without its outer
        // blanks.
        QVERIFY2(problem.contains(text.trimmed()), qPrintable(problem));
    }
}

// Each block copies the phone's clip or the device settings and changes what its row names, so a
// refused copy can be traced to that change. Picture and sound are expected separately, since one
// may be copied while the other is converted. Where a block adds several rows from one variable,
// earlier changes stay in force for the later rows.
void TestPlan::copyDecision_data()
{
    QTest::addColumn<SourceFacts>("facts");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<bool>("copyVideo");
    QTest::addColumn<bool>("copyAudio");

    const SourceFacts phone = phoneClip();
    const ConversionSettings device = deviceSettings();
    // The base case: both streams are copied. The rows that expect a conversion prove something
    // only as long as this one passes.
    QTest::newRow("fits as it is") << phone << device << true << true;
    {
        // Levels are stored as ten times their usual number, so 40 is 4.0 and 42 is 4.2. A lower
        // profile and level than the target's still plays on the device, so the limit is an upper
        // bound and not a value to be met exactly.
        SourceFacts f = phone;
        f.video.profile = "Main";
        f.video.level = 40;
        QTest::newRow("Main 4.0 is within High 4.1") << f << device << true << true;
    }
    {
        SourceFacts f = phone;
        f.video.level = 42;
        QTest::newRow("level above the target's") << f << device << false << true;
    }
    {
        // The rate is a fraction of two fields; changing the numerator alone doubles the clip's 30
        // fps. The cap is an upper limit, so the next block's 24000/1001, about 23.976, may stay
        // as it is.
        SourceFacts f = phone;
        f.video.fpsNum = 60;
        QTest::newRow("60 fps above the cap") << f << device << false << true;
    }
    {
        SourceFacts f = phone;
        f.video.fpsNum = 24000;
        f.video.fpsDen = 1001;
        QTest::newRow("23.976 fps under the cap") << f << device << true << true;
    }
    {
        SourceFacts f = phone;
        f.video.width = 3840;
        f.video.height = 2160;
        f.video.level = 51;
        QTest::newRow("4K beyond the box") << f << device << false << true;
    }
    {
        // Stored as 1920x1080 and turned by 90 degrees, the picture shows as 1080x1920. That is
        // taller than the box as written, so the copy is possible only because the box is turned
        // along with the picture.
        SourceFacts f = phone;
        f.video.rotation = 90;
        QTest::newRow("a portrait phone video fits the turned box") << f << device << true << true;
    }
    {
        // A copy keeps the stored pixels and relies on the container to carry the turn. Where the
        // container loses it, the picture has to be encoded upright. The second row has no turn
        // and is copied into the same format, which shows that MKV alone is not the obstacle.
        SourceFacts f = phone;
        f.video.rotation = 90;
        ConversionSettings s = device;
        s.strFormat = "mkv";
        QTest::newRow("a portrait phone video into MKV, which drops the turn")
                << f << s << false << true;
        QTest::newRow("an upright one into MKV") << phone << s << true << true;
    }
    {
        SourceFacts f = phone;
        f.video.interlaced = true;
        QTest::newRow("an interlaced camera file") << f << device << false << true;
    }
    {
        SourceFacts f = phone;
        f.container = "avi";
        QTest::newRow("from an AVI, which has no presentation times")
                << f << device << false << false;
        // The same variable goes on with its sound switched off. From here the sound cannot be
        // copied because there is none, so the MP4 row also expects false for it, while its
        // picture can be copied again.
        f.container = "h264";
        f.hasAudio = false;
        QTest::newRow("a raw H.264 stream") << f << device << false << false;
        // This is the name FFmpeg gives its whole MP4 family, a comma-separated list and not the
        // plain "mp4" that the settings use.
        f.container = "mov,mp4,m4a,3gp,3g2,mj2";
        QTest::newRow("the same streams from an MP4") << f << device << true << false;
    }
    {
        // 1440x1080 with a pixel shape of 4:3 shows as 1920x1080, since 1440 * 4 / 3 = 1920. The
        // picture would fit the box, so it is the pixel shape alone that rules out the copy.
        SourceFacts f = phone;
        f.video.width = 1440;
        f.video.sarNum = 4;
        f.video.sarDen = 3;
        QTest::newRow("non-square pixels") << f << device << false << true;
    }
    {
        SourceFacts f = phone;
        f.video.pixelFormat = "yuv422p";
        QTest::newRow("4:2:2") << f << device << false << true;
    }
    {
        SourceFacts f = phone;
        f.video.codec = "hevc";
        f.video.profile = "Main 10";
        f.video.pixelFormat = "yuv420p10le";
        f.video.colorTransfer = "smpte2084";
        QTest::newRow("HDR H.265") << f << device << false << true;
    }
    {
        // Zero stands for an unknown rate. It must not pass as a low one: nothing shows that the
        // stream stays under the profile's peak, so it is encoded.
        SourceFacts f = phone;
        f.video.bitRate = 0;
        QTest::newRow("video rate unknown under a peak rate") << f << device << false << true;
    }
    {
        SourceFacts f = phone;
        f.video.bitRate = 60'000'000;
        QTest::newRow("video rate above the peak") << f << device << false << true;
    }
    {
        ConversionSettings s = device;
        s.strVideoBitrate = "8000";
        QTest::newRow("17 Mb/s against a chosen 8000 kbps") << phone << s << false << true;
    }
    {
        // Key frames at chosen times can only be made by an encoder; a copied stream keeps the
        // ones it has. The option therefore rules out a copy even though the clip meets every
        // limit.
        ConversionSettings s = device;
        s.strVideoCodecOptions += " -force_key_frames expr:gte(t,n_forced*0.5)";
        QTest::newRow("the profile places key frames") << phone << s << false << true;
    }
    {
        // The two permission flags overrule a perfect fit, each for its own stream: this one
        // leaves the sound copied, and bMayCopyAudio further down leaves the picture copied.
        ConversionSettings s = device;
        s.bMayCopyVideo = false;
        QTest::newRow("the user changed a video option") << phone << s << false << true;
    }
    {
        // A copy is allowed a little more than the target's exact rate: 44100 Hz passes for a
        // 48000 Hz target, 22050 Hz does not. mismatchReasons_data lists the rates and channels
        // that fall under this.
        SourceFacts f = phone;
        f.audio.sampleRate = 44100;
        QTest::newRow("44.1 kHz sound, which devices play, for a 48 kHz target")
                << f << device << true << true;
        f.audio.sampleRate = 22050;
        QTest::newRow("22.05 kHz sound for a 48 kHz target") << f << device << true << false;
    }
    {
        SourceFacts f = phone;
        f.audio.channels = 6;
        QTest::newRow("5.1 sound for a stereo target") << f << device << true << false;
    }
    {
        SourceFacts f = phone;
        f.audio.profile = "HE-AAC";
        QTest::newRow("HE-AAC for an AAC-LC target") << f << device << true << false;
    }
    {
        SourceFacts f = phone;
        f.audio.codec = "mp3";
        QTest::newRow("MP3 sound for an AAC target") << f << device << true << false;
    }
    {
        SourceFacts f = phone;
        f.audio.bitRate = 256'000;
        QTest::newRow("sound rate above the target's") << f << device << true << false;
    }
    {
        ConversionSettings s = device;
        s.bMayCopyAudio = false;
        QTest::newRow("the user changed a sound option") << phone << s << true << false;
    }
    {
        // Facts that were never filled in do not count as a match, so both streams are converted
        // when nothing is known of the source.
        SourceFacts f;
        QTest::newRow("nothing known") << f << device << false << false;
    }
    {
        // The settings now ask for MPEG-4 in an AVI file, while their sound options are still the
        // device profile's. The H.264 picture has the wrong codec and is encoded; the AAC sound
        // still fits and is copied.
        ConversionSettings s = device;
        s.strVideoCodecOptions = "-vcodec mpeg4 -vtag XVID -pix_fmt yuv420p -sn";
        s.strFormat = "avi";
        s.strResolution = "Keep original";
        s.strVideoBitrate = "1500";
        s.strFrameRate = "N/A";
        QTest::newRow("an H.264 source for an MPEG-4 target") << phone << s << false << true;
    }
}

// Checks the decision twice, once as the plan reports it and once in the arguments that would be
// run, so the two cannot drift apart unnoticed.
void TestPlan::copyDecision()
{
    QFETCH(SourceFacts, facts);
    QFETCH(ConversionSettings, settings);
    QFETCH(bool, copyVideo);
    QFETCH(bool, copyAudio);
    const EncodePlan plan = planFor(settings, facts);
    QVERIFY(plan.problem.isEmpty());
    QCOMPARE(plan.copiesVideo(), copyVideo);
    QCOMPARE(plan.copiesAudio(), copyAudio);
    QCOMPARE(plan.steps.size(), 1);
    const QStringList args = plan.steps.first().arguments;
    // Both sides are reduced to a yes or no. A row that expects no copy then accepts whatever
    // codec name stands there, and also a missing option, as for a source without sound.
    QCOMPARE(valueAfter(args, "-vcodec") == "copy", copyVideo);
    QCOMPARE(valueAfter(args, "-acodec") == "copy", copyAudio);
}

// Compares the whole list, order included. Words that steer an encoder, such as a preset or a
// quality, must go once the stream is copied, while "-movflags +faststart" stays because it is
// meant for the MP4 writer. "-sn" stands after the picture's words and again after the sound's.
// The capital V in "0:V:0" makes FFmpeg pass over cover art when it picks the picture.
void TestPlan::copiedStreamsKeepOnlyContainerOptions()
{
    const EncodePlan plan = planFor(deviceSettings(), phoneClip());
    const QStringList args = plan.steps.first().arguments;
    const QStringList expected{"/p/vc",
                               "-i",
                               "/in/clip.mov",
                               "-f",
                               "mp4",
                               "-vcodec",
                               "copy",
                               "-movflags",
                               "+faststart",
                               "-sn",
                               "-acodec",
                               "copy",
                               "-sn",
                               "-map",
                               "0:V:0",
                               "-map",
                               "0:a:0",
                               "-map_metadata",
                               "0",
                               "-y",
                               "-scodec",
                               "copy",
                               "/out/clip.mp4.part"};
    QCOMPARE(args, expected);
}

// The same facts can be right for one check and wrong for the other. An AVI's timestamps count
// against copying its streams but not against an AVI just written, while an interlaced picture is
// reported by both checks unless the profile itself makes fields.
void TestPlan::mismatchReasons_data()
{
    QTest::addColumn<SourceFacts>("facts");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<bool>("output"); // the check of a written file, else of a copy
    QTest::addColumn<bool>("sound");  // the sound's check, else the picture's
    QTest::addColumn<QStringList>("reasons");

    // The phone's clip meets the device profile in every other way.
    const SourceFacts phone = phoneClip();
    const ConversionSettings device = deviceSettings();
    const QStringList none;
    {
        SourceFacts f = phone;
        f.video.interlaced = true;
        QTest::newRow("fields for a copy")
                << f << device << false << false << QStringList{"interlaced"};
        QTest::newRow("fields written")
                << f << device << true << false << QStringList{"interlaced"};
        // With these flags the profile asks for an interlaced result, so fields in the source are
        // no longer a mismatch.
        ConversionSettings fields = device;
        fields.strVideoCodecOptions += " -flags +ilme+ildct -top 1";
        QTest::newRow("fields for a profile that makes fields")
                << f << fields << false << false << none;
    }
    {
        SourceFacts f = phone;
        f.container = "avi";
        const QStringList untrusted{"from an AVI, whose timestamps cannot be trusted for a copy"};
        QTest::newRow("an AVI's picture for a copy") << f << device << false << false << untrusted;
        QTest::newRow("an AVI's sound for a copy") << f << device << false << true << untrusted;
        QTest::newRow("an AVI written: its stamps are the encoder's")
                << f << device << true << false << none;
    }
    {
        SourceFacts f = phone;
        f.video.rotation = 90;
        // The reason depends on the output format and not on the source: the same turned clip is
        // refused for MKV and for WebM and accepted for MP4.
        ConversionSettings s = device;
        s.strFormat = "mkv";
        QTest::newRow("a turned picture copied into MKV")
                << f << s << false << false << QStringList{"rotation would be lost in MKV"};
        s.strFormat = "webm";
        QTest::newRow("a turned picture copied into WebM")
                << f << s << false << false << QStringList{"rotation would be lost in WebM"};
        QTest::newRow("a turned picture copied into MP4") << f << device << false << false << none;
    }
    {
        // An encoder cannot take odd sides here, so 721x405 is rounded up to 722x406 and the
        // comparison is made with the rounded size. That is why a picture of exactly the typed
        // size is the one reported, with "not 722x406" in its text.
        SourceFacts f = phone;
        f.video.width = 722;
        f.video.height = 406;
        ConversionSettings s = device;
        s.strResolution = "721x405";
        QTest::newRow("a typed odd size, made even") << f << s << true << false << none;
        QTest::newRow("a typed odd size, made even, for a copy")
                << f << s << false << false << none;
        f.video.width = 721;
        f.video.height = 405;
        QTest::newRow("a typed odd size, left odd")
                << f << s << true << false << QStringList{"721x405, not 722x406"};
        // A picture stored on its side is checked as the encoder gets it: turned upright.
        f.video.width = 406;
        // 406x722 turned by 90 degrees shows as 722x406, the expected size. The turn stays set for
        // the next row, where a stored 722x406 shows as 406x722 and is reported with its shown
        // size.
        f.video.height = 722;
        f.video.rotation = 90;
        QTest::newRow("a turned picture that shows the typed size")
                << f << s << false << false << none;
        f.video.width = 722;
        f.video.height = 406;
        QTest::newRow("a turned picture that shows it the other way")
                << f << s << false << false << QStringList{"406x722, not 722x406"};
    }
    {
        // A profile's own rate and channels are what a conversion writes; AAC-LC that phones,
        // TVs and the web play as it is is copied at the common rates, mono or stereo.
        struct Sound
        {
            const char *row;
            int rate;
            int channels;
            const char *profile;
            const char *format;
            QStringList reasons;
        };
        // The lists are compared in order, so a row with two reasons also fixes that the codec's
        // profile comes before the sample rate. The 3GP row repeats sound that passes for MP4,
        // which shows that the tolerance for 44.1 kHz depends on the output format.
        const Sound rows[] = {
                {"a phone's mono at 48 kHz", 48000, 1, "LC", "mp4", {}},
                {"stereo at 44.1 kHz", 44100, 2, "LC", "mp4", {}},
                {"mono at 32 kHz", 32000, 1, "LC", "mp4", {}},
                {"mono at 44.1 kHz into MKV", 44100, 1, "LC", "mkv", {}},
                {"22.05 kHz, which players need not take", 22050, 2, "LC", "mp4",
                 {"22050 Hz, not 48000"}},
                {"96 kHz", 96000, 2, "LC", "mp4", {"96000 Hz, not 48000"}},
                {"5.1 for a stereo profile", 48000, 6, "LC", "mp4", {"5.1, not stereo"}},
                {"HE-AAC at 44.1 kHz", 44100, 2, "HE-AAC", "mp4",
                 {"AAC HE-AAC, not LC", "44100 Hz, not 48000"}},
                {"44.1 kHz into 3GP, whose phones are narrower", 44100, 2, "LC", "3gp",
                 {"44100 Hz, not 48000"}},
        };
        // Each sound is entered twice, once as a source to copy and once as a written file, with
        // the same reasons. The tolerance for common rates and mono must hold in both checks;
        // otherwise a stream that was allowed to be copied would be reported as wrong once it is
        // in the output.
        for (const Sound &row : rows) {
            SourceFacts f = phone;
            f.audio.sampleRate = row.rate;
            f.audio.channels = row.channels;
            f.audio.profile = QString::fromLatin1(row.profile);
            ConversionSettings s = device;
            s.strFormat = QString::fromLatin1(row.format);
            QTest::newRow(row.row) << f << s << false << true << row.reasons;
            QTest::addRow("%s, written", row.row) << f << s << true << true << row.reasons;
        }
    }
}

// Asks TargetFit directly and makes no plan, so the reasons are tested apart from what the planner
// does with them.
void TestPlan::mismatchReasons()
{
    QFETCH(SourceFacts, facts);
    QFETCH(ConversionSettings, settings);
    QFETCH(bool, output);
    QFETCH(bool, sound);
    QFETCH(QStringList, reasons);
    const ProfileTarget target = ProfileTarget::from(settings);
    const TargetFit::Check check = output ? TargetFit::Check::Output : TargetFit::Check::Copy;
    // Wording, order and number of reasons all have to match; one reason too many fails the row
    // just as a missing one does.
    QCOMPARE(sound ? TargetFit::audioMismatches(facts, target, check)
                   : TargetFit::videoMismatches(facts, target, check),
             reasons);
}

// The filter that keeps sound in step with the picture belongs to converted sound only. The rows
// cover when it is added, how it joins a filter the profile already has, and when it must stay
// away.
void TestPlan::soundChain_data()
{
    QTest::addColumn<SourceFacts>("facts");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("filters"); // the one -af argument; empty: none

    const ConversionSettings device = deviceSettings();
    SourceFacts resampled = phoneClip();
    // 22050 Hz is outside what may be copied, so the sound is sure to be converted. With the
    // clip's own rate it would be copied and no filter could appear.
    resampled.audio.sampleRate = 22050;
    QTest::newRow("converted sound is kept in step") << resampled << device << "aresample=async=1";
    QTest::newRow("copied sound is left alone") << phoneClip() << device << "";
    {
        ConversionSettings s = device;
        // FFmpeg uses a single "-af" for a stream, so a second one would replace the profile's
        // filter. The two are joined with a comma into one argument, the profile's first.
        s.strAudioCodecOptions = "-acodec aac -af volume=0.5 -ac 2 -sn";
        QTest::newRow("the profile's own filter first")
                << resampled << s << "volume=0.5,aresample=async=1";
    }
    // This profile already holds the same filter; the expected text has it once, so it must not be
    // added again.
    QTest::newRow("a profile that keeps sound in step itself")
            << resampled << vobSettings() << "aresample=async=1";
    {
        SourceFacts f = resampled;
        f.hasAudio = false;
        QTest::newRow("a source without sound") << f << device << "";
        ConversionSettings s = device;
        s.strAudioCodecOptions = "-an";
        QTest::newRow("a profile without sound") << resampled << s << "";
    }
    // Empty facts are not taken to mean a source without sound. The sound is planned as converted
    // and gets its filter.
    QTest::newRow("nothing known of the source") << SourceFacts{} << device << "aresample=async=1";
}

void TestPlan::soundChain()
{
    QFETCH(SourceFacts, facts);
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, filters);
    const EncodePlan plan = planFor(settings, facts);
    QVERIFY(plan.problem.isEmpty());
    QCOMPARE(plan.steps.size(), 1);
    const QStringList args = plan.steps.first().arguments;
    QCOMPARE(valueAfter(args, "-af"), filters);
    // valueAfter sees only the first "-af", so a second one would go unnoticed without this count.
    QVERIFY(args.count("-af") <= 1);
    // The chain is one argument after the sound's codec words, never one of them.
    if (!filters.isEmpty())
        QVERIFY(args.indexOf("-af") > args.indexOf("-acodec"));
    // What is run never carries the trial flag, which the classic line still shows.
    QVERIFY(!args.contains("-strict"));
    QVERIFY(CommandLine::ComposeCommandLine(settings, "/in/clip.mov")
                    .contains(" -y -strict experimental -scodec copy "));
}

// Covers what an encoded picture needs: filters, a size and a rate setting. Limits written as "Up
// to" become filters and act only when the source exceeds them, while fixed values become "-s" and
// "-r".
void TestPlan::filtersAndRates_data()
{
    QTest::addColumn<SourceFacts>("facts");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("filters"); // the -vf argument; empty: none
    QTest::addColumn<QString>("size");    // the -s argument
    QTest::addColumn<QString>("rate");    // the words after the filters and size, up to the sound

    ConversionSettings device = deviceSettings();
    // The clip fits the device profile and would be copied, and a copied stream has neither
    // filters nor rates to look at. All settings below are derived from this copy, except where a
    // row sets its own fields on top.
    device.bMayCopyVideo = false;
    const SourceFacts phone = phoneClip();
    QTest::newRow("fits the box: no scaling") << phone << device << "" << "" << "-crf 23";
    {
        SourceFacts f = phone;
        f.video.fpsNum = 60;
        QTest::newRow("60 fps down to the cap") << f << device << "fps=30" << "" << "-crf 23";
        f.video.fpsNum = 24000;
        f.video.fpsDen = 1001;
        QTest::newRow("a film's rate stays") << f << device << "" << "" << "-crf 23";
    }
    {
        SourceFacts f = phone;
        f.video.width = 3840;
        f.video.height = 2160;
        QTest::newRow("4K down into the box") << f << device << "scale=1920:1080,setsar=1" << "" << "-crf 23";
    }
    {
        SourceFacts f = phone;
        f.video.width = 1280;
        f.video.height = 720;
        QTest::newRow("a smaller source keeps its size") << f << device << "" << "" << "-crf 23";
    }
    {
        // 720 pixels of shape 32:27 are as wide as 853.3 square ones, and the nearest even width
        // is 854. The height stays at 480, and setsar=1 marks the pixels as square so that a
        // player does not stretch the picture again.
        SourceFacts f = phone;
        f.video.width = 720;
        f.video.height = 480;
        f.video.sarNum = 32;
        f.video.sarDen = 27;
        QTest::newRow("anamorphic becomes square") << f << device << "scale=854:480,setsar=1" << "" << "-crf 23";
    }
    {
        SourceFacts f = phone;
        f.video.interlaced = true;
        QTest::newRow("fields made whole")
                << f << device << "bwdif=mode=send_frame:deint=interlaced"
                << ""
                << "-crf 23";
        // The deinterlacer looks at neighbouring frames, so it has to see them all before fps=30
        // drops every second one. The order within the chain is part of what is tested.
        f.video.fpsNum = 60;
        QTest::newRow("fields made whole before frames are dropped")
                << f << device << "bwdif=mode=send_frame:deint=interlaced,fps=30"
                << ""
                << "-crf 23";
        f.video.fpsNum = 30;
        ConversionSettings fields = device;
        fields.strVideoCodecOptions += " -x264opts interlaced=1";
        QTest::newRow("a profile that makes fields keeps them") << f << fields << ""
                                                                << ""
                                                                << "-crf 23";
    }
    {
        // Turned by 90 degrees, 2560x1440 shows as 1440x2560. The box is turned to 1080x1920, and
        // a factor of 0.75 fills it exactly. The scale is written for the upright picture.
        SourceFacts f = phone;
        f.video.width = 2560;
        f.video.height = 1440;
        f.video.rotation = 90;
        QTest::newRow("portrait into the turned box") << f << device << "scale=1080:1920,setsar=1" << "" << "-crf 23";
    }
    {
        // With no numbers to calculate with, the limits are left to the encoder: min() compares
        // with the real input size at run time, and "-fpsmax" caps the rate without raising a
        // slower one. The quotes keep the comma inside min() from being read as the end of the
        // filter.
        SourceFacts f;
        QTest::newRow("unknown size and rate: the encoder fits and caps them")
                << f << device
                << "scale='min(1920,iw)':'min(1080,ih)':force_original_aspect_ratio=decrease:force_divisible_by=2,setsar=1"
                << "" << "-crf 23 -fpsmax 30";
    }
    ConversionSettings keep = device;
    keep.strResolution = "Keep original";
    {
        // Odd sides are rounded up to the next even number: 269 becomes 270, and 721x405 becomes
        // 722x406. A side that is already even stays.
        SourceFacts f = phone;
        f.video.width = 274;
        f.video.height = 269;
        QTest::newRow("odd size to the nearest even") << f << keep << "scale=274:270" << "" << "-crf 23";
        f.video.width = 721;
        f.video.height = 405;
        QTest::newRow("two odd sides") << f << keep << "scale=722:406" << "" << "-crf 23";
    }
    {
        // A size typed without "Up to" is passed as "-s" and not as a scale filter, so the filter
        // column is empty here.
        ConversionSettings s = device;
        s.strResolution = "721x405";
        QTest::newRow("an odd typed size becomes even") << phone << s << "" << "722x406" << "-crf 23";
    }
    {
        SourceFacts f = phone;
        f.video.codec = "hevc";
        f.video.pixelFormat = "yuv420p10le";
        f.video.colorPrimaries = "bt2020";
        f.video.colorTransfer = "smpte2084";
        QTest::newRow("PQ is tone-mapped") << f << keep << EncodePlanner::toneMapFilter() << ""
                                           << "-crf 23 -color_primaries bt709 -color_trc bt709 -colorspace bt709";
        f.video.colorTransfer = "arib-std-b67";
        QTest::newRow("HLG is tone-mapped") << f << keep << EncodePlanner::toneMapFilter() << ""
                                            << "-crf 23 -color_primaries bt709 -color_trc bt709 -colorspace bt709";
        // The transfer curve alone decides on tone mapping. The clip still has 10 bits and its
        // wide primaries in this row, yet with an ordinary curve it gets no filter and no colour
        // tags.
        f.video.colorTransfer = "bt709";
        QTest::newRow("10-bit SDR is not") << f << keep << "" << "" << "-crf 23";
    }
    // Every codec has its own quality scale, so one word becomes a different number for each, and
    // a lower number means better quality: for x264, 20 is high and 28 is low. VP9 also needs
    // "-b:v 0", without which its quality value would only be a limit beside a bit rate. The
    // remark in brackets after "low" is ignored.
    const struct {
        const char *encoder;
        const char *quality;
        const char *args;
    } qualities[] = {
            {"libx264", "Quality: high", "-crf 20"},
            {"libx264", "Quality: low (small file)", "-crf 28"},
            {"libx265", "Quality: standard", "-crf 27"},
            {"libvpx-vp9", "Quality: standard", "-crf 33 -b:v 0"},
            {"libsvtav1", "Quality: standard", "-crf 35"},
            {"mpeg4", "Quality: high", "-q:v 3"},
    };
    for (const auto &q : qualities) {
        ConversionSettings s = keep;
        s.strVideoCodecOptions = QStringLiteral("-vcodec %1 -pix_fmt yuv420p -sn").arg(q.encoder);
        // The small function is called on the spot; it sets the quality on the row's settings and
        // hands them back, so the row can be written as one chain.
        QTest::addRow("%s at %s", q.encoder, q.quality)
                << phone << [&] { s.strVideoBitrate = q.quality; return s; }() << "" << "" << QString(q.args);
    }
    {
        ConversionSettings s = keep;
        s.strVideoBitrate = "3000";
        s.strFrameRate = "25";
        QTest::newRow("a bit rate switches to that average") << phone << s << "" << "" << "-b 3000k -r 25";
    }
    {
        // 1920x1080 fits into 480x480 at a quarter of its size, 480x270. The frames are thinned
        // out before they are scaled, which saves work. They are then split in two because the
        // palette is built from one branch and applied to the other.
        ConversionSettings s = keep;
        s.strFormat = "gif";
        s.strVideoCodecOptions = "-vcodec gif";
        s.strResolution = "Up to 480x480";
        s.strVideoBitrate = "N/A";
        s.strFrameRate = "Up to 15";
        QTest::newRow("GIF with its own palette")
                << phone << s
                << "fps=15,scale=480:270,setsar=1,split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer:bayer_scale=3"
                << "" << "";
    }
}

// Reads the filter and size by option name, and the rate by position, because it may be one of
// several options and may be more than one word pair.
void TestPlan::filtersAndRates()
{
    QFETCH(SourceFacts, facts);
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, filters);
    QFETCH(QString, size);
    QFETCH(QString, rate);
    const EncodePlan plan = planFor(settings, facts);
    QVERIFY(plan.problem.isEmpty());
    QCOMPARE(plan.steps.size(), 1);
    const QStringList args = plan.steps.first().arguments;
    QCOMPARE(valueAfter(args, "-vf"), filters);
    QCOMPARE(valueAfter(args, "-s"), size);
    // This holds because a tone-mapped row has no other filter. A row that combines tone mapping
    // with scaling would need its own column for the flag.
    QCOMPARE(plan.toneMaps, filters == EncodePlanner::toneMapFilter());
    // The rates stand between the video options (and filters, size) and the sound's options.
    const QStringList videoWords = CodecArgs::split(settings.strVideoCodecOptions);
    // Counts to the first word of the rate: two for "-f" and its value, then the profile's video
    // words, then two each for a filter and a size if there are any. For "-vcodec mpeg4 -pix_fmt
    // yuv420p -sn", which is five words, and neither filter nor size, that is seven places after
    // "-f". It relies on the video words being passed on in full.
    qsizetype from = args.indexOf("-f") + 2 + videoWords.size();
    if (!filters.isEmpty())
        from += 2;
    if (!size.isEmpty())
        from += 2;
    const qsizetype to = args.indexOf("-acodec");
    QCOMPARE(args.mid(from, to - from).join(' '), rate);
}

void TestPlan::olderProfilesKeepTheirCommand()
{
    // A profile of fixed sizes and bit rates runs the command it always ran.
    ConversionSettings s;
    s.strEncoderPath = "/p/vc";
    s.strOutputFolder = "/out";
    s.strFormat = "mp4";
    s.strVideoCodecOptions = "-vcodec libx264 -profile:v main -level:v 3.1 -maxrate:v 14000k -bufsize:v 14000k "
                             "-pix_fmt yuv420p -preset fast -movflags +faststart -sn";
    s.strResolution = "960x640";
    s.strVideoBitrate = "2000";
    s.strFrameRate = "30";
    s.strAudioCodecOptions = "-acodec aac -profile:a aac_low -ac 2 -sn";
    s.strAudioBitrate = "160";
    s.strSampleRate = "48000";
    const EncodePlan plan = planFor(s, phoneClip());
    QCOMPARE(plan.steps.size(), 1);
    // The classic line, less the trial flag and with the converted sound kept in step.
    QStringList expected = CommandLine::composeArguments(s, "/in/clip.mov", "clip.mp4.part");
    const qsizetype trial = expected.indexOf("-strict");
    QVERIFY(trial > 0);
    QCOMPARE(expected.mid(trial, 2), QStringList({"-strict", "experimental"}));
    expected.remove(trial, 2);
    expected.insert(expected.indexOf("-ab"), "-af");
    // The position is looked up again because the insertion before moved "-ab" by one. The value
    // therefore lands between "-af" and "-ab". The loop below looks up "-y" anew for the same
    // reason, which keeps its words in reading order.
    expected.insert(expected.indexOf("-ab"), "aresample=async=1");
    // Its streams now mapped one by one, and the recording's tags kept.
    for (const char *word : {"-map", "0:V:0", "-map", "0:a:0", "-map_metadata", "0"})
        expected.insert(expected.indexOf("-y"), word);
    QCOMPARE(plan.steps.first().arguments, expected);
    // The list above is built with composeArguments, so a change there would alter both sides
    // alike. The tail is written out word by word to catch that.
    QCOMPARE(plan.steps.first().arguments.mid(plan.steps.first().arguments.indexOf("-acodec")),
             QStringList({"-acodec", "aac", "-profile:a", "aac_low", "-ac", "2", "-sn", "-af",
                          "aresample=async=1", "-ab", "160k", "-ar", "48000", "-map", "0:V:0",
                          "-map", "0:a:0", "-map_metadata", "0", "-y", "-scodec",
                          "copy", "/out/clip.mp4.part"}));
}

void TestPlan::sizeTargetRunsTwoPasses()
{
    ConversionSettings s = deviceSettings();
    s.strVideoBitrate = "8 MB";
    s.bMayCopyVideo = false;
    const EncodePlan plan = planFor(s, phoneClip());
    QVERIFY(plan.problem.isEmpty());
    // A megabyte is a million bytes here. Over 60 s that leaves 8,000,000 * 8 * 0.965 / 60 =
    // 1,029,333 bits a second; less 128 kbps for the sound, and cut to a whole number, the picture
    // gets 901 kbps.
    QCOMPARE(plan.sizeLimitBytes, 8'000'000);
    QCOMPARE(plan.steps.size(), 2);
    // 8 MB over 60 s, less 3.5 % for the container and 128 kbps of sound.
    QCOMPARE(plan.videoKbps, int(8e6 * 8 * 0.965 / 60 / 1000 - 128));
    const QStringList first = plan.steps.at(0).arguments;
    const QStringList second = plan.steps.at(1).arguments;
    // The first pass only gathers statistics for the second. It drops the sound and writes to the
    // null format, so it must not be taken for the step that makes the output file.
    QCOMPARE(valueAfter(first, "-f"), "null");
    QCOMPARE(valueAfter(first, "-pass"), "1");
    QVERIFY(first.contains("-an"));
    QCOMPARE(first.constLast(), "/dev/null");
    QVERIFY(!plan.steps.at(0).writesOutput);
    QCOMPARE(valueAfter(second, "-pass"), "2");
    // The second pass finds the first one's statistics by this prefix.
    QCOMPARE(valueAfter(second, "-passlogfile"), "/tmp/cv-pass");
    QCOMPARE(valueAfter(second, "-b"), QStringLiteral("%1k").arg(plan.videoKbps));
    QCOMPARE(second.constLast(), "/out/clip.mp4.part");
    // The two shares have to add up to one whole, or the progress shown for the file would stop
    // short of its end or run past it.
    QCOMPARE(plan.steps.at(0).progressShare + plan.steps.at(1).progressShare, 1.0);
    // The first pass has no sound to keep in step; the second converts it.
    QVERIFY(!first.contains("-af"));
    QCOMPARE(valueAfter(second, "-af"), "aresample=async=1");
    QVERIFY(!first.contains("-strict") && !second.contains("-strict"));

    // A small target lowers the sound's rate instead of starving the picture.
    SourceFacts longer = phoneClip();
    // Five minutes in 8 MB leave about 205 kbps in all. With the sound at its usual 128, the
    // picture would get only some 77, so the sound has to give way.
    longer.durationMs = 300000;
    const EncodePlan tight = planFor(s, longer);
    QVERIFY(tight.problem.isEmpty());
    // The argument ends in "k", which is cut off before the number is read. The sound must have
    // dropped below 128 but not under 24 kbps.
    const int sound = valueAfter(tight.steps.at(1).arguments, "-ab").chopped(1).toInt();
    QVERIFY2(sound < 128 && sound >= 24, qPrintable(QString::number(sound)));
}

// A length of zero means unknown, and no rate can be worked out without it. In the second row 1 MB
// over an hour leaves about 2 kbps, too little even for sound.
void TestPlan::sizeTargetRefusals_data()
{
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown length") << qint64(0) << "8 MB" << "length of the source is not known";
    QTest::newRow("far too small") << qint64(3'600'000) << "1 MB" << "too small";
}

void TestPlan::sizeTargetRefusals()
{
    QFETCH(qint64, durationMs);
    QFETCH(QString, size);
    QFETCH(QString, problem);
    ConversionSettings s = deviceSettings();
    s.strVideoBitrate = size;
    SourceFacts f = phoneClip();
    f.durationMs = durationMs;
    const EncodePlan plan = planFor(s, f);
    QVERIFY2(plan.problem.contains(problem), qPrintable(plan.problem));
}

void TestPlan::sizeTargetOnSoundAlone_data()
{
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("soundKbps"); // 0: refused
    // 25 MB over three minutes would allow about 1072 kbps, so the box's own 128 is the lower of
    // the two and is used. The size is a ceiling and not an amount to be filled. The talk below is
    // limited by its size instead, to 34 kbps.
    QTest::newRow("a song: the box's rate is well within") << qint64(180'000) << "25 MB" << 128;
    // 8 MB less the container's 3.5 % over half an hour.
    QTest::newRow("a talk: what the size leaves")
            << qint64(1'800'000) << "8 MB" << int(8e6 * 8 * 0.965 / 1800 / 1000);
    // An hour in 8 MB leaves about 17 kbps, which is refused instead of being used.
    QTest::newRow("an hour in 8 MB is below any sane rate") << qint64(3'600'000) << "8 MB" << 0;
}

// Without a picture the whole size goes to the sound. The request is built here and not by the
// fixtures because the test needs its own paths and plans a second time with a changed rateScale.
void TestPlan::sizeTargetOnSoundAlone()
{
    QFETCH(qint64, durationMs);
    QFETCH(QString, size);
    QFETCH(int, soundKbps);
    ConversionSettings s = deviceSettings();
    s.strVideoBitrate = size;
    PlanRequest request;
    request.settings = s;
    request.sourcePath = "/in/talk.mp3";
    request.source = soundFile(durationMs);
    request.outputPath = "/out/talk.mp4.part";
    request.mayCopyVideo = request.mayCopyAudio = true;
    request.passLogPrefix = "/tmp/cv-pass";
    const EncodePlan plan = EncodePlanner::plan(request);
    // Taken before the branch because a refused plan has to give an estimate too, namely zero.
    const qint64 estimate = OutputEstimate::expectedBytes(request, plan);
    if (soundKbps == 0) {
        QCOMPARE(plan.problem, QStringLiteral("8 MB is too small for 3600 s of sound"));
        QVERIFY(plan.steps.isEmpty());
        QCOMPARE(estimate, 0);
        return;
    }
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    // One step, no passes: a first pass of a picture that is not there writes nothing at all.
    QCOMPARE(plan.steps.size(), 1);
    const QStringList args = plan.steps.first().arguments;
    QVERIFY(!args.contains("-pass") && !args.contains("-an"));
    QCOMPARE(plan.soundKbps, soundKbps);
    QCOMPARE(valueAfter(args, "-ab"), QStringLiteral("%1k").arg(soundKbps));
    QCOMPARE(valueAfter(args, "-acodec"), "aac");
    QCOMPARE(plan.sizeLimitBytes, qint64(OptionValues::parseVideoRate(size)->megabytes * 1e6));
    // The list's "about N MB" is the sound's rate over the length, never above the size.
    const double bytes = soundKbps * 1000.0 * durationMs / 1000 / 8;
    // The margin of 5 % leaves room for the container. The song comes to 2,880,000 bytes and may
    // be estimated at up to 3,024,000; the talk comes to 7,650,000, where the limit of 8,000,000
    // takes hold before the margin does.
    QVERIFY2(estimate >= bytes && estimate <= bytes * 1.05 && estimate <= plan.sizeLimitBytes,
             qPrintable(QStringLiteral("%1 bytes for %2").arg(estimate).arg(bytes)));
    // A run that came out too large is planned again at a lower rate.
    request.rateScale = 0.5;
    const EncodePlan again = EncodePlanner::plan(request);
    QVERIFY(again.soundKbps <= soundKbps);
    // Which of the two limits counts depends on the row. Half the size allows the talk at most 17
    // kbps, so its rate must really fall. For the song, half would still allow 555 kbps, and the
    // earlier limit of 128 is the one that holds.
    QVERIFY(again.soundKbps <= int(plan.sizeLimitBytes * 8 * 0.5 / (durationMs / 1000.0) / 1000));
}

// The speed choice rewrites a single value in the profile's own words. Where that value is
// missing, as in the x265 row, it is added at the end; where the codec has no such setting, the
// words stay as they are.
void TestPlan::speedChoice_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("expected");
    const int faster = int(EncoderSpeed::Faster);
    const int smaller = int(EncoderSpeed::SmallerFile);
    const int balanced = int(EncoderSpeed::Balanced);
    QTest::newRow("x264 faster") << "-vcodec libx264 -preset fast -sn" << faster << "-vcodec libx264 -preset veryfast -sn";
    QTest::newRow("x264 smaller") << "-vcodec libx264 -preset fast -sn" << smaller << "-vcodec libx264 -preset slow -sn";
    QTest::newRow("x264 balanced keeps the profile's") << "-vcodec libx264 -preset fast -sn" << balanced
                                                       << "-vcodec libx264 -preset fast -sn";
    QTest::newRow("x265 without a preset gets one") << "-vcodec libx265 -sn" << faster << "-vcodec libx265 -sn -preset veryfast";
    // The scales differ by codec. VP9 is set by "-cpu-used", where a lower number is slower and
    // makes smaller files, and its other words must stay untouched. For SVT-AV1 a higher preset is
    // faster, hence 8 becomes 10.
    QTest::newRow("VP9") << "-vcodec libvpx-vp9 -deadline good -cpu-used 4 -row-mt 1" << smaller
                         << "-vcodec libvpx-vp9 -deadline good -cpu-used 1 -row-mt 1";
    QTest::newRow("SVT-AV1") << "-vcodec libsvtav1 -preset 8" << faster << "-vcodec libsvtav1 -preset 10";
    QTest::newRow("MPEG-4 has no such setting") << "-vcodec mpeg4 -vtag XVID" << faster << "-vcodec mpeg4 -vtag XVID";
}

void TestPlan::speedChoice()
{
    QFETCH(QString, args);
    QFETCH(int, speed);
    QFETCH(QString, expected);
    ConversionSettings s = deviceSettings();
    s.strVideoCodecOptions = args;
    s.speed = EncoderSpeed(speed);
    // A copied picture would drop the encoder's words, and there would be nothing to compare.
    s.bMayCopyVideo = false;
    const QStringList argv = planFor(s, phoneClip()).steps.first().arguments;
    // The expected words must appear as one unbroken run, so their order counts and nothing may be
    // put between them.
    QVERIFY(argv.join(' ').contains(expected));
}

// The text for the user turns stored values into familiar ones: level 51 into 5.1, 30000/1001 into
// 29.97 fps, and six channels into 5.1.
void TestPlan::describeAndFit()
{
    QCOMPARE(TargetFit::describe(phoneClip()), QStringLiteral("H.264 High 4.1, 1920x1080, 30 fps, AAC stereo"));
    SourceFacts f = phoneClip();
    f.video.codec = "hevc";
    f.video.profile = "Main";
    f.video.level = 51;
    f.video.fpsNum = 30000;
    f.video.fpsDen = 1001;
    f.audio.channels = 6;
    QCOMPARE(TargetFit::describe(f), QStringLiteral("H.265 Main 5.1, 1920x1080, 29.97 fps, AAC 5.1"));
    QCOMPARE(TargetFit::fitWithin(1920, 1080, 1280, 720), QSize(1280, 720));
    // A picture smaller than the box keeps its size; it is never enlarged. In the next line the
    // width sets the scale: 1920 / 1999 * 1001 is 961.4, and the nearest even height is 962.
    QCOMPARE(TargetFit::fitWithin(1000, 1000, 1920, 1080), QSize(1000, 1000));
    QCOMPARE(TargetFit::fitWithin(1999, 1001, 1920, 1080), QSize(1920, 962));
    QCOMPARE(TargetFit::fitWithin(4000, 3000, 480, 480), QSize(480, 360));
    const QStringList out = TargetFit::videoMismatches(f, ProfileTarget::from(deviceSettings()), TargetFit::Check::Output);
    // Looks for this one reason only, as the changed clip may differ from the profile in other
    // ways too.
    QVERIFY(out.contains("H.265, not H.264"));
}

// Judges a finished file against both its source and its profile. The source is needed to know
// what could be expected at all: sound is missed only if the source had it and the profile wants
// it.
void TestPlan::outputProof_data()
{
    QTest::addColumn<SourceFacts>("source");
    QTest::addColumn<SourceFacts>("output");
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<bool>("videoCopied");
    QTest::addColumn<QStringList>("misfits");

    const SourceFacts phone = phoneClip();
    const ConversionSettings device = deviceSettings();
    const QStringList none;
    QTest::newRow("as promised") << phone << phone << device << false << none;
    {
        SourceFacts out = phone;
        out.hasAudio = false;
        out.audio = {};
        QTest::newRow("the sound went missing")
                << phone << out << device << false << QStringList{"sound is missing"};
        SourceFacts silent = phone;
        silent.hasAudio = false;
        QTest::newRow("a source without sound") << silent << out << device << false << none;
        ConversionSettings noSound = device;
        noSound.strAudioCodecOptions = "-an";
        QTest::newRow("a profile without sound") << phone << out << noSound << false << none;
    }
    {
        ConversionSettings s = device;
        s.strResolution = "721x405";
        SourceFacts out = phone;
        out.video.width = 722;
        out.video.height = 406;
        QTest::newRow("a typed odd size, made even as the run makes it")
                << phone << out << s << false << none;
    }
    {
        // A turn can survive in two ways. A copy must still carry it as a mark, while an encoded
        // picture has it worked into its pixels and comes out as 1080x1920 without a mark. An
        // output of 1920x1080 without a mark has lost it in either case.
        SourceFacts turned = phone;
        turned.video.rotation = 90;
        QTest::newRow("a copy that kept its turn") << turned << turned << device << true << none;
        QTest::newRow("a copy that lost its turn")
                << turned << phone << device << true
                << QStringList{"rotation lost: the picture plays sideways"};
        SourceFacts upright = phone;
        upright.video.width = 1080;
        upright.video.height = 1920;
        QTest::newRow("encoded upright, as it played")
                << turned << upright << device << false << none;
        QTest::newRow("encoded on its side")
                << turned << phone << device << false
                << QStringList{"rotation lost: the picture plays sideways"};
        // A half turn leaves width and height as they are, so the sizes cannot give the loss away;
        // only the missing mark does.
        SourceFacts over = phone;
        over.video.rotation = 180;
        QTest::newRow("a copy that lost its half turn")
                << over << phone << device << true
                << QStringList{"rotation lost: the picture plays upside down"};
    }
    {
        SourceFacts fields = phone;
        fields.video.interlaced = true;
        QTest::newRow("fields where whole frames were promised")
                << fields << fields << device << false << QStringList{"interlaced"};
        QTest::newRow("fields made whole") << fields << phone << device << false << none;
    }
    {
        // The source has no picture, so its absence from the output is not a fault, although the
        // profile describes one. The sound is still required.
        SourceFacts talk = soundFile(60'000);
        SourceFacts out = talk;
        out.audio.codec = "aac";
        out.audio.profile = "LC";
        out.audio.sampleRate = 48000;
        QTest::newRow("sound alone, with its sound") << talk << out << device << false << none;
        // The rest of the sound's facts stay filled in; hasAudio alone says whether there is any.
        out.hasAudio = false;
        QTest::newRow("sound alone, without it")
                << talk << out << device << false << QStringList{"sound is missing"};
    }
}

void TestPlan::outputProof()
{
    QFETCH(SourceFacts, source);
    QFETCH(SourceFacts, output);
    QFETCH(ConversionSettings, settings);
    QFETCH(bool, videoCopied);
    QFETCH(QStringList, misfits);
    QCOMPARE(
            TargetFit::outputMismatches(source, output, ProfileTarget::from(settings), videoCopied),
            misfits);
}

// Each row gives an encoder's log and the one sentence the user should read. General lines such as
// "Conversion failed!" only follow from an earlier error, so they are used only when nothing more
// telling is found.
void TestPlan::failureReasons_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("soundOnly");
    QTest::addColumn<bool>("hasSound");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a value the encoder refused")
            << QStringList{"Input #0, mov,mp4 from '/in/clip.mov':", "  Duration: 00:00:10.00",
                           "[libx264 @ 0x55d0c8c0e0c0] Error setting option b to value abck.",
                           "Error initializing output stream 0:0 -- Error while opening encoder",
                           "Conversion failed!"}
            << false << true << "the encoder refused the video bitrate \"abck\"";
    QTest::newRow("odd frame size")
            << QStringList{"[libx264 @ 0x1] height not divisible by 2 (274x269)",
                           "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0",
                           "Conversion failed!"}
            << false << true << "the frame size 274x269 has an odd side, which this codec cannot take";
    // The log alone says no more than that nothing was written. The two flags, a sound-only
    // profile and a source without sound, are what turn it into a reason.
    QTest::newRow("no sound for a sound-only profile")
            << QStringList{"Output file #0 does not contain any stream"} << true << false
            << "the source has no sound, and this profile makes sound-only files";
    QTest::newRow("full disk")
            << QStringList{"[mp4 @ 0x1] Error writing trailer: No space left on device", "Conversion failed!"}
            << false << true << "the disk is full";
    // The first line contains the word "unknown" but merely describes a stream, so it must not be
    // picked. The reason is the first real error, without its "[aac @ ...]" prefix.
    QTest::newRow("first real error, not the last line")
            << QStringList{"  Stream #0:1: Audio: aac (unknown)", "[aac @ 0x1] Unsupported channel layout \"7.1(wide)\"",
                           "Error initializing output stream 0:1 -- Error while opening encoder", "Conversion failed!"}
            << false << true << "Unsupported channel layout \"7.1(wide)\"";
    QTest::newRow("unreadable input in plain words")
            << QStringList{"  Stream #0:0: Video: h264 (unknown)", "/in/clip.mov: Invalid data found when processing input",
                           "Conversion failed!"}
            << false << true << "the file is damaged or is not a video";
    QTest::newRow("nothing recognisable: the last line")
            << QStringList{"something odd", "Conversion failed!"} << false << true << "Conversion failed!";
}

void TestPlan::failureReasons()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, soundOnly);
    QFETCH(bool, hasSound);
    QFETCH(QString, reason);
    EncoderRunResult result;
    result.code = 1;
    result.failed = true;
    result.exitCode = 1;
    result.messageLines = lines;
    // Takes the last five lines, or all of a shorter log, where the subtraction would go below
    // zero. No row has more than five lines, so both lists are equal here.
    result.lastLines = lines.mid(std::max<qsizetype>(0, lines.size() - 5));
    QCOMPARE(FailureReason::of(result, FailureContext{"/in/clip.mov", soundOnly, hasSound}), reason);
}

// An encoder can report success and still have failed to finish its file. The log is searched for
// such lines: a full disk gets its own wording, other errors while finishing get a general one,
// and an ordinary closing summary gives an empty text, which means no fault.
void TestPlan::faultDespiteSuccess()
{
    QCOMPARE(FailureReason::faultDespiteSuccess({"[mp4 @ 0x1] Error writing trailer of out.mp4: No space left on device"}),
             QStringLiteral("the disk is full"));
    QVERIFY(FailureReason::faultDespiteSuccess({"[mp4 @ 0x1] Error writing trailer of x: Input/output error"})
                    .startsWith("the output could not be finished"));
    QVERIFY(FailureReason::faultDespiteSuccess({"video:1kB audio:1kB subtitle:0kB other streams:0kB"}).isEmpty());
}

// Runs without an application object, as nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestPlan)
#include "tst_plan.moc"
