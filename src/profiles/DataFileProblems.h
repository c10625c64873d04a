#pragma once

#include <functional>

#include <QSet>
#include <QString>
#include <QStringList>

/**
 * Faults found in the data files. The readers still answer "not found" or false as
 * before; this only makes sure the user hears about a broken file, once per file, with
 * the file named, instead of facing empty option lists in silence. The message goes to a
 * sink that the window shows in a message box (and a command line prints).
 */
class DataFileProblems final
{
public:
    using Sink = std::function<void(const QString &message)>;

    void setSink(Sink sink) { m_sink = std::move(sink); }

    /// A fault of the file at path; detail completes "The data file "<path>" ...".
    /// Only the first fault of each file is handed on.
    void report(const QString &path, const QString &detail);

    /// Every message handed on so far, oldest first.
    QStringList messages() const { return m_messages; }

    static QString compose(const QString &path, const QString &detail);

private:
    Sink m_sink;
    QSet<QString> m_reportedFiles;
    QStringList m_messages;
};
