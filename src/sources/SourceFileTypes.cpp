#include "sources/SourceFileTypes.h"

namespace {

QString extensionOf(const QString &fileName)
{
    // "dvr-ms" holds no dot, so the part after the last dot is the whole extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    return fileName.mid(dot + 1).toLower();
}

} // namespace

namespace SourceFileTypes {

const QStringList &videoExtensions()
{
    static const QStringList extensions{
            QStringLiteral("avi"),  QStringLiteral("mpeg"),   QStringLiteral("mpg"),
            QStringLiteral("dat"),  QStringLiteral("mov"),    QStringLiteral("mp4"),
            QStringLiteral("asf"),  QStringLiteral("wmv"),    QStringLiteral("rm"),
            QStringLiteral("rmvb"), QStringLiteral("3gp"),    QStringLiteral("vob"),
            QStringLiteral("divx"), QStringLiteral("dv"),     QStringLiteral("flv"),
            QStringLiteral("ts"),   QStringLiteral("dvr-ms"), QStringLiteral("mkv")};
    return extensions;
}

bool isVideoFileName(const QString &fileName)
{
    return videoExtensions().contains(extensionOf(fileName));
}

const QStringList &mediaExtensions()
{
    // Chosen rather than read from the demuxers: most of the big families (MPEG program and
    // transport streams, WAV, ASF, AIFF) declare no extensions there, and the ones declared
    // also hold subtitles, still pictures and text ("txt", "sub", "jpg", "avif").
    static const QStringList extensions = [] {
        QStringList all = videoExtensions();
        const char *const others[] = {
                // video: camcorders, discs, broadcast, the web, and raw streams
                "264", "265", "3g2", "3gpp", "amv", "bik", "dav", "dif", "evo", "f4v", "h264",
                "h265", "hevc", "ivf", "m1v", "m2p", "m2t", "m2ts", "m2v", "m4v", "mj2", "mk3d",
                "mod", "mp4v", "mpe", "mpv", "mts", "mxf", "nsv", "nut", "ogm", "ogv", "ps", "qt",
                "smk", "swf", "tod", "tp", "trp", "vro", "webm", "wtv", "y4m",
                // sound
                "aac", "ac3", "adts", "aif", "aifc", "aiff", "amr", "ape", "au", "awb", "caf",
                "dts", "eac3", "flac", "m4a", "m4b", "mka", "mlp", "mp2", "mp3", "mpa", "mpc",
                "oga", "ogg", "opus", "ra", "shn", "snd", "spx", "thd", "tta", "voc", "w64",
                "wav", "weba", "wma", "wv"};
        for (const char *extension : others)
            all << QString::fromLatin1(extension);
        return all;
    }();
    return extensions;
}

bool isMediaFileName(const QString &fileName)
{
    return mediaExtensions().contains(extensionOf(fileName));
}

} // namespace SourceFileTypes
