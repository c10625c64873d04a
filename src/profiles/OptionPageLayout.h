#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

/// Places the controls of an option page at their dialog-unit rectangles.
namespace OptionPageLayout {

/// A combo box at (x, y) units, width units wide; droppedHeight is the height of its
/// dropped list in units, which decides how many rows it shows.
QComboBox *addComboBox(QWidget *page, int id, bool editable, int x, int y, int width,
                       int droppedHeight);

/// A static text at its rectangle in units.
QLabel *addLabel(QWidget *page, const QString &text, int x, int y, int width, int height);

} // namespace OptionPageLayout
