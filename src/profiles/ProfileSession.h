#pragma once

#include <array>
#include <memory>

#include <QObject>
#include <QString>

#include "profiles/DataFileProblems.h"
#include "profiles/OptionLists.h"
#include "profiles/PresetValues.h"
#include "profiles/ProfileCatalogue.h"
#include "profiles/ProfileStrings.h"

class AudioPageModel;
class MemoryOptionList;
class OptionList;
class ProfileLoader;
class VideoPageModel;

/**
 * Everything that choosing and adjusting a profile needs, in one object: the seven option
 * lists, the catalogue, the three profile strings, the two pages' logic and the loader.
 * The main window builds it over the lists of its option pages; a command line builds it
 * over lists of its own and drives it the way a user drives the window: pick a profile,
 * choose a codec, type into a box, then read the seven texts and the three strings.
 */
class ProfileSession final : public QObject
{
    Q_OBJECT
public:
    enum class Option {
        VideoCodec,
        Resolution,
        VideoBitrate,
        FrameRate,
        AudioCodec,
        AudioBitrate,
        SampleRate
    };

    /// The seven texts as the boxes show them, what a conversion takes over.
    struct OptionTexts
    {
        QString videoCodec;
        QString resolution;
        QString videoBitrate;
        QString frameRate;
        QString audioCodec;
        QString audioBitrate;
        QString sampleRate;

        friend bool operator==(const OptionTexts &, const OptionTexts &) = default;
    };

    /// One profile as the data files describe it, for listing.
    struct ProfileInfo
    {
        int number = -1;
        QString caption;
        QString type;         ///< the type of "Mapping.xml" ("specified" for the devices)
        QString outputFormat; ///< the preset's format, the extension of the output files
        bool found = false;   ///< false when the mapping or the preset could not be read
    };

    /// A session over lists of its own (no widgets).
    explicit ProfileSession(const QString &dataFolder, QObject *parent = nullptr);
    /// A session over lists someone else owns (the option pages); they must outlive it.
    ProfileSession(const QString &dataFolder, const OptionLists &lists, QObject *parent = nullptr);
    ~ProfileSession() override;

    /// The data folder beside the program.
    static QString defaultDataFolder();

    /// What start-up does: profile 0 becomes current and is loaded.
    void loadStartupProfile();
    /// A gallery pick (-1 when the gallery reports no selection).
    void OnProfileSelected(int number);
    int currentProfile() const;

    /// Chooses the codec shown as name (letter case aside) as the user would, with all
    /// that follows from it. False when the codec list holds no such codec.
    bool chooseVideoCodec(const QString &name);
    bool chooseAudioCodec(const QString &name);
    /// Types text into one of the five editable boxes; false for the codec lists.
    bool typeText(Option option, const QString &text);

    QString text(Option option) const;
    OptionTexts texts() const;
    /// The three profile strings as a conversion would copy them now.
    ProfileStrings::Snapshot profileStrings() const { return m_strings.snapshot(); }

    OptionList &list(Option option) const;
    OptionLists lists() const { return m_lists; }
    ProfileStrings &strings() { return m_strings; }
    const ProfileCatalogue &catalogue() const { return m_catalogue; }
    VideoPageModel &videoPage() { return *m_videoPage; }
    AudioPageModel &audioPage() { return *m_audioPage; }
    ProfileLoader &loader() { return *m_loader; }
    const DataFileProblems &problems() const { return m_problems; }

    /// Reads profile number's type and output format from the data files.
    ProfileInfo profileInfo(int number) const;

    /// Whether the video (sound) options shown are still the current profile's own: its
    /// preset's codec and values, nothing the user chose or typed instead. Only then may a
    /// stream that already fits the profile be copied as it is.
    bool usesPresetVideo() const;
    bool usesPresetAudio() const;
    /// The unit the video bit rate box is read in for the profile on show: "kbps", or "MB"
    /// for a profile whose preset gives a file size ("Fit to size"), where a bare number
    /// means megabytes as well.
    QString videoBitrateUnit() const;

Q_SIGNALS:
    /// A data file is missing or broken: a message ready to show, once per file.
    void dataFileProblem(const QString &message);
    /// Loading a profile changed videoBitrateUnit().
    void videoBitrateUnitChanged(const QString &unit);

private:
    void build(const QString &dataFolder);
    bool chooseCodec(OptionList &codecList, const QString &name);
    bool readCurrentPreset(PresetValues *values) const;
    void afterLoad(const QString &unitBefore);

    std::array<std::unique_ptr<MemoryOptionList>, 7> m_ownLists;
    OptionLists m_lists;
    ProfileCatalogue m_catalogue;
    ProfileStrings m_strings;
    DataFileProblems m_problems;
    std::unique_ptr<VideoPageModel> m_videoPage;
    std::unique_ptr<AudioPageModel> m_audioPage;
    std::unique_ptr<ProfileLoader> m_loader;
};
