# Keyboard state the host feeds and the engine reads.
target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KeyState.cpp
)
