# Whole libraries: folder trees, name patterns, resumed runs and shares of one list run by GNU
# parallel and the job runners' wrapper, with the real program and the real encoder; and the
# window's side of them. Encoder-heavy: the normal build only.
if(NOT CV_SANITIZE)
  cv_add_qtest(tst_library SOURCES tst_library.cpp support/LibraryRig.h LIBS cv_app TIMEOUT 300)
  add_dependencies(tst_library Cindervale)
  cv_add_qtest(tst_library_runs SOURCES tst_library_runs.cpp support/LibraryRig.h LIBS cv_app TIMEOUT 600)
  add_dependencies(tst_library_runs Cindervale)
  # The wrapper that turns a job runner's task number into a share is run from the sources.
  target_compile_definitions(tst_library_runs PRIVATE CV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  cv_add_qtest(tst_library_window SOURCES tst_library_window.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 300)
endif()
