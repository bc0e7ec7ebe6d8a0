#pragma once
// The OpenGL routines the render libraries' threads and controls share:
// the window context, full-viewport quads in the two picture orientations,
// the multi-texture quads of the output program and the scene changes,
// the effect plug-in's draw call and texture uploads fitted to the
// hardware's limits. All draw with the context current on the calling
// thread; the multi-texture quads need the extension table loaded
// (LoadGlExtensions) and do nothing without glActiveTextureARB.
//
// Every picture texture holds its top line in texture row 0. Orientation
// 0 puts texture row 0 at the top edge of the viewport; orientation 1 at
// the bottom edge, so that a read-back delivers the top line first.

#include <GL/gl.h>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

struct EFFECT_PLUGIN_BINDING;

// CreateWindowGLContext (the one body both render libraries use) comes
// with GlContext.h.

// Texturing on with the texture bound (and left bound); orthographic -1 to
// 1, identity modelview, blending as asked, white, lighting off.
void DrawPictureQuad(GLuint nTexture, bool bBlend, bool bOrientation);
// True when a DrawPictureQuad without blending writes every pixel of the
// bound nWidth x nHeight target whatever it held, so that a clear under it
// changes nothing: the viewport is the whole target and nothing that can
// leave a pixel unwritten is in effect (depth, stencil, alpha or scissor
// test, culling, stipple, logic op, a colour write mask, a program).
bool Ren2QuadWritesWholeTarget(int nWidth, int nHeight);
// The output program's quad: unit n samples pTextures[n] with the same
// coordinates; blending off, depth cleared. Every unit is unbound and
// disabled afterwards.
void DrawPictureQuad8(const GLuint pTextures[8], bool bOrientation);
// Scene-change quads, blending off. Two: unit 0 a, unit 1 b shown in
// orientation 1 through its texture matrix. Three: units 0, 2, 1 take a,
// b, c in orientation 1. Four: units 0, 1, 2, 3 take a, d, b, c, unit 1
// in orientation 1, the others in 0. Afterwards units above 0 are disabled
// and unit 0 is selected.
void DrawTwoTextureQuad(GLuint a, GLuint b);
void DrawThreeTextureQuad(GLuint a, GLuint b, GLuint c);
void DrawFourTextureQuad(GLuint a, GLuint b, GLuint c, GLuint d);
// White, lighting off, and the plug-in's Disp with the binding as owner,
// when it has one. The rectangle comes from the two points (x, y each), or
// is -1/u to 1/u on both axes (u the HD pixel unit) when either is null.
void DrawPluginEffect(const EFFECT_PLUGIN_BINDING* pBinding, int nEffect, int nType, float fProgress,
                      const float* pMin, const float* pMax);
// Lighting off; front ambient, diffuse and specular black with alpha 0.
void SetBlackMaterial();

// Level 0 of the bound 2D texture as GL_RGBA from pixels of the format
// (tightly packed, top row first; null for none), at the size the
// hardware holds: with non-power-of-two textures each side limited to the
// maximum size, without them the maximum halved while above the side.
// Pixels of another size are resampled by area (3 bytes a pixel for
// GL_BGR, else 4). A GL error pending before the call goes into the GL
// error ring; the upload's own error goes there too and is answered (0
// when none).
GLenum TexImage2DFitRGBA(int nWidth, int nHeight, GLenum format, const void* pPixels);
// The same with the two ignored arguments of the older library's form.
GLenum TexImage2DFitRGBA(int nWidth, int nHeight, int nIgnored1, GLenum format, int nIgnored2, const void* pPixels);
// Replaces level 0 of the bound texture from (0, 0), fitted as
// TexImage2DFitRGBA fits it. With a pixel-unpack buffer bound, pPixels is
// an offset into it and is used at the fitted size without resampling.
void TexSubImage2DFitOrigin(int nWidth, int nHeight, GLenum format, const void* pPixels);
