/*
 * Keeps the rows, the selected index and the edit text in step, turning a row number outside the
 * list into no selection and an empty text.
 */
#include "profiles/MemoryOptionList.h"

void MemoryOptionList::clear()
{
    m_items.clear();
    m_selected = -1;
    m_editText.clear();
}

void MemoryOptionList::append(const QString &text)
{
    m_items.append(text);
}

QString MemoryOptionList::itemText(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : QString();
}

void MemoryOptionList::selectRow(int row)
{
    m_selected = row >= 0 && row < m_items.size() ? row : -1;
    // For an invalid row m_selected is -1 here, so the edit text is emptied too.
    m_editText = itemText(m_selected);
}

QString MemoryOptionList::currentText() const
{
    return m_editable ? m_editText : itemText(m_selected);
}

bool MemoryOptionList::setTypedText(const QString &text)
{
    if (!m_editable)
        return false;
    m_editText = text;
    return true;
}
