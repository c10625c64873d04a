#pragma once

#include <QStringList>

class QFileDialog;
class QWidget;

/**
 * The add-files dialog: several existing files at once, with the filters
 * "All Supported Video Files(...)", "All Video and Sound Files" (every type the probe reads,
 * SourceFileTypes::mediaExtensions()) and "All Files(*.*)". The filters show exactly these
 * names; behind them the patterns also match upper-case extensions (camera files are often
 * named CLIP.MOV), since the names are compared case by case on most file systems here.
 */
namespace AddFilesDialog {

/// The names of the filters, as the dialog shows them.
QStringList filterNames();

/// A dialog ready to run; the caller owns it.
QFileDialog *create(QWidget *owner);

/// The chosen files in the dialog's order, with native separators.
QStringList chosenFiles(const QFileDialog &dialog);

} // namespace AddFilesDialog
