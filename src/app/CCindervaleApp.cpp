#include "app/CCindervaleApp.h"

#include "app/CCindervaleDlg.h"
#include "entries/kept/ListFile.h"
#include "app/OneWindow.h"
#include "app/SettingsStore.h"
#include "app/WindowShutdown.h"
#include "platform/PlatformPaths.h"
#include "platform/WindowHandover.h"
#include "sources/CVideoFileListBox.h"

CCindervaleApp::CCindervaleApp(SettingsStore &settings)
    : m_settings(settings)
{
}

int CCindervaleApp::InitInstance(const QStringList &filesToAdd, WindowHandover *handover)
{
    m_settings.load();
    // Without its own folder the program finds neither its encoder nor its data.
    if (PlatformPaths::programFolder().isEmpty())
        return 1;
    {
        CCindervaleDlg window(m_settings);
        // Being ended from outside is a stop that asks nothing, then an ordinary close.
        WindowShutdown shutdown(window, window.runFlags());
        // The list of the last session comes back first; files named at start join it.
        window.keepList(ListFile::defaultPath(), m_settings.keepList());
        if (handover)
            OneWindow::receiveInto(*handover, window);
        window.show();
        if (!filesToAdd.isEmpty())
            window.sourceList()->addSourceFiles(filesToAdd);
        window.exec();
        // The list has been written for the last time: a later start may keep it now.
        if (handover)
            handover->release();
    }
    ExitInstance();
    return 0;
}

void CCindervaleApp::ExitInstance()
{
    m_settings.save();
}
