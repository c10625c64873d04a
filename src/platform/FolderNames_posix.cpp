/*
 * Reads the raw directory entries, decodes each name to text and encodes it again; a name that
 * does not come back as the same bytes is reported.
 */
#include "platform/FolderNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>

namespace FolderNames {

QList<Unreadable> unreadableEntries(const QString &folder)
{
    QList<Unreadable> found;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened gives the same empty list as one without such names.
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QString shown = QFile::decodeName(name);
        if (QFile::encodeName(shown) == name)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems give no type, and a link's own type says nothing of its target, so the
        // entry is looked up with links followed.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat status = {};
            isFolder = ::fstatat(::dirfd(dir), entry->d_name, &status, 0) == 0 &&
                       S_ISDIR(status.st_mode);
        }
        found.append(Unreadable{shown, isFolder});
    }
    ::closedir(dir);
    return found;
}

} // namespace FolderNames
