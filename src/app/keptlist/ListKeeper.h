#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "app/keptlist/ListFile.h"

class CVideoFileListBox;
class ProfileSession;
class QTimer;
class QWidget;

/**
 * Keeps the window's list between starts: the entries with their states, the selection, the
 * profile and the option texts are written to the list file as they change (a burst of
 * changes within a tenth of a second makes one write), and brought back at the next start.
 * A kept list comes back whole at once (its files are probed afterwards), so whatever is
 * written from then on holds every entry.
 */
class ListKeeper final : public QObject
{
    Q_OBJECT
public:
    /// selectProfile picks a profile as the gallery does.
    ListKeeper(CVideoFileListBox &list, ProfileSession &profiles,
               std::function<void(int)> selectProfile, const QString &path,
               QObject *parent = nullptr);

    QString path() const { return m_path; }

    /// Watches the option boxes under the widget (the option sheet) for changes.
    void watchOptions(QWidget *sheet);

    /// Brings the kept list back (the profile, the options and the entries at once; the
    /// entries' files are probed afterwards) and starts keeping. A list file not taken whole
    /// is put aside first (and when it cannot be, nothing is kept in this session). Returns a
    /// message for the user when a kept list was found damaged or entries of it were left
    /// out, with where it was put aside; empty otherwise.
    QString restore();
    /// Starts keeping without bringing anything back, and forgets what was kept.
    void startEmpty();

    /// Something worth keeping changed: written a tenth of a second later at the most.
    void changed();
    /// Writes the list now; false when it could not be written (the reason in lastError()).
    bool writeNow();
    QString lastError() const { return m_lastError; }

    /// The list as it stands in the window.
    ListFile current() const;

private:
    void apply(const ListFile &list);

    CVideoFileListBox &m_list;
    ProfileSession &m_profiles;
    std::function<void(int)> m_selectProfile;
    QString m_path;
    QTimer *m_writeTimer;
    bool m_keeping = false;
    // The file holds a list that was read or written whole; a damaged one is never kept as
    // the one before.
    bool m_currentIsWhole = true;
    QString m_lastError;
};
