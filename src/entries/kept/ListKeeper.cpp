#include "entries/kept/ListKeeper.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include "entries/EntryList.h"
#include "platform/PlatformPaths.h"
#include "profiles/ProfileSession.h"

namespace {

constexpr int WriteDelayMs = 100;

} // namespace

ListKeeper::ListKeeper(EntryList &entries, ProfileSession &profiles,
                       std::function<void(int)> selectProfile, const QString &path, QObject *parent)
    : QObject(parent)
    , m_entries(entries)
    , m_profiles(profiles)
    , m_selectProfile(std::move(selectProfile))
    , m_path(path)
    , m_writeTimer(new QTimer(this))
{
    m_writeTimer->setSingleShot(true);
    // Changes that come in a burst (a large add, a run's entries) make one write, not one each.
    m_writeTimer->setInterval(WriteDelayMs);
    connect(m_writeTimer, &QTimer::timeout, this, &ListKeeper::writeNow);
    connect(&m_entries, &EntryList::keptStateChanged, this, &ListKeeper::changed);
}

void ListKeeper::keepSelection(std::function<int()> selected, std::function<void(int)> select)
{
    m_selected = std::move(selected);
    m_select = std::move(select);
}

QString ListKeeper::restore()
{
    const LoadedList loaded = ListFile::load(m_path);
    m_currentIsWhole = loaded.currentIsWhole;
    QString message = loaded.message;
    bool setAside = true;
    for (const QString &damaged : loaded.damagedFiles) {
        const QString aside = PlatformPaths::putAside(damaged);
        const QString shown = QDir::toNativeSeparators(damaged);
        if (aside.isEmpty()) {
            setAside = false;
            message += QStringLiteral("\n\nThe file \"%1\" could not be put aside, so the list "
                                      "is not kept until the next start.")
                               .arg(shown);
        } else {
            message += QStringLiteral("\n\nThe file \"%1\" was put aside as \"%2\".")
                               .arg(shown, QDir::toNativeSeparators(aside));
        }
    }
    // Never written over what could not be put aside: it may be the user's only copy.
    m_keeping = setAside;
    if (!loaded.list)
        return message;
    apply(*loaded.list);
    // Every kept entry is listed at once (and probed later), so the list in the window is
    // whole from here on: written back as the good one (so that a damaged file or entries left
    // out are told once, not at every start).
    if (!loaded.list->entries.isEmpty()) {
        const int first = m_entries.restore(loaded.list->entries);
        const int selected = loaded.list->selected;
        if (m_select && selected >= 0 && selected < loaded.list->entries.size())
            m_select(first + selected);
    }
    if (!loaded.list->entries.isEmpty() || !loaded.message.isEmpty())
        changed();
    return message;
}

void ListKeeper::startEmpty()
{
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral(".previous"));
    m_keeping = true;
}

void ListKeeper::keepPicture(std::function<PictureChoices()> current,
                             std::function<void(const PictureChoices &)> show)
{
    m_picture = std::move(current);
    m_showPicture = std::move(show);
}

void ListKeeper::apply(const ListFile &list)
{
    if (list.profile < 0)
        return;
    m_selectProfile(list.profile);
    if (m_profiles.currentProfile() != list.profile)
        return;
    const ProfileSession::OptionTexts &t = list.options;
    // The codec first: choosing it refills the value lists the other texts go into.
    m_profiles.chooseVideoCodec(t.videoCodec);
    m_profiles.chooseAudioCodec(t.audioCodec);
    const struct
    {
        ProfileSession::Option option;
        const QString &text;
    } typed[] = {
            {ProfileSession::Option::Resolution, t.resolution},
            {ProfileSession::Option::VideoBitrate, t.videoBitrate},
            {ProfileSession::Option::FrameRate, t.frameRate},
            {ProfileSession::Option::AudioBitrate, t.audioBitrate},
            {ProfileSession::Option::SampleRate, t.sampleRate},
    };
    for (const auto &[option, text] : typed) {
        if (m_profiles.text(option) != text)
            m_profiles.typeText(option, text);
    }
    if (list.picture && m_showPicture)
        m_showPicture(*list.picture);
}

void ListKeeper::changed()
{
    // The first change of a burst sets the time of the write; later ones do not put it off.
    if (m_keeping && !m_writeTimer->isActive())
        m_writeTimer->start();
}

bool ListKeeper::writeNow()
{
    m_writeTimer->stop();
    if (!m_keeping)
        return false;
    if (!current().write(m_path, &m_lastError, m_currentIsWhole))
        return false;
    m_currentIsWhole = true;
    return true;
}

ListFile ListKeeper::current() const
{
    ListFile list;
    list.profile = m_profiles.currentProfile();
    list.options = m_profiles.texts();
    if (m_picture)
        list.picture = m_picture();
    list.selected = m_selected ? m_selected() : -1;
    list.entries = m_entries.kept();
    return list;
}
