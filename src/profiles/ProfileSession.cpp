/*
 * Ties the option lists, catalogue, profile strings, page logic and loader into one session. A
 * profile pick goes to the loader, which is given the lists, the strings and both pages to work
 * on; a codec choice selects a row and then runs the handler of its page. Questions about the
 * current profile are answered by reading its mapping and preset again and comparing them with
 * what the lists show. Both constructors must have m_lists filled before they call build, because
 * build dereferences the lists.
 */
#include "profiles/ProfileSession.h"

#include <QRegularExpression>

#include "platform/PlatformPaths.h"
#include "profiles/AudioPageModel.h"
#include "profiles/MemoryOptionList.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/VideoPageModel.h"

ProfileSession::ProfileSession(const QString &dataFolder, QObject *parent)
    : QObject(parent)
{
    // The codec lists offer only their entries; the five value lists take typed text.
    for (size_t i = 0; i < m_ownLists.size(); ++i) {
        // The slot number is the enum value, so the order of Option and the array size of seven
        // belong together.
        const auto option = Option(i);
        const bool editable = option != Option::VideoCodec && option != Option::AudioCodec;
        m_ownLists[i] = std::make_unique<MemoryOptionList>(editable);
    }
    // m_lists only points at the lists; m_ownLists stays the owner and must not be refilled
    // afterwards.
    m_lists.videoCodec = m_ownLists[size_t(Option::VideoCodec)].get();
    m_lists.resolution = m_ownLists[size_t(Option::Resolution)].get();
    m_lists.videoBitrate = m_ownLists[size_t(Option::VideoBitrate)].get();
    m_lists.frameRate = m_ownLists[size_t(Option::FrameRate)].get();
    m_lists.audioCodec = m_ownLists[size_t(Option::AudioCodec)].get();
    m_lists.audioBitrate = m_ownLists[size_t(Option::AudioBitrate)].get();
    m_lists.sampleRate = m_ownLists[size_t(Option::SampleRate)].get();
    build(dataFolder);
}

ProfileSession::ProfileSession(const QString &dataFolder, const OptionLists &lists, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
{
    // The check runs in debug builds only. In a release build a missing list would be dereferenced
    // as null in build.
    Q_ASSERT(lists.isComplete());
    build(dataFolder);
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
ProfileSession::~ProfileSession() = default;

void ProfileSession::build(const QString &dataFolder)
{
    // The pages come first because the loader is given both of them by reference.
    m_videoPage = std::make_unique<VideoPageModel>(*m_lists.videoCodec, *m_lists.resolution,
                                                   *m_lists.videoBitrate, *m_lists.frameRate,
                                                   m_catalogue.videoCodecs, m_strings);
    m_audioPage = std::make_unique<AudioPageModel>(*m_lists.audioCodec, *m_lists.audioBitrate,
                                                   *m_lists.sampleRate, m_catalogue.audioCodecs,
                                                   m_strings);
    m_loader = std::make_unique<ProfileLoader>(dataFolder, m_lists, m_catalogue, m_strings,
                                               *m_videoPage, *m_audioPage, m_problems);
    // The callbacks look up m_loader when they run, so they are set once it exists. The argument
    // tells the loader which page asks: 1 for video, 2 for audio.
    m_videoPage->setPresetDefaults([this] { m_loader->ApplyPresetDefaults(1); });
    m_audioPage->setPresetDefaults([this] { m_loader->ApplyPresetDefaults(2); });
    m_problems.setSink([this](const QString &message) { Q_EMIT dataFileProblem(message); });
}

QString ProfileSession::defaultDataFolder()
{
    return PlatformPaths::join(PlatformPaths::programFolder(), QStringLiteral("data"));
}

void ProfileSession::loadStartupProfile()
{
    // The unit has to be taken before loading, as afterwards the loader answers for the new
    // profile.
    const QString unit = videoBitrateUnit();
    m_loader->setCurrentProfile(0);
    m_loader->LoadProfile(ProfileLoader::tagFor(0));
    afterLoad(unit);
}

void ProfileSession::OnProfileSelected(int number)
{
    const QString unit = videoBitrateUnit();
    m_loader->OnProfileSelected(number);
    afterLoad(unit);
}

void ProfileSession::afterLoad(const QString &unitBefore)
{
    // Going from one "kbps" profile to another emits nothing; going from "kbps" to "MB" emits
    // once, with the new unit.
    if (videoBitrateUnit() != unitBefore)
        Q_EMIT videoBitrateUnitChanged(videoBitrateUnit());
}

QString ProfileSession::videoBitrateUnit() const
{
    return m_loader->videoBitrateUnit();
}

int ProfileSession::currentProfile() const
{
    return m_loader->currentProfile();
}

bool ProfileSession::chooseCodec(OptionList &codecList, const QString &name)
{
    // An exact name wins over one that differs only in letter case: "Disable Audio" and
    // "disable audio" are different codecs to the pages.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // Each pass covers the whole list before letter case is ignored, so an exact name further
        // down beats a near match above it.
        for (int row = 0; row < codecList.count(); ++row) {
            if (codecList.itemText(row).compare(name, cs) == 0) {
                codecList.selectRow(row);
                return true;
            }
        }
    }
    return false;
}

bool ProfileSession::chooseVideoCodec(const QString &name)
{
    if (!chooseCodec(*m_lists.videoCodec, name))
        return false;
    // The page's handler runs only after a row was selected. An unknown name leaves both the
    // selection and the page as they were.
    m_videoPage->OnSelChangeCodec();
    return true;
}

bool ProfileSession::chooseAudioCodec(const QString &name)
{
    if (!chooseCodec(*m_lists.audioCodec, name))
        return false;
    m_audioPage->OnSelChangeCodec();
    return true;
}

OptionList &ProfileSession::list(Option option) const
{
    switch (option) {
    case Option::VideoCodec:
        return *m_lists.videoCodec;
    case Option::Resolution:
        return *m_lists.resolution;
    case Option::VideoBitrate:
        return *m_lists.videoBitrate;
    case Option::FrameRate:
        return *m_lists.frameRate;
    case Option::AudioCodec:
        return *m_lists.audioCodec;
    case Option::AudioBitrate:
        return *m_lists.audioBitrate;
    // The last option leaves the switch to share the final return, which gives every path a
    // result.
    case Option::SampleRate:
        break;
    }
    return *m_lists.sampleRate;
}

bool ProfileSession::typeText(Option option, const QString &text)
{
    return list(option).setTypedText(text);
}

QString ProfileSession::text(Option option) const
{
    return list(option).currentText();
}

ProfileSession::OptionTexts ProfileSession::texts() const
{
    // The values fill the fields by position. As all seven are QString, a wrong order would still
    // compile.
    return {text(Option::VideoCodec), text(Option::Resolution), text(Option::VideoBitrate),
            text(Option::FrameRate),  text(Option::AudioCodec), text(Option::AudioBitrate),
            text(Option::SampleRate)};
}

ProfileSession::ProfileInfo ProfileSession::profileInfo(int number) const
{
    // Filled step by step, so an early return keeps what is known: the caption without a mapping,
    // caption and type without a preset. No problem collector is passed, so listing profiles
    // raises no messages.
    ProfileInfo info;
    info.number = number;
    info.caption = ProfileNames::caption(number);
    const QString dataFolder = m_loader->dataFolder();
    ProfileMapping mapping;
    if (!ProfileReaders::ReadProfileMapping(dataFolder, ProfileLoader::tagFor(number), &mapping))
        return info;
    info.type = QString::fromUtf8(mapping.type);
    PresetValues preset;
    if (!ProfileReaders::ReadPreset(ProfileReaders::presetPath(dataFolder, mapping.preset),
                                    &preset))
        return info;
    info.outputFormat = preset.outputFormat;
    info.found = true;
    return info;
}

namespace {

// What the lists show for a preset value: SelectOrAppend picks the first entry that begins
// with it, so "128" may stand as "1280"; the text the list would show is what counts.
bool showsPresetValue(const OptionList &list, const QString &presetValue)
{
    // The search repeats the rule of SelectOrAppend. With entries 1280 and 128 and a preset of
    // 128, showing 1280 counts as the preset's own and showing 128 does not, since the preset
    // would have selected the first.
    const QString shown = list.currentText();
    for (int row = 0; row < list.count(); ++row) {
        if (list.itemText(row).startsWith(presetValue, Qt::CaseInsensitive))
            return list.itemText(row) == shown;
    }
    // No entry begins with the value, so the shown text itself must equal it, letter case aside.
    return shown.compare(presetValue, Qt::CaseInsensitive) == 0;
}

// A size leaves the picture's options the profile's own: it limits the whole file, and
// whether a copy keeps within it is checked against the file. A bare number is a size in a
// size profile's box and a bit rate in any other.
bool showsPresetOrSize(const OptionList &list, const QString &presetValue)
{
    if (showsPresetValue(list, presetValue))
        return true;
    // "700 MB" and "1.5mb" match as sizes, while "700 kbps" matches neither pattern. A bare "700"
    // is accepted only when the preset value is itself a size.
    static const QRegularExpression size(QStringLiteral("^\\s*[0-9]+(\\.[0-9]+)?\\s*MB\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bare(QStringLiteral("^\\s*[0-9]+(\\.[0-9]+)?\\s*$"));
    const QString shown = list.currentText();
    return size.match(shown).hasMatch() ||
           (bare.match(shown).hasMatch() && size.match(presetValue).hasMatch());
}

} // namespace

bool ProfileSession::readCurrentPreset(PresetValues *values) const
{
    ProfileMapping mapping;
    const QString dataFolder = m_loader->dataFolder();
    // The second read uses the path found by the first, so it runs only if that succeeded. Both
    // files are read anew at each call, and faults show only as false.
    return ProfileReaders::ReadProfileMapping(dataFolder, ProfileLoader::tagFor(currentProfile()), &mapping)
           && ProfileReaders::ReadPreset(ProfileReaders::presetPath(dataFolder, mapping.preset), values);
}

bool ProfileSession::usesPresetVideo() const
{
    PresetValues preset;
    // The read comes first so that an unreadable preset gives false before its values are used.
    // The codec name must match exactly, while the values go by what the preset would have
    // selected.
    return readCurrentPreset(&preset) && text(Option::VideoCodec) == preset.videoCodec
           && m_strings.videoCodecArgs() == preset.videoCodecArgs
           && showsPresetValue(*m_lists.resolution, preset.resolution)
           && showsPresetOrSize(*m_lists.videoBitrate, preset.videoBitrate)
           && showsPresetValue(*m_lists.frameRate, preset.frameRate);
}

bool ProfileSession::usesPresetAudio() const
{
    PresetValues preset;
    // Sound has no exception for sizes: a typed bit rate must be what the preset would show.
    return readCurrentPreset(&preset) && text(Option::AudioCodec) == preset.audioCodec
           && m_strings.audioCodecArgs() == preset.audioCodecArgs
           && showsPresetValue(*m_lists.audioBitrate, preset.audioBitrate)
           && showsPresetValue(*m_lists.sampleRate, preset.sampleRate);
}
