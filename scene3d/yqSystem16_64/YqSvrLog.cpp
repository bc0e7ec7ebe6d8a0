// The server's log: every line goes to the debugger output, the log file
// (opened and closed per line, so another program may read or move it) and
// the caller's callback when the line's level reaches its threshold.
// Buffers are the call's own, so servers and threads log side by side.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "scene3d/yqSystem16_64/YqPendingLog.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"
#include "scene3d/yqSystem16_64/YqSvrCtrl.h"

namespace {

constexpr int kText = 256;

// Lines the rendering thread left are emitted by one log call at a time.
std::atomic<bool> s_bFlushing {false};
// A log file that cannot be opened reports through the log itself; on the
// same thread that report must not try the file again.
thread_local bool t_bInFileFailure = false;

int LevelOf(const char* psz)
{
    if (psz[0] == '*' && psz[1] == '*') return 2;
    if (psz[0] == '*') return 1;
    return 0;
}

// snprintf into a 256-byte line that keeps its newline when cut.
void MakeLine(char (&szLine)[kText], const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
void MakeLine(char (&szLine)[kText], const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vsnprintf(szLine, sizeof szLine, pszFormat, args);
    va_end(args);
    if (n >= kText) szLine[kText - 2] = '\n';
}

} // namespace

void CyqSvrCtrl::COwner::Log(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    m_p->LogV(pszFormat, args);
    va_end(args);
}

void CyqSvrCtrl::Log(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    LogV(pszFormat, args);
    va_end(args);
}

void CyqSvrCtrl::LogError(const char* pszFormat, ...)
{
    if (!m_bLogEnabled) return;
    char szError[sizeof m_szLastError];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szError, sizeof szError, pszFormat, args);
    va_end(args);
    std::memcpy(m_szLastError, szError, sizeof szError);
    Log("%s\n", szError);
}

const char* CyqSvrCtrl::GetLastErrorText() { return m_szLastError; }

int CyqSvrCtrl::EnableLog(int bOn)
{
    m_bLogEnabled = bOn ? 1 : 0;
    return 1;
}

void CyqSvrCtrl::SetLogCallbackLevel(int nLevel) { m_nCallbackLevel = nLevel; }

void CyqSvrCtrl::LogV(const char* pszFormat, va_list args)
{
    if (!m_bLogEnabled) return;
    if (m_pCore && !s_bFlushing.exchange(true)) {
        // Waiting lines go out as they are, without a frame-rate report.
        yqTakePendingLines([this](const char* pszLine) { EmitText(pszLine, false); });
        s_bFlushing = false;
    }
    char szText[kText];
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    EmitText(szText, true);
}

void CyqSvrCtrl::EmitText(const char* pszText, bool bReport)
{
    const int nLevel = LevelOf(pszText);
    SYSTEMTIME t {};
    GetLocalTime(&t);
    char szLine[kText];
    MakeLine(szLine, "%d)[%02d:%02d:%02d.%03d] (yq)%s\n", nLevel, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds,
             pszText);
    WriteLine(szLine, nLevel);
    if (bReport) ReportFrameRate(nLevel);
}

void CyqSvrCtrl::WriteLine(const char* pszLine, int nLevel)
{
    OutputDebugStringA(pszLine);
    if (m_params.szLogFile[0] && !t_bInFileFailure) {
        char szPath[257] = {};
        std::memcpy(szPath, m_params.szLogFile, 256);
        if (std::FILE* f = std::fopen(szPath, "a")) {
            std::fputs(pszLine, f);
            std::fclose(f);
        } else {
            t_bInFileFailure = true;
            LogError("Cannot open logfile %s", szPath);
            t_bInFileFailure = false;
        }
    }
    if (m_params.pfnLogCallback && nLevel >= m_nCallbackLevel) m_params.pfnLogCallback(pszLine);
}

void CyqSvrCtrl::ReportFrameRate(int nLevel)
{
    if (!m_pCore || m_pCore->m_nRenderedFrames < 120) return;
    char szReport[kText];
    SYSTEMTIME now {};
    {
        std::lock_guard lock(m_fpsLock);
        const int64_t nCount = m_pCore->m_nRenderedFrames.exchange(0);
        if (nCount < 120) return; // another caller took this window
        const int64_t nCounter = KwClock().QueryPerformanceCounter();
        GetLocalTime(&now);
        if (m_bWindow) {
            const double fSeconds = double(nCounter - m_nWindowCounter) / double(m_nFrequency ? m_nFrequency : 1);
            std::snprintf(szReport, sizeof szReport, "(yq)FPS=%8.5f [%02d.%02d.%03d]-[%02d.%02d.%03d] count = %d",
                          fSeconds > 0 ? double(nCount) / fSeconds : 0.0, m_windowStart.wMinute,
                          m_windowStart.wSecond, m_windowStart.wMilliseconds, now.wMinute, now.wSecond,
                          now.wMilliseconds, static_cast<int>(nCount));
        } else {
            std::snprintf(szReport, sizeof szReport, "(yq)FPS=(count start)");
        }
        m_bWindow = true;
        m_nWindowCounter = nCounter;
        m_windowStart = now;
    }
    char szLine[kText];
    MakeLine(szLine, "0)[%02d:%02d:%02d.%03d] %s\n", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
             szReport);
    WriteLine(szLine, nLevel);
}
