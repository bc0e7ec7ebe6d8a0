#pragma once
// Texture uploads that never exceed what the context can hold: every
// texture of the library is made through TexImage2DFit and refilled
// through TexSubImage2DFit, so a texture made at a fitted size is refilled
// with pixels fitted the same way. Pixels are tightly packed rows, top row
// first, 4 bytes a pixel (3 for GL_BGR); they are resampled by exact area
// coverage when the size changes.
//
// The two capabilities (maximum texture size, non-power-of-two support)
// are read once, from the first context that fits a texture, and kept for
// the process.

#include <GL/gl.h>

#include <cstdint>

// A new[] buffer of dw x dh pixels (4 or 3 bytes), each channel the
// area-weighted mean of the source pixels its rectangle covers, rounded
// as trunc(value + 0.5); null for null pixels or a size below 1 pixel.
uint8_t* ResamplePixels32(const uint8_t* pSrc, double sw, double sh, double dw, double dh);
uint8_t* ResamplePixels24(const uint8_t* pSrc, double sw, double sh, double dw, double dh);

// Always GL_TEXTURE_2D, level 0, border 0 and unsigned bytes, whatever is
// passed. Answers the upload's GL error (recorded in the GL error ring),
// 0 on success; an error pending before the call is recorded, not
// answered.
GLenum TexImage2DFit(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                     GLenum format, GLenum type, const void* pPixels);
// The region is taken to reach the right and bottom edges of its image,
// which is fitted as TexImage2DFit fits it; the region's place and size
// scale with it. No GL error is read.
void TexSubImage2DFit(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                      GLenum type, const void* pPixels);

// The fitted size of a whole image of width x height.
void Lm3dFitTextureSize(int nWidth, int nHeight, int* pnWidth, int* pnHeight);
// GL_MAX_TEXTURE_SIZE, read on first use (the texture atlas shares it).
int Lm3dMaxTextureSize();
// Tests: nMaxSize 0 and nNpot 0 leave a value to be read from GL again;
// nNpot 1 supported, -1 not.
void Lm3dSetTextureCapsForTest(int nMaxSize, int nNpot);
