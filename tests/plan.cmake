# The plan's stages one at a time, and the renderer, with no process.
cv_add_qtest(tst_plan_stages SOURCES tst_plan_stages.cpp support/PlanFixtures.h LIBS cv_engine)
cv_add_qtest(tst_plan_values SOURCES tst_plan_values.cpp support/PlanFixtures.h LIBS cv_engine)

# What --print-commands prints for every profile, from sources of many shapes and with typed
# options, against the lines kept in tests/data: what a run decides to do changes only on
# purpose. Prints only (nothing is encoded), so it runs in both builds.
cv_add_qtest(tst_printed_commands SOURCES tst_printed_commands.cpp LIBS cv_profiles)
target_compile_definitions(tst_printed_commands PRIVATE
  CV_PRINTED_COMMANDS="${CMAKE_CURRENT_SOURCE_DIR}/data/printed-commands.txt")
add_dependencies(tst_printed_commands Cindervale)

# What the program knows of each encoder, against the shipped data files and the figures the
# plan has always used.
cv_add_qtest(tst_encoders SOURCES tst_encoders.cpp LIBS cv_profiles cv_engine)
