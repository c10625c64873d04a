#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "profiles/ProfileSession.h"

struct UserProfile;

/**
 * Takes a profile of the user's own from a session and puts it back: the profile it was made
 * from is picked, the saved codecs are chosen and the saved values selected or typed, all
 * through the session as a user would do it. A profile whose data no longer make sense (the
 * profile it was made from is gone or now another kind, a codec is no longer offered, a value
 * is refused) is refused whole: every step is first tried on a session of its own, and the
 * session on show is touched only when all of them succeed.
 */
class UserProfileApplier final
{
public:
    /// Why text cannot stand in one of the five value boxes, as a sentence naming the box;
    /// empty when it can. The conversion engine's own check goes here (this library does not
    /// know its parsers); without one, values are left to the Convert command.
    using ValueCheck = std::function<QString(ProfileSession::Option option, const QString &text)>;

    explicit UserProfileApplier(QString dataFolder, ValueCheck valueCheck = {});

    QString dataFolder() const { return m_dataFolder; }

    /// What session shows now, as a profile named name; nothing, with *why (a message for
    /// the user), when it could not be put back as it is (no profile on show, a value the
    /// check refuses, a name that cannot be used).
    std::optional<UserProfile> capture(const ProfileSession &session, const QString &name,
                                       QString *why) const;

    /// Why profile cannot be applied now, as a message naming it (and the file that holds
    /// it, when given); empty when it can.
    QString problem(const UserProfile &profile, const QString &file = {}) const;

    /// Puts profile on show in session. False with *why when it cannot; session is then
    /// left exactly as it was. The codec arguments are the program's current ones for the
    /// saved codecs, so an update of the data files reaches saved profiles too.
    bool apply(const UserProfile &profile, ProfileSession &session, QString *why,
               const QString &file = {}) const;

private:
    /// Runs the steps on session; the reason (a sentence) when one of them fails.
    QString replay(const UserProfile &profile, ProfileSession &session) const;
    QString valueProblem(const UserProfile &profile) const;

    QString m_dataFolder;
    ValueCheck m_valueCheck;
};
