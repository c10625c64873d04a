# The program ended from outside during a run: the real executable from the command line, the
# window in-process and in a process of its own.
cv_add_qtest(tst_signals SOURCES tst_signals.cpp LIBS cv_app TIMEOUT 600)
add_dependencies(tst_signals Cindervale cv_window_convert)
