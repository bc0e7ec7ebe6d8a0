#pragma once
// CErrorRecoder: the ring of the last 1024 error records of a scene object
// or renderer. Operations that fail deep inside (a texture that cannot be
// read, a capture context that cannot be made) record here instead of
// returning text; the caller's program reads the records through
// CErrorMessenger, newest first. Each record is also written as a line of
// the recorder's own log when it has one.
//
// A reader that calls Lock holds the recorder across several reads: its
// own reads then skip the lock, while writers and readers on other threads
// wait until it calls Unlock.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"

class CLog;

struct LM3D_ERROR_RECORD {
    int nType;                          // 1 read error, 5 initialisation error
    uint64_t nObject;                   // the object that failed
    int nNo;
    char16_t szPath[1024];
    char16_t szMsg[1024];
    char16_t szFunc[1024];
    uint32_t nThreadId;
    SYSTEMTIME time;                    // local
    int64_t nPerformanceCount;
};

class CErrorRecoder : public CErrorMessenger {
public:
    enum { kRecords = 1024, kTypeRead = 1, kTypeInit = 5 };

    CErrorRecoder();
    CErrorRecoder(const CErrorRecoder&) = delete;
    CErrorRecoder& operator=(const CErrorRecoder&) = delete;
    // Writes "EndLog" to the log and closes it.
    ~CErrorRecoder() override;

    // Gives the recorder a log (folder, prefix, buffered) and writes the
    // "StartLog" line to it.
    void SetLog(const char16_t* pszFolder, const char16_t* pszPrefix, bool bBuffering);
    CLog* GetLog() const { return m_pLog.get(); }

    void Lock() override;
    void Unlock() override;
    void ClearRecords() override;
    int GetCount() override;
    int GetType(int nIndex) override;
    int GetNo(int nIndex) override;
    SYSTEMTIME GetTime(int nIndex) override;
    void GetPath(int nIndex, char16_t* pBuf, int nCount) override;
    void GetMsg(int nIndex, char16_t* pBuf, int nCount) override;
    void GetFunc(int nIndex, char16_t* pBuf, int nCount) override;
    unsigned int GetThreadId(int nIndex) override;

    // Texts longer than 1023 units are cut.
    void SetReadError(const char16_t* pszFunc, const char16_t* pszPath, int nError, const void* pObject);
    void SetInitError(const char16_t* pszFunc, const char16_t* pszMsg, int nError, const void* pObject);

private:
    class CReadLock;
    void Write(int nType, const char16_t* pszFunc, const char16_t* pszPath, const char16_t* pszMsg, int nError,
               const void* pObject);
    LM3D_ERROR_RECORD& RecordAt(int nIndex);
    void CopyText(const char16_t* pszText, char16_t* pBuf, int nCount);

    int m_nCount = 0;                   // guarded by m_cs; only grows until a clear
    // Zeroed by calloc: the system hands out a block of this size (6 MiB)
    // as zero pages that are only made when written, where clearing it
    // wrote every page for each scene, and every caption makes one.
    struct CFreeRecords {
        void operator()(LM3D_ERROR_RECORD* p) const { std::free(p); }
    };
    std::unique_ptr<LM3D_ERROR_RECORD[], CFreeRecords> m_pRecords;
    CCriticalSection m_cs;
    // The thread that holds the recorder through Lock; its reads skip the
    // lock (the critical section is re-entrant for it anyway).
    std::atomic<unsigned int> m_nHeldBy {0};
    int64_t m_nFrequency = 0;
    std::unique_ptr<CLog> m_pLog;
};

// The mix-in by which a scene object and every node of its scene graph
// hand out their recorder.
class CGetErrorRecoder {
public:
    virtual CErrorRecoder* GetErrorRecoder() = 0;

protected:
    ~CGetErrorRecoder() = default;
};
