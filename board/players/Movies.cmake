# The movie player, its sound and the board object's movie family.
target_sources(KwXMio64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Movie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieAudio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EfMovie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/MioBaseMovie.cpp
)
