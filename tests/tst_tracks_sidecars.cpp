// Subtitle files beside a video that cannot be carried as they are: empty, binary, blank, in
// an 8-bit character set, larger than any film's or with a cue of megabytes. The video is
// converted by the real program all the same, the file that cannot go is named on the entry's
// line and on stderr, and one in an 8-bit set reads back from the output as the right text.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "ProfileSettings.h"
#include "ProgramRun.h"
#include "TestMedia.h"
#include "engine/tracks/TrackChoiceText.h"
#include "engine/plan/EncodePlanner.h"
#include "sources/MediaFacts.h"
#include "sources/ProbeMediaFile.h"
#include "sources/SubtitleCharset.h"

namespace {

// Two table-driven tests check how subtitle bytes are judged and what becomes of them. The first
// hands raw bytes and a language to the charset guess alone. The second writes the bytes beside a
// copied clip and follows them through the in-process probe, the program's own probe, the plan and
// a real conversion, expecting the same reason at each stage. The helpers build the input and read
// the output back through media tools, so the converted file itself is judged. Stages share one
// folder per row, and the sidecar must be written and closed before the first probe.
QByteArray cue(const QByteArray &text)
{
    // The text goes in as raw bytes, so 8-bit characters reach the file unconverted. The blank
    // line ends the cue.
    return "1\n00:00:00,200 --> 00:00:01,500\n" + text + "\n\n";
}

// Bytes no text holds, the same on every run.
QByteArray noise(int size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (char &b : bytes) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every platform. The
        // first state is 3554416254, which gives the byte 0xDC.
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after a few
        // steps.
        b = char(state >> 16);
    }
    return bytes;
}

// The defaults describe a run that never ended: after a timeout only the elapsed time is filled
// in.
struct Run
{
    bool finished = false;
    int code = -1;
    QString err;
    qint64 ms = 0;
};

// Within a bound: a sidecar must not make the run take minutes.
constexpr int RunBoundMs = 60000;

Run convert(const QString &source, const QString &profile, const QString &output, const QStringList &options)
{
    QElapsedTimer clock;
    clock.start();
    const ProgramRun::Run ran = ProgramRun::run(
            QStringList{"--convert", "--profile", profile, "--output", output, source} + options, RunBoundMs);
    Run run;
    run.ms = clock.elapsed();
    run.finished = !ran.timedOut;
    // Exit code and stderr keep their defaults here, so callers check finished before either of
    // them.
    if (!run.finished)
        return run;
    run.code = ran.code;
    run.err = ran.err;
    return run;
}

// Codec names come in the order of the streams. A probe result without streams also gives an empty
// list.
QStringList subtitleStreams(const QString &path)
{
    QStringList codecs;
    const QJsonObject probe = TestMedia::probe(path);
    for (const QJsonValue &stream : probe.value("streams").toArray()) {
        if (stream.toObject().value("codec_type") == QLatin1String("subtitle"))
            codecs << stream.toObject().value("codec_name").toString();
    }
    return codecs;
}

// The first subtitle track's text as SubRip, which the encoder writes in UTF-8.
QString firstSubtitleText(const QString &path)
{
    QByteArray out;
    // MP4's mov_text is turned into SubRip as well, so both containers are compared in one form. A
    // failed run returns an empty string, which no row's expected text can match.
    if (TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:s:0", "-f", "srt", "-"}, &out) != 0)
        return {};
    return QString::fromUtf8(out);
}

} // namespace

class TestTracksSidecars : public QObject
{
    Q_OBJECT

private slots:
    void charsetOfText_data();
    void charsetOfText();
    void videoConvertsBesideABadFile_data();
    void videoConvertsBesideABadFile();
};

void TestTracksSidecars::charsetOfText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("charset");

    // An empty charset means nothing needs recoding: plain ASCII, valid UTF-8 and text with a byte
    // order mark.
    QTest::newRow("plain ASCII") << QByteArray("Hello") << "" << "";
    QTest::newRow("UTF-8 accents") << QByteArray("caf\xC3\xA9") << "fr" << "";
    // The literal is split because a hex escape takes every hex digit after it: "c", "a" and "f"
    // would join \xBF.
    QTest::newRow("UTF-8 marked") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << "" << "";
    // The length is passed because the bytes contain NULs, at which the constructor would
    // otherwise stop.
    QTest::newRow("UTF-16 marked") << QByteArray("\xFF\xFE" "c\0a\0", 6) << "" << "";
    QTest::newRow("Latin-1, no language stated") << QByteArray("caf\xE9") << "" << "CP1252";
    QTest::newRow("Latin-1 French") << QByteArray("caf\xE9") << "fra" << "CP1252";
    QTest::newRow("Windows quotes") << QByteArray("\x93quoted\x94") << "en" << "CP1252";
    // CP1252 assigns no character to 0x81, while ISO-8859-1 maps every byte, so one such byte
    // changes the answer.
    QTest::newRow("a byte CP1252 lacks") << QByteArray("caf\xE9 \x81") << "" << "ISO-8859-1";
    // These bytes are also valid CP1252 letters, so only the language can tell that they spell
    // "Привет".
    QTest::newRow("Russian") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << "ru" << "CP1251";
    QTest::newRow("Polish") << QByteArray("\xB3\xF3\x64\xBC") << "pol" << "CP1250";
    QTest::newRow("Greek") << QByteArray("\xE3\xE5\xE9\xDC") << "el" << "CP1253";
}

void TestTracksSidecars::charsetOfText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, language);
    QFETCH(QString, charset);
    QCOMPARE(SubtitleCharset::of(bytes, language), charset);
}

void TestTracksSidecars::videoConvertsBesideABadFile_data()
{
    QTest::addColumn<QString>("name");       // the file beside clip.mp4
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("options");
    // This must match the program's wording exactly, since the probe's note is compared whole.
    QTest::addColumn<QString>("leftOut");    // why it is left out; empty: it is kept
    QTest::addColumn<QStringList>("written"); // the output's subtitle tracks
    QTest::addColumn<QString>("text");       // in the output's first subtitle track

    const QString unreadable = QStringLiteral("not readable subtitles");
    // At 2097152 bytes the file stays under the 10 MB limit, so the cue's length is what rules it
    // out.
    const QByteArray longLine = cue(QByteArray(2 * 1024 * 1024, 'W'));
    QTest::newRow("empty") << "clip.en.srt" << QByteArray() << "MKV" << QStringList{} << unreadable
                           << QStringList{} << "";
    QTest::newRow("binary") << "clip.en.srt" << noise(3000) << "MKV" << QStringList{} << unreadable
                            << QStringList{} << "";
    QTest::newRow("whitespace only") << "clip.en.srt" << QByteArray("  \n\n\t \r\n") << "MKV"
                                     << QStringList{} << unreadable << QStringList{} << "";
    QTest::newRow("no cue in it") << "clip.en.srt" << QByteArray("just a note\n") << "MP4"
                                  << QStringList{} << unreadable << QStringList{} << "";
    // This text is also one overlong cue, so the row shows that the file's size is the reason
    // given first.
    QTest::newRow("larger than 10 MB")
            << "clip.en.srt" << cue(QByteArray(11 * 1024 * 1024, 'a')) << "MKV" << QStringList{}
            << "larger than 10 MB" << QStringList{} << "";
    // Burning in is asked for a file that is left out: the run must still succeed.
    QTest::newRow("one 2 MB line, burned in")
            << "clip.en.srt" << longLine << "MKV" << QStringList{"--burn-subtitles", "en"}
            << "a cue longer than 16 KB" << QStringList{} << "";
    QTest::newRow("one 2 MB line, kept")
            << "clip.en.srt" << longLine << "MP4" << QStringList{} << "a cue longer than 16 KB"
            << QStringList{} << "";
    // The split keeps the "e" out of the \x9F escape.
    QTest::newRow("UTF-8, kept as it is") << "clip.de.srt" << cue("Gr\xC3\xBC\xC3\x9F" "e") << "MKV"
                                          << QStringList{} << "" << QStringList{"subrip"}
                                          << QString::fromUtf8("Grüße");
    QTest::newRow("Latin-1 into Matroska") << "clip.fr.srt" << cue("caf\xE9 cr\xE8me") << "MKV"
                                           << QStringList{} << "" << QStringList{"subrip"}
                                           << QString::fromUtf8("café crème");
    QTest::newRow("Latin-1 into MP4") << "clip.fr.srt" << cue("caf\xE9") << "MP4" << QStringList{}
                                      << "" << QStringList{"mov_text"} << QString::fromUtf8("café");
    QTest::newRow("Latin-1, no language stated") << "clip.srt" << cue("caf\xE9") << "MKV"
                                                 << QStringList{} << "" << QStringList{"subrip"}
                                                 << QString::fromUtf8("café");
    // The file is accepted as a track, but burning in draws it into the picture, so the output has
    // no subtitle stream to read.
    QTest::newRow("Latin-1 burned in") << "clip.fr.srt" << cue("caf\xE9") << "MKV"
                                       << QStringList{"--burn-subtitles", "fr"} << ""
                                       << QStringList{} << "";
    QTest::newRow("Russian in CP1251") << "clip.ru.srt" << cue("\xCF\xF0\xE8\xE2\xE5\xF2") << "MKV"
                                       << QStringList{} << "" << QStringList{"subrip"}
                                       << QString::fromUtf8("Привет");
}

void TestTracksSidecars::videoConvertsBesideABadFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, profile);
    QFETCH(QStringList, options);
    QFETCH(QString, leftOut);
    QFETCH(QStringList, written);
    QFETCH(QString, text);

    const QString clip = TestMedia::clip("plain.mp4", 2, "160x120", "25", true,
                                         {"-c:v", "libx264", "-preset", "ultrafast"});
    QVERIFY2(!clip.isEmpty(), qPrintable(TestMedia::lastError()));
    QDir folder(TestMedia::folder());
    // Each row gets its own folder, so no row's sidecar lies beside another's clip. "one 2 MB
    // line, kept" becomes "one-2-MB-line-kept".
    const QString tag = QString(QTest::currentDataTag()).replace(' ', '-').remove(',');
    QVERIFY(folder.mkpath(tag + "/out"));
    QVERIFY(folder.cd(tag));
    const QString source = folder.filePath("clip.mp4");
    // QFile::copy does not overwrite, so a clip already in the folder is used again.
    QVERIFY(QFileInfo::exists(source) || QFile::copy(clip, source));
    QFile sidecar(folder.filePath(name));
    QVERIFY(sidecar.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(sidecar.write(bytes), qint64(bytes.size()));
    // Closing flushes the bytes to disk before the probes and the child process read them.
    sidecar.close();
    const QStringList note =
            leftOut.isEmpty() ? QStringList{} : QStringList{name + " left out: " + leftOut};

    // The probe: the video is whole; the file is no track of it, and is named.
    MediaInfo info;
    QCOMPARE(ProbeMediaFile(source, 0, 0, info), ProbeResult::Ok);
    QCOMPARE(info.tracks.leftOut, note);
    // The single track expected for a kept file is the sidecar.
    QCOMPARE(info.tracks.subtitles.size(), leftOut.isEmpty() ? 1 : 0);

    // --probe names it too.
    QProcess probe;
    probe.start(ProgramRun::program(), {"--probe", source});
    QVERIFY(probe.waitForFinished(30000));
    const QJsonObject printed = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    // A missing key also reads as an empty array, which is what a kept file expects.
    QCOMPARE(printed.value("subtitleFilesLeftOut").toArray(), QJsonArray::fromStringList(note));

    // The entry's line names it among what the output lacks.
    PlanRequest request;
    request.settings = ProfileSettings::settingsFor(profile, folder.filePath("out"));
    request.sourcePath = source;
    request.source = MediaFacts::probe(source);
    request.outputPath = folder.filePath("out/clip." + request.settings.strFormat);
    request.passLogPrefix = folder.filePath("out/pass");
    const EncodePlan plan = EncodePlanner::plan(request);
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    // The list may hold other dropped items, so the note is looked for and not compared whole.
    for (const QString &line : note)
        QVERIFY2(plan.tracks.dropped.contains(line), qPrintable(plan.tracks.dropped.join("; ")));

    // The run: the video converts, within the bound, and stderr says what was left out.
    QFile::remove(request.outputPath);
    const Run run = convert(source, profile, folder.filePath("out"), options);
    qInfo("%s: converted in %lld ms", QTest::currentDataTag(), run.ms);
    QVERIFY2(run.finished, "the conversion did not finish within a minute");
    QVERIFY2(run.code == 0, qPrintable(run.err));
    for (const QString &line : note)
        QVERIFY2(run.err.contains(source + ": " + line), qPrintable(run.err));
    QVERIFY(QFileInfo::exists(request.outputPath));
    QCOMPARE(subtitleStreams(request.outputPath), written);
    if (!text.isEmpty()) {
        const QString read = firstSubtitleText(request.outputPath);
        // The SubRip text also carries the cue's number and times, so the words are searched for
        // within it.
        QVERIFY2(read.contains(text), qPrintable(read));
    }
}

QTEST_GUILESS_MAIN(TestTracksSidecars)
#include "tst_tracks_sidecars.moc"
