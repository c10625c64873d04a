#pragma once

#include <QString>

#include "engine/SourceFacts.h"

struct MediaInfo;

/// The probe's findings in the form the conversion engine plans with.
namespace MediaFacts {

SourceFacts fromMediaInfo(const QString &path, const MediaInfo &info);

/// Probes a file now (no thumbnail): what a run reads back of an output it has written.
SourceFacts probe(const QString &path);

} // namespace MediaFacts
