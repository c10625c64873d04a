/*
 * Keeps a folder of XML files, one profile each, and answers lookups by the name stored inside the
 * file rather than by the file's own name. Nothing read is cached: the lookups and the changes
 * that need one go through scan(), which parses the whole folder again and also sets unreadable
 * files aside. That is why even plain queries are not const and can add to the messages that
 * takeProblems() hands over. Changes report failure through *error, which is written without a
 * null test, and they test the name and the folder before a file is written.
 */
#include "profiles/UserProfiles.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include "platform/PlatformPaths.h"

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Compares cleaned absolute paths as text; a folder counts as inside itself. The slash added to
// the outer path keeps a sibling with the same beginning out: "/opt/app2" is not inside
// "/opt/app".
bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString inner = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString outer = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

// A file name that any system takes, made from the profile's name; the name itself is kept in
// the file.
QString fileStem(const QString &name)
{
    QString stem;
    // Works on UTF-16 units, so a character outside the basic plane becomes two underscores. "a/b:
    // c" gives "a_b_ c". Different names can share a stem; newFilePath() tells them apart.
    for (const QChar c : name) {
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
                          c == QLatin1Char('_') || c == QLatin1Char('(') || c == QLatin1Char(')');
        stem += kept ? c : QLatin1Char('_');
    }
    // Trimmed after the cut, since cutting at 60 can leave a blank at the end.
    stem = stem.left(60).trimmed();
    return stem.isEmpty() ? QStringLiteral("profile") : stem;
}

} // namespace

UserProfiles::UserProfiles(QString folder, Check check)
    : m_folder(std::move(folder))
    , m_check(std::move(check))
{
}

// An empty result is a valid folder for the constructor: scan() then finds nothing and writable()
// refuses with a message.
QString UserProfiles::defaultFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString()
                          : PlatformPaths::join(QDir::toNativeSeparators(data),
                                                QStringLiteral("profiles"));
}

QList<UserProfiles::Stored> UserProfiles::scan()
{
    QList<Stored> stored;
    if (m_folder.isEmpty())
        return stored;
    const QDir dir(m_folder);
    // A file set aside ends in ".broken" and no longer matches the filter, so it is not read
    // again.
    const QStringList files =
            dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &file : files) {
        const QString path = PlatformPaths::join(m_folder, file);
        QString detail;
        if (std::optional<UserProfile> profile = UserProfile::read(path, &detail))
            stored.append({std::move(*profile), path});
        else
            putAside(path, detail);
    }
    // Names that differ only in case are ordered by the exact comparison, so the order does not
    // depend on the files. For fully equal names the stable sort keeps the file name order, and
    // findStored() takes the first of them.
    std::stable_sort(stored.begin(), stored.end(), [](const Stored &a, const Stored &b) {
        const int order = a.profile.name.compare(b.profile.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.profile.name < b.profile.name;
    });
    return stored;
}

void UserProfiles::putAside(const QString &path, const QString &detail)
{
    // Kept, not deleted: it may be the only copy of something the user made.
    const QString aside = m_putAside ? PlatformPaths::putAside(path) : QString();
    // The texts go in through one arg call, which fills all places in a single pass, so a "%2"
    // within a path is not taken for a place to fill.
    if (!aside.isEmpty())
        m_problems << QStringLiteral("The profile file \"%1\" %2, so it was put aside as \"%3\".")
                              .arg(shown(path), detail, shown(aside));
    else if (!std::exchange(m_reported[path], true))
        m_problems << QStringLiteral("The profile file \"%1\" %2.").arg(shown(path), detail);
}

// Hands the messages over and leaves the list empty, so a second call without a scan in between
// returns nothing.
QStringList UserProfiles::takeProblems()
{
    return std::exchange(m_problems, {});
}

QList<UserProfile> UserProfiles::list()
{
    QList<UserProfile> profiles;
    for (Stored &stored : scan())
        profiles.append(std::move(stored.profile));
    return profiles;
}

QStringList UserProfiles::names()
{
    QStringList names;
    for (const Stored &stored : scan())
        names.append(stored.profile.name);
    return names;
}

std::optional<UserProfiles::Stored> UserProfiles::findStored(const QString &name)
{
    const QList<Stored> all = scan();
    // The exact pass runs over all profiles before the other one starts. With "MP4" and "mp4" both
    // stored, asking for "mp4" gives that one, though "MP4" sorts first; asking for "Mp4" gives
    // "MP4".
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const Stored &stored : all) {
            if (stored.profile.name.compare(name, cs) == 0)
                return stored;
        }
    }
    return std::nullopt;
}

std::optional<UserProfile> UserProfiles::find(const QString &name)
{
    std::optional<Stored> stored = findStored(name);
    return stored ? std::optional<UserProfile>(std::move(stored->profile)) : std::nullopt;
}

QString UserProfiles::filePath(const QString &name)
{
    const std::optional<Stored> stored = findStored(name);
    return stored ? shown(stored->path) : QString();
}

// Also creates the folder, so callers run it before they write into it. The program folder is
// ruled out before mkpath, so that a refusal leaves no new directory there. mkpath succeeds as
// well when the folder exists already.
bool UserProfiles::writable(QString *error) const
{
    if (m_folder.isEmpty()) {
        *error = QStringLiteral("Your profiles cannot be stored: the system names no folder for "
                                "the program's data.");
        return false;
    }
    // The program's folder belongs to the installation, which replaces it whole.
    if (isInside(m_folder, PlatformPaths::programFolder())) {
        *error = QStringLiteral("Your profiles cannot be stored in the program's folder \"%1\".")
                         .arg(shown(m_folder));
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        *error = QStringLiteral("The folder \"%1\" for your profiles cannot be made.")
                         .arg(shown(m_folder));
        return false;
    }
    return true;
}

// With "Film.xml" present, the name "Film" gets "Film (2).xml", then "Film (3).xml". A name whose
// ".broken" file exists counts as taken too, which keeps a new profile apart from one set aside
// earlier. The chained arg calls rely on fileStem() having replaced every "%" in the stem.
QString UserProfiles::newFilePath(const QString &name) const
{
    const QString stem = fileStem(name);
    QString path = PlatformPaths::join(m_folder, stem + QStringLiteral(".xml"));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".broken"));
         ++n)
        path = PlatformPaths::join(m_folder, QStringLiteral("%1 (%2).xml").arg(stem).arg(n));
    return path;
}

bool UserProfiles::save(const UserProfile &profile, bool replace, QString *error)
{
    if (const QString problem = UserProfile::nameProblem(profile.name); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (m_check) {
        if (const QString problem = m_check(profile); !problem.isEmpty()) {
            *error = problem;
            return false;
        }
    }
    if (!writable(error))
        return false;
    const std::optional<Stored> existing = findStored(profile.name);
    if (existing && !replace) {
        *error = QStringLiteral("A profile named \"%1\" exists already.")
                         .arg(existing->profile.name);
        return false;
    }
    // A replaced profile keeps its file, also when the case differs: saving "MP4" over "mp4"
    // rewrites the same file, which then holds the new spelling.
    const QString path = existing ? existing->path : newFilePath(profile.name);
    QString writeError;
    if (!profile.write(path, &writeError)) {
        *error = QStringLiteral("The profile \"%1\" cannot be saved as \"%2\": %3")
                         .arg(profile.name, shown(path), writeError);
        return false;
    }
    return true;
}

// Only the name inside the file changes; the file keeps its path, so its file name may still
// reflect the old name. The check given to the constructor is not asked here, so a profile it
// would refuse can still be renamed.
bool UserProfiles::rename(const QString &name, const QString &newName, QString *error)
{
    if (const QString problem = UserProfile::nameProblem(newName); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (!writable(error))
        return false;
    const std::optional<Stored> stored = findStored(name);
    if (!stored) {
        *error = QStringLiteral("There is no profile named \"%1\".").arg(name);
        return false;
    }
    // Another profile of that name; the same one may take another letter case.
    if (const std::optional<Stored> other = findStored(newName);
        other && other->path != stored->path) {
        *error =
                QStringLiteral("A profile named \"%1\" exists already. Please choose another name.")
                        .arg(other->profile.name);
        return false;
    }
    UserProfile renamed = stored->profile;
    renamed.name = newName;
    QString writeError;
    if (!renamed.write(stored->path, &writeError)) {
        *error = QStringLiteral("The profile \"%1\" cannot be renamed: %2").arg(name, writeError);
        return false;
    }
    return true;
}

bool UserProfiles::remove(const QString &name, QString *error)
{
    const std::optional<Stored> stored = findStored(name);
    if (!stored) {
        *error = QStringLiteral("There is no profile named \"%1\".").arg(name);
        return false;
    }
    QFile file(stored->path);
    if (!file.remove()) {
        *error = QStringLiteral("The profile \"%1\" cannot be deleted: %2")
                         .arg(stored->profile.name, file.errorString());
        return false;
    }
    return true;
}

// Writes the parsed profile out anew instead of copying the stored file, and leaves the store
// unchanged.
bool UserProfiles::exportTo(const QString &name, const QString &path, QString *error)
{
    const std::optional<Stored> stored = findStored(name);
    if (!stored) {
        *error = QStringLiteral("There is no profile named \"%1\".").arg(name);
        return false;
    }
    QString writeError;
    if (!stored->profile.write(path, &writeError)) {
        *error = QStringLiteral("The profile \"%1\" cannot be exported to \"%2\": %3")
                         .arg(stored->profile.name, shown(path), writeError);
        return false;
    }
    return true;
}

std::optional<QString> UserProfiles::import(const QString &path, QString *error)
{
    QString detail;
    std::optional<UserProfile> profile = UserProfile::read(path, &detail);
    if (!profile) {
        *error = QStringLiteral("The file \"%1\" cannot be imported as a profile: it %2.")
                         .arg(shown(path), detail);
        return std::nullopt;
    }
    // save() asks the check again, but asking here first lets the message name the file being
    // imported.
    if (m_check) {
        if (const QString problem = m_check(*profile); !problem.isEmpty()) {
            *error = QStringLiteral("The file \"%1\" cannot be imported. %2")
                             .arg(shown(path), problem);
            return std::nullopt;
        }
    }
    // Must come before save(), which is told not to replace and would refuse a name already in
    // use. The name's own rules are tested in save().
    profile->name = freeName(profile->name);
    if (!save(*profile, false, error))
        return std::nullopt;
    return profile->name;
}

QString UserProfiles::freeName(const QString &name)
{
    // Case-folded, to match the lookup that ignores case: with "Film" stored, "film" is taken.
    QSet<QString> taken;
    for (const Stored &stored : scan())
        taken.insert(stored.profile.name.toCaseFolded());
    if (!taken.contains(name.toCaseFolded()))
        return name;
    // Ends because the set of taken names is finite. The name is shortened to make room for the
    // suffix: a name of 100 characters is cut to 96 before " (2)" is added, so the result stays
    // within maxNameLength. A number already there is kept as part of the name, so a taken "Film
    // (2)" leads to "Film (2) (2)".
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        const QString candidate =
                name.left(UserProfile::maxNameLength - suffix.size()).trimmed() + suffix;
        if (!taken.contains(candidate.toCaseFolded()))
            return candidate;
    }
}
