#pragma once

#include <memory>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "MessageBoxWatcher.h"
#include "app/CCindervaleDlg.h"
#include "app/ConvertButton.h"
#include "app/SettingsStore.h"
#include "engine/batch/ConvertCommand.h"
#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "profiles/ProfileSession.h"
#include "sources/CVideoFileListBox.h"

/**
 * The main window as the program starts it, over settings of its own (an INI file in a
 * temporary folder) and a data folder of the test's choice, with a watcher that records and
 * answers every message box.
 */
class MainWindowRig final
{
public:
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<MessageBoxWatcher> boxes;
    std::unique_ptr<CCindervaleDlg> window;

    QString settingsPath() const { return dir.filePath(QStringLiteral("settings.ini")); }

    /// Starts the window. The settings file is written first when settingsText is given;
    /// otherwise the update check is off and the output folder is the rig's own folder.
    bool open(const QString &dataFolder = ProfileSession::defaultDataFolder(),
              const QByteArray &settingsText = {})
    {
        if (!settingsText.isEmpty()) {
            QFile file(settingsPath());
            if (!file.open(QIODevice::WriteOnly) || file.write(settingsText) != settingsText.size())
                return false;
        }
        settings = std::make_unique<SettingsStore>(settingsPath());
        settings->load();
        if (settingsText.isEmpty()) {
            settings->setUpdate(0);
            settings->setRecordDir(dir.path());
        }
        boxes = std::make_unique<MessageBoxWatcher>();
        window = std::make_unique<CCindervaleDlg>(*settings, dataFolder);
        window->setStopGraceMs(1000);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    void close()
    {
        if (!window)
            return;
        // A run still going is stopped the way a user stops it; its question is answered by
        // the watcher, on this thread, before the worker can be joined.
        if (window->runFlags().m_bConverting.load() != 0) {
            window->runFlags().m_bStopRequested = 1;
            QDeadlineTimer deadline(60000);
            while (window->runFlags().m_bConverting.load() != 0 && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        window->convertCommand().waitForRun();
        window.reset();
        boxes.reset();
    }

    ~MainWindowRig() { close(); }

    bool addFiles(const QStringList &paths)
    {
        QSignalSpy finished(list(), &CVideoFileListBox::addingFinished);
        list()->addSourceFiles(paths);
        return finished.wait(30000);
    }

    CVideoFileListBox *list() const { return window->sourceList(); }
    QLineEdit *outputBox() const
    {
        return ControlRegistry::find<QLineEdit>(window.get(), MainIds::OutputFolder);
    }
    ConvertButton *convertButton() const
    {
        return ControlRegistry::find<ConvertButton>(window.get(), MainIds::Convert);
    }
    QProgressBar *progress() const
    {
        return ControlRegistry::find<QProgressBar>(window.get(), MainIds::Progress);
    }

    /// What the window looks like when no run is going on.
    bool isIdle() const
    {
        return window->runFlags().m_bConverting.load() == 0 &&
               convertButton()->text() == ConvertButton::idleText() && !progress()->isVisible();
    }

    /// Presses Convert with the output folder given and waits for the run's closing box.
    bool convertInto(const QString &folder, int timeoutMs = 120000)
    {
        outputBox()->setText(folder);
        const int before = boxes->count();
        convertButton()->click();
        return boxes->waitForCount(before + 1, timeoutMs);
    }
};

/// A copy of the program's data folder, for a test to break.
inline bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}
