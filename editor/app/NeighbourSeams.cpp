#include "editor/app/NeighbourSeams.h"

#include "platform/MessageBox.h"

namespace {

CPsPluginSelectDialog::DoModalHook& PluginSelectHook()
{
    static CPsPluginSelectDialog::DoModalHook hook;
    return hook;
}

CKwPSPlugin::RunHook& PluginRunHook()
{
    static CKwPSPlugin::RunHook hook;
    return hook;
}

CPrintSetup2Dialog::DoModalHook& PrintSetupHook()
{
    static CPrintSetup2Dialog::DoModalHook hook;
    return hook;
}

} // namespace

int CPsPluginSelectDialog::DoModal() { return PluginSelectHook() ? PluginSelectHook()(*this) : IDCANCEL; }

void CPsPluginSelectDialog::SetDoModalHook(DoModalHook hook) { PluginSelectHook() = std::move(hook); }

CKwPSPlugin& CKwPSPlugin::Get()
{
    static CKwPSPlugin host;
    return host;
}

int CKwPSPlugin::Run(CKWFrameBuffer* pFrameBuffer) { return PluginRunHook() ? PluginRunHook()(*this, pFrameBuffer) : 0; }

void CKwPSPlugin::SetRunHook(RunHook hook) { PluginRunHook() = std::move(hook); }

int CPrintSetup2Dialog::DoModal() { return PrintSetupHook() ? PrintSetupHook()(*this) : IDCANCEL; }

void CPrintSetup2Dialog::SetDoModalHook(DoModalHook hook) { PrintSetupHook() = std::move(hook); }
