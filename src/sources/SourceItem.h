#pragma once

#include <QString>

/// What the source list keeps for every added file, for the conversion and the preview.
struct SourceItem
{
    QString path;            ///< as the dialog or the drop delivered it, native separators
    int durationSeconds = 0; ///< from the probe; 0 when it was not learned
};
