/*
 * Gives each settings dialog a DoModal that hands the dialog to a replaceable function and returns
 * that function's result.
 */
#include "editor/frame/FrameDialogSeams.h"

#include "platform/MessageBox.h"

namespace {

template <class T>
typename T::DoModalHook& Hook()
{
    // One static per T, so setting one dialog's hook leaves the others alone.
    static typename T::DoModalHook hook;
    return hook;
}

template <class T>
int RunHook(T& dlg)
{
    // With no hook set the dialog answers IDCANCEL, as if the operator had cancelled.
    return Hook<T>() ? Hook<T>()(dlg) : IDCANCEL;
}

}  // namespace

int CAlignLayerSettingDialog::DoModal() { return RunHook(*this); }
void CAlignLayerSettingDialog::SetDoModalHook(DoModalHook hook) { Hook<CAlignLayerSettingDialog>() = std::move(hook); }

int CMoveCountSettingDialog::DoModal() { return RunHook(*this); }
void CMoveCountSettingDialog::SetDoModalHook(DoModalHook hook) { Hook<CMoveCountSettingDialog>() = std::move(hook); }

int CSafetySettingDialog::DoModal() { return RunHook(*this); }
void CSafetySettingDialog::SetDoModalHook(DoModalHook hook) { Hook<CSafetySettingDialog>() = std::move(hook); }

int CAutotextSettingDialog::DoModal() { return RunHook(*this); }
void CAutotextSettingDialog::SetDoModalHook(DoModalHook hook) { Hook<CAutotextSettingDialog>() = std::move(hook); }
