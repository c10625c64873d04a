# The skin subsystem: the skin button's behaviour and looks, and the theme (visual manager
# and Theme dialog), all on real widgets on the offscreen platform.
cv_add_qtest(tst_skin_button SOURCES tst_skin_button.cpp support/SkinButtonHost.h LIBS cv_skin TIMEOUT 120)
cv_add_qtest(tst_skin_look SOURCES tst_skin_look.cpp support/SkinButtonHost.h LIBS cv_skin TIMEOUT 120)
cv_add_qtest(tst_skin_theme SOURCES tst_skin_theme.cpp LIBS cv_skin TIMEOUT 120)
