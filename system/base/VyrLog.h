#pragma once
// The one log of each process. Every line is formatted at once, kept in
// memory and written when a caller asks for a flush, either to daily files
// or to one ring file of fixed-length records (both UTF-16LE). Other
// programs and the log window read lines by column, so the line layout is
// fixed: date 0-9, time 11-22, level 24, type 26-35, source 37-56, message
// from 58 (with a one-digit level).

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

// The log window lives in the part of the library that links the GUI
// toolkit, which registers how to make it (CVyrLog::SetLogWindowFactory).
// Each line reaches its target as WM_APP with wParam the address of a
// NUL-terminated copy made with new char16_t[] and lParam 0; the window's
// handler frees the copy with delete[].
class CLogDebugWndBase {
public:
    virtual ~CLogDebugWndBase() = default;
    // Creates and shows the window; FALSE when it could not be made.
    virtual BOOL CreateLogWindow() = 0;
    // The window's message target; null while it has no window.
    virtual HWND GetSafeHwnd() const = 0;
};

class CVyrLog {
public:
    struct _STOCK {
        SYSTEMTIME time;
        int level;
        int type;
        CString source;
        CString message;
        int flush;
    };

    using HOOKFUNC = int64_t (*)(void* pValue, SYSTEMTIME time, int level, int type, const char16_t* pszSource,
                                 const char16_t* pszMessage, int flush);
    using LOGWINDOWFACTORY = CLogDebugWndBase* (*)();

    CVyrLog() {}
    ~CVyrLog() {}

    static int AddGlobalLog(int level, int type, const char16_t* pszSource, const char16_t* pszMessage, int flush);
    static int FlushGlobalLog();
    static int SetGlobalLogPath(int mode, const char16_t* pszPath);
    static int SetGlobalSetting(int maxLine, int lineLen);
    static int ChangeGlobalStockMode(int stock);
    static void SetHookFuncInfo(HOOKFUNC pHook, void* pValue);
    static void OpenLogWindow();
    static void CloseLogWindow();
    static const char16_t* GetTypeText(int type);
    static int StartGlobalLogPerformanceCounter();
    static int StopGlobalLogPerformanceCounter();
    static int AddGlobalLogPerformance(int flush);

    // Installed once by the log window's code before OpenLogWindow is used.
    static void SetLogWindowFactory(LOGWINDOWFACTORY pFactory);

    // The log lock: re-entrant, so a hook may log.
    static std::recursive_mutex m_GlobalCS;
    static int m_GlobalFileMode;                 // 0 ring file, 1 daily files
    static int m_GlobalLineLen;                  // ring record length in characters, CR LF included
    static int m_GlobalMaxLine;                  // ring line slots
    static CString m_GlobalLogPath;              // daily mode: the date's place marked "_%04d%02d%02d"
    static std::vector<CString> m_GlobalLogBuff; // formatted lines not yet written
    static int m_GlobalStock;
    static std::vector<_STOCK> m_GlobalStockData;
    static HOOKFUNC m_pHookFunc;
    static void* m_pHookValue;
    static CLogDebugWndBase* m_pDebugWnd;
    static CString m_GlobalProcessName;
    static int64_t m_GlobalProcessStart;         // seconds, local time of the library's load

protected:
    static void InsideAddGlobalLog(const SYSTEMTIME& time, int level, int type, const char16_t* pszSource,
                                   const char16_t* pszMessage);
    static int InsideFlushGlobalLog();

private:
    static int FlushDaily();
    static int FlushRing();
    // The daily file name without and after its date.
    static CString m_strDailyHead;
    static CString m_strDailyTail;
    static LOGWINDOWFACTORY m_pWindowFactory;
};
