#pragma once

#include <optional>

#include <QString>

/**
 * What has become of a source list entry: waiting for a run, being converted, converted
 * (with its output and the proof that it fits the profile), failed (with the reason) or
 * stopped. Kept with the list across starts, so the list tells what a new run would redo.
 */
struct EntryStatus
{
    enum class State { Waiting, Converting, Converted, Failed, Stopped };

    State state = State::Waiting;
    int percent = 0;    ///< Converting
    QString outputPath; ///< Converted, or Stopped with its partial file kept
    qint64 outputBytes = 0;
    /// Converted: "fits: H.264 High 4.1, 1920x1080, 30 fps, AAC stereo" or "does not fit:
    /// ..."; Failed: the reason in plain words; Waiting: why a run left it (empty when none did).
    QString detail;

    friend bool operator==(const EntryStatus &, const EntryStatus &) = default;

    /// The name kept in the list file: "waiting", "converting", ...
    static QString stateName(State state);
    static std::optional<State> stateFromName(const QString &name);

    /// The line the list shows under the entry's details. `planNote` says what a run would
    /// do with a waiting entry ("will copy the picture, about 12 MB"); `missing`, that its
    /// file is gone since it was listed.
    QString text(const QString &planNote = {}, bool missing = false) const;

    /// "12.3 MB", "850 KB", "1.4 GB".
    static QString bytesText(qint64 bytes);
};
