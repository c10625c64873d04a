#pragma once

#include <QChar>
#include <QString>

/// Where the program and its companions live, in the notation of the running system.
namespace PlatformPaths {

/// The folder of the running executable, native separators, no trailing separator.
QString programFolder();

/// The separator of the running system ('/' here, '\' on Windows).
QChar separator();

/// The file name of the encoder in the program folder ("vc", or "vc.exe" on Windows).
QString encoderFileName();

/// folder + separator + name, joined as they are (no normalisation of either part).
QString join(const QString &folder, const QString &name);

/// The part of a path after its last separator; the whole path when it has none.
/// Windows also accepts '/', so both count there.
QString fileName(const QString &path);

/// A folder of this user's own for short-lived files shared between running copies of the
/// program (locks, sockets): the session's runtime folder, or one made in the temporary
/// folder, either only when it is this user's and no one else's (not a link, owned by the
/// user, closed to others). Empty when none checks out: then there is no place that other
/// users cannot reach.
QString runtimeFolder();

/// Renames a file that cannot be read out of the way, to the first free name of
/// "<path>.broken", "<path>.broken2", ... (an earlier one is never replaced). The new name;
/// empty when the file could not be renamed.
QString putAside(const QString &path);

/// The file that swallows whatever is written to it ("/dev/null", "NUL").
QString nullDevice();

} // namespace PlatformPaths
