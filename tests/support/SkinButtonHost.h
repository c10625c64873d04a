#pragma once

// What the skin button tests share: plain pictures of known colours, masks drawn in text, and
// a window of a known colour holding one button.
#include <QPalette>
#include <QStringList>
#include <QtTest>
#include <QWidget>

#include "skin/CxSkinButton.h"

namespace SkinTest {

const QColor NormalColor(200, 0, 0);
const QColor DownColor(0, 0, 200);
const QColor OverColor(0, 160, 0);
const QColor DisabledColor(220, 220, 0);
const QColor FocusColor(200, 0, 200);
const QColor FaceColor(0x77, 0x77, 0x77);
const QColor HostColor(0x30, 0x30, 0x30);
const QSize PictureSize(40, 24);

inline QImage solid(const QColor &color, QSize size = PictureSize)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A mask drawn in text: '#' button, '.' white, 't' transparent, 'n' near-white (0xFEFFFF).
inline QImage maskFrom(const QStringList &rows)
{
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            const QChar c = rows[y][x];
            const QRgb pixel = c == '#'   ? qRgb(0, 0, 0)
                               : c == 't' ? qRgba(0, 0, 0, 0)
                               : c == 'n' ? qRgb(0xFE, 0xFF, 0xFF)
                                          : qRgb(255, 255, 255);
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

// A top-level window of a known plain colour holding one skin button at (20, 20).
struct Host
{
    explicit Host(CxSkinButton::CheckType type = CxSkinButton::CheckType::Push)
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, HostColor);
        palette.setColor(QPalette::Button, FaceColor);
        window.setPalette(palette);
        window.resize(200, 120);
        button = new CxSkinButton(&window, type);
        button->setGeometry(20, 20, 10, 10);
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QPoint at(QPoint inButton) const { return button->mapTo(&window, inButton); }
    QPoint center() const { return at(button->rect().center()); }
    QWindow *handle() { return window.windowHandle(); }
    // The platform drops a move to where the pointer already is, so come from elsewhere.
    void hover(QPoint inWindow)
    {
        QTest::mouseMove(handle(), inWindow == QPoint(1, 1) ? QPoint(2, 2) : QPoint(1, 1));
        QTest::mouseMove(handle(), inWindow);
    }
    QColor shown(QPoint inButton = QPoint(3, 3)) const
    {
        return button->grab().toImage().pixelColor(inButton);
    }

    QWidget window;
    CxSkinButton *button = nullptr;
};

enum class Pictures { All, NoOver, NoDown, NoFocus, NoNormal, NoDisabled };
enum class State { Idle, Hovered, Pressed, Checked, Focused, HoveredAndFocused, Disabled };

inline bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

inline QRect boundsOf(const QImage &image, const QColor &color)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace SkinTest

Q_DECLARE_METATYPE(SkinTest::Pictures)
Q_DECLARE_METATYPE(SkinTest::State)
Q_DECLARE_METATYPE(CxSkinButton::CheckType)
