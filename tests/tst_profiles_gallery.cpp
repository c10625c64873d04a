// The profile gallery as a real widget (offscreen): its place, its strips, picks with the
// mouse and the keyboard, the drop-down with its groups, and a pick loading the profile.

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "profiles/CAudioConfigPage.h"
#include "profiles/CVideoConfigPage.h"
#include "profiles/GalleryGrid.h"
#include "profiles/GalleryPictures.h"
#include "profiles/OptionSheet.h"
#include "profiles/ProfileGallery.h"
#include "profiles/ProfileSession.h"

namespace {

// Each number gets a hue 14 degrees on from the last, wrapped at 360: 25 gives 350 and 26 gives 4.
// No two of the 39 items share a hue, so a sampled pixel tells which cell it came from.
QColor cellColour(int number)
{
    return QColor::fromHsv((number * 14) % 360, 255, 230);
}

// A strip of cells 55 pixels wide, each one solid colour, and one pixel column over.
QPixmap colourStrip(int firstNumber, int cells)
{
    // Six cells make 331 pixels, so dividing by 55 leaves 1 over. That column stays black and must
    // not become a cell or shift the others.
    QImage image(cells * 55 + 1, 49, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Cell 3 of a strip that starts at number 6 fills x from 165 to 219 in the colour of item 9.
    for (int cell = 0; cell < cells; ++cell) {
        for (int y = 0; y < 49; ++y)
            for (int x = 0; x < 55; ++x)
                image.setPixelColor(cell * 55 + x, y, cellColour(firstNumber + cell));
    }
    return QPixmap::fromImage(image);
}

} // namespace

// Each test builds its own gallery, which has two grids over the same items: the row in its place
// and the one in the drop-down. Tests that click or type first wait until the window is exposed,
// then send events to a grid or button and read the outcome from the profileSelected signal and
// from itemRect, which is empty for an item scrolled out of view.
class TestProfileGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void galleryStartsEmptyInItsPlace();
    void galleryCutsTheStrips();
    void galleryDrawsPlaceholdersWithoutStrips();
    void galleryPicksWithTheMouse();
    void galleryPicksWithTheKeyboard();
    void galleryDropDownShowsEveryItemSixToARow();
    void galleryPickLoadsTheProfile();
    void galleryRowReachesEveryItem();
};

// Qt Test runs this before the other slots. Test mode sends QStandardPaths to separate folders, so
// a run leaves the user's own settings and data alone.
void TestProfileGallery::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestProfileGallery::galleryStartsEmptyInItsPlace()
{
    ProfileGallery gallery;
    QCOMPARE(gallery.selectedItem(), -1);
    // Sizes are given in dialog units and converted by the same helper, so the check holds
    // whatever the units come to in pixels.
    QCOMPARE(gallery.size(), DialogUnits::size(278, 61));
    QCOMPARE(ProfileGallery::placeRect(), DialogUnits::rect(10, 176, 278, 61));
    QCOMPARE(ControlRegistry::controlId(&gallery), MainIds::ProfileBar);
    // The lookup by control id must return the very object that row() gives, not just some grid.
    QCOMPARE(ControlRegistry::find<GalleryGrid>(&gallery, MainIds::ProfileGallery), gallery.row());
    QCOMPARE(gallery.captionLabel()->text(), QStringLiteral("Profile"));
    QCOMPARE(gallery.row()->itemCount(), 39);
    // A picture of 55 by 49 with 4 pixels more each way for the frame, so a cell is 59 by 53.
    QCOMPARE(gallery.row()->cellSize(), QSize(55 + 4, 49 + 4));
    // The place shows one row; the rest is one scroll or the drop-down away.
    QVERIFY(gallery.row()->geometry().bottom() < gallery.captionLabel()->geometry().top());
    // At the start the row stands at the top: there is nothing to scroll up to, but more below.
    QVERIFY(!gallery.scrollUpButton()->isEnabled());
    QVERIFY(gallery.scrollDownButton()->isEnabled());
}

void TestProfileGallery::galleryCutsTheStrips()
{
    ProfileGallery gallery;
    // The strips hold 6, 19 and 14 cells, together the 39 items, so here no placeholder is needed.
    gallery.setStrips(colourStrip(0, 6), colourStrip(6, 19), colourStrip(25, 14));
    // The drop-down's grid is used because all its items have a place at once, while the row has
    // empty rectangles for those out of view. grab() draws the widget without showing it.
    GalleryGrid *grid = gallery.dropDownGrid();
    const QImage shot = grid->grab().toImage();
    for (int item = 0; item < 39; ++item) {
        const QRect cell = grid->itemRect(item);
        QVERIFY(!cell.isEmpty());
        // Sample inside the picture, clear of the frame.
        for (const QPoint &p :
             {cell.topLeft() + QPoint(4, 4), cell.center(), cell.bottomRight() - QPoint(4, 4)})
            QCOMPARE(shot.pixelColor(p * shot.devicePixelRatio()).rgb(), cellColour(item).rgb());
    }
}

void TestProfileGallery::galleryDrawsPlaceholdersWithoutStrips()
{
    const QList<QPixmap> none = GalleryPictures::profilePictures(QPixmap(), QPixmap(), QPixmap());
    QCOMPARE(none.size(), 39);
    // A short devices strip: the cells it has are cut, the rest are drawn; the today strip
    // is cut from its own first cell on.
    const QList<QPixmap> some = GalleryPictures::profilePictures(
            colourStrip(0, 6), colourStrip(6, 10), colourStrip(25, 3));
    // Ten device cells starting at 6 reach item 15, so 16 is the first one drawn. Three of today's
    // starting at 25 reach 27, so 28 is drawn. The point (27, 24) is the middle of a 55 by 49
    // picture.
    QCOMPARE(some.at(15).toImage().pixelColor(27, 24).rgb(), cellColour(15).rgb());
    QCOMPARE(some.at(16).toImage(), GalleryPictures::placeholder(16).toImage());
    QCOMPARE(some.at(25).toImage().pixelColor(27, 24).rgb(), cellColour(25).rgb());
    QCOMPARE(some.at(27).toImage().pixelColor(27, 24).rgb(), cellColour(27).rgb());
    QCOMPARE(some.at(28).toImage(), GalleryPictures::placeholder(28).toImage());
    for (int n = 0; n < 39; ++n) {
        const QImage image = none.at(n).toImage();
        QCOMPARE(image.size(), QSize(55, 49));
        QCOMPARE(image, GalleryPictures::placeholder(n).toImage());
    }
    // Each carries its own caption, so no two look alike.
    QVERIFY(none.at(8).toImage() != none.at(9).toImage());
    QVERIFY(none.at(0).toImage() != none.at(1).toImage());
    QVERIFY(none.at(31).toImage() != none.at(32).toImage());
    // Each group in a colour of its own.
    const auto tint = [&](int n) {
        return none.at(n).toImage().pixelColor(6, 24).rgb();
    };
    // All three pairs are compared, since the first and last groups could share a colour even if
    // both differ from the middle one.
    QVERIFY(tint(0) != tint(6) && tint(6) != tint(25) && tint(0) != tint(25));
}

void TestProfileGallery::galleryPicksWithTheMouse()
{
    ProfileGallery gallery;
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    // The spy has to exist before the first click. It keeps every signal, so its size counts the
    // picks of the whole test.
    QSignalSpy picked(&gallery, &ProfileGallery::profileSelected);
    GalleryGrid *row = gallery.row();

    QTest::mouseClick(row, Qt::LeftButton, {}, row->itemRect(2).center());
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.last().first().toInt(), 2);
    QCOMPARE(gallery.selectedItem(), 2);

    // An empty rectangle means item 6 is not in view. It begins the second row, which one press of
    // the scroll button brings in, and item 9 can then be clicked.
    QVERIFY(row->itemRect(6).isEmpty());
    QTest::mouseClick(gallery.scrollDownButton(), Qt::LeftButton);
    QVERIFY(gallery.scrollUpButton()->isEnabled());
    QVERIFY(!row->itemRect(6).isEmpty());
    QTest::mouseClick(row, Qt::LeftButton, {}, row->itemRect(9).center());
    QCOMPARE(picked.last().first().toInt(), 9);

    // A press on one item and a release on another picks nothing.
    QTest::mousePress(row, Qt::LeftButton, {}, row->itemRect(7).center());
    QTest::mouseRelease(row, Qt::LeftButton, {}, row->itemRect(8).center());
    // Still the two picks from before, items 2 and 9.
    QCOMPARE(picked.size(), 2);

    QTest::mouseClick(gallery.dropDownButton(), Qt::LeftButton);
    // The macro keeps the event loop running until the condition holds or time runs out, so the
    // popup need not be up the moment the click returns.
    QTRY_VERIFY(gallery.dropDown()->isVisible());
    GalleryGrid *all = gallery.dropDownGrid();
    QTest::mouseClick(all, Qt::LeftButton, {}, all->itemRect(24).center());
    QCOMPARE(picked.last().first().toInt(), 24);
    QTRY_VERIFY(!gallery.dropDown()->isVisible());
    // A pick in the drop-down must reach the gallery too: the selection changes and the row
    // scrolls, though the click went to the other grid.
    QCOMPARE(gallery.selectedItem(), 24);
    QVERIFY(!row->itemRect(24).isEmpty()); // the row shows what was picked
}

void TestProfileGallery::galleryPicksWithTheKeyboard()
{
    ProfileGallery gallery;
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    QSignalSpy picked(&gallery, &ProfileGallery::profileSelected);
    GalleryGrid *row = gallery.row();
    row->setFocus();
    QTRY_VERIFY(row->hasFocus());

    // Two steps to the right from item 0 lead to 2. Moving alone reports nothing: the single
    // signal comes from Return.
    QTest::keyClick(row, Qt::Key_Right);
    QTest::keyClick(row, Qt::Key_Right);
    QTest::keyClick(row, Qt::Key_Return);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.last().first().toInt(), 2);

    // Down goes to the next row, same column, and scrolls it into the place.
    QTest::keyClick(row, Qt::Key_Down);
    QCOMPARE(row->currentItem(), 8);
    QVERIFY(!row->itemRect(8).isEmpty());
    // End goes to the last item, 38, and Space picks just as Return does.
    QTest::keyClick(row, Qt::Key_End);
    QTest::keyClick(row, Qt::Key_Space);
    QCOMPARE(picked.last().first().toInt(), 38);

    // The drop-down from the keyboard, and back out of it.
    QTest::keyClick(row, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(gallery.dropDown()->isVisible());
    GalleryGrid *all = gallery.dropDownGrid();
    QTRY_VERIFY(all->hasFocus());
    QCOMPARE(all->currentItem(), 38); // starts at the selected item
    // Escape closes without picking, so the count stays at the two picks made with Return and
    // Space.
    QTest::keyClick(all, Qt::Key_Escape);
    QTRY_VERIFY(!gallery.dropDown()->isVisible());
    QCOMPARE(picked.size(), 2);

    // F4 opens the drop-down as Alt+Down did. The grid pointer from the first opening is used
    // again, as the same grid serves both.
    QTest::keyClick(row, Qt::Key_F4);
    QTRY_VERIFY(all->hasFocus());
    // Home goes to 0, Down to 6 in the same column below the heading, and Right to 7. Key_Enter is
    // the key on the number pad, distinct from Key_Return, and must pick as well.
    QTest::keyClick(all, Qt::Key_Home);
    QTest::keyClick(all, Qt::Key_Down); // from the formats into the devices
    QTest::keyClick(all, Qt::Key_Right);
    QTest::keyClick(all, Qt::Key_Enter);
    QCOMPARE(picked.last().first().toInt(), 7);
    QTRY_VERIFY(!gallery.dropDown()->isVisible());
}

void TestProfileGallery::galleryDropDownShowsEveryItemSixToARow()
{
    ProfileGallery gallery;
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    gallery.openDropDown();
    QTRY_VERIFY(gallery.dropDown()->isVisible());
    GalleryGrid *all = gallery.dropDownGrid();
    QCOMPARE(all->columns(), 6);
    QCOMPARE(all->size(), all->sizeForAllRows());

    const auto headings = all->headings();
    // The formats come first and have no heading, so three groups give two headings.
    QCOMPARE(headings.size(), 2);
    QCOMPARE(headings.at(0).second, QStringLiteral("Device"));
    QCOMPARE(headings.at(1).second, QStringLiteral("Today"));
    const int deviceTop = headings.at(0).first.top();
    const int todayTop = headings.at(1).first.top();
    const int cellWidth = all->cellSize().width();
    for (int item = 0; item < 39; ++item) {
        const QRect cell = all->itemRect(item);
        QVERIFY(!cell.isEmpty());
        QVERIFY(all->rect().contains(cell));
        // Every group starts a row of its own.
        const int first = item < 6 ? 0 : item < 25 ? 6 : 25;
        // The column counts from the start of the item's group. Item 24 has (24 - 6) % 6 = 0 and
        // stands alone in the last device row, and 25 starts again at the left edge.
        QCOMPARE(cell.left(), (item - first) % 6 * cellWidth);
        // The formats above "Device", the devices between the headings, today's below.
        QCOMPARE(cell.bottom() < deviceTop, item < 6);
        // Each of these compares two truth values and so checks both ways: 25 must lie below the
        // "Today" heading, and 24 must not.
        QCOMPARE(cell.top() > todayTop, item >= 25);
    }
    // No space is kept above the formats for a heading they do not have.
    QCOMPARE(all->itemRect(0).top(), 0);
    QVERIFY(all->itemRect(12).top() > all->itemRect(11).top());
    QVERIFY(all->itemRect(25).top() > all->itemRect(24).top());
    gallery.closeDropDown();
    QVERIFY(!gallery.dropDown()->isVisible());
}

void TestProfileGallery::galleryPickLoadsTheProfile()
{
    ProfileGallery gallery;
    OptionSheet sheet;
    // The session is built on the sheet's own option lists, so what it loads is what the pages'
    // boxes show. The sheet must therefore exist first.
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
    // Both objects live in one thread, so the slot runs inside the signal and the profile is
    // loaded by the time the click returns. The checks below need no waiting.
    connect(&gallery, &ProfileGallery::profileSelected, &session,
            &ProfileSession::OnProfileSelected);
    session.loadStartupProfile();
    QCOMPARE(gallery.selectedItem(), -1); // profile 0 is loaded, nothing highlighted
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));

    gallery.openDropDown();
    QTRY_VERIFY(gallery.dropDown()->isVisible());
    GalleryGrid *all = gallery.dropDownGrid();
    QTest::mouseClick(all, Qt::LeftButton, {}, all->itemRect(13).center()); // PSP
    QCOMPARE(session.currentProfile(), 13);
    QCOMPARE(sheet.videoPage()->codecBox()->currentText(), QStringLiteral("H.264 (Main 3.0)"));
    QCOMPARE(sheet.videoPage()->resolutionBox()->currentText(), QStringLiteral("480x272"));
    QCOMPARE(sheet.videoPage()->frameRateBox()->currentText(), QStringLiteral("Up to 29.97"));
    QCOMPARE(sheet.audioPage()->sampleRateBox()->currentText(), QStringLiteral("48000"));

    // One of today's, from under its own heading.
    gallery.openDropDown();
    QTRY_VERIFY(gallery.dropDown()->isVisible());
    QTest::mouseClick(all, Qt::LeftButton, {}, all->itemRect(31).center()); // iPhone & iPad
    QCOMPARE(session.currentProfile(), 31);
    QCOMPARE(sheet.videoPage()->codecBox()->currentText(), QStringLiteral("H.264 (High 4.2)"));
    QCOMPARE(sheet.videoPage()->resolutionBox()->currentText(), QStringLiteral("Up to 1920x1080"));
    QCOMPARE(sheet.videoPage()->bitrateBox()->currentText(), QStringLiteral("Quality: standard"));
    QCOMPARE(sheet.videoPage()->frameRateBox()->currentText(), QStringLiteral("Up to 60"));
}

void TestProfileGallery::galleryRowReachesEveryItem()
{
    ProfileGallery gallery;
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    GalleryGrid *row = gallery.row();
    // A set, because an item may be in view at more than one scroll position and must count once.
    QSet<int> seen;
    // The loop ends when the button goes off at the bottom. The limit of 20, well above the steps
    // that 39 items in rows of six need, stops the test from hanging if it never does.
    for (int step = 0; step < 20 && gallery.scrollDownButton()->isEnabled(); ++step) {
        for (int item = 0; item < row->itemCount(); ++item) {
            if (!row->itemRect(item).isEmpty())
                seen.insert(item);
        }
        QTest::mouseClick(gallery.scrollDownButton(), Qt::LeftButton);
    }
    // The loop above looks before it scrolls, so the position reached by its last click has not
    // been looked at yet.
    for (int item = 0; item < row->itemCount(); ++item) {
        if (!row->itemRect(item).isEmpty())
            seen.insert(item);
    }
    QCOMPARE(seen.size(), 39);
    QVERIFY(!row->itemRect(38).isEmpty()); // the last row: Fit to size
    QVERIFY(row->showsLastRow());

    // The keyboard gets there too, and picks it.
    QSignalSpy picked(&gallery, &ProfileGallery::profileSelected);
    row->setFocus();
    QTRY_VERIFY(row->hasFocus());
    // The row stands at its end here, so Home has to scroll all the way back as well as move the
    // current item.
    QTest::keyClick(row, Qt::Key_Home);
    QVERIFY(!row->itemRect(0).isEmpty());
    QTest::keyClick(row, Qt::Key_End);
    QVERIFY(!row->itemRect(38).isEmpty());
    QTest::keyClick(row, Qt::Key_Return);
    QCOMPARE(picked.last().first().toInt(), 38);
}

// Widgets and pixmaps need a full QApplication, which this main creates before the tests run.
QTEST_MAIN(TestProfileGallery)
#include "tst_profiles_gallery.moc"
