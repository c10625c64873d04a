// The Picture page: the profile's choices for the picture with the user's own over them, each
// part the user sets kept across starts, and a saved profile's choices brought with it.
#include "app/CCindervaleDlg.h"

#include "app/MainWindowHost.h"
#include "app/MyProfilesMenu.h"
#include "app/PicturePage.h"
#include "app/SettingsStore.h"
#include "cli/ProfilePictureWords.h"
#include "engine/PictureChoicesText.h"
#include "entries/kept/ListKeeper.h"
#include "profiles/ProfilePicture.h"
#include "profiles/ProfileSession.h"

void CCindervaleDlg::showPicture(const PictureChoices &choices)
{
    m_picturePage->setChoices(choices);
    m_host->setPicture(choices);
}

void CCindervaleDlg::showProfilePicture(int number)
{
    showPicture(ProfilePictureWords::withWords(ProfilePicture::defaults(number), m_settings.pictureWords()));
}

void CCindervaleDlg::connectPicturePage(MyProfilesMenu *myProfiles)
{
    showProfilePicture(m_profiles->currentProfile());
    connect(m_picturePage, &PicturePage::choicesChanged, this, [this](const PictureChoices &choices) {
        // Only the parts the user changed become the user's: the others stay the profile's.
        const auto before = PictureChoicesText::fields(m_host->picture());
        const auto after = PictureChoicesText::fields(choices);
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after.at(i) != before.value(i))
                m_settings.setPictureWord(after.at(i).first, after.at(i).second);
        }
        m_host->setPicture(choices);
        if (m_keeper)
            m_keeper->changed();
        planAgain();
    });
    myProfiles->setPictureSource([this] { return ProfilePictureWords::wordsOf(m_host->picture()); });
    connect(myProfiles, &MyProfilesMenu::pictureShown, this, [this](const UserProfile &profile) {
        PictureChoices choices = ProfilePictureWords::withWords(ProfilePicture::defaults(profile.baseProfile),
                                                                m_settings.pictureWords());
        showPicture(ProfilePictureWords::withWords(choices, profile.picture));
        planAgain();
    });
}
