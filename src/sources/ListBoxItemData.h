#pragma once

#include <QMetaType>

/// The record each entry of the icon list box carries beside its text.
struct ListBoxItemData
{
    /// flags bit: the entry is drawn disabled and its double-click is kept from the owner.
    static constexpr unsigned Disabled = 0x1;

    int userValue = 0;           ///< for the owner: the source list keeps its entry's id
    void *userPointer = nullptr; ///< for the owner; kept and moved with the entry, never used here
    int imageIndex = 0;          ///< the entry's image in the image list; -1 for none
    unsigned textFormat = 0;     ///< extra text layout flags; nothing sets them, so always 0
    unsigned flags = 0;

    friend bool operator==(const ListBoxItemData &, const ListBoxItemData &) = default;
};

Q_DECLARE_METATYPE(ListBoxItemData)
