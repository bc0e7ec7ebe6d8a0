#include "system/net/LockFolderScan.h"

#include "platform/File.h"
#include "system/net/CptTCPIP.h"

BOOL KwScanLockFolder(const CString& strFolder, std::vector<KWLOCKOWNER>& owners)
{
    CStringArray names;
    if (!CCptTCPIP::GetLockList(strFolder, u"*.LOC", names)) return FALSE;
    for (const CString& strName : names) {
        KWLOCKOWNER owner;
        owner.strFileName = strName;
        owner.dwIP = static_cast<DWORD>(CCptTCPIP::StrHexToLong(strName, 8));
        // The decimal port from the tenth character on, leading digits only.
        owner.nPort = 0;
        for (int i = 9; i < strName.GetLength() && strName[i] >= u'0' && strName[i] <= u'9'; ++i)
            owner.nPort = owner.nPort * 10 + (strName[i] - u'0');
        owners.push_back(owner);
    }
    return owners.empty() ? FALSE : TRUE;
}

BOOL KwDeleteStaleLockFile(const CString& strPath)
{
    CFile file;
    CFileException error;
    if (!file.Open(strPath, CFile::modeReadWrite | CFile::shareExclusive, &error)) return FALSE;
    file.Abort();
    // Remove refuses again should a new owner have taken the file since.
    try {
        CFile::Remove(strPath);
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
