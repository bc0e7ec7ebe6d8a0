#pragma once
// The faces of a scene's node objects and shapes, in the fixed order of
// their tables. The scene's own classes give the bodies; the controller's
// 3D text is a shape plug-in.

#include <cstdint>

class CqglVirtualScene;
class CqglVirtualEffect;
class CqglVirtualAG;
class CCabPositions;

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

class CqglVirtualCamera {
public:
    virtual void Release() = 0;
    virtual CqglVirtualObject* GetNode() = 0;
    virtual void SetUp(CqglVirtualScene* pScene, int nWidth, int nHeight, float fAspect) = 0;
    virtual void SetExternalProjection(int bExternal) = 0;
    virtual void SetProjectionSource(CCabPositions* pSource) = 0;
    virtual void Reserved5() = 0;
    virtual void Reserved6() = 0;
    virtual void SetPluginRecord(void* pRecord) = 0;

protected:
    ~CqglVirtualCamera() = default;
};

class CqglVirtualLight {
public:
    virtual void Release() = 0;
    virtual CqglVirtualObject* GetNode() = 0;
    virtual void SetUp(CqglVirtualScene* pScene, int nLight) = 0;
    virtual void SwitchOff(int nLight) = 0;
    virtual void GetEyePosition(float* pPosition) = 0;
    virtual void Reserved5() = 0;

protected:
    ~CqglVirtualLight() = default;
};

class CqglVirtualCharacter {
public:
    virtual void Release() = 0;
    virtual CqglVirtualObject* GetNode() = 0;
    virtual CqglVirtualScene* GetSubScene() = 0;
    virtual const char* GetCaption() = 0;
    virtual int SetSubScene(CqglVirtualScene* pScene) = 0;

protected:
    ~CqglVirtualCharacter() = default;
};

// What get-channel copies out of an animation group.
struct QGL_AG_CHANNEL_INFO {
    int32_t nStart;
    int32_t nEnd;
    int32_t nAction;
    CqglVirtualAG* pJump;
    int32_t nTarget;
};

class CqglVirtualAG {
public:
    virtual void Release() = 0;
    virtual void Play(CqglVirtualScene* pScene) = 0;
    virtual const char* GetCaption() = 0;
    virtual int GetChannel(CqglVirtualObject* pNode, QGL_AG_CHANNEL_INFO* pInfo) = 0;
    virtual void PlayPart(CqglVirtualScene* pScene, float fFraction) = 0;
    virtual void PlayRange(CqglVirtualScene* pScene, int nFrom, int nTo) = 0;
    virtual void PlayTrimmed(CqglVirtualScene* pScene, float fA, float fB) = 0;
    virtual void PlayRange2(CqglVirtualScene* pScene, int nFrom, int nTo) = 0;
    virtual void Reserved8() = 0;
    virtual int Reserved9() = 0;
    virtual void Reserved10() = 0;
    virtual void Reserved11() = 0;

protected:
    ~CqglVirtualAG() = default;
};

struct QGL_DRAW_PARAMS;

class CqglVirtualEffect {
public:
    virtual void Release() = 0;
    virtual void Prepare(CqglVirtualScene* pScene, const QGL_DRAW_PARAMS* pParams, intptr_t nValue) = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    virtual void Reserved5() = 0;
    virtual int SetMatrix(const float* pMatrix) = 0;
    virtual int GetPassCount() = 0;
    virtual void SelectPass(int bNext) = 0;
    virtual void ResetPass() = 0;

protected:
    ~CqglVirtualEffect() = default;
};

// How a shape hands its node to the plug-in it takes: the controller's
// 3D text takes it here; a shape class of the scene answers for its own.
void QglGiveShapeNode(CqglVirtualShape* pPlugin, CqglVirtualObject* pNode);
