// Profiles of the user's own without widgets, over the shipped data files: saved, read back by a
// new session as after a restart, applied, renamed, deleted, exported and imported; names of
// every kind; broken files and profiles that no longer make sense refused whole.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "cli/UserProfileValueCheck.h"
#include "platform/PlatformPaths.h"
#include "profiles/OptionList.h"
#include "profiles/PresetValues.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileSession.h"
#include "profiles/UserProfile.h"
#include "profiles/UserProfileApplier.h"
#include "profiles/UserProfiles.h"

using Option = ProfileSession::Option;
using Typed = QList<std::pair<int, QString>>; // an Option as int, and the text typed into it
// Lets a Typed travel through the test tables, whose columns need a known meta type. The alias
// also keeps the comma of std::pair<int, QString> out of the macro's argument list, where it would
// split the type in two.
Q_DECLARE_METATYPE(Typed)

namespace {

QString dataFolder()
{
    return ProfileSession::defaultDataFolder();
}

// Built anew on each call, with the same value check for all tests. A test that changes the data
// passes its own copied folder, so that profiles are judged against that copy and not against the
// shipped files.
UserProfileApplier applier(const QString &folder = dataFolder())
{
    return UserProfileApplier(folder, userProfileValueProblem);
}

// The folder is captured by value because the store calls the check long after this function has
// returned. A store built without a check still refuses bad names but does not compare its
// profiles with the data.
UserProfiles::Check checkOver(const QString &folder = dataFolder())
{
    return [folder](const UserProfile &profile) { return applier(folder).problem(profile); };
}

// Everything a session shows: the profile, each list's entries and selection and text, and
// the three strings.
QStringList stateOf(const ProfileSession &session)
{
    QStringList state{QString::number(session.currentProfile())};
    // Casts 0 to 6 to Option, so a comparison of two states covers just these seven lists. An
    // option added beyond them would go unnoticed until the bound is raised.
    for (int o = 0; o < 7; ++o) {
        const OptionList &list = session.list(Option(o));
        state << QString::number(list.selectedRow()) << list.currentText();
        for (int row = 0; row < list.count(); ++row)
            state << list.itemText(row);
    }
    const ProfileStrings::Snapshot strings = session.profileStrings();
    return state << strings.outputFormat << strings.videoCodecArgs << strings.audioCodecArgs;
}

// A session showing base with the codecs chosen and the texts typed, as a user leaves it.
void drive(ProfileSession &session, int base, const QString &videoCodec, const QString &audioCodec,
           const Typed &typed)
{
    // The order counts: the base comes first because the codecs on offer depend on it, and the
    // typed texts come last so that no later choice here can replace them. A failed QVERIFY
    // returns from this helper only; the test that called it runs on with the failure recorded.
    session.loadStartupProfile();
    session.OnProfileSelected(base);
    // An empty name leaves the codec that the profile itself picked, which is not the same as
    // choosing that codec again in the list.
    if (!videoCodec.isEmpty())
        QVERIFY(session.chooseVideoCodec(videoCodec));
    if (!audioCodec.isEmpty())
        QVERIFY(session.chooseAudioCodec(audioCodec));
    for (const auto &[option, text] : typed)
        QVERIFY(session.typeText(Option(option), text));
}

// Captures from a session of its own over the shipped data. QVERIFY cannot be used here because it
// expands to a return without a value, so a refusal is only logged and the caller gets a default
// profile, which then shows up in its own checks.
UserProfile captured(const QString &name, int base, const QString &videoCodec = {},
                     const QString &audioCodec = {}, const Typed &typed = {})
{
    ProfileSession session(dataFolder());
    drive(session, base, videoCodec, audioCodec, typed);
    QString why;
    const std::optional<UserProfile> profile = applier().capture(session, name, &why);
    if (!profile)
        qWarning("%s", qPrintable(why));
    return profile.value_or(UserProfile{});
}

// Looks at hidden files and subfolders too, so a leftover temporary file or a file written one
// level too deep changes the result. The paths are relative and sorted so that two calls can be
// compared directly; a folder that does not exist gives an empty list.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A file that cannot be opened and a file with nothing in it both give an empty array. Callers
// that search the text, such as replaceIn, then fail because nothing is found.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder must exist already, since opening a file does not create one. A write that takes
// fewer bytes than given counts as a failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A copy of the shipped data that a test may change.
bool copyData(const QString &to)
{
    QDirIterator it(dataFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString target = to + QLatin1Char('/') + QDir(dataFolder()).relativeFilePath(from);
        // QFile::copy does not create folders, so each target's folder is made first. It does not
        // overwrite either: the target folder has to be fresh, or the first file already there
        // makes the whole copy return false.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(from, target))
            return false;
    }
    return true;
}

// Replaces every occurrence. It returns false when the text is not there, so a test whose edit no
// longer matches the shipped data stops at the edit instead of going on with unchanged files.
bool replaceIn(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QByteArray text = readAll(path);
    if (!text.contains(from))
        return false;
    return writeAll(path, text.replace(from, to));
}

} // namespace

// QtTest runs each slot by itself, and a slot with a partner ending in _data once for each row of
// it. init runs before every one of these runs, so no test or row sees the files of another, and a
// new test can rely on an empty store.
class TestMyProfiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void roundTripsThroughARestart_data();
    void roundTripsThroughARestart();
    void savedFileIsAPresetOfTheProgram();
    void textsComeBackExactly_data();
    void textsComeBackExactly();
    void namesOfEveryKind_data();
    void namesOfEveryKind();
    void refusesNames_data();
    void refusesNames();
    void renameAndDelete();
    void savingOverAName();
    void exportAndImport();
    void cutFilesAreRefused();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void refusesWhatNoLongerMakesSense_data();
    void refusesWhatNoLongerMakesSense();
    void codecGoneFromTheData();
    void codecArgumentsFollowTheData();
    void codecChosenAgainKeepsItsArguments();
    void captureRefusesWhatCannotBeSaved();
    void neverWritesIntoTheProgramFolder();

private:
    // Held by pointer so that init can replace it. Replacing it deletes the previous folder with
    // its contents, and the last one goes with the test object.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Only a path: the folder does not exist until a store saves into it or a test creates it. It
    // lies one level below the temporary folder, so exported or broken files written beside it are
    // not taken for stored profiles.
    QString store() const { return m_folder->filePath(QStringLiteral("profiles")); }
};

void TestMyProfiles::initTestCase()
{
    // Has to come before anything asks for the default profile folder. In test mode the standard
    // locations lead to separate test folders, so the profiles of whoever runs the tests stay
    // untouched.
    QStandardPaths::setTestModeEnabled(true);
    // Without the mapping file no profile can be loaded. A failure here makes QtTest skip the test
    // functions, which tells more than a failure in each of them.
    QVERIFY(QFileInfo::exists(ProfileReaders::mappingPath(dataFolder())));
}

void TestMyProfiles::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestMyProfiles::roundTripsThroughARestart_data()
{
    // The rows give a profile number, then the codecs to choose, where empty means leave the
    // profile's pick, then the texts to type in the order given. They mix values from the lists,
    // free text such as "640X480" and sound that is switched off.
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<Typed>("typed");
    const int res = int(Option::Resolution), vbr = int(Option::VideoBitrate),
              fps = int(Option::FrameRate), abr = int(Option::AudioBitrate),
              sr = int(Option::SampleRate);
    QTest::newRow("MP4 as picked") << 1 << "" << "" << Typed{};
    QTest::newRow("MP4, other codecs, typed values")
            << 1 << "MPEG-4" << "MP3" << Typed{{vbr, "900"}, {res, "640X480"}, {sr, "22050"}};
    QTest::newRow("AVI, H.264 and AC-3, values from the lists")
            << 0 << "H.264" << "AC-3" << Typed{{fps, "25"}, {abr, "192"}};
    QTest::newRow("AVI without sound") << 0 << "" << "Disable Audio" << Typed{};
    QTest::newRow("device, typed rate") << 7 << "" << "" << Typed{{fps, "24"}};
    QTest::newRow("device, its codec chosen again") << 12 << "H.264 (Main 3.1)" << "" << Typed{};
    QTest::newRow("WebM in words") << 26 << "AV1" << ""
                                   << Typed{{vbr, "Quality: high"}, {res, "Up to 1280x720"},
                                            {fps, "Up to 30"}};
    QTest::newRow("Fit to size, a bare number") << 38 << "" << "" << Typed{{vbr, "8"}};
    QTest::newRow("sound only") << 29 << "" << "ALAC (lossless)" << Typed{{sr, "48000"}};
}

void TestMyProfiles::roundTripsThroughARestart()
{
    QFETCH(int, base);
    QFETCH(QString, videoCodec);
    QFETCH(QString, audioCodec);
    QFETCH(Typed, typed);

    // Declared outside the block below because they are all that is carried over by memory. The
    // session and the store of the first half are destroyed at its end, so the second half can
    // know the profile only from the file.
    QStringList savedState;
    ProfileSession::OptionTexts savedTexts;
    ProfileStrings::Snapshot savedStrings;
    bool copiesVideo = false, copiesAudio = false;
    {
        ProfileSession session(dataFolder());
        drive(session, base, videoCodec, audioCodec, typed);
        savedTexts = session.texts();
        savedStrings = session.profileStrings();
        // Recorded as well as the texts because equal codec names do not settle it: a codec may be
        // the preset's own or the same one chosen by hand, and the arguments can differ between
        // the two.
        copiesVideo = session.usesPresetVideo();
        copiesAudio = session.usesPresetAudio();
        QString why;
        const std::optional<UserProfile> profile = applier().capture(session, "Mine", &why);
        QVERIFY2(profile, qPrintable(why));
        UserProfiles profiles(store(), checkOver());
        QVERIFY2(profiles.save(*profile, false, &why), qPrintable(why));
    }

    // A restart: a new session and a new store over the same folder.
    ProfileSession session(dataFolder());
    session.loadStartupProfile();
    // Puts a profile on show that no row uses, so the comparisons below pass only if apply really
    // switches back to the saved base.
    session.OnProfileSelected(4);
    UserProfiles profiles(store(), checkOver());
    QCOMPARE(profiles.names(), QStringList{"Mine"});
    // Saved as "Mine" and looked up as "mine": names are matched without regard to letter case.
    const std::optional<UserProfile> profile = profiles.find("mine");
    QVERIFY(profile);
    QString why;
    QVERIFY2(applier().apply(*profile, session, &why), qPrintable(why));
    QCOMPARE(session.currentProfile(), base);
    QCOMPARE(session.texts(), savedTexts);
    QCOMPARE(session.profileStrings(), savedStrings);
    // Streams that fit are copied exactly when they were before.
    QCOMPARE(session.usesPresetVideo(), copiesVideo);
    QCOMPARE(session.usesPresetAudio(), copiesAudio);
    // Reading the folder back must not have reported a file as broken or put one aside.
    QVERIFY(profiles.takeProblems().isEmpty());
}

void TestMyProfiles::savedFileIsAPresetOfTheProgram()
{
    const UserProfile profile = captured("Preset", 1, "MPEG-4", "MP3",
                                         {{int(Option::Resolution), "640x480"}});
    UserProfiles profiles(store());
    QString why;
    QVERIFY2(profiles.save(profile, false, &why), qPrintable(why));
    const QStringList files = filesIn(store());
    QCOMPARE(files.size(), 1);
    PresetValues preset;
    // Reads the file with the reader for the program's own presets, not with UserProfile, so the
    // shared part of the format has to stay as that reader expects it. The store chooses the file
    // name, which is why it is taken from the listing.
    QVERIFY(ProfileReaders::ReadPreset(store() + '/' + files.first(), &preset));
    QCOMPARE(preset.outputFormat, QStringLiteral("mp4"));
    QCOMPARE(preset.videoCodec, QStringLiteral("MPEG-4"));
    QCOMPARE(preset.videoCodecArgs, profile.strings.videoCodecArgs);
    QCOMPARE(preset.resolution, QStringLiteral("640x480"));
    QCOMPARE(preset.audioCodec, QStringLiteral("MP3"));
    QCOMPARE(preset.audioBitrate, profile.texts.audioBitrate);
}

void TestMyProfiles::textsComeBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blanks around") << "  900 ";
    QTest::newRow("two blanks inside") << "Up to  30";
    // XML readers turn a literal carriage return into a line feed, so this row passes only if
    // toXml writes the character in an escaped form.
    QTest::newRow("tab and line break") << "a\tb\nc\r";
    QTest::newRow("markup") << "<b>&amp;</b> \"'";
    QTest::newRow("non-ASCII") << QStringLiteral("Größe 日本 😀");
    QTest::newRow("resolution without x") << "Keep   original";
    QTest::newRow("empty") << "";
}

void TestMyProfiles::textsComeBackExactly()
{
    QFETCH(QString, text);
    // The text is put straight into the captured profile, since capture would refuse some of these
    // values. Only toXml and fromXml are tested here, in memory, with no store and no check of the
    // values.
    UserProfile profile = captured("Exact", 1);
    profile.texts.resolution = text;
    profile.texts.frameRate = text;
    profile.strings.videoCodecArgs = text;
    QString detail;
    const std::optional<UserProfile> back = UserProfile::fromXml(profile.toXml(), &detail);
    QVERIFY2(back, qPrintable(detail));
    QCOMPARE(*back, profile);
}

void TestMyProfiles::namesOfEveryKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quotes") << R"(My "web" clips)";
    QTest::newRow("markup") << "A & B <c> d>e";
    QTest::newRow("dots and brackets") << "phone (old) ... [2] {x}";
    QTest::newRow("non-ASCII") << QStringLiteral("Ünïcødé 日本語 😀");
    // Holds a device name reserved on Windows and characters that file systems there forbid. The
    // row with two dots below would mean the parent folder if it were used as a path unchanged.
    QTest::newRow("file-system words") << "CON: *?|.xml";
    QTest::newRow("dots") << "..";
    QTest::newRow("two blanks inside") << "two  blanks";
    // Exactly the longest name allowed; refusesNames tries one character more. Each of these
    // letters takes two bytes in UTF-8, so the limit has to count characters, and the file name
    // must not simply grow with the encoded text.
    QTest::newRow("longest") << QString(UserProfile::maxNameLength, QChar(0x00e9));
}

void TestMyProfiles::namesOfEveryKind()
{
    QFETCH(QString, name);
    UserProfiles profiles(store(), checkOver());
    QString why;
    QVERIFY2(profiles.save(captured(name, 1), false, &why), qPrintable(why));
    QCOMPARE(profiles.names(), QStringList{name});
    QVERIFY(profiles.find(name));
    QCOMPARE(profiles.find(name)->name, name);
    // One file, right in the folder, whatever the name holds.
    const QStringList files = filesIn(store());
    QCOMPARE(files.size(), 1);
    QVERIFY2(!files.first().contains('/'), qPrintable(files.first()));
    QVERIFY(files.first().endsWith(".xml"));
    // A second name that only differs in characters a file name cannot hold has its own file.
    const QString other = QString(name).replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    if (other.compare(name, Qt::CaseInsensitive) != 0) {
        QVERIFY2(profiles.save(captured(other, 0), false, &why), qPrintable(why));
        QCOMPARE(filesIn(store()).size(), 2);
        // The two profiles were captured from different bases, 1 and 0, so a mix-up of their files
        // shows here even though both names are found.
        QCOMPARE(profiles.find(name)->baseProfile, 1);
        QCOMPARE(profiles.find(other)->baseProfile, 0);
    }
}

void TestMyProfiles::refusesNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Each message is only a part of the full text and has to turn up in all three places that
    // take a name: capture, save and rename.
    QTest::newRow("empty") << "" << "Please type a name";
    QTest::newRow("blanks") << "   " << "Please type a name";
    QTest::newRow("tab") << "a\tb" << "control characters";
    QTest::newRow("line break") << "a\nb" << "control characters";
    QTest::newRow("blank at the end") << "name " << "begin or end with a blank";
    QTest::newRow("too long") << QString(UserProfile::maxNameLength + 1, 'n') << "too long";
    QTest::newRow("slash") << "phone/tablet" << R"(cannot hold "/" or "\")";
    // Typed in small letters but quoted as "MP4" in the message: the comparison ignores letter
    // case and the answer uses the program's spelling.
    QTest::newRow("backslash") << R"(phone\tablet)" << R"(cannot hold "/" or "\")";
    QTest::newRow("a caption of the program's")
            << "mp4" << R"("MP4" is the name of one of the program's profiles.)";
    QTest::newRow("a caption with blanks")
            << "IPHONE & IPAD" << R"("iPhone & iPad" is the name of one of the program's profiles.)";
    QTest::newRow("a number") << "7" << "cannot be a number alone";
    // No profile has this number, yet the name is refused like "7" above: the rule is about the
    // form of the name, not about which numbers are in use.
    QTest::newRow("a number the program has not") << "120" << "cannot be a number alone";
}

void TestMyProfiles::refusesNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    UserProfiles profiles(store());
    UserProfile profile = captured("Fine", 1);
    QString why;
    // No profile is loaded into this session first. The message expected is still the one about
    // the name, so capture has to judge the name before it complains of anything else.
    QVERIFY(!applier().capture(ProfileSession(dataFolder()), name, &why));
    QVERIFY2(why.contains(message), qPrintable(why));
    // Sets the name directly, past the check in capture, so that save has to refuse it by itself.
    // The message is cleared next, or the one left by capture could pass for the answer of save.
    profile.name = name;
    why.clear();
    QVERIFY(!profiles.save(profile, false, &why));
    QVERIFY2(why.contains(message), qPrintable(why));
    QVERIFY(filesIn(store()).isEmpty());
    QVERIFY(profiles.save(captured("Fine", 1), false, &why));
    QVERIFY(!profiles.rename("Fine", name, &why));
    QVERIFY2(why.contains(message), qPrintable(why));
    QCOMPARE(profiles.names(), QStringList{"Fine"});
}

void TestMyProfiles::renameAndDelete()
{
    UserProfiles profiles(store());
    QString why;
    const UserProfile first = captured("First", 1, "MPEG-4");
    QVERIFY(profiles.save(first, false, &why));
    QVERIFY(profiles.save(captured("Second", 3), false, &why));
    QCOMPARE(profiles.names(), (QStringList{"First", "Second"}));

    QVERIFY2(profiles.rename("First", "Zeta & <Co>", &why), qPrintable(why));
    QCOMPARE(profiles.names(), (QStringList{"Second", "Zeta & <Co>"}));
    UserProfile renamed = first;
    renamed.name = "Zeta & <Co>";
    // A new store over the same folder reads the file instead of anything kept in memory.
    // Comparing whole profiles shows that a rename changes the name and nothing else, and the file
    // count after it that the old file is gone.
    QCOMPARE(*UserProfiles(store()).find("zeta & <co>"), renamed);
    QCOMPARE(filesIn(store()).size(), 2);

    // Another profile's name is taken; another letter case of its own is not.
    QVERIFY(!profiles.rename("Second", "ZETA & <CO>", &why));
    QVERIFY2(why.contains("exists already"), qPrintable(why));
    // Finds "Second" by "second" and renames it to "SECOND". The check for taken names has to
    // leave out the profile being renamed, or correcting the case of a name would be refused as a
    // clash with itself.
    QVERIFY2(profiles.rename("second", "SECOND", &why), qPrintable(why));
    QCOMPARE(profiles.names(), (QStringList{"SECOND", "Zeta & <Co>"}));
    QVERIFY(!profiles.rename("Third", "Fourth", &why));
    QVERIFY2(why.contains("There is no profile named \"Third\""), qPrintable(why));

    QVERIFY2(profiles.remove("zeta & <co>", &why), qPrintable(why));
    QCOMPARE(profiles.names(), QStringList{"SECOND"});
    QVERIFY(!profiles.remove("Zeta & <Co>", &why));
    QVERIFY(profiles.remove("SECOND", &why));
    QVERIFY(filesIn(store()).isEmpty());
}

void TestMyProfiles::savingOverAName()
{
    UserProfiles profiles(store());
    QString why;
    QVERIFY(profiles.save(captured("Clips", 1), false, &why));
    const UserProfile other = captured("CLIPS", 0);
    // Without the overwrite flag a name that differs only in case is a clash, and the message
    // quotes the stored spelling "Clips", not the new one. With the flag set below, contents and
    // spelling are both replaced and one file remains.
    QVERIFY(!profiles.save(other, false, &why));
    QVERIFY2(why.contains("A profile named \"Clips\" exists already"), qPrintable(why));
    QCOMPARE(profiles.find("Clips")->baseProfile, 1);
    QVERIFY(profiles.save(other, true, &why));
    QCOMPARE(profiles.names(), QStringList{"CLIPS"});
    QCOMPARE(*profiles.find("clips"), other);
    QCOMPARE(filesIn(store()).size(), 1);
}

void TestMyProfiles::exportAndImport()
{
    UserProfiles profiles(store(), checkOver());
    QString why;
    const UserProfile web = captured(QStringLiteral("Web \"ü\" & <co>"), 26, "AV1", "",
                                     {{int(Option::VideoBitrate), "Quality: low (small file)"}});
    QVERIFY(profiles.save(web, false, &why));
    const QString exported = m_folder->filePath("out/web.xml");
    QVERIFY(QDir().mkpath(m_folder->filePath("out")));
    // The profile is found by its name in capitals, though the name holds quotes, markup
    // characters and a non-ASCII letter. The target folder was made by the test beforehand.
    QVERIFY2(profiles.exportTo(web.name.toUpper(), exported, &why), qPrintable(why));
    QVERIFY(!profiles.exportTo("Nothing", exported, &why));

    // Into another user's store: under its own name.
    UserProfiles elsewhere(m_folder->filePath("elsewhere"), checkOver());
    // On a refusal value_or puts the reason in place of the name, so the failed comparison prints
    // why the import was turned down.
    QCOMPARE(elsewhere.import(exported, &why).value_or("refused: " + why), web.name);
    QCOMPARE(*elsewhere.find(web.name), web);

    // Into a store that has the name: a free name, the first one kept as it was.
    QCOMPARE(profiles.import(exported, &why).value_or(why), web.name + " (2)");
    QCOMPARE(profiles.import(exported, &why).value_or(why), web.name + " (3)");
    QCOMPARE(profiles.names(), (QStringList{web.name, web.name + " (2)", web.name + " (3)"}));
    // Sets the name back before comparing, since the number added to it is the one difference
    // allowed between an imported copy and its source.
    UserProfile copy = *profiles.find(web.name + " (3)");
    copy.name = web.name;
    QCOMPARE(copy, web);

    // A name at the longest keeps room for its number.
    const QString longest(UserProfile::maxNameLength, 'L');
    QVERIFY(profiles.save(captured(longest, 1), false, &why));
    QVERIFY(profiles.exportTo(longest, exported, &why));
    const QString second = profiles.import(exported, &why).value_or(why);
    // The suffix " (2)" takes 4 characters, so the name is cut to maxNameLength - 4 and the result
    // is again exactly maxNameLength long. Appending without cutting would give a name that the
    // store's own rule refuses.
    QCOMPARE(second, QString(UserProfile::maxNameLength - 4, 'L') + " (2)");
}

void TestMyProfiles::cutFilesAreRefused()
{
    // A small profile cut at every byte: imported, and found in the folder.
    const QByteArray whole = captured("Cut", 3).toXml();
    const QString file = m_folder->filePath("cut.xml");
    UserProfiles profiles(store(), checkOver());
    QString why;
    QVERIFY(profiles.save(captured("Kept", 1), false, &why));
    const QStringList filesBefore = filesIn(store());
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const QByteArray cut = whole.left(size);
        // A cut that loses only white space at the end still leaves a complete profile, and such a
        // file must be accepted. Every shorter cut, from the empty file on, must be refused.
        const bool isWhole = cut.trimmed() == whole.trimmed();
        QVERIFY(writeAll(file, cut));
        why.clear();
        const std::optional<QString> name = profiles.import(file, &why);
        QVERIFY2(bool(name) == isWhole, qPrintable(QString::number(size)));
        if (isWhole) {
            // Removes the imported profile again so that the next cut meets the same folder; the
            // listing taken before the loop stays valid for all of them.
            QVERIFY(profiles.remove(*name, &why));
            continue;
        }
        QVERIFY2(why.startsWith("The file \"" + QDir::toNativeSeparators(file) +
                                "\" cannot be imported as a profile: it "),
                 qPrintable(why));
        QCOMPARE(filesIn(store()), filesBefore);

        // The same text found among the profiles: left out, put aside, told once.
        QVERIFY(writeAll(store() + "/cut.xml", cut));
        // Asking for the names makes the store read the folder, and that is when the bad file is
        // noticed and moved. The report is fetched afterwards, and fetching empties it, as the
        // second call below shows.
        QCOMPARE(profiles.names(), QStringList{"Kept"});
        const QStringList problems = profiles.takeProblems();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains("cut.xml\" ") &&
                         problems.first().contains("put aside as"),
                 qPrintable(problems.first()));
        // Deleted so that the file of the next round can be put aside under the same name, which
        // this line expects each time.
        QVERIFY(QFile::remove(store() + "/cut.xml.broken"));
        QCOMPARE(profiles.names(), QStringList{"Kept"});
        QVERIFY(profiles.takeProblems().isEmpty());
    }
}

void TestMyProfiles::brokenFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("detail");
    // A valid profile that most rows damage in one place only, so that the refusal can be traced
    // to that place. The details begin with a verb because they have to fit both messages: "it
    // ..." after an import and the file's name when found in the folder.
    const QByteArray good = captured("Good", 1).toXml();
    // The length is given because the text holds null bytes; without it the constructor would stop
    // at the first one.
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16)
                             << "is not valid XML";
    QTest::newRow("empty") << QByteArray() << "is empty";
    QTest::newRow("a preset of the program")
            << readAll(dataFolder() + "/presets/mp4.xml") << "has no <MYPROFILE>";
    QTest::newRow("no title") << QByteArray(good).replace("<TITLE>Good</TITLE>", "")
                              << "has no <MYPROFILE/TITLE>";
    QTest::newRow("empty title") << QByteArray(good).replace("<TITLE>Good</TITLE>",
                                                             "<TITLE>  </TITLE>")
                                 << "has a name that cannot be used";
    QTest::newRow("base not a number") << QByteArray(good).replace("<BASE>1</BASE>", "<BASE>one</BASE>")
                                       << "has no profile number";
    // Renames the opening and the closing tag together. The text stays well-formed, so the refusal
    // must come from the missing element and not from the parser.
    QTest::newRow("no sample rate") << QByteArray(good).replace("<aSrate>", "<aRate>").replace("</aSrate>", "</aRate>")
                                    << "has no <AUDIO/aSrate>";
    // 150 KB that used to run the parser out of stack, at every start.
    QTest::newRow("40,000 levels deep")
            << QByteArray(good).replace("<MYPROFILE>", "<MYPROFILE>" +
                                                               QByteArray("<x>").repeated(40000) +
                                                               QByteArray("</x>").repeated(40000))
            << "nests its elements too deeply (more than 64 levels)";
    // 5 MiB of hyphens inside a comment. XML does not allow a double hyphen there, so a strict
    // parser would object too; the message expected is the one about size, which therefore has to
    // be judged first.
    QTest::newRow("larger than any profile")
            << QByteArray(good).replace("</PRESET>",
                                        "<!--" + QByteArray(5 * 1024 * 1024, '-') + "--></PRESET>")
            << "is too large";
}

void TestMyProfiles::brokenFilesAreRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, detail);
    UserProfiles profiles(store(), checkOver());
    QString why;
    // A good profile beside the bad file shows that one broken file does not hide the others.
    // Saving it also creates the folder that the test writes into further down.
    QVERIFY(profiles.save(captured("Kept", 1), false, &why));
    const QString file = m_folder->filePath("broken.xml");
    QVERIFY(writeAll(file, text));
    const QStringList before = filesIn(store());
    QVERIFY(!profiles.import(file, &why));
    QVERIFY2(why.contains("cannot be imported as a profile: it " + detail), qPrintable(why));
    QCOMPARE(filesIn(store()), before);

    // Found among the profiles (as at every start): left out, named, put aside.
    QVERIFY(writeAll(store() + "/broken.xml", text));
    QCOMPARE(profiles.names(), QStringList{"Kept"});
    const QStringList problems = profiles.takeProblems();
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().startsWith(
                     QStringLiteral("The profile file \"%1\" %2")
                             .arg(QDir::toNativeSeparators(store() + "/broken.xml"), detail)),
             qPrintable(problems.first()));
    // The file is renamed, not deleted, so its contents stay at hand for the user.
    QVERIFY(QFileInfo::exists(store() + "/broken.xml.broken"));
}

void TestMyProfiles::refusesWhatNoLongerMakesSense_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    // Each row names one field and the value a profile might hold after the data has moved on. The
    // profile stays well-formed, so what refuses it is the comparison with the data, not the
    // reading of the file.
    QTest::newRow("video codec gone")
            << "videoCodec" << "MPEG-7"
            << R"(The video codec "MPEG-7" is no longer offered by the profile "MP4" it was made from (it offers "H.264", "MPEG-4").)";
    QTest::newRow("audio codec gone") << "audioCodec" << "Vorbis" << R"(The audio codec "Vorbis")";
    QTest::newRow("base profile gone") << "base" << "57" << "profile number 57 it was made from is no longer";
    QTest::newRow("base renumbered") << "baseCaption" << "Walkman"
                                     << R"(The profile "Walkman" it was made from is no longer)";
    QTest::newRow("base of another type") << "baseType" << "AVI"
                                          << R"(is now of the type "MP4", not "AVI")";
    QTest::newRow("base of another format") << "format" << "mkv"
                                            << R"(now makes "mp4" files, not "mkv" files)";
    QTest::newRow("value refused") << "videoBitrate" << "fast please"
                                   << R"(The video bitrate "fast please" cannot be used.)";
    QTest::newRow("empty box") << "sampleRate" << "" << "Please select sample rate.";
}

void TestMyProfiles::refusesWhatNoLongerMakesSense()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    // Starts from a valid capture and spoils one field by hand, since capture would not hand out
    // such a profile. For "base" the caption is cleared too, because the message expected there
    // names the number 57.
    UserProfile profile = captured("Old one", 1);
    if (field == "videoCodec")
        profile.texts.videoCodec = value;
    else if (field == "audioCodec")
        profile.texts.audioCodec = value;
    else if (field == "base")
        profile.baseProfile = value.toInt(), profile.baseCaption.clear();
    else if (field == "baseCaption")
        profile.baseCaption = value;
    else if (field == "baseType")
        profile.baseType = value;
    else if (field == "format")
        profile.strings.outputFormat = value;
    else if (field == "videoBitrate")
        profile.texts.videoBitrate = value;
    else if (field == "sampleRate")
        profile.texts.sampleRate = value;

    // Applying it changes nothing on show.
    ProfileSession session(dataFolder());
    // Shows a different base, 26, with a codec and a text of its own. If apply changed the profile
    // or a list before finding the problem, the state compared below would differ.
    drive(session, 26, "AV1", "", {{int(Option::FrameRate), "Up to 24"}});
    const QStringList before = stateOf(session);
    QString why;
    QVERIFY(!applier().apply(profile, session, &why));
    QVERIFY2(why.startsWith(R"(The profile "Old one" cannot be used. )"), qPrintable(why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QCOMPARE(stateOf(session), before);

    // Neither saved nor imported.
    UserProfiles profiles(store(), checkOver());
    QVERIFY(!profiles.save(profile, false, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    const QString file = m_folder->filePath("old.xml");
    // Written by toXml, so the file itself can be read and import has to refuse it for the same
    // reason as save. The store must stay empty after both.
    QVERIFY(writeAll(file, profile.toXml()));
    QVERIFY(!profiles.import(file, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY(filesIn(store()).isEmpty());
}

void TestMyProfiles::codecGoneFromTheData()
{
    // Saved while the program offered the codec; an update of the data files dropped it.
    UserProfiles profiles(store());
    QString why;
    QVERIFY(profiles.save(captured("DivX", 0, "MPEG-4 (DivX)"), false, &why));
    const QString data = m_folder->filePath("data");
    QVERIFY(copyData(data));
    QVERIFY(replaceIn(data + "/OptionData.xml", "<NAME>MPEG-4 (DivX)</NAME>",
                      "<NAME>MPEG-4 (DX50)</NAME>"));

    ProfileSession session(data);
    session.loadStartupProfile();
    session.OnProfileSelected(7);
    const QStringList before = stateOf(session);
    const std::optional<UserProfile> profile = UserProfiles(store()).find("DivX");
    QVERIFY(profile);
    QVERIFY(!applier(data).apply(*profile, session, &why));
    // The raw string needs the delimiter x because its text contains a closing bracket followed by
    // a quote, which would otherwise end it after "DivX".
    QVERIFY2(why.contains(R"x(The video codec "MPEG-4 (DivX)" is no longer offered by the profile "AVI")x"),
             qPrintable(why));
    QCOMPARE(stateOf(session), before);
    // Still listed, so the user can delete it.
    QCOMPARE(profiles.names(), QStringList{"DivX"});

    // A data folder whose mapping is broken: nothing to apply it to.
    QVERIFY(writeAll(data + "/Mapping.xml", "<MAPPING><ID0>"));
    QVERIFY(!applier(data).apply(*profile, session, &why));
    QVERIFY2(why.contains(R"(The profile "AVI" it was made from cannot be loaded. The data file)"),
             qPrintable(why));
    QCOMPARE(stateOf(session), before);
}

void TestMyProfiles::codecArgumentsFollowTheData()
{
    // The saved codec names the choice; how the encoder is asked for it is the program's.
    const UserProfile profile = captured("Args", 1, "MPEG-4");
    const QString data = m_folder->filePath("data");
    QVERIFY(copyData(data));
    QVERIFY(profile.strings.videoCodecArgs.startsWith("-vcodec mpeg4 "));
    // Looks for the saved arguments as plain bytes in the XML file. That works as long as they
    // hold no character that XML writes in escaped form, such as an ampersand.
    QVERIFY(replaceIn(data + "/OptionData.xml", profile.strings.videoCodecArgs.toUtf8(),
                      "-vcodec mpeg4 -qmin 2 -sn"));
    ProfileSession session(data);
    session.loadStartupProfile();
    QString why;
    QVERIFY2(applier(data).apply(profile, session, &why), qPrintable(why));
    // The profile still carries the old arguments, so this result can only come from the changed
    // data, looked up through the codec's name. The texts on show stay as saved.
    QCOMPARE(session.profileStrings().videoCodecArgs, QStringLiteral("-vcodec mpeg4 -qmin 2 -sn"));
    QCOMPARE(session.texts(), profile.texts);
}

void TestMyProfiles::codecChosenAgainKeepsItsArguments()
{
    // A preset that asks for its codec with arguments of its own: choosing the codec in the
    // list gives the list's arguments, and so must the saved choice.
    const QString data = m_folder->filePath("data");
    QVERIFY(copyData(data));
    // Marks the preset's arguments with "slow" while the list of codecs keeps its own. From here
    // on the word tells which of the two a session is using.
    QVERIFY(replaceIn(data + "/presets/mp4.xml", "-preset fast -movflags", "-preset slow -movflags"));
    ProfileSession session(data);
    drive(session, 1, "H.264", "", {});
    const ProfileStrings::Snapshot chosen = session.profileStrings();
    QVERIFY(!chosen.videoCodecArgs.contains("slow"));
    QString why;
    const std::optional<UserProfile> profile = applier(data).capture(session, "Chosen", &why);
    QVERIFY2(profile, qPrintable(why));
    // Selecting the profile afresh brings back the preset's own arguments, and the check below
    // proves it. Without this step apply could do nothing and the final comparison would still
    // hold.
    session.OnProfileSelected(1);
    QVERIFY(session.profileStrings().videoCodecArgs.contains("slow"));
    QVERIFY2(applier(data).apply(*profile, session, &why), qPrintable(why));
    QCOMPARE(session.profileStrings(), chosen);
}

void TestMyProfiles::captureRefusesWhatCannotBeSaved()
{
    ProfileSession session(dataFolder());
    session.loadStartupProfile();
    QString why;
    // A value Convert would refuse.
    session.typeText(Option::FrameRate, "fast");
    QVERIFY(!applier().capture(session, "Fast", &why));
    QCOMPARE(why, R"(The profile "Fast" cannot be saved. The fps "fast" cannot be used. )"
                  "Please type a frame rate from 0.5 to 240, such as 25 or 29.97, or choose "
                  "one from the list.");
    // Nothing on show.
    session.OnProfileSelected(-1);
    QVERIFY(!applier().capture(session, "None", &why));
    QVERIFY2(why.contains("belong to none of the program's profiles"), qPrintable(why));
}

void TestMyProfiles::neverWritesIntoTheProgramFolder()
{
    const QString program = PlatformPaths::programFolder();
    const QString folder = UserProfiles::defaultFolder();
    QVERIFY(!folder.isEmpty());
    // Both paths are cleaned and a slash is added, so that a neighbouring folder whose name merely
    // starts like the program's does not count as lying inside it.
    QVERIFY2(!QDir::cleanPath(folder).startsWith(QDir::cleanPath(program) + '/'), qPrintable(folder));
    QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    QVERIFY(folder.contains("/.qttest/"));

    const QStringList programFiles = filesIn(program + "/data");
    UserProfiles profiles(folder);
    QString why;
    // This is the default folder of test mode, not the temporary one, so files of an earlier run
    // may still be there. That is why saving may overwrite and why the next check counts one name
    // instead of comparing the whole list.
    QVERIFY2(profiles.save(captured("Default place", 1), true, &why), qPrintable(why));
    QVERIFY(QFileInfo::exists(folder));
    QCOMPARE(profiles.names().count("Default place"), 1);
    QVERIFY(profiles.remove("Default place", &why));
    QCOMPARE(filesIn(program + "/data"), programFiles);

    // Pointed at the program's folder (or into it), the store refuses to write.
    for (const QString &inside : {program, program + "/data/profiles"}) {
        UserProfiles wrong(inside);
        QVERIFY(!wrong.save(captured("Wrong place", 1), false, &why));
        QVERIFY2(why.contains("cannot be stored in the program's folder"), qPrintable(why));
    }
    QVERIFY(!QFileInfo::exists(program + "/data/profiles"));
    QCOMPARE(filesIn(program + "/data"), programFiles);
    // No folder at all: said so.
    UserProfiles none{QString()};
    QVERIFY(!none.save(captured("Nowhere", 1), false, &why));
    QVERIFY2(why.contains("the system names no folder"), qPrintable(why));
    QVERIFY(none.names().isEmpty());
}

QTEST_GUILESS_MAIN(TestMyProfiles)
#include "tst_profiles_mine.moc"
