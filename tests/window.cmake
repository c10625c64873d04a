# The main window at every size (offscreen, on a screen of 1920x1080), and on a screen of
# twice the density (3840x2160 at a scale of 2).
cv_add_qtest(tst_window_size SOURCES tst_window_size.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 300
  ENV "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/data/screen-1920x1080.json")
cv_add_qtest(tst_window_sharp SOURCES tst_window_sharp.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 300
  ENV "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/data/screen-3840x2160.json"
      QT_SCALE_FACTOR=2)
