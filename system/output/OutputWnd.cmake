# The window and DVI outputs and the file output of the window output.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceWnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceWndEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputCaptionTimers.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceWndTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceWndEffectsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputCaptionTimersTest.cpp
)

# The window that shows a window output's picture.
if(TARGET VyrSystemW64Ui)
  target_sources(VyrSystemW64Ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui/KwRenderView.cpp)
  # GL pictures swapped into the view's handle reach it through a presenter.
  target_link_libraries(VyrSystemW64Ui PRIVATE KwPlatformGL)
  target_sources(system_ui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwRenderViewTest.cpp)
  find_package(OpenGL REQUIRED)
  target_link_libraries(system_ui_tests PRIVATE KwPlatformGL OpenGL::GL)
endif()
