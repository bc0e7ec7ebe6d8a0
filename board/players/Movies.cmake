# The movie player, its sound and the board object's movie family.
target_sources(KwXMio64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Movie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieAudio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EfMovie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/MioBaseMovie.cpp
)
# The sound player, the caller-fed audio and the board object's families
# of both.
target_sources(KwXMio64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioDirect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../core/MioBaseSound.cpp
)
