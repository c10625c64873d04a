#pragma once

#include <QFileInfo>
#include <QString>

/**
 * What a walk over a folder given (a library, a folder added to the list) may take: every
 * entry under it, and a link only where it leads to something under it too. A link out of
 * it (to "/", to another disk's films, to a file elsewhere) would bring in what was never
 * given: a link to "/" once planned thousands of conversions, most of them reached through
 * other processes' folders under /proc. A link back up the tree would lead round for ever.
 * The system's own trees of live files (/proc, /sys) are never entered, whatever leads there.
 *
 * This decides which paths are followed, and nothing of which files count as media.
 */
class FolderBounds final
{
public:
    enum class Verdict {
        Take,    ///< under the folder: listed, or entered when a folder
        Outside, ///< a link that leads out of the folder
        Loop,    ///< a link to a folder that holds it (already being read)
        System,  ///< under /proc or /sys
    };

    /// root: the folder given, as given (it may itself be a link: its target is the tree).
    explicit FolderBounds(const QString &root);

    /// Whether the folder given may be read at all.
    bool admitsRoot() const;
    /// What becomes of an entry found in a folder of the tree.
    Verdict judge(const QFileInfo &entry) const;

private:
    bool inside(const QString &canonical) const;

    QString m_root; ///< canonical; empty when the folder is not there
};
