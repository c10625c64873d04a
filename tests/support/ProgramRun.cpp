/*
 * Starts the tested program as a child process and collects its exit code and output. run() picks
 * the environment and folder and starts it; finish() then waits, reads both channels and records a
 * test failure when time runs out or the start failed.
 */
#include "ProgramRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "ProgramHome.h"

namespace ProgramRun {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Cindervale");
}

ProgramHome &home()
{
    // Made on the first call and kept until the process exits, so what one run saves there the
    // next one finds.
    static ProgramHome home;
    return home;
}

QProcessEnvironment environment()
{
    return home().environment();
}

Run finish(QProcess &process, int timeoutMs)
{
    Run run;
    if (!process.waitForFinished(timeoutMs)) {
        // waitForFinished() also returns false for a process that never started; the state, read
        // before kill(), tells the two apart.
        const bool wasRunning = process.state() != QProcess::NotRunning;
        process.kill();
        process.waitForFinished();
        run.timedOut = wasRunning;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        const QString why = wasRunning
                ? QStringLiteral("%1 %2 still ran after %3 ms and was killed")
                          .arg(process.program(), process.arguments().join(QLatin1Char(' ')))
                          .arg(timeoutMs)
                : QStringLiteral("%1 did not run: %2").arg(process.program(), process.errorString());
        // qFail() records the failure but does not leave this function, so the caller still gets a
        // Run, with code at -1.
        QTest::qFail(qPrintable(why + QStringLiteral("\n") + run.out + run.err), __FILE__, __LINE__);
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

Run run(const QStringList &arguments, int timeoutMs, const QProcessEnvironment &environment,
        const QString &workingFolder)
{
    QProcess process;
    process.setProcessEnvironment(environment.isEmpty() ? ProgramRun::environment() : environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program(), arguments);
    return finish(process, timeoutMs);
}

} // namespace ProgramRun
