#pragma once
// The programme-selection library's outside face: a host creates one,
// gives it its settings, opens the selection window through the window
// engine and runs programme operations on the job engine while polling
// their state. Each engine is made on first use and reads every setting
// itself; the job engine gets no host window, mode or message ids, so it
// posts no window messages. All members are called on the host's window
// thread.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

class CQvsScSelectInit;

class CQvsScSelectMain {
public:
    CQvsScSelectMain();
    // Waits for a running operation, then deletes both engines.
    virtual ~CQvsScSelectMain();
    CQvsScSelectMain(const CQvsScSelectMain&) = delete;
    CQvsScSelectMain& operator=(const CQvsScSelectMain&) = delete;

    // ---- settings; those other than the default line reach only a window
    // engine made after them
    void SetMode(int nMode) { m_nMode = nMode; }
    void SethWnd(HWND hWnd) { m_hWnd = hWnd; }
    void SetSelectMode(int nSelectMode) { m_nSelectMode = nSelectMode; }
    void SetLogString(const char16_t* pszLogName) { m_strLogName = pszLogName ? pszLogName : u""; }
    void InitSystem(const char16_t* pszLine) { m_strDefaultLine = pszLine ? pszLine : u""; }
    CString GetInitSystem() const { return m_strDefaultLine; }
    void SetEventExUpdateMsg(UINT uMsg) { m_uEventExUpdateMsg = uMsg; }
    void SetNewProgBroadCastMsg(UINT uMsg) { m_uNewProgBroadCastMsg = uMsg; }

    // ---- selection
    CString ScSelectOpen();
    CString ScSelectOpenSystem();
    void ScSelectOpenSystemClear();

    // ---- notices of the window engine; 0 and an emptied array without it
    CString GetQvsMstUpdatePath();
    int GetEventExDatUpdatePath(CStringArray& arrPaths);
    int GetNewProgBroadCastPath(CStringArray& arrPaths);

    // ---- operations on the job engine
    void MakeProgram(int nMode, const char16_t* pszLocation, int nDate, int nCode, const char16_t* pszName);
    void ChangeProgramCode(const char16_t* pszLocation, int nDate, int nOldCode, int nNewCode);
    void ReNameProgram(const char16_t* pszLocation, int nDate, int nCode, const char16_t* pszName);
    void DeleteProgram(const char16_t* pszLocation, int nDate, int nCode);
    void DeleteAllDateStatic(const char16_t* pszLocation, int nDate);
    void CopyProgram(int nMode, const char16_t* pszFromLocation, int nFromDate, int nFromCode,
                     const char16_t* pszToLocation, int nToDate, int nToCode, const char16_t* pszName);
    void MakeAutoBroadCast(int nMode, const char16_t* pszLocation, const char16_t* pszProgram,
                           const char16_t* pszDateText, const char16_t* pszLine);
    // 0 or empty without a job engine.
    int GetStatus();
    int GetRetCode();
    CString GetErrMsg();
    CString GetLogErrMsg();
    // The arrays are emptied, then filled one element per location.
    void GetQvsFolderList(std::vector<UINT>& numbers, CStringArray& folders, CStringArray& names);
    void GetScFolderList(std::vector<UINT>& numbers, CStringArray& folders, CStringArray& names);

    // ---- the fields a host may also set directly
    int m_nSelectMode = 0;
    int m_nMode = 0;
    HWND m_hWnd = nullptr;

private:
    CQvsScSelectInit& JobEngine();

    CString m_strLogName;
    CString m_strDefaultLine;
    UINT m_uEventExUpdateMsg = 0;
    UINT m_uNewProgBroadCastMsg = 0;
    std::unique_ptr<CQvsScSelectInit> m_pWindowEngine;
    std::unique_ptr<CQvsScSelectInit> m_pJobEngine;
};
