/*
 * Picks output names clear of the run's sources and earlier choices and, when asked to claim, of
 * other running copies. isFree checks the source list and chosen names first and creates the claim
 * last, through take; take judges a claim in the way with stateOf and replaces a stale one through
 * takeOver. The first claim held starts a thread that keeps the held claims fresh until the object
 * ends. m_heldMutex guards m_held and m_ending alone, so calls that use the source lists or chosen
 * names must not overlap. setSources has to come before choosing, or no source is recognised.
 */
#include "engine/outputs/OutputClaims.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "engine/encoders/CommandLine.h"
#include "platform/PlatformPaths.h"
#include "platform/ProcessInfo.h"

namespace {

constexpr qsizetype MostNameBytes = 255;
constexpr qint64 MostClaimBytes = 4096;
// Taking a claim over is a few file operations; a takeover file older than this was left by
// a copy that ended in the middle of one.
constexpr qint64 TakeoverStaleMs = 60 * 1000;
// parse compares the first line with this text; a claim with any other first line counts as
// unreadable and is judged by its age alone.
const QByteArray ClaimHeader = QByteArrayLiteral("cindervale claim");

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The folder as its links resolve, so that two spellings of one folder give one key; a
// folder that is not there keeps its absolute spelling.
QString resolvedFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

// Only the folder is resolved, not the file name, so an output that is itself a link keeps its own
// key. A key put in again gives the same key while the folder stays as it is, which lets take and
// takeOver pass a key where an output path is expected.
QString keyOf(const QString &outputPath)
{
    const QFileInfo info(outputPath);
    return resolvedFolder(info.path()) + QLatin1Char('/') + info.fileName();
}

// base + tail, the base shortened until the name fits the file system's limit.
QString fittedName(QString base, const QString &tail)
{
    // The limit counts encoded bytes, not characters. A 250-letter ASCII name with its leading dot
    // and the 17 bytes of ".cindervale-claim" makes 268, so 13 letters go from the base and the
    // tail stays whole.
    while (!base.isEmpty() && QFile::encodeName(base + tail).size() > MostNameBytes) {
        base.chop(1);
        // Chopping the low half of a surrogate pair leaves a lone high half, which is no valid
        // character, so it goes too.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base + tail;
}

struct NameParts
{
    QString folder;
    QString base;
    QString extension; ///< with its dot; empty when the name has none
};

NameParts partsOf(const QString &outputPath)
{
    const QFileInfo info(outputPath);
    const QString name = info.fileName();
    // "film.tar.mkv" parts into "film.tar" and ".mkv". A dot at position 0 starts a hidden name,
    // not an extension: ".film" is all base.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    NameParts parts;
    parts.folder = info.path();
    parts.base = dot > 0 ? name.left(dot) : name;
    parts.extension = dot > 0 ? name.mid(dot) : QString();
    return parts;
}

// Draws from the system's generator, so copies started at the same moment share no seed.
// bounded(36) gives 0 to 35, the indexes of the 36 characters without the closing null.
QString randomWord(int letters)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString word;
    for (int i = 0; i < letters; ++i)
        word += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return word;
}

// A hidden name of the program's own beside an output, in the folder as its links resolve.
QString hiddenBeside(const QString &outputPath, const QString &suffix)
{
    const QFileInfo info(keyOf(outputPath));
    return info.path() + QLatin1Char('/') +
           fittedName(QStringLiteral(".") + info.fileName(), suffix);
}

struct ClaimFile
{
    bool readable = false;
    QString host;
    QString boot;
    qint64 pid = 0;
    QString process;
    QString token;
};

ClaimFile parse(const QByteArray &text)
{
    ClaimFile claim;
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != ClaimHeader)
        return claim;
    // Lines without "=" and unknown keys are passed over, so a line can be added to the claim
    // without making it unreadable here. When a key comes twice, the later value wins.
    for (const QByteArray &line : lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (key == "host")
            claim.host = value;
        else if (key == "boot")
            claim.boot = value;
        else if (key == "pid")
            claim.pid = value.toLongLong();
        else if (key == "process")
            claim.process = value;
        else if (key == "token")
            claim.token = value;
    }
    // A claim still being written (or cut short) says too little to judge its owner by.
    claim.readable = claim.pid > 0 && !claim.host.isEmpty() && !claim.token.isEmpty();
    return claim;
}

} // namespace

// The token tells this object's claims from those of another object in the same process, which
// have the same host, pid and start mark.
OutputClaims::OutputClaims()
    : m_token(randomWord(16))
{
}

OutputClaims::~OutputClaims()
{
    {
        // m_ending is set under the mutex so that the keeper cannot miss it between testing it and
        // going to sleep. The lock must be gone before the join, because the keeper needs the
        // mutex to wake and leave.
        std::lock_guard lock(m_heldMutex);
        m_ending = true;
        for (const auto &[key, held] : m_held) {
            // The path may by now hold a claim another copy made after taking ours over; only the
            // very file we created is removed.
            if (FileIdentity::ofLink(held.claimPath) == held.id)
                QFile::remove(held.claimPath);
        }
        m_held.clear();
    }
    m_heldChanged.notify_all();
    if (m_keeper.joinable())
        m_keeper.join();
}

void OutputClaims::setSources(const QStringList &paths)
{
    m_sourcePaths.clear();
    m_sourceIds.clear();
    for (const QString &path : paths) {
        m_sourcePaths.insert(QFileInfo(path).absoluteFilePath());
        // A source that cannot be identified, such as one that is not there, is still known by its
        // path.
        const FileIdentity::Id id = FileIdentity::of(path);
        if (id.valid)
            m_sourceIds.append(id);
    }
}

bool OutputClaims::isSource(const QString &path) const
{
    if (m_sourcePaths.contains(QFileInfo(path).absoluteFilePath()))
        return true;
    // The path is compared first because it needs no file to exist; the identity then finds a
    // source reached by another name.
    const FileIdentity::Id id = FileIdentity::of(path);
    return id.valid && m_sourceIds.contains(id);
}

QString OutputClaims::claimPathFor(const QString &outputPath)
{
    return hiddenBeside(outputPath, QStringLiteral(".cindervale-claim"));
}

// parse does not read "since" back: the age of a claim comes from the file's modification time,
// which keepFresh moves on.
QByteArray OutputClaims::claimText() const
{
    const qint64 pid = ProcessInfo::currentPid();
    QByteArray text = ClaimHeader + '\n';
    text += "host=" + ProcessInfo::hostName().toUtf8() + '\n';
    text += "boot=" + ProcessInfo::bootId().toUtf8() + '\n';
    text += "pid=" + QByteArray::number(pid) + '\n';
    text += "process=" + ProcessInfo::startMark(pid).toUtf8() + '\n';
    text += "since=" + QByteArray::number(nowMs()) + '\n';
    text += "token=" + m_token.toUtf8() + '\n';
    return text;
}

// Judges a claim file by its owner where that can be asked, otherwise by age. With StaleAfterMs at
// 600000, a claim last touched 11 minutes ago (660000) is stale and one of 5 minutes is live. A
// refresh every minute leaves room for several late ones.
OutputClaims::ClaimState OutputClaims::stateOf(const QString &claimPath) const
{
    const qint64 modified = FileIdentity::modifiedMs(claimPath);
    if (modified == 0 && !FileIdentity::ofLink(claimPath).valid)
        return ClaimState::Free;
    const ClaimFile claim = parse(FileIdentity::readSmall(claimPath, MostClaimBytes));
    // One of ours that is no longer held (asked about before it was taken, say) is free.
    if (claim.readable && claim.token == m_token)
        return ClaimState::Stale;
    // The boot id must match as well as the host: after a restart the old pid says nothing about
    // the owner, so such a claim falls to the age rule.
    const QString boot = ProcessInfo::bootId();
    const bool thisMachine =
            claim.readable && claim.host == ProcessInfo::hostName() && claim.boot == boot;
    if (thisMachine) {
        if (!ProcessInfo::isRunning(claim.pid))
            return ClaimState::Stale;
        // The pid may have passed to a later process, which a different start mark shows. If
        // either mark is empty there is nothing to compare, and the claim counts as live.
        const QString mark = ProcessInfo::startMark(claim.pid);
        if (!claim.process.isEmpty() && !mark.isEmpty() && mark != claim.process)
            return ClaimState::Stale;
        return ClaimState::LiveOther;
    }
    // Another machine's owner cannot be asked; it touches its claim while it works.
    return nowMs() - modified > StaleAfterMs ? ClaimState::Stale : ClaimState::LiveOther;
}

bool OutputClaims::claimedByLiveOther(const QString &outputPath) const
{
    const QString key = keyOf(outputPath);
    {
        // A name this object holds is answered from m_held, without reading the claim file.
        std::lock_guard lock(m_heldMutex);
        if (m_held.count(key))
            return false;
    }
    return stateOf(claimPathFor(outputPath)) == ClaimState::LiveOther;
}

// Replaces a stale claim with ours; judged is the identity of the file that was found stale. False
// means only that this try failed, and take goes round again.
bool OutputClaims::takeOver(const QString &key, const FileIdentity::Id &judged)
{
    const QString claimPath = claimPathFor(key);
    const QString takeover = hiddenBeside(key, QStringLiteral(".cindervale-takeover"));
    const FileIdentity::Outcome lock =
            FileIdentity::createNew(takeover, claimText(), nullptr, true);
    if (lock == FileIdentity::Outcome::Taken) {
        // A leftover takeover file is removed but not used at once: the next attempt in take has
        // to create it anew, so copies that find the same leftover still compete for one exclusive
        // file.
        if (nowMs() - FileIdentity::modifiedMs(takeover) > TakeoverStaleMs)
            QFile::remove(takeover);
        return false;
    }
    if (lock != FileIdentity::Outcome::Done)
        return false;
    bool taken = false;
    // Judged again under the takeover file: the claim may have been taken over and renewed
    // in between by a copy that held it before us.
    if (FileIdentity::ofLink(claimPath) == judged && stateOf(claimPath) == ClaimState::Stale) {
        QFile::remove(claimPath);
        taken = FileIdentity::createNew(claimPath, claimText(), nullptr, true) ==
                FileIdentity::Outcome::Done;
    }
    // Goes whether or not the claim was taken, or other copies would be kept from this name until
    // the takeover file is a minute old.
    QFile::remove(takeover);
    return taken;
}

bool OutputClaims::take(const QString &key)
{
    const QString claimPath = claimPathFor(key);
    // More than one attempt is needed because the claim may vanish between the failed creation and
    // the judging, or a leftover takeover file may have to be cleared first. After three the name
    // counts as held by someone else.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool ours = false;
        QString reason;
        switch (FileIdentity::createNew(claimPath, claimText(), &reason, true)) {
        case FileIdentity::Outcome::Done:
            ours = true;
            break;
        case FileIdentity::Outcome::Failed:
            // Nothing can be written there: the encode fails in that folder with its own reason.
            return true;
        case FileIdentity::Outcome::Taken: {
            // The identity is read before the state. If the claim is replaced between the two,
            // takeOver sees another file than the one judged here and leaves it alone.
            const FileIdentity::Id judged = FileIdentity::ofLink(claimPath);
            const ClaimState state = stateOf(claimPath);
            if (state == ClaimState::LiveOther)
                return false;
            if (state == ClaimState::Stale)
                ours = takeOver(key, judged);
            break;
        }
        }
        if (ours) {
            std::lock_guard lock(m_heldMutex);
            // The identity of the new claim is kept, so that every later touch or removal can tell
            // it from a claim put at the same path by another copy.
            m_held[key] = Held{claimPath, FileIdentity::ofLink(claimPath)};
            // One thread serves all claims, and it starts only when there is one to keep. It waits
            // for the mutex held here before it reads m_held.
            if (!m_keeper.joinable())
                m_keeper = std::thread([this] { keepFresh(); });
            return true;
        }
    }
    return false;
}

void OutputClaims::keepFresh()
{
    // The mutex is held except while waiting, so release cannot remove a claim between the
    // identity check and the touch.
    std::unique_lock lock(m_heldMutex);
    while (!m_ending) {
        m_heldChanged.wait_for(lock, std::chrono::milliseconds(RefreshMs),
                               [this] { return m_ending; });
        if (m_ending)
            break;
        for (const auto &[key, held] : m_held) {
            // A claim that is not ours any more is left to its new owner.
            if (FileIdentity::ofLink(held.claimPath) == held.id)
                FileIdentity::touch(held.claimPath);
        }
    }
}

bool OutputClaims::isFree(const QString &path, bool mustNotExist, bool claim)
{
    const QString key = keyOf(path);
    if (isSource(path) || m_chosen.contains(key))
        return false;
    if (mustNotExist && QFileInfo::exists(path))
        return false;
    // The claim comes last, so a name refused for another reason leaves no claim file behind.
    // Without claim the claims of other copies are not looked at.
    return !claim || take(key);
}

QString OutputClaims::firstFreeNumbered(const QString &outputPath, bool claim)
{
    const NameParts parts = partsOf(outputPath);
    // Numbers start at 1 and have no upper limit: for "film.mkv" the names tried are "film
    // (1).mkv", "film (2).mkv" and on.
    for (int n = 1;; ++n) {
        const QString path = PlatformPaths::join(
                parts.folder,
                QStringLiteral("%1 (%2)%3").arg(parts.base).arg(n).arg(parts.extension));
        if (isFree(path, true, claim))
            return path;
    }
}

QString OutputClaims::choose(const QString &folder, const QString &sourcePath,
                             const QString &format, bool claim)
{
    const QString composed = CommandLine::ComposeOutputName(sourcePath, format);
    QString path = PlatformPaths::join(folder, composed);
    // The composed name may replace an earlier result of the user's; a numbered one is only
    // taken when nothing lies there yet.
    if (!isFree(path, false, claim))
        path = firstFreeNumbered(path, claim);
    // Recorded with or without a claim, so two sources that compose the same name in one run get
    // different outputs.
    m_chosen.insert(keyOf(path));
    return path;
}

QString OutputClaims::chooseNumbered(const QString &outputPath, bool claim)
{
    const QString path = firstFreeNumbered(outputPath, claim);
    m_chosen.insert(keyOf(path));
    return path;
}

void OutputClaims::release(const QString &outputPath)
{
    // Only the claim goes. The name stays in m_chosen, so this run does not give it to a later
    // source. A name without a held claim, as when none could be created, is passed over.
    std::lock_guard lock(m_heldMutex);
    const auto held = m_held.find(keyOf(outputPath));
    if (held == m_held.end())
        return;
    if (FileIdentity::ofLink(held->second.claimPath) == held->second.id)
        QFile::remove(held->second.claimPath);
    m_held.erase(held);
}

QString OutputClaims::createWorkFile(const QString &outputPath, QString *reason)
{
    const NameParts parts = partsOf(outputPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "film.mkv" this gives ".film.cindervale-", eight random characters and ".mkv". The
        // extension is in the tail, so shortening a long name never cuts it. A name that is taken
        // gets new random characters.
        const QString name =
                fittedName(QStringLiteral(".") + parts.base,
                           QStringLiteral(".cindervale-") + randomWord(8) + parts.extension);
        const QString path = PlatformPaths::join(parts.folder, name);
        switch (FileIdentity::createNew(path, {}, reason)) {
        case FileIdentity::Outcome::Done:
            return path;
        case FileIdentity::Outcome::Taken:
            continue;
        case FileIdentity::Outcome::Failed:
            return {};
        }
    }
    if (reason)
        *reason = QStringLiteral("no work file could be made in the output folder");
    return {};
}

QString OutputClaims::keepPartial(const QString &workPath, const QString &outputPath,
                                  QString *reason)
{
    const NameParts parts = partsOf(outputPath);
    // The first name for "film.mkv" is "film (partial).mkv" and the third "film (partial 3).mkv".
    // Only a taken name leads to the next number; any other failure ends the search with the
    // reason from the move.
    for (int n = 1; n < 1000; ++n) {
        const QString mark =
                n == 1 ? QStringLiteral(" (partial)") : QStringLiteral(" (partial %1)").arg(n);
        const QString path =
                PlatformPaths::join(parts.folder, fittedName(parts.base, mark + parts.extension));
        switch (FileIdentity::moveToNew(workPath, path, reason)) {
        case FileIdentity::Outcome::Done:
            return path;
        case FileIdentity::Outcome::Taken:
            continue;
        case FileIdentity::Outcome::Failed:
            return {};
        }
    }
    if (reason)
        *reason = QStringLiteral("every name for the partial file is taken");
    return {};
}

OutputClaims::Exact OutputClaims::claimExact(const QString &outputPath)
{
    const QString key = keyOf(outputPath);
    if (isSource(outputPath))
        return Exact::Source;
    if (m_chosen.contains(key))
        return Exact::Chosen;
    // A name lost to another copy is not added to m_chosen, so it can be asked for again once that
    // copy lets go.
    if (!take(key))
        return Exact::LiveOther;
    m_chosen.insert(key);
    return Exact::Ours;
}
