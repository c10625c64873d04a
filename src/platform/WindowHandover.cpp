#include "platform/WindowHandover.h"

#include <cstdio>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSet>

#include "platform/OwnerCheck.h"
#include "platform/PlatformPaths.h"

namespace {

// A line longer than this is no handover of ours; nor are more files than a kept list holds.
constexpr qsizetype MaxLineBytes = 16 * 1024 * 1024;
constexpr qsizetype MaxFiles = 100000;

const QByteArray TakenLine = QByteArrayLiteral("taken\n");
const QByteArray RefusedLine = QByteArrayLiteral("refused\n");

// The files once each, in the order they first come.
QStringList onceEach(const QStringList &files)
{
    QStringList once;
    QSet<QString> seen;
    for (const QString &file : files) {
        if (!seen.contains(file)) {
            seen.insert(file);
            once << file;
        }
    }
    return once;
}

QByteArray filesLine(const QStringList &files)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("files"),
                                      QJsonArray::fromStringList(onceEach(files))}})
                   .toJson(QJsonDocument::Compact) +
           '\n';
}

// The files of a line, once each; false when the line is not a handover. No file name holds
// a NUL byte: a path that does is no file of the sender's, and would name another one where
// it is cut.
bool readFiles(const QByteArray &line, QStringList *files)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonValue list = document.object().value(QStringLiteral("files"));
    if (!document.isObject() || !list.isArray())
        return false;
    QSet<QString> seen;
    for (const QJsonValue &file : list.toArray()) {
        if (!file.isString() || file.toString().isEmpty() || file.toString().contains(QChar(0)))
            return false;
        const QString path = file.toString();
        if (seen.contains(path))
            continue;
        if (seen.size() == MaxFiles)
            return false;
        seen.insert(path);
        *files << path;
    }
    return true;
}

void tellTerminal(const QString &text)
{
    std::fprintf(stderr, "Cindervale: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

WindowHandover::WindowHandover(const QString &key, QObject *parent)
    : QObject(parent)
{
    // Only in a folder no one else can write: in a shared one, whoever makes the lock and the
    // socket first would receive the files, or keep every window from opening.
    const QString folder = PlatformPaths::runtimeFolder();
    if (folder.isEmpty()) {
        m_unguarded = true;
        tellTerminal(QStringLiteral("no folder of this user's own for the window's lock, so "
                                    "this window does not take the files of later starts."));
        return;
    }
    const QString name = QStringLiteral("cindervale-") +
                         QString::fromLatin1(QCryptographicHash::hash(QDir::cleanPath(key).toUtf8(),
                                                                      QCryptographicHash::Sha1)
                                                     .toHex()
                                                     .left(16));
    m_lockPath = QDir(folder).filePath(name + QStringLiteral(".lock"));
    m_socketPath = QDir(folder).filePath(name + QStringLiteral(".socket"));
}

void WindowHandover::goUnguarded(const QString &why)
{
    if (std::exchange(m_unguarded, true))
        return;
    tellTerminal(QStringLiteral("%1 is not this user's, so this window does not take the files "
                                "of later starts.")
                         .arg(why));
}

WindowHandover::~WindowHandover()
{
    release();
}

bool WindowHandover::claim()
{
    if (m_lock || m_unguarded)
        return true;
    // Only this user's own lock and socket are believed; anything else there is no window
    // of ours, and the window opens without the place.
    if (!OwnerCheck::isAbsent(m_lockPath) && !OwnerCheck::isOwnFile(m_lockPath)) {
        goUnguarded(m_lockPath);
        return true;
    }
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for as long as the window lives, however long: only a holder that has gone
    // makes it stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (!OwnerCheck::isAbsent(m_socketPath) && !OwnerCheck::isOwnSocket(m_socketPath)) {
            goUnguarded(m_socketPath);
            return true;
        }
        return false;
    }
    if (!OwnerCheck::isOwnFile(m_lockPath)) {
        goUnguarded(m_lockPath);
        return true;
    }
    m_lock = std::move(lock);
    // A socket left by a holder that was killed is in the way; the lock says it is ours now.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // The window still opens; later starts find no one listening and say so.
        qWarning("Cindervale: cannot take files from later starts at %s: %s",
                 qPrintable(m_socketPath), qPrintable(m_server->errorString()));
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

bool WindowHandover::isClaimed() const
{
    return bool(m_lock);
}

void WindowHandover::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

void WindowHandover::setReceiver(std::function<bool(const QStringList &)> receiver)
{
    m_receiver = std::move(receiver);
}

void WindowHandover::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Whatever may reach the socket, only this user hands files in.
    if (!OwnerCheck::peerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) {
            if (buffer->size() > MaxLineBytes)
                socket->abort();
            return;
        }
        QStringList files;
        const bool handover = readFiles(buffer->left(end), &files);
        buffer->clear();
        const bool taken = handover && m_receiver && m_receiver(files);
        socket->write(taken ? TakenLine : RefusedLine);
        socket->disconnectFromServer();
    });
}

void WindowHandover::handOver(const QStringList &files)
{
    delete m_outgoing;
    m_reply.clear();
    auto *socket = new QLocalSocket(this);
    m_outgoing = socket;
    // Never to a socket of another user's, nor to a process of one behind it: the window
    // then opens on its own (claim() lets it).
    if (m_unguarded ||
        (!OwnerCheck::isAbsent(m_socketPath) && !OwnerCheck::isOwnSocket(m_socketPath))) {
        if (!m_unguarded)
            goUnguarded(m_socketPath);
        QMetaObject::invokeMethod(
                this, [this] { finishHandover(Answer::NoWindow); }, Qt::QueuedConnection);
        return;
    }
    connect(socket, &QLocalSocket::connected, socket, [this, socket, line = filesLine(files)] {
        if (!OwnerCheck::peerIsThisUser(socket->socketDescriptor())) {
            goUnguarded(QStringLiteral("the process at %1").arg(m_socketPath));
            finishHandover(Answer::NoWindow);
            return;
        }
        socket->write(line);
    });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        m_reply += socket->readAll();
        if (m_reply.contains('\n'))
            finishHandover(m_reply == TakenLine ? Answer::Taken : Answer::Refused);
    });
    // Gone before it answered, or never there: no window takes the files.
    connect(socket, &QLocalSocket::errorOccurred, socket,
            [this] { finishHandover(Answer::NoWindow); });
    connect(socket, &QLocalSocket::disconnected, socket,
            [this] { finishHandover(Answer::NoWindow); });
    socket->connectToServer(m_socketPath);
}

void WindowHandover::finishHandover(Answer answer)
{
    if (!m_outgoing)
        return;
    // The answer may have come with the disconnection; it counts.
    if (answer == Answer::NoWindow && m_outgoing->bytesAvailable() > 0)
        m_reply += m_outgoing->readAll();
    if (m_reply.contains('\n'))
        answer = m_reply == TakenLine ? Answer::Taken : Answer::Refused;
    // Its other signals (the disconnection that follows the answer) are no news.
    m_outgoing->disconnect();
    m_outgoing->deleteLater();
    m_outgoing = nullptr;
    Q_EMIT answered(answer);
}
