#include "engine/tracks/Mp4SubtitleFlags.h"

#include <QFile>
#include <QtEndian>

namespace Mp4SubtitleFlags {

namespace {

// A movie header is a few kilobytes per track and minute; a larger one is not ours.
constexpr qint64 MaxMovieHeaderBytes = 64 * 1024 * 1024;
constexpr char TrackEnabled = 0x01;

struct Box
{
    QByteArray type;
    qint64 start = 0;   ///< where its header begins
    qint64 payload = 0; ///< where its contents begin
    qint64 end = 0;
};

/// The size of the box whose header starts `header`, the box starting `at` in a stretch of
/// `limit` bytes; 0 when the header is cut short or the box would reach past the stretch.
qint64 boxSize(const QByteArray &header, qint64 at, qint64 limit, qint64 *headerSize)
{
    if (header.size() < 8)
        return 0;
    const auto *data = reinterpret_cast<const uchar *>(header.constData());
    quint64 size = qFromBigEndian<quint32>(data);
    *headerSize = 8;
    if (size == 1) {
        if (header.size() < 16)
            return 0;
        size = qFromBigEndian<quint64>(data + 8);
        *headerSize = 16;
    } else if (size == 0) {
        size = quint64(limit - at);
    }
    if (size < quint64(*headerSize) || size > quint64(limit - at))
        return 0;
    return qint64(size);
}

/// The box at `at` within `bytes`, if it lies whole before `limit`.
bool boxAt(const QByteArray &bytes, qint64 at, qint64 limit, Box &box)
{
    qint64 headerSize = 0;
    const qint64 size = boxSize(bytes.mid(at, 16), at, limit, &headerSize);
    if (size == 0)
        return false;
    box.type = bytes.mid(at + 4, 4);
    box.start = at;
    box.payload = at + headerSize;
    box.end = at + size;
    return true;
}

QList<Box> children(const QByteArray &bytes, qint64 from, qint64 to)
{
    QList<Box> boxes;
    Box box;
    for (qint64 at = from; boxAt(bytes, at, to, box); at = box.end)
        boxes << box;
    return boxes;
}

const Box *child(const QList<Box> &boxes, const char *type)
{
    for (const Box &box : boxes) {
        if (box.type == type)
            return &box;
    }
    return nullptr;
}

/// Where the top-level movie box lies in the file, found through the boxes' headers only.
bool findMovie(QFile &file, qint64 &start, qint64 &size)
{
    const qint64 fileSize = file.size();
    for (qint64 at = 0; at < fileSize;) {
        if (!file.seek(at))
            return false;
        const QByteArray header = file.read(16);
        qint64 headerSize = 0;
        const qint64 length = boxSize(header, at, fileSize, &headerSize);
        if (length == 0)
            return false;
        if (header.mid(4, 4) == "moov") {
            start = at;
            size = length;
            return true;
        }
        at += length;
    }
    return false;
}

} // namespace

bool write(const QString &path, const QList<bool> &shown)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    qint64 movieStart = 0;
    qint64 movieSize = 0;
    if (!findMovie(file, movieStart, movieSize) || movieSize > MaxMovieHeaderBytes ||
        !file.seek(movieStart))
        return false;
    const QByteArray movie = file.read(movieSize);
    Box root;
    if (movie.size() != movieSize || !boxAt(movie, 0, movieSize, root))
        return false;

    // A chapter list is a text track of its own, which the other tracks name as their chapters.
    const QList<Box> tracks = children(movie, root.payload, root.end);
    QList<quint32> chapterTracks;
    for (const Box &track : tracks) {
        if (track.type != "trak")
            continue;
        const QList<Box> parts = children(movie, track.payload, track.end);
        if (const Box *references = child(parts, "tref")) {
            for (const Box &reference : children(movie, references->payload, references->end)) {
                for (qint64 at = reference.payload;
                     reference.type == "chap" && at + 4 <= reference.end; at += 4)
                    chapterTracks << qFromBigEndian<quint32>(movie.constData() + at);
            }
        }
    }
    // The flag byte of each subtitle track's header, in the tracks' order.
    QList<qint64> flagBytes;
    for (const Box &track : tracks) {
        if (track.type != "trak")
            continue;
        const QList<Box> parts = children(movie, track.payload, track.end);
        const Box *header = child(parts, "tkhd");
        const Box *media = child(parts, "mdia");
        if (!header || !media || header->end - header->payload < 24)
            return false;
        const QList<Box> mediaParts = children(movie, media->payload, media->end);
        const Box *handler = child(mediaParts, "hdlr");
        if (!handler || handler->end - handler->payload < 12)
            return false;
        // MP4 names text subtitles "sbtl", MOV "text".
        const QByteArray kind = movie.mid(handler->payload + 8, 4);
        if (kind != "sbtl" && kind != "text")
            continue;
        const bool longTimes = movie.at(header->payload) == 1;
        const quint32 id = qFromBigEndian<quint32>(movie.constData() + header->payload +
                                                   (longTimes ? 20 : 12));
        if (!chapterTracks.contains(id))
            flagBytes << header->payload + 3;
    }
    if (flagBytes.size() != shown.size())
        return false;
    for (qsizetype i = 0; i < flagBytes.size(); ++i) {
        const char old = movie.at(flagBytes.at(i));
        const char flags = shown.at(i) ? char(old | TrackEnabled) : char(old & ~TrackEnabled);
        if (flags == old)
            continue;
        if (!file.seek(movieStart + flagBytes.at(i)) || file.write(&flags, 1) != 1)
            return false;
    }
    return file.flush();
}

} // namespace Mp4SubtitleFlags
