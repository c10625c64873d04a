#include "ProgramHome.h"

#include <QDir>
#include <QFile>

// Short names: the program makes local sockets in the runtime folder, and a socket's whole
// path must fit in 107 bytes.
ProgramHome::ProgramHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/home-XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    const QDir root(m_dir.path());
    m_valid = root.mkpath(QStringLiteral(".config")) && root.mkpath(QStringLiteral(".local/share")) &&
              root.mkpath(QStringLiteral(".cache")) && root.mkpath(QStringLiteral("run")) &&
              root.mkpath(QStringLiteral("tmp")) &&
              // Anything else and the program (and Qt) take the runtime folder for someone else's.
              QFile::setPermissions(runtimeFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
}

QString ProgramHome::configHome() const
{
    return m_dir.filePath(QStringLiteral(".config"));
}

QString ProgramHome::dataHome() const
{
    return m_dir.filePath(QStringLiteral(".local/share"));
}

QString ProgramHome::cacheHome() const
{
    return m_dir.filePath(QStringLiteral(".cache"));
}

QString ProgramHome::runtimeFolder() const
{
    return m_dir.filePath(QStringLiteral("run"));
}

QString ProgramHome::temporaryFolder() const
{
    return m_dir.filePath(QStringLiteral("tmp"));
}

QProcessEnvironment ProgramHome::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    env.insert(QStringLiteral("TMPDIR"), temporaryFolder());
    return env;
}
