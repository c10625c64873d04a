// The Tracks page: the selected entry's tracks, its choice kept with the entry, and a saved
// profile's rule for entries with no choice of their own.
#include "app/CCindervaleDlg.h"

#include <QFileInfo>
#include <QTimer>

#include "app/EntryPlans.h"
#include "app/MainWindowHost.h"
#include "app/MyProfilesMenu.h"
#include "cli/ProfileTrackRule.h"
#include "app/TracksPage.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/tracks/TrackRule.h"
#include "sources/CVideoFileListBox.h"

void CCindervaleDlg::showTracks()
{
    const int pos = m_sourceList->selectedEntry();
    const std::optional<SourceItem> item = m_sourceList->entries().at(pos);
    if (!item) {
        m_tracksPage->showNothing();
        return;
    }
    const SourceFacts &facts = item->source.facts;
    // A device's profile keeps one sound track where the entry has no choice of its own.
    const ProfileStringsCopy strings = m_host->profileStrings();
    ConversionSettings settings;
    settings.strFormat = strings.outputFormat;
    settings.strVideoCodecOptions = strings.videoCodecArgs;
    settings.strAudioCodecOptions = strings.audioCodecArgs;
    TracksPage::Entry entry;
    entry.path = item->source.path;
    entry.name = QFileInfo(item->source.path).fileName();
    entry.probed = item->probed;
    entry.hasPicture = facts.hasVideo;
    entry.tracks = facts.tracks;
    entry.ownChoice = item->source.tracks.has_value();
    entry.choice = m_host->trackChoice().forEntry(item->source.tracks);
    entry.choice.stripPlace = false;
    entry.oneSoundTrack = ProfileTarget::from(settings).video.maxLevel > 0;
    m_tracksPage->showEntry(entry);
}

void CCindervaleDlg::connectTracksPage(MyProfilesMenu *myProfiles)
{
    connect(m_tracksPage, &TracksPage::choiceChanged, this,
            [this](const std::optional<TrackChoice> &choice) {
                m_sourceList->entries().setTracks(m_sourceList->selectedEntry(), choice);
            });
    connect(&m_sourceList->entries(), &EntryList::tracksChanged, this, [this](int pos) {
        EntryPlans::refresh(m_sourceList->entries(), *m_host, m_host->profileStrings(), {pos});
        showTracks();
    });
    // The selection, the entries' facts and the profile decide what the page shows.
    connect(m_sourceList, &QListWidget::itemSelectionChanged, this, &CCindervaleDlg::showTracks);
    connect(&m_sourceList->entries(), &EntryList::keptStateChanged, this, &CCindervaleDlg::showTracks);
    connect(m_sourceList, &CVideoFileListBox::entriesProbed, this, &CCindervaleDlg::showTracks);
    connect(m_planTimer, &QTimer::timeout, this, &CCindervaleDlg::showTracks);

    // A profile saved now keeps the choice on show as a rule by language, else the rule in force.
    myProfiles->setTrackRuleSource([this] {
        const int pos = m_sourceList->selectedEntry();
        const std::optional<SourceItem> item = m_sourceList->entries().at(pos);
        if (item && item->source.tracks)
            return ProfileTrackRule::rulesOf(TrackRule::of(*item->source.tracks, item->source.facts.tracks));
        return ProfileTrackRule::rulesOf(m_host->trackChoice());
    });
    connect(myProfiles, &MyProfilesMenu::trackRuleShown, this, [this](const UserProfile::TrackRule &rule) {
        m_host->setTrackRule(ProfileTrackRule::choiceOf(rule));
        planAgain();
    });
}
