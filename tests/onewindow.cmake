# One window per user, with the program's own processes.
cv_add_qtest(tst_one_window SOURCES tst_one_window.cpp LIBS cv_app TIMEOUT 300)
add_dependencies(tst_one_window Cindervale)
# The handover's socket in one process: what the window takes in, and from whom.
cv_add_qtest(tst_window_handover SOURCES tst_window_handover.cpp LIBS cv_platform_ui TIMEOUT 60)
