#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/**
 * An encoder command that only copies streams from files into another container, as values:
 * what the program can carry out in process with the FFmpeg libraries it already holds, instead
 * of starting the encoder (whose start-up costs as much again as the copy of a short clip). The
 * renderer builds it from the plan (CopyStep) beside the encoder's words for the same run.
 */
struct StreamCopyCommand
{
    /// One "-i" with the words before it that are its own.
    struct Input
    {
        QString url;
        QString format; ///< "-f" before it ("concat"); empty: found from the file
        /// The reader's own words ("-safe 0"), without their dash.
        QList<QPair<QString, QString>> options;
        /// "-ss": taken only by an input read for its tags and chapters alone, which it moves.
        qint64 seekUs = 0;
    };

    /// One "-map <input>:<kind>:<n>": the n-th stream of a kind ('V' a picture that is not a
    /// cover, 'v' any picture, 'a' sound, 's' subtitles) of an input.
    struct Map
    {
        char kind = 'V';
        int number = 0;
        int input = 0;
    };

    QList<Input> inputs;
    QString output;
    QString muxer; ///< "mp4", "matroska"; empty: guessed from the output's name
    QList<Map> maps;
    int tagsFrom = 0;       ///< "-map_metadata <input>"
    QString movflags;       ///< the muxer's "movflags" ("+faststart"); empty for none
    bool subtitlesOff = false; ///< "-sn": subtitle maps are left out, as the encoder does
    /// "-metadata key=value" in order; an empty value removes the tag.
    QList<QPair<QString, QString>> tags;
};
