// The drawing passes of CVyr3DMesh (figures and characters draw exactly
// like it): the main pass a layer runs twice per frame, the edge, cut-out
// and stencil-mask passes, the shadow, selection, handle and list draws,
// and the texture binding and environment they share. The layer sets the
// global state of each pass (depth, culling, blending, stencil); the mesh
// sets what belongs to each part. Geometry is drawn only through the
// display lists made by MakeMesh.

#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EnvMapTexture.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LineMapTexture.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

// At or above this alpha a part is opaque in the main pass.
constexpr float kOpaqueAlpha = 511.0f / 512.0f;
// The shadow pass's own limits: translucent below the first, not cast at
// all below the second.
constexpr float kShadowOpaqueAlpha = 0.99f;
constexpr float kShadowVisibleAlpha = 0.02f;
// Sides and bevels lie behind the faces (parts 0 and 1).
constexpr int kFirstOffsetPart = 2;
// The single lists of a part the passes keep: its texture matrix, and on
// the first part the mesh's texture environment. List 0 is the part's own
// environment.
constexpr int kTextureMatrixList = 1;
constexpr int kMeshEnvironmentList = 2;
// The streaming buffer may miss a frame; the stream is run between tries.
constexpr int kStreamTries = 3;

constexpr GLfloat kMagenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
constexpr GLfloat kBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// A null entry point means units cannot be switched, so unit 0 is already the one in use.
void ActiveUnit0()
{
    if (Lm3dGl().glActiveTextureARB) Lm3dGl().glActiveTextureARB(GL_TEXTURE0);
}

// The matrix mode must return to GL_MODELVIEW: the passes call glLoadIdentity and
// ApplyObjectPlacement right after this and rely on that mode.
void ResetTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// The positive offset pushes sides and bevels slightly away from the eye, so where they meet a
// face at equal depth the face wins. The state stays set after the call, so each part has to
// choose it again.
void PolygonOffsetFor(int nIndex)
{
    if (nIndex < kFirstOffsetPart) {
        glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    }
}

// Emission and shininess are left alone. SetLitMaterial reads the material back from GL, so it
// notices these zeros and restores the colours for the next lit part.
void ZeroLitColours()
{
    glMaterialfv(GL_FRONT, GL_AMBIENT, kBlack);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, kBlack);
    glMaterialfv(GL_FRONT, GL_SPECULAR, kBlack);
}

void CallHook(DrawContext* pContext, CVyr3DObject* pObject)
{
    if (pContext && pContext->pfnBeginObject) pContext->pfnBeginObject(pObject, pContext->pBeginObjectUser);
}

// glGenLists returns 0 on failure, so 0 can stand for a part without lists.
bool HasLists(CMesh* pPart) { return pPart->GetListBase() != 0; }

// The image a fit corrects for: the source's size, or the streaming
// buffer's frame size when the source gives none (names keep their byte
// length where pixels keep the width).
void ImageSize(CTextureChannel& channel, int* pW, int* pH)
{
    const TextureSourceInfo& info = channel.m_info;
    const int nKind = info.nDataKind;
    const bool bNames = nKind == kTexKindFile || nKind == kTexKindPattern || nKind == kTexKindFileList ||
                        (nKind & kTexKindNameBit) != 0;
    if (!bNames && info.nWidth > 0 && info.nHeight > 0) {
        *pW = info.nWidth;
        *pH = info.nHeight;
        return;
    }
    *pW = channel.m_stream.m_nWidth.load();
    *pH = channel.m_stream.m_nHeight.load();
}

} // namespace

// ---- shared steps ----

void CVyr3DMesh::ApplyObjectPlacement()
{
    // GL applies these to a vertex in reverse: centre on the box, scale, then world matrix. With a
    // box of x 2..6 and a scale of 2, x = 6 becomes 2, then 4, before the world matrix. The result
    // multiplies the current matrix: the passes that load identity first rely on the world matrix
    // alone, while the shadow and selection passes build on what their caller has set.
    glMultMatrixf(GetWorldMatrixPtr());
    const float* pScale = GetDrawScale();
    glScalef(pScale[0], pScale[1], pScale[2]);
    glTranslatef(-(m_boxMin[0] + m_boxMax[0]) / 2.0f, -(m_boxMin[1] + m_boxMax[1]) / 2.0f,
                 -(m_boxMin[2] + m_boxMax[2]) / 2.0f);
}

void CVyr3DMesh::CallSurfaceLists(CMesh* pPart)
{
    for (int32_t i = pPart->GetListCount() - 1; i >= 0; --i) glCallList(pPart->GetListBase() + static_cast<GLuint>(i));
}

bool CVyr3DMesh::EnableTexturing(CMesh* pPart)
{
    // m_pEffect must exist, whereas m_pLineMap may be null. An effect turns texturing on even when
    // neither mesh nor part has a picture.
    const bool bOn = m_pEffect->HasKind() || (m_pLineMap && m_pLineMap->HasLineTexture()) || m_texture.m_pData ||
                     pPart->HasTextureData();
    if (bOn) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    return bOn;
}

int CVyr3DMesh::PartAlphaFlag(CMesh* pPart)
{
    // A line map takes the place of the mesh's and the part's pictures, so its alpha flag decides
    // alone.
    if (m_pLineMap && m_pLineMap->HasLineTexture()) return HasAlphaFlag(m_pLineMap->GetSourceInfo());
    return HasAlphaFlag(&m_texture.m_info) || HasAlphaFlag(pPart->GetTextureSource()) ? 1 : 0;
}

// Lighting stays off afterwards; SetLitMaterial switches it on again when a lit part follows.
void CVyr3DMesh::SetUnlitColour(CMesh* pPart)
{
    ZeroLitColours();
    glDisable(GL_LIGHTING);
    const float* c = pPart->GetColor();
    glColor4f(c[0], c[1], c[2], c[3]);
}

// Compares with the values GL holds rather than a cached copy, because other steps
// (ZeroLitColours, the magenta silhouette) change the material behind its back. The record must
// hold at least 17 floats: diffuse at 0, ambient at 4, specular at 8, shininess at 12 and emission
// at 13 to 16.
void CVyr3DMesh::SetLitMaterial(CMesh* pPart)
{
    if (!glIsEnabled(GL_LIGHTING)) glEnable(GL_LIGHTING);
    const float* c = pPart->GetColor();
    // The colour record: diffuse, ambient, specular, shininess, emission.
    const struct {
        GLenum name;
        const float* pWanted;
    } groups[] = {{GL_DIFFUSE, c}, {GL_AMBIENT, c + 4}, {GL_SPECULAR, c + 8}, {GL_EMISSION, c + 13}};
    for (const auto& g : groups) {
        GLfloat current[4] = {};
        glGetMaterialfv(GL_FRONT, g.name, current);
        if (std::memcmp(current, g.pWanted, sizeof current) != 0) glMaterialfv(GL_FRONT, g.name, g.pWanted);
    }
    GLfloat fShininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &fShininess);
    if (fShininess != c[12]) glMaterialf(GL_FRONT, GL_SHININESS, c[12]);
}

// A fit on either the mesh's or the part's texture rules out repeating, since a fitted picture has
// to end at its edges. Without a fit, parts 0 and 1 still give 0 and part 2 onwards gives 1.
int CVyr3DMesh::PartRepeats(CMesh* pPart, int nIndex)
{
    const bool bFit = m_texture.m_info.nFilter != 0 || pPart->GetTextureSource()->nFilter != 0;
    return !bFit && nIndex >= kFirstOffsetPart ? 1 : 0;
}

void CVyr3DMesh::WriteTextureMatrix(CMesh* pPart)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    const TextureAtlasEntry* pCell = pPart->GetAtlasCell();
    // The part's own atlas cell wins over the mesh's. The cell maps 0..1 into its area: with
    // origin 0.25 and size 0.5, u = 1 lands on 0.75. For the fit below the preference is reversed,
    // and the mesh's texture is asked first.
    if (pCell->nId) {
        glTranslatef(pCell->fUOrigin, pCell->fVOrigin, 0.0f);
        glScalef(pCell->fUSize, pCell->fVSize, 1.0f);
    } else if (m_atlasCell.nId) {
        glTranslatef(m_atlasCell.fUOrigin, m_atlasCell.fVOrigin, 0.0f);
        glScalef(m_atlasCell.fUSize, m_atlasCell.fVSize, 1.0f);
    }
    CTextureChannel* pFitSource = nullptr;
    if (m_texture.m_info.nFilter != 0) pFitSource = &m_texture;
    else if (pPart->GetTextureSource()->nFilter != 0) pFitSource = &pPart->GetTextureChannel();
    if (pFitSource) {
        int w = 0, h = 0;
        ImageSize(*pFitSource, &w, &h);
        const int nMode = pFitSource->m_info.nFilter;
        // nFilter packs two 2-bit settings: a value of 6 (binary 0110) passes 2 and then 1.
        ApplyTextureFit(w, h, m_boxMax[0] - m_boxMin[0], m_boxMax[1] - m_boxMin[1], nMode & 3, (nMode >> 2) & 3);
    }
    glMatrixMode(GL_MODELVIEW);
}

// The compiled form freezes the cell, the fit and the box size as they were on first use, since an
// existing list is replayed without being rebuilt here. After a change to any of these, the stored
// list must be dropped before the new matrix can show.
void CVyr3DMesh::ApplyPartTextureMatrix(CMesh* pPart, int bCompiled)
{
    if (!bCompiled) {
        WriteTextureMatrix(pPart);
        return;
    }
    GLuint nList = pPart->GetSingleList(kTextureMatrixList);
    if (!nList) {
        nList = glGenLists(1);
        if (!nList) {
            // No list to be had: the matrix is set directly this time.
            WriteTextureMatrix(pPart);
            return;
        }
        // GL_COMPILE records without executing, so the first use also needs the glCallList at the
        // end.
        glNewList(nList, GL_COMPILE);
        WriteTextureMatrix(pPart);
        glEndList();
        pPart->SetSingleList(kTextureMatrixList, nList);
    }
    glCallList(nList);
}

// ---- the main pass ----

int CVyr3DMesh::Draw(int nPass, DrawContext* pContext)
{
    // A hidden object returns 0 before the hook is called; past this point the pass returns 1,
    // even if no part qualifies.
    if (!IsShown()) return 0;
    CallHook(pContext, this);
    ResetTextureMatrix();

    // Both low flag bits must be set: a value of 1 or 2 alone takes the normal path. Unmarked
    // objects then draw nothing but still return 1.
    if (pContext && (pContext->nPassFlags & 3) == 3) {
        // Only objects marked by the aux flag show, as a flat magenta
        // silhouette of their surfaces.
        if (GetAuxFlag() == 1) {
            glLoadIdentity();
            ApplyObjectPlacement();
            glDisable(GL_LIGHTING);
            glMaterialfv(GL_FRONT, GL_AMBIENT, kMagenta);
            glMaterialfv(GL_FRONT, GL_DIFFUSE, kMagenta);
            glMaterialfv(GL_FRONT, GL_SPECULAR, kMagenta);
            glColor4f(kMagenta[0], kMagenta[1], kMagenta[2], kMagenta[3]);
            for (CMesh* pPart : m_parts)
                if (HasLists(pPart)) CallSurfaceLists(pPart);
            glEnable(GL_LIGHTING);
        }
        return 1;
    }

    glLoadIdentity();
    ApplyObjectPlacement();
    const int nParts = static_cast<int>(m_parts.size());

    // Translucent parts write depth before any of them writes colour.
    const int nRenderMode = pContext ? pContext->nRenderMode : 0;
    // Without a context the mode counts as 0, so the depth step runs then too.
    if (nPass == 1 && (nRenderMode == 0 || nRenderMode == 3) && nParts > 0) {
        bool bAny = false;
        for (CMesh* pPart : m_parts) {
            // One translucent part is enough to start the depth step, which then covers each part
            // of render kind 0 that has lists, opaque ones included.
            if (HasAlphaFlag(&m_texture.m_info) || HasAlphaFlag(pPart->GetTextureSource()) ||
                pPart->GetColor()[3] < kOpaqueAlpha) {
                bAny = true;
                break;
            }
        }
        if (bAny) {
            // With colour writes off and blending disabled, the lists leave only depth behind. The
            // colour loop below is then tested against that depth, which keeps overlapping
            // surfaces of the mesh from depending on part order alone.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDisable(GL_BLEND);
            for (int i = nParts - 1; i >= 0; --i) {
                CMesh* pPart = m_parts[static_cast<size_t>(i)];
                if (!HasLists(pPart) || pPart->GetRenderKind() != 0) continue;
                CallHook(pContext, this);
                PolygonOffsetFor(i);
                for (int32_t k = 0; k < pPart->GetListCount(); ++k)
                    glCallList(pPart->GetListBase() + static_cast<GLuint>(k));
            }
            glEnable(GL_BLEND);
            // The caller's channel mask is put back rather than all four channels, so a pass
            // limited to some channels stays limited. A mask of {1, 0, 0, 1} reopens red and
            // alpha.
            const int32_t* m = pContext ? pContext->anColorMask : nullptr;
            if (m) glColorMask(m[0] ? GL_TRUE : GL_FALSE, m[1] ? GL_TRUE : GL_FALSE, m[2] ? GL_TRUE : GL_FALSE,
                               m[3] ? GL_TRUE : GL_FALSE);
            else glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    }

    if (m_pEnvMap) m_pEnvMap->BeginEnvMap();
    const bool bEffect = m_pEffect->HasKind() != 0;
    // Runs from the last part to the first, so bevels and sides are drawn before the faces at 0
    // and 1.
    for (int i = nParts - 1; i >= 0; --i) {
        CMesh* pPart = m_parts[static_cast<size_t>(i)];
        if (pPart->GetRenderKind() != 0) continue;
        PolygonOffsetFor(i);
        if (!HasLists(pPart)) continue;
        // Sorts each part into exactly one of the two passes. Alpha 0.5 goes to pass 1, alpha 1 to
        // pass 0, and alpha 1 with an alpha-flagged picture to pass 1. An alpha of exactly 511/512
        // still counts as opaque.
        const bool bTranslucent = pPart->GetColor()[3] < kOpaqueAlpha || PartAlphaFlag(pPart);
        if (bTranslucent != (nPass == 1)) continue;

        CallHook(pContext, this);
        if (pPart->GetUnlit()) SetUnlitColour(pPart);
        else SetLitMaterial(pPart);

        ActiveUnit0();
        const bool bTextured = EnableTexturing(pPart);
        ApplyBlendCode(pPart->GetBlendMode(), nPass == 1 ? 1 : 0);
        if (bTextured) {
            if (m_pLineMap && m_pLineMap->HasLineTexture()) {
                float mn[3], mx[3];
                // Starts as an inverted, empty box that the object's bounds can only widen.
                for (int a = 0; a < 3; ++a) {
                    mn[a] = std::numeric_limits<float>::infinity();
                    mx[a] = -std::numeric_limits<float>::infinity();
                }
                GetBounds(mn, mx, 0, 0, 0);
                m_pLineMap->BeginLineMap(mn[0], mn[1], mx[0], mx[1]);
            } else {
                ApplyPartTextureMatrix(pPart, 1);
            }
            const int bRepeat = PartRepeats(pPart, i);
            // For a part with its own texture data this returns at once, leaving the binding to
            // SetupTexture. Both receive the same repeat flag.
            ApplyTextureEnvironment(pPart, bRepeat);
            pPart->SetupTexture(bRepeat);
        }
        // BeginEffect runs for each drawn part but EndEffect once after the loop, so repeated
        // begins without an end in between must be harmless.
        if (bEffect) m_pEffect->BeginEffect();
        CallSurfaceLists(pPart);

        // Opaque textured parts over a target with alpha: the colour under
        // them is multiplied by the target's alpha, which stays.
        if (nPass == 0 && bTextured && !HasAlphaFlag(&m_texture.m_info)) {
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            ZeroLitColours();
            glEnable(GL_BLEND);
            // The source is black, so the colour becomes 0 * (1 - A) + colour * A: a target colour
            // of 0.8 over alpha 0.5 turns into 0.4. The separate alpha factors, zero and one, keep
            // that 0.5.
            if (Lm3dGl().glBlendFuncSeparateEXT)
                Lm3dGl().glBlendFuncSeparateEXT(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, GL_ZERO, GL_ONE);
            else
                glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
            glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
            CallSurfaceLists(pPart);
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_LIGHTING);
        }
    }
    if (m_pEnvMap) m_pEnvMap->EndEnvMap();
    if (bEffect) m_pEffect->EndEffect();
    // The changed marks last through pass 0 and fall at the end of pass 1. ApplyTextureEnvironment
    // recompiles its list while the first part is marked, so running pass 1 first would hide the
    // change from pass 0.
    if (nPass == 1)
        for (CMesh* pPart : m_parts) pPart->ClearChanged();
    return 1;
}

// ---- the other passes ----

int CVyr3DMesh::DrawEdge(EdgePassContext* pContext)
{
    if (m_buildHeader.fEdgeWidth == 0.0f) return 1;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLoadIdentity();
    ApplyObjectPlacement();
    ProgramStack* pStack = pContext ? pContext->pPrograms : nullptr;
    // BeginEdge and EndEdge get the same stack and must stay paired, so avoid returning between
    // them.
    if (m_pEdge) m_pEdge->BeginEdge(pStack);
    for (CMesh* pPart : m_parts) {
        if (!pPart->GetEdgeListBase()) continue;
        for (int32_t i = 0; i < pPart->GetEdgeListCount(); ++i)
            glCallList(pPart->GetEdgeListBase() + static_cast<GLuint>(i));
    }
    if (m_pEdge) m_pEdge->EndEdge(pStack);
    return 1;
}

int CVyr3DMesh::DrawCutOutPass(EdgePassContext* pContext)
{
    ProgramStack* pStack = pContext ? pContext->pPrograms : nullptr;
    // A full stack keeps the program in force; the pop below then hands
    // back the entry under the top, as every pass's pop does.
    if (pStack && pStack->nCount < kRenderStackDepth) pStack->Push(m_nCutOutProgram);
    ResetTextureMatrix();
    glLoadIdentity();
    ApplyObjectPlacement();
    for (int i = static_cast<int>(m_parts.size()) - 1; i >= 0; --i) {
        CMesh* pPart = m_parts[static_cast<size_t>(i)];
        // Takes the parts of render kind 1, which the main pass skips. They are drawn unlit
        // whatever their own unlit flag says.
        if (pPart->GetRenderKind() != 1 || !HasLists(pPart)) continue;
        glDisable(GL_POLYGON_OFFSET_FILL);
        SetUnlitColour(pPart);
        ActiveUnit0();
        if (EnableTexturing(pPart)) {
            if (m_pLineMap && m_pLineMap->HasLineTexture()) {
                float mn[3], mx[3];
                for (int a = 0; a < 3; ++a) {
                    mn[a] = std::numeric_limits<float>::infinity();
                    mx[a] = -std::numeric_limits<float>::infinity();
                }
                GetBounds(mn, mx, 0, 0, 0);
                m_pLineMap->BeginLineMap(mn[0], mn[1], mx[0], mx[1]);
            } else {
                // The 0 writes the matrix directly, so this pass neither uses nor creates the list
                // the main pass keeps.
                ApplyPartTextureMatrix(pPart, 0);
            }
            const int bRepeat = PartRepeats(pPart, i);
            ApplyTextureEnvironment(pPart, bRepeat);
            pPart->SetupTexture(bRepeat);
        }
        CallSurfaceLists(pPart);
    }
    if (pStack) pStack->Pop();
    return 1;
}

int CVyr3DMesh::DrawStencilMaskPass()
{
    ResetTextureMatrix();
    glLoadIdentity();
    ApplyObjectPlacement();
    for (int i = static_cast<int>(m_parts.size()) - 1; i >= 0; --i) {
        CMesh* pPart = m_parts[static_cast<size_t>(i)];
        // Render kind 2 belongs to this pass alone. The alpha of its parts is not tested, and
        // blending is chosen as for the translucent pass.
        if (pPart->GetRenderKind() != 2 || !HasLists(pPart)) continue;
        SetLitMaterial(pPart);
        ActiveUnit0();
        const bool bTextured = EnableTexturing(pPart);
        ApplyBlendCode(pPart->GetBlendMode(), 1);
        if (bTextured) {
            ApplyPartTextureMatrix(pPart, 1);
            const int bRepeat = PartRepeats(pPart, i);
            ApplyTextureEnvironment(pPart, bRepeat);
            pPart->SetupTexture(bRepeat);
        }
        CallSurfaceLists(pPart);
    }
    return 1;
}

void CVyr3DMesh::DrawShadow(int nFlags) { DrawShadowPass(nFlags); }

// Returns whether the mesh counts as translucent, even when nFlags leaves it undrawn; a hidden
// mesh returns 0, the same as an opaque one. Flag 1 asks for opaque meshes and 2 for translucent
// ones. With nFlags 1 and a part of alpha 0.5 the test is 1 & 2, so nothing is drawn and 1 is
// returned.
int CVyr3DMesh::DrawShadowPass(int nFlags)
{
    CVyr3DDrawObject::DrawShadow(nFlags);
    if (!IsShown()) return 0;
    ResetTextureMatrix();
    int bTranslucent = 0;
    // One translucent part classes the whole mesh, so its opaque parts are cast along with it.
    for (CMesh* pPart : m_parts) {
        if (pPart->GetColor()[3] < kShadowOpaqueAlpha || HasAlphaFlag(&m_texture.m_info) ||
            HasAlphaFlag(pPart->GetTextureSource())) {
            bTranslucent = 1;
            break;
        }
    }
    if (!(nFlags & (bTranslucent ? 2 : 1))) return bTranslucent;
    glPushMatrix();
    ApplyObjectPlacement();
    for (int i = static_cast<int>(m_parts.size()) - 1; i >= 0; --i) {
        CMesh* pPart = m_parts[static_cast<size_t>(i)];
        if (pPart->GetColor()[3] >= kShadowVisibleAlpha && HasLists(pPart)) CallSurfaceLists(pPart);
    }
    glPopMatrix();
    return bTranslucent;
}

void CVyr3DMesh::DrawForSelection()
{
    CVyr3DDrawObject::DrawForSelection();
    glPushMatrix();
    // Replaces the top of GL's name stack, so in selection mode the caller must have pushed a name
    // first. Hits on any part then report this object's ID.
    glLoadName(static_cast<GLuint>(GetID()));
    ApplyObjectPlacement();
    for (CMesh* pPart : m_parts)
        if (HasLists(pPart)) CallSurfaceLists(pPart);
    glPopMatrix();
}

namespace {

// The handles stand on the parent's world matrix with the object's own
// translation, at the handle size times the fit scale.
template <typename Shape>
void DrawHandle(CVyr3DMesh* pMesh, float fSize, Shape shape)
{
    // glPopMatrix restores only the matrix, so texturing is still off when the handle is done.
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    // Without a parent, the handle is placed straight on the caller's current matrix.
    if (CVyr3DObject* pParent = pMesh->GetParentObject()) glMultMatrixf(pParent->GetWorldMatrixPtr());
    pMesh->ApplyTransform(1, 0, 0);
    const float* pScale = pMesh->GetDrawScale();
    glScalef(fSize * pScale[0], fSize * pScale[1], fSize * pScale[2]);
    shape();
    glPopMatrix();
}

} // namespace

void CVyr3DMesh::DrawMoveHandle(int nState, float fSize)
{
    DrawHandle(this, fSize, [&] { DrawMoveHandleShape(nState); });
}

void CVyr3DMesh::DrawRotateHandle(int nState, float fSize)
{
    DrawHandle(this, fSize, [&] { DrawRotateHandleShape(nState); });
}

void CVyr3DMesh::DrawScaleHandle(int nState, float fSize)
{
    DrawHandle(this, fSize, [&] { DrawScaleHandleShape(nState); });
}

void CVyr3DMesh::DrawListsOnly()
{
    CVyr3DDrawObject::DrawListsOnly();
    glPushMatrix();
    // Uses the world matrix alone, without the draw scale and box centring that
    // ApplyObjectPlacement adds.
    glMultMatrixf(GetWorldMatrixPtr());
    for (CMesh* pPart : m_parts)
        if (HasLists(pPart)) CallSurfaceLists(pPart);
    glPopMatrix();
}

// ---- textures ----

void CVyr3DMesh::BindFrameTexture() { BindMeshFrame(0); }

void CVyr3DMesh::BindMeshFrame(int bUpload)
{
    ActiveUnit0();
    // An atlas cell takes precedence over the mesh's own texture. Filters are stored in the
    // texture object, so they are applied when the atlas is newly bound and skipped when it
    // already was.
    if (m_atlasCell.nId) {
        GLint nBound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        if (static_cast<GLuint>(nBound) != m_atlasCell.nTexture) {
            glBindTexture(GL_TEXTURE_2D, m_atlasCell.nTexture);
            m_texture.ApplyFilters();
        }
        return;
    }
    const TextureSourceInfo& info = m_texture.m_info;
    const Lumora3DSceneClock clock = GetSceneClock(this);
    const int nFrame =
        info.SelectFrame(SceneTime(), m_texture.m_time.nLoopOverride, clock.nOffset, clock.fScale, clock.bAbsolute);
    const int nKind = info.nDataKind;
    if (nKind == kTexKindFile || nKind == kTexKindPattern || nKind == kTexKindFileList) {
        // UseFrame binds the buffer's texture either way; a frame not yet
        // in the buffer is fetched and asked for again.
        for (int nTry = 0; nTry < kStreamTries; ++nTry) {
            // The slot is looked up before UseFrame, so bHeld tells whether the frame was there
            // beforehand. A missing frame gets at most three tries with two stream runs between
            // them; after that, whatever UseFrame bound stays in use.
            const bool bHeld = m_texture.m_stream.FindSlot(nFrame) >= 0;
            m_texture.m_stream.UseFrame(nFrame, m_texture.m_time.nTime);
            if (bHeld || nTry + 1 == kStreamTries) break;
            StreamTextures(0);
        }
        return;
    }
    if (nKind == kTexKindFrames || nKind == kTexKindFramePointers || nKind == kTexKindCallerFrames) {
        if (!m_texture.m_textures.empty()) m_texture.BindFrameAt(nFrame, 0, bUpload, nullptr);
    }
}

void CVyr3DMesh::ApplyTextureEnvironment(CMesh* pPart, int bRepeat)
{
    if (!pPart || pPart->HasTextureData()) return;
    // Must come first: the wrap modes and border colour below go to whichever texture is bound.
    // The 1 permits an upload, which BindFrameTexture does not ask for.
    BindMeshFrame(1);

    const TextureSourceInfo& info = m_texture.m_info;
    CMesh* pFirst = m_parts.empty() ? nullptr : m_parts[0];
    if (pFirst) {
        GLuint nList = pFirst->GetSingleList(kMeshEnvironmentList);
        bool bCompile = pFirst->IsChanged() != 0;
        if (!nList) {
            nList = glGenLists(1);
            // A failed glGenLists stores 0, which leaves the slot empty so that the next call
            // tries again; this time the environment stays as it was.
            pFirst->SetSingleList(kMeshEnvironmentList, nList);
            bCompile = true;
        }
        if (nList && bCompile) {
            const float fLevel = info.fOpacity;
            const float fAlpha = pPart->GetColor()[3];
            glNewList(nList, GL_COMPILE);
            if (fLevel >= 1.0f && fAlpha >= 1.0f) {
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            } else {
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                const GLfloat colour[4] = {fLevel, fLevel, fLevel, fAlpha};
                glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
            }
            glEndList();
        }
        if (nList) glCallList(nList);
    }

    // Wrap modes belong to the texture object, which faces and sides share, so they are set again
    // for each part. Otherwise a face drawn after a side would inherit its repeat.
    if (bRepeat) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else if (info.nFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        uint8_t rgba[4];
        GetTexBorderColor(info, rgba);
        // Bytes become GL's 0..1 range, so 51 gives 0.2 and 255 gives 1.
        const GLfloat border[4] = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    if (!info.Stream()) return;
    // The mask transition: the picture bound now, cut by the last frame's
    // grey at the step the time has reached, held at the last frame.
    const int64_t nLast = static_cast<int64_t>(info.nCount) - 1;
    // Uses a fixed offset of 0 and scale of 1 instead of the scene clock that BindMeshFrame reads.
    // With five frames nLast is 4, so a step of 7 is held at 4.
    int nStep = info.SelectFrame(SceneTime(), m_texture.m_time.nLoopOverride, 0, 1.0f, 1);
    if (nLast >= 0 && nStep > nLast) nStep = static_cast<int>(nLast);
    const std::vector<GLuint>& names = m_texture.m_textures;
    // With no frames nLast is -1, and the names may be fewer than the count; both cases give mask
    // 0, and the picture stays bound unmasked.
    const GLuint nMask = nLast >= 0 && nLast < static_cast<int64_t>(names.size()) ? names[static_cast<size_t>(nLast)] : 0;
    if (!m_mask.nFramebuffer || !nMask) return;
    GLint nPicture = 0;
    // Asks GL for the picture because BindMeshFrame may have bound an atlas, a streaming buffer or
    // a single frame.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nPicture);
    LumaMaskTarget::Render(&m_mask, static_cast<GLuint>(nPicture), nMask, nStep);
    // The masked result replaces the picture for the draw that follows. It is a different texture
    // object, so the filters have to be applied to it as well.
    glBindTexture(GL_TEXTURE_2D, m_mask.nColorTexture);
    m_texture.ApplyFilters();
}
