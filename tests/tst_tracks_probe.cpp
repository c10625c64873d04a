// Every track a source carries, as the probe reports it, on sources ffmpeg makes with several
// sound and subtitle tracks, flags, chapters, the recording's tags and subtitle files beside
// them; and what --probe prints of them.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include "ProgramRun.h"
#include "TestMedia.h"
#include "TrackMedia.h"
#include "sources/ProbeMediaFile.h"

namespace {

// A track in a few words, so a table row states every track at once:
// "codec lang ['title'] [default] [forced] [picture] [file]".
QString describe(const SourceTrack &track)
{
    // The words come in a fixed order, so tracks can be compared as plain text. An AAC track in
    // French with a title and the default flag reads "aac fra 'Francais' default", and a missing
    // language shows as "-" to keep its place.
    QStringList words{track.codec, track.language.isEmpty() ? QStringLiteral("-") : track.language};
    if (!track.title.isEmpty())
        words << QLatin1Char('\'') + track.title + QLatin1Char('\'');
    if (track.isDefault)
        words << QStringLiteral("default");
    if (track.forced)
        words << QStringLiteral("forced");
    if (track.picture)
        words << QStringLiteral("picture");
    // Only a track from a separate file gets a file name, and without its folder, which depends on
    // where the test runs.
    if (track.isSidecar())
        words << QFileInfo(track.sidecarPath).fileName();
    return words.join(QLatin1Char(' '));
}

// Keeps the order of the list, so comparing two results also checks the order of the tracks.
QStringList describe(const QList<SourceTrack> &tracks)
{
    QStringList list;
    for (const SourceTrack &track : tracks)
        list << describe(track);
    return list;
}

// A folder of its own per row, so one row's subtitle files lie beside no other row's source.
QString placed(const QString &source, const QString &folderName, const QStringList &subtitleNames)
{
    QDir dir(TestMedia::folder());
    dir.mkpath(folderName);
    // Moves into the row's folder, so the path of the copy below is built inside it.
    dir.cd(folderName);
    const QString copy = dir.filePath(QFileInfo(source).fileName());
    // A copy from an earlier call is used again, since QFile::copy does not overwrite. On failure
    // the path is empty, which everyTrack turns into a failed row.
    if (!QFileInfo::exists(copy) && !QFile::copy(source, copy))
        return {};
    for (const QString &name : subtitleNames) {
        const QString made = TrackMedia::subtitleFile(folderName + QLatin1Char('/') + name,
                                                      QStringLiteral("Line"));
        if (made.isEmpty())
            return {};
    }
    return copy;
}

using ProgramRun::program;

} // namespace

// Checks the probe at two levels: everyTrack calls ProbeMediaFile directly, while the other tests
// start the built program and read what it prints.
class TestTracksProbe : public QObject
{
    Q_OBJECT

private slots:
    void everyTrack_data();
    void everyTrack();
    void probeCommandPrintsThem();
    void commandLineChoices_data();
    void commandLineChoices();
};

// The sources are made once and shared by the rows. Rows that need subtitle files use placed to
// get a copy in a separate folder, which leaves the shared source without neighbours.
void TestTracksProbe::everyTrack_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("subtitleFiles"); // made beside the source
    QTest::addColumn<QStringList>("sound");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<int>("chapters");
    QTest::addColumn<bool>("recorded"); // states the date and the place
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QStringList>("deviceTags");

    const QString film = TrackMedia::film("film.mkv");
    const QString filmMp4 = TrackMedia::film("film.mp4");
    const QString phone = TrackMedia::phoneClip("phone.mp4");
    // The name matters: "plain" is what the subtitle files in a later row are matched against.
    const QString plain = TestMedia::clip("plain.mp4", 1, "160x120", "25", true,
                                          {"-c:v", "libx264", "-preset", "ultrafast"});
    QVERIFY2(!film.isEmpty() && !filmMp4.isEmpty() && !phone.isEmpty() && !plain.isEmpty(),
             qPrintable(TestMedia::lastError()));

    // The French sound track is the default although it is second, so a track's position and its
    // default flag are checked apart from each other.
    QTest::newRow("film in Matroska: text, forced and picture subtitles")
            << film << QStringList{} << QStringList{"aac eng", "aac fra 'Francais' default"}
            << QStringList{"subrip eng default", "subrip fra forced", "dvd_subtitle deu picture"}
            << 2 << true << 0 << QStringList{"make"};
    QTest::newRow("film in MP4: mov_text subtitles, the track name in the handler")
            << filmMp4 << QStringList{} << QStringList{"aac eng", "aac fra 'Francais' default"}
            << QStringList{"mov_text eng default", "mov_text fra forced"} << 2 << true << 0
            << QStringList{};
    QTest::newRow("phone clip: turned, date, place, make and model")
            << phone << QStringList{} << QStringList{"aac - default"} << QStringList{} << 0 << true
            << 90 << QStringList{"make", "model"};
    // Seven files are made and five are expected. plain.part2.srt is left out because "part2" is
    // not a language or flag, and plainer.en.srt because it belongs to another name. The rest come
    // in order of file name, and two-letter codes are reported in three letters, so "de" becomes
    // "deu".
    QTest::newRow("plain clip with subtitle files beside it")
            << placed(plain, "beside",
                      {"plain.srt", "plain.en.srt", "plain.fr.forced.srt", "plain.de.ass",
                       "plain.vtt", "plain.part2.srt", "plainer.en.srt"})
            << QStringList{} << QStringList{"aac - default"}
            // Each file holds SubRip, whatever its extension: the codec is what the file holds.
            << QStringList{"subrip deu plain.de.ass", "subrip eng plain.en.srt",
                           "subrip fra forced plain.fr.forced.srt", "subrip - plain.srt",
                           "subrip - plain.vtt"}
            << 0 << false << 0 << QStringList{};
    // The file repeats the language and flag of a track inside the film, yet both are listed, the
    // file last.
    QTest::newRow("film with a forced subtitle file beside it: after its own tracks")
            << placed(film, "film-beside", {"film.fr.forced.srt"}) << QStringList{}
            << QStringList{"aac eng", "aac fra 'Francais' default"}
            << QStringList{"subrip eng default", "subrip fra forced", "dvd_subtitle deu picture",
                           "subrip fra forced film.fr.forced.srt"}
            << 2 << true << 0 << QStringList{"make"};
}

// Compares one probe result with the row, first the tracks as text and then the numbers and tags
// the text leaves out.
void TestTracksProbe::everyTrack()
{
    QFETCH(QString, source);
    QFETCH(QStringList, sound);
    QFETCH(QStringList, subtitles);
    QFETCH(int, chapters);
    QFETCH(bool, recorded);
    QFETCH(int, rotation);
    QFETCH(QStringList, deviceTags);
    // Catches a copy or subtitle file that placed could not make.
    QVERIFY(!source.isEmpty());

    MediaInfo info;
    QCOMPARE(ProbeMediaFile(source, 0, 0, info), ProbeResult::Ok);
    const SourceTracks &tracks = info.tracks;
    QCOMPARE(describe(tracks.sound), sound);
    QCOMPARE(describe(tracks.subtitles), subtitles);
    // Numbers count from 0 within each kind of track. Files beside the source continue the
    // subtitle count, so in the last row the file is number 3 after the film's 0, 1 and 2.
    for (int i = 0; i < tracks.sound.size(); ++i)
        QCOMPARE(tracks.sound.at(i).number, i);
    for (int i = 0; i < tracks.subtitles.size(); ++i)
        QCOMPARE(tracks.subtitles.at(i).number, i);
    QCOMPARE(tracks.chapters, chapters);
    // For a row without recording tags the date must not match and the place below must be empty.
    QCOMPARE(tracks.creationTime.startsWith(QLatin1String(TrackMedia::RecordedAt)), recorded);
    QCOMPARE(tracks.location,
             recorded ? QString::fromLatin1(TrackMedia::RecordedWhere) : QString());
    QCOMPARE(info.video.rotation, rotation);
    QCOMPARE(tracks.deviceTags, deviceTags);
    // The first sound track is the one the list has always described.
    if (!tracks.sound.isEmpty())
        QCOMPARE(info.audio.codecName, tracks.sound.first().codec);
}

// Runs the program with --probe as a user would and checks the names and types of its JSON, which
// scripts may depend on.
void TestTracksProbe::probeCommandPrintsThem()
{
    const QString film = TrackMedia::film("film.mkv");
    QVERIFY2(!film.isEmpty(), qPrintable(TestMedia::lastError()));
    QProcess process;
    process.start(program(), {"--probe", film});
    // The exit code and the full output are there only once the process has ended. The wait gives
    // up after 60 seconds and fails the test.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // Output that is not valid JSON gives an empty object, so the first size check below fails.
    const QJsonObject probe = QJsonDocument::fromJson(process.readAllStandardOutput()).object();

    // The "tracks" key holds the sound tracks alone. Subtitles have an array of their own.
    const QJsonArray sound = probe.value("tracks").toArray();
    QCOMPARE(sound.size(), 2);
    QCOMPARE(sound.at(1).toObject().value("language").toString(), QStringLiteral("fra"));
    QCOMPARE(sound.at(1).toObject().value("title").toString(), QStringLiteral("Francais"));
    QCOMPARE(sound.at(1).toObject().value("default").toBool(), true);
    QCOMPARE(sound.at(0).toObject().value("channels").toInt(), 1);
    QCOMPARE(probe.value("audio").toObject().value("codec").toString(), QStringLiteral("aac"));

    const QJsonArray subtitles = probe.value("subtitles").toArray();
    QCOMPARE(subtitles.size(), 3);
    QCOMPARE(subtitles.at(1).toObject().value("forced").toBool(), true);
    QCOMPARE(subtitles.at(2).toObject().value("picture").toBool(), true);
    // A track inside the source must have the key with a null value. Were the key missing, the
    // value would be undefined, for which isNull is false.
    QVERIFY(subtitles.at(2).toObject().value("file").isNull());
    QCOMPARE(probe.value("chapters").toInt(), 2);

    const QJsonObject tags = probe.value("tags").toObject();
    QVERIFY(tags.value("creationTime")
                    .toString()
                    .startsWith(QLatin1String(TrackMedia::RecordedAt)));
    QCOMPARE(tags.value("location").toString(), QString::fromLatin1(TrackMedia::RecordedWhere));
    QCOMPARE(tags.value("title").toString(), QStringLiteral("My Film"));
    QCOMPARE(tags.value("rotation").toInt(), 0);
    QCOMPARE(tags.value("cover").toBool(), false);
}

// Each row adds options to the same command and states which streams it maps. Rows with an exit
// code other than 0 leave the other columns empty, as they are not compared.
void TestTracksProbe::commandLineChoices_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("maps"); // the -map words printed, in order
    QTest::addColumn<bool>("burns");
    QTest::addColumn<bool>("clearsPlace");

    // The film's picture, two sound tracks and three subtitles. The capital V selects video
    // streams that are not attached pictures.
    const QString all = "0:V:0 0:a:0 0:a:1 0:s:0 0:s:1 0:s:2";
    QTest::newRow("defaults keep every track") << QStringList{} << 0 << all << false << false;
    QTest::newRow("all is the default")
            << QStringList{"--audio", "all", "--subtitles", "all"} << 0 << all << false << false;
    QTest::newRow("first sound") << QStringList{"--audio", "first"} << 0
                                 << "0:V:0 0:a:0 0:s:0 0:s:1 0:s:2" << false << false;
    // The film's track is tagged "fra", so this covers both the two-letter code and the capital
    // letters.
    QTest::newRow("sound by language, either code form")
            << QStringList{"--audio", "FR"} << 0 << "0:V:0 0:a:1 0:s:0 0:s:1 0:s:2" << false
            << false;
    QTest::newRow("no subtitles") << QStringList{"--subtitles", "none"} << 0 << "0:V:0 0:a:0 0:a:1"
                                  << false << false;
    // The maps follow the order in the source, not the order asked for: English is s:0 and German
    // s:2. "ger" also has to find a track tagged "deu", the other three-letter code for German.
    QTest::newRow("subtitles by languages") << QStringList{"--subtitles", "ger,eng"} << 0
                                            << "0:V:0 0:a:0 0:a:1 0:s:0 0:s:2" << false << false;
    // s:1 is the forced French track. It is missing from the maps because it is drawn into the
    // picture instead.
    QTest::newRow("the forced track burned, not kept as well")
            << QStringList{"--burn-subtitles", "forced"} << 0 << "0:V:0 0:a:0 0:a:1 0:s:0 0:s:2"
            << true << false;
    // No stream is affected. Only the location tag is cleared.
    QTest::newRow("place left out") << QStringList{"--strip-place"} << 0 << all << false << true;
    QTest::newRow("unknown language") << QStringList{"--audio", "xx"} << 2 << "" << false << false;
    QTest::newRow("unknown subtitle choice")
            << QStringList{"--subtitles", "some"} << 2 << "" << false << false;
    // Track numbers start at 0, so a negative one is refused like an unknown word.
    QTest::newRow("unknown burn choice")
            << QStringList{"--burn-subtitles", "-1"} << 2 << "" << false << false;
}

// Prints the commands instead of running them, so the choices can be checked without encoding.
void TestTracksProbe::commandLineChoices()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, maps);
    QFETCH(bool, burns);
    QFETCH(bool, clearsPlace);
    const QString film = TrackMedia::film("film.mkv");
    QVERIFY2(!film.isEmpty(), qPrintable(TestMedia::lastError()));
    QProcess process;
    process.start(program(), QStringList{"--print-commands", "--profile", "MKV", "--output",
                                         TestMedia::folder(), film} +
                                     options);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), exitCode);
    // A refused option leaves no command to examine, so the exit code is the whole check.
    if (exitCode != 0)
        return;
    const QStringList words = QString::fromUtf8(process.readAllStandardOutput()).split(' ');
    QStringList mapped;
    // Stops one short of the end, because the word after each -map is read as well.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words.at(i) == QLatin1String("-map"))
            mapped << words.at(i + 1);
    }
    QCOMPARE(mapped.join(' '), maps);
    // One word containing "subtitles=" means one subtitle filter, so a track drawn twice would
    // fail too.
    QCOMPARE(words.filter("subtitles=").size() == 1, burns);
    // contains looks for the whole word, so this matches just an empty value, which is how ffmpeg
    // is told to delete a tag. A place that is kept does not match.
    QCOMPARE(words.contains("location="), clearsPlace);
    // -sn turns subtitles off and must appear exactly when the row expects no subtitle map.
    QCOMPARE(words.contains("-sn"), maps.count(":s:") == 0);
}

// This variant creates a QCoreApplication, so the tests need no display. The class lives in a
// source file, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(TestTracksProbe)
#include "tst_tracks_probe.moc"
