// The option pages, the option sheet and the profile gallery as real widgets (offscreen).

#include <memory>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "profiles/CAudioConfigPage.h"
#include "profiles/CVideoConfigPage.h"
#include "profiles/ComboOptionList.h"
#include "profiles/GalleryGrid.h"
#include "profiles/GalleryPictures.h"
#include "profiles/MemoryOptionList.h"
#include "profiles/OptionSheet.h"
#include "profiles/ProfileGallery.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"

namespace {

QColor cellColour(int number)
{
    return QColor::fromHsv((number * 14) % 360, 255, 230);
}

// A strip of cells 55 pixels wide, each one solid colour, and one pixel column over.
QPixmap colourStrip(int firstNumber, int cells)
{
    QImage image(cells * 55 + 1, 49, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int cell = 0; cell < cells; ++cell) {
        for (int y = 0; y < 49; ++y)
            for (int x = 0; x < 55; ++x)
                image.setPixelColor(cell * 55 + x, y, cellColour(firstNumber + cell));
    }
    return QPixmap::fromImage(image);
}

} // namespace

class TestProfileUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void optionListContract_data();
    void optionListContract();

    void boxesAtTheirPlaces_data();
    void boxesAtTheirPlaces();
    void labelsAndTabs();

    void startupFillsThePages();
    void userCodecChoiceRefillsTheValueBoxes();

    void galleryStartsEmptyInItsPlace();
    void galleryCutsTheStrips();
    void galleryDrawsPlaceholdersWithoutStrips();
    void galleryPicksWithTheMouse();
    void galleryPicksWithTheKeyboard();
    void galleryDropDownShowsEveryItemSixToARow();
    void galleryPickLoadsTheProfile();
    void galleryRowReachesEveryItem();
    void bitrateUnitShowsMegabytesForFitToSize();
};

void TestProfileUi::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestProfileUi::optionListContract_data()
{
    QTest::addColumn<bool>("combo");
    QTest::addColumn<bool>("editable");
    QTest::newRow("memory list") << false << false;
    QTest::newRow("memory editable") << false << true;
    QTest::newRow("combo list") << true << false;
    QTest::newRow("combo editable") << true << true;
}

void TestProfileUi::optionListContract()
{
    // The readers are tested over the memory list; the window runs them over combo boxes.
    // Both must behave the same.
    QFETCH(bool, combo);
    QFETCH(bool, editable);
    QComboBox box;
    ComboOptionList::prepare(&box, editable);
    QSignalSpy activated(&box, &QComboBox::activated);
    std::unique_ptr<OptionList> list;
    if (combo)
        list = std::make_unique<ComboOptionList>(&box);
    else
        list = std::make_unique<MemoryOptionList>(editable);

    QCOMPARE(list->isEditable(), editable);
    list->append(QStringLiteral("b"));
    list->append(QStringLiteral("a"));
    list->append(QStringLiteral("b"));
    QCOMPARE(list->count(), 3); // kept in order, duplicates too
    QCOMPARE(list->itemText(1), QStringLiteral("a"));
    QCOMPARE(list->selectedRow(), -1); // adding selects nothing
    QCOMPARE(list->currentText(), QString());

    list->selectRow(1);
    QCOMPARE(list->selectedRow(), 1);
    QCOMPARE(list->currentText(), QStringLiteral("a"));

    QCOMPARE(list->setTypedText(QStringLiteral("900")), editable);
    QCOMPARE(list->currentText(), editable ? QStringLiteral("900") : QStringLiteral("a"));
    QCOMPARE(list->selectedRow(), 1);
    list->selectRow(1); // selecting the shown row again drops what was typed
    QCOMPARE(list->currentText(), QStringLiteral("a"));

    list->selectRow(7);
    QCOMPARE(list->selectedRow(), -1);
    QCOMPARE(list->currentText(), QString());

    list->selectRow(0);
    list->clear();
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->selectedRow(), -1);
    QCOMPARE(list->currentText(), QString());
    QCOMPARE(activated.size(), 0); // nothing of this was the user's choice
}

void TestProfileUi::boxesAtTheirPlaces_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("editable");
    QTest::newRow("video codec") << VideoPageIds::Codec << 75 << 9 << 130 << false;
    QTest::newRow("resolution") << VideoPageIds::Resolution << 75 << 36 << 130 << true;
    QTest::newRow("video bit rate") << VideoPageIds::Bitrate << 75 << 65 << 130 << true;
    QTest::newRow("frame rate") << VideoPageIds::FrameRate << 75 << 92 << 130 << true;
    QTest::newRow("audio codec") << AudioPageIds::Codec << 81 << 14 << 124 << false;
    QTest::newRow("audio bit rate") << AudioPageIds::Bitrate << 81 << 41 << 124 << true;
    QTest::newRow("sample rate") << AudioPageIds::SampleRate << 81 << 69 << 124 << true;
}

void TestProfileUi::boxesAtTheirPlaces()
{
    QFETCH(int, id);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, width);
    QFETCH(bool, editable);
    OptionSheet sheet;
    auto *box = ControlRegistry::find<QComboBox>(&sheet, id);
    QVERIFY(box);
    QCOMPARE(box->pos(), QPoint(DialogUnits::x(x), DialogUnits::y(y)));
    QCOMPARE(box->width(), DialogUnits::x(width));
    QCOMPARE(box->isEditable(), editable);
    QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
    if (editable)
        QVERIFY(!box->completer()); // typed text stays exactly as typed
    QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
}

void TestProfileUi::labelsAndTabs()
{
    OptionSheet sheet;
    QCOMPARE(sheet.count(), 2);
    QCOMPARE(sheet.tabText(0), QStringLiteral("Video"));
    QCOMPARE(sheet.tabText(1), QStringLiteral("Audio"));
    QCOMPARE(sheet.videoPage()->size(), DialogUnits::size(240, 116));
    QCOMPARE(sheet.audioPage()->size(), DialogUnits::size(240, 97));
    // The sheet is big enough for its larger page under the tabs.
    QVERIFY(sheet.width() >= DialogUnits::x(240));
    QVERIFY(sheet.height() >= DialogUnits::y(116) + sheet.tabBar()->height());

    const auto texts = [](QWidget *page) {
        QStringList list;
        for (const QLabel *label : page->findChildren<QLabel *>())
            list << label->text();
        return list;
    };
    QCOMPARE(texts(sheet.videoPage()),
             (QStringList{"Codec:", "Resolution:", "Bitrate:", "Fps:", "(kbps)"}));
    QCOMPARE(texts(sheet.audioPage()),
             (QStringList{"Codec:", "Bitrate:", "Sample rate:", "(kbps)", "(Hz)"}));
    const auto labelAt = [](QWidget *page, const QString &text) {
        for (const QLabel *label : page->findChildren<QLabel *>())
            if (label->text() == text)
                return label->geometry();
        return QRect();
    };
    QCOMPARE(labelAt(sheet.videoPage(), "(kbps)"), DialogUnits::rect(209, 66, 26, 10));
    QCOMPARE(labelAt(sheet.audioPage(), "(Hz)"), DialogUnits::rect(209, 70, 27, 11));
    QCOMPARE(OptionSheet::placeFor(QRect(100, 200, 50, 50)), QPoint(93, 193));
}

void TestProfileUi::startupFillsThePages()
{
    OptionSheet sheet;
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
    QCOMPARE(sheet.videoPage()->codecBox()->count(), 0);
    session.loadStartupProfile();

    CVideoConfigPage *video = sheet.videoPage();
    CAudioConfigPage *audio = sheet.audioPage();
    QCOMPARE(video->codecBox()->currentText(), QStringLiteral("MPEG-4 (Xvid)"));
    QCOMPARE(video->codecBox()->count(), 3);
    QCOMPARE(video->resolutionBox()->currentText(), QStringLiteral("Keep original"));
    QCOMPARE(video->bitrateBox()->currentText(), QStringLiteral("1500"));
    QCOMPARE(video->frameRateBox()->currentText(), QStringLiteral("N/A"));
    QCOMPARE(audio->codecBox()->currentText(), QStringLiteral("MP3"));
    QCOMPARE(audio->bitrateBox()->currentText(), QStringLiteral("128"));
    QCOMPARE(audio->sampleRateBox()->currentText(), QStringLiteral("44100"));
    QCOMPARE(session.profileStrings().outputFormat, QStringLiteral("avi"));
}

void TestProfileUi::userCodecChoiceRefillsTheValueBoxes()
{
    OptionSheet sheet;
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
    session.OnProfileSelected(3); // 3GP: H.263 at 176x144
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    CVideoConfigPage *video = sheet.videoPage();

    // The user steps to the next codec with the keyboard.
    video->codecBox()->setFocus();
    QTest::keyClick(video->codecBox(), Qt::Key_Down);
    QCOMPARE(video->codecBox()->currentText(), QStringLiteral("MPEG-4"));
    QCOMPARE(video->resolutionBox()->count(), 5); // MPEG-4's sizes, not H.263's
    QCOMPARE(video->resolutionBox()->currentText(), QStringLiteral("176x144"));
    QCOMPARE(video->frameRateBox()->currentText(), QStringLiteral("15"));
    QVERIFY(session.profileStrings().videoCodecArgs.startsWith(QLatin1String("-vcodec mpeg4")));

    // Typed text is what the engine gets, until the codec is chosen again.
    video->bitrateBox()->lineEdit()->selectAll();
    QTest::keyClicks(video->bitrateBox()->lineEdit(), QStringLiteral("900"));
    QCOMPARE(session.text(ProfileSession::Option::VideoBitrate), QStringLiteral("900"));
    QComboBox *codec = video->codecBox();
    codec->showPopup();
    QAbstractItemView *view = codec->view();
    QTRY_VERIFY(view->isVisible());
    const QRect row = view->visualRect(view->model()->index(codec->currentIndex(), 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(video->bitrateBox()->currentText(), QStringLiteral("128"));

    // "Disable Audio" takes the first rows instead of the preset's values.
    CAudioConfigPage *audio = sheet.audioPage();
    sheet.setCurrentWidget(audio);
    audio->codecBox()->setFocus();
    QTest::keyClick(audio->codecBox(), Qt::Key_End);
    QCOMPARE(audio->codecBox()->currentText(), QStringLiteral("Disable Audio"));
    QCOMPARE(audio->bitrateBox()->currentText(), QStringLiteral("N/A"));
    QCOMPARE(audio->sampleRateBox()->currentText(), QStringLiteral("N/A"));
    QCOMPARE(session.profileStrings().audioCodecArgs, QStringLiteral("-an -sn"));
}

void TestProfileUi::galleryStartsEmptyInItsPlace()
{
    ProfileGallery gallery;
    QCOMPARE(gallery.selectedItem(), -1);
    QCOMPARE(gallery.size(), DialogUnits::size(278, 61));
    QCOMPARE(ProfileGallery::placeRect(), DialogUnits::rect(10, 176, 278, 61));
    QCOMPARE(ControlRegistry::controlId(&gallery), MainIds::ProfileBar);
    QCOMPARE(ControlRegistry::find<GalleryGrid>(&gallery, MainIds::ProfileGallery), gallery.row());
    QCOMPARE(gallery.captionLabel()->text(), QStringLiteral("Profile"));
    QCOMPARE(gallery.row()->itemCount(), 39);
    QCOMPARE(gallery.row()->cellSize(), QSize(55 + 4, 49 + 4));
    // The place shows one row; the rest is one scroll or the drop-down away.
    QVERIFY(gallery.row()->geometry().bottom() < gallery.captionLabel()->geometry().top());
    QVERIFY(!gallery.scrollUpButton()->isEnabled());
    QVERIFY(gallery.scrollDownButton()->isEnabled());
}

void TestProfileUi::galleryCutsTheStrips()
{
    ProfileGallery gallery;
    gallery.setStrips(colourStrip(0, 6), colourStrip(6, 19), colourStrip(25, 14));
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

void TestProfileUi::galleryDrawsPlaceholdersWithoutStrips()
{
    const QList<QPixmap> none =
            GalleryPictures::profilePictures(QPixmap(), QPixmap(), QPixmap());
    QCOMPARE(none.size(), 39);
    // A short devices strip: the cells it has are cut, the rest are drawn; the today strip
    // is cut from its own first cell on.
    const QList<QPixmap> some = GalleryPictures::profilePictures(
            colourStrip(0, 6), colourStrip(6, 10), colourStrip(25, 3));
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
    const auto tint = [&](int n) { return none.at(n).toImage().pixelColor(6, 24).rgb(); };
    QVERIFY(tint(0) != tint(6) && tint(6) != tint(25) && tint(0) != tint(25));
}

void TestProfileUi::galleryPicksWithTheMouse()
{
    ProfileGallery gallery;
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    QSignalSpy picked(&gallery, &ProfileGallery::profileSelected);
    GalleryGrid *row = gallery.row();

    QTest::mouseClick(row, Qt::LeftButton, {}, row->itemRect(2).center());
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.last().first().toInt(), 2);
    QCOMPARE(gallery.selectedItem(), 2);

    QVERIFY(row->itemRect(6).isEmpty());
    QTest::mouseClick(gallery.scrollDownButton(), Qt::LeftButton);
    QVERIFY(gallery.scrollUpButton()->isEnabled());
    QVERIFY(!row->itemRect(6).isEmpty());
    QTest::mouseClick(row, Qt::LeftButton, {}, row->itemRect(9).center());
    QCOMPARE(picked.last().first().toInt(), 9);

    // A press on one item and a release on another picks nothing.
    QTest::mousePress(row, Qt::LeftButton, {}, row->itemRect(7).center());
    QTest::mouseRelease(row, Qt::LeftButton, {}, row->itemRect(8).center());
    QCOMPARE(picked.size(), 2);

    QTest::mouseClick(gallery.dropDownButton(), Qt::LeftButton);
    QTRY_VERIFY(gallery.dropDown()->isVisible());
    GalleryGrid *all = gallery.dropDownGrid();
    QTest::mouseClick(all, Qt::LeftButton, {}, all->itemRect(24).center());
    QCOMPARE(picked.last().first().toInt(), 24);
    QTRY_VERIFY(!gallery.dropDown()->isVisible());
    QCOMPARE(gallery.selectedItem(), 24);
    QVERIFY(!row->itemRect(24).isEmpty()); // the row shows what was picked
}

void TestProfileUi::galleryPicksWithTheKeyboard()
{
    ProfileGallery gallery;
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    QSignalSpy picked(&gallery, &ProfileGallery::profileSelected);
    GalleryGrid *row = gallery.row();
    row->setFocus();
    QTRY_VERIFY(row->hasFocus());

    QTest::keyClick(row, Qt::Key_Right);
    QTest::keyClick(row, Qt::Key_Right);
    QTest::keyClick(row, Qt::Key_Return);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.last().first().toInt(), 2);

    // Down goes to the next row, same column, and scrolls it into the place.
    QTest::keyClick(row, Qt::Key_Down);
    QCOMPARE(row->currentItem(), 8);
    QVERIFY(!row->itemRect(8).isEmpty());
    QTest::keyClick(row, Qt::Key_End);
    QTest::keyClick(row, Qt::Key_Space);
    QCOMPARE(picked.last().first().toInt(), 38);

    // The drop-down from the keyboard, and back out of it.
    QTest::keyClick(row, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(gallery.dropDown()->isVisible());
    GalleryGrid *all = gallery.dropDownGrid();
    QTRY_VERIFY(all->hasFocus());
    QCOMPARE(all->currentItem(), 38); // starts at the selected item
    QTest::keyClick(all, Qt::Key_Escape);
    QTRY_VERIFY(!gallery.dropDown()->isVisible());
    QCOMPARE(picked.size(), 2);

    QTest::keyClick(row, Qt::Key_F4);
    QTRY_VERIFY(all->hasFocus());
    QTest::keyClick(all, Qt::Key_Home);
    QTest::keyClick(all, Qt::Key_Down); // from the formats into the devices
    QTest::keyClick(all, Qt::Key_Right);
    QTest::keyClick(all, Qt::Key_Enter);
    QCOMPARE(picked.last().first().toInt(), 7);
    QTRY_VERIFY(!gallery.dropDown()->isVisible());
}

void TestProfileUi::galleryDropDownShowsEveryItemSixToARow()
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
        QCOMPARE(cell.left(), (item - first) % 6 * cellWidth);
        // The formats above "Device", the devices between the headings, today's below.
        QCOMPARE(cell.bottom() < deviceTop, item < 6);
        QCOMPARE(cell.top() > todayTop, item >= 25);
    }
    QCOMPARE(all->itemRect(0).top(), 0);
    QVERIFY(all->itemRect(12).top() > all->itemRect(11).top());
    QVERIFY(all->itemRect(25).top() > all->itemRect(24).top());
    gallery.closeDropDown();
    QVERIFY(!gallery.dropDown()->isVisible());
}

void TestProfileUi::galleryPickLoadsTheProfile()
{
    ProfileGallery gallery;
    OptionSheet sheet;
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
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

void TestProfileUi::galleryRowReachesEveryItem()
{
    ProfileGallery gallery;
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    GalleryGrid *row = gallery.row();
    QSet<int> seen;
    for (int step = 0; step < 20 && gallery.scrollDownButton()->isEnabled(); ++step) {
        for (int item = 0; item < row->itemCount(); ++item) {
            if (!row->itemRect(item).isEmpty())
                seen.insert(item);
        }
        QTest::mouseClick(gallery.scrollDownButton(), Qt::LeftButton);
    }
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
    QTest::keyClick(row, Qt::Key_Home);
    QVERIFY(!row->itemRect(0).isEmpty());
    QTest::keyClick(row, Qt::Key_End);
    QVERIFY(!row->itemRect(38).isEmpty());
    QTest::keyClick(row, Qt::Key_Return);
    QCOMPARE(picked.last().first().toInt(), 38);
}

void TestProfileUi::bitrateUnitShowsMegabytesForFitToSize()
{
    OptionSheet sheet;
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
    session.loadStartupProfile();
    QLabel *unit = sheet.videoPage()->bitrateUnitLabel();
    QCOMPARE(unit->text(), QStringLiteral("(kbps)"));
    QCOMPARE(unit->geometry(), DialogUnits::rect(209, 66, 26, 10));

    session.OnProfileSelected(ProfileNames::find(QStringLiteral("Fit to size")));
    QCOMPARE(unit->text(), QStringLiteral("(MB)"));
    QCOMPARE(sheet.videoPage()->bitrateBox()->currentText(), QStringLiteral("25 MB"));
    session.OnProfileSelected(ProfileNames::find(QStringLiteral("YouTube HD")));
    QCOMPARE(unit->text(), QStringLiteral("(kbps)"));

    // A sheet bound to a session that already shows the profile shows its unit at once.
    session.OnProfileSelected(38);
    OptionSheet other;
    other.bind(&session);
    QCOMPARE(other.videoPage()->bitrateUnitLabel()->text(), QStringLiteral("(MB)"));
    // An unbound sheet no longer follows the session.
    other.bind(nullptr);
    session.OnProfileSelected(0);
    QCOMPARE(other.videoPage()->bitrateUnitLabel()->text(), QStringLiteral("(MB)"));
    QCOMPARE(unit->text(), QStringLiteral("(kbps)"));
}

QTEST_MAIN(TestProfileUi)
#include "tst_profiles_ui.moc"
