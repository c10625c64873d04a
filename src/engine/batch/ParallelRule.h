#pragma once

/**
 * How many encoders to run side by side. An encoder of a small picture cannot keep several
 * cores busy (x264 splits a frame into too few rows, and sound encoders use one core), so
 * two or more small conversions at once finish the batch sooner; a large picture already uses
 * every core, and a second encoder would only compete with it. bench/parallel.sh measures
 * where the line lies.
 */
namespace ParallelRule {

/// Output pixels per second that one core's share of an encoder keeps busy.
constexpr double PixelsPerCore = 3.0e6;
/// More at once than this only multiplies the memory and the files half written.
constexpr int MostAtOnce = 4;

/// pixelsPerSecond: of the picture the encoder makes; 0 when it makes none (sound only, or
/// every stream copied).
int encodersAtOnce(double pixelsPerSecond, int cores);

} // namespace ParallelRule
