#pragma once

#include "engine/measure/EntryMeasurement.h"

/**
 * The black bars of a source's picture, measured over its whole length: a few frames at each
 * of two dozen points, looked at in process. What it finds is the crop box of every plan made
 * for the entry after it ("crop: 1920x800, bars 140/140"); a source it cannot read is planned
 * as if nobody had looked. A fraction of the conversion's time: a ten-minute 1080p film in
 * about a second (bench/crop.sh).
 */
class BarMeasurement final : public EntryMeasurement
{
public:
    Measured measure(const BatchSource &source, RunFlags &flags) override;
};
