#pragma once

// The real program run as a user runs it from a shell, over folder trees of real clips, for
// the tests of whole libraries.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "ProgramRun.h"
#include "TestMedia.h"

namespace LibraryRig {

using ProgramRun::environment;
using ProgramRun::program;
using Run = ProgramRun::Run;

inline Run finish(QProcess &p, int timeoutMs = 300000)
{
    return ProgramRun::finish(p, timeoutMs);
}

inline Run runProgram(const QStringList &arguments, const QString &workingFolder = {})
{
    return ProgramRun::run(arguments, 300000, {}, workingFolder);
}

inline QString baseClip()
{
    return TestMedia::clip(QStringLiteral("library.mkv"), 1.0, QStringLiteral("160x120"),
                           QStringLiteral("25"), true, {"-c:v", "mpeg4", "-c:a", "mp2"});
}

// Copies of one clip at the relative paths given under root.
inline bool plant(const QString &root, const QStringList &relativePaths,
                  const QString &clip = baseClip())
{
    if (clip.isEmpty())
        return false;
    for (const QString &relative : relativePaths) {
        const QString path = QDir(root).filePath(relative);
        if (!QDir().mkpath(QFileInfo(path).path()) || !QFile::copy(clip, path))
            return false;
    }
    return true;
}

// Every file under a folder, relative to it, hidden ones (claims, work files) included.
inline QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

inline bool readsBack(const QString &path)
{
    const QJsonObject probe = TestMedia::probe(path);
    return !TestMedia::firstStream(probe, QStringLiteral("video")).isEmpty() &&
           probe.value(QStringLiteral("format"))
                           .toObject()
                           .value(QStringLiteral("duration"))
                           .toString()
                           .toDouble() > 0.5;
}

inline QList<QJsonObject> reportLines(const QString &path)
{
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

// source -> the outcomes every report gave it, in the order written.
inline QMap<QString, QStringList> outcomesBySource(const QList<QJsonObject> &lines)
{
    QMap<QString, QStringList> outcomes;
    for (const QJsonObject &line : lines)
        outcomes[line.value(QStringLiteral("source")).toString()]
                << line.value(QStringLiteral("outcome")).toString();
    return outcomes;
}

} // namespace LibraryRig
