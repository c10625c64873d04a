#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/SourceFacts.h"
#include "engine/TrackChoice.h"
#include "engine/CopyCutFacts.h"
#include "engine/CutRange.h"

/// One entry of the source list as a run sees it.
struct BatchSource
{
    QString path;
    int durationSeconds = 0;
    /// What the probe learnt of it when it was added (unknown when it learnt nothing).
    SourceFacts facts = {};
    /// The folder it was added from, whose tree the outputs keep; empty for a file added on its own.
    QString addedFrom = {};
    /// The stretches to keep, joined in order; empty for the whole source. With a cut,
    /// durationSeconds is the length of the ranges, which is what the output lasts.
    CutRangeList cuts = {};
    /// The entry's own choice of tracks; none: the run's (a saved profile's rule, or the
    /// defaults).
    std::optional<TrackChoice> tracks = {};
    /// Where the cut's picture can be copied (CopyCutProbe); not joinable when unknown.
    CopyCutFacts copyCut = {};
};

/// How one entry of a run ended.
struct EntryOutcome
{
    /// Skipped: left alone, its output already done or being written by another process.
    enum class State { Converted, Failed, Stopped, Skipped };
    State state = State::Failed;
    QString sourcePath;
    QString outputPath;    ///< where the output is (Converted, or a kept partial file)
    qint64 outputBytes = 0;
    QString reason;        ///< Failed: why, in plain words
    QString note;          ///< Converted, but worth saying (a source shorter than it claimed)
    SourceFacts output;    ///< the output as read back
    /// Converted: how the output read back differs from what the profile asks ("level 5.1
    /// is above 4.1"); empty when it fits every limit checked.
    QStringList misfits;
    bool copiedVideo = false;
    bool copiedAudio = false;
};
