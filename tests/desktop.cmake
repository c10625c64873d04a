# The main window on a real X server under a real window manager (Xvfb with openbox): what
# the offscreen platform cannot show, such as where the window manager puts windows and
# which it keeps on top.
cv_add_qtest(tst_desktop SOURCES tst_desktop.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 180
  LAUNCHER sh ${CMAKE_CURRENT_SOURCE_DIR}/support/under-openbox.sh)
