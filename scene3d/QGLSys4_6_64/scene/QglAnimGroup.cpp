/*
 * Starts a set of node animations together and gives scene materials access to one loaded effect.
 * Each play method walks the channel array, works out a start and end frame, and passes them to
 * one private helper, which looks up the node's state in the given scene and sets it. The effect
 * wrapper owns a single holder. Until a load succeeds, its drawing calls do nothing and the pass
 * count is 0.
 */
#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "scene3d/QGLSys4_6_64/render/QglEffect.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

CqglAG::CqglAG()
{
    std::memset(m_szCaption, 0, sizeof m_szCaption);
}

CqglAG::~CqglAG()
{
    // Only the channel array is owned here; the nodes and jump groups it points to are left alone.
    std::free(m_pChannels);
}

void CqglAG::Release()
{
    delete this;
}

QGL_AG_CHANNEL* CqglAG::AppendChannel()
{
    // The result goes to a local first, so a failed realloc leaves the old channels in place. A
    // successful one may move the array, so channel pointers returned earlier must not be kept.
    auto* p = static_cast<QGL_AG_CHANNEL*>(
        std::realloc(m_pChannels, sizeof(QGL_AG_CHANNEL) * (static_cast<size_t>(m_nChannels) + 1)));
    if (!p) return nullptr;
    m_pChannels = p;
    QGL_AG_CHANNEL* pNew = &m_pChannels[m_nChannels++];
    std::memset(pNew, 0, sizeof *pNew);
    return pNew;
}

void CqglAG::Start(CqglVirtualScene* pScene, const QGL_AG_CHANNEL& ch, int nStart, int nEnd)
{
    if (!ch.pNode || !pScene) return;
    // The start frame is passed twice, as the current frame and as the range start, so the node
    // begins at the first frame of its range.
    ch.pNode->SetAnimation(pScene->GetAnimationState(ch.pNode), nStart, nStart, nEnd, ch.nAction, ch.pJump,
                           ch.nTarget);
}

void CqglAG::Play(CqglVirtualScene* pScene)
{
    for (int i = 0; i < m_nChannels; ++i) Start(pScene, m_pChannels[i], m_pChannels[i].nStart, m_pChannels[i].nEnd);
}

int CqglAG::GetChannel(CqglVirtualObject* pNode, QGL_AG_CHANNEL_INFO* pInfo)
{
    for (int i = 0; i < m_nChannels; ++i) {
        const QGL_AG_CHANNEL& ch = m_pChannels[i];
        // A channel may have no node, so a null pNode is rejected here rather than matched with
        // such a channel.
        if (static_cast<CqglVirtualObject*>(ch.pNode) != pNode || !pNode) continue;
        if (pInfo) *pInfo = QGL_AG_CHANNEL_INFO {ch.nStart, ch.nEnd, ch.nAction, ch.pJump, ch.nTarget};
        return 0;
    }
    return -1;
}

void CqglAG::PlayPart(CqglVirtualScene* pScene, float fFraction)
{
    for (int i = 0; i < m_nChannels; ++i) {
        const QGL_AG_CHANNEL& ch = m_pChannels[i];
        // The fraction is measured from the start: 100 to 300 with 0.5 plays 100 to 200.
        Start(pScene, ch, ch.nStart, ch.nStart + static_cast<int>(static_cast<float>(ch.nEnd - ch.nStart) * fFraction));
    }
}

void CqglAG::PlayRange(CqglVirtualScene* pScene, int nFrom, int nTo)
{
    for (int i = 0; i < m_nChannels; ++i) Start(pScene, m_pChannels[i], nFrom, nTo);
}

void CqglAG::PlayTrimmed(CqglVirtualScene* pScene, float fA, float fB)
{
    for (int i = 0; i < m_nChannels; ++i) {
        const QGL_AG_CHANNEL& ch = m_pChannels[i];
        float d = static_cast<float>(ch.nEnd - ch.nStart);
        // Both offsets are fractions of the length and are added, so a negative fB shortens the
        // end: 100 to 300 with 0.25 and -0.25 plays 150 to 250.
        Start(pScene, ch, ch.nStart + static_cast<int>(d * fA), ch.nEnd + static_cast<int>(d * fB));
    }
}

CqglEffect::CqglEffect()
{
    std::memset(m_reserved, 0, sizeof m_reserved);
}

CqglEffect::~CqglEffect()
{
    if (m_pEffect) {
        ReleaseEffect(m_pEffect);
        delete m_pEffect;
    }
}

int CqglEffect::Create(CqglVirtualScene* pScene, const char* pszFile)
{
    if (m_pEffect) {
        ReleaseEffect(m_pEffect);
        delete m_pEffect;
        m_pEffect = nullptr;
    }
    auto* pFx = new (std::nothrow) QGL_FX_EFFECT {};
    if (!pFx) return -1;
    pFx->pOwner = this;
    if (LoadEffect(pFx, pScene, pszFile, 1) != 0) {
        ReleaseEffect(pFx);
        delete pFx;
        return -1;
    }
    // The holder is stored only after loading succeeds, so the other methods never see a
    // half-loaded one.
    m_pEffect = pFx;
    return 0;
}

void CqglEffect::Release()
{
    delete this;
}

void CqglEffect::Prepare(CqglVirtualScene* pScene, const QGL_DRAW_PARAMS* pParams, intptr_t)
{
    if (m_pEffect) SetEffectMatrices(m_pEffect, pScene, pParams);
}

int CqglEffect::SetMatrix(const float* pMatrix)
{
    if (m_pEffect && pMatrix) {
        float copy[16];
        std::memcpy(copy, pMatrix, sizeof copy);
        SetEffectMatrixSetup(m_pEffect, copy);
    }
    return 0;
}

int CqglEffect::GetPassCount()
{
    // The leading :: picks the free function; the plain name would find this method.
    return m_pEffect ? ::GetPassCount(m_pEffect) : 0;
}

void CqglEffect::SelectPass(int bNext)
{
    if (m_pEffect) ApplyEffectPass(m_pEffect, bNext);
}

void CqglEffect::ResetPass()
{
    if (m_pEffect) ResetEffectPass(m_pEffect);
}
