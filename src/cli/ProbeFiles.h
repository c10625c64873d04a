#pragma once

#include <QStringList>

/// --probe: what the source list learns about each file, one JSON object per line. Returns
/// the exit status: 1 when a file could not be opened.
int probeFiles(const QStringList &files);
