#pragma once

#include <optional>

#include <QString>

#include "engine/TrackChoice.h"
#include "engine/CutRange.h"
#include "sources/EntryStatus.h"
#include "sources/MediaInfo.h"

/// What the source list keeps for every added file, for the conversion and the preview.
struct SourceItem
{
    QString path;            ///< as the dialog or the drop delivered it, native separators
    int durationSeconds = 0; ///< from the probe; 0 when it was not learned
    /// Everything the probe learnt (without the thumbnail, which the list keeps apart): what
    /// a run needs to plan the file's conversion.
    MediaInfo info;
    /// What has become of the entry; kept with the list across starts.
    EntryStatus status;
    /// What a run would do with it as the options stand (shown while it waits).
    QString planNote;
    /// The file was gone when the list was restored.
    bool missing = false;
    /// False while an entry brought back from a kept list waits for its probe: until then
    /// info and durationSeconds tell nothing.
    bool probed = true;
    /// The folder it was added from, whose tree its output keeps; empty when added on its own.
    QString addedFrom = {};
    /// The stretches of it to keep, joined in order; empty for all of it. Kept with the list.
    CutRangeList cuts;
    /// The sound and subtitle tracks the user chose for it; none: the profile's rule, else the
    /// defaults. Kept with the list.
    std::optional<TrackChoice> tracks;
};
