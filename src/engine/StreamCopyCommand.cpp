#include "engine/StreamCopyCommand.h"

namespace {

// The kinds of stream a codec word sets ("-c" all of them); empty: not a codec word.
QByteArray kindsOfCodecWord(const QString &word)
{
    if (word == QLatin1String("-c") || word == QLatin1String("-codec"))
        return "vas";
    if (word == QLatin1String("-vcodec") || word == QLatin1String("-c:v") || word == QLatin1String("-codec:v"))
        return "v";
    if (word == QLatin1String("-acodec") || word == QLatin1String("-c:a") || word == QLatin1String("-codec:a"))
        return "a";
    if (word == QLatin1String("-scodec") || word == QLatin1String("-c:s") || word == QLatin1String("-codec:s"))
        return "s";
    return {};
}

std::optional<StreamCopyCommand::Map> mapOf(const QString &stream)
{
    const QStringList parts = stream.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(0) != QLatin1String("0") || parts.at(1).size() != 1)
        return std::nullopt;
    const char kind = parts.at(1).at(0).toLatin1();
    bool isNumber = false;
    const int number = parts.at(2).toInt(&isNumber);
    if (!QByteArrayView("Vvas").contains(kind) || !isNumber || number < 0)
        return std::nullopt;
    return StreamCopyCommand::Map{kind, number};
}

} // namespace

std::optional<StreamCopyCommand> StreamCopyCommand::fromArguments(const QStringList &arguments)
{
    // The encoder, one input read from its start, ..., the output last.
    if (arguments.size() < 4 || arguments.at(1) != QLatin1String("-i"))
        return std::nullopt;
    StreamCopyCommand command;
    command.source = arguments.at(2);
    command.output = arguments.last();
    if (command.output.startsWith(QLatin1Char('-')))
        return std::nullopt;
    bool tagsFromSource = false;
    QByteArray copiedKinds;
    const qsizetype end = arguments.size() - 1;
    for (qsizetype i = 3; i < end; ++i) {
        const QString &word = arguments.at(i);
        const bool hasValue = i + 1 < end;
        const QString value = hasValue ? arguments.at(i + 1) : QString();
        if (word == QLatin1String("-y")) {
            continue;
        } else if (word == QLatin1String("-sn")) {
            command.subtitlesOff = true;
            continue;
        }
        if (!hasValue)
            return std::nullopt;
        ++i;
        if (const QByteArray kinds = kindsOfCodecWord(word); !kinds.isEmpty()) {
            if (value != QLatin1String("copy"))
                return std::nullopt;
            copiedKinds += kinds;
        } else if (word == QLatin1String("-f")) {
            command.muxer = value;
        } else if (word == QLatin1String("-movflags")) {
            command.movflags = value;
        } else if (word == QLatin1String("-map")) {
            const std::optional<Map> map = mapOf(value);
            if (!map)
                return std::nullopt;
            command.maps << *map;
        } else if (word == QLatin1String("-map_metadata")) {
            if (value != QLatin1String("0"))
                return std::nullopt;
            tagsFromSource = true;
        } else if (word == QLatin1String("-metadata")) {
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            if (equals <= 0)
                return std::nullopt;
            command.tags.append({value.left(equals), value.mid(equals + 1)});
        } else {
            return std::nullopt;
        }
    }
    // Without maps the encoder picks one stream per kind by rules of its own, and without
    // -map_metadata it keeps only some of the tags: neither is repeated here.
    if (command.maps.isEmpty() || !tagsFromSource)
        return std::nullopt;
    // A mapped stream with no codec word would be encoded with the encoder's default codec.
    for (const Map &map : std::as_const(command.maps)) {
        if (!copiedKinds.contains(map.kind == 'V' ? 'v' : map.kind))
            return std::nullopt;
    }
    return command;
}
