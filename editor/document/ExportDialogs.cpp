/*
 * Lets each export dialog be run by a replaceable hook, which receives the dialog object itself
 * and can fill its members; without a hook the answer is IDCANCEL.
 */
#include "editor/document/ExportDialogs.h"

#include "platform/MessageBox.h"

namespace {

// Each dialog type instantiates its own static.
template <class Dialog>
typename Dialog::DoModalHook& HookOf()
{
    static typename Dialog::DoModalHook s_hook;
    return s_hook;
}

} // namespace

int CExportPixDialog::DoModal() { return HookOf<CExportPixDialog>() ? HookOf<CExportPixDialog>()(*this) : IDCANCEL; }
void CExportPixDialog::SetDoModalHook(DoModalHook hook) { HookOf<CExportPixDialog>() = std::move(hook); }

int CExportMovieDialog::DoModal()
{
    return HookOf<CExportMovieDialog>() ? HookOf<CExportMovieDialog>()(*this) : IDCANCEL;
}
void CExportMovieDialog::SetDoModalHook(DoModalHook hook) { HookOf<CExportMovieDialog>() = std::move(hook); }
