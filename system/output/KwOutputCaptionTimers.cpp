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
    // The sets bound for the caption now playing, in the order they were
    // bound, and those of the caption before it.
    std::vector<std::unique_ptr<CSet>> layers;
    std::vector<std::unique_ptr<CSet>> layersBefore;

    CSet* LastOf(uint32_t nLayer) const
    {
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if ((*it)->nLayer == nLayer) return it->get();
        return nullptr;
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
    m_p->layersBefore = std::move(m_p->layers);
    m_p->layers.clear();
}

bool CKwOutputCaptionTimers::LoadLayer(uint32_t nLayer, const char16_t* pszScene, CLumora3DCommon* pScene,
                                       uint32_t nWidth, uint32_t nHeight)
{
    std::lock_guard lock(m_cs);
    for (const auto& p : m_p->layers)
        if (p->nLayer == nLayer) p->Stop();
    // The set the layer's last scene was bound to stays: that scene may
    // still be attached to a plane until the new one takes its place.
    auto pSet = std::make_unique<CSet>();
    pSet->nLayer = nLayer;
    if (!pSet->LoadForLayer(pszScene, pScene, nWidth, nHeight)) return false;
    m_p->layers.push_back(std::move(pSet));
    return true;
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
