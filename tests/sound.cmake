# Every profile through the program with sources of unusual sound (about 125 encoder runs, two
# at a time, a few minutes). Encoder-bound, it tells nothing more under the sanitizers, so it
# runs in the normal build only.
if(NOT CV_SANITIZE)
  cv_add_qtest(tst_profiles_sound SOURCES tst_profiles_sound.cpp LIBS cv_profiles TIMEOUT 900)
  target_compile_definitions(tst_profiles_sound PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(tst_profiles_sound Cindervale)
endif()
