#include "engine/plan/StreamCopyCommand.h"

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

std::optional<StreamCopyCommand::Map> mapOf(const QString &stream, qsizetype inputs)
{
    const QStringList parts = stream.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(1).size() != 1)
        return std::nullopt;
    bool isInput = false;
    const int input = parts.at(0).toInt(&isInput);
    const char kind = parts.at(1).at(0).toLatin1();
    bool isNumber = false;
    const int number = parts.at(2).toInt(&isNumber);
    if (!isInput || input < 0 || input >= inputs || parts.at(0) != QString::number(input) ||
        !QByteArrayView("Vvas").contains(kind) || !isNumber || number < 0)
        return std::nullopt;
    return StreamCopyCommand::Map{kind, number, input};
}

// "-ss" as the encoder reads it, in plain seconds ("60.300"); -1 for anything else.
qint64 secondsUs(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    QString part = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty() || part.size() > 6)
        return -1;
    for (const QChar c : whole + part) {
        if (!c.isDigit() || c.unicode() > 127)
            return -1;
    }
    part = part.leftJustified(6, QLatin1Char('0'));
    return whole.toLongLong() * 1000000 + part.toLongLong();
}

// The reader's words known to change nothing but how the list of a join is read.
bool isReaderWord(const QString &word)
{
    return word == QLatin1String("-safe") || word == QLatin1String("-protocol_whitelist") ||
           word == QLatin1String("-auto_convert");
}

} // namespace

std::optional<StreamCopyCommand> StreamCopyCommand::fromArguments(const QStringList &arguments)
{
    // The encoder, the inputs (each "-i" with its own words before it), the output's words,
    // the output last.
    const qsizetype lastInput = arguments.lastIndexOf(QLatin1String("-i"));
    if (arguments.size() < 4 || lastInput < 1 || lastInput + 2 >= arguments.size())
        return std::nullopt;
    StreamCopyCommand command;
    Input pending;
    for (qsizetype i = 1; i <= lastInput; i += 2) {
        const QString &word = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (word == QLatin1String("-i")) {
            pending.url = value;
            command.inputs << pending;
            pending = Input{};
        } else if (word == QLatin1String("-f")) {
            pending.format = value;
        } else if (word == QLatin1String("-ss")) {
            pending.seekUs = secondsUs(value);
            if (pending.seekUs < 0)
                return std::nullopt;
        } else if (isReaderWord(word)) {
            pending.options.append({word.mid(1), value});
        } else {
            return std::nullopt;
        }
    }
    command.output = arguments.last();
    if (command.output.startsWith(QLatin1Char('-')))
        return std::nullopt;
    bool tagsGiven = false;
    QByteArray copiedKinds;
    const qsizetype end = arguments.size() - 1;
    for (qsizetype i = lastInput + 2; i < end; ++i) {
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
            const std::optional<Map> map = mapOf(value, command.inputs.size());
            if (!map)
                return std::nullopt;
            command.maps << *map;
        } else if (word == QLatin1String("-map_metadata")) {
            bool isNumber = false;
            command.tagsFrom = value.toInt(&isNumber);
            if (!isNumber || command.tagsFrom < 0 || command.tagsFrom >= command.inputs.size() ||
                value != QString::number(command.tagsFrom))
                return std::nullopt;
            tagsGiven = true;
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
    if (command.maps.isEmpty() || !tagsGiven)
        return std::nullopt;
    for (const Map &map : std::as_const(command.maps)) {
        // A mapped stream with no codec word would be encoded with the encoder's default codec.
        if (!copiedKinds.contains(map.kind == 'V' ? 'v' : map.kind))
            return std::nullopt;
        // An input read from a point is a cut of it; and what a copy makes of subtitles read
        // from a file of their own has not been held against the encoder's.
        const Input &input = command.inputs.at(map.input);
        if (input.seekUs != 0 || (map.input > 0 && map.kind == 's'))
            return std::nullopt;
    }
    return command;
}
