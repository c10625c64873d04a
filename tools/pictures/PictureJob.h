#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

/**
 * One picture to render: a rectangle of one drawing, scaled to the output size and written
 * as res/<name>.png in one of three forms.
 *
 * The list lives in res/src/pictures.txt, one picture a line:
 *
 *     <name> <kind> <drawing.svg> <x> <y> <w> <h> [<outWidth> <outHeight>]
 *
 * `matte #rrggbb` lines set the colour that later `rgb` pictures are laid on; `#` starts a
 * comment.
 */
struct PictureJob
{
    enum class Kind {
        /// 32-bit, straight alpha: the alpha skins, strips and icons.
        Argb,
        /// 24-bit, laid on the matte colour: the pictures of masked skins.
        Rgb,
        /// 24-bit, pure black where the drawing covers at least half a pixel, pure white
        /// elsewhere: the masks of masked skins.
        Mask,
    };

    QString name;
    Kind kind = Kind::Argb;
    QString source;
    QRect sourceRect;
    QSize outputSize;
    QColor matte = Qt::black;
    int lineNumber = 0;

    /// Reads the whole list; on a malformed line returns nothing and says why in `error`.
    static QList<PictureJob> readList(const QString &path, QString *error);
};
