# The probe's facts for fitting a profile and for HDR, against ffprobe, and --probe's output
# of them (so the program itself is built first).
cv_add_qtest(tst_sources_facts SOURCES tst_sources_facts.cpp LIBS cv_sources TIMEOUT 180)
target_compile_definitions(tst_sources_facts PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_sources_facts Cindervale)
