/*
 * Lends out buffers from pools of bounded size and takes them back once nobody holds or is still
 * working on them. Take reuses a free buffer, makes one while below the maximum, or waits. A
 * dropped reference or a completed read or write leads to ReturnIfFree, which passes the buffer to
 * the pool's Return and wakes a waiting taker. Each pool also enters itself in a global registry,
 * from which the totals at the end are gathered.
 */
#include "outside/vboard/VbPool.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "outside/vboard/VbFaults.h"

namespace {

// Taken before a pool's own mutex when the totals are gathered, so code holding a pool's mutex
// must not take this one.
std::mutex s_registryMutex;
std::set<CVbPoolBase*> s_pools;

} // namespace

CVbBuffer::CVbBuffer(const char* pszObjectName, CVbPoolBase* pPool) : CMvUnknown(pszObjectName), m_pPool(pPool) {}

HRESULT CVbBuffer::BufIncrementRead()
{
    std::lock_guard lock(m_mutex);
    ++m_nRead;
    return MV_NOERROR;
}

HRESULT CVbBuffer::BufIncrementWrite()
{
    std::lock_guard lock(m_mutex);
    ++m_nWrite;
    return MV_NOERROR;
}

HRESULT CVbBuffer::BufSignalRead()
{
    std::unique_lock lock(m_mutex);
    // A signal without a matching increment fails here, which keeps the unsigned count from
    // wrapping.
    if (m_nRead == 0) return MV_E_FAIL;
    --m_nRead;
    ReturnIfFree(lock);
    return MV_NOERROR;
}

HRESULT CVbBuffer::BufSignalWrite()
{
    std::unique_lock lock(m_mutex);
    if (m_nWrite == 0) return MV_E_FAIL;
    // Waiters are woken only by the last pending write, before the buffer may go back to its pool.
    if (--m_nWrite == 0) m_cvWrite.notify_all();
    ReturnIfFree(lock);
    return MV_NOERROR;
}

HRESULT CVbBuffer::BufGetCounts(uint32_t* pRead, uint32_t* pWrite)
{
    std::lock_guard lock(m_mutex);
    if (pRead) *pRead = m_nRead;
    if (pWrite) *pWrite = m_nWrite;
    return MV_NOERROR;
}

HRESULT CVbBuffer::BufWaitWrite(uint32_t dwMilliseconds)
{
    std::unique_lock lock(m_mutex);
    const bool bDone = m_cvWrite.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [&] { return m_nWrite == 0; });
    return bDone ? MV_NOERROR : MV_E_TIME_OUT;
}

HRESULT CVbBuffer::BufSetDebugName(const char* pszName)
{
    std::lock_guard lock(m_mutex);
    m_strDebugName = pszName ? pszName : "";
    return MV_NOERROR;
}

HRESULT CVbBuffer::BufGetDebugName(char* pszName, uint32_t cbName)
{
    if (!pszName || cbName == 0) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    // Cuts a long name to leave room for the terminator: with cbName 4, "frame" comes out as
    // "fra".
    const size_t n = std::min<size_t>(m_strDebugName.size(), cbName - 1);
    std::memcpy(pszName, m_strDebugName.data(), n);
    pszName[n] = 0;
    return MV_NOERROR;
}

void CVbBuffer::BufSetTime(uint64_t nTime)
{
    std::lock_guard lock(m_mutex);
    m_nTime = nTime;
}

uint64_t CVbBuffer::BufTime()
{
    std::lock_guard lock(m_mutex);
    return m_nTime;
}

void CVbBuffer::SignalAll()
{
    uint32_t nRead = 0, nWrite = 0;
    BufGetCounts(&nRead, &nWrite);
    while (nWrite != 0 && BufSignalWrite() == MV_NOERROR) BufGetCounts(&nRead, &nWrite);
    while (nRead != 0 && BufSignalRead() == MV_NOERROR) BufGetCounts(&nRead, &nWrite);
}

// Does not delete the buffer: with a write still pending it stays out, and the BufSignalWrite that
// brings the count to 0 returns it instead. Deletion is left to the pool's destructor.
void CVbBuffer::OnFinalRelease()
{
    std::unique_lock lock(m_mutex);
    m_bReferenced = false;
    ReturnIfFree(lock);
}

void CVbBuffer::ReturnIfFree(std::unique_lock<std::mutex>& lock)
{
    // The m_bOut test lets each hand-out lead to one return at most.
    if (!m_bOut || m_bReferenced || m_nRead != 0 || m_nWrite != 0) return;
    m_bOut = false;
    OnReturned();
    // Unlocked first because Return runs the pool's callbacks and may release the pool's last
    // reference, which deletes this buffer along with its mutex.
    lock.unlock();
    m_pPool->Return(this);
}

CVbPoolBase::CVbPoolBase(const char* pszObjectName, const char* pszName, uint32_t nMaximum)
    : CMvUnknown(pszObjectName), m_strName(pszName ? pszName : ""), m_nMaximum(nMaximum)
{
    std::lock_guard lock(s_registryMutex);
    s_pools.insert(this);
}

CVbPoolBase::~CVbPoolBase()
{
    {
        std::lock_guard lock(s_registryMutex);
        s_pools.erase(this);
    }
    // Every buffer is back (each one out holds a reference on the pool).
    for (CVbBuffer* p : m_all) delete p;
}

HRESULT CVbPoolBase::Take(uint32_t dwTimeout, CVbBuffer* pPreferred, CVbBuffer** ppBuffer)
{
    if (!ppBuffer) return MV_E_INVALID_PARAMETER;
    *ppBuffer = nullptr;
    if (const HRESULT hr = VbFaultAt("pool.get"); FAILED(hr)) return hr;

    CVbBuffer* pBuffer = nullptr;
    {
        std::unique_lock lock(m_mutex);
        // On the platform clock: a virtual clock steps while the taker
        // waits, and the time-out is measured in its time.
        const uint64_t nDeadline = GetTickCount64() + dwTimeout;
        for (;;) {
            auto it = std::find(m_free.begin(), m_free.end(), pPreferred);
            if (pPreferred && it != m_free.end()) {
                pBuffer = *it;
                m_free.erase(it);
                break;
            }
            // The buffer returned last is handed out first.
            if (!m_free.empty()) {
                pBuffer = m_free.back();
                m_free.pop_back();
                break;
            }
            // Buffers are made only on demand, and m_all never shrinks while the pool lives, so at
            // the maximum only a return can help.
            if (m_all.size() < m_nMaximum) {
                pBuffer = NewBuffer();
                if (!pBuffer) return MV_E_OUT_OF_MEMORY;
                m_all.push_back(pBuffer);
                break;
            }
            const uint64_t nNow = GetTickCount64();
            // Time left until the deadline: 10 ms for a deadline of 1000 at tick 990, and 0 once
            // it has passed, where the unsigned subtraction would wrap.
            const DWORD dwLeft = dwTimeout == INFINITE ? INFINITE : nNow < nDeadline ? DWORD(nDeadline - nNow) : 0;
            // After a wake the loop starts over, so the preferred buffer is looked for again.
            if (!KwWaitFor(m_cvFree, lock, dwLeft, [this] { return !m_free.empty(); })) return MV_E_TIME_OUT;
        }
    }
    AddRef();   // the pool lives while a buffer of it is out
    {
        // The buffer is on no free list by now, and its state is set before the caller gets the
        // pointer.
        std::lock_guard lock(pBuffer->m_mutex);
        pBuffer->m_bOut = true;
        pBuffer->m_bReferenced = true;
        pBuffer->OnHandOut();
    }
    pBuffer->AddRef();
    *ppBuffer = pBuffer;
    return MV_NOERROR;
}

void CVbPoolBase::Return(CVbBuffer* pBuffer)
{
    // Told before the buffer joins the free list, so no taker can have it while the callbacks run.
    NotifyReturned(pBuffer);
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(pBuffer);
    }
    m_cvFree.notify_one();
    // Gives back the reference from Take. It comes last since it may destroy the pool.
    Release();
}

HRESULT CVbPoolBase::Counts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum)
{
    std::lock_guard lock(m_mutex);
    // Buffers not yet made count as free: with a maximum of 8, 3 made and 1 of them on the free
    // list, 2 are in use and 6 free.
    const uint32_t nInUse = static_cast<uint32_t>(m_all.size() - m_free.size());
    if (pFree) *pFree = m_nMaximum - nInUse;
    if (pInUse) *pInUse = nInUse;
    if (pMaximum) *pMaximum = m_nMaximum;
    return MV_NOERROR;
}

uint32_t CVbPoolBase::Allocated()
{
    std::lock_guard lock(m_mutex);
    return static_cast<uint32_t>(m_all.size());
}

std::vector<std::string> VbPoolsWithBuffersOut()
{
    std::vector<std::string> out;
    std::lock_guard lock(s_registryMutex);
    for (CVbPoolBase* p : s_pools) {
        uint32_t nInUse = 0;
        p->Counts(nullptr, &nInUse, nullptr);
        if (nInUse != 0) out.push_back(p->Name() + ": " + std::to_string(nInUse));
    }
    return out;
}

uint32_t VbPoolBuffersMade()
{
    uint32_t n = 0;
    std::lock_guard lock(s_registryMutex);
    for (CVbPoolBase* p : s_pools) n += p->Allocated();
    return n;
}
