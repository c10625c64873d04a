/*
 * Runs the theme code in a live QApplication and checks its colours at three depths: palettes
 * computed from numbers, pixels grabbed from widgets, and a dialog driven by simulated input. The
 * colour tests hand a hue and a saturation to VisualManager or CarbonPalette. The dialog tests
 * start from two integer settings, move a slider, and compare what the store callback received
 * with what the manager then holds. A test function with a matching _data function runs once per
 * row and fetches that row's columns by name.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QtTest>

#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "skin/CarbonPalette.h"
#include "skin/CxSkinButton.h"
#include "skin/ThemeDialog.h"
#include "skin/VisualManager.h"

// The theme on a real application: the palette it computes, the Theme dialog's sliders
// moved by keyboard and mouse, and the windows that follow.

namespace {

// Receives what ThemeDialog passes to its store callback. The -1 defaults lie outside both slider
// ranges, so a callback that never ran cannot pass for a stored slider value.
struct Stored
{
    int hue = -1;
    int satu = -1;
    int calls = 0;
};

// Counts the palette changes a widget receives.
class PaletteWatch : public QObject
{
public:
    explicit PaletteWatch(QWidget *widget) { widget->installEventFilter(this); }
    int changes = 0;

protected:
    // Filters see an event before the widget does, so the count covers events sent to the watched
    // widget itself, not to its children.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            ++changes;
        // Returning false lets the event travel on; returning true would swallow it and the widget
        // would not react to its new palette.
        return false;
    }
};

// Looks a slider up by control id, as the dialog's sliders are not reachable as members here.
// dialogTemplate checks both results for null before using them.
QSlider *slider(QWidget *dialog, int id)
{
    return ControlRegistry::find<QSlider>(dialog, id);
}

// Finds where the style draws the handle, in the slider's own coordinates, so that a simulated
// drag can start on it. The style option is filled by hand because QSlider::initStyleOption is
// protected.
QRect handleRect(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    // The style places the handle from the position within minimum and maximum, so a missing range
    // or position would give the rectangle of some other value.
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                           slider);
}

// Computes the opaque colour that results when a colour with 8-bit alpha is painted over another.
// Adding 127 before the division rounds to nearest: 255 at alpha 128 over 100 gives 45467 / 255 =
// 178, where plain truncation of 45340 / 255 would give 177.
QColor blend(const QColor &over, int alpha, const QColor &under)
{
    auto mix = [&](int a, int b) {
        return (a * alpha + b * (255 - alpha) + 127) / 255;
    };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

// Compares channel by channel with an inclusive tolerance, since painting may round a blend
// differently from the arithmetic in blend(). A difference of 2 in each channel still passes, 3 in
// one channel fails.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

enum class Move { KeyRight, KeyEnd, ChannelClick, Drag };

} // namespace

// Lets addColumn and QFETCH carry a Move in the test table. The macro has to stand at global
// scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Move)

class TestSkinTheme : public QObject
{
    Q_OBJECT
private slots:
    void saturationFromSetting_data();
    void saturationFromSetting();
    void hueAndSaturationActOnColours_data();
    void hueAndSaturationActOnColours();
    void sameValuesChangeNothing();
    void everyPartIsThemed_data();
    void everyPartIsThemed();
    void alphaSkinFollowsTheme();
    void dialogTemplate();
    void sliderMoveStoresAndRecolours_data();
    void sliderMoveStoresAndRecolours();
    void storedValueOutsideRangeShowsClamped_data();
    void storedValueOutsideRangeShowsClamped();
};

// The setting is a percentage with 100 as neutral, and the expected value is (satu - 100) / 100:
// 84 gives -0.16 and 200 gives 1.0.
void TestSkinTheme::saturationFromSetting_data()
{
    QTest::addColumn<int>("satu");
    QTest::addColumn<double>("expected");
    QTest::newRow("100") << 100 << 0.0;
    QTest::newRow("84, slider minimum") << 84 << -0.16;
    QTest::newRow("200, slider maximum") << 200 << 1.0;
    QTest::newRow("88, default") << 88 << -0.12;
}

void TestSkinTheme::saturationFromSetting()
{
    QFETCH(int, satu);
    QFETCH(double, expected);
    // QCOMPARE compares doubles with a relative tolerance, which is of no use around zero. Adding
    // 10 to both sides keeps the row that expects 0.0 comparable despite rounding.
    QCOMPARE(VisualManager::saturationFromSetting(satu) + 10.0, expected + 10.0);
    VisualManager manager;
    manager.applySettings(32, satu);
    QCOMPARE(manager.saturation() + 10.0, expected + 10.0);
    QCOMPARE(manager.hue(), 32.0);
}

// Hues are degrees on a circle, so values outside 0 to 359 come back by whole turns: 500 - 360 =
// 140 and -40 + 360 = 320.
void TestSkinTheme::hueAndSaturationActOnColours_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("expectedHue");
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("32") << 32.0 << 32.0;
    QTest::newRow("200") << 200.0 << 200.0;
    QTest::newRow("359") << 359.0 << 359.0;
    QTest::newRow("500 turns round") << 500.0 << 140.0;
    QTest::newRow("negative") << -40.0 << 320.0;
}

void TestSkinTheme::hueAndSaturationActOnColours()
{
    QFETCH(double, hue);
    QFETCH(double, expectedHue);

    const QPalette grey = CarbonPalette::palette(hue, -0.16);
    const QPalette plain = CarbonPalette::palette(hue, 0.0);
    const QPalette vivid = CarbonPalette::palette(hue, 1.0);
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::Window, QPalette::Button}) {
        // hslHueF() runs from 0 to 1 and is scaled to degrees below. The second half of that check
        // covers the seam of the circle: a reading of 359 where 0 is expected differs by 359,
        // which is above 356, and so counts as one degree off.
        const QColor g = grey.color(role), p = plain.color(role), v = vivid.color(role);
        // The hue turns every tone; hues of nearly grey colours are read with slack.
        QVERIFY2(qAbs(p.hslHueF() * 360.0 - expectedHue) < 4.0 ||
                         qAbs(p.hslHueF() * 360.0 - expectedHue) > 356.0,
                 qPrintable(QString::number(p.hslHueF() * 360.0)));
        // The saturation scales the colour and leaves the lightness alone.
        QVERIFY(g.hslSaturationF() < p.hslSaturationF());
        QVERIFY(p.hslSaturationF() < v.hslSaturationF());
        QVERIFY(qAbs(g.lightnessF() - v.lightnessF()) < 0.01);
    }
    const QColor accent = plain.color(QPalette::Highlight);
    // A saturation of 0.0 is the neutral setting, not grey: the accent must come out with its own
    // base saturation.
    QVERIFY(qAbs(accent.hslSaturationF() - CarbonPalette::Accent.baseSaturation) < 0.01);
    // The surface is textured, and its brush colour is the plain surface tone.
    QCOMPARE(plain.window().style(), Qt::TexturePattern);
    QCOMPARE(plain.color(QPalette::Window),
             CarbonPalette::toneColor(CarbonPalette::Surface, hue, 0.0));
}

// apply() reports through its return value whether anything changed. The test ties that result to
// the palette events a window receives and to the application palette, so a repeated call must be
// silent in both respects.
void TestSkinTheme::sameValuesChangeNothing()
{
    VisualManager manager;
    QWidget window;
    PaletteWatch watch(&window);
    QVERIFY(manager.apply(32.0, -0.12));
    // The number of events per change is not fixed here, so later checks compare against this
    // count instead of against a constant.
    const int afterFirst = watch.changes;
    QVERIFY(afterFirst > 0);
    const QPalette first = QApplication::palette();

    QVERIFY(!manager.apply(32.0, -0.12));
    QCOMPARE(watch.changes, afterFirst);
    QCOMPARE(QApplication::palette(), first);

    QVERIFY(manager.apply(200.0, 0.5));
    QVERIFY(watch.changes > afterFirst);
    QVERIFY(QApplication::palette() != first);
    // The window has no palette of its own, so it shows what the application palette hands down.
    QCOMPARE(window.palette().color(QPalette::Highlight),
             CarbonPalette::toneColor(CarbonPalette::Accent, 200.0, 0.5));
    // A window made later takes the look too.
    QWidget later;
    QCOMPARE(later.palette().color(QPalette::Window), manager.palette().color(QPalette::Window));
    QVERIFY(QApplication::style()->inherits("CarbonStyle"));
}

void TestSkinTheme::everyPartIsThemed_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind :
         {"window", "tabs", "combo", "edit", "list", "slider", "progress", "button", "panel"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Builds one kind of widget per row, paints it under a warm and a cold theme, and compares the two
// pictures. The row "window" matches no branch below, so part stays the bare window. The other
// parts are children of window and are deleted with it.
void TestSkinTheme::everyPartIsThemed()
{
    QFETCH(QString, kind);
    QWidget window;
    window.resize(220, 140);
    QWidget *part = &window;
    if (kind == QLatin1String("tabs")) {
        auto *tabs = new QTabWidget(&window);
        tabs->addTab(new QWidget, QStringLiteral("Video"));
        tabs->addTab(new QWidget, QStringLiteral("Audio"));
        part = tabs;
    } else if (kind == QLatin1String("combo")) {
        auto *combo = new QComboBox(&window);
        combo->addItem(QStringLiteral("H.264"));
        part = combo;
    } else if (kind == QLatin1String("edit")) {
        part = new QLineEdit(QStringLiteral("/home/videos"), &window);
    } else if (kind == QLatin1String("list")) {
        auto *list = new QListWidget(&window);
        list->addItems({QStringLiteral("clip.avi"), QStringLiteral("movie.mp4")});
        list->setCurrentRow(1);
        part = list;
    } else if (kind == QLatin1String("slider")) {
        auto *slider = new QSlider(Qt::Horizontal, &window);
        slider->setValue(60);
        part = slider;
    } else if (kind == QLatin1String("progress")) {
        auto *bar = new QProgressBar(&window);
        bar->setValue(50);
        part = bar;
    } else if (kind == QLatin1String("button")) {
        part = new QPushButton(QStringLiteral("Press to Convert"), &window);
    } else if (kind == QLatin1String("panel")) {
        auto *box = new QGroupBox(QStringLiteral("Profile"), &window);
        new QLabel(QStringLiteral("MP4"), box);
        part = box;
    }
    if (part != &window)
        part->setGeometry(10, 10, 200, 120);

    VisualManager manager;
    manager.apply(32.0, -0.12);
    // grab() renders the widget into a pixmap without showing it, so no exposed window has to be
    // awaited.
    const QImage warm = part->grab().toImage();
    manager.apply(200.0, 0.5);
    const QImage cold = part->grab().toImage();
    // The pixel loop reads both pictures with the bounds of the cold one, so equal sizes must be
    // established first.
    QCOMPARE(warm.size(), cold.size());
    QVERIFY(warm != cold);
    // Cold means bluer than red, all over the part.
    qint64 blueMinusRed = 0;
    // Adds up how far each pixel moved from red towards blue between the themes. A pixel going
    // from red 120, blue 90 to red 80, blue 130 adds 130 - 90 - 80 + 120 = 80. Single pixels may
    // move the other way; the sum decides.
    for (int y = 0; y < cold.height(); ++y)
        for (int x = 0; x < cold.width(); ++x)
            blueMinusRed += qBlue(cold.pixel(x, y)) - qBlue(warm.pixel(x, y)) -
                            qRed(cold.pixel(x, y)) + qRed(warm.pixel(x, y));
    QVERIFY(blueMinusRed > 0);
}

// Checks that a half-transparent button picture is blended with the theme's surface, first in a
// grabbed picture under two themes, then on the real screen with the hover picture.
void TestSkinTheme::alphaSkinFollowsTheme()
{
    VisualManager manager;
    QWidget window;
    window.resize(120, 80);
    auto *button = new CxSkinButton(&window);
    button->move(13, 7); // not on the texture's 8-pixel grid
    QImage half(24, 16, QImage::Format_ARGB32);
    half.fill(QColor(255, 0, 0, 128));
    QImage quarterBlue(24, 16, QImage::Format_ARGB32);
    quarterBlue.fill(QColor(0, 0, 255, 64));
    // The third picture is the one expected under the pointer further down. It differs in both
    // colour and alpha, so a missed hover repaint cannot match.
    button->SetAlphaSkin(half, half, quarterBlue);
    // Window coordinates inside the 24 by 16 picture, which starts at the button's corner (13, 7)
    // and so covers x 13 to 36 and y 7 to 22.
    const QList<QPoint> probes{QPoint(15, 9), QPoint(20, 12), QPoint(30, 20)};

    for (const auto &[hue, saturation] : {std::pair{32.0, -0.12}, std::pair{200.0, 0.5}}) {
        manager.apply(hue, saturation);
        const QImage shown = window.grab().toImage();
        const QImage tile = CarbonPalette::surfaceTexture(hue, saturation);
        for (const QPoint &at : probes) {
            // The tile repeats from the window's origin, not the button's. Probe (15, 9) therefore
            // lies over tile pixel (7, 1); a texture restarted at the button's corner would show
            // tile pixel (2, 2) there.
            const QColor under = tile.pixelColor(at.x() % 8, at.y() % 8);
            QVERIFY2(near(shown.pixelColor(at), blend(Qt::red, 128, under)),
                     qPrintable(shown.pixelColor(at).name()));
        }
    }

    // On screen too, also when the button alone repaints (the hover picture here): the
    // picture lies over the theme's surface, lined up with the window's texture.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Uses the values of the last round of the loop above, which is the theme still applied.
    const QImage tile = CarbonPalette::surfaceTexture(200.0, 0.5);
    auto onScreen = [&](QPoint at) {
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(at);
    };
    const QPoint first = probes.first();
    const QColor firstUnder = tile.pixelColor(first.x() % 8, first.y() % 8);
    // The screen may lag behind the exposed window, so this polls until the normal picture has
    // arrived. Only then can the hover picture be told apart as a change.
    QTRY_VERIFY(near(onScreen(first), blend(Qt::red, 128, firstUnder)));
    // The pointer goes to a point outside the button first, so that the next move really enters
    // it.
    QTest::mouseMove(window.windowHandle(), QPoint(1, 1));
    QTest::mouseMove(window.windowHandle(), QPoint(20, 12));
    QVERIFY(button->isHovered());
    for (const QPoint &at : probes) {
        const QColor expected = blend(Qt::blue, 64, tile.pixelColor(at.x() % 8, at.y() % 8));
        QTRY_VERIFY2(near(onScreen(at), expected), qPrintable(onScreen(at).name()));
    }
}

// Pins the dialog's size, texts, ranges and slider positions. The empty store callback is enough
// because the test moves no slider.
void TestSkinTheme::dialogTemplate()
{
    VisualManager manager;
    ThemeDialog dialog(32, 88, manager, {});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Theme"));
    QCOMPARE(dialog.size(), DialogUnits::size(223, 74));
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    // Sorting makes the comparison independent of the order in which the labels were created.
    labels.sort();
    QCOMPARE(labels, (QStringList{QStringLiteral("HUE: "), QStringLiteral("Saturation:")}));
    // With no buttons there is no accept or cancel step; a slider move takes effect at once.
    QVERIFY(dialog.findChildren<QAbstractButton *>().isEmpty());

    QSlider *hue = slider(&dialog, ThemeIds::Hue);
    QSlider *saturation = slider(&dialog, ThemeIds::Saturation);
    QVERIFY(hue && saturation);
    QCOMPARE(hue->minimum(), 0);
    QCOMPARE(hue->maximum(), 359);
    QCOMPARE(saturation->minimum(), 84);
    QCOMPARE(saturation->maximum(), 200);
    QCOMPARE(hue->value(), 32);
    QCOMPARE(saturation->value(), 88);
    QCOMPARE(hue->geometry(), DialogUnits::rect(59, 12, 155, 14));
    QCOMPARE(saturation->geometry(), DialogUnits::rect(59, 38, 155, 17));
    QCOMPARE(hue->tickPosition(), QSlider::NoTicks);
    QCOMPARE(hue->orientation(), Qt::Horizontal);
    // Opening stores and applies nothing.
    QVERIFY(!manager.isApplied());
}

void TestSkinTheme::sliderMoveStoresAndRecolours_data()
{
    QTest::addColumn<int>("sliderId");
    QTest::addColumn<Move>("move");
    QTest::newRow("hue, arrow key") << ThemeIds::Hue << Move::KeyRight;
    QTest::newRow("hue, End key") << ThemeIds::Hue << Move::KeyEnd;
    QTest::newRow("hue, click in the channel") << ThemeIds::Hue << Move::ChannelClick;
    QTest::newRow("hue, drag") << ThemeIds::Hue << Move::Drag;
    QTest::newRow("saturation, arrow key") << ThemeIds::Saturation << Move::KeyRight;
    QTest::newRow("saturation, click in the channel") << ThemeIds::Saturation << Move::ChannelClick;
    QTest::newRow("saturation, drag") << ThemeIds::Saturation << Move::Drag;
}

// Moves one slider in the way the row names, then follows the new value through the store
// callback, the dialog, the manager and the palettes of two windows.
void TestSkinTheme::sliderMoveStoresAndRecolours()
{
    QFETCH(int, sliderId);
    QFETCH(Move, move);

    VisualManager manager;
    // Applies the starting theme before the colours are recorded, so the later differences come
    // from the slider and not from the first theming.
    manager.applySettings(32, 88);
    QWidget mainWindow;
    mainWindow.resize(300, 200);
    auto *list = new QListWidget(&mainWindow);
    list->setGeometry(10, 10, 120, 80);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    const QColor windowBefore = mainWindow.palette().color(QPalette::Window);
    const QColor listBefore = list->palette().color(QPalette::Base);

    // Declared before the dialog because the callback holds a reference to it and must not outlive
    // it.
    Stored stored;
    ThemeDialog dialog(
            32, 88, manager,
            [&](int hue, int satu) {
                stored.hue = hue;
                stored.satu = satu;
                ++stored.calls;
            },
            &mainWindow);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSlider *moved = slider(&dialog, sliderId);
    const int before = moved->value();

    switch (move) {
    case Move::KeyRight:
        QTest::keyClick(moved, Qt::Key_Right);
        break;
    case Move::KeyEnd:
        QTest::keyClick(moved, Qt::Key_End);
        break;
    case Move::ChannelClick:
        // Three pixels from the right edge is well past the handle at these starting values, so
        // the click raises the value.
        QTest::mouseClick(moved, Qt::LeftButton, {},
                          QPoint(moved->width() - 3, moved->height() / 2));
        break;
    case Move::Drag: {
        // The press has to land on the handle to start a drag. The point is taken before the
        // press, and the moves stay relative to it.
        const QPoint grip = handleRect(moved).center();
        QTest::mousePress(moved, Qt::LeftButton, {}, grip);
        QTest::mouseMove(moved, grip + QPoint(20, 0));
        QTest::mouseMove(moved, grip + QPoint(40, 0));
        QTest::mouseRelease(moved, Qt::LeftButton, {}, grip + QPoint(40, 0));
        break;
    }
    }

    QVERIFY(moved->value() > before);
    // A drag may report several steps, so the number of calls has only a lower bound.
    QVERIFY(stored.calls >= 1);
    const bool hueMoved = sliderId == ThemeIds::Hue;
    // Both values are stored, the unmoved one as it was.
    QCOMPARE(stored.hue, hueMoved ? moved->value() : 32);
    QCOMPARE(stored.satu, hueMoved ? 88 : moved->value());
    QCOMPARE(dialog.hue(), stored.hue);
    QCOMPARE(dialog.satu(), stored.satu);
    QCOMPARE(manager.hue(), double(stored.hue));
    QCOMPARE(manager.saturation() + 10.0, VisualManager::saturationFromSetting(stored.satu) + 10.0);
    // The main window and the dialog are recoloured.
    QVERIFY(mainWindow.palette().color(QPalette::Window) != windowBefore);
    QVERIFY(list->palette().color(QPalette::Base) != listBefore);
    QCOMPARE(dialog.palette().color(QPalette::Window),
             mainWindow.palette().color(QPalette::Window));
    QCOMPARE(mainWindow.palette().color(QPalette::Highlight),
             CarbonPalette::toneColor(CarbonPalette::Accent, stored.hue,
                                      VisualManager::saturationFromSetting(stored.satu)));
    // Closing keeps the look and stores nothing more.
    const int calls = stored.calls;
    const QPalette look = QApplication::palette();
    // Closes the dialog through its cancel path, which must not undo the theme.
    dialog.reject();
    QCOMPARE(stored.calls, calls);
    QCOMPARE(QApplication::palette(), look);
}

void TestSkinTheme::storedValueOutsideRangeShowsClamped_data()
{
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("satu");
    QTest::addColumn<int>("shownHue");
    QTest::addColumn<int>("shownSatu");
    QTest::newRow("hue 500") << 500 << 88 << 359 << 88;
    QTest::newRow("hue -20") << -20 << 88 << 0 << 88;
    QTest::newRow("saturation 500") << 32 << 500 << 32 << 200;
    QTest::newRow("saturation 10") << 32 << 10 << 32 << 84;
}

// A setting outside a slider's range is shown at the nearest end but must survive until the user
// moves that slider. For hue 500 the slider shows 359, the manager keeps 500, and a saturation
// move stores 500 again.
void TestSkinTheme::storedValueOutsideRangeShowsClamped()
{
    QFETCH(int, hue);
    QFETCH(int, satu);
    QFETCH(int, shownHue);
    QFETCH(int, shownSatu);

    VisualManager manager;
    manager.applySettings(hue, satu);
    Stored stored;
    ThemeDialog dialog(hue, satu, manager, [&](int h, int s) {
        stored.hue = h;
        stored.satu = s;
        ++stored.calls;
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSlider *hueSlider = slider(&dialog, ThemeIds::Hue);
    QSlider *saturationSlider = slider(&dialog, ThemeIds::Saturation);
    QCOMPARE(hueSlider->value(), shownHue);
    QCOMPARE(saturationSlider->value(), shownSatu);
    QCOMPARE(stored.calls, 0);
    QCOMPARE(manager.hue(), double(hue));

    // Moving the other slider hands on the stored value unchanged...
    const bool hueOutside = hue != shownHue;
    // Each row has one value out of range, so one slider is clamped and the other can be moved
    // without touching the clamped value.
    QSlider *other = hueOutside ? saturationSlider : hueSlider;
    QSlider *clamped = hueOutside ? hueSlider : saturationSlider;
    // The key is chosen to point away from the maximum, since a key press at the end of the range
    // changes nothing and would trigger no store.
    QTest::keyClick(other, other->value() == other->maximum() ? Qt::Key_Left : Qt::Key_Right);
    QCOMPARE(stored.calls, 1);
    QCOMPARE(hueOutside ? stored.hue : stored.satu, hueOutside ? hue : satu);
    QCOMPARE(hueOutside ? manager.hue() : manager.saturation(),
             hueOutside ? double(hue) : VisualManager::saturationFromSetting(satu));

    // ...until the clamped slider itself moves.
    QTest::keyClick(clamped, clamped->value() == clamped->maximum() ? Qt::Key_Left : Qt::Key_Right);
    QCOMPARE(stored.calls, 2);
    // For hue 500 the Left key takes the slider from 359 to 358, and that replaces the 500.
    QCOMPARE(hueOutside ? stored.hue : stored.satu, clamped->value());
}

// Creates a full QApplication, which widgets need.
QTEST_MAIN(TestSkinTheme)
#include "tst_skin_theme.moc"
