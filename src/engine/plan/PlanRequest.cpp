/*
 * Combines one batch entry with the shared settings into the request a plan starts from.
 */
#include "engine/plan/PlanRequest.h"

PlanRequest PlanRequest::forEntry(const BatchSource &entry, const ConversionSettings &settings,
                                  const QString &outputPath)
{
    PlanRequest request;
    request.settings = settings;
    // Must follow the whole-settings assignment, which would otherwise overwrite this entry's
    // tracks with the shared ones.
    request.settings.tracks = settings.tracks.forEntry(entry.tracks);
    request.sourcePath = entry.path;
    request.source = entry.facts;
    request.outputPath = outputPath;
    request.mayCopyVideo = settings.bMayCopyVideo;
    request.mayCopyAudio = settings.bMayCopyAudio;
    request.cuts = entry.cuts;
    request.copyCut = entry.copyCut;
    return request;
}
