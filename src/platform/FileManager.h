#pragma once

#include <QStringList>

/**
 * The desktop's file manager, asked to show files: it opens their folder with the files
 * selected (org.freedesktop.FileManager1 over the session bus). Where no file manager
 * answers that request, the folder of the first file is opened as any folder is, without
 * a selection.
 */
namespace FileManager {

/// Shows the files (of one folder, as a rule) selected in the file manager. Returns at once;
/// the file manager, or the fallback, answers in its own time.
void showFiles(const QStringList &paths);
/// Opens a folder in the file manager (as showFiles() does, without a selection).
void showFolder(const QString &folder);

} // namespace FileManager
