#pragma once

#include <memory>
#include <optional>

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include "engine/batch/ConversionHost.h"
#include "engine/LibraryChoices.h"
#include "engine/batch/RunReport.h"
#include "engine/outputs/ShardChoice.h"

class QCommandLineParser;

/**
 * The command line's options for whole libraries: folders given as arguments keep their tree
 * (--keep-folders), names from a pattern (--name), outputs already done left alone
 * (--skip-done), one share of the list (--shard K/N), a JSON line per file (--report) and what
 * becomes of a file of someone else's at an output's name (--existing).
 */
class LibraryCommandLine final
{
public:
    LibraryCommandLine();
    ~LibraryCommandLine();

    void addTo(QCommandLineParser &parser) const;
    /// Reads the options once parsed; the usage problem in words, empty when they are fine.
    QString read(const QCommandLineParser &parser);

    /// The FILE arguments as files, each with the folder it was given under: with
    /// --keep-folders a folder stands for the video and sound files inside it at every level,
    /// and no link that leads out of it is followed (how many were not, in linksLeftOut). A
    /// file given twice (under any name) is taken once; note tells how many files were given
    /// again and how many files of the folders were left out as no video.
    QList<BatchSource> expand(const QStringList &arguments, QString *note = nullptr,
                              int *linksLeftOut = nullptr) const;
    /// The entries of this process's share (all of them without --shard), in the list's order.
    QList<BatchSource> share(const QList<BatchSource> &all) const;
    std::optional<ShardChoice> shard() const { return m_shard; }

    LibraryChoices choices(const QString &profileName) const;
    ExistingChoice existing() const { return m_existing; }

    /// Opens the report file when one is asked for; false with the reason when it cannot be
    /// written. Null without --report.
    bool openReport(QString *problem);
    RunReport *report() const { return m_report.get(); }

private:
    QCommandLineOption m_keepFolders;
    QCommandLineOption m_name;
    QCommandLineOption m_skipDone;
    QCommandLineOption m_shardOption;
    QCommandLineOption m_reportOption;
    QCommandLineOption m_existingOption;

    bool m_keep = false;
    bool m_skip = false;
    QString m_pattern;
    std::optional<ShardChoice> m_shard;
    QString m_reportPath;
    ExistingChoice m_existing = ExistingChoice::KeepBoth;
    std::unique_ptr<RunReport> m_report;
};
