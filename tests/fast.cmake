# Copies of streams that fit, size targets and two copies of the program, through the real
# program and encoder. Minutes of encoding, so the normal build only.
if(NOT CV_SANITIZE)
  cv_add_qtest(tst_fast_paths SOURCES tst_fast_paths.cpp TIMEOUT 900)
  add_dependencies(tst_fast_paths Cindervale)
endif()
