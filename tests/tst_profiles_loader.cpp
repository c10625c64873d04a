// Loading profiles and choosing codecs, without widgets, on the fixture data folder.

#include <atomic>
#include <thread>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "profiles/AudioPageModel.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfileSession.h"
#include "profiles/VideoPageModel.h"

using Option = ProfileSession::Option;

namespace {

// The build has to define CV_PROFILES_FIXTURES as a quoted string, since QStringLiteral accepts
// only a literal. Tests that remove files work on a copy, so this folder stays unchanged for the
// others.
const QString kFixtures = QStringLiteral(CV_PROFILES_FIXTURES);

// Takes the rows in list order, so a comparison also fails on a changed order, a doubled entry or
// a lost empty row. The selection is not part of the result and is checked separately.
QStringList items(const OptionList &list)
{
    QStringList result;
    for (int row = 0; row < list.count(); ++row)
        result << list.itemText(row);
    return result;
}

// A copy of the fixture folder that a test may break.
bool copyFixtures(const QString &to)
{
    // A fixture file left out here would be absent from the copy, and a session would report it
    // just like the file a test removes on purpose.
    const QStringList files{"Mapping.xml",       "OptionData.xml",     "DefData.xml",
                            "presets/movie.xml", "presets/device.xml", "presets/sound.xml"};
    // QFile::copy creates no folders, so the target's have to exist first. It also refuses to
    // replace a file, which makes copyFixtures return false for a folder that already holds one of
    // these.
    QDir().mkpath(to + QStringLiteral("/presets"));
    for (const QString &file : files) {
        if (!QFile::copy(kFixtures + QLatin1Char('/') + file, to + QLatin1Char('/') + file))
            return false;
    }
    return true;
}

} // namespace

// Each test builds its own ProfileSession, so no selection, typed text or reported problem carries
// over to the next. Most load the startup profile, then select another profile or choose a codec,
// and compare the lists, texts and argument strings that result. The expected values come from the
// fixture files, so the two must be changed together.
class TestProfileLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startupLoadsProfileZero();
    void specifiedProfileOffersOnlyItsCodecsAndKeepsTheCatalogue();
    void specifiedPresetListsStandInForTheDefaults();
    void bitrateUnitFollowsTheProfile();
    void pickWithoutMappingEntryChangesOnlyCurrentProfile();
    void noSelectionIsQuiet();

    // Qt Test pairs these two by name: codecChoice runs once for each row that codecChoice_data
    // adds.
    void codecChoice_data();
    void codecChoice();
    void codecChoiceOfTheSameRowDiscardsTypedValues();
    void presetDefaultsAfterAHandChange();
    void specifiedCodecChosenAgainRestoresItsPreset();
    void rowWithoutCatalogueEntryKeepsArguments();

    void dataFileProblemsReachTheUserOncePerFile();
    void missingDefaultsLeaveOnlyThePresetValues();
    void workerNeverCopiesAMixOfTwoProfiles();
};

void TestProfileLoader::startupLoadsProfileZero()
{
    ProfileSession session(kFixtures);
    // A new session has empty lists; loading a profile is what fills them.
    QCOMPARE(session.list(Option::VideoCodec).count(), 0);
    session.loadStartupProfile();

    QCOMPARE(session.currentProfile(), 0);
    // A list of several strings needs the extra parentheses, because the macro would otherwise
    // split its arguments at the commas inside the braces.
    QCOMPARE(items(session.list(Option::VideoCodec)),
             (QStringList{"Pictures", "Bare", "Disable Video"}));
    QCOMPARE(session.list(Option::VideoCodec).selectedRow(), 0);
    // The first codec's lists, with the preset's values selected in them or appended.
    QCOMPARE(items(session.list(Option::VideoBitrate)), (QStringList{"1280", "128", "", "600"}));
    const ProfileSession::OptionTexts texts = session.texts();
    QCOMPARE(texts.videoCodec, QStringLiteral("Pictures"));
    // The preset asks for 128, as the codec "Bare" shows, which brings no values of its own. Row
    // 0, "1280", is selected although row 1 is exactly 128: an earlier row that starts with the
    // wanted text is enough.
    QCOMPARE(texts.videoBitrate, QStringLiteral("1280"));
    QCOMPARE(texts.frameRate, QStringLiteral("30"));
    // The preset writes this value as "keep ORIGINAL". Finding it ignores case, and the list's own
    // spelling is what is shown.
    QCOMPARE(texts.resolution, QStringLiteral("Keep original"));
    QCOMPARE(texts.audioCodec, QStringLiteral("Tone"));
    // The preset's 112 stands behind 96 and 128 because the codec's list lacks it and it was
    // appended.
    QCOMPARE(items(session.list(Option::AudioBitrate)), (QStringList{"96", "128", "112"}));
    QCOMPARE(texts.audioBitrate, QStringLiteral("112"));
    QCOMPARE(texts.sampleRate, QStringLiteral("44100"));
    const ProfileStrings::Snapshot strings = session.profileStrings();
    QCOMPARE(strings.outputFormat, QStringLiteral("mov"));
    // Loading a profile takes the arguments from its preset. Choosing the same codec by hand takes
    // them from the catalogue, which has no "-preset" at the end.
    QCOMPARE(strings.videoCodecArgs, QStringLiteral("-vcodec pictures -preset"));
    QCOMPARE(strings.audioCodecArgs, QStringLiteral("-acodec tone -preset"));
    QVERIFY(session.problems().messages().isEmpty());
}

void TestProfileLoader::specifiedProfileOffersOnlyItsCodecsAndKeepsTheCatalogue()
{
    ProfileSession session(kFixtures);
    session.loadStartupProfile();
    session.OnProfileSelected(3); // type "SPECIFIED"

    QCOMPARE(session.currentProfile(), 3);
    // The one codec offered is the preset's. Row 0 of this list is therefore not row 0 of the
    // catalogue, and code that maps a chosen row to a catalogue entry has to tell the two cases
    // apart.
    QCOMPARE(items(session.list(Option::VideoCodec)), QStringList{"Device Pictures"});
    QCOMPARE(items(session.list(Option::AudioCodec)), QStringList{"Device Tone"});
    QCOMPARE(items(session.list(Option::VideoBitrate)), (QStringList{"500", "1000"}));
    QCOMPARE(items(session.list(Option::Resolution)), (QStringList{"320x240", "640x480"}));
    QCOMPARE(session.text(Option::Resolution), QStringLiteral("640x480"));
    QCOMPARE(session.text(Option::FrameRate), QStringLiteral("25"));
    QCOMPARE(session.text(Option::SampleRate), QStringLiteral("48000"));
    QCOMPARE(session.profileStrings().videoCodecArgs, QStringLiteral("-vcodec device"));
    QCOMPARE(session.profileStrings().outputFormat, QStringLiteral("dev"));
    // The catalogue is still the ordinary profile's.
    QCOMPARE(session.catalogue().videoCodecs.size(), size_t(3));
    QCOMPARE(session.catalogue().videoCodecs.front().name, QStringLiteral("Pictures"));
}

void TestProfileLoader::specifiedPresetListsStandInForTheDefaults()
{
    ProfileSession session(kFixtures);
    session.loadStartupProfile();
    session.OnProfileSelected(11);

    QCOMPARE(items(session.list(Option::VideoCodec)), QStringList{"Own Pictures"});
    // The preset's own lists replace the defaults; selection works in them as ever.
    QCOMPARE(items(session.list(Option::Resolution)),
             (QStringList{"Up to 800x600", "Keep original"}));
    QCOMPARE(session.text(Option::Resolution), QStringLiteral("Up to 800x600"));
    QCOMPARE(items(session.list(Option::VideoBitrate)), (QStringList{"2 MB", "4 MB"}));
    // Row 1 of two: "4 MB" was found in the preset's own list and not appended as a third entry.
    QCOMPARE(session.list(Option::VideoBitrate).selectedRow(), 1);
    QCOMPARE(items(session.list(Option::SampleRate)), (QStringList{"32000", "48000"}));
    QCOMPARE(session.text(Option::SampleRate), QStringLiteral("48000"));
    // Where the preset brings no list (or an empty one), the defaults stand, with the
    // preset's value appended when they lack it.
    QCOMPARE(items(session.list(Option::FrameRate)), (QStringList{"24", "30", "Up to 50"}));
    QCOMPARE(session.text(Option::FrameRate), QStringLiteral("Up to 50"));
    QCOMPARE(items(session.list(Option::AudioBitrate)), QStringList{"128"});

    // Choosing the codec again gives the same lists back, typed text discarded.
    session.typeText(Option::VideoBitrate, QStringLiteral("7 MB"));
    // Choosing a codec refills its lists from the start, even when it is the only one offered, so
    // "7 MB" neither stays as text nor becomes an entry.
    QVERIFY(session.chooseVideoCodec(QStringLiteral("Own Pictures")));
    QCOMPARE(items(session.list(Option::VideoBitrate)), (QStringList{"2 MB", "4 MB"}));
    QCOMPARE(session.text(Option::VideoBitrate), QStringLiteral("4 MB"));
    QCOMPARE(items(session.list(Option::Resolution)),
             (QStringList{"Up to 800x600", "Keep original"}));

    // The next device without lists of its own shows the defaults again.
    session.OnProfileSelected(3);
    QCOMPARE(items(session.list(Option::VideoBitrate)), (QStringList{"500", "1000"}));
    QCOMPARE(items(session.list(Option::Resolution)), (QStringList{"320x240", "640x480"}));
    QVERIFY(session.problems().messages().isEmpty());
}

void TestProfileLoader::bitrateUnitFollowsTheProfile()
{
    ProfileSession session(kFixtures);
    // The spy is in place before the first load, so the count of 0 below also covers startup:
    // showing kbps there sends no signal.
    QSignalSpy changed(&session, &ProfileSession::videoBitrateUnitChanged);
    session.loadStartupProfile();
    QCOMPARE(session.videoBitrateUnit(), QStringLiteral("kbps"));
    QCOMPARE(changed.size(), 0);

    session.OnProfileSelected(11); // its preset gives the bit rate as "4 MB"
    QCOMPARE(session.videoBitrateUnit(), QStringLiteral("MB"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.last().first().toString(), QStringLiteral("MB"));
    session.OnProfileSelected(11);
    QCOMPARE(changed.size(), 1); // no change, no signal

    session.OnProfileSelected(7); // no such profile: nothing changes, the unit neither
    QCOMPARE(session.videoBitrateUnit(), QStringLiteral("MB"));
    session.OnProfileSelected(3);
    QCOMPARE(session.videoBitrateUnit(), QStringLiteral("kbps"));
    // Two signals in all, one for the change to MB and one for the change back to kbps.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().first().toString(), QStringLiteral("kbps"));
}

void TestProfileLoader::pickWithoutMappingEntryChangesOnlyCurrentProfile()
{
    ProfileSession session(kFixtures);
    session.loadStartupProfile();
    const ProfileSession::OptionTexts before = session.texts();
    QSignalSpy problems(&session, &ProfileSession::dataFileProblem);

    // Element names count with their case: the session looks for ID7, the mapping has id7, and so
    // no preset is found. The number is still taken over as the current profile, while the lists
    // and texts stay those of profile 0.
    session.OnProfileSelected(7); // only id7 is there
    QCOMPARE(session.currentProfile(), 7);
    QCOMPARE(session.texts().videoBitrate, before.videoBitrate);
    QCOMPARE(items(session.list(Option::VideoCodec)).size(), 3);
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().first().toString().contains(QLatin1String("<ID7>")));

    // With no preset to go back to, a codec choice leaves the refilled lists unselected.
    QVERIFY(session.chooseVideoCodec(QStringLiteral("Pictures")));
    QCOMPARE(items(session.list(Option::VideoBitrate)), (QStringList{"1280", "128", "", "600"}));
    // Row -1 means that nothing is selected. The list itself is full, since it comes from the
    // catalogue and needs no preset.
    QCOMPARE(session.list(Option::VideoBitrate).selectedRow(), -1);
    QCOMPARE(session.list(Option::FrameRate).selectedRow(), -1);
}

void TestProfileLoader::noSelectionIsQuiet()
{
    ProfileSession session(kFixtures);
    session.loadStartupProfile();
    QSignalSpy problems(&session, &ProfileSession::dataFileProblem);
    // -1 is taken as "no profile" and not looked up in the mapping. Unlike profile 7, it reports
    // no problem, though here too the lists keep what they showed.
    session.OnProfileSelected(-1);
    QCOMPARE(session.currentProfile(), -1);
    QCOMPARE(session.text(Option::VideoCodec), QStringLiteral("Pictures"));
    QCOMPARE(problems.size(), 0);
}

void TestProfileLoader::codecChoice_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QStringList>("firstList");  // bit rates
    QTest::addColumn<QStringList>("secondList"); // frame rates or sample rates
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("secondText");
    QTest::addColumn<QString>("args");

    // With no values from the catalogue, each list holds a single entry, the preset's text as
    // written: 128 and not the 1280 that a longer list would give.
    QTest::newRow("codec without values gets exactly the preset's")
            << true << "Bare" << QStringList{"128"} << QStringList{"30"} << "128"
            << "30"
            << "-vcodec bare";
    // The disabling entries skip the preset's values: 128 is not appended behind "N/A", and row 0
    // is selected instead.
    QTest::newRow("Disable Video takes the first rows")
            << true << "Disable Video" << QStringList{"N/A"} << QStringList{"N/A"} << "N/A"
            << "N/A"
            << "-vn";
    QTest::newRow("Disable Audio takes the first rows")
            << false << "Disable Audio" << QStringList{"N/A"} << QStringList{"N/A"} << "N/A"
            << "N/A"
            << "-an";
    // Only the exact spelling "Disable Audio" gets the special treatment. This codec is handled
    // like the others, so the preset's 112 is appended behind its 32 and selected.
    QTest::newRow("disable audio in another case is an ordinary codec")
            << false << "disable audio" << QStringList{"32", "112"} << QStringList{"8000"} << "112"
            << "8000"
            << "-acodec quiet";
}

void TestProfileLoader::codecChoice()
{
    QFETCH(bool, video);
    QFETCH(QString, codec);
    QFETCH(QStringList, firstList);
    QFETCH(QStringList, secondList);
    QFETCH(QString, firstText);
    QFETCH(QString, secondText);
    QFETCH(QString, args);

    ProfileSession session(kFixtures);
    session.loadStartupProfile();
    // Only the chooser on the row's side is called, so the other side keeps the startup values.
    QVERIFY(video ? session.chooseVideoCodec(codec) : session.chooseAudioCodec(codec));

    const Option first = video ? Option::VideoBitrate : Option::AudioBitrate;
    const Option second = video ? Option::FrameRate : Option::SampleRate;
    QCOMPARE(items(session.list(first)), firstList);
    QCOMPARE(items(session.list(second)), secondList);
    QCOMPARE(session.text(first), firstText);
    QCOMPARE(session.text(second), secondText);
    const ProfileStrings::Snapshot strings = session.profileStrings();
    QCOMPARE(video ? strings.videoCodecArgs : strings.audioCodecArgs, args);
    if (video && codec == QLatin1String("Bare"))
        QCOMPARE(items(session.list(Option::Resolution)), QStringList{"keep ORIGINAL"});
}

void TestProfileLoader::codecChoiceOfTheSameRowDiscardsTypedValues()
{
    ProfileSession session(kFixtures);
    session.loadStartupProfile();
    // Bitrate lists accept text that is none of their rows. Codec lists do not, and typeText says
    // so by returning false.
    QVERIFY(session.typeText(Option::VideoBitrate, QStringLiteral("900")));
    QCOMPARE(session.text(Option::VideoBitrate), QStringLiteral("900"));
    QVERIFY(!session.typeText(Option::VideoCodec, QStringLiteral("Typed")));

    QVERIFY(session.chooseVideoCodec(QStringLiteral("Pictures"))); // already selected
    QCOMPARE(session.text(Option::VideoBitrate), QStringLiteral("1280"));
    QCOMPARE(items(session.list(Option::VideoBitrate)), (QStringList{"1280", "128", "", "600"}));
    QCOMPARE(session.profileStrings().videoCodecArgs, QStringLiteral("-vcodec pictures"));
    // An unknown codec name is reported through the return value.
    QVERIFY(!session.chooseVideoCodec(QStringLiteral("No such codec")));
}

void TestProfileLoader::presetDefaultsAfterAHandChange()
{
    ProfileSession session(kFixtures);
    session.loadStartupProfile();
    // Row 3 is "600" and audio row 0 is "96", both different from what the preset selects, so each
    // restored value below is a real change.
    session.list(Option::VideoBitrate).selectRow(3);
    session.list(Option::AudioBitrate).selectRow(0);
    session.loader().ApplyPresetDefaults(1);
    QCOMPARE(session.text(Option::VideoBitrate), QStringLiteral("1280"));
    QCOMPARE(session.text(Option::AudioBitrate), QStringLiteral("96")); // kind 1 is video only
    session.loader().ApplyPresetDefaults(2);
    QCOMPARE(session.text(Option::AudioBitrate), QStringLiteral("112"));
    QCOMPARE(session.list(Option::AudioBitrate).count(), 3); // found again, not appended twice
}

void TestProfileLoader::specifiedCodecChosenAgainRestoresItsPreset()
{
    ProfileSession session(kFixtures);
    session.loadStartupProfile();
    session.OnProfileSelected(3);
    // Copies taken before typing, to compare with the lists after the codec is chosen again.
    const QStringList bitrates = items(session.list(Option::VideoBitrate));
    const QStringList rates = items(session.list(Option::SampleRate));
    session.typeText(Option::VideoBitrate, QStringLiteral("4321"));

    QVERIFY(session.chooseVideoCodec(QStringLiteral("Device Pictures")));
    QVERIFY(session.chooseAudioCodec(QStringLiteral("Device Tone")));
    // Not the catalogue's row 0 ("Pictures" of the ordinary profile before).
    QCOMPARE(items(session.list(Option::VideoBitrate)), bitrates);
    QCOMPARE(items(session.list(Option::SampleRate)), rates);
    QCOMPARE(session.text(Option::VideoBitrate), QStringLiteral("1000"));
    QCOMPARE(session.text(Option::Resolution), QStringLiteral("640x480"));
    QCOMPARE(session.profileStrings().videoCodecArgs, QStringLiteral("-vcodec device"));
    QCOMPARE(session.profileStrings().audioCodecArgs, QStringLiteral("-acodec device"));

    // An ordinary profile afterwards maps its rows to its catalogue again.
    session.OnProfileSelected(0);
    // "Bare" is row 1 of the ordinary catalogue. Its arguments appear only if the row mapping used
    // for the device profile has been dropped.
    QVERIFY(session.chooseVideoCodec(QStringLiteral("Bare")));
    QCOMPARE(session.profileStrings().videoCodecArgs, QStringLiteral("-vcodec bare"));
}

void TestProfileLoader::rowWithoutCatalogueEntryKeepsArguments()
{
    // Profile 6's preset names a video codec ("None") that its type does not offer.
    ProfileSession session(kFixtures);
    // Works without loadStartupProfile(): a first selection is enough to fill the lists.
    session.OnProfileSelected(6);
    QCOMPARE(items(session.list(Option::VideoCodec)), QStringList{"None"});
    QCOMPARE(session.profileStrings().videoCodecArgs, QStringLiteral("-vn"));
    // The choice succeeds because the row exists in the list. With no catalogue entry behind it
    // there are no arguments to take over, so the preset's "-vn" has to remain.
    QVERIFY(session.chooseVideoCodec(QStringLiteral("None")));
    QCOMPARE(session.profileStrings().videoCodecArgs, QStringLiteral("-vn"));
    QCOMPARE(items(session.list(Option::FrameRate)), QStringList{"N/A"});
    QCOMPARE(items(session.list(Option::Resolution)), QStringList{"n/a"});
}

void TestProfileLoader::dataFileProblemsReachTheUserOncePerFile()
{
    QTemporaryDir dir;
    QVERIFY(copyFixtures(dir.path()));
    QVERIFY(QFile::remove(dir.path() + QStringLiteral("/presets/movie.xml")));
    ProfileSession session(dir.path());
    QSignalSpy problems(&session, &ProfileSession::dataFileProblem);

    session.loadStartupProfile();
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.at(0).at(0).toString().contains(dir.path() +
                                                     QStringLiteral("/presets/movie.xml")));
    // The catalogue still filled the lists.
    QCOMPARE(session.text(Option::VideoCodec), QStringLiteral("Pictures"));

    // Both steps need the preset that is gone, yet the count stays at 1, because its file has been
    // reported already.
    session.OnProfileSelected(0);
    session.chooseVideoCodec(QStringLiteral("Bare"));
    QCOMPARE(problems.size(), 1);

    // The mapping is read from disk again on selection, so removing it under a running session
    // shows. Two failed selections add one message, which makes 2 for two files.
    QVERIFY(QFile::remove(dir.path() + QStringLiteral("/Mapping.xml")));
    session.OnProfileSelected(3);
    session.OnProfileSelected(6);
    QCOMPARE(problems.size(), 2);
    QVERIFY(problems.at(1).at(0).toString().contains(QStringLiteral("Mapping.xml")));
}

void TestProfileLoader::missingDefaultsLeaveOnlyThePresetValues()
{
    QTemporaryDir dir;
    QVERIFY(copyFixtures(dir.path()));
    QVERIFY(QFile::remove(dir.path() + QStringLiteral("/DefData.xml")));
    ProfileSession session(dir.path());
    session.loadStartupProfile();
    session.OnProfileSelected(3);
    QCOMPARE(items(session.list(Option::VideoCodec)), QStringList{"Device Pictures"});
    // With the defaults the list would be 500 and 1000. Without them only the preset's own value
    // is left to show.
    QCOMPARE(items(session.list(Option::VideoBitrate)), QStringList{"1000"});
    QCOMPARE(items(session.list(Option::SampleRate)), QStringList{"48000"});
    QCOMPARE(session.problems().messages().size(), 1);
}

void TestProfileLoader::workerNeverCopiesAMixOfTwoProfiles()
{
    ProfileSession session(kFixtures);
    session.OnProfileSelected(6);
    const ProfileStrings::Snapshot sound = session.profileStrings();
    session.OnProfileSelected(0);
    const ProfileStrings::Snapshot movie = session.profileStrings();
    // If both profiles gave equal strings, a mix could not be told from either, and the test would
    // prove nothing.
    QVERIFY(!(sound == movie));

    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::atomic<int> copies{0};
    // The thread uses these locals by reference, so it must be joined before they go. No check
    // that can return early may stand before the join: destroying a running std::thread ends the
    // program. The worker calls nothing but snapshot(); the rest of the session stays with the
    // main thread.
    std::thread worker([&] {
        while (!stop.load()) {
            const ProfileStrings::Snapshot s = session.strings().snapshot();
            if (!(s == sound) && !(s == movie))
                ++mixed;
            ++copies;
        }
    });
    // Even rounds select 0 and odd ones 6, so the strings change in nearly every round.
    for (int i = 0; i < 1000; ++i)
        session.OnProfileSelected(i % 2 ? 6 : 0);
    stop = true;
    worker.join();
    // Without a single copy, zero mixed ones would mean nothing.
    QVERIFY(copies.load() > 0);
    QCOMPARE(mixed.load(), 0);
}

// Runs with a QCoreApplication, so no display is needed. The .moc file has to be included because
// a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestProfileLoader)
#include "tst_profiles_loader.moc"
