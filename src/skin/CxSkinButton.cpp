#include "skin/CxSkinButton.h"

#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ResourceImages.h"

namespace {

// A mask pixel lies outside the button when it is pure white, or fully transparent (which
// is white once the mask is put on white paper).
bool outsideMask(QRgb pixel)
{
    return qAlpha(pixel) == 0 || (pixel & 0x00FFFFFFu) == 0x00FFFFFFu;
}

QImage premultiplied(const QImage &picture)
{
    return picture.isNull() ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture as the masked skin shows it: its own pixels where the mask is not white,
// nothing (the parent's background) where it is. Composed once at load, so a repaint is
// one drawImage.
QImage maskedPicture(const QImage &picture, const QImage &mask)
{
    if (picture.isNull() || mask.isNull())
        return premultiplied(picture);
    QImage result = premultiplied(picture);
    // A picture drawn for a denser screen than its mask is cut by the mask made as large.
    QImage argbMask = mask.convertToFormat(QImage::Format_ARGB32);
    if (argbMask.size() != result.size() &&
        argbMask.devicePixelRatio() != result.devicePixelRatio())
        argbMask = argbMask.scaled(result.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        const auto *maskLine = y < argbMask.height()
                                       ? reinterpret_cast<const QRgb *>(argbMask.constScanLine(y))
                                       : nullptr;
        for (int x = 0; x < result.width(); ++x) {
            if (!maskLine || x >= argbMask.width() || outsideMask(maskLine[x]))
                line[x] = 0;
        }
    }
    return result;
}

} // namespace

CxSkinButton::CxSkinButton(QWidget *parent, CheckType type)
    : QPushButton(parent)
{
    init(type);
}

CxSkinButton::CxSkinButton(CheckType type, QWidget *parent)
    : QPushButton(parent)
{
    init(type);
}

void CxSkinButton::init(CheckType type)
{
    // The hover picture is chosen on mouse moves, not on entering.
    setMouseTracking(true);
    // A picture button never becomes the dialog's default button: Enter stays with the
    // window, as it does for owner-drawn buttons.
    setAutoDefault(false);
    setCheckType(type);
    connect(this, &QAbstractButton::toggled, this, &CxSkinButton::onToggled);
}

void CxSkinButton::setCheckType(CheckType type)
{
    m_checkType = type;
    // A push button can never be checked; setCheckable(false) clears the state.
    setCheckable(type != CheckType::Push);
    update();
}

void CxSkinButton::SetSkin(int normal, int down, int over, int mask)
{
    // Drawn from the pictures that suit the screen; shaped by the mask as laid out, whose
    // pixels are the layout's pixels.
    const qreal ratio = ResourceImages::screenRatio();
    setMaskedPictures(ResourceImages::image(normal, ratio), ResourceImages::image(down, ratio),
                      ResourceImages::image(over, ratio), ResourceImages::image(mask, ratio),
                      ResourceImages::image(mask));
}

void CxSkinButton::SetSkin(const QImage &normal, const QImage &down, const QImage &over,
                           const QImage &mask)
{
    setMaskedPictures(normal, down, over, mask, mask);
}

void CxSkinButton::setMaskedPictures(const QImage &normal, const QImage &down, const QImage &over,
                                     const QImage &pictureMask, const QImage &shapeMask)
{
    releasePictures();
    m_kind = SkinKind::Masked;
    // The shape is in the layout's pixels, whatever screen the mask was drawn for.
    m_mask = shapeMask;
    if (m_mask.devicePixelRatio() > 1.0) {
        m_mask = m_mask.scaled(m_mask.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio,
                               Qt::FastTransformation);
        m_mask.setDevicePixelRatio(1.0);
    }
    m_normal = maskedPicture(normal, pictureMask);
    m_down = maskedPicture(down, pictureMask);
    m_hover = maskedPicture(over, pictureMask);
    // The masked skin has no picture of its own for the disabled state.
    m_disabled = m_normal;
    // Without a mask the button keeps the shape it has.
    if (!m_mask.isNull())
        applyShape(regionFromMask(m_mask));
    resizeTo(m_mask);
    update();
}

void CxSkinButton::SetAlphaSkin(int normal, int down, int over, int disabled, int focus)
{
    const qreal ratio = ResourceImages::screenRatio();
    const QImage normalPicture = ResourceImages::image(normal, ratio);
    // 0 means "no picture"; a number that does not load leaves the picture empty, which
    // for the disabled state is a plain fill rather than the normal picture.
    setAlphaPictures(normalPicture, ResourceImages::image(down, ratio),
                     over ? ResourceImages::image(over, ratio) : QImage(),
                     disabled ? ResourceImages::image(disabled, ratio) : normalPicture,
                     focus ? ResourceImages::image(focus, ratio) : QImage());
}

void CxSkinButton::SetAlphaSkin(const QImage &normal, const QImage &down, const QImage &over,
                                const QImage &disabled, const QImage &focus)
{
    setAlphaPictures(normal, down, over, disabled.isNull() ? normal : disabled, focus);
}

void CxSkinButton::setAlphaPictures(const QImage &normal, const QImage &down, const QImage &over,
                                    const QImage &disabled, const QImage &focus)
{
    releasePictures();
    m_kind = SkinKind::Alpha;
    m_normal = premultiplied(normal);
    m_down = premultiplied(down);
    m_hover = premultiplied(over);
    m_focus = premultiplied(focus);
    m_disabled = premultiplied(disabled);
    // The shape of an earlier masked skin is left as it is.
    resizeTo(normal);
    update();
}

void CxSkinButton::releasePictures()
{
    m_kind = SkinKind::None;
    m_normal = QImage();
    m_down = QImage();
    m_disabled = QImage();
    m_hover = QImage();
    m_focus = QImage();
    m_mask = QImage();
}

void CxSkinButton::applyShape(const QRegion &region)
{
    m_shape = region;
    m_hasShape = true;
    // Qt reads an empty mask as "no mask at all"; a mask with no button pixel must hide
    // the button and let clicks through, so it becomes one pixel outside the widget.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

void CxSkinButton::resizeTo(const QImage &picture)
{
    // A picture that could not be loaded leaves the size alone.
    if (picture.isNull())
        return;
    // A picture for a denser screen covers as much of the layout as the one laid out.
    resize(picture.deviceIndependentSize().toSize());
    updateGeometry();
}

QRegion CxSkinButton::regionFromMask(const QImage &mask)
{
    if (mask.isNull())
        return {};
    const QImage argb = mask.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    QRegion region;
    QList<QRect> runs;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        runs.clear();
        int x = 0;
        while (x < width) {
            while (x < width && outsideMask(line[x]))
                ++x;
            if (x == width)
                break;
            const int start = x;
            while (x < width && !outsideMask(line[x]))
                ++x;
            runs.append(QRect(start, y, x - start, 1));
        }
        if (runs.isEmpty())
            continue;
        // One row's runs are sorted, disjoint and not touching: a valid band as it is.
        QRegion band;
        band.setRects(runs.constData(), int(runs.size()));
        region += band;
    }
    return region;
}

QSize CxSkinButton::sizeHint() const
{
    if (m_kind == SkinKind::Masked && !m_mask.isNull())
        return m_mask.deviceIndependentSize().toSize();
    if (m_kind == SkinKind::Alpha && !m_normal.isNull())
        return m_normal.deviceIndependentSize().toSize();
    return QPushButton::sizeHint();
}

QSize CxSkinButton::minimumSizeHint() const
{
    return m_kind == SkinKind::None ? QPushButton::minimumSizeHint() : sizeHint();
}

bool CxSkinButton::hitButton(const QPoint &pos) const
{
    return m_hasShape ? m_shape.contains(pos) : rect().contains(pos);
}

void CxSkinButton::toggleByUser()
{
    if (m_checkType == CheckType::CheckBox)
        setChecked(!isChecked());
    else if (m_checkType == CheckType::Radio)
        setChecked(true);
}

void CxSkinButton::nextCheckState()
{
    // Called by Qt on every click, just before `clicked` is emitted.
    if (m_toggledByKey) {
        m_toggledByKey = false;
        return;
    }
    toggleByUser();
}

void CxSkinButton::onToggled(bool checked)
{
    if (!checked || m_checkType != CheckType::Radio || !parentWidget())
        return;
    const auto siblings =
            parentWidget()->findChildren<CxSkinButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (CxSkinButton *other : siblings) {
        if (other == this || other->m_checkType != CheckType::Radio ||
            other->m_radioGroup != m_radioGroup)
            continue;
        // Posted, so the others change after the event that checked this one; a button
        // destroyed meanwhile takes its pending call with it.
        QMetaObject::invokeMethod(
                other, [other] { other->uncheckFromGroup(); }, Qt::QueuedConnection);
    }
}

void CxSkinButton::uncheckFromGroup()
{
    if (isChecked())
        setChecked(false);
}

void CxSkinButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // Pressing ends the hover look; it returns only with a mouse move after the release.
    if (m_hovered) {
        m_hovered = false;
        update();
    }
    QPushButton::mousePressEvent(event);
    m_mouseDown = true;
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseDown = false;
    // Qt calls nextCheckState() (the toggle) before it emits `clicked`, and only when the
    // release is over the button.
    QPushButton::mouseReleaseEvent(event);
}

void CxSkinButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void CxSkinButton::mouseMoveEvent(QMouseEvent *event)
{
    // While held, Qt moves the pressed look with the pointer (hitButton); the hover look
    // waits until the button is released and the mouse moves again.
    if (!m_mouseDown && !m_hovered) {
        m_hovered = true;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void CxSkinButton::leaveEvent(QEvent *event)
{
    if (m_hovered) {
        m_hovered = false;
        update();
    }
    QPushButton::leaveEvent(event);
}

void CxSkinButton::keyPressEvent(QKeyEvent *event)
{
    // A held space bar repeats key-downs; only the first one toggles.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_checkType != CheckType::Push) {
        toggleByUser();
        m_toggledByKey = true;
    }
    QPushButton::keyPressEvent(event);
}

void CxSkinButton::keyReleaseEvent(QKeyEvent *event)
{
    QPushButton::keyReleaseEvent(event);
    // When no click followed the key-down (the press was cancelled), the next click must
    // toggle again.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        m_toggledByKey = false;
}

void CxSkinButton::focusOutEvent(QFocusEvent *event)
{
    m_mouseDown = false;
    m_toggledByKey = false;
    QPushButton::focusOutEvent(event);
}

QImage CxSkinButton::pictureForState() const
{
    if (!isEnabled())
        return m_disabled;
    if (isDown() || isChecked())
        return m_down;
    if (m_normal.isNull())
        return {};
    if (m_hovered && !m_hover.isNull())
        return m_hover;
    if (hasFocus() && !m_focus.isNull())
        return m_focus;
    return m_normal;
}

void CxSkinButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage picture = pictureForState();
    if (picture.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Button));
    else
        drawPicture(painter, picture);
    drawCaption(painter);
}

void CxSkinButton::drawPicture(QPainter &painter, const QImage &picture) const
{
    // The button is not opaque: before it paints, Qt has drawn what lies beneath it, which
    // is the parent's themed background (or whatever the parent paints there itself). So
    // an alpha skin blends over the theme and follows it, and a masked skin shows that
    // background wherever its mask is white.
    painter.drawImage(QPoint(0, 0), picture);
}

void CxSkinButton::drawCaption(QPainter &painter) const
{
    const QString caption = text();
    if (caption.isEmpty())
        return;
    constexpr int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    QRect textRect = rect().adjusted(2, 0, -2, 0);
    painter.setFont(font());
    if (!isEnabled()) {
        // Embossed: a highlight one pixel down and right under the grey text.
        if (isChecked())
            textRect.translate(1, 1);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Light));
        painter.drawText(textRect, flags, caption);
        textRect.translate(-1, -1);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(textRect, flags, caption);
        return;
    }
    // The caption sinks with the pressed or checked button.
    if (isDown() || isChecked())
        textRect.translate(1, 1);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textRect, flags, caption);
}
