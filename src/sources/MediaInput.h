#pragma once

#include <atomic>

#include <QString>

struct AVDictionary;
struct AVFormatContext;

/**
 * How the probes open a source with libavformat: plain files only (a dropped pipe or device
 * would block the reader for good, and a folder is no media file), through the file protocol
 * alone, so that a name that looks like a URL stays a file name and a playlist inside a
 * dropped file cannot make a probe fetch from the network or open devices. A set cancel flag
 * makes every later read give up.
 */
namespace MediaInput {

/// The opened input, its format read from the header; null when it cannot be opened.
/// options: more of libavformat's options for the opening (left as avformat_open_input
/// leaves them); the caller closes the input with avformat_close_input.
AVFormatContext *open(const QString &path, const std::atomic<bool> *cancel,
                      AVDictionary **options = nullptr);

} // namespace MediaInput
