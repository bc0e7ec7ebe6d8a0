// The scene's frame cycle: stepping the node states, evaluating the node
// hierarchy into world matrices, setting up the camera (fog, side-by-side
// stereo), drawing lights, attributes and characters' sub-scenes, the
// mask pass into the key, and picking in selection mode.
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

namespace {

// Column-major identity. Callers copy it into a local matrix first, so a call that leaves the
// matrix unfilled still yields a defined transform.
const float s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Column-major, as GL keeps them: out = a x b.
void Multiply(const float* a, const float* b, float* out)
{
    // The product is built aside because out may be one of the inputs, as in the billboard step,
    // which multiplies into its own left operand.
    float r[16];
    // With a moving by (10, 0, 0) and b by (1, 2, 3), neither rotating, r[12] = 1 * 1 + 10 * 1 =
    // 11: b acts first, then a.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a[row] * b[c * 4] + a[4 + row] * b[c * 4 + 1] + a[8 + row] * b[c * 4 + 2] +
                             a[12 + row] * b[c * 4 + 3];
    std::memcpy(out, r, sizeof r);
}

void Normalise(float* v)
{
    // A zero vector stays zero instead of dividing by zero, so degenerate axes do not spread NaN
    // into world matrices.
    const float f = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] = f != 0 ? v[i] / f : 0;
}

void Cross(const float* a, const float* b, float* out)
{
    const float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

float ColumnLength(const float* m, int c)
{
    // The scale a matrix applies along axis c, always non-negative, so a mirrored axis loses its
    // sign here.
    return std::sqrt(m[c * 4] * m[c * 4] + m[c * 4 + 1] * m[c * 4 + 1] + m[c * 4 + 2] * m[c * 4 + 2]);
}

QGL_CUSTOM_CAMERA* RecordOf(CqglVirtualCamera* pCamera)
{
    // The cast gives null both for a null camera and for one of another class; callers take null
    // as "no plug-in" and skip both callbacks.
    auto* p = dynamic_cast<CqglCamera*>(pCamera);
    return p ? static_cast<QGL_CUSTOM_CAMERA*>(p->m_pPluginRecord) : nullptr;
}

void CallBack(intptr_t nFunction, intptr_t nValue)
{
    // The record holds the function as an integer; 0 means none is set.
    if (nFunction) reinterpret_cast<QglCameraCallback>(nFunction)(nValue);
}

} // namespace

// ---- states -------------------------------------------------------------

QGL_STATE_ARRAY* CqglScene::CharacterStates(QGL_CHARACTER_ENTRY& entry)
{
    // Each character keeps two sets of states for its sub-scene, and the controller's flag picks
    // the one in use. Without a controller it is the first set.
    return m_pCtrl && m_pCtrl->m_bSecondSet ? &entry.statesB : &entry.statesA;
}

void CqglScene::StepState(QGL_ANIM_STATE& s)
{
    // End tests use the truncated frame, and the action runs on the step after the end is reached.
    // From 0 to 10 at speed 4 the frame goes 0, 4, 8, 12; the next step finds 12 and acts. So the
    // end can be overshot by part of a step.
    const int f = static_cast<int>(s.fCurrent);
    if (s.nStart < s.nEnd) {
        if (f < s.nEnd) {
            s.fCurrent += s.fSpeed;
            return;
        }
    } else if (f > s.nEnd) {
        // Backward play subtracts the speed, so fSpeed is positive in both directions. Equal start
        // and end also come this way while the frame lies above them.
        s.fCurrent -= s.fSpeed;
        return;
    }
    switch (s.nAction) {
    case QGL_ACTION_LOOP:
        // The count wraps from INT_MAX (never started) to INT_MIN.
        s.nPasses = static_cast<int32_t>(static_cast<uint32_t>(s.nPasses) + 1u);
        s.fCurrent = static_cast<float>(s.nStart);
        break;
    case QGL_ACTION_LOOP_TO:
        // Unlike a plain loop, later passes begin at nTarget, so the frames between nStart and
        // nTarget can serve as a lead-in played once.
        s.nPasses = static_cast<int32_t>(static_cast<uint32_t>(s.nPasses) + 1u);
        s.fCurrent = static_cast<float>(s.nTarget);
        break;
    case QGL_ACTION_JUMP:
        if (s.pJump) s.pJump->Play(this);
        break;
    default:
        // The frame rests where it stopped. A state with speed 0 keeps its count, so a node that
        // was never started keeps the INT_MAX mark instead of reading as played once.
        if (s.fSpeed != 0) s.nPasses = 1;
        break;
    }
}

void CqglScene::BeginSceneFrame(int nValue)
{
    // A sub-scene works on whichever state array was last made active, so the character's own
    // array is selected before each call down. This scene's listeners hear of the event after the
    // sub-scenes have handled it.
    for (int i = 0; i < m_nCharacters; ++i) {
        auto* pSub = m_pCharacters[i].pCharacter ? dynamic_cast<CqglScene*>(m_pCharacters[i].pCharacter->GetSubScene())
                                                 : nullptr;
        if (!pSub) continue;
        pSub->SetActiveStates(CharacterStates(m_pCharacters[i]));
        pSub->BeginSceneFrame(nValue);
    }
    Notify(1);
}

void CqglScene::EndSceneFrame()
{
    for (int i = 0; i < m_nCharacters; ++i) {
        auto* pSub = m_pCharacters[i].pCharacter ? dynamic_cast<CqglScene*>(m_pCharacters[i].pCharacter->GetSubScene())
                                                 : nullptr;
        if (!pSub) continue;
        pSub->SetActiveStates(CharacterStates(m_pCharacters[i]));
        pSub->EndSceneFrame();
    }
    Notify(2);
}

void CqglScene::AdvanceFrame()
{
    // The scene's own states step first, then those of its sub-scenes. With no active array the
    // scene itself stands still, but its characters still advance.
    if (m_pActiveStates)
        for (int i = 0; i < m_pActiveStates->nCount; ++i) StepState(m_pActiveStates->pStates[i]);
    for (int i = 0; i < m_nCharacters; ++i) {
        // If two characters show the same sub-scene, it is stepped once for each, each time on
        // that character's own array, so the two run independently.
        auto* pSub = m_pCharacters[i].pCharacter ? dynamic_cast<CqglScene*>(m_pCharacters[i].pCharacter->GetSubScene())
                                                 : nullptr;
        if (!pSub) continue;
        pSub->SetActiveStates(CharacterStates(m_pCharacters[i]));
        pSub->AdvanceFrame();
    }
    Notify(3);
}

void CqglScene::ResetAnimation()
{
    if (m_pActiveStates) {
        for (int i = 0; i < m_pActiveStates->nCount; ++i) {
            QGL_ANIM_STATE& s = m_pActiveStates->pStates[i];
            s.fCurrent = 0;
            s.nStart = s.nEnd = s.nAction = s.nTarget = 0;
            s.pJump = nullptr;
            s.fSpeed = 0;
            // INT_MAX marks "never started"; the first loop pass wraps it to INT_MIN.
            s.nPasses = INT_MAX;
            // The object is told as well, after the fields are cleared. The index test is needed
            // because the state array and the node list have separate counts.
            if (i < m_nObjects && m_pObjects[i].pObject) m_pObjects[i].pObject->SetAnimation(&s, 0, 0, 0, 0, nullptr, 0);
        }
    }
    for (int i = 0; i < m_nCharacters; ++i) {
        auto* pSub = m_pCharacters[i].pCharacter ? dynamic_cast<CqglScene*>(m_pCharacters[i].pCharacter->GetSubScene())
                                                 : nullptr;
        if (!pSub) continue;
        pSub->SetActiveStates(CharacterStates(m_pCharacters[i]));
        pSub->ResetAnimation();
    }
    Notify(4);
}

// ---- hierarchy ----------------------------------------------------------

// The matrices are composed here rather than on the GL stack: a deep
// hierarchy would overflow the stack, and a malformed one that loops
// must end. A walk visits at most as many nodes as the list holds.
void CqglScene::EvaluateHierarchy(const float* pTop)
{
    // With no nodes the world matrices stay as they are. Otherwise two walks run: the first places
    // all nodes as if none had a target, the second turns the targeting ones, which needs the
    // target positions the first has stored.
    if (!m_pRoot || m_nObjects == 0) return;
    m_nVisits = 0;
    EvaluateNodes(pTop, m_pRoot);
    m_nTargetVisits = 0;
    EvaluateTargets(nullptr, m_pRoot, pTop);
}

void CqglScene::EvaluateNodes(const float* pParentWorld, QGL_NODE_ENTRY* pNode)
{
    // The counter is shared by all levels of the recursion. With 3 nodes the tests see 0, 1 and 2
    // and pass; the fourth sees 3 and ends the walk, even if the sibling or child links form a
    // loop.
    for (; pNode && m_nVisits++ < m_nObjects; pNode = pNode->pNextSibling) {
        CqglVirtualObject* pObject = pNode->pObject;
        float local[16];
        std::memcpy(local, s_identity, sizeof local);
        auto* pState = static_cast<QGL_ANIM_STATE*>(GetAnimationState(pObject));
        // LocalMatrix gets the address of this copy, so the stored state cannot be changed through
        // it. A node without a state is evaluated at frame 0.
        float fCurrent = pState ? pState->fCurrent : 0;
        if (pObject) pObject->LocalMatrix(&fCurrent, local);
        const int f = static_cast<int>(fCurrent);
        // Blending moves the position alone; rotation and scale stay the node's own. For a range
        // of 10 to 20 at frame 15, e is 0.5, so a node at x = 4 with its blend point at x = 0
        // lands at 2. Direction 0 is at the blend point at frame 10 and at its own position at
        // frame 20; any other value runs the opposite way. A one-frame range takes e = 0, avoiding
        // a division by zero.
        if (pNode->nBlendStart <= f && f <= pNode->nBlendEnd) {
            const float e = pNode->nBlendEnd != pNode->nBlendStart
                                ? (fCurrent - static_cast<float>(pNode->nBlendStart)) /
                                      static_cast<float>(pNode->nBlendEnd - pNode->nBlendStart)
                                : 0.0f;
            for (int i = 0; i < 3; ++i) {
                const float t = local[12 + i], p = pNode->blendPoint[i];
                local[12 + i] = pNode->nBlendDirection == 0 ? e * t + (1 - e) * p : (1 - e) * t + e * p;
            }
        }
        float world[16];
        if (pNode->bBillboard) {
            // Faces the camera of the previous draw: the inverse of its
            // rotation is the transpose.
            const float* v = m_capturedModelView;
            float m[16] = {v[0], v[4], v[8], 0, v[1], v[5], v[9], 0, v[2], v[6], v[10], 0,
                           local[12], local[13], local[14], 1};
            float rotation[16];
            std::memcpy(rotation, local, sizeof rotation);
            // The position already sits in m; left here too, it would be added a second time,
            // turned by the camera. The node's own rotation and scale still apply on top of the
            // facing.
            rotation[12] = rotation[13] = rotation[14] = 0;
            Multiply(m, rotation, m);
            Multiply(pParentWorld, m, world);
        } else {
            Multiply(pParentWorld, local, world);
        }
        // Must be stored before the children are visited, since they take this matrix as their
        // parent's.
        std::memcpy(pNode->world, world, sizeof world);
        if (pNode->pFirstChild) EvaluateNodes(pNode->world, pNode->pFirstChild);
    }
}

void CqglScene::EvaluateTargets(QGL_NODE_ENTRY* pParent, QGL_NODE_ENTRY* pNode, const float* pTop)
{
    for (; pNode && m_nTargetVisits++ < m_nObjects; pNode = pNode->pNextSibling) {
        CqglVirtualObject* pObject = pNode->pObject;
        // The default up direction is Y; GetTarget receives the array and can put another one
        // there.
        float up[3] = {0, 1, 0};
        CqglVirtualObject* pTarget = pObject ? pObject->GetTarget(up) : nullptr;
        if (!pTarget) {
            if (pNode->pFirstChild) EvaluateTargets(pNode, pNode->pFirstChild, pTop);
            continue;
        }
        float local[16];
        std::memcpy(local, s_identity, sizeof local);
        auto* pState = static_cast<QGL_ANIM_STATE*>(GetAnimationState(pObject));
        float fCurrent = pState ? pState->fCurrent : 0;
        pObject->LocalMatrix(&fCurrent, local);
        // The position is relative to the parent, so the target's world position has to be brought
        // into the parent's frame before the two can be subtracted.
        const float p[3] = {local[12], local[13], local[14]};
        float t[3] = {0, 0, 0};
        // A target that is not a node of this scene leaves t at the world origin.
        if (QGL_NODE_ENTRY* pTargetEntry = NodeEntryOf(pTarget)) std::memcpy(t, &pTargetEntry->world[12], sizeof t);
        // A top-level node's frame is the placement the hierarchy hangs
        // from (identity for a scene of its own).
        const float* pFrame = pParent ? pParent->world : pTop;
        {
            float r[3][3];
            for (int c = 0; c < 3; ++c) {
                std::memcpy(r[c], &pFrame[c * 4], sizeof r[c]);
                Normalise(r[c]);
            }
            // Subtracting the frame's origin and taking dot products with its unit axes undoes its
            // translation and rotation. For an unturned frame at (10, 0, 0), a target at (10, 0,
            // -5) becomes (0, 0, -5).
            const float d[3] = {t[0] - pFrame[12], t[1] - pFrame[13], t[2] - pFrame[14]};
            for (int c = 0; c < 3; ++c) t[c] = r[c][0] * d[0] + r[c][1] * d[1] + r[c][2] * d[2];
        }
        // Z points from the target to the node, so the node looks along its -Z, as a GL camera
        // does. With the node at (0, 0, 5), the target at the origin and up = Y, z is (0, 0, 1), x
        // is (1, 0, 0) and y is (0, 1, 0): no turn at all.
        float z[3] = {p[0] - t[0], p[1] - t[1], p[2] - t[2]}, x[3], y[3];
        Normalise(z);
        Cross(up, z, x);
        Normalise(x);
        Cross(z, x, y);
        Normalise(y);
        // The new axes replace the local rotation entirely, so the scale is read off the old
        // columns and put back.
        const float sx = ColumnLength(local, 0), sy = ColumnLength(local, 1), sz = ColumnLength(local, 2);
        const float m[16] = {x[0] * sx, x[1] * sx, x[2] * sx, 0, y[0] * sy, y[1] * sy, y[2] * sy, 0,
                             z[0] * sz, z[1] * sz, z[2] * sz, 0, p[0],      p[1],      p[2],      1};
        Multiply(pFrame, m, pNode->world);
        if (pNode->pFirstChild) {
            // The children hang from the node as it now faces its target.
            m_nVisits = 0;
            EvaluateNodes(pNode->world, pNode->pFirstChild);
            // This has to follow EvaluateNodes, which rewrites the whole subtree and would undo
            // the turning of any descendant with a target of its own. m_nTargetVisits is not reset
            // here, so looping links still end the walk.
            EvaluateTargets(pNode, pNode->pFirstChild, pTop);
        }
    }
}

// ---- drawing ------------------------------------------------------------

void CqglScene::Capture()
{
    // These copies outlive the draw: the mask pass reloads them, sub-scenes take the model-view as
    // their parent view, and billboards use it in the next evaluation.
    glGetFloatv(GL_PROJECTION_MATRIX, m_capturedProjection);
    glGetFloatv(GL_MODELVIEW_MATRIX, m_capturedModelView);
}

void CqglScene::SetUpCamera(CqglVirtualCamera* pCamera, int nWidth, int nHeight, float fAspect)
{
    // A camera sets the matrix of the mode it finds: its projection, then
    // its view.
    glMatrixMode(GL_PROJECTION);
    pCamera->SetUp(this, nWidth, nHeight, fAspect);
    // The view comes second so that GL_MODELVIEW is left current, as the code after the set-up
    // expects.
    glMatrixMode(GL_MODELVIEW);
    pCamera->SetUp(this, nWidth, nHeight, fAspect);
}

void CqglScene::SetContentBlending()
{
    const QGL_ENTRY_POINTS& gl = QglGl();
    // Separate factors let the key accumulate as coverage. Alpha 0.5 drawn over a key of 0 gives
    // 0.5 * 1 + 0 = 0.5; the plain function would give 0.5 * 0.5 = 0.25. The EXT entry point is
    // tried first, and the plain function serves when neither is there.
    const bool bSeparate = m_pCtrl && m_pCtrl->m_pCaps && m_pCtrl->m_pCaps->SeparateSpecularColor;
    if (bSeparate && gl.glBlendFuncSeparateEXT)
        gl.glBlendFuncSeparateEXT(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else if (bSeparate && gl.glBlendFuncSeparate)
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

int CqglScene::Render(int nWidth, int nHeight, float fAspect)
{
    glMatrixMode(GL_MODELVIEW);
    // World matrices are brought up to date before the camera set-up and the content, so both can
    // rely on this frame's node positions.
    EvaluateHierarchy(m_placement);
    glLoadIdentity();
    if (nWidth != 0) {
        if (m_nFogMode == 0) {
            glDisable(GL_FOG);
        } else {
            glEnable(GL_FOG);
            glFogfv(GL_FOG_COLOR, m_fogColor);
            // Mode 2 is exponential, 3 is squared exponential, and any other non-zero value is
            // linear. GL uses the density in the exponential modes and the start and end in the
            // linear one, so setting all three does no harm.
            glFogi(GL_FOG_MODE, m_nFogMode == 2 ? GL_EXP : (m_nFogMode == 3 ? GL_EXP2 : GL_LINEAR));
            glFogf(GL_FOG_DENSITY, m_fFogDensity);
            glFogf(GL_FOG_START, m_fFogStart);
            glFogf(GL_FOG_END, m_fFogEnd);
        }
    }
    // Goes in before the camera set-up, which works on the model-view it finds.
    glMultMatrixf(m_parentView);
    if (m_pCurrentCamera) {
        SetUpCamera(m_pCurrentCamera, nWidth, nHeight, fAspect);
        QGL_CUSTOM_CAMERA* pRecord = RecordOf(m_pCurrentCamera);
        // Runs before Capture, so any matrix change the plug-in makes is part of what is captured.
        // The callback receives the record here, but the camera's index in the loop over all
        // cameras below.
        if (pRecord) CallBack(pRecord->nValueA, reinterpret_cast<intptr_t>(pRecord));
        Capture();
        if (m_pCtrl && m_pCtrl->m_nStereoMode != 0) {
            const float e = m_pCtrl->m_fEyeSeparation / 2, d = m_pCtrl->m_fConvergence;
            // Each eye turns inward so that both meet at the convergence distance. A separation of
            // 6 and a distance of 100 give e = 3 and a = atan(0.03), about 1.72 degrees. Distance
            // 0 leaves the eyes parallel.
            const float a = d != 0 ? static_cast<float>(std::atan(e / d) * 180.0 / M_PI) : 0.0f;
            float p[16], v[16];
            // Both eyes start from these copies, so nothing captured while the first is drawn can
            // shift the second.
            std::memcpy(p, m_capturedProjection, sizeof p);
            std::memcpy(v, m_capturedModelView, sizeof v);
            const bool bMarker = (m_pCtrl->m_nStereoMode & 0x10) != 0;
            const int nHalf = nWidth / 2;
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(p);
            glMatrixMode(GL_MODELVIEW);
            for (int nEye = 0; nEye < 2; ++nEye) {
                const float fSign = nEye == 0 ? 1.0f : -1.0f;
                glLoadIdentity();
                glViewport(nEye == 0 ? 0 : nHalf, 0, nHalf, nHeight);
                // Points pass through the view, then the turn, then the shift. With e = 3 and d =
                // 100, the point (0, 0, -100) turns to x of about -3 and shifts back to about 0,
                // in the middle of both halves. Eye 0 moves the scene right, which makes it the
                // left eye, shown in the left half.
                glTranslatef(fSign * e, 0, 0);
                glRotatef(fSign * a, 0, 1, 0);
                glMultMatrixf(v);
                DrawContent(nWidth, nHeight, fAspect);
                if (bMarker) DrawConvergenceMarker();
            }
        } else {
            DrawContent(nWidth, nHeight, fAspect);
        }
        if (pRecord) CallBack(pRecord->nValueB, reinterpret_cast<intptr_t>(pRecord));
        return 0;
    }
    // Without a current camera all are set up, last to first, so the matrices of camera 0 are
    // captured last and remain for the mask pass and the billboards.
    for (int n = m_nCameras - 1; n >= 0; --n) {
        auto* pCamera = static_cast<CqglVirtualCamera*>(m_pCameras[n].pItem);
        if (!pCamera) continue;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        SetUpCamera(pCamera, nWidth, nHeight, fAspect);
        QGL_CUSTOM_CAMERA* pRecord = RecordOf(pCamera);
        if (pRecord) CallBack(pRecord->nValueA, n);
        Capture();
        // Content is drawn for camera 0 and for cameras with a plug-in record; the others are set
        // up and captured without drawing.
        if (n == 0 || pRecord) DrawContent(nWidth, nHeight, fAspect);
        if (pRecord) CallBack(pRecord->nValueB, n);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    return 0;
}

void CqglScene::DrawAttribute(QGL_ATTRIBUTE_ENTRY& entry)
{
    if (!entry.pAttribute) return;
    // An earlier attribute or the mask pass may have left colour channels closed, so all four are
    // reopened for each attribute.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetContentBlending();
    entry.pAttribute->Draw(this);
}

int CqglScene::DrawContent(int nWidth, int nHeight, float fAspect)
{
    glMatrixMode(GL_MODELVIEW);
    // Width 0 marks a sub-scene drawn by a character: it has no camera step, so it evaluates its
    // nodes from the placement and loads the parent's view itself. For other widths the caller has
    // already done both.
    if (nWidth == 0) {
        EvaluateHierarchy(m_placement);
        glLoadMatrixf(m_parentView);
        Capture();
    }
    ApplySceneAmbient();
    // GL guarantees eight lights; further ones in the list are ignored. They are set up after the
    // view is loaded, because GL transforms a light's position by the model-view current at that
    // moment.
    const int nLights = std::min(m_nLights, 8);
    for (int i = 0; i < nLights; ++i) {
        auto* pLight = static_cast<CqglVirtualLight*>(m_pLights[i].pItem);
        if (!pLight) continue;
        pLight->SetUp(this, i);
        if (i == 0) pLight->GetEyePosition(m_firstLightEye);
    }
    // Mask attributes are left to DrawMaskPass, which writes the key alone.
    for (int i = 0; i < m_nAttributes; ++i)
        if (!m_pAttributes[i].bMask) DrawAttribute(m_pAttributes[i]);
    for (int i = 0; i < m_nCharacters; ++i) {
        CqglVirtualCharacter* pCharacter = m_pCharacters[i].pCharacter;
        auto* pSub = pCharacter ? dynamic_cast<CqglScene*>(pCharacter->GetSubScene()) : nullptr;
        if (!pSub) continue;
        pSub->SetActiveStates(CharacterStates(m_pCharacters[i]));
        float m[16];
        std::memcpy(m, s_identity, sizeof m);
        GetNodeMatrix(pCharacter->GetNode(), m);
        // The character's node becomes the top of the sub-scene's hierarchy. Active states,
        // placement and parent view must all be set before DrawContent, which evaluates from them
        // straight away.
        pSub->SetPlacementMatrix(m);
        pSub->SetParentViewMatrix(m_capturedModelView);
        pSub->DrawContent(0, nHeight, fAspect);
    }
    // The lights stay on while the sub-scenes draw and are switched off here, so they do not carry
    // over into whatever is drawn next.
    for (int i = 0; i < nLights; ++i)
        if (auto* pLight = static_cast<CqglVirtualLight*>(m_pLights[i].pItem)) pLight->SwitchOff(i);
    return 0;
}

void CqglScene::DrawConvergenceMarker()
{
    const float d = m_pCtrl ? m_pCtrl->m_fConvergence : 0;
    static const float s_emission[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    static const float s_colour[4] = {0.8f, 0.3f, 0.3f, 1.0f};
    // The marker is meant to be seen, while the last attribute drawn left
    // only the key writable; and its material stays with it, as the other
    // eye's view is drawn after it.
    glPushAttrib(GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMaterialfv(GL_FRONT, GL_EMISSION, s_emission);
    glMaterialfv(GL_FRONT, GL_AMBIENT, s_colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, s_colour);
    GLUquadric* q = gluNewQuadric();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Each pair is a height and a turn about X. The cone runs 30 units along its own Z, from
    // radius 5 to 0. Turned by 90 degrees at y = 30 it points down, turned by -90 at y = -30 it
    // points up, so the tips meet at (0, 0, -d), the convergence point.
    const float marks[2][2] = {{30, 90}, {-30, -90}};
    for (const auto& mark : marks) {
        // Identity drops the eye's shift and turn, so the marker lands on the same spot in both
        // halves and appears at screen depth.
        glLoadIdentity();
        glTranslatef(0, mark[0], -d);
        glRotatef(mark[1], 1, 0, 0);
        if (q) {
            gluQuadricOrientation(q, GLU_OUTSIDE);
            gluCylinder(q, 5, 0, 30, 20, 1);
            // The disk closes the cone's base. Its normal would point into the cone, so the
            // orientation is flipped to face outward.
            gluQuadricOrientation(q, GLU_INSIDE);
            gluDisk(q, 0, 5, 20, 1);
        }
    }
    glPopMatrix();
    if (q) gluDeleteQuadric(q);
    glPopAttrib();
}

void CqglScene::DrawMaskPass()
{
    glMatrixMode(GL_PROJECTION);
    // Reuses the matrices of the last Capture, so the scene has to be drawn first for the masks to
    // line up with its content.
    glLoadMatrixf(m_capturedProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_capturedModelView);
    for (int i = 0; i < m_nAttributes; ++i) {
        QGL_ATTRIBUTE_ENTRY& entry = m_pAttributes[i];
        if (!entry.bMask || !entry.pAttribute) continue;
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        // Both factors are zero, so blending writes 0 whatever the attribute's colour; with the
        // colour channels closed, that reaches the key alone. Set again for each attribute because
        // drawing one may change the state.
        glBlendFunc(GL_ZERO, GL_ZERO);
        // The attribute's own passes would paint colour; the mask only
        // clears the key where it covers.
        if (auto* p = dynamic_cast<CqglAttribute*>(entry.pAttribute)) p->DrawWithCallerPasses(this);
        else entry.pAttribute->Draw(this);
    }
}

int CqglScene::Pick(int nWidth, int nHeight, float fAspect, int x, int y, int nSize, uint32_t* pBuffer)
{
    // The buffer is checked in the outer call alone; width 0 is a nested call for a sub-scene,
    // which adds to a selection already running. Node matrices are not evaluated here, so picking
    // uses those the last evaluation left.
    if (nWidth != 0 && (!pBuffer || nSize <= 0)) return 0;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_parentView);
    if (nWidth != 0) {
        if (m_pCurrentCamera) {
            SetUpCamera(m_pCurrentCamera, nWidth, nHeight, fAspect);
            if (QGL_CUSTOM_CAMERA* pRecord = RecordOf(m_pCurrentCamera))
                CallBack(pRecord->nValueA, reinterpret_cast<intptr_t>(pRecord));
        } else if (m_nCameras > 0 && m_pCameras[0].pItem) {
            auto* pCamera = static_cast<CqglVirtualCamera*>(m_pCameras[0].pItem);
            SetUpCamera(pCamera, nWidth, nHeight, fAspect);
            if (QGL_CUSTOM_CAMERA* pRecord = RecordOf(pCamera))
                CallBack(pRecord->nValueA, reinterpret_cast<intptr_t>(pRecord));
        }
    }
    // Taken before the pick matrix goes in, so the captured projection stays the plain one that is
    // multiplied in below.
    Capture();
    if (nWidth != 0) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glLoadIdentity();
        // Narrows the view to one pixel. The incoming y counts from the top and GL's from the
        // bottom: in a viewport 600 high, y = 100 becomes 500. The pick matrix must stand to the
        // left of the projection, hence the identity before it.
        gluPickMatrix(x, viewport[3] - y, 1, 1, viewport);
        glMultMatrixf(m_capturedProjection);
        glMatrixMode(GL_MODELVIEW);
        // GL requires the buffer before selection mode is entered, and ignores glInitNames outside
        // that mode, so these three calls keep this order.
        glSelectBuffer(nSize, pBuffer);
        glRenderMode(GL_SELECT);
        glInitNames();
    }
    // Mask attributes are included here, so they can be picked too.
    for (int i = 0; i < m_nAttributes; ++i) DrawAttribute(m_pAttributes[i]);
    for (int i = 0; i < m_nCharacters; ++i) {
        CqglVirtualCharacter* pCharacter = m_pCharacters[i].pCharacter;
        auto* pSub = pCharacter ? dynamic_cast<CqglScene*>(pCharacter->GetSubScene()) : nullptr;
        if (!pSub) continue;
        pSub->SetActiveStates(&m_pCharacters[i].statesA);
        float m[16];
        std::memcpy(m, s_identity, sizeof m);
        GetNodeMatrix(pCharacter->GetNode(), m);
        pSub->SetPlacementMatrix(m);
        pSub->SetParentViewMatrix(m_capturedModelView);
        // Width 0 keeps the sub-scene from setting up a camera or starting a selection of its own;
        // its hits go into the same buffer.
        pSub->Pick(0, 0, 0, x, y, nSize, pBuffer);
    }
    // A nested call stops here, as the pushed projection and the selection mode belong to the
    // outer call.
    if (nWidth == 0) return 0;
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Leaving selection mode returns the number of hit records, or -1 when the buffer was too
    // small for them.
    return glRenderMode(GL_RENDER);
}
