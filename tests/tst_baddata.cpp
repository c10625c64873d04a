// The program's own files damaged: each data file missing, empty, cut short or stripped to
// its root, in a copy of the data folder the window is started over; and a settings file
// with values of the wrong type. The window must start, name the broken file and where it
// is broken, and keep working with whatever does not depend on it.
#include <QProcess>
#include <QStandardPaths>

#include "MainWindowRig.h"
#include "ProgramRun.h"
#include "cli/UserProfileValueCheck.h"
#include "profiles/ProfileGallery.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"
#include "profiles/UserProfileApplier.h"
#include "profiles/UserProfiles.h"
#include "skin/VisualManager.h"
#include "update/UpdateChecker.h"

// Each _data() slot fills the table for the test of the same name, which runs once per row. All
// rows share m_rig, so cleanup(), which Qt Test calls after every row, failed ones too, has to
// close the window before the next row opens its own.
class TestBadData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void brokenDataFile_data();
    void brokenDataFile();
    void settingsOfTheWrongType_data();
    void settingsOfTheWrongType();
    void hostileSavedProfile_data();
    void hostileSavedProfile();

private:
    void pick(int profile);
    MainWindowRig m_rig;
};

void TestBadData::initTestCase()
{
    // Has to come before a path is asked for: from here on Qt's writable standard locations are
    // test folders instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QFileInfo::exists(ProfileSession::defaultDataFolder() +
                              QStringLiteral("/Mapping.xml")));
}

void TestBadData::cleanup()
{
    m_rig.close();
}

void TestBadData::pick(int profile)
{
    // Sends the gallery's own signal instead of calling the window, so that the window's
    // connection to its gallery is tested along with the loading.
    Q_EMIT ControlRegistry::find<ProfileGallery>(m_rig.window.get(), MainIds::ProfileBar)
            ->profileSelected(profile);
}

void TestBadData::brokenDataFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("reveal"); // the profile whose choice reads the file; -1: start-up does
    QTest::addColumn<int>("unaffected"); // a profile that does not need the file; -1: none
    // The start of what the box says after the file's path, not the full sentence.
    QTest::addColumn<QString>("problem");

    struct File
    {
        const char *name;
        int reveal;
        int unaffected;
        const char *rootOnly;
        const char *rootOnlyProblem;
    };
    // The last two columns hold a document that is well-formed but has nothing below its root, and
    // the first thing the program then misses. With six kinds of damage for each of the five files
    // this makes 30 rows.
    const File files[] = {
            {"Mapping.xml", -1, -1, "<MAPPING/>", "has no element <ID0>"},
            {"OptionData.xml", -1, 6, "<OPTIONDATA/>", "has no profile type named \"AVI\""},
            {"DefData.xml", 6, 1, "<DEFDATA/>", "has no <VIDEO>"},
            {"presets/avi.xml", -1, 1, "<PRESET/>", "has no <NAME>"},
            {"presets/ipod_classic.xml", 6, 0, "<PRESET/>", "has no <NAME>"},
    };
    for (const File &f : files) {
        const auto row = [&](const char *damage, const QString &problem) {
            QTest::addRow("%s %s", f.name, damage)
                    << QString::fromLatin1(f.name) << QString::fromLatin1(damage) << f.reveal
                    << f.unaffected << problem;
        };
        row("missing", QStringLiteral("cannot be opened"));
        row("empty", QStringLiteral("is empty"));
        // Ends before the line number, which depends on where half of each file falls.
        row("cut short", QStringLiteral("is not valid XML (line "));
        // The damage here is the replacement text itself; the test knows it by its leading '<'.
        row(f.rootOnly, QString::fromLatin1(f.rootOnlyProblem));
        // A few hundred KB that used to run the parser out of stack; and more than is read.
        row("nested 40,000 deep", QStringLiteral("nests its elements too deeply"));
        row("grown past 4 MB", QStringLiteral("is too large"));
    }
}

void TestBadData::brokenDataFile()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(int, reveal);
    QFETCH(int, unaffected);
    QFETCH(QString, problem);

    QTemporaryDir copy;
    QVERIFY(copyFolder(ProfileSession::defaultDataFolder(), copy.path()));
    const QString path = copy.filePath(file);
    QFile target(path);
    QVERIFY(target.open(QIODevice::ReadWrite));
    // Opening for reading and writing leaves the content in place, so it can be read before the
    // file is emptied.
    const QByteArray whole = target.readAll();
    target.resize(0);
    // "empty" and "missing" match no branch: the file stays at zero bytes, and the missing one is
    // deleted after it is closed. For the nested case the search skips the declaration's "?>" and
    // inserts after the next '>', adding 40,000 tags of 3 bytes, 120,000 in all, none of them
    // closed. The grown case adds 5 MB of line ends, so it is past 4 MB however small the file
    // was.
    if (damage == QLatin1String("cut short"))
        target.write(whole.left(whole.size() / 2));
    else if (damage == QLatin1String("nested 40,000 deep"))
        target.write(QByteArray(whole).insert(whole.indexOf('>', whole.indexOf("?>") + 2) + 1,
                                              QByteArray("<x>").repeated(40000)));
    else if (damage == QLatin1String("grown past 4 MB"))
        target.write(whole + QByteArray(5 * 1024 * 1024, '\n'));
    else if (damage.startsWith(QLatin1Char('<')))
        target.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + damage.toUtf8() + '\n');
    target.close();
    if (damage == QLatin1String("missing"))
        QVERIFY(QFile::remove(path));

    QVERIFY(m_rig.open(copy.path()));
    // With -1 the start itself has to bring up the box, so nothing is picked before waiting for
    // it.
    if (reveal >= 0)
        pick(reveal);
    QVERIFY(m_rig.boxes->waitForCount(1));
    const MessageBoxWatcher::Seen box = m_rig.boxes->seen().first();
    // Both texts go in with one arg() call, so a '%' in the path is not taken for a place marker.
    QVERIFY2(box.text.startsWith(QStringLiteral("The data file \"%1\" %2").arg(path, problem)),
             qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(box.owned);
    QVERIFY(m_rig.window->isVisible());

    // Said once, not at every turn; and what does not need the file works as always.
    if (reveal >= 0)
        pick(0);
    // Leaves the broken profile and comes back to it, which must not report again. For DefData.xml
    // the picks are 6 (the box), 0, 6 and then 1, whose seven option texts must all be filled; for
    // Mapping.xml there is just a pick of 0, twice nothing else being expected to work.
    pick(reveal >= 0 ? reveal : 0);
    if (unaffected >= 0) {
        pick(unaffected);
        const ProfileSession::OptionTexts texts = m_rig.window->profiles().texts();
        for (const QString &text :
             {texts.videoCodec, texts.resolution, texts.videoBitrate, texts.frameRate,
              texts.audioCodec, texts.audioBitrate, texts.sampleRate})
            QVERIFY(!text.isEmpty());
    }
    // A box for a second report would be open (and answered) before this returns.
    QCoreApplication::processEvents();
    // Counted at the very end, so it covers the start and every pick above.
    QCOMPARE(m_rig.boxes->count(), 1);
}

void TestBadData::settingsOfTheWrongType_data()
{
    QTest::addColumn<QByteArray>("fileText");
    // What the window must use: the hue as it is, and "satu" as the setting's raw number, which
    // the test converts before comparing.
    QTest::addColumn<double>("hue");
    QTest::addColumn<int>("satu");
    QTest::addColumn<bool>("checksAtStart");
    QTest::addColumn<bool>("defaultFolder");

    // Only the two numbers fall back, to 32 and 88. Update=0 and the folder are proper values and
    // must survive beside the bad ones.
    QTest::newRow("words for numbers")
            << QByteArray("[General]\nHUE=red\nSatu=lots\nUpdate=0\nRecordDir=/kept/as/typed\n")
            << 32.0 << 88 << false << false;
    // QSettings reads an unquoted comma as a list, so neither HUE nor RecordDir is a single value
    // here, and @Invalid() is its notation for no value. All four settings fall back.
    QTest::newRow("lists and nothing")
            << QByteArray("[General]\nHUE=1, 2\nSatu=\nUpdate=@Invalid()\nRecordDir=a, b\n") << 32.0
            << 88 << true << true;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int: the plain
    // literal would have a wider type than the column. As an Update value it is simply not 0, so
    // the check stays on.
    QTest::newRow("numbers at the ends of their type")
            << QByteArray("[General]\nHUE=2147483647\nSatu=-2147483648\nUpdate=-2147483648\n")
            << 2147483647.0 << -2147483647 - 1 << true << true;
    // The length is given because the text holds a zero byte, at which the constructor would
    // otherwise stop after two bytes.
    QTest::newRow("not an INI file at all")
            << QByteArray("\xff\xfe\x00[\x01=\x02\n\x7f", 10) << 32.0 << 88 << true << true;
}

void TestBadData::settingsOfTheWrongType()
{
    QFETCH(QByteArray, fileText);
    QFETCH(double, hue);
    QFETCH(int, satu);
    QFETCH(bool, checksAtStart);
    QFETCH(bool, defaultFolder);

    QVERIFY(m_rig.open(ProfileSession::defaultDataFolder(), fileText));
    const VisualManager &look = m_rig.window->visualManager();
    QVERIFY(look.isApplied());
    QCOMPARE(look.hue(), hue);
    // Sent through the program's own conversion, so this checks which setting was used, not how it
    // is converted.
    QCOMPARE(look.saturation(), VisualManager::saturationFromSetting(satu));
    QVERIFY(look.palette().color(QPalette::Highlight).isValid());
    QCOMPARE(m_rig.window->updateChecker().isStartupCheckPending(), checksAtStart);
    QCOMPARE(m_rig.outputBox()->text(),
             defaultFolder ? SettingsStore::defaultRecordDir() : QStringLiteral("/kept/as/typed"));
    // Unlike a broken data file, a bad setting is replaced without a word to the user.
    QCOMPARE(m_rig.boxes->count(), 0);

    // Closing writes well-formed values back, which the next start reads as they are.
    m_rig.window->OnCloseButton();
    QTRY_VERIFY(!m_rig.window->isVisible());
    m_rig.settings->save();
    // A second store reads the file afresh, so the values compared below have been through the
    // disk and are not the ones still in memory.
    SettingsStore again(m_rig.settingsPath());
    again.load();
    QCOMPARE(again.hue(), m_rig.settings->hue());
    // Compared with the row's raw number: what is saved must be the setting, not the converted
    // saturation the window shows.
    QCOMPARE(again.saturation(), satu);
    QCOMPARE(again.recordDir(), m_rig.outputBox()->text());
}

void TestBadData::hostileSavedProfile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");
    // Both rows close every element they open, so depth or size is the one thing wrong with them.
    const QByteArray start = "<?xml version=\"1.0\"?>\n<PRESET>\n<MYPROFILE>";
    // 40,000 opening tags of 3 bytes and as many closing ones of 4 make 280,000 bytes, far below 4
    // MB, so the depth limit has to catch it.
    QTest::newRow("nested 40,000 deep")
            << start + QByteArray("<x>").repeated(40000) + QByteArray("</x>").repeated(40000) +
                       "</MYPROFILE></PRESET>\n"
            << "nests its elements too deeply";
    // Blanks after the root are legal XML; the 5 MB of them trip the size limit alone.
    QTest::newRow("grown past 4 MB")
            << start + "</MYPROFILE></PRESET>\n" + QByteArray(5 * 1024 * 1024, ' ')
            << "is too large";
}

void TestBadData::hostileSavedProfile()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);

    // A profile of the user's own beside it, which still comes up.
    ProfileSession session(ProfileSession::defaultDataFolder());
    session.loadStartupProfile();
    session.OnProfileSelected(ProfileNames::find("MP4"));
    QString why;
    // Built from a live session with MP4 chosen, so the good file is one the program itself would
    // write. capture() gives no profile on failure, and the reason is then in why.
    const std::optional<UserProfile> kept =
            UserProfileApplier(ProfileSession::defaultDataFolder(), userProfileValueProblem)
                    .capture(session, QStringLiteral("Kept"), &why);
    QVERIFY2(kept, qPrintable(why));
    // The window reads the profiles of this process's own data folder; the program started
    // below those of the folder it is given.
    QTemporaryDir programData;
    const QString windowFolder = UserProfiles::defaultFolder();
    const QString programFolder = programData.filePath(QStringLiteral("Cindervale/profiles"));
    // Set up before the folder is filled, because a failing QVERIFY returns from the test at once;
    // a hostile file left behind would be there for the next window to read.
    const auto cleanUp = qScopeGuard([&] { QDir(windowFolder).removeRecursively(); });
    for (const QString &folder : {windowFolder, programFolder}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(kept->write(folder + QStringLiteral("/kept.xml"), &why));
        QFile hostile(folder + QStringLiteral("/hostile.xml"));
        QVERIFY(hostile.open(QIODevice::WriteOnly));
        QCOMPARE(hostile.write(text), text.size());
    }

    // The window starts, names the file and lists what it could read.
    QVERIFY(m_rig.open());
    QVERIFY(m_rig.boxes->waitForCount(1));
    const QString hostilePath = QDir::toNativeSeparators(windowFolder + "/hostile.xml");
    QVERIFY2(m_rig.boxes->texts().first().startsWith(
                     QStringLiteral("The profile file \"%1\" %2").arg(hostilePath, problem)),
             qPrintable(m_rig.boxes->texts().first()));
    // The exact list: the hostile profile must not show up half read, nor keep the good one out.
    QCOMPARE(ControlRegistry::find<ProfileGallery>(m_rig.window.get(), MainIds::ProfileBar)
                     ->userProfiles(),
             QStringList{"Kept"});
    QVERIFY(m_rig.window->isVisible());

    // The program's list of profiles: every one, the user's that reads, the other named.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Test mode holds for this process alone, so the child is pointed to its own folder through
    // the environment. The rest of the environment is passed on unchanged.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), programData.path());
    program.setProcessEnvironment(environment);
    program.start(ProgramRun::program(),
                  {QStringLiteral("--list-profiles")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // One unreadable profile is no failure of the listing: the exit code stays 0, the list goes to
    // standard output and the complaint to standard error.
    QCOMPARE(program.exitCode(), 0);
    const QStringList lines =
            QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One line for each built-in profile and one for "Kept", which comes last with "-" in its
    // first column. A line for the hostile file would make the count one too high.
    QCOMPARE(lines.size(), ProfileNames::count + 1);
    QVERIFY2(lines.last().startsWith(QStringLiteral("-\tKept\t")), qPrintable(lines.last()));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("\"%1\" %2")
                                  .arg(QDir::toNativeSeparators(programFolder + "/hostile.xml"),
                                       problem)),
             qPrintable(err));
}

QTEST_MAIN(TestBadData)
#include "tst_baddata.moc"
