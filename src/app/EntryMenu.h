#pragma once

#include <QPoint>

class CVideoFileListBox;
class PreviewPane;
class QMenu;
class QWidget;

/**
 * The menu of a source list entry (a right-click): preview it, open the folder of its
 * output or of the file itself (in the file manager, with the file selected), play the
 * output, remove it, move it to the top; and for the whole list, remove the converted
 * entries.
 */
namespace EntryMenu {

/// Fills the menu for the entry at a list position (-1: a click beside the entries).
void fill(QMenu &menu, CVideoFileListBox &list, PreviewPane &preview, int entry);

/// Shows it at a point of the list's viewport.
void show(CVideoFileListBox &list, PreviewPane &preview, const QPoint &at);

} // namespace EntryMenu
