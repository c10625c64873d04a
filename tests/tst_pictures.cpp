#include <QTest>

#include "platform/ResourceImages.h"

namespace {

enum class Form {
    Alpha,  // 32-bit, drawn over the themed background
    Masked, // 24-bit picture of a masked skin
    Mask,   // black inside the button, pure white outside
    Opaque, // 24-bit picture that covers its whole area
};

bool hasTransparentPixel(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 0)
                return true;
    return false;
}

// How many pixels of the column range [left, left + width) are fully opaque.
int opaquePixels(const QImage &argb, int left, int width)
{
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = left; x < left + width; ++x)
            count += qAlpha(argb.pixel(x, y)) == 255;
    return count;
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureHasItsSizeAndForm_data();
    void everyPictureHasItsSizeAndForm();
    void masksArePureBlackAndWhite_data();
    void masksArePureBlackAndWhite();
    void stripsHoldOneDrawingPerCell_data();
    void stripsHoldOneDrawingPerCell();
    void unusedNumbersHaveNoPicture();
};

void PicturesTest::everyPictureHasItsSizeAndForm_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Form>("form");

    const auto row = [](int id, int width, int height, Form form) {
        QTest::addRow("%d", id) << id << QSize(width, height) << form;
    };
    row(128, 256, 256, Form::Alpha); // program icon
    row(131, 16, 16, Form::Alpha);   // remove cross of a list entry
    row(136, 26, 20, Form::Masked);  // close
    row(137, 26, 20, Form::Masked);
    row(138, 26, 20, Form::Mask);
    row(140, 18, 20, Form::Masked); // minimise
    row(139, 18, 20, Form::Masked);
    row(141, 18, 20, Form::Mask);
    row(142, 20, 16, Form::Alpha); // clear the list
    row(144, 47, 42, Form::Alpha); // add files
    row(143, 47, 42, Form::Alpha);
    row(151, 27, 26, Form::Alpha); // play / pause
    row(146, 27, 26, Form::Alpha);
    row(149, 27, 26, Form::Alpha);
    row(148, 27, 26, Form::Alpha);
    row(154, 254, 26, Form::Alpha); // banner
    row(156, 23, 23, Form::Alpha);  // theme
    row(155, 23, 23, Form::Alpha);
    row(157, 330, 49, Form::Alpha);  // formats strip
    row(158, 1046, 49, Form::Alpha); // devices strip
    row(174, 770, 49, Form::Alpha);  // strip of the profiles of today
    row(175, 55, 49, Form::Alpha);   // a profile the user saved
    row(159, 300, 36, Form::Alpha);  // Convert button looks
    row(160, 300, 36, Form::Alpha);
    row(161, 300, 36, Form::Alpha);
    row(162, 300, 36, Form::Alpha);
    row(166, 21, 21, Form::Alpha); // preview stop
    row(164, 21, 21, Form::Alpha);
    row(163, 21, 21, Form::Alpha);
    row(167, 335, 228, Form::Opaque); // preview placeholder
    row(168, 418, 224, Form::Opaque); // empty source list
    row(170, 21, 21, Form::Alpha);    // open the output folder
    row(172, 18, 16, Form::Alpha);    // small About
    row(173, 18, 16, Form::Alpha);
}

void PicturesTest::everyPictureHasItsSizeAndForm()
{
    QFETCH(int, id);
    QFETCH(QSize, size);
    QFETCH(Form, form);

    const QImage image = ResourceImages::image(id);
    QVERIFY2(!image.isNull(), "missing from the resources");
    QCOMPARE(image.size(), size);
    if (form == Form::Alpha) {
        QVERIFY(image.hasAlphaChannel());
        // A picture flattened onto a colour would paint a box over the themed background.
        QVERIFY2(hasTransparentPixel(image), "no transparent background");
    } else {
        // Masked skins are composed with raster operations that ignore alpha.
        QVERIFY(!image.hasAlphaChannel());
    }
}

void PicturesTest::masksArePureBlackAndWhite_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("normal");
    QTest::newRow("close") << 138 << 136;
    QTest::newRow("minimise") << 141 << 140;
}

void PicturesTest::masksArePureBlackAndWhite()
{
    QFETCH(int, mask);
    QFETCH(int, normal);

    const QImage image = ResourceImages::image(mask).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), ResourceImages::image(normal).size());
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            QVERIFY2(pixel == 0 || pixel == 0xFFFFFF,
                     qPrintable(QStringLiteral("grey at %1,%2").arg(x).arg(y)));
            black += pixel == 0;
        }
    }
    // The button's own pixels: most of the picture, rounded corners cut away.
    QVERIFY(black > image.width() * image.height() * 3 / 4);
    QVERIFY(black < image.width() * image.height());
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
          QPoint(image.width() - 1, image.height() - 1)})
        QCOMPARE(image.pixel(corner) & 0xFFFFFF, 0xFFFFFFu);
}

void PicturesTest::stripsHoldOneDrawingPerCell_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("cells");
    QTest::newRow("formats") << 157 << 6;
    QTest::newRow("devices") << 158 << 19;
    QTest::newRow("today") << 174 << 14;
}

void PicturesTest::stripsHoldOneDrawingPerCell()
{
    QFETCH(int, id);
    QFETCH(int, cells);
    const int cellWidth = 55;

    const QImage strip = ResourceImages::image(id).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(strip.width() / cellWidth, cells);
    for (int cell = 0; cell < cells; ++cell) {
        // A tile and its caption cover well over half of the cell.
        QVERIFY2(opaquePixels(strip, cell * cellWidth, cellWidth) > cellWidth * strip.height() / 2,
                 qPrintable(QStringLiteral("cell %1 is empty").arg(cell)));
    }
    // The gallery cuts whole cells; whatever is left over must not show.
    const int spare = strip.width() - cells * cellWidth;
    QCOMPARE(opaquePixels(strip, cells * cellWidth, spare), 0);
}

void PicturesTest::unusedNumbersHaveNoPicture()
{
    for (int id : {145, 147, 150, 152, 153, 165, 169, 171})
        QVERIFY2(ResourceImages::image(id).isNull(), qPrintable(QString::number(id)));
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
