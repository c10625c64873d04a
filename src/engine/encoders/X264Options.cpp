/*
 * Turns the options text found in an x264 stream back into a parameter list for encoding a
 * matching stretch. The text is cut out of a packet, split into keys and values, and rebuilt under
 * x264's parameter names, or refused with a reason. The chroma offset cannot be read off directly,
 * so candidate shifts are offered for a caller to pass into the rebuild one at a time. The
 * resulting list is then placed behind the catalogue's encoder name and parameter option.
 */
#include "engine/encoders/X264Options.h"

#include <QMap>
#include <QRegularExpression>

#include "engine/encoders/EncoderCatalogue.h"

namespace X264Options {

namespace {

// Cuts each item at its first "=", so a value may hold further ones. Items without a key or
// without "=" are dropped, and a repeated key keeps its last value.
QMap<QString, QString> split(const QString &options)
{
    QMap<QString, QString> values;
    for (const QString &item : options.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(item.left(eq), item.mid(eq + 1));
    }
    return values;
}

// The options x264 writes under their own names and reads back under x264's parameter names;
// those that shape the parameter sets first, then those that shape the picture's quality.
struct Renamed
{
    const char *written;
    const char *param;
};
// Only options whose value carries over unchanged belong here: "keyint_min=25" becomes
// "min-keyint=25". Those whose value must be reshaped are handled one by one in params().
constexpr Renamed Plain[] = {
        {"cabac", "cabac"},
        {"ref", "ref"},
        {"8x8dct", "8x8dct"},
        {"bframes", "bframes"},
        {"b_adapt", "b-adapt"},
        {"b_bias", "b-bias"},
        {"weightb", "weightb"},
        {"weightp", "weightp"},
        {"constrained_intra", "constrained-intra"},
        {"bluray_compat", "bluray-compat"},
        {"nal_hrd", "nal-hrd"},
        {"filler", "filler"},
        {"vbv_maxrate", "vbv-maxrate"},
        {"vbv_bufsize", "vbv-bufsize"},
        {"keyint", "keyint"},
        {"keyint_min", "min-keyint"},
        {"scenecut", "scenecut"},
        {"me", "me"},
        {"subme", "subme"},
        {"psy", "psy"},
        {"mixed_ref", "mixed-refs"},
        {"me_range", "merange"},
        {"chroma_me", "chroma-me"},
        {"trellis", "trellis"},
        {"fast_pskip", "fast-pskip"},
        {"nr", "nr"},
        {"decimate", "dct-decimate"},
        {"rc_lookahead", "rc-lookahead"},
        {"mbtree", "mbtree"},
        {"qcomp", "qcomp"},
        {"qpmin", "qpmin"},
        {"qpmax", "qpmax"},
        {"qpstep", "qpstep"},
        {"ip_ratio", "ipratio"},
        {"pb_ratio", "pbratio"},
        {"ratetol", "ratetol"},
};

} // namespace

const EncoderInfo &encoder()
{
    // Looked up once and kept for later calls. The catalogue must hold a row that takes x264
    // parameters, since the result is dereferenced.
    static const EncoderInfo *const x264 = EncoderCatalogue::takingParameters(EncoderInfo::Parameters::X264);
    Q_ASSERT(x264);
    return *x264;
}

QString encoderWords(const QString &params)
{
    // The parameters are joined in unquoted, so they must hold no blank; the final check in
    // params() lets none through.
    return QStringLiteral("-vcodec ") + QLatin1String(encoder().id) + QLatin1Char(' ') +
           encoder().parametersOption() + QLatin1Char(' ') + params;
}

QString fromPacket(const QByteArray &packet)
{
    const qsizetype core = packet.indexOf("x264 - core");
    if (core < 0)
        return {};
    const QByteArray marker("options: ");
    // Searched from the x264 mark onwards, so that an "options: " earlier in the packet is not
    // taken for x264's.
    const qsizetype start = packet.indexOf(marker, core);
    if (start < 0)
        return {};
    // The text ends at its zero byte; without one, everything to the end of the packet is taken.
    const qsizetype end = packet.indexOf('\0', start);
    return QString::fromLatin1(packet.mid(start + marker.size(), end < 0 ? -1 : end - start - marker.size()));
}

QList<int> chromaShifts(const QString &options)
{
    // x264 lowers the offset by one or two for each of psy-rd (from subme 6) and psy-trellis
    // that is on; the most likely shift first, then the others.
    const QMap<QString, QString> o = split(options);
    // Two strengths in one value, psy-rd before psy-trellis; a missing one reads as 0 and adds no
    // shift.
    const QStringList psy = o.value(QStringLiteral("psy_rd")).split(QLatin1Char(':'));
    const bool on = o.value(QStringLiteral("psy")) == QLatin1String("1");
    const double rd = psy.value(0).toDouble();
    const double trellis = psy.value(1).toDouble();
    int likely = 0;
    if (on && o.value(QStringLiteral("subme")).toInt() >= 6 && rd > 0)
        likely += rd < 0.25 ? 1 : 2;
    if (on && o.value(QStringLiteral("trellis")).toInt() > 0 && trellis > 0)
        likely += trellis < 0.25 ? 1 : 2;
    // Each strength adds at most 2, so 0 to 4 covers every sum. With psy=1, subme=7, trellis=1 and
    // psy_rd=1.00:0.00 the likely shift is 2, and the list is 2, 0, 1, 3, 4.
    QList<int> shifts{likely};
    for (int s = 0; s <= 4; ++s) {
        if (s != likely)
            shifts << s;
    }
    return shifts;
}

std::optional<QString> params(const QString &options, int level, int chromaShift, QString *why)
{
    const QMap<QString, QString> o = split(options);
    // Writes the reason through `why`, which must therefore not be null; on success it is left
    // untouched.
    const auto refuse = [&](const QString &reason) {
        *why = reason;
        return std::nullopt;
    };
    if (o.isEmpty())
        return refuse(QStringLiteral("it does not say how it was encoded"));
    // In this and the next three checks a key the record lacks counts as "0" and passes.
    if (o.value(QStringLiteral("interlaced"), QStringLiteral("0")) != QLatin1String("0"))
        return refuse(QStringLiteral("it is interlaced"));
    if (o.value(QStringLiteral("open_gop"), QStringLiteral("0")) != QLatin1String("0"))
        return refuse(QStringLiteral("its keyframes open onto the pictures before them"));
    if (o.value(QStringLiteral("cqm"), QStringLiteral("0")) != QLatin1String("0"))
        return refuse(QStringLiteral("it uses its own quantiser matrices"));
    if (o.value(QStringLiteral("intra_refresh"), QStringLiteral("0")) != QLatin1String("0"))
        return refuse(QStringLiteral("it has no keyframes to cut at"));

    QStringList p;
    for (const Renamed &r : Plain) {
        const QString value = o.value(QLatin1String(r.written));
        // Only digits, signs, points and letters: the value goes into a ':'-joined list.
        if (!value.isEmpty() && !value.contains(QLatin1Char(':')) && !value.contains(QLatin1Char('=')))
            p << QLatin1String(r.param) + QLatin1Char('=') + value;
    }
    // Recorded as a number but passed on as a word: 1 becomes "strict", and a number outside the
    // list becomes "normal".
    if (o.contains(QStringLiteral("b_pyramid")))
        p << QStringLiteral("b-pyramid=") +
                     QStringList{"none", "strict", "normal"}.value(o.value(QStringLiteral("b_pyramid")).toInt(),
                                                                    QStringLiteral("normal"));
    if (o.contains(QStringLiteral("direct")))
        p << QStringLiteral("direct=") +
                     QStringList{"none", "spatial", "temporal", "auto"}.value(o.value(QStringLiteral("direct")).toInt(),
                                                                              QStringLiteral("spatial"));
    // "1:-1:-2" becomes "deblock=-1,-2": the first number is only the on/off switch, and a comma
    // parts the others because ":" separates whole parameters.
    const QStringList deblock = o.value(QStringLiteral("deblock")).split(QLatin1Char(':'));
    if (deblock.size() == 3)
        p << (deblock.at(0) == QLatin1String("1") ? QStringLiteral("deblock=%1,%2").arg(deblock.at(1), deblock.at(2))
                                                  : QStringLiteral("no-deblock=1"));
    const QStringList psyRd = o.value(QStringLiteral("psy_rd")).split(QLatin1Char(':'));
    if (psyRd.size() == 2)
        p << QStringLiteral("psy-rd=%1,%2").arg(psyRd.at(0), psyRd.at(1));
    const QStringList deadzone = o.value(QStringLiteral("deadzone")).split(QLatin1Char(','));
    if (deadzone.size() == 2)
        p << QStringLiteral("deadzone-inter=") + deadzone.at(0) << QStringLiteral("deadzone-intra=") + deadzone.at(1);
    const QStringList aq = o.value(QStringLiteral("aq")).split(QLatin1Char(':'));
    p << QStringLiteral("aq-mode=%1").arg(aq.value(0, QStringLiteral("0")));
    if (aq.size() == 2)
        p << QStringLiteral("aq-strength=%1").arg(aq.at(1));
    // The record holds the offset after x264's shift, so the shift is added back: a recorded -2
    // with a shift of 2 gives 0, which x264 lowers to -2 again.
    p << QStringLiteral("chroma-qp-offset=%1")
                 .arg(o.value(QStringLiteral("chroma_qp_offset")).toInt() + chromaShift);

    // The rate control decides the pictures' first quantiser, which the picture parameter
    // set states.
    const QString rc = o.value(QStringLiteral("rc"));
    if (rc == QLatin1String("crf"))
        p << QStringLiteral("crf=") + o.value(QStringLiteral("crf"));
    else if (rc == QLatin1String("cqp"))
        p << QStringLiteral("qp=") + o.value(QStringLiteral("qp"));
    else if ((rc == QLatin1String("abr") || rc == QLatin1String("cbr") || rc == QLatin1String("2pass")) &&
             o.contains(QStringLiteral("bitrate")))
        p << QStringLiteral("bitrate=") + o.value(QStringLiteral("bitrate"));
    else
        return refuse(QStringLiteral("its rate control is not one a stretch can be made with"));
    // A level of 41 is written "4.1"; zero or less leaves the level out, for the encoder to
    // choose.
    if (level > 0)
        p << QStringLiteral("level=%1.%2").arg(level / 10).arg(level % 10);
    // The record comes from the file: a value that is not a plain number or word could add
    // parameters of its own to the ':'-joined list (a stats file to write, for one).
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9-]+=[A-Za-z0-9.,+-]+$"));
    for (const QString &item : std::as_const(p)) {
        // One bad item refuses the whole record. This also catches an empty value, such as "crf="
        // when the record names crf but gives no number.
        if (!plain.match(item).hasMatch())
            return refuse(QStringLiteral("its record of how it was encoded cannot be read"));
    }
    return p.join(QLatin1Char(':'));
}

} // namespace X264Options
