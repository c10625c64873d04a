# Helpers shared by every folder's CMakeLists.txt.

# cv_add_library(<name> SOURCES <files...> LIBS <libs...>)
# A static library of one subsystem; headers are included as "<folder>/<File>.h".
function(cv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# cv_add_qtest(<name> SOURCES <files...> LIBS <libs...> [TIMEOUT <seconds>] [ENV <VAR=value>...]
#              [LAUNCHER <command...>])
# One QtTest executable registered with CTest. Widgets run on the offscreen platform and
# the test's settings never touch the user's own (QStandardPaths test mode, own HOME).
# Each test runs as a user of its own: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and
# XDG_CACHE_HOME under <build>/test-home/<name>; TMPDIR a folder of its own in /tmp with
# XDG_RUNTIME_DIR inside it (local sockets made there must fit in 107 bytes); all made afresh
# by in-test-home.sh as the test starts. ENV entries come after these, so a test may set its own.
# A LAUNCHER runs the test through it (a real X server with a window manager, say).
function(cv_add_qtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV;LAUNCHER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test cv_testsupport ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  add_dependencies(${name} cv_program_folder)
  add_test(NAME ${name}
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/in-test-home.sh ${ARG_LAUNCHER} $<TARGET_FILE:${name}>)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Test machines have no sound card: every real audio sink fails there, each after a page
  # of ALSA and OpenAL complaints that buries a failing test's own lines in the log. Ranked
  # out, they leave GStreamer's silent stand-in, which the players fell back to anyway.
  set(quiet_sound "GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,oss4sink:NONE,osssink:NONE,openalsink:NONE")
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  # One build's tests apart from another's (a sanitizer build beside the plain one, say).
  string(MD5 build_key "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${build_key}" 0 8 build_key)
  set(own_user "HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share"
               "XDG_CACHE_HOME=${home}/.cache;TMPDIR=/tmp/cv-${build_key}-${name}"
               "XDG_RUNTIME_DIR=/tmp/cv-${build_key}-${name}/run")
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_MEDIA_BACKEND=gstreamer;CV_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;${quiet_sound};${own_user};${ARG_ENV}")
endfunction()
