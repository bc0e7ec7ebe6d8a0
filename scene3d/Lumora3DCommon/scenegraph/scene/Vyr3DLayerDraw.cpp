// Drawing a layer: the stencil-mask pass, the contents by render mode, the
// afterimage and the cut-out pass, and the names pass of picking.

#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LayerSort.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

namespace {

using DrawList = std::vector<CVyr3DObject*>;

// Null for an object that is not drawable; the drawing passes skip those.
CVyr3DDrawObject* AsDrawable(CVyr3DObject* p) { return dynamic_cast<CVyr3DDrawObject*>(p); }

// The lists of one query, sized by its count; empty when storage cannot
// be had (the pass then draws nothing).
bool Sized(DrawList& list, int32_t n)
{
    try {
        // A negative count is taken as 0. The entries start null and the caller shrinks the list
        // to the number really collected, so a collect call must not deliver more than its count
        // call announced.
        list.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
    } catch (const std::bad_alloc&) {
        list.clear();
        return false;
    }
    return true;
}

// Counts, sizes both lists, then collects; the tree must not change in between. If either list
// cannot be had, both are emptied, so a layer is not drawn with only half its objects.
void CollectByFlag(CVyr3DObject* pLayer, DrawList& opaque, DrawList& translucent)
{
    int32_t nB = 0, nA = 0;
    pLayer->CountDrawablesByFlag(nB, nA);
    if (!Sized(opaque, nB) || !Sized(translucent, nA)) {
        opaque.clear();
        translucent.clear();
        return;
    }
    int32_t nGotB = 0, nGotA = 0;
    pLayer->CollectDrawablesByFlag(opaque.data(), translucent.data(), nGotB, nGotA);
    opaque.resize(static_cast<size_t>(nGotB));
    translucent.resize(static_cast<size_t>(nGotA));
}

// Blending needs the farthest object drawn first, so this runs before each translucent pass that
// depends on order.
void SortTranslucent(DrawList& list, bool bOther)
{
    if (list.size() > 1)
        Lm3dSortByDepth(list.data(), static_cast<int32_t>(list.size()), bOther ? CompareDepthOther : CompareDepthOwn);
}

// The afterimage passes run on the context's stack, which DrawLayer
// makes for them when the caller gave none.
void PushFramebuffer(DrawContext* pContext, GLuint nFramebuffer) { pContext->pFramebuffers->Push(nFramebuffer); }

void PopFramebuffer(DrawContext* pContext) { pContext->pFramebuffers->Pop(); }

// With a program stack, passes nest and the pop brings back the outer program. Without one, the
// program is set directly and PopProgram falls back to 0, so nesting does not work there.
void PushProgram(DrawContext* pContext, GLuint nProgram)
{
    if (pContext && pContext->pPrograms) pContext->pPrograms->Push(nProgram);
    else if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(nProgram);
}

void PopProgram(DrawContext* pContext)
{
    if (pContext && pContext->pPrograms) pContext->pPrograms->Pop();
    else if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(0);
}

// Binds the set's framebuffer with its current texture as the colour
// target, the viewport at the buffer size, cleared.
void BeginTarget(DrawContext* pContext, const LM3D_BLUR_SET& set, int32_t w, int32_t h)
{
    PushFramebuffer(pContext, set.nFramebuffer);
    // Framebuffer 0 takes no texture attachment, so the step is skipped for it. Otherwise the
    // attachment must follow nIndex, because Flip changes only the index.
    if (set.nFramebuffer && Lm3dGl().glFramebufferTexture2DEXT)
        Lm3dGl().glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                           set.anTextures[set.nIndex & 1], 0);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The pair swaps roles: with nIndex 0 a pass draws into texture 0 and reads last frame's texture
// 1, and after Flip it is the other way round. Masking with 1 keeps the index inside the pair.
GLuint Current(const LM3D_BLUR_SET& set) { return set.anTextures[set.nIndex & 1]; }
GLuint Other(const LM3D_BLUR_SET& set) { return set.anTextures[(set.nIndex & 1) ^ 1]; }
void Flip(LM3D_BLUR_SET& set) { set.nIndex = (set.nIndex & 1) ^ 1; }

// Overwrites the matrices without saving them; DrawBlurFrame pushes projection and modelview
// around its use. It ends in modelview mode, and the texture matrix it resets is that of the
// active unit.
void ScreenMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The screen quad; its texture coordinates run from 0 at the top to -1 at
// the bottom, which the textures' repeat wrap makes the picture upright.
void ScreenQuad(int nUnits)
{
    static const float s_coords[4][2] = {{0.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 0.0f}};
    // Corners in the order of s_coords, anticlockwise from the top left, filling the -1 to 1 range
    // set by ScreenMatrices.
    static const float s_points[4][2] = {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
    const auto pfnMulti = Lm3dGl().glMultiTexCoord2fARB;
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        // glTexCoord2f reaches unit 0 only, so a pass with several textures has to set each unit's
        // coordinates, and do so before the vertex that uses them.
        if (pfnMulti && nUnits > 1)
            for (int u = 0; u < nUnits; ++u) pfnMulti(GL_TEXTURE0_ARB + u, s_coords[i][0], s_coords[i][1]);
        else
            glTexCoord2f(s_coords[i][0], s_coords[i][1]);
        glVertex2f(s_points[i][0], s_points[i][1]);
    }
    glEnd();
}

// Draws one full-target pass into whatever BeginTarget has bound. None of t0 to t2 may be the
// texture attached there, since reading a texture while drawing into it is undefined in GL.
void ScreenPass(DrawContext* pContext, GLuint t0, GLuint t1, GLuint t2, GLuint nProgram)
{
    PushProgram(pContext, nProgram);
    const auto pfnActive = Lm3dGl().glActiveTextureARB;
    // Without glActiveTextureARB only unit 0 can be reached, so t1 and t2 are not bound.
    const int nUnits = pfnActive ? 3 : 1;
    ScreenMatrices();
    // The shader's result must replace the target's contents. Blending would mix the trail's
    // alpha, which is data here, into the colours.
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const GLuint textures[3] = {t0, t1, t2};
    for (int u = 0; u < nUnits; ++u) {
        if (pfnActive) pfnActive(GL_TEXTURE0_ARB + u);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[u]);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    ScreenQuad(nUnits);
    // Runs downwards so that unit 0 is the active one at the end; the plain texture calls that
    // follow the pass rely on that.
    for (int u = nUnits - 1; u >= 0; --u) {
        if (pfnActive) pfnActive(GL_TEXTURE0_ARB + u);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    PopProgram(pContext);
}

} // namespace

// Runs the stencil masks first, then the contents or the afterimage, then the cut-outs, which work
// on the picture already drawn. The result is that of the contents alone; masks and cut-outs do
// not change it.
int32_t CVyr3DLayer::DrawLayer(int, DrawContext* pContext, void*)
{
    int32_t nMasks = 0;
    CountDrawablesFlagD(nMasks);
    DrawList masks;
    if (nMasks > 0 && Sized(masks, nMasks)) {
        // Only stencil bit 0 may be written, which also limits the glClear below to that bit.
        // Colour and depth writes are off, so this pass leaves nothing but the mask.
        glStencilMask(1);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
        // Every fragment that reaches the stencil stage writes 1. The alpha test comes earlier in
        // the pipeline, so texels with alpha 0 are dropped and leave the stencil at 0.
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_NOTEQUAL, 0.0f);
        int32_t n = 0;
        CollectDrawablesFlagD(masks.data(), n);
        masks.resize(static_cast<size_t>(n));
        glClear(GL_STENCIL_BUFFER_BIT);
        for (CVyr3DObject* p : masks)
            if (CVyr3DDrawObject* pDraw = AsDrawable(p)) pDraw->DrawStencilMaskPass();
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_ALPHA_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        // Closes the stencil to writes, so a later draw or clear keeps the mask unless something
        // opens it again.
        glStencilMask(0);
    }

    static const float s_white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s_white);

    const uint32_t nFlags = pContext ? pContext->nPassFlags : 0;
    int32_t nResult = 0;
    // The afterimage needs the target's size, which only a draw record
    // carries.
    if (pContext && m_blur.nMode != 0 && (!(nFlags & 1) || (nFlags & 4))) {
        // With bits 0, 2 and 3 all set the history is dropped, so the frame starts from freshly
        // primed buffers and shows no trail of earlier pictures.
        if ((nFlags & 0xD) == 0xD) m_blurCtrl.bPrimed = 0;
        // A layer drawn outside a scene's frame hands back whatever
        // target its caller had bound.
        FramebufferStack own;
        const bool bOwnStack = !pContext->pFramebuffers;
        if (bOwnStack) {
            own.Begin();
            pContext->pFramebuffers = &own;
        }
        // The buffers are made with framebuffer 0 bound, and the pop puts the caller's target
        // back.
        PushFramebuffer(pContext, 0);
        CreateBlurBuffers(pContext->nWidth, pContext->nHeight);
        PopFramebuffer(pContext);
        // Checked after CreateBlurBuffers, because a change of size releases the buffers and
        // clears bPrimed.
        if (!m_blurCtrl.bPrimed) PrimeBlurHistory(pContext);
        nResult = DrawBlurFrame(pContext);
        // The stack is a local about to go out of scope, so the context must not keep pointing at
        // it.
        if (bOwnStack) pContext->pFramebuffers = nullptr;
    } else {
        nResult = DrawContents(pContext);
    }

    // The pass multiplies what is already on the target by the cut-out's alpha: a value of 0.8
    // under alpha 0.25 becomes 0.2, and alpha 0 erases it.
    int32_t nCutOuts = 0;
    CountDrawablesFlagC(nCutOuts);
    DrawList cutOuts;
    if (nCutOuts > 0 && Sized(cutOuts, nCutOuts)) {
        int32_t n = 0;
        CollectDrawablesFlagC(cutOuts.data(), n);
        cutOuts.resize(static_cast<size_t>(n));
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        // The destination keeps only what the cut-out's alpha lets through.
        glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
        EdgePassContext edge;
        edge.pFramebuffers = pContext ? pContext->pFramebuffers : nullptr;
        edge.pPrograms = pContext ? pContext->pPrograms : nullptr;
        for (CVyr3DObject* p : cutOuts)
            if (CVyr3DDrawObject* pDraw = AsDrawable(p)) pDraw->DrawCutOutPass(&edge);
        // The blend function is global GL state; left as it was, it would darken everything
        // blended later.
        Lm3dApplyStandardBlend();
        glEnable(GL_DEPTH_TEST);
    }
    if (nFlags & 1) {
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }
    return nResult;
}

// Returns 1 when a mode has run its passes, and 0 when the layer is hidden, has nothing to draw or
// has an unknown mode. It draws into the bound target with the current matrices, so the afterimage
// can call it for its own buffers.
int32_t CVyr3DLayer::DrawContents(DrawContext* pContext)
{
    // Written even when the layer is hidden, so the context does not keep the mode of the layer
    // drawn before.
    if (pContext) pContext->nRenderMode = m_nRenderMode;
    if (!IsShown()) return 0;
    EdgePassContext edge;
    edge.pFramebuffers = pContext ? pContext->pFramebuffers : nullptr;
    edge.pPrograms = pContext ? pContext->pPrograms : nullptr;
    const auto edges = [&edge](const DrawList& list) {
        for (CVyr3DObject* p : list)
            if (CVyr3DDrawObject* pDraw = AsDrawable(p)) pDraw->DrawEdge(&edge);
    };
    const auto pass = [pContext](const DrawList& list, int nPass, bool bClearDepth) {
        for (CVyr3DObject* p : list) {
            CVyr3DDrawObject* pDraw = AsDrawable(p);
            if (!pDraw) continue;
            // Clearing depth before an object lets it cover everything drawn earlier, whatever the
            // distance, while its own faces are still depth tested.
            if (bClearDepth) glClear(GL_DEPTH_BUFFER_BIT);
            pDraw->DrawWithStencil(nPass, pContext);
        }
    };

    // Mode 2 takes the objects in collection order, with no split into opaque and translucent and
    // no depth sort.
    if (m_nRenderMode == 2) {
        int32_t nAll = 0;
        CountDrawables(nAll);
        DrawList all;
        if (!Sized(all, nAll)) return 0;
        int32_t n = 0;
        CollectDrawables(all.data(), n);
        all.resize(static_cast<size_t>(n));
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_BLEND);
        // Edges are drawn with front faces culled and before the bodies, so the bodies cover all
        // but the rim. The same order is used in the other modes.
        glCullFace(GL_FRONT);
        edges(all);
        glPopAttrib();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        // Each object is drawn whole over the ones before it.
        for (CVyr3DObject* p : all) {
            CVyr3DDrawObject* pDraw = AsDrawable(p);
            if (!pDraw) continue;
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_BLEND);
            // Each object gets both passes, pass 0 unblended and pass 1 blended, before the next
            // one starts. Running all of pass 0 first would lose the layering.
            pDraw->DrawWithStencil(0, pContext);
            glEnable(GL_BLEND);
            pDraw->DrawWithStencil(1, pContext);
        }
        glPopAttrib();
        return 1;
    }

    DrawList opaque, translucent;
    CollectByFlag(this, opaque, translucent);
    // Leaves before the focal guide, so an empty layer does not show its guide either.
    if (opaque.empty() && translucent.empty()) return 0;
    SortTranslucent(translucent, pContext && pContext->bSortOther);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    if (m_bFocalGuide) {
        glPushMatrix();
        glMultMatrixf(GetWorldMatrixPtr());
        // The guide lies in the layer's own space, moved along its z axis by the focal length. It
        // is drawn ahead of the objects with depth writes on, so parts of objects behind it are
        // hidden.
        glTranslatef(0.0f, 0.0f, kLm3dUnit * m_fStereoFocalLength);
        DrawFocalGuide();
        glPopMatrix();
    }

    // Modes 0 and 3 differ only in the depth clear before each translucent object. In mode 3 the
    // depth stays, so an opaque object in front still hides a translucent one.
    if (m_nRenderMode == 0 || m_nRenderMode == 3) {
        glDepthFunc(GL_LEQUAL);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_BLEND);
        glCullFace(GL_FRONT);
        edges(opaque);
        edges(translucent);
        glPopAttrib();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_BLEND);
        pass(opaque, 0, false);
        glEnable(GL_BLEND);
        // Mode 0 lays every translucent object over all drawn before it.
        pass(translucent, 1, m_nRenderMode == 0);
        glPopAttrib();
        return 1;
    }
    if (m_nRenderMode == 1) {
        // Set before the attributes are pushed, so it holds for both blocks and remains after the
        // return. Of two surfaces at equal depth, the one drawn first stays.
        glDepthFunc(GL_LESS);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glCullFace(GL_FRONT);
        // Edges leave no depth behind, so the bodies drawn next can paint over them.
        glDepthMask(GL_FALSE);
        edges(opaque);
        edges(translucent);
        glDepthMask(GL_TRUE);
        glCullFace(GL_BACK);
        glEnable(GL_LIGHTING);
        glPopAttrib();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_BLEND);
        pass(opaque, 0, false);
        glEnable(GL_BLEND);
        // Translucent objects are tested against the opaque depth but write none, so they do not
        // cut holes in one another; the right look then depends on the far-to-near sort.
        glDepthMask(GL_FALSE);
        pass(translucent, 1, false);
        glDepthMask(GL_TRUE);
        glPopAttrib();
        return 1;
    }
    return 0;
}

// Draws four triangles meeting at the origin, the pair at positive x in one colour and the pair at
// negative x in another, and two crossed bars. Lighting, culling and texturing are set outright
// and not restored, so the caller has to set what it needs afterwards.
void CVyr3DLayer::DrawFocalGuide()
{
    const float a = 192.0f * kLm3dUnit;
    const float b = 324.0f * kLm3dUnit;
    static const float s_black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Culling is off so the flat triangles can be seen from both sides, and lighting is off so
    // that glColor3f decides their colour.
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_AMBIENT, s_black);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, s_black);
    glMaterialfv(GL_FRONT, GL_SPECULAR, s_black);
    const auto triangle = [](float x0, float y0, float x1, float y1, float x2, float y2) {
        glBegin(GL_POLYGON);
        glVertex3f(x0, y0, 0.0f);
        glVertex3f(x1, y1, 0.0f);
        glVertex3f(x2, y2, 0.0f);
        glEnd();
    };
    glColor3f(0.5f, 1.0f, 1.0f);
    triangle(0, 0, a, b, 0, b);
    triangle(0, 0, 0, -b, a, -b);
    glColor3f(1.0f, 0.5f, 0.5f);
    triangle(-a, b, 0, 0, 0, b);
    triangle(0, 0, -a, -b, 0, -b);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    static const float s_axis[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, s_axis);
    // The axes of a 3840 x 2160 frame at the focal plane.
    DrawCylinder(4.0f * kLm3dUnit, 2160.0f * kLm3dUnit, 8, true);
    glPushMatrix();
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    DrawCylinder(4.0f * kLm3dUnit, 3840.0f * kLm3dUnit, 8, true);
    glPopMatrix();
}

// Gives the first blurred frame a past to compare with. With both frame textures alike, the trail
// program finds no change and a still picture starts without a trail.
void CVyr3DLayer::PrimeBlurHistory(DrawContext* pContext)
{
    if (m_blurCtrl.bPrimed) return;
    m_blurCtrl.bPrimed = 1;
    const int32_t w = pContext->nWidth, h = pContext->nHeight;
    // Both textures of the frames then hold the present picture, and the
    // trail and the output are clear.
    for (int i = 0; i < 2; ++i) {
        // Two rounds with a flip each reach both textures of every pair and bring nIndex back to
        // where it began. For b and c the clear inside BeginTarget is the whole job.
        BeginTarget(pContext, m_blurCtrl.a, w, h);
        DrawContents(pContext);
        PopFramebuffer(pContext);
        Flip(m_blurCtrl.a);
        BeginTarget(pContext, m_blurCtrl.b, w, h);
        PopFramebuffer(pContext);
        Flip(m_blurCtrl.b);
        BeginTarget(pContext, m_blurCtrl.c, w, h);
        PopFramebuffer(pContext);
        Flip(m_blurCtrl.c);
    }
}

// Draws the scene into a, updates the trail in b from a, mixes the output into c from a and b, and
// shows c on the caller's target. Each step reads what the one before wrote, so the order is
// fixed. The buffers must exist and be primed.
int32_t CVyr3DLayer::DrawBlurFrame(DrawContext* pContext)
{
    LM3D_BLUR_CTRL& ctrl = m_blurCtrl;
    GLint viewport[4] = {};
    // The passes below change the viewport and load their own matrices; both are saved here so
    // that the final quad and the caller get theirs back.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    BeginTarget(pContext, ctrl.a, ctrl.nWidth, ctrl.nHeight);
    // The scene must come first, while the caller's projection and modelview are still loaded;
    // ScreenPass replaces them.
    const int32_t nResult = DrawContents(pContext);
    PopFramebuffer(pContext);
    BeginTarget(pContext, ctrl.b, ctrl.nWidth, ctrl.nHeight);
    // Compares this frame with the last. With nLength 10 a pixel that changed gets trail alpha 1.0
    // - 0.1 = 0.9, and about 0.8 on the next frame if it then stays the same.
    ScreenPass(pContext, Current(ctrl.a), Other(ctrl.a), Other(ctrl.b), ctrl.a.nProgram);
    PopFramebuffer(pContext);
    BeginTarget(pContext, ctrl.c, ctrl.nWidth, ctrl.nHeight);
    // Where the trail runs, most of the previous output is kept: with fMix 0.02 a pixel that goes
    // from 1 to 0 shows 0.98, then about 0.96. Where the trail is 0 the present picture is taken
    // at once.
    ScreenPass(pContext, Current(ctrl.a), Current(ctrl.b), Other(ctrl.c), ctrl.b.nProgram);
    PopFramebuffer(pContext);

    // The last step draws on the caller's own target, so its viewport has to be back before the
    // quad.
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    PushProgram(pContext, ctrl.c.nProgram);
    ScreenMatrices();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // Unlike the passes before, this one blends, so the layers already on the target show through
    // where the output is transparent.
    glEnable(GL_BLEND);
    Lm3dApplyStandardBlend();
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, Current(ctrl.c));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    ScreenQuad(1);
    glBindTexture(GL_TEXTURE_2D, 0);
    PopProgram(pContext);

    // Flipped only after the last read, so what was current becomes the "other" picture of the
    // next frame. An earlier flip would make the passes read the wrong texture.
    Flip(ctrl.a);
    Flip(ctrl.b);
    Flip(ctrl.c);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return nResult;
}

// Draws the names of cut-outs, opaque and translucent objects, in that order, through
// DrawForSelection. No render mode, afterimage or stencil mask takes part.
void CVyr3DLayer::DrawLayerPickNames()
{
    DrawList opaque, translucent, cutOuts;
    CollectByFlag(this, opaque, translucent);
    int32_t nCutOuts = 0;
    CountDrawablesFlagC(nCutOuts);
    if (nCutOuts > 0 && Sized(cutOuts, nCutOuts)) {
        int32_t n = 0;
        CollectDrawablesFlagC(cutOuts.data(), n);
        cutOuts.resize(static_cast<size_t>(n));
    }
    SortTranslucent(translucent, true);
    glEnable(GL_DEPTH_TEST);
    // Depth writes are off, so the pass leaves the depth buffer as it found it.
    glDepthMask(GL_FALSE);
    for (const DrawList* pList : {&cutOuts, &opaque, &translucent})
        for (CVyr3DObject* p : *pList) p->DrawForSelection();
    glDepthMask(GL_TRUE);
}
