cv_add_qtest(tst_engine SOURCES tst_engine.cpp LIBS cv_engine)
cv_add_qtest(tst_runner SOURCES tst_runner.cpp LIBS cv_engine)
add_dependencies(tst_runner cv_fake_encoder)
cv_add_qtest(tst_batch SOURCES tst_batch.cpp LIBS cv_engine)
