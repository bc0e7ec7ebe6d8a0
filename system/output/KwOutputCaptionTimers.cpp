#include "system/output/KwOutputCaptionTimers.h"

#include <vector>

#include "platform/CString.h"
#include "system/base/VyrFiles.h"
#include "system/output/CounterCtrl.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/PlumoTimerCtrl.h"

namespace {

// Each layer numbers its timers 1 to 10 as a caption does, and a page
// switch reaches every object of that control number the renderer draws:
// a layer's timers take control numbers of their own, above the ten of a
// caption and far below the output's own timer objects (from 5000).
constexpr uint32_t kLayerControls = 16;

} // namespace

// One caption's or one layer scene's timers and how they count.
struct CKwOutputCaptionTimers::CSet {
    ovrin::plumo::CTimerCtrl timers;
    ovrin::plumo::CCounterCtrl counters;
    uint32_t nLayer = 0;
    int nSlot = 0;          // the stored scene the layer's scene was loaded into; 0 straight for a plane
    int64_t nCaption = 0;   // the layer caption it was bound for
    bool bLoaded = false;
    bool bOnAir = false;
    int nRate = 0;
    int64_t nFrames = 0;
    FrameShow fnShow;

    // The timer file beside the scene file: its name with ".TMR".
    bool Load(const char16_t* pszScene, CLumora3DCommon* pScene, uint32_t nWidth, uint32_t nHeight)
    {
        if (!Read(pszScene, pScene, nWidth, nHeight)) return false;
        ovrin::plumo::CPlumo3D_Common common(pScene);
        if (!timers.Standby(&common)) {
            timers.DataClear();
            return false;
        }
        bLoaded = timers.HasEnabled();
        return bLoaded;
    }

    // As Load, for the layer nLayer: each timer is found by the name its
    // number gives and then takes the layer's control number, by which it
    // binds its texture and shows its frames.
    bool LoadForLayer(const char16_t* pszScene, CLumora3DCommon* pScene, uint32_t nWidth, uint32_t nHeight)
    {
        if (!Read(pszScene, pScene, nWidth, nHeight)) return false;
        ovrin::plumo::CPlumo3D_Common common(pScene);
        for (int i = 0; i < ovrin::plumo::CTimerCtrl::kTimers; ++i) {
            ovrin::plumo::CTimerObject& t = *timers.GetData(i);
            if (!t.IsEnable()) continue;
            const uint32_t nNumber = uint32_t(t.GetData()->nNumber);
            const unsigned nId = common.GetObjectByName(ovrin::plumo::CTimerObject::GetObjectName(nNumber).c_str(), 0);
            t.GetData()->nNumber = int32_t(nLayer * kLayerControls + nNumber);
            if (nId == 0 || nNumber >= kLayerControls || !t.SwitchTexture(&common, nId)) {
                timers.DataClear();
                return false;
            }
        }
        bLoaded = timers.HasEnabled();
        return bLoaded;
    }

    // The timer file read; nothing bound yet.
    bool Read(const char16_t* pszScene, CLumora3DCommon* pScene, uint32_t nWidth, uint32_t nHeight)
    {
        timers.Stop();
        bOnAir = false;
        bLoaded = false;
        CString strPath(pszScene ? pszScene : u"");
        const int nDot = strPath.ReverseFind(u'.');
        if (!pScene || nDot < 0) return false;
        strPath = strPath.Left(nDot) + u".TMR";
        // The frames of the timers last shown go only now: the scene that
        // showed them has been replaced by the one just loaded.
        if (!CVyrFiles::FileStat(strPath.GetString())) {
            timers.DataClear();
            return false;
        }
        timers.SetFrameLimit(nWidth, nHeight);
        if (!timers.LoadTMR(strPath)) {
            timers.DataClear();
            return false;
        }
        return true;
    }

    void Start(int nRateOf, FrameShow fnShowOf)
    {
        timers.Stop();
        if (!bLoaded) return;
        nRate = nRateOf;
        nFrames = 0;
        fnShow = std::move(fnShowOf);
        bOnAir = true;
        if (nRate > 0) {
            const uint64_t aValue[ovrin::plumo::CCounterCtrl::kCounters] = {};
            timers.StepWith(aValue, fnShow);
            return;
        }
        counters.ResetAll();
        for (int i = 0; i < ovrin::plumo::CCounterCtrl::kCounters; ++i) counters.Start(i);
        timers.SetCounter(&counters);
        timers.Play(fnShow);
    }

    void Frame()
    {
        if (!bOnAir || nRate <= 0) return;
        ++nFrames;
        uint64_t aValue[ovrin::plumo::CCounterCtrl::kCounters];
        for (uint64_t& v : aValue) v = uint64_t(nFrames) * 1000 / uint64_t(nRate);
        timers.StepWith(aValue, fnShow);
    }

    void Stop()
    {
        timers.Stop();
        bOnAir = false;
    }
};

struct CKwOutputCaptionTimers::CData {
    CSet one;
    // The layers' sets in the order they were bound, and the number of the
    // layer caption now coming or playing.
    std::vector<std::unique_ptr<CSet>> layers;
    int64_t nCaption = 0;

    // The set last bound for the layer of this caption.
    CSet* LastOf(uint32_t nLayer) const
    {
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if ((*it)->nLayer == nLayer && (*it)->nCaption == nCaption) return it->get();
        return nullptr;
    }
    // Whether the stored scene a set's scene stays in has been loaded anew
    // since: the library dropped that scene, and the set's frames with it.
    bool SlotLoadedAgain(size_t nIndex) const
    {
        for (size_t i = nIndex + 1; i < layers.size(); ++i)
            if (layers[i]->nSlot == layers[nIndex]->nSlot) return true;
        return false;
    }
};

CKwOutputCaptionTimers::CKwOutputCaptionTimers() : m_p(std::make_unique<CData>()) {}

CKwOutputCaptionTimers::~CKwOutputCaptionTimers()
{
    Stop();
    StopLayers();
}

bool CKwOutputCaptionTimers::Load(const char16_t* pszScene, CLumora3DCommon* pScene, uint32_t nWidth,
                                  uint32_t nHeight)
{
    std::lock_guard lock(m_cs);
    return m_p->one.Load(pszScene, pScene, nWidth, nHeight);
}

void CKwOutputCaptionTimers::Start(int nRate, FrameShow fnShow)
{
    std::lock_guard lock(m_cs);
    m_p->one.Start(nRate, std::move(fnShow));
}

void CKwOutputCaptionTimers::Frame()
{
    std::lock_guard lock(m_cs);
    m_p->one.Frame();
    for (const auto& p : m_p->layers) p->Frame();
}

void CKwOutputCaptionTimers::Stop()
{
    std::lock_guard lock(m_cs);
    m_p->one.Stop();
}

bool CKwOutputCaptionTimers::IsLoaded() const
{
    std::lock_guard lock(m_cs);
    return m_p->one.bLoaded;
}

void CKwOutputCaptionTimers::NewLayerCaption()
{
    std::lock_guard lock(m_cs);
    for (const auto& p : m_p->layers) p->Stop();
    ++m_p->nCaption;
    // A set goes once the caption it was bound for is two captions back,
    // when its scene went straight to a plane (the planes have been built
    // anew since) or its stored scene was loaded anew; one whose stored
    // scene was never played nor replaced may still be swapped onto a
    // plane, and stays until its stored scene is.
    std::vector<std::unique_ptr<CSet>> kept;
    for (size_t i = 0; i < m_p->layers.size(); ++i) {
        const bool bGone = m_p->layers[i]->nCaption <= m_p->nCaption - 2 &&
                           (m_p->layers[i]->nSlot == 0 || m_p->SlotLoadedAgain(i));
        if (!bGone) kept.push_back(std::move(m_p->layers[i]));
    }
    m_p->layers = std::move(kept);
}

bool CKwOutputCaptionTimers::LoadLayer(uint32_t nLayer, int nSlot, const char16_t* pszScene,
                                       CLumora3DCommon* pScene, uint32_t nWidth, uint32_t nHeight)
{
    std::lock_guard lock(m_cs);
    for (const auto& p : m_p->layers)
        if (p->nLayer == nLayer) p->Stop();
    // The set the layer's last scene was bound to stays: that scene may
    // still be attached to a plane until the new one takes its place.
    auto pSet = std::make_unique<CSet>();
    pSet->nLayer = nLayer;
    pSet->nSlot = nSlot;
    pSet->nCaption = m_p->nCaption;
    const bool bLoaded = pSet->LoadForLayer(pszScene, pScene, nWidth, nHeight);
    // A scene without timers loaded into a stored scene still drops the
    // scene and the frames that stored scene held before.
    if (bLoaded || nSlot != 0) m_p->layers.push_back(std::move(pSet));
    return bLoaded;
}

void CKwOutputCaptionTimers::StartLayer(uint32_t nLayer, int nRate, FrameShow fnShow)
{
    std::lock_guard lock(m_cs);
    CSet* pSet = m_p->LastOf(nLayer);
    if (pSet && !pSet->bOnAir) pSet->Start(nRate, std::move(fnShow));
}

void CKwOutputCaptionTimers::StopLayer(uint32_t nLayer)
{
    std::lock_guard lock(m_cs);
    for (const auto& p : m_p->layers)
        if (p->nLayer == nLayer) p->Stop();
}

void CKwOutputCaptionTimers::StopLayers()
{
    std::lock_guard lock(m_cs);
    for (const auto& p : m_p->layers) p->Stop();
}

bool CKwOutputCaptionTimers::IsLayerOnAir(uint32_t nLayer) const
{
    std::lock_guard lock(m_cs);
    const CSet* pSet = m_p->LastOf(nLayer);
    return pSet && pSet->bOnAir;
}
