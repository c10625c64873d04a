// The window on a screen of twice the density (QT_SCALE_FACTOR=2 on the offscreen platform,
// see window.cmake): every picture of the window is drawn from the picture made at twice the
// size, pixel for pixel, not blown up from the one laid out. A picture counts as drawn from
// the right one when the window shows every pixel that the doubled picture covers wholly,
// as the picture has it.
#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QTest>

#include "MainWindowRig.h"
#include "app/ConvertButton.h"
#include "platform/ResourceImages.h"
#include "profiles/GalleryGrid.h"
#include "profiles/ProfileGallery.h"
#include "preview/PreviewPane.h"

namespace {

/// The control as the screen shows it, in device pixels, over a flat fill.
QImage rendered(QWidget *control)
{
    const qreal ratio = control->devicePixelRatioF();
    QImage image(control->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0x12, 0x34, 0x56));
    control->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

/// The share of the picture's wholly covered pixels that the rendering shows as the
/// picture has them (within a step of rounding), the picture's top-left at `at` (device
/// pixels); and how many such pixels there are.
std::pair<double, int> sameOpaque(const QImage &rendering, const QImage &picture, QPoint at)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    int same = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            if (qAlpha(p) != 255 || !rendering.rect().contains(at + QPoint(x, y)))
                continue;
            ++opaque;
            const QRgb r = rendering.pixel(at + QPoint(x, y));
            same += qAbs(qRed(p) - qRed(r)) <= 2 && qAbs(qGreen(p) - qGreen(r)) <= 2 &&
                    qAbs(qBlue(p) - qBlue(r)) <= 2;
        }
    }
    return {opaque ? double(same) / opaque : 0.0, opaque};
}

/// The picture a masked skin shows: the picture where its mask is black.
QImage masked(const QImage &picture, const QImage &mask)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            if ((m.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                result.setPixel(x, y, 0);
        }
    }
    return result;
}

} // namespace

class TestWindowSharp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { m_rig.close(); }
    void pictureIsDrawnAtTheScreensDensity_data();
    void pictureIsDrawnAtTheScreensDensity();
    void iconsHaveThePictureForTheScreen_data();
    void iconsHaveThePictureForTheScreen();

private:
    MainWindowRig m_rig;
};

void TestWindowSharp::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    QVERIFY(m_rig.open());
    QCOMPARE(m_rig.window->devicePixelRatioF(), 2.0);
}

void TestWindowSharp::pictureIsDrawnAtTheScreensDensity_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("mask");

    QTest::newRow("add files") << int(MainIds::AddFiles) << 144 << 0;
    QTest::newRow("theme") << int(MainIds::Theme) << 156 << 0;
    QTest::newRow("about") << int(MainIds::AboutSmall) << 172 << 0;
    QTest::newRow("banner") << int(MainIds::About) << 154 << 0;
    QTest::newRow("close") << int(MainIds::Close) << 136 << 138;
    QTest::newRow("minimise") << int(MainIds::Minimize) << 140 << 141;
    QTest::newRow("play") << int(MainIds::PreviewPlay) << 151 << 0;
    // Disabled until something plays.
    QTest::newRow("stop") << int(MainIds::PreviewStop) << 163 << 0;
    QTest::newRow("convert") << int(MainIds::Convert) << 159 << 0;
    QTest::newRow("preview") << int(MainIds::PreviewPicture) << int(PreviewPane::placeholderBitmap)
                             << 0;
    QTest::newRow("gallery") << int(MainIds::ProfileBar) << 157 << 0;
    // The empty list's picture, in a list as large as the window's laid out at its least.
    QTest::newRow("empty list") << int(MainIds::SourceList) << 168 << 0;
}

void TestWindowSharp::pictureIsDrawnAtTheScreensDensity()
{
    QFETCH(int, control);
    QFETCH(int, picture);
    QFETCH(int, mask);
    QWidget *widget = ControlRegistry::find<QWidget>(m_rig.window.get(), control);
    QVERIFY(widget);
    const QImage doubled = ResourceImages::image(picture, 2.0);
    QCOMPARE(doubled.devicePixelRatio(), 2.0);
    QCOMPARE(doubled.size(), ResourceImages::image(picture).size() * 2);
    QImage expected = mask ? masked(doubled, ResourceImages::image(mask, 2.0)) : doubled;
    QPoint at;
    if (auto *convert = qobject_cast<ConvertButton *>(widget)) {
        // The picture without the caption drawn over it.
        convert->setText(QString());
    } else if (auto *gallery = qobject_cast<ProfileGallery *>(widget)) {
        // The second cell of the strip, where the row shows it (the first one is picked).
        widget = gallery->row();
        const int cell = 55 * 2;
        expected = expected.copy(cell, 0, cell, 49 * 2);
        at = (gallery->row()->itemRect(1).topLeft() +
              QPoint(GalleryGrid::padding, GalleryGrid::padding)) *
             2;
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        QVERIFY(list->count() == 0);
        widget = list->viewport();
        QRect picture(QPoint(), expected.size() / 2);
        QVERIFY2(widget->width() >= picture.width() && widget->height() >= picture.height(),
                 qPrintable(QStringLiteral("a list of %1x%2").arg(widget->width()).arg(widget->height())));
        picture.moveCenter(widget->rect().center());
        at = picture.topLeft() * 2;
    } else if (qobject_cast<QLabel *>(widget)) {
        // The placeholder stands in the middle of the preview.
        widget = m_rig.window->preview().placeholder();
        at = QPoint((widget->width() * 2 - expected.width()) / 2,
                    (widget->height() * 2 - expected.height()) / 2);
    }
    const QImage shown = rendered(widget);
    if (auto *convert = qobject_cast<ConvertButton *>(widget))
        convert->setLook(ConvertLook::Idle);
    const auto [share, pixels] = sameOpaque(shown, expected, at);
    QVERIFY2(pixels > 50, qPrintable(QString::number(pixels)));
    // Blown up from the picture laid out, edges and fine lines come out blurred: far more
    // than one pixel in a hundred would differ.
    QVERIFY2(share >= 0.99, qPrintable(QStringLiteral("%1 of %2 pixels as the picture has them")
                                               .arg(share)
                                               .arg(pixels)));
}

void TestWindowSharp::iconsHaveThePictureForTheScreen_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("picture");
    QTest::newRow("clear the list") << int(MainIds::ClearAll) << 142;
    QTest::newRow("open the output folder") << int(MainIds::OpenOutputFolder) << 170;
}

void TestWindowSharp::iconsHaveThePictureForTheScreen()
{
    QFETCH(int, control);
    QFETCH(int, picture);
    auto *button = ControlRegistry::find<QAbstractButton>(m_rig.window.get(), control);
    QVERIFY(button);
    const QImage laidOut = ResourceImages::image(picture);
    // What the style asks the icon for, at the screen's density.
    const QPixmap drawn = button->icon().pixmap(laidOut.size(), 2.0);
    QCOMPARE(drawn.size(), laidOut.size() * 2);
    QCOMPARE(drawn.toImage().convertToFormat(QImage::Format_ARGB32),
             ResourceImages::image(picture, 2.0).convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(TestWindowSharp)
#include "tst_window_sharp.moc"
