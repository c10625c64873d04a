#pragma once

#include <QStringList>

#include "profiles/OptionList.h"

/// An option list without a widget, behaving like the combo box it stands for: selecting
/// a row puts that row's text into the edit field, and typing keeps the selected row.
class MemoryOptionList final : public OptionList
{
public:
    explicit MemoryOptionList(bool editable = false)
        : m_editable(editable)
    {
    }

    void clear() override;
    void append(const QString &text) override;
    int count() const override { return int(m_items.size()); }
    QString itemText(int row) const override;
    void selectRow(int row) override;
    int selectedRow() const override { return m_selected; }
    QString currentText() const override;
    bool isEditable() const override { return m_editable; }
    bool setTypedText(const QString &text) override;

    QStringList items() const { return m_items; }

private:
    QStringList m_items;
    QString m_editText;
    int m_selected = -1;
    bool m_editable = false;
};
