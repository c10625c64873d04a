#pragma once

#include <optional>

#include <QString>

/**
 * The texts of the five editable option boxes, read once for everyone: the Convert command
 * checks them with these parsers and the plan turns the same results into encoder arguments,
 * so a text that passes the check means one thing only. docs/option-texts.md lists the words.
 *
 * Every parser ignores letter case and surrounding blanks. An empty text, "N/A" and (for the
 * resolution) "Keep original" mean "leave it to the source or the codec".
 */
namespace OptionValues {

struct Resolution
{
    enum class Kind { Source, Exact, FitWithin };
    Kind kind = Kind::Source;
    int width = 0;
    int height = 0;
};

struct VideoRate
{
    enum class Kind { Default, Kbps, Quality, TargetSize };
    enum class Quality { High, Standard, Low };
    Kind kind = Kind::Default;
    int kbps = 0;
    Quality quality = Quality::Standard;
    double megabytes = 0; ///< TargetSize: the whole file, in units of 1,000,000 bytes
};

struct FrameRate
{
    enum class Kind { Source, Exact, Cap };
    Kind kind = Kind::Source;
    QString text; ///< the rate as the encoder takes it ("29.97", "30000/1001")
    double value = 0;
};

/// Nothing when the text is none of the forms the box accepts.
std::optional<Resolution> parseResolution(const QString &text);
std::optional<VideoRate> parseVideoRate(const QString &text);
std::optional<FrameRate> parseFrameRate(const QString &text);
/// kbit/s; 0 when the text leaves it to the codec.
std::optional<int> parseAudioRate(const QString &text);
/// Hz; 0 when the text leaves it to the codec.
std::optional<int> parseSampleRate(const QString &text);

/// The words of the quality choice, as the bit-rate lists offer them.
QString qualityText(VideoRate::Quality quality);

/// Why a typed text cannot be used, naming the box and what it takes; empty when it can.
QString resolutionProblem(const QString &text);
QString videoRateProblem(const QString &text);
QString frameRateProblem(const QString &text);
QString audioRateProblem(const QString &text);
QString sampleRateProblem(const QString &text);

/// The limits the checks apply.
constexpr int MinSide = 16;
constexpr int MaxSide = 8192;
constexpr int MaxVideoKbps = 200000;
constexpr int MaxAudioKbps = 1536;
constexpr int MinSampleRate = 8000;
constexpr int MaxSampleRate = 192000;
constexpr double MinFrameRate = 0.5;
constexpr double MaxFrameRate = 240;
constexpr double MaxMegabytes = 1000000;

} // namespace OptionValues
