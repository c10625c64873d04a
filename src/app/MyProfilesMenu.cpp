/*
 * Joins the gallery of profiles to the store of the user's own ones. Menu entries and gallery
 * signals lead to the On... methods, which ask the user, or straight to the working methods, which
 * call the store and the applier and then refresh the gallery. Failures travel back in a string
 * named why and end in tell. The state shared by nearly all of this is m_shownItem, a gallery item
 * number that goes stale whenever the list of saved profiles changes, so the order of store call,
 * refresh and lookup matters throughout.
 */
#include "app/MyProfilesMenu.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>

#include "cli/UserProfileValueCheck.h"
#include "platform/UserMessages.h"
#include "profiles/ProfileGallery.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"

namespace {

// In the foot strip of the gallery panel, at its right end.
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 15;
constexpr int kFootMargin = 3;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The double semicolon separates the filters in Qt's file boxes.
const QString &fileFilter()
{
    static const QString filter = QStringLiteral("Profiles (*.xml);;All files (*)");
    return filter;
}

// Where the file boxes open: the user's documents, or the home folder where that folder does not
// exist yet, as on a new account; a box pointed into a missing folder opens elsewhere and offers
// the missing folder's name as the file to open.
QString fileBoxFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

// The store's check calls m_applier through this, so m_applier has to be declared before m_store
// in the class. The button belongs to the gallery and its menu to the button, so Qt deletes both
// with the gallery.
MyProfilesMenu::MyProfilesMenu(ProfileSession &session, ProfileGallery &gallery,
                               const QString &dataFolder, QWidget *window,
                               const QString &storeFolder)
    : QObject(window)
    , m_session(session)
    , m_gallery(gallery)
    , m_window(window)
    , m_applier(dataFolder, userProfileValueProblem)
    , m_store(storeFolder,
              [this](const UserProfile &profile) { return m_applier.problem(profile); })
    , m_button(new QToolButton(&gallery))
    , m_buttonMenu(new QMenu(m_button))
{
    m_button->setObjectName(QStringLiteral("myProfilesButton"));
    m_button->setText(QStringLiteral("My profiles"));
    m_button->setAccessibleName(QStringLiteral("My profiles"));
    m_button->setToolTip(QStringLiteral("Save the options on show as a profile of your own"));
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setMenu(m_buttonMenu);
    // Worked out once from the gallery's size at this moment, so the gallery needs its size before
    // this object is made. In a gallery 300 wide and 200 high the button lands at x 225, y 182.
    m_button->setGeometry(gallery.width() - kButtonWidth - kFootMargin,
                          gallery.height() - kButtonHeight - kFootMargin, kButtonWidth,
                          kButtonHeight);
    // Refilled at each opening, because the entries for rename, delete and export depend on the
    // profile selected at that time.
    connect(m_buttonMenu, &QMenu::aboutToShow, this, &MyProfilesMenu::fillButtonMenu);

    connect(&gallery, &ProfileGallery::userProfileSelected, this, &MyProfilesMenu::pick);
    connect(&gallery, &ProfileGallery::userProfileMenuRequested, this, &MyProfilesMenu::showMenu);
    connect(&gallery, &ProfileGallery::profileSelected, this,
            [this](int number) { m_shownItem = number; });

    refresh();
    // Told once the window stands, as the data files' problems are.
    QMetaObject::invokeMethod(this, &MyProfilesMenu::showStoreProblems, Qt::QueuedConnection);
}

MyProfilesMenu::~MyProfilesMenu() = default;

void MyProfilesMenu::tell(const QString &message)
{
    UserMessages::show(m_window, message, QMessageBox::Warning);
}

void MyProfilesMenu::showStoreProblems()
{
    const QStringList problems = m_store.takeProblems();
    if (!problems.isEmpty())
        tell(problems.join(QLatin1Char('\n')));
}

// The shown profile's name is read before the new list goes in, since afterwards the same number
// may stand for another profile. The number is then looked up again by name. An empty name means
// the shown item is not a saved profile, and its number is kept.
void MyProfilesMenu::refresh()
{
    const QStringList names = m_store.names();
    const QString shownName = m_gallery.userProfileAt(m_shownItem);
    m_gallery.setUserProfiles(names);
    if (!shownName.isEmpty())
        m_shownItem = m_gallery.itemOfUserProfile(shownName);
}

void MyProfilesMenu::fillButtonMenu()
{
    m_buttonMenu->clear();
    m_buttonMenu->addAction(QStringLiteral("&Save as my profile..."), this,
                            &MyProfilesMenu::OnSaveAs);
    m_buttonMenu->addAction(QStringLiteral("&Import profile..."), this, &MyProfilesMenu::OnImport);
    const QString name = m_gallery.selectedUserProfile();
    if (!name.isEmpty()) {
        m_buttonMenu->addSeparator();
        addProfileActions(m_buttonMenu, name);
    }
}

void MyProfilesMenu::addProfileActions(QMenu *menu, const QString &name)
{
    // A single ampersand in a menu text marks the shortcut letter, so "R&B" is written as "R&&B"
    // to show correctly. The actions capture the unchanged name, by copy, because they run after
    // this method has returned.
    QString shown = name;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    menu->addAction(QStringLiteral("&Rename \"%1\"...").arg(shown), this,
                    [this, name] { OnRename(name); });
    menu->addAction(QStringLiteral("&Delete \"%1\"...").arg(shown), this,
                    [this, name] { OnDelete(name); });
    menu->addAction(QStringLiteral("&Export \"%1\"...").arg(shown), this,
                    [this, name] { OnExport(name); });
}

QMenu *MyProfilesMenu::menuFor(const QString &name)
{
    // The pointer is a QPointer: it turns null when the menu deletes itself on closing, so this
    // delete hits either a menu still alive or nothing. A pointer returned earlier is invalid
    // after this call.
    delete m_profileMenu;
    m_profileMenu = new QMenu(m_window);
    m_profileMenu->setAttribute(Qt::WA_DeleteOnClose);
    addProfileActions(m_profileMenu, name);
    return m_profileMenu;
}

void MyProfilesMenu::showMenu(const QString &name, const QPoint &globalPosition)
{
    menuFor(name)->popup(globalPosition);
}

// Asks until the name passes the check or the user cancels. The trimmed text goes back into the
// next box, so a refused name can be corrected instead of typed again; "  Trip " comes back as
// "Trip".
std::optional<QString> MyProfilesMenu::askName(const QString &title, const QString &label,
                                               QString text)
{
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(m_window, title, label, QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        text = text.trimmed();
        const QString problem = UserProfile::nameProblem(text);
        if (problem.isEmpty())
            return text;
        tell(problem);
    }
}

void MyProfilesMenu::OnSaveAs()
{
    QString name = m_gallery.selectedUserProfile();
    for (;;) {
        const std::optional<QString> typed = askName(QStringLiteral("Save as my profile"),
                                                     QStringLiteral("Name of the profile:"), name);
        if (!typed)
            return;
        name = *typed;
        // The question below quotes the name as the store has it, not as typed. A no leads back to
        // the name box with the typed name filled in; only a yes passes the replace flag on.
        const std::optional<UserProfile> existing = m_store.find(name);
        if (!existing) {
            saveAs(name);
            return;
        }
        const auto answer = UserMessages::show(
                m_window,
                QStringLiteral("A profile named \"%1\" exists already. Do you want to replace it?")
                        .arg(existing->name),
                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            saveAs(name, true);
            return;
        }
    }
}

// Captures the session's options, then lays the track rule and the picture's choices over them
// where a source has been set, and only then writes to the store. Either capture or the store may
// fill why; a failed capture skips the store.
bool MyProfilesMenu::saveAs(const QString &name, bool replace)
{
    QString why;
    std::optional<UserProfile> profile = m_applier.capture(m_session, name.trimmed(), &why);
    if (profile && m_trackRule)
        profile->tracks = m_trackRule();
    if (profile && m_picture)
        profile->picture = m_picture();
    if (!profile || !m_store.save(*profile, replace, &why)) {
        tell(why);
        return false;
    }
    // The gallery has to list the new profile before its item number can be looked up.
    refresh();
    // What is on show now is that profile.
    m_shownItem = m_gallery.itemOfUserProfile(profile->name);
    m_gallery.setSelectedItem(m_shownItem);
    Q_EMIT trackRuleShown(profile->tracks);
    Q_EMIT pictureShown(*profile);
    return true;
}

bool MyProfilesMenu::pick(const QString &name)
{
    const std::optional<UserProfile> profile = m_store.find(name);
    const QString file = m_store.filePath(name);
    QString why;
    if (!profile) {
        // What the store noted while reading comes first, so the user sees a possible reason above
        // the plain message that the profile is gone.
        QStringList problems = m_store.takeProblems();
        problems
                << QStringLiteral("The profile \"%1\" is no longer among your profiles.").arg(name);
        why = problems.join(QLatin1Char('\n'));
    } else if (m_applier.apply(*profile, m_session, &why, file)) {
        // Moved only after the options were applied, so that a refused pick can still return to
        // the item shown before.
        m_shownItem = m_gallery.itemOfUserProfile(name);
        Q_EMIT trackRuleShown(profile->tracks);
        Q_EMIT pictureShown(*profile);
        return true;
    }
    // The gallery marks what is on show, which has not changed.
    refresh();
    // Must follow the refresh, which may have given the shown profile a new number.
    m_gallery.setSelectedItem(m_shownItem);
    tell(why);
    return false;
}

void MyProfilesMenu::OnRename(const QString &name)
{
    QString newName = name;
    for (;;) {
        const std::optional<QString> typed =
                askName(QStringLiteral("Rename profile"),
                        QStringLiteral("New name of the profile \"%1\":").arg(name), newName);
        // A refused rename has already told the reason; the box then opens again with the refused
        // name, until a rename succeeds or the user cancels.
        if (!typed || rename(name, *typed))
            return;
        newName = *typed;
    }
}

bool MyProfilesMenu::rename(const QString &name, const QString &newName)
{
    // Both are read before the store changes, as the gallery lists only the new name after the
    // refresh. They can differ: the shown item and the selected one are tracked separately.
    const bool wasShown = m_gallery.userProfileAt(m_shownItem) == name;
    const bool wasSelected = m_gallery.selectedUserProfile() == name;
    QString why;
    if (!m_store.rename(name, newName.trimmed(), &why)) {
        tell(why);
        return false;
    }
    refresh();
    const int item = m_gallery.itemOfUserProfile(newName.trimmed());
    // The refresh looked for the old name, so the number it left is replaced here.
    if (wasShown)
        m_shownItem = item;
    if (wasSelected)
        m_gallery.setSelectedItem(item);
    return true;
}

void MyProfilesMenu::OnDelete(const QString &name)
{
    const auto answer =
            UserMessages::show(m_window, QStringLiteral("Delete the profile \"%1\"?").arg(name),
                               QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        remove(name);
}

bool MyProfilesMenu::remove(const QString &name)
{
    QString why;
    if (!m_store.remove(name, &why)) {
        tell(why);
        // The gallery is brought in line with the store even on failure, for instance when the
        // profile has already vanished from it.
        refresh();
        return false;
    }
    // The options it put on show stay, as those of the profile it was made from.
    if (m_gallery.userProfileAt(m_shownItem) == name)
        m_shownItem = -1;
    // Comes after the shown item is reset, so the refresh does not search for the name just
    // deleted.
    refresh();
    return true;
}

void MyProfilesMenu::OnExport(const QString &name)
{
    QString suggested = name;
    // A colon is not allowed in Windows file names: "Trip: day 1" is suggested as "Trip_ day
    // 1.xml". Only the suggestion changes; the export still looks the profile up by its real name.
    suggested.replace(QLatin1Char(':'), QLatin1Char('_'));
    const QString path = QFileDialog::getSaveFileName(
            m_window, QStringLiteral("Export profile"),
            QDir(fileBoxFolder()).filePath(suggested + QStringLiteral(".xml")), fileFilter());
    if (!path.isEmpty())
        exportTo(name, path);
}

bool MyProfilesMenu::exportTo(const QString &name, const QString &path)
{
    QString why;
    if (!m_store.exportTo(name, path, &why)) {
        tell(why);
        return false;
    }
    return true;
}

void MyProfilesMenu::OnImport()
{
    const QString path = QFileDialog::getOpenFileName(m_window, QStringLiteral("Import profile"),
                                                      fileBoxFolder(), fileFilter());
    if (!path.isEmpty())
        importFrom(path);
}

std::optional<QString> MyProfilesMenu::importFrom(const QString &path)
{
    QString why;
    // Qt's file box returns forward slashes; on Windows this turns them into backslashes. A
    // successful import only adds the profile to the gallery: it is neither applied nor selected,
    // and the options on show stay.
    const std::optional<QString> name = m_store.import(QDir::toNativeSeparators(path), &why);
    refresh();
    if (!name)
        tell(why);
    return name;
}
