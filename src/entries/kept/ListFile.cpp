#include "entries/kept/ListFile.h"

#include <climits>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include "entries/kept/EntryTracksJson.h"
#include "entries/kept/PictureChoicesJson.h"
#include "engine/cut/CutRanges.h"
#include "profiles/ProfileNames.h"

namespace {

const QString Format = QStringLiteral("cindervale-list");
constexpr int Version = 1;

// The seven texts by their names in the file.
const struct
{
    const char *name;
    QString ProfileSession::OptionTexts::*field;
} OptionFields[] = {
        {"videoCodec", &ProfileSession::OptionTexts::videoCodec},
        {"resolution", &ProfileSession::OptionTexts::resolution},
        {"videoBitrate", &ProfileSession::OptionTexts::videoBitrate},
        {"frameRate", &ProfileSession::OptionTexts::frameRate},
        {"audioCodec", &ProfileSession::OptionTexts::audioCodec},
        {"audioBitrate", &ProfileSession::OptionTexts::audioBitrate},
        {"sampleRate", &ProfileSession::OptionTexts::sampleRate},
};

// The largest size a list keeps: every whole number up to it is exact in the file's numbers.
constexpr qint64 MaxOutputBytes = qint64(1) << 53;

// A text as a JSON string: quotes, backslashes and control characters escaped, the rest as
// UTF-8.
void appendJsonString(QByteArray &out, QStringView text)
{
    static const char Hex[] = "0123456789abcdef";
    out += '"';
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out += text.mid(plain, i - plain).toUtf8();
        plain = i + 1;
        switch (c) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xf];
        }
    }
    out += text.mid(plain).toUtf8();
    out += '"';
}

// How many left-out entries one message names.
constexpr int MaxNamed = 20;

QString previousPath(const QString &path)
{
    return path + QStringLiteral(".previous");
}

std::optional<ListFile> readFile(const QString &path, QString *problem, QStringList *leftOut,
                                 bool *present, bool *newerVersion)
{
    QFile file(path);
    *present = file.exists();
    if (!*present)
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return std::nullopt;
    }
    // No further than one byte past the bound, whatever size the file claims.
    const QByteArray text = file.read(ListFile::MaxBytes + 1);
    if (text.size() > ListFile::MaxBytes) {
        *problem = QStringLiteral("it is larger than the %1 MB a list may take")
                           .arg(ListFile::MaxBytes / (1024 * 1024));
        return std::nullopt;
    }
    return ListFile::fromJson(text, problem, leftOut, newerVersion);
}

// A whole number within [low, high], or nothing: a fraction, a number out of the range (1e300),
// a text or anything else is never made into one.
std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 low, qint64 high)
{
    if (!value.isDouble())
        return std::nullopt;
    constexpr qint64 NotWhole = std::numeric_limits<qint64>::min();
    const qint64 number = value.toInteger(NotWhole);
    if (number == NotWhole || number < low || number > high)
        return std::nullopt;
    return number;
}

// A text of at most maxLength characters; nothing for anything else.
std::optional<QString> boundedText(const QJsonValue &value, qsizetype maxLength)
{
    if (!value.isString())
        return std::nullopt;
    QString string = value.toString();
    if (string.size() > maxLength)
        return std::nullopt;
    return string;
}

// An entry as the file holds it; nothing, with *why, when a part of it is not what this
// program writes there.
std::optional<KeptEntry> readEntry(const QJsonValue &value, QString *why)
{
    if (!value.isObject()) {
        *why = QStringLiteral("it is not an entry");
        return std::nullopt;
    }
    const QJsonObject e = value.toObject();
    const std::optional<QString> path =
            boundedText(e.value(QStringLiteral("path")), ListFile::MaxPathLength);
    if (!path || path->isEmpty()) {
        *why = QStringLiteral("it names no file");
        return std::nullopt;
    }
    const QJsonValue stateValue = e.value(QStringLiteral("state"));
    const std::optional<EntryStatus::State> state =
            stateValue.isString() ? EntryStatus::stateFromName(stateValue.toString())
                                  : std::nullopt;
    if (!state) {
        *why = QStringLiteral("it has no state");
        return std::nullopt;
    }
    KeptEntry entry{*path, {}};
    entry.status.state = *state;
    // The other parts are optional; one that is there must be of its kind.
    if (const QJsonValue output = e.value(QStringLiteral("output")); !output.isUndefined()) {
        const std::optional<QString> outputPath = boundedText(output, ListFile::MaxPathLength);
        if (!outputPath) {
            *why = QStringLiteral("its output is not a file name");
            return std::nullopt;
        }
        entry.status.outputPath = *outputPath;
    }
    if (const QJsonValue bytes = e.value(QStringLiteral("bytes")); !bytes.isUndefined()) {
        const std::optional<qint64> size = wholeNumber(bytes, 0, MaxOutputBytes);
        if (!size) {
            *why = QStringLiteral("its size is not a whole number of bytes");
            return std::nullopt;
        }
        entry.status.outputBytes = *size;
    }
    if (const QJsonValue detail = e.value(QStringLiteral("detail")); !detail.isUndefined()) {
        const std::optional<QString> detailText = boundedText(detail, ListFile::MaxTextLength);
        if (!detailText) {
            *why = detail.isString() ? QStringLiteral("its detail is too long")
                                     : QStringLiteral("its detail is not a text");
            return std::nullopt;
        }
        entry.status.detail = *detailText;
    }
    if (const QJsonValue cut = e.value(QStringLiteral("cut")); !cut.isUndefined()) {
        const std::optional<QString> cutText = boundedText(cut, ListFile::MaxCutLength);
        QString problem;
        const std::optional<CutRangeList> ranges =
                cutText ? CutRanges::parse(*cutText, &problem) : std::nullopt;
        if (!ranges) {
            *why = QStringLiteral("its cut is not a list of ranges");
            return std::nullopt;
        }
        entry.cuts = *ranges;
    }
    if (const QJsonValue tracks = e.value(QStringLiteral("tracks")); !tracks.isUndefined()) {
        const std::optional<TrackChoice> choice =
                tracks.isObject() ? EntryTracksJson::fromJson(tracks.toObject()) : std::nullopt;
        if (!choice) {
            *why = QStringLiteral("its tracks are not a choice of tracks");
            return std::nullopt;
        }
        entry.tracks = *choice;
    }
    return entry;
}

// The profile, the selection and the options of the list's frame; false, with *problem,
// when one of them is missing or not what this program writes there.
bool readSettings(const QJsonObject &root, ListFile *list, qint64 *selectedNumber, QString *problem)
{
    const QJsonValue profile = root.value(QStringLiteral("profile"));
    const QJsonValue selected = root.value(QStringLiteral("selected"));
    const QJsonValue options = root.value(QStringLiteral("options"));
    if (!profile.isDouble() || !selected.isDouble() || !options.isObject()) {
        *problem = QStringLiteral("a part of it is missing");
        return false;
    }
    const std::optional<qint64> profileNumber = wholeNumber(profile, -1, INT_MAX);
    const std::optional<qint64> selection = wholeNumber(selected, INT_MIN, INT_MAX);
    if (!profileNumber || !selection) {
        *problem = QStringLiteral("its profile or its selection is not a whole number");
        return false;
    }
    // A profile the program does not have (any more) is not chosen.
    list->profile = *profileNumber < ProfileNames::count ? int(*profileNumber) : -1;
    *selectedNumber = *selection;
    for (const auto &field : OptionFields) {
        const QJsonValue option = options.toObject().value(QLatin1String(field.name));
        const std::optional<QString> value = boundedText(option, ListFile::MaxTextLength);
        if (!value) {
            const QString name = QLatin1String(field.name);
            *problem = option.isUndefined()
                               ? QStringLiteral("the option \"%1\" is missing").arg(name)
                               : QStringLiteral("the option \"%1\" is not a text of at most %2 "
                                                "characters")
                                         .arg(name)
                                         .arg(ListFile::MaxTextLength);
            return false;
        }
        list->options.*field.field = *value;
    }
    list->picture = PictureChoicesJson::fromJson(root.value(QStringLiteral("picture")));
    return true;
}

// "entry 3 (/videos/a.mkv)", the name cut short when it is long.
QString entryName(int number, const QJsonValue &value)
{
    constexpr qsizetype Shown = 200;
    QString name = QStringLiteral("entry %1").arg(number);
    const QJsonValue path = value.toObject().value(QStringLiteral("path"));
    if (path.isString() && !path.toString().isEmpty()) {
        const QString whole = path.toString();
        name += QStringLiteral(" (%1)").arg(whole.size() > Shown ? whole.left(Shown) + QChar(0x2026)
                                                                 : whole);
    }
    return name;
}

QString leftOutMessage(const QStringList &leftOut)
{
    QString message = QStringLiteral("Entries of the kept list that could not be read were "
                                     "left out:\n");
    for (const QString &entry : leftOut.first(qMin(leftOut.size(), qsizetype(MaxNamed))))
        message += QLatin1Char('\n') + entry;
    if (leftOut.size() > MaxNamed)
        message += QStringLiteral("\n... and %1 more").arg(leftOut.size() - MaxNamed);
    return message;
}

} // namespace

QByteArray ListFile::toJson() const
{
    // Written by hand, one entry to a line: building the document first took a tenth of a
    // second for a list of thousands, at every change while the window waited.
    QByteArray out;
    out.reserve(512 + entries.size() * 200);
    out += "{\n    \"format\": ";
    appendJsonString(out, Format);
    out += ",\n    \"version\": " + QByteArray::number(Version);
    out += ",\n    \"profile\": " + QByteArray::number(profile);
    out += ",\n    \"selected\": " + QByteArray::number(selected);
    out += ",\n    \"options\": {";
    for (const auto &field : OptionFields) {
        out += &field == &OptionFields[0] ? "\n        \"" : ",\n        \"";
        out += field.name;
        out += "\": ";
        appendJsonString(out, this->options.*field.field);
    }
    out += "\n    },";
    if (picture)
        out += "\n    \"picture\": " + PictureChoicesJson::toJson(*picture) + ',';
    out += "\n    \"entries\": [";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const KeptEntry &entry = entries.at(i);
        out += i == 0 ? "\n        {\"path\": " : ",\n        {\"path\": ";
        appendJsonString(out, entry.path);
        out += ", \"state\": ";
        appendJsonString(out, EntryStatus::stateName(entry.status.state));
        if (!entry.status.outputPath.isEmpty()) {
            out += ", \"output\": ";
            appendJsonString(out, entry.status.outputPath);
        }
        if (entry.status.outputBytes > 0 && entry.status.outputBytes <= MaxOutputBytes)
            out += ", \"bytes\": " + QByteArray::number(entry.status.outputBytes);
        // Never longer than is read back.
        if (!entry.status.detail.isEmpty()) {
            out += ", \"detail\": ";
            appendJsonString(out, QStringView(entry.status.detail).left(MaxTextLength));
        }
        if (!entry.cuts.isEmpty()) {
            out += ", \"cut\": ";
            appendJsonString(out, CutRanges::text(entry.cuts));
        }
        if (entry.tracks) {
            out += ", \"tracks\": ";
            out += QJsonDocument(EntryTracksJson::toJson(*entry.tracks)).toJson(QJsonDocument::Compact);
        }
        out += '}';
    }
    out += entries.isEmpty() ? "]\n}\n" : "\n    ]\n}\n";
    return out;
}

std::optional<ListFile> ListFile::fromJson(const QByteArray &text, QString *problem,
                                           QStringList *leftOut, bool *newerVersion)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("it is not whole (%1 at byte %2)")
                           .arg(error.errorString())
                           .arg(error.offset);
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != Format) {
        *problem = QStringLiteral("it is not a list of this program");
        return std::nullopt;
    }
    // A newer version may have added to the list; what is still of the shape this one
    // writes is read as such.
    const std::optional<qint64> version =
            wholeNumber(root.value(QStringLiteral("version")), Version, INT_MAX);
    if (!version) {
        *problem = QStringLiteral("it was written by another version of the program");
        return std::nullopt;
    }
    const bool newer = *version > Version;
    if (newerVersion)
        *newerVersion = newer;
    const QJsonValue entries = root.value(QStringLiteral("entries"));
    if (!entries.isArray()) {
        *problem = newer ? QStringLiteral("it was written by a newer version of the program, in "
                                          "a form this one does not read")
                         : QStringLiteral("a part of it is missing");
        return std::nullopt;
    }
    ListFile list;
    qint64 selectedNumber = -1;
    if (!readSettings(root, &list, &selectedNumber, problem)) {
        if (!newer)
            return std::nullopt;
        // What a newer version keeps there may mean something else to this one: its entries
        // alone are taken.
        list = ListFile{};
        selectedNumber = -1;
    }
    const QJsonArray all = entries.toArray();
    QStringList skipped;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const int number = int(i) + 1;
        if (list.entries.size() == MaxEntries) {
            skipped << QStringLiteral("entries %1 to %2: a list keeps at most %3 entries")
                               .arg(number)
                               .arg(all.size())
                               .arg(MaxEntries);
            break;
        }
        QString why;
        if (std::optional<KeptEntry> entry = readEntry(all.at(i), &why)) {
            // The selection follows its entry past those left out before it.
            if (i == selectedNumber)
                list.selected = int(list.entries.size());
            list.entries << *entry;
        } else {
            skipped << entryName(number, all.at(i)) + QStringLiteral(": ") + why;
        }
    }
    if (leftOut)
        *leftOut = skipped;
    return list;
}

QString ListFile::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(QStringLiteral("list.json"));
}

bool ListFile::write(const QString &path, QString *error, bool currentIsWhole) const
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(path).absolutePath());
        return false;
    }
    const QByteArray json = toJson();
    if (json.size() > MaxBytes) {
        *error = QStringLiteral("the list is larger than the %1 MB a list may take")
                         .arg(MaxBytes / (1024 * 1024));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The new list goes to the disk first: when it does not fit, both lists there stay.
    if (file.write(json) != json.size() || !file.flush()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // The last good list stays beside the new one: should the new one ever be found damaged
    // (a disk that lost its last write), the one before is still there. A damaged list is
    // not kept over it; whatever fails from here on, one good list is left.
    if (currentIsWhole && QFile::exists(path)) {
        QFile::remove(previousPath(path));
        QFile::rename(path, previousPath(path));
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

LoadedList ListFile::load(const QString &path)
{
    LoadedList loaded;
    QString problem;
    QStringList leftOut;
    bool present = false;
    bool newer = false;
    // What was there but not taken whole would be lost with the next write.
    const auto tell = [&](const QString &text) {
        loaded.message += (loaded.message.isEmpty() ? QString() : QStringLiteral("\n\n")) + text;
    };
    const auto taken = [&](const QString &file) {
        if (newer) {
            tell(QStringLiteral("The kept list was written by a newer version of the program; "
                                "the entries this version can read are shown."));
        }
        if (!leftOut.isEmpty())
            tell(leftOutMessage(leftOut));
        if (newer || !leftOut.isEmpty())
            loaded.damagedFiles << file;
    };
    if ((loaded.list = readFile(path, &problem, &leftOut, &present, &newer))) {
        loaded.currentIsWhole = true;
        taken(path);
        return loaded;
    }
    if (present)
        loaded.damagedFiles << path;
    QString previousProblem;
    bool previousPresent = false;
    newer = false;
    loaded.list =
            readFile(previousPath(path), &previousProblem, &leftOut, &previousPresent, &newer);
    if (!present && !previousPresent)
        return loaded; // a first start
    if (loaded.list) {
        if (present)
            loaded.message = QStringLiteral("The kept list could not be read (%1); the list as it "
                                            "was saved before it is shown.")
                                     .arg(problem);
        taken(previousPath(path));
        return loaded;
    }
    if (previousPresent)
        loaded.damagedFiles << previousPath(path);
    loaded.message =
            QStringLiteral("The kept list could not be read (%1), so the list starts empty.")
                    .arg(present ? problem : previousProblem);
    return loaded;
}
