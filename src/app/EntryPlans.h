#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "engine/batch/ConversionHost.h"
#include "engine/batch/ConvertCommand.h"

class EntryList;

/**
 * What a run would do with each waiting entry as the options stand: copy or convert each
 * stream, and about how large the output will be ("will copy the picture, convert the
 * sound, about 14 MB"), so a user sees before converting what a run costs. The same plan
 * the run makes; nothing runs.
 */
namespace EntryPlans {

/// Writes the note of every entry of the list; clears them when the options cannot be used
/// (a typed value the run would refuse). An entry not probed yet gets no note.
void refresh(EntryList &list, ConvertCommand::Form &form,
             const ProfileStringsCopy &strings);
/// The same for the entries at these positions only (entries just probed).
void refresh(EntryList &list, ConvertCommand::Form &form, const ProfileStringsCopy &strings,
             const QList<int> &positions);

/// The settings a run would take from the form as it stands; none when the run would refuse them.
std::optional<ConversionSettings> settings(ConvertCommand::Form &form, const ProfileStringsCopy &strings);

} // namespace EntryPlans
