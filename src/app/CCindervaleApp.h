#pragma once

#include <QStringList>

class SettingsStore;

/**
 * The program's start and end: the settings are loaded once, the main window runs for the
 * whole interactive life of the program, and the settings are saved once when it has closed.
 */
class CCindervaleApp final
{
public:
    explicit CCindervaleApp(SettingsStore &settings);

    /// Runs the main window (with files to list first); returns the process's exit status.
    int InitInstance(const QStringList &filesToAdd = {});
    void ExitInstance();

private:
    SettingsStore &m_settings;
};
