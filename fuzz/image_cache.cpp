// The image cache's outside input; the first byte picks the reader:
// 0 an image pack (".qvd") unpacked into an empty cache, its items then
// looked up, their captures put back on the clipboard and packed again; 1 an index "list.dat", followed by a mark
// pass that keeps the first item; 2 a DIB turned into a BMP file.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/scenestore/CashCollection.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ShellFiles.h"

// Every input rewrites "list.dat" and packs, each flushed to the disk
// before its rename; on a disk that flush is nearly all the time an input
// takes. A memory file system keeps the same code paths without the wait.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* pszTmp = std::getenv("TMPDIR");
    if (!(pszTmp && *pszTmp) && ::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const std::string strFolder = kwfuzz::Folder();
    const CString strCache(strFolder + "/cache");
    const CString strOut(strFolder + "/out");
    kw::ShellCreateFolder(strOut);
    CCashCollection cash;
    if (!cash.SetCashFolder(strCache)) return 0;
    cash.ClearCash();
    cash.Lock();
    switch (pData[0] % 3) {
    case 0: {
        const CString strPack = kwfuzz::WriteInputWide("in.qvd", pData + 1, cb - 1);
        cash.LoadOutputFile(strPack.GetString());
        cash.ClearOutputArray();
        for (int64_t i = 0; i < cash.CashArrayGetSize(); ++i) {
            const CString strId = cash.CashArrayGetAtID(i);
            cash.GetCashFullPath(strId);
            cash.GetCashComment(strId);
            CString strExt;
            cash.GetOutputFullPath(strId, strExt);
            cash.AttachClipboardNL(strId);
            cash.AddOutputArray(strId.GetString());
        }
        cash.SaveOutputArray((strOut + u"/again.qvd").GetString(), 1);
        cash.SaveOutputArray((strOut + u"/side.qvd").GetString(), 0);
        break;
    }
    case 1: {
        kwfuzz::WriteInput("cache/list.dat", pData + 1, cb - 1);
        cash.LoadCashList();
        if (cash.StartCheckUsed()) {
            cash.CheckUsed(cash.CashArrayGetAtID(0));
            cash.EndCheckUsed();
        }
        break;
    }
    default: {
        const CString strDib = kwfuzz::WriteInputWide("in.dib", pData + 1, cb - 1);
        CCashCollection::ConvertFilesDIBtoBMP(strDib, strOut + u"/out.BMP");
        break;
    }
    }
    cash.Unlock();
    cash.ClearCash();
    kw::ShellDeleteFiles(strOut, u"*.*");
    return 0;
}
