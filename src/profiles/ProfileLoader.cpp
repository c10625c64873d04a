/*
 * Turns a profile number into filled option lists: the number becomes a tag, the mapping gives the
 * tag's type and preset, and the type decides where the lists come from. An ordinary type loads
 * the codec catalogue and has the page models fill their codec lists; a "specified" one fills the
 * lists directly and gives each page model a fixed codec. Both paths end in applyPreset(), which
 * works on the lists as they then stand. ApplyPresetDefaults() reads mapping and preset again but
 * leaves the loading of lists out.
 */
#include "profiles/ProfileLoader.h"

#include "profiles/AudioPageModel.h"
#include "profiles/DataFileProblems.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileStrings.h"
#include "profiles/VideoPageModel.h"

namespace {

QStringList itemsOf(const OptionList *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items.append(list->itemText(row));
    return items;
}

// A value list the preset brings along replaces the default one.
void replaceIfGiven(OptionList *list, const QStringList &values)
{
    // An empty list means the preset brings no values of this kind, so the default rows stay.
    if (values.isEmpty())
        return;
    list->clear();
    for (const QString &value : values)
        list->append(value);
}

} // namespace

// The list pointers are copied and the other objects are held by reference, so the lists and those
// objects must outlive the loader.
ProfileLoader::ProfileLoader(QString dataFolder, const OptionLists &lists,
                             ProfileCatalogue &catalogue, ProfileStrings &strings,
                             VideoPageModel &videoPage, AudioPageModel &audioPage,
                             DataFileProblems &problems)
    : m_dataFolder(std::move(dataFolder))
    , m_lists(lists)
    , m_catalogue(catalogue)
    , m_strings(strings)
    , m_videoPage(videoPage)
    , m_audioPage(audioPage)
    , m_problems(problems)
{
}

DataFileProblems *ProfileLoader::problemsFor(const QByteArray &tag) const
{
    // "No selection" asks for ID-1, which the mapping need not hold.
    return tag.startsWith("ID-") ? nullptr : &m_problems;
}

void ProfileLoader::OnProfileSelected(int number)
{
    // Stored even if the tag turns out to have no mapping; ApplyPresetDefaults() then looks up the
    // same tag and returns early as well.
    m_currentProfile = number;
    LoadProfile(tagFor(number));
}

void ProfileLoader::LoadProfile(const QByteArray &tag)
{
    ProfileMapping mapping;
    if (!ProfileReaders::ReadProfileMapping(m_dataFolder, tag, &mapping, problemsFor(tag)))
        return;

    // Opened only once the mapping is found, and open until the function returns on either path,
    // so it spans applyPreset() too.
    const ProfileStrings::ChangeScope change(m_strings);
    const QString preset = ProfileReaders::presetPath(m_dataFolder, mapping.preset);
    if (ProfileReaders::isSpecifiedType(mapping.type)) {
        if (!ProfileReaders::LoadDefaultLists(ProfileReaders::defaultListsPath(m_dataFolder),
                                              m_lists, &m_problems)) {
            // Without the defaults the device still gets its own preset values, not the
            // codecs and values of whatever profile was shown before.
            for (OptionList *list :
                 {m_lists.videoCodec, m_lists.resolution, m_lists.videoBitrate, m_lists.frameRate,
                  m_lists.audioCodec, m_lists.audioBitrate, m_lists.sampleRate})
                list->clear();
        }
        PresetValues values;
        // This read supplies the value lists and codec names; applyPreset() reads the file once
        // more for the values to select.
        const bool presetRead = ProfileReaders::ReadPreset(preset, &values, &m_problems);
        if (presetRead) {
            replaceIfGiven(m_lists.resolution, values.resolutions);
            replaceIfGiven(m_lists.videoBitrate, values.videoBitrates);
            replaceIfGiven(m_lists.frameRate, values.frameRates);
            replaceIfGiven(m_lists.audioBitrate, values.audioBitrates);
            replaceIfGiven(m_lists.sampleRate, values.sampleRates);
        }
        // The lists as the defaults and the preset left them are what this profile's codec
        // offers when the user chooses it again.
        VideoCodecEntry video;
        // Copied before applyPreset() runs, so a value it might add to a list does not count as
        // one the codec offers.
        video.resolutions = itemsOf(m_lists.resolution);
        video.bitrates = itemsOf(m_lists.videoBitrate);
        video.frameRates = itemsOf(m_lists.frameRate);
        AudioCodecEntry audio;
        audio.bitrates = itemsOf(m_lists.audioBitrate);
        audio.sampleRates = itemsOf(m_lists.sampleRate);

        if (presetRead) {
            video.name = values.videoCodec;
            video.codecArgs = values.videoCodecArgs;
            audio.name = values.audioCodec;
            audio.codecArgs = values.audioCodecArgs;
            m_videoPage.setFixedCodec(video);
            m_audioPage.setFixedCodec(audio);
        } else {
            // Without a preset there is no codec name to fix, so both page models are told there
            // is none.
            m_videoPage.setFixedCodec(std::nullopt);
            m_audioPage.setFixedCodec(std::nullopt);
        }
        applyPreset(preset);
        return;
    }

    // The catalogue is loaded before the codec lists are filled, since row i of a codec list
    // stands for entry i.
    ProfileReaders::LoadOptionData(ProfileReaders::optionDataPath(m_dataFolder), mapping.type,
                                   m_catalogue, &m_problems);
    m_videoPage.FillCodecList();
    m_audioPage.FillCodecList();
    applyPreset(preset);
}

void ProfileLoader::applyPreset(const QString &path)
{
    PresetValues applied;
    const bool read = ProfileReaders::ApplyPreset(path, m_lists, m_strings, &m_problems, &applied);
    // Only the end of the text counts, without regard to case or outer spaces: "25 MB" and "25mb "
    // give MB, while "1500" or a failed read gives kbps.
    const bool megabytes = read && applied.videoBitrate.trimmed().endsWith(QLatin1String("MB"),
                                                                           Qt::CaseInsensitive);
    m_videoBitrateUnit = megabytes ? QStringLiteral("MB") : QStringLiteral("kbps");
}

void ProfileLoader::ApplyPresetDefaults(int kind)
{
    // Goes by the stored number, not by the tag last passed to LoadProfile(), so whoever loads a
    // tag directly must also call setCurrentProfile() to keep the two together.
    const QByteArray tag = tagFor(m_currentProfile);
    ProfileMapping mapping;
    if (!ProfileReaders::ReadProfileMapping(m_dataFolder, tag, &mapping, problemsFor(tag)))
        return;
    PresetValues values;
    if (!ProfileReaders::ReadPreset(ProfileReaders::presetPath(m_dataFolder, mapping.preset),
                                    &values, &m_problems))
        return;
    // A kind other than 1 or 2 selects nothing.
    if (kind == 1) {
        ProfileReaders::SelectOrAppend(*m_lists.frameRate, values.frameRate);
        ProfileReaders::SelectOrAppend(*m_lists.videoBitrate, values.videoBitrate);
        ProfileReaders::SelectOrAppend(*m_lists.resolution, values.resolution);
    } else if (kind == 2) {
        ProfileReaders::SelectOrAppend(*m_lists.audioBitrate, values.audioBitrate);
        ProfileReaders::SelectOrAppend(*m_lists.sampleRate, values.sampleRate);
    }
}
