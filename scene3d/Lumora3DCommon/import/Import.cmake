# Imported models: the Assimp facade, the model pool, model loading with
# its cache, and model textures.
find_package(assimp REQUIRED)
# The model scene, its COLLADA expansion and its declared content are
# compiled once, for the library and for the import helper below, which
# links the same objects: compiled into each, they cost both builds some 7 s. Position-independent,
# as the library needs; the helper, a position-independent program, takes
# such objects as they are.
add_library(Lumora3DModelScene OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/ModelScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColladaExpansion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelDeclared.cpp)
set_target_properties(Lumora3DModelScene PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(Lumora3DModelScene PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(Lumora3DModelScene PRIVATE KwPlatform assimp::assimp)
target_sources(Lumora3DCommon PRIVATE
  $<TARGET_OBJECTS:Lumora3DModelScene>
  ${CMAKE_CURRENT_LIST_DIR}/FBXData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FBXDataTextures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FBXDataDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FBXNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FBXNodeAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColladaPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vyr3DImport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Lumora3DSceneImport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportLibraryHooks.cpp
)
target_link_libraries(Lumora3DCommon PRIVATE assimp::assimp)
# The helper program that reads model files from outside in a process of
# its own, beside the other programs. It carries the model scene itself
# rather than the whole library, so that starting it costs little.
add_executable(Lumora3DModelImport ${CMAKE_CURRENT_LIST_DIR}/ModelImportMain.cpp
  $<TARGET_OBJECTS:Lumora3DModelScene>)
target_include_directories(Lumora3DModelImport PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(Lumora3DModelImport PRIVATE KwPlatform assimp::assimp)
