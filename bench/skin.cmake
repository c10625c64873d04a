# The theme's cost while a Theme slider is dragged (apply + repaint of a full window), the
# mask-to-region scan and one skin-button repaint. Google Benchmark, when installed.
if(benchmark_FOUND)
  add_executable(bench_skin bench_skin.cpp)
  target_link_libraries(bench_skin PRIVATE cv_skin benchmark::benchmark)
endif()
