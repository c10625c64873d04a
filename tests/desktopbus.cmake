# The desktop's services (login manager, portal, file manager) on buses of the test's own.
cv_add_qtest(tst_desktop_bus SOURCES tst_desktop_bus.cpp support/DesktopStandIns.h support/MainWindowRig.h
  LIBS cv_app Qt6::DBus TIMEOUT 300)

# The desktop entry and the AppStream metainfo, installed and checked by the desktop's tools.
cv_add_qtest(tst_desktop_files SOURCES tst_desktop_files.cpp LIBS cv_app TIMEOUT 300)
target_compile_definitions(tst_desktop_files PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                     CV_APP_ID="${CV_APP_ID}")
add_dependencies(tst_desktop_files Cindervale)
