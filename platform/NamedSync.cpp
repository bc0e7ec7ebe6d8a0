/*
 * Builds Windows-style named mutexes and events from pthread objects that live in shared memory.
 * Attach drops the old handle, has m_segment open or make the named segment, with a callback that
 * initialises the pthread objects in a new one, and maps it as m_pShared; the other methods work
 * on that mapping. Blocking locks go through LockRobust, which also repairs a mutex whose holder
 * died. An event wait runs in short slices when CClockWait::Begin hands back a wait object, and as
 * a plain condition wait otherwise.
 */
#include "platform/NamedSync.h"

#include "platform/ClockWait.h"
#include "platform/CodePage.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <linux/futex.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <new>
#include <string>

// Robust, process-shared pthread objects inside a named segment: the
// kernel hands a mutex whose owner died to the next locker (EOWNERDEAD),
// which is Windows' abandoned mutex.
struct CShared {
    pthread_mutex_t mutex;
};

// The mutex guards bSignaled and pairs with cond. Programs that meet on one name map the same
// bytes, so they must agree on this layout.
struct CEventShared {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    // Written once by the initialiser and only read afterwards.
    int bManualReset;
    int bSignaled;
};

namespace {

// The chain stops at the first step that fails, and the attributes are destroyed either way, since
// an initialised mutex no longer needs them. Without the robust setting a holder's death would
// leave the other waiters blocked for good.
bool InitRobustMutex(pthread_mutex_t* pMutex, bool bRecursive)
{
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return false;
    bool bOk = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0
        && pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0
        && pthread_mutexattr_settype(&attr, bRecursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL) == 0
        && pthread_mutex_init(pMutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return bOk;
}

// Turns a relative time-out into an absolute monotonic time, which setting the wall clock can't
// move. 2750 ms from 10.4 s first gives 12 s and 1150000000 ns, then carries to 13.15 s.
timespec Deadline(DWORD dwMilliseconds)
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += dwMilliseconds / 1000;
    ts.tv_nsec += static_cast<long>(dwMilliseconds % 1000) * 1000000L;
    // One carry is enough: both nanosecond parts are below a second, so their sum is below two.
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

// 0 taken, EOWNERDEAD taken after a dead holder (made consistent),
// ETIMEDOUT, or another error.
int LockRobust(pthread_mutex_t* pMutex, DWORD dwMilliseconds)
{
    int r;
    // INFINITE needs its own branch: taken as a number it would be a deadline some 49 days away.
    if (dwMilliseconds == INFINITE) {
        r = pthread_mutex_lock(pMutex);
    } else {
        timespec ts = Deadline(dwMilliseconds);
        // With 0 ms the deadline has already come, so a held mutex gives ETIMEDOUT at once, while
        // a free one is still taken.
        r = pthread_mutex_clocklock(pMutex, CLOCK_MONOTONIC, &ts);
    }
    // Unlocking without this step would make the mutex unusable for every process. r keeps
    // EOWNERDEAD so that the caller can tell the take was from a dead holder.
    if (r == EOWNERDEAD)
        pthread_mutex_consistent(pMutex);
    return r;
}

// Whether a thread of this process holds the robust mutex: the C library
// keeps every robust mutex a thread holds on that thread's list, in the
// mutex's own memory, and writes to it at the thread's next robust lock or
// unlock and the kernel reads it at the thread's end — a held mutex's page
// must stay mapped as long as its holder may live.
bool HeldInThisProcess(const pthread_mutex_t* pMutex)
{
    // The lock word holds the owner's thread id together with flag bits, which the mask removes; 0
    // means that nobody holds it.
    const pid_t tid = static_cast<pid_t>(pMutex->__data.__lock & FUTEX_TID_MASK);
    if (tid == 0)
        return false;
    char szTask[64];
    std::snprintf(szTask, sizeof szTask, "/proc/self/task/%d", static_cast<int>(tid));
    return ::access(szTask, F_OK) == 0;
}

// The segment must be at least sizeof(T) long, since touching a mapped page past its end raises
// SIGBUS. The caller unmaps the result.
template <class T>
T* MapShared(int fd)
{
    void* p = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<T*>(p);
}

} // namespace

// A failed attach leaves m_pShared null, so IsOpen() is false and a wait gives WAIT_FAILED.
BOOL CKwNamedMutex::Attach(const char16_t* pszName, BOOL bCreate)
{
    Close();
    auto fnInit = [](int fd) {
        CShared* p = MapShared<CShared>(fd);
        if (!p)
            return false;
        bool bOk = InitRobustMutex(&p->mutex, true);
        munmap(p, sizeof(CShared));
        return bOk;
    };
    if (!m_segment.Open("mutex", pszName ? pszName : u"", sizeof(CShared), bCreate, fnInit))
        return FALSE;
    // An existing segment keeps its own size, so the length is tested before anything is mapped.
    if (m_segment.Size() < sizeof(CShared) || !(m_pShared = MapShared<CShared>(m_segment.Fd()))) {
        m_segment.Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CKwNamedMutex::CreateMutex(BOOL bInitialOwner, const char16_t* pszName)
{
    if (!Attach(pszName, TRUE))
        return FALSE;
    if (bInitialOwner && !AlreadyExisted())
        LockRobust(&m_pShared->mutex, INFINITE);
    return TRUE;
}

BOOL CKwNamedMutex::OpenMutex(const char16_t* pszName)
{
    // An empty name can't be looked up, so it is refused here, while CreateMutex accepts one.
    return (pszName && *pszName) ? Attach(pszName, FALSE) : FALSE;
}

DWORD CKwNamedMutex::WaitForSingleObject(DWORD dwMilliseconds)
{
    if (!m_pShared)
        return WAIT_FAILED;
    switch (LockRobust(&m_pShared->mutex, dwMilliseconds)) {
    case 0: return WAIT_OBJECT_0;
    // The mutex is held in this case too, so the caller owes a ReleaseMutex just as after
    // WAIT_OBJECT_0.
    case EOWNERDEAD: return WAIT_ABANDONED;
    case ETIMEDOUT: return WAIT_TIMEOUT;
    default: return WAIT_FAILED;
    }
}

BOOL CKwNamedMutex::ReleaseMutex()
{
    // A recursive mutex checks its owner, so an unlock from another thread fails and gives FALSE.
    return (m_pShared && pthread_mutex_unlock(&m_pShared->mutex) == 0) ? TRUE : FALSE;
}

void CKwNamedMutex::Close()
{
    // A handle closed while a thread of ours holds the mutex leaves its page
    // mapped (Windows keeps the mutex owned until its thread ends, too); the
    // name goes as for any other close.
    if (m_pShared && !HeldInThisProcess(&m_pShared->mutex))
        munmap(m_pShared, sizeof(CShared));
    // Cleared even when the page stays mapped, so a second Close skips the unmapping.
    m_pShared = nullptr;
    m_segment.Close();
}

// The reset mode and the state travel only in the callback's captures, so OpenEvent can pass FALSE
// for both without changing an existing event.
BOOL CKwNamedEvent::Attach(const char16_t* pszName, BOOL bCreate, BOOL bManualReset, BOOL bInitialState)
{
    Close();
    auto fnInit = [bManualReset, bInitialState](int fd) {
        CEventShared* p = MapShared<CEventShared>(fd);
        if (!p)
            return false;
        pthread_condattr_t attr;
        // This mutex needn't be recursive: the methods take it once and let it go before they
        // return.
        bool bOk = InitRobustMutex(&p->mutex, false) && pthread_condattr_init(&attr) == 0;
        if (bOk) {
            bOk = pthread_condattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0
                && pthread_cond_init(&p->cond, &attr) == 0;
            pthread_condattr_destroy(&attr);
        }
        p->bManualReset = bManualReset ? 1 : 0;
        p->bSignaled = bInitialState ? 1 : 0;
        munmap(p, sizeof(CEventShared));
        return bOk;
    };
    if (!m_segment.Open("event", pszName ? pszName : u"", sizeof(CEventShared), bCreate, fnInit))
        return FALSE;
    if (m_segment.Size() < sizeof(CEventShared) || !(m_pShared = MapShared<CEventShared>(m_segment.Fd()))) {
        m_segment.Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CKwNamedEvent::CreateEvent(BOOL bManualReset, BOOL bInitialState, const char16_t* pszName)
{
    return Attach(pszName, TRUE, bManualReset, bInitialState);
}

BOOL CKwNamedEvent::OpenEvent(const char16_t* pszName)
{
    return (pszName && *pszName) ? Attach(pszName, FALSE, FALSE, FALSE) : FALSE;
}

BOOL CKwNamedEvent::SetEvent()
{
    if (!m_pShared)
        return FALSE;
    int r = LockRobust(&m_pShared->mutex, INFINITE);
    if (r != 0 && r != EOWNERDEAD)
        return FALSE;
    m_pShared->bSignaled = 1;
    // A manual-reset event lets all waiters go on, so all are woken; an auto-reset one can be used
    // up by one waiter only. Two sets before a wait still let just one through, as the flag merely
    // stays 1.
    if (m_pShared->bManualReset)
        pthread_cond_broadcast(&m_pShared->cond);
    else
        pthread_cond_signal(&m_pShared->cond);
    pthread_mutex_unlock(&m_pShared->mutex);
    return TRUE;
}

BOOL CKwNamedEvent::ResetEvent()
{
    if (!m_pShared)
        return FALSE;
    int r = LockRobust(&m_pShared->mutex, INFINITE);
    if (r != 0 && r != EOWNERDEAD)
        return FALSE;
    m_pShared->bSignaled = 0;
    pthread_mutex_unlock(&m_pShared->mutex);
    return TRUE;
}

namespace {

// The time-out runs on the virtual clock; the real waits are short slices
// so that a nudge lost between a look and a wait costs no more.
DWORD WaitVirtual(CEventShared* pShared, kw::CClockWait& wait)
{
    int r = LockRobust(&pShared->mutex, INFINITE);
    if (r != 0 && r != EOWNERDEAD)
        return WAIT_FAILED;
    DWORD dwResult = WAIT_OBJECT_0;
    // The flag is looked at before the time-out, so an event set just as the time runs out still
    // counts.
    while (!pShared->bSignaled) {
        if (wait.TimedOut()) {
            dwResult = WAIT_TIMEOUT;
            break;
        }
        const timespec ts = Deadline(static_cast<DWORD>(kw::kClockWaitSlice.count()));
        r = pthread_cond_clockwait(&pShared->cond, &pShared->mutex, CLOCK_MONOTONIC, &ts);
        // ETIMEDOUT ends only the slice here; the loop then looks at the flag and the virtual
        // clock again.
        if (r == EOWNERDEAD)
            pthread_mutex_consistent(&pShared->mutex);
        else if (r != 0 && r != ETIMEDOUT) {
            dwResult = WAIT_FAILED;
            break;
        }
    }
    // Cleared under the same lock that saw it set, so no second waiter can use the same signal.
    if (dwResult == WAIT_OBJECT_0 && !pShared->bManualReset)
        pShared->bSignaled = 0;
    pthread_mutex_unlock(&pShared->mutex);
    return dwResult;
}

} // namespace

DWORD CKwNamedEvent::WaitForSingleObject(DWORD dwMilliseconds)
{
    if (!m_pShared)
        return WAIT_FAILED;
    CEventShared* pShared = m_pShared;
    // A look without waiting never waits for the clock to step.
    auto pWait = dwMilliseconds == 0 ? nullptr : kw::CClockWait::Begin(
        dwMilliseconds,
        [pShared]() -> int {
            // Only tried, so this look can't block; a busy mutex is reported as unknown, not as
            // unset.
            const int r = pthread_mutex_trylock(&pShared->mutex);
            if (r == EOWNERDEAD)
                pthread_mutex_consistent(&pShared->mutex);
            else if (r != 0)
                return kw::CClockWait::kUnknown;
            const int bSignaled = pShared->bSignaled;
            pthread_mutex_unlock(&pShared->mutex);
            return bSignaled ? kw::CClockWait::kReady : kw::CClockWait::kNotReady;
        },
        [pShared] { pthread_cond_broadcast(&pShared->cond); }, "event");
    if (pWait)
        return WaitVirtual(pShared, *pWait);
    // Taken before the lock, so time spent getting the mutex counts toward the wait. INFINITE
    // doesn't use it.
    const timespec ts = Deadline(dwMilliseconds == INFINITE ? 0 : dwMilliseconds);
    int r = LockRobust(&m_pShared->mutex, dwMilliseconds);
    if (r == ETIMEDOUT)
        return WAIT_TIMEOUT;
    if (r != 0 && r != EOWNERDEAD)
        return WAIT_FAILED;
    DWORD dwResult = WAIT_OBJECT_0;
    // A loop is needed because a condition wait can wake without cause, and another waiter may
    // have used up the signal first.
    while (!m_pShared->bSignaled) {
        r = dwMilliseconds == INFINITE ? pthread_cond_wait(&m_pShared->cond, &m_pShared->mutex)
                                       : pthread_cond_clockwait(&m_pShared->cond, &m_pShared->mutex, CLOCK_MONOTONIC, &ts);
        if (r == EOWNERDEAD) {
            pthread_mutex_consistent(&m_pShared->mutex);
        } else if (r == ETIMEDOUT) {
            dwResult = WAIT_TIMEOUT;
            break;
        } else if (r != 0) {
            dwResult = WAIT_FAILED;
            break;
        }
    }
    if (dwResult == WAIT_OBJECT_0 && !m_pShared->bManualReset)
        m_pShared->bSignaled = 0;
    pthread_mutex_unlock(&m_pShared->mutex);
    return dwResult;
}

// No method leaves the event's mutex held, so the mapping can go without the check the named mutex
// makes.
void CKwNamedEvent::Close()
{
    if (m_pShared)
        munmap(m_pShared, sizeof(CEventShared));
    m_pShared = nullptr;
    m_segment.Close();
}

bool KwNamedObjectFolderIsFull()
{
    char16_t szName[48];
    // The process id keeps the probes of programs starting together apart.
    const std::string strName = "kw room probe " + std::to_string(getpid());
    size_t n = 0;
    for (; n < strName.size() && n + 1 < std::size(szName); ++n) szName[n] = char16_t(strName[n]);
    szName[n] = 0;
    CKwNamedEvent probe;
    if (probe.CreateEvent(TRUE, FALSE, szName)) return false;
    // A failure for another reason also gives false: only want of room counts as full.
    return probe.RefusedForRoom() != FALSE;
}

CString KwTellNamedObjectFolderFull(const char16_t* pszProgram)
{
    CString strMsg;
    strMsg.Format(u"%sの起動に使う名前を置くフォルダに空きがありません。(%s)", pszProgram,
                  CString(kw::NamedObjectFolderPath()).GetString());
    std::fprintf(stderr, "%s\n", kw::Utf16ToUtf8(strMsg.str()).c_str());
    return strMsg;
}
