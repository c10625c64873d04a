# Every track of a source: what the probe reports of sources ffmpeg makes with several sound
# and subtitle tracks (and files beside them), and what --probe prints.
cv_add_qtest(tst_tracks_probe SOURCES tst_tracks_probe.cpp LIBS cv_sources TIMEOUT 180)
target_compile_definitions(tst_tracks_probe PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_tracks_probe Cindervale)
# What each profile keeps of a film's tracks and a phone clip's tags, run by the real encoder
# and read back (encodes a dozen small clips, so the normal build only).
if(NOT CV_SANITIZE)
  cv_add_qtest(tst_tracks_plan SOURCES tst_tracks_plan.cpp support/ProfileSettings.h LIBS cv_profiles cv_sources TIMEOUT 300)
endif()
# The Output page's switch for the place, on the offscreen platform, and its setting.
cv_add_qtest(tst_tracks_output_page SOURCES tst_tracks_output_page.cpp LIBS cv_app)
# The Tracks page over a real film's tracks: what it lists, and what its choice does to a
# conversion, to the kept list and to a saved profile.
cv_add_qtest(tst_tracks_page SOURCES tst_tracks_page.cpp LIBS cv_app TIMEOUT 120)
target_compile_definitions(tst_tracks_page PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_tracks_page Cindervale)
# Subtitle files beside a video that cannot go with it as they are (empty, binary, blank, too
# large, a cue of megabytes, an 8-bit character set): the video converts with the real
# program, the file is named, and 8-bit text reads back as UTF-8.
cv_add_qtest(tst_tracks_sidecars SOURCES tst_tracks_sidecars.cpp support/ProfileSettings.h LIBS cv_profiles cv_sources TIMEOUT 300)
target_compile_definitions(tst_tracks_sidecars PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_tracks_sidecars Cindervale)
# The default and forced flags of kept subtitle tracks, converted by the real program for
# Matroska, MP4 and devices and read back.
cv_add_qtest(tst_tracks_flags SOURCES tst_tracks_flags.cpp LIBS cv_sources cv_engine TIMEOUT 300)
target_compile_definitions(tst_tracks_flags PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_tracks_flags Cindervale)
