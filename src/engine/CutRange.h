#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

/**
 * One stretch of a source to keep, in source time: from the frame at `inMs` up to, but not
 * including, the frame at `outMs`. Milliseconds, as the preview and the user's texts give
 * them; a mark is taken at or before a frame's stamp, so the frame there is the first one kept.
 */
struct CutRange
{
    qint64 inMs = 0;
    qint64 outMs = 0;

    qint64 lengthMs() const { return outMs - inMs; }
    bool operator==(const CutRange &other) const = default;
};

/// The ranges of one entry, joined in this order in its output; empty for the whole source.
using CutRangeList = QList<CutRange>;
