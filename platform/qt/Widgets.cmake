# The MFC drawing and window stand-ins the editor's controls derive from.
target_sources(KwPlatformQt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Gdi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Wnd.cpp)
target_link_libraries(KwPlatformQt PUBLIC Qt6::Widgets Qt6::Gui)
target_sources(platform_qt_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/GdiTest.cpp)
target_link_libraries(platform_qt_tests PRIVATE Qt6::Gui)
# The common controls, dialogs and menu bars the control kit derives from.
target_sources(KwPlatformQt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CommonCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressCtrls.cpp)
# The document/view framework: command maps and routing, documents,
# templates, the MDI frame and child frames, views and the application.
target_sources(KwPlatformQt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DocView.cpp)
# Menus of the menu table edited and shown as pop-ups; the context-menu,
# tool-tip and keyboard managers.
target_sources(KwPlatformQt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Menu.cpp)
