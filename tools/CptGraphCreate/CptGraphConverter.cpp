// The converter hand-off: after a build the one-shot converter turns the
// saved chart draw file into its picture files. The converter reads one
// comma-separated line, its program path first, so it gets the line after
// the program name as one argument; a field holding a comma or a double
// quote goes in double quotes with inner quotes doubled, as the converter
// splits it, so a path is never cut.

#include "tools/CptGraphCreate/CptGraphCreateDoc.h"

#include <vector>

#include "platform/Process.h"
#include "platform/Wait.h"
#include "platform/WinPath.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrLog.h"

namespace {

constexpr const char16_t* kSource = u"CCptGraphCreateDoc";

CString LineField(const CString& strField)
{
    if (strField.Find(u',') < 0 && strField.Find(u'"') < 0) return strField;
    return CKwTextFile::DecString(strField);
}

} // namespace

int CCptGraphCreateDoc::StartConverter()
{
    CString strDrive, strDir, strName;
    kw::SplitPath(m_paths.m_strOutputPath, &strDrive, &strDir, &strName, nullptr);
    CString strLine;
    strLine.Format(u"CptWebConv.exe,%s,%s,%s,%08d,%s,%s,%d,%s,%s,%s,%s,%d",
                   LineField(strDrive + strDir + strName).GetString(), LineField(strDrive + strDir).GetString(), u"",
                   0, u"", u"", 1, u"", u"", u"", u"", 1);
    CString strMsg;
    strMsg.Format(u"外部プロセス起動：[%s]", strLine.GetString());
    CVyrLog::AddGlobalLog(0, 0, kSource, strMsg, 1);
    return RunAndWait(u"CptWebConv", strLine.Mid(strLine.Find(u',')));
}

int CCptGraphCreateDoc::RunAndWait(const CString& strProgram, const CString& strArgument)
{
    const CString strPath = kw::ProgramFolder() + strProgram;
    CKwProcess process;
    if (kw::ProgramFolder().IsEmpty() || !process.CreateProcess(strPath, {strPath, strArgument})) {
        CVyrLog::AddGlobalLog(9, 0, kSource, u"-> 外部プロセス起動エラー", 1);
        return 0;
    }
    process.WaitForSingleObject(INFINITE);
    DWORD dwExit = 0;
    process.GetExitCodeProcess(&dwExit);
    // A converter that fails leaves a stale picture or none: the caller
    // must hear of it as it hears of a failed start.
    if (dwExit != 0) {
        CString strMsg;
        strMsg.Format(u"-> 外部プロセス異常終了[%d]", static_cast<int>(dwExit));
        CVyrLog::AddGlobalLog(9, 0, kSource, strMsg, 1);
        return 0;
    }
    return 1;
}
