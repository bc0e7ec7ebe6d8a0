#include "system/playout/KwVideoLayer.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/LocalCalendar.h"
#include "platform/MessageTarget.h"
#include "platform/NumberPattern.h"
#include "raster/ImgFile.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"
#include "system/output/KwOutputInterface.h"
#include "system/playout/KwVideoBase.h"

namespace {

constexpr uint32_t kBlankLayer = 9999;
constexpr int kPollMilliseconds = 10;
constexpr int kAuto3PollMilliseconds = 20;

const char16_t* const kStartTexts[] = {u"0:undefined", u"1:in start", u"2:in during", u"3:act start",
                                       u"4:act during", u"5:stay", u"6:out start", u"7:out during"};
const char16_t* const kEndTexts[] = {u"0:undefined", u"1:in end", u"2:in during", u"3:act end",
                                     u"4:act during", u"5:stay", u"6:out end", u"7:out during"};
const char16_t* const kWaitTexts[] = {u"0:no wait", u"1:take", u"2:auto 1", u"3:auto 2", u"4:auto 3"};
const char16_t* const kStateNames[] = {u"ps_clear", u"ps_in_end", u"ps_in_dur", u"ps_act_end",
                                       u"ps_act_dur", u"ps_stay", u"ps_out_end", u"ps_out_dur"};
const char16_t* const kActionNames[] = {u"take_start", u"take_end", u"take_next", u"take_stop", u"take_non"};

template <size_t N>
const char16_t* TextOf(const char16_t* const (&texts)[N], int nValue)
{
    return nValue >= 0 && size_t(nValue) < N ? texts[nValue] : u"";
}

thread_local CKwVideoLayer::MESSAGE_PUMP t_fnPump;

// A SYSTEMTIME moved on by milliseconds on the local calendar.
SYSTEMTIME AddMilliseconds(const SYSTEMTIME& time, int64_t nMilliseconds)
{
    return KwAddLocalMilliseconds(time, nMilliseconds);
}

bool IsLater(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    const WORD lhs[] = {a.wYear, a.wMonth, a.wDay, a.wHour, a.wMinute, a.wSecond, a.wMilliseconds};
    const WORD rhs[] = {b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute, b.wSecond, b.wMilliseconds};
    for (size_t i = 0; i < std::size(lhs); ++i)
        if (lhs[i] != rhs[i]) return lhs[i] > rhs[i];
    return false;
}

SYSTEMTIME Now()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t;
}

} // namespace

// ---- Construction and set-up ----

CKwVideoLayer::CKwVideoLayer()
{
    std::memset(&m_layerList, 0, sizeof(m_layerList));
    std::memset(&m_event, 0, sizeof(m_event));
}

CKwVideoLayer::~CKwVideoLayer() = default;

int CKwVideoLayer::OnStartDelayEnd() { return 0; }

void CKwVideoLayer::SetLogRefs(int& nLogLevel, int& nLogFlush)
{
    m_pnLogLevel = &nLogLevel;
    m_pnLogFlush = &nLogFlush;
}

void CKwVideoLayer::AddLogNumber(int nLineLevel, const char16_t* pszText, int nNumber,
                                 const char16_t* pszText2) const
{
    if (!m_pnLogLevel || *m_pnLogLevel < 3) return;
    const std::u16string str = KwFormat(u"%s%d%s", pszText ? pszText : u"", nNumber, pszText2 ? pszText2 : u"");
    CVyrLog::AddGlobalLog(nLineLevel, 0, u"CKwVideo", str.c_str(), m_pnLogFlush ? *m_pnLogFlush : 0);
}

void CKwVideoLayer::SetLayerInfo(int nIndex, const CPT_CG_LAYER__LAYER_INFO& info)
{
    if (nIndex < 0) return;
    if (size_t(nIndex) >= m_arLayerInfo.size()) m_arLayerInfo.resize(size_t(nIndex) + 1, CPT_CG_LAYER__LAYER_INFO{});
    m_arLayerInfo[size_t(nIndex)] = info;
}

const CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO* CKwVideoLayer::GetLayerInfo(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_arLayerInfo.size() ? &m_arLayerInfo[size_t(nIndex)] : nullptr;
}

void CKwVideoLayer::SetLayerList(const VYR_LAYER_INFO* pInfo)
{
    if (pInfo) m_layerList = *pInfo;
    else std::memset(&m_layerList, 0, sizeof(m_layerList));
}

void CKwVideoLayer::SetEventInfo(const VYR_EVENT_INFO_W* pInfo)
{
    if (pInfo) m_event = *pInfo;
    else std::memset(&m_event, 0, sizeof(m_event));
}

void CKwVideoLayer::PreparePlanes()
{
    if (!m_pOutput) return;
    const int nWidth = m_pOutput->GetOutputWidth(), nHeight = m_pOutput->GetOutputHeight();
    for (CKWFrameBuffer& fb : m_fbPlane) {
        if (int(fb.GetWidth()) == nWidth && fb.GetHeight() != 0) {
            fb.Clear();
        } else {
            fb.DeleteFrameBuffer();
            fb.CreateFrameBuffer(nWidth, nHeight, 1);
        }
    }
}

void CKwVideoLayer::ClearLayerScenes()
{
    if (!m_pOutput || !m_pOutput->Get3DCommon()) return;
    m_pOutput->Lock3DRender();
    for (int n = 1; n <= GetLayerInfoCount(); ++n) {
        if (!m_pOutput->GetTempSceneHandle(20 + n)) continue;
        m_pOutput->SwapCurrentScene(20 + n);
        m_pOutput->Remove3DSceneCommon();
        m_pOutput->SwapCurrentScene(20 + n);
    }
    m_pOutput->Unlock3DRender();
}

void CKwVideoLayer::LoadSceneTimers(uint32_t nLayer, int nSlot, const char16_t* pszScene)
{
    if (!m_pOutput) return;
    m_sceneTimers.LoadLayer(nLayer, nSlot, pszScene, m_pOutput->Get3DCommon(),
                            uint32_t(std::max(m_pOutput->GetOutputWidth(), 1)),
                            uint32_t(std::max(m_pOutput->GetOutputHeight(), 1)));
}

void CKwVideoLayer::StartSceneTimers(uint32_t nLayer, int nRate)
{
    if (!m_pOutput || !m_pOutput->Get3DRender()) return;
    // The output may move to another renderer later; the scene stays on
    // this one, on this output's channel of it.
    m_sceneTimers.StartLayer(nLayer, nRate, m_pOutput->TimerPageSwitch());
}

// ---- Shared fields, messages, journal ----

int32_t CKwVideoLayer::LoadShared(const int32_t* pnValue)
{
    return std::atomic_ref<int32_t>(*const_cast<int32_t*>(pnValue)).load();
}

void CKwVideoLayer::StoreShared(int32_t* pnValue, int32_t nValue) { std::atomic_ref<int32_t>(*pnValue).store(nValue); }

void CKwVideoLayer::ConsumeTake(int32_t* pnTake, int32_t nSeen)
{
    std::atomic_ref<int32_t>(*pnTake).compare_exchange_strong(nSeen, 0);
}

void CKwVideoLayer::SetThreadMessagePump(MESSAGE_PUMP fnPump) { t_fnPump = std::move(fnPump); }

void CKwVideoLayer::PumpMessages()
{
    const auto fnDelivered = [this](const MSG& msg) {
        AddLogL3Format(u"msg=%d wParam=%d lParam=%d", int(msg.message), int(msg.wParam), int(msg.lParam));
    };
    if (t_fnPump) {
        t_fnPump(fnDelivered);
        return;
    }
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        fnDelivered(msg);
        DispatchMessage(&msg);
    }
}

void CKwVideoLayer::AddLogL3(const char16_t* pszText) const
{
    if (!m_pnLogLevel) return;
    CKwVideoBase::AddGlobalLogL3(*m_pnLogLevel, 0, pszText, m_pnLogFlush ? *m_pnLogFlush : 0);
}

void CKwVideoLayer::AddLogL3Format(const char16_t* pszFormat, ...) const
{
    if (!m_pnLogLevel || *m_pnLogLevel <= 2) return;
    va_list args;
    va_start(args, pszFormat);
    const std::u16string str = KwFormatV(pszFormat, args);
    va_end(args);
    AddLogL3(str.c_str());
}

void CKwVideoLayer::AddStepLog(int nIndex, const VYR_LAYER_STEP_INFO& step) const
{
    if (!m_pnLogLevel || *m_pnLogLevel <= 2) return;
    std::u16string str = KwFormat(u" Step %d Take=%s", nIndex, TextOf(kWaitTexts, step.TakeType));
    if (step.TakeType >= wait_auto1 && step.TakeType <= wait_auto3) str += KwFormat(u" Wait=%dms", step.TakeWait * 100);
    str += KwFormat(u" Plane 1 { Layer=%d Start=%s Out=%s }", int(step.Plane1LayerNo),
                    TextOf(kStartTexts, step.Plane1StartState), TextOf(kEndTexts, step.Plane1EndState));
    str += KwFormat(u" Plane 2 { Layer=%d Start=%s Out=%s }", int(step.Plane2LayerNo),
                    TextOf(kStartTexts, step.Plane2StartState), TextOf(kEndTexts, step.Plane2EndState));
    AddLogL3(str.c_str());
}

void CKwVideoLayer::AddPassLog(const int* pbEnd, const int* pnAction) const
{
    for (int p = 0; p < 2; ++p)
        AddLogL3Format(u" Plane%d EndFlag=%s LayerNo=%d State=%-10s TakeMode=%-10s", p + 1,
                       pbEnd[p] ? u"TRUE " : u"FALSE", int(m_nPlaneLayer[p]), TextOf(kStateNames, m_nPlaneState[p]),
                       TextOf(kActionNames, pnAction[p]));
}

// ---- Table look-ups ----

CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO* CKwVideoLayer::ElementOf(uint32_t nLayer)
{
    if (nLayer == 0 || nLayer > m_arLayerInfo.size()) return nullptr;
    CPT_CG_LAYER__LAYER_INFO& e = m_arLayerInfo[nLayer - 1];
    return e.pLayerData ? &e : nullptr;
}

const VYR_EVENT_INFO_W* CKwVideoLayer::EventOf(const CPT_CG_LAYER__LAYER_INFO* pInfo) const
{
    return pInfo && pInfo->pLayerData ? reinterpret_cast<const VYR_EVENT_INFO_W*>(pInfo->pLayerData) : nullptr;
}

int CKwVideoLayer::LayerHasOutEffect(uint32_t nLayer)
{
    const VYR_EVENT_INFO_W* pEvent = EventOf(ElementOf(nLayer));
    return pEvent && pEvent->OutEffect.Type != 0 ? 1 : 0;
}

uint32_t CKwVideoLayer::StepLayer(const VYR_LAYER_STEP_INFO* pStep, int nPlane)
{
    return uint32_t(int32_t(nPlane == 0 ? pStep->Plane1LayerNo : pStep->Plane2LayerNo));
}

int CKwVideoLayer::StepEndState(const VYR_LAYER_STEP_INFO* pStep, int nPlane)
{
    return nPlane == 0 ? pStep->Plane1EndState : pStep->Plane2EndState;
}

int CKwVideoLayer::StepCount() const
{
    const int n = m_layerList.LayerStepSize;
    return n < 0 ? 0 : n > VYR_LAYER_STEP_MAX ? VYR_LAYER_STEP_MAX : n;
}

const CKwVideoLayer::PLANE_TRANSITION* CKwVideoLayer::FindTransition(int nState, int nAction)
{
    for (const PLANE_TRANSITION& t : kPlaneTransitions)
        if (t.state == nState && t.action == nAction) return &t;
    return nullptr;
}

const CKwVideoLayer::PAIR_RULE* CKwVideoLayer::FindPairRule(int nAction1, int nAction2)
{
    for (const PAIR_RULE& r : kPairRules)
        if (r.action1 == nAction1 && r.action2 == nAction2) return &r;
    return nullptr;
}

bool CKwVideoLayer::HasMoreItems(const VYR_SLIDE_INFO* pItems, int nCount, int nTakeCount)
{
    if (!pItems) return false;
    int nPoints = 0;
    for (int i = 0; i < nCount; ++i) {
        if (nPoints == nTakeCount) return true;
        if (pItems[i].ExternalCtrl == 1) ++nPoints;
    }
    return false;
}

// ---- Play ----

int CKwVideoLayer::Play(int32_t* pnStatus, int32_t* pnTake, int bFirstTake, int64_t nStartDelay, int64_t nCutDelay)
{
    m_bStandbyShown[0] = m_bStandbyShown[1] = 0;
    m_bPlayedOut = false;
    if (bFirstTake) PrepareStandby();
    m_nCutDelay = 0;
    BeginPlay(bFirstTake);
    if (bFirstTake && WaitTake(pnStatus, pnTake) == 2) {
        EndPlay();
        return 2;
    }
    if (nStartDelay > 0) {
        for (int64_t i = 0; i < nStartDelay; ++i) {
            const int64_t nError = WaitFrame();
            if (nError != 0) {
                m_nPendingError = nError;
                return 1;
            }
        }
        OnStartDelayEnd();
    }
    m_nCutDelay = nCutDelay;
    m_nCurrentStep = 0;
    m_nPlaneState[0] = m_nPlaneState[1] = ps_clear;
    m_nPlaneLayer[0] = m_nPlaneLayer[1] = 0;
    m_timeTake = m_timeStepEnd = Now();
    for (int i = 0; i < StepCount(); ++i) {
        m_nCurrentStep = i;
        const int nResult = Step(i, pnStatus, pnTake);
        if (nResult != 0) {
            StoreShared(pnStatus, CKwVideoBase::statusOAPlay);
            StoreShared(pnTake, CKwVideoBase::takeNone);
            EndAllPlanes(2, 0, pnStatus, pnTake);
            EndPlay();
            return nResult;
        }
    }
    m_bPlayedOut = true;
    EndPlay();
    return 0;
}

void CKwVideoLayer::DrawAnimeRecord(CKWFrameBuffer* pDst, const VYR_ANIME_INFO_W& rec, int32_t nNumber)
{
    // The record comes from a caption file: its pattern may lack a terminator.
    int nLength = 0;
    while (nLength < int(std::size(rec.FilePath)) && rec.FilePath[nLength] != 0) ++nLength;
    const CString strFile = KwFormatNumberPattern(CString(rec.FilePath, nLength), nNumber);
    CKWFrameBuffer image;
    if (CImgFile::LoadImg(strFile.GetString(), &image, nullptr) != 0 || image.GetBufferByte() == nullptr) return;
    CKWFrameBuffer* pSource = &image;
    CKWFrameBuffer resized;
    if (rec.Resized == 1 && rec.AnimeWidth > 0 && rec.AnimeHeight > 0 &&
        (int(image.GetWidth()) != rec.AnimeWidth || int(image.GetHeight()) != rec.AnimeHeight)) {
        image.SizeChange(&resized, rec.AnimeWidth, rec.AnimeHeight);
        if (resized.GetBufferByte()) pSource = &resized;
    }
    pDst->FbCopy(pSource, 0, 0, LONG(pSource->GetWidth()), LONG(pSource->GetHeight()), rec.AnimeX, rec.AnimeY, 1);
}

void CKwVideoLayer::DrawStandbyLayer(int nPlane, CPT_CG_LAYER__LAYER_INFO& e)
{
    CKWFrameBuffer* pDst = m_pPlaneImage[nPlane];
    const auto drawKeyed = [pDst](CKWFrameBuffer* pSrc) {
        if (pSrc && pSrc->GetBufferByte())
            pDst->FbCopy(pSrc, 0, 0, LONG(pSrc->GetWidth()), LONG(pSrc->GetHeight()), 0, 0, 1);
    };
    if (e.pMovie) {
        VYR_MOVIE_INFO_W movie = *e.pMovie;
        movie.MoviePath[std::size(movie.MoviePath) - 1] = 0;
        if (!MakeStandbyMovieImage(movie.MoviePath, pDst)) drawKeyed(e.pImage);
        m_bStandbyShown[nPlane] = 1;
        return;
    }
    if (e.pszScenePath) {
        if (m_pOutput && m_pOutput->Preload3DScene(e.pszScenePath)) m_pOutput->CaptureScene(pDst, -1);
        else drawKeyed(e.pImage);
        if (m_pOutput && m_pOutput->Get3DCommon()) m_pOutput->Remove3DSceneCommon();
        return;
    }
    const VYR_EVENT_INFO_W* pEvent = EventOf(&e);
    const int nType = pEvent->InEffect.Type, nOption = pEvent->InEffect.Dir;
    if (nType != 1 && !(nType == 6 && nOption == 2)) return;
    CKWFrameBuffer* pSource = e.pImage;
    CKWFrameBuffer cleared;
    if (nType == 6 && pSource && pSource->GetBufferByte()) {
        cleared = *pSource;
        for (int i = 0; i < e.InItemCount(); ++i) {
            const VYR_SLIDE_INFO& item = e.pSlideIn[i];
            CKwOutputInterface::ClearFrameRect(&cleared, item.DstX, item.DstY, item.SrcWidth, item.SrcHeight);
        }
        pSource = &cleared;
    }
    const int nAnime = e.AnimeCount();
    if (nAnime > 0) {
        // A record without frames is switched off.
        for (int i = 0; i < nAnime; ++i)
            if (e.pAnime[i].ReadMode == 2 && e.pAnime[i].SceneCnt > 0)
                DrawAnimeRecord(pDst, e.pAnime[i], e.pAnime[i].StartNo);
        drawKeyed(pSource);
        for (int i = 0; i < nAnime; ++i)
            if (e.pAnime[i].ReadMode != 2 && e.pAnime[i].SceneCnt > 0)
                DrawAnimeRecord(pDst, e.pAnime[i], e.pAnime[i].StartNo + i);
    } else if ((!e.pScroll || e.pScroll->RollStartMode == 0) && pSource && pSource->GetBufferByte()) {
        pDst->FbCopy(pSource, 0, 0, LONG(pSource->GetWidth()), LONG(pSource->GetHeight()), 0, 0, 0);
    }
    m_bStandbyShown[nPlane] = 1;
}

void CKwVideoLayer::PrepareStandby()
{
    for (CKWFrameBuffer* pImage : m_pPlaneImage) {
        if (pImage->GetBufferByte() == nullptr && m_pOutput)
            pImage->CreateFrameBuffer(m_pOutput->GetOutputWidth(), m_pOutput->GetOutputHeight(), 1);
        pImage->Clear();
    }
    if (StepCount() == 0) return;
    const VYR_LAYER_STEP_INFO* pFirst = &m_layerList.Step[0];
    for (int p = 0; p < 2; ++p) {
        const uint32_t nLayer = StepLayer(pFirst, p);
        if (nLayer == 0 || nLayer == kBlankLayer) continue;
        CPT_CG_LAYER__LAYER_INFO* pInfo = ElementOf(nLayer);
        if (pInfo) DrawStandbyLayer(p, *pInfo);
    }
}

// ---- Steps ----

int CKwVideoLayer::Step(int nIndex, int32_t* pnStatus, int32_t* pnTake)
{
    if (nIndex < 0 || nIndex >= VYR_LAYER_STEP_MAX) return 0;
    const VYR_LAYER_STEP_INFO* pStep = &m_layerList.Step[nIndex];
    AddStepLog(nIndex, *pStep);
    for (int p = 0; p < 2; ++p) {
        if (m_nPlaneState[p] == ps_clear || StepLayer(pStep, p) == m_nPlaneLayer[p]) continue;
        const int nResult = EndPlane(p, 1, 0, pnStatus, pnTake);
        if (nResult != 0) return nResult;
        m_nPlaneLayer[p] = 0;
        m_nPlaneState[p] = ps_clear;
    }
    int nResult = WaitStep(pStep, pnStatus, pnTake);
    if (nResult != 0) return nResult;
    for (int p = 0; p < 2 && nResult == 0; ++p) nResult = KeyCompInEffectBlane(pStep, p, pnStatus, pnTake);
    for (int p = 0; p < 2 && nResult == 0; ++p) nResult = KeyCompInEffect(pStep, p, pnStatus, pnTake);
    if (nResult != 0) return nResult;
    nResult = StepEffectLoop(pStep, pnStatus, pnTake);
    m_timeStepEnd = Now();
    return nResult;
}

int CKwVideoLayer::WaitStep(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake)
{
    const int nKind = uint16_t(pStep->TakeType);
    if (nKind == wait_take) {
        const int nResult = WaitTake(pnStatus, pnTake);
        if (nResult == 0) m_timeTake = Now();
        return nResult;
    }
    if (nKind < wait_auto1 || nKind > wait_auto3) return 0;
    const int64_t nValue = pStep->TakeWait;
    const int64_t nMilliseconds = m_layerList.LayerWaitType == 1 ? nValue * 1000 / 30 : nValue * 100;
    const SYSTEMTIME target = AddMilliseconds(nKind == wait_auto1 ? m_timeStepEnd : m_timeTake, nMilliseconds);
    for (;;) {
        if (IsLater(Now(), target)) {
            if (nKind == wait_auto3) m_timeTake = target;
            return 0;
        }
        Sleep(nKind == wait_auto3 ? kAuto3PollMilliseconds : kPollMilliseconds);
        const int nResult = CheckPause(pnStatus, pnTake);
        if (nResult != 0) return nResult;
    }
}

void CKwVideoLayer::RunPause(int32_t* pnStatus, int32_t* pnTake)
{
    const int32_t nStatus = LoadShared(pnStatus);
    if (m_pOutput) m_pOutput->PauseOutput();
    StoreShared(pnStatus, CKwVideoBase::statusOAPause);
    ConsumeTake(pnTake, CKwVideoBase::takePause);
    for (;;) {
        const int32_t nTake = LoadShared(pnTake);
        if (nTake == CKwVideoBase::takeOK || nTake == CKwVideoBase::takeCancel) break;
        if (nTake == CKwVideoBase::takePause) ConsumeTake(pnTake, nTake);
        PumpMessages();
        Sleep(kPollMilliseconds);
    }
    if (m_pOutput) m_pOutput->ResumeOutput();
    StoreShared(pnStatus, nStatus);
    ConsumeTake(pnTake, CKwVideoBase::takeOK);
}

int CKwVideoLayer::CheckPause(int32_t* pnStatus, int32_t* pnTake)
{
    PumpMessages();
    if (LoadShared(pnTake) == CKwVideoBase::takePause) RunPause(pnStatus, pnTake);
    if (LoadShared(pnTake) == CKwVideoBase::takeCancel) {
        StoreShared(pnStatus, CKwVideoBase::statusOAPlay);
        ConsumeTake(pnTake, CKwVideoBase::takeCancel);
        return 2;
    }
    return 0;
}

int CKwVideoLayer::WaitTake(int32_t* pnStatus, int32_t* pnTake)
{
    StoreShared(pnStatus, CKwVideoBase::statusOATake);
    int32_t nTake = 0;
    for (;;) {
        nTake = LoadShared(pnTake);
        if (nTake == CKwVideoBase::takePause) ConsumeTake(pnTake, nTake);
        else if (nTake != CKwVideoBase::takeNone) break;
        PumpMessages();
        Sleep(kPollMilliseconds);
    }
    int nResult = 2;
    if (nTake != CKwVideoBase::takeCancel) {
        for (int64_t i = 0; i < m_nCutDelay; ++i) WaitFrame();
        nResult = 0;
    }
    StoreShared(pnStatus, CKwVideoBase::statusOAPlay);
    ConsumeTake(pnTake, nTake);
    return nResult;
}

int CKwVideoLayer::StepEffectLoop(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake)
{
    AddLogL3(u" CKwVideoLayerVac::StepEffectLoop");
    int bEnd[2] = {0, 0};
    CPT_CG_LAYER__LAYER_INFO* pInfo[2] = {nullptr, nullptr};
    for (int p = 0; p < 2; ++p) {
        const uint32_t nLayer = StepLayer(pStep, p);
        pInfo[p] = ElementOf(nLayer);
        bEnd[p] = nLayer == 0 || m_nPlaneState[p] == StepEndState(pStep, p) || !pInfo[p];
        if (!bEnd[p]) m_nPlaneLayer[p] = nLayer;
    }
    while (!bEnd[0] || !bEnd[1]) {
        int nAction[2] = {take_non, take_non};
        bool bMoves = false;
        for (int p = 0; p < 2; ++p) {
            if (bEnd[p]) continue;
            const CPT_CG_LAYER__LAYER_INFO& e = *pInfo[p];
            const VYR_EVENT_INFO_W* pEvent = EventOf(&e);
            switch (m_nPlaneState[p]) {
            case ps_in_dur: nAction[p] = take_end; break;
            case ps_out_dur:
                nAction[p] = pEvent->OutEffect.Type == 6 && e.OutItemCount() > 0 &&
                                     HasMoreItems(e.pSlideOut, e.OutItemCount(), m_nPlaneTakeCount[p])
                                 ? take_next
                                 : take_end;
                break;
            case ps_act_dur:
                if (pEvent->InEffect.Type == 6 && e.InItemCount() > 0) {
                    if (HasMoreItems(e.pSlideIn, e.InItemCount(), m_nPlaneTakeCount[p])) nAction[p] = take_next;
                    else nAction[p] = e.AnimeCount() > 0 || e.pScroll ? take_stop : take_end;
                } else {
                    nAction[p] = take_stop;
                }
                break;
            case ps_out_end: nAction[p] = take_non; break;
            case ps_clear:
            case ps_in_end:
            case ps_act_end:
            case ps_stay:
                nAction[p] = take_start;
                m_nPlaneTakeCount[p] = 0;
                break;
            default: break;
            }
            if (m_bStandbyShown[p] && m_nPlaneState[p] == ps_clear && nAction[p] == take_start) {
                // The in effect was already shown as the standby picture.
                m_bStandbyShown[p] = 0;
                m_nPlaneState[p] = ps_in_dur;
                nAction[p] = take_non;
                bMoves = true;
            }
            if (nAction[p] != take_non) bMoves = true;
        }
        AddPassLog(bEnd, nAction);
        const int nResult = StepEffect(pStep, pnStatus, pnTake, bEnd[0], bEnd[1], nAction[0], nAction[1], pInfo[0],
                                       pInfo[1], pInfo[0] ? pInfo[0]->pLayerData : nullptr,
                                       pInfo[1] ? pInfo[1]->pLayerData : nullptr);
        if (nResult != 0) return nResult;
        for (int p = 0; p < 2; ++p)
            if (!bEnd[p] && m_nPlaneState[p] == StepEndState(pStep, p)) bEnd[p] = 1;
        // An end value the plane cannot reach from its state would keep
        // the loop on the output thread for ever.
        if (!bMoves) break;
    }
    for (int p = 0; p < 2; ++p) {
        if (m_nPlaneState[p] != ps_out_end) continue;
        m_nPlaneLayer[p] = 0;
        m_nPlaneState[p] = ps_clear;
        m_nPlaneTakeCount[p] = 0;
    }
    return 0;
}

int CKwVideoLayer::StepEffectByTable(CPlaneActions& actions, const VYR_LAYER_STEP_INFO* /*pStep*/, int32_t* pnStatus,
                                     int32_t* pnTake, int bEnd1, int bEnd2, int nAction1, int nAction2)
{
    const int nAction[2] = {nAction1, nAction2};
    const bool bActs[2] = {!bEnd1 && nAction1 != take_non, !bEnd2 && nAction2 != take_non};
    const auto outOf = [this](int p) { return m_nPlaneState[p] == ps_out_dur && LayerHasOutEffect(m_nPlaneLayer[p]); };
    // One plane acting alone, by the transition table.
    const auto act = [&](int p, int bWait) -> int {
        const PLANE_TRANSITION* t = FindTransition(m_nPlaneState[p], nAction[p]);
        if (!t) return 0;
        int nResult = 0;
        switch (t->what) {
        case do_start_in:
        case do_start_action:
        case do_start_out: {
            int32_t nEffect = m_nPlaneEffect[p];
            nResult = actions.Start(p, t->what, bWait, nEffect);
            m_nPlaneEffect[p] = nEffect;
            if (t->what == do_start_out) m_bOutPending[p] = 1;
            break;
        }
        case do_stay: break;
        case do_end: nResult = EndPlane(p, 0, t->state == ps_out_dur ? LayerHasOutEffect(m_nPlaneLayer[p]) : 0,
                                        pnStatus, pnTake);
            break;
        case do_next_items: nResult = actions.PlayNextItems(1 << p); break;
        case do_stop:
            if (!IsPlaneIdle(p)) nResult = WaitPlaneEffects(p + 1, pnStatus, pnTake);
            if (nResult == 0) nResult = EndPlane(p, 1, 0, pnStatus, pnTake);
            break;
        }
        if (nResult != 0) return nResult;
        if (t->bCountTake) ++m_nPlaneTakeCount[p];
        m_nPlaneState[p] = t->next;
        return 0;
    };
    // As for action 1, whatever the state.
    const auto moveOnEnded = [this](int p) {
        m_nPlaneState[p] = m_nPlaneState[p] == ps_in_dur    ? ps_in_end
                           : m_nPlaneState[p] == ps_act_dur ? ps_act_end
                                                            : ps_out_end;
    };
    if (bActs[0] != bActs[1]) return act(bActs[0] ? 0 : 1, 1);
    if (!bActs[0]) return 0;
    const PAIR_RULE* pRule = FindPairRule(nAction1, nAction2);
    if (!pRule) return 0;
    int nResult = 0;
    switch (pRule->what) {
    case pair_start_both: {
        int nStarted = 0;
        for (int p = 0; p < 2 && nResult == 0; ++p) {
            const PLANE_TRANSITION* t = FindTransition(m_nPlaneState[p], take_start);
            if (t && t->what != do_stay) nStarted |= 1 << p;
            nResult = act(p, 0);
        }
        if (nResult == 0 && nStarted) nResult = actions.WaitStarted(nStarted);
        return nResult;
    }
    case pair_end_both: {
        const int nPlanes = (outOf(0) ? 1 : 0) | (outOf(1) ? 2 : 0);
        nResult = EndAllPlanes(0, nPlanes, pnStatus, pnTake);
        if (nResult != 0) return nResult;
        moveOnEnded(0);
        moveOnEnded(1);
        return 0;
    }
    case pair_next_both:
        nResult = actions.PlayNextItems(3);
        if (nResult != 0) return nResult;
        ++m_nPlaneTakeCount[0];
        ++m_nPlaneTakeCount[1];
        return 0;
    case pair_stop_both:
        if (!IsAllIdle()) nResult = WaitPlaneEffects(3, pnStatus, pnTake);
        if (nResult == 0) nResult = EndAllPlanes(1, 0, pnStatus, pnTake);
        if (nResult != 0) return nResult;
        m_nPlaneState[0] = m_nPlaneState[1] = ps_act_end;
        return 0;
    case pair_sequence:
        for (const int p : {pRule->nFirst, pRule->nSecond}) {
            if (p < 0) break;
            if (nAction[p] == take_end) {
                nResult = EndPlane(p, 0, outOf(p) ? 1 : 0, pnStatus, pnTake);
                if (nResult == 0) moveOnEnded(p);
            } else {
                nResult = act(p, 1);
            }
            if (nResult != 0) return nResult;
        }
        return 0;
    }
    return 0;
}

// ---- Waiting for effects ----

int CKwVideoLayer::WaitPlaneEffects(int nWhich, int32_t* pnStatus, int32_t* pnTake)
{
    const uint32_t dwConnect = m_pOutput ? m_pOutput->GetConnectOption() : 0;
    const bool bStay = IsStayToEnd();
    const bool bTake3D = m_pOutput && m_pOutput->GetEnableNextImageLoaded() == 3;
    const bool bAuto = m_pOutput && m_pOutput->GetNextLoadLoop() != 0;
    const int nMotionValue = m_pOutput ? m_pOutput->GetTakeWaitStatus() : CKwVideoBase::statusOAAction;
    const int nPlane = nWhich == 2 ? 1 : 0;
    const bool b3D = nWhich == 3 ? (m_nPlaneEffect[0] == pe_3d || m_nPlaneEffect[1] == pe_3d)
                                 : m_nPlaneEffect[nPlane] == pe_3d;
    const int nGroup = nWhich == 3 ? -1 : m_n3DAssign[nPlane];
    int32_t nStatus = b3D && ((dwConnect >> 16) & 0xF) == 1 ? CKwVideoBase::statusOAPlay
                      : bTake3D                               ? CKwVideoBase::statusOATake
                                                              : CKwVideoBase::statusOAAction;
    StoreShared(pnStatus, nStatus);
    const auto motionState = [&]() {
        if (!m_pOutput) return -1;
        return bTake3D && bStay ? m_pOutput->Get3DMotionStatus2(nGroup) : m_pOutput->Get3DMotionStatus(nGroup);
    };
    bool bWaitedAtTake = false;
    for (;;) {
        const int bIdle = nWhich == 3 ? IsAllIdle() : IsPlaneIdle(nPlane);
        if (bIdle) return 0;
        bool bMotionWaits = false;
        if (b3D) {
            const int nState = motionState();
            if (nState > 1) {
                nStatus = bAuto || !bStay ? CKwVideoBase::statusOATake
                          : bTake3D       ? CKwVideoBase::statusOAAction
                                          : nMotionValue;
                StoreShared(pnStatus, nStatus);
            } else if (nState == 1) {
                nStatus = CKwVideoBase::statusOATake;
                StoreShared(pnStatus, nStatus);
                bMotionWaits = true;
            }
        }
        const int32_t nTake = LoadShared(pnTake);
        if (nTake == CKwVideoBase::takePause) {
            RunPause(pnStatus, pnTake);
        } else if (nTake == CKwVideoBase::takeCancel) {
            StoreShared(pnStatus, CKwVideoBase::statusOAPlay);
            ConsumeTake(pnTake, nTake);
            return 2;
        } else if (nTake == CKwVideoBase::takeOK) {
            for (int64_t i = 0; i < m_nCutDelay; ++i) WaitFrame();
            if (!bMotionWaits) {
                StoreShared(pnStatus, CKwVideoBase::statusOAPlay);
                ConsumeTake(pnTake, nTake);
                return 0;
            }
            if (m_pOutput) m_pOutput->Take3DMotionLocked(nGroup);
            StoreShared(pnStatus, nStatus);
            ConsumeTake(pnTake, nTake);
            const int64_t nError = WaitFrame();
            if (nError != 0) {
                m_nPendingError = nError;
                return 1;
            }
            if (motionState() > 1) return 0;
        } else if (nTake != CKwVideoBase::takeNone) {
            ConsumeTake(pnTake, nTake);
        }
        // A frame per pass, but while a take is awaited only the first:
        // the other passes poll at the take's pace.
        const bool bFrame = nStatus != CKwVideoBase::statusOATake || !bWaitedAtTake;
        if (nStatus == CKwVideoBase::statusOATake) bWaitedAtTake = true;
        if (bFrame) {
            const int64_t nError = WaitFrame();
            if (nError != 0) {
                m_nPendingError = nError;
                return 1;
            }
        } else {
            Sleep(kPollMilliseconds);
        }
        PumpMessages();
    }
}

bool CKwVideoLayer::IsStayToEnd() const
{
    const int nCount = StepCount();
    if (m_nCurrentStep < 0 || m_nCurrentStep >= nCount) return false;
    for (int p = 0; p < 2; ++p) {
        const uint32_t nLayer = StepLayer(&m_layerList.Step[m_nCurrentStep], p);
        if (nLayer == 0) continue;
        if (nLayer == kBlankLayer || nLayer > m_arLayerInfo.size()) return false;
        const VYR_EVENT_INFO_W* pEvent = EventOf(&m_arLayerInfo[nLayer - 1]);
        if (!pEvent || pEvent->OutEffect.Type != 0) return false;
        for (int s = m_nCurrentStep + 1; s < nCount; ++s) {
            const VYR_LAYER_STEP_INFO& step = m_layerList.Step[s];
            const uint32_t nNext = StepLayer(&step, p);
            if (nNext == 0) break;
            if (nNext != nLayer || uint16_t(step.TakeType) == wait_take) return false;
        }
    }
    return true;
}
