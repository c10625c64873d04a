#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QLockFile;

/**
 * One window per user: the first start of the window takes the place, and every later
 * start hands its files to that window instead of opening one of its own. The place is a
 * lock file and a local socket in a folder of the user's alone (the runtime folder, else one
 * of the program's in the temporary folder, see PlatformPaths::runtimeFolder()), both named
 * after what the windows would otherwise share (the kept list), so two starts that would
 * write the same list meet, and only they. A holder that ends, even killed, leaves the place
 * free: the lock knows the process that holds it, and a stale socket is replaced.
 *
 * A lock, a socket or a folder that is not this user's alone is never trusted, and neither
 * is a process of another user at either end of the socket: then there is no place, and
 * the window opens without the one-window guarantee (claim() says it may, and it takes no
 * files). A handover holds each file once, and none with a NUL byte.
 *
 * The handing side writes one line (the files, as JSON) and waits for one line back: taken,
 * or refused by a window that is closing (the handing start then takes the place itself).
 * A holder that does not read (it hangs, or it is stopped) keeps the line waiting in the
 * socket and answers when it reads again.
 */
class WindowHandover final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowHandover)
public:
    enum class Answer {
        Taken,    ///< the window took the files
        Refused,  ///< the window is closing
        NoWindow, ///< no window listens (it has gone, or is not listening yet)
    };
    Q_ENUM(Answer)

    /// `key` names what one window has to itself (the kept list's path).
    explicit WindowHandover(const QString &key, QObject *parent = nullptr);
    ~WindowHandover() override;

    /// Takes the place when no other process holds it; true when this process holds it.
    bool claim();
    bool isClaimed() const;
    /// Gives the place up (the window is closing): a later start takes it.
    void release();
    /// The holder's side: takes the files handed over (none: the user started the program
    /// again, so the window should come to the front); false refuses them.
    void setReceiver(std::function<bool(const QStringList &files)> receiver);

    /// The other side: hands the files to the holder; answered() follows.
    void handOver(const QStringList &files);

    /// Where the place is kept (tests look at it).
    QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    void answered(WindowHandover::Answer answer);

private:
    void serve(QLocalSocket *socket);
    /// No place that is this user's alone: the window opens, and takes no files.
    void goUnguarded(const QString &why);
    void finishHandover(Answer answer);

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<bool(const QStringList &)> m_receiver;
    QPointer<QLocalSocket> m_outgoing;
    QByteArray m_reply;
    bool m_unguarded = false;
};
