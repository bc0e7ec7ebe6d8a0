# kwkitsheet: renders every control of the kit in its states into one PNG.
add_executable(kwkitsheet ${CMAKE_CURRENT_SOURCE_DIR}/KitSheet.cpp)
target_link_libraries(kwkitsheet PRIVATE CptBoardControls Qt6::Widgets)
