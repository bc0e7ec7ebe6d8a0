#pragma once
// The two GLSL 1.20 programs every scene control makes on the make thread
// and hands to the scene's mesh builder, and the full-screen quad its
// capture pass draws with. Each runs with a GL context current.
//
// The lighting program cross-fades "texture0" into "texture1" by
// "transition" and lays a light over the result: "light_kind" 1 a band
// across s (x_or_y 0) or t (1), 2 a round spot, 3 a flash of the whole
// picture, each moved by "point" from 0 to 1; the result is multiplied by
// the vertex colour. The mask program gives 1 - alpha of texture0 (times
// the vertex colour) in all four channels.

#include <GL/gl.h>

// 0 when the GL program entry points are missing or a stage did not
// compile or link (the program object made is then left alone). The
// lighting program is left in use with "texture0" on unit 0 and
// "texture1" on unit 1; the mask program is not left in use.
GLuint Ren2MakeLightingProgram();
GLuint Ren2MakeMaskProgram();

// Orthographic -1..1, blending and lighting off, white, depth cleared;
// texture a on unit 0 and b on unit 1 over the whole viewport with the
// texture's row 0 at the top edge; both units unbound and off afterwards.
void Ren2DrawFullScreenQuad(GLuint a, GLuint b);
