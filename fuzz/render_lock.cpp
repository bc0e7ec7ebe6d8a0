// A draw file's plug-in lock file (".lck2") as the editor reads it before
// opening or saving over a caption: any bytes, with or without a
// byte-order mark. The host name it answers is short and free of control
// characters whatever the file held.

#include <cstdint>

#include "editor/document/RenderLock.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strPath = kwfuzz::WriteInputWide("input.lck2", pData, cb);
    CString strHost;
    const int nResult = ReadRenderLockFile(strPath, strHost);
    if (nResult < 0 || nResult > 1) __builtin_trap();
    if (strHost.GetLength() > s_nMaxHostName) __builtin_trap();
    for (int i = 0; i < strHost.GetLength(); ++i)
        if (strHost[i] < 0x20 || strHost[i] == 0x7F) __builtin_trap();
    return 0;
}
