#pragma once

#include <QString>

#include "profiles/ProfileSession.h"

/// What the Convert command would say of text in one of the seven boxes: the message for an
/// empty box or for a value its parsers refuse; empty when Convert takes it. Profiles of the
/// user's own are checked with it, so none is saved or applied that Convert would refuse.
QString userProfileValueProblem(ProfileSession::Option option, const QString &text);
