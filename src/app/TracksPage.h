#pragma once

#include <optional>

#include <QWidget>

#include "engine/SourceTracks.h"
#include "engine/TrackChoice.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

/**
 * The "Tracks" tab beside "Video", "Audio" and "Output": the sound and subtitle tracks of the
 * entry selected in the list (subtitle files beside it among them), each with a box to keep
 * it, and one subtitle track to burn into the picture. Ticked is what the entry's choice picks
 * or, while it has none, what the profile's rule picks; the track burned in shows unticked,
 * as the output does not keep it as a track. A change is the entry's own choice
 * from then on; "As the profile says" gives the entry back to the rule.
 */
class TracksPage final : public QWidget
{
    Q_OBJECT
public:
    /// What the page shows of one entry.
    struct Entry
    {
        QString path;          ///< the file, which stands for its tracks once probed
        QString name;          ///< the file's name
        bool probed = false;   ///< false while its facts are not known yet
        bool hasPicture = false;
        SourceTracks tracks;
        TrackChoice choice;    ///< the entry's own, else the profile's rule
        bool ownChoice = false;
        bool oneSoundTrack = false; ///< the profile plays one sound track (a device)

        friend bool operator==(const Entry &a, const Entry &b)
        {
            return a.path == b.path && a.probed == b.probed && a.hasPicture == b.hasPicture &&
                   a.choice == b.choice && a.ownChoice == b.ownChoice &&
                   a.oneSoundTrack == b.oneSoundTrack;
        }
    };

    explicit TracksPage(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Tracks"); }

    /// No entry is selected.
    void showNothing();
    void showEntry(const Entry &entry);

    /// A track as a line of the page: "English, “Commentary”, AC-3 5.1, default".
    static QString trackText(const SourceTrack &track);

    QListWidget *soundList() const { return m_soundList; }
    QListWidget *subtitleList() const { return m_subtitleList; }
    QComboBox *burnBox() const { return m_burnBox; }
    QPushButton *ruleButton() const { return m_ruleButton; }
    /// What the page says instead of the tracks: no entry, no picture, facts still coming.
    QLabel *messageLabel() const { return m_message; }

Q_SIGNALS:
    /// The user changed the selected entry's tracks: its own choice now, or none (the
    /// profile's rule again).
    void choiceChanged(const std::optional<TrackChoice> &choice);

private:
    void showMessage(const QString &text);
    void fill(const Entry &entry);
    TrackChoice choiceOnShow() const;
    /// The subtitle at `place` (-1: none) is drawn into the picture, not kept as a track: its
    /// row shows unticked and cannot be ticked, and the others show what the choice keeps.
    void markBurned(int place);
    void userChanged();

    QLabel *m_soundLabel;
    QListWidget *m_soundList;
    QLabel *m_subtitleLabel;
    QListWidget *m_subtitleList;
    QLabel *m_burnLabel;
    QComboBox *m_burnBox;
    QPushButton *m_ruleButton;
    QLabel *m_message;
    std::optional<Entry> m_shown;
    bool m_filling = false;
};
