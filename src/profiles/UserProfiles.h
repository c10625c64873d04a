#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "profiles/UserProfile.h"

/**
 * The user's own profiles: one file each in a folder of the user's data (never the program's
 * folder), written whole or not at all. The folder is read afresh by every call, so a second
 * running copy of the program (or a command line) sees what the first saved.
 *
 * Names are the user's: any text up to UserProfile::maxNameLength characters without control
 * characters; two names that differ only in letter case name the same profile. The files'
 * own names are only storage.
 *
 * A file that cannot be read as a profile is put aside (renamed with ".broken" at the end)
 * the first time the folder is read, and the user hears of it once, through takeProblems().
 * A store that only looks (a command line) leaves such files where they are and tells of
 * them every time.
 * A file that reads well but no longer makes sense to the program (a codec that is gone) is
 * kept and listed; UserProfileApplier refuses to apply it.
 */
class UserProfiles final
{
public:
    /// Why a profile cannot be used (a message for the user), empty when it can: what save and
    /// import ask before they store anything.
    using Check = std::function<QString(const UserProfile &profile)>;

    explicit UserProfiles(QString folder, Check check = {});

    /// Whether files that cannot be read are put aside (the default) or left in place.
    void setPutAside(bool putAside) { m_putAside = putAside; }

    /// The folder "profiles" in the user's data folder of the program (XDG data home on
    /// Linux); empty when the system names no such folder.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    /// Every profile that can be read, sorted by name (letter case aside).
    QList<UserProfile> list();
    QStringList names();
    /// The profile named name: one spelt exactly so first, else one differing in case only.
    std::optional<UserProfile> find(const QString &name);
    bool contains(const QString &name) { return find(name).has_value(); }
    /// The file that holds the profile named name (as find finds it); empty when none.
    QString filePath(const QString &name);

    /// Stores profile under its name. A profile of that name is replaced only with replace;
    /// false with *error (a message for the user) otherwise or when it cannot be written.
    bool save(const UserProfile &profile, bool replace, QString *error);
    /// Gives the profile name the name newName (which another profile must not have).
    bool rename(const QString &name, const QString &newName, QString *error);
    bool remove(const QString &name, QString *error);
    /// Writes the profile named name to the file at path, in the same format.
    bool exportTo(const QString &name, const QString &path, QString *error);
    /// Stores the profile in the file at path, under its own name or, when a profile has that
    /// name already, under the first free "name (2)", "name (3)" ...; returns the name it got.
    /// A file that is not a whole profile, or one the check refuses, stores nothing.
    std::optional<QString> import(const QString &path, QString *error);

    /// name when no profile has it, else the first free "name (n)".
    QString freeName(const QString &name);

    /// Messages about files put aside since the last call, oldest first.
    QStringList takeProblems();

private:
    struct Stored
    {
        UserProfile profile;
        QString path;
    };

    QList<Stored> scan();
    std::optional<Stored> findStored(const QString &name);
    QString newFilePath(const QString &name) const;
    bool writable(QString *error) const;
    void putAside(const QString &path, const QString &detail);

    QString m_folder;
    Check m_check;
    QStringList m_problems;
    QHash<QString, bool> m_reported; ///< files that are left in place, told of once
    bool m_putAside = true;
};
