#pragma once
// The command server's log writer. The global log's hook hands every line
// here; logging threads only format it and queue it, and one writer
// thread puts each batch of waiting lines into the file with one open and
// close, so that no logging thread waits for the disk. The file is a
// daily file (lines appended, the date in its name) or a ring file of
// fixed-width records overwritten in turn, UTF-16LE either way.
//
// Not the board library's trace log of the same name: that one is another
// class in another library.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFile;

namespace cptwebconv2 {

class CVyrThreadLog {
public:
    CVyrThreadLog();
    ~CVyrThreadLog();
    CVyrThreadLog(const CVyrThreadLog&) = delete;
    CVyrThreadLog& operator=(const CVyrThreadLog&) = delete;

    // Mode 0 ring file, 1 daily file (the date goes before the extension
    // as "_yyyymmdd"). A relative path is taken under the current folder;
    // the file's folder is made with its parents. False for another mode
    // or an empty path.
    bool SetLogFile(int nMode, const CString& strPath);
    // Starts the writer thread once; nothing after a Stop.
    void Start();
    // Writes what is queued and ends the writer, waiting at most 10 s. A
    // writer still blocked in a file call then (a dead network share) is
    // left to end with the process: Stop runs at exit only. Lines hooked
    // afterwards are dropped.
    void Stop();

    // The global log's hook (CVyrLog::SetHookFuncInfo with the writer as
    // pValue). Always 1: the line is taken care of, the global log writes
    // no file of its own. Dropped while no path is set or after Stop; a
    // line with flush 0 waits for a later flush line.
    static int64_t HookLine(void* pValue, SYSTEMTIME time, int level, int type, const char16_t* pszSource,
                            const char16_t* pszMessage, int flush);

    // The line as it goes into the file of the given mode (CR LF ended; a
    // ring line is exactly the record width).
    std::u16string FormatLine(int nMode, const SYSTEMTIME& time, int level, int type, const char16_t* pszSource,
                              const char16_t* pszMessage) const;

    int GetMode() const;
    CString GetPath() const;
    // Lines lost because the queue held kQueueMax lines already.
    uint64_t GetDroppedCount() const;

    static constexpr int kRingCapacity = 10000;
    static constexpr int kRecordWidth = 512;
    static constexpr size_t kQueueMax = 20000;
    static constexpr size_t kWakeLines = 1024;

private:
    // What the writer thread shares with the owner; held by both, so a
    // writer left blocked at Stop never outlives it.
    struct CState {
        std::mutex queueLock;                // guards everything below but the file
        std::condition_variable wake;        // with bWake: the manual-reset wake event
        bool bWake = false;
        bool bStop = false;
        bool bEnded = false;                 // the writer loop returned
        std::condition_variable ended;
        int nMode = 0;                       // 0 ring file, 1 daily file
        CString strPath;                     // ring: the file; daily: the pattern with its date slot
        std::deque<std::u16string> queue;    // formatted lines in arrival order, kQueueMax at most
        uint64_t nDropped = 0;               // lines lost to a full queue
        // The mode lines are taken in, -1 while none are (no path, or
        // stopped); read without the lock so a dropped line costs nothing.
        std::atomic<int> nAcceptMode{-1};
        int nRingCapacity = kRingCapacity;
        int nRecordWidth = kRecordWidth;
        // Writer thread only.
        int nNextIndex = 0;
        std::u16string pending;              // daily lines not yet handed to the file
    };

    static void Run(std::shared_ptr<CState> pState);
    static bool OpenFile(CState& s, int nMode, const CString& strPath, CFile& file);
    static bool WriteLine(CState& s, int nMode, CFile& file, const std::u16string& line);
    static void CloseFile(CState& s, int nMode, CFile& file);
    static bool WritePending(CState& s, CFile& file);

    std::shared_ptr<CState> m_pState;
    bool m_bStarted = false;
    bool m_bStopped = false;
    std::thread m_thread;
};

// Makes the folder of a file path with all missing parents: true when it
// was made or was there. False for an empty path, one with no folder part,
// and one longer than 260 characters (cut, it would name another folder).
bool CreateFileFolder(const char16_t* pszPath);

} // namespace cptwebconv2
