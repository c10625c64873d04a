cv_add_qtest(tst_preview SOURCES tst_preview.cpp support/PreviewRig.h LIBS cv_preview_ui TIMEOUT 180)
cv_add_qtest(tst_cut_marks SOURCES tst_cut_marks.cpp LIBS cv_sources)
cv_add_qtest(tst_preview_converted SOURCES tst_preview_converted.cpp support/PlanFixtures.h LIBS cv_app TIMEOUT 180)
cv_add_qtest(tst_preview_window SOURCES tst_preview_window.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 180)
