#pragma once

#include <QByteArray>
#include <QString>

/**
 * The character set a subtitle file is written in, as the encoder's `-sub_charenc` and the
 * subtitles filter's `charenc` name it (iconv's names). Files made on Windows are often in the
 * desktop's 8-bit code page rather than UTF-8; read as UTF-8 their accented letters are refused.
 */
namespace SubtitleCharset {

/// Empty when `bytes` are UTF-8 (or marked as UTF-8 or UTF-16, which FFmpeg reads itself);
/// otherwise the Windows code page of the script `language` is written in ("CP1251" for
/// Russian), CP1252 for Latin text and for an unstated language.
QString of(const QByteArray &bytes, const QString &language);

} // namespace SubtitleCharset
