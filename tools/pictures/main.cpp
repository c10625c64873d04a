// cv_render_pictures <pictures.txt> <output folder>
//
// Renders every picture listed in pictures.txt (drawings are found beside the list) and
// writes <output folder>/<name>.png, and the same picture at twice its size as
// <name>@2x.png for screens of twice the density. Exits non-zero on the first picture it
// cannot make, so a broken drawing never leaves a half-updated set unnoticed.

#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include "PictureJob.h"
#include "PictureRenderer.h"

int main(int argc, char *argv[])
{
    // Text in the drawings needs the font database, hence a GUI application, but never a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);

    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: cv_render_pictures <pictures.txt> <output folder>\n";
        return 2;
    }

    QString error;
    const QList<PictureJob> jobs = PictureJob::readList(args.at(1), &error);
    if (jobs.isEmpty()) {
        err << error << '\n';
        return 1;
    }

    PictureRenderer renderer(QFileInfo(args.at(1)).absolutePath());
    for (const PictureJob &job : jobs) {
        for (const int scale : {1, 2}) {
            PictureJob scaled = job;
            scaled.outputSize = job.outputSize * scale;
            const QImage picture = renderer.render(scaled, &error);
            if (picture.isNull()) {
                err << args.at(1) << ':' << job.lineNumber << ": " << error << '\n';
                return 1;
            }
            const QString target = args.at(2) + QLatin1Char('/') + job.name +
                                   (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) +
                                   QLatin1String(".png");
            if (!picture.save(target, "PNG")) {
                err << target << ": cannot write\n";
                return 1;
            }
            out << target << ' ' << picture.width() << 'x' << picture.height()
                << (picture.hasAlphaChannel() ? " rgba" : " rgb") << '\n';
        }
    }
    return 0;
}
