#pragma once
// The board library's one trace log. WriteMioLog formats a line, sends it
// to the debugger output, and in log mode 2 queues it with its local time
// on the process's CVyrThreadLog, whose below-normal writer thread appends
// the queued lines to a daily UTF-16 file. A caller never waits for the
// disk: it formats, allocates and appends under a short lock.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/Registry.h"
#include "platform/WinTypes.h"

class CVyrThreadLog;

// 0 no tracing, 1 debugger output only, 2 debugger output and the file.
extern std::atomic<int> g_nMioLogMode;
// The process's log object in mode 2, else null.
extern std::atomic<CVyrThreadLog*> g_pMioThreadLog;

// printf-style (platform/Format.h, "%I64u" included).
void WriteMioLog(const char16_t* pszFormat, ...);
void WriteThreadLogLine(const SYSTEMTIME& time, const CString& strText);

// Restarts the log from the registry (HKEY_LOCAL_MACHINE
// "SOFTWARE\OVRIN\KwXMio": "LogMode", "LogFile") and writes the start
// line; returns 1.
int _InitThreadLog();
// Stops and deletes the log object (the facade's destructor).
void _EndThreadLog();

// A text value of a registry key opened for reading (made when missing);
// "" when the key or the value cannot be read.
CString GetRegistString(HKEY hRoot, const CString& strKey, const CString& strValue);

class CVyrThreadLog {
public:
    // One queued line: its text and its length in bytes.
    struct CEntry {
        std::u16string text;
        uint32_t nBytes;
    };
    // What the writer thread shares with the log object, so that a writer
    // that outlives Stop keeps what it uses.
    struct CShared {
        CKwEvent event {TRUE, FALSE};      // signalled while lines wait
        CCriticalSection lock;             // guards the queue, the event and the stop request
        std::deque<CEntry> queue;
        bool bStopRequest = false;
        std::atomic<bool> bEnded {false};
        CKwEvent ended {TRUE, FALSE};      // set by the writer as it ends
    };

    CVyrThreadLog();
    CVyrThreadLog(const CVyrThreadLog&) = delete;
    CVyrThreadLog& operator=(const CVyrThreadLog&) = delete;
    virtual ~CVyrThreadLog();

    // False for an empty path or one longer than 260 characters.
    bool SetLogPath(const CString& strPath);
    void Start();
    void Stop();
    void Push(const SYSTEMTIME& time, const CString& strText);
    static CEntry FormatLogLine(const SYSTEMTIME& time, const CString& strText);

    const CString& GetPattern() const { return m_strPattern; }
    bool IsRunning() const { return m_bRunning; }
    // Lines dropped because no writer could be started.
    uint64_t DroppedLines() const { return m_nDropped; }

    // Tests: makes the next Start fail to create its thread; a call made
    // by the writer after each line it wrote.
    static void FailNextStartForTest();
    static void SetLineWrittenHookForTest(std::function<void()> fnHook);
    // Tests: how long Stop waits for the writer (10,000 ms).
    static void SetStopWaitForTest(uint32_t dwMilliseconds);

private:
    bool m_bDaily = false;
    CString m_strPattern;
    bool m_bRunning = false;
    bool m_bStartFailed = false;
    std::shared_ptr<CShared> m_pShared;
    std::unique_ptr<std::thread> m_pThread;
    std::atomic<uint64_t> m_nDropped {0};
};

namespace kw_threadlog {
// Tests: the computer name that names the file (KwGetComputerName when
// empty).
void SetComputerNameForTest(const CString& strName);
} // namespace kw_threadlog
