#pragma once
// The scene-change program (GLSL 1.20) and the one routine that builds the
// renderer's programs on the make thread. The program's uniform changeType
// picks the picture: 0 texture0, 1 cross-fade, 2 soft wipe, 3 blur
// dissolve, 4 mask mix (texture2's alpha), 5 burst (masks on units 2 and
// 3); effect, direction, wipeWidth (pixels), width and height (1920, 1080)
// steer them.

// A program of the two sources with samplers texture0 .. texture<n - 1>
// on units 0 .. n - 1; 0 without the GL 2.0 entry points, when a shader
// does not compile or the program does not link. pszName heads the
// compile lines written to the debugger output.
unsigned int Ren2BuildProgram(const char* pszName, const char* pszFragment, const char* pszVertex, int nSamplers);
unsigned int Create_SceneChange_GLSL();
// The same program with changeType fixed at 1 .. kRen2SceneChangeTypes - 1
// (the uniform is gone): the same picture at that type without the other
// types' work, which a rasterizer that runs every branch for each pixel
// (Mesa's llvmpipe) would pay in full. 0 for another type or a failed
// build.
enum { kRen2SceneChangeTypes = 6 };
unsigned int Ren2BuildSceneChangeProgramOf(int nChangeType);
// The sources, for the builder's tests.
const char* Ren2SceneChangeFragmentSource();
const char* Ren2SceneChangeVertexSource();
