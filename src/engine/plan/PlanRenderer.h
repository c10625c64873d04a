#pragma once

#include <QList>

#include "engine/plan/EncodePlan.h"

/**
 * A plan as the encoder's runs: one step, the two passes of a size target, or a copied cut's
 * stretches and their join. The only place the plan's values become words (with its parts
 * StreamWords, TrackWords, CutCommand and CopyCutCommand); the order of the arguments is laid
 * out once, in CommandLine's parts. A run that only copies streams gets, beside its words, the
 * same copy as values (CopyStep), which the program makes in process.
 */
namespace PlanRenderer {

/// `workFiles` gets the files the steps make on the way (a cut whose picture is copied).
QList<EncodeStep> render(const EncodePlan &plan, QStringList *workFiles = nullptr);

} // namespace PlanRenderer
