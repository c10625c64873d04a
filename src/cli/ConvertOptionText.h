#pragma once

#include <QString>

#include "engine/batch/ConvertCommand.h"

class ProfileSession;

/// The text of the option box the Convert command asks for, as the profile session shows it.
/// A bare number typed into a bit-rate box whose values are sizes ("25 MB") is a size too.
QString convertOptionText(const ProfileSession &session, ConvertCommand::Option option);
