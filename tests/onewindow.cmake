# One window per user, with the program's own processes.
cv_add_qtest(tst_one_window SOURCES tst_one_window.cpp LIBS cv_app TIMEOUT 300)
add_dependencies(tst_one_window Cindervale)
