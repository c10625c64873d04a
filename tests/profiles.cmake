# Tests of the profiles subsystem: readers on fixtures, the loader and page logic without
# widgets, the shipped data (also through the real encoder), and the widgets.
set(CV_PROFILES_FIXTURES ${CMAKE_CURRENT_SOURCE_DIR}/data/profiles)

cv_add_qtest(tst_profiles_readers
  SOURCES tst_profiles_readers.cpp
  LIBS cv_profiles)
target_compile_definitions(tst_profiles_readers PRIVATE
  CV_PROFILES_FIXTURES="${CV_PROFILES_FIXTURES}")

cv_add_qtest(tst_profiles_loader
  SOURCES tst_profiles_loader.cpp
  LIBS cv_profiles)
target_compile_definitions(tst_profiles_loader PRIVATE
  CV_PROFILES_FIXTURES="${CV_PROFILES_FIXTURES}")

cv_add_qtest(tst_profiles_data
  SOURCES tst_profiles_data.cpp support/ShippedProfiles.h
  LIBS cv_profiles)
cv_add_qtest(tst_profiles_targets
  SOURCES tst_profiles_targets.cpp support/ShippedProfiles.h
  LIBS cv_profiles)

# The formats and older devices, every codec of every format, and an even spread of the
# values their lists offer, through the real encoder (about 90 short runs, two at a time).
cv_add_qtest(tst_profiles_convert
  SOURCES tst_profiles_convert.cpp
  LIBS cv_profiles cv_engine
  TIMEOUT 600)

cv_add_qtest(tst_profiles_ui
  SOURCES tst_profiles_ui.cpp
  LIBS cv_profiles_ui)
cv_add_qtest(tst_profiles_gallery
  SOURCES tst_profiles_gallery.cpp
  LIBS cv_profiles_ui)

# Today's profiles through the program itself, from hard, HDR and 4K sources (about 35
# conversions, two at a time), and the commands it prints for them free of the option texts.
# Minutes of encoding (the encoder is not what the sanitizers look at), so the normal build only.
if(NOT CV_SANITIZE)
  cv_add_qtest(tst_profiles_today
    SOURCES tst_profiles_today.cpp
    LIBS cv_profiles
    TIMEOUT 600)
  add_dependencies(tst_profiles_today Cindervale)
endif()

# Profiles of the user's own: the store, the file format and applying them, over the shipped
# data; the engine's checks of the option texts come through the program's own adapter.
cv_add_qtest(tst_profiles_mine
  SOURCES tst_profiles_mine.cpp
  LIBS cv_app)

# The same in the real window and through the real program started from a shell.
cv_add_qtest(tst_profiles_mine_ui
  SOURCES tst_profiles_mine_ui.cpp support/MainWindowRig.h
  LIBS cv_app
  TIMEOUT 300)
add_dependencies(tst_profiles_mine_ui Cindervale)

# Sources shaped like the real files that tripped conversions up (Matroska sound stamped to the
# millisecond, AVI with B-frames, a phone clip stored on its side, interlaced, a camera's
# trimmed 16 kHz MP3, sound alone for a size) through the program with the profiles they met,
# each output read back (14 short conversions, two at a time, about a minute). Encoder-bound,
# so the normal build only.
if(NOT CV_SANITIZE)
  cv_add_qtest(tst_profiles_readback
    SOURCES tst_profiles_readback.cpp support/ProfileSettings.h
    LIBS cv_app
    TIMEOUT 400)
  add_dependencies(tst_profiles_readback Cindervale)
endif()
