# The sources subsystem: display text (no application), the probe against ffprobe and the
# parallel batch (no widgets), and the icon list box and source list (offscreen widgets).
cv_add_qtest(tst_sources_text SOURCES tst_sources_text.cpp LIBS cv_sources TIMEOUT 60)
cv_add_qtest(tst_sources_probe SOURCES tst_sources_probe.cpp LIBS cv_sources Qt6::Network TIMEOUT 300)
cv_add_qtest(tst_sources_batch SOURCES tst_sources_batch.cpp LIBS cv_sources TIMEOUT 120)
cv_add_qtest(tst_sources_listbox SOURCES tst_sources_listbox.cpp LIBS cv_sources_ui TIMEOUT 120)
cv_add_qtest(tst_sources_list SOURCES tst_sources_list.cpp LIBS cv_sources_ui TIMEOUT 180)
# What a folder gives the list and what it leaves out, in the window and on the command line.
cv_add_qtest(tst_sources_adding SOURCES tst_sources_adding.cpp LIBS cv_app TIMEOUT 180)
add_dependencies(tst_sources_adding Cindervale)
