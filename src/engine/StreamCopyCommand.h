#pragma once

#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/**
 * An encoder command that only copies streams from one file into another container, read from
 * the very argument vector the plan rendered: what the program can carry out in process with the
 * FFmpeg libraries it already holds, instead of starting the encoder (whose start-up costs as
 * much again as the copy of a short clip). Only words whose effect on a copy is known are taken;
 * any other word leaves the command to the encoder, so the two never write different files.
 */
struct StreamCopyCommand
{
    /// One "-map 0:<kind>:<n>": the n-th stream of a kind ('V' a picture that is not a cover,
    /// 'v' any picture, 'a' sound, 's' subtitles).
    struct Map
    {
        char kind = 'V';
        int number = 0;
    };

    QString source;
    QString output;
    QString muxer; ///< "mp4", "matroska"; empty: guessed from the output's name
    QList<Map> maps;
    QString movflags;       ///< the muxer's "movflags" ("+faststart"); empty for none
    bool subtitlesOff = false; ///< "-sn": subtitle maps are left out, as the encoder does
    /// "-metadata key=value" in order; an empty value removes the tag.
    QList<QPair<QString, QString>> tags;

    /// The copy an argument vector ([0] the encoder) asks for; nothing when it asks for more
    /// than a copy (a filter, a codec, a cut, a second input) or for a word not known here.
    static std::optional<StreamCopyCommand> fromArguments(const QStringList &arguments);
};
