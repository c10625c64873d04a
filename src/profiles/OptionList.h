#pragma once

#include <QString>

/**
 * One option list of the option pages: an ordered list of texts in the order they were
 * added (never sorted) with at most one selected entry. The readers and the page logic
 * write through this interface, so they run the same over a combo box and over the
 * in-memory list of the headless session and the tests.
 *
 * Selecting through this interface is never a user's choice: it starts no codec-change
 * handling. Only the widget reports the user's own choices, and only to the page logic.
 */
class OptionList
{
public:
    virtual ~OptionList() = default;

    virtual void clear() = 0;
    virtual void append(const QString &text) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int row) const = 0;

    /// Selects a row; -1 (or a row outside the list) leaves nothing selected.
    virtual void selectRow(int row) = 0;
    virtual int selectedRow() const = 0;

    /// What the box shows: the selected entry, or for an editable list the text in its
    /// edit field (typed or taken from the selection). Empty when nothing is there.
    virtual QString currentText() const = 0;

    virtual bool isEditable() const = 0;
    /// Puts text into the edit field as if the user typed it; a list that only offers its
    /// entries ignores it and returns false.
    virtual bool setTypedText(const QString &text) = 0;
};
