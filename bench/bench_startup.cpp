// Time from the start of the process to the main window's first paint, as the program
// starts: settings, window, profile 0, theme. Prints the milliseconds and exits; run it
// several times through bench/startup.sh, which prints the median.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/CCindervaleDlg.h"
#include "app/SettingsStore.h"

namespace {

// Milliseconds since this process was started, from the kernel's own start stamp.
double processAgeMs()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field; // field 22 is the start time in clock ticks after boot
    const double startMs = std::stod(field) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

class FirstPaint final : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(qApp, [] {
                std::printf("%.1f\n", processAgeMs());
                QCoreApplication::exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    const double atMain = processAgeMs();
    QApplication app(argc, argv);
    const double atApplication = processAgeMs();
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    settings.load();
    settings.setUpdate(0);
    CCindervaleDlg window(settings);
    if (qEnvironmentVariableIsSet("CV_BENCH_PHASES"))
        std::fprintf(stderr, "main %.1f, application %.1f, window built %.1f\n", atMain,
                     atApplication, processAgeMs());
    FirstPaint filter;
    window.installEventFilter(&filter);
    window.show();
    return app.exec();
}
