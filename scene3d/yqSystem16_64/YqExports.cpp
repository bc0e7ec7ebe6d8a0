// The plain C entry points that make and destroy a server.
#include <new>

#include "scene3d/yqSystem16_64/YqSvrCtrl.h"

// Closes every clip-file mapping of the customer transition mode.
void yqWbxCloseClipMappings();

namespace {

CyqSvrCtrl* Make(const YQ_SYSTEM_PARAMS* pParams)
{
    if (!pParams) return nullptr;
    return new (std::nothrow) CyqSvrCtrl(*pParams);
}

int Free(CyqSystem* pServer)
{
    // Every server these exports hand out is a CyqSvrCtrl.
    if (auto* p = static_cast<CyqSvrCtrl*>(pServer)) {
        p->Release();
        delete p;
    }
    return 1;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) CyqSystem* CreateYQServer(const YQ_SYSTEM_PARAMS* pParams)
{
    return Make(pParams);
}

__attribute__((visibility("default"))) CyqSystem* CreateYQServerEx(const YQ_SYSTEM_PARAMS* pParams, const char*)
{
    return Make(pParams);
}

__attribute__((visibility("default"))) CyqSystemExWBX* CreateYQServerExWBX(const YQ_SYSTEM_PARAMS* pParams)
{
    return Make(pParams);
}

__attribute__((visibility("default"))) int ReleaseYQServer(CyqSystem* pServer) { return Free(pServer); }

__attribute__((visibility("default"))) int ReleaseYQServerEx(CyqSystem* pServer) { return Free(pServer); }

__attribute__((visibility("default"))) int ReleaseYQServerExWBX(CyqSystemExWBX* pServer)
{
    Free(pServer);
    yqWbxCloseClipMappings();
    return 1;
}
}
