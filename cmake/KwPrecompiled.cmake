# Precompiled headers: each target's sources share a few heavy headers
# (GoogleTest, the engine's layer and text headers) whose parsing cost more
# than the code of most files. Only headers that change rarely belong here,
# since a change to one rebuilds the whole target. The editor's library and
# its unit tests take Qt's widget headers but none of the editor's own: one
# with Qt Widgets and the document made a precompiled header of some 360 MB,
# and loading it cost each file more than parsing what the file itself
# includes (the editor library took twice as long). Since they compile in
# batches of eight files, Qt's headers alone (some 150 MB) take about two
# seconds off a batch.
# Our own headers are named from the source root, as every file includes
# them, never by absolute path: the compiler cache hashes paths relative to
# the root, and a header named absolutely would let a precompiled header
# made in another checkout, with that checkout's headers, pass for ours.
# A file that stops compiling without one of these headers is missing an
# include of its own: the fuzz build (scripts/fuzz) compiles without them.

set(_kw_std_headers <algorithm> <cstdint> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <string> <vector>)

function(kw_precompile target)
  if(TARGET ${target})
    # Only C++ sources take them; a C file would choke on <vector>.
    list(TRANSFORM ARGN PREPEND "$<$<COMPILE_LANGUAGE:CXX>:" OUTPUT_VARIABLE _headers)
    list(TRANSFORM _headers APPEND ">")
    target_precompile_headers(${target} PRIVATE ${_headers})
  endif()
endfunction()

if(NOT KW_FUZZ)
  set(_kw_test_headers <gtest/gtest.h> <gmock/gmock.h> ${_kw_std_headers})
  # Most test programs take just these headers, with the same options, and
  # one precompiled copy serves them all: each making its own cost some 5 s.
  # The copy is made by a program of its own that links nothing of ours,
  # so that building one test program never waits for another, and that
  # defines nothing the programs using it lack (clang refuses a copy made
  # under a macro the program lacks; one defining more is accepted by both
  # compilers while nothing in these headers reads the macro). The test
  # programs linking Qt compile position-independent as for a library,
  # which the compilers take for another setting: they share a second copy.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kw_test_headers.cpp CONTENT "int main() { return 0; }\n")
  function(kw_test_headers_copy name)
    add_executable(${name} EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/kw_test_headers.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    kw_test_code(${name})
    target_compile_options(${name} PRIVATE ${ARGN})
    # Its one file takes the copy too: CMake makes no copy for a program
    # none of whose files take it.
    kw_precompile(${name} ${_kw_test_headers})
  endfunction()
  kw_test_headers_copy(kw_test_headers)
  kw_test_headers_copy(kw_test_headers_pic -fPIC)
  foreach(_kw_target datareaders_tests platform_tests raster_tests system_tests
                     board_tests scene3d_tests cptwebconv2_tests lumora3drender_tests
                     scene3d_meditor_tests board_front_recording_tests)
    if(TARGET ${_kw_target})
      target_precompile_headers(${_kw_target} REUSE_FROM kw_test_headers)
    endif()
  endforeach()
  foreach(_kw_target cptmonitor_tests cptgraphcreate_tests connector_tests qvofontchanger_tests
                     cptoutput_tests smalltools_tests cptdrawctrl_tests scene3d_mselect_tests
                     platform_qt_tests)
    if(TARGET ${_kw_target})
      target_precompile_headers(${_kw_target} REUSE_FROM kw_test_headers_pic)
    endif()
  endforeach()
  kw_precompile(engine_tests ${_kw_test_headers}
    <engine/layers/LayerCtrl.h>
    <engine/objects/CptDrawText.h>)
  # The output tool's and the font changer's tests (eight files each) took
  # longer with one of their own, whose making cost more than their files
  # saved; the shared copy, already made, takes a second or two off each.
  # Unlike the editor's, these tests are nearly all of windows driven
  # through Qt's test events, and a copy of Qt's application, widget and
  # test headers (some 200 MB) takes a third to two thirds off such a file;
  # the few that test no window lose half a second.
  # The two share one copy, made like the others by a program of its own,
  # and so do the editor's unit tests, whose batches of eight files nearly
  # all hold a window or a widget (it takes some 1.5 s off a batch), and
  # the motion editor's window and panel tests.
  # Qt's test library defines the folders of each program on the command
  # line (for QFINDTESTDATA, which none of them uses), and a copy made under
  # one program's folders fails the other's check: they undefine them.
  set(_kw_qt_test_headers <QApplication> <QTimer> <QWidget> <QtTest/QTest>)
  if(TARGET programme_tests OR TARGET system_ui_tests OR TARGET editor_tests)
    find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
    add_executable(kw_qt_test_headers EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/kw_test_headers.cpp)
    target_link_libraries(kw_qt_test_headers PRIVATE GTest::gtest GTest::gmock Threads::Threads Qt6::Widgets Qt6::Test)
    target_include_directories(kw_qt_test_headers PRIVATE ${PROJECT_SOURCE_DIR})
    kw_test_code(kw_qt_test_headers)
    kw_precompile(kw_qt_test_headers ${_kw_test_headers} ${_kw_qt_test_headers})
    foreach(_kw_target kw_qt_test_headers programme_tests system_ui_tests editor_tests
                       scene3d_meditor_ui_tests scene3d_meditor_view_tests)
      if(TARGET ${_kw_target})
        target_compile_options(${_kw_target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
        if(NOT _kw_target STREQUAL kw_qt_test_headers)
          target_precompile_headers(${_kw_target} REUSE_FROM kw_qt_test_headers)
        endif()
      endif()
    endforeach()
  endif()
  # The display tests all read the screen back through Qt's image.
  kw_precompile(editor_display_tests ${_kw_test_headers} <QImage> <QRect>)
  kw_precompile(CptBoardEng64 ${_kw_std_headers}
    <engine/layers/LayerCtrl.h>
    <engine/objects/CptDrawText.h>)
  # The playout and output windows, the editor's library (Qt's widget
  # headers, none of the editor's own: see above) and the 3D motion
  # editor's dialogs, panels and views: most of a file's time was the
  # parse of Qt's widget headers. The three take one copy (each making
  # its own cost 9 to 16 s), made like the test programs' by a library of
  # its own, optimised and position-independent as theirs, that links
  # Qt's widgets alone: it defines nothing they lack.
  set(_kw_qt_lib_targets VyrSystemW64Ui CptBoardEditor Lumora3DMotionEditorRUi)
  set(_kw_qt_lib_users)
  foreach(_kw_target IN LISTS _kw_qt_lib_targets)
    if(TARGET ${_kw_target})
      list(APPEND _kw_qt_lib_users ${_kw_target})
    endif()
  endforeach()
  if(_kw_qt_lib_users)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(kw_qt_lib_headers STATIC EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/kw_test_headers.cpp)
    set_target_properties(kw_qt_lib_headers PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(kw_qt_lib_headers PRIVATE Qt6::Widgets)
    target_include_directories(kw_qt_lib_headers PRIVATE ${PROJECT_SOURCE_DIR})
    kw_precompile(kw_qt_lib_headers ${_kw_std_headers} <QApplication> <QDialog> <QLineEdit> <QPainter> <QTimer> <QWidget>)
    foreach(_kw_target IN LISTS _kw_qt_lib_users)
      target_precompile_headers(${_kw_target} REUSE_FROM kw_qt_lib_headers)
    endforeach()
  endif()
  # The platform's Qt layer.
  kw_precompile(KwPlatformQt ${_kw_std_headers} <QApplication> <QPainter> <QWidget>)
  # The 3D library's files each parsed the same standard headers for half
  # their time. Its copies of the movie sources it shares with the system
  # library (beside the outside parts they speak to) compile with other
  # visibility flags, which a precompiled header must match.
  kw_precompile(Lumora3DCommon ${_kw_std_headers} <atomic> <cmath> <mutex>)
  if(TARGET Lumora3DCommon)
    get_target_property(_kw_sources Lumora3DCommon SOURCES)
    list(FILTER _kw_sources INCLUDE REGEX "/outside/[^/]+/[^/]*\\.cpp$")
    set_property(SOURCE ${_kw_sources} TARGET_DIRECTORY Lumora3DCommon PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endif()
  # The programme library's controls, windows and editors are widgets; its
  # data layer includes no Qt header (it runs on workers and in the fuzz
  # targets) and takes no precompiled header, which would only slow it.
  if(TARGET QvsScSelect)
    kw_precompile(QvsScSelect ${_kw_std_headers}
      <QApplication> <QFont> <QImage> <QKeyEvent> <QMouseEvent> <QPainter> <QWidget>)
    get_target_property(_kw_sources QvsScSelect SOURCES)
    list(FILTER _kw_sources INCLUDE REGEX "/programme/data/[^/]*\\.cpp$")
    set_property(SOURCE ${_kw_sources} TARGET_DIRECTORY QvsScSelect PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endif()
  # The optimised shared libraries without Qt's widgets or headers of their
  # own in a copy: one copy of the standard headers serves them all (60
  # CPU-seconds off a cold build of them), made by a library of its own,
  # position-independent and optimised as they are and defining nothing
  # they lack. A library that hides its symbols by default takes none:
  # the copy's would keep their default visibility, and clang refuses it.
  add_library(kw_std_lib_headers STATIC EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/kw_test_headers.cpp)
  set_target_properties(kw_std_lib_headers PROPERTIES POSITION_INDEPENDENT_CODE ON)
  kw_precompile(kw_std_lib_headers ${_kw_std_headers})
  foreach(_kw_target VyrSystemW64 KWDrawW64 KwXMio64 KwVirtualBoard QGLSys4_6_64 KwPlatform Lumora3DRender2
                     CptDrawCtrl CptWebConv2Core Lumora3DRender yqSystem16_64 zil30_64 KwPlatformText)
    if(TARGET ${_kw_target})
      target_precompile_headers(${_kw_target} REUSE_FROM kw_std_lib_headers)
    endif()
  endforeach()
  # The benchmarks and the fuzz targets' replay programs are one or two
  # files each, and half or more of such a file's time was the parse of
  # the standard headers, Google Benchmark's and, in those on Qt's widgets,
  # Qt's (a third of an editor benchmark's time with them precompiled). As
  # for the test programs, a small program of its own makes each copy: one
  # without Qt and one with its widgets (position-independent and under
  # Qt's definitions, which a program on Qt's widgets all has). A program
  # that reaches Qt only in part takes none. Benchmark's header starts its
  # streams from every file that includes it, so only programs linking the
  # benchmark library take those copies.
  function(kw_qt_widgets_reach target out)
    get_target_property(_kw_todo ${target} LINK_LIBRARIES)
    set(_kw_seen)
    set(_kw_widgets OFF)
    set(_kw_other_qt OFF)
    while(_kw_todo)
      list(POP_FRONT _kw_todo _kw_lib)
      # A static library's private links come as LINK_ONLY and bring no
      # definitions or options.
      if(_kw_lib MATCHES "^\\$<" OR _kw_lib IN_LIST _kw_seen)
        continue()
      endif()
      list(APPEND _kw_seen ${_kw_lib})
      if(_kw_lib STREQUAL "Qt6::Widgets")
        set(_kw_widgets ON)
      elseif(_kw_lib MATCHES "^Qt6?::")
        set(_kw_other_qt ON)
      elseif(TARGET ${_kw_lib})
        get_target_property(_kw_more ${_kw_lib} INTERFACE_LINK_LIBRARIES)
        if(_kw_more)
          list(APPEND _kw_todo ${_kw_more})
        endif()
      endif()
    endwhile()
    if(_kw_widgets)
      set(${out} WIDGETS PARENT_SCOPE)
    elseif(_kw_other_qt)
      set(${out} PART PARENT_SCOPE)
    else()
      set(${out} NONE PARENT_SCOPE)
    endif()
  endfunction()
  function(kw_headers_copy name opt headers qt)
    add_executable(${name} EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/kw_test_headers.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
    if(qt)
      find_package(Qt6 REQUIRED COMPONENTS Widgets)
      target_link_libraries(${name} PRIVATE Qt6::Widgets)
    endif()
    if(opt STREQUAL "test")
      kw_test_code(${name})
    endif()
    kw_precompile(${name} ${headers})
  endfunction()
  set(_kw_bench_headers ${_kw_std_headers} <chrono> <thread> <benchmark/benchmark.h>)
  set(_kw_qt_widget_headers <QApplication> <QImage> <QTimer> <QWidget>)
  kw_headers_copy(kw_bench_headers opt "${_kw_bench_headers}" OFF benchmark::benchmark)
  kw_headers_copy(kw_bench_headers_qt opt "${_kw_bench_headers};${_kw_qt_widget_headers}" ON benchmark::benchmark)
  kw_headers_copy(kw_fuzz_headers test "${_kw_std_headers}" OFF)
  kw_headers_copy(kw_fuzz_headers_qt test "${_kw_std_headers};${_kw_qt_widget_headers}" ON)
  get_property(_kw_bench_targets DIRECTORY ${PROJECT_SOURCE_DIR}/bench PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_kw_fuzz_targets DIRECTORY ${PROJECT_SOURCE_DIR}/fuzz PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_kw_target IN LISTS _kw_bench_targets _kw_fuzz_targets)
    get_target_property(_kw_type ${_kw_target} TYPE)
    get_target_property(_kw_libs ${_kw_target} LINK_LIBRARIES)
    get_target_property(_kw_own ${_kw_target} PRECOMPILE_HEADERS)
    if(NOT _kw_type STREQUAL "EXECUTABLE" OR _kw_own)
      continue()
    endif()
    if(_kw_target IN_LIST _kw_bench_targets)
      if(NOT "benchmark::benchmark" IN_LIST _kw_libs)
        continue()
      endif()
      set(_kw_copy kw_bench_headers)
    elseif(_kw_target MATCHES "^fuzz_" AND "kw_fuzz_replay" IN_LIST _kw_libs)
      set(_kw_copy kw_fuzz_headers)
    else()
      continue()
    endif()
    kw_qt_widgets_reach(${_kw_target} _kw_qt)
    if(_kw_qt STREQUAL "WIDGETS")
      target_precompile_headers(${_kw_target} REUSE_FROM ${_kw_copy}_qt)
    elseif(_kw_qt STREQUAL "NONE")
      target_precompile_headers(${_kw_target} REUSE_FROM ${_kw_copy})
    endif()
  endforeach()
  # The display tests' host programs are one file each, most of whose time
  # is the parse of Qt's application and widget headers; the first host's
  # precompiled copy of them (some 150 MB) serves the others that link the
  # same libraries. One that links more (a fake bringing definitions of its
  # own) would not match the copy, which clang refuses.
  get_property(_kw_hosts GLOBAL PROPERTY KW_DISPLAY_HOSTS)
  if(_kw_hosts)
    list(POP_FRONT _kw_hosts _kw_first_host)
    kw_precompile(${_kw_first_host} <QApplication> <QScreen> <QTimer> <QWidget> ${_kw_std_headers})
    get_target_property(_kw_first_libs ${_kw_first_host} LINK_LIBRARIES)
    foreach(_kw_host IN LISTS _kw_hosts)
      get_target_property(_kw_libs ${_kw_host} LINK_LIBRARIES)
      if(_kw_libs STREQUAL _kw_first_libs)
        target_precompile_headers(${_kw_host} REUSE_FROM ${_kw_first_host})
      endif()
    endforeach()
  endif()
endif()

# Unity batches for the editor: its files spend most of their compile time
# parsing the same Qt Widgets headers (a 13-line source preprocesses to some
# 140 000 lines), so compiling sixteen of them (the motion editor's host
# eight) as one file shares that parse.
# Names with internal linkage must then differ between the files of a
# target; the batches hold files in source order. The motion editor's
# display host, eight files of windows each parsing the motion editor's and
# Qt's headers, compiles in one batch the time of one of its files alone (5
# CPU-seconds against 28 cold).
if(NOT KW_FUZZ)
  foreach(_kw_target CptBoardControls CptBoardEditor editor_tests MotionEditorShow)
    if(TARGET ${_kw_target})
      set_target_properties(${_kw_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      # The unit tests, unoptimised, spend most of a batch emitting the
      # same template code (GoogleTest's checks, the containers): batches
      # of sixteen cost a quarter less than of eight (124 CPU-seconds
      # against 163 cold), as the other test programs' joined groups do.
      # The editor's library and its control kit, optimised, took 171
      # CPU-seconds cold in batches of eight and 133 in batches of sixteen.
      if(_kw_target MATCHES "^(editor_tests|CptBoardEditor|CptBoardControls)$")
        set_target_properties(${_kw_target} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
      endif()
      # g++ takes an included source for a header and warns of every test
      # fixture in an anonymous namespace; in one batch that is harmless.
      target_compile_options(${_kw_target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
    endif()
  endforeach()
endif()

# The test programs and most libraries compile in unity groups of up to
# eight files, written out by scripts/unity-groups (KwUnityGroups.cmake):
# each file spent most of its compile time on the same project headers and
# on emitting the same inline code; eight test files in one took about a
# third of the time they took apart, and an optimised library's groups
# about two thirds. Two files that define a helper, type, constant or
# enumerator under the same name (or one the other's headers define) go to
# different groups, since in one file a call could reach the other file's
# overload; the names are read from the text, as the optimiser leaves no
# symbol of a helper it inlined. A file with options of its own, a using
# directive of a project namespace or a macro compiles alone, and so does a
# file the list does not name: a new file never breaks the build of the
# others, and joins a group when the script runs again. The display tests'
# file definitions (each the path of one host program, every name
# distinct) are given to the whole program first.
if(NOT KW_FUZZ)
  if(TARGET editor_display_tests)
    get_target_property(_kw_display_sources editor_display_tests SOURCES)
    set(_kw_display_defs)
    foreach(_kw_source IN LISTS _kw_display_sources)
      get_source_file_property(_kw_defs ${_kw_source} TARGET_DIRECTORY editor_display_tests COMPILE_DEFINITIONS)
      if(_kw_defs)
        list(APPEND _kw_display_defs ${_kw_defs})
        set_property(SOURCE ${_kw_source} TARGET_DIRECTORY editor_display_tests PROPERTY COMPILE_DEFINITIONS)
      endif()
    endforeach()
    list(REMOVE_DUPLICATES _kw_display_defs)
    target_compile_definitions(editor_display_tests PRIVATE ${_kw_display_defs})
  endif()
  set(_kw_unity_grouped)
  include(${CMAKE_CURRENT_LIST_DIR}/KwUnityGroups.cmake)
  foreach(_kw_target IN LISTS _kw_unity_grouped)
    set_target_properties(${_kw_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    target_compile_options(${_kw_target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  endforeach()
endif()
