#pragma once

#include <QByteArray>
#include <QString>

#include "profiles/OptionLists.h"

class AudioPageModel;
class DataFileProblems;
class ProfileStrings;
class VideoPageModel;
struct ProfileCatalogue;

/**
 * Loads a profile into the option lists, and selects its preset values again after a
 * codec choice. "Mapping.xml" and the preset are read afresh every time, so a pick always
 * shows what the files say now.
 */
class ProfileLoader final
{
public:
    ProfileLoader(QString dataFolder, const OptionLists &lists, ProfileCatalogue &catalogue,
                  ProfileStrings &strings, VideoPageModel &videoPage, AudioPageModel &audioPage,
                  DataFileProblems &problems);
    ProfileLoader(const ProfileLoader &) = delete;
    ProfileLoader &operator=(const ProfileLoader &) = delete;

    QString dataFolder() const { return m_dataFolder; }

    /// The number of the profile last chosen (0 after start-up, -1 for "none").
    int currentProfile() const { return m_currentProfile; }
    void setCurrentProfile(int number) { m_currentProfile = number; }

    /// A gallery pick: remembers the number and loads "ID<number>".
    void OnProfileSelected(int number);

    /// Fills the lists for the profile tag ("ID7"): an ordinary profile from its type's
    /// codecs, a profile of the type "specified" from the default lists; then applies the
    /// preset. A tag without an entry changes nothing.
    void LoadProfile(const QByteArray &tag);

    /// Selects the current profile's preset values again: kind 1 the frame rate, video bit
    /// rate and resolution, kind 2 the audio bit rate and sample rate.
    void ApplyPresetDefaults(int kind);

    static QByteArray tagFor(int number) { return QByteArray("ID") + QByteArray::number(number); }

    /// The unit of the video bit rate for the profile loaded last: "MB" where its preset
    /// gives the bit rate in megabytes ("25 MB", the size the whole file must fit), where a
    /// bare number means megabytes too; "kbps" otherwise.
    QString videoBitrateUnit() const { return m_videoBitrateUnit; }

private:
    DataFileProblems *problemsFor(const QByteArray &tag) const;
    void applyPreset(const QString &path);

    QString m_dataFolder;
    OptionLists m_lists;
    ProfileCatalogue &m_catalogue;
    ProfileStrings &m_strings;
    VideoPageModel &m_videoPage;
    AudioPageModel &m_audioPage;
    DataFileProblems &m_problems;
    int m_currentProfile = 0;
    QString m_videoBitrateUnit = QStringLiteral("kbps");
};
