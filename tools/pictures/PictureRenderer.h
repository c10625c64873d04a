#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>

#include "PictureJob.h"

class QSvgRenderer;

/**
 * Renders the pictures of res/src/pictures.txt from their drawings. Each drawing is parsed
 * once, however many pictures are cut from it (the states of one button sit side by side in
 * one drawing, so that they share their shapes and gradients).
 */
class PictureRenderer final
{
public:
    explicit PictureRenderer(QString sourceFolder);
    ~PictureRenderer();
    Q_DISABLE_COPY_MOVE(PictureRenderer)

    /// The picture in its final form (ARGB32 straight alpha, or RGB32 for the 24-bit
    /// kinds); a null image with the reason in `error` when the drawing cannot be used.
    QImage render(const PictureJob &job, QString *error);

private:
    QSvgRenderer *drawing(const QString &fileName, QString *error);

    QString m_sourceFolder;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_drawings;
};
