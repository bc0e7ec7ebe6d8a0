#include "editor/document/DocEditSeams.h"

#include "platform/MessageBox.h"

namespace {

template <class Hook>
Hook& HookOf()
{
    static Hook hook;
    return hook;
}

} // namespace

int CImageProcDialog::DoModal()
{
    auto& hook = HookOf<DoModalHook>();
    return hook ? hook(*this) : IDCANCEL;
}

void CImageProcDialog::SetDoModalHook(DoModalHook hook) { HookOf<DoModalHook>() = std::move(hook); }

int CWylLogoMaskDialog::DoModal()
{
    auto& hook = HookOf<DoModalHook>();
    return hook ? hook(*this) : IDCANCEL;
}

void CWylLogoMaskDialog::SetDoModalHook(DoModalHook hook) { HookOf<DoModalHook>() = std::move(hook); }

int CMoveListDialog::DoModal()
{
    auto& hook = HookOf<DoModalHook>();
    return hook ? hook(*this) : IDCANCEL;
}

void CMoveListDialog::SetDoModalHook(DoModalHook hook) { HookOf<DoModalHook>() = std::move(hook); }

CWylInfo& CWylInfo::Get()
{
    static CWylInfo info;
    return info;
}
