#include "system/base/KWCommon.h"


#include "platform/Process.h"
#include "platform/ProfileIni.h"
#include "platform/WinPath.h"
#include "system/base/CptSystemEnv.h"

namespace {

// Splits strText at its last cChar: the part before into strBefore, the
// part after into strAfter; false when there is none.
bool SplitLast(const CString& strText, char16_t cChar, CString& strBefore, CString& strAfter)
{
    const int n = strText.ReverseFind(cChar);
    if (n < 0) return false;
    strBefore = strText.Left(n);
    strAfter = strText.Mid(n + 1);
    return true;
}

} // namespace

CKWCommon::CKWCommon() = default;

CKWCommon::~CKWCommon() = default;

void CKWCommon::SetProgramFolder(const char16_t* pszFolder) { m_strProgramFolder = pszFolder; }

CString CKWCommon::GetModuleFolder() const
{
    const CString strFolder = KwGetModuleFolder();
    return strFolder.IsEmpty() ? strFolder : strFolder + u"/";
}

int CKWCommon::GetProgManagementFlag() const
{
    const CString strIni = GetModuleFolder() + u"CptSystem.ini";
    return static_cast<int>(GetPrivateProfileInt(u"CommonSet", u"ProgManagementFlag", 0, strIni));
}

int CKWCommon::ReadSystemEnv(CCptSystemEnv& env) const
{
    // The program's folder is passed, not made current: other threads may
    // open files by relative path meanwhile.
    if (!m_strProgramFolder.IsEmpty()) return env.Initial(m_strProgramFolder);
    const CString strModule = GetModuleFolder();
    if (strModule.IsEmpty()) return 0;
    return env.Initial(strModule);
}

bool CKWCommon::ParsePath(const CString& strPath, CString& strRoot, CString& strFirst, CString& strSecond,
                          CString& strSuffix) const
{
    CString strDrive, strDir;
    kw::SplitPath(strPath.Left(_MAX_PATH), &strDrive, &strDir, nullptr, nullptr);
    CString strD = strDrive + strDir;
    strD.TrimRight(u'\\');

    CString strRest;
    switch (GetProgManagementFlag()) {
    case 4: {
        CString strBefore;
        if (!SplitLast(strD, u'.', strBefore, strSuffix)) return false;
        if (!SplitLast(strBefore, u'\\', strRest, strSecond)) return false;
        if (!SplitLast(strRest, u'\\', strRoot, strFirst)) return false;
        break;
    }
    case 3: {
        CString strUp;
        if (!SplitLast(strD, u'\\', strUp, strSuffix)) return false;
        if (!SplitLast(strUp, u'\\', strRest, strFirst)) return false;
        if (!SplitLast(strRest, u'\\', strRoot, strSecond)) return false;
        break;
    }
    default:
        strSuffix.Empty();
        if (!SplitLast(strD, u'\\', strRest, strSecond)) return false;
        if (!SplitLast(strRest, u'\\', strRoot, strFirst)) return false;
        break;
    }
    strRoot.TrimRight(u'\\');
    return true;
}

bool CKWCommon::GetSCPathData(CString strPath, CString& strRoot, CString& strFirst, CString& strSecond,
                              CString& strSuffix)
{
    return ParsePath(strPath, strRoot, strFirst, strSecond, strSuffix);
}

bool CKWCommon::GetSCPathData(CString strPath, UINT& nQvsNo, CString& strFirst, CString& strSecond,
                              CString& strSuffix)
{
    CString strRoot;
    if (!ParsePath(strPath, strRoot, strFirst, strSecond, strSuffix)) return false;
    CCptSystemEnv env;
    if (!ReadSystemEnv(env)) return false;
    CString strFolder, strSecondText, strFourth;
    int nNumber = 0;
    for (int i = 0; env.GetQVSList(strFolder, strSecondText, nNumber, strFourth, i); ++i) {
        if (strSecondText.CompareNoCase(strRoot) == 0) {
            nQvsNo = static_cast<UINT>(nNumber);
            break;
        }
    }
    return true;
}

CString CKWCommon::GetSCLockDirPath(UINT nQvsNo, CString strFirst, CString strSecond, CString strSuffix)
{
    CCptSystemEnv env;
    if (!ReadSystemEnv(env)) return CString();
    CString strRoot, strFolder, strSecondText, strFourth;
    int nNumber = 0;
    for (int i = 0; env.GetQVSList(strFolder, strSecondText, nNumber, strFourth, i); ++i) {
        if (static_cast<UINT>(nNumber) == nQvsNo) {
            CString strSc, strScSecond;
            env.GetScList(strSc, strScSecond, i);
            strRoot = strSc;
            strRoot.TrimRight(u'\\');
            break;
        }
    }
    CString strResult;
    switch (GetProgManagementFlag()) {
    case 4:
        if (strSuffix.IsEmpty()) strSuffix = u"T1A";
        strResult.Format(u"%s\\%s\\%s.%s\\", strRoot.GetString(), strFirst.GetString(), strSecond.GetString(),
                         strSuffix.GetString());
        break;
    case 3:
        if (strSuffix.IsEmpty()) strSuffix = u"T1";
        strResult.Format(u"%s\\%s\\%s\\%s\\", strRoot.GetString(), strSecond.GetString(), strFirst.GetString(),
                         strSuffix.GetString());
        break;
    default:
        strResult.Format(u"%s\\%s\\%s\\", strRoot.GetString(), strFirst.GetString(), strSecond.GetString());
        break;
    }
    return strResult;
}
