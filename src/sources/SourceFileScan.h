#pragma once

#include <atomic>
#include <thread>

#include <QObject>
#include <QStringList>

/**
 * What an add of paths (chosen in the dialog, dropped, given on the command line) lists.
 *
 * A folder stands for the video and sound files inside it, at every level (MediaFileCheck
 * judges each file by its content, whatever its name): each folder's entries in name order
 * (ignoring case, numbers by value), a subfolder's files at the subfolder's place. The other
 * files of the folders are left out and counted. Hidden entries are left out unseen; a
 * folder reached twice through links is read once, and a link that leads out of the folder
 * given is not followed (FolderBounds). A file given on its own is taken as given.
 *
 * A name whose bytes are not valid UTF-8 cannot be held in a path of the program: the
 * toolkit shows it with U+FFFD in place of the bad bytes, and nothing can open the file by
 * that text. Such files (and folders) are set aside as unreadable instead of being listed.
 *
 * Reading folders may take a while, so a scan with folders runs on a thread of its own;
 * finished() arrives on the owner's thread.
 */
class SourceFileScan final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceFileScan)
public:
    struct Result
    {
        QStringList files;      ///< to list, in order, with native separators
        QStringList unreadable; ///< names that cannot be opened, as the toolkit shows them
        QStringList notMedia;   ///< files of the folders left out: no video or sound in them
        int linksLeftOut = 0;   ///< links in the folders that lead out of them (FolderBounds)
    };

    explicit SourceFileScan(const QStringList &paths, QObject *parent = nullptr);
    ~SourceFileScan() override;

    /// Whether any of the paths is a folder, whose reading is worth a thread.
    static bool holdsFolders(const QStringList &paths);
    /// Whether the path is the toolkit's text for a name that is not valid UTF-8.
    static bool isUnreadableName(const QString &path);
    /// The scan itself, on the calling thread; stops early (with what it has) once cancel
    /// is set.
    static Result scan(const QStringList &paths, const std::atomic<bool> *cancel = nullptr);

    /// Scans on a thread of its own.
    void start();
    /// Ends the scan at once: finished() with cancelled true, nothing after it.
    void cancel();

Q_SIGNALS:
    void finished(const SourceFileScan::Result &result, bool cancelled);

private:
    void deliver(const Result &result);

    const QStringList m_paths;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
    bool m_finished = false;
};
