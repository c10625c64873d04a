# The source list's entries without a window: the list read from another thread while its
# owner changes it, the kept list through it, and the plan request made from an entry.
cv_add_qtest(tst_entries SOURCES tst_entries.cpp LIBS cv_entries TIMEOUT 120)
# The window's host reads a run's input from the entries, without the window's thread.
cv_add_qtest(tst_entries_window SOURCES tst_entries_window.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 120)
