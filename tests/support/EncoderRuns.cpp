/*
 * Runs a list of commands with a limited number of processes at once, and converts frame rate
 * fractions. A slot covers a command and, if it succeeds, the ffprobe after it; when both are
 * over, the next command takes the slot. Signals drive this inside a local event loop, and results
 * go straight into the caller's Run objects, which must outlive the call.
 */
#include "EncoderRuns.h"

#include <functional>

#include <QEventLoop>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>

namespace EncoderRuns {

void runAll(const QList<Run *> &runs, int parallel, int deadlineMs)
{
    QEventLoop loop;
    qsizetype next = 0;
    int running = 0;
    std::function<void()> startNext;
    const auto finish = [&] {
        // The slot is given back before startNext so that it can be refilled; the loop ends once
        // nothing runs and nothing waits.
        --running;
        startNext();
        if (running == 0 && next >= runs.size())
            loop.quit();
    };
    const auto probe = [&](Run *run) {
        auto *process = new QProcess(&loop);
        process->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, &loop, [&, process, run] {
            run->probe = QJsonDocument::fromJson(process->readAllStandardOutput()).object();
            process->deleteLater();
            finish();
        });
        process->start(QStringLiteral("ffprobe"), {"-v", "error", "-print_format", "json",
                                                   "-show_format", "-show_streams", run->output});
    };
    startNext = [&] {
        while (running < parallel && next < runs.size()) {
            Run *run = runs[next++];
            auto *process = new QProcess(&loop);
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->setStandardInputFile(QProcess::nullDevice());
            QObject::connect(process, &QProcess::finished, &loop,
                             [&, process, run](int code, QProcess::ExitStatus status) {
                                 run->exitCode = status == QProcess::NormalExit ? code : -1;
                                 run->log = process->readAll().right(600);
                                 process->deleteLater();
                                 // The probe keeps the slot of its run, so running stays unchanged
                                 // here.
                                 if (run->exitCode == 0)
                                     probe(run);
                                 else
                                     finish();
                             });
            ++running;
            process->start(run->argv.first(), run->argv.mid(1));
        }
    };
    // Processes still going at the deadline are children of loop and are killed with it.
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    startNext();
    // An empty list starts nothing, and waiting would then last the whole deadline.
    if (running > 0)
        loop.exec();
}

double rateOf(const QString &fraction)
{
    // "30000/1001" gives about 29.97; a plain "25" has one part and gives 0.
    const QStringList parts = fraction.split(QLatin1Char('/'));
    if (parts.size() != 2 || parts[1].toDouble() == 0)
        return 0;
    return parts[0].toDouble() / parts[1].toDouble();
}

} // namespace EncoderRuns
