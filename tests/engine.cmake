cv_add_qtest(tst_engine SOURCES tst_engine.cpp LIBS cv_engine)
cv_add_qtest(tst_runner SOURCES tst_runner.cpp LIBS cv_engine)
add_dependencies(tst_runner cv_fake_encoder)
cv_add_qtest(tst_batch SOURCES tst_batch.cpp LIBS cv_engine)
cv_add_qtest(tst_plan SOURCES tst_plan.cpp support/PlanFixtures.h LIBS cv_engine)
# One entry's conversion without the batch: measurements, a refused copy, the size retry; seconds.
cv_add_qtest(tst_entry_loop SOURCES tst_entry_loop.cpp support/PlanFixtures.h LIBS cv_sources TIMEOUT 180)

# Black bars measured over a whole source and cropped: clips made by ffmpeg, the crop's rules
# in the plan, and conversions read back; seconds.
cv_add_qtest(tst_picture_crop SOURCES tst_picture_crop.cpp support/PlanFixtures.h LIBS cv_sources TIMEOUT 180)
