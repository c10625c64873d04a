#include <QApplication>
#include <QLabel>

#include "app/CommandLineMode.h"
#include "app/SettingsStore.h"

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!CommandLineMode::wantsWindow(arguments)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(CV_VERSION));
        return CommandLineMode::run(QCoreApplication::arguments());
    }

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
