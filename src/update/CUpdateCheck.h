#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

/**
 * One check for a newer version of the program: one GET of the update address, one answer
 * of at most 1024 bytes, at most one of the three hooks, then finished().
 *
 * The check is asynchronous on the calling thread: Check() returns at once and the outcome
 * arrives through the event loop, so the user interface never waits for the server. The hooks
 * decide for themselves what to show; this class shows nothing and holds no widget.
 *
 * Destroying a check that is still running abandons it quietly (no hook, no finished()), so
 * whoever owns it never has to wait for it, at exit least of all.
 */
class CUpdateCheck : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUpdateCheck)
public:
    /// The string that holds the address of the update script.
    static constexpr unsigned UpdateUrlStringId = 102;
    /// The name the program gives itself towards the server (and in its message boxes).
    static constexpr char ApplicationTitle[] = "Cindervale";

    /// network: the manager to send the request through; nullptr makes one of the check's own.
    explicit CUpdateCheck(QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~CUpdateCheck() override;

    /// Asks url (with the running version appended as "?m=%x&s=%x"). A check runs once: a
    /// call while it is running is ignored.
    virtual void Check(const QString &url);
    /// Check() with the address held by string id; an unknown id gives an empty address,
    /// which fails like any address that cannot be opened.
    virtual void CheckResource(unsigned id);

    bool isRunning() const { return m_reply != nullptr; }

    /// Gives up on a server that sends nothing for this long, as a failed check (0: never).
    void setTransferTimeoutMs(int ms) { m_transferTimeoutMs = ms; }

    /// The program's strings by number (102: the update address); empty for other numbers.
    static QString resourceString(unsigned id);
    /// The running version: major << 16 | minor, and build << 16 | revision.
    static quint32 fileVersionMS();
    static quint32 fileVersionLS();
    /// url + "?m=" + ms + "&s=" + ls, the numbers in lower-case hexadecimal.
    static QUrl requestUrl(const QString &url, quint32 ms, quint32 ls);

    /// Non-zero: the up-to-date and the failed outcomes are reported too. The offer of a newer
    /// version is reported either way. Read by the hooks, which do the reporting.
    bool m_bShowMessages = false;

Q_SIGNALS:
    /// The check is over and its hook (if any) has returned.
    void finished();

protected:
    /// The server announces newestMS, newer than currentMS. newestLS is always 0.
    virtual void OnNewVersion(quint32 currentMS, quint32 currentLS, quint32 newestMS,
                              quint32 newestLS, const QString &infoUrl);
    /// The server's version is not newer than the running one.
    virtual void OnUpToDate(quint32 currentMS, quint32 currentLS);
    /// The server could not be reached, answered with an error status, or sent nothing.
    virtual void OnCheckFailed(quint32 currentMS, quint32 currentLS);

private:
    enum class Outcome { Failed, Answered, Silent };

    void onReadyRead();
    void onReplyFinished();
    void abandonReply();
    void conclude(Outcome outcome);

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_answer;
    int m_transferTimeoutMs = 60000;
};
