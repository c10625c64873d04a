#pragma once

#include <optional>

#include <QString>

#include "engine/BatchSource.h"
#include "engine/ConversionSettings.h"
#include "entries/EntryStatus.h"

/**
 * One entry of the source list: the file as a run would take it (BatchSource: its path, what
 * the probe learnt, the folder it was added from, its cut and its tracks) and what the list
 * keeps beside it. Only EntryList gives out and changes entries.
 */
struct SourceItem
{
    /// The file as listed: durationSeconds is the whole file's length even when it is cut
    /// (forRun() gives the cut's). Path with native separators, as the dialog or the drop
    /// delivered it.
    BatchSource source;
    /// What has become of the entry; kept with the list across starts.
    EntryStatus status;
    /// What a run would do with it as the options stand (shown while it waits).
    QString planNote;
    /// The file was gone when the list was restored.
    bool missing = false;
    /// False while an entry brought back from a kept list waits for its probe: until then
    /// the facts and the duration tell nothing.
    bool probed = true;
    /// The profile and options of the entry's own, when it has them; none: the run's.
    std::optional<ConversionSettings> ownSettings = {};
    /// Given by the list it joins (from 0 up, again after the list is cleared), never reused
    /// while it is listed: what names the entry while positions move (a probe that comes back,
    /// a row of a view). -1 until it joins one.
    int id = -1;

    /// The entry for a plan: the file's size read now, as it may have grown since its probe.
    BatchSource forPlan() const;
    /// The entry as a run converts it: with a cut, lasting as long as its ranges do.
    BatchSource forRun() const;
};
