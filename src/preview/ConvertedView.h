#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

/**
 * The preview's still pair: the source's frame with the box its crop keeps drawn over it, and
 * beside it the same frame as it will be encoded, each scaled to its half keeping its shape.
 */
class ConvertedView final : public QWidget
{
    Q_OBJECT
public:
    explicit ConvertedView(QWidget *parent = nullptr);

    void setFrames(const QImage &source, const QImage &converted, const QRect &crop);
    /// While a new pair is being made the old one stays, with a word that it is on its way.
    void setWaiting(bool waiting);
    void setMessage(const QString &message);

    const QImage &source() const { return m_source; }
    const QImage &converted() const { return m_converted; }
    const QRect &crop() const { return m_crop; }
    /// Where the source's frame and the crop box land in the widget, as last painted.
    QRect sourceArea() const;
    QRect cropArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_source;
    QImage m_converted;
    QRect m_crop;
    QString m_message;
    bool m_waiting = false;
};
