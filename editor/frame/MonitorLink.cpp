#include "editor/frame/MonitorLink.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/app/PaintingWait.h"
#include "editor/frame/MonitorRecords.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/SharedMemory.h"
#include "platform/ThreadPriority.h"
#include "raster/KWFrameBuffer.h"

namespace {

// The longest a watcher takes to see that the editor ends; the monitor's
// own end wakes it at once.
constexpr DWORD kReapSliceMs = 250;

// The monitors this editor started, each watched by a thread of its own
// that reaps it as soon as it ends, so a closed monitor leaves no zombie
// behind. A monitor still running when the editor ends outlives it: its
// watcher is stopped and joined, and the process let go of.
class CMonitorReaper {
public:
    ~CMonitorReaper()
    {
        std::lock_guard lock(m_cs);
        m_watches.clear();
    }
    // The flag the watcher sets once the process has ended.
    std::shared_ptr<const std::atomic<bool>> Watch(std::unique_ptr<CKwProcess> pProcess)
    {
        std::lock_guard lock(m_cs);
        std::erase_if(m_watches, [](const std::unique_ptr<CWatch>& p) { return p->pEnded->load(); });
        m_dwLastId = pProcess->GetProcessId();
        auto pWatch = std::make_unique<CWatch>();
        pWatch->pProcess = std::move(pProcess);
        CWatch* pRaw = pWatch.get();
        pWatch->thread = KwStartThread("monitor reaper", THREAD_PRIORITY_BELOW_NORMAL, [pRaw] {
            while (!pRaw->bStop.load())
                if (pRaw->pProcess->WaitForSingleObject(kReapSliceMs) != WAIT_TIMEOUT) {
                    *pRaw->pEnded = true;
                    break;
                }
        });
        std::shared_ptr<const std::atomic<bool>> pEnded = pWatch->pEnded;
        m_watches.push_back(std::move(pWatch));
        return pEnded;
    }
    DWORD LastId()
    {
        std::lock_guard lock(m_cs);
        return m_dwLastId;
    }

private:
    struct CWatch {
        ~CWatch()
        {
            bStop = true;
            if (thread.joinable()) thread.join();
        }
        std::unique_ptr<CKwProcess> pProcess;
        std::atomic<bool> bStop {false};
        std::shared_ptr<std::atomic<bool>> pEnded = std::make_shared<std::atomic<bool>>(false);
        std::thread thread;  // last: it uses the members above
    };
    std::mutex m_cs;
    std::vector<std::unique_ptr<CWatch>> m_watches;  // guarded by m_cs
    DWORD m_dwLastId = 0;                            // guarded by m_cs
};

CMonitorReaper& Reaper()
{
    static CMonitorReaper s_reaper;
    return s_reaper;
}

// A started monitor may first wait for an ending one to let its name go;
// then it opens in the ten seconds of a started program becoming idle. A
// short pause finds the window soon after it opens.
constexpr DWORD kStartSearchPauseMs = 50;
constexpr uint64_t kStartWaitMs = MONITOR_PREDECESSOR_WAIT_MS + 10000;

BOOL StopAtMonitor(HWND hWnd, LPARAM lParam)
{
    if (GetProp(hWnd, MONITOR_PROPERTY_NAME) == 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

}  // namespace

HWND FindMonitorWindow()
{
    // The monitor's own mutex is only opened, never made here: made for a
    // moment, a monitor starting then would take it for a running one and
    // leave; and the search runs with every frame the canvas shows.
    CKwNamedMutex mutex;
    if (!mutex.OpenMutex(MONITOR_MUTEX_NAME)) return nullptr;
    HWND hFound = nullptr;
    EnumWindows(StopAtMonitor, reinterpret_cast<LPARAM>(&hFound));
    mutex.Close();
    return hFound;
}

CString MonitorProgramPath()
{
    const CString strFolder = kw::ProgramFolder();
    return strFolder.IsEmpty() ? CString() : strFolder + MONITOR_PROGRAM_NAME;
}

BOOL StartMonitorProgram()
{
    const CString strProgram = MonitorProgramPath();
    if (strProgram.IsEmpty()) return FALSE;
    auto pProcess = std::make_unique<CKwProcess>();
    if (!pProcess->CreateProcess(strProgram, {CString(MONITOR_PROGRAM_NAME)})) return FALSE;
    const std::shared_ptr<const std::atomic<bool>> pEnded = Reaper().Watch(std::move(pProcess));
    // The window search stands in for waiting until the program is idle.
    // A program that ended has shown all it will: its window, or another
    // monitor's that it brought to the front.
    const uint64_t nStart = KwClock().GetTickCount64();
    while (KwClock().GetTickCount64() - nStart < kStartWaitMs) {
        const bool bEnded = pEnded->load();
        if (FindMonitorWindow() != nullptr) return TRUE;
        if (bEnded) return FALSE;
        PaintingWait(nullptr, kStartSearchPauseMs);
    }
    return FALSE;
}

DWORD StartedMonitorProcessId() { return Reaper().LastId(); }

BOOL SendMonitorRecord(HWND hMonitor, HWND hOwner, uint32_t nKind, const void* pData, uint32_t cbData)
{
    if (hMonitor == nullptr) return FALSE;
    COPYDATASTRUCT cds{nKind, cbData, const_cast<void*>(pData)};
    DWORD_PTR dwResult = 0;
    return SendMessageTimeout(hMonitor, WM_COPYDATA, reinterpret_cast<WPARAM>(hOwner), reinterpret_cast<LPARAM>(&cds),
                              SMTO_ABORTIFHUNG, MONITOR_SEND_TIMEOUT_MS, &dwResult) != 0
               ? TRUE
               : FALSE;
}

BOOL SendMonitorSetting(MonitorLink& link, int nKind, int nValue, const CString& strPath, bool bEvenIfShown)
{
    HWND hMonitor = FindMonitorWindow();
    if (hMonitor == nullptr && StartMonitorProgram()) hMonitor = FindMonitorWindow();
    if (hMonitor == nullptr) return FALSE;
    link.FollowMonitor(hMonitor);
    if (!bEvenIfShown && link.bShownBackground && link.nShownKind == nKind && link.nShownValue == nValue &&
        link.strShownPath == strPath)
        return TRUE;
    MONITOR_FILE_RECORD record;
    std::memset(&record, 0, sizeof record);
    record.nKind = nKind;
    record.nValue = nValue;
    KwCopyMonitorText(record.szPath, strPath.GetString(), strPath.GetLength());
    // One not taken in time is sent again next time.
    link.bShownBackground = SendMonitorRecord(hMonitor, link.hOwner, COPYDATA_MONITOR_FILE, &record, sizeof record) != FALSE;
    link.nShownKind = nKind;
    link.nShownValue = nValue;
    link.strShownPath = strPath;
    return TRUE;
}

void MonitorLink::ForgetShown()
{
    hShownBy = nullptr;
    shownFrame.clear();
    shownFrame.shrink_to_fit();
    bShownBackground = false;
}

void MonitorLink::FollowMonitor(HWND hMonitor)
{
    if (hMonitor == hShownBy) return;
    ForgetShown();
    hShownBy = hMonitor;
}

CMonitorFrameMemory::CMonitorFrameMemory() = default;

CMonitorFrameMemory::~CMonitorFrameMemory() { Release(); }

void CMonitorFrameMemory::Release()
{
    m_pMemory.reset();
    m_pView = nullptr;
    m_cbView = 0;
}

BOOL CMonitorFrameMemory::CopyFrame(const char16_t* pszName, CKwNamedMutex& mutex, const CKWFrameBuffer& fb)
{
    const size_t cb = fb.GetSize();
    if (fb.IsBuffer() || cb == 0) return FALSE;
    auto pOpened = std::make_unique<CKwSharedMemory>();
    if (!pOpened->OpenFileMapping(pszName)) {
        Release();
        return FALSE;
    }
    // The monitor's section is 128 MiB; one that is smaller than the frame
    // is refused rather than written past its end.
    if (pOpened->GetSize() < cb) return FALSE;
    if (m_pMemory == nullptr || !m_pMemory->IsSameSection(*pOpened) || m_cbView < cb) {
        Release();
        void* pView = pOpened->MapViewOfFile(FILE_MAP_WRITE, 0, cb);
        if (pView == nullptr) return FALSE;
        m_pMemory = std::move(pOpened);
        m_pView = pView;
        m_cbView = cb;
    }
    // The monitor's section is only sized, so that a runtime folder with
    // room for the frames the editor sends serves it: the frame's pages are
    // taken before the copy, which fails here, not by a signal, without room.
    if (!m_pMemory->ReserveRange(0, cb)) return FALSE;
    const DWORD dwWait = mutex.WaitForSingleObject(m_dwMutexWaitMs);
    if (dwWait != WAIT_OBJECT_0 && dwWait != WAIT_ABANDONED) return FALSE;
    std::memcpy(m_pView, fb.GetBufferByte(), cb);
    mutex.ReleaseMutex();
    return TRUE;
}

BOOL MonitorLink::SendFrame(CKWFrameBuffer* pFb, bool bEvenIfShown)
{
    const HWND hMonitor = FindMonitorWindow();
    if (hMonitor == nullptr) {
        // A monitor gone is not kept alive through its section.
        frameMemory.Release();
        ForgetShown();
        return FALSE;
    }
    if (pFb == nullptr || pFb->IsBuffer()) return FALSE;
    FollowMonitor(hMonitor);
    const size_t cb = pFb->GetSize();
    const unsigned char* pBytes = pFb->GetBufferByte();
    if (!bEvenIfShown && shownFrame.size() == cb && std::memcmp(shownFrame.data(), pBytes, cb) == 0) return TRUE;
    shownFrame.clear();
    if (!mutex.IsOpen() && !mutex.CreateMutex(FALSE, MONITOR_MEMORY_MUTEX_NAME)) return FALSE;
    if (!frameMemory.CopyFrame(MONITOR_MEMORY_NAME, mutex, *pFb)) return FALSE;
    const MONITOR_FRAME_RECORD record{static_cast<int32_t>(pFb->GetWidth()), static_cast<int32_t>(pFb->GetHeight())};
    if (!SendMonitorRecord(hMonitor, hOwner, COPYDATA_MONITOR_FRAME, &record, sizeof record)) return FALSE;
    shownFrame.assign(pBytes, pBytes + cb);
    return TRUE;
}
