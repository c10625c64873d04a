#include "platform/WindowHandover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// A line longer than this is no handover of ours.
constexpr qsizetype MaxLineBytes = 16 * 1024 * 1024;

const QByteArray TakenLine = QByteArrayLiteral("taken\n");
const QByteArray RefusedLine = QByteArrayLiteral("refused\n");

QByteArray filesLine(const QStringList &files)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("files"), QJsonArray::fromStringList(files)}})
                   .toJson(QJsonDocument::Compact) +
           '\n';
}

// The files of a line; false when the line is not a handover.
bool readFiles(const QByteArray &line, QStringList *files)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonValue list = document.object().value(QStringLiteral("files"));
    if (!document.isObject() || !list.isArray())
        return false;
    for (const QJsonValue &file : list.toArray()) {
        if (!file.isString() || file.toString().isEmpty())
            return false;
        *files << file.toString();
    }
    return true;
}

} // namespace

WindowHandover::WindowHandover(const QString &key, QObject *parent)
    : QObject(parent)
{
    // The runtime folder is the user's own (mode 0700), made for sockets and locks that
    // last a session. Where it cannot be had (a folder of another owner, say), the
    // temporary folder, under a name of the user's.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString user;
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
        user = QDir::home().dirName() + QLatin1Char('-');
    }
    const QString name = QStringLiteral("cindervale-") + user +
                         QString::fromLatin1(QCryptographicHash::hash(QDir::cleanPath(key).toUtf8(),
                                                                      QCryptographicHash::Sha1)
                                                     .toHex()
                                                     .left(16));
    m_lockPath = QDir(folder).filePath(name + QStringLiteral(".lock"));
    m_socketPath = QDir(folder).filePath(name + QStringLiteral(".socket"));
}

WindowHandover::~WindowHandover()
{
    release();
}

bool WindowHandover::claim()
{
    if (m_lock)
        return true;
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for as long as the window lives, however long: only a holder that has gone
    // makes it stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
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
    connect(socket, &QLocalSocket::connected, socket,
            [socket, line = filesLine(files)] { socket->write(line); });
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
