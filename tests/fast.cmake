# Copies of streams that fit, size targets and two copies of the program, through the real
# program and encoder. Minutes of encoding, so the normal build only.
if(NOT CV_SANITIZE)
  # A row makes and converts five minutes of video: more than QtTest's five minutes per
  # function on a loaded machine.
  cv_add_qtest(tst_fast_paths SOURCES tst_fast_paths.cpp TIMEOUT 900 ENV QTEST_FUNCTION_TIMEOUT=800000)
  add_dependencies(tst_fast_paths Cindervale)
endif()

# Streams copied in process, against what the encoder writes for the same copy; seconds.
cv_add_qtest(tst_stream_copy SOURCES tst_stream_copy.cpp support/PlanFixtures.h LIBS cv_sources TIMEOUT 180)
