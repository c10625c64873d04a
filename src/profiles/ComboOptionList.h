#pragma once

#include "profiles/OptionList.h"

class QComboBox;

/**
 * An option list over a combo box of an option page. Filling or selecting through it is
 * never reported as the user's choice: the pages react to QComboBox::activated, which only
 * the user's own picks send.
 */
class ComboOptionList final : public OptionList
{
public:
    explicit ComboOptionList(QComboBox *box)
        : m_box(box)
    {
    }

    /// Makes a combo box behave like the list it stands for: entries in the order they
    /// were added, typed text kept as typed (no completion, nothing added on Enter).
    static void prepare(QComboBox *box, bool editable);

    void clear() override;
    void append(const QString &text) override;
    int count() const override;
    QString itemText(int row) const override;
    void selectRow(int row) override;
    int selectedRow() const override;
    QString currentText() const override;
    bool isEditable() const override;
    bool setTypedText(const QString &text) override;

private:
    QComboBox *m_box;
};
