#include "update/CUpdateCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "update/UpdateAnswer.h"

CUpdateCheck::CUpdateCheck(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network ? network : new QNetworkAccessManager(this))
{
}

CUpdateCheck::~CUpdateCheck()
{
    abandonReply();
}

void CUpdateCheck::Check(const QString &url)
{
    if (m_reply)
        return;
    m_answer.clear();

    QNetworkRequest request(requestUrl(url, fileVersionMS(), fileVersionLS()));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(ApplicationTitle));
    // The server's answer of this moment, never a copy kept by us or by a proxy on the way:
    // a stale "no newer version" would hide a release for as long as the copy lives.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(m_transferTimeoutMs);

    m_reply = m_network->get(request);
    // Whatever a server sends, no more than one byte past the limit is ever held at once.
    m_reply->setReadBufferSize(MaxUpdateAnswerBytes + 1);
    connect(m_reply, &QNetworkReply::readyRead, this, &CUpdateCheck::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &CUpdateCheck::onReplyFinished);
}

void CUpdateCheck::CheckResource(unsigned id)
{
    Check(resourceString(id));
}

QString CUpdateCheck::resourceString(unsigned id)
{
    if (id == UpdateUrlStringId)
        return QStringLiteral("http://" CV_UPDATE_HOST "/php/update/CindervaleUpdate.php");
    return {};
}

quint32 CUpdateCheck::fileVersionMS()
{
    return quint32(CV_VERSION_MAJOR) << 16 | quint32(CV_VERSION_MINOR);
}

quint32 CUpdateCheck::fileVersionLS()
{
    return quint32(CV_VERSION_PATCH) << 16 | quint32(CV_VERSION_TWEAK);
}

QUrl CUpdateCheck::requestUrl(const QString &url, quint32 ms, quint32 ls)
{
    return QUrl(url + QStringLiteral("?m=") + QString::number(ms, 16) + QStringLiteral("&s=") +
                QString::number(ls, 16));
}

void CUpdateCheck::OnNewVersion(quint32, quint32, quint32, quint32, const QString &) {}

void CUpdateCheck::OnUpToDate(quint32, quint32) {}

void CUpdateCheck::OnCheckFailed(quint32, quint32) {}

void CUpdateCheck::onReadyRead()
{
    m_answer += m_reply->readAll();
    // Known to be no answer before it is complete: stop the transfer here rather than
    // let a server that sends on and on keep the connection busy.
    if (!isAcceptableUpdateAnswer(m_answer))
        conclude(Outcome::Silent);
}

void CUpdateCheck::onReplyFinished()
{
    if (m_reply->isOpen())
        m_answer += m_reply->readAll();
    if (!isAcceptableUpdateAnswer(m_answer))
        return conclude(Outcome::Silent);

    // No status means no answer at all: the name did not resolve, the connection was
    // refused, or nothing came back in time.
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return conclude(Outcome::Failed);
    // An error page is no answer either: its text ("404 Not Found") would otherwise be read
    // as version 404.
    const int code = status.toInt();
    if (code < 200 || code > 299)
        return conclude(Outcome::Failed);
    // A connection that breaks once the answer has begun ends the answer where it broke.
    conclude(m_answer.isEmpty() ? Outcome::Failed : Outcome::Answered);
}

void CUpdateCheck::abandonReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    // This may run inside one of the reply's own signals, so it must not go at once.
    reply->deleteLater();
}

void CUpdateCheck::conclude(Outcome outcome)
{
    abandonReply();
    const quint32 currentMS = fileVersionMS();
    const quint32 currentLS = fileVersionLS();
    try {
        if (outcome == Outcome::Failed) {
            OnCheckFailed(currentMS, currentLS);
        } else if (outcome == Outcome::Answered) {
            const UpdateAnswer answer = parseUpdateAnswer(m_answer);
            if (answer.newestMS > currentMS)
                OnNewVersion(currentMS, currentLS, answer.newestMS, 0, answer.infoUrl);
            else
                OnUpToDate(currentMS, currentLS);
        }
    } catch (...) {
        // Nothing may leave a slot through the event loop. What went wrong inside the check
        // is still a check that could not be completed, and is reported as one.
        try {
            OnCheckFailed(currentMS, currentLS);
        } catch (...) {
        }
    }
    m_answer.clear();
    Q_EMIT finished();
}
