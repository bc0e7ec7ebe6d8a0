/*
 * Derives a caption's kind from its file name, the frame size from a format number, and the path
 * of a composite caption's part from its code. For a part, ParseCompPath first finds the store
 * root, through the caption's own folder or the system environment, and MakeStorePartPath then
 * adds the area and address. An empty string means not found at each step.
 */
#include "system/output/OutputCapto.h"

#include <cstring>

#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/WinPath.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrEventKind.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecordFiles.h"

namespace {

constexpr int kRecorderKind = 7;

} // namespace

int COutputCapto::GetCaptoType(const VYR_EVENT_INFO* pEvent)
{
    if (pEvent == nullptr) return 0;
    char szName[41] = {};
    // The buffer is one byte longer than the name field and zeroed, so a name filling all 40 bytes
    // still ends in a null.
    std::memcpy(szName, pEvent->FileName, sizeof(pEvent->FileName));
    CString strExt;
    kw::SplitPath(CString(kw::Cp932ToUtf16(szName).c_str()), nullptr, nullptr, nullptr, &strExt);
    const int nKind = VyrEventKindOfExt(strExt.GetString());
    return nKind == kRecorderKind ? 0 : nKind;
}

long COutputCapto::GetFrameWidth(int nFormat)
{
    switch (nFormat) {
    case 1: return 864;
    case 2: return 1920;
    case 3: return 1280;
    case 4: return 3840;
    case 5: return 7680;
    default: return 720;
    }
}

long COutputCapto::GetFrameHeight(int nFormat)
{
    switch (nFormat) {
    // Format 3 needs no case here, since the default of 720 is its height too.
    case 0:
    case 1: return 486;
    case 2: return 1080;
    case 4: return 2160;
    case 5: return 4320;
    default: return 720;
    }
}

CString COutputCapto::ParseCompPath(const CCptSystemEnv* pEnv, const char16_t* pszFolder, const char16_t* pszName,
                                    int nStore, int nCode)
{
    // Areas from 32 up take the root from the caption's own location: 31999 is looked up in the
    // stores, 32000 is not.
    const CString strRoot =
        nCode / 1000 >= 32 ? ParseCompLocalFolder(pszFolder, pszName) : ParseCompGlobalFolder(pEnv, pszFolder, nStore);
    return MakeStorePartPath(strRoot, nCode);
}

CString COutputCapto::MakeStorePartPath(const CString& strRoot, int nCode)
{
    // 12345 splits into area 12 and address 345.
    const int nArea = nCode / 1000, nAddr = nCode % 1000;
    // A code outside the store's areas and addresses names no part.
    const char16_t chArea = CVyrFiles::QvsAreaNoToChar(nArea);
    const CString strAddr = CVyrFiles::QvsAddrIntToStr(nAddr);
    if (strRoot.IsEmpty() || chArea == 0 || strAddr.IsEmpty()) return CString();
    const CString strArea(&chArea, 1);
    CString strPart;
    strPart.Format(u"%s%s\\%s\\%s%s.DAT", strRoot.GetString(), strArea.GetString(), strAddr.GetString(),
                   strArea.GetString(), strAddr.GetString());
    return strPart;
}

CString COutputCapto::ParseCompLocalFolder(const char16_t* pszFolder, const char16_t* pszName)
{
    return CVyrRecordFiles::GetLocalCompDBFolder(pszFolder, pszName);
}

CString COutputCapto::ParseCompGlobalFolder(const CCptSystemEnv* pEnv, const char16_t* pszFolder, int nStore)
{
    // Declared outside the if because pEnv may point to it until the function returns.
    CCptSystemEnv envProgram;
    if (pEnv == nullptr) {
        LoadProgramSystemEnv(envProgram);
        pEnv = &envProgram;
    }
    // By number, else by the stores' caption folders.
    const CString strRoot = CVyrRecordFiles::GetCompDBFolder(pszFolder, pEnv, 0, nStore);
    // A store asked for by number is never replaced by a folder match.
    if (!strRoot.IsEmpty() || nStore != 0) return strRoot;
    // Failing that, a store whose own folder holds the caption.
    const CString strFolder(pszFolder ? pszFolder : u"");
    CString strStore, strSecond;
    // The first store whose folder begins the caption's folder wins.
    for (int i = 0; pEnv->GetQVSList(strStore, strSecond, i); ++i)
        if (strFolder.Left(strStore.GetLength()).CompareNoCase(strStore.GetString()) == 0) return strStore;
    return CString();
}

int COutputCapto::LoadProgramSystemEnv(CCptSystemEnv& env)
{
    CString strFolder = kw::ProgramFolder();
    if (strFolder.IsEmpty()) return 0;
    // Trimming a bare "/" leaves nothing, so the root is put back below.
    strFolder.TrimRight(u'/');
    return env.Initial(strFolder.IsEmpty() ? u"/" : strFolder.GetString());
}
