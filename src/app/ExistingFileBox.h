#pragma once

#include <functional>

#include <QString>

#include "engine/batch/ConversionHost.h"

class QMessageBox;
class QWidget;

/**
 * The question about a file in the way of an output: its name is taken by a file the program
 * did not write from this entry with these settings. Replace it, keep both (the output then
 * gets a number), or skip the entry; the check box makes the answer stand for the rest of the
 * run. A modeless box above the window, as the run's other questions are; Escape or closing
 * it skips, which changes nothing on disk.
 */
namespace ExistingFileBox {

QString question(const QString &sourcePath, const QString &outputPath);
QString forAllText();
QString replaceLabel();
QString keepBothLabel();
QString skipLabel();

/// Shows the box at once (window thread); onAnswer gets the answer when it is given. The box
/// deletes itself once answered.
QMessageBox *show(QWidget *window, const QString &sourcePath, const QString &outputPath,
                  std::function<void(ExistingAnswer)> onAnswer);

} // namespace ExistingFileBox
