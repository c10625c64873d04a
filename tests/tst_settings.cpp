// The four settings: defaults on a first start, what a stored file gives back, and files
// whose values are not what they should be.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/SettingsStore.h"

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
    store.load();
    QCOMPARE(store.hue(), 32);
    QCOMPARE(store.saturation(), 88);
    QCOMPARE(store.update(), 1);
    QCOMPARE(store.recordDir(), QDir::toNativeSeparators(videos));
    QVERIFY2(QDir(videos).exists(), "the Videos folder is created when missing");
}

void TestSettings::savedValuesComeBack()
{
    const QString path = m_dir.filePath("saved.ini");
    {
        SettingsStore store(path);
        store.load();
        store.setHue(200);
        store.setSaturation(150);
        store.setUpdate(0);
        store.setRecordDir(QStringLiteral("/media/Vidéos ñ"));
        store.save();
    }
    QSettings raw(path, QSettings::IniFormat);
    QCOMPARE(raw.allKeys().size(), 4);
    SettingsStore again(path);
    again.load();
    QCOMPARE(again.hue(), 200);
    QCOMPARE(again.saturation(), 150);
    QCOMPARE(again.update(), 0);
    QCOMPARE(again.recordDir(), QStringLiteral("/media/Vidéos ñ"));
}

void TestSettings::emptyOutputFolderStaysEmpty()
{
    const QString path = m_dir.filePath("empty.ini");
    {
        QSettings raw(path, QSettings::IniFormat);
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
    QTest::newRow("lists") << QByteArray("[General]\nHUE=1, 2\nSatu=\nUpdate=@Invalid()\n") << 32 << 88 << 1;
    QTest::newRow("good numbers with blanks") << QByteArray("[General]\nHUE= 500\nSatu=84\nUpdate=0\n") << 500 << 84 << 0;
    QTest::newRow("binary junk") << QByteArray("\xff\xfe\x00[\x01=\x02\n", 9) << 32 << 88 << 1;
}

void TestSettings::valuesOfTheWrongType()
{
    QFETCH(QByteArray, fileText);
    QFETCH(int, hue);
    QFETCH(int, satu);
    QFETCH(int, update);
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
    SettingsStore store;
    QVERIFY2(QDir::fromNativeSeparators(store.location()).endsWith(QStringLiteral("Cindervale/Settings.conf")),
             qPrintable(store.location()));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
