# Code that only tests run (test programs, their fakes, the display tests'
# host programs) runs once and spends its time in the libraries it calls,
# which keep -O2. Much of its compile time is the optimiser's: unoptimised,
# the test programs compile about a fifth faster than at -O1.
# Under the sanitizers every access in the tests' own loops is checked, and
# unoptimised they ran half as long again: those builds keep -O1.
function(kw_test_code target)
  if(KW_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0>)
  endif()
  # Each test program skips Highway's timer measurement at load
  # (platform/tests/HwyLoadProbe.cpp).
  get_target_property(_kw_type ${target} TYPE)
  if(_kw_type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE kw_test_hwy_probe)
    target_link_options(${target} PRIVATE LINKER:--export-dynamic-symbol=_ZN3hwy8platform15TimerResolutionEv)
  endif()
endfunction()

# One test program per top folder, labelled with the folder's name so that
# `ctest -L raster` runs one library's tests.
set(KW_TEST_HOME ${CMAKE_BINARY_DIR}/Testing/home)
file(MAKE_DIRECTORY ${KW_TEST_HOME})
function(kw_test_program name label)
  add_executable(${name})
  # kw_test_regex: the tests' pattern checks (platform/tests/TestRegex.h).
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads kw_test_regex)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  kw_test_code(${name})
  # The display tests each start an X server and drive it by the clock of
  # the screen; run beside one another on a loaded machine they lose
  # clicks and double clicks, so they take turns. Their turns start first
  # (ctest runs the costlier first where it has no times of its own yet):
  # left to the end of a run, the one job taking them would work alone
  # while the others had nothing left.
  set(lock)
  if(label STREQUAL "display")
    set(lock RESOURCE_LOCK x_display COST 1000)
  endif()
  # A home of the build's own: what a test or a program it starts writes
  # there without a private folder of its own (the registry, Qt's and the
  # window manager's files, the default store root and its logs, the GL
  # shader cache) stays in the build tree, never in the runner's home.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${label} ${lock} ENVIRONMENT HOME=${KW_TEST_HOME}
    DISCOVERY_TIMEOUT 60)
endfunction()

# A shared library of the system, with headers found from the project root
# ("platform/CString.h", "raster/KWFrameBuffer.h").
function(kw_shared_library name)
  add_library(${name} SHARED)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A definition that holds a path of this checkout (the data folder, a built
# program) goes on the files that use it, not on their target: an absolute
# path on every file's command line would make a clone in another folder
# (CI's) miss the compiler cache for the whole target.
#   kw_file_definitions(NAME="value" file.cpp ...)
function(kw_file_definitions definition)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_DEFINITIONS "${definition}")
endfunction()
