#include "sources/SourceFileScan.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "platform/FolderNames.h"
#include "sources/FolderBounds.h"
#include "sources/MediaFileCheck.h"
#include "sources/SourceFileTypes.h"

namespace {

/// Name order as file managers show it: letters whatever their case, runs of digits by their
/// value ("clip 2" before "clip 10"), whatever the locale (a collator of the "C" locale
/// would compare code points).
bool namedBefore(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Compared as numbers of any length: leading zeros off, then length, then digits.
            QStringView numberA = QStringView(a).sliced(i, endA - i);
            QStringView numberB = QStringView(b).sliced(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0'))
                numberA = numberA.sliced(1);
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0'))
                numberB = numberB.sliced(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        const QChar ca = a.at(i).toCaseFolded();
        const QChar cb = b.at(j).toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b; // names equal but for case: a fixed order still
}

class FolderReader
{
public:
    FolderReader(SourceFileScan::Result &result, const std::atomic<bool> *cancel)
        : m_result(result)
        , m_cancel(cancel)
    {
    }

    /// A folder given: the tree under it, and no link out of it.
    void readTree(const QString &root)
    {
        const FolderBounds bounds(root);
        if (!bounds.admitsRoot())
            return;
        m_bounds = &bounds;
        read(root);
        // Folders reached through links come after the tree itself, so that a folder that is
        // there under its own name is listed under it, and a link adds only what it alone
        // leads to.
        for (qsizetype i = 0; i < m_linkedFolders.size() && !cancelled(); ++i)
            read(m_linkedFolders.at(i));
        m_linkedFolders.clear();
        // So are files reached through links: one that is there under its own name is then
        // listed under that name, the link's name being the one a repeat leaves out.
        for (const QFileInfo &entry : std::as_const(m_linkedFiles))
            take(entry);
        m_linkedFiles.clear();
        m_bounds = nullptr;
    }

    void read(const QString &folder)
    {
        // A link back up the tree would otherwise be followed for ever.
        const QString identity = QFileInfo(folder).canonicalFilePath();
        if (identity.isEmpty() || m_visited.contains(identity))
            return;
        m_visited.insert(identity);

        QFileInfoList entries = QDir(folder).entryInfoList(
                QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
        std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return namedBefore(a.fileName(), b.fileName());
        });
        for (const QFileInfo &entry : std::as_const(entries)) {
            if (cancelled())
                return;
            if (!follows(entry))
                continue;
            if (entry.isDir() && m_bounds && entry.isSymLink())
                m_linkedFolders << entry.filePath();
            else if (entry.isDir())
                read(entry.filePath());
            else if (m_bounds && entry.isSymLink())
                m_linkedFiles << entry;
            else
                take(entry);
        }
        // The listing above never shows names that are not valid text; they are named to the
        // user instead (the videos among them, and folders, which may hold videos). Their
        // content cannot be read under such a name, so their own name tells what they are.
        for (const FolderNames::Unreadable &entry : FolderNames::unreadableEntries(folder)) {
            if (!entry.shownName.startsWith(QLatin1Char('.')) &&
                (entry.isFolder || SourceFileTypes::isMediaFileName(entry.shownName)))
                m_result.unreadable
                        << QDir::toNativeSeparators(QDir(folder).filePath(entry.shownName));
        }
    }

    bool cancelled() const { return m_cancel && m_cancel->load(); }

private:
    void take(const QFileInfo &entry)
    {
        if (cancelled())
            return;
        if (MediaFileCheck::isMediaFile(entry.filePath(), m_cancel))
            m_result.files << QDir::toNativeSeparators(entry.filePath());
        else if (!cancelled())
            m_result.notMedia << QDir::toNativeSeparators(entry.filePath());
    }

    bool follows(const QFileInfo &entry)
    {
        if (!m_bounds)
            return true;
        switch (m_bounds->judge(entry)) {
        case FolderBounds::Verdict::Take:
            return true;
        case FolderBounds::Verdict::Outside:
            ++m_result.linksLeftOut;
            return false;
        case FolderBounds::Verdict::Loop:   // its files are listed where they lie
        case FolderBounds::Verdict::System: // live files of the system, no media
            return false;
        }
        return false;
    }


    SourceFileScan::Result &m_result;
    const std::atomic<bool> *m_cancel;
    const FolderBounds *m_bounds = nullptr;
    QStringList m_linkedFolders;
    QFileInfoList m_linkedFiles;
    QSet<QString> m_visited;
};

} // namespace

SourceFileScan::SourceFileScan(const QStringList &paths, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
{
}

SourceFileScan::~SourceFileScan()
{
    m_cancel.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

bool SourceFileScan::holdsFolders(const QStringList &paths)
{
    return std::any_of(paths.cbegin(), paths.cend(),
                       [](const QString &path) { return QFileInfo(path).isDir(); });
}

bool SourceFileScan::isUnreadableName(const QString &path)
{
    // A name that really holds U+FFFD (valid UTF-8 for it) is found under that text.
    return path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path);
}

SourceFileScan::Result SourceFileScan::scan(const QStringList &paths,
                                            const std::atomic<bool> *cancel)
{
    Result result;
    FolderReader folders(result, cancel);
    for (const QString &path : paths) {
        if (folders.cancelled())
            break;
        if (isUnreadableName(path))
            result.unreadable << path;
        else if (QFileInfo(path).isDir())
            folders.readTree(path);
        else
            result.files << path;
    }
    return result;
}

void SourceFileScan::start()
{
    if (m_thread.joinable() || m_finished)
        return;
    m_thread = std::thread([this] {
        const Result result = scan(m_paths, &m_cancel);
        if (!m_cancel.load())
            QMetaObject::invokeMethod(
                    this, [this, result] { deliver(result); }, Qt::QueuedConnection);
    });
}

void SourceFileScan::cancel()
{
    if (m_finished)
        return;
    m_cancel.store(true);
    m_finished = true;
    Q_EMIT finished({}, true);
}

void SourceFileScan::deliver(const Result &result)
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished(result, false);
}
