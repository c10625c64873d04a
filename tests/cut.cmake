# Cuts: the ranges as typed and shown, and real cuts made by the program from clips that carry
# a frame counter and a rising tone, read back frame by frame and sample by sample.
cv_add_qtest(tst_cut SOURCES tst_cut.cpp support/CutClip.h support/CutClip.cpp LIBS cv_engine TIMEOUT 600)
add_dependencies(tst_cut Cindervale)
