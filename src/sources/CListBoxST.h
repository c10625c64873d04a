#pragma once

#include <optional>

#include <QHash>
#include <QListWidget>
#include <QPixmap>

#include "sources/ListBoxItemData.h"

class ImageList;
class CListBoxSTDelegate;
class QStyleOptionViewItem;

/**
 * A list whose entries show an image at the left, a bold title and detail lines beside it
 * (the entry's text split at its last "|"; the title on one line, shortened in the middle
 * when it does not fit), and optionally a remove button at the right edge. Every
 * entry carries a ListBoxItemData record. While the list has no entries it shows a picture
 * stretched over its whole area.
 *
 * Selections made here (selectEntry, moves, removals) are silent; only the user's own
 * clicks and keys report entrySelectionChanged, so a follower such as the preview does not
 * react to what the program does.
 */
class CListBoxST : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CListBoxST)
public:
    /// What a failed entry operation returns.
    static constexpr int Error = -1;
    /// Fields of SetEntryFields.
    enum FieldMask : unsigned {
        UserValueField = 0x1,
        UserPointerField = 0x2,
        ImageIndexField = 0x4,
        FlagsField = 0x8,
        AllFields = 0xFF,
    };
    /// The light green of an entry that is not selected, and the colour of its details.
    static constexpr QRgb EntryFill = qRgb(183, 255, 171);
    static constexpr QRgb DetailText = qRgb(158, 176, 15);

    explicit CListBoxST(QWidget *parent = nullptr);
    ~CListBoxST() override;

    /// The images the entries show (not owned); null for none. Repaints the whole list.
    void UseImageList(const ImageList *imageList);
    /// The picture for the empty list, by resource number; nothing is drawn when the
    /// program has no picture of that number.
    void SetBackgroundBitmap(int resourceId);
    void setBackgroundPixmap(const QPixmap &pixmap);
    QPixmap backgroundPixmap() const { return m_bmpBackground; }
    void setShowRemoveButtons(bool show);
    bool showRemoveButtons() const { return m_bShowRemoveButtons; }

    /// Appends an entry with that text and no record; returns its position.
    int addEntry(const QString &text);
    /// Replaces an entry's text (its title and details); nothing for a position outside the
    /// list.
    void setEntryText(int index, const QString &text);
    /// Writes the fields that the mask names into the entry's record, making the record
    /// (all zero) first when it has none. Returns 0, or Error for a position outside the list.
    int SetEntryFields(int index, int userValue, void *userPointer, int imageIndex, unsigned flags,
                       unsigned mask);
    int SetEntryValue(int index, int value);
    /// Drops the entry with its record; returns the number of entries left, or Error.
    int DeleteEntry(int index);
    /// Moves the entry with its text and record and selects it at its new place; `to` -1
    /// means the end. Returns the new position, or -1 when either position is outside the list
    /// (then nothing changes).
    int MoveEntry(int from, int to);

    std::optional<ListBoxItemData> entryData(int index) const;
    QString entryText(int index) const;
    int entryCount() const { return count(); }
    /// The selected entry, -1 when none.
    int selectedEntry() const;
    /// Selects the entry (-1 or a position outside the list clears the selection) and
    /// brings it into view; reports no selection change.
    void selectEntry(int index);

    /// A line under an entry's details for what is happening to it (its state after a run),
    /// drawn in its own colour on one line, shortened at the end; its whole text is the
    /// entry's tooltip. An empty text removes the line.
    void setEntryStatus(int index, const QString &text, const QColor &colour);
    QString entryStatus(int index) const;

    /// How an entry's text is drawn: the title on one line (shortened in the middle when it
    /// does not fit), the details on the lines below it and the status line, with their
    /// rectangles.
    struct TextBlock
    {
        QString title;
        QString details;
        QString status;
        QRect titleRect;
        QRect detailsRect;
        QRect statusRect;
    };
    /// The text of an entry as it is drawn, in viewport coordinates.
    TextBlock entryTextBlock(int index) const;

    /// Where an entry's remove button lies (and is hit), for the entry's rectangle.
    static QRect removeButtonRect(const QRect &entryRect);
    /// The rectangle of an entry in viewport coordinates, as wide as the list.
    QRect entryRect(int index) const;

    /// A click on an entry's remove button; nothing here.
    virtual void OnRemoveButtonClicked(int index);

Q_SIGNALS:
    /// A double-click that goes to the owner (not on a disabled entry). `selected` is the
    /// selected entry after the click, -1 when none.
    void entryDoubleClicked(int selected);
    /// The user changed the selection with the mouse or the keyboard.
    void entrySelectionChanged(int selected);

protected:
    virtual void DrawItem(QPainter *painter, const QStyleOptionViewItem &option, int index);
    virtual QSize MeasureItem(const QStyleOptionViewItem &option, int index) const;
    virtual int FillTextBackground(int index, QPainter *painter, const QRect &entryRect,
                                   const QRect &fillRect, bool disabled, bool selected,
                                   const QColor &color);
    virtual int FillImageBackground(int index, QPainter *painter, const QRect &entryRect,
                                    const QRect &imageRect, bool disabled, bool selected,
                                    const QColor &color);
    virtual int DrawEntryImage(int index, QPainter *painter, const QRect &entryRect,
                               const QRect &imageRect, int imageIndex, bool disabled,
                               bool selected);

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    /// Selection changes inside this scope are the program's own and stay unreported.
    class SilentSelection
    {
    public:
        explicit SilentSelection(CListBoxST *list);
        ~SilentSelection();

    private:
        CListBoxST *m_list;
    };

private:
    friend class CListBoxSTDelegate;

    /// The part of an entry's rectangle for its text: right of the image, left of the button.
    QRect textArea(const QRect &entryRect) const;
    TextBlock layOutText(int index, const QRect &textRect) const;

    void setEntryRecord(int index, const ListBoxItemData &data);
    void forgetMeasures();
    void applySelection(int index);
    QPixmap removeIcon(bool disabled) const;
    static QPixmap makeRemoveIcon(bool disabled);

    const ImageList *m_pImageList = nullptr;
    int m_cxImage = 0;
    int m_cyImage = 0;
    bool m_bShowRemoveButtons = false;
    QPixmap m_bmpBackground;
    QColor m_backgroundFill; // the picture's corner, around it in a list larger than it
    // The remove button's pictures (enabled, disabled), made once per screen density rather
    // than read from the resources for every entry drawn.
    mutable QPixmap m_removeIcons[2];
    mutable qreal m_removeIconsRatio = 0;
    int m_silentSelection = 0;
    // Entry heights by what decides them (the text, whether there is a status line) at one
    // width: every layout asks for every entry's height, and a list of thousands is laid
    // out again whenever a few entries change.
    mutable QHash<QString, int> m_heights;
    mutable int m_heightsWidth = -1;
};
