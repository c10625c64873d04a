#pragma once

#include <QImage>
#include <QPushButton>
#include <QRegion>

class QPainter;

/**
 * A button drawn from pictures: normal, pressed (also the checked look), hover, focus and
 * disabled. It stays a QPushButton, so owners use `clicked`, `isChecked`, `setChecked`,
 * `setEnabled` as with any button.
 *
 * Two kinds of skin:
 * - a masked skin (SetSkin): opaque pictures plus a mask whose pure white pixels lie outside
 *   the button; the mask cuts the widget to its shape and the button takes the mask's size;
 * - an alpha skin (SetAlphaSkin): pictures with straight alpha, premultiplied once when
 *   loaded and blended over what lies beneath the button: the background the theme gives
 *   the parent window, so the button follows the theme; the button takes the normal
 *   picture's size.
 *
 * A check box toggles when the left button is released over it and on the space bar's
 * key-down, in both cases before `clicked` reaches the owner. Checking a radio button
 * unchecks the other radio skin buttons of its group (same parent, same radioGroup())
 * once the current event has been handled.
 */
class CxSkinButton : public QPushButton
{
    Q_OBJECT
public:
    enum class CheckType {
        Push = 0,     ///< never checked
        CheckBox = 2, ///< toggles on each click
        Radio = 4,    ///< a click checks it; its group's others are unchecked
    };
    Q_ENUM(CheckType)

    explicit CxSkinButton(QWidget *parent = nullptr, CheckType type = CheckType::Push);
    CxSkinButton(CheckType type, QWidget *parent);

    CheckType checkType() const { return m_checkType; }
    void setCheckType(CheckType type);
    /// Radio skin buttons under the same parent and with the same number form one group.
    int radioGroup() const { return m_radioGroup; }
    void setRadioGroup(int group) { m_radioGroup = group; }

    /// Masked skin from the program's pictures by number. A number that cannot be loaded
    /// leaves its picture empty (drawn as a plain button-face fill).
    void SetSkin(int normal, int down, int over, int mask);
    /// Masked skin from images; a null image is "no picture".
    void SetSkin(const QImage &normal, const QImage &down, const QImage &over, const QImage &mask);
    /// Alpha skin from the program's pictures by number; over, disabled and focus may be 0
    /// for none (no disabled picture: the normal one is shown when disabled).
    void SetAlphaSkin(int normal, int down, int over = 0, int disabled = 0, int focus = 0);
    /// Alpha skin from images; a null disabled image means "use the normal picture".
    void SetAlphaSkin(const QImage &normal, const QImage &down, const QImage &over = {},
                      const QImage &disabled = {}, const QImage &focus = {});

    /// The shape made from the mask of a masked skin (empty when the mask has no button
    /// pixel); hasShape() tells whether a mask shapes the button at all.
    QRegion shape() const { return m_shape; }
    bool hasShape() const { return m_hasShape; }
    /// Whether the pointer counts as hovering (set by a mouse move, cleared by a press).
    bool isHovered() const { return m_hovered; }

    /**
     * The button's shape from a mask: every maximal horizontal run of pixels that are not
     * pure white becomes a one-pixel-high rectangle, the runs of all rows united. A fully
     * transparent pixel counts as white: it is what the mask looks like on white paper.
     */
    static QRegion regionFromMask(const QImage &mask);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void nextCheckState() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class SkinKind { None, Masked, Alpha };

    void init(CheckType type);
    void setAlphaPictures(const QImage &normal, const QImage &down, const QImage &over,
                          const QImage &disabled, const QImage &focus);
    void setMaskedPictures(const QImage &normal, const QImage &down, const QImage &over,
                           const QImage &pictureMask, const QImage &shapeMask);
    void releasePictures();
    void applyShape(const QRegion &region);
    void resizeTo(const QImage &picture);
    void toggleByUser();
    void onToggled(bool checked);
    void uncheckFromGroup();
    QImage pictureForState() const;
    void drawPicture(QPainter &painter, const QImage &picture) const;
    void drawCaption(QPainter &painter) const;

    CheckType m_checkType = CheckType::Push;
    int m_radioGroup = 0;
    SkinKind m_kind = SkinKind::None;
    bool m_hovered = false;
    bool m_mouseDown = false;
    // The space bar toggles on key-down; the click that Qt makes at key-up must not toggle
    // a second time.
    bool m_toggledByKey = false;
    QImage m_normal;
    QImage m_down;
    QImage m_disabled;
    QImage m_hover;
    QImage m_focus;
    QImage m_mask;
    QRegion m_shape;
    bool m_hasShape = false;
};
