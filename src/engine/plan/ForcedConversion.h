#pragma once

#include <QString>

#include "engine/CopyCutFacts.h"
#include "engine/plan/PlanContext.h"

/**
 * What asks for a stream that fits its target to be converted all the same, in plain words:
 * a cut's ends, fields made whole or a film's rate restored, a subtitle drawn into the
 * picture, a crop or a filter the user asks for, kept sound tracks that differ from the one
 * the copy was checked against. The one rule, applied where the copy is decided.
 */
struct ForcedConversion
{
    QString picture; ///< why a picture that fits is converted; empty: it may be copied
    QString sound;
    /// A cut whose picture, where it fits, is copied between keyframes and encoded at its ends.
    bool copiesCut = false;

    static ForcedConversion of(const PlanContext &context);
};
