/*
 * Builds the context menu of the source list and runs it where the user clicked. The click point
 * is turned into a row, or -1, and the menu is filled from the list's state at that moment, which
 * decides what is enabled. Actions on one entry carry its position or its paths into their
 * handlers, while the list and the preview are held by reference and must outlive the menu.
 */
#include "app/EntryMenu.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

#include "platform/FileManager.h"
#include "sources/CVideoFileListBox.h"
#include "preview/PreviewPane.h"

namespace {

// The folder, with the file selected in it where the file manager can do that.
void openFolderOf(const QString &path)
{
    FileManager::showFiles({path});
}

} // namespace

void EntryMenu::fill(QMenu &menu, CVideoFileListBox &list, PreviewPane &preview, int entry)
{
    // Without an item at this position the entry actions are left out, and the menu holds just
    // "Clear converted".
    const std::optional<SourceItem> item = list.entries().at(entry);
    if (item) {
        const QString source = item->source.path;
        const QString output = item->status.outputPath;
        const bool outputThere = !output.isEmpty() && QFileInfo::exists(output);
        QAction *play = menu.addAction(QStringLiteral("&Preview"), &list, [&list, &preview, entry] {
            list.selectEntry(entry);
            preview.onListDoubleClicked(entry);
        });
        play->setEnabled(!item->missing);
        QAction *outputFolder = menu.addAction(QStringLiteral("Open the &output's folder"), &list,
                                               [output] { openFolderOf(output); });
        outputFolder->setEnabled(outputThere);
        QAction *showOutput = menu.addAction(QStringLiteral("Play the o&utput"), &list, [output] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(output));
        });
        showOutput->setEnabled(outputThere);
        menu.addAction(QStringLiteral("Open the &source's folder"), &list, [source] {
                openFolderOf(source);
            })->setEnabled(QFileInfo::exists(QFileInfo(source).absolutePath()));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Move to &top"), &list, [&list, entry] {
                list.moveEntryToTop(entry);
            })->setEnabled(entry > 0);
        menu.addAction(QStringLiteral("&Remove"), &list,
                       [&list, entry] { list.OnRemoveButtonClicked(entry); });
        // The ranges are marked in the preview; taking them all off is for the entry itself.
        menu.addAction(QStringLiteral("Clear the c&ut"), &list, [&list, entry] {
                // An empty set of ranges takes all cuts off, so the action is enabled only while
                // the entry has some.
                list.entries().setCuts(entry, {});
            })->setEnabled(!item->source.cuts.isEmpty());
        menu.addSeparator();
    }
    bool anyConverted = false;
    // One converted entry anywhere in the list is enough, whichever entry was clicked.
    for (const SourceItem &other : list.entries().items())
        anyConverted = anyConverted || other.status.state == EntryStatus::State::Converted;
    menu.addAction(QStringLiteral("&Clear converted"), &list, [&list] {
            list.clearConverted();
        })->setEnabled(anyConverted);
}

void EntryMenu::show(CVideoFileListBox &list, PreviewPane &preview, const QPoint &at)
{
    const QModelIndex index = list.indexAt(at);
    const int entry = index.isValid() ? index.row() : -1;
    QMenu menu(&list);
    fill(menu, list, preview, entry);
    // exec() blocks until the menu closes, so the local menu and the references its handlers hold
    // stay valid. It wants screen coordinates, while indexAt() above took the viewport's.
    menu.exec(list.viewport()->mapToGlobal(at));
}
