#pragma once

#include <functional>

#include <QString>

#include "engine/BatchSource.h"
#include "engine/plan/PlanRequest.h"
#include "engine/run/RunFlags.h"

/// What one look at a source found. It is kept with the entry's conversion, and written into
/// every plan request made for the entry after it.
struct Measured
{
    QString name;  ///< what was looked at ("black bars", "loudness")
    QString found; ///< what it found, in plain words; empty when it found nothing to plan by
    /// A stop came while it looked: the entry is stopped before anything is planned.
    bool stopped = false;
    /// Writes what was found into a request (a crop box, a gain, a filter to deinterlace);
    /// none when the plan is made as if nobody had looked.
    std::function<void(PlanRequest &request)> feed;
};

/**
 * A look at an entry's source before its plan is made, whose result the plan is made from: its
 * black bars, its loudness, whether it is interlaced, how a sample of it encodes. It runs on the
 * entry's own thread (reading the source, or starting the encoder on a part of it), may take a
 * while, and gives up when the flags ask for a stop.
 */
class EntryMeasurement
{
public:
    virtual ~EntryMeasurement() = default;

    virtual Measured measure(const BatchSource &source, RunFlags &flags) = 0;
};
