/*
 * Turns the animated values of nodes and lights into matrices, light parameters and camera set-up
 * for the fixed-function GL pipeline. The frame comes from the scene's animation state through
 * QglNodeFrame, and world matrices come from the scene's GetNodeMatrix, so cameras, lights and
 * shapes follow the node where the scene last placed it. Track results are written back to
 * members, which therefore hold the last value when a track has no keys. The matrix, drawing and
 * light code works on GL state and needs a current context.
 */
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfloat>
#include <cstring>

#include "scene3d/QGLSys4_6_64/render/QglVirtualRender.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"

namespace {

const float s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Runs f on the model-view stack and puts the matrix mode back after.
template <class F> void OnModelView(F f)
{
    // Starts as model-view so that a query that writes nothing still leaves a valid mode to put
    // back.
    GLint nMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    glMatrixMode(GL_MODELVIEW);
    f();
    glMatrixMode(static_cast<GLenum>(nMode));
}

} // namespace

// Cuts the fraction off, so a current frame of 12.9 gives 12. A node without a state counts as
// being at frame 0.
int QglNodeFrame(CqglVirtualScene* pScene, CqglVirtualObject* pNode)
{
    if (!pScene) return 0;
    auto* pState = static_cast<QGL_ANIM_STATE*>(pScene->GetAnimationState(pNode));
    return pState ? static_cast<int>(pState->fCurrent) : 0;
}

CqglObject::CqglObject()
{
    std::memcpy(m_offset, s_identity, sizeof m_offset);
}

void CqglObject::Release()
{
    delete this;
}

// Writes the playback range and action only; fSpeed and nPasses keep their values. A null state is
// skipped, and nTarget comes back either way.
int CqglObject::SetAnimation(void* pState, int nCurrent, int nStart, int nEnd, int nAction, CqglVirtualAG* pJump,
                             int nTarget)
{
    if (auto* p = static_cast<QGL_ANIM_STATE*>(pState)) {
        p->fCurrent = static_cast<float>(nCurrent);
        p->nStart = nStart;
        p->nEnd = nEnd;
        p->nAction = nAction;
        p->pJump = pJump;
        p->nTarget = nTarget;
    }
    return nTarget;
}

// The up vector is the fixed +Y axis and is written even when there is no target.
CqglVirtualObject* CqglObject::GetTarget(float* pUp)
{
    if (pUp) {
        pUp[0] = 0;
        pUp[1] = 1;
        pUp[2] = 0;
    }
    return m_pTarget;
}

// GL multiplies on the right, so a point meets the offset first, then scale, the turns about x, y
// and z in degrees, and the translation last. The product is built from identity under a push,
// which leaves the caller's model-view matrix as it was.
float CqglObject::LocalMatrix(float* pFrame, float* pMatrix)
{
    int f = pFrame ? static_cast<int>(*pFrame) : 0;
    float v[16];
    // A track without keys leaves the value last written.
    if (m_positionTrack.Evaluate(f, v) >= 3) std::memcpy(m_position, v, sizeof(float) * 3);
    if (m_rotationTrack.Evaluate(f, v) >= 3) std::memcpy(m_rotation, v, sizeof(float) * 3);
    if (m_scaleTrack.Evaluate(f, v) >= 3) std::memcpy(m_scale, v, sizeof(float) * 3);
    OnModelView([&] {
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(m_position[0], m_position[1], m_position[2]);
        glRotatef(m_rotation[2], 0, 0, 1);
        glRotatef(m_rotation[1], 0, 1, 0);
        glRotatef(m_rotation[0], 1, 0, 0);
        glScalef(m_scale[0], m_scale[1], m_scale[2]);
        glMultMatrixf(m_offset);
        glGetFloatv(GL_MODELVIEW_MATRIX, pMatrix);
        glPopMatrix();
    });
    return 1.0f;
}

// Multiplies onto whichever matrix is current, so the caller picks the mode and pushes first if it
// needs the old matrix again. The result is the translation's z less the pivot's z: 5 with a pivot
// of 2 gives 3.
float CqglObject::ApplyNodeMatrix(CqglVirtualScene* pScene, float* pMatrix)
{
    float w[16];
    std::memcpy(w, s_identity, sizeof w);
    if (pScene) pScene->GetNodeMatrix(this, w);
    glMultMatrixf(w);
    glTranslatef(-m_pivot[0], -m_pivot[1], -m_pivot[2]);
    for (int i = 0; i < 3; ++i) w[12 + i] -= m_pivot[i];
    if (pMatrix) std::memcpy(pMatrix, w, sizeof w);
    return w[14];
}

float CqglObject::Opacity(CqglVirtualScene* pScene)
{
    float v[16];
    if (m_opacityTrack.Evaluate(QglNodeFrame(pScene, this), v) >= 1) m_fOpacity = v[0];
    return m_fOpacity;
}

void CqglObject::SetOffsetMatrix(const float* pMatrix)
{
    if (pMatrix) std::memcpy(m_offset, pMatrix, sizeof m_offset);
}

void CqglObject::GetOffsetMatrix(float* pMatrix)
{
    if (pMatrix) std::memcpy(pMatrix, m_offset, sizeof m_offset);
}

void CqglCamera::Release()
{
    delete this;
}

// The identity goes in first because CqglScene::GetNodeMatrix leaves the buffer alone for a node
// it does not list.
static void NodeWorld(CqglVirtualScene* pScene, CqglVirtualObject* pNode, float* w)
{
    std::memcpy(w, s_identity, sizeof s_identity);
    if (pScene && pNode) pScene->GetNodeMatrix(pNode, w);
}

// Looks down the node's negative z axis with its y axis as up: an unrotated node at (0, 0, 5)
// looks at (0, 0, 4).
void CqglCamera::LookAlongNode(const float* w)
{
    gluLookAt(w[12], w[13], w[14], w[12] - w[8], w[13] - w[9], w[14] - w[10], w[4], w[5], w[6]);
}

// The matrix mode set by the caller chooses the half that runs: the projection in GL_PROJECTION,
// the view in any other mode. Both multiply onto the current matrix, so the caller loads the
// starting one.
void CqglCamera::SetUp(CqglVirtualScene* pScene, int, int, float fAspect)
{
    GLint nMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    float w[16];
    if (m_bExternal) {
        if (nMode == GL_PROJECTION) {
            if (m_pSource) m_pSource->Projection();
        } else {
            NodeWorld(pScene, m_pNode, w);
            LookAlongNode(w);
            if (m_pSource) m_pSource->View();
        }
        return;
    }
    if (nMode == GL_PROJECTION) {
        // Zoom scales the angle, so 0.5 at 45 degrees gives 22.5. The huge far distance in effect
        // removes the far plane.
        gluPerspective(m_fZoom * m_fViewAngle, fAspect, m_fNear, FLT_MAX);
        return;
    }
    NodeWorld(pScene, m_pNode, w);
    if (m_pNode && m_pNode->m_pTarget) {
        float t[16];
        NodeWorld(pScene, m_pNode->m_pTarget, t);
        gluLookAt(w[12], w[13], w[14], t[12], t[13], t[14], w[4], w[5], w[6]);
    } else {
        LookAlongNode(w);
    }
}

void CqglLight::Release()
{
    delete this;
}

void CqglLight::SetUp(CqglVirtualScene* pScene, int nLight)
{
    int f = QglNodeFrame(pScene, m_pNode);
    float v[16];
    if (m_colorTrack.Evaluate(f, v) >= 3) std::memcpy(m_color, v, sizeof(float) * 3);
    if (m_cutoffTrack.Evaluate(f, v) >= 1) m_fCutoff = v[0];
    if (m_intensityTrack.Evaluate(f, v) >= 1) m_fIntensity = v[0];
    OnModelView([&] {
        glPushMatrix();
        float w[16];
        NodeWorld(pScene, m_pNode, w);
        // GL transforms a light's position and spot direction by the model-view matrix in force
        // when they are set, so the node's matrix must be in place before the glLightfv calls
        // below.
        glMultMatrixf(w);
        float mv[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        m_eye[0] = mv[12];
        m_eye[1] = mv[13];
        m_eye[2] = mv[14];
        m_eye[3] = 0;
        // Intensity scales the three colour channels but not alpha: 0.5 with (1, 0.8, 0, 1) gives
        // (0.5, 0.4, 0, 1).
        const float colour[4] = {m_fIntensity * m_color[0], m_fIntensity * m_color[1], m_fIntensity * m_color[2],
                                 m_color[3]};
        const GLenum light = static_cast<GLenum>(GL_LIGHT0 + nLight);
        // A fourth component of 0 makes the vector a direction, 1 makes it a position; here that
        // is the node's z axis or its origin.
        static const float s_directional[4] = {0, 0, 1, 0};
        static const float s_local[4] = {0, 0, 0, 1};
        static const float s_down[3] = {0, 0, -1};
        bool bKnown = true;
        switch (m_nType) {
        case QGL_LIGHT_DIRECTIONAL:
            glLightfv(light, GL_POSITION, s_directional);
            break;
        case QGL_LIGHT_SPOT:
            glLightfv(light, GL_POSITION, s_local);
            glLightfv(light, GL_SPOT_DIRECTION, s_down);
            glLightf(light, GL_SPOT_CUTOFF, m_fCutoff);
            break;
        case QGL_LIGHT_POINT:
            glLightfv(light, GL_POSITION, s_local);
            // 180 lifts the cone limit, which a spot light set earlier at the same index may have
            // left behind.
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            break;
        default:
            bKnown = false;
        }
        if (bKnown) {
            glLightfv(light, GL_DIFFUSE, colour);
            glLightfv(light, GL_SPECULAR, colour);
            glEnable(light);
        }
        glPopMatrix();
    });
}

void CqglLight::SwitchOff(int nLight)
{
    glDisable(static_cast<GLenum>(GL_LIGHT0 + nLight));
}

void CqglLight::GetEyePosition(float* pPosition)
{
    if (pPosition) std::memcpy(pPosition, m_eye, sizeof m_eye);
}

CqglShape::~CqglShape()
{
    // Deleting the list needs the GL context that made it to be current.
    if (m_nList) glDeleteLists(m_nList, 1);
    if (m_pPlugin) m_pPlugin->Release();
}

void CqglShape::Release()
{
    delete this;
}

// A plug-in takes precedence over the display list. The push keeps matrix changes made while
// drawing from reaching the next shape.
void CqglShape::Draw(CqglVirtualScene* pScene, CqglVirtualEffect* pEffect)
{
    glPushMatrix();
    if (m_pPlugin)
        m_pPlugin->Draw(pScene, pEffect);
    else if (m_nList)
        glCallList(m_nList);
    glPopMatrix();
}

void CqglShape::GetBoundingBox(float* pMin, float* pMax)
{
    if (pMin) std::memcpy(pMin, m_min, sizeof m_min);
    if (pMax) std::memcpy(pMax, m_max, sizeof m_max);
}

// The shape owns its plug-in: a replaced one is released, while setting the same one again must
// not release it. Null detaches the plug-in.
int CqglShape::SetPlugin(CqglVirtualShape* pPlugin, intptr_t, intptr_t)
{
    if (m_pPlugin && m_pPlugin != pPlugin) m_pPlugin->Release();
    m_pPlugin = pPlugin;
    if (pPlugin) QglGiveShapeNode(pPlugin, m_pNode);
    return 0;
}

void CqglShape::GetWorldMatrix(CqglVirtualScene* pScene, float* pMatrix)
{
    if (m_pPlugin) {
        m_pPlugin->GetWorldMatrix(pScene, pMatrix);
        return;
    }
    // ApplyNodeMatrix also multiplies the GL matrix, and only the copy in pMatrix is wanted here,
    // so the push and pop discard that effect.
    glPushMatrix();
    if (m_pNode)
        m_pNode->ApplyNodeMatrix(pScene, pMatrix);
    else if (pMatrix)
        std::memcpy(pMatrix, s_identity, sizeof s_identity);
    glPopMatrix();
}

CqglCharacter::CqglCharacter()
{
    std::memset(m_szCaption, 0, sizeof m_szCaption);
}

void CqglCharacter::Release()
{
    delete this;
}

int CqglCharacter::SetSubScene(CqglVirtualScene* pScene)
{
    m_pSubScene = pScene;
    return 0;
}
