// The stand-in for the preview monitor, in tests only. It holds the
// monitor's mutex, makes the frame memory and its mutex, and shows a
// top-level target with the monitor's property. Every WM_COPYDATA is
// appended to the file $KW_FAKE_MONITOR_LOG names: uint32 kind, uint32
// size, the bytes; for a frame record also uint32 size and the frame's
// bytes as read under the frame mutex. Registered control messages:
//   "KwFakeMonitor Skip"  posts the monitor's skip message to the last sender;
//   "KwFakeMonitor Hold"  takes the frame mutex for wParam ms (the sender's
//                         call returns once it is held);
//   "KwFakeMonitor Quit"  lets go of every name, then ends.
// The program ends with the process that started it.

#include <sys/prctl.h>

#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/frame/MonitorRecords.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/SharedMemory.h"

namespace {

struct CFakeMonitor {
    CKwNamedMutex single;
    CKwNamedMutex frameMutex;
    CKwSharedMemory memory;
    HWND hWnd = nullptr;
    HWND hSender = nullptr;
    std::thread holder;
    const char* pszLog = std::getenv("KW_FAKE_MONITOR_LOG");

    void Append(const void* p, size_t cb) const
    {
        if (pszLog == nullptr) return;
        if (FILE* pFile = std::fopen(pszLog, "ab")) {
            if (cb > 0) std::fwrite(p, 1, cb, pFile);
            std::fclose(pFile);
        }
    }
    void AppendU32(uint32_t n) const { Append(&n, sizeof n); }
    // The test process named by $KW_FAKE_MONITOR_PEER, or anyone when unset.
    bool FromPeer() const
    {
        const char* pszPeer = std::getenv("KW_FAKE_MONITOR_PEER");
        DWORD dwSender = 0;
        if (pszPeer == nullptr) return true;
        return KwGetMessageSender(&dwSender, nullptr) && std::to_string(dwSender) == pszPeer;
    }

    void OnCopyData(const COPYDATASTRUCT& cds)
    {
        std::vector<uint8_t> bytes(static_cast<const uint8_t*>(cds.lpData),
                                   static_cast<const uint8_t*>(cds.lpData) + cds.cbData);
        std::vector<uint8_t> frame;
        if (cds.dwData == COPYDATA_MONITOR_FRAME && cds.cbData == sizeof(MONITOR_FRAME_RECORD)) {
            MONITOR_FRAME_RECORD r;
            std::memcpy(&r, cds.lpData, sizeof r);
            const uint64_t cb = uint64_t(uint32_t(r.nWidth)) * uint32_t(r.nHeight) * 4;
            if (r.nWidth > 0 && r.nHeight > 0 && cb <= memory.GetSize()) {
                if (const void* pView = memory.MapViewOfFile(FILE_MAP_READ, 0, cb)) {
                    if (frameMutex.WaitForSingleObject(5000) != WAIT_TIMEOUT) {
                        frame.assign(static_cast<const uint8_t*>(pView), static_cast<const uint8_t*>(pView) + cb);
                        frameMutex.ReleaseMutex();
                    }
                    memory.UnmapViewOfFile(pView);
                }
            }
        }
        std::vector<uint8_t> out;
        auto put = [&out](const void* p, size_t cb) {
            out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + cb);
        };
        const uint32_t nKind = static_cast<uint32_t>(cds.dwData), cbData = cds.cbData;
        put(&nKind, 4);
        put(&cbData, 4);
        put(bytes.data(), bytes.size());
        if (nKind == COPYDATA_MONITOR_FRAME) {
            const uint32_t cbFrame = static_cast<uint32_t>(frame.size());
            put(&cbFrame, 4);
            put(frame.data(), frame.size());
        }
        Append(out.data(), out.size());
    }

    void Hold(DWORD dwMs)
    {
        if (holder.joinable()) holder.join();
        std::mutex m;
        std::condition_variable cv;
        bool bHeld = false;
        holder = std::thread([this, dwMs, &m, &cv, &bHeld] {
            const DWORD dwWait = frameMutex.WaitForSingleObject(5000);
            {
                std::lock_guard lock(m);
                bHeld = true;
            }
            cv.notify_all();
            if (dwWait == WAIT_TIMEOUT) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(dwMs));
            frameMutex.ReleaseMutex();
        });
        std::unique_lock lock(m);
        cv.wait(lock, [&bHeld] { return bHeld; });
    }

    void Quit()
    {
        RemoveProp(hWnd, MONITOR_PROPERTY_NAME);
        if (holder.joinable()) holder.join();
        single.ReleaseMutex();
        single.Close();
        memory.Close();
        frameMutex.Close();
        PostQuitMessage(0);
    }
};

}  // namespace

int main()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    CFakeMonitor monitor;
    if (!monitor.single.CreateMutex(TRUE, MONITOR_MUTEX_NAME) ||
        !monitor.memory.CreateFileMapping(MONITOR_MEMORY_NAME, MONITOR_MEMORY_SIZE) ||
        !monitor.frameMutex.CreateMutex(FALSE, MONITOR_MEMORY_MUTEX_NAME))
        return 2;
    const UINT nMonitorSkip = RegisterWindowMessage(MONITOR_SKIP_MESSAGE);
    const UINT nSkip = RegisterWindowMessage(u"KwFakeMonitor Skip");
    const UINT nHold = RegisterWindowMessage(u"KwFakeMonitor Hold");
    const UINT nQuit = RegisterWindowMessage(u"KwFakeMonitor Quit");
    monitor.hWnd = KwCreateMessageTarget(
        u"CptMonitor", u"CptMonitor",
        [&](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (nMsg == WM_COPYDATA) {
                if (!monitor.FromPeer()) return 0;
                monitor.hSender = reinterpret_cast<HWND>(wParam);
                monitor.OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
                return 1;
            }
            if (nMsg == nSkip) return PostMessage(monitor.hSender, nMonitorSkip, 0, 0);
            if (nMsg == nHold) {
                monitor.Hold(static_cast<DWORD>(wParam));
                return 1;
            }
            if (nMsg == nQuit) {
                monitor.Quit();
                return 1;
            }
            return 0;
        },
        KWMT_TOPLEVEL);
    if (monitor.hWnd == nullptr) return 3;
    SetProp(monitor.hWnd, MONITOR_PROPERTY_NAME, 1);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    if (monitor.holder.joinable()) monitor.holder.join();
    DestroyWindow(monitor.hWnd);
    return 0;
}
