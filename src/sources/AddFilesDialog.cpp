#include "sources/AddFilesDialog.h"

#include <QDir>
#include <QFileDialog>

#include "sources/SourceFileTypes.h"

namespace {

QString shownPatterns()
{
    QStringList patterns;
    for (const QString &extension : SourceFileTypes::videoExtensions())
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(';'));
}

/// The dialog shows a filter's text up to its last bracketed pattern list and matches by
/// that list, whose patterns are separated by blanks.
QStringList nameFilters()
{
    QStringList patterns;
    for (const QString &extension : SourceFileTypes::videoExtensions())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    const QStringList names = AddFilesDialog::filterNames();
    return {names.at(0) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'),
            names.at(1) + QStringLiteral(" (*)")};
}

} // namespace

namespace AddFilesDialog {

QStringList filterNames()
{
    return {QStringLiteral("All Supported Video Files(") + shownPatterns() + QLatin1Char(')'),
            QStringLiteral("All Files(*.*)")};
}

QFileDialog *create(QWidget *owner)
{
    auto *dialog = new QFileDialog(owner);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, so that the filter names read exactly as above on every platform.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(nameFilters());
    return dialog;
}

QStringList chosenFiles(const QFileDialog &dialog)
{
    QStringList files;
    for (const QString &file : dialog.selectedFiles())
        files << QDir::toNativeSeparators(file);
    return files;
}

} // namespace AddFilesDialog
