// The program as it starts with its window and files on its command line, with a user who
// presses Convert once the files are listed: a process of its own, for tests that end the
// program from outside while a run goes on (the window has no other way to start one
// without a mouse).
//
//   cv_window_convert SETTINGS.ini OUTPUT-FOLDER PROFILE RESOLUTION SOURCE...
//
// The settings file is written first (output folder, no update check); the profile is
// picked and the resolution typed before the press. Prints "converting" once the run is
// on its way (else "no run started"); exits as the program does.
#include <cstdio>

#include <QApplication>
#include <QTimer>

#include "app/CCindervaleApp.h"
#include "app/CCindervaleDlg.h"
#include "app/SettingsStore.h"
#include "engine/batch/ConvertCommand.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"
#include "sources/CVideoFileListBox.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: %s SETTINGS.ini OUTPUT-FOLDER PROFILE RESOLUTION SOURCE...\n", argv[0]);
        return 2;
    }
    const QString folder = args.at(2);
    const int profile = ProfileNames::find(args.at(3));
    const QString resolution = args.at(4);
    const QStringList sources = args.mid(5);
    {
        SettingsStore first(args.at(1));
        first.load();
        first.setUpdate(0);
        first.setRecordDir(folder);
        first.save();
    }

    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<CCindervaleDlg *>(widget);
            if (!window || window->sourceList()->entryCount() < sources.size())
                continue;
            press.stop();
            window->OnProfileSelected(profile);
            window->profiles().typeText(ProfileSession::Option::Resolution, resolution);
            // Typed, so the run stays long whatever rate the profile would keep.
            window->profiles().typeText(ProfileSession::Option::FrameRate, QStringLiteral("30"));
            window->OnConvert();
            // Either way said, so that a test waiting for the run learns why none came.
            std::printf(window->runFlags().m_bConverting.load() != 0 ? "converting\n"
                                                                     : "no run started\n");
            std::fflush(stdout);
            return;
        }
    });
    press.start();

    SettingsStore settings(args.at(1));
    CCindervaleApp program(settings);
    return program.InitInstance(sources);
}
