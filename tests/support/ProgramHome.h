#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

/**
 * A user of the machine for the program a test starts: a home, settings, data, cache, a
 * runtime folder only the user may enter (0700) and a temporary folder, all under one
 * temporary folder of the test's own, gone with this object. Laid out as a real user's are
 * (.config, .local/share, .cache), so a test can name the files the program writes there.
 */
class ProgramHome final
{
    Q_DISABLE_COPY_MOVE(ProgramHome)

public:
    ProgramHome();

    /// False when the folders could not be made.
    bool isValid() const { return m_valid; }

    /// HOME; the other folders lie inside it.
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    QString configHome() const;
    QString dataHome() const;
    QString cacheHome() const;
    QString runtimeFolder() const;
    QString temporaryFolder() const;

    /// The test's own environment with HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
    /// XDG_RUNTIME_DIR and TMPDIR set to these folders.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
