# The object property pane: the page base with its apply convention, the
# pane with its tab strip and the pages.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PropertyBasePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyCommonPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyFittingPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyRubyPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyTextPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyFigurePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyBoxPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyLinePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyGroupPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyPicturePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyLogoPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyMediaPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyContImagePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyAnimePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyMoviePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyTimerPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertySlidePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyVideoPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyAfterEffectsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Property3DPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Property3DObjPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyPane.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyPaneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DetachMembersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyCommonPageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyTextPageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyFittingRubyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyFigurePagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyPointPagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyPicturePageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyLogoPageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyMediaPagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyTimerPagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertySlidePageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PropertyVideoClipPagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Property3DPagesTest.cpp)
target_link_libraries(editor_tests PRIVATE engine_test_fakes)
