#pragma once

#include <QList>

#include "engine/plan/EncodePlan.h"

/**
 * A plan as the encoder's runs: one step, or the two passes of a size target. The order of the
 * arguments is laid out once, in CommandLine's parts; this only fills them from the plan.
 */
namespace PlanRenderer {

/// `workFiles` gets the files the steps make on the way (a cut whose picture is copied).
QList<EncodeStep> render(const EncodePlan &plan, QStringList *workFiles = nullptr);

} // namespace PlanRenderer
