#include "tools/CptGraphCreate/CptGraphCreateApp.h"

#include "CptGraphVersion.h"

#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/PlainFile.h"
#include "platform/ShellFiles.h"
#include "system/base/VyrLog.h"


namespace {

constexpr const char16_t* kSource = u"CptGraphCreate";

void Log(int nLevel, int nType, const CString& strMessage)
{
    CVyrLog::AddGlobalLog(nLevel, nType, kSource, strMessage, 1);
}

// A line with a path from the command line or a settings file: its
// control characters could otherwise forge lines of their own.
void LogPath(const char16_t* pszFormat, const CString& strPath)
{
    CString strMsg;
    strMsg.Format(pszFormat, kw::LoggableText(strPath).GetString());
    Log(0, 0, strMsg);
}

bool FileExistsTrimmed(CString strPath)
{
    strPath.TrimRight(u"\\");
    return !strPath.IsEmpty() && kw::FileExists(strPath);
}

struct CPropSearch {
    HWND hFound = nullptr;
};

BOOL FindWithProp(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<CPropSearch*>(lParam);
    if (GetProp(hWnd, CCptGraphCreateApp::kInstanceName) == 0) return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

} // namespace

CCptGraphCreateApp::CCptGraphCreateApp()
{
    GetVersionInfo(m_strFileVersion, m_strDescription, m_strOriginalName, m_strLegalCopyright);
}

void CCptGraphCreateApp::GetVersionInfo(CString& strFileVersion, CString& strDescription, CString& strOriginalName,
                                        CString& strLegalCopyright)
{
    strFileVersion = KW_CPTGRAPH_FILE_VERSION;
    strDescription = KW_CPTGRAPH_DESCRIPTION;
    strOriginalName = KW_CPTGRAPH_ORIGINAL_NAME;
    strLegalCopyright = KW_CPTGRAPH_LEGAL_COPYRIGHT;
}

CCptGraphCreateApp::EInstance CCptGraphCreateApp::TakeSingleInstance()
{
    if (m_instanceMutex.CreateMutex(TRUE, kInstanceName)) {
        if (!m_instanceMutex.AlreadyExisted()) return EInstance::taken;
    } else if (m_instanceMutex.RefusedForRoom()) {
        // No other run holds the name: none may be raised.
        return EInstance::noRoom;
    }
    // Another GUI run: its frame carries the property once it is up. The
    // frame restores and raises itself, as only its own thread may.
    CPropSearch search;
    EnumWindows(&FindWithProp, reinterpret_cast<LPARAM>(&search));
    if (search.hFound != nullptr) PostMessage(search.hFound, kActivateMessage, 0, 0);
    m_instanceMutex.Close();
    return EInstance::running;
}

CCptGraphCreateApp::Start CCptGraphCreateApp::InitInstance(const std::vector<CString>& args,
                                                           const CString& strExeFolder)
{
    m_line = cptgraph::ReadCommandLine(cptgraph::ArgumentText(args));
    CString strNoRoom;
    if (!m_line.m_bCommandLine) {
        const EInstance instance = TakeSingleInstance();
        if (instance == EInstance::running) return Start::End;
        if (instance == EInstance::noRoom) {
            // Told once the log has its file; the run then ends.
            strNoRoom = KwTellNamedObjectFolderFull(kInstanceName);
            m_nStartFailure = kExitNoRoomForName;
        }
    }

    CVyrLog::ChangeGlobalStockMode(1);
    CString strMsg;
    strMsg.Format(u"----- プログラム起動 %s %s -----", m_strDescription.GetString(), m_strFileVersion.GetString());
    Log(0, 7, strMsg);
    Log(0, 0, m_line.m_bCommandLine ? u"起動モード：[コマンドライン]" : u"起動モード：[GUI]");

    if (!cptgraph::LoadSettings(strExeFolder, m_line, m_settings)) return Start::End;
    CVyrLog::SetGlobalLogPath(m_settings.m_nLogType, m_settings.m_strLogPath);
    CVyrLog::ChangeGlobalStockMode(0);
    if (!strNoRoom.IsEmpty()) {
        Log(2, 0, strNoRoom);
        KwMessageBox(strNoRoom, CString(), MB_OK | MB_ICONERROR);
        return Start::End;
    }

    m_paths = cptgraph::PathsFor(m_line);
    m_doc.SetPaths(m_paths);
    LogPath(u"保存ＱＶＯファイル名：[%s]", m_paths.m_strOutputPath);
    LogPath(u"データファイル名：[%s]", m_paths.m_strDataPath);
    if (!m_line.m_bCommandLine) return Start::Gui;
    return CheckInputs() ? Start::CommandLine : Start::End;
}

bool CCptGraphCreateApp::CheckInputs()
{
    CString strMsg;
    strMsg.Format(u"テンプレートファイル名：[%s] グラフ種別：[%d]", kw::LoggableText(m_line.m_strTemplatePath).GetString(),
                  m_line.m_nKind);
    Log(0, 0, strMsg);
    const char16_t* pszFailure = nullptr;
    if (!FileExistsTrimmed(m_line.m_strTemplatePath)) pszFailure = u"テンプレートファイルが見つかりません";
    else if (m_line.m_nKind == 0) pszFailure = u"テンプレート種別が不正です";
    else if (!FileExistsTrimmed(m_line.m_strDataPath)) pszFailure = u"データファイルが見つかりません";
    if (pszFailure == nullptr) return true;
    Log(2, 0, pszFailure);
    return false;
}

void CCptGraphCreateApp::RunCommandLine()
{
    if (m_doc.LoadTemplate(m_line.m_strTemplatePath, m_line.m_nKind) && m_doc.LoadDataFile() && m_doc.BuildChart())
        m_nResult = 1;
}

void CCptGraphCreateApp::AttachWindow(HWND hWnd)
{
    m_hWnd = hWnd;
    SetProp(hWnd, kInstanceName, reinterpret_cast<DWORD_PTR>(this));
}

int CCptGraphCreateApp::ExitInstance()
{
    const int nExit = m_nStartFailure != 0 ? m_nStartFailure : m_line.m_bCommandLine ? (m_nResult == 0 ? 1 : 0) : m_nResult;
    CString strMsg;
    strMsg.Format(u"----- プログラム終了 : 戻り値[%d] -----", nExit);
    CVyrLog::AddGlobalLog(0, 8, kSource, strMsg, 1);
    CVyrLog::FlushGlobalLog();
    if (m_hWnd != nullptr) {
        RemoveProp(m_hWnd, kInstanceName);
        m_hWnd = nullptr;
    }
    m_instanceMutex.Close();
    return nExit;
}
