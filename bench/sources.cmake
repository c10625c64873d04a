# The probe against ffprobe + an ffmpeg frame grab as processes, and the source list with many
# files (add time, resident memory). Plain programs that print their figures.
add_executable(bench_probe_sources bench_probe_sources.cpp)
target_link_libraries(bench_probe_sources PRIVATE cv_sources)
add_executable(bench_sources_list bench_sources_list.cpp)
target_link_libraries(bench_sources_list PRIVATE cv_sources_ui Qt6::Test)
# What reporting every track and the subtitle files beside a source adds to the probe.
add_executable(bench_probe_tracks bench_probe_tracks.cpp)
target_link_libraries(bench_probe_tracks PRIVATE cv_sources)
