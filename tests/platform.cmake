cv_add_qtest(tst_notify SOURCES tst_notify.cpp DesktopStandIns.h LIBS cv_platform_ui Qt6::DBus)
