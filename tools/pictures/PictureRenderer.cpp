/*
 * Cuts a rectangle out of an SVG drawing and paints it at the job's output size. The parsed
 * drawing comes from a cache kept as long as the renderer, its page and the rectangle are checked,
 * and the result is painted on a transparent canvas. All three kinds start from that canvas, so a
 * mask and a colour picture of the same rectangle and size share their edges.
 */
#include "PictureRenderer.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// Black wherever the drawing covers at least half a pixel. The skin button cuts its window
// from this, so there is no grey: an edge pixel is either the button's or the background's.
QImage maskFrom(const QImage &drawing)
{
    QImage mask(drawing.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawing.height(); ++y) {
        // The cast needs 32-bit pixels with alpha, which is why the canvas is converted before it
        // is passed in. Alpha 128 gives black, 127 white.
        const auto *in = reinterpret_cast<const QRgb *>(drawing.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < drawing.width(); ++x)
            out[x] = qAlpha(in[x]) >= 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return mask;
}

} // namespace

PictureRenderer::PictureRenderer(QString sourceFolder)
    : m_sourceFolder(std::move(sourceFolder))
{
}

PictureRenderer::~PictureRenderer() = default;

// The cache keeps ownership of the returned pointer. A drawing that fails to load is not stored,
// so asking again parses it again.
QSvgRenderer *PictureRenderer::drawing(const QString &fileName, QString *error)
{
    auto found = m_drawings.constFind(fileName);
    if (found != m_drawings.constEnd())
        return found->get();

    auto renderer = std::make_shared<QSvgRenderer>(m_sourceFolder + QLatin1Char('/') + fileName);
    if (!renderer->isValid()) {
        *error = QStringLiteral("%1: not a readable SVG drawing").arg(fileName);
        return nullptr;
    }
    m_drawings.insert(fileName, renderer);
    return renderer.get();
}

QImage PictureRenderer::render(const PictureJob &job, QString *error)
{
    QSvgRenderer *svg = drawing(job.source, error);
    if (!svg)
        return {};
    // Drawings are authored one user unit to one pixel; a viewBox that differs from the
    // page size would silently rescale every picture cut from it.
    const QRect page(QPoint(0, 0), svg->defaultSize());
    if (svg->viewBoxF() != QRectF(page)) {
        *error = QStringLiteral("%1: the viewBox must equal the width and height").arg(job.source);
        return {};
    }
    if (!page.contains(job.sourceRect)) {
        *error = QStringLiteral("%1: rectangle %2,%3 %4x%5 lies outside the %6x%7 drawing")
                         .arg(job.source)
                         .arg(job.sourceRect.x())
                         .arg(job.sourceRect.y())
                         .arg(job.sourceRect.width())
                         .arg(job.sourceRect.height())
                         .arg(page.width())
                         .arg(page.height());
        return {};
    }

    QImage canvas(job.outputSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The block ends the painter before the canvas is converted below.
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        // Points are moved first and scaled second, the reverse of the calls. For a rectangle at
        // 40,0 of 20x10 drawn at 40x20, the corner 60,10 moves to 20,10 and lands on 40,20. With
        // the calls swapped, the offset would count output pixels and the cut would shift.
        painter.scale(qreal(job.outputSize.width()) / job.sourceRect.width(),
                      qreal(job.outputSize.height()) / job.sourceRect.height());
        painter.translate(-job.sourceRect.topLeft());
        // The whole page is drawn at its own size; the canvas edges clip away what lies outside
        // the rectangle.
        svg->render(&painter, QRectF(page));
    }

    switch (job.kind) {
    case PictureJob::Kind::Argb:
        return canvas.convertToFormat(QImage::Format_ARGB32);
    case PictureJob::Kind::Rgb: {
        QImage flat(job.outputSize, QImage::Format_RGB32);
        flat.fill(job.matte);
        QPainter painter(&flat);
        painter.drawImage(0, 0, canvas);
        painter.end();
        return flat;
    }
    case PictureJob::Kind::Mask:
        return maskFrom(canvas.convertToFormat(QImage::Format_ARGB32));
    }
    return {};
}
