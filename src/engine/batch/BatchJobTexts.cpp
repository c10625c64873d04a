// What a run tells the user at its end and when it is stopped: kept apart from the run itself,
// since the window, the command line and the tests quote them.
#include "engine/batch/BatchJob.h"

QString BatchJob::cancelQuestion()
{
    return QStringLiteral("Converting canceled. Delete the partial converting file?");
}

QString BatchJob::finishingText(int files)
{
    return files > 1 ? QStringLiteral("Finishing the partial files\u2026")
                     : QStringLiteral("Finishing the partial file\u2026");
}

QString BatchJob::completedMessage()
{
    return QStringLiteral("Converting completed.");
}

QString BatchJob::failureReport(const QList<Failure> &failures, const QList<Failure> &notes)
{
    QString text = failures.size() == 1
                           ? QStringLiteral("Converting finished, but 1 file could not be converted:\n")
                           : QStringLiteral("Converting finished, but %1 files could not be converted:\n")
                                     .arg(failures.size());
    for (const Failure &f : failures)
        text += QStringLiteral("\n%1: %2").arg(f.fileName, f.reason);
    if (!notes.isEmpty()) {
        text += QStringLiteral("\n\nConverted, but worth a look:\n");
        for (const Failure &n : notes)
            text += QStringLiteral("\n%1: %2").arg(n.fileName, n.reason);
    }
    return text;
}

QString BatchJob::completedReport(const QList<Failure> &notes)
{
    QString text = completedMessage();
    if (!notes.isEmpty()) {
        text += QStringLiteral("\n\nWorth a look:\n");
        for (const Failure &n : notes)
            text += QStringLiteral("\n%1: %2").arg(n.fileName, n.reason);
    }
    return text;
}
