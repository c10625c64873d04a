#pragma once

#include <optional>

#include <QString>

#include "engine/TrackChoice.h"
#include "engine/CutRange.h"
#include "entries/EntryStatus.h"

/// One entry of a list kept from an earlier start: the file's name and the state it had.
struct KeptEntry
{
    QString path;
    EntryStatus status;
    /// The stretches of it to keep; empty for all of it.
    CutRangeList cuts = {};
    /// The tracks chosen for it; none when it follows the profile's rule.
    std::optional<TrackChoice> tracks = {};

    friend bool operator==(const KeptEntry &, const KeptEntry &) = default;
};
