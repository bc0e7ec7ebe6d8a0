/*
 * Forwards AddStep to an installed hook. Without one the call does nothing, and the caller gets no
 * sign of it.
 */
#include "editor/document/LayerDialogSeams.h"

namespace {

CLayerStepCtrl::AddStepHook& AddStepHookRef()
{
    static CLayerStepCtrl::AddStepHook hook;
    return hook;
}

} // namespace

void CLayerStepCtrl::AddStep(CLayerStepDialog& dlg, CLayerCtrl* pLayerCtrl)
{
    if (auto& hook = AddStepHookRef()) hook(dlg, pLayerCtrl);
}

void CLayerStepCtrl::SetAddStepHook(AddStepHook hook) { AddStepHookRef() = std::move(hook); }
