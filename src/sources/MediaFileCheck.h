#pragma once

#include <atomic>

#include <QString>

/**
 * Whether a file is one the probe reads as video or sound, judged by its content whatever
 * its name: a container or stream that libavformat demuxes into a moving picture or sound.
 * Still pictures, subtitles, text and files no demuxer reads are not. Only the head of the
 * file is read (its format and stream headers, a bounded probe), so that a folder of many
 * files is judged quickly. A guess that libavformat itself gives little weight (a few bytes
 * that could start an MP3) is taken only when the name says the same.
 *
 * Safe to call from several threads at once; a set cancel flag ends the reading (false).
 */
namespace MediaFileCheck {

bool isMediaFile(const QString &path, const std::atomic<bool> *cancel = nullptr);

} // namespace MediaFileCheck
