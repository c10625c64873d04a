# The update answer parser on typical and on the slowest answers it can be given.
if(benchmark_FOUND)
  add_executable(bench_update bench_update.cpp)
  target_link_libraries(bench_update PRIVATE cv_update benchmark::benchmark)
endif()
