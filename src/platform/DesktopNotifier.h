#pragma once

#include <QString>

/**
 * A note on the desktop (freedesktop notifications over the session bus). Where no session
 * bus or no notification service runs, nothing is shown and nothing fails: the note is a
 * courtesy, never the only place something is said.
 */
namespace DesktopNotifier {

/// True when a notification service took the note.
bool notify(const QString &summary, const QString &body);

} // namespace DesktopNotifier
