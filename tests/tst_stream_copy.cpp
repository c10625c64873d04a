// Streams copied in process: the file written is the one the encoder writes for the same copy
// command, and a stop or a source that cannot be read to its end leaves nothing behind.
// (Which runs a plan copies, and how: tst_plan_values.)
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "PlanFixtures.h"
#include "TestMedia.h"
#include "engine/batch/BatchJob.h"
#include "engine/batch/ConversionHost.h"
#include "engine/run/StreamCopier.h"
#include "engine/plan/StreamCopyCommand.h"
#include "sources/MediaFacts.h"

namespace {

using Map = StreamCopyCommand::Map;

// A copy of one file's streams into a container.
StreamCopyCommand copyOf(const QString &muxer, const QList<Map> &maps)
{
    // The single input is left without a path; writesWhatTheEncoderWrites fills it in once the
    // source clip has been made. A Map holds kind, number within the kind, and input, so Map{'a',
    // 1, 0} is the second sound track of the first input.
    StreamCopyCommand copy;
    copy.inputs = {StreamCopyCommand::Input{}};
    copy.muxer = muxer;
    copy.maps = maps;
    return copy;
}

// What an MP4 device profile's copy asks between the source and the output.
StreamCopyCommand mp4Copy()
{
    StreamCopyCommand copy = copyOf("mp4", {Map{'V', 0, 0}, Map{'a', 0, 0}});
    copy.movflags = "+faststart";
    copy.subtitlesOff = true;
    return copy;
}

// Microseconds as decimal seconds, in whole-number arithmetic so that no digit is rounded: 1200000
// gives "1.200000", and 50000 gives "0.050000" because the fraction is padded to six digits.
// Expects a time of zero or more.
QString seconds(qint64 us)
{
    return QStringLiteral("%1.%2").arg(us / 1000000).arg(us % 1000000, 6, 10, QLatin1Char('0'));
}

// The encoder's words for the same copy, the output's name apart: its inputs with their own
// words, every stream copied, the maps, the tags.
QStringList encoderWords(const StreamCopyCommand &copy)
{
    QStringList words;
    // The encoder applies options to the input that follows them, so the format, the private
    // options and the seek have to come before that input's own "-i". The inputs keep their order,
    // since the maps and tagsFrom refer to them by position.
    for (const StreamCopyCommand::Input &input : copy.inputs) {
        if (!input.format.isEmpty())
            words << "-f" << input.format;
        for (const auto &[key, value] : input.options)
            words << "-" + key << value;
        if (input.seekUs != 0)
            words << "-ss" << seconds(input.seekUs);
        words << "-i" << input.url;
    }
    // The container is named outright, so the choice does not rest on the extension of the
    // output's name.
    words << "-f" << copy.muxer << "-c" << "copy";
    if (!copy.movflags.isEmpty())
        words << "-movflags" << copy.movflags;
    if (copy.subtitlesOff)
        words << "-sn";
    // Map{'a', 0, 2} becomes "2:a:0", the first sound track of the third input. A capital V
    // selects pictures other than attached cover images, a small v selects those as well.
    for (const Map &map : copy.maps)
        words << "-map" << QStringLiteral("%1:%2:%3").arg(map.input).arg(QChar::fromLatin1(map.kind)).arg(map.number);
    words << "-map_metadata" << QString::number(copy.tagsFrom);
    // A tag with an empty value is written as "key=", which tells the encoder to drop that tag;
    // the row that strips the place relies on this.
    for (const auto &[key, value] : copy.tags)
        words << "-metadata" << key + "=" + value;
    // The list ends with an output option, so the caller has to append the output's name directly
    // after it.
    return words << "-y";
}

// Writes a small side file into the shared media folder and returns its path, or an empty string
// when it cannot be opened or fully handed over. The file is closed on return, which flushes the
// text before the encoder reads it.
QString writeText(const QString &name, const QByteArray &text)
{
    const QString path = QDir(TestMedia::folder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

// H.264 with two sound tracks (English by default, French), English subtitles marked forced,
// and two chapters, in Matroska.
QString tracksClip()
{
    const QString subtitles = writeText("tracks.srt", "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n"
                                                      "2\n00:00:02,000 --> 00:00:02,800\nAgain\n");
    const QString chapters = writeText("tracks.meta", ";FFMETADATA1\ntitle=Two tracks\n"
                                                      "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\ntitle=Start\n"
                                                      "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1500\nEND=3000\ntitle=End\n");
    if (subtitles.isEmpty() || chapters.isEmpty())
        return {};
    // The maps count inputs from zero: 0 is the picture, 1 and 2 the sounds, 3 the subtitles, 4
    // the chapter file. The last holds no streams, so it is named just for metadata and chapters;
    // an input added in between would shift these numbers.
    return TestMedia::make("tracks.mkv",
                           {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
                            "sine=frequency=440:duration=3", "-f", "lavfi", "-i", "sine=frequency=660:duration=3",
                            "-i", subtitles, "-i", chapters, "-map", "0", "-map", "1", "-map", "2", "-map", "3",
                            "-map_metadata", "4", "-map_chapters", "4", "-c:v", "libx264", "-preset", "ultrafast",
                            "-c:a", "aac", "-c:s", "ass", "-metadata:s:a:0", "language=eng", "-metadata:s:a:1",
                            "language=fre", "-disposition:a:0", "default", "-disposition:a:1", "0",
                            "-metadata:s:s:0", "language=eng", "-disposition:s:0", "forced"});
}

// A phone's upright recording with its date and the place it was made.
QString placedPhoneClip()
{
    const QString turned = TestMedia::turnedPhoneClip("turned.mp4", 2.0, "libx264");
    if (turned.isEmpty())
        return {};
    // The streams are copied, so the turn made by the first clip is carried over instead of being
    // encoded again. The two named tags are set on top of those taken from input 0.
    return TestMedia::make("placed.mp4", {"-i", turned, "-c", "copy", "-map_metadata", "0",
                                          "-metadata", "creation_time=2024-05-01T10:00:00Z",
                                          "-metadata", "location=+48.8584+002.2945/"});
}

// Turns the short name in a data row into a clip's path. An unknown name gives an empty path, as
// does a clip that could not be made, and the test then fails before copying.
QString sourceOf(const QString &name)
{
    if (name == QLatin1String("plain"))
        return TestMedia::clip("plain.mp4", 2.0, "320x240", "30", true,
                               {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
    if (name == QLatin1String("tracks"))
        return tracksClip();
    if (name == QLatin1String("placed"))
        return placedPhoneClip();
    if (name == QLatin1String("mov"))
        return TestMedia::clip("camera.mov", 2.0, "320x240", "25", true,
                               {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
    return {};
}

// Everything ffprobe reads of a file, packet by packet, but its name.
QJsonObject fullProbe(const QString &path)
{
    QByteArray out;
    // Packets are listed with their times, sizes, positions and flags, but not their contents;
    // that is why the tests also decode the result. A failed probe gives an empty object, which
    // copiedAlike checks for.
    if (TestMedia::run("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams",
                                   "-show_chapters", "-show_packets", path},
                       &out) != 0)
        return {};
    QJsonObject probe = QJsonDocument::fromJson(out).object();
    QJsonObject format = probe.value("format").toObject();
    // The two files compared lie at different paths, so the name would differ even between
    // identical copies. The file's size stays in and is compared too.
    format.remove("filename");
    probe.insert("format", format);
    return probe;
}

// The first place two probes differ, as a path of keys; empty when they are alike.
QString firstDifference(const QJsonValue &a, const QJsonValue &b, const QString &at)
{
    // A key that one side lacks reads as undefined, whose type matches no real value, so a missing
    // key is reported here under its own path.
    if (a.type() != b.type())
        return at;
    if (a.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        // The keys of both sides are joined, so something present in just one of them is found
        // whichever side it is on.
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString &key : keys) {
            const QString found = firstDifference(x.value(key), y.value(key), at + '/' + key);
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
    if (a.isArray()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        // Unequal lengths are reported at once, as in "/packets (119 against 120 items)", rather
        // than as a mismatch in some later item.
        if (x.size() != y.size())
            return at + QStringLiteral(" (%1 against %2 items)").arg(x.size()).arg(y.size());
        for (qsizetype i = 0; i < x.size(); ++i) {
            const QString found = firstDifference(x.at(i), y.at(i), at + QStringLiteral("[%1]").arg(i));
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
    // The path is followed by both values, for example "/streams[0]/codec_name: h264 against
    // hevc".
    return a == b ? QString() : at + QStringLiteral(": ") + a.toVariant().toString() + QStringLiteral(" against ") +
                                        b.toVariant().toString();
}

// One copy carried out by the encoder and in process, the output's name apart: the first place
// the two files differ, packet by packet, or why one of them was not written; empty when they
// are alike.
QString copiedAlike(StreamCopyCommand copy, const QString &byEncoder, const QString &inProcess)
{
    QByteArray messages;
    if (TestMedia::run("ffmpeg", QStringList{"-v", "error", "-nostdin"} + encoderWords(copy) + QStringList{byEncoder},
                       &messages) != 0)
        return QStringLiteral("the encoder failed: ") + QString::fromUtf8(messages);
    // The copy is held by value, so naming the output here leaves the caller's command untouched.
    // The encoder got its own output name separately, and both names need the same extension for a
    // fair comparison.
    copy.output = inProcess;
    RunFlags flags;
    StreamCopier copier(flags);
    // One is the result taken as success; for anything else the copier's own error is passed on as
    // the reason.
    if (copier.copy(copy) != 1)
        return QStringLiteral("not copied: ") + copier.error();
    const QJsonObject expected = fullProbe(byEncoder);
    const QJsonObject written = fullProbe(inProcess);
    // Checked before comparing, because two failed probes would be equal and would pass as alike.
    if (expected.isEmpty() || written.value("packets").toArray().isEmpty())
        return QStringLiteral("nothing was written");
    // The in-process file comes first, so in a reported difference the left value is the copier's
    // and the right one the encoder's.
    return firstDifference(written, expected, QString());
}

// Files whose names begin with a dot, which a plain listing leaves out. A partial file left under
// such a name would escape the ordinary check of the output folder, so the run test looks for
// these separately.
QStringList hiddenIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A run of one source with the device profile, the source's facts from the program's probe.
class OneSourceHost final : public ConversionHost
{
public:
    // The source is probed during construction, so the file has to be complete on disk before the
    // host is made.
    explicit OneSourceHost(const QString &path) : m_source{path, 2, MediaFacts::probe(path)} {}

    // Called on every progress report when set. The stopped case uses it to request the stop from
    // inside the run, while the work is under way.
    std::function<void()> onProgress;
    // Holds what the run last reported through entryFinished; with a single source that is the
    // result the test examines.
    EntryOutcome outcome;
    // Questions the run put to the user, kept so that the test can count them.
    QStringList asked;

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
    void entryProgress(int, int) override
    {
        if (onProgress)
            onProgress();
    }
    void entryFinished(int, const EntryOutcome &finished) override { outcome = finished; }
    void showProgress(bool) override {}
    void startProgress(int, int, int) override {}
    void setProgressPosition(int) override {}
    void setConvertLook(ConvertLook) override {}
    bool askYesNo(const QString &text) override
    {
        asked << text;
        return true; // delete the partial file
    }
    void tell(const QString &, bool) override {}

private:
    BatchSource m_source;
};

} // namespace

// Lets a whole copy command be stored as a column of test data. It stands at global scope because
// the macro specialises a Qt template, and ahead of the first addColumn and QFETCH that use the
// type.
Q_DECLARE_METATYPE(StreamCopyCommand)

class TestStreamCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a test with its rows by name, the same name with "_data" added, so the two
    // have to be renamed together.
    void writesWhatTheEncoderWrites_data();
    void writesWhatTheEncoderWrites();
    void joinsWhatTheEncoderJoins_data();
    void joinsWhatTheEncoderJoins();
    void aRunCopiesInProcessAndEndsCleanly_data();
    void aRunCopiesInProcessAndEndsCleanly();
};

void TestStreamCopy::writesWhatTheEncoderWrites_data()
{
    // This column holds a name for sourceOf, not a path, so a clip is made when its row runs and
    // not while the table is built.
    QTest::addColumn<QString>("source");
    QTest::addColumn<StreamCopyCommand>("copy");
    QTest::addColumn<QString>("extension");
    QTest::newRow("MP4 H.264 and AAC") << "plain" << mp4Copy() << "mp4";
    QTest::newRow("MKV: two sound tracks, subtitles, chapters")
            << "tracks" << copyOf("matroska", {Map{'V', 0, 0}, Map{'a', 0, 0}, Map{'a', 1, 0}, Map{'s', 0, 0}})
            << "mkv";
    // The subtitle map is kept on purpose: the row shows that switching subtitles off wins over a
    // map that asks for them. It also takes the second sound track without the first.
    StreamCopyCommand noSubtitles = copyOf("matroska", {Map{'V', 0, 0}, Map{'a', 1, 0}, Map{'s', 0, 0}});
    noSubtitles.subtitlesOff = true;
    QTest::newRow("MKV with -sn leaves the subtitles out") << "tracks" << noSubtitles << "mkv";
    // Both maps find the same picture stream of the plain clip, so the output has to carry it
    // twice, as two separate streams.
    QTest::newRow("one picture mapped twice")
            << "plain" << copyOf("matroska", {Map{'V', 0, 0}, Map{'v', 0, 0}, Map{'a', 0, 0}}) << "mkv";
    QTest::newRow("date, place and turn kept") << "placed" << mp4Copy() << "mp4";
    StreamCopyCommand placeCleared = mp4Copy();
    // The place can be stored under several names, and each is given an empty value so that none
    // of them survives the copy.
    placeCleared.tags = {{"location", ""}, {"location-eng", ""}, {"com.apple.quicktime.location.ISO6709", ""}};
    QTest::newRow("place stripped") << "placed" << placeCleared << "mp4";
    QTest::newRow("MOV to MP4") << "mov" << mp4Copy() << "mp4";
}

void TestStreamCopy::writesWhatTheEncoderWrites()
{
    QFETCH(QString, source);
    QFETCH(StreamCopyCommand, copy);
    QFETCH(QString, extension);
    const QString path = sourceOf(source);
    QVERIFY2(!path.isEmpty(), qPrintable(TestMedia::lastError()));
    // The folder and both outputs are removed when the row ends, also when a check fails part way.
    QTemporaryDir out;
    const QString byEncoder = out.filePath("encoder." + extension);
    const QString inProcess = out.filePath("copied." + extension);

    copy.inputs.first().url = path;
    const QString difference = copiedAlike(copy, byEncoder, inProcess);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QString errors;
    // The probes agree on packet sizes and times but say nothing of the bytes inside, so decoding
    // is what shows that the contents arrived whole.
    QVERIFY2(TestMedia::decodesCleanly(inProcess, &errors), qPrintable(errors));
}

namespace {

// A recording with its keyframes a second apart, two chapters, a date and a place.
QString joinSource()
{
    const QString chapters = writeText("join.meta", ";FFMETADATA1\ntitle=Join\n"
                                                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\ntitle=Start\n"
                                                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1500\nEND=4000\ntitle=End\n");
    if (chapters.isEmpty())
        return {};
    // A keyframe interval of 25 at 25 frames a second puts keyframes at 0, 1, 2 and 3 seconds. The
    // inner points of the join's ranges are whole seconds for this reason; changing the rate or
    // interval means changing the ranges too.
    return TestMedia::make("join.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4", "-f", "lavfi",
                                        "-i", "sine=frequency=440:sample_rate=48000:duration=4", "-i", chapters,
                                        "-map", "0", "-map", "1", "-map_metadata", "2", "-map_chapters", "2",
                                        "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-c:a", "aac",
                                        "-metadata", "creation_time=2024-05-01T10:00:00Z",
                                        "-metadata", "location=+48.8584+002.2945/"});
}

} // namespace

void TestStreamCopy::joinsWhatTheEncoderJoins_data()
{
    // Ranges of the join: from, the keyframe the copy starts at, the keyframe it ends at (or the
    // end), to; in seconds.
    QTest::addColumn<QList<QList<double>>>("ranges");
    // The head is 1.2 to 2 s, 20 frames; the copy 2 to 3 s; the tail 3 to 3.4 s, 10 frames.
    // Together they last 2.2 s.
    QTest::newRow("one range: head, copy, tail") << QList<QList<double>>{{1.2, 2, 3, 3.4}};
    // The first range lasts 1.8 s with a head of 15 frames and a tail of 5. The second has a head
    // of 10 frames and a copy from 3 s to the end, so it gets neither an outpoint nor a tail. The
    // whole is 3.2 s.
    QTest::newRow("two ranges, the second to the end")
            << QList<QList<double>>{{0.4, 1, 2, 2.2}, {2.6, 3, 4, 4}};
}

void TestStreamCopy::joinsWhatTheEncoderJoins()
{
    // A cut whose picture is copied between keyframes: the stretches at the ends and the cut
    // sound made by the encoder, then joined with nothing but copies, once by the encoder and
    // once in process. Tags come from the source read at the first range, chapters moved with it.
    // The stretches hold a picture alone: the join's reader meets the source's sound as a
    // stream added on the way.
    QFETCH(QList<QList<double>>, ranges);
    const QString source = joinSource();
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    QTemporaryDir out;
    // Takes seconds as a fraction and hides the function of the same name above, which takes
    // microseconds, for the rest of this test.
    const auto seconds = [](double s) { return QString::number(s, 'f', 6); };
    QString list = QStringLiteral("ffconcat version 1.0\n");
    QStringList soundReads;
    QStringList soundGraph;
    double length = 0;
    // The list is played in the order it is written, so every range adds its head, its copied
    // middle and then its tail before the next one begins.
    for (qsizetype k = 0; k < ranges.size(); ++k) {
        const QList<double> &r = ranges.at(k);
        const QString head = out.filePath(QStringLiteral("head%1.mp4").arg(k));
        // The frame count is rounded because the difference is a floating-point one: (2 - 1.2) *
        // 25 may fall just beside 20, and plain truncation could lose a frame. Chapters are
        // dropped so that the stretch does not bring its own.
        QCOMPARE(TestMedia::run("ffmpeg", {"-v", "error", "-nostdin", "-ss", seconds(r[0]), "-i", source, "-map", "0:V:0",
                                           "-frames:v", QString::number(qRound((r[1] - r[0]) * 25)), "-c:v", "libx264",
                                           "-preset", "ultrafast", "-map_chapters", "-1", "-y", head}),
                 0);
        list += QStringLiteral("file 'file:%1'\nduration %2\n").arg(head, seconds(r[1] - r[0]));
        // A seek goes back to the keyframe at or before the given time. A microsecond past 2 s
        // still lands on the keyframe at 2 s, with no risk of falling back to the one at 1 s.
        list += QStringLiteral("file 'file:%1'\ninpoint %2\n").arg(source, seconds(r[1] + 0.000001));
        // The source lasts 4 s, so a copy that ends there is read to the end of the file without
        // an outpoint.
        if (r[2] < 4)
            list += QStringLiteral("outpoint %1\n").arg(seconds(r[2]));
        // The stated duration decides where the next file in the list starts, so it has to be the
        // length of the copied part and not of the whole source.
        list += QStringLiteral("duration %1\n").arg(seconds(r[2] - r[1]));
        if (r[3] > r[2]) {
            const QString tail = out.filePath(QStringLiteral("tail%1.mp4").arg(k));
            QCOMPARE(TestMedia::run("ffmpeg", {"-v", "error", "-nostdin", "-ss", seconds(r[2]), "-i", source, "-map",
                                               "0:V:0", "-frames:v", QString::number(qRound((r[3] - r[2]) * 25)),
                                               "-c:v", "libx264", "-preset", "ultrafast", "-map_chapters", "-1", "-y", tail}),
                     0);
            list += QStringLiteral("file 'file:%1'\nduration %2\n").arg(tail, seconds(r[3] - r[2]));
        }
        // One read of the source for each range, so input k of this command belongs to range k, as
        // the graph's "[k:a:0]" expects.
        soundReads << "-ss" << seconds(r[0]) << "-i" << source;
        // The read already starts at the range's beginning, so the cut is given as a length: 2.2 s
        // for the range 1.2 to 3.4. Times are then reset to zero before the pieces are put end to
        // end.
        soundGraph << QStringLiteral("[%1:a:0]atrim=end=%2,asetpts=PTS-STARTPTS[a%1]").arg(k).arg(r[3] - r[0]);
        length += r[3] - r[0];
    }
    QString concat;
    for (qsizetype k = 0; k < ranges.size(); ++k)
        concat += QStringLiteral("[a%1]").arg(k);
    // For two ranges this gives "[a0][a1]concat=n=2:v=0:a=1[aout]"; the labels have to be as many
    // as n says.
    soundGraph << concat + QStringLiteral("concat=n=%1:v=0:a=1[aout]").arg(ranges.size());
    const QString sound = out.filePath("sound.m4a");
    QCOMPARE(TestMedia::run("ffmpeg", QStringList{"-v", "error", "-nostdin"} + soundReads +
                                              QStringList{"-filter_complex", soundGraph.join(';'), "-map", "[aout]",
                                                          "-c:a", "aac", "-f", "mp4", "-y", sound}),
             0);

    StreamCopyCommand copy = mp4Copy();
    // Input 0 is the list itself, passed inside a data URL; the options admit its absolute paths,
    // limit the protocols to the two it needs, and keep the reader from adding bitstream
    // conversions. Input 1 is the source from the first range's start, 1200000 microseconds for
    // 1.2 s. Input 2 is the finished sound.
    copy.inputs = {{"data:," + list, "concat", {{"safe", "0"}, {"protocol_whitelist", "file,data"}, {"auto_convert", "0"}}, 0},
                   {source, {}, {}, qRound64(ranges.first().first() * 1e6)},
                   {sound, {}, {}, 0}};
    // The picture comes from the list and the sound from the third input. No map names input 1: it
    // is there for its tags and chapters.
    copy.maps = {Map{'V', 0, 0}, Map{'a', 0, 2}};
    copy.tagsFrom = 1;
    const QString byEncoder = out.filePath("encoder.mp4");
    const QString inProcess = out.filePath("copied.mp4");
    const QString difference = copiedAlike(copy, byEncoder, inProcess);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const QJsonObject written = fullProbe(inProcess);
    // The join holds what it was made of: the ranges' length, the tags, the chapters moved.
    for (const char *kind : {"video", "audio"}) {
        // Being alike does not show that both files are right, so the length is measured on its
        // own. The allowance of 0.05 s is a little more than one picture frame, 0.04 s at 25 a
        // second.
        const double lasts = TestMedia::firstStream(written, kind).value("duration").toString().toDouble();
        QVERIFY2(std::abs(lasts - length) < 0.05, qPrintable(QStringLiteral("%1 lasts %2 s").arg(kind).arg(lasts)));
    }
    QCOMPARE(written.value("format").toObject().value("tags").toObject().value("location").toString(),
             QStringLiteral("+48.8584+002.2945/"));
    QVERIFY(!written.value("chapters").toArray().isEmpty());
}

void TestStreamCopy::aRunCopiesInProcessAndEndsCleanly_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("copied") << "copied";
    QTest::newRow("stopped") << "stopped";
    QTest::newRow("source cut short: what can be read is kept") << "cut short";
}

void TestStreamCopy::aRunCopiesInProcessAndEndsCleanly()
{
    QFETCH(QString, ending);
    // A phone's recording that fits the device profile: H.264 High 4.1 1080p30 and AAC-LC,
    // its index first, so that a file cut short still opens and fails only where it ends.
    const QString phone = TestMedia::make("phone.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=2",
                                                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                                        "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast",
                                                        "-profile:v", "high", "-level:v", "4.1", "-pix_fmt", "yuv420p",
                                                        "-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart"});
    QVERIFY2(!phone.isEmpty(), qPrintable(TestMedia::lastError()));
    QString source = phone;
    QTemporaryDir folder;
    // The first six tenths of the bytes, multiplied before dividing to stay in whole numbers. Both
    // files close at the end of this block, so the shortened copy is flushed before the host
    // probes it.
    if (ending == QLatin1String("cut short")) {
        QFile whole(phone);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        source = folder.filePath("short.mp4");
        QFile part(source);
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write(whole.read(whole.size() * 6 / 10));
    }
    const QString outFolder = folder.filePath("out");
    QVERIFY(QDir().mkpath(outFolder));

    OneSourceHost host(source);
    RunFlags flags;
    flags.m_bConverting = 1;
    // The stop is raised by the first progress report, so it reaches a run that has already begun.
    if (ending == QLatin1String("stopped"))
        host.onProgress = [&flags] { flags.m_bStopRequested.store(1); };
    ConversionSettings settings = PlanFixtures::deviceSettings();
    settings.strOutputFolder = outFolder;
    BatchJob job(host, flags, settings);
    // Called directly, the procedure runs in the test's own thread, and the outcome is read as
    // soon as it returns.
    job.ConvertThreadProc();

    // Asked of all three endings: without it a run that encoded the streams again could pass the
    // later checks without testing the copier.
    QVERIFY(host.outcome.copiedVideo && host.outcome.copiedAudio);
    const QStringList outputs = QDir(outFolder).entryList(QDir::Files);
    if (ending == QLatin1String("copied")) {
        QCOMPARE(host.outcome.state, EntryOutcome::State::Converted);
        QCOMPARE(outputs, QStringList{QFileInfo(source).completeBaseName() + ".mp4"});
        QCOMPARE(host.outcome.misfits, QStringList());
        QString errors;
        QVERIFY2(TestMedia::decodesCleanly(host.outcome.outputPath, &errors), qPrintable(errors));
        // The output has to last exactly as long as its source, to the millisecond, with no
        // allowance.
        QCOMPARE(host.outcome.output.durationMs, MediaFacts::probe(source).durationMs);
    } else if (ending == QLatin1String("stopped")) {
        QCOMPARE(host.outcome.state, EntryOutcome::State::Stopped);
        // One question is expected, and the host answers yes to it; the output folder then has to
        // be empty.
        QCOMPARE(host.asked.size(), 1);
        QCOMPARE(outputs, QStringList());
    } else {
        // Every whole frame is kept, the output ends cleanly where the source breaks off, and
        // the note says so.
        QVERIFY2(host.outcome.state == EntryOutcome::State::Converted, qPrintable(host.outcome.reason));
        QVERIFY2(host.outcome.note.contains("cut short"), qPrintable(host.outcome.note));
        QCOMPARE(outputs, QStringList{QFileInfo(source).completeBaseName() + ".mp4"});
        QString errors;
        QVERIFY2(TestMedia::decodesCleanly(host.outcome.outputPath, &errors), qPrintable(errors));
        // Compared with the whole recording, not the shortened one: the index at the front of the
        // shortened file still describes the full length.
        QVERIFY(host.outcome.output.durationMs < MediaFacts::probe(phone).durationMs);
    }
    // Holds for every ending, the successful one included: no hidden file may remain beside the
    // output.
    QCOMPARE(hiddenIn(outFolder), QStringList());
}

// Starts the tests without a graphical application, so they need no display.
QTEST_GUILESS_MAIN(TestStreamCopy)
#include "tst_stream_copy.moc"
