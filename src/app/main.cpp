#include <cstdio>

#include <QApplication>

#include "app/CCindervaleApp.h"
#include "cli/CommandLineMode.h"
#include "entries/kept/ListFile.h"
#include "app/OneWindow.h"
#include "app/SettingsStore.h"
#include "platform/DisplayCheck.h"
#include "platform/WindowHandover.h"

int main(int argc, char *argv[])
{
    // Qt 6.4's FFmpeg media backend crashes without a sound device; GStreamer plays anywhere.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!CommandLineMode::wantsWindow(arguments)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(CV_VERSION));
        return CommandLineMode::run(QCoreApplication::arguments());
    }

    if (!displayAvailable()) {
        std::fprintf(stderr, "Cindervale needs a display. Without one, start it under a virtual "
                             "display:  xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(CV_VERSION));
    // The desktop matches the window with its entry (name, icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("cindervale"));
    const QStringList files = CommandLineMode::filesForWindow(arguments);
    // One window per user: a window already running takes the files instead.
    WindowHandover handover(ListFile::defaultPath());
    if (const std::optional<int> status = OneWindow::handToRunningWindow(handover, files))
        return *status;
    SettingsStore settings;
    CCindervaleApp program(settings);
    return program.InitInstance(files, &handover);
}
