/*
 * Stateless helpers that decode an event record's file name and a packed option word; the kind
 * lookup takes its extension from the path splitter.
 */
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
    // A part the caller leaves out goes to a local scratch buffer, whose size replaces the one
    // passed in, so the split below gets four real buffers.
    if (pDrive == nullptr) pDrive = szDrive, nDrive = _MAX_DRIVE;
    if (pDir == nullptr) pDir = szDir, nDir = _MAX_DIR;
    if (pFname == nullptr) pFname = szFname, nFname = _MAX_FNAME;
    if (pExt == nullptr) pExt = szExt, nExt = _MAX_EXT;
    const CString strName = pInfo ? VyrEventFileName(*pInfo) : CString();
    _wsplitpath_s(strName.GetString(), pDrive, nDrive, pDir, nDir, pFname, nFname, pExt, nExt);
}

void CKwVideo::SplietMultiOption(DWORD dwOption, int& nMode, int& nLine, int& nLayer, int& nMaxLines,
                                 int& nMaxLayers)
{
    nMode = int(dwOption & 0xF);
    if (nMode == 0) {
        nLine = nLayer = nMaxLines = nMaxLayers = 1;
        return;
    }
    const auto index = [&](int nShift) { const int n = int((dwOption >> nShift) & 0xF); return n <= 3 ? n + 1 : 0; };
    const auto count = [&](int nShift) { const int n = int((dwOption >> nShift) & 0xF); return n >= 1 && n <= 4 ? n : 0; };
    nLine = index(4);
    nLayer = index(8);
    nMaxLines = count(12);
    nMaxLayers = count(16);
}
