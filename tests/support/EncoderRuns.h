#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

/**
 * Many encoder runs of a test, a few at a time (the machines have two cores), each followed
 * by ffprobe on its output; the probes run in the pool too, so they cost no extra wall time.
 */
namespace EncoderRuns {

struct Run
{
    QStringList argv;  ///< [0] is the program
    QString output;    ///< the file to probe when the run succeeds
    int exitCode = -2; ///< -2: not run; -1: crashed or did not finish
    QByteArray log;    ///< the last lines of its output, which say why a run failed
    QJsonObject probe; ///< ffprobe -show_format -show_streams of the output
};

/// Runs every run in turn, parallel at a time, until all are done or deadlineMs passed.
void runAll(const QList<Run *> &runs, int parallel, int deadlineMs);

/// "30000/1001" as a number; 0 for "0/0" and anything that is no fraction.
double rateOf(const QString &fraction);

} // namespace EncoderRuns
