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
/// program (locks): the session's runtime folder, or one in the temporary folder.
QString runtimeFolder();

/// The file that swallows whatever is written to it ("/dev/null", "NUL").
QString nullDevice();

} // namespace PlatformPaths
