// The scene root's frame: layer projections, the model-view capture, the
// three ways of drawing the layers, and picking an object or a handle
// part under a window point.

#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DSceneRender.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <typeinfo>

#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

// Null until SetSoundUpdater is given a function, and shared by the scenes of the process.
// UpdateFrameSound tests it, so drawing works without one and the sound object is then left
// untouched.
Lm3dSoundUpdater g_pfnSoundUpdater = nullptr;

// A side larger than any GL texture: such a target is not read back.
constexpr int32_t kMaxTargetSide = 16384;
// Size of the selection buffer in words, not bytes. A record takes three words plus its names, so
// 64 records of one name fit (64 x 4 = 256). When GL runs out of room it returns a negative hit
// count, for which the loop in ForEachHit does not run: the pick then reads as a miss.
constexpr GLsizei kSelectWords = 256;

// The two read-back drawings ask this before they make a texture or a buffer. Besides refusing
// empty targets it bounds the later byte count: at the limit, 16384 x 16384 x 4 is 1 GiB, which a
// 32-bit size_t still holds.
bool TargetSizeFits(const DrawContext* pContext)
{
    return pContext->nWidth > 0 && pContext->nHeight > 0 && pContext->nWidth <= kMaxTargetSide &&
           pContext->nHeight <= kMaxTargetSide;
}

// Positions 255 down to 0 that hold a layer of the group (below 0: any).
template <class F> void BackToFront(CVyr3DLayer* const* apLayers, int32_t nGroup, F&& f)
{
    // Position 0 is the front layer, so it has to be drawn last to end up on top of the others.
    for (int32_t nPos = CVyr3DScene::kLayerCount - 1; nPos >= 0; --nPos) {
        CVyr3DLayer* pLayer = apLayers[nPos];
        if (pLayer && (nGroup < 0 || pLayer->GetGroupNo() == nGroup)) f(pLayer);
    }
}

// A plain layer without an afterimage whose tree holds no drawable
// object: its DrawLayer writes no pixel, depth or stencil value. Another
// kind draws in its own way, and an afterimage shows its history.
bool LayerDrawsNothing(CVyr3DLayer* pLayer)
{
    // The comparison is for the exact type. A dynamic_cast would also accept classes derived from
    // CVyr3DLayer, which may draw without holding a drawable object.
    if (typeid(*pLayer) != typeid(CVyr3DLayer) || pLayer->GetBlurInfo().nMode != 0) return false;
    int32_t nDrawables = 0;
    pLayer->CountDrawables(nDrawables);
    return nDrawables == 0;
}

// Loads the matrix SetLayerProjections stored for the layer, so that has to run earlier in the
// frame. The matrix mode is left at GL_PROJECTION, and callers switch to GL_MODELVIEW before they
// load anything else.
void LoadLayerProjection(CVyr3DLayer* pLayer)
{
    float projection[16];
    pLayer->GetProjectionMatrix(projection);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMultMatrixf(projection);
}

// Drops any texture transform a layer left behind, which would otherwise shift the full-screen
// picture or the next layer's textures. Ends in GL_MODELVIEW mode.
void ResetTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void EnableBlendWhenOff()
{
    if (!glIsEnabled(GL_BLEND)) glEnable(GL_BLEND);
}

// The RGBA texture a separate layer is brought back into; 0 when GL
// could not make it.
GLuint MakeLayerTexture(const DrawContext* pContext, GLint nFilter)
{
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // GL_MODULATE multiplies the texels by the current colour. BeginFullScreenTexture sets that to
    // opaque white, so the layer's picture passes unchanged.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
    // The null pointer only reserves storage. ReadLayerIntoTexture fills it anew for each separate
    // layer, so one texture serves the whole frame.
    TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, pContext->nWidth, pContext->nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return nTexture;
}

// Reads the layer's picture from row nRow of the current target into the
// temporary texture. False when the buffer cannot be had.
bool ReadLayerIntoTexture(const DrawContext* pContext, GLuint nTexture, GLint nRow)
{
    // Widened before multiplying, so the product is not computed in 32-bit int. The size must have
    // passed TargetSizeFits, as a negative side would turn into a huge count here.
    const size_t nPixels = static_cast<size_t>(pContext->nWidth) * static_cast<size_t>(pContext->nHeight);
    std::unique_ptr<uint8_t[]> pBuffer(new (std::nothrow) uint8_t[nPixels * 4]);
    if (!pBuffer) return false;
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, nRow, pContext->nWidth, pContext->nHeight, GL_RGBA, GL_UNSIGNED_BYTE, pBuffer.get());
    // Swaps red and blue as well as dividing by alpha, which is why pixels read as GL_RGBA are
    // uploaded as GL_BGRA just below. Changing one of the three formats means changing the others.
    Lm3dUnpremultiplyToBGRA(pBuffer.get(), nPixels);
    TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, pContext->nWidth, pContext->nHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                     pBuffer.get());
    pBuffer.reset();
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Gives the front faces the same value in all four colour terms, alpha included. Render starts its
// frame with 1, the two drawings with separate layers start with 0.
void SetFrontMaterial(float f)
{
    const float v[4] = {f, f, f, f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, v);
    glMaterialfv(GL_FRONT, GL_AMBIENT, v);
    glMaterialfv(GL_FRONT, GL_SPECULAR, v);
    glMaterialfv(GL_FRONT, GL_EMISSION, v);
    glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
}

// The first name of each hit record of a selection buffer, with its
// depth; records that would reach past the words GL wrote end the walk.
template <class F> void ForEachHit(const GLuint* pBuffer, GLint nHits, F&& f)
{
    // A record is the name count, the nearest depth, the farthest depth and then the names, bottom
    // of the stack first. For the words 1, 100, 200, 7 the callback gets name 7 and nMin 100, and
    // the next record starts at word 4.
    size_t i = 0;
    for (GLint h = 0; h < nHits; ++h) {
        if (i + 3 > static_cast<size_t>(kSelectWords)) return;
        const GLuint nNames = pBuffer[i];
        // The name count is bounded by itself first, so that the sum after it cannot wrap round
        // where size_t has 32 bits.
        if (nNames > static_cast<GLuint>(kSelectWords) || i + 3 + nNames > static_cast<size_t>(kSelectWords)) return;
        const GLuint nMin = pBuffer[i + 1], nMax = pBuffer[i + 2];
        const double dDepth = static_cast<double>(nMin < nMax ? nMin : nMax) / 2147483647.0;
        // A record without names is passed on as name 0, which PickObject takes as no object and
        // PickHandle as no handle part.
        f(nNames ? pBuffer[i + 3] : 0u, dDepth, nMin);
        i += 3 + nNames;
    }
}

// Opens a selection pass over the single pixel at (x, y). It leaves one projection matrix and one
// name pushed and the mode at GL_PROJECTION. The caller multiplies its projection onto the pick
// matrix, draws, pops both and switches back to GL_RENDER, which yields the hit count.
void BeginPick(GLuint* pBuffer, int32_t x, int32_t y)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::memset(pBuffer, 0, sizeof(GLuint) * kSelectWords);
    glSelectBuffer(kSelectWords, pBuffer);
    // The buffer has to be given to GL before this switch, and the name calls have to follow it,
    // since GL ignores them outside selection mode.
    glRenderMode(GL_SELECT);
    glInitNames();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // A placeholder: glLoadName is an error on an empty name stack, so drawing code can replace
    // this entry instead of pushing its own.
    glPushName(0xFFFFFFFFu);
    glLoadIdentity();
    // Window y counts from the top and GL's from the bottom: in a viewport 1080 high, y = 0
    // becomes 1079. The pick matrix must be loaded before the projection is multiplied on, because
    // it narrows the already projected picture.
    gluPickMatrix(static_cast<GLdouble>(x), static_cast<GLdouble>(viewport[3] - y - 1), 1.0, 1.0, viewport);
}

} // namespace

void SetSoundUpdater(Lm3dSoundUpdater pfnUpdate) { g_pfnSoundUpdater = pfnUpdate; }

// Turns RGBA premultiplied by alpha into straight BGRA in place. With alpha 128, a channel of 64
// becomes 64 x 255 / 128 = 127, and one of 200 would give 398 and is held at 255.
void Lm3dUnpremultiplyToBGRA(uint8_t* pPixels, size_t nPixels)
{
    for (size_t i = 0; i < nPixels; ++i) {
        uint8_t* p = pPixels + i * 4;
        const unsigned a = p[3];
        // Avoids dividing by zero. Such a pixel keeps its bytes, channel order included, which
        // does not show because it is fully transparent.
        if (a == 0) continue;
        // All three are read before the first write, since p[0] receives blue while it still holds
        // red.
        const unsigned r = p[0], g = p[1], b = p[2];
        auto Div = [a](unsigned c) { const unsigned v = c * 255u / a; return static_cast<uint8_t>(v > 255u ? 255u : v); };
        p[0] = Div(b);
        p[1] = Div(g);
        p[2] = Div(r);
    }
}

// Sets up a unit square view for drawing a texture over the whole viewport and leaves the geometry
// to the caller. The projection and model-view matrices are overwritten without being pushed, and
// lighting stays off. DrawOneLayer loads both matrices and applies the light again, so layers can
// follow directly.
void BeginFullScreenTexture(uint32_t nTexture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
}

void DrawFullScreenTexture(uint32_t nTexture)
{
    BeginFullScreenTexture(nTexture);
    // The corners run counter-clockwise, so under GL's default winding the polygon faces front and
    // back-face culling keeps it. Texture row 0 goes to the bottom edge, matching glReadPixels,
    // which delivers the bottom row first.
    glBegin(GL_POLYGON);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glEnd();
}

// Computes and stores each layer's projection; the current GL projection matrix is overwritten on
// the way. The rectangle selects a part of the picture in the range -1 to 1, so that a picture can
// be drawn in tiles; null means the whole. It must run before CaptureLayerModelViews, the drawings
// and the picks, which all load the stored matrix.
void CVyr3DScene::SetLayerProjections(float fAspect, const float* pRect4, DrawContext* pContext, float fZoom,
                                      const float* pOffset2)
{
    static const float s_whole[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    const float* rect = pRect4 ? pRect4 : s_whole;
    for (int32_t nPos = kLayerCount - 1; nPos >= 0; --nPos) {
        CVyr3DLayer* pLayer = m_apLayers[nPos];
        if (!pLayer) continue;
        // With tracking results present, a layer with an AR ID takes the context's projection as
        // it is: aspect, rectangle, zoom and offset do not apply to it.
        if (pContext && pContext->tracking.nCount != 0 && pLayer->HasAR_ID() == 1) {
            pLayer->SetProjectionMatrix(pContext->afArProjection);
            continue;
        }
        float cx = pOffset2 ? pOffset2[0] : 0.0f, cy = pOffset2 ? pOffset2[1] : 0.0f;
        // The same flag is tested in CaptureLayerModelViews, and the two must agree. There the
        // camera is moved by the centre, here the window is moved back by centre / distance. At
        // the plane z = 0 the two cancel, so the centre shifts the vanishing point and not that
        // plane. The offset has no such counterpart and moves the picture.
        if (!(pContext && pContext->bKeepCentre)) {
            float centre[2];
            pLayer->GetPersCenter(centre);
            cx += centre[0];
            cy += centre[1];
        }
        const float e = pLayer->GetCameraZDistance();
        // Half the window height on the near plane, which lies at distance 1. The unit cancels
        // out: a camera distance of 1080 and zoom 1 give 540 / 1080 = 0.5. At the plane z = 0 that
        // spans 1080 units in height; zoom 2 halves it. The distance and the zoom must not be
        // zero.
        const float k = kLm3dUnit * 540.0f / (e * kLm3dUnit * fZoom);
        const float left = k * fAspect * rect[0] - cx / e;
        const float right = k * fAspect * rect[2] - cx / e;
        const float bottom = k * rect[1] - cy / e;
        const float top = k * rect[3] - cy / e;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The orthographic window is the cross-section of the same frustum at distance 100, hence
        // the factor 100: an edge at 0.5 on the near plane lies at 50 there.
        if (pLayer->GetOrthographic())
            glOrtho(100.0 * left, 100.0 * right, 100.0 * bottom, 100.0 * top, 1.0, 400.0);
        else
            glFrustum(left, right, bottom, top, 1.0, 400.0);
        float projection[16];
        // Read back from GL so both kinds of projection are stored in the same form. This needs a
        // current context.
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        pLayer->SetProjectionMatrix(projection);
    }
}

// Places the camera for each layer and lets the layer record the matrices of its tree.
// DrawOneLayer later loads only an identity model-view, so the camera position reaches the drawing
// through what is captured here.
void CVyr3DScene::CaptureLayerModelViews(DrawContext* pContext, const float* pMatrix16)
{
    for (int32_t nPos = kLayerCount - 1; nPos >= 0; --nPos) {
        CVyr3DLayer* pLayer = m_apLayers[nPos];
        if (!pLayer) continue;
        LoadLayerProjection(pLayer);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glPushMatrix();
        float px = 0.0f, py = 0.0f;
        if (!(pContext && pContext->bKeepCentre)) {
            float centre[2];
            pLayer->GetPersCenter(centre);
            px = centre[0] * kLm3dUnit;
            py = centre[1] * kLm3dUnit;
        }
        // Moves the world by the negated camera position. The optional matrix is multiplied on
        // afterwards and so acts on the scene first, before the camera's shift.
        glTranslatef(-px, -py, -pLayer->GetCameraZDistance() * kLm3dUnit);
        if (pMatrix16) glMultMatrixf(pMatrix16);
        pLayer->CaptureModelView(pContext ? &pContext->tracking : nullptr);
        glPopMatrix();
    }
}

// Both stacks are locals of the calling drawing and the context only borrows them. Each drawing
// therefore sets the two pointers back to null before it returns. A false result means nothing has
// been set up, a null context included.
bool CVyr3DScene::BeginFrame(DrawContext* pContext, float fMaterial, FramebufferStack* pFramebuffers,
                             ProgramStack* pPrograms)
{
    if (!pContext || !IsShown()) return false;
    // The replacement is written into the caller's context and stays there after the frame.
    // Without a background picture the entry remains 0.
    for (uint32_t& nTexture : pContext->anExternalTextures)
        if (nTexture == 0) nTexture = m_nBackgroundTexture;
    UpdateFrameSound(pContext);
    pContext->nSceneMode = m_nSceneMode;
    // The parts that draw into a framebuffer of their own hand back the
    // caller's target, which need not be the window.
    if (pFramebuffers) pFramebuffers->Begin();
    pContext->pFramebuffers = pFramebuffers;
    pContext->pPrograms = pPrograms;
    SetFrontMaterial(fMaterial);
    return true;
}

void CVyr3DScene::ApplyBaseLight() { ApplyLightSetting(&m_light); }

void CVyr3DScene::DrawOneLayer(CVyr3DLayer* pLayer, DrawContext* pContext)
{
    LoadLayerProjection(pLayer);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Applied after the identity is loaded: GL transforms a light position by the model-view
    // matrix current at that moment, so this keeps the light fixed to the camera.
    ApplyBaseLight();
    // The scene's own texture and program are what its layers share.
    pLayer->DrawLayer(0, pContext, &m_nSceneTexture);
}

void CVyr3DScene::Render(int32_t nGroup, DrawContext* pContext)
{
    if (!pContext || !IsShown()) return;
    LoadGlExtensions();
    FramebufferStack framebuffers;
    ProgramStack programs;
    // The result can be ignored because the line at the top has already made the same two checks.
    BeginFrame(pContext, 1.0f, &framebuffers, &programs);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glIsEnabled(GL_BLEND)) glDisable(GL_BLEND);
    Lm3dApplyStandardBlend();
    // Each layer after the first starts on a clear depth and stencil.
    if (!pContext->bOnlyColourAfter) {
        BackToFront(m_apLayers, nGroup, [&](CVyr3DLayer* pLayer) {
            DrawOneLayer(pLayer, pContext);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        });
    } else {
        // A caller that reads only the colour needs no clear after the
        // last layer, and a layer that draws nothing neither reads nor
        // writes depth or stencil: the clear is made before a layer that
        // draws, where a layer has drawn since the last one (or none was
        // made and the layer is not the first).
        bool bFirst = true, bClean = false;
        // For layers A (draws), B (empty), C and D (both draw), clears happen before C and before
        // D only: two instead of the four of the other branch. B leaves bClean as it was, so C
        // still sees that A has drawn.
        BackToFront(m_apLayers, nGroup, [&](CVyr3DLayer* pLayer) {
            const bool bDraws = !LayerDrawsNothing(pLayer);
            if (bDraws && !bFirst && !bClean) {
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                bClean = true;
            }
            DrawOneLayer(pLayer, pContext);
            bFirst = false;
            if (bDraws) bClean = false;
        });
    }
    ResetTextureMatrix();
    // The stacks end with this function, and the context would otherwise keep pointers to dead
    // objects.
    pContext->pFramebuffers = nullptr;
    pContext->pPrograms = nullptr;
}

void CVyr3DScene::UpdateFrameSound(const DrawContext* pContext)
{
    if (!pContext || !IsShown()) return;
    // Bit 2 of the pass flags is handed on as 0 or 1: flags of 4 give 1, flags of 3 give 0.
    if (m_pSound && g_pfnSoundUpdater) g_pfnSoundUpdater(m_pSound, (pContext->nPassFlags >> 2) & 1u);
}

bool CVyr3DScene::RendersNothing(int32_t nGroup)
{
    if (!IsShown()) return true;
    bool bNothing = true;
    // The walk cannot be left early, but once one layer draws, the && skips counting the trees of
    // the rest. A group without layers keeps the initial true.
    BackToFront(m_apLayers, nGroup, [&](CVyr3DLayer* pLayer) { bNothing = bNothing && LayerDrawsNothing(pLayer); });
    return bNothing;
}

void CVyr3DScene::RenderSeparateContext(int32_t nGroup, DrawContext* pContext, KwGLSurface* pSurface,
                                        HGLRC hContext)
{
    FramebufferStack framebuffers;
    ProgramStack programs;
    if (!BeginFrame(pContext, 0.0f, &framebuffers, &programs)) return;
    const bool bReadBack = TargetSizeFits(pContext);
    // Made while the caller's context is current. Texture sharing lets the separate context fill
    // it and the caller's context draw it.
    const GLuint nTexture = bReadBack ? MakeLayerTexture(pContext, GL_NEAREST) : 0;
    EnableBlendWhenOff();
    Lm3dApplyStandardBlend();
    HGLRC hCallerContext = KwGLGetCurrentContext();
    KwGLSurface* pCallerSurface = KwGLGetCurrentSurface();
    bool bLogged = false;

    BackToFront(m_apLayers, nGroup, [&](CVyr3DLayer* pLayer) {
        // The switch of context comes last in the condition, so it is tried only when the surface,
        // the context and the texture are all there. If it fails, the caller's context is made
        // current again and the layer goes the ordinary way; this is logged once per frame.
        bool bSeparate = pLayer->GetSeparateRender() != 0;
        if (bSeparate && (!bReadBack || !nTexture || !pSurface || !hContext ||
                          !KwGLMakeCurrent(pSurface, hContext))) {
            // Reading back whatever the caller's target holds would lay
            // the whole picture over itself: the layer is drawn in place.
            KwGLMakeCurrent(pCallerSurface, hCallerContext);
            if (!bLogged)
                Lm3dDbgLog().Printf(u"RenderSeparateContext: the separate context could not be used; layer %d "
                                    u"(target %d x %d) drawn in the current context",
                                    GetLayerIndex(pLayer), pContext->nWidth, pContext->nHeight);
            bLogged = true;
            bSeparate = false;
        }
        if (bSeparate) {
            // GL state belongs to a context, so what was set for the caller's does not apply here
            // and the basics are set again.
            glEnable(GL_NORMALIZE);
            glEnable(GL_LIGHTING);
            glShadeModel(GL_SMOOTH);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(0);
            // Framebuffer objects are not shared between contexts: the
            // layer's parts hand back the separate context's own target.
            framebuffers.Begin();
            glViewport(0, 0, pContext->nWidth, pContext->nHeight);
            // Transparent black, so that pixels the layer does not cover come back with alpha 0.
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        DrawOneLayer(pLayer, pContext);
        ResetTextureMatrix();
        if (!bSeparate) return;
        // Must happen before the switch back, while the separate surface is still the one being
        // read.
        ReadLayerIntoTexture(pContext, nTexture, 0);
        KwGLMakeCurrent(pSurface, nullptr);
        KwGLMakeCurrent(pCallerSurface, hCallerContext);
        // The target has changed again with the context, so the stack must take up the caller's
        // before a later layer uses it.
        framebuffers.Begin();
        // The picture is laid over everything drawn so far, whatever depth those layers left.
        glDisable(GL_DEPTH_TEST);
        glViewport(0, 0, pContext->nWidth, pContext->nHeight);
        DrawFullScreenTexture(nTexture);
        glBindTexture(GL_TEXTURE_2D, 0);
    });

    ResetTextureMatrix();
    if (nTexture) glDeleteTextures(1, &nTexture);
    pContext->pFramebuffers = nullptr;
    pContext->pPrograms = nullptr;
}

void CVyr3DScene::RenderDoubleHeight(int32_t nGroup, DrawContext* pContext)
{
    // Without separate layers the scratch half is not needed, and the plain drawing does the whole
    // frame.
    if (!HasSeparateLayer()) {
        Render(nGroup, pContext);
        return;
    }
    FramebufferStack framebuffers;
    ProgramStack programs;
    if (!BeginFrame(pContext, 0.0f, &framebuffers, &programs)) return;
    const bool bReadBack = TargetSizeFits(pContext);
    const GLuint nTexture = bReadBack ? MakeLayerTexture(pContext, GL_LINEAR) : 0;
    EnableBlendWhenOff();
    Lm3dApplyStandardBlend();
    const GLint w = pContext->nWidth, h = pContext->nHeight;

    BackToFront(m_apLayers, nGroup, [&](CVyr3DLayer* pLayer) {
        // glClear is not limited by the viewport, so this covers the depth and stencil of both
        // halves.
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Without a texture the layer cannot be brought down from the upper half, so it is drawn
        // straight into the lower picture.
        const bool bSeparate = pLayer->GetSeparateRender() != 0 && nTexture != 0;
        if (bSeparate) {
            // GL rows count from the bottom: with h = 1080 the scratch picture is rows 1080 to
            // 2159, the same start row the read-back below uses.
            glViewport(0, h, w, h);
            glDisable(GL_DEPTH_TEST);
            // Clears the colour of the upper half with a polygon, because a glClear of the colour
            // would also wipe the finished picture below. The factors ONE and ZERO make the
            // polygon replace what is there with transparent black instead of blending over it.
            glBlendFunc(GL_ONE, GL_ZERO);
            glDisable(GL_TEXTURE_2D);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_BLEND);
            glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
            glDisable(GL_LIGHTING);
            glBegin(GL_POLYGON);
            glVertex3f(-1.0f, 1.0f, 0.0f);
            glVertex3f(-1.0f, -1.0f, 0.0f);
            glVertex3f(1.0f, -1.0f, 0.0f);
            glVertex3f(1.0f, 1.0f, 0.0f);
            glEnd();
        } else {
            glViewport(0, 0, w, h);
        }
        // Needed after the clearing polygon: its replacing blend factors would otherwise still
        // hold while the layer is drawn.
        EnableBlendWhenOff();
        Lm3dApplyStandardBlend();
        DrawOneLayer(pLayer, pContext);
        ResetTextureMatrix();
        if (!bSeparate) return;
        ReadLayerIntoTexture(pContext, nTexture, h);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        Lm3dApplyStandardBlend();
        DrawFullScreenTexture(nTexture);
        glBindTexture(GL_TEXTURE_2D, 0);
    });

    if (bReadBack) glViewport(0, 0, w, h);
    ResetTextureMatrix();
    if (nTexture) glDeleteTextures(1, &nTexture);
    pContext->pFramebuffers = nullptr;
    pContext->pPrograms = nullptr;
}

// Tests one layer at a time from the front, so an object in a front layer wins over one in a layer
// behind it, whatever their depths. Depth decides only within a layer. The names drawn are object
// IDs, and a layer whose nearest name is 0 or matches no object is passed over.
CVyr3DObject* CVyr3DScene::PickObject(int32_t x, int32_t y, int32_t, int32_t, float* pDepth)
{
    GLuint buffer[kSelectWords];
    for (int32_t nPos = 0; nPos < kLayerCount; ++nPos) {
        CVyr3DLayer* pLayer = m_apLayers[nPos];
        if (!pLayer) continue;
        BeginPick(buffer, x, y);
        float projection[16];
        pLayer->GetProjectionMatrix(projection);
        glMultMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        pLayer->DrawLayerPickNames();
        // The name and the matrix are popped before the return to GL_RENDER, since name calls have
        // no effect outside selection mode.
        glPopName();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        const GLint nHits = glRenderMode(GL_RENDER);
        double dBest = std::numeric_limits<double>::infinity();
        GLuint nBestName = 0;
        ForEachHit(buffer, nHits, [&](GLuint nName, double dDepth, GLuint) {
            // Strictly less, so of two hits at equal depth the earlier record is kept.
            if (dDepth < dBest) {
                dBest = dDepth;
                nBestName = nName;
            }
        });
        if (nBestName == 0) continue;
        CVyr3DObject* pFound = FindObjectByID(static_cast<int32_t>(nBestName));
        if (!pFound) continue;
        if (pDepth) *pDepth = static_cast<float>(dBest);
        return pFound;
    }
    return nullptr;
}

int32_t CVyr3DScene::PickHandle(CVyr3DObject* pObject, int32_t nType, int32_t x, int32_t y, int32_t, float fSize)
{
    if (!pObject) return 0;
    GLuint buffer[kSelectWords];
    BeginPick(buffer, x, y);
    // Starts at the object itself, so a layer is picked with its own projection and any other
    // object with that of the nearest layer above it.
    for (CVyr3DObject* p = pObject; p; p = p->GetParentObject())
        if (auto* pLayer = dynamic_cast<CVyr3DLayer*>(p)) {
            float projection[16];
            pLayer->GetProjectionMatrix(projection);
            glMultMatrixf(projection);
            break;
        }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The handle is drawn with an identity model-view loaded here. A type other than 0, 1 or 2
    // draws nothing and so ends in 0.
    if (nType == 0) pObject->DrawMoveHandle(0, fSize);
    else if (nType == 1) pObject->DrawRotateHandle(0, fSize);
    else if (nType == 2) pObject->DrawScaleHandle(0, fSize);
    glPopName();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const GLint nHits = glRenderMode(GL_RENDER);
    // Scale handles combine the names of all hits as bits, so hits named 1 and 2 give 3. Move and
    // rotate handles return the name of the nearest hit alone.
    if (nType == 2) {
        GLuint nMask = 0;
        ForEachHit(buffer, nHits, [&](GLuint nName, double, GLuint) { nMask |= nName; });
        return static_cast<int32_t>(nMask);
    }
    GLuint nNearest = std::numeric_limits<GLuint>::max(), nName = 0;
    bool bAny = false;
    ForEachHit(buffer, nHits, [&](GLuint nFirst, double, GLuint nMin) {
        // bAny lets the first hit in even at the greatest possible depth, which would not be less
        // than the starting value.
        if (!bAny || nMin < nNearest) {
            nNearest = nMin;
            nName = nFirst;
            bAny = true;
        }
    });
    return static_cast<int32_t>(nName);
}
