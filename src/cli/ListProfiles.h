#pragma once

/// --list-profiles: the program's profiles (number, name, type, output format), then the
/// user's own, each with the profile it was made from or why it cannot be used. Returns the
/// exit status.
int listProfiles();
