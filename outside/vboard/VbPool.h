#pragma once
// What surfaces and audio-sample buffers share: pending read and write
// counts, a debug name, a time stamp, and the way back to their pool. A
// buffer is free again when its last reference is gone and both its
// counts are 0, whichever happens last; its pool then tells its callbacks
// and hands it out again.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "outside/vboard/MvUnknown.h"

class CVbPoolBase;

class CVbBuffer : public CMvUnknown {
public:
    HRESULT BufIncrementRead();
    HRESULT BufIncrementWrite();
    HRESULT BufSignalRead();
    HRESULT BufSignalWrite();
    HRESULT BufGetCounts(uint32_t* pRead, uint32_t* pWrite);
    HRESULT BufWaitWrite(uint32_t dwMilliseconds);
    HRESULT BufSetDebugName(const char* pszName);
    HRESULT BufGetDebugName(char* pszName, uint32_t cbName);
    void BufSetTime(uint64_t nTime);
    uint64_t BufTime();

    // Completes every pending write and read (a dropped buffer).
    void SignalAll();

protected:
    CVbBuffer(const char* pszObjectName, CVbPoolBase* pPool);
    ~CVbBuffer() override = default;
    void OnFinalRelease() override;
    // Run with m_mutex held: on the way back (before the pool's callbacks)
    // and on the way out to the next holder.
    virtual void OnReturned() {}
    virtual void OnHandOut() {}

    std::mutex m_mutex;                // guards the fields below and the subclass's state
    std::condition_variable m_cvWrite;

private:
    friend class CVbPoolBase;
    // Returns the buffer when nothing holds it any more; m_mutex held.
    void ReturnIfFree(std::unique_lock<std::mutex>& lock);

    CVbPoolBase* const m_pPool;
    uint32_t m_nRead = 0;
    uint32_t m_nWrite = 0;
    bool m_bOut = false;               // handed out and not yet back
    bool m_bReferenced = false;
    uint64_t m_nTime = 0;
    std::string m_strDebugName;
};

class CVbPoolBase : public CMvUnknown {
public:
    // A free buffer within dwTimeout ms (pPreferred when it is free),
    // with one reference for the caller. Fault point "pool.get".
    HRESULT Take(uint32_t dwTimeout, CVbBuffer* pPreferred, CVbBuffer** ppBuffer);
    HRESULT Counts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum);
    uint32_t Allocated();
    const std::string& Name() const { return m_strName; }

protected:
    CVbPoolBase(const char* pszObjectName, const char* pszName, uint32_t nMaximum);
    ~CVbPoolBase() override;
    // A new buffer for the pool, or nullptr when memory is short.
    virtual CVbBuffer* NewBuffer() = 0;
    virtual void NotifyReturned(CVbBuffer* pBuffer) = 0;
    static void DestroyBuffer(CVbBuffer* pBuffer) { delete pBuffer; }

private:
    friend class CVbBuffer;
    void Return(CVbBuffer* pBuffer);

    const std::string m_strName;
    const uint32_t m_nMaximum;
    std::mutex m_mutex;
    std::condition_variable m_cvFree;
    std::vector<CVbBuffer*> m_all;
    std::vector<CVbBuffer*> m_free;
};

// The callbacks registered on a pool, told in registration order.
template <class T>
class TVbCallbackList {
public:
    HRESULT Add(T* p)
    {
        if (!p) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        m_list.push_back(p);
        return MV_NOERROR;
    }
    HRESULT Remove(T* p)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_list.begin(); it != m_list.end(); ++it)
            if (*it == p) {
                m_list.erase(it);
                return MV_NOERROR;
            }
        return MV_E_NOT_FOUND;
    }
    template <class F>
    void ForEach(F&& fn)
    {
        std::lock_guard lock(m_mutex);
        for (T* p : m_list) fn(p);
    }

private:
    std::mutex m_mutex;
    std::vector<T*> m_list;
};

// Names of the pools alive now that have buffers out, each with its
// count ("ARGB Progressive: 2"); empty when every pool holds all its
// buffers.
std::vector<std::string> VbPoolsWithBuffersOut();
// The buffers every pool alive now has made (a pool keeps what it made
// until it goes), for a soak to tell a pool that grew from memory lost.
uint32_t VbPoolBuffersMade();
