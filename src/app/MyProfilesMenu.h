#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "profiles/UserProfileApplier.h"
#include "profiles/UserProfiles.h"

class ProfileGallery;
class ProfileSession;
class QMenu;
class QToolButton;
class QWidget;

/**
 * The window's side of the profiles the user saves: the button "My profiles" in the foot of
 * the gallery panel ("Save as my profile...", "Import profile..." and, for the saved profile
 * picked last, rename, delete and export), the same three on a saved profile's picture
 * (right button or the menu key), and the pick of a saved profile in the gallery.
 *
 * Every command tells the user what went wrong in a box owned by the window and leaves the
 * options on show as they were; a saved profile that no longer makes sense is refused whole.
 * The store is read afresh for every command, so what another copy of the program saved
 * meanwhile is seen too.
 */
class MyProfilesMenu final : public QObject
{
    Q_OBJECT
public:
    MyProfilesMenu(ProfileSession &session, ProfileGallery &gallery, const QString &dataFolder,
                   QWidget *window, const QString &storeFolder = UserProfiles::defaultFolder());
    ~MyProfilesMenu() override;

    QToolButton *button() const { return m_button; }
    UserProfiles &store() { return m_store; }
    const UserProfileApplier &applier() const { return m_applier; }

    /// The menu of a saved profile, as its picture's context menu shows it.
    QMenu *menuFor(const QString &name);

    // The commands, public so that tests drive them as the menus do. The On... ones ask the
    // user first (a name, a file, a yes); the others are what follows the answer.
    void OnSaveAs();
    bool saveAs(const QString &name, bool replace = false);
    bool pick(const QString &name);
    void OnRename(const QString &name);
    bool rename(const QString &name, const QString &newName);
    void OnDelete(const QString &name);
    bool remove(const QString &name);
    void OnExport(const QString &name);
    bool exportTo(const QString &name, const QString &path);
    void OnImport();
    std::optional<QString> importFrom(const QString &path);

    /// Shows the saved profiles in the gallery as they are on disk now.
    void refresh();

    /// Where a profile being saved takes its rule for tracks from; none: it has no rule.
    void setTrackRuleSource(std::function<UserProfile::TrackRule()> source)
    {
        m_trackRule = std::move(source);
    }

    /// Where a profile being saved takes its picture's choices from; none: it keeps none.
    void setPictureSource(std::function<UserProfile::PictureWords()> source)
    {
        m_picture = std::move(source);
    }

Q_SIGNALS:
    /// A saved profile is on show now (picked or just saved), with its rule for tracks.
    void trackRuleShown(const UserProfile::TrackRule &rule);
    /// ... and the picture's choices it keeps over those of the profile it was made from.
    void pictureShown(const UserProfile &profile);

private:
    void tell(const QString &message);
    /// A name typed into a box titled title; nothing when the user cancels.
    std::optional<QString> askName(const QString &title, const QString &label, QString text);
    void fillButtonMenu();
    void addProfileActions(QMenu *menu, const QString &name);
    void showMenu(const QString &name, const QPoint &globalPosition);
    void showStoreProblems();

    ProfileSession &m_session;
    ProfileGallery &m_gallery;
    QWidget *m_window;
    UserProfileApplier m_applier;
    UserProfiles m_store;
    QToolButton *m_button;
    QMenu *m_buttonMenu;
    QPointer<QMenu> m_profileMenu;
    /// The gallery item whose options are on show, to mark again when a pick is refused.
    int m_shownItem = -1;
    std::function<UserProfile::TrackRule()> m_trackRule;
    std::function<UserProfile::PictureWords()> m_picture;
};
