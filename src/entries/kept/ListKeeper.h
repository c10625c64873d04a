#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "entries/kept/ListFile.h"

class EntryList;
class ProfileSession;
class QTimer;

/**
 * Keeps the window's list between starts: the entries with their states, the selection, the
 * profile and the option texts are written to the list file as they change (a burst of
 * changes within a tenth of a second makes one write), and brought back at the next start.
 * A kept list comes back whole at once (its files are probed afterwards, by whatever shows
 * the entries), so whatever is written from then on holds every entry. The selection is a
 * view's: it is read and set through the functions given to keepSelection(), and a view tells
 * its changes through changed(), as the owner of the option boxes does.
 */
class ListKeeper final : public QObject
{
    Q_OBJECT
public:
    /// selectProfile picks a profile as the gallery does.
    ListKeeper(EntryList &entries, ProfileSession &profiles,
               std::function<void(int)> selectProfile, const QString &path,
               QObject *parent = nullptr);

    QString path() const { return m_path; }

    /// How the selected entry is read (-1: none) and set (a position of the entries).
    void keepSelection(std::function<int()> selected, std::function<void(int)> select);
    /// How the picture's choices are read and shown (after the profile they come with).
    void keepPicture(std::function<PictureChoices()> current, std::function<void(const PictureChoices &)> show);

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

    EntryList &m_entries;
    std::function<int()> m_selected;
    std::function<void(int)> m_select;
    std::function<PictureChoices()> m_picture;
    std::function<void(const PictureChoices &)> m_showPicture;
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
