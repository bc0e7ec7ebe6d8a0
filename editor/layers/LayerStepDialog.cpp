#include "editor/layers/LayerStepDialog.h"

#include <algorithm>
#include <cstdint>

#include "editor/layers/PlaneStatus.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerStep.h"

namespace {

using Ctrl = CLayerStepCtrl;

// A grid cell's phase in a step that it runs past the end of; -1 for an
// empty or blank cell.
int RunningForm(int32_t nState)
{
    switch (nState) {
    case Ctrl::STEP_IN: return ps_in_dur;
    case Ctrl::STEP_ACT: return ps_act_dur;
    case Ctrl::STEP_STAY: return ps_stay;
    case Ctrl::STEP_OUT: return ps_out_dur;
    default: return -1;
    }
}

// Start and end of a cell that opens a step: fresh where its phase begins
// there, continuing where the phase carries on from the step before.
void SetOpening(CLayerStep& step, int nPlane, int32_t nState, bool bContinuing)
{
    struct Form { int16_t nFreshStart, nContinuingStart, nEnd; };
    static constexpr Form kForms[] = {
        {ps_clear, ps_clear, ps_clear},
        {ps_in_end, ps_in_dur, ps_in_end},      // IN
        {ps_act_end, ps_act_dur, ps_act_end},   // ACT
        {ps_stay, ps_stay, ps_stay},            // stay
        {ps_out_end, ps_out_dur, ps_out_end},   // OUT
    };
    const Form& f = nState >= Ctrl::STEP_IN && nState <= Ctrl::STEP_OUT ? kForms[nState] : kForms[0];
    step.SetStartEndState(nPlane, bContinuing ? f.nContinuingStart : f.nFreshStart, f.nEnd);
}

// A running phase that the next step does not carry on ends in its own
// step.
int16_t EndedForm(int16_t nEnd)
{
    return nEnd == ps_in_dur || nEnd == ps_act_dur || nEnd == ps_out_dur ? int16_t(nEnd - 1) : nEnd;
}

} // namespace

CLayerStepDialog::CLayerStepDialog(QWidget* pParent) : CDialogSeam(pParent), m_wndStep(this) {}

void CLayerStepDialog::FillLayerList() {}

int CLayerStepDialog::StepsToGrid()
{
    CLayerStepCtrl& ctrl = m_wndStep;
    std::fill(std::begin(ctrl.m_aGrid), std::end(ctrl.m_aGrid), LAYER_STEP_COLUMN{});
    ctrl.m_nThumbnailColumn = -1;
    ctrl.m_nWaitType = m_nWaitType;
    const int nSteps = static_cast<int>(m_aSteps.size());
    int nColumn = 0, nDropped = 0;
    for (int s = 0; s < nSteps; ++s) {
        const VYR_LAYER_STEP_INFO& info = m_aSteps[static_cast<size_t>(s)];
        if (s == m_nThumbnailStep) ctrl.m_nThumbnailColumn = nColumn;
        const int32_t aNo[2] = {info.Plane1LayerNo, info.Plane2LayerNo};
        const int aStart[2] = {info.Plane1StartState, info.Plane2StartState};
        const int aEnd[2] = {info.Plane1EndState, info.Plane2EndState};
        int aPhases[2][4] = {};
        int aCount[2] = {0, 0};
        for (int p = 0; p < 2; ++p) {
            if (!CLayerStepCtrl::IsLayerNo(aNo[p])) continue;
            CLayer* pLayer = ctrl.GetListLayer(aNo[p]);
            const int S = aStart[p], E = aEnd[p];
            if (S == ps_in_end || S == ps_in_dur) aPhases[p][aCount[p]++] = Ctrl::STEP_IN;
            if (S >= ps_in_end && S <= ps_act_dur && E >= ps_act_end && Ctrl::GetLayerActionIcon(pLayer) != 0)
                aPhases[p][aCount[p]++] = Ctrl::STEP_ACT;
            if (S >= ps_in_end && S <= ps_stay && E >= ps_stay) aPhases[p][aCount[p]++] = Ctrl::STEP_STAY;
            if (S >= ps_in_end && S <= ps_out_dur && E >= ps_out_end && Ctrl::HasOutEffect(pLayer))
                aPhases[p][aCount[p]++] = Ctrl::STEP_OUT;
        }
        const int n = std::max(aCount[0], aCount[1]);
        if (n == 0) continue;
        if (nColumn + n >= Ctrl::COLUMN_MAX) {
            nDropped = nSteps - s;
            break;
        }
        if (nColumn > 0) {
            LAYER_STEP_COLUMN& col = ctrl.m_aGrid[nColumn];
            col.nTakeType = info.TakeType;
            col.nTakeWait = info.TakeWait;
            for (int p = 0; p < 2; ++p) {
                CLayer* pLayer = ctrl.GetListLayer(aNo[p]);
                if (aNo[p] == Ctrl::LAYER_BLANK || (pLayer != nullptr && pLayer->GetOverlayMode() != 0))
                    ctrl.m_aGrid[nColumn - 1].nMark = p + 1;
            }
        }
        for (int p = 0; p < 2; ++p) {
            const bool bLayer = CLayerStepCtrl::IsLayerNo(aNo[p]);
            if (!bLayer) {
                for (int c = nColumn; c < nColumn + n; ++c) ctrl.m_aGrid[c].nLayerNo[p] = ctrl.m_aGrid[c].nState[p] = 0;
                continue;
            }
            // Each phase runs to the step's end; the next one overwrites it.
            for (int k = 0; k < aCount[p]; ++k)
                for (int c = nColumn + k; c < nColumn + n; ++c) {
                    ctrl.m_aGrid[c].nLayerNo[p] = aNo[p];
                    ctrl.m_aGrid[c].nState[p] = aPhases[p][k];
                }
        }
        nColumn += n;
    }
    ctrl.Normalize();
    return nDropped;
}

void CLayerStepDialog::GridToSteps(VYR_LAYER_INFO& info, std::vector<int>& aOverlay, int& nThumbnailStep)
{
    const CLayerStepCtrl& ctrl = m_wndStep;
    const LAYER_STEP_COLUMN* g = ctrl.m_aGrid;
    std::vector<CLayerStep> steps;
    CLayerStep w;
    for (int p = 0; p < 2; ++p) {
        const int32_t nNo = g[0].nLayerNo[p];
        const int16_t nState = g[0].nState[p] == Ctrl::STEP_IN ? int16_t(ps_in_end) : int16_t(ps_clear);
        w.SetPlane(p, CLayerStepCtrl::IsLayerNo(nNo) ? int16_t(nNo) : int16_t(0), nState, nState);
    }
    if (ctrl.m_nThumbnailColumn == 0) nThumbnailStep = 0;
    // A layer that enters a plane under the plane's mark is overlaid.
    auto applyMark = [&](int c) {
        const int32_t m = g[c - 1].nMark;
        for (int p = 0; p < 2; ++p) {
            const int32_t nNo = g[c].nLayerNo[p];
            if (m == p + 1 && nNo != g[c - 1].nLayerNo[p] && CLayerStepCtrl::IsLayerNo(nNo) && nNo >= 1 &&
                nNo <= static_cast<int32_t>(aOverlay.size()))
                aOverlay[static_cast<size_t>(nNo - 1)] = 2;
        }
    };
    int aRepeat[2] = {0, 0};
    for (int c = 1; c < Ctrl::COLUMN_MAX; ++c) {
        const LAYER_STEP_COLUMN& col = g[c];
        const LAYER_STEP_COLUMN& prev = g[c - 1];
        if (!CLayerStepCtrl::IsLayerNo(col.nLayerNo[0]) && !CLayerStepCtrl::IsLayerNo(col.nLayerNo[1]) && prev.nMark == 0) break;
        auto repeats = [&](int p) { return col.nLayerNo[p] == prev.nLayerNo[p] && col.nState[p] == prev.nState[p]; };
        bool bNew = col.nTakeType != 0;
        for (int p = 0; p < 2; ++p)
            if (col.nLayerNo[p] != prev.nLayerNo[p] || (col.nState[p] == Ctrl::STEP_OUT && prev.nState[p] != Ctrl::STEP_OUT) ||
                (aRepeat[p] != 0 && col.nState[p] != prev.nState[p]))
                bNew = true;
        if (!bNew) {
            for (int p = 0; p < 2; ++p) {
                if (const int nRun = RunningForm(col.nState[p]); nRun >= 0) w.SetEndState(p, int16_t(nRun));
                if (repeats(p)) aRepeat[p] = 1;
            }
        } else {
            for (int p = 0; p < 2; ++p)
                if (const int nRun = RunningForm(col.nState[p]); nRun >= 0 && repeats(p)) w.SetEndState(p, int16_t(nRun));
            applyMark(c);
            steps.push_back(w);
            w = CLayerStep();
            for (int p = 0; p < 2; ++p) {
                const int32_t nNo = col.nLayerNo[p];
                int32_t nStepNo = 0;
                if (CLayerStepCtrl::IsLayerNo(nNo)) nStepNo = nNo;
                else if (nNo != prev.nLayerNo[p] && prev.nMark == p + 1) nStepNo = Ctrl::LAYER_BLANK;
                w.SetLayerNo(p, int16_t(nStepNo));
                SetOpening(w, p, col.nState[p], repeats(p));
            }
            // The record keeps waits in 16 bits; a longer one is held at the
            // longest rather than wrapped into a negative time.
            w.SetTakeType(int16_t(col.nTakeType));
            w.SetTakeWait(int16_t(std::clamp<int32_t>(col.nTakeWait, INT16_MIN, INT16_MAX)));
            aRepeat[0] = aRepeat[1] = 0;
        }
        if (c == ctrl.m_nThumbnailColumn) nThumbnailStep = static_cast<int>(steps.size());
    }
    if (w.GetLayerNo(0) != 0 || w.GetLayerNo(1) != 0) steps.push_back(w);
    for (size_t j = 0; j < steps.size(); ++j)
        for (int p = 0; p < 2; ++p) {
            const int16_t nEnd = steps[j].GetEndState(p);
            if (j + 1 == steps.size() || nEnd != steps[j + 1].GetStartState(p)) steps[j].SetEndState(p, EndedForm(nEnd));
        }
    const int nSteps = std::min<int>(static_cast<int>(steps.size()), VYR_LAYER_STEP_MAX);
    info.LayerStepSize = int16_t(nSteps);
    info.LayerWaitType = int16_t(ctrl.m_nWaitType);
    for (int j = 0; j < nSteps; ++j) info.Step[j] = steps[static_cast<size_t>(j)];
}
