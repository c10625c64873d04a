/*
 * Probes the files in the order given and writes one compact JSON object for each to the output
 * stream. A file that fails still gets its line, with the result named in it, so lines and files
 * match one for one.
 */
#include "cli/ProbeFiles.h"

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sources/MediaInfo.h"
#include "sources/MediaInfoJson.h"
#include "sources/ProbeMediaFile.h"
#include "sources/SourceDisplayText.h"
#include "sources/TracksJson.h"

int probeFiles(const QStringList &files)
{
    int status = 0;
    for (const QString &file : files) {
        const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
        // Made anew for each file, so that nothing learned about one file shows up in the line of
        // the next.
        MediaInfo info;
        const ProbeResult result = ProbeMediaFile(path, 70, 52, info);
        // Indexed by the number of the ProbeResult, so the names must follow the enum's order and
        // a new result needs a name here.
        static const char *const names[] = {"ok", "no video stream", "out of memory",
                                            "could not open"};
        // Every object has the same keys: "video" is null unless the result is Ok or OutOfMemory,
        // and "audio" is null without sound.
        QJsonObject object{
                {QStringLiteral("path"), path},
                {QStringLiteral("display"), sourceDisplayText(path, info)},
                {QStringLiteral("result"), QString::fromLatin1(names[int(result)])},
                {QStringLiteral("durationSeconds"), info.durationSeconds},
                {QStringLiteral("width"), info.width},
                {QStringLiteral("height"), info.height},
                {QStringLiteral("bitRate"), info.bitRate},
                {QStringLiteral("frameRate"), info.frameRate},
                {QStringLiteral("hasAudio"), info.hasAudio},
                {QStringLiteral("thumbnail"), !info.thumbnail.isNull()},
                {QStringLiteral("container"), MediaInfoJson::container(info.container)},
                {QStringLiteral("video"),
                 result == ProbeResult::Ok || result == ProbeResult::OutOfMemory
                         ? QJsonValue(MediaInfoJson::video(info.video))
                         : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("audio"), info.hasAudio
                                                  ? QJsonValue(MediaInfoJson::audio(info.audio))
                                                  : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("tracks"), TracksJson::sound(info.tracks)},
                {QStringLiteral("subtitles"), TracksJson::subtitles(info.tracks)},
                {QStringLiteral("subtitleFilesLeftOut"),
                 QJsonArray::fromStringList(info.tracks.leftOut)},
                {QStringLiteral("chapters"), info.tracks.chapters},
                {QStringLiteral("tags"), TracksJson::tags(info.tracks, info.video.rotation)},
        };
        // The compact form holds no line breaks, which keeps each object on one line; the bytes
        // are UTF-8, whatever the terminal's encoding.
        std::fprintf(stdout, "%s\n",
                     QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
        // No later file sets this back: if the second of three cannot be opened, the third is
        // still probed and 1 is returned.
        if (result == ProbeResult::CouldNotOpen)
            status = 1;
    }
    return status;
}
