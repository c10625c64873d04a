// The icon list box on the offscreen platform: entry records, moves, what an entry looks
// like, the remove button, double-clicks and the picture of the empty list.
#include <cmath>

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "sources/CListBoxST.h"
#include "sources/ImageList.h"

namespace {

// The tests fill an icon list box and check it from two sides: through return values, records and
// rectangles, and through the pixels of its grabbed viewport. A shared fixture supplies a list
// with four solid blue pictures, and small helpers count pixels of an expected colour in an area.
// The pixel checks rely on the palette set once before the first test, so list colours asserted
// later must match it. Functions ending in _data fill rows that the test of the same name fetches
// by column name and type, so both sides have to change together.
const QColor ImageBlue(20, 40, 230);

/// Records the remove-button clicks it receives.
class RecordingList final : public CListBoxST
{
public:
    using CListBoxST::CListBoxST;
    // Notes the index without calling the base version, so the entry stays in place and a test can
    // go on clicking with the same indexes.
    void OnRemoveButtonClicked(int index) override { removeClicks << index; }
    // Counts layout passes and then lets the real one run, so that a test can tell one shared
    // layout from one per changed entry.
    void doItemsLayout() override
    {
        ++layouts;
        CListBoxST::doItemsLayout();
    }
    QList<int> removeClicks;
    // Read as a difference between two moments, because filling and showing the list cause layouts
    // of their own.
    int layouts = 0;
};

struct Fixture
{
    // Makes the picture slots before filling them and hands the list the finished set. The sizes
    // matter to later numbers: 52-pixel pictures give 60-pixel entries, so three entries end at y
    // = 180 in a 300-pixel list and leave free space below.
    Fixture()
        : images(QSize(70, 52))
    {
        list.resize(400, 300);
        images.setImageCount(4);
        QImage blue(70, 52, QImage::Format_RGB888);
        blue.fill(ImageBlue);
        for (int i = 0; i < 4; ++i)
            images.replace(i, blue);
        list.UseImageList(&images);
    }

    // Gives entry i the user value 10 + i and picture i, so a moved entry can be recognised by its
    // record: the third one carries 12 and picture 2. The fixture has four pictures, so more than
    // four entries would point past them.
    void add(int entries)
    {
        for (int i = 0; i < entries; ++i) {
            const int index = list.addEntry(
                    QStringLiteral("entry%1.avi|(320 x 240, 00:00:0%1)\n(No Audio)").arg(i));
            // Uses the index that addEntry returned rather than i, so the record lands on the
            // right entry even if the list already held some.
            list.SetEntryFields(index, 10 + i, nullptr, i, 0, CListBoxST::AllFields);
        }
    }

    // Shows the list first so that it is laid out, then paints the viewport into an image. Entry
    // rectangles are in viewport coordinates too, so they can be used on the image directly. RGB32
    // drops the alpha channel, which lets exact colour comparisons work.
    QImage render()
    {
        list.show();
        return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The list holds a pointer to the images. Members are destroyed in reverse order, so declaring
    // images first keeps them alive until the list is gone.
    ImageList images;
    RecordingList list;
};

// Compares channel by channel, not by overall distance: with tolerance 40, (40, 40, 40) still
// counts as near black, but (41, 0, 0) does not. Tolerance 0 demands an exact match.
bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

/// How many pixels of the area have (about) that colour.
int countColour(const QImage &image, const QRect &area, QColor colour, int tolerance = 0)
{
    int found = 0;
    // Clipping keeps pixelColor within the image. An area entirely outside becomes empty and
    // counts 0, so a check for zero pixels says something only if the area is in view.
    const QRect clipped = area.intersected(image.rect());
    // QRect's bottom and right are the last row and column inside it, hence the inclusive
    // comparisons.
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance))
                ++found;
        }
    }
    return found;
}

// Takes the text before the first bar, or the whole text if there is none. That suits the
// fixture's names, which contain no bar themselves.
QStringList titles(const CListBoxST &list)
{
    QStringList result;
    for (int i = 0; i < list.entryCount(); ++i)
        result << list.entryText(i).section(QLatin1Char('|'), 0, 0);
    return result;
}

} // namespace

// Qt Test finds the private slots by name: initTestCase runs once before the tests, and a slot
// with the suffix _data runs ahead of its test to supply the rows.
class TestSourcesListBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void entryRecords();
    void moveEntry_data();
    void moveEntry();
    void deleteKeepsOtherSelection_data();
    void deleteKeepsOtherSelection();
    void entryHeight();
    void heightsFollowTextStatusWidthAndFont();
    void drawing_data();
    void drawing();
    void textWithoutDetails();
    void namesStayWholeOnOneLine_data();
    void namesStayWholeOnOneLine();
    void detailsReadableWhenSelected();
    void focusFrame();
    void emptyListPicture();
    void clicks();
    void doubleClicks_data();
    void doubleClicks();
    void programSelectionIsSilent();
};

void TestSourcesListBox::initTestCase()
{
    // A palette with known colours, so the checks do not depend on the style.
    QPalette palette = QApplication::palette();
    // Active and inactive groups get the same colours, so the result does not depend on whether
    // the window happens to be active when it is grabbed.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
    // The gray that the drawing rows expect for the text of disabled entries.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    // Without a group argument the colour applies to all groups. The empty-list test expects this
    // white beside the entries once the list has one.
    palette.setColor(QPalette::Base, Qt::white);
    QApplication::setPalette(palette);
}

// Follows one entry's record from missing to filled, changing a few fields at a time. The mask
// decides which arguments count; the others are ignored and keep their stored values.
void TestSourcesListBox::entryRecords()
{
    Fixture f;
    const int index = f.list.addEntry(QStringLiteral("a|b"));
    QCOMPARE(index, 0);
    QVERIFY(!f.list.entryData(0).has_value());

    int owner = 0;
    // Adding text creates no record; this first call does. Picture 3 is passed but not named in
    // the mask, so the stored index stays 0.
    QCOMPARE(f.list.SetEntryFields(0, 7, nullptr, 3, 0, CListBoxST::UserValueField), 0);
    QCOMPARE(f.list.entryData(0)->userValue, 7);
    QCOMPARE(f.list.entryData(0)->imageIndex, 0); // a new record starts all zero
    // The value 99 and the flag 1 are outside the mask, so the record keeps 7 and flags 0 while
    // the pointer and picture 3 are taken over.
    QCOMPARE(f.list.SetEntryFields(0, 99, &owner, 3, 1,
                                   CListBoxST::UserPointerField | CListBoxST::ImageIndexField),
             0);
    ListBoxItemData expected{7, &owner, 3, 0, 0};
    QCOMPARE(*f.list.entryData(0), expected);
    // Now just the flags change: the null pointer and zero value passed along must not wipe the
    // stored ones.
    QCOMPARE(f.list.SetEntryFields(0, 0, nullptr, 0, 1, CListBoxST::FlagsField), 0);
    QCOMPARE(f.list.SetEntryValue(0, 5), 0);
    expected = ListBoxItemData{5, &owner, 3, 0, 1};
    QCOMPARE(*f.list.entryData(0), expected);

    // With one entry, index 1 is already one past the end. Setting and deleting there must report
    // the error, as must a negative index.
    QCOMPARE(f.list.SetEntryFields(1, 1, nullptr, 1, 0, CListBoxST::AllFields), CListBoxST::Error);
    QCOMPARE(f.list.SetEntryValue(-1, 1), CListBoxST::Error);
    QCOMPARE(f.list.DeleteEntry(1), CListBoxST::Error);
    f.list.addEntry(QStringLiteral("c"));
    // A successful delete returns the number of entries left, here one of two.
    QCOMPARE(f.list.DeleteEntry(0), 1);
    QCOMPARE(f.list.entryText(0), QStringLiteral("c"));
    // The entry that moved up to index 0 never had a record. Finding none shows that the deleted
    // entry's record went with it instead of staying behind at that index.
    QVERIFY(!f.list.entryData(0).has_value());
}

// The target is the index the entry has after the move, and -1 stands for the end: moving 1 to -1
// among four entries gives 3. The result column holds the final index, or -1 for a refused move.
void TestSourcesListBox::moveEntry_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("order");
    const QStringList unchanged{"entry0.avi", "entry1.avi", "entry2.avi", "entry3.avi"};
    QTest::newRow("down one") << 0 << 1 << 1
                              << QStringList{"entry1.avi", "entry0.avi", "entry2.avi",
                                             "entry3.avi"};
    QTest::newRow("last to first")
            << 3 << 0 << 0 << QStringList{"entry3.avi", "entry0.avi", "entry1.avi", "entry2.avi"};
    QTest::newRow("to the end") << 1 << -1 << 3
                                << QStringList{"entry0.avi", "entry2.avi", "entry3.avi",
                                               "entry1.avi"};
    QTest::newRow("onto itself") << 2 << 2 << 2 << unchanged;
    QTest::newRow("from -1") << -1 << 0 << -1 << unchanged;
    QTest::newRow("from beyond the last") << 4 << 0 << -1 << unchanged;
    // Index 4 is one past the last of four entries and is refused, not taken as the end; that is
    // what -1 is for.
    QTest::newRow("to beyond the last keeps the entry") << 1 << 4 << -1 << unchanged;
}

void TestSourcesListBox::moveEntry()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, result);
    QFETCH(QStringList, order);

    Fixture f;
    f.add(4);
    // Marks one entry disabled before the move, so that the rows starting at 1 also prove that the
    // flags travel with the entry.
    f.list.SetEntryFields(1, 0, nullptr, 0, ListBoxItemData::Disabled, CListBoxST::FlagsField);
    QSignalSpy selectionReports(&f.list, &CListBoxST::entrySelectionChanged);

    QCOMPARE(f.list.MoveEntry(from, to), result);
    QCOMPARE(titles(f.list), order);
    QCOMPARE(selectionReports.size(), 0);
    // A refused move must leave the selection alone, which here means that nothing is selected.
    if (result < 0) {
        QCOMPARE(f.list.selectedEntry(), -1);
        return;
    }
    // The entry took its record along and is the selected one now.
    QCOMPARE(f.list.selectedEntry(), result);
    const ListBoxItemData data = *f.list.entryData(result);
    // Entry i was filled with value 10 + i and picture i, so the starting index is enough to
    // predict the record: from 3 the moved entry must carry 13 and picture 3.
    const int original = from;
    QCOMPARE(data.userValue, 10 + original);
    QCOMPARE(data.imageIndex, original);
    QCOMPARE(data.flags, original == 1 ? ListBoxItemData::Disabled : 0u);
}

// The selection belongs to the entry, not to the index: with 2 selected, deleting 0 leaves the
// same entry selected at index 1. Deleting the selected entry itself leaves nothing selected, even
// if another moves into its place.
void TestSourcesListBox::deleteKeepsOtherSelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("selected one goes") << 1 << 1 << -1;
    QTest::newRow("first selected and deleted") << 0 << 0 << -1;
    QTest::newRow("one above goes") << 2 << 0 << 1;
    QTest::newRow("one below goes") << 1 << 3 << 1;
    QTest::newRow("none selected") << -1 << 2 << -1;
}

void TestSourcesListBox::deleteKeepsOtherSelection()
{
    QFETCH(int, selected);
    QFETCH(int, deleted);
    QFETCH(int, selectedAfter);
    Fixture f;
    f.add(4);
    f.list.selectEntry(selected);
    QCOMPARE(f.list.DeleteEntry(deleted), 3);
    QCOMPARE(f.list.selectedEntry(), selectedAfter);
}

void TestSourcesListBox::entryHeight()
{
    Fixture f;
    f.add(2);
    f.render();
    // 52-pixel images and two lines of text: the image decides, plus 4 and 4.
    QCOMPARE(f.list.entryRect(0).height(), 60);
    // Entries follow each other without a gap, so the second starts exactly where the 60 pixels of
    // the first end.
    QCOMPARE(f.list.entryRect(1).top(), 60);

    // Without images the text decides: three lines need more than one.
    CListBoxST plain;
    plain.resize(400, 300);
    plain.addEntry(QStringLiteral("one"));
    plain.addEntry(QStringLiteral("one|two\nthree"));
    plain.show();
    const int line = plain.fontMetrics().height();
    // One line plus 4 pixels: with a line height of 15 this is 19, and the entry with details must
    // reach at least 34.
    QCOMPARE(plain.entryRect(0).height(), line + 4);
    QVERIFY(plain.entryRect(1).height() >= 2 * line + 4);
}

// Uses a list without pictures, so the text alone decides the heights, and changes one influence
// after another. Status lines and texts set early stay in force for the later steps.
void TestSourcesListBox::heightsFollowTextStatusWidthAndFont()
{
    RecordingList list;
    list.resize(400, 300);
    const QString words = QStringLiteral("a|") + QStringLiteral("many words in a row ").repeated(6);
    for (int i = 0; i < 600; ++i)
        list.addEntry(i == 0 ? words : QStringLiteral("entry|details"));
    list.show();
    // Lets the first layouts finish before any are counted.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int line = list.fontMetrics().height();
    const int plain = list.entryRect(1).height();
    QCOMPARE(plain, 2 * line + 4);
    const int wrapped = list.entryRect(0).height();
    QVERIFY(wrapped > plain);

    // Status lines on every entry at once: one layout for all of them, each a line taller.
    const int before = list.layouts;
    for (int i = 0; i < list.entryCount(); ++i)
        list.setEntryStatus(i, QStringLiteral("Waiting: will convert"), Qt::gray);
    // Asked before events are processed: the rectangle must already be right for the last of 600
    // entries, far below the visible part.
    QCOMPARE(list.entryRect(599).height(), plain + line);
    QCOMPARE(list.entryRect(2).top(), list.entryRect(1).bottom() + 1);
    // Gives a postponed layout its chance to run. The count must still be one, so the layout that
    // answered the query may not be repeated here.
    QCoreApplication::processEvents();
    QCOMPARE(list.layouts - before, 1);
    // Another text of the same kind keeps the height; a status line going takes its line.
    list.setEntryStatus(3, QStringLiteral("Converted: a.mp4"), Qt::green);
    QCOMPARE(list.entryRect(3).height(), plain + line);
    // An empty status text takes the line away, and the entry returns to title, details and 4
    // pixels.
    list.setEntryStatus(3, QString(), Qt::gray);
    QCOMPARE(list.entryRect(3).height(), plain);

    // New text: the details take their lines.
    list.setEntryText(5, QStringLiteral("entry|one\ntwo\nthree"));
    QCOMPARE(list.entryText(5), QStringLiteral("entry|one\ntwo\nthree"));
    // Four lines for the title and three details, one for the status line still set on this entry,
    // and 4 pixels: with a line height of 15 that is 79.
    QCOMPARE(list.entryRect(5).height(), 4 * line + line + 4);
    QCOMPARE(list.entryRect(6).top(), list.entryRect(5).bottom() + 1);

    // Narrower, the long details wrap into more lines; a larger font makes every line taller.
    list.resize(200, 300);
    // Retries while events are processed, because the list may lay itself out again some time
    // after the resize.
    QTRY_VERIFY(list.entryRect(0).height() > wrapped);
    QFont larger = list.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    list.setFont(larger);
    // Title, details and the status line set earlier make three lines, measured in the new font.
    QTRY_COMPARE(list.entryRect(1).height(),
                 2 * QFontMetrics(larger).height() + QFontMetrics(larger).height() + 4);
}

// Selection turns the fill to the highlight and both texts white, but the disabled state wins: an
// entry that is both keeps the green fill and gray text.
void TestSourcesListBox::drawing_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("title");
    QTest::addColumn<QColor>("details");
    const QColor green = QColor(CListBoxST::EntryFill);
    const QColor detail = QColor(CListBoxST::DetailText);
    const QColor gray(120, 120, 120);
    QTest::newRow("plain") << false << false << green << QColor(Qt::black) << detail;
    QTest::newRow("selected") << true << false << QColor(0, 120, 215) << QColor(Qt::white)
                              << QColor(Qt::white);
    QTest::newRow("disabled") << false << true << green << gray << gray;
    QTest::newRow("disabled and selected") << true << true << green << gray << gray;
}

void TestSourcesListBox::drawing()
{
    QFETCH(bool, selected);
    QFETCH(bool, disabled);
    QFETCH(QColor, fill);
    QFETCH(QColor, title);
    QFETCH(QColor, details);

    Fixture f;
    f.add(2);
    f.list.setShowRemoveButtons(true);
    // The flags-only mask leaves the picture index untouched, so the entry still shows its picture
    // when disabled.
    if (disabled)
        f.list.SetEntryFields(1, 0, nullptr, 0, ListBoxItemData::Disabled, CListBoxST::FlagsField);
    if (selected)
        f.list.selectEntry(1);
    const QImage shot = f.render();
    const QRect entry = f.list.entryRect(1);
    // The picture covers columns 3 to 72 and the button starts 19 pixels before the entry's end,
    // so cutting 76 on the left and 24 on the right leaves an area with text alone.
    const QRect text(entry.left() + 76, entry.top(), entry.width() - 76 - 24, entry.height());

    // The whole entry is filled, the image column too.
    QCOMPARE(shot.pixelColor(entry.left() + 1, entry.top() + 1), fill);
    QCOMPARE(shot.pixelColor(entry.left() + 74, entry.bottom() - 1), fill);
    QCOMPARE(shot.pixelColor(entry.right() - 25, entry.bottom() - 2), fill);
    // The image at (3, 2), 70 x 52.
    QCOMPARE(shot.pixelColor(entry.left() + 3, entry.top() + 2), ImageBlue);
    // The picture's last pixel: 3 + 70 - 1 = 72 across and 2 + 52 - 1 = 53 down. One step further
    // on the diagonal the fill must show again, which proves that the picture is neither stretched
    // nor shifted.
    QCOMPARE(shot.pixelColor(entry.left() + 72, entry.top() + 53), ImageBlue);
    QCOMPARE(shot.pixelColor(entry.left() + 73, entry.top() + 54), fill);

    // Title in the upper half of the text block, details below, in their colours.
    const QRect upper(text.left(), text.top(), text.width(), text.height() / 2 - 6);
    const QRect lower(text.left(), text.top() + text.height() / 2 - 2, text.width(),
                      text.height() / 2);
    // The tolerance accepts partly blended glyph edges, and more than 20 pixels are required so
    // that a few stray ones do not pass for text.
    QVERIFY2(countColour(shot, upper, title, 40) > 20, "title colour");
    QVERIFY2(countColour(shot, lower, details, 30) > 20, "details colour");
    // Makes sense only if the colours differ, as in the plain row; otherwise the title itself
    // would be counted as details.
    if (title != details)
        QCOMPARE(countColour(shot, upper, details, 30), 0);

    // The remove button: a red cross in its place, greyed on a disabled entry.
    const QRect button = CListBoxST::removeButtonRect(entry);
    // A 16-pixel square with 3 pixels left to the entry's edge, hence 19, and centred vertically:
    // (60 - 16) / 2 = 22.
    QCOMPARE(button, QRect(entry.right() + 1 - 19, entry.top() + 22, 16, 16));
    const int red = 0;
    int reddish = red;
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Wide limits take in the blended edges of the cross, while the green, blue and gray
            // around it must stay out.
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++reddish;
        }
    }
    QVERIFY2(disabled ? reddish == 0 : reddish > 10, "red cross, grey when disabled");
}

// Covers two incomplete entries: one with a record but no bar, whose whole text is the title, and
// one with a bar but no record.
void TestSourcesListBox::textWithoutDetails()
{
    Fixture f;
    f.list.addEntry(QStringLiteral("only a title, no bar"));
    f.list.SetEntryFields(0, 0, nullptr, 0, 0, CListBoxST::AllFields);
    f.list.addEntry(QStringLiteral("no record|not drawn"));
    const QImage shot = f.render();
    const QRect first = f.list.entryRect(0);
    const QRect text(first.left() + 76, first.top(), first.width() - 100, first.height());
    QVERIFY(countColour(shot, text, Qt::black, 40) > 20);
    QCOMPARE(countColour(shot, text, QColor(CListBoxST::DetailText), 30), 0);

    // An entry without a record is not drawn at all: the list's own background shows.
    const QRect second = f.list.entryRect(1);
    QCOMPARE(countColour(shot, second, QColor(CListBoxST::EntryFill)), 0);
    QCOMPARE(countColour(shot, second, Qt::black, 40), 0);
}

// The names contain bars themselves, so the split between title and details has to come at the
// last bar. The long names cannot fit and must be shortened.
void TestSourcesListBox::namesStayWholeOnOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("a bar in the name") << QStringLiteral("clip|one.avi") << false;
    QTest::newRow("bars all over") << QStringLiteral("|a||b|.mkv") << false;
    QTest::newRow("200 characters") << QString(196, QLatin1Char('w')) + QStringLiteral(".avi")
                                    << true;
    QTest::newRow("200 characters with blanks and bars")
            << QStringLiteral("holiday | part ").repeated(13) + QStringLiteral("end.mp4") << true;
}

void TestSourcesListBox::namesStayWholeOnOneLine()
{
    QFETCH(QString, name);
    QFETCH(bool, shortened);
    const QString details = QStringLiteral("(320 x 240, 00:00:01)\n(No Audio)");
    Fixture f;
    f.list.setShowRemoveButtons(true);
    f.list.addEntry(name + QLatin1Char('|') + details);
    f.list.SetEntryFields(0, 0, nullptr, 0, 0, CListBoxST::AllFields);
    const QImage shot = f.render();

    // The block tells which title text is drawn, already shortened, and where, so the pixel checks
    // below can use its rectangles.
    const CListBoxST::TextBlock block = f.list.entryTextBlock(0);
    QCOMPARE(block.details, details);
    // The title is measured in bold; the metrics of the list's normal font would give other
    // widths.
    QFont bold = f.list.font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    // One line for the title, within the text area (left of the remove button).
    QCOMPARE(block.titleRect.height(), boldMetrics.height());
    QVERIFY(boldMetrics.horizontalAdvance(block.title) <= block.titleRect.width());
    QVERIFY(block.titleRect.right() < CListBoxST::removeButtonRect(f.list.entryRect(0)).left());
    QVERIFY(block.detailsRect.top() >= block.titleRect.bottom());
    if (!shortened) {
        QCOMPARE(block.title, name);
    } else {
        // Shortening puts an ellipsis (U+2026) inside the name and keeps both ends: a row of w's
        // must still begin with "wwww" and end with ".avi".
        QVERIFY2(block.title.contains(QChar(0x2026)), qPrintable(block.title));
        QVERIFY(block.title.startsWith(name.left(4)));
        QVERIFY(block.title.endsWith(name.right(4))); // the extension stays in view
    }
    // Drawn so: the title's black only on the title's line, the details' colour below it.
    const QRect entry = f.list.entryRect(0);
    // Runs from the row under the title to the entry's last row. If the title ends at row 20 and
    // the entry at row 59, the height is 59 - 20 = 39 rows, 21 to 59.
    const QRect belowTitle(block.titleRect.left(), block.titleRect.bottom() + 1,
                           block.titleRect.width(), entry.bottom() - block.titleRect.bottom());
    QCOMPARE(countColour(shot, belowTitle, Qt::black, 60), 0);
    QVERIFY(countColour(shot, block.titleRect, Qt::black, 60) > 20);
    QVERIFY(countColour(shot, block.detailsRect, QColor(CListBoxST::DetailText), 30) > 20);
}

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The channels are made
// linear first, since stored sRGB values do not grow in step with light.
double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The order of the colours does not matter. Equal colours give 1, black against white gives 1.05 /
// 0.05 = 21, and the added 0.05 keeps the divisor above zero.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

void TestSourcesListBox::detailsReadableWhenSelected()
{
    Fixture f;
    f.add(2);
    f.list.selectEntry(1);
    const QImage shot = f.render();
    const QRect details = f.list.entryTextBlock(1).detailsRect.intersected(shot.rect());
    const QColor fill = QColor(0, 120, 215);
    // The strongest text pixel of the details against the highlight behind them.
    double best = 1.0;
    for (int y = details.top(); y <= details.bottom(); ++y) {
        for (int x = details.left(); x <= details.right(); ++x)
            best = qMax(best, contrast(shot.pixelColor(x, y), fill));
    }
    // Pure white on this highlight reaches about 4.5. The limit is lower because thin, blended
    // strokes may contain no fully white pixel.
    QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("contrast %1").arg(best)));
}

void TestSourcesListBox::focusFrame()
{
    Fixture f;
    f.add(2);
    f.list.show();
    f.list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.list));
    f.list.setFocus();
    // Makes the entry current without selecting it, so its fill stays green and the inverse
    // computed below fits.
    f.list.setCurrentRow(0, QItemSelectionModel::NoUpdate);
    const QImage shot = f.render();
    const QRect entry = f.list.entryRect(0);
    // The frame is dotted in the inverse of the light green.
    const QColor inverse = QColor::fromRgb(~CListBoxST::EntryFill & 0xFFFFFF);
    QVERIFY(countColour(shot, QRect(entry.left(), entry.top(), entry.width(), 1), inverse) > 50);
    const QRect other = f.list.entryRect(1);
    QCOMPARE(countColour(shot, QRect(other.left(), other.top(), other.width(), 1), inverse), 0);
}

void TestSourcesListBox::emptyListPicture()
{
    Fixture f;
    // Paints a picture red on the left and blue on the right, so its size, place and proportions
    // can be read from a few pixels. Subtracting the half width keeps the blue part complete for
    // odd widths too.
    const auto halves = [](QSize size) {
        QPixmap picture(size);
        picture.fill(Qt::red);
        QPainter painter(&picture);
        painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                         Qt::blue);
        return picture;
    };
    f.list.setBackgroundPixmap(halves(QSize(10, 10)));
    QImage shot = f.render();
    // Never blown up: in a list larger than the picture it stands in the middle at its own
    // size, on the colour of its top-left corner.
    QVERIFY(shot.width() > 40 && shot.height() > 40);
    // Half of the 10 x 10 picture is blue, 5 columns of 10 rows. Any enlargement would raise this
    // exact count.
    QCOMPARE(countColour(shot, shot.rect(), Qt::blue), 5 * 10);
    QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(shot.width() / 2 + 2, shot.height() / 2), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(shot.width() / 2 - 3, shot.height() / 2), QColor(Qt::red));

    f.add(1);
    shot = f.render();
    // With one entry the picture and its red surround must be gone and the palette's white base
    // shows; deleting that entry brings them back.
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::white));
    QCOMPARE(countColour(shot, shot.rect(), Qt::red), 0);

    f.list.DeleteEntry(0);
    shot = f.render();
    QCOMPARE(countColour(shot, shot.rect(), Qt::blue), 5 * 10);

    // A picture larger than the list shrinks to it, its shape kept.
    f.list.setBackgroundPixmap(halves(shot.size() * 3));
    shot = f.render();
    QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(shot.width() / 2 - 3, shot.height() - 1), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(shot.width() / 2 + 3, 0), QColor(Qt::blue));

    // The program's picture by number; without one, the plain background.
    CListBoxST numbered;
    numbered.SetBackgroundBitmap(168);
    // Compares with loading the resource directly, so the check holds whether or not the picture
    // is built into the test program.
    QCOMPARE(numbered.backgroundPixmap().isNull(),
             QPixmap(QStringLiteral(":/res/168.png")).isNull());
}

void TestSourcesListBox::clicks()
{
    Fixture f;
    f.add(3);
    f.list.setShowRemoveButtons(true);
    f.render();
    // The offscreen platform activates no window, so focus is read as the window's focus
    // widget.
    auto listHasFocus = [&f] {
        return f.list.focusWidget() == &f.list;
    };
    QVERIFY(!listHasFocus());
    QSignalSpy selectionReports(&f.list, &CListBoxST::entrySelectionChanged);

    // Below the entries: dropped, neither selects nor takes the focus.
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(100, 250));
    QCOMPARE(f.list.selectedEntry(), -1);
    QVERIFY(!listHasFocus());
    QVERIFY(f.list.removeClicks.isEmpty());

    // On an entry's remove button: reported, then the entry is selected as by any click.
    const QRect button = CListBoxST::removeButtonRect(f.list.entryRect(1));
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(f.list.removeClicks, QList<int>{1});
    QCOMPARE(f.list.selectedEntry(), 1);
    QVERIFY(listHasFocus());
    QCOMPARE(selectionReports.size(), 1);
    QCOMPARE(selectionReports.last().first().toInt(), 1);

    // Just beside the button: an ordinary click.
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, button.topLeft() - QPoint(2, 0));
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, f.list.entryRect(2).center());
    QCOMPARE(f.list.removeClicks, QList<int>{1});
    QCOMPARE(f.list.selectedEntry(), 2);
    QCOMPARE(selectionReports.last().first().toInt(), 2);

    // With the buttons off, the same spot is just a click.
    f.list.setShowRemoveButtons(false);
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {},
                      CListBoxST::removeButtonRect(f.list.entryRect(0)).center());
    QCOMPARE(f.list.removeClicks, QList<int>{1});
    QCOMPARE(f.list.selectedEntry(), 0);
}

// Only the disabled bit may hold a double-click back. Other bits do not, and an entry without a
// record counts as enabled.
void TestSourcesListBox::doubleClicks_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<bool>("passedOn");
    QTest::newRow("enabled") << 0u << true << true;
    QTest::newRow("disabled") << ListBoxItemData::Disabled << true << false;
    QTest::newRow("other flag bits") << 0xF0u << true << true;
    QTest::newRow("no record") << 0u << false << true;
}

void TestSourcesListBox::doubleClicks()
{
    QFETCH(unsigned, flags);
    QFETCH(bool, withRecord);
    QFETCH(bool, passedOn);

    Fixture f;
    f.add(1);
    f.list.addEntry(QStringLiteral("second|entry"));
    if (withRecord)
        f.list.SetEntryFields(1, 0, nullptr, 0, flags, CListBoxST::AllFields);
    f.render();
    QSignalSpy doubleClicks(&f.list, &CListBoxST::entryDoubleClicked);
    QTest::mouseDClick(f.list.viewport(), Qt::LeftButton, {}, f.list.entryRect(1).center());
    QCOMPARE(doubleClicks.size(), passedOn ? 1 : 0);
    // The spy is empty when the double-click was held back, so its first report may be read only
    // in the other case.
    if (passedOn)
        QCOMPARE(doubleClicks.first().first().toInt(), 1);
    // Even a disabled entry gets selected; just the double-click report is withheld.
    QCOMPARE(f.list.selectedEntry(), 1);
    QVERIFY(f.list.removeClicks.isEmpty());
}

// Selecting, moving and deleting from code must send no selection report, while a key press must
// send one.
void TestSourcesListBox::programSelectionIsSilent()
{
    Fixture f;
    f.add(3);
    f.render();
    f.list.setFocus();
    QSignalSpy selectionReports(&f.list, &CListBoxST::entrySelectionChanged);
    f.list.selectEntry(1);
    f.list.MoveEntry(1, 2);
    // Index 2 holds the entry just moved there and selected, so this also covers losing the
    // selection through a delete.
    f.list.DeleteEntry(2);
    f.list.selectEntry(-1);
    QCOMPARE(selectionReports.size(), 0);

    f.list.selectEntry(0);
    // Two entries are left, so the key moves from 0 to 1, and that step by the user is the first
    // one reported.
    QTest::keyClick(&f.list, Qt::Key_Down);
    QCOMPARE(f.list.selectedEntry(), 1);
    QCOMPARE(selectionReports.size(), 1);
    QCOMPARE(selectionReports.first().first().toInt(), 1);
}

// Creates the application object and runs the test class. The class with Q_OBJECT sits in this
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestSourcesListBox)
#include "tst_sources_listbox.moc"
