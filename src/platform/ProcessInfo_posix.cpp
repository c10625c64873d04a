#include "platform/ProcessInfo.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <QSysInfo>

namespace ProcessInfo {

namespace {

// The fields of /proc/<pid>/stat after the command name, which may itself hold blanks and
// parentheses: field 3 (the state) comes first.
QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    if (end < 0)
        return {};
    return text.mid(end + 2).split(' ');
}

} // namespace

qint64 currentPid()
{
    return qint64(::getpid());
}

bool isRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const QList<QByteArray> fields = statFields(pid);
    // Without /proc the signal's answer is all there is.
    if (fields.isEmpty())
        return true;
    const QByteArray state = fields.first();
    return state != "Z" && state != "X";
}

QString startMark(qint64 pid)
{
    // Field 22: the start time in clock ticks after the machine started.
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

QString hostName()
{
    return QSysInfo::machineHostName();
}

QString bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll().trimmed());
}

} // namespace ProcessInfo
