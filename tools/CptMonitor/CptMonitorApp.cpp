#include "tools/CptMonitor/CptMonitorApp.h"

#include "editor/frame/MonitorRecords.h"

#include <cstdio>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

constexpr int kLogTypeStart = 7;
constexpr int kLogTypeEnd = 8;
// The wait for an ending monitor's name (MONITOR_PREDECESSOR_WAIT_MS in
// all, which the editor's wait for a started monitor covers) in steps
// that look for a window meanwhile.
constexpr DWORD kRunningWaitStepMs = 100;

BOOL StopAtMonitor(HWND hWnd, LPARAM lParam)
{
    if (GetProp(hWnd, MONITOR_PROPERTY_NAME) == 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

} // namespace

HWND FindMonitorByProperty()
{
    HWND hFound = nullptr;
    EnumWindows(StopAtMonitor, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

void TellNoFrameMemory()
{
    CString strMsg;
    strMsg.Format(u"CptMonitorの画像を受け取る共有メモリを作れませんでした。(%s)",
                  CString(kw::NamedObjectFolderPath()).GetString());
    std::fprintf(stderr, "%s\n", kw::Utf16ToUtf8(strMsg.str()).c_str());
    CVyrLog::AddGlobalLog(2, 0, u"CCptMonitorApp", strMsg, 1);
    KwMessageBox(strMsg, u"CptMonitor", MB_OK | MB_ICONERROR);
}

bool TakeMonitorInstance(CKwNamedMutex& mutex)
{
    if (!mutex.CreateMutex(TRUE, MONITOR_MUTEX_NAME)) {
        // A full folder of named objects: said, where a monitor that does
        // not start would otherwise leave the operator without a word.
        if (mutex.RefusedForRoom()) {
            const CString strMsg = KwTellNamedObjectFolderFull(u"CptMonitor");
            KwMessageBox(strMsg, u"CptMonitor", MB_OK | MB_ICONERROR);
        }
        return false;
    }
    if (!mutex.AlreadyExisted()) return true;
    // A monitor whose window is gone or no longer carries the property is
    // ending (the editor's プレビュー停止 and then at once プレビュー開始), or
    // one is just starting: this start waits for
    // the name to be let go and takes its place, or, once a window shows,
    // brings that one to the front and leaves.
    const uint64_t nStart = KwClock().GetTickCount64();
    while (KwClock().GetTickCount64() - nStart < MONITOR_PREDECESSOR_WAIT_MS) {
        if (const HWND hRunning = FindMonitorByProperty()) {
            PostMessage(hRunning, RegisterWindowMessage(MONITOR_RAISE_MESSAGE_NAME), 0, 0);
            break;
        }
        const DWORD dwWait = mutex.WaitForSingleObject(kRunningWaitStepMs);
        if (dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED) return true;
        if (dwWait != WAIT_TIMEOUT) break;
    }
    mutex.Close();
    return false;
}

void StartMonitorLog(const CString& strProgramFolder, const CString& strProgramPath, const CString& strVersion)
{
    CVyrLog::ChangeGlobalStockMode(1);
    CVyrLog::StartGlobalLogPerformanceCounter();
    CString strLine;
    strLine.Format(u"CptMonitor起動[ %s ] Version %s", strProgramPath.GetString(), strVersion.GetString());
    CVyrLog::AddGlobalLog(0, kLogTypeStart, u"", strLine, 1);
    CVyrLog::AddGlobalLogPerformance(1);

    CString strFolder = strProgramFolder;
    while (!strFolder.IsEmpty() && (strFolder[strFolder.GetLength() - 1] == u'/' || strFolder[strFolder.GetLength() - 1] == u'\\'))
        strFolder.Delete(strFolder.GetLength() - 1);
    CCptSystemEnv env;
    env.Initial(strFolder);
    CString strLogFolder;
    env.GetLog(strLogFolder);
    int nLogType = 0;
    env.GetLogType(nLogType);
    while (!strLogFolder.IsEmpty() && strLogFolder[strLogFolder.GetLength() - 1] == u'\\')
        strLogFolder.Delete(strLogFolder.GetLength() - 1);
    if (!strLogFolder.IsEmpty()) {
        const CString strComputer = KwGetComputerName().Left(128);
        CString strLogPath;
        strLogPath.Format(u"%s\\%s_%s.log", strLogFolder.GetString(), u"CptMonitor", strComputer.GetString());
        CVyrLog::SetGlobalLogPath(nLogType, strLogPath);
    }
    CVyrLog::ChangeGlobalStockMode(0);
    CVyrFiles::SetLogLevel(1);
}

void EndMonitorLog()
{
    CVyrLog::AddGlobalLogPerformance(1);
    CVyrLog::StopGlobalLogPerformanceCounter();
    CVyrLog::AddGlobalLog(0, kLogTypeEnd, u"", u"CptMonitor終了", 1);
}
