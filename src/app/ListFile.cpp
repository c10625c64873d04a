/*
 * Converts the kept list to and from JSON and guards the stored file with a second copy. write
 * serialises through toJson into a temporary file, moves the current file to the ".previous" name
 * and then commits the new one. load goes the other way through readFile and fromJson, trying the
 * current file first and the previous one second. toJson and fromJson share the format mark, the
 * version and the option table, so a change to what one writes has to be matched in the other.
 */
#include "app/ListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString Format = QStringLiteral("cindervale-list");
// Compared for equality when reading, so raising it makes every list already stored unreadable to
// the new program.
constexpr int Version = 1;

// The seven texts by their names in the file.
const struct
{
    const char *name;
    // A pointer to member lets toJson and fromJson walk the same table, one reading the field and
    // the other setting it. A new row makes stored lists without that name fail to load, unless
    // the version or the check changes too.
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

QString previousPath(const QString &path)
{
    return path + QStringLiteral(".previous");
}

// Sets *present before trying to open, so load can tell a file that is absent (no problem text)
// from one that is there but cannot be opened or understood.
std::optional<ListFile> readFile(const QString &path, QString *problem, bool *present)
{
    QFile file(path);
    *present = file.exists();
    if (!*present)
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return std::nullopt;
    }
    return ListFile::fromJson(file.readAll(), problem);
}

} // namespace

QByteArray ListFile::toJson() const
{
    QJsonObject options;
    for (const auto &field : OptionFields)
        options.insert(QLatin1String(field.name), this->options.*field.field);
    QJsonArray list;
    for (const CVideoFileListBox::KeptEntry &entry : entries) {
        QJsonObject e{{QStringLiteral("path"), entry.path},
                      {QStringLiteral("state"), EntryStatus::stateName(entry.status.state)}};
        // Output, bytes and detail are left out when empty or zero; fromJson reads a missing one
        // as just that value, so the entry comes back equal.
        if (!entry.status.outputPath.isEmpty())
            e.insert(QStringLiteral("output"), entry.status.outputPath);
        // JSON numbers are doubles here, which hold whole byte counts exactly up to 2^53.
        if (entry.status.outputBytes > 0)
            e.insert(QStringLiteral("bytes"), double(entry.status.outputBytes));
        if (!entry.status.detail.isEmpty())
            e.insert(QStringLiteral("detail"), entry.status.detail);
        list.append(e);
    }
    const QJsonObject root{
            {QStringLiteral("format"), Format},   {QStringLiteral("version"), Version},
            {QStringLiteral("profile"), profile}, {QStringLiteral("selected"), selected},
            {QStringLiteral("options"), options}, {QStringLiteral("entries"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ListFile> ListFile::fromJson(const QByteArray &text, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("it is not whole (%1 at byte %2)")
                           .arg(error.errorString())
                           .arg(error.offset);
        return std::nullopt;
    }
    // A document whose root is an array gives an empty object here, and is then refused by the
    // format check.
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != Format) {
        *problem = QStringLiteral("it is not a list of this program");
        return std::nullopt;
    }
    if (root.value(QStringLiteral("version")).toInt() != Version) {
        *problem = QStringLiteral("it was written by another version of the program");
        return std::nullopt;
    }
    const QJsonValue profile = root.value(QStringLiteral("profile"));
    const QJsonValue selected = root.value(QStringLiteral("selected"));
    const QJsonValue options = root.value(QStringLiteral("options"));
    const QJsonValue entries = root.value(QStringLiteral("entries"));
    // Checked by type because toInt would quietly turn a missing profile or selection into 0,
    // which is a valid position. Numbers of any kind count as double in Qt's JSON.
    if (!profile.isDouble() || !selected.isDouble() || !options.isObject() || !entries.isArray()) {
        *problem = QStringLiteral("a part of it is missing");
        return std::nullopt;
    }
    ListFile list;
    list.profile = profile.toInt();
    list.selected = selected.toInt();
    for (const auto &field : OptionFields) {
        const QJsonValue value = options.toObject().value(QLatin1String(field.name));
        // An empty text is accepted; only an absent option or one of another type is refused.
        if (!value.isString()) {
            *problem =
                    QStringLiteral("the option \"%1\" is missing").arg(QLatin1String(field.name));
            return std::nullopt;
        }
        list.options.*field.field = value.toString();
    }
    for (const QJsonValue &value : entries.toArray()) {
        const QJsonObject e = value.toObject();
        const QString path = e.value(QStringLiteral("path")).toString();
        const std::optional<EntryStatus::State> state =
                EntryStatus::stateFromName(e.value(QStringLiteral("state")).toString());
        // One bad entry refuses the whole list, since dropping it would shift the positions after
        // it and make selected point at another entry.
        if (path.isEmpty() || !state) {
            *problem = QStringLiteral("an entry has no file or no state");
            return std::nullopt;
        }
        CVideoFileListBox::KeptEntry entry{path, {}};
        entry.status.state = *state;
        entry.status.outputPath = e.value(QStringLiteral("output")).toString();
        entry.status.outputBytes = qint64(e.value(QStringLiteral("bytes")).toDouble());
        entry.status.detail = e.value(QStringLiteral("detail")).toString();
        list.entries << entry;
    }
    // A selection outside the entries is mended rather than refused: with two entries, 0 and 1
    // stand, while 2 or -5 becomes -1, no selection.
    if (list.selected < -1 || list.selected >= list.entries.size())
        list.selected = -1;
    return list;
}

QString ListFile::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(QStringLiteral("list.json"));
}

bool ListFile::write(const QString &path, QString *error) const
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // Writes go to a temporary file that takes the real name only at commit; returning earlier
    // discards it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(toJson());
    // The last good list stays beside the new one: should the new one ever be found damaged
    // (a disk that lost its last write), the one before is still there.
    if (QFile::exists(path)) {
        // QFile::rename does not overwrite, so the older copy has to go first. Until the commit
        // below, the list exists only under the previous name, where load still finds it.
        QFile::remove(previousPath(path));
        QFile::rename(path, previousPath(path));
    }
    // Also fails when the write above failed, which is why that result is not tested there.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Tries the current file, then the previous one. The message depends on which were present: if the
// current file is merely absent and the previous one loads, nothing is said.
LoadedList ListFile::load(const QString &path)
{
    LoadedList loaded;
    QString problem;
    bool present = false;
    // Tests whether a list was read, not whether it has entries; a stored empty list counts as
    // success and does not bring back the previous one.
    if ((loaded.list = readFile(path, &problem, &present)))
        return loaded;
    QString previousProblem;
    bool previousPresent = false;
    loaded.list = readFile(previousPath(path), &previousProblem, &previousPresent);
    if (!present && !previousPresent)
        return loaded; // a first start
    if (loaded.list) {
        if (present)
            loaded.message = QStringLiteral("The kept list could not be read (%1); the list as it "
                                            "was saved before it is shown.")
                                     .arg(problem);
        return loaded;
    }
    // Reached when at least one file was there and neither could be read; the current file's
    // problem is preferred, since the previous one's matters only when it was the only file.
    loaded.message =
            QStringLiteral("The kept list could not be read (%1), so the list starts empty.")
                    .arg(present ? problem : previousProblem);
    return loaded;
}
