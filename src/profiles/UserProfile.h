#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <utility>
#include <QString>

#include "profiles/ProfileSession.h"
#include "profiles/ProfileStrings.h"

/**
 * A profile of the user's own: the seven option texts and the three profile strings as the
 * user had them, and the profile of the program they were made from (its number, so the
 * codecs of that kind are offered again, and its caption and type then, to tell what has
 * changed since).
 *
 * On disk it is a preset file of the program's own format (the elements every preset has,
 * so the preset reader reads it too) with one more element, MYPROFILE, for the rest:
 *
 *     <PRESET>
 *       <NAME>mp4</NAME>
 *       <VIDEO><vCodecD>..</vCodecD><FOURCC>..</FOURCC><fps>..</fps><vBitrate>..</vBitrate>
 *              <width>640</width><height>480</height></VIDEO>
 *       <AUDIO><aCodecD>..</aCodecD><FOURCC>..</FOURCC><aBitrate>..</aBitrate><aSrate>..</aSrate></AUDIO>
 *       <MYPROFILE><TITLE>the user's name</TITLE><BASE>1</BASE><BASENAME>MP4</BASENAME>
 *                  <BASETYPE>MP4</BASETYPE><RESOLUTION>640x480</RESOLUTION></MYPROFILE>
 *     </PRESET>
 *
 * MYPROFILE may hold the profile's rule for the tracks of the files it converts, in the words
 * of the command line (each part optional; none: the program's defaults):
 *
 *     <TRACKS><SOUND>eng,fra</SOUND><SUBTITLES>none</SUBTITLES><BURN>forced</BURN></TRACKS>
 *
 * and the choices for the picture, in the words of the command line (each part optional;
 * none: the defaults of the profile it was made from):
 *
 *     <PICTURE><CROP>auto</CROP><DENOISE>light</DENOISE><ROTATE>90</ROTATE></PICTURE>
 *
 * RESOLUTION keeps the box's text exactly where width and height cannot ("640X480", a typed
 * word). Every text comes back exactly as it went in: blanks the parser would fold away are
 * written as character references.
 */
struct UserProfile
{
    QString name;
    int baseProfile = -1;
    QString baseCaption; ///< the caption of baseProfile when the profile was saved
    QString baseType;    ///< its type in "Mapping.xml" then ("specified" for the devices)
    ProfileSession::OptionTexts texts;
    ProfileStrings::Snapshot strings;
    /// The rule for the tracks of entries with no choice of their own, as --audio,
    /// --subtitles and --burn-subtitles take it ("all", "first", "eng,fra"; "none"; "forced",
    /// "fra"); empty parts are the defaults. Read by the engine's TrackChoiceText.
    struct TrackRule
    {
        QString sound;
        QString subtitles;
        QString burn;
        bool isEmpty() const { return sound.isEmpty() && subtitles.isEmpty() && burn.isEmpty(); }
        friend bool operator==(const TrackRule &, const TrackRule &) = default;
    };
    TrackRule tracks;
    /// The picture's choices as (part, word) in the words of the command line ("crop",
    /// "auto"), read by the engine's PictureChoicesText; empty: the defaults.
    using PictureWords = QList<std::pair<QString, QString>>;
    PictureWords picture;

    friend bool operator==(const UserProfile &, const UserProfile &) = default;

    /// The profile as a file's text (UTF-8).
    QByteArray toXml() const;
    /// Reads a profile from a file's text; nothing, with *detail completing "The profile file
    /// ... " ("is not valid XML (line 2, ...)", "has no <MYPROFILE/TITLE>"), when the text is
    /// not a whole profile. A file read in part is never taken.
    static std::optional<UserProfile> fromXml(const QByteArray &text, QString *detail);
    static std::optional<UserProfile> read(const QString &path, QString *detail);
    /// Writes the file whole or not at all (a crash leaves the old file); false with *error.
    bool write(const QString &path, QString *error) const;

    /// Why name cannot name a profile (a sentence for the user); empty when it can. Blanks
    /// around a name are not part of it: callers trim first. Slashes, numbers alone and the
    /// captions of the program's profiles are refused, so that a name on the command line
    /// means one profile only.
    static QString nameProblem(const QString &name);
    static constexpr int maxNameLength = 100;
};
