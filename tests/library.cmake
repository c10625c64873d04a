# Whole libraries from the command line: folder trees, name patterns, resumed runs and shares
# of one list run by GNU parallel, with the real program and the real encoder.
if(NOT CV_SANITIZE)
  cv_add_qtest(tst_library SOURCES tst_library.cpp LIBS cv_app TIMEOUT 600)
  add_dependencies(tst_library Cindervale)
endif()
if(TARGET tst_library)
  # The wrapper that turns a job runner's task number into a share is run from the sources.
  target_compile_definitions(tst_library PRIVATE CV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
if(NOT CV_SANITIZE)
  cv_add_qtest(tst_library_window SOURCES tst_library_window.cpp MainWindowRig.h LIBS cv_app TIMEOUT 300)
endif()
