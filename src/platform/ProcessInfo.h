#pragma once

#include <QString>

/**
 * Facts about processes and the machine, for telling whether the owner of a claim left by
 * another copy of the program still runs.
 */
namespace ProcessInfo {

qint64 currentPid();

/// Whether a process of that id runs now, whoever's it is (one that has ended but is not yet
/// reaped does not run).
bool isRunning(qint64 pid);

/// A mark of when the process started, which a later process given the same id does not
/// share; empty when the system does not say.
QString startMark(qint64 pid);

/// The machine's name on the network.
QString hostName();

/// Different after every start of the machine; empty when the system does not say.
QString bootId();

} // namespace ProcessInfo
