/*
 * Keeps one plug-in host and one replaceable run hook; a run is passed to the hook, or yields 0
 * while none is set.
 */
#include "editor/app/NeighbourSeams.h"

namespace {

CKwPSPlugin::RunHook& PluginRunHook()
{
    static CKwPSPlugin::RunHook hook;
    return hook;
}

} // namespace

CKwPSPlugin& CKwPSPlugin::Get()
{
    static CKwPSPlugin host;
    return host;
}

int CKwPSPlugin::Run(CKWFrameBuffer* pFrameBuffer) { return PluginRunHook() ? PluginRunHook()(*this, pFrameBuffer) : 0; }

void CKwPSPlugin::SetRunHook(RunHook hook) { PluginRunHook() = std::move(hook); }
