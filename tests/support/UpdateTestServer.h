#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

/**
 * A small HTTP server on 127.0.0.1 for the update check's tests. It records every request as
 * it saw it (request line and headers) and answers with exactly the bytes it was given, so
 * that a test can send what no well-behaved server would: an answer cut short, one that never
 * ends, an answer held back until the test releases it.
 */
class UpdateTestServer final : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray requestLine;
        QByteArray method;
        QByteArray target;
        /// Header names in lower case.
        QMap<QByteArray, QByteArray> headers;
    };

    explicit UpdateTestServer(QObject *parent = nullptr);

    /// Listens on 127.0.0.1 on a free port.
    bool listen();
    /// The address of the update script on this server.
    QString url(const QString &path = QStringLiteral("/php/update/CindervaleUpdate.php")) const;
    /// An address on 127.0.0.1 where nothing listens, so a connection is refused.
    static QString refusedUrl();

    /// A complete response: status line, Content-Length, Connection: close, body.
    static QByteArray response(const QByteArray &body, int status = 200);

    /// Every request gets these bytes as they are; then the connection is closed, or left open
    /// when keepOpen (a server that has not finished sending).
    void setAnswer(const QByteArray &rawResponse, bool keepOpen = false);
    /// While held, requests are recorded but answered only by release().
    void setHeld(bool held) { m_held = held; }
    void release();

    QList<Request> requests() const { return m_requests; }
    /// Connections the client still holds open.
    int openConnections() const;
    bool waitForRequests(int count, int timeoutMs = 5000);

Q_SIGNALS:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_answer;
    bool m_keepOpen = false;
    bool m_held = false;
    QList<Request> m_requests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_sockets;
    QList<QPointer<QTcpSocket>> m_waiting;
};
