// The option pages and the option sheet as real widgets (offscreen).

#include <memory>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "profiles/CAudioConfigPage.h"
#include "profiles/CVideoConfigPage.h"
#include "profiles/ComboOptionList.h"
#include "profiles/MemoryOptionList.h"
#include "profiles/OptionSheet.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"

// Drives the option sheet, its two pages and the lists behind their combo boxes as real widgets,
// and compares what they show with what the session reports. Tests that need a session build an
// OptionSheet, hand its optionLists() to a ProfileSession, bind the sheet to that session and only
// then load or select a profile. Later changes come in either through the session or as key
// presses and clicks on the boxes, and both ways must leave boxes and session in agreement. The
// sheet that lends its lists is declared before the session, so the session is destroyed first.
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

    void bitrateUnitShowsMegabytesForFitToSize();
};

void TestProfileUi::initTestCase()
{
    // Points Qt's standard config and data locations at separate test folders. It has to come
    // before the first session asks for its data folder.
    QStandardPaths::setTestModeEnabled(true);
}

// The four rows pair each kind of list with each editable state. The test body has a single set of
// expectations, which depend on the editable flag but not on the kind of list.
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
    // Qt emits activated when the user picks an item, not when code changes the index. The box
    // exists in the memory rows too, where nothing touches it and the count stays at zero by
    // itself.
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
    // A bare QComboBox makes the first item added to an empty box current, so the combo list has
    // to counter that to give -1 here.
    QCOMPARE(list->selectedRow(), -1); // adding selects nothing
    QCOMPARE(list->currentText(), QString());

    list->selectRow(1);
    QCOMPARE(list->selectedRow(), 1);
    QCOMPARE(list->currentText(), QStringLiteral("a"));

    // The return value says whether the text was taken. An editable list shows "900" and returns
    // true, a fixed one returns false and keeps "a". The selected row stays 1 in both cases, so
    // row and text may differ after typing.
    QCOMPARE(list->setTypedText(QStringLiteral("900")), editable);
    QCOMPARE(list->currentText(), editable ? QStringLiteral("900") : QStringLiteral("a"));
    QCOMPARE(list->selectedRow(), 1);
    list->selectRow(1); // selecting the shown row again drops what was typed
    QCOMPARE(list->currentText(), QStringLiteral("a"));

    // Row 7 is past the end of a three-row list. Such a row clears the selection; it is neither
    // ignored, which would leave row 1, nor clamped to row 2.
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

// Places and widths are in dialog units, which the test converts to pixels. On both pages the
// boxes end at the same x: 75 + 130 = 205 for video and 81 + 124 = 205 for audio. Only the two
// codec boxes refuse typed text.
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
    // pos() is relative to the box's parent widget, so the place of the sheet on the screen plays
    // no part.
    QCOMPARE(box->pos(), QPoint(DialogUnits::x(x), DialogUnits::y(y)));
    QCOMPARE(box->width(), DialogUnits::x(width));
    QCOMPARE(box->isEditable(), editable);
    // With another insert policy, pressing Enter after typing a value would add that value to the
    // list as a new row.
    QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
    if (editable)
        QVERIFY(!box->completer()); // typed text stays exactly as typed
    // StrongFocus accepts focus by Tab and by click but not by the mouse wheel, unlike the
    // WheelFocus a combo box has by default.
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
    // Both pages are 240 units wide, but video is 116 high and audio 97, so the video page decides
    // the height.
    QVERIFY(sheet.height() >= DialogUnits::y(116) + sheet.tabBar()->height());

    // Collects label texts in the order of the page's child objects, so the expected lists fix
    // that order as well as the words.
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
    // Returns the geometry of the first label with this text. If none has it, the empty rectangle
    // makes the comparison fail.
    const auto labelAt = [](QWidget *page, const QString &text) {
        for (const QLabel *label : page->findChildren<QLabel *>())
            if (label->text() == text)
                return label->geometry();
        return QRect();
    };
    QCOMPARE(labelAt(sheet.videoPage(), "(kbps)"), DialogUnits::rect(209, 66, 26, 10));
    QCOMPARE(labelAt(sheet.audioPage(), "(Hz)"), DialogUnits::rect(209, 70, 27, 11));
    // The sheet goes 7 pixels left of and above the corner of the given rectangle: 100 - 7 = 93
    // and 200 - 7 = 193.
    QCOMPARE(OptionSheet::placeFor(QRect(100, 200, 50, 50)), QPoint(93, 193));
}

void TestProfileUi::startupFillsThePages()
{
    OptionSheet sheet;
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
    // Binding alone fills nothing, so the values checked below come from loadStartupProfile().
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
    // A keyboard step counts as the user's own choice, so it makes the session refill the other
    // video boxes.
    QTest::keyClick(video->codecBox(), Qt::Key_Down);
    QCOMPARE(video->codecBox()->currentText(), QStringLiteral("MPEG-4"));
    QCOMPARE(video->resolutionBox()->count(), 5); // MPEG-4's sizes, not H.263's
    // The list is new but the profile's value survives, since MPEG-4 offers 176x144 too.
    QCOMPARE(video->resolutionBox()->currentText(), QStringLiteral("176x144"));
    QCOMPARE(video->frameRateBox()->currentText(), QStringLiteral("15"));
    QVERIFY(session.profileStrings().videoCodecArgs.startsWith(QLatin1String("-vcodec mpeg4")));

    // Typed text is what the engine gets, until the codec is chosen again.
    video->bitrateBox()->lineEdit()->selectAll();
    // The old text is selected first, so the keys replace it rather than add to it.
    QTest::keyClicks(video->bitrateBox()->lineEdit(), QStringLiteral("900"));
    QCOMPARE(session.text(ProfileSession::Option::VideoBitrate), QStringLiteral("900"));
    QComboBox *codec = video->codecBox();
    codec->showPopup();
    QAbstractItemView *view = codec->view();
    QTRY_VERIFY(view->isVisible());
    // The row clicked is the one already current. The index therefore does not change, yet
    // choosing the codec again must still refill the boxes, which turns the typed "900" back into
    // "128".
    const QRect row = view->visualRect(view->model()->index(codec->currentIndex(), 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(video->bitrateBox()->currentText(), QStringLiteral("128"));

    // "Disable Audio" takes the first rows instead of the preset's values.
    CAudioConfigPage *audio = sheet.audioPage();
    // The audio page must be the visible tab before its box can take the keyboard focus.
    sheet.setCurrentWidget(audio);
    audio->codecBox()->setFocus();
    // End jumps to the last row, where "Disable Audio" stands.
    QTest::keyClick(audio->codecBox(), Qt::Key_End);
    QCOMPARE(audio->codecBox()->currentText(), QStringLiteral("Disable Audio"));
    QCOMPARE(audio->bitrateBox()->currentText(), QStringLiteral("N/A"));
    QCOMPARE(audio->sampleRateBox()->currentText(), QStringLiteral("N/A"));
    QCOMPARE(session.profileStrings().audioCodecArgs, QStringLiteral("-an -sn"));
}

void TestProfileUi::bitrateUnitShowsMegabytesForFitToSize()
{
    OptionSheet sheet;
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
    session.loadStartupProfile();
    // The same label object is given new text on each profile change, so this pointer stays good
    // for the whole test.
    QLabel *unit = sheet.videoPage()->bitrateUnitLabel();
    QCOMPARE(unit->text(), QStringLiteral("(kbps)"));
    QCOMPARE(unit->geometry(), DialogUnits::rect(209, 66, 26, 10));

    session.OnProfileSelected(ProfileNames::find(QStringLiteral("Fit to size")));
    QCOMPARE(unit->text(), QStringLiteral("(MB)"));
    // For this profile the box holds a target size, not a rate, which is why the unit changes with
    // it.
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
    // Unbinding leaves the last text in place instead of resetting it. The first sheet, still
    // bound, turns to "(kbps)" and so shows that the session did announce the change.
    QCOMPARE(other.videoPage()->bitrateUnitLabel()->text(), QStringLiteral("(MB)"));
    QCOMPARE(unit->text(), QStringLiteral("(kbps)"));
}

QTEST_MAIN(TestProfileUi)
#include "tst_profiles_ui.moc"
