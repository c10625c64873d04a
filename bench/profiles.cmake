# LoadProfile for each of the 25 profiles from the shipped data files, headless and over
# the real combo boxes of the option sheet (offscreen). Google Benchmark, when installed.
if(benchmark_FOUND)
  add_executable(bench_profile_load bench_profile_load.cpp)
  target_link_libraries(bench_profile_load PRIVATE cv_profiles_ui benchmark::benchmark)
  add_dependencies(bench_profile_load cv_program_folder)
endif()
