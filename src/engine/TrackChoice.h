#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

/**
 * Which of a source's tracks the user wants in the output. The defaults keep what the target
 * can hold (a device's profile: the one sound track a device plays); a choice narrows that.
 */
struct TrackChoice
{
    enum class Sound {
        ProfileRule, ///< every track a format holds; one track for a device
        All,
        First,
        Languages, ///< the tracks in `soundLanguages`, in the source's order
        Tracks,    ///< the tracks numbered in `soundTracks`: one entry's own choice
    };
    enum class Subtitles {
        All,
        None,
        Languages,
        Tracks, ///< the subtitle tracks at the places in `subtitleTracks` (files beside it too)
    };
    enum class Burn {
        Automatic, ///< on a device, the forced subtitles of the kept sound's language; else none
        None,
        Forced,   ///< the first forced subtitle track (of the kept sound's language, if any)
        Language, ///< the first subtitle track in `burnLanguage`
        Number,   ///< the subtitle track `burnNumber` (0 for the first)
    };

    Sound sound = Sound::ProfileRule;
    QStringList soundLanguages;
    Subtitles subtitles = Subtitles::All;
    QStringList subtitleLanguages;
    QList<int> soundTracks;    ///< as SourceTrack::number names the source's sound tracks
    QList<int> subtitleTracks; ///< places in SourceTracks::subtitles, as burnNumber counts
    Burn burn = Burn::Automatic;
    QString burnLanguage;
    int burnNumber = -1;
    /// Leave out the recording's place and the device's tags: an output meant for sharing.
    bool stripPlace = false;

    friend bool operator==(const TrackChoice &, const TrackChoice &) = default;

    /// The run's choice for an entry with a choice of its own (or none): the entry's sound,
    /// subtitles and burn; the run's say on the place.
    TrackChoice forEntry(const std::optional<TrackChoice> &entry) const
    {
        if (!entry)
            return *this;
        TrackChoice choice = *entry;
        choice.stripPlace = stripPlace;
        return choice;
    }
};
