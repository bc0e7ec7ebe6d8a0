#pragma once
// The faces of a scene's node objects and shapes, in the fixed order of
// their tables. The scene's own classes give the bodies; the controller's
// 3D text is a shape plug-in.

#include <cstdint>

class CqglVirtualScene;
class CqglVirtualEffect;
class CqglVirtualAG;

class CqglVirtualObject {
public:
    virtual void Release() = 0;
    virtual int SetAnimation(void* pState, int nCurrent, int nStart, int nEnd, int nAction, CqglVirtualAG* pJump,
                             int nTarget) = 0;
    virtual void* GetAttachedData() = 0;
    virtual CqglVirtualObject* GetTarget(float* pUp) = 0;
    virtual float LocalMatrix(float* pFrame, float* pMatrix) = 0;
    // Multiplies the current GL matrix by the node's world matrix and
    // moves by minus the pivot; pMatrix gets that world matrix.
    virtual float ApplyNodeMatrix(CqglVirtualScene* pScene, float* pMatrix) = 0;
    virtual float Opacity(CqglVirtualScene* pScene) = 0;
    virtual void SetOffsetMatrix(const float* pMatrix) = 0;
    virtual void GetOffsetMatrix(float* pMatrix) = 0;

protected:
    ~CqglVirtualObject() = default;
};

class CqglVirtualShape {
public:
    virtual void Release() = 0;
    virtual void Draw(CqglVirtualScene* pScene, CqglVirtualEffect* pEffect) = 0;
    virtual void GetBoundingBox(float* pMin, float* pMax) = 0;
    // Releases the plug-in set before, takes pPlugin and gives it this
    // shape's node; 0.
    virtual int SetPlugin(CqglVirtualShape* pPlugin, intptr_t nA, intptr_t nB) = 0;
    virtual void GetWorldMatrix(CqglVirtualScene* pScene, float* pMatrix) = 0;

protected:
    ~CqglVirtualShape() = default;
};

// How a shape hands its node to the plug-in it takes: the controller's
// 3D text takes it here; a shape class of the scene answers for its own.
void QglGiveShapeNode(CqglVirtualShape* pPlugin, CqglVirtualObject* pNode);
