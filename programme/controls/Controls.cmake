target_sources(QvsScSelect PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/QvsWaitCursor.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/QvsPaint.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/QvsEngineObjects.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWButton.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWStatic.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWEdit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWGuideCtrl2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWListCtrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWListCtrlPaint.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWListCtrlInput.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWListCtrlDrag.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWComboCtrl.cpp)
# The grid list draws its cell pictures through the control kit's DIB painter.
target_link_libraries(QvsScSelect PRIVATE CptBoardControls)
target_sources(programme_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsWaitCursorTest.cpp
  ${PROJECT_SOURCE_DIR}/editor/tests/KitTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/KWStaticEditTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/KWGuideCtrl2Test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/KWListCtrlTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/KWListCtrlPaintTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/KWListCtrlInputTest.cpp)
# The button's tests drive it with real mouse and key events.
find_package(Qt6 COMPONENTS Test)
if(Qt6Test_FOUND)
  target_sources(programme_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/KWButtonTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/KWComboCtrlTest.cpp)
  target_link_libraries(programme_tests PRIVATE Qt6::Test)
endif()
target_sources(QvsScSelect PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CalendarSelect.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KWTabCtrl.cpp)
if(Qt6Test_FOUND)
  target_sources(programme_tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/CalendarSelectTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/KWTabCtrlTest.cpp)
endif()
