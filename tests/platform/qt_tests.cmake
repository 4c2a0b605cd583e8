# Helpers for QtTest programs: offscreen window tests ("gui") and tests that need real
# windows and focus, run in their own X session with a window manager ("e2e").
# Imported targets belong to the directory that finds them: find Qt in every includer.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
set(VANTOR_X11_SESSION ${CMAKE_CURRENT_LIST_DIR}/x11_session.sh)
include_guard(GLOBAL)

function(vantor_qt_test_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Widgets vantor_warnings)
  # Shared test fixtures live in tests/support.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endfunction()

# vantor_gui_test(<name> <sources>...): runs offscreen.
function(vantor_gui_test name)
  vantor_qt_test_program(${name} ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS gui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# vantor_x11_test(<name> <sources>...): runs under Xvfb with openbox.
function(vantor_x11_test name)
  vantor_qt_test_program(${name} ${ARGN})
  add_test(NAME ${name} COMMAND ${VANTOR_X11_SESSION} $<TARGET_FILE:${name}>)
  # One X session at a time: parallel servers started by xvfb-run -a can pick the same
  # display number.
  set_tests_properties(${name} PROPERTIES LABELS e2e RESOURCE_LOCK x11_session TIMEOUT 180
    ENVIRONMENT "LC_ALL=C.UTF-8")
endfunction()
