#pragma once

#include <QPixmap>
#include <QWidget>

class GalleryGrid;
class QFrame;
class QLabel;
class QToolButton;

/**
 * The profile chooser in the place of group box 1011 (278 x 61 dialog units): a panel
 * captioned "Profile" holding a gallery of the 39 profile pictures. The place shows one
 * row at a time; the buttons at its right scroll the rows and open a drop-down with every
 * picture, 6 to a row, the devices under the heading "Device" and the profiles of today
 * under "Today". Every picture is reachable by mouse and keyboard (Tab into the row;
 * arrows; Enter; Alt+Down or F4 for the drop-down).
 *
 * No item is selected at first. A pick selects the item and sends profileSelected with its
 * number, which the main window hands to its OnProfileSelected.
 *
 * The profiles the user saved follow the program's own as the group "My profiles", each on
 * the one picture they share (175) with its name written on it. A pick of one sends
 * userProfileSelected with its name instead, and its context menu is asked for with
 * userProfileMenuRequested.
 */
class ProfileGallery final : public QWidget
{
    Q_OBJECT
public:
    /// The pictures come from the strips 157, 158 and 174 of the program's resources.
    explicit ProfileGallery(QWidget *parent = nullptr);
    ~ProfileGallery() override;

    /// Uses other strips (a missing or short strip gives drawn pictures with captions).
    void setStrips(const QPixmap &formatsStrip, const QPixmap &devicesStrip,
                   const QPixmap &todayStrip);

    /// The place in the main window: group box 1011 at 10,176, 278 x 61 dialog units.
    static QRect placeRect();

    /// The last picked item, -1 before the first pick.
    int selectedItem() const;
    /// Marks an item as selected without sending anything (-1: none).
    void setSelectedItem(int item);

    /// The names of the profiles the user saved, in gallery order. A saved profile that was
    /// selected stays selected when its name is still there.
    void setUserProfiles(const QStringList &names);
    QStringList userProfiles() const { return m_userNames; }
    /// The item of a saved profile (after the program's own), -1 when none has that name.
    int itemOfUserProfile(const QString &name) const;
    /// The name of the saved profile on show at item; empty for the program's own.
    QString userProfileAt(int item) const;
    /// The saved profile last picked or marked, empty when a profile of the program's is.
    QString selectedUserProfile() const { return userProfileAt(selectedItem()); }

    GalleryGrid *row() const { return m_row; }
    GalleryGrid *dropDownGrid() const { return m_dropDownGrid; }
    QToolButton *scrollUpButton() const { return m_up; }
    QToolButton *scrollDownButton() const { return m_down; }
    QToolButton *dropDownButton() const { return m_more; }
    QWidget *dropDown() const;
    QLabel *captionLabel() const { return m_caption; }

public Q_SLOTS:
    void openDropDown();
    void closeDropDown();

Q_SIGNALS:
    void profileSelected(int number);
    void userProfileSelected(const QString &name);
    void userProfileMenuRequested(const QString &name, const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pick(int item);
    void updateButtons();
    void layoutParts();
    void showItems();
    void requestMenu(int item, const QPoint &globalPosition);

    GalleryGrid *m_row;
    QToolButton *m_up;
    QToolButton *m_down;
    QToolButton *m_more;
    QLabel *m_caption;
    QFrame *m_popup;
    GalleryGrid *m_dropDownGrid;
    QList<QPixmap> m_ownPictures;
    QPixmap m_userPicture;
    QStringList m_userNames;
};
