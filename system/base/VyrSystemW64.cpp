#include "system/base/VyrSystemW64.h"

#include <atomic>

#include "raster/KWFont.h"
#include "system/base/VyrLog.h"

namespace {

std::atomic<bool> s_bAttached{false};
std::atomic<bool> s_bDetached{false};

// Constructed after the log's and the file class's state (which carry a
// higher init priority) and destroyed before them, so the unload flush
// finds the log alive.
struct CLibraryLifetime {
    CVyrSystemObjects m_objects;
    CLibraryLifetime() { VyrSystemProcessAttach(); }
    ~CLibraryLifetime() { VyrSystemProcessDetach(); }
} s_library;

// The 2D library cannot link the log; its lines (a missing font face)
// come here once the system library is loaded.
void FontLogToGlobalLog(const char16_t* pszSource, const char16_t* pszMessage)
{
    CVyrLog::AddGlobalLog(1, 0, pszSource, pszMessage, 0);
}

} // namespace

CVyrSystemObjects& VyrSystemObjects() { return s_library.m_objects; }

BOOL VyrSystemProcessAttach()
{
    if (s_bAttached.exchange(true)) return TRUE;
    CVyrLog::StartGlobalLogPerformanceCounter();
    CKWFont::SetLogHook(&FontLogToGlobalLog);
    return TRUE;
}

void VyrSystemProcessDetach()
{
    if (s_bDetached.exchange(true)) return;
    CKWFont::SetLogHook(nullptr);
    CVyrLog::StopGlobalLogPerformanceCounter();
    CVyrLog::FlushGlobalLog();
    CVyrLog::CloseLogWindow();
}
