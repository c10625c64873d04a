/*
 * Runs on the event loop of the test itself: bytes from each accepted socket gather in a buffer
 * per connection, and every finished request head is parsed, recorded and answered at once, or
 * parked until release() while held. So nothing arrives unless events are processed, as
 * waitForRequests() does. Call listen() before url(), which reads the port the system chose. The
 * answer is looked up when it is written, so parked requests get the bytes set last.
 */
#include "UpdateTestServer.h"

#include <utility>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

UpdateTestServer::UpdateTestServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &UpdateTestServer::onNewConnection);
}

bool UpdateTestServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString UpdateTestServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

QString UpdateTestServer::refusedUrl()
{
    // A port just given up by a listener: nothing else on this machine takes it so soon.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/php/update/CindervaleUpdate.php").arg(port);
}

QByteArray UpdateTestServer::response(const QByteArray &body, int status)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/plain\r\n" +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

void UpdateTestServer::setAnswer(const QByteArray &rawResponse, bool keepOpen)
{
    m_answer = rawResponse;
    m_keepOpen = keepOpen;
}

void UpdateTestServer::release()
{
    // The list is taken away before anything is written, so the loop walks a copy that stays as it
    // is. Holding stays in force: requests that come later are parked until the next release().
    const QList<QPointer<QTcpSocket>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<QTcpSocket> &socket : waiting) {
        if (socket)
            answer(socket);
    }
}

int UpdateTestServer::openConnections() const
{
    int open = 0;
    // Pointers stay in the list after their sockets are deleted, so both a null pointer and a
    // socket that is closing count as 0.
    for (const QPointer<QTcpSocket> &socket : m_sockets)
        open += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

bool UpdateTestServer::waitForRequests(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_requests.size() >= count;
}

void UpdateTestServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // As children of this object the sockets are deleted after its connections are cut; as
        // children of m_server they would report destroyed() when m_buffers is already gone.
        socket->setParent(this);
        m_sockets << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    }
}

void UpdateTestServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // A GET has no body: a request is complete at its empty line.
    qsizetype end;
    // A head may come in pieces, whose start waits in the buffer, or several in one read, taken
    // here in turn.
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        Request request;
        request.requestLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = request.requestLine.split(' ');
        request.method = parts.value(0);
        request.target = parts.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        m_requests << request;
        if (m_held)
            m_waiting << socket;
        else
            answer(socket);
        Q_EMIT requestReceived();
    }
}

void UpdateTestServer::answer(QTcpSocket *socket)
{
    socket->write(m_answer);
    // Closes once the written bytes have gone out, so the answer is not cut.
    if (!m_keepOpen)
        socket->disconnectFromHost();
}
