// The window output's timer displays: each timer is a "timer" object of
// the timer scene (stored scene 20) with an animated texture set of four
// pages, attached below layer 99 of the shown scene. A draw copies the
// timer's picture into the next page and shows that page; the in and out
// effects rebuild the timer scene with the timer's 2D effect and wait for
// its motion.
//
// Locks: the 3D render lock (BeginRenderAccess) first, then the
// timer-display lock, left in the opposite order; the effects wait with
// neither held. Prepared and removed take the timer-display lock alone.

#include "system/output/KwOutputInterfaceWnd.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/Clock.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "system/output/KwEffectStep.h"
#include "system/output/KwOutputTimerDisplay.h"
#include "system/output/OutputTextureMemory.h"

namespace {

constexpr int kPages = 4;
constexpr int kTimerScene = 20;
constexpr int kTimerGroup = 99;

// Texture set numbers, unique in the process; a record prepared again
// gets a new one.
std::atomic<int32_t> s_nNextTimerObjectNo {5000};

CKwOutputInterfaceWnd& Self(void* pContext) { return *static_cast<CKwOutputInterfaceWnd*>(pContext); }

// The texture record of a timer's set (fields counted from 1): 16 the
// source kind 5, 17 the second kind 2, 25 the set number.
VYR3D_TEXTURE_HEADER TimerTextureHeader(int nWidth, int nHeight, int32_t nObjectNo)
{
    VYR3D_TEXTURE_HEADER h = KwOutputTextureHeader(kPages, nWidth, nHeight);
    h.nDataKind = 5;
    const int32_t nSecondKind = 2;
    std::memcpy(h.reserved1, &nSecondKind, 4);
    std::memcpy(h.reserved2 + 4, &nObjectNo, 4);
    return h;
}

// The page table handed over in page mode 2: the library owns the table
// and every page in it and frees them itself, so each page is a block of
// its own holding a copy of the record's page. Null, with nothing left
// allocated, when memory cannot be had.
void** NewPageTable(const CKWFrameBuffer* pPages)
{
    const size_t nBytes = size_t(pPages[0].GetWidth()) * size_t(pPages[0].GetHeight()) * 4;
    auto** ppTable = static_cast<void**>(KwOutputTextureAlloc(sizeof(void*) * kPages));
    if (!ppTable) return nullptr;
    for (int k = 0; k < kPages; ++k) {
        ppTable[k] = KwOutputTextureAlloc(nBytes);
        if (!ppTable[k]) {
            for (int j = 0; j < k; ++j) KwOutputTextureFree(ppTable[j]);
            KwOutputTextureFree(ppTable);
            return nullptr;
        }
        std::memcpy(ppTable[k], pPages[k].GetBufferByte(), nBytes);
    }
    return ppTable;
}

void CopyInto(CKWFrameBuffer& dst, CKWFrameBuffer* pSrc)
{
    if (pSrc && !pSrc->IsBuffer())
        dst.FbCopy(pSrc, 0, 0, LONG(pSrc->GetWidth()), LONG(pSrc->GetHeight()), 0, 0, 0);
}

} // namespace

void KwDetachOutputTimer(CKwOutputTimer& timer)
{
    timer.ClearAll();
    timer.RemoveTimerAll();
    timer.SetCallbackFunc(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

DWORD KwTimerEffectBoundMs(int nLengthFrames)
{
    // Lengths are frames at 29.97 frames a second.
    const int64_t nFrames = nLengthFrames > 0 ? nLengthFrames : 0;
    return DWORD(nFrames * 1001 / 30 + 5000);
}

KW_TIMER_OIFWND* CKwOutputInterfaceWnd::FindTimerDisp(void* pObject) const
{
    if (!pObject) return nullptr;
    for (KW_TIMER_OIFWND* p : m_aTimerDisp)
        if (p->pImages == pObject) return p;
    return nullptr;
}

void CKwOutputInterfaceWnd::FreeTimerDisplays()
{
    KwDetachOutputTimer(m_OutputTimer);
    std::lock_guard lock(m_csTimerDisp);
    for (KW_TIMER_OIFWND* p : m_aTimerDisp) {
        delete[] p->pImages;
        delete p;
    }
    m_aTimerDisp.clear();
}

uint64_t CKwOutputInterfaceWnd::OnTimerCounterClock(void*)
{
    const int64_t nFrequency = KwClock().QueryPerformanceFrequency();
    const int64_t nValue = KwClock().QueryPerformanceCounter();
    if (nFrequency <= 0 || nValue < 0) return 0;
    // Split so that the product cannot overflow however long the machine
    // has run; the quotient is the same as value x 1,000,000 / frequency.
    const int64_t nMicro = nValue / nFrequency * 1000000 + nValue % nFrequency * 1000000 / nFrequency;
    return uint64_t(double(nMicro) / 1000.0);
}

void CKwOutputInterfaceWnd::OnTimerThreadStart(void*) {}
void CKwOutputInterfaceWnd::OnTimerThreadEnd(void*) {}

void CKwOutputInterfaceWnd::OnTimerPrepared(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt)
{
    CKwOutputInterfaceWnd& self = Self(pContext);
    std::lock_guard lock(self.m_csTimerDisp);
    KW_TIMER_OIFWND* p = self.FindTimerDisp(*ppObject);
    if (!p) {
        p = new KW_TIMER_OIFWND;
        p->pImages = new CKWFrameBuffer[kPages];
        *ppObject = p->pImages;
        self.m_aTimerDisp.push_back(p);
    }
    p->x = pt.x;
    p->y = pt.y;
    p->nState = 3;
    const LONG w = pImage ? LONG(pImage->GetWidth()) : 0, h = pImage ? LONG(pImage->GetHeight()) : 0;
    for (int k = 0; k < kPages; ++k) {
        p->pImages[k].DeleteFrameBuffer();
        p->pImages[k].CreateFrameBuffer(w, h, 1);
    }
    p->nEffectKind = p->nEffectDirection = p->nEffectLength = 0;
    p->nPage = -1;
    p->nObjectNo = s_nNextTimerObjectNo++;
}

void CKwOutputInterfaceWnd::OnTimerRemoved(void* pContext, void** ppObject)
{
    CKwOutputInterfaceWnd& self = Self(pContext);
    std::lock_guard lock(self.m_csTimerDisp);
    for (auto it = self.m_aTimerDisp.begin(); it != self.m_aTimerDisp.end(); ++it) {
        if ((*it)->pImages != *ppObject) continue;
        delete[] (*it)->pImages;
        delete *it;
        self.m_aTimerDisp.erase(it);
        *ppObject = nullptr;
        return;
    }
}

void CKwOutputInterfaceWnd::OnTimerDraw(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT, int nMode)
{
    CKwOutputInterfaceWnd& self = Self(pContext);
    int32_t nObjectNo, nPage;
    {
        std::lock_guard lock(self.m_csTimerDisp);
        KW_TIMER_OIFWND* p = self.FindTimerDisp(*ppObject);
        if (!p) return;
        p->nPage = (p->nPage + 1) % kPages;
        CopyInto(p->pImages[p->nPage], pImage);
        p->nState = nMode;
        nObjectNo = p->nObjectNo;
        nPage = p->nPage;
    }
    if (nMode == 3) return;
    // The renderer is read under the render lock: a window output may move
    // to the render library while its timers run.
    self.BeginRenderAccess();
    if (self.m_p3DRender) {
        std::lock_guard lock(self.m_csTimerDisp);
        self.SelectTexturePage(nObjectNo, nPage);
    }
    self.EndRenderAccess();
}

void CKwOutputInterfaceWnd::OnTimerRefresh(void* pContext, int nFlag)
{
    CKwOutputInterfaceWnd& self = Self(pContext);
    if (nFlag != 1) return;
    self.BeginRenderAccess();
    if (self.m_p3DRender) {
        std::lock_guard lock(self.m_csTimerDisp);
        self.SwitchTimerLayer(self.MakeTimerObjects(0));
    }
    self.EndRenderAccess();
}

void CKwOutputInterfaceWnd::OnTimerInEffect(void* pContext, void** ppObject, CKWFrameBuffer*, POINT, int nValue1,
                                            int nValue2, int nValue3)
{
    Self(pContext).PlayTimerEffect(*ppObject, nValue1, nValue2, nValue3, true);
}

void CKwOutputInterfaceWnd::OnTimerOutEffect(void* pContext, void** ppObject, CKWFrameBuffer*, POINT, int nValue1,
                                             int nValue2, int nValue3)
{
    Self(pContext).PlayTimerEffect(*ppObject, nValue1, nValue2, nValue3, false);
}

void CKwOutputInterfaceWnd::PlayTimerEffect(void* pObject, int nKind, int nDirection, int nLength, bool bIn)
{
    bool bStepOff = false;
    BeginRenderAccess();
    {
        std::lock_guard lock(m_csTimerDisp);
        KW_TIMER_OIFWND* p = m_p3DRender ? FindTimerDisp(pObject) : nullptr;
        if (!p) {
            EndRenderAccess();
            return;
        }
        p->nEffectKind = nKind;
        p->nEffectDirection = nDirection;
        p->nEffectLength = nLength;
        p->nState = bIn ? 1 : 2;
        MakeTimerObjects(0);
        m_bTimerRebuildBusy = 1;
        SwitchTimerLayer(2);
        // The effect must run on a paused output: stepping on request is
        // switched off while it plays, and back on after an in effect only.
        if (!m_bFileOutputMode && m_bRequestStep) {
            SetMode_RequestStep(0);
            bStepOff = true;
        }
    }
    EndRenderAccess();

    if (nLength != 0) Sleep(30);
    if (!KwWaitTimerEffect([this] { return Get3DMotionStatus(kTimerGroup) == 0; }, 10, nLength))
        AddLogErrorFormat(u"%s: the timer effect did not report its end; going on",
                          bIn ? u"OnTimerInEffect" : u"OnTimerOutEffect");

    BeginRenderAccess();
    {
        std::lock_guard lock(m_csTimerDisp);
        if (bIn && bStepOff) SetMode_RequestStep(1);
        if (KW_TIMER_OIFWND* p = FindTimerDisp(pObject)) {
            p->nEffectKind = p->nEffectDirection = p->nEffectLength = 0;
            p->nState = bIn ? 0 : 3;
        }
        m_bTimerRebuildBusy = 0;
    }
    EndRenderAccess();
}

int CKwOutputInterfaceWnd::MakeTimerObjects(int bAttach)
{
    if (m_bTimerRebuildBusy || m_aTimerDisp.empty()) return 0;
    SelectOrMakeScene(kTimerScene);
    const int nLayer = GetComposeSelect() ? 8 : 1;
    const float W = float(m_nOutputWidth), H = float(m_nOutputHeight);
    bool bPlaced = false;
    for (KW_TIMER_OIFWND* p : m_aTimerDisp) {
        if (p->nState == 3) continue;
        const int nObject = AddObject(GetLayer(nLayer), u"Object_Plain_2DEffect", u"timer");
        CKWFrameBuffer* pPages = p->pImages;
        if (p->nPage != -1) {
            for (int k = 0; k < kPages; ++k)
                if (k != p->nPage) CopyInto(pPages[k], &pPages[p->nPage]);
        }
        p->nPage = 0;
        const int w = int(pPages[0].GetWidth()), h = int(pPages[0].GetHeight());
        if (void** ppTable = pPages[0].IsBuffer() ? nullptr : NewPageTable(pPages)) {
            VYR3D_TEXTURE_HEADER hdr = TimerTextureHeader(w, h, p->nObjectNo);
            SetTexture(nObject, &hdr, ppTable, MemReleaseMode_Free);
        } else {
            AddLogErrorFormat(u" MakeTimerObjects: no texture pages for timer %d", p->nObjectNo);
        }
        SelectTexturePage(p->nObjectNo, 0);

        const KW_EFFECT_STEP e = KwPlanEffectStep(p->nEffectKind, p->nEffectDirection, p->nEffectLength, 0, w, h, 0);
        const float fSpeed = 2 * e.fLength > 0 ? 1920.0f / (2 * e.fLength) : 1.0f;
        if (p->nState == 1 || p->nState == 2) {
            Set2DEffectInfo(nObject, p->nState == 1 ? e.nFirstType : e.nSecondType, e.nDirection, 0);
            Set2DEffectSpeed(nObject, fSpeed, 0);
        } else {
            Set2DEffectInfo(nObject, 30, 0, 0);
        }
        Set2DEffectBoundingBox(nObject, float(p->x) - W / 2, -(float(p->y + h) - H / 2), float(p->x + w) - W / 2,
                               -(float(p->y) - H / 2));
        bPlaced = true;
    }
    if (bPlaced) SetLayerGroupNoCommon(nLayer, kTimerGroup);
    SelectScene(kTimerScene);
    if (bPlaced && bAttach == 1) {
        const int nHandle = AttachScene_CurrentFromTemp(kTimerScene, kTimerGroup, GetComposeSelect() ? 1 : 0, 0);
        if (nHandle != -1)
            for (int k = 0; k < 256; ++k)
                if (GetLayerGroupNo(k) == nHandle) SetLayerGroupNoCommon(k, kTimerGroup);
    }
    if (!bPlaced && !m_bTimersShown) return 0;
    m_bTimersShown = bPlaced ? 1 : 0;
    return bPlaced ? 2 : 1;
}
