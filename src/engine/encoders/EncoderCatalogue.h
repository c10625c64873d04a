#pragma once

#include <optional>
#include <vector>

#include <QString>

/**
 * What the program knows of each encoder it may name, in one table: the stream it makes, its
 * speed option, its quality scale, how it is told of passes and of its own parameters, and for
 * an encoder on a graphics card its family and the software encoder that stands in for it.
 * A new encoder is a new row here; the plan, the estimate and the checks read it from here.
 */
struct EncoderInfo
{
    enum class Kind { Picture, Sound };
    /// How two passes are asked of it: the encoder's own "-pass"/"-passlogfile", in its own
    /// parameter list ("pass=1:stats=…"), or not at all.
    enum class Passes { Standard, OwnParameters, None };
    /// Where its own parameters go: "-x264-params", "-x265-params", "-svtav1-params", none.
    enum class Parameters { None, X264, X265, SvtAv1 };
    /// The graphics card it runs on; None for a software encoder.
    enum class Hardware { None, Nvidia, Vaapi, QuickSync };

    const char *id = "";     ///< the encoder's name: "libx264"
    const char *codec = "";  ///< the stream it makes, as the probe names it: "h264"
    Kind kind = Kind::Picture;

    /// The option that trades time for size, and its values for Faster and Smaller file;
    /// Balanced leaves the profile's own. Null when it has none worth moving.
    const char *speedOption = nullptr;
    const char *speedFaster = nullptr;
    const char *speedSmaller = nullptr;

    /// The quality words with "%1" for the value ("-crf %1"); null: it has no quality scale.
    const char *qualityWords = nullptr;
    int qualityLevels[3] = {0, 0, 0}; ///< high, standard, low; standard its own default
    int qualityBest = 0;              ///< the ends of its scale, best first
    int qualityWorst = 0;
    /// Bits a pixel at the three qualities (bench/bench_quality.sh); 0: not measured.
    double bitsPerPixel[3] = {0, 0, 0};

    Passes passes = Passes::Standard;
    Parameters parameters = Parameters::None;
    Hardware hardware = Hardware::None;
    /// The software encoder that makes the same stream when this one cannot run.
    const char *fallback = nullptr;

    bool hasQualityScale() const { return qualityWords != nullptr; }
    /// The parameter option's name ("-x264-params"); empty for none.
    QString parametersOption() const;
    /// The same option as the encoder library names it, without the dash ("x264-params").
    QString parametersName() const;
    /// The quality words at a level (0 high, 1 standard, 2 low); empty without a scale.
    QString qualityAt(int level) const;
};

namespace EncoderCatalogue {

/// The row of an encoder by its name; nothing for one the table does not hold.
const EncoderInfo *find(const QString &id);
/// The encoder that takes its own parameters in this style (X264: libx264); nothing for None.
const EncoderInfo *takingParameters(EncoderInfo::Parameters parameters);
/// Every row, pictures first.
const std::vector<EncoderInfo> &all();
/// The stream an encoder makes ("libx264" → "h264"); the name itself when it is not held, so
/// "copy" (the stream kept as it is) stays "copy".
QString codecOf(const QString &id);

} // namespace EncoderCatalogue
