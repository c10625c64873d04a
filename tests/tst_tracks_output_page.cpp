// The Output page's switch that leaves the recording's place out of shared outputs: shown
// off by default, kept in the user's settings across starts, and said when it changes.
#include <QCheckBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/OutputOptionsPage.h"
#include "app/SettingsStore.h"

class TestTracksOutputPage : public QObject
{
    Q_OBJECT

private slots:
    void switchIsOffAndSaysWhenItChanges();
    void settingOutlivesTheProgram_data();
    void settingOutlivesTheProgram();
};

void TestTracksOutputPage::switchIsOffAndSaysWhenItChanges()
{
    OutputOptionsPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCheckBox *box = page.stripPlaceBox();
    QVERIFY(box->isVisible());
    QVERIFY(!box->isChecked());
    QVERIFY(!page.stripPlace());
    // On the page and over nothing else on it.
    QVERIFY(page.rect().contains(box->geometry()));
    for (QWidget *other : page.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != box && other->isVisible())
            QVERIFY2(!other->geometry().intersects(box->geometry()),
                     qPrintable(other->metaObject()->className()));
    }
    QSignalSpy changed(&page, &OutputOptionsPage::stripPlaceChanged);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toBool(), true);
    QVERIFY(page.stripPlace());
    page.setStripPlace(false);
    QCOMPARE(changed.count(), 2);
}

void TestTracksOutputPage::settingOutlivesTheProgram_data()
{
    QTest::addColumn<QString>("stored"); // the INI line's value; empty: no line
    QTest::addColumn<bool>("read");
    QTest::newRow("never set") << "" << false;
    QTest::newRow("on") << "1" << true;
    QTest::newRow("off") << "0" << false;
    QTest::newRow("unreadable: the default") << "yes" << false;
}

void TestTracksOutputPage::settingOutlivesTheProgram()
{
    QFETCH(QString, stored);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath("settings.ini");
    if (!stored.isEmpty()) {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nStripPlace=" + stored.toUtf8() + "\n");
    }
    {
        SettingsStore store(ini);
        store.load();
        QCOMPARE(store.stripPlace(), read);
        store.setStripPlace(!read);
    }
    // Written at once, so a later start (or a crash now) finds the change.
    SettingsStore again(ini);
    again.load();
    QCOMPARE(again.stripPlace(), !read);
}

QTEST_MAIN(TestTracksOutputPage)
#include "tst_tracks_output_page.moc"
