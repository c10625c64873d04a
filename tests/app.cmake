cv_add_qtest(tst_mainwindow SOURCES tst_mainwindow.cpp LIBS cv_app TIMEOUT 600)
cv_add_qtest(tst_settings SOURCES tst_settings.cpp LIBS cv_app)
