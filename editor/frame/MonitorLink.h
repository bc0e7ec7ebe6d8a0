#pragma once
// The editor's link to the preview-monitor program: finding and starting
// it, the records sent to its window and the frame copied into its frame
// memory. Every failure ends the operation quietly with FALSE; a monitor
// that does not answer costs at most the bounded waits below, never a
// frozen editor.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"

class CKWFrameBuffer;
class CKwSharedMemory;

// A record not handled within this time is given up.
constexpr UINT MONITOR_SEND_TIMEOUT_MS = 2000;
// The longest wait for the frame memory's mutex; the frame is skipped then.
constexpr DWORD MONITOR_FRAME_MUTEX_WAIT_MS = 2000;

// The monitor's frame memory, kept mapped from one frame to the next: a
// fresh mapping costs one page fault per page written, which on a virtual
// machine takes several times as long as the copy itself. The section is
// opened by name for every frame all the same, and one the monitor made
// anew replaces the kept one.
class CMonitorFrameMemory {
public:
    CMonitorFrameMemory();
    ~CMonitorFrameMemory();
    CMonitorFrameMemory(const CMonitorFrameMemory&) = delete;
    CMonitorFrameMemory& operator=(const CMonitorFrameMemory&) = delete;

    // The frame's bytes to the start of the section of that name, under
    // the mutex. FALSE without such a section, with one smaller than the
    // frame, with no room in its folder for the frame's pages, or when the
    // mutex stayed taken.
    BOOL CopyFrame(const char16_t* pszName, CKwNamedMutex& mutex, const CKWFrameBuffer& fb);
    // Lets go of the kept view and section.
    void Release();
    // The mutex's wait, MONITOR_FRAME_MUTEX_WAIT_MS unless set: a test of
    // a monitor holding it waits less.
    void SetMutexWait(DWORD dwMs) { m_dwMutexWaitMs = dwMs; }

private:
    std::unique_ptr<CKwSharedMemory> m_pMemory;
    void* m_pView = nullptr;
    size_t m_cbView = 0;
    DWORD m_dwMutexWaitMs = MONITOR_FRAME_MUTEX_WAIT_MS;
};

// The sender window of each copy-data and the frame memory's mutex (made,
// not owned, by the frame's constructor).
struct MonitorLink {
    HWND hOwner = nullptr;
    CKwNamedMutex mutex;
    CMonitorFrameMemory frameMemory;

    // Copies the frame to the start of the frame memory and tells the
    // monitor its size. Never starts the monitor; FALSE without a monitor
    // window, without a frame memory at least the frame's size, or when the
    // mutex stayed taken. Unless bEvenIfShown, a frame the same monitor was
    // last sent is not sent again (TRUE): a repaint that changed nothing
    // leaves the monitor alone.
    BOOL SendFrame(CKWFrameBuffer* pFb, bool bEvenIfShown = true);
    // Forgets what the monitor was sent, so the next frame and background
    // go out whatever they are (the monitor was reset or let go of).
    void ForgetShown();

    // What the monitor window hShownBy was last sent and took.
    HWND hShownBy = nullptr;
    std::vector<unsigned char> shownFrame;
    bool bShownBackground = false;
    int nShownKind = 0, nShownValue = 0;
    CString strShownPath;
    // Forgets what another window was sent once hMonitor is not it.
    void FollowMonitor(HWND hMonitor);
};

// The running monitor's window, or null. The monitor's mutex is made only
// to learn whether it existed and is closed again, so a search where no
// monitor runs leaves nothing behind.
HWND FindMonitorWindow();
// Starts the monitor program from the program folder and looks for its
// window every 50 ms, the editor painting meanwhile, while the program runs:
// for as long as it may wait for an ending monitor's name and then open.
// FALSE at once when it ends showing no monitor window.
BOOL StartMonitorProgram();
// The process id of the monitor StartMonitorProgram started last (0:
// none). Every monitor it starts is reaped as soon as it ends.
DWORD StartedMonitorProcessId();
// The monitor program StartMonitorProgram starts.
CString MonitorProgramPath();
// Kind 3, finding or starting the monitor first. Unless bEvenIfShown, the
// background the same monitor was last sent is not sent again.
BOOL SendMonitorSetting(MonitorLink& link, int nKind, int nValue, const CString& strPath, bool bEvenIfShown = true);
// One record to the monitor window with hOwner as the sender; FALSE when
// it was not handled in time.
BOOL SendMonitorRecord(HWND hMonitor, HWND hOwner, uint32_t nKind, const void* pData, uint32_t cbData);
