# Libraries: what an output's claim costs per file (bench/library.sh runs it with the rest).
add_executable(bench_claims bench_claims.cpp)
target_link_libraries(bench_claims PRIVATE cv_engine)
