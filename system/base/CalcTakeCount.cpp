#include "system/base/CalcTakeCount.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/WinPath.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

constexpr int kSlideCapacity = 128;
constexpr int kAnimeCapacity = 128;
constexpr int kEffectSlide = 6;
constexpr int kInEffectLayer = 12;
constexpr int kChannelCurrent = -1;
// A scene whose motion never ends, or a layer step whose end state is never
// reached, would otherwise be stepped forever.
constexpr int kStepLimit = 100000;

CString MainFileExt(const VYR_EVENT_INFO_W& info)
{
    CString strExt;
    kw::SplitPath(VyrFieldText(info.FileName, 40), nullptr, nullptr, nullptr, &strExt);
    return strExt;
}

bool ExtIs(const CString& strExt, const char16_t* pszExt) { return strExt.CompareNoCase(pszExt) == 0; }

CString LayerName(int nIndex)
{
    CString str;
    str.Format(u"Lay%02d", nIndex);
    return str;
}

int PlaneLayer(const VYR_LAYER_STEP_INFO& s, int nPlane) { return nPlane == 0 ? s.Plane1LayerNo : s.Plane2LayerNo; }
int PlaneStart(const VYR_LAYER_STEP_INFO& s, int nPlane) { return nPlane == 0 ? s.Plane1StartState : s.Plane2StartState; }
int PlaneEnd(const VYR_LAYER_STEP_INFO& s, int nPlane) { return nPlane == 0 ? s.Plane1EndState : s.Plane2EndState; }

// Pauses and empties the renderer, as before loading and before release.
void Clear3D(CLumora3DRender* pRender)
{
    pRender->Pause3DMotion(kChannelCurrent);
    pRender->Pause();
    pRender->Remove3DScene(1);
}

} // namespace

int CCalcTakeCount::GetAfterTake(int nCount) { return nCount > 0 ? nCount - 1 : nCount; }

int CCalcTakeCount::CalcSlideTakeCount(CString strFolder, CString strName, int bIn)
{
    std::vector<VYR_SLIDE_INFO> slides(kSlideCapacity);
    int nCount = kSlideCapacity;
    if (CVyrFiles::LoadSlideInfo(strFolder + strName + u".SLD", slides.data(), nCount) && nCount > 0) {
        int nTakes = 1;
        for (int i = 1; i < nCount; ++i)
            if (slides[i - 1].ExternalCtrl == 1) ++nTakes;
        return nTakes;
    }
    return bIn ? 0 : 1;
}

int CCalcTakeCount::CalcAnimeTakeCount(CString strFolder, CString strName)
{
    std::vector<VYR_ANIME_INFO_W> animes(kAnimeCapacity);
    int nCount = kAnimeCapacity;
    if (!CVyrFiles::LoadAnimeInfo(strFolder + strName + u".AND", animes.data(), nCount)) return 0;
    for (int i = 0; i < nCount; ++i)
        if (animes[i].LoopCnt == 0) return 2;
    return 1;
}

int CCalcTakeCount::CalcMovieTakeCount(CString strFolder, CString strName)
{
    VYR_MOVIE_INFO_W movie {};
    if (!CVyrFiles::LoadMovieInfo(strFolder + strName + u".LIK", &movie)) return 0;
    return movie.MovieLoopCnt == 0 ? 2 : 1;
}

int CCalcTakeCount::Calc3DTakeCount(CString strFolder, CString strName)
{
    RenderCreateInfo param {};
    param.hMainWnd = nullptr; // the system library has no main window of its own
    param.aspect = 1.7777778f;
    param.vramLimiter = 248832000;
    CLumora3DRender* pRender = CreateLumora3DRender(&param);
    if (!pRender) return 0;

    pRender->SetMode_RequestDraw(1);
    if (!pRender->Init()) {
        ReleaseLumora3DRender(pRender);
        return 0;
    }
    pRender->SetMode_RequestStep(1);
    pRender->SetMode_RequestDraw(1);
    Clear3D(pRender);
    const CString strPath = strFolder + strName + u".lm3d";
    if (!pRender->Load3DScene(strPath)) {
        ReleaseLumora3DRender(pRender);
        return 0;
    }
    pRender->Play3DMotion(kChannelCurrent);
    pRender->Play();
    int nTakes = 1;
    bool bEnded = false;
    for (int nStep = 0; nStep < kStepLimit; ++nStep) {
        const int bTakeEnd = pRender->CheckEnd3DMotion(kChannelCurrent);
        const int bSceneEnd = pRender->CheckEnd3DSceneMotion(kChannelCurrent);
        const int bStill = pRender->CheckStillEnd3DMotion(kChannelCurrent);
        if (bTakeEnd) {
            if (bSceneEnd) {
                if (!bStill) ++nTakes;
                bEnded = true;
                break;
            }
            pRender->Take3DMotion(kChannelCurrent);
            ++nTakes;
        }
        pRender->StepMotionFrame(1);
    }
    Clear3D(pRender);
    ReleaseLumora3DRender(pRender);
    if (!bEnded) {
        CString strMsg;
        strMsg.Format(u"Calc3DTakeCount( %s ): motion did not end within %d frames", strPath.GetString(), kStepLimit);
        CVyrLog::AddGlobalLog(2, 0, u"CCalcTakeCount", strMsg, 1);
        return 0;
    }
    return nTakes;
}

int CCalcTakeCount::CalcLayerTakeCount(CString strFolder)
{
    auto pLayer = std::make_unique<CCalcTakeCountLayer>();
    if (!pLayer->LoadFiles(strFolder)) return 0;
    return pLayer->TopStart();
}

int CCalcTakeCount::CalcActionTakeCount(CString strFolder, CString strName, CString strExt)
{
    if (ExtIs(strExt, u".SCD") || ExtIs(strExt, u".ZOOM")) return 1;
    if (ExtIs(strExt, u".AND")) return CalcAnimeTakeCount(strFolder, strName);
    if (ExtIs(strExt, u".LIK")) return CalcMovieTakeCount(strFolder, strName);
    if (ExtIs(strExt, u".lay")) return CalcLayerTakeCount(strFolder);
    if (ExtIs(strExt, u".lm3d")) return Calc3DTakeCount(strFolder, strName);
    return 0;
}

int CCalcTakeCount::CalcEventInfoTakeCount(const VYR_EVENT_INFO_W* pInfo, int bAdjust, int bReadFiles,
                                           const char16_t* pszPath, int& nInCount, int& nOutCount)
{
    if (!pInfo) return 0;
    const int nInType = pInfo->InEffect.Type;
    const int nOutType = pInfo->OutEffect.Type;
    CString strExt = MainFileExt(*pInfo);
    CString strFolder, strName;
    if (bReadFiles && pszPath && *pszPath) {
        CString strDrive, strDir;
        kw::SplitPath(pszPath, &strDrive, &strDir, &strName, nullptr);
        strFolder = strDrive + strDir;
    }
    if (ExtIs(strExt, u".lay") && nInType != kInEffectLayer) strExt = u".TGA";

    int nTakes = 0;
    if (!ExtIs(strExt, u".TGA")) {
        if (bReadFiles) {
            nInCount = CalcActionTakeCount(strFolder, strName, strExt);
            nTakes = nInCount;
        } else {
            nTakes = pInfo->TakeCount;
        }
    } else {
        switch (nInType) {
        case 2: case 3: case 4: case 5: case 7: case 8: case 12:
            nTakes = 1;
            break;
        case kEffectSlide:
            if (bReadFiles) {
                nInCount = CalcSlideTakeCount(strFolder, u"CptEvIn", 1);
                nTakes = nInCount;
            } else {
                nTakes = pInfo->TakeCount;
            }
            break;
        default:
            nTakes = 0;
            break;
        }
    }

    if (bAdjust) {
        const int nDirectPlay = pInfo->DirectPlay;
        if (nDirectPlay == 1) {
            if (nTakes == 0) nTakes = 1;
        } else if (nDirectPlay != 2) {
            if (nTakes > 0) --nTakes;
        }
    }

    if (nOutType == 0) return nTakes;
    if (nOutType == kEffectSlide) {
        if (bReadFiles) {
            nOutCount = CalcSlideTakeCount(strFolder, u"CptEvOut", 0);
            return nTakes + nOutCount;
        }
        return nTakes + pInfo->OutTakeCount;
    }
    return nTakes + 1;
}

// ---------------------------------------------------------------------------

CCalcTakeCountLayer::CCalcTakeCountLayer() : m_LayerInfo {}, m_nState {}, m_nLayerNo {}, m_nStepCount {} {}

CCalcTakeCountLayer::~CCalcTakeCountLayer() = default;

int CCalcTakeCountLayer::LoadFiles(CString strFolder)
{
    std::memset(&m_LayerInfo, 0, sizeof(m_LayerInfo));
    m_arrLayer.clear();
    if (!CVyrFiles::LoadLayerInfo(strFolder + u"CptEvLay.lay", &m_LayerInfo)) return 0;
    for (int i = 0; i < m_LayerInfo.LayerCount; ++i) {
        LAYER_ENTRY entry;
        std::memset(&entry, 0, sizeof(entry));
        const CString strName = LayerName(i);
        if (!CVyrFiles::LoadEventInfo(strFolder + strName + u".DAT", &entry.EventInfo))
            std::memset(&entry.EventInfo, 0, sizeof(entry.EventInfo));
        const CString strExt = MainFileExt(entry.EventInfo);
        if (ExtIs(strExt, u".TGA")) {
            if (entry.EventInfo.InEffect.Type == kEffectSlide)
                entry.nInSlideCount =
                    CCalcTakeCount::GetAfterTake(CCalcTakeCount::CalcSlideTakeCount(strFolder, strName + u"In", 1));
            if (entry.EventInfo.OutEffect.Type == kEffectSlide)
                entry.nOutSlideCount =
                    CCalcTakeCount::GetAfterTake(CCalcTakeCount::CalcSlideTakeCount(strFolder, strName + u"Out", 0));
        } else if (ExtIs(strExt, u".AND")) {
            const int n = CCalcTakeCount::GetAfterTake(CCalcTakeCount::CalcAnimeTakeCount(strFolder, strName));
            entry.nAnimeCount = n > entry.nInSlideCount ? n : 0;
        } else if (ExtIs(strExt, u".LIK")) {
            entry.nMovieCount = CCalcTakeCount::GetAfterTake(CCalcTakeCount::CalcMovieTakeCount(strFolder, strName));
        } else if (ExtIs(strExt, u".lm3d")) {
            entry.nMovieCount = CCalcTakeCount::GetAfterTake(CCalcTakeCount::Calc3DTakeCount(strFolder, strName));
        }
        m_arrLayer.push_back(entry);
    }
    return 1;
}

int CCalcTakeCountLayer::TopStart()
{
    for (int p = 0; p < 2; ++p) m_nState[p] = m_nLayerNo[p] = m_nStepCount[p] = 0;
    int nCount = 1;
    const int nSteps = std::clamp<int>(m_LayerInfo.LayerStepSize, 0, VYR_LAYER_STEP_MAX);
    for (int i = 0; i < nSteps; ++i) {
        const VYR_LAYER_STEP_INFO& step = m_LayerInfo.Step[i];
        if (step.TakeType == 1) ++nCount;
        for (int p = 0; p < 2; ++p) {
            if (m_nState[p] != 0 && PlaneLayer(step, p) != m_nLayerNo[p]) {
                m_nState[p] = 0;
                m_nLayerNo[p] = 0;
            }
        }
        KeyCompInEffect(step, 0, nCount);
        KeyCompInEffect(step, 1, nCount);
        StepEffectLoop(step, nCount);
    }
    return nCount;
}

void CCalcTakeCountLayer::KeyCompInEffect(const VYR_LAYER_STEP_INFO& step, int nPlane, int& nCount)
{
    const int nLayer = PlaneLayer(step, nPlane);
    if (PlaneStart(step, nPlane) != 1 || nLayer < 1 || nLayer > static_cast<int>(m_arrLayer.size())) return;
    const LAYER_ENTRY& entry = Entry(nLayer);
    if (entry.EventInfo.GlobalOverlayMode == 0) return;
    const int nEnd = PlaneEnd(step, nPlane);
    if (nEnd == 2 || nEnd == 1) {
        m_nState[nPlane] = nEnd;
        return;
    }
    nCount += std::max({std::max(entry.nInSlideCount, 0), entry.nAnimeCount, entry.nMovieCount});
    m_nState[nPlane] = (nEnd == 3 || nEnd == 4) ? nEnd : 5;
}

int CCalcTakeCountLayer::GetStepTakeMode(int nPlane, const LAYER_ENTRY* pEntry, const VYR_EVENT_INFO_W* pInfo)
{
    switch (m_nState[nPlane]) {
    case 0: case 1: case 3: case 5:
        m_nStepCount[nPlane] = 0;
        return 0;
    case 2:
        return 1;
    case 7:
        if (pInfo->OutEffect.Type == kEffectSlide && pEntry->nOutSlideCount != 0 &&
            pEntry->nOutSlideCount >= m_nStepCount[nPlane])
            return 2;
        return 1;
    case 4:
        if (pInfo->InEffect.Type == kEffectSlide && pEntry->nInSlideCount != 0) {
            if (pEntry->nInSlideCount >= m_nStepCount[nPlane]) return 2;
            return pEntry->nAnimeCount != 0 ? 3 : 1;
        }
        return 3;
    default:
        return 0;
    }
}

void CCalcTakeCountLayer::Advance(int nPlane)
{
    int& s = m_nState[nPlane];
    switch (s) {
    case 0: s = 2; break;
    case 1: s = 4; ++m_nStepCount[nPlane]; break;
    case 3: s = 5; break;
    case 5: s = 7; ++m_nStepCount[nPlane]; break;
    default: break;
    }
}

void CCalcTakeCountLayer::Finish(int nPlane)
{
    int& s = m_nState[nPlane];
    s = s == 2 ? 1 : s == 4 ? 3 : 6;
}

void CCalcTakeCountLayer::Rest(int nPlane, int& nCount)
{
    const LAYER_ENTRY& entry = Entry(m_nLayerNo[nPlane]);
    if (entry.nAnimeCount != 0 || entry.nMovieCount != 0) ++nCount;
    m_nState[nPlane] = 3;
}

void CCalcTakeCountLayer::StepEffectLoop(const VYR_LAYER_STEP_INFO& step, int& nCount)
{
    const int nLayers = static_cast<int>(m_arrLayer.size());
    bool bPart[2], bDone[2];
    for (int p = 0; p < 2; ++p) {
        const int nLayer = PlaneLayer(step, p);
        bPart[p] = nLayer != 0 && PlaneEnd(step, p) != m_nState[p] && nLayer >= 1 && nLayer <= nLayers;
        bDone[p] = !bPart[p];
    }
    int nGuard = 0;
    while (!bDone[0] || !bDone[1]) {
        if (++nGuard > kStepLimit) {
            CString strMsg;
            strMsg.Format(u"StepEffectLoop: plane states %d/%d never reach end states %d/%d; step ended",
                          m_nState[0], m_nState[1], PlaneEnd(step, 0), PlaneEnd(step, 1));
            CVyrLog::AddGlobalLog(2, 0, u"CCalcTakeCountLayer", strMsg, 1);
            break;
        }
        int nMode[2] = {0, 0};
        for (int p = 0; p < 2; ++p) {
            if (!bPart[p]) continue;
            const LAYER_ENTRY& entry = Entry(PlaneLayer(step, p));
            nMode[p] = GetStepTakeMode(p, &entry, &entry.EventInfo);
        }
        if (bPart[0] != bPart[1]) {
            const int p = bPart[0] ? 0 : 1;
            m_nLayerNo[p] = PlaneLayer(step, p);
            switch (nMode[p]) {
            case 0: Advance(p); break;
            case 1: Finish(p); break;
            case 2: ++nCount; ++m_nStepCount[p]; break;
            default: Rest(p, nCount); break;
            }
        } else {
            m_nLayerNo[0] = PlaneLayer(step, 0);
            m_nLayerNo[1] = PlaneLayer(step, 1);
            const int m1 = nMode[0], m2 = nMode[1];
            if (m1 == 3 && m2 == 3) {
                const LAYER_ENTRY& e1 = Entry(m_nLayerNo[0]);
                const LAYER_ENTRY& e2 = Entry(m_nLayerNo[1]);
                if (e1.nAnimeCount != 0 || e1.nMovieCount != 0 || e2.nAnimeCount != 0 || e2.nMovieCount != 0)
                    ++nCount;
                m_nState[0] = m_nState[1] = 3;
            } else if (m1 == 2 && m2 == 2) {
                ++nCount;
                ++m_nStepCount[0];
                ++m_nStepCount[1];
            } else if (m1 == 2) {
                ++nCount;
                ++m_nStepCount[0];
                if (m2 == 0) Advance(1);
                else if (m2 == 1) Finish(1);
            } else if (m2 == 2) {
                ++nCount;
                ++m_nStepCount[1];
                if (m1 == 0) Advance(0);
                else if (m1 == 1) Finish(0);
            } else {
                // Modes 0, 1 and 3 here: a plane in mode 3 waits while the
                // other advances or finishes.
                if (m1 == 0) Advance(0);
                else if (m1 == 1) Finish(0);
                if (m2 == 0) Advance(1);
                else if (m2 == 1) Finish(1);
            }
        }
        for (int p = 0; p < 2; ++p)
            if (m_nState[p] == PlaneEnd(step, p)) bDone[p] = true;
    }
    for (int p = 0; p < 2; ++p) {
        if (m_nState[p] == 6) {
            m_nState[p] = 0;
            m_nLayerNo[p] = 0;
            m_nStepCount[p] = 0;
        }
    }
}
