#pragma once

#include <optional>

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "engine/CopyCutFacts.h"
#include "engine/CutRange.h"
#include "engine/plan/StreamCopyCommand.h"
#include "engine/plan/StreamValues.h"
#include "engine/tracks/TrackPlan.h"

/// One run of the encoder within the conversion of a source.
struct EncodeStep
{
    enum class Kind {
        Encode, ///< the encoder makes the file, or a first pass's log
        Copy,   ///< the source's streams copied in process; the arguments the encoder's way
        Join,   ///< the work files the steps before made, joined; in process when `copy` is set
    };
    QStringList arguments;      ///< argv; [0] is the encoder
    QString displayText;        ///< the same command as a user reads it
    double progressShare = 1.0; ///< this step's part of the entry's progress bar
    bool writesOutput = true;   ///< a first pass writes only its log
    /// Starts together with the step after it: neither reads what the other writes.
    bool runsWithNext = false;
    /// The same run as a copy of streams the program makes in process; the arguments are then
    /// the encoder's way to the same file, taken when the copy cannot be made.
    std::optional<StreamCopyCommand> copy = std::nullopt;
    Kind kind = Kind::Encode;
};

/**
 * What becomes of one kind of the source's streams in the output, as values: the encoder and
 * its options, the filters, the rates. The renderer alone makes them words. A stream carries its
 * codec options whatever its action, since the encoder has always been given the profile's
 * words, and ignores those for a stream the source does not have.
 */
struct StreamPlan
{
    enum class Kind { Video, Audio };
    enum class Action {
        Copy,    ///< taken over as it is
        Convert, ///< encoded with the values below
        Drop,    ///< not in the output: the profile keeps none, or the source has none
    };

    Kind kind = Kind::Video;
    /// Which of the source's streams of this kind it is made from: 0 for the first; -1 when the
    /// source has none, or nothing is known of it (the encoder then takes what it finds).
    int sourceStream = -1;
    Action action = Action::Drop;
    /// Why it is dropped, or why it is converted rather than copied, in plain words.
    QString reason;

    CodecChoice codec;   ///< the encoder and its options, or a copy's ("copy", "-movflags …")
    FilterChain filters; ///< in order; one argument when laid out
    QSize size;          ///< an exact picture size the encoder is told; invalid for none
    /// The stored size of the picture the encoder makes, as the size option and filters above
    /// decide it; invalid when the source's size is not known (or the stream is not encoded).
    QSize pictureSize;
    RateChoice rate;
    FrameRateRule frameRate;
    QList<CodecOption> tags; ///< what labels the output: colour tags
    int sampleRate = 0;      ///< Hz; 0: the codec's own

    /// Encodes a stream the source has (not one it lacks, nor one nothing is known of).
    bool convertsSourceStream() const { return action == Action::Convert && sourceStream >= 0; }
};

/// The file written: what the encoder calls its container.
struct ContainerPlan
{
    QString muxer; ///< "mp4", "matroska"
};

/// A size target's two passes over the picture: the first only learns (its log), the second
/// writes the file at the rate that fits.
struct PassPlan
{
    bool twoPasses = false;
    double firstShare = 0.4; ///< the first pass's part of the progress bar
    QString logPrefix;       ///< where the passes keep their log
};

/**
 * What to run for one source, as data: per output stream where it comes from and what
 * happens to it, the container, the passes, and the files. Built by the planner's stages and
 * rendered into `steps`, which is what the runner carries out and --print-commands prints; the
 * list's note and the size estimate read the same plan.
 */
struct EncodePlan
{
    QString encoder; ///< the encoder's path
    QString sourcePath;
    QString workPath; ///< what the encoder writes
    QList<StreamPlan> streams;
    ContainerPlan container;
    PassPlan passes;
    /// A size target: the output must not be larger (bytes); 0 for none.
    qint64 sizeLimitBytes = 0;
    int videoKbps = 0; ///< the rate a size target led to
    int soundKbps = 0; ///< the sound's rate under a size target (copied sound: the source's)
    bool toneMaps = false;
    /// Set when nothing can be run for this source; the reason in plain words.
    QString problem;

    /// Which tracks and tags the output carries, and what it cannot hold.
    TrackPlan tracks;

    /// The rendered encoder runs; empty when there is a problem.
    QList<EncodeStep> steps;

    /// The first stream of a kind; null when there is none.
    const StreamPlan *first(StreamPlan::Kind kind) const;
    StreamPlan *first(StreamPlan::Kind kind);
    bool copiesVideo() const;
    bool copiesAudio() const;

    /// The ranges kept, within the source's length; empty for the whole source.
    CutRangeList cuts;
    /// A cut whose picture is copied between keyframes, with the stretches on either side
    /// encoded to match: joinable when that is the plan.
    CopyCutFacts copyCut;
    /// How the stretches at its ends are encoded: the source's own encoder options, as values.
    CodecChoice stretchCodec;
    /// Where those files go: a path prefix in the run's own folder (the passes' log prefix).
    QString workPrefix;
    /// The files the steps make on the way and the last one joins: gone with the run's folder.
    QStringList workFiles;
};
