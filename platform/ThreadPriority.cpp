/*
 * Turns Windows priorities into Linux scheduling: SCHED_FIFO levels from the highest priority up,
 * niceness below that. The starters share one path, in which the new thread names itself, sets its
 * own priority and then runs the caller's function. Time slices go through raw system calls that
 * read the thread's attributes, change them and write them back. No state is kept here; the kernel
 * holds it all.
 */
#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/ThreadName.h"

namespace {

// Niceness by Windows priority for the priorities that stay in the normal
// scheduling class; the real-time ones fall back to the "highest" row.
constexpr struct { int nPriority; int nNice; } s_niceness[] = {
    {THREAD_PRIORITY_IDLE, 19}, {THREAD_PRIORITY_LOWEST, 10}, {THREAD_PRIORITY_BELOW_NORMAL, 5},
    {THREAD_PRIORITY_NORMAL, 0}, {THREAD_PRIORITY_ABOVE_NORMAL, 0}, {THREAD_PRIORITY_HIGHEST, 0},
};

bool SetNice(int nNice)
{
    // Linux keeps a niceness per thread, addressed by its thread id.
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, tid, nNice) == 0;
}

} // namespace

bool KwSetThisThreadPriority(int nPriority, bool bWoken)
{
    if (nPriority >= THREAD_PRIORITY_HIGHEST) {
        sched_param param {};
        const int nMax = sched_get_priority_max(SCHED_FIFO);
        const bool bTimeCritical = nPriority >= THREAD_PRIORITY_TIME_CRITICAL;
        // With Linux's usual maximum of 99, time-critical gets 99, highest 49 and a woken highest
        // thread 50.
        param.sched_priority = bTimeCritical ? nMax : nMax / 2 + (bWoken ? 1 : 0);
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
            return true;
        // Real-time was refused, so a niceness left from an earlier, lower priority is put back to
        // 0.
        SetNice(0);
        return false;
    }
    int nNice = 0;
    // The rows ascend and the first one not below nPriority wins, so values between the names work
    // too: -3 takes the row of -2 and gets niceness 10.
    for (const auto& row : s_niceness)
        if (nPriority <= row.nPriority) { nNice = row.nNice; break; }
    return SetNice(nNice);
}

CKwScheduling KwThisThreadScheduling()
{
    int nPolicy = SCHED_OTHER;
    sched_param param {};
    if (pthread_getschedparam(pthread_self(), &nPolicy, &param) != 0) return {};
    return {nPolicy, param.sched_priority};
}

bool KwApplyScheduling(std::thread& t, const CKwScheduling& scheduling)
{
    // A thread object without a thread has no valid native handle to pass on.
    if (!t.joinable()) return false;
    sched_param param {};
    param.sched_priority = scheduling.nPriority;
    return pthread_setschedparam(t.native_handle(), scheduling.nPolicy, &param) == 0;
}

namespace {

// The kernel's sched_attr: glibc has no wrapper or declaration of it.
struct CSchedAttr {
    uint32_t nSize;
    uint32_t nPolicy;
    uint64_t nFlags;
    int32_t nNice;
    uint32_t nPriority;
    uint64_t nRuntime;   // the normal class's slice, in nanoseconds
    uint64_t nDeadline;
    uint64_t nPeriod;
};

bool GetAttr(CSchedAttr& attr)
{
    std::memset(&attr, 0, sizeof attr);
    return syscall(SYS_sched_getattr, 0, &attr, unsigned(sizeof attr), 0u) == 0;
}

} // namespace

bool KwSetThisThreadSlice(int nMicroseconds)
{
    CSchedAttr attr;
    // Only the normal classes take a slice; real-time threads keep theirs.
    if (!GetAttr(attr) || (attr.nPolicy != SCHED_OTHER && attr.nPolicy != SCHED_BATCH)) return false;
    // The policy and niceness just read go back unchanged, because the call sets all of them at
    // once.
    attr.nSize = sizeof attr;
    attr.nFlags = 0;
    // Widened before multiplying: 3000000 microseconds are 3000000000 nanoseconds, too many for an
    // int. Negative input counts as 0.
    attr.nRuntime = uint64_t(nMicroseconds > 0 ? nMicroseconds : 0) * 1000u;
    return syscall(SYS_sched_setattr, 0, &attr, 0u) == 0;
}

int KwThisThreadSlice()
{
    CSchedAttr attr;
    return GetAttr(attr) ? int(attr.nRuntime / 1000u) : 0;
}

namespace {

std::thread StartThread(const char* pszName, int nPriority, bool bWoken, std::function<void()> fnRun)
{
    // Copied, since the caller's buffer may be gone before the new thread reads it.
    std::string strName = pszName ? pszName : "";
    return std::thread([strName, nPriority, bWoken, fn = std::move(fnRun)] {
        KwNameThisThread(strName.c_str());
        // The result is dropped: fn runs even when the priority was refused.
        KwSetThisThreadPriority(nPriority, bWoken);
        fn();
    });
}

} // namespace

std::thread KwStartThread(const char* pszName, int nPriority, std::function<void()> fnRun)
{
    return StartThread(pszName, nPriority, false, std::move(fnRun));
}

std::thread KwStartWokenThread(const char* pszName, int nPriority, std::function<void()> fnRun)
{
    return StartThread(pszName, nPriority, true, std::move(fnRun));
}
