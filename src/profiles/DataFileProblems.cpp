/*
 * Turns file faults into messages, keeps them and passes them to the sink, if one is set.
 */
#include "profiles/DataFileProblems.h"

void DataFileProblems::report(const QString &path, const QString &detail)
{
    if (m_reportedFiles.contains(path))
        return;
    // Recorded before the sink runs, so a repeated report from inside it is dropped.
    m_reportedFiles.insert(path);
    const QString message = compose(path, detail);
    m_messages.append(message);
    if (m_sink)
        m_sink(message);
}

QString DataFileProblems::compose(const QString &path, const QString &detail)
{
    return QStringLiteral("The data file \"%1\" %2. The profile options that depend on it "
                          "may be missing or incomplete; reinstalling the program restores "
                          "its data files.")
            .arg(path, detail);
}
