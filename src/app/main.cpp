#include <QApplication>
#include <QLabel>

#include "app/SettingsStore.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SettingsStore settings;
    settings.load();
    QLabel window(QStringLiteral("Cindervale"));
    window.resize(400, 200);
    window.show();
    const int rc = app.exec();
    settings.save();
    return rc;
}
