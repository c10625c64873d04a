/*
 * Holds the command line as one object: each option is a member built in place with its name, help
 * text and, where it takes one, a value name. The flow has three steps: addTo puts the options
 * into a parser, the parser parses, then the same members are handed back to isSet and value to
 * ask what was given. A member without a value name is a plain switch. Nothing here judges a
 * value; ConvertMode does that stage by stage, and the defaults named in the help are applied
 * there too, so the two must be changed together.
 */
#pragma once

#include <QCommandLineOption>

#include "cli/LibraryCommandLine.h"

class QCommandLineParser;

/// Every option of the command line with its help text: the modes, the profile and the
/// values typed into its boxes, the run's choices, and the options for whole libraries.
struct CommandLineOptions
{
    QCommandLineOption convert{QStringLiteral("convert"), QStringLiteral("Convert the FILEs.")};
    // Goes through the same stages as a conversion, so each FILE is still probed, and its black
    // bars are measured when the crop setting asks for it.
    QCommandLineOption printCommands{
            QStringLiteral("print-commands"),
            QStringLiteral("Print the encoder command line for each FILE; convert nothing.")};
    QCommandLineOption listProfiles{
            QStringLiteral("list-profiles"),
            QStringLiteral("List the profiles: number, name, type, output format; then those you "
                           "saved, numbered \"-\", with the profile each was made from.")};
    QCommandLineOption probe{QStringLiteral("probe"),
                             QStringLiteral("Print what the source list learns about each FILE, "
                                            "one JSON object per line.")};
    // The program's own profiles are looked up first and saved ones only when that fails, so a
    // saved profile that shares a name with one of them is not reached by it.
    QCommandLineOption profile{
            QStringLiteral("profile"),
            QStringLiteral("Profile number (0-38) or name, or the name of a profile you saved."),
            QStringLiteral("N|NAME")};
    // A relative folder is resolved against the current directory. Left out, an empty folder goes
    // to the host.
    QCommandLineOption output{QStringLiteral("output"), QStringLiteral("Output folder."),
                              QStringLiteral("DIR")};
    // Applied once the profile is loaded, as the names allowed are those in that profile's own
    // list; another name ends the mode with that list printed.
    QCommandLineOption videoCodec{QStringLiteral("video-codec"),
                                  QStringLiteral("Video codec, as the Video page names it."),
                                  QStringLiteral("NAME")};
    // Typed as plain text into the profile's box after the codecs are chosen, like the bit rates,
    // frame rate and sample rate below; chooseProfile itself refuses none of these texts.
    QCommandLineOption resolution{QStringLiteral("resolution"),
                                  QStringLiteral("Frame size (WxH, \"Keep original\" or \"N/A\")."),
                                  QStringLiteral("TEXT")};
    QCommandLineOption videoBitrate{QStringLiteral("video-bitrate"),
                                    QStringLiteral("Video bit rate in kbit/s, or \"N/A\"."),
                                    QStringLiteral("TEXT")};
    QCommandLineOption fps{QStringLiteral("fps"), QStringLiteral("Frame rate, or \"N/A\"."),
                           QStringLiteral("TEXT")};
    QCommandLineOption audioCodec{QStringLiteral("audio-codec"),
                                  QStringLiteral("Audio codec, as the Audio page names it."),
                                  QStringLiteral("NAME")};
    QCommandLineOption audioBitrate{QStringLiteral("audio-bitrate"),
                                    QStringLiteral("Audio bit rate in kbit/s, or \"N/A\"."),
                                    QStringLiteral("TEXT")};
    QCommandLineOption sampleRate{QStringLiteral("sample-rate"),
                                  QStringLiteral("Sample rate in Hz, or \"N/A\"."),
                                  QStringLiteral("TEXT")};
    // Stated in the negative: ConvertMode passes on the opposite, so leaving it out allows
    // copying.
    QCommandLineOption noCopy{
            QStringLiteral("no-copy"),
            QStringLiteral("Encode every stream, also one that already fits the profile.")};
    QCommandLineOption speed{
            QStringLiteral("speed"),
            QStringLiteral("Encoder speed: Faster, Balanced (the default) or \"Smaller file\"."),
            QStringLiteral("NAME")};
    // Negative numbers and text that is no whole number are refused; 0 is handed on as it is.
    QCommandLineOption jobs{
            QStringLiteral("jobs"),
            QStringLiteral(
                    "Files converted at once (0, the default: as many as pay on this machine)."),
            QStringLiteral("N")};
    QCommandLineOption deletePartial{QStringLiteral("delete-partial"),
                                     QStringLiteral("When stopped (Ctrl+C, SIGTERM, SIGHUP, "
                                                    "SIGQUIT), delete the partial output file.")};
    // Unlike the plain options around it, this one is filled in: ConvertMode calls its read with
    // the parser first, and only later asks it for choices, sources, the share and the report.
    // That is why ConvertMode takes this struct by a reference it may change.
    LibraryCommandLine library;
    // Overrides only the sound part of a saved profile's track rule; left out, that rule stands.
    QCommandLineOption audio{
            QStringLiteral("audio"),
            QStringLiteral(
                    "Sound tracks to keep: all, first, or languages (en,fr). Default: all the "
                    "output holds; a device's profile keeps the one a device plays."),
            QStringLiteral("all|first|LANG[,LANG...]")};
    QCommandLineOption subtitles{
            QStringLiteral("subtitles"),
            QStringLiteral("Subtitle tracks to keep: all (the default), none, or languages."),
            QStringLiteral("all|none|LANG[,LANG...]")};
    QCommandLineOption burnSubtitles{
            QStringLiteral("burn-subtitles"),
            QStringLiteral("Draw one subtitle track into the picture: the forced one, the first "
                           "in a language, or the track numbered N as --probe prints it."),
            QStringLiteral("LANG|forced|N")};
    QCommandLineOption stripPlace{
            QStringLiteral("strip-place"),
            QStringLiteral(
                    "Leave the recording's place and the device's tags out of the outputs.")};
    // The same ranges apply to every FILE. For example, 01:30-02:00,05:00-05:10 keeps 30 seconds
    // and then 10, for an output of 40.
    QCommandLineOption cut{
            QStringLiteral("cut"),
            QStringLiteral("Keep only these stretches of each FILE, joined in order: "
                           "START-END[,START-END...], times as [[HH:]MM:]SS[.fff]."),
            QStringLiteral("RANGES")};
    // The picture: black bars, fields and the filters; each filter means it is converted.
    QCommandLineOption crop{
            QStringLiteral("crop"),
            QStringLiteral("Black bars: auto (cropped where the picture is converted anyway; the "
                           "default of the profiles of today), always, none (the default of the "
                           "others), or pixels off each side."),
            QStringLiteral("auto|always|none|TOP:BOTTOM:LEFT:RIGHT")};
    QCommandLineOption interlacing{
            QStringLiteral("interlacing"),
            QStringLiteral("Fields and film cadence: auto (the default), off, deinterlace or "
                           "detelecine."),
            QStringLiteral("auto|off|deinterlace|detelecine")};
    // Here "off" is a real choice and not the same as leaving the option out: it overrides a saved
    // profile that filters.
    QCommandLineOption denoise{QStringLiteral("denoise"),
                               QStringLiteral("Take noise out of the picture (default: off)."),
                               QStringLiteral("off|light|medium|strong")};
    QCommandLineOption sharpen{QStringLiteral("sharpen"),
                               QStringLiteral("Sharpen the picture (default: off)."),
                               QStringLiteral("off|light|medium|strong")};
    // There is no 0: readPicture refuses a value that leaves the turn at 0.
    QCommandLineOption rotate{QStringLiteral("rotate"),
                              QStringLiteral("Turn the picture clockwise by so many degrees."),
                              QStringLiteral("90|180|270")};
    QCommandLineOption flip{QStringLiteral("flip"), QStringLiteral("Mirror the picture."),
                            QStringLiteral("horizontal|vertical")};
    // Can only switch this on; left out, the profile's own setting stays.
    QCommandLineOption grayscale{QStringLiteral("grayscale"),
                                 QStringLiteral("Take the colour out of the picture.")};

    /// Adds them all, with the help, the version and the FILE arguments.
    void addTo(QCommandLineParser &parser) const;
};
