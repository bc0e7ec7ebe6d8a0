#pragma once
// GL helpers the 2D effect shares with the meshes, mesh parts and the
// scene root: the colour-offset rule of every vertex colour, the texture
// fit of a picture into a box, blending by a packed code, the luminance
// mask target with its program, the light-filter program, and small
// matrix and vector routines. Entry points beyond GL 1.1 come from the
// library's extension table; a helper that needs an optional one checks
// it first and does without.

#include <GL/gl.h>

// v + (1 - v) * o toward 1 for o > 0, v + v * o toward 0 for o < 0, per
// channel (R, G, B, A).
void ApplyColourOffset(float colour[4], const float offset[4]);
void SetColourWithOffset(float r, float g, float b, float a, const float offset[4]);

// Multiplies the current matrix (the texture matrix, as the callers use
// it) so that a picture keeps its aspect inside a box. Fit kind 0 and
// other kinds than 1 and 2 change nothing; alignment 0 centres, 2 moves
// to the far edge, others to the near edge. Sizes that are not positive
// change nothing.
void ApplyTextureFit(int nPictureWidth, int nPictureHeight, float fBoxWidth, float fBoxHeight, int nFitKind,
                     int nAlign);

// Byte 3 source colour factor, byte 2 destination colour factor, byte 1
// source alpha (0: as byte 3), byte 0 destination alpha (0: as byte 2),
// each a code 1..9; code 0 sets the standard blend. A factor code outside
// 1..9 in a position used gives GL a factor it rejects.
void ApplyBlendCode(int nCode, int bBlend);

// The program of the luminance mask: the picture on unit 0 keeps its alpha
// where the grey of the mask on unit 1 is at most the uniform "time", and
// is transparent elsewhere. 0 without programs or when it does not build;
// no program is left in use.
GLuint CreateLumaMaskProgram();

// An off-screen target that holds the picture cut by the mask.
struct LumaMaskTarget {
    GLuint nProgram;
    GLuint nColorTexture;
    GLuint nDepthBuffer;
    GLuint nFramebuffer;
    int nWidth;
    int nHeight;

    static void Create(LumaMaskTarget* pTarget, int nWidth, int nHeight);
    static void Free(LumaMaskTarget* pTarget);
    // Fills the colour texture with the picture cut at step (0..255) of
    // the mask.
    static void Render(LumaMaskTarget* pTarget, GLuint nPicture, GLuint nMask, int nStep);
};

// The full-screen quad with texture A on unit 0 and B on unit 1, left with
// unit 0 active and both units unbound and disabled.
void DrawTexturePair(GLuint nTextureA, GLuint nTextureB);

// The light-filter program (band, spot and flash lights over a mix of two
// pictures), left in use with its samplers on units 0 and 1; 0 without
// programs or when it does not build.
GLuint CreateLightFilterProgram();
// A linked program of the two shader texts with texture0 on unit 0 and
// texture1 on unit 1, left in use; 0 when a shader does not compile or
// link or the GL has no programs.
GLuint Lm3dBuildProgram(const char* pszVertex, const char* pszFragment);

// a = a * b with 4 x 4 matrices in row order; b may be a.
void MatrixMultiply4(float a[16], const float b[16]);
// The inverse of in (null: of out, in place) by Gauss-Jordan elimination.
// A zero pivot takes the row below with the largest value in its column,
// so rotations by a right angle invert; any other matrix gives exactly
// what elimination without row exchanges gives. A singular matrix gives
// values that are not finite.
void MatrixInverse4(float out[16], const float in[16]);
// The unsigned angle between two vectors, 0..pi.
float VectorAngle(const float a[3], const float b[3]);
