/*
 * Drives the real main window on generated clips and checks that stretches marked in the preview
 * become cut ranges on the list's entry. In the first two tests an entry is selected and opened in
 * the preview pane, playback is paused and the player is moved to a known position. The in mark
 * then waits in the cut bar until the out mark turns it into a range in the entry's source.cuts.
 * The third test sets a range on the entry directly, converts it, and compares the output's frames
 * with those the range covers. Much of the window's work finishes later, so the steps wait with
 * QTRY macros before relying on it.
 */
#include <QKeyEvent>
#include <QMenu>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "CutClip.h"
#include "MainWindowRig.h"
#include "TestMedia.h"
#include "app/EntryMenu.h"
#include "entries/kept/ListFile.h"
#include "profiles/ProfileNames.h"
#include "engine/cut/CutRanges.h"
#include "preview/PreviewCutBar.h"
#include "preview/PreviewPane.h"
#include "preview/PreviewPlayer.h"

// Marking the stretches to keep with the keys, in the real window, on a real clip.
class TestPreviewCut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void markedRangeShowsOnTheEntryAndIsKept();
    void buttonsMarkAsTheKeysDo();
    void aCutOfAPictureThatFitsIsCopiedFromTheWindow();

private:
    // Made once in initTestCase and only read by the two marking tests; the conversion test makes
    // its own source.
    QString m_clip;
};

void TestPreviewCut::initTestCase()
{
    // Set before a window opens, so that standard paths lead to Qt's test folders and not to the
    // user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    m_clip = TestMedia::clip(QStringLiteral("marks.mp4"), 3, QStringLiteral("160x120"));
    // A failure here makes Qt Test skip the tests that follow, so they may take m_clip as made.
    QVERIFY2(!m_clip.isEmpty(), qPrintable(TestMedia::lastError()));
}

// Follows one range through four places: the pending mark, the entry, the kept list's file and the
// entry's menu. It then clears the range and checks the entry, the file and the menu again.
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
    // Activation is granted by the window system some time later, so it is awaited before the
    // first key is sent.
    rig.window->activateWindow();
    QTRY_VERIFY(rig.window->isActiveWindow());
    QWidget *keys = rig.window.get();
    // A step stills the picture first.
    QTest::keyClick(keys, Qt::Key_Period);
    QTRY_VERIFY(pane.isPaused());
    pane.player().seek(1000);
    // The position is optional; -1 stands for none and cannot equal a wanted position. The exact
    // comparison needs the paused picture, as a playing one would move on.
    QTRY_COMPARE(pane.player().positionMs().value_or(-1), qint64(1000));
    // One frame of the clip's 25 back, whether or not the player has shown it yet.
    QTest::keyClick(keys, Qt::Key_Comma);
    QTest::keyClick(keys, Qt::Key_I);
    // At 25 frames a second a frame lasts 1000 / 25 = 40 ms, so one step back from 1000 is 960.
    const qint64 in = 960;
    QCOMPARE(pane.cutBar().pendingIn().value_or(-1), in);

    pane.player().seek(2000);
    QTRY_COMPARE(pane.player().positionMs().value_or(-1), qint64(2000));
    QTest::keyClick(keys, Qt::Key_O);
    // The out mark uses up the pending in mark, so the next range has to start with a new one.
    QVERIFY(!pane.cutBar().pendingIn());

    const CutRangeList expected{{in, 2000}};
    QCOMPARE(list.entries().at(0)->source.cuts, expected);
    QTRY_VERIFY2(list.entryStatus(0).contains(CutRanges::entryText(expected)),
                 qPrintable(list.entryStatus(0)));
    // Written by the keeper on its own, as any change of the list is.
    const auto keptCuts = [&listPath] {
        // Reads the file afresh on each try. A load that fails gives the range -1 to -1, which
        // equals neither the expected cut nor an empty list, so an unreadable file cannot pass for
        // a cleared cut.
        const LoadedList loaded = ListFile::load(listPath);
        return loaded.list ? loaded.list->entries.value(0).cuts : CutRangeList{{-1, -1}};
    };
    QTRY_COMPARE_WITH_TIMEOUT(keptCuts(), expected, 10000);

    // Builds the entry's menu anew on each call, so the answer reflects the cuts at that moment.
    // The ampersand marking the keyboard letter is removed before the texts are compared.
    const auto clearCut = [&rig] {
        QMenu menu;
        EntryMenu::fill(menu, *rig.window->sourceList(), rig.window->preview(), 0);
        for (QAction *action : menu.actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Clear the cut"))
                return action->isEnabled();
        }
        // False stands both for a greyed item and for one left out of the menu.
        return false;
    };
    QVERIFY(clearCut());

    // Shift+X takes every range off the entry, the kept list with it.
    QTest::keyClick(keys, Qt::Key_X, Qt::ShiftModifier);
    QVERIFY(list.entries().at(0)->source.cuts.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(keptCuts(), CutRangeList{}, 10000);
    QVERIFY(!list.entryStatus(0).contains(QStringLiteral("cut:")));
    QVERIFY(!clearCut());
    rig.close();
}

void TestPreviewCut::buttonsMarkAsTheKeysDo()
{
    MainWindowRig rig;
    QVERIFY(rig.open());
    QVERIFY(rig.addFiles({m_clip}));
    CVideoFileListBox &list = *rig.window->sourceList();
    list.selectEntry(0);
    auto *in = ControlRegistry::find<QToolButton>(rig.window.get(), MainIds::MarkIn);
    auto *out = ControlRegistry::find<QToolButton>(rig.window.get(), MainIds::MarkOut);
    QVERIFY(in && out);
    QVERIFY(in->isVisible() && out->isVisible());
    // Side by side on the slider's row, neither over the slider nor over the stop button.
    const QWidget *slider = ControlRegistry::find<QWidget>(rig.window.get(), MainIds::PreviewSlider);
    const QWidget *stop = ControlRegistry::find<QWidget>(rig.window.get(), MainIds::PreviewStop);
    // The cast gives the braced list one element type. This loop and the two checks after it cover
    // each pair that includes a mark button; geometry() is relative to the parent, so the
    // comparison counts on a common parent.
    for (const QWidget *other : {slider, stop, static_cast<const QWidget *>(out)})
        QVERIFY(!in->geometry().intersects(other->geometry()));
    QVERIFY(!out->geometry().intersects(slider->geometry()));
    QVERIFY(!out->geometry().intersects(stop->geometry()));
    // Nothing to mark until a file that can seek plays.
    QVERIFY(!in->isEnabled() && !out->isEnabled());

    PreviewPane &pane = rig.window->preview();
    pane.onListDoubleClicked(0);
    QTRY_VERIFY(pane.isLoaded());
    QTRY_VERIFY(in->isEnabled() && out->isEnabled());
    auto *play = ControlRegistry::find<QAbstractButton>(rig.window.get(), MainIds::PreviewPlay);
    QVERIFY(play);
    // The opened file is already playing, so this click pauses it.
    play->click();
    QTRY_VERIFY(pane.isPaused());
    // 520 and 1480 are whole frames of 40 ms, the 13th and the 37th, so the position can settle
    // exactly there.
    pane.player().seek(520);
    QTRY_COMPARE(pane.player().positionMs().value_or(-1), qint64(520));
    in->click();
    QCOMPARE(pane.cutBar().pendingIn().value_or(-1), qint64(520));
    pane.player().seek(1480);
    QTRY_COMPARE(pane.player().positionMs().value_or(-1), qint64(1480));
    out->click();
    QCOMPARE(list.entries().at(0)->source.cuts, (CutRangeList{{520, 1480}}));

    ControlRegistry::find<QAbstractButton>(rig.window.get(), MainIds::PreviewStop)->click();
    // Stopping unloads the file, and with nothing loaded the mark buttons go back to disabled.
    QTRY_VERIFY(!pane.isLoaded());
    QVERIFY(!in->isEnabled() && !out->isEnabled());
    rig.close();
}

void TestPreviewCut::aCutOfAPictureThatFitsIsCopiedFromTheWindow()
{
    // A recording that fits "Android", cut from within one stretch between keyframes to within
    // the next: its ends and its sound are encoded at once from the window's run, and joined
    // to the copied picture.
    const QString source = CutClip::make(QStringLiteral("window-cut.mp4"), 8);
    QVERIFY2(!source.isEmpty(), qPrintable(TestMedia::lastError()));
    MainWindowRig rig;
    QVERIFY(rig.open());
    rig.window->OnProfileSelected(ProfileNames::find(QStringLiteral("Android")));
    QVERIFY(rig.addFiles({source}));
    CVideoFileListBox &list = *rig.window->sourceList();
    const CutRangeList cut{{1200, 4400}};
    list.entries().setCuts(0, cut);
    // Waits until the plan is shown on the entry, so that the conversion below is known to start
    // from a plan that copies.
    QTRY_VERIFY2_WITH_TIMEOUT(list.entryStatus(0).contains(QStringLiteral("will copy the cut's picture between keyframes")),
                              qPrintable(list.entryStatus(0)), 20000);

    QTemporaryDir out;
    QVERIFY(rig.convertInto(out.path(), 60000));
    QTRY_VERIFY(rig.isIdle());
    QCOMPARE(rig.boxes->seen().last().text, QStringLiteral("Converting completed."));
    const QString output = QDir(out.path()).filePath(QStringLiteral("window-cut.mp4"));
    QVERIFY2(list.entryStatus(0).contains(QStringLiteral("Converted")), qPrintable(list.entryStatus(0)));
    // Hidden files are listed too, so a temporary piece left behind under a dotted name would fail
    // the comparison.
    QStringList written = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(written, QStringList{QStringLiteral("window-cut.mp4")});
    // The stretch's frames, in order, and nothing the decoder stumbles over.
    QList<int> seen;
    for (const QByteArray &frame : CutClip::frames(output))
        seen << CutClip::counter(frame);
    QList<int> wanted;
    // The end is excluded: at 25 frames a second the range would run from 30 to 109, which is 80
    // frames. The counter in the picture wraps after 127, hence the arithmetic: frame 130 gives
    // 260 % 256 / 2 = 2.
    for (int n = 1200 * CutClip::Fps / 1000; n < 4400 * CutClip::Fps / 1000; ++n)
        wanted << n * 2 % 256 / 2;
    // Comparing whole lists catches a frame lost, doubled or out of order where the encoded ends
    // meet the copied middle.
    QCOMPARE(seen, wanted);
    QString errors;
    QVERIFY2(TestMedia::decodesCleanly(output, &errors), qPrintable(errors));
    rig.close();
}

QTEST_MAIN(TestPreviewCut)
#include "tst_preview_cut.moc"
