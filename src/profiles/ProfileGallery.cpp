/*
 * Shows the same pictures in two grids, one row inside the panel and all rows in a popup, and
 * keeps their selection equal. showItems() rebuilds both grids from the built-in pictures and the
 * saved names. An activated item in either grid ends in pick(), which closes the popup, marks the
 * item in both grids and emits one of two signals. Items below ProfileNames::count are built-in
 * profiles; from that number on they index m_userNames.
 */
#include "profiles/ProfileGallery.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "platform/ResourceImages.h"
#include "profiles/GalleryGrid.h"
#include "profiles/GalleryPictures.h"
#include "profiles/ProfileNames.h"

namespace {

constexpr int kMargin = 4;
constexpr int kButtonWidth = 15;
constexpr int kCaptionHeight = 16;
constexpr int kDropDownColumns = 6;

QToolButton *makeButton(QWidget *parent, Qt::ArrowType arrow, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setAccessibleName(name);
    button->setToolTip(name);
    // The row itself takes the keyboard; the buttons are for the mouse.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The ribbon's "more" sign: a bar over a small triangle.
QIcon moreIcon(const QColor &colour)
{
    // The bar fills row 1 from column 1 to 7, and the triangle narrows from its base at y 4 to its
    // tip at (4.5, 8).
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(1, 1, 7, 1), colour);
    QPainterPath triangle;
    triangle.moveTo(1, 4);
    triangle.lineTo(8, 4);
    triangle.lineTo(4.5, 8);
    triangle.closeSubpath();
    painter.fillPath(triangle, colour);
    return QIcon(pixmap);
}

QList<GalleryGrid::Group> profileGroups()
{
    QList<GalleryGrid::Group> groups;
    for (const ProfileNames::Group &group : ProfileNames::groups())
        groups.append({group.heading, group.count});
    return groups;
}

} // namespace

// Members are initialised in the order they are declared, so m_popup has to stay declared before
// m_dropDownGrid, which takes it as its parent.
ProfileGallery::ProfileGallery(QWidget *parent)
    : QWidget(parent)
    , m_row(new GalleryGrid(this))
    , m_up(makeButton(this, Qt::UpArrow, QStringLiteral("Previous row")))
    , m_down(makeButton(this, Qt::DownArrow, QStringLiteral("Next row")))
    , m_more(makeButton(this, Qt::NoArrow, QStringLiteral("All profiles")))
    , m_caption(new QLabel(QStringLiteral("Profile"), this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_dropDownGrid(new GalleryGrid(m_popup))
{
    ControlRegistry::setControlId(this, MainIds::ProfileBar);
    ControlRegistry::setControlId(m_row, MainIds::ProfileGallery);
    m_row->setAccessibleName(QStringLiteral("Profile"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_more->setIcon(moreIcon(palette().color(QPalette::ButtonText)));
    m_more->setIconSize(QSize(9, 9));

    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(m_dropDownGrid);
    m_dropDownGrid->setColumns(kDropDownColumns);
    m_dropDownGrid->setShowHeadings(true);
    m_dropDownGrid->setAccessibleName(QStringLiteral("All profiles"));

    connect(m_row, &GalleryGrid::itemActivated, this, &ProfileGallery::pick);
    connect(m_dropDownGrid, &GalleryGrid::itemActivated, this, &ProfileGallery::pick);
    connect(m_row, &GalleryGrid::dropDownRequested, this, &ProfileGallery::openDropDown);
    connect(m_dropDownGrid, &GalleryGrid::closeRequested, this, &ProfileGallery::closeDropDown);
    // The button states hang on the row's own signal, so they follow a scroll whatever caused it.
    connect(m_row, &GalleryGrid::scrolled, this, &ProfileGallery::updateButtons);
    // updateButtons() disables Up on row 0 and Down on the last row, so a click asks for a row
    // that exists.
    connect(m_up, &QToolButton::clicked, this,
            [this] { m_row->setFirstRow(m_row->firstRow() - 1); });
    connect(m_down, &QToolButton::clicked, this,
            [this] { m_row->setFirstRow(m_row->firstRow() + 1); });
    connect(m_more, &QToolButton::clicked, this, &ProfileGallery::openDropDown);
    connect(m_row, &GalleryGrid::itemMenuRequested, this, &ProfileGallery::requestMenu);
    connect(m_dropDownGrid, &GalleryGrid::itemMenuRequested, this, &ProfileGallery::requestMenu);

    // Kept for later, when setUserProfiles() needs it as the ground for each saved name.
    m_userPicture = ResourceImages::sharpBitmap(175);
    setStrips(ResourceImages::sharpBitmap(157), ResourceImages::sharpBitmap(158),
              ResourceImages::sharpBitmap(174));
    setFixedSize(placeRect().size());
    // Qt holds back the resize event of a widget that is not shown yet, so the parts are placed
    // directly.
    layoutParts();
}

ProfileGallery::~ProfileGallery() = default;

QRect ProfileGallery::placeRect()
{
    return DialogUnits::rect(10, 176, 278, 61);
}

void ProfileGallery::setStrips(const QPixmap &formatsStrip, const QPixmap &devicesStrip,
                               const QPixmap &todayStrip)
{
    m_ownPictures = GalleryPictures::profilePictures(formatsStrip, devicesStrip, todayStrip);
    showItems();
}

void ProfileGallery::setUserProfiles(const QStringList &names)
{
    if (names == m_userNames)
        return;
    // Name and number are both read before m_userNames changes, because a saved profile's number
    // shifts when names ahead of it come or go. With a count of 39 and the names A and B, B is
    // item 40; once A is removed it is item 39. A selected name that has gone gives -1 and clears
    // the selection, while a built-in selection keeps its number.
    const QString selectedName = selectedUserProfile();
    const int selected = selectedItem();
    m_userNames = names;
    showItems();
    setSelectedItem(selectedName.isEmpty() ? selected : itemOfUserProfile(selectedName));
}

int ProfileGallery::itemOfUserProfile(const QString &name) const
{
    const qsizetype index = m_userNames.indexOf(name);
    return index < 0 ? -1 : ProfileNames::count + int(index);
}

QString ProfileGallery::userProfileAt(int item) const
{
    // value() gives an empty string for an index outside the list, which covers built-in items (38
    // - 39 = -1) and the -1 of no selection.
    return m_userNames.value(item - ProfileNames::count);
}

void ProfileGallery::showItems()
{
    QList<QPixmap> pictures = m_ownPictures;
    QList<GalleryGrid::Group> groups = profileGroups();
    for (const QString &name : std::as_const(m_userNames))
        pictures.append(GalleryPictures::userProfilePicture(m_userPicture, name));
    if (!m_userNames.isEmpty())
        groups.append({ProfileNames::userGroupHeading(), int(m_userNames.size())});

    // Read before the grids are refilled and put back afterwards, so the result does not depend on
    // what setItems() does to selection and scrolling.
    const int selected = selectedItem();
    const int firstRow = m_row->firstRow();
    for (GalleryGrid *grid : {m_row, m_dropDownGrid}) {
        grid->setItems(pictures, groups);
        grid->setMenuItemsFrom(ProfileNames::count);
    }
    // The grid gets its size first, since adjustSize() derives the popup's size from its content.
    m_dropDownGrid->setFixedSize(m_dropDownGrid->sizeForAllRows());
    m_popup->adjustSize();
    setSelectedItem(selected);
    m_row->setFirstRow(firstRow);
    layoutParts();
}

void ProfileGallery::requestMenu(int item, const QPoint &globalPosition)
{
    // A built-in item has no saved name, so it sends no menu request.
    const QString name = userProfileAt(item);
    if (!name.isEmpty())
        Q_EMIT userProfileMenuRequested(name, globalPosition);
}

int ProfileGallery::selectedItem() const
{
    return m_row->selectedItem();
}

void ProfileGallery::setSelectedItem(int item)
{
    // Both grids have to be set together, because selectedItem() reads only the row.
    m_row->setSelectedItem(item);
    m_dropDownGrid->setSelectedItem(item);
}

QWidget *ProfileGallery::dropDown() const
{
    return m_popup;
}

void ProfileGallery::layoutParts()
{
    // The row gets as many whole cells as fit beside the buttons, and at least one: a width of 417
    // leaves 417 - 8 - 15 = 394, which holds 6 cells of 60 pixels.
    const int rowWidth = width() - 2 * kMargin - kButtonWidth;
    const QSize cell = m_row->cellSize();
    const int columns = std::max(1, rowWidth / cell.width());
    m_row->setColumns(columns);
    m_row->setGeometry(kMargin, kMargin, columns * cell.width(), cell.height());
    const int buttonsLeft = width() - kMargin - kButtonWidth;
    // The last button takes what the division leaves over, so the column ends level with the row:
    // a cell height of 53 gives 17, 17 and 19.
    const int third = cell.height() / 3;
    m_up->setGeometry(buttonsLeft, kMargin, kButtonWidth, third);
    m_down->setGeometry(buttonsLeft, kMargin + third, kButtonWidth, third);
    m_more->setGeometry(buttonsLeft, kMargin + 2 * third, kButtonWidth, cell.height() - 2 * third);
    m_caption->setGeometry(0, height() - kCaptionHeight - 2, width(), kCaptionHeight);
    // Another column count can change the number of rows, and with it which buttons have somewhere
    // to go.
    updateButtons();
}

void ProfileGallery::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void ProfileGallery::updateButtons()
{
    m_up->setEnabled(m_row->firstRow() > 0);
    m_down->setEnabled(m_row->firstRow() < m_row->rowCount() - 1);
}

void ProfileGallery::openDropDown()
{
    if (m_popup->isVisible())
        return;
    // Like a ribbon gallery: the drop-down opens over the row, kept on the screen.
    QPoint at = m_row->mapToGlobal(QPoint(0, 0));
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // std::clamp needs a lower bound that is not above the upper one, which the inner max()
        // ensures; a popup wider than the screen is then held at the left edge. On a screen from 0
        // to 1919, a popup 400 wide asked for at 1700 moves to 1519. The vertical position works
        // alike.
        at.setX(std::clamp(at.x(), available.left(),
                           std::max(available.left(), available.right() - m_popup->width())));
        at.setY(std::clamp(at.y(), available.top(),
                           std::max(available.top(), available.bottom() - m_popup->height())));
    }
    m_popup->move(at);
    m_dropDownGrid->setCurrentItem(selectedItem() >= 0 ? selectedItem() : 0);
    m_popup->show();
    m_dropDownGrid->setFocus(Qt::PopupFocusReason);
}

void ProfileGallery::closeDropDown()
{
    // pick() also calls this for picks made in the row, where no popup is open and the focus
    // should stay untouched.
    if (!m_popup->isVisible())
        return;
    m_popup->hide();
    m_row->setFocus(Qt::PopupFocusReason);
}

void ProfileGallery::pick(int item)
{
    closeDropDown();
    // Set before the signal goes out, so a receiver that asks for the selection already gets the
    // new item.
    setSelectedItem(item);
    m_row->setCurrentItem(item);
    // With a count of 39, item 40 sends the second saved name and item 38 sends its own number.
    if (item >= ProfileNames::count)
        Q_EMIT userProfileSelected(userProfileAt(item));
    else
        Q_EMIT profileSelected(item);
}

void ProfileGallery::paintEvent(QPaintEvent *)
{
    // A ribbon panel: a rounded face with the caption strip along its foot.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    // The inset of half a pixel puts the one-pixel outline on pixel centres, which keeps its
    // straight edges sharp under antialiasing.
    face.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.fillPath(face, palette().window());
    const QRectF foot(0.5, height() - kCaptionHeight - 3.5, width() - 1, kCaptionHeight + 3);
    painter.fillRect(foot, palette().color(QPalette::Midlight));
    painter.setPen(palette().color(QPalette::Mid));
    // Drawn last, because the caption strip reaches down to the outline and would cover part of
    // it.
    painter.drawPath(face);
}
