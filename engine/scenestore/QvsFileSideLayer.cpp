// The layer record of a layer-step caption and the number of takes the
// playout side needs to play it through. The count replays the planes'
// states step by step from the per-layer event files the save has just
// written; those files are read as outside data, so their values are
// bounded before they index or add up.

#include "engine/scenestore/QvsFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace {

constexpr int kLayerInfoMax = 99;
constexpr int kSpecialPlane = 9999;
constexpr int kEndlessAnime = 1000;

struct PLANE_STEP {
    int nLayer, nStart, nEnd;
};

PLANE_STEP PlaneOf(const VYR_LAYER_STEP_INFO& s, int p)
{
    return p == 0 ? PLANE_STEP{s.Plane1LayerNo, s.Plane1StartState, s.Plane1EndState}
                  : PLANE_STEP{s.Plane2LayerNo, s.Plane2StartState, s.Plane2EndState};
}

// The chain a plane runs through on its way to its end state; 6 is its end
// and leads nowhere.
int NextState(int nState)
{
    switch (nState) {
    case 0: return 2;
    case 2: return 1;
    case 1: return 4;
    case 4: return 3;
    case 3: return 5;
    case 5: return 7;
    default: return 6;
    }
}

} // namespace

void CQvsFile::MakeLayerInfo(VYR_LAYER_INFO* pInfo, CLayerCtrl* pLayerCtrl)
{
    if (!pInfo || !pLayerCtrl) return;
    const int nSteps = std::min(pLayerCtrl->GetLayerStepSize(), kLayerInfoMax);
    pInfo->LayerStepSize = int16_t(nSteps);
    pInfo->LayerCount = int16_t(std::min(pLayerCtrl->GetLayerCount(), kLayerInfoMax));
    pInfo->LayerWaitType = int16_t(pLayerCtrl->GetLayerWaitType());
    for (int i = 0; i < nSteps; ++i) pInfo->Step[i] = VYR_LAYER_STEP_INFO(pLayerCtrl->GetLayerStep(i));
}

int CQvsFile::CalcLayerTakeCount(const CString& strBasePath)
{
    VYR_LAYER_INFO info;
    std::memset(&info, 0, sizeof(info));
    MakeLayerInfo(&info, m_pLayerCtrl);
    const int nLayers = std::clamp<int>(info.LayerCount, 0, kLayerInfoMax);
    const int nSteps = std::clamp<int>(info.LayerStepSize, 0, kLayerInfoMax);

    struct LAYER_VALUES {
        int nOverlay = 0;
        int64_t nIn = 0, nOut = 0;
    };
    std::vector<LAYER_VALUES> layers(nLayers);
    for (int i = 0; i < nLayers; ++i) {
        CString strPath;
        strPath.Format(u"%sLay%02d.DAT", strBasePath.GetString(), i);
        VYR_EVENT_INFO_W ev;
        std::memset(&ev, 0, sizeof(ev));
        if (!CVyrFiles::LoadEventInfo(strPath.GetString(), &ev)) continue;
        layers[i].nOverlay = ev.GlobalOverlayMode;
        layers[i].nIn = ev.TakeCount;
        layers[i].nOut = ev.OutTakeCount;
    }

    int64_t nTakes = 1;
    int nCurLayer[2] = {0, 0}, nState[2] = {0, 0};
    for (int g = 0; g < nSteps; ++g) {
        const VYR_LAYER_STEP_INFO& step = info.Step[g];
        const PLANE_STEP plane[2] = {PlaneOf(step, 0), PlaneOf(step, 1)};
        if (g > 0 && step.TakeType == 1) ++nTakes;

        for (int p = 0; p < 2; ++p) {
            if (nState[p] != 0 && nCurLayer[p] != plane[p].nLayer) nCurLayer[p] = nState[p] = 0;
        }

        // The last layer enters a plane like any other: the number names
        // layers 1 to the layer count, as the save check and the playout
        // side's own count accept.
        for (int p = 0; p < 2; ++p) {
            const PLANE_STEP& s = plane[p];
            if (s.nStart != 1 || s.nLayer < 1 || s.nLayer > nLayers || layers[s.nLayer - 1].nOverlay == 0) break;
            nCurLayer[p] = s.nLayer;
            nState[p] = (s.nEnd >= 1 && s.nEnd <= 4) ? s.nEnd : 5;
            if (s.nEnd != 1 && s.nEnd != 2) {
                // The endless-anime mark counts as the one take it stands
                // for, not as a thousand.
                const int64_t nIn = layers[s.nLayer - 1].nIn;
                const int64_t nCharge = nIn >= kEndlessAnime ? nIn % kEndlessAnime + 1 : nIn;
                if (nCharge > 1) nTakes += nCharge - 1;
            }
        }

        bool bDone[2];
        for (int p = 0; p < 2; ++p) {
            const PLANE_STEP& s = plane[p];
            bDone[p] = s.nLayer < 1 || s.nLayer == kSpecialPlane || s.nStart == 6 || nState[p] == s.nEnd ||
                       s.nLayer > nLayers;
        }
        const bool bLastStep = g == nSteps - 1;
        while (!bDone[0] || !bDone[1]) {
            int64_t X[2] = {0, 0}, Y[2] = {0, 0};
            for (int p = 0; p < 2; ++p) {
                if (bDone[p]) continue;
                nCurLayer[p] = plane[p].nLayer;
                const LAYER_VALUES& layer = layers[nCurLayer[p] - 1];
                if (nState[p] == 1) X[p] += layer.nIn % kEndlessAnime;
                if (nState[p] == 4) Y[p] = layer.nIn / kEndlessAnime;
                if (nState[p] == 5) X[p] += layer.nOut;
                nState[p] = NextState(nState[p]);
            }
            nTakes += std::max(X[0], X[1]);
            if (!(bLastStep && m_nLoopTakeCount != 0)) nTakes += std::max(Y[0], Y[1]);
            // State 6 ends the chain: a plane whose end state lies off it
            // stops there with the takes it has made.
            for (int p = 0; p < 2; ++p)
                if (!bDone[p] && (nState[p] == plane[p].nEnd || nState[p] == 6)) bDone[p] = true;
        }

        for (int p = 0; p < 2; ++p)
            if (nState[p] == 6) nCurLayer[p] = nState[p] = 0;
        nTakes = std::min<int64_t>(nTakes, INT_MAX);
    }
    return int(std::clamp<int64_t>(nTakes, 1, INT_MAX));
}
