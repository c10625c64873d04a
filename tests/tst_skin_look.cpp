/*
 * Puts a CxSkinButton into a known state and compares pixels grabbed from it or from its parent
 * with expected colours. The pictures are mostly solid colours, so a single pixel names the
 * picture that was drawn, and FaceColor means that none was. For masks, small character drawings
 * become images whose button region is compared with hand-written rectangles, then with the shape,
 * painting and clicks of a real button. The blending tests grab the parent instead of the button,
 * because the result depends on what lies behind it. The last test takes pictures from the
 * program's resources by number.
 */
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "platform/ResourceImages.h"
#include "SkinButtonHost.h"
#include "skin/CxSkinButton.h"

// What the skin button looks like: the picture for each state and its fallbacks, captions,
// the shape a mask gives, blending over the parent, sizes — read back from what it paints.


using namespace SkinTest;

// A plain grey skin and an unsmoothed caption, so that the caption's pixels can be compared
// one by one between two looks.
static void giveFlatSkinAndCaption(Host &host)
{
    // The normal and down pictures are the same, so pressing changes nothing but the caption.
    const QColor plain(90, 90, 90);
    host.button->SetAlphaSkin(solid(plain), solid(plain));
    host.button->setText(QStringLiteral("Go"));
    QFont font = host.button->font();
    // A size in pixels does not depend on the screen's resolution. Without smoothing the caption
    // also consists of exact palette colours, which the test of the disabled caption searches for.
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::NoAntialias);
    host.button->setFont(font);
}

class TestSkinLook : public QObject
{
    Q_OBJECT
private slots:
    void pictureForState_data();
    void pictureForState();
    void captionSinksWhenPressed();
    void captionEmbossedWhenDisabled();
    void regionFromMask_data();
    void regionFromMask();
    void maskedSkinShapesButton_data();
    void maskedSkinShapesButton();
    void alphaSkinBlendsOverParentBackground();
    void alphaSkinBlendsOverWhatTheParentPaints();
    void sizeFollowsPictures();
    void skinsByNumberLoadTheProgramsPictures();
};

// The fallbacks differ by state. A missing hover, focus or disabled picture gives way to the
// normal one, but a missing down picture gives the plain face. Without a normal picture the face
// is shown even when hovered, although a hover picture was supplied.
void TestSkinLook::pictureForState_data()
{
    QTest::addColumn<bool>("masked");
    QTest::addColumn<Pictures>("pictures");
    QTest::addColumn<State>("state");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("idle") << false << Pictures::All << State::Idle << NormalColor;
    QTest::newRow("hovered") << false << Pictures::All << State::Hovered << OverColor;
    QTest::newRow("hovered, no hover picture")
            << false << Pictures::NoOver << State::Hovered << NormalColor;
    QTest::newRow("pressed") << false << Pictures::All << State::Pressed << DownColor;
    QTest::newRow("pressed, no down picture")
            << false << Pictures::NoDown << State::Pressed << FaceColor;
    // There is no picture of its own for the checked state; it shares the down picture.
    QTest::newRow("checked") << false << Pictures::All << State::Checked << DownColor;
    QTest::newRow("focused") << false << Pictures::All << State::Focused << FocusColor;
    QTest::newRow("focused, no focus picture")
            << false << Pictures::NoFocus << State::Focused << NormalColor;
    QTest::newRow("hover wins over focus")
            << false << Pictures::All << State::HoveredAndFocused << OverColor;
    QTest::newRow("disabled") << false << Pictures::All << State::Disabled << DisabledColor;
    QTest::newRow("disabled, no disabled picture")
            << false << Pictures::NoDisabled << State::Disabled << NormalColor;
    QTest::newRow("no normal picture") << false << Pictures::NoNormal << State::Idle << FaceColor;
    QTest::newRow("no normal picture, hovered")
            << false << Pictures::NoNormal << State::Hovered << FaceColor;
    QTest::newRow("masked idle") << true << Pictures::All << State::Idle << NormalColor;
    QTest::newRow("masked hovered") << true << Pictures::All << State::Hovered << OverColor;
    QTest::newRow("masked pressed") << true << Pictures::All << State::Pressed << DownColor;
    // The masked skin is given normal, down and hover pictures and a mask, so it has no disabled
    // picture to show.
    QTest::newRow("masked disabled shows normal")
            << true << Pictures::All << State::Disabled << NormalColor;
}

void TestSkinLook::pictureForState()
{
    QFETCH(bool, masked);
    QFETCH(Pictures, pictures);
    QFETCH(State, state);
    QFETCH(QColor, expected);

    // Only the checked row needs a check box, because a push button refuses to be checked.
    const auto type = state == State::Checked ? CxSkinButton::CheckType::CheckBox
                                              : CxSkinButton::CheckType::Push;
    Host host(type);
    // Gives a null image for the one picture the row leaves out and a solid one otherwise. With
    // NoDown, for example, the down picture is null and the rest are coloured; All equals none of
    // the values passed here, so nothing is left out.
    auto pick = [&](Pictures missing, const QColor &color) {
        return pictures == missing ? QImage() : solid(color);
    };
    if (masked) {
        // A black mask has no white pixel, so the whole rectangle belongs to the button and these
        // rows test the choice of picture alone.
        host.button->SetSkin(pick(Pictures::NoNormal, NormalColor),
                             pick(Pictures::NoDown, DownColor), pick(Pictures::NoOver, OverColor),
                             solid(Qt::black));
    } else {
        host.button->SetAlphaSkin(
                pick(Pictures::NoNormal, NormalColor), pick(Pictures::NoDown, DownColor),
                pick(Pictures::NoOver, OverColor), pick(Pictures::NoDisabled, DisabledColor),
                pick(Pictures::NoFocus, FocusColor));
    }
    // Gives the focus somewhere else to be, away from the button's own corner so that it does not
    // cover the pixels read.
    auto *other = new QPushButton(QStringLiteral("other"), &host.window);
    other->move(100, 80);
    QVERIFY(host.show());
    // The first control of a window takes the focus; only the focus rows want it here.
    other->setFocus();

    switch (state) {
    case State::Idle:
        break;
    case State::Hovered:
        host.hover(host.center());
        break;
    case State::Pressed:
        QTest::mousePress(host.handle(), Qt::LeftButton, {}, host.center());
        QVERIFY(host.button->isDown());
        break;
    case State::Checked:
        host.button->setChecked(true);
        break;
    case State::Focused:
    case State::HoveredAndFocused:
        // The button gets real focus only in an active window, so the window is activated and
        // waited for first.
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.button->setFocus();
        QVERIFY(host.button->hasFocus());
        if (state == State::HoveredAndFocused)
            host.hover(host.center());
        break;
    case State::Disabled:
        host.button->setEnabled(false);
        break;
    }
    QCOMPARE(host.shown(), expected);
    // The mouse button had to stay down during the comparison; it is released here so that no
    // press is left over for the next row.
    if (state == State::Pressed)
        QTest::mouseRelease(host.handle(), Qt::LeftButton, {}, host.center());
}

void TestSkinLook::captionSinksWhenPressed()
{
    Host host;
    giveFlatSkinAndCaption(host);
    QVERIFY(host.show());

    const QImage idle = host.button->grab().toImage();
    // Setting the state directly keeps the pointer, and with it hovering, out of the comparison.
    host.button->setDown(true);
    const QImage pressed = host.button->grab().toImage();
    // On a uniform skin a caption that was never drawn would pass the shift check below, since
    // each pixel would equal its neighbour. This comparison rules that out.
    QVERIFY(idle != pressed);
    // The pressed look must be the idle one moved one pixel right and down: what was at (4, 6) is
    // now at (5, 7). The loops stop one short of the last row and column, whose shifted pixels
    // would fall outside the image.
    for (int y = 0; y + 1 < idle.height(); ++y)
        for (int x = 0; x + 1 < idle.width(); ++x)
            QCOMPARE(pressed.pixel(x + 1, y + 1), idle.pixel(x, y));
}

void TestSkinLook::captionEmbossedWhenDisabled()
{
    Host host;
    giveFlatSkinAndCaption(host);
    QPalette palette = host.button->palette();
    const QColor light(250, 250, 250), grey(140, 140, 140), text(10, 10, 10);
    palette.setColor(QPalette::Disabled, QPalette::Light, light);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
    // The enabled text gets a colour of its own, so that finding none of it shows that the
    // disabled colours were used.
    palette.setColor(QPalette::Active, QPalette::ButtonText, text);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
    host.button->setPalette(palette);
    host.button->setEnabled(false);
    QVERIFY(host.show());

    const QImage shown = host.button->grab().toImage();
    // Only the right and bottom edges are compared below. There the light copy reaches one pixel
    // beyond the grey caption, so grey cannot cover it: grey ending in column 30 means light
    // ending in column 31. The left and top edges of the light copy may be hidden under grey.
    const QRect greyBounds = boundsOf(shown, grey);
    const QRect lightBounds = boundsOf(shown, light);
    QVERIFY(!greyBounds.isEmpty());
    QVERIFY(!lightBounds.isEmpty());
    QVERIFY(boundsOf(shown, text).isEmpty());
    // The highlight lies one pixel right of and below the grey caption.
    QCOMPARE(lightBounds.right(), greyBounds.right() + 1);
    QCOMPARE(lightBounds.bottom(), greyBounds.bottom() + 1);
}

// In the drawings '#' is a button pixel, '.' is white, 't' is transparent and 'n' is a pixel that
// is not pure white and so belongs to the button. The expected rectangles are x, y, width and
// height.
void TestSkinLook::regionFromMask_data()
{
    QTest::addColumn<QStringList>("mask");
    QTest::addColumn<QList<QRect>>("expected");

    QTest::newRow("all white") << QStringList{"....", "....", "...."} << QList<QRect>{};
    QTest::newRow("all button") << QStringList{"###", "###"} << QList<QRect>{{0, 0, 3, 2}};
    // A run that lasts to the end of its row has no white pixel after it to close it, so the end
    // of the row must. Here that gives one pixel at x 3, y 1.
    QTest::newRow("single pixel in the last column")
            << QStringList{"....", "...#", "...."} << QList<QRect>{{3, 1, 1, 1}};
    QTest::newRow("runs reaching the right edge")
            << QStringList{".###", "#..#"}
            << QList<QRect>{{1, 0, 3, 1}, {0, 1, 1, 1}, {3, 1, 1, 1}};
    QTest::newRow("two runs in a row")
            << QStringList{"##.##."} << QList<QRect>{{0, 0, 2, 1}, {3, 0, 2, 1}};
    // The two full rows are written as one rectangle of 4 by 2. How the region splits them makes
    // no difference, as the test compares covered areas.
    QTest::newRow("round button") << QStringList{".##.", "####", "####", ".##."}
                                  << QList<QRect>{{1, 0, 2, 1}, {0, 1, 4, 2}, {1, 3, 2, 1}};
    QTest::newRow("transparent counts as white")
            << QStringList{"t#t", "ttt"} << QList<QRect>{{1, 0, 1, 1}};
    QTest::newRow("only pure white is outside")
            << QStringList{"n..", "..."} << QList<QRect>{{0, 0, 1, 1}};
}

void TestSkinLook::regionFromMask()
{
    QFETCH(QStringList, mask);
    QFETCH(QList<QRect>, expected);

    QRegion expectedRegion;
    for (const QRect &rect : expected)
        expectedRegion += rect;
    const QRegion region = CxSkinButton::regionFromMask(maskFrom(mask));
    QCOMPARE(region.isEmpty(), expected.isEmpty());
    // The exclusive-or keeps the pixels covered by just one of the two regions, so an empty result
    // means that they are equal.
    QVERIFY2(region.xored(expectedRegion).isEmpty(),
             qPrintable(QStringLiteral("bounding %1,%2 %3x%4")
                                .arg(region.boundingRect().x())
                                .arg(region.boundingRect().y())
                                .arg(region.boundingRect().width())
                                .arg(region.boundingRect().height())));
}

void TestSkinLook::maskedSkinShapesButton_data()
{
    QTest::addColumn<QStringList>("mask");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");

    // A diamond-ish button of 6 x 4: the corners are white.
    QTest::newRow("shaped") << QStringList{"..##..", "######", "######", "..##.."} << QPoint(3, 1)
                            << QPoint(0, 0);
    // The negative inside point tells the test that this mask has no button pixel. The outside
    // point (3, 1) is the one that lies inside in the row before.
    QTest::newRow("all white") << QStringList{"......", "......", "......", "......"}
                               << QPoint(-1, -1) << QPoint(3, 1);
}

void TestSkinLook::maskedSkinShapesButton()
{
    QFETCH(QStringList, mask);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);

    Host host;
    const QImage maskImage = maskFrom(mask);
    host.button->SetSkin(solid(NormalColor), solid(DownColor), solid(OverColor), maskImage);
    QVERIFY(host.show());
    QSignalSpy clicked(host.button, &QAbstractButton::clicked);

    // The button takes the mask's size, and its shape is the mask's region.
    QCOMPARE(host.button->size(), maskImage.size());
    // Having an empty shape is not the same as having no shape: with the all-white mask the button
    // must still count as shaped, or it would be a full rectangle.
    QVERIFY(host.button->hasShape());
    QVERIFY(host.button->shape().xored(CxSkinButton::regionFromMask(maskImage)).isEmpty());

    // The window is grabbed, not the button, so that the pixels outside the shape show what the
    // user sees there.
    const QImage window = host.window.grab().toImage();
    QCOMPARE(window.pixelColor(host.at(outside)), HostColor);
    // Outside its shape the button must be absent for the mouse as well as for the eye: no child
    // is found at that point and a click there does not reach it.
    QCOMPARE(host.window.childAt(host.at(outside)), nullptr);
    QTest::mouseClick(host.handle(), Qt::LeftButton, {}, host.at(outside));
    QCOMPARE(clicked.count(), 0);

    if (inside.x() >= 0) {
        QCOMPARE(window.pixelColor(host.at(inside)), NormalColor);
        QTest::mouseClick(host.handle(), Qt::LeftButton, {}, host.at(inside));
        QCOMPARE(clicked.count(), 1);
    } else {
        // No button pixel: the button is invisible everywhere.
        QVERIFY(host.button->shape().isEmpty());
        for (int y = 0; y < maskImage.height(); ++y)
            for (int x = 0; x < maskImage.width(); ++x)
                QCOMPARE(window.pixelColor(host.at(QPoint(x, y))), HostColor);
    }
}

void TestSkinLook::alphaSkinBlendsOverParentBackground()
{
    Host host;
    QImage half(PictureSize, QImage::Format_ARGB32);
    half.fill(QColor(255, 0, 0, 128)); // straight alpha, as the pictures come
    QImage clear(PictureSize, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    host.button->SetAlphaSkin(half, clear);
    QVERIFY(host.show());

    // Changes the background and grabs the window again, so a blend kept from the earlier
    // background would show up as a wrong colour.
    auto colourOver = [&](const QColor &background) {
        QPalette palette = host.window.palette();
        palette.setColor(QPalette::Window, background);
        host.window.setPalette(palette);
        return host.window.grab().toImage().pixelColor(host.at(QPoint(5, 5)));
    };
    // With alpha 128 of 255 about half of the red remains. Over black that is 255 * 128 / 255 =
    // 128 in red; over white, red stays 255 while green and blue keep 255 * 127 / 255 = 127. The
    // comparison is approximate because blending rounds.
    QVERIFY(near(colourOver(Qt::black), QColor(128, 0, 0)));
    QVERIFY(near(colourOver(Qt::white), QColor(255, 127, 127)));
    // A fully transparent picture shows the parent as it is, even when pressed.
    host.button->setDown(true);
    QCOMPARE(colourOver(QColor(10, 120, 30)), QColor(10, 120, 30));
}

void TestSkinLook::alphaSkinBlendsOverWhatTheParentPaints()
{
    // A parent that paints a picture of its own under the button, not its palette colour.
    class PaintingParent : public QWidget
    {
    protected:
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::blue); }
    };
    PaintingParent parent;
    parent.resize(100, 60);
    QPalette palette = parent.palette();
    // The palette colour differs from the painted one on purpose. Blending over the palette's
    // green would give about (128, 127, 0), blending over the painted blue gives about (128, 0,
    // 127).
    palette.setColor(QPalette::Window, Qt::green);
    parent.setPalette(palette);
    auto *button = new CxSkinButton(&parent);
    button->move(10, 10);
    QImage half(PictureSize, QImage::Format_ARGB32);
    half.fill(QColor(255, 0, 0, 128));
    button->SetAlphaSkin(half, half);

    // The button sits at (10, 10), so this pixel is (10, 10) within it.
    const QColor shown = parent.grab().toImage().pixelColor(20, 20);
    QVERIFY2(near(shown, QColor(128, 0, 127)), qPrintable(shown.name()));
}

void TestSkinLook::sizeFollowsPictures()
{
    Host host;
    // A size that none of the pictures below has, so that an unwanted resize is noticed.
    host.button->resize(33, 17);
    // A normal picture that could not be loaded leaves the size alone.
    host.button->SetAlphaSkin(QImage(), solid(DownColor));
    QCOMPARE(host.button->size(), QSize(33, 17));
    host.button->SetAlphaSkin(solid(NormalColor, {31, 26}), solid(DownColor, {31, 26}));
    QCOMPARE(host.button->size(), QSize(31, 26));
    QCOMPARE(host.button->sizeHint(), QSize(31, 26));
    // Taking a picture's size must leave the top left corner where the host put it.
    QCOMPARE(host.button->pos(), QPoint(20, 20));
    // Masked: the mask's size, not the pictures'.
    host.button->SetSkin(solid(NormalColor), solid(DownColor), QImage(),
                         maskFrom({"#####", "#####"}));
    QCOMPARE(host.button->size(), QSize(5, 2));
    // Numbers with no picture behind them load nothing and change nothing.
    host.button->SetAlphaSkin(9999, 9998);
    QCOMPARE(host.button->size(), QSize(5, 2));
    // The size has survived, but the pictures of the earlier skin are gone, so the plain face
    // appears in place of NormalColor. The point is given because the button is now only 5 by 2
    // pixels.
    QCOMPARE(host.shown(QPoint(1, 1)), FaceColor);
}

void TestSkinLook::skinsByNumberLoadTheProgramsPictures()
{
    // The close button's masked skin and the play button's alpha skin of the main window.
    const QImage closeMask = ResourceImages::image(138);
    const QImage play = ResourceImages::image(151);
    // If either picture failed to load, the comparisons below would be made against an empty size
    // or region and prove nothing.
    QVERIFY(!closeMask.isNull() && !play.isNull());

    Host host;
    // The numbers come in the same order as the images in the other overload: normal, down, hover
    // and mask. One picture serves as both normal and down.
    host.button->SetSkin(136, 136, 137, 138);
    QCOMPARE(host.button->size(), closeMask.size());
    QVERIFY(!host.button->shape().isEmpty());
    QVERIFY(host.button->shape().xored(CxSkinButton::regionFromMask(closeMask)).isEmpty());

    // Replacing a masked skin by an alpha skin must also replace the size: it now follows the
    // normal picture, 151, instead of the mask. The same number is given last, for the focus
    // picture.
    host.button->SetAlphaSkin(151, 146, 149, 148, 151);
    QCOMPARE(host.button->size(), play.size());
}

QTEST_MAIN(TestSkinLook)
#include "tst_skin_look.moc"
