#include "system/output/OutputLayerCapto.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/Clock.h"
#include "platform/LocalCalendar.h"
#include "system/base/VyrEventKind.h"
#include "system/base/VyrFiles.h"
#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/SceneAudioCtrl.h"

using namespace ovrin::plumo;
using PlaneStatus = COutputLayerCapto::PlaneStatus;
using StepStatus = COutputLayerCapto::StepStatus;

namespace {

constexpr int kTakeTypeTake = 1;
constexpr int kTakeTypeFromSetUp = 2;
constexpr int kTakeTypeFromStart = 3;
constexpr int kTakeTypeFromTake = 4;

struct StepCodeText {
    const char16_t* pszStart;
    const char16_t* pszEnd;
    PlaneStatus nEnd;
};
// The in and out pairs are exchanged by the end mapping: the end of "in
// start" is the in effect's end, the end of "in during" its middle.
constexpr StepCodeText s_stepCodes[] = {
    {u"0:undefined", u"0:undefined", PlaneStatus::ps_clear},
    {u"1:in start", u"1:in end", PlaneStatus::ps_in_end},
    {u"2:in during", u"2:in during", PlaneStatus::ps_in_dur},
    {u"3:act start", u"3:act end", PlaneStatus::ps_act_dur},
    {u"4:act during", u"4:act during", PlaneStatus::ps_act_end},
    {u"5:stay", u"5:stay", PlaneStatus::ps_stay},
    {u"6:out start", u"6:out end", PlaneStatus::ps_out_end},
    {u"7:out during", u"7:out during", PlaneStatus::ps_out_dur},
};

const StepCodeText* StepCode(int16_t nCode)
{
    return nCode >= 0 && nCode < int16_t(std::size(s_stepCodes)) ? &s_stepCodes[nCode] : nullptr;
}

SYSTEMTIME Now()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t;
}

} // namespace

COutputLayerCapto::COutputLayerCapto(COutputCapto* pOwner)
    : CLogWrite(u"COutputLayerCapto", kLogLayerCaption), m_pOwner(pOwner)
{
}

COutputLayerCapto::~COutputLayerCapto() = default;

// ---- Texts --------------------------------------------------------------

const char16_t* COutputLayerCapto::GetPlaneStatusText(PlaneStatus nStatus)
{
    switch (nStatus) {
    case PlaneStatus::ps_clear: return u"PlaneStatus::ps_clear";
    case PlaneStatus::ps_in_dur: return u"PlaneStatus::ps_in_dur";
    case PlaneStatus::ps_in_end: return u"PlaneStatus::ps_in_end";
    case PlaneStatus::ps_act_dur: return u"PlaneStatus::ps_act_dur";
    case PlaneStatus::ps_act_end: return u"PlaneStatus::ps_act_end";
    case PlaneStatus::ps_stay: return u"PlaneStatus::ps_stay";
    case PlaneStatus::ps_out_dur: return u"PlaneStatus::ps_out_dur";
    case PlaneStatus::ps_out_end: return u"PlaneStatus::ps_out_end";
    }
    return u"";
}

const char16_t* COutputLayerCapto::GetStepStatusText(StepStatus nStatus)
{
    switch (nStatus) {
    case StepStatus::ss_None: return u"StepStatus::ss_None";
    case StepStatus::ss_Take: return u"StepStatus::ss_Take";
    case StepStatus::ss_Wait: return u"StepStatus::ss_Wait";
    }
    return u"";
}

const char16_t* COutputLayerCapto::GetPlaneStartStatusText(int16_t nCode)
{
    const StepCodeText* p = StepCode(nCode);
    return p ? p->pszStart : u"";
}

const char16_t* COutputLayerCapto::GetPlaneEndStatusText(int16_t nCode)
{
    const StepCodeText* p = StepCode(nCode);
    return p ? p->pszEnd : u"";
}

PlaneStatus COutputLayerCapto::ConvertEndPlaneStatus(int16_t nCode)
{
    const StepCodeText* p = StepCode(nCode);
    return p ? p->nEnd : PlaneStatus::ps_clear;
}

void COutputLayerCapto::SetPlaneLayer(int nPlane, int nLayer)
{
    if (nPlane == 0 || nPlane == 1) m_nPlaneLayer[nPlane] = nLayer;
}

void COutputLayerCapto::SetPlaneStatus(int nPlane, PlaneStatus nStatus)
{
    if (nPlane == 0 || nPlane == 1) m_nPlaneStatus[nPlane] = nStatus;
}

CString COutputLayerCapto::GetLayerFName(int16_t nIndex)
{
    CString strName;
    strName.Format(u"Lay%02d", int(nIndex));
    return strName;
}

CString COutputLayerCapto::LayerPath(int16_t nIndex, const char16_t* pszRest) const
{
    CString strPath;
    strPath.Format(u"%s%s%s", m_pOwner->m_strFolder.GetString(), GetLayerFName(nIndex).GetString(), pszRest);
    return strPath;
}

const VYR_LAYER_STEP_INFO* COutputLayerCapto::CurrentStep() const
{
    if (m_nStepIndex < 0 || m_nStepIndex >= m_LayerInfo.LayerStepSize || m_nStepIndex >= VYR_LAYER_STEP_MAX)
        return nullptr;
    return &m_LayerInfo.Step[m_nStepIndex];
}

int COutputLayerCapto::LoadedIndex(int16_t nLayer) const
{
    return nLayer >= 1 && nLayer <= m_LayerInfo.LayerCount && nLayer <= kMaxLayers ? nLayer - 1 : -1;
}

// ---- Loading ------------------------------------------------------------

int64_t COutputLayerCapto::LoadLayerInfo()
{
    AddFuncLog(u"LoadLayerInfo()");
    CString strPath;
    strPath.Format(u"%s%s%s", m_pOwner->m_strFolder.GetString(), u"CptEvLay", u".lay");
    if (!CVyrFiles::LoadLayerInfo(strPath.GetString(), &m_LayerInfo)) return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    // The reader keeps both counts inside the step table; a stored count
    // outside 1 to 100 still marks a broken file, so the stored values are
    // what is judged.
    int16_t nCounts[2] = {m_LayerInfo.LayerStepSize, m_LayerInfo.LayerCount};
    CFile file;
    if (CVyrFiles::FileOpenR(&file, strPath.GetString())) {
        int16_t nStored[2] = {};
        if (file.Seek(offsetof(VYR_LAYER_INFO, LayerStepSize), CFile::begin) ==
                offsetof(VYR_LAYER_INFO, LayerStepSize) &&
            CVyrFiles::FileRead(&file, nStored, sizeof(nStored)) == sizeof(nStored)) {
            nCounts[0] = nStored[0];
            nCounts[1] = nStored[1];
        }
        CVyrFiles::FileClose(&file);
    }
    for (const int16_t n : nCounts)
        if (n < 1 || n > VYR_LAYER_STEP_MAX) return ERROR_OUTCTRL_INVALID_VALUE;
    return SUCCESS;
}

int64_t COutputLayerCapto::LoadLayerEventInfo(int16_t nIndex)
{
    AddFuncLogFormat(u"LoadLayerEventInfo(%d)", int(nIndex));
    if (!CVyrFiles::LoadEventInfo(LayerPath(nIndex, u".DAT").GetString(), &m_EventInfo[nIndex]))
        return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    return SUCCESS;
}

int64_t COutputLayerCapto::LoadLayer(int16_t nIndex)
{
    AddFuncLogFormat(u"LoadLayer(%d)", int(nIndex));
    int64_t nResult = LoadLayerEventInfo(nIndex);
    if (nResult != SUCCESS) return nResult;
    auto nType = static_cast<CaptoType>(COutputCapto::GetCaptoType(&m_EventInfo[nIndex]));
    COutputCapto::CorrectEffectInfo(nType, m_EventInfo[nIndex]);
    switch (nType) {
    case CaptoType::Image: nResult = LoadImageLayer(nIndex); break;
    case CaptoType::Scroll: nResult = LoadScrollLayer(nIndex); break;
    case CaptoType::Zoom: nResult = LoadZoomLayer(nIndex); break;
    case CaptoType::Anime: nResult = LoadAnimeLayer(nIndex); break;
    case CaptoType::Movie: nResult = LoadMovieLayer(nIndex); break;
    case CaptoType::Scene3D: nResult = Load3DLayer(nIndex); break;
    // Layer and composite captions cannot be nested.
    default: return UNIMPLEMENTED;
    }
    if (nResult != SUCCESS) return nResult;
    m_nCaptoType[nIndex] = static_cast<int32_t>(nType);
    if (m_pOwner->m_pCommon != nullptr) m_pOwner->m_pCommon->SwapCurrentScene(nIndex + 4);
    return SUCCESS;
}

int64_t COutputLayerCapto::LoadLayerImage(int16_t nIndex, CKWFrameBuffer* pBuffer)
{
    AddFuncLogFormat(u"LoadLayerImage(%d,%p)", int(nIndex), static_cast<const void*>(pBuffer));
    const CString strPath = LayerPath(nIndex, VyrStillImageSuffix(m_pOwner->m_event.SizeCode));
    return m_pOwner->LoadResizeImageFile(strPath.GetString(), pBuffer);
}

int64_t COutputLayerCapto::LoadLayerAnimeImage(int16_t nIndex, CKWFrameBuffer* pBuffer)
{
    AddFuncLogFormat(u"LoadLayerAnimeImage(%d, %p)", int(nIndex), static_cast<const void*>(pBuffer));
    return m_pOwner->LoadResizeImageFile(LayerPath(nIndex, u"-Anime.tga").GetString(), pBuffer);
}

int64_t COutputLayerCapto::LoadSlideInfo(int16_t nIndex)
{
    AddFuncLogFormat(u"LoadSlideInfo(%d)", int(nIndex));
    constexpr int kSlide = 6;
    const VYR_EVENT_INFO& event = m_EventInfo[nIndex];
    if (event.InEffect.Type == kSlide) {
        int nCount = 0;
        const int64_t nResult =
            m_pOwner->LoadSlideInfo(LayerPath(nIndex, u"In.SLD").GetString(), m_InSlide[nIndex], nCount);
        m_nInSlideCount[nIndex] = nCount;
        if (nResult != SUCCESS) return nResult;
    }
    if (event.OutEffect.Type == kSlide) {
        int nCount = 0;
        const int64_t nResult =
            m_pOwner->LoadSlideInfo(LayerPath(nIndex, u"Out.SLD").GetString(), m_OutSlide[nIndex], nCount);
        m_nOutSlideCount[nIndex] = nCount;
        return nResult;
    }
    return SUCCESS;
}

int64_t COutputLayerCapto::LoadImageLayer(int16_t nIndex)
{
    AddFuncLogFormat(u"LoadImageLayer(%d)", int(nIndex));
    const int64_t nResult = LoadLayerImage(nIndex, &m_fbLayer[nIndex]);
    return nResult != SUCCESS ? nResult : LoadSlideInfo(nIndex);
}

bool COutputLayerCapto::CheckSkipIn(int16_t nLayer, int16_t nEndCode) const
{
    if (IsBlankLayer(nLayer)) return true;
    if (nEndCode == 1 || nEndCode == 2) return false;
    const int nIndex = LoadedIndex(nLayer);
    if (nIndex < 0) return false;
    const auto nType = static_cast<CaptoType>(m_nCaptoType[nIndex]);
    return nType == CaptoType::Movie || nType == CaptoType::Scene3D;
}

int64_t COutputLayerCapto::Load()
{
    AddFuncLog(u"Load");
    // The sets of the captions before go once no scene can show them.
    StopSceneTimers();
    m_sceneTimers.NewLayerCaption();
    m_bStarted = false;
    int64_t nResult = LoadLayerInfo();
    if (nResult != SUCCESS) return nResult;
    for (int16_t i = 0; i < m_LayerInfo.LayerCount; ++i) {
        nResult = LoadLayer(i);
        if (nResult != SUCCESS) return nResult;
    }
    for (CKWFrameBuffer& fb : m_fbPlane) {
        fb.DeleteFrameBuffer();
        fb.CreateFrameBuffer(m_pOwner->m_nOutputWidth, m_pOwner->m_nOutputHeight, 1);
    }
    if (m_pOwner->m_bNextDrawnCarry) UpdateNextImage(0);
    m_pOwner->StartMakeScene();
    m_pOwner->EndMakeScene();
    if (CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl) {
        pScene->SwapCurrentScene(0);
        pScene->RemoveMesh3DScene();
        pScene->AdjustLongrollSpeed(1.0f);
    }
    // A first step whose planes both start past their in effect (a movie
    // or 3D layer beyond its in effect, or a blank plane) shows them at
    // once, without playing an in effect.
    const VYR_LAYER_STEP_INFO& first = m_LayerInfo.Step[0];
    if (CheckSkipIn(first.Plane1LayerNo, first.Plane1EndState) &&
        CheckSkipIn(first.Plane2LayerNo, first.Plane2EndState)) {
        const int16_t nLayers[2] = {first.Plane1LayerNo, first.Plane2LayerNo};
        for (int p = 0; p < 2; ++p) {
            if (IsBlankLayer(nLayers[p])) continue;
            m_nPlaneLayer[p] = nLayers[p];
            m_nPlaneStatus[p] = PlaneStatus::ps_in_end;
        }
    }
    m_bStarted = false;
    m_nStepIndex = 0;
    if (m_pOwner->m_pSceneCtrl != nullptr) m_pOwner->m_pSceneCtrl->Pause3DMotion(-1);
    return SUCCESS;
}

// ---- Stepping -----------------------------------------------------------

bool COutputLayerCapto::IsEndStepPlane(PlaneStatus nStatus, int16_t nLayer, int16_t nEndCode)
{
    return IsBlankLayer(nLayer) || nStatus == ConvertEndPlaneStatus(nEndCode);
}

bool COutputLayerCapto::GetNextPlaneStatus(PlaneStatus nCurrent, PlaneStatus nEnd, PlaneStatus& nNext)
{
    if (nCurrent > nEnd) return false;
    if (nCurrent == nEnd || nCurrent >= PlaneStatus::ps_out_end)
        nNext = PlaneStatus::ps_clear;
    else
        nNext = static_cast<PlaneStatus>(static_cast<int32_t>(nCurrent) + 1);
    return true;
}

bool COutputLayerCapto::IsStep(PlaneStatus nStatus, PlayStatus nPlay, bool bOld)
{
    switch (nStatus) {
    case PlaneStatus::ps_clear: return false;
    case PlaneStatus::ps_in_dur:
    case PlaneStatus::ps_out_dur: return nPlay != PlayStatus::Effect && nPlay != PlayStatus::Take;
    case PlaneStatus::ps_act_dur:
        if (nPlay == PlayStatus::Action) return bOld;
        return nPlay != PlayStatus::Take;
    default: return true;
    }
}

PlayStatus COutputLayerCapto::StepPlane(int nPlane)
{
    const int32_t nScene = m_nSceneID[nPlane];
    if (nScene < 0) return PlayStatus::Wait;
    CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl;
    if (pScene != nullptr) {
        if (!pScene->CheckLastTake(nScene)) return PlayStatus::Take;
        // An endlessly repeating take runs until a take ends it.
        if (pScene->CheckInfTake(nScene, 1)) return PlayStatus::Action;
        if (pScene->CheckEnd3DMotion(nScene) && pScene->CheckStillEnd3DMotion(nScene)) return PlayStatus::Wait;
    }
    const PlaneStatus nStatus = m_nPlaneStatus[nPlane];
    if (nStatus == PlaneStatus::ps_in_dur || nStatus == PlaneStatus::ps_out_dur) return PlayStatus::Take;
    return PlayStatus::Action;
}

bool COutputLayerCapto::PlaneMotionRuns(int nPlane, int16_t nLayer) const
{
    const int32_t nScene = m_nSceneID[nPlane];
    CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl;
    if (IsBlankLayer(nLayer) || nScene < 0 || pScene == nullptr) return false;
    // A take still to come, or an endlessly repeating motion, never runs
    // out by itself: the caption comes to rest at once, as before.
    if (!pScene->CheckLastTake(nScene) || pScene->CheckInfTake(nScene, 0)) return false;
    // A looping texture (a timer's pages) never ends, but the motions
    // around it do: the plane runs until theirs have.
    if (pScene->CheckInfTake(nScene, 1)) return !pScene->CheckEnd3DMotion(nScene);
    return !(pScene->CheckEnd3DMotion(nScene) && pScene->CheckStillEnd3DMotion(nScene));
}

PlayStatus COutputLayerCapto::Step()
{
    if (m_nStepIndex < 0) return PlayStatus::Clear;
    // Each pass below either answers or moves a plane one status on
    // towards its end status (or the caption one step on), so the loop
    // ends. Should a pass of both planes change nothing twice with no
    // progress between, Effect is answered rather than spin.
    int nIdlePasses = 0;
    for (;;) {
        if (m_nStepIndex >= m_LayerInfo.LayerStepSize) return PlayStatus::Wait;
        m_bStarted = true;
        const bool bOld = m_bRepeatFinished;
        m_bRepeatFinished = false;
        bool bPlay = false;
        switch (m_nStepStatus) {
        case StepStatus::ss_Take: return PlayStatus::Take;
        case StepStatus::ss_Wait:
            if (CheckTime()) return PlayStatus::Effect;
            m_nStepStatus = StepStatus::ss_None;
            bPlay = true;
            break;
        case StepStatus::ss_None: break;
        default: return PlayStatus::Error;
        }
        const VYR_LAYER_STEP_INFO* pStep = CurrentStep();
        if (!bPlay && IsEndStepPlane(m_nPlaneStatus[0], pStep->Plane1LayerNo, pStep->Plane1EndState) &&
            IsEndStepPlane(m_nPlaneStatus[1], pStep->Plane2LayerNo, pStep->Plane2EndState)) {
            // The end of the last step pauses every motion, so a plane
            // whose motion only began in it (a 3D layer's own entrance,
            // brought in at its act step) plays that motion out first.
            const bool bLast = m_nStepIndex + 1 >= m_LayerInfo.LayerStepSize;
            if (bLast && (PlaneMotionRuns(0, pStep->Plane1LayerNo) || PlaneMotionRuns(1, pStep->Plane2LayerNo)))
                return PlayStatus::Action;
            if (++m_nStepIndex >= m_LayerInfo.LayerStepSize) return PlayStatus::Wait;
            nIdlePasses = 0;
            LayerComp();
            PlayStepTake();
            switch (m_nStepStatus) {
            case StepStatus::ss_None: bPlay = true; break;
            case StepStatus::ss_Take: return PlayStatus::Take;
            case StepStatus::ss_Wait: return PlayStatus::Effect;
            default: return PlayStatus::Error;
            }
        }
        if (!bPlay) {
            const PlayStatus a = StepPlane(0), b = StepPlane(1);
            const bool bStepA = IsStep(m_nPlaneStatus[0], a, bOld);
            const bool bStepB = IsStep(m_nPlaneStatus[1], b, bOld);
            if (bStepA || bStepB) {
                if (PlayStep(bStepA, bStepB) != SUCCESS) return PlayStatus::Effect;
                nIdlePasses = 0;
                continue;
            }
            const auto either = [&](PlayStatus n) { return a == n || b == n; };
            if (either(PlayStatus::Error)) return PlayStatus::Error;
            if (either(PlayStatus::Take)) return PlayStatus::Take;
            if (either(PlayStatus::Effect)) return PlayStatus::Effect;
            if (either(PlayStatus::Action) && !bOld) return PlayStatus::Action;
        }
        const int nIndex = m_nStepIndex;
        const PlaneStatus nA = m_nPlaneStatus[0], nB = m_nPlaneStatus[1];
        const int32_t nLayerA = m_nPlaneLayer[0], nLayerB = m_nPlaneLayer[1];
        PlayStep(true, true);
        const bool bIdle = nIndex == m_nStepIndex && nA == m_nPlaneStatus[0] && nB == m_nPlaneStatus[1] &&
                           nLayerA == m_nPlaneLayer[0] && nLayerB == m_nPlaneLayer[1];
        nIdlePasses = bIdle ? nIdlePasses + 1 : 0;
        if (nIdlePasses >= 2) return PlayStatus::Effect;
    }
}

// ---- Advancing the planes -----------------------------------------------

int64_t COutputLayerCapto::PlayStep(bool bStepA, bool bStepB)
{
    const VYR_LAYER_STEP_INFO* pStep = CurrentStep();
    if (pStep == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    PlaneStatus nNew[2] = {PlaneStatus::ps_clear, PlaneStatus::ps_clear};
    const bool bStep[2] = {bStepA, bStepB};
    const int16_t nLayers[2] = {pStep->Plane1LayerNo, pStep->Plane2LayerNo};
    const int16_t nEnds[2] = {pStep->Plane1EndState, pStep->Plane2EndState};
    for (int p = 0; p < 2; ++p) {
        if (!bStep[p] || IsBlankLayer(nLayers[p])) continue;
        // A new layer starts its life cycle from the beginning.
        const PlaneStatus nCurrent = nLayers[p] == m_nPlaneLayer[p] ? m_nPlaneStatus[p] : PlaneStatus::ps_clear;
        m_nPlaneLayer[p] = nLayers[p];
        if (!GetNextPlaneStatus(nCurrent, ConvertEndPlaneStatus(nEnds[p]), nNew[p]))
            return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    if (nNew[0] == PlaneStatus::ps_clear && nNew[1] == PlaneStatus::ps_clear) return ERROR_OUTCTRL_INTERNAL_ERROR;

    CPlumo3D_Common* pCommon = m_pOwner->m_pCommon;
    CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl;
    bool bNoScene[2] = {true, true};
    for (int p = 0; p < 2; ++p) {
        if (nNew[p] == PlaneStatus::ps_clear) continue;
        PlayStepStatePlane(p == 0, nNew[p], bNoScene[p]);
        if (!bNoScene[p] && pCommon != nullptr) pCommon->SwapCurrentScene(2 + p);
    }
    const auto finishMesh = [pScene] {
        if (pScene == nullptr) return;
        pScene->MakeMesh3DScene();
        pScene->SwapCurrentScene(0);
        pScene->RemoveMesh3DScene();
    };
    if (!bNoScene[0] && !bNoScene[1]) {
        int nMovieId = 0;
        if (pCommon != nullptr) {
            pCommon->SwapCurrentScene(3);
            nMovieId = pCommon->GetMaxID_MoviePlayer();
            pCommon->SwapCurrentScene(3);
            pCommon->MakeNewScene();
            m_nSceneID[0] = pCommon->AttachScene_CurrentFromTemp(2, -1, 0, 0, 1);
            // Plane B's movie players must not reuse plane A's ids.
            pCommon->ReassignID_MoviePlayer(nMovieId);
            m_nSceneID[1] = pCommon->AttachScene_CurrentFromTemp(3, -1, 1, 0, 1);
        }
        finishMesh();
        if (m_bStarted && pScene != nullptr) pScene->Play3DMotion(-1);
    } else if (!bNoScene[0] || !bNoScene[1]) {
        const int p = bNoScene[0] ? 1 : 0;
        if (m_nSceneID[1 - p] == -1) {
            if (pCommon != nullptr) {
                pCommon->MakeNewScene();
                m_nSceneID[p] = pCommon->AttachScene_CurrentFromTemp(2 + p, -1, p, 0, 1);
            }
            finishMesh();
        } else {
            // Only this plane's scene is exchanged while the other plane
            // keeps playing; its sounds must not start or stop meanwhile.
            CSceneAudioCtrl* pAudio = m_pOwner->m_pSceneAudio;
            if (pAudio != nullptr) pAudio->SetSkip(true);
            if (m_pOwner->m_pMain != nullptr) m_pOwner->m_pMain->ResetIDTexLoad();
            if (pScene != nullptr)
                m_nSceneID[p] = pScene->DetachAttachScene(2 + p, p, -1, m_nSceneID[p] == -1 ? 9999 : m_nSceneID[p], 0);
            if (pAudio != nullptr) pAudio->SetSkip(false);
        }
        if (m_bStarted && pScene != nullptr) pScene->Play3DMotion(m_nSceneID[p]);
    }
    for (int p = 0; p < 2; ++p)
        if (!bNoScene[p]) PlaneSceneShown(p, LoadedIndex(nLayers[p]), nNew[p]);
    m_nStepStatus = StepStatus::ss_None;
    return SUCCESS;
}

int64_t COutputLayerCapto::PlayStepStatePlane(bool bPlaneA, PlaneStatus nStatus, bool& bNoScene)
{
    AddFuncLogFormat(u"PlayStepStatePlane(%s, %s, %s)", GetBooleanText(bPlaneA), GetPlaneStatusText(nStatus),
                     GetBooleanText(bNoScene));
    const int nPlane = bPlaneA ? 0 : 1;
    m_nPlaneStatus[nPlane] = nStatus;
    const VYR_LAYER_STEP_INFO* pStep = CurrentStep();
    if (pStep == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const int nIndex = LoadedIndex(bPlaneA ? pStep->Plane1LayerNo : pStep->Plane2LayerNo);
    if (nIndex < 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    bNoScene = false;
    switch (nStatus) {
    case PlaneStatus::ps_in_dur: return MakeInScene(nPlane, nIndex, bNoScene);
    case PlaneStatus::ps_act_dur: return MakeActScene(nPlane, nIndex, bNoScene);
    case PlaneStatus::ps_act_end: return MakeStayScene(nPlane, nIndex, bNoScene);
    case PlaneStatus::ps_out_dur: return MakeOutScene(nPlane, nIndex, bNoScene);
    case PlaneStatus::ps_out_end:
        // After an out effect the plane is left empty. The out effect's
        // scene borrowed the plane's picture: it goes first.
        if (m_EventInfo[nIndex].OutEffect.Type != 0) {
            m_pOwner->StartMakeScene();
            const int64_t nResult = m_pOwner->EndMakeScene();
            m_fbPlane[nPlane].Clear();
            return nResult;
        }
        bNoScene = true;
        return SUCCESS;
    case PlaneStatus::ps_clear:
    case PlaneStatus::ps_in_end:
    case PlaneStatus::ps_stay: bNoScene = true; return SUCCESS;
    }
    return UNIMPLEMENTED;
}

// ---- Waiting for the end of a step --------------------------------------

int COutputLayerCapto::GetStepTime(const VYR_LAYER_STEP_INFO& step) const
{
    if (m_LayerInfo.LayerWaitType != 0) return int(step.TakeWait) * 1000 / 30;
    return int(step.TakeWait) * 100;
}

SYSTEMTIME COutputLayerCapto::AppendTime(const SYSTEMTIME& time, int nMilliseconds)
{
    return KwAddLocalMilliseconds(time, nMilliseconds);
}

bool COutputLayerCapto::CheckTime() const
{
    const SYSTEMTIME now = Now();
    const WORD target[] = {m_TargetTime.wYear, m_TargetTime.wMonth,  m_TargetTime.wDay,
                           m_TargetTime.wHour, m_TargetTime.wMinute, m_TargetTime.wSecond};
    const WORD current[] = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    for (size_t i = 0; i < std::size(target); ++i) {
        if (target[i] < current[i]) return false;
        if (target[i] > current[i]) return true;
    }
    return m_TargetTime.wMilliseconds >= now.wMilliseconds;
}

void COutputLayerCapto::PlayStepTake()
{
    AddFuncLog(u"PlayStepTake()");
    const VYR_LAYER_STEP_INFO* pStep = CurrentStep();
    if (pStep == nullptr) return;
    const SYSTEMTIME now = Now();
    if (m_nStepIndex == 0) m_StartTime = m_TakeTime = now;
    SYSTEMTIME base{};
    switch (pStep->TakeType) {
    case kTakeTypeTake: m_nStepStatus = StepStatus::ss_Take; return;
    case kTakeTypeFromSetUp: base = now; break;
    case kTakeTypeFromStart: base = m_StartTime; break;
    case kTakeTypeFromTake: base = m_TakeTime; break;
    default: return;
    }
    m_TargetTime = AppendTime(base, GetStepTime(*pStep));
    m_nStepStatus = StepStatus::ss_Wait;
}

// ---- Take, play and clear -----------------------------------------------

COutputLayerCapto::PlayStatus COutputLayerCapto::Take(int nTake)
{
    AddFuncLogFormat(u"Take(%d)", nTake);
    switch (m_nStepStatus) {
    case StepStatus::ss_Take:
        if (m_bStarted)
            m_TakeTime = Now();
        else
            PlayStepTake();
        PlayStep(true, true);
        if (m_pOwner->m_bNextDrawnCarry && m_nStepIndex + 1 < m_LayerInfo.LayerStepSize)
            UpdateNextImage(m_nStepIndex + 1);
        break;
    case StepStatus::ss_None:
        if (CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl) {
            // Every motion at its last take: the take ends a repetition.
            if (pScene->CheckLastTake(-1)) {
                m_bRepeatFinished = true;
                return Step();
            }
            pScene->Take3DMotion(-1);
        }
        break;
    // A take never shortens a wait.
    default: return Step();
    }
    if (m_pOwner->m_nTake > 0) {
        --m_pOwner->m_nTake;
        m_pOwner->MakeNextImageTake();
    }
    return Step();
}

void COutputLayerCapto::Play(bool bStartMotion, CKWFrameBuffer* pPrevious)
{
    AddFuncLogFormat(u"Play(%s)", GetBooleanText(bStartMotion));
    const VYR_LAYER_STEP_INFO& first = m_LayerInfo.Step[0];
    if (pPrevious != nullptr && pPrevious->GetBufferByte() != nullptr) {
        CKWFrameBuffer* pPlane = !IsBlankLayer(first.Plane2LayerNo)   ? &m_fbPlane[1]
                                 : !IsBlankLayer(first.Plane1LayerNo) ? &m_fbPlane[0]
                                                                      : nullptr;
        if (pPlane != nullptr)
            pPlane->FbCopy(pPrevious, 0, 0, LONG(pPrevious->GetWidth()), LONG(pPrevious->GetHeight()), 0, 0, 0);
    }
    PlayStep(true, true);
    CPlumo3D_SceneCtrl* pScene = m_pOwner->m_pSceneCtrl;
    {
        // The render thread draws the attached scenes.
        CPlumo3DRenderLock lock(m_pOwner->m_pMain);
        if (pScene != nullptr) pScene->Disp(1);
        if (m_pOwner->m_pRenderCtrl != nullptr) m_pOwner->m_pRenderCtrl->AttachScene(pScene, 0);
    }
    if (bStartMotion) {
        if (pScene != nullptr) pScene->Play3DMotion(-1);
        m_bStarted = true;
        PlayStepTake();
    }
    if (m_pOwner->m_bNextDrawnCarry) {
        UpdateNextImage(1);
        m_pOwner->MakeNextImageTake();
    }
}

void COutputLayerCapto::UpdateNextImage(int nStep)
{
    if (nStep < 0 || nStep >= m_LayerInfo.LayerStepSize || nStep >= VYR_LAYER_STEP_MAX) return;
    const VYR_LAYER_STEP_INFO& step = m_LayerInfo.Step[nStep];
    const int16_t nLayer = !IsBlankLayer(step.Plane2LayerNo) ? step.Plane2LayerNo : step.Plane1LayerNo;
    const int nIndex = IsBlankLayer(nLayer) ? -1 : LoadedIndex(nLayer);
    if (nIndex < 0) return;
    m_pOwner->m_pNextImage = m_fbAnime[nIndex].GetBufferByte() != nullptr ? &m_fbAnime[nIndex] : &m_fbLayer[nIndex];
}

int64_t COutputLayerCapto::Clear()
{
    AddFuncLog(u"Clear");
    StopSceneTimers();
    std::memset(&m_LayerInfo, 0, sizeof(m_LayerInfo));
    std::memset(m_EventInfo, 0, sizeof(m_EventInfo));
    std::memset(m_nCaptoType, 0, sizeof(m_nCaptoType));
    std::memset(m_nScrollFlag, 0, sizeof(m_nScrollFlag));
    std::memset(m_InSlide, 0, sizeof(m_InSlide));
    std::memset(m_nInSlideCount, 0, sizeof(m_nInSlideCount));
    std::memset(m_OutSlide, 0, sizeof(m_OutSlide));
    std::memset(m_nOutSlideCount, 0, sizeof(m_nOutSlideCount));
    for (int i = 0; i < kMaxLayers; ++i) {
        m_fbLayer[i].DeleteFrameBuffer();
        m_fbAnime[i].DeleteFrameBuffer();
    }
    m_nStepStatus = StepStatus::ss_None;
    m_nStepIndex = -1;
    for (int p = 0; p < 2; ++p) {
        m_nPlaneLayer[p] = 0;
        m_nPlaneStatus[p] = PlaneStatus::ps_clear;
        m_nSceneID[p] = -1;
        m_fbPlane[p].DeleteFrameBuffer();
    }
    return UNIMPLEMENTED;
}
