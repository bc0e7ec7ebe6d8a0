#include "system/playout/KwVideo.h"

#include "platform/WinPath.h"
#include "system/base/VyrEventKind.h"

int CKwVideo::GetEventPathType(const VYR_EVENT_INFO_W* pInfo)
{
    char16_t szExt[_MAX_EXT];
    SplitEventPath(pInfo, nullptr, 0, nullptr, 0, nullptr, 0, szExt, _MAX_EXT);
    const int nKind = VyrEventKindOfExt(szExt);
    return nKind == 7 ? 0 : nKind;
}

void CKwVideo::SplitEventPath(const VYR_EVENT_INFO_W* pInfo, char16_t* pDrive, size_t nDrive, char16_t* pDir,
                              size_t nDir, char16_t* pFname, size_t nFname, char16_t* pExt, size_t nExt)
{
    char16_t szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szFname[_MAX_FNAME], szExt[_MAX_EXT];
    if (pDrive == nullptr) pDrive = szDrive, nDrive = _MAX_DRIVE;
    if (pDir == nullptr) pDir = szDir, nDir = _MAX_DIR;
    if (pFname == nullptr) pFname = szFname, nFname = _MAX_FNAME;
    if (pExt == nullptr) pExt = szExt, nExt = _MAX_EXT;
    const CString strName = pInfo ? VyrEventFileName(*pInfo) : CString();
    _wsplitpath_s(strName.GetString(), pDrive, nDrive, pDir, nDir, pFname, nFname, pExt, nExt);
}
