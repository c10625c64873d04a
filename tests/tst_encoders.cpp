// The encoder catalogue against what depends on it: every encoder the shipped data files name
// has a row of the right kind, a graphics-card encoder stands in for a software encoder of
// its own stream, and the figures the plan reads from it (speed words, streams, bits a pixel,
// x264's words for a stretch) are the ones the program has always used.
#include <QDir>
#include <QSet>
#include <QTest>

#include "engine/encoders/CodecArgs.h"
#include "engine/encoders/EncoderCatalogue.h"
#include "engine/encoders/X264Options.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileSession.h"

namespace {

/// Every codec-argument text of the shipped data: each profile's own and those of the codecs
/// its type offers, and every preset file, mapped to a profile or not.
QStringList shippedCodecArgs(bool video)
{
    const QString data = ProfileSession::defaultDataFolder();
    QStringList args;
    ProfileSession session(data);
    // One session serves every profile, so the strings and the catalogue must be read after
    // OnProfileSelected(n) and before the next selection replaces them.
    for (int n = 0; n < ProfileNames::count; ++n) {
        session.OnProfileSelected(n);
        const ProfileStrings::Snapshot strings = session.profileStrings();
        // The profile's own arguments are taken as well as the offered codecs', since a profile
        // may carry a text that no catalogue entry repeats. Repeats are kept here, and the caller
        // drops them by encoder name.
        args << (video ? strings.videoCodecArgs : strings.audioCodecArgs);
        if (video) {
            for (const VideoCodecEntry &c : session.catalogue().videoCodecs)
                args << c.codecArgs;
        } else {
            for (const AudioCodecEntry &c : session.catalogue().audioCodecs)
                args << c.codecArgs;
        }
    }
    const QDir presets(data + QStringLiteral("/presets"));
    for (const QString &name : presets.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        // A fresh PresetValues for each file, so nothing read from one preset carries over into
        // the next.
        PresetValues preset;
        // A preset that cannot be read adds nothing and fails nothing here, so this list does not
        // prove that every preset file is readable.
        if (ProfileReaders::ReadPreset(presets.filePath(name), &preset))
            args << (video ? preset.videoCodecArgs : preset.audioCodecArgs);
    }
    return args;
}

} // namespace

// QtTest runs each _data function first and then its partner once for every row it added. The
// cases keep no members, so none depends on another having run.
class TestEncoders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEncoderTheDataNamesHasARow_data();
    void everyEncoderTheDataNamesHasARow();
    void cardEncoderFallsBackToSoftwareOfItsStream_data();
    void cardEncoderFallsBackToSoftwareOfItsStream();
    void speedWords_data();
    void speedWords();
    void onlyTheseFourMoveTheirSpeed();
    void streamOfEncoder_data();
    void streamOfEncoder();
    void bitsPerPixel_data();
    void bitsPerPixel();
    void x264StretchWords();
};

// The rows come from the shipped data instead of a fixed list, so an encoder newly named in a
// profile or preset is tested without a change here.
void TestEncoders::everyEncoderTheDataNamesHasARow_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<bool>("picture");
    // Shared by the picture and the sound pass: a name met in both gets one row, as a picture
    // encoder, because that pass runs first.
    QSet<QString> seen;
    for (const bool video : {true, false}) {
        for (const QString &args : shippedCodecArgs(video)) {
            const QStringList words = CodecArgs::split(args);
            const QString encoder = video ? CodecArgs::videoEncoder(words) : CodecArgs::audioEncoder(words);
            // Many texts name the same encoder with different settings, and some may name none.
            // Only the first sighting of a name makes a row, which also keeps the row tags unique.
            if (encoder.isEmpty() || seen.contains(encoder))
                continue;
            seen.insert(encoder);
            QTest::newRow(qPrintable(encoder)) << encoder << video;
        }
    }
    // The data's own encoders, not a reading that found none.
    QVERIFY2(seen.contains(QStringLiteral("libx264")) && seen.contains(QStringLiteral("aac")) &&
                     seen.size() >= 15,
             qPrintable(QStringList(seen.begin(), seen.end()).join(' ')));
}

void TestEncoders::everyEncoderTheDataNamesHasARow()
{
    QFETCH(QString, encoder);
    QFETCH(bool, picture);
    const EncoderInfo *row = EncoderCatalogue::find(encoder);
    // QVERIFY2 leaves the function when it fails, so the lines below never follow a null row.
    QVERIFY2(row, qPrintable(encoder + QStringLiteral(" has no row")));
    QCOMPARE(row->kind, picture ? EncoderInfo::Kind::Picture : EncoderInfo::Kind::Sound);
    // Tests the first character: a row whose codec is an empty string fails.
    QVERIFY(*row->codec);
}

// Walks the whole catalogue, giving a row to each card encoder. Software encoders get none, so
// their side of the rule, that they name no fallback, is checked here on the way.
void TestEncoders::cardEncoderFallsBackToSoftwareOfItsStream_data()
{
    QTest::addColumn<QString>("encoder");
    int cards = 0;
    for (const EncoderInfo &e : EncoderCatalogue::all()) {
        if (e.hardware == EncoderInfo::Hardware::None) {
            QVERIFY2(!e.fallback, e.id);
            continue;
        }
        QTest::newRow(e.id) << QString::fromLatin1(e.id);
        ++cards;
    }
    // Adding or removing a card encoder in the catalogue means changing this count too.
    QCOMPARE(cards, 9); // three families, three streams each
}

void TestEncoders::cardEncoderFallsBackToSoftwareOfItsStream()
{
    QFETCH(QString, encoder);
    const EncoderInfo *card = EncoderCatalogue::find(encoder);
    QVERIFY(card && card->fallback);
    const EncoderInfo *software = EncoderCatalogue::find(QString::fromLatin1(card->fallback));
    QVERIFY2(software, card->fallback);
    // The fallback must not be a card encoder itself, so a single step always ends at software and
    // no chain has to be followed.
    QCOMPARE(software->hardware, EncoderInfo::Hardware::None);
    QCOMPARE(software->kind, card->kind);
    // The stream must stay the same as well as the kind: h264_nvenc makes h264, so its fallback
    // has to be a row whose codec is h264 and not just any picture encoder.
    QCOMPARE(QByteArray(software->codec), QByteArray(card->codec));
}

void TestEncoders::speedWords_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("faster");
    QTest::addColumn<QString>("smaller");
    // Measured in bench/bench_speed.sh against each profile's own setting.
    QTest::newRow("x264") << "libx264" << "-preset" << "veryfast" << "slow";
    QTest::newRow("x265") << "libx265" << "-preset" << "veryfast" << "slow";
    // For this option and for SVT-AV1's preset below, the larger number is the faster one: 6
    // against 1, and 10 against 5.
    QTest::newRow("VP9") << "libvpx-vp9" << "-cpu-used" << "6" << "1";
    QTest::newRow("SVT-AV1") << "libsvtav1" << "-preset" << "10" << "5";
}

void TestEncoders::speedWords()
{
    QFETCH(QString, encoder);
    QFETCH(QString, option);
    QFETCH(QString, faster);
    QFETCH(QString, smaller);
    const EncoderInfo *row = EncoderCatalogue::find(encoder);
    QVERIFY(row && row->speedOption);
    QCOMPARE(QString::fromLatin1(row->speedOption), option);
    QCOMPARE(QString::fromLatin1(row->speedFaster), faster);
    QCOMPARE(QString::fromLatin1(row->speedSmaller), smaller);
}

// The other half of speedWords, which looks only at the encoders it lists: here the whole
// catalogue is searched, so a speed option given to a fifth encoder fails.
void TestEncoders::onlyTheseFourMoveTheirSpeed()
{
    QStringList moving;
    for (const EncoderInfo &e : EncoderCatalogue::all()) {
        if (e.speedOption) {
            // An encoder with a speed option needs a word for both directions, or one of the two
            // choices would have nothing to pass.
            QVERIFY2(e.speedFaster && e.speedSmaller, e.id);
            moving << QString::fromLatin1(e.id);
        }
    }
    // The lists are compared in order, so moving these rows within the catalogue fails this too.
    QCOMPARE(moving, (QStringList{"libx264", "libx265", "libvpx-vp9", "libsvtav1"}));
}

void TestEncoders::streamOfEncoder_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QString>("codec");
    const std::pair<const char *, const char *> rows[] = {
            {"libx264", "h264"},     {"libx265", "hevc"},      {"libvpx-vp9", "vp9"},
            {"libsvtav1", "av1"},    {"libaom-av1", "av1"},    {"mpeg4", "mpeg4"},
            {"libxvid", "mpeg4"},    {"mpeg2video", "mpeg2video"}, {"h263", "h263"},
            {"flv", "flv1"},         {"gif", "gif"},           {"libvpx", "vp8"},
            {"aac", "aac"},          {"libmp3lame", "mp3"},    {"libopus", "opus"},
            {"flac", "flac"},        {"ac3", "ac3"},           {"mp2", "mp2"},
            {"libvorbis", "vorbis"}, {"alac", "alac"},         {"pcm_s16le", "pcm_s16le"},
            {"h264_nvenc", "h264"},  {"hevc_vaapi", "hevc"},   {"av1_qsv", "av1"},
            // The stream kept as it is, and an encoder the table does not hold: the name itself.
            {"copy", "copy"},        {"libtheora", "libtheora"}, {"", ""},
    };
    // The empty encoder name is given the tag "none", so that its row can be told apart in the
    // results.
    for (const auto &[encoder, codec] : rows)
        QTest::newRow(*encoder ? encoder : "none") << QString::fromLatin1(encoder) << QString::fromLatin1(codec);
}

void TestEncoders::streamOfEncoder()
{
    QFETCH(QString, encoder);
    QFETCH(QString, codec);
    QCOMPARE(EncoderCatalogue::codecOf(encoder), codec);
}

void TestEncoders::bitsPerPixel_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("standard");
    QTest::addColumn<double>("low");
    // Measured in bench/bench_quality.sh; the others have none (the estimate's default).
    QTest::newRow("x264") << "libx264" << 0.16 << 0.10 << 0.05;
    QTest::newRow("x265") << "libx265" << 0.09 << 0.055 << 0.03;
    QTest::newRow("VP9") << "libvpx-vp9" << 0.10 << 0.06 << 0.03;
    QTest::newRow("SVT-AV1") << "libsvtav1" << 0.08 << 0.05 << 0.025;
    QTest::newRow("MPEG-4") << "mpeg4" << 0.30 << 0.18 << 0.09;
    QTest::newRow("MPEG-2") << "mpeg2video" << 0.35 << 0.22 << 0.11;
    // One figure for all three levels: the estimate for a GIF does not change with the quality.
    QTest::newRow("GIF") << "gif" << 2.0 << 2.0 << 2.0;
    QTest::newRow("Xvid") << "libxvid" << 0.0 << 0.0 << 0.0;
    QTest::newRow("H.263") << "h263" << 0.0 << 0.0 << 0.0;
    // A card encoder does not borrow its fallback's figures: its stream is h264, as libx264's is,
    // yet it holds zeros and not 0.16, 0.10 and 0.05.
    QTest::newRow("on a card") << "h264_nvenc" << 0.0 << 0.0 << 0.0;
}

void TestEncoders::bitsPerPixel()
{
    QFETCH(QString, encoder);
    QFETCH(double, high);
    QFETCH(double, standard);
    QFETCH(double, low);
    const EncoderInfo *row = EncoderCatalogue::find(encoder);
    QVERIFY(row);
    // The array runs from high to low quality, so index 0 is high, 1 standard and 2 low. QCOMPARE
    // allows doubles a tiny relative difference, but an expected 0.0 is matched by zero alone.
    QCOMPARE(row->bitsPerPixel[0], high);
    QCOMPARE(row->bitsPerPixel[1], standard);
    QCOMPARE(row->bitsPerPixel[2], low);
}

void TestEncoders::x264StretchWords()
{
    // A stretch of a copied cut is made by x264 with the parameters read from the source.
    QCOMPARE(QByteArray(X264Options::encoder().id), QByteArray("libx264"));
    QCOMPARE(X264Options::encoder().parametersName(), QStringLiteral("x264-params"));
    // The parameters go in unchanged as one word after the option, still joined by colons.
    QCOMPARE(X264Options::encoderWords(QStringLiteral("cabac=1:ref=3")),
             QStringLiteral("-vcodec libx264 -x264-params cabac=1:ref=3"));
    QCOMPARE(EncoderCatalogue::find(QStringLiteral("libx265"))->parametersOption(), QStringLiteral("-x265-params"));
    // An encoder without such an option answers with an empty string, which a caller has to check
    // before adding parameters.
    QCOMPARE(EncoderCatalogue::find(QStringLiteral("libvpx-vp9"))->parametersOption(), QString());
}

QTEST_GUILESS_MAIN(TestEncoders)
#include "tst_encoders.moc"
