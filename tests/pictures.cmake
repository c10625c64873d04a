# The program's pictures as the program loads them: from the compiled resources, by number.
cv_add_qtest(tst_pictures
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pictures.cpp
  LIBS cv_platform_ui
  TIMEOUT 60)
