// The 3D caption and the 3D layer of a layer-step caption in the scene
// store's save. A 3D caption is written wholly inside the 3D lock, so the
// scene is built, stepped, captured and saved on one render channel
// without another operation switching it in between.

#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileKinds.h"

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/output/PlumoTimerCtrl.h"
#include "system/base/VyrRecords.h"

namespace {

constexpr int kEndlessLoop = 1000;

CLumora3DCommon* SceneUnderLock(CQvsFile& qvs)
{
    qvs.Lock3D();
    CLumora3DCommon* pScene = qvs.m_p3DCommon;
    qvs.Unlock3D();
    return pScene;
}

int TakeKeys(CLayer* pLayer)
{
    int n = 0;
    for (const CLayer::EX3D_FRAME& key : pLayer->GetEx3D_Frame())
        if (key.take == 1) ++n;
    return n;
}

// Lends the caption's timers to the layer while its scene is built.
class CLentTimers {
public:
    CLentTimers(CLayer* pLayer, ovrin::plumo::CTimerCtrl* pTimers) : m_pLayer(pLayer), m_pOld(pLayer->GetTimerCtrl())
    {
        pLayer->SetTimerCtrl(pTimers);
    }
    ~CLentTimers() { m_pLayer->SetTimerCtrl(m_pOld); }
    CLentTimers(const CLentTimers&) = delete;
    CLentTimers& operator=(const CLentTimers&) = delete;

private:
    CLayer* m_pLayer;
    ovrin::plumo::CTimerCtrl* m_pOld;
};

} // namespace

namespace kw_qvs {

int Save3DLayerFiles(CQvsFile& qvs, const CString& strBase, CLayer* pLayer, int& nIn)
{
    nIn = 0;
    CLumora3DCommon* pScene = SceneUnderLock(qvs);
    if (!pScene) return 0;
    qvs.Set3DLayerNtscFilter(pLayer);
    qvs.Lock3D();
    ovrin::plumo::CTimerCtrl timers;
    {
        CLentTimers lent(pLayer, &timers);
        pLayer->Create3DScene(1, 1, pScene, qvs.m_pfb3DVideo);
    }
    int nFrames = 0, nTakes = 1, nLoop = 0;
    qvs.Calc3DLayer(nFrames, nTakes, nLoop);
    // The layer's timers beside its scene, as a 3D caption's beside its
    // own; their parts in the layer's own folder (CTimerCtrl::PartsFolder).
    if (timers.HasEnabled() && !timers.SaveTMR(strBase + u".TMR"))
        qvs.AddErrorLog(strBase + u".TMR", u"タイマー情報ファイル(%s)の保存に失敗しました。");
    qvs.AttachEx3D(pLayer, pScene, nFrames);
    qvs.SaveLm3d(strBase + u".lm3d", pLayer, pScene);
    pScene->Remove3DScene();
    qvs.Reset3DLayerNtscFilter(pLayer);
    qvs.Unlock3D();
    nIn = nTakes - 1 + kEndlessLoop * nLoop;
    return 1;
}

CString PreRenderForSave(CQvsFile& qvs, const CString& strFolder, const CString& strName)
{
    CLayer* pLayer = qvs.m_pLayerCtrl ? qvs.m_pLayerCtrl->GetLayer(0) : nullptr;
    const CString strMovie = qvs.Make3DScneMoviePath(strFolder, strName);
    return qvs.PreRender3DCapto(pLayer, strMovie + u".wrk2") ? strMovie : CString();
}

} // namespace kw_qvs

int CQvsFile::SaveDat_3(const CString& strFolder, const CString& strName, VYR_EVENT_INFO_W* pEvent,
                        const CString& strMovie)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    CLayer* pLayer = pCtrl && pCtrl->GetLayerCount() > 0 ? pCtrl->GetLayer(0) : nullptr;
    if (!pLayer || !pEvent) return 0;
    CLumora3DCommon* pScene = SceneUnderLock(*this);
    if (!pScene) return 0;
    const int nCode = GetVideoType(pCtrl);
    const CString E = strFolder + strName;
    Set3DLayerNtscFilter(pLayer);
    Lock3D();

    const bool bKeys = pLayer->GetEx3D_Frame_Size() > 0;
    if (pLayer->Get3DSceneCapFrame() == 0 && !bKeys) {
        pLayer->Create3DScene(0, 0, pScene, m_pfb3DVideo);
        Save3DTga(E, m_p3DCommon, pLayer, nCode, 0);
        pScene->Remove3DScene();
    }
    ovrin::plumo::CTimerCtrl timers;
    int nCapture = 0;
    {
        CLentTimers lent(pLayer, &timers);
        pLayer->Create3DScene(1, 1, pScene, m_pfb3DVideo);
        nCapture = pLayer->Get3DSceneCapFrame();
    }
    int nFrames = 0, nTakes = 1, nLoop = 0;
    Calc3DLayer(nFrames, nTakes, nLoop);
    const int nIn = nTakes + (m_nLoopTakeCount == 0 ? nLoop : 0) + TakeKeys(pLayer);
    // The timers' settings and part pictures go beside the scene: the scene
    // holds only their planes, which the output draws on air.
    if (timers.GetData(0)->IsEnable() && !timers.SaveTMR(E + u".TMR"))
        AddErrorLog(E + u".TMR", u"タイマー情報ファイル(%s)の保存に失敗しました。");
    const int nMotion = nFrames;
    AttachEx3D(pLayer, pScene, nFrames);
    SaveEx3d(E + u".ex3d", pLayer, nMotion);
    if (nCapture != 0 || bKeys) Save3DTga(E, m_p3DCommon, pLayer, nCode, nCapture != 0 ? nCapture : 2 * nFrames + 1);
    if (!strMovie.IsEmpty()) {
        SaveLm3d(E + u"2.lm3d", pLayer, pScene);
        Make3DScneMovieScene(strMovie);
        int nAgain = nMotion;
        AttachEx3D(pLayer, pScene, nAgain);
    }
    SaveLm3d(E + u".lm3d", pLayer, pScene);
    pScene->Remove3DScene();
    Reset3DLayerNtscFilter(pLayer);

    kw_qvs::PutFileName(*pEvent, strName + u".lm3d");
    pEvent->Standby = pLayer->Get3DStandbyFrame();
    pEvent->TakeCount = nIn;
    pEvent->OutTakeCount = pLayer->GetOutEffectType() != 0 ? 1 : 0;
    pEvent->MultiTake = nTakes + nLoop > 1 ? -1 : nFrames;
    Unlock3D();
    return 1;
}
