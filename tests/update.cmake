# The update check (against a test server on 127.0.0.1) and the About dialog.
cv_add_qtest(tst_update SOURCES tst_update.cpp support/UpdateTestServer.h support/UpdateTestServer.cpp
  LIBS cv_update Qt6::Network TIMEOUT 120)
target_compile_definitions(tst_update PRIVATE CV_UPDATE_HOST="${CV_UPDATE_HOST}")
cv_add_qtest(tst_update_ui SOURCES tst_update_ui.cpp support/UpdateTestServer.h support/UpdateTestServer.cpp
  LIBS cv_update_ui Qt6::Network TIMEOUT 120)
target_compile_definitions(tst_update_ui PRIVATE CV_PRODUCT_URL="${CV_PRODUCT_URL}")
