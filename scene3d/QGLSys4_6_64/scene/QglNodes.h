/*
 * Declares the concrete node, camera, light, shape and character classes behind the renderer's
 * virtual interfaces. A camera, light or character points to a CqglObject that carries its
 * placement and does not release it; the scene lists and releases each of them separately. Members
 * are public because the scene fills in links such as indices and node pointers after
 * construction.
 */
#pragma once
// The placeable things of a scene: nodes, and the cameras, lights and
// characters bound to them; shapes are geometry drawn at a node.

#include <cstdint>

#include "scene3d/QGLSys4_6_64/render/QglVirtualShape.h"
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"

// Holds placement both as plain values and as tracks; evaluating a track overwrites the plain
// value, which is what LocalMatrix and Opacity then use.
class CqglObject : public CqglVirtualObject {
public:
    CqglObject();
    virtual ~CqglObject() = default;

    void Release() override;
    int SetAnimation(void* pState, int nCurrent, int nStart, int nEnd, int nAction, CqglVirtualAG* pJump,
                     int nTarget) override;
    void* GetAttachedData() override { return m_pAttached; }
    CqglVirtualObject* GetTarget(float* pUp) override;
    float LocalMatrix(float* pFrame, float* pMatrix) override;
    float ApplyNodeMatrix(CqglVirtualScene* pScene, float* pMatrix) override;
    float Opacity(CqglVirtualScene* pScene) override;
    void SetOffsetMatrix(const float* pMatrix) override;
    void GetOffsetMatrix(float* pMatrix) override;

    // Position in the scene's node list, set when the node is appended. It is a shortcut that
    // CqglScene::NodeEntryOf checks before using.
    int32_t m_nIndex = 0;
    CqglVirtualScene* m_pScene = nullptr;
    void* m_pAttached = nullptr;
    float m_position[4] = {};
    // Degrees about x, y and z; the fourth element is not used in building the matrix.
    float m_rotation[4] = {};
    float m_scale[4] = {1, 1, 1, 1};
    float m_fOpacity = 1.0f;
    float m_pivot[4] = {};
    CqglKeyTrack m_positionTrack, m_rotationTrack, m_scaleTrack, m_opacityTrack;
    // What a camera on this node looks at; null makes it look along the node's own axis.
    CqglObject* m_pTarget = nullptr;
    // Extra matrix applied before scale, rotation and translation; the constructor sets it to
    // identity.
    float m_offset[16];
};

// The frame a node is at in its scene's active states; 0 without one.
int QglNodeFrame(CqglVirtualScene* pScene, CqglVirtualObject* pNode);

class CqglCamera : public CqglVirtualCamera {
public:
    explicit CqglCamera(CqglObject* pNode) : m_pNode(pNode) {}
    virtual ~CqglCamera() = default;

    void Release() override;
    CqglVirtualObject* GetNode() override { return m_pNode; }
    void SetUp(CqglVirtualScene* pScene, int nWidth, int nHeight, float fAspect) override;
    void SetExternalProjection(int bExternal) override { m_bExternal = bExternal; }
    void SetProjectionSource(CCabPositions* pSource) override { m_pSource = pSource; }
    void Reserved5() override {}
    void Reserved6() override {}
    void SetPluginRecord(void* pRecord) override { m_pPluginRecord = pRecord; }

    void* m_pPluginRecord = nullptr;
    CqglObject* m_pNode;
    float m_fViewAngle = 45.0f;
    float m_fNear = 2.0f;           // the scene text reader makes its cameras with 1.0
    float m_fZoom = 1.0f;
    // Nonzero leaves the projection to m_pSource and ignores angle, near distance and zoom.
    int32_t m_bExternal = 0;
    CCabPositions* m_pSource = nullptr;

private:
    void LookAlongNode(const float* w);
};

enum EQglLightType { QGL_LIGHT_DIRECTIONAL = 0, QGL_LIGHT_SPOT = 1, QGL_LIGHT_POINT = 2 };

class CqglLight : public CqglVirtualLight {
public:
    explicit CqglLight(CqglObject* pNode) : m_pNode(pNode) {}
    virtual ~CqglLight() = default;

    void Release() override;
    CqglVirtualObject* GetNode() override { return m_pNode; }
    void SetUp(CqglVirtualScene* pScene, int nLight) override;
    void SwitchOff(int nLight) override;
    void GetEyePosition(float* pPosition) override;
    void Reserved5() override {}

    // A light the scene text leaves unset is a white point light.
    int32_t m_nType = QGL_LIGHT_POINT;
    CqglObject* m_pNode;
    float m_color[4] = {1, 1, 1, 1};
    // Half-angle of the cone in degrees, used for spot lights only.
    float m_fCutoff = 180.0f;
    float m_fIntensity = 1.0f;
    // Eye-space position as of the last SetUp; zeros before that.
    float m_eye[4] = {};
    CqglKeyTrack m_colorTrack, m_cutoffTrack, m_intensityTrack;
};

class CqglShape : public CqglVirtualShape {
public:
    CqglShape() = default;
    virtual ~CqglShape();

    void Release() override;
    void Draw(CqglVirtualScene* pScene, CqglVirtualEffect* pEffect) override;
    void GetBoundingBox(float* pMin, float* pMax) override;
    int SetPlugin(CqglVirtualShape* pPlugin, intptr_t nA, intptr_t nB) override;
    void GetWorldMatrix(CqglVirtualScene* pScene, float* pMatrix) override;

    CqglObject* m_pNode = nullptr;
    // GL display list, 0 for none; the shape deletes it.
    uint32_t m_nList = 0;
    // Owned by the shape, and drawn in place of m_nList when set.
    CqglVirtualShape* m_pPlugin = nullptr;
    float m_min[3] = {};
    float m_max[3] = {};
};

class CqglCharacter : public CqglVirtualCharacter {
public:
    CqglCharacter();
    virtual ~CqglCharacter() = default;

    void Release() override;
    CqglVirtualObject* GetNode() override { return m_pNode; }
    CqglVirtualScene* GetSubScene() override { return m_pSubScene; }
    const char* GetCaption() override { return m_szCaption; }
    int SetSubScene(CqglVirtualScene* pScene) override;

    CqglVirtualScene* m_pScene = nullptr;
    int m_nIndex = 0;
    CqglObject* m_pNode = nullptr;
    char m_szCaption[256];
    // Not owned: several characters may show the same sub-scene.
    CqglVirtualScene* m_pSubScene = nullptr;
};
