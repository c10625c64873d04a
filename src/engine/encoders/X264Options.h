#pragma once

#include <optional>

#include <QString>
#include <QStringList>

struct EncoderInfo;

/**
 * An x264 stream's own record of how it was made (the "options: cabac=1 ref=3 …" text it
 * carries in a user-data SEI) turned back into x264's parameters, so that another stretch
 * encoded with them gets the same sequence and picture parameter sets.
 */
namespace X264Options {

/// The options text of a stream's first packet; empty when it carries none.
QString fromPacket(const QByteArray &packet);

/**
 * "key=value:key=value" for -x264-params, at the level the stream states (ten times the
 * level: 41) and with the chroma QP offset given before x264's psychovisual shift
 * (`chromaShift`, which x264 takes off again). Nothing, with the reason, for options a copy
 * cannot be joined to (interlacing, open GOPs, custom matrices, intra refresh).
 */
std::optional<QString> params(const QString &options, int level, int chromaShift, QString *why);

/// The shifts of the chroma QP offset worth trying, most likely first.
QList<int> chromaShifts(const QString &options);

/// The encoder that takes these parameters, as the encoder catalogue holds it.
const EncoderInfo &encoder();
/// The encoder's words that make a stretch with the parameters: "-vcodec libx264 -x264-params …".
QString encoderWords(const QString &params);

} // namespace X264Options
