#pragma once

/// The numbers of the controls, per window. Widgets carry them (see ControlRegistry) so
/// that tests and the windows' own wiring find a control by its number.
namespace MainIds {
constexpr int AddFiles = 1006;
constexpr int Convert = 1007;
constexpr int Minimize = 1008;
constexpr int Close = 1009;
constexpr int SourceList = 1010;
constexpr int ProfilePlace = 1011;
constexpr int ProfileGallery = 1012;
constexpr int PreviewPicture = 1013;
constexpr int OptionSheetPlace = 1014;
constexpr int Theme = 1015;
constexpr int Progress = 1016;
constexpr int PreviewSlider = 1017;
constexpr int PreviewPlay = 1018;
constexpr int MoveUp = 1023;
constexpr int ClearAll = 1024;
constexpr int MoveDown = 1025;
constexpr int PreviewTime = 1026;
constexpr int About = 1027;
constexpr int ProfileBar = 1029;
constexpr int OutputFolder = 1033;
constexpr int PreviewStop = 1034;
constexpr int OpenOutputFolder = 1035;
constexpr int AboutSmall = 1037;
constexpr int MarkIn = 1040;
constexpr int MarkOut = 1041;
} // namespace MainIds

namespace VideoPageIds {
constexpr int Codec = 1030;
constexpr int Resolution = 1031;
constexpr int Bitrate = 1032;
constexpr int FrameRate = 1022;
} // namespace VideoPageIds

namespace AudioPageIds {
constexpr int Codec = 1019;
constexpr int Bitrate = 1020;
constexpr int SampleRate = 1021;
} // namespace AudioPageIds

namespace AboutIds {
constexpr int Ok = 1;
constexpr int CheckNow = 1007;
constexpr int Link = 1035;
constexpr int AutoCheck = 1038;
} // namespace AboutIds

namespace ThemeIds {
constexpr int Hue = 1000;
constexpr int Saturation = 1001;
} // namespace ThemeIds
