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

QString matched(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

/// The dialog shows a filter's text up to its last bracketed pattern list and matches by
/// that list, whose patterns are separated by blanks.
QStringList nameFilters()
{
    const QStringList names = AddFilesDialog::filterNames();
    return {names.at(0) + matched(SourceFileTypes::videoExtensions()),
            names.at(1) + matched(SourceFileTypes::mediaExtensions()),
            names.at(2) + QStringLiteral(" (*)")};
}

} // namespace

namespace AddFilesDialog {

QStringList filterNames()
{
    // The wider filter names no patterns: a hundred of them would not fit the box.
    return {QStringLiteral("All Supported Video Files(") + shownPatterns() + QLatin1Char(')'),
            QStringLiteral("All Video and Sound Files"), QStringLiteral("All Files(*.*)")};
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
