cv_add_qtest(tst_mainwindow SOURCES tst_mainwindow.cpp LIBS cv_app TIMEOUT 600)
cv_add_qtest(tst_settings SOURCES tst_settings.cpp LIBS cv_app)
cv_add_qtest(tst_cli SOURCES tst_cli.cpp LIBS cv_app TIMEOUT 600)
target_compile_definitions(tst_cli PRIVATE CV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_cli Cindervale cv_fake_encoder)
cv_add_qtest(tst_keptlist SOURCES tst_keptlist.cpp MainWindowRig.h LIBS cv_app TIMEOUT 300)
# The program itself is ended while it brings a kept list back.
add_dependencies(tst_keptlist Cindervale)
cv_add_qtest(tst_keptlist_damage SOURCES tst_keptlist_damage.cpp MainWindowRig.h LIBS cv_app TIMEOUT 120)
