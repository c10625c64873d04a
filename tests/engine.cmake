cv_add_qtest(tst_engine SOURCES tst_engine.cpp LIBS cv_engine)
cv_add_qtest(tst_runner SOURCES tst_runner.cpp LIBS cv_engine)
add_dependencies(tst_runner cv_fake_encoder)
cv_add_qtest(tst_batch SOURCES tst_batch.cpp LIBS cv_engine)
cv_add_qtest(tst_plan SOURCES tst_plan.cpp support/PlanFixtures.h LIBS cv_engine)
# One entry's conversion without the batch: measurements, a refused copy, the size retry; seconds.
cv_add_qtest(tst_entry_loop SOURCES tst_entry_loop.cpp support/PlanFixtures.h LIBS cv_sources TIMEOUT 180)
