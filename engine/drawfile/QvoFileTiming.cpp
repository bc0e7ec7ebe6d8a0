// Timings of slides, image sequences, 3D transitions and zooms counted in a
// long or a short unit, converted from a file's start-wait mode to the
// running system's; and the 3D speed and fade correction of early files made
// for the two largest canvas formats.

#include <array>
#include <optional>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawSlide.h"

namespace {

// The timing groups: slide start delays, slide speed delays, anime start
// waits, anime frame waits, 3D timings, zoom timings.
enum { kA, kB, kC, kD, kE, kF, kGroups };
using CUnits = std::array<int32_t, kGroups>;  // 1 long unit, 0 short unit

// Modes outside 0..3 have no units, so nothing converts from or to them.
std::optional<CUnits> UnitsOf(int32_t nMode, int32_t nBordType, int32_t nAnimeSetting)
{
    switch (nMode) {
    case 0: {
        const int32_t nAD = nBordType == 0 ? 1 : 0;
        return CUnits{nAD, 1, nAnimeSetting == 1 ? 1 : 0, nAD, 1, 1};
    }
    case 1: return CUnits{0, 1, 0, 0, 1, 1};
    case 2: return CUnits{1, 1, 1, 1, 1, 1};
    case 3: return CUnits{0, 0, 0, 0, 0, 0};
    default: return std::nullopt;
    }
}

// Toward the long unit halves toward zero; toward the short unit doubles,
// a frame wait gaining one more count.
template <class T>
T ConvertUnit(T v, int32_t nTo, bool bFrameWait)
{
    if (nTo == 1) return v / 2;
    return bFrameWait ? 2 * v + 1 : 2 * v;
}

bool IsGroup(CCptDrawObject* p) { return p && p->GetType() == 10; }

} // namespace

void CQvoFile::ChangeStartWaitMode(CLayerCtrl* pDocument, int32_t nMode)
{
    if (!pDocument) return;
    for (CLayer* pLayer : pDocument->GetLayerArray()) ChangeStartWaitMode2(pLayer, nMode);
}

void CQvoFile::ChangeStartWaitMode2(CLayer* pLayer, int32_t nMode)
{
    if (!pLayer) return;
    const auto from = UnitsOf(nMode, m_nBordType, m_nAnimeStartWaitMode);
    const auto to = UnitsOf(m_nAnimeStartWaitMode2, m_nBordType, m_nAnimeStartWaitMode);
    if (!from || !to) return;
    auto differs = [&](int g) { return (*from)[g] != (*to)[g]; };

    for (auto* pList : {&pLayer->GetSlideInArray(), &pLayer->GetSlideOutArray()}) {
        for (CCptDrawObject* p : *pList) {
            auto* pSlide = dynamic_cast<CCptDrawSlide*>(p);
            if (!pSlide) continue;
            if (differs(kA)) pSlide->SetStartDelay(ConvertUnit(pSlide->GetStartDelay(), (*to)[kA], false));
            if (differs(kB)) pSlide->SetSpeedDelay(ConvertUnit(pSlide->GetSpeedDelay(), (*to)[kB], false));
        }
    }
    for (CCptDrawObject* p : pLayer->GetAnimeArray()) {
        auto* pAnime = dynamic_cast<CCptDrawAnime*>(p);
        if (!pAnime) continue;
        if (differs(kC)) pAnime->SetStartWait(ConvertUnit(pAnime->GetStartWait(), (*to)[kC], false));
        if (differs(kD)) pAnime->SetAnimeWait(ConvertUnit(pAnime->GetAnimeWait(), (*to)[kD], true));
        ChangeStartWaitMode3D(pAnime, (*from)[kE], (*to)[kE]);
    }
    for (CCptDrawObject* p : pLayer->GetObjectsArray()) {
        if (p) ChangeStartWaitMode3D(p, (*from)[kE], (*to)[kE]);
    }
    if (differs(kF)) {
        pLayer->SetZoomDelay(ConvertUnit(pLayer->GetZoomDelay(), (*to)[kF], false));
        pLayer->SetZoomSpeed(ConvertUnit(pLayer->GetZoomSpeed(), (*to)[kF], false));
    }
}

void CQvoFile::ChangeStartWaitMode3D(CCptDrawObject* pObject, int32_t nFrom, int32_t nTo)
{
    if (!pObject || nFrom == nTo) return;
    if (IsGroup(pObject)) {
        for (CCptDrawObject* p : static_cast<CCptDrawGroup*>(pObject)->GetGroupArray()) {
            if (p) ChangeStartWaitMode3D(p, nFrom, nTo);
        }
    }
    if (nTo != 0 && nTo != 1) return;
    CDrawInfo* q = pObject;
    q->Set3DTrangition_In_Speed(ConvertUnit(q->Get3DTrangition_In_Speed(), nTo, false));
    q->Set3DTrangition_In_Delay(ConvertUnit(q->Get3DTrangition_In_Delay(), nTo, false));
    q->Set3DTrangition_Out_Speed(ConvertUnit(q->Get3DTrangition_Out_Speed(), nTo, false));
    q->Set3DTrangition_Out_Delay(ConvertUnit(q->Get3DTrangition_Out_Delay(), nTo, false));
    q->Set3DFilter_Speed(ConvertUnit(q->Get3DFilter_Speed(), nTo, false));
    q->Set3DFilter_FirstDelay(ConvertUnit(q->Get3DFilter_FirstDelay(), nTo, false));
    q->Set3DFilter_LoopDelay(ConvertUnit(q->Get3DFilter_LoopDelay(), nTo, false));
}

void CQvoFile::ChangeShv3DBug(CLayerCtrl* pDocument, int32_t nVideoMode)
{
    if (!pDocument) return;
    for (CLayer* pLayer : pDocument->GetLayerArray()) ChangeShv3DBug2(pLayer, nVideoMode);
}

void CQvoFile::ChangeShv3DBug2(CLayer* pLayer, int32_t nVideoMode)
{
    if (!pLayer || (nVideoMode != 4 && nVideoMode != 5)) return;
    for (CCptDrawObject* p : pLayer->GetAnimeArray()) ChangeShv3DBug_Obj(p, nVideoMode);
    for (CCptDrawObject* p : pLayer->GetObjectsArray()) ChangeShv3DBug_Obj(p, nVideoMode);
}

void CQvoFile::ChangeShv3DBug_Obj(CCptDrawObject* pObject, int32_t nVideoMode)
{
    if (!pObject) return;
    if (IsGroup(pObject)) {
        for (CCptDrawObject* p : static_cast<CCptDrawGroup*>(pObject)->GetGroupArray()) {
            if (p) ChangeShv3DBug_Obj(p, nVideoMode);
        }
    }
    const int32_t nFactor = nVideoMode == 4 ? 2 : nVideoMode == 5 ? 4 : 0;
    if (!nFactor) return;
    CDrawInfo* q = pObject;
    q->Set3DTrangition_In_Speed(q->Get3DTrangition_In_Speed() / nFactor);
    q->Set3DTrangition_Out_Speed(q->Get3DTrangition_Out_Speed() / nFactor);
    q->Set3DTrangition_In_Fade(q->Get3DTrangition_In_Fade() * nFactor);
    q->Set3DTrangition_Out_Fade(q->Get3DTrangition_Out_Fade() * nFactor);
}
