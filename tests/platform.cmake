cv_add_qtest(tst_notify SOURCES tst_notify.cpp support/DesktopStandIns.h LIBS cv_platform_ui Qt6::DBus)
