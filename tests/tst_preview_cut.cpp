#include <QKeyEvent>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

#include "MainWindowRig.h"
#include "TestMedia.h"
#include "app/keptlist/ListFile.h"
#include "engine/cut/CutRanges.h"
#include "sources/PreviewCutBar.h"
#include "sources/PreviewPane.h"
#include "sources/PreviewPlayer.h"

// Marking the stretches to keep with the keys, in the real window, on a real clip.
class TestPreviewCut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void markedRangeShowsOnTheEntryAndIsKept();

private:
    QString m_clip;
};

void TestPreviewCut::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_clip = TestMedia::clip(QStringLiteral("marks.mp4"), 3, QStringLiteral("160x120"));
    QVERIFY2(!m_clip.isEmpty(), qPrintable(TestMedia::lastError()));
}

void TestPreviewCut::markedRangeShowsOnTheEntryAndIsKept()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    const QString listPath = rig.dir.filePath(QStringLiteral("list.json"));
    rig.window->keepList(listPath);
    QVERIFY(rig.addFiles({m_clip}));
    CVideoFileListBox &list = *rig.window->sourceList();
    QCOMPARE(list.entryCount(), 1);
    list.selectEntry(0);

    PreviewPane &pane = rig.window->preview();
    pane.onListDoubleClicked(0);
    QTRY_VERIFY(pane.isLoaded());
    QVERIFY(pane.player().canSeek());
    // Paused with the comma key: stepping stills the picture first.
    rig.window->activateWindow();
    QTRY_VERIFY(rig.window->isActiveWindow());
    QWidget *keys = rig.window.get();
    pane.player().seek(1000);
    QTRY_VERIFY(pane.player().positionMs().value_or(0) >= 1000);
    QTest::keyClick(keys, Qt::Key_Comma);
    QTRY_VERIFY(pane.isPaused());
    const qint64 in = pane.player().positionMs().value_or(-1);
    QVERIFY2(in >= 900 && in < 1100, qPrintable(QString::number(in)));

    QTest::keyClick(keys, Qt::Key_I);
    QCOMPARE(pane.cutBar().pendingIn().value_or(-1), in);

    pane.player().seek(2000);
    QTRY_COMPARE(pane.player().positionMs().value_or(-1), qint64(2000));
    QTest::keyClick(keys, Qt::Key_O);
    QVERIFY(!pane.cutBar().pendingIn());

    const CutRangeList expected{{in, 2000}};
    QCOMPARE(list.sourceItemAt(0)->cuts, expected);
    QTRY_VERIFY2(list.entryStatus(0).contains(CutRanges::entryText(expected)),
                 qPrintable(list.entryStatus(0)));
    // Written by the keeper on its own, as any change of the list is.
    const auto keptCuts = [&listPath] {
        const LoadedList loaded = ListFile::load(listPath);
        return loaded.list ? loaded.list->entries.value(0).cuts : CutRangeList{{-1, -1}};
    };
    QTRY_COMPARE_WITH_TIMEOUT(keptCuts(), expected, 10000);

    // Shift+X takes every range off the entry, the kept list with it.
    QTest::keyClick(keys, Qt::Key_X, Qt::ShiftModifier);
    QVERIFY(list.sourceItemAt(0)->cuts.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(keptCuts(), CutRangeList{}, 10000);
    QVERIFY(!list.entryStatus(0).contains(QStringLiteral("cut:")));
    rig.close();
}

QTEST_MAIN(TestPreviewCut)
#include "tst_preview_cut.moc"
