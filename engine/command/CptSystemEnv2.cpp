#include "engine/command/CptSystemEnv2.h"

#include "platform/ShellFiles.h"

int CCptSystemEnv2::Initial()
{
    SetupValuesForCptBoard();
    return 1;
}

void CCptSystemEnv2::SetupValuesForCptBoard()
{
    CString strLog;
    GetLog(strLog);
    const CString strRoaming = kw::RoamingAppDataFolder();
    if (!strRoaming.IsEmpty()) strLog = strRoaming + u"\\OVRIN\\CptBoard";
    SetLogFolder(strLog, 0);
}

int CCptSystemEnv2::GetQVSList(CString& strName, CString& strPath, int i) const
{
    return CCptSystemEnv::GetQVSList(strName, strPath, i);
}

int CCptSystemEnv2::GetQVSList(CString& strName, CString& strPath, UINT& nNumber, CString& strText, int i) const
{
    int nValue = 0;
    const int nResult = CCptSystemEnv::GetQVSList(strName, strPath, nValue, strText, i);
    if (nResult) nNumber = static_cast<UINT>(nValue);
    return nResult;
}
