# The draw-object model: the attribute record with its update groups and
# figure set-up, the draw-object base and the shared rectangle geometry.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrawInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawInfoGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawInfoFigure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawRectMedia.cpp
)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawInfoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawInfoGroupsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawInfoFigureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawObjectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawRectMediaTest.cpp
)

# Pictures, image sequences, continuous images and movies.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawAnime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawContImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawMovie.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawAnimeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawContImageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawMovieTest.cpp
)

# Box figures, lines, point-list figures and slide pieces.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawPoly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawSlide.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawBoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawLineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawPolyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawSlideTest.cpp
)

# The text object: record and attributes, editing, rendering and geometry.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawTextEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawTextGeom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawTextRuby.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawTextGeomTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawTextRubyTest.cpp
)

# The live-video rectangle.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawVideo.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawVideoTest.cpp
)

# Timer objects drawn from text or from picture files.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawTimer.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawTimerTest.cpp
)

# Groups, logos, effect clips and 3D model boxes.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawLogo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawAfterEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDraw3D.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawGroupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawLogoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawAfterEffectsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDraw3DTest.cpp
)

# An open group's member selection and edits, and the text commands it
# passes on to its selected texts.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawGroupSelect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawGroupAttr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawGroupText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawTextCopy.cpp
)
