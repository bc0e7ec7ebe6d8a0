#include "system/output/KwOutputCaptionTimers.h"

#include "platform/CString.h"
#include "system/base/VyrFiles.h"
#include "system/output/CounterCtrl.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/PlumoTimerCtrl.h"

struct CKwOutputCaptionTimers::CData {
    ovrin::plumo::CTimerCtrl timers;
    ovrin::plumo::CCounterCtrl counters;
    bool bLoaded = false;
    bool bOnAir = false;
    int nRate = 0;
    int64_t nFrames = 0;
    FrameShow fnShow;
};

CKwOutputCaptionTimers::CKwOutputCaptionTimers() : m_p(std::make_unique<CData>()) {}

CKwOutputCaptionTimers::~CKwOutputCaptionTimers() { Stop(); }

bool CKwOutputCaptionTimers::Load(const char16_t* pszScene, CLumora3DCommon* pScene, uint32_t nWidth,
                                  uint32_t nHeight)
{
    std::lock_guard lock(m_cs);
    m_p->timers.Stop();
    m_p->bOnAir = false;
    m_p->bLoaded = false;
    CString strPath(pszScene ? pszScene : u"");
    const int nDot = strPath.ReverseFind(u'.');
    if (!pScene || nDot < 0) return false;
    strPath = strPath.Left(nDot) + u".TMR";
    // The frames of the timers last shown go only now: the scene that
    // showed them has been replaced by the one just loaded.
    if (!CVyrFiles::FileStat(strPath.GetString())) {
        m_p->timers.DataClear();
        return false;
    }
    m_p->timers.SetFrameLimit(nWidth, nHeight);
    ovrin::plumo::CPlumo3D_Common common(pScene);
    if (!m_p->timers.LoadTMR(strPath) || !m_p->timers.Standby(&common)) {
        m_p->timers.DataClear();
        return false;
    }
    m_p->bLoaded = m_p->timers.HasEnabled();
    return m_p->bLoaded;
}

void CKwOutputCaptionTimers::Start(int nRate, FrameShow fnShow)
{
    std::lock_guard lock(m_cs);
    m_p->timers.Stop();
    if (!m_p->bLoaded) return;
    m_p->nRate = nRate;
    m_p->nFrames = 0;
    m_p->fnShow = std::move(fnShow);
    m_p->bOnAir = true;
    if (nRate > 0) {
        const uint64_t aValue[ovrin::plumo::CCounterCtrl::kCounters] = {};
        m_p->timers.StepWith(aValue, m_p->fnShow);
        return;
    }
    m_p->counters.ResetAll();
    for (int i = 0; i < ovrin::plumo::CCounterCtrl::kCounters; ++i) m_p->counters.Start(i);
    m_p->timers.SetCounter(&m_p->counters);
    m_p->timers.Play(m_p->fnShow);
}

void CKwOutputCaptionTimers::Frame()
{
    std::lock_guard lock(m_cs);
    if (!m_p->bOnAir || m_p->nRate <= 0) return;
    ++m_p->nFrames;
    uint64_t aValue[ovrin::plumo::CCounterCtrl::kCounters];
    for (uint64_t& v : aValue) v = uint64_t(m_p->nFrames) * 1000 / uint64_t(m_p->nRate);
    m_p->timers.StepWith(aValue, m_p->fnShow);
}

void CKwOutputCaptionTimers::Stop()
{
    std::lock_guard lock(m_cs);
    m_p->timers.Stop();
    m_p->bOnAir = false;
}

bool CKwOutputCaptionTimers::IsLoaded() const
{
    std::lock_guard lock(m_cs);
    return m_p->bLoaded;
}
