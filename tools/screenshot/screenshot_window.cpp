// Opens the main window in a given state for the screenshots in docs/: files listed, an
// entry selected, a theme applied, a profile picked, the preview playing. Run it under a
// virtual display and take the picture from the X server (video widgets draw nothing
// into QWidget::grab):
//   xvfb-run -a -s "-screen 0 900x600x24" bash -c \
//     'cv_screenshot_window --hue 32 --satu 88 --play 1 a.mp4 b.mkv & sleep 8; import -window root shot.png'
// With --gallery the profile gallery's drop-down is open (docs/gallery-today.png):
//   ... 'cv_screenshot_window --profile 31 --gallery & sleep 5; import -window root shot.png'
// With --page the option sheet shows that tab ("Tracks": docs/tracks.png, tools/screenshot/tracks.sh).
#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTimer>

#include "app/CCindervaleDlg.h"
#include "profiles/OptionSheet.h"
#include "app/SettingsStore.h"
#include "profiles/ProfileGallery.h"
#include "profiles/ProfileSession.h"
#include "skin/VisualManager.h"
#include "sources/CVideoFileListBox.h"
#include "preview/PreviewPane.h"

int main(int argc, char *argv[])
{
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption hue("hue", "Theme hue.", "N", "32");
    const QCommandLineOption satu("satu", "Theme saturation setting.", "N", "88");
    const QCommandLineOption select("select", "Entry to select.", "N", "-1");
    const QCommandLineOption play("play", "Entry to preview.", "N", "-1");
    const QCommandLineOption profile("profile", "Profile to pick.", "N", "-1");
    const QCommandLineOption output("output", "Output folder shown.", "DIR", QString());
    const QCommandLineOption gallery("gallery", "Open the profile gallery's drop-down.");
    const QCommandLineOption page("page", "The option page on show.", "CAPTION", QString());
    const QCommandLineOption size("size", "The window's size.", "WxH", QString());
    parser.addOptions({hue, satu, select, play, profile, output, gallery, page, size});
    parser.addPositionalArgument("FILE", "Files to list.");
    parser.process(app);

    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    settings.load();
    settings.setUpdate(0);
    settings.setHue(parser.value(hue).toInt());
    settings.setSaturation(parser.value(satu).toInt());
    if (parser.isSet(output))
        settings.setRecordDir(parser.value(output));
    CCindervaleDlg window(settings);
    window.move(20, 20);
    if (const QStringList wh = parser.value(size).split(QLatin1Char('x')); wh.size() == 2)
        window.resize(wh.at(0).toInt(), wh.at(1).toInt());
    window.show();
    for (const QString &file : parser.positionalArguments())
        window.sourceList()->AddSourceFile(file);
    if (parser.value(profile).toInt() >= 0) {
        const int number = parser.value(profile).toInt();
        window.OnProfileSelected(number);
        // As a pick in the gallery leaves it: the item marked too.
        if (auto *chooser = window.findChild<ProfileGallery *>())
            chooser->setSelectedItem(number);
    }
    if (parser.value(play).toInt() >= 0) {
        window.sourceList()->selectEntry(parser.value(play).toInt());
        window.preview().onListDoubleClicked(parser.value(play).toInt());
    }
    if (parser.value(select).toInt() >= 0)
        window.sourceList()->selectEntry(parser.value(select).toInt());
    if (parser.isSet(page)) {
        QTabWidget *sheet = window.optionSheet();
        for (int i = 0; i < sheet->count(); ++i) {
            if (sheet->tabText(i) == parser.value(page))
                sheet->setCurrentIndex(i);
        }
    }
    if (parser.isSet(gallery)) {
        // Once the window is on the screen, so the drop-down opens over the gallery's row.
        QTimer::singleShot(500, &window, [&window] {
            if (auto *chooser = window.findChild<ProfileGallery *>())
                chooser->openDropDown();
        });
    }
    return app.exec();
}
