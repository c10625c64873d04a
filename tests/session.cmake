# A whole session through the main window. In the sanitizer build it runs under
# LeakSanitizer even when started by hand; what Qt Multimedia, GStreamer, PulseAudio and GLib
# keep for the life of the process is listed, with the reason, in scripts/lsan.supp.
set(CV_SESSION_ENV "")
if(CV_SANITIZE)
  set(CV_SESSION_ENV
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
endif()
cv_add_qtest(tst_session SOURCES tst_session.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 300
  ENV ${CV_SESSION_ENV})
