#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class ProgramHome;
class QProcess;

/**
 * The Cindervale program started as a user starts it from a shell, for the tests that run it
 * whole: its path, a user of the test's own to run it as, and a run bounded in time.
 */
namespace ProgramRun {

/// The program beside the test executable.
QString program();

/// The user every run of this test process goes as unless told otherwise: the profiles,
/// settings and kept list of whoever runs the tests are never the program's.
ProgramHome &home();
/// home().environment().
QProcessEnvironment environment();

struct Run
{
    /// The exit code; -1 when the program crashed, could not start or ran out of time.
    int code = -1;
    QString out;
    QString err;
    bool timedOut = false;
};

constexpr int DefaultTimeoutMs = 120000;

/// Waits for a started process. Past timeoutMs it is killed and the test fails saying so,
/// with what it had written.
Run finish(QProcess &process, int timeoutMs = DefaultTimeoutMs);

/// Runs the program with arguments in environment (environment() when empty) and waits for
/// it as finish() does; in workingFolder when one is given.
Run run(const QStringList &arguments, int timeoutMs = DefaultTimeoutMs,
        const QProcessEnvironment &environment = {}, const QString &workingFolder = {});

} // namespace ProgramRun
