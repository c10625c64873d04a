#pragma once

#include <QString>

#include "engine/plan/PlanContext.h"
#include "engine/plan/StreamValues.h"

/**
 * What is done to a picture's fields for a target of whole frames, decided once from the
 * user's choice, what measuring found and, where nobody measured, the stream's own flag; read
 * by the picture's filters, its frame rate and the rule of what forces a conversion.
 */
struct FieldTreatment
{
    enum class Kind {
        None,      ///< left as it is
        Flagged,   ///< frames the stream marks as fields made whole (nobody measured)
        Unflagged, ///< whole frames the stream marks as fields: marked whole, left as they are
        Whole,     ///< every frame made whole, whatever the stream marks
        Combed,    ///< only the frames found combed made whole
        FilmRate,  ///< repeated fields taken out: film at its own rate
    };
    Kind kind = Kind::None;

    static FieldTreatment of(const PlanContext &context);

    FilterChain filters() const;
    /// Why a picture that fits is converted all the same; empty when it may still be copied.
    QString forcesConversion() const;

    /// The encoder's field detector (idet): it counts frames combed, whole and repeating a
    /// field, and marks each frame by what it sees, combed or whole and which field first, so
    /// that a stream that says "progressive" of its fields is still made whole in order.
    static Filter fieldDetector();
    /// The rate of the film inside a telecined stream: four frames of every five.
    static QString filmRate(const SourceFacts &source);
    static double filmFps(const SourceFacts &source);
};
