// The shipped data files (bin/data): every profile has its name and group, loads cleanly and
// shows exactly its preset. (What the targets offer is in tst_profiles_targets.)

#include <QRegularExpression>
#include <QtTest>

#include "ShippedProfiles.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileSession.h"

using Option = ProfileSession::Option;

using namespace ShippedProfiles;

// Qt Test calls the private slots in turn, and a slot with a "_data" twin runs once for each row
// the twin adds, reading its columns with QFETCH. The name tests ask ProfileNames alone. The
// others each build a fresh ProfileSession on the data folder, so no selection made in one test
// reaches the next.
class TestProfileData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profileNames_data();
    void profileNames();
    void profileGroups();
    void everyProfileShowsExactlyItsPreset_data();
    void everyProfileShowsExactlyItsPreset();
    void profileList_data();
    void profileList();
    void everyCodecDropsSubtitles();
    void noDataFileCarriesAFilter();
    void flvMp3OnlyAtRatesFlvCarries();
};

// The expected -1 stands for "not found". Numbers arrive as text and count from 0, so "38" is the
// last one accepted.
void TestProfileData::profileNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("number");
    QTest::newRow("number") << "7" << 7;
    QTest::newRow("last number") << "38" << 38;
    QTest::newRow("past the last") << "39" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("caption") << "iPhone 4" << 7;
    // "iPhone 4" comes earlier, at 7, so a search that took the first caption beginning with the
    // given text would answer 7 here instead of 8.
    QTest::newRow("a caption that begins another") << "iPhone" << 8;
    QTest::newRow("with & and blanks") << "iPhone & iPad" << 31;
    QTest::newRow("any letter case") << "iphone & IPAD" << 31;
    QTest::newRow("blanks around") << "  4K TV " << 35;
    QTest::newRow("older and newer of a name") << "Apple TV" << 19;
    QTest::newRow("the newer") << "Apple TV 4K" << 32;
    QTest::newRow("YouTube") << "YouTube" << 14;
    QTest::newRow("YouTube HD") << "youtube hd" << 37;
    QTest::newRow("two words") << "Fit to size" << 38;
    // The counterpart of the row above: only the whole caption finds 38, and its beginning alone
    // finds nothing.
    QTest::newRow("part of a name") << "Fit to" << -1;
    QTest::newRow("format of today") << "webm" << 26;
}

void TestProfileData::profileNames()
{
    QFETCH(QString, given);
    QFETCH(int, number);
    QCOMPARE(ProfileNames::find(given), number);
}

void TestProfileData::profileGroups()
{
    const QStringList captions = ProfileNames::captions();
    QCOMPARE(captions.size(), ProfileNames::count);
    // A set drops duplicates, so equal sizes prove that the captions all differ. Two equal
    // captions would leave one profile that cannot be found by name.
    QCOMPARE(QSet<QString>(captions.begin(), captions.end()).size(), ProfileNames::count);
    for (int n = 0; n < ProfileNames::count; ++n) {
        // Numbers 0 to 5 have an empty heading, 6 to 24 are "Device" and 25 onwards "Today".
        // Moving a profile across one of these borders fails here.
        const QString heading = n < 6 ? QString() : n < 25 ? "Device" : "Today";
        QCOMPARE(ProfileNames::groupHeading(n), heading);
        QCOMPARE(ProfileNames::find(ProfileNames::caption(n)), n);
    }
    // Numbers on either side of the table give an empty string, so a caller may ask with -1 for
    // "nothing selected".
    QCOMPARE(ProfileNames::groupHeading(-1), QString());
    QCOMPARE(ProfileNames::groupHeading(39), QString());
    QCOMPARE(ProfileNames::caption(39), QString());
    // The groups must follow one another without gap or overlap: each starts where the one before
    // ended. With sizes of 6, 19 and 14, next goes 0, 6, 25, 39 and ends at the count.
    int next = 0;
    for (const ProfileNames::Group &group : ProfileNames::groups()) {
        QCOMPARE(group.first, next);
        next += group.count;
    }
    QCOMPARE(next, ProfileNames::count);
    QCOMPARE(ProfileNames::caption(ProfileNames::todayFirst), QStringLiteral("MKV"));
}

void TestProfileData::everyProfileShowsExactlyItsPreset_data()
{
    QTest::addColumn<int>("number");
    for (int n = 0; n < ProfileNames::count; ++n)
        QTest::newRow(qPrintable(ProfileNames::caption(n))) << n;
}

// Compares two ways to the same data: what the session shows after a selection, and what
// ProfileReaders reads straight from the files. The startup profile is loaded first, so each row
// also tests the change from one loaded profile to another.
void TestProfileData::everyProfileShowsExactlyItsPreset()
{
    QFETCH(int, number);
    ProfileSession session(dataFolder());
    session.loadStartupProfile();
    session.OnProfileSelected(number);
    // The session's own messages become the failure text, so a broken data file is named by what
    // the loader reported about it.
    QVERIFY2(session.problems().messages().isEmpty(),
             qPrintable(session.problems().messages().join('\n')));

    // The order matters: the profile's tag leads to its mapping, and only the mapping names the
    // preset whose path is read next.
    ProfileMapping mapping;
    QVERIFY(ProfileReaders::ReadProfileMapping(dataFolder(), ProfileLoader::tagFor(number),
                                               &mapping));
    PresetValues preset;
    QVERIFY(ProfileReaders::ReadPreset(ProfileReaders::presetPath(dataFolder(), mapping.preset),
                                       &preset));

    // Exactly the preset's texts: a prefix match against another entry (800 selecting 8000)
    // would show and use a value the preset never meant.
    const ProfileSession::OptionTexts texts = session.texts();
    QCOMPARE(texts.videoCodec, preset.videoCodec);
    QCOMPARE(texts.frameRate, preset.frameRate);
    QCOMPARE(texts.videoBitrate, preset.videoBitrate);
    QCOMPARE(texts.resolution, preset.resolution);
    QCOMPARE(texts.audioCodec, preset.audioCodec);
    QCOMPARE(texts.audioBitrate, preset.audioBitrate);
    QCOMPARE(texts.sampleRate, preset.sampleRate);
    // The texts above are what the user sees; these strings are the output format and codec
    // arguments behind them. Both must come from the same preset.
    const ProfileStrings::Snapshot strings = session.profileStrings();
    QCOMPARE(strings.outputFormat, preset.outputFormat);
    QCOMPARE(strings.videoCodecArgs, preset.videoCodecArgs);
    QCOMPARE(strings.audioCodecArgs, preset.audioCodecArgs);

    // A specified profile offers one codec of each kind, and none of the first group may be of
    // this type.
    if (ProfileReaders::isSpecifiedType(mapping.type)) {
        QVERIFY(number >= ProfileNames::formatCount);
        QCOMPARE(session.list(Option::VideoCodec).count(), 1);
        QCOMPARE(session.list(Option::AudioCodec).count(), 1);
        // A preset that brings its own lists offers exactly them, its values among them.
        const std::pair<Option, QStringList> own[] = {{Option::Resolution, preset.resolutions},
                                                      {Option::VideoBitrate, preset.videoBitrates},
                                                      {Option::FrameRate, preset.frameRates},
                                                      {Option::AudioBitrate, preset.audioBitrates},
                                                      {Option::SampleRate, preset.sampleRates}};
        // An empty list in the preset means that it brings none of its own for that option, so
        // there is nothing to compare.
        for (const auto &[option, list] : own) {
            if (!list.isEmpty())
                QCOMPARE(items(session.list(option)), list);
        }
        // The checks below compare with the first codec of the catalogue, which is a rule for
        // ordinary profiles only.
        return;
    }
    // An ordinary profile's preset is its first codec with values that codec offers, so
    // the lists on show are that codec's own and nothing was appended to them.
    QVERIFY(number < ProfileNames::formatCount || number >= ProfileNames::todayFirst);
    const VideoCodecEntry &video = session.catalogue().videoCodecs.at(0);
    const AudioCodecEntry &audio = session.catalogue().audioCodecs.at(0);
    // Row 0 has to be the selected one as well: equal texts alone would not show that the
    // selection stands on the codec whose lists are compared below.
    QCOMPARE(session.list(Option::VideoCodec).selectedRow(), 0);
    QCOMPARE(session.list(Option::AudioCodec).selectedRow(), 0);
    QCOMPARE(preset.videoCodecArgs, video.codecArgs);
    QCOMPARE(preset.audioCodecArgs, audio.codecArgs);
    QCOMPARE(items(session.list(Option::FrameRate)), video.frameRates);
    QCOMPARE(items(session.list(Option::VideoBitrate)), video.bitrates);
    QCOMPARE(items(session.list(Option::Resolution)), video.resolutions);
    QCOMPARE(items(session.list(Option::AudioBitrate)), audio.bitrates);
    QCOMPARE(items(session.list(Option::SampleRate)), audio.sampleRates);
}

void TestProfileData::profileList_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("format");
    // The position is the profile number: 0 is avi, 2 is flv, 5 is vob. at(n) needs an entry for
    // each number below formatCount, so a new format needs one here too.
    const QStringList formats{"avi", "mp4", "flv", "3gp", "mp3", "vob"};
    for (int n = 0; n < ProfileNames::formatCount; ++n)
        QTest::newRow(qPrintable(ProfileNames::caption(n)))
                << n << ProfileNames::caption(n) << formats.at(n);
    for (int n = ProfileNames::formatCount; n < ProfileNames::todayFirst; ++n)
        QTest::newRow(qPrintable(ProfileNames::caption(n))) << n << "specified"
                                                            << "mp4";
    // The plain C strings are stored as QString by the row's stream operator, which is what the
    // columns declared above expect.
    const auto row = [](int n, const char *type, const char *format) {
        QTest::newRow(qPrintable(ProfileNames::caption(n))) << n << type << format;
    };
    // From 25 to 30 each profile has a type of its own; from 31 on they are "specified" like the
    // devices, and 35 is the one among those that writes mkv.
    row(25, "MKV", "mkv");
    row(26, "WebM", "webm");
    row(27, "HEVC", "mp4");
    row(28, "GIF", "gif");
    row(29, "M4A", "m4a");
    row(30, "FLAC", "flac");
    row(31, "specified", "mp4");
    row(32, "specified", "mp4");
    row(33, "specified", "mp4");
    row(34, "specified", "mp4");
    row(35, "specified", "mkv");
    row(36, "specified", "mp4");
    row(37, "specified", "mp4");
    row(38, "specified", "mp4");
}

// No profile is selected before asking, so profileInfo has to answer from the data without a load.
void TestProfileData::profileList()
{
    QFETCH(int, number);
    QFETCH(QString, type);
    QFETCH(QString, format);
    ProfileSession session(dataFolder());
    const ProfileSession::ProfileInfo info = session.profileInfo(number);
    QVERIFY(info.found);
    QCOMPARE(info.caption, ProfileNames::caption(number));
    QCOMPARE(info.type, type);
    QCOMPARE(info.outputFormat, format);
    // The count is one past the last number, the first that must not be found.
    QVERIFY(!session.profileInfo(ProfileNames::count).found);
}

// The pattern wants -sn as a whole word, at either end or between blanks, so a longer option that
// merely begins with -sn does not count. One session walks through the profiles, and each
// selection replaces the strings read after it.
void TestProfileData::everyCodecDropsSubtitles()
{
    // Every command line ends with "-scodec copy", which fails for these containers when
    // the source has a subtitle stream; -sn in every codec's arguments drops it instead.
    const QRegularExpression sn(QStringLiteral("(^| )-sn( |$)"));
    ProfileSession session(dataFolder());
    for (int n = 0; n < ProfileNames::count; ++n) {
        session.OnProfileSelected(n);
        const ProfileStrings::Snapshot strings = session.profileStrings();
        QVERIFY2(strings.videoCodecArgs.contains(sn), qPrintable(strings.videoCodecArgs));
        QVERIFY2(strings.audioCodecArgs.contains(sn), qPrintable(strings.audioCodecArgs));
        // For a specified profile the arguments in use, checked just above, are enough; the
        // catalogue is searched for the ordinary ones.
        if (isSpecified(n))
            continue;
        for (const VideoCodecEntry &c : session.catalogue().videoCodecs)
            QVERIFY2(c.codecArgs.contains(sn), qPrintable(c.codecArgs));
        for (const AudioCodecEntry &c : session.catalogue().audioCodecs)
            QVERIFY2(c.codecArgs.contains(sn), qPrintable(c.codecArgs));
    }
}

// The pattern matches whole words, so "-vf" is caught while a sound filter given as "-af" passes.
void TestProfileData::noDataFileCarriesAFilter()
{
    // The engine builds the one picture filter chain of a run (boxes, tone-mapping, palettes);
    // a picture filter in the codec arguments would be a second one that replaces it. Sound
    // filters are the data's own (the DVD profile evens out the sound's timestamps).
    const QRegularExpression filter(QStringLiteral("(^| )-(vf|filter:v|filter_complex|lavfi)( |$)"));
    ProfileSession session(dataFolder());
    for (int n = 0; n < ProfileNames::count; ++n) {
        session.OnProfileSelected(n);
        // Collects the arguments in use and those of each codec on offer, since the user may
        // switch to another codec after the profile is loaded.
        QStringList args{session.profileStrings().videoCodecArgs,
                         session.profileStrings().audioCodecArgs};
        for (const VideoCodecEntry &c : session.catalogue().videoCodecs)
            args << c.codecArgs;
        for (const AudioCodecEntry &c : session.catalogue().audioCodecs)
            args << c.codecArgs;
        // as_const keeps the loop from detaching, and so copying, the shared list.
        for (const QString &a : std::as_const(args))
            QVERIFY2(!a.contains(filter), qPrintable(a));
    }
}

// Profile 2 is the flv one, as the rows of profileList_data show.
void TestProfileData::flvMp3OnlyAtRatesFlvCarries()
{
    ProfileSession session(dataFolder());
    session.OnProfileSelected(2);
    const QStringList carried{"44100", "22050", "11025"};
    bool sawMp3 = false;
    for (const AudioCodecEntry &codec : session.catalogue().audioCodecs) {
        // MP3 is recognised by its encoder's name in the arguments. Other codecs are passed over,
        // as the three rates bind only MP3 here.
        if (!codec.codecArgs.contains(QLatin1String("libmp3lame")))
            continue;
        sawMp3 = true;
        for (const QString &rate : codec.sampleRates)
            QVERIFY2(carried.contains(rate), qPrintable(rate));
    }
    // Without this the test would pass with nothing checked if no codec used that encoder any
    // more.
    QVERIFY(sawMp3);
    // Choosing any audio codec applies the preset's rate to it: that must be carried too.
    PresetValues preset;
    ProfileMapping mapping;
    QVERIFY(ProfileReaders::ReadProfileMapping(dataFolder(), "ID2", &mapping));
    QVERIFY(ProfileReaders::ReadPreset(ProfileReaders::presetPath(dataFolder(), mapping.preset),
                                       &preset));
    QVERIFY(carried.contains(preset.sampleRate));
}

// This main creates no GUI application, so nothing here may use widgets or pixmaps. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestProfileData)
#include "tst_profiles_data.moc"
