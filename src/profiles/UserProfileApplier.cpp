/*
 * Checks a saved profile against the present data files and carries it into a session. replay()
 * does the real work: it compares the base profile with what was saved, then picks it, chooses the
 * codecs and sets the values. problem() and capture() run it on a scratch session whose only use
 * is to show whether it succeeds, and apply() calls problem() before it runs the same steps on the
 * caller's session. An empty string means success throughout, and any other is a sentence that
 * refusal() or capture() builds into the message for the user.
 */
#include "profiles/UserProfileApplier.h"

#include "profiles/DataFileProblems.h"
#include "profiles/OptionList.h"
#include "profiles/PresetValues.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfileMapping.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/UserProfile.h"

namespace {

using Option = ProfileSession::Option;

// valueProblem() asks in this order, so it also decides which problem is reported when several
// values are refused.
constexpr Option kAllOptions[] = {Option::VideoCodec, Option::Resolution, Option::VideoBitrate,
                                  Option::FrameRate,  Option::AudioCodec, Option::AudioBitrate,
                                  Option::SampleRate};
// The two codecs are missing here because replay() sets them through chooseCodec() before it comes
// to these.
constexpr Option kValueOptions[] = {Option::Resolution, Option::VideoBitrate, Option::FrameRate,
                                    Option::AudioBitrate, Option::SampleRate};

// There is no default label, so a compiler can warn when an Option is added without a case.
// SampleRate leaves the switch so that the function ends in a return on every path.
QString textFor(const ProfileSession::OptionTexts &texts, Option option)
{
    switch (option) {
    case Option::VideoCodec:
        return texts.videoCodec;
    case Option::Resolution:
        return texts.resolution;
    case Option::VideoBitrate:
        return texts.videoBitrate;
    case Option::FrameRate:
        return texts.frameRate;
    case Option::AudioCodec:
        return texts.audioCodec;
    case Option::AudioBitrate:
        return texts.audioBitrate;
    case Option::SampleRate:
        break;
    }
    return texts.sampleRate;
}

// The row showing exactly text: a saved choice means that entry and no other.
int rowOf(const OptionList &list, const QString &text)
{
    // The comparison is exact, including upper and lower case. When two rows show the same text
    // the first one is taken, and -1 means there is none.
    for (int row = 0; row < list.count(); ++row) {
        if (list.itemText(row) == text)
            return row;
    }
    return -1;
}

QString entriesOf(const OptionList &list)
{
    // Builds the list for the error message, such as "mpeg4", "h264" with the quotes, or the word
    // none for an empty list.
    QStringList entries;
    for (int row = 0; row < list.count(); ++row)
        entries << QLatin1Char('"') + list.itemText(row) + QLatin1Char('"');
    return entries.isEmpty() ? QStringLiteral("none") : entries.join(QStringLiteral(", "));
}

// Chooses the saved codec as the user did: only where the pick shows another one, or the same
// one with the arguments of another row, so the value lists are those the user saw.
QString chooseCodec(ProfileSession &session, bool video, const QString &name, const QString &args,
                    const QString &baseCaption)
{
    const Option option = video ? Option::VideoCodec : Option::AudioCodec;
    const OptionList &list = session.list(option);
    // Looked up before anything is chosen, so a codec that is gone leaves this option as the
    // profile pick set it.
    if (rowOf(list, name) < 0)
        return QStringLiteral("The %1 codec \"%2\" is no longer offered by the profile \"%3\" "
                              "it was made from (it offers %4).")
                .arg(QLatin1String(video ? "video" : "audio"), name, baseCaption, entriesOf(list));
    const QString argsNow =
            video ? session.strings().videoCodecArgs() : session.strings().audioCodecArgs();
    // The saved arguments only help to decide whether a choice is needed. They are never written
    // into the session, which uses those that belong to the chosen codec now.
    if (session.text(option) != name || argsNow != args) {
        if (video)
            session.chooseVideoCodec(name);
        else
            session.chooseAudioCodec(name);
    }
    return {};
}

// Both arg() calls fill all their places in one pass, so a "%2" typed in a profile's name stays as
// text and is not replaced by the reason.
QString refusal(const UserProfile &profile, const QString &file, const QString &reason)
{
    if (file.isEmpty())
        return QStringLiteral("The profile \"%1\" cannot be used. %2").arg(profile.name, reason);
    return QStringLiteral("The profile \"%1\" (file \"%2\") cannot be used. %3")
            .arg(profile.name, file, reason);
}

} // namespace

UserProfileApplier::UserProfileApplier(QString dataFolder, ValueCheck valueCheck)
    : m_dataFolder(std::move(dataFolder))
    , m_valueCheck(std::move(valueCheck))
{
}

QString UserProfileApplier::valueProblem(const UserProfile &profile) const
{
    // An empty std::function throws when it is called, so without a check every value passes here.
    if (!m_valueCheck)
        return {};
    for (const Option option : kAllOptions) {
        if (QString problem = m_valueCheck(option, textFor(profile.texts, option));
            !problem.isEmpty())
            return problem;
    }
    return {};
}

// Everything up to the ChangeScope works on local data, so a refusal there leaves session
// untouched. After that the session is changed step by step and a failure returns in the middle,
// with nothing undone here; apply() has to restore it.
QString UserProfileApplier::replay(const UserProfile &profile, ProfileSession &session) const
{
    const int base = profile.baseProfile;
    const QString caption = ProfileNames::caption(base);
    // The number alone is not enough, since it may now belong to a different profile; the saved
    // caption has to match too. A profile without a saved caption skips that comparison and is
    // described by its number, as in "number 12".
    if (caption.isEmpty() || (!profile.baseCaption.isEmpty() && caption != profile.baseCaption)) {
        const QString was = profile.baseCaption.isEmpty()
                                    ? QStringLiteral("number %1").arg(base)
                                    : QStringLiteral("\"%1\"").arg(profile.baseCaption);
        return QStringLiteral("The profile %1 it was made from is no longer one of the program's "
                              "profiles.")
                .arg(was);
    }

    // The profile as the data files describe it now must still be the one it was made from.
    DataFileProblems problems;
    ProfileMapping mapping;
    PresetValues preset;
    // The order is fixed: the preset's path comes from the mapping, so the second read runs only
    // when the first has succeeded.
    if (!ProfileReaders::ReadProfileMapping(m_dataFolder, ProfileLoader::tagFor(base), &mapping,
                                            &problems) ||
        !ProfileReaders::ReadPreset(ProfileReaders::presetPath(m_dataFolder, mapping.preset),
                                    &preset, &problems))
        return QStringLiteral("The profile \"%1\" it was made from cannot be loaded. %2")
                .arg(caption, problems.messages().value(0));
    const QString type = QString::fromUtf8(mapping.type);
    if (!profile.baseType.isEmpty() && type != profile.baseType)
        return QStringLiteral("The profile \"%1\" it was made from is now of the type \"%2\", "
                              "not \"%3\".")
                .arg(caption, type, profile.baseType);
    // The output format has no option box of its own, so a change in it would not show in the
    // comparison of the texts at the end.
    if (preset.outputFormat != profile.strings.outputFormat)
        return QStringLiteral("The profile \"%1\" it was made from now makes \"%2\" files, not "
                              "\"%3\" files.")
                .arg(caption, preset.outputFormat, profile.strings.outputFormat);

    // One change for a conversion running meanwhile: it never copies the format of one step
    // with the codec arguments of another.
    const ProfileStrings::ChangeScope change(session.strings());
    // The session may already hold messages from earlier loads, so only a growing count shows that
    // this pick failed, and the last message is then the new one.
    const qsizetype problemsBefore = session.problems().messages().size();
    session.OnProfileSelected(base);
    if (session.problems().messages().size() > problemsBefore)
        return QStringLiteral("The profile \"%1\" it was made from cannot be loaded. %2")
                .arg(caption, session.problems().messages().constLast());

    if (QString reason = chooseCodec(session, true, profile.texts.videoCodec,
                                     profile.strings.videoCodecArgs, caption);
        !reason.isEmpty())
        return reason;
    if (QString reason = chooseCodec(session, false, profile.texts.audioCodec,
                                     profile.strings.audioCodecArgs, caption);
        !reason.isEmpty())
        return reason;
    // The values come after the codecs because the lists they are looked up in depend on the
    // codecs chosen.
    for (const Option option : kValueOptions) {
        const QString text = textFor(profile.texts, option);
        OptionList &list = session.list(option);
        // A text that is in the list is selected as a row, and any other is typed, as the user
        // must have done with a value of their own.
        if (const int row = rowOf(list, text); row >= 0)
            list.selectRow(row);
        else
            session.typeText(option, text);
    }
    // The session may have taken a value differently from how it was given, so all seven texts are
    // read back and compared.
    if (session.texts() != profile.texts)
        return QStringLiteral("Its options cannot be set as they were saved.");
    return {};
}

std::optional<UserProfile> UserProfileApplier::capture(const ProfileSession &session,
                                                       const QString &name, QString *why) const
{
    if (const QString problem = UserProfile::nameProblem(name); !problem.isEmpty()) {
        *why = problem;
        return std::nullopt;
    }
    // The base is taken from the session's current profile; without one there would be nothing for
    // replay() to pick later.
    const ProfileSession::ProfileInfo info = session.profileInfo(session.currentProfile());
    if (!info.found) {
        *why = QStringLiteral("The options on show belong to none of the program's profiles, so "
                              "they cannot be saved as a profile.");
        return std::nullopt;
    }
    UserProfile profile;
    profile.name = name;
    profile.baseProfile = info.number;
    profile.baseCaption = info.caption;
    profile.baseType = info.type;
    profile.texts = session.texts();
    profile.strings = session.profileStrings();

    // Saved only what can be put back as it is now.
    QString reason = valueProblem(profile);
    if (reason.isEmpty()) {
        // The trial runs on a session of its own because the one passed in is const and is what
        // the user is looking at.
        ProfileSession scratch(m_dataFolder);
        reason = replay(profile, scratch);
    }
    QString detail;
    // The profile is written and read back in memory. A text that cannot be parsed gives an empty
    // optional, which also differs from profile, so one comparison covers both failures.
    if (reason.isEmpty() && UserProfile::fromXml(profile.toXml(), &detail) != profile)
        reason = QStringLiteral("Its options hold characters that cannot be saved.");
    if (!reason.isEmpty()) {
        *why = QStringLiteral("The profile \"%1\" cannot be saved. %2").arg(name, reason);
        return std::nullopt;
    }
    return profile;
}

QString UserProfileApplier::problem(const UserProfile &profile, const QString &file) const
{
    // The value check needs no data files, so it comes before a session is set up for the trial.
    if (const QString problem = valueProblem(profile); !problem.isEmpty())
        return refusal(profile, file, problem);
    ProfileSession scratch(m_dataFolder);
    const QString reason = replay(profile, scratch);
    return reason.isEmpty() ? QString() : refusal(profile, file, reason);
}

bool UserProfileApplier::apply(const UserProfile &profile, ProfileSession &session, QString *why,
                               const QString &file) const
{
    // The new variable hides the method of the same name already in its own initializer, hence
    // this->.
    if (QString problem = this->problem(profile, file); !problem.isEmpty()) {
        *why = problem;
        return false;
    }
    // The same steps cannot fail on the session on show unless the data files changed in the
    // meantime; then what it showed is put back the same way.
    UserProfile before;
    // baseCaption and baseType stay empty, so replay() skips those two comparisons when it puts
    // the old state back.
    before.baseProfile = session.currentProfile();
    before.texts = session.texts();
    before.strings = session.profileStrings();
    if (const QString reason = replay(profile, session); !reason.isEmpty()) {
        replay(before, session);
        *why = refusal(profile, file, reason);
        return false;
    }
    return true;
}
