/*
 * Creates combo boxes and labels as children of the page, which therefore deletes them, and
 * converts their dialog units to pixels.
 */
#include "profiles/OptionPageLayout.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>

#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "profiles/ComboOptionList.h"

namespace OptionPageLayout {

QComboBox *addComboBox(QWidget *page, int id, bool editable, int x, int y, int width,
                       int droppedHeight)
{
    auto *box = new QComboBox(page);
    ComboOptionList::prepare(box, editable);
    ControlRegistry::setControlId(box, id);
    // The closed box is one text line (12 units); the dropped list holds rows of 8 units.
    const int height = std::max(box->sizeHint().height(), DialogUnits::y(12));
    box->setGeometry(DialogUnits::x(x), DialogUnits::y(y), DialogUnits::x(width), height);
    // The closed box's 12 units come off first: a droppedHeight of 92 gives (92 - 12) / 8 = 10
    // rows, and anything below 20 still gives one row.
    box->setMaxVisibleItems(std::max(1, (droppedHeight - 12) / 8));
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

QLabel *addLabel(QWidget *page, const QString &text, int x, int y, int width, int height)
{
    auto *label = new QLabel(text, page);
    label->setGeometry(DialogUnits::rect(x, y, width, height));
    return label;
}

} // namespace OptionPageLayout
