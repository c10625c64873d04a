# How a picture's fields are treated: measured with the encoder's field detector, planned by the
# user's choice, and real clips (telecined, combed, progressive) converted and read back.
cv_add_qtest(tst_picture_fields SOURCES tst_picture_fields.cpp support/PlanFixtures.h LIBS cv_sources TIMEOUT 240)
