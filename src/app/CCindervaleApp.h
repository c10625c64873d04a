#pragma once

#include <QStringList>

class SettingsStore;
class WindowHandover;

/**
 * The program's start and end: the settings are loaded once, the main window runs for the
 * whole interactive life of the program, and the settings are saved once when it has closed.
 */
class CCindervaleApp final
{
public:
    explicit CCindervaleApp(SettingsStore &settings);

    /// Runs the main window (with files to list first); returns the process's exit status.
    /// With a handover whose place this process holds, the window takes the files of later
    /// starts, and gives the place up as it closes.
    int InitInstance(const QStringList &filesToAdd = {}, WindowHandover *handover = nullptr);
    void ExitInstance();

private:
    SettingsStore &m_settings;
};
