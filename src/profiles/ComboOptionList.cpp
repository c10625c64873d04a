/*
 * Adapts a combo box to the option list interface, so that page logic can fill, select and read it
 * without knowing the widget. Rows run from 0, and -1 stands for no selection.
 */
#include "profiles/ComboOptionList.h"

#include <QComboBox>
#include <QLineEdit>

void ComboOptionList::prepare(QComboBox *box, bool editable)
{
    // Must come first: the completer belongs to the line edit, which exists only once the box is
    // editable.
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (editable) {
        box->setCompleter(nullptr);
        box->setDuplicatesEnabled(true);
    }
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void ComboOptionList::clear()
{
    m_box->clear();
    // Typed text belongs to no entry, so it is cleared separately.
    if (m_box->isEditable())
        m_box->clearEditText();
}

void ComboOptionList::append(const QString &text)
{
    const bool wasEmpty = m_box->count() == 0;
    m_box->addItem(text);
    // A combo box selects the first entry added to it by itself; these lists select only
    // when told to.
    if (wasEmpty && m_box->currentIndex() == 0)
        m_box->setCurrentIndex(-1);
}

int ComboOptionList::count() const
{
    return m_box->count();
}

QString ComboOptionList::itemText(int row) const
{
    return row >= 0 && row < m_box->count() ? m_box->itemText(row) : QString();
}

void ComboOptionList::selectRow(int row)
{
    // A row out of range deselects: with 3 entries, both 3 and -1 give -1.
    m_box->setCurrentIndex(row >= 0 && row < m_box->count() ? row : -1);
    if (m_box->isEditable() && m_box->currentIndex() < 0)
        m_box->clearEditText();
}

int ComboOptionList::selectedRow() const
{
    return m_box->currentIndex();
}

QString ComboOptionList::currentText() const
{
    return m_box->currentText();
}

bool ComboOptionList::isEditable() const
{
    return m_box->isEditable();
}

// Leaves the selected row alone, so selectedRow() can still name an entry whose text differs from
// currentText().
bool ComboOptionList::setTypedText(const QString &text)
{
    if (!m_box->isEditable())
        return false;
    m_box->setEditText(text);
    return true;
}
