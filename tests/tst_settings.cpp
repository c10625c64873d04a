// The four settings: defaults on a first start, what a stored file gives back, files whose
// values are not what they should be, and changes that outlive a program killed before its
// exit.
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/SettingsStore.h"

// Checks what the settings store reads from its file, what it falls back to and when it writes.
// Tests that load or change values use ini files of their own in one temporary folder, so none
// sees another's values. Saved values are read back through a second store or a plain QSettings
// object on the same path, not from the store that set them. For the kill test the program starts
// itself again with --store-and-wait, and main() sends that copy to storeAndWait() instead of to
// the tests.
class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void firstStartTakesDefaults();
    void savedValuesComeBack();
    void emptyOutputFolderStaysEmpty();
    void valuesOfTheWrongType_data();
    void valuesOfTheWrongType();
    void theUsersOwnStoreLivesUnderCindervale();
    void eachChangeIsWrittenAtOnce_data();
    void eachChangeIsWrittenAtOnce();
    void changesSurviveAKill();

private:
    QTemporaryDir m_dir;
};

void TestSettings::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestSettings::firstStartTakesDefaults()
{
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    QDir(videos).removeRecursively();
    SettingsStore store(m_dir.filePath("fresh.ini"));
    // The file does not exist yet, so the values below are the defaults and not something read.
    store.load();
    QCOMPARE(store.hue(), 32);
    QCOMPARE(store.saturation(), 88);
    QCOMPARE(store.update(), 1);
    QCOMPARE(store.speed(), 1);
    QCOMPARE(store.copyFitting(), true);
    QCOMPARE(store.keepList(), true);
    QCOMPARE(store.recordDir(), QDir::toNativeSeparators(videos));
    QVERIFY2(QDir(videos).exists(), "the Videos folder is created when missing");
}

void TestSettings::savedValuesComeBack()
{
    const QString path = m_dir.filePath("saved.ini");
    {
        // The inner block destroys this store before the file is opened again.
        SettingsStore store(path);
        store.load();
        store.setHue(200);
        store.setSaturation(150);
        store.setUpdate(0);
        store.setRecordDir(QStringLiteral("/media/Vidéos ñ"));
        store.setSpeed(2);
        store.setCopyFitting(false);
        store.setKeepList(false);
        store.setKeepFolders(false);
        // The comma matters: in an ini file QSettings takes a bare comma as a list separator, so
        // the pattern has to be stored in a form that comes back as one string.
        store.setNamePattern(QStringLiteral("{folder}, {date} {name}"));
        store.setSkipDone(true);
        store.setStripPlace(true);
        store.save();
    }
    QSettings raw(path, QSettings::IniFormat);
    // One key for each of the eleven setters called above, and no others.
    QCOMPARE(raw.allKeys().size(), 11);
    SettingsStore again(path);
    again.load();
    QCOMPARE(again.hue(), 200);
    QCOMPARE(again.saturation(), 150);
    QCOMPARE(again.update(), 0);
    QCOMPARE(again.recordDir(), QStringLiteral("/media/Vidéos ñ"));
    QCOMPARE(again.speed(), 2);
    QCOMPARE(again.copyFitting(), false);
    QCOMPARE(again.keepList(), false);
    QCOMPARE(again.keepFolders(), false);
    QCOMPARE(again.namePattern(), QStringLiteral("{folder}, {date} {name}"));
    QCOMPARE(again.skipDone(), true);
    QCOMPARE(again.stripPlace(), true);
}

void TestSettings::emptyOutputFolderStaysEmpty()
{
    const QString path = m_dir.filePath("empty.ini");
    {
        QSettings raw(path, QSettings::IniFormat);
        // A key that is present but empty differs from a missing one. A missing RecordDir gives
        // the Videos folder, while an empty one must be kept as the stored value.
        raw.setValue("RecordDir", QString());
    }
    SettingsStore store(path);
    store.load();
    QCOMPARE(store.recordDir(), QString());
}

void TestSettings::valuesOfTheWrongType_data()
{
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("satu");
    QTest::addColumn<int>("update");
    QTest::newRow("words") << QByteArray("[General]\nHUE=abc\nSatu=high\nUpdate=yes\n") << 32 << 88 << 1;
    // QSettings reads "1, 2" as a list of two strings and @Invalid() as an invalid value. Neither
    // is a number, so the defaults 32 and 1 apply, as 88 does for the empty Satu.
    QTest::newRow("lists") << QByteArray("[General]\nHUE=1, 2\nSatu=\nUpdate=@Invalid()\n") << 32 << 88 << 1;
    // The blank before 500 is no obstacle, and the number comes back unchanged, so loading sets no
    // limit below it.
    QTest::newRow("good numbers with blanks") << QByteArray("[General]\nHUE= 500\nSatu=84\nUpdate=0\n") << 500 << 84 << 0;
    // The length is passed because the bytes include a zero, at which a plain C string would end.
    QTest::newRow("binary junk") << QByteArray("\xff\xfe\x00[\x01=\x02\n", 9) << 32 << 88 << 1;
}

void TestSettings::valuesOfTheWrongType()
{
    QFETCH(QByteArray, fileText);
    QFETCH(int, hue);
    QFETCH(int, satu);
    QFETCH(int, update);
    // The row name is part of the file name, so each row starts from a file of its own.
    const QString path = m_dir.filePath(QStringLiteral("wrong-%1.ini").arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileText);
    file.close();
    SettingsStore store(path);
    store.load();
    QCOMPARE(store.hue(), hue);
    QCOMPARE(store.saturation(), satu);
    QCOMPARE(store.update(), update);
}

void TestSettings::theUsersOwnStoreLivesUnderCindervale()
{
    // Built without a path, the store chooses its own location. Only that location is asked for
    // here; the test neither loads nor changes anything.
    SettingsStore store;
    QVERIFY2(QDir::fromNativeSeparators(store.location()).endsWith(QStringLiteral("Cindervale/Settings.conf")),
             qPrintable(store.location()));
}

// The value column is the text expected in the file, so the switches are stored as 0 or 1 and not
// as true or false.
void TestSettings::eachChangeIsWrittenAtOnce_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("hue") << "HUE" << "200";
    QTest::newRow("saturation") << "Satu" << "150";
    QTest::newRow("theme, both at once") << "HUE" << "17";
    QTest::newRow("automatic update check") << "Update" << "0";
    QTest::newRow("output folder") << "RecordDir" << "/media/Vidéos ñ";
    QTest::newRow("encoder speed") << "Speed" << "0";
    QTest::newRow("copying streams that fit") << "CopyFitting" << "0";
    QTest::newRow("keeping the list") << "KeepList" << "0";
    QTest::newRow("keeping added folders' trees") << "KeepFolders" << "0";
    QTest::newRow("output name pattern") << "NamePattern" << "{date}/{name}";
    QTest::newRow("skipping files already converted") << "SkipDone" << "1";
}

void TestSettings::eachChangeIsWrittenAtOnce()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString path =
            m_dir.filePath(QStringLiteral("at-once-%1.ini").arg(QTest::currentDataTag()));
    SettingsStore store(path);
    store.load();
    // Two rows share the key HUE, so the row name is tested first. The "hue" row goes to
    // setHue(200), and the theme row falls through to setTheme(17, 99), of which the hue is then
    // checked.
    if (QByteArray(QTest::currentDataTag()) == "hue")
        store.setHue(value.toInt());
    else if (key == "Satu")
        store.setSaturation(value.toInt());
    else if (key == "HUE")
        store.setTheme(value.toInt(), 99);
    else if (key == "Update")
        store.setUpdate(value.toInt());
    else if (key == "Speed")
        store.setSpeed(value.toInt());
    else if (key == "CopyFitting")
        store.setCopyFitting(value.toInt() != 0);
    else if (key == "KeepList")
        store.setKeepList(value.toInt() != 0);
    else if (key == "KeepFolders")
        store.setKeepFolders(value.toInt() != 0);
    else if (key == "NamePattern")
        store.setNamePattern(value);
    else if (key == "SkipDone")
        store.setSkipDone(value.toInt() != 0);
    else
        store.setRecordDir(value);
    // Another reader of the file sees the change while the store still lives, unsaved.
    QSettings raw(path, QSettings::IniFormat);
    QCOMPARE(raw.value(key).toString(), value);
}

// The child half of changesSurviveAKill: changes the settings in the given file, says so, and
// waits to be killed.
static int storeAndWait(const char *iniPath)
{
    // This process never runs initTestCase(), so it has to switch test mode on itself.
    QStandardPaths::setTestModeEnabled(true);
    SettingsStore store(QString::fromLocal8Bit(iniPath));
    store.load();
    store.setTheme(200, 150);
    store.setUpdate(0);
    store.setRecordDir(QStringLiteral("/srv/clips"));
    std::puts("stored");
    // Standard output is a pipe here and therefore buffered. Without the flush the word would stay
    // in this process while the parent waits for it. It is sent after the last setter, so the
    // parent cannot kill too early.
    std::fflush(stdout);
    // pause() returns after a handled signal, hence the loop. The function never returns, so the
    // store's destructor does not run.
    for (;;)
        ::pause();
}

void TestSettings::changesSurviveAKill()
{
    const QString path = m_dir.filePath(QStringLiteral("killed.ini"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--store-and-wait"), path});
    QVERIFY(child.waitForStarted());
    QDeadlineTimer deadline(20000);
    // Each pass looks at what has arrived and then waits for more, at most for the rest of the 20
    // seconds. The lower bound of 1 ms keeps the timeout positive if the deadline passes in
    // between.
    while (!child.readAllStandardOutput().contains("stored") && !deadline.hasExpired())
        QVERIFY(child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))));
    // Killed as a crash or "kill -9" ends it: no exit, no save().
    child.kill();
    QVERIFY(child.waitForFinished());
    // Confirms that the child died from the signal and did not leave by a normal exit, which could
    // have saved the settings on the way out.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    SettingsStore again(path);
    again.load();
    QCOMPARE(again.hue(), 200);
    QCOMPARE(again.saturation(), 150);
    QCOMPARE(again.update(), 0);
    QCOMPARE(again.recordDir(), QStringLiteral("/srv/clips"));
}

// Written out by hand because the arguments must be examined before qExec(), which would take
// --store-and-wait for a test option. The application object comes first as both paths run under
// it, and the kill test asks it for the program's own path.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--store-and-wait") == 0)
        return storeAndWait(argv[2]);
    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
