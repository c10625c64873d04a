#pragma once

#include <QString>

#include "engine/ConvertCommand.h"

class ProfileSession;

/// The text of the option box the Convert command asks for, as the profile session shows it.
QString convertOptionText(const ProfileSession &session, ConvertCommand::Option option);
