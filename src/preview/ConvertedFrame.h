#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;
class QTimer;

/// What the entry's plan does to its picture, as the preview needs it: the encoder, the
/// picture's filter chain as the renderer writes it, and the box the crop keeps.
struct ConvertedPicture
{
    QString encoder;
    /// One filter argument ("crop=320:180:0:30,transpose=1"); empty when nothing is done.
    QString chain;
    /// The picture the crop keeps, in pixels of the upright source frame; null for no crop.
    QRect crop;
};

/**
 * One frame of a source as it is and as it will be encoded, made by the encoder itself (the
 * frame at a position, once unfiltered and once through the plan's chain, to PNG files in a
 * folder of its own). Requests are gathered for a moment and the encoder runs beside the
 * window's thread; a request made while it runs is served once it ends, the newest only.
 */
class ConvertedFrame final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConvertedFrame)
public:
    static constexpr int gatherMs = 150;

    explicit ConvertedFrame(QObject *parent = nullptr);
    ~ConvertedFrame() override;

    void request(const QString &source, qint64 positionMs, const ConvertedPicture &picture);
    bool isBusy() const;

    /// The encoder's arguments: the frame at the position, unfiltered to sourceOut and through
    /// the chain to convertedOut.
    static QStringList arguments(const QString &source, qint64 positionMs, const QString &chain,
                                 const QString &sourceOut, const QString &convertedOut);

signals:
    /// The pair, with the crop box of the picture it was made for.
    void ready(const QImage &source, const QImage &converted, const QRect &crop);
    void failed(const QString &why);

private:
    void start();
    void onFinished();

    struct Job
    {
        QString source;
        qint64 positionMs = 0;
        ConvertedPicture picture;
    };
    Job m_next;
    Job m_running;
    bool m_pending = false;
    QTimer *m_gather = nullptr;
    QProcess *m_process = nullptr;
    QTemporaryDir m_folder;
};
