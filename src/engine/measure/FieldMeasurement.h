#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/PictureMeasures.h"
#include "engine/measure/EntryMeasurement.h"

/**
 * How a source's frames are made of fields, seen rather than taken from its flag: the encoder's
 * field detector (idet) runs over a few short stretches spread over the file, and its counts
 * tell whole frames from combed ones and, by fields repeated two frames in five, a film
 * telecined to 29.97. A compressed film loses the repeats that idet counts; its pulldown still
 * shows as a cadence, the same places in every five frames combed and the others whole, read
 * from each frame's verdict. A few seconds of decoding, whatever the source's length.
 */
class FieldMeasurement final : public EntryMeasurement
{
public:
    /// What the detector counted, over every stretch looked at.
    struct Counts
    {
        int neither = 0; ///< frames that repeat no field of the one before
        int repeatedTop = 0;
        int repeatedBottom = 0;
        int topFirst = 0; ///< frames seen combed, the top field first
        int bottomFirst = 0;
        int progressive = 0;
        int undetermined = 0;
        int cadenceStretches = 0; ///< stretches long enough to show a cadence
        int pulldownStretches = 0; ///< of those, the ones that show 3:2 pulldown's

        int frames() const { return neither + repeatedTop + repeatedBottom; }
        Counts &operator+=(const Counts &other);
    };

    /// A part of the source looked at, in seconds.
    struct Stretch
    {
        double start = 0;
        double seconds = 0;
        bool operator==(const Stretch &) const = default;
    };
    /// A twentieth of the source is looked at, at least MinSeconds (all of a short one) and at
    /// most MaxSeconds, in up to MostStretches stretches of at least StretchSeconds; a source
    /// of up to OneLookSeconds in one stretch from its middle (each look starts the encoder).
    /// Each stretch starts at the key frame before it, so that nothing is decoded unseen.
    static constexpr double MinSeconds = 4;
    static constexpr double MaxSeconds = 12;
    static constexpr double StretchSeconds = 2;
    static constexpr int MostStretches = 4;
    static constexpr double OneLookSeconds = 30;

    explicit FieldMeasurement(QString encoderPath);

    Measured measure(const BatchSource &source, RunFlags &flags) override;

    /// What was found, in the words of `found`, when it leads the plan elsewhere than the
    /// stream's own flag would have; empty when it does not, or before measuring.
    QString changedNote() const { return m_changed; }

    /// The stretches looked at in a source of that length, spread over it.
    static QList<Stretch> stretches(double seconds);
    /// The detector's counts in the lines the encoder printed.
    static Counts countsIn(const QStringList &lines);
    /// Each frame's verdict, in order, from the lines of the detector's per-frame marks
    /// ("tff", "bff", "progressive", "undetermined").
    static QStringList framesIn(const QString &marks);
    /// Whether a stretch's frames, in order, are combed in the same places of every five and
    /// whole in the others, as 3:2 pulldown leaves them; nullopt when too few to tell.
    static std::optional<bool> showsPulldown(const QStringList &frames);
    /// What the counts say; Unknown when too little moved to tell.
    static PictureMeasures::Fields judge(const Counts &counts);
    /// What was found, in plain words, for a source of those facts.
    static QString foundText(PictureMeasures::Fields fields, const SourceFacts &source);

private:
    QString m_encoderPath;
    QString m_changed;
};
