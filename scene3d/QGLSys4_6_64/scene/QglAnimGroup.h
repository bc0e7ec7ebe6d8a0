#pragma once
// Animation groups, which start the states of several nodes at once, and
// a scene's effect items, which wrap one effect holder for its attributes.

#include <cstdint>

#include "scene3d/QGLSys4_6_64/render/QglVirtualShape.h"

class CqglObject;
struct QGL_FX_EFFECT;

struct QGL_AG_CHANNEL {
    CqglObject* pNode;
    int32_t nStart;                 // already multiplied by the frame scale
    int32_t nEnd;
    int32_t nAction;
    CqglVirtualAG* pJump;           // resolved after loading from szTargetGroup
    int32_t nTarget;
    char szTargetGroup[256];
};

class CqglAG : public CqglVirtualAG {
public:
    CqglAG();
    virtual ~CqglAG();

    void Release() override;
    void Play(CqglVirtualScene* pScene) override;
    const char* GetCaption() override { return m_szCaption; }
    int GetChannel(CqglVirtualObject* pNode, QGL_AG_CHANNEL_INFO* pInfo) override;
    void PlayPart(CqglVirtualScene* pScene, float fFraction) override;
    void PlayRange(CqglVirtualScene* pScene, int nFrom, int nTo) override;
    void PlayTrimmed(CqglVirtualScene* pScene, float fA, float fB) override;
    void PlayRange2(CqglVirtualScene* pScene, int nFrom, int nTo) override { PlayRange(pScene, nFrom, nTo); }
    void Reserved8() override {}
    int Reserved9() override { return 0; }
    void Reserved10() override {}
    void Reserved11() override {}

    // The new channel (zero-filled), or null when memory runs out.
    QGL_AG_CHANNEL* AppendChannel();

    char m_szCaption[256];
    int32_t m_nChannels = 0;
    QGL_AG_CHANNEL* m_pChannels = nullptr;

private:
    void Start(CqglVirtualScene* pScene, const QGL_AG_CHANNEL& ch, int nStart, int nEnd);
};

class CqglEffect : public CqglVirtualEffect {
public:
    CqglEffect();
    virtual ~CqglEffect();

    // Replaces any previous holder by one made from the effect file; 0, or
    // -1 when it cannot be made (no holder is left then).
    int Create(CqglVirtualScene* pScene, const char* pszFile);

    void Release() override;
    void Prepare(CqglVirtualScene* pScene, const QGL_DRAW_PARAMS* pParams, intptr_t nValue) override;
    void Reserved2() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    int SetMatrix(const float* pMatrix) override;
    int GetPassCount() override;
    void SelectPass(int bNext) override;
    void ResetPass() override;

    QGL_FX_EFFECT* GetHolder() { return m_pEffect; }

    char m_reserved[128];
    QGL_FX_EFFECT* m_pEffect = nullptr;
};
