#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// One option of an encoder's: "-preset" with "fast", or a switch of its own ("-sn").
struct CodecOption
{
    QString name;  ///< with its dash: "-preset"
    QString value; ///< empty: a switch, which takes none

    bool isSwitch() const { return value.isEmpty(); }
    bool operator==(const CodecOption &) const = default;
};

/**
 * The encoder a stream is made with and the profile's other options for it, in the profile's
 * order: read once from the profile's codec text (PlanContext), worked on by the stages as
 * values and laid out as words by the renderer alone, in the order they were read.
 */
struct CodecChoice
{
    QString codecOption;  ///< the option that names the encoder ("-vcodec", "-c:a"); empty: none
    QString encoder;      ///< "libx264", "copy"; empty: the text names none
    int encoderPlace = 0; ///< how many of the options come before the encoder's in the text
    QList<CodecOption> options;

    /// A profile's codec text: each word with a dash and a plain word after it is an option with
    /// its value, any other a switch; the first of `codecOptions` with a value names the encoder.
    static CodecChoice read(const QString &text, const QStringList &codecOptions);
    static CodecChoice readVideo(const QString &text);
    static CodecChoice readAudio(const QString &text);
    /// "-vcodec copy" ("-acodec copy") and nothing else.
    static CodecChoice copy(bool picture);

    bool isCopy() const { return encoder == QLatin1String("copy"); }
    /// The value of the first option of a name; empty when there is none.
    QString value(const QString &name) const;
    bool has(const QString &name) const;
    /// The first option of the name takes the value; without one, it is added at the end.
    void set(const QString &name, const QString &value);
    /// Every option of the name gone.
    void remove(const QString &name);

    bool operator==(const CodecChoice &) const = default;
};

/// One filter of a chain: "scale" with "640:360"; labels for a filter that takes or gives
/// named branches ("split[a][b]", "[a]palettegen").
struct Filter
{
    QString name;
    QString options; ///< after the "="; empty: none
    QStringList inputs;
    QStringList outputs;

    bool operator==(const Filter &) const = default;
};
using FilterChain = QList<Filter>;

/// A stream's rate: left to the encoder, a quality on its own scale, or kbit/s.
struct RateChoice
{
    enum class Kind { Own, Quality, Kbps };
    Kind kind = Kind::Own;
    int value = 0; ///< Quality: the value on the encoder's scale ("-crf 23"); Kbps: kbit/s

    static RateChoice kbps(int value) { return {Kind::Kbps, value}; }
    static RateChoice quality(int value) { return {Kind::Quality, value}; }
    bool isOwn() const { return kind == Kind::Own; }
    bool operator==(const RateChoice &) const = default;
};

/// What the encoder does with the picture's rate: keeps it, makes it a fixed one, or brings a
/// faster one down to at most a rate.
struct FrameRateRule
{
    enum class Kind { Keep, Fixed, AtMost };
    Kind kind = Kind::Keep;
    QString rate; ///< as the encoder takes it ("29.97", "30000/1001")

    bool operator==(const FrameRateRule &) const = default;
};
