#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "engine/PictureChoices.h"
#include "profiles/ProfileSession.h"
#include "entries/kept/KeptEntry.h"

/**
 * The list as it is kept between starts: the entries in their order with their states, the
 * selected entry, the chosen profile and the seven option texts. One JSON file in the user's
 * data folder:
 *
 *     {"format": "cindervale-list", "version": 1, "profile": 2, "selected": 0,
 *      "options": {"videoCodec": "...", "resolution": "...", ...},
 *      "picture": {"crop": "auto", "interlacing": "auto", "denoise": "off", ...},
 *      "entries": [{"path": "/videos/a.mov", "state": "converted", "output": "/out/a.mp4",
 *                   "bytes": 1234, "detail": "fits: ...",
 *                   "cut": "00:01:10.200-00:03:00.000,00:04:00.000-00:04:30.000"}]}
 *
 * Written whole or not at all (a new file renamed over the old one, the one before kept
 * beside it as "<name>.previous"), so a crash in the middle of a write leaves the previous
 * state. A file whose frame cannot be read whole is never taken in part; an entry that
 * cannot be read (a value of the wrong type, out of its range, a text longer than any this
 * program writes) is left out and named, and the others are kept. Nothing is cast from
 * what it is not. A file not taken whole is never written over: it is put aside first
 * ("<name>.broken", see PlatformPaths::putAside).
 */
struct ListFile
{
    int profile = -1;
    ProfileSession::OptionTexts options;
    /// The Picture page's choices; nothing in a list kept before the page (PictureChoicesJson).
    std::optional<PictureChoices> picture;
    int selected = -1;
    QList<KeptEntry> entries;

    friend bool operator==(const ListFile &, const ListFile &) = default;

    /// The largest file read (a list of 5,000 entries is about 1 MB; room enough that an
    /// entry grown to tens of MB is left out alone), the most entries taken from it, and the
    /// longest texts: a file name, an option's text, an entry's detail.
    static constexpr qsizetype MaxBytes = 64 * 1024 * 1024;
    static constexpr int MaxEntries = 100000;
    static constexpr qsizetype MaxPathLength = 32767;
    static constexpr qsizetype MaxTextLength = 4096;
    /// An entry's ranges as text: some 2,500 of them, far more than anyone marks.
    static constexpr qsizetype MaxCutLength = 65536;

    /// The file's text; an entry's detail longer than MaxTextLength is cut to it.
    QByteArray toJson() const;
    /// The list a file's text holds; nothing, with *problem saying why, when the text is not
    /// a whole list of this program. Entries left out are named in *leftOut ("entry 3
    /// (/videos/a.mkv): its size is not a whole number of bytes"). A list of a newer version
    /// is read as far as it has the shape of this one's, and *newerVersion set.
    static std::optional<ListFile> fromJson(const QByteArray &text, QString *problem,
                                            QStringList *leftOut = nullptr,
                                            bool *newerVersion = nullptr);

    /// Where the window keeps its list.
    static QString defaultPath();

    /// Writes the file through a new file renamed into place; false with *error. The list
    /// the file held until then is kept as "<name>.previous" only when it is a whole list
    /// (`currentIsWhole`); otherwise the one already kept there stays. Nothing is touched
    /// before the new list is on the disk.
    bool write(const QString &path, QString *error, bool currentIsWhole = true) const;

    /// Reads the list at path, else the one kept before it.
    static struct LoadedList load(const QString &path);
};

/// What reading the kept list found.
struct LoadedList
{
    std::optional<ListFile> list; ///< nothing when no list could be read
    /// For the user when a kept list was there but could not be read, or only the one
    /// before it could, or entries of it were left out; empty otherwise (also when there was
    /// no list yet).
    QString message;
    /// The file itself (not the one before it) was read as a list.
    bool currentIsWhole = false;
    /// The files (the list, the one before it) that were there but not taken whole: refused,
    /// entries of them left out, or written by a newer version. Each may be the only copy of
    /// what the user listed, so each is put aside before anything is written there.
    QStringList damagedFiles;
};
