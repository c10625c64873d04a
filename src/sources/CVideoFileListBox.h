#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>

#include "entries/EntryList.h"
#include "entries/kept/KeptEntry.h"
#include "sources/CListBoxST.h"
#include "sources/ImageList.h"
#include "sources/KeptEntryProbes.h"
#include "sources/ListedFiles.h"
#include "sources/ProbeBatch.h"
#include "sources/SourceFileScan.h"

class QTimer;

/**
 * The source list as the window shows it: a view over an EntryList (entries()), one row per
 * entry with its thumbnail, its name as the title and what the probe learned as details.
 * Adding, removing, reordering and every change of an entry go through the entry list; the
 * rows follow its signals. The widget keeps only what drawing needs: each row's text, and the
 * thumbnails of every file listed since the last clear (a row's record names its entry's id
 * and its thumbnail), so removing or moving entries never invalidates another row.
 *
 * Files added in a group (dialog, drop, command line) are probed in parallel off the
 * window's thread and appended in the order given, a group of them at a time (the list is
 * laid out once per group); a folder among them gives the video and sound files
 * inside it (see SourceFileScan), read off the window's thread too. A file that is in the
 * list already (the same file under any name) is not listed again. A progress dialog with
 * Cancel shows when an add takes more than a second. Files whose names are not valid UTF-8
 * cannot be opened: they are left out, and one box at the end of the add names them. The
 * end of an add also tells how many files were in the list already and how many files of
 * the folders were left out as no video (addNote()): with those names, or else in a box the
 * user need not answer. Entries that join the list unprobed (brought back from the kept list)
 * are probed here too, in the background.
 */
class CVideoFileListBox : public CListBoxST
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVideoFileListBox)
public:
    static constexpr QSize ThumbnailSize{70, 52};

    explicit CVideoFileListBox(QWidget *parent = nullptr);
    ~CVideoFileListBox() override;

    /// The entries the rows show; read from any thread, changed on the window's.
    EntryList &entries() { return *m_entries; }
    const EntryList &entries() const { return *m_entries; }

    /// Probes the file here and now and appends its entry.
    void AddSourceFile(const QString &path);
    /// Probes the files on the worker pool and appends their entries in this order as they
    /// become ready (a folder: the video files inside it). Adds made while one runs follow it.
    void addSourceFiles(const QStringList &paths);
    /// Runs the add-files dialog and adds the chosen files; returns how many were chosen.
    int OnAddFiles(QWidget *owner);
    bool isAdding() const { return m_batch || m_scan; }
    /// Stops the running add: what is listed stays, the rest is not added.
    void cancelAdding();

    void moveSelectedUp();
    void moveSelectedDown();
    void clearAll();
    /// Removes the entry, unless a conversion runs: then the user is told to try later.
    void OnRemoveButtonClicked(int index) override;
    /// How the list learns whether a conversion is running.
    void setConvertingCheck(std::function<bool()> isConverting);

    using KeptEntry = ::KeptEntry;
    /// Lists the kept entries at once, in this order after what is listed already, as the
    /// list kept them (the file's name, its state and the state's detail), and selects the
    /// entry `selected` of them. Their files are probed afterwards in the background, with no
    /// progress dialog; the facts and thumbnails come in groups (entriesProbed). A file that
    /// is gone is listed as missing.
    void restoreEntries(const QList<KeptEntry> &entries, int selected);
    /// Whether entries brought back unprobed still wait for their probe.
    bool isRestoring() const { return m_keptProbes->isRunning(); }

    /// Removes every converted entry in one step (refused while converting, as a removal
    /// is); returns how many went.
    int clearConverted();
    /// Moves an entry to the top of the list and selects it.
    void moveEntryToTop(int pos);

    const ImageList &thumbnails() const { return m_thumbnails; }

    /// What the last add told besides its files ("2 files already in the list; 3 files left
    /// out: not video"); empty when it had nothing to tell.
    QString addNote() const { return m_addNote; }

    /// The box text for files left out of an add because their names cannot be opened.
    static QString unreadableNamesMessage(const QStringList &paths);

    /// For tests and measurements: the probe that adds use, the workers, and how long an
    /// add runs before the progress dialog shows.
    void setProbeFunction(ProbeBatch::ProbeFunction probe) { m_probe = std::move(probe); }
    void setWorkerCount(int count) { m_workerCount = count; }
    void setProgressDelay(int milliseconds) { m_progressDelayMs = milliseconds; }
    QProgressDialog *progressDialog() const { return m_progress; }

Q_SIGNALS:
    /// An add ended: every queued file is listed, or the add was cancelled.
    void addingFinished(bool cancelled);
    /// Entries whose facts are new: added, or brought back and probed since. The positions
    /// hold while the signal is handled.
    void entriesProbed(const QList<int> &positions);
    /// Every entry that joined unprobed is probed, or the probing was stopped.
    void restoreProbed();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    /// A probe's result, shown with others in one go.
    struct Probed
    {
        QString path;
        MediaInfo info;
        int entry = -1; ///< the id of a listed entry to fill in; -1 for a new entry
    };
    /// What a row of an entry about to be appended shows.
    struct Shown
    {
        QString text;
        QImage thumbnail;
    };

    QList<int> appendProbed(const QList<Probed> &probed);
    void showInserted(int first, int last);
    void showRemoved(int first, int last);
    void showMoved(int from, int before);
    void showCleared();
    void fillProbed(const QList<Probed> &probed, const QHash<int, int> &positions, QList<int> &shown);
    void takeProbed(Probed probed);
    void showProbed();
    void showAllProbed();
    void restoreProbesFinished();
    void stopRestoring();
    void startNextBatch();
    void startProbing(const QStringList &asked, const SourceFileScan::Result &found);
    void batchFinished(bool cancelled);
    void addStepFinished(bool cancelled);
    void showProgress();
    void updateProgress();
    void closeProgress();
    void showStatus(int pos);
    bool refuseWhileConverting();

    EntryList *m_entries;
    ImageList m_thumbnails{ThumbnailSize};
    // The rows of the entries being appended, in order (none for entries others append).
    QList<Shown> m_incoming;
    std::function<bool()> m_isConverting;
    ProbeBatch::ProbeFunction m_probe;
    int m_workerCount = 0; // 0: as many as the machine has cores (at most four)
    int m_progressDelayMs = 1000;

    SourceFileScan *m_scan = nullptr;
    /// The folder asked for that each file being added was found in.
    QHash<QString, QString> m_addedFrom;
    void rememberFolders(const QStringList &asked, const QStringList &files);
    ProbeBatch *m_batch = nullptr;
    QList<QStringList> m_queuedAdds;
    QStringList m_unreadable; // left out of the current add
    int m_alreadyListed = 0;  // of the current add, not listed again
    ListedFiles m_leftOut;    // files of its folders that hold no video or sound
    QString m_addNote;
    QPointer<QMessageBox> m_noteBox;
    void showAddNote(const QString &note);
    int m_addTotal = 0; // files of the current add, queued ones included
    int m_addDone = 0;
    QTimer *m_progressTimer = nullptr;
    QPointer<QProgressDialog> m_progress;
    // Results not shown yet: every probe's own relayout of the whole list made large adds
    // and restores take minutes.
    QList<Probed> m_probed;
    QTimer *m_showTimer = nullptr;
    KeptEntryProbes *m_keptProbes = nullptr;
};
