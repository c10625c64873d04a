# Bad input through the real window: sources that are not media, awkward file names, output
# folders that cannot take the files, a killed encoder; broken data files and settings.
cv_add_qtest(tst_badinput SOURCES tst_badinput.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 300)
cv_add_qtest(tst_baddata SOURCES tst_baddata.cpp support/MainWindowRig.h LIBS cv_app TIMEOUT 120)
# The program itself lists the profiles beside a hostile one.
add_dependencies(tst_baddata Cindervale)
