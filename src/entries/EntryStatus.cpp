/*
 * Translates an entry's state to and from the word stored for it, and builds the line shown to the
 * user. Both directions of the translation read the one table, so a name that is written can be
 * read back. text() picks its wording by state and fills it from the fields which that state uses.
 */
#include "entries/EntryStatus.h"

#include "platform/PlatformPaths.h"

namespace {

// A new state needs a row here: without one stateName() gives an empty string and the state cannot
// be read back.
const struct
{
    EntryStatus::State state;
    const char *name;
} StateNames[] = {
        {EntryStatus::State::Waiting, "waiting"},
        {EntryStatus::State::Converting, "converting"},
        {EntryStatus::State::Converted, "converted"},
        {EntryStatus::State::Failed, "failed"},
        {EntryStatus::State::Stopped, "stopped"},
};

} // namespace

QString EntryStatus::stateName(State state)
{
    for (const auto &entry : StateNames) {
        if (entry.state == state)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

// The match is exact, capitals included; an unknown word gives nothing, and the caller decides
// what that means.
std::optional<EntryStatus::State> EntryStatus::stateFromName(const QString &name)
{
    for (const auto &entry : StateNames) {
        if (name == QLatin1String(entry.name))
            return entry.state;
    }
    return std::nullopt;
}

QString EntryStatus::bytesText(qint64 bytes)
{
    if (bytes >= 1000LL * 1000 * 1000)
        return QStringLiteral("%1 GB").arg(double(bytes) / 1e9, 0, 'f', 1);
    if (bytes >= 1000LL * 1000)
        return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
    // Rounds to the nearest thousand bytes and shows at least 1: 1,499 bytes give "1 KB", 1,500
    // give "2 KB" and 0 gives "1 KB". Units are decimal, so 12,345,678 bytes are "12.3 MB".
    return QStringLiteral("%1 KB").arg(qMax<qint64>(1, (bytes + 500) / 1000));
}

QString EntryStatus::text(const QString &planNote, bool missing) const
{
    // A missing file outranks what the state would say, except during a conversion, where the
    // progress is shown.
    if (missing && state != State::Converting)
        return QStringLiteral("Missing: the file is no longer there");
    switch (state) {
    case State::Waiting:
        // A run that left the entry alone says why, in place of what a new run would do.
        if (!detail.isEmpty())
            return QStringLiteral("Skipped: ") + detail;
        return planNote.isEmpty() ? QString() : QStringLiteral("Waiting: ") + planNote;
    case State::Converting:
        return QStringLiteral("Converting: %1%").arg(percent);
    case State::Converted: {
        // Both values go in with a single arg() call, so a "%2" inside a file name is not taken
        // for a placeholder.
        QString line = QStringLiteral("Converted: %1, %2")
                               .arg(PlatformPaths::fileName(outputPath), bytesText(outputBytes));
        if (!detail.isEmpty())
            line += QStringLiteral(" \u00b7 ") + detail;
        return line;
    }
    case State::Failed:
        return QStringLiteral("Failed: ") +
               (detail.isEmpty() ? QStringLiteral("the encoder failed") : detail);
    case State::Stopped:
        return outputPath.isEmpty() ? QStringLiteral("Stopped")
                                    : QStringLiteral("Stopped: the partial file %1 is kept")
                                              .arg(PlatformPaths::fileName(outputPath));
    }
    // Reached only by a value outside the enum, as the cases above all return.
    return {};
}
