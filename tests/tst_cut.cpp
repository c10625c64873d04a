// Cuts: the ranges as typed, snapped to frames and shown; then real cuts made by the program
// (`--convert --cut`) from clips that carry a frame counter and noise for sound,
// read back frame by frame and sample by sample: the first and last frame of every range are
// the source's frames at its in point and before its out point (by the counter, and by the
// picture itself against the source's neighbouring frames), the length is the sum of the
// ranges, and the sound on each side of every join matches the source's own where the picture
// there comes from, to the millisecond. A picture that fits is cut by copying the source's
// packets between keyframes (checked packet by packet) and encoding the frames at the ends; the
// output then decodes without a single error, and a picture that cannot be joined so is converted.

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "CutClip.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "engine/cut/CutRanges.h"
#include "engine/encoders/X264Options.h"

Q_DECLARE_METATYPE(CutRangeList)

namespace {

// What the program says goes to both channels; the cases read them as one.
struct Run
{
    int code = -1;
    QString err;
};

Run runProgram(const QStringList &arguments)
{
    const ProgramRun::Run run = ProgramRun::run(arguments);
    return {run.code, run.out + run.err};
}

// The source frames a range keeps at 25 fps: the one shown at the in point up to the one
// before the frame shown at the out point.
QList<int> framesOf(const CutRangeList &ranges)
{
    QList<int> list;
    for (const CutRange &r : ranges) {
        for (qint64 n = r.inMs * CutClip::Fps / 1000; n < r.outMs * CutClip::Fps / 1000; ++n)
            list << int(n);
    }
    return list;
}

// A stream's length: MP4 states it, Matroska keeps it in a tag ("00:00:02.200000000").
double secondsOf(const QJsonObject &stream)
{
    if (stream.contains(QStringLiteral("duration")))
        return stream.value(QStringLiteral("duration")).toString().toDouble();
    const QStringList parts = stream.value(QStringLiteral("tags"))
                                      .toObject()
                                      .value(QStringLiteral("DURATION"))
                                      .toString()
                                      .split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1;
    return parts.at(0).toDouble() * 3600 + parts.at(1).toDouble() * 60 + parts.at(2).toDouble();
}

// A picture's packets as the file holds them, in decoding order.
struct Packet
{
    double seconds = 0; ///< presentation time
    QByteArray bytes;   ///< size and checksum, as framecrc gives them
    bool key = false;
};

QList<Packet> packetsOf(const QString &path)
{
    QByteArray out;
    if (TestMedia::run(QStringLiteral("ffmpeg"),
                       {"-v", "error", "-i", path, "-map", "0:v:0", "-c", "copy", "-f", "framecrc", "-"},
                       &out) != 0)
        return {};
    double tb = 0;
    QList<Packet> packets;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("#tb 0: ")) {
            const QList<QByteArray> fraction = line.mid(7).split('/');
            tb = fraction.value(0).toDouble() / fraction.value(1).toDouble();
            continue;
        }
        const QList<QByteArray> fields = line.split(',');
        if (line.startsWith('#') || fields.size() < 6)
            continue;
        // Flags are printed only when they are not the keyframe's alone.
        const QByteArray flags = fields.value(6).trimmed();
        packets << Packet{fields.at(2).trimmed().toLongLong() * tb, fields.at(4).trimmed() + fields.at(5).trimmed(),
                          flags.isEmpty() || (flags.mid(2).toInt(nullptr, 16) & 1)};
    }
    return packets;
}

// The source's packets a cut of the range can copy: from the first keyframe in it up to the out
// point where a keyframe (or the end) is there, or else up to the last keyframe before it.
QList<QByteArray> copyable(const QList<Packet> &source, const CutRange &range)
{
    const double in = range.inMs / 1000.0 - 0.0005;
    const double out = range.outMs / 1000.0 - 0.0005;
    double from = -1, atOut = -1, lastKey = -1;
    bool keyAtOut = true;
    for (const Packet &p : source) {
        if (p.key && p.seconds >= in && p.seconds < out && (from < 0 || p.seconds < from))
            from = p.seconds;
        if (p.key && p.seconds < out)
            lastKey = std::max(lastKey, p.seconds);
        if (p.seconds >= out && (atOut < 0 || p.seconds < atOut)) {
            atOut = p.seconds;
            keyAtOut = p.key;
        }
    }
    if (from < 0)
        return {};
    const double to = keyAtOut ? out : lastKey;
    QList<QByteArray> list;
    for (const Packet &p : source) {
        if (p.seconds >= from && p.seconds < to)
            list << p.bytes;
    }
    return list;
}

} // namespace

class TestCut : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void onFrames_data();
    void onFrames();
    void entryText();
    void encoderRecordAddsNothing_data();
    void encoderRecordAddsNothing();

    void exact_data();
    void exact();
};

void TestCut::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CutRangeList>("ranges");
    QTest::newRow("full times") << "00:01:10.2-00:03:00" << CutRangeList{{70200, 180000}};
    QTest::newRow("seconds") << "1.25-4" << CutRangeList{{1250, 4000}};
    QTest::newRow("minutes past an hour") << "90:00-91:00.5" << CutRangeList{{5400000, 5460500}};
    QTest::newRow("several, in the order given")
            << "5:00-5:30, 0:10.123-0:20" << CutRangeList{{300000, 330000}, {10123, 20000}};
    QTest::newRow("written back") << CutRanges::text({{70200, 180000}, {1, 2}})
                                  << CutRangeList{{70200, 180000}, {1, 2}};
}

void TestCut::parse()
{
    QFETCH(QString, text);
    QFETCH(CutRangeList, ranges);
    QString problem;
    const std::optional<CutRangeList> parsed = CutRanges::parse(text, &problem);
    QVERIFY2(parsed, qPrintable(problem));
    QCOMPARE(*parsed, ranges);
}

void TestCut::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("ends before it starts") << "3-2"
                                           << "does not end after it starts";
    QTest::newRow("empty range") << "2-2"
                                 << "does not end after it starts";
    QTest::newRow("no end") << "2"
                            << "is not a range";
    QTest::newRow("a minus sign") << "-1-2"
                                  << "is not a range";
    QTest::newRow("sixty seconds in a minute") << "1:60-2:00"
                                               << "is not a time";
    QTest::newRow("sixty minutes in an hour") << "1:60:00-2:00:00"
                                              << "is not a time";
    QTest::newRow("four decimals") << "1.2345-2"
                                   << "is not a time";
    QTest::newRow("a word") << "1-end"
                            << "is not a time";
    QTest::newRow("a trailing comma") << "1-2,"
                                      << "is not a range";
}

void TestCut::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QString why;
    QVERIFY(!CutRanges::parse(text, &why));
    QVERIFY2(why.contains(problem), qPrintable(why));
}

void TestCut::onFrames_data()
{
    QTest::addColumn<CutRangeList>("ranges");
    QTest::addColumn<int>("fpsNum");
    QTest::addColumn<int>("fpsDen");
    QTest::addColumn<CutRangeList>("snapped");
    QTest::newRow("on frames stays")
            << CutRangeList{{1200, 2400}} << 25 << 1 << CutRangeList{{1200, 2400}};
    QTest::newRow("between frames: the frame shown")
            << CutRangeList{{3100, 4410}} << 25 << 1 << CutRangeList{{3080, 4400}};
    // 29.97: frame 1 at 33.37 ms is marked 33, frame 2 at 66.73 is marked 66.
    QTest::newRow("NTSC stamps, marked below")
            << CutRangeList{{33, 67}} << 30000 << 1001 << CutRangeList{{33, 66}};
    QTest::newRow("NTSC, a ms before frame 1")
            << CutRangeList{{32, 100}} << 30000 << 1001 << CutRangeList{{0, 100}};
    QTest::newRow("within one frame: nothing left")
            << CutRangeList{{1210, 1230}} << 25 << 1 << CutRangeList{};
    QTest::newRow("rate unknown") << CutRangeList{{3100, 4410}} << 0 << 0
                                  << CutRangeList{{3100, 4410}};
}

void TestCut::onFrames()
{
    QFETCH(CutRangeList, ranges);
    QFETCH(int, fpsNum);
    QFETCH(int, fpsDen);
    QFETCH(CutRangeList, snapped);
    QCOMPARE(CutRanges::onFrames(ranges, fpsNum, fpsDen), snapped);
}

void TestCut::entryText()
{
    QCOMPARE(CutRanges::entryText({}), QString());
    QCOMPARE(CutRanges::entryText({{70200, 180000}}),
             QStringLiteral("cut: 00:01:10.200\u201300:03:00.000"));
    QCOMPARE(CutRanges::entryText({{70200, 180000}, {200000, 210000}}),
             QStringLiteral("cut: 00:01:10.200\u201300:03:00.000, 1 more"));
    QCOMPARE(CutRanges::lengthMs(
                     CutRanges::within({{1000, 3000}, {5000, 9000}, {9500, 9900}}, 6000)),
             3000);
}

void TestCut::encoderRecordAddsNothing_data()
{
    // As x264's ultrafast preset records itself in the stream.
    const QString ultrafast = QStringLiteral(
            "cabac=0 ref=1 deblock=0:0:0 analyse=0:0 me=dia subme=0 psy=1 psy_rd=1.00:0.00 "
            "mixed_ref=0 me_range=16 chroma_me=1 trellis=0 8x8dct=0 cqm=0 deadzone=21,11 "
            "fast_pskip=1 chroma_qp_offset=0 threads=3 nr=0 decimate=1 interlaced=0 "
            "bluray_compat=0 constrained_intra=0 bframes=0 weightp=0 keyint=250 keyint_min=25 "
            "scenecut=0 intra_refresh=0 rc=crf mbtree=0 crf=23.0 qcomp=0.60 qpmin=0 qpmax=69 "
            "qpstep=4 ip_ratio=1.40 aq=0");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("taken");
    QTest::newRow("as x264 writes it") << ultrafast << true;
    QTest::newRow("a stats file in the dead zone")
            << QString(ultrafast).replace("deadzone=21,11", "deadzone=21,11:pass=1:stats=/tmp/x") << false;
    QTest::newRow("a second pass in the rate")
            << QString(ultrafast).replace("crf=23.0", "crf=23.0:pass=2") << false;
    QTest::newRow("a word with a quote") << QString(ultrafast).replace("me=dia", "me=dia'") << false;
}

// The options a stretch is encoded with are read from the file; nothing in it may add a
// parameter of its own to the list handed to the encoder.
void TestCut::encoderRecordAddsNothing()
{
    QFETCH(QString, record);
    QFETCH(bool, taken);
    QString why;
    const std::optional<QString> params = X264Options::params(record, 41, 0, &why);
    QCOMPARE(params.has_value(), taken);
    if (!params)
        return;
    QVERIFY2(params->contains("deadzone-inter=21:deadzone-intra=11"), qPrintable(*params));
    QVERIFY2(params->contains("crf=23.0") && params->contains("level=4.1"), qPrintable(*params));
    for (const QString &item : params->split(':'))
        QVERIFY2(!item.startsWith("pass") && !item.startsWith("stats"), qPrintable(*params));
}

void TestCut::exact_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("cut");
    // What --print-commands says of the cut's picture: copied, converted and why, or nothing
    // (a picture that would be converted anyway).
    QTest::addColumn<QString>("said");

    const QStringList convert{"--no-copy"};
    const QString copied("copied between keyframes");
    // Keyframes at 0, 2, 4 and 6 s (frames 0, 50, 100, 150).
    QTest::newRow("mp4, on keyframes") << "cut.mp4"
                                       << "Android" << convert << "2-4" << "";
    QTest::newRow("mp4, between keyframes") << "cut.mp4"
                                            << "Android" << convert << "1.2-2.4" << "";
    QTest::newRow("mp4, between frames") << "cut.mp4"
                                         << "Android" << convert << "3.1-4.41" << "";
    QTest::newRow("mp4, three ranges") << "cut.mp4"
                                       << "Android" << convert << "1.2-2.4,3.1-4.4,6-7" << "";
    QTest::newRow("mp4, later range first") << "cut.mp4"
                                            << "Android" << convert << "6-7,0:01.2-0:02.4" << "";
    QTest::newRow("mkv stamps, two ranges") << "cut.mkv"
                                            << "Android" << convert << "0.52-1.6,4.04-5" << "";
    QTest::newRow("to mkv, two ranges") << "cut.mp4"
                                        << "MKV" << QStringList{} << "1.2-2.4,6-7" << "";

    // The picture fits "Android" and would be copied whole: it is copied between the
    // keyframes within each range, the frames at either end encoded to match.
    QTest::newRow("copied, in and out on keyframes") << "cut.mp4"
                                                     << "Android" << QStringList{} << "2-6" << copied;
    QTest::newRow("copied, in between, out on a keyframe") << "cut.mp4"
                                                           << "Android" << QStringList{} << "1.2-4" << copied;
    QTest::newRow("copied, in on a keyframe, out between") << "cut.mp4"
                                                           << "Android" << QStringList{} << "2-5.32" << copied;
    QTest::newRow("copied, both between, past a keyframe") << "cut.mp4"
                                                           << "Android" << QStringList{} << "1.2-4.4" << copied;
    QTest::newRow("copied, one range from keyframe to keyframe") << "cut.mp4"
                                                                 << "Android" << QStringList{} << "2.2-3.6,3.6-6.4"
                                                                 << copied;
    // Nothing to copy, where no range runs from one keyframe to the next: converted.
    const QString nothingToCopy("converted: no part of it runs from one keyframe to the next");
    QTest::newRow("one keyframe within: converted") << "cut.mp4"
                                                    << "Android" << QStringList{} << "1.2-2.4" << nothingToCopy;
    QTest::newRow("no keyframe within: converted") << "cut.mp4"
                                                   << "Android" << QStringList{} << "2.2-3.6" << nothingToCopy;
    QTest::newRow("copied, to the end") << "cut.mp4"
                                        << "Android" << QStringList{} << "5.08-8" << copied;
    QTest::newRow("copied, three ranges") << "cut.mp4"
                                          << "Android" << QStringList{} << "0.52-2.4,4-6,6.6-7.4" << copied;
    QTest::newRow("copied, later range first") << "cut.mp4"
                                               << "Android" << QStringList{} << "6-7,0:01.2-0:04.4" << copied;
    // A stream that does not say how it was encoded (as a phone's own encoder writes it):
    // nothing can be made to match it, so the cut is converted, and that is said.
    QTest::newRow("no encoder record: converted") << "cut-unsaid.mp4"
                                                  << "Android" << QStringList{} << "1.2-4.4"
                                                  << "converted: its picture cannot be joined to a copy: "
                                                     "it does not say how it was encoded";
    // The join lists its files a line each; a name that breaks a line could add lines of its
    // own (another file to read into the output), so such a source is converted.
    QTest::newRow("a name with a line break: converted")
            << "cut\nfile 'other.mp4'.mp4"
            << "Android" << QStringList{} << "1.2-4.4"
            << "converted: its picture cannot be joined to a copy: its name holds a line break";
}

void TestCut::exact()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, profile);
    QFETCH(QStringList, options);
    QFETCH(QString, cut);
    QFETCH(QString, said);

    const QString mp4 = CutClip::make(QStringLiteral("cut.mp4"), 8);
    QVERIFY2(!mp4.isEmpty(), qPrintable(TestMedia::lastError()));
    QStringList copy{"-i", mp4, "-c", "copy"};
    // Without the encoder's own record of its options (a user-data SEI).
    if (sourceName == QLatin1String("cut-unsaid.mp4"))
        copy << "-bsf:v" << "filter_units=remove_types=6";
    const QString source = sourceName == QLatin1String("cut.mp4") ? mp4 : TestMedia::make(sourceName, copy);
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    QString problem;
    const std::optional<CutRangeList> ranges = CutRanges::parse(cut, &problem);
    QVERIFY2(ranges, qPrintable(problem));

    QTemporaryDir out(QDir(TestMedia::folder()).filePath(QStringLiteral("out-XXXXXX")));
    const Run printed = runProgram(QStringList{"--print-commands", "--profile", profile, "--cut", cut, "--output",
                                               out.path(), source} +
                                   options);
    QVERIFY2(printed.code == 0, qPrintable(printed.err));
    if (said.isEmpty())
        QVERIFY2(!printed.err.contains(QLatin1String("the cut's picture is")), qPrintable(printed.err));
    else
        QVERIFY2(printed.err.contains(said), qPrintable(printed.err));
    // The commands say the same: the picture is joined from the source's own packets.
    const bool copies = said == QLatin1String("copied between keyframes");
    QCOMPARE(printed.err.contains(QLatin1String("-f concat")), copies);

    const Run run = runProgram(QStringList{"--convert", "--profile", profile, "--cut", cut,
                                           "--output", out.path(), source} +
                               options);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QStringList written = QDir(out.path()).entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    const QString output = QDir(out.path()).filePath(written.first());
    // Nothing the decoder stumbles over, at the joins or anywhere else; and no work file left.
    QString decodeErrors;
    QVERIFY2(TestMedia::decodesCleanly(output, &decodeErrors), qPrintable(decodeErrors));

    // Every frame, by its counter: the ranges' frames in order, none added or lost.
    const QList<QByteArray> sourceFrames = CutClip::frames(source);
    QCOMPARE(sourceFrames.size(), 8 * CutClip::Fps);
    const QList<QByteArray> frames = CutClip::frames(output);
    const QList<int> expected = framesOf(CutRanges::onFrames(*ranges, CutClip::Fps, 1));
    QList<int> seen;
    for (const QByteArray &frame : frames)
        seen << CutClip::counter(frame);
    QList<int> wanted;
    for (const int n : expected)
        wanted << n * 2 % 256 / 2;
    QCOMPARE(seen, wanted);

    // The first and last frame of each range, by the picture: nearer the source's frame of
    // that number than its neighbours.
    qsizetype at = 0;
    for (const CutRange &range : CutRanges::onFrames(*ranges, CutClip::Fps, 1)) {
        const int count = int(range.lengthMs() * CutClip::Fps / 1000);
        for (const qsizetype i : {at, at + count - 1}) {
            const int n = expected.at(i);
            const double own = CutClip::patternDistance(frames.at(i), sourceFrames.at(n));
            for (const int other : {n - 1, n + 1}) {
                if (other < 0 || other >= sourceFrames.size())
                    continue;
                QVERIFY2(own < CutClip::patternDistance(frames.at(i), sourceFrames.at(other)),
                         qPrintable(QStringLiteral("output frame %1 is not the source's %2")
                                            .arg(i)
                                            .arg(n)));
            }
        }
        at += count;
    }

    // Picture and sound last the ranges, within a frame.
    const QJsonObject probe = TestMedia::probe(output);
    const double pictureSeconds = secondsOf(TestMedia::firstStream(probe, "video"));
    const double soundSeconds = secondsOf(TestMedia::firstStream(probe, "audio"));
    const double rangesSeconds = expected.size() / double(CutClip::Fps);
    QVERIFY2(std::abs(pictureSeconds - rangesSeconds) <= 1.0 / CutClip::Fps,
             qPrintable(QStringLiteral("picture %1 s, ranges %2 s")
                                .arg(pictureSeconds)
                                .arg(rangesSeconds)));
    QVERIFY2(std::abs(soundSeconds - rangesSeconds) <= 1.0 / CutClip::Fps,
             qPrintable(QStringLiteral("sound %1 s, ranges %2 s")
                                .arg(soundSeconds)
                                .arg(rangesSeconds)));

    // A copy holds the source's own packets, byte for byte, from the first keyframe in each
    // range on; a conversion holds none of them.
    if (copies) {
        const QList<Packet> sourcePackets = packetsOf(source);
        QList<QByteArray> outputBytes;
        for (const Packet &p : packetsOf(output))
            outputBytes << p.bytes;
        for (const CutRange &range : CutRanges::onFrames(*ranges, CutClip::Fps, 1)) {
            const QList<QByteArray> expectedCopy = copyable(sourcePackets, range);
            if (expectedCopy.isEmpty())
                continue;
            const qsizetype from = outputBytes.indexOf(expectedCopy.first());
            QVERIFY2(from >= 0, qPrintable(QStringLiteral("the keyframe at %1 ms is not copied").arg(range.inMs)));
            QCOMPARE(outputBytes.mid(from, expectedCopy.size()), expectedCopy);
        }
    }

    // The sound on each side of every join comes from where the picture there does, to the
    // millisecond: no gap, no overlap, nothing that adds up from one join to the next.
    const QVector<float> sound = CutClip::sound(output);
    const QVector<float> sourceSound = CutClip::sound(source);
    double joinAt = 0;
    for (const CutRange &range : CutRanges::onFrames(*ranges, CutClip::Fps, 1)) {
        const double length = range.lengthMs() / 1000.0;
        const std::pair<double, double> sides[] = {
                {joinAt + 0.01, range.inMs / 1000.0 + 0.01},
                {joinAt + length - 0.06, range.outMs / 1000.0 - 0.06}};
        for (const auto &[at, from] : sides) {
            const double found = CutClip::soundSourceTime(sound, at, sourceSound, from);
            QVERIFY2(std::abs(found - from) <= 0.001,
                     qPrintable(
                             QStringLiteral("at %1 s the sound is from %2 s, the picture from %3 s")
                                     .arg(at)
                                     .arg(found)
                                     .arg(from)));
        }
        joinAt += length;
    }
}

QTEST_GUILESS_MAIN(TestCut)
#include "tst_cut.moc"
