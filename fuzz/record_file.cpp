// A block record file of a broadcast, as another workstation left it. The
// first byte picks the kind (even IDB, odd EE2) and the playlist page the
// search looks at; the rest is the file. It is opened for searching,
// counted, read record by record and searched for a free address without
// reserving (which reads the records and looks for event files).

#include <cstdint>
#include <string>

#include "editor/scenestore/KWFileDBAccess.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const CString strPath = kwfuzz::WriteInputWide("records.dat", pData + 1, cb - 1);
    CKWFileDBAccess db;
    db.SetKind(pData[0] % 2 == 0 ? u"IDB" : u"EE2");
    db.m_nRetryCount = 1;
    if (!db.OpenFile(strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, FALSE, 0)) return 0;
    const int nCount = db.GetBlockCount();
    BYTE record[32];
    for (int i = 0; i <= nCount; ++i)
        if (!db.ReadBlock(i, record, sizeof record)) break;
    db.FindFreeAddress(CString(kwfuzz::Folder()), pData[0] / 2, FALSE, 200);
    db.CloseFile();
    return 0;
}
