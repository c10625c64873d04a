#pragma once

#include "engine/plan/EncodePlan.h"
#include "engine/plan/PictureWords.h"
#include "engine/plan/PlanRequest.h"

/**
 * What to run for one source, decided once from the source's facts, the run's texts and the
 * output's paths; the window, the command line and --print-commands all take it from here, and
 * the runner and the batch only carry it out.
 *
 * The plan is built in stages (PlanStages.h), each a pure function of the context and the plan
 * so far, and rendered into the encoder's arguments in one place (PlanRenderer). A new
 * capability is a new stage: a function `EncodePlan stage(const PlanContext &, EncodePlan)` that
 * adds or changes streams (or the container, the passes), put into PlanStages::InOrder where it
 * belongs; what it needs of the request goes into PlanContext (read there once into values), and
 * what the encoder must be told of it into the renderer (StreamWords for a stream's values). What
 * the plan knows of an encoder (speed option, quality scale, how it takes passes) is its row in
 * EncoderCatalogue: a new encoder is a new row there.
 */
namespace EncodePlanner {

EncodePlan plan(const PlanRequest &request);

} // namespace EncodePlanner
