#include "programme/data/QvsScSelectMain.h"

#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"

namespace {

CString Text(const char16_t* psz) { return CString(psz ? psz : u""); }

} // namespace

CQvsScSelectMain::CQvsScSelectMain() = default;

CQvsScSelectMain::~CQvsScSelectMain()
{
    // Each engine joins its own worker before it goes.
    m_pJobEngine.reset();
    m_pWindowEngine.reset();
}

CQvsScSelectInit& CQvsScSelectMain::JobEngine()
{
    if (!m_pJobEngine) {
        m_pJobEngine = std::make_unique<CQvsScSelectInit>();
        m_pJobEngine->Initialize(m_strLogName.GetString());
    }
    return *m_pJobEngine;
}

CString CQvsScSelectMain::ScSelectOpen()
{
    if (!m_pWindowEngine) {
        m_pWindowEngine = std::make_unique<CQvsScSelectInit>();
        m_pWindowEngine->Initialize(m_strLogName.GetString());
        m_pWindowEngine->SethWnd(m_hWnd);
        m_pWindowEngine->SetMode(m_nMode);
        m_pWindowEngine->SetDefaultLine(m_strDefaultLine);
        m_pWindowEngine->SetSelectMode(m_nSelectMode);
        m_pWindowEngine->SetEventExUpdateMsg(m_uEventExUpdateMsg);
        m_pWindowEngine->SetNewProgBroadCastMsg(m_uNewProgBroadCastMsg);
    } else {
        m_pWindowEngine->SetDefaultLine(m_strDefaultLine);
    }
    const CString strPath = m_pWindowEngine->ScSelectOpen();
    if (m_pWindowEngine->IsLogEnabled()) {
        CString strMsg;
        strMsg.Format(u"CQvsScSelectMain::ScSelectOpen パス[%s]", strPath.GetString());
        CVyrLog::AddGlobalLog(0, 1, u"", strMsg, 1);
    }
    return strPath;
}

CString CQvsScSelectMain::ScSelectOpenSystem()
{
    return m_pWindowEngine ? m_pWindowEngine->ScSelectOpenSystem() : CString();
}

void CQvsScSelectMain::ScSelectOpenSystemClear()
{
    if (m_pWindowEngine) m_pWindowEngine->ScSelectOpenSystemClear();
}

CString CQvsScSelectMain::GetQvsMstUpdatePath()
{
    return m_pWindowEngine ? m_pWindowEngine->GetQvsMstUpdatePath() : CString();
}

int CQvsScSelectMain::GetEventExDatUpdatePath(CStringArray& arrPaths)
{
    arrPaths.clear();
    if (!m_pWindowEngine) return 0;
    arrPaths = m_pWindowEngine->GetEventExDatUpdatePath();
    return 1;
}

int CQvsScSelectMain::GetNewProgBroadCastPath(CStringArray& arrPaths)
{
    arrPaths.clear();
    if (!m_pWindowEngine) return 0;
    arrPaths = m_pWindowEngine->GetNewProgBroadCastPath();
    return 1;
}

void CQvsScSelectMain::MakeProgram(int nMode, const char16_t* pszLocation, int nDate, int nCode, const char16_t* pszName)
{
    JobEngine().MakeProgram(nMode, Text(pszLocation), nDate, nCode, Text(pszName));
}

void CQvsScSelectMain::ChangeProgramCode(const char16_t* pszLocation, int nDate, int nOldCode, int nNewCode)
{
    JobEngine().ChangeProgramCode(Text(pszLocation), nDate, nOldCode, nNewCode);
}

void CQvsScSelectMain::ReNameProgram(const char16_t* pszLocation, int nDate, int nCode, const char16_t* pszName)
{
    JobEngine().ReNameProgram(Text(pszLocation), nDate, nCode, Text(pszName));
}

void CQvsScSelectMain::DeleteProgram(const char16_t* pszLocation, int nDate, int nCode)
{
    JobEngine().DeleteProgram(Text(pszLocation), nDate, nCode);
}

void CQvsScSelectMain::DeleteAllDateStatic(const char16_t* pszLocation, int nDate)
{
    JobEngine().DeleteAllDateStatic(Text(pszLocation), nDate);
}

void CQvsScSelectMain::CopyProgram(int nMode, const char16_t* pszFromLocation, int nFromDate, int nFromCode,
                                   const char16_t* pszToLocation, int nToDate, int nToCode, const char16_t* pszName)
{
    JobEngine().CopyProgram(nMode, Text(pszFromLocation), nFromDate, nFromCode, Text(pszToLocation), nToDate, nToCode,
                            Text(pszName));
}

void CQvsScSelectMain::MakeAutoBroadCast(int nMode, const char16_t* pszLocation, const char16_t* pszProgram,
                                         const char16_t* pszDateText, const char16_t* pszLine)
{
    JobEngine().MakeAutoProgramBroadCast(nMode, Text(pszLocation), Text(pszProgram), Text(pszDateText), Text(pszLine));
}

int CQvsScSelectMain::GetStatus() { return m_pJobEngine ? m_pJobEngine->GetStatus() : 0; }
int CQvsScSelectMain::GetRetCode() { return m_pJobEngine ? m_pJobEngine->GetRetCode() : 0; }
CString CQvsScSelectMain::GetErrMsg() { return m_pJobEngine ? m_pJobEngine->GetErrMsg() : CString(); }
CString CQvsScSelectMain::GetLogErrMsg() { return m_pJobEngine ? m_pJobEngine->GetLogErrMsg() : CString(); }

void CQvsScSelectMain::GetQvsFolderList(std::vector<UINT>& numbers, CStringArray& folders, CStringArray& names)
{
    numbers.clear();
    folders.clear();
    names.clear();
    JobEngine().GetQvsFolderList(numbers, folders, names);
}

void CQvsScSelectMain::GetScFolderList(std::vector<UINT>& numbers, CStringArray& folders, CStringArray& names)
{
    numbers.clear();
    folders.clear();
    names.clear();
    JobEngine().GetScFolderList(numbers, folders, names);
}
