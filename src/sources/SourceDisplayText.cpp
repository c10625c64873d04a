#include "sources/SourceDisplayText.h"

#include <QDir>

namespace {

constexpr int kMaxShownWidth = 1920;
constexpr int kMaxShownHeight = 1080;

/// "%H:%M:%S" of a time span: the hours wrap within one day, so 25 hours show as 01.
QString clockText(int seconds)
{
    const qint64 total = qAbs(qint64(seconds));
    const qint64 hours = (total / 3600) % 24;
    const qint64 minutes = (total / 60) % 60;
    return QStringLiteral("%1:%2:%3")
            .arg(hours, 2, 10, QLatin1Char('0'))
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString sourceFileTitle(const QString &path)
{
    return path.mid(path.lastIndexOf(QDir::separator()) + 1);
}

QString sourceDisplayText(const QString &path, const MediaInfo &info)
{
    QString text = sourceFileTitle(path) + QStringLiteral("|(");
    // The size as the picture plays: a phone's upright clip, stored on its side with a note
    // to turn it, shows 1080 x 1920. The limits are those of the stored picture.
    if (info.width >= 1 && info.width <= kMaxShownWidth && info.height >= 1 &&
        info.height <= kMaxShownHeight) {
        const bool turned = info.video.rotation == 90 || info.video.rotation == 270;
        text += QStringLiteral("%1 x %2, ")
                        .arg(turned ? info.height : info.width)
                        .arg(turned ? info.width : info.height);
    }
    if (info.bitRate > 0)
        text += QStringLiteral("%1Kbps, ").arg(info.bitRate / 1024);
    if (info.frameRate > 0)
        text += QStringLiteral("%1fps, ").arg(info.frameRate);
    text += clockText(info.durationSeconds);
    text += QStringLiteral(")\n");
    text += info.hasAudio ? QStringLiteral("(Has Audio)") : QStringLiteral("(No Audio)");
    return text;
}
