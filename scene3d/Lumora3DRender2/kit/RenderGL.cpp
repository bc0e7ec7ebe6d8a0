/*
 * Draws textured quads over the whole viewport and wraps the effect and texture upload calls
 * around shared GL state. A quad resets projection and modelview to a -1 to 1 square, then sends
 * the four corners with texture coordinates picked by orientation. The multi-texture variants
 * first prepare each unit's texture matrix and then pass a list of units to one common routine,
 * which switches the extra units off again. GL state is changed without being saved, so callers
 * must set what they need after each call.
 */
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

#include <GL/glext.h>

#include <cstring>
#include <initializer_list>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"

namespace {

// Texture coordinates of the corners (-1, 1), (-1, -1), (1, -1), (1, 1).
constexpr GLfloat kCorners[4][2] = {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
// Indexed by orientation, corner, then s and t. The corners match those of kCorners index by
// index, and the two orientations differ just in t, which is 1 minus the other's.
constexpr GLfloat kCoords[2][4][2] = {
    {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}},   // orientation 0: t = 0 at the top
    {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}},   // orientation 1: t = 0 at the bottom
};

// Replaces both matrices without pushing them, and leaves the modelview matrix selected. It does
// not set the GL viewport itself.
void FullViewport()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// One texture unit's share of a quad; the orientation must be 0 or 1, as it indexes kCoords.
struct CUnit {
    int nUnit;
    GLuint nTexture;
    int nOrientation;
};

// One polygon over the viewport, each unit with its own orientation; the
// callers set the units' texture matrices first.
template <size_t N> void MultiTextureQuad(const CUnit (&units)[N])
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // Without multi-texturing nothing is drawn and no state has been touched yet.
    if (!gl.glActiveTextureARB || !gl.glMultiTexCoord2fARB) return;
    FullViewport();
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_LIGHTING);
    for (const CUnit& u : units) {
        gl.glActiveTextureARB(GL_TEXTURE0 + u.nUnit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, u.nTexture);
    }
    // The coordinates of every unit come before glVertex2f, because that call emits the vertex
    // with the values current at that moment.
    glBegin(GL_POLYGON);
    for (int i = 0; i < 4; ++i) {
        for (const CUnit& u : units)
            gl.glMultiTexCoord2fARB(GL_TEXTURE0 + u.nUnit, kCoords[u.nOrientation][i][0], kCoords[u.nOrientation][i][1]);
        glVertex2f(kCorners[i][0], kCorners[i][1]);
    }
    glEnd();
    // A unit left enabled would modulate every later single-texture draw.
    for (const CUnit& u : units) {
        // Unit 0 keeps texturing enabled and its texture bound, as after DrawPictureQuad.
        if (u.nUnit == 0) continue;
        gl.glActiveTextureARB(GL_TEXTURE0 + u.nUnit);
        glDisable(GL_TEXTURE_2D);
    }
    gl.glActiveTextureARB(GL_TEXTURE0);
}

// The caller must have checked glActiveTextureARB. The unit stays selected afterwards, and the
// matrix mode returns to modelview.
void IdentityTextureMatrix(int nUnit)
{
    Lm3dGl().glActiveTextureARB(GL_TEXTURE0 + nUnit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

void DrawPictureQuad(GLuint nTexture, bool bBlend, bool bOrientation)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    FullViewport();
    if (bBlend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_LIGHTING);
    const int o = bOrientation ? 1 : 0;
    glBegin(GL_POLYGON);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(kCoords[o][i][0], kCoords[o][i][1]);
        glVertex2f(kCorners[i][0], kCorners[i][1]);
    }
    glEnd();
}

// Asks the current GL state, so it must be called after the target, viewport and tests for the
// draw are set. A false answer just means the clear has to be kept.
bool Ren2QuadWritesWholeTarget(int nWidth, int nHeight)
{
    for (GLenum cap : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_CULL_FACE,
                       GL_POLYGON_STIPPLE, GL_COLOR_LOGIC_OP})
        if (glIsEnabled(cap)) return false;
    GLint viewport[4] = {}, modes[2] = {}, nProgram = 0;
    GLboolean mask[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
    // The viewport must match exactly: for a 1920 x 1080 target, one starting at x = 1 or 1919
    // wide leaves a column unwritten. A bound program may discard pixels, so it counts as a no.
    return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == nWidth && viewport[3] == nHeight &&
           modes[0] == GL_FILL && mask[0] && mask[1] && mask[2] && mask[3] && nProgram == 0;
}

void DrawPictureQuad8(const GLuint pTextures[8], bool bOrientation)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    if (!gl.glActiveTextureARB || !gl.glMultiTexCoord2fARB) return;
    FullViewport();
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // Counting down ends with unit 0 selected. Each unit's texture matrix is reset too, since
    // DrawTwoTextureQuad leaves a flip on unit 1.
    for (int u = 7; u >= 0; --u) {
        gl.glActiveTextureARB(GL_TEXTURE0 + u);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, pTextures[u]);
    }
    glMatrixMode(GL_MODELVIEW);
    const int o = bOrientation ? 1 : 0;
    glBegin(GL_POLYGON);
    for (int i = 0; i < 4; ++i) {
        for (int u = 0; u < 8; ++u) gl.glMultiTexCoord2fARB(GL_TEXTURE0 + u, kCoords[o][i][0], kCoords[o][i][1]);
        glVertex2f(kCorners[i][0], kCorners[i][1]);
    }
    glEnd();
    // Again downwards, so later single-texture code finds unit 0 selected; unlike the other quads,
    // this one disables unit 0 as well.
    for (int u = 7; u >= 0; --u) {
        gl.glActiveTextureARB(GL_TEXTURE0 + u);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

void DrawTwoTextureQuad(GLuint a, GLuint b)
{
    if (!Lm3dGl().glActiveTextureARB || !Lm3dGl().glMultiTexCoord2fARB) return;
    IdentityTextureMatrix(0);
    Lm3dGl().glActiveTextureARB(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Together with the translation this maps t to 1 - t, as GL applies the last call first: t = 0
    // becomes -1, then 1. Unit 1 thus passes orientation 0 coordinates and still appears in
    // orientation 1. Swapping the two calls would give -t - 1.
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, -1.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    MultiTextureQuad({CUnit {0, a, 0}, CUnit {1, b, 0}});
}

void DrawThreeTextureQuad(GLuint a, GLuint b, GLuint c)
{
    if (!Lm3dGl().glActiveTextureARB || !Lm3dGl().glMultiTexCoord2fARB) return;
    // Clears any matrix left on these units, above all the flip DrawTwoTextureQuad leaves on unit
    // 1, which would turn that picture over.
    for (int u = 0; u < 3; ++u) IdentityTextureMatrix(u);
    MultiTextureQuad({CUnit {0, a, 1}, CUnit {2, b, 1}, CUnit {1, c, 1}});
}

void DrawFourTextureQuad(GLuint a, GLuint b, GLuint c, GLuint d)
{
    if (!Lm3dGl().glActiveTextureARB || !Lm3dGl().glMultiTexCoord2fARB) return;
    for (int u = 0; u < 4; ++u) IdentityTextureMatrix(u);
    // The orientation comes from the coordinates alone here, so all four matrices must be
    // identity.
    MultiTextureQuad({CUnit {0, a, 0}, CUnit {1, d, 1}, CUnit {2, b, 0}, CUnit {3, c, 0}});
}

// The colour and lighting changes take place even when there is no plug-in to call.
void DrawPluginEffect(const EFFECT_PLUGIN_BINDING* pBinding, int nEffect, int nType, float fProgress,
                      const float* pMin, const float* pMax)
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_LIGHTING);
    if (!pBinding || !pBinding->draw) return;
    EFFECT_DISP_PARAM param;
    // Fields not assigned below reach the plug-in as zero.
    std::memset(&param, 0, sizeof(param));
    param.effect = nEffect;
    param.type = nType;
    param.progress = fProgress;
    param.enable = 1;
    if (pMin && pMax) {
        param.x1 = pMin[0];
        param.y1 = pMin[1];
        param.x2 = pMax[0];
        param.y2 = pMax[1];
    } else {
        // The whole picture: scaled by the unit it spans -1 to 1.
        const float fExtent = 1.0f / Lm3dUnitScale();
        // With a unit scale of 0.5, for example, the rectangle runs from -2 to 2 and scales back
        // to -1 to 1.
        param.x1 = -fExtent;
        param.y1 = -fExtent;
        param.x2 = fExtent;
        param.y2 = fExtent;
    }
    param.texStartU = 0.0f;
    param.texStartV = 0.0f;
    param.texScaleU = 1.0f;
    param.texScaleV = 1.0f;
    param.singleSided = 1;
    pBinding->draw(pBinding, &param);
}

// Back faces keep their material, and lighting stays off until a caller enables it.
void SetBlackMaterial()
{
    glDisable(GL_LIGHTING);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, black);
    glMaterialfv(GL_FRONT, GL_SPECULAR, black);
}

GLenum TexImage2DFitRGBA(int nWidth, int nHeight, GLenum format, const void* pPixels)
{
    return TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, nWidth, nHeight, 0, format, GL_UNSIGNED_BYTE, pPixels);
}

GLenum TexImage2DFitRGBA(int nWidth, int nHeight, int, GLenum format, int, const void* pPixels)
{
    return TexImage2DFitRGBA(nWidth, nHeight, format, pPixels);
}

// A level 0 must already exist, since this replaces pixels and allocates nothing.
void TexSubImage2DFitOrigin(int nWidth, int nHeight, GLenum format, const void* pPixels)
{
    TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, nWidth, nHeight, format, GL_UNSIGNED_BYTE, pPixels);
}
