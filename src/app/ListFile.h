#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "profiles/ProfileSession.h"
#include "sources/CVideoFileListBox.h"

/**
 * The list as it is kept between starts: the entries in their order with their states, the
 * selected entry, the chosen profile and the seven option texts. One JSON file in the user's
 * data folder:
 *
 *     {"format": "cindervale-list", "version": 1, "profile": 2, "selected": 0,
 *      "options": {"videoCodec": "...", "resolution": "...", ...},
 *      "entries": [{"path": "/videos/a.mov", "state": "converted", "output": "/out/a.mp4",
 *                   "bytes": 1234, "detail": "fits: ..."}]}
 *
 * Written whole or not at all (a new file renamed over the old one, the one before kept
 * beside it as "<name>.previous"), so a crash in the middle of a write leaves the previous
 * state. A file that cannot be read whole is never taken in part.
 */
struct ListFile
{
    int profile = -1;
    ProfileSession::OptionTexts options;
    int selected = -1;
    QList<CVideoFileListBox::KeptEntry> entries;

    friend bool operator==(const ListFile &, const ListFile &) = default;

    QByteArray toJson() const;
    /// The list a file's text holds; nothing, with *problem saying why, when the text is not
    /// a whole list of this program.
    static std::optional<ListFile> fromJson(const QByteArray &text, QString *problem);

    /// Where the window keeps its list.
    static QString defaultPath();

    /// Writes the file through a new file renamed into place; false with *error.
    bool write(const QString &path, QString *error) const;

    /// Reads the list at path, else the one kept before it.
    static struct LoadedList load(const QString &path);
};

/// What reading the kept list found.
struct LoadedList
{
    std::optional<ListFile> list; ///< nothing when no list could be read
    /// For the user when a kept list was there but could not be read, or only the one
    /// before it could; empty otherwise (also when there was no list yet).
    QString message;
};
