cv_add_qtest(tst_mainwindow SOURCES tst_mainwindow.cpp LIBS cv_app TIMEOUT 600)
cv_add_qtest(tst_settings SOURCES tst_settings.cpp LIBS cv_app)
cv_add_qtest(tst_cli SOURCES tst_cli.cpp LIBS cv_app TIMEOUT 600)
target_compile_definitions(tst_cli PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_cli Cindervale cv_fake_encoder)
cv_add_qtest(tst_keptlist SOURCES tst_keptlist.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 300)
# The program itself is ended while it brings a kept list back.
add_dependencies(tst_keptlist Cindervale)
cv_add_qtest(tst_keptlist_damage SOURCES tst_keptlist_damage.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 120)
cv_add_qtest(tst_preview_cut SOURCES tst_preview_cut.cpp support/CutClip.h support/CutClip.cpp LIBS cv_app TIMEOUT 180)
# The picture's choices: its page kept across starts and with saved profiles; its filters made
# by the real encoder from the command line.
cv_add_qtest(tst_picture_page SOURCES tst_picture_page.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 120)
cv_add_qtest(tst_picture_filters SOURCES tst_picture_filters.cpp LIBS cv_app TIMEOUT 300)
add_dependencies(tst_picture_filters Cindervale)
