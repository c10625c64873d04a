#pragma once

#include <QtCore/qnamespace.h>

/// What the list box's measuring and its drawing agree on: where an entry keeps its parts,
/// the remove button's picture and size, and how its texts are laid out.
namespace CListBoxSTLook {

constexpr int RecordRole = Qt::UserRole + 1;
constexpr int StatusRole = Qt::UserRole + 2;
constexpr int StatusColourRole = Qt::UserRole + 3;
constexpr int RemoveIconId = 131;
constexpr int RemoveIconSize = 16;
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
constexpr int TitleFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
/// Room kept free at the right of the text for the remove button (19 pixels in from the edge).
constexpr int RemoveButtonRoom = 22;

} // namespace CListBoxSTLook
