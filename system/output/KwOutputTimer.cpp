/*
 * Runs counters and shows them as timers made of digit pictures, composed by a worker thread that
 * pauses 10 ms between passes. A counter turns clock readings into a value; a timer refers to one
 * counter and holds the pictures from which a pass builds a single image for the host's draw
 * callback. AddTimer, the format calls and then StandbyTimer, which creates that image, come
 * before a timer is shown. Callers set bDisp as the wish, and a pass makes bDraw follow it.
 * ControlThread starts, pauses or ends the worker to match the timers, and one re-entrant lock
 * guards the shared state.
 */
#include "system/output/KwOutputTimer.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "platform/CString.h"
#include "platform/ThreadName.h"
#include "platform/VirtualClock.h"
#include "system/base/VyrLog.h"

namespace {

// Serves as a value that no counter reaches in practice: as both ends of a new timer's live range
// it keeps auto display from picking the timer, and as qwLast it marks a hidden one.
constexpr uint64_t kAllOnes = ~static_cast<uint64_t>(0);
constexpr uint64_t kDay = 86400000;

// The ones place of each unit, coarsest first, with its length.
constexpr int kDayOnes = 10, kHourOnes = 13, kMinOnes = 16, kSecOnes = 19, kMSecOnes = 22;
// The place numbers index aEnable, aPos and aOption: 0 to 9 are the digits of a plain number, 10
// to 24 the time digits, 25 to 28 the unit pictures and 29 the mat. Within a time unit the tens
// are at ones + 1 and the hundreds at ones + 2.
constexpr int kMat = 29;

// Blends (nMode 1) or copies (0) a picture at a place's position in the
// timer's own coordinates.
void Put(CKWFrameBuffer& dst, CKWFrameBuffer& src, POINT ptPlace, POINT ptTimer, int nMode)
{
    // A true IsBuffer on either side means there is nothing to copy; MakeImageBase reads it the
    // same way and counts a mat as covering only when it returns false.
    if (src.IsBuffer() || dst.IsBuffer()) return;
    // Places are kept in screen coordinates and the timer's picture starts at ptTimer, so a place
    // at (110, 60) in a timer at (100, 50) lands at (10, 10).
    dst.FbCopy(&src, 0, 0, static_cast<LONG>(src.GetWidth()), static_cast<LONG>(src.GetHeight()),
               ptPlace.x - ptTimer.x, ptPlace.y - ptTimer.y, nMode);
}

// Grows a rectangle to the union of the pictures added. bEmpty is needed because the initial 0, 0
// corner would otherwise count as a point of the union and stretch it to the origin.
struct CBounds {
    bool bEmpty = true;
    RECT rc {0, 0, 0, 0};
    void Add(POINT pt, const CKWFrameBuffer& fb)
    {
        const RECT r {pt.x, pt.y, pt.x + static_cast<LONG>(fb.GetWidth()), pt.y + static_cast<LONG>(fb.GetHeight())};
        // A picture without width or height has no say in the bounds, even if its position lies
        // far outside them.
        if (r.right <= r.left || r.bottom <= r.top) return;
        if (bEmpty) {
            rc = r;
            bEmpty = false;
            return;
        }
        rc.left = std::min(rc.left, r.left);
        rc.top = std::min(rc.top, r.top);
        rc.right = std::max(rc.right, r.right);
        rc.bottom = std::max(rc.bottom, r.bottom);
    }
};

} // namespace

// Owner and depth change only while the mutex is held, so the depth needs no protection of its
// own. Methods here call each other with the lock held, for example RemoveCounter calls
// IsUseCounter, so one thread must be able to take it repeatedly.
void CKwOutputTimer::CLock::lock()
{
    m_mutex.lock();
    m_owner = std::this_thread::get_id();
    ++m_nDepth;
}

bool CKwOutputTimer::CLock::try_lock()
{
    if (!m_mutex.try_lock()) return false;
    m_owner = std::this_thread::get_id();
    ++m_nDepth;
    return true;
}

void CKwOutputTimer::CLock::unlock()
{
    // The owner is cleared at the outermost unlock only, and before the mutex is released; done
    // afterwards it could wipe the id that the next owner has just stored.
    if (--m_nDepth == 0) m_owner = std::thread::id();
    m_mutex.unlock();
}

// Can be asked without the lock: only the calling thread ever stores its own id, so the answer
// cannot change under it, whatever other threads do meanwhile.
bool CKwOutputTimer::CLock::HeldByMe() const { return m_owner.load() == std::this_thread::get_id(); }

CKwOutputTimer::CKwOutputTimer(int& nLogLevel, int& nLogFlush) : m_nLogLevel(nLogLevel), m_nLogFlush(nLogFlush) {}

CKwOutputTimer::~CKwOutputTimer()
{
    // Hides and removes the timers first, since the worker is needed to hide what is drawn.
    ClearAll();
    // A timer still drawn keeps the worker; it never outlives the object.
    EndThread();
}

void CKwOutputTimer::Log(int nLevel, const char16_t* pszMessage)
{
    CVyrLog::AddGlobalLog(nLevel, 0, u"CKwOutputTimer", pszMessage, m_nLogFlush);
}

// The whole set is exchanged under the lock, so a pass sees either the old callbacks or the new
// ones with their context. Each may be null and is tested before use. Draw, refresh, prepared,
// removed and thread start are called with the lock held; the two effects and thread end are
// called after their method has given its own hold back.
void CKwOutputTimer::SetCallbackFunc(void* pContext, KWOT_COUNTERCLOCK pfnCounterClock,
                                     KWOT_THREADSTART pfnThreadStart, KWOT_THREADEND pfnThreadEnd,
                                     KWOT_INEFFECT pfnInEffect, KWOT_OUTEFFECT pfnOutEffect, KWOT_DRAW pfnDraw,
                                     KWOT_REFRESH pfnRefresh, KWOT_PREPARED pfnPrepared, KWOT_REMOVED pfnRemoved)
{
    std::lock_guard lock(m_lock);
    m_pContext = pContext;
    m_pfnCounterClock = pfnCounterClock;
    m_pfnThreadStart = pfnThreadStart;
    m_pfnThreadEnd = pfnThreadEnd;
    m_pfnInEffect = pfnInEffect;
    m_pfnOutEffect = pfnOutEffect;
    m_pfnDraw = pfnDraw;
    m_pfnRefresh = pfnRefresh;
    m_pfnPrepared = pfnPrepared;
    m_pfnRemoved = pfnRemoved;
}

// The pointer is good only while the lock is held or the timer is known to stay. Timers live in a
// list, so adding or removing others does not move them.
CKwOutputTimer::_TIMER_DATA* CKwOutputTimer::SearchTimer(std::list<_TIMER_DATA>& aTimer, int nId)
{
    for (auto& t : aTimer)
        if (t.nId == nId) return &t;
    return nullptr;
}

// Counters live in a vector, so the pointer must not be kept across AddCounter or a removal.
CKwOutputTimer::_COUNTER_DATA* CKwOutputTimer::SearchCounter(std::vector<_COUNTER_DATA>& aCounter, int nId)
{
    for (auto& c : aCounter)
        if (c.nId == nId) return &c;
    return nullptr;
}

// ---- counters ----

uint64_t CKwOutputTimer::GetCounter()
{
    KWOT_COUNTERCLOCK pfn;
    void* pContext;
    {
        std::lock_guard lock(m_lock);
        pfn = m_pfnCounterClock;
        pContext = m_pContext;
    }
    return pfn ? pfn(pContext) : GetTickCount64();
}

// Gives the value at qwNow by type: 0 counts up, 1 counts down, 2 is the time of day and 3 is a
// fixed number. A limit of 0 means none; it is an upper bound for type 0 and a lower bound for
// type 1. The lock must be held, since a running counter that passes its limit has its start moved
// here.
uint64_t CKwOutputTimer::GetCounterNowTime(_COUNTER_DATA* p, uint64_t qwNow)
{
    if (!p->bRun) {
        switch (p->nType) {
        case 0: return p->qwLimit && p->qwLimit < p->qwBase ? p->qwLimit : p->qwBase;
        case 1: return p->qwLimit && p->qwLimit > p->qwBase ? p->qwLimit : p->qwBase;
        case 2: return p->qwBase % kDay;
        default: return p->qwBase;
        }
    }
    // A start later than the clock counts as no time elapsed; the unsigned difference would
    // otherwise be enormous.
    const uint64_t qwElapsed = qwNow >= p->qwStart ? qwNow - p->qwStart : 0;
    switch (p->nType) {
    case 0: {
        const uint64_t t = p->qwBase + qwElapsed;
        if (p->qwLimit && t > p->qwLimit) {
            // Moving the start drops the time spent beyond the limit. With base 0, limit 5000 and
            // start 1000, a read at 9000 finds 8000, moves the start to 4000 and gives 5000; if
            // the limit is then raised, counting goes on from 5000 and not from 8000.
            p->qwStart = qwNow - std::min(qwNow, p->qwLimit);
            return p->qwLimit;
        }
        return t;
    }
    case 1: {
        const uint64_t t = qwElapsed >= p->qwBase ? 0 : p->qwBase - qwElapsed;
        if (p->qwLimit && t < p->qwLimit) {
            // Sets the start so that the elapsed time is just base minus limit. With base 10000,
            // limit 3000 and start 0, a read at 8000 finds 2000, moves the start to 1000 and gives
            // 3000. The sum is compared before subtracting because the values are unsigned.
            p->qwStart = qwNow + p->qwLimit >= p->qwBase ? qwNow + p->qwLimit - p->qwBase : 0;
            return p->qwLimit;
        }
        return t;
    }
    case 2: return (qwElapsed + p->qwBase) % kDay;
    default: return p->qwBase;
    }
}

// A new counter stands still at qwValue until StartCounter. A duplicate id or a type outside 0 to
// 3 is refused with 0.
int CKwOutputTimer::AddCounter(int nId, int nType, uint64_t qwValue, uint64_t qwLimit)
{
    if (nType < 0 || nType > 3) return 0;
    std::lock_guard lock(m_lock);
    if (SearchCounter(m_aCounter, nId)) return 0;
    m_aCounter.push_back({nId, nType, 0, qwValue, 0, qwLimit});
    return 1;
}

int CKwOutputTimer::IsUseCounter(int nId)
{
    std::lock_guard lock(m_lock);
    for (auto& t : m_aTimer)
        if (t.nCounterId == nId) return 1;
    return 0;
}

int CKwOutputTimer::RemoveCounter(int nId)
{
    std::lock_guard lock(m_lock);
    // A counter that a timer still refers to stays, so that a pass can find it; the timer must be
    // removed or moved to another counter first.
    if (IsUseCounter(nId)) return 0;
    for (auto it = m_aCounter.begin(); it != m_aCounter.end(); ++it) {
        if (it->nId == nId) {
            m_aCounter.erase(it);
            return 1;
        }
    }
    return 0;
}

int CKwOutputTimer::RemoveCounterAll()
{
    std::lock_guard lock(m_lock);
    // All or nothing: every counter is checked before the first is dropped, so one in use keeps
    // them all.
    for (auto& c : m_aCounter)
        if (IsUseCounter(c.nId)) return 0;
    m_aCounter.clear();
    return 1;
}

int CKwOutputTimer::StartCounter(int nId)
{
    std::lock_guard lock(m_lock);
    _COUNTER_DATA* p = SearchCounter(m_aCounter, nId);
    if (!p) return 0;
    // Starting a running counter succeeds and leaves its start alone, so the time already counted
    // is not lost.
    if (p->bRun) return 1;
    // Type 2 reads the wall clock only here and then advances with GetCounter. A start at 13:30:05
    // gives the base 46800000 + 1800000 + 5000 = 48605000; milliseconds are not taken over.
    if (p->nType == 2) {
        SYSTEMTIME st;
        GetLocalTime(&st);
        p->qwBase = st.wHour * 3600000ull + st.wMinute * 60000ull + st.wSecond * 1000ull;
    }
    p->qwStart = GetCounter();
    p->bRun = 1;
    return 1;
}

int CKwOutputTimer::StopCounter(int nId)
{
    std::lock_guard lock(m_lock);
    _COUNTER_DATA* p = SearchCounter(m_aCounter, nId);
    if (!p) return 0;
    if (!p->bRun) return 1;
    const uint64_t qwNow = GetCounter();
    const uint64_t qwElapsed = qwNow >= p->qwStart ? qwNow - p->qwStart : 0;
    p->bRun = 0;
    // The elapsed time is folded into the base, so the standing value equals the last running one
    // and a new start goes on from there. Counting down stops at 0 instead of wrapping. Types 2
    // and 3 keep their base.
    if (p->nType == 0) p->qwBase += qwElapsed;
    else if (p->nType == 1) p->qwBase = qwElapsed >= p->qwBase ? 0 : p->qwBase - qwElapsed;
    return 1;
}

int CKwOutputTimer::CalcCounter(int nId, int nOp, uint64_t qwValue)
{
    std::lock_guard lock(m_lock);
    _COUNTER_DATA* p = SearchCounter(m_aCounter, nId);
    if (!p) return 0;
    switch (nOp) {
    // The start is renewed with the base, else a running counter would at once apply the time it
    // had already counted to the new value.
    case 0:
        p->qwBase = qwValue;
        p->qwStart = GetCounter();
        break;
    case 1: p->qwBase += qwValue; break;
    case 2:
        if (p->qwBase >= qwValue) {
            p->qwBase -= qwValue;
        } else if (p->bRun) {
            const uint64_t qwNow = GetCounter();
            p->qwStart = std::min(p->qwStart + (qwValue - p->qwBase), qwNow);
        } else {
            p->qwBase = 0;
        }
        break;
    default: return 0;
    }
    return 1;
}

int CKwOutputTimer::CalcCounterLimit(int nId, int nOp, uint64_t qwValue)
{
    std::lock_guard lock(m_lock);
    _COUNTER_DATA* p = SearchCounter(m_aCounter, nId);
    if (!p) return 0;
    switch (nOp) {
    case 0: p->qwLimit = qwValue; break;
    case 1: p->qwLimit += qwValue; break;
    // Taking off more than the limit gives 0, which means no limit at all: 3000 less 5000 leaves
    // the counter unbounded.
    case 2: p->qwLimit = p->qwLimit >= qwValue ? p->qwLimit - qwValue : 0; break;
    default: return 0;
    }
    return 1;
}

int CKwOutputTimer::SetCounterType(int nId, int nType)
{
    // Type 3 is not accepted here; a counter gets it from AddCounter only.
    if (nType < 0 || nType > 2) return 0;
    std::lock_guard lock(m_lock);
    _COUNTER_DATA* p = SearchCounter(m_aCounter, nId);
    if (!p) return 0;
    p->nType = nType;
    return 1;
}

// The value of a running count-up counter moves its start when it meets
// its limit, so even the reads take the lock.
int CKwOutputTimer::GetCounterInfo(int nId, int* pnType, uint64_t* pqwLimit, uint64_t* pqwValue, int* pbRun)
{
    const uint64_t qwNow = GetCounter();
    std::lock_guard lock(m_lock);
    _COUNTER_DATA* p = SearchCounter(m_aCounter, nId);
    if (!p) return 0;
    // Each output pointer may be null when the caller does not want that part.
    if (pnType) *pnType = p->nType;
    if (pqwLimit) *pqwLimit = p->qwLimit;
    if (pqwValue) *pqwValue = GetCounterNowTime(p, qwNow);
    if (pbRun) *pbRun = p->bRun;
    return 1;
}

uint64_t CKwOutputTimer::GetCounterNowTime(int nId)
{
    const uint64_t qwNow = GetCounter();
    std::lock_guard lock(m_lock);
    _COUNTER_DATA* p = SearchCounter(m_aCounter, nId);
    return p ? GetCounterNowTime(p, qwNow) : 0;
}

int CKwOutputTimer::IsRunCounter(int nId)
{
    std::lock_guard lock(m_lock);
    _COUNTER_DATA* p = SearchCounter(m_aCounter, nId);
    return p && p->bRun ? 1 : 0;
}

int CKwOutputTimer::CheckCounterIndex(int nId)
{
    std::lock_guard lock(m_lock);
    return SearchCounter(m_aCounter, nId) ? 1 : 0;
}

// ---- timers ----

int CKwOutputTimer::AddTimer(int nId, int nCounterId)
{
    int nResult = 0;
    {
        std::lock_guard lock(m_lock);
        if (!SearchTimer(m_aTimer, nId) && SearchCounter(m_aCounter, nCounterId)) {
            try {
                m_aTimer.emplace_back();
                _TIMER_DATA& t = m_aTimer.back();
                t.nId = nId;
                t.nCounterId = nCounterId;
                t.bDisp = t.bDraw = t.nEffect = 0;
                t.qwLast = 0;
                t.ptPos = {0, 0};
                std::memset(t.aEnable, 0, sizeof(t.aEnable));
                std::memset(t.aPos, 0, sizeof(t.aPos));
                std::memset(t.aOption, 0, sizeof(t.aOption));
                t.rcEffect = {0, 0, 0, 0};
                std::memset(t.aIn, 0, sizeof(t.aIn));
                std::memset(t.aOut, 0, sizeof(t.aOut));
                t.qwLiveFrom = t.qwLiveTo = kAllOnes;
                t.pObject = nullptr;
                nResult = 1;
            } catch (const std::exception&) {
                nResult = 0;
            }
        }
    }
    // Called after the lock scope on purpose: ControlThread does not end the worker for a thread
    // that still holds the lock.
    ControlThread();
    return nResult;
}

void CKwOutputTimer::FreeTimer(_TIMER_DATA& t)
{
    t.fbImage.DeleteFrameBuffer();
    for (auto& set : t.aDigit)
        for (auto& fb : set) fb.DeleteFrameBuffer();
    for (auto& fb : t.aUnit) fb.DeleteFrameBuffer();
    t.fbMat.DeleteFrameBuffer();
}

int CKwOutputTimer::RemoveTimer(int nId)
{
    int nResult = 0;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_aTimer.begin(); it != m_aTimer.end(); ++it) {
            if (it->nId != nId) continue;
            // A timer that is on the screen is not removed; it must be hidden by a pass first,
            // which DispTimer with 0 waits for.
            if (it->bDraw) break;
            FreeTimer(*it);
            // The host gets the address of its object pointer before the erase, while the timer
            // that holds it still exists, and can release the object there.
            if (m_pfnRemoved) m_pfnRemoved(m_pContext, &it->pObject);
            m_aTimer.erase(it);
            nResult = 1;
            break;
        }
    }
    ControlThread();
    return nResult;
}

int CKwOutputTimer::RemoveTimerAll()
{
    int nResult = 0;
    {
        std::lock_guard lock(m_lock);
        // Auto display goes off even when a drawn timer then makes the removal fail, so later
        // passes no longer choose by themselves what is shown.
        m_bAutoDisp = 0;
        if (std::none_of(m_aTimer.begin(), m_aTimer.end(), [](const _TIMER_DATA& t) { return t.bDraw != 0; })) {
            for (auto& t : m_aTimer) {
                FreeTimer(t);
                if (m_pfnRemoved) m_pfnRemoved(m_pContext, &t.pObject);
            }
            m_aTimer.clear();
            nResult = 1;
        }
    }
    ControlThread();
    return nResult;
}

int CKwOutputTimer::SetTimerCounter(int nId, int nCounterId)
{
    std::lock_guard lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (!p || !SearchCounter(m_aCounter, nCounterId)) return 0;
    p->nCounterId = nCounterId;
    return 1;
}

// Stores the pictures of one place. nPlace is not checked here, so callers must pass 0 to 29, and
// pImages must hold nImages pictures, ten for a digit place. A null picture switches the place off
// but leaves its position and option as they were. A nonzero option shows a digit even as a
// leading zero, and a unit picture whatever the value.
int CKwOutputTimer::SetPlace(int nId, int nPlace, CKWFrameBuffer* pImages, int nImages, POINT pt, int nOption)
{
    std::lock_guard lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (!p) return 0;
    if (!pImages) {
        p->aEnable[nPlace] = 0;
        return 1;
    }
    p->aEnable[nPlace] = 1;
    p->aPos[nPlace] = pt;
    p->aOption[nPlace] = nOption;
    if (nPlace < 25) {
        for (int i = 0; i < nImages; ++i) p->aDigit[nPlace][i] = pImages[i];
    } else if (nPlace < kMat) {
        p->aUnit[nPlace - 25] = *pImages;
    } else {
        p->fbMat = *pImages;
    }
    return 1;
}

int CKwOutputTimer::SetTimerFormat_Num(int nId, int nPlace, CKWFrameBuffer* pNum, POINT pt, int nOption)
{
    // The check matters because SetPlace would take a place of 10 or more as a time digit, a unit
    // or the mat.
    if (nPlace < 0 || nPlace > 9) return 0;
    return SetPlace(nId, nPlace, pNum, 10, pt, nOption);
}

int CKwOutputTimer::SetUnitPlaces(int nId, int nOnes, CKWFrameBuffer* p100, POINT pt100, int nOption100,
                                  CKWFrameBuffer* p10, POINT pt10, int nOption10, CKWFrameBuffer* p1, POINT pt1,
                                  int nOption1)
{
    std::lock_guard lock(m_lock);
    // With the timer known to exist and the lock kept, the results of the three calls can be
    // ignored, and no pass sees a unit with only some of its places changed.
    if (!SearchTimer(m_aTimer, nId)) return 0;
    SetPlace(nId, nOnes + 2, p100, 10, pt100, nOption100);
    SetPlace(nId, nOnes + 1, p10, 10, pt10, nOption10);
    SetPlace(nId, nOnes, p1, 10, pt1, nOption1);
    return 1;
}

int CKwOutputTimer::SetTimerFormat_Day(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100,
                                       CKWFrameBuffer* p10, POINT pt10, int nOption10, CKWFrameBuffer* p1,
                                       POINT pt1, int nOption1)
{
    return SetUnitPlaces(nId, kDayOnes, p100, pt100, nOption100, p10, pt10, nOption10, p1, pt1, nOption1);
}

int CKwOutputTimer::SetTimerFormat_Hour(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100,
                                        CKWFrameBuffer* p10, POINT pt10, int nOption10, CKWFrameBuffer* p1,
                                        POINT pt1, int nOption1)
{
    return SetUnitPlaces(nId, kHourOnes, p100, pt100, nOption100, p10, pt10, nOption10, p1, pt1, nOption1);
}

int CKwOutputTimer::SetTimerFormat_Min(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100,
                                       CKWFrameBuffer* p10, POINT pt10, int nOption10, CKWFrameBuffer* p1,
                                       POINT pt1, int nOption1)
{
    return SetUnitPlaces(nId, kMinOnes, p100, pt100, nOption100, p10, pt10, nOption10, p1, pt1, nOption1);
}

int CKwOutputTimer::SetTimerFormat_Sec(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100,
                                       CKWFrameBuffer* p10, POINT pt10, int nOption10, CKWFrameBuffer* p1,
                                       POINT pt1, int nOption1)
{
    return SetUnitPlaces(nId, kSecOnes, p100, pt100, nOption100, p10, pt10, nOption10, p1, pt1, nOption1);
}

int CKwOutputTimer::SetTimerFormat_MSec(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100,
                                        CKWFrameBuffer* p10, POINT pt10, int nOption10, CKWFrameBuffer* p1,
                                        POINT pt1, int nOption1)
{
    return SetUnitPlaces(nId, kMSecOnes, p100, pt100, nOption100, p10, pt10, nOption10, p1, pt1, nOption1);
}

int CKwOutputTimer::SetTimerFormat_Unit_Day(int nId, CKWFrameBuffer* pImage, POINT pt, int nOption)
{
    return SetPlace(nId, 25, pImage, 1, pt, nOption);
}

int CKwOutputTimer::SetTimerFormat_Unit_Hour(int nId, CKWFrameBuffer* pImage, POINT pt, int nOption)
{
    return SetPlace(nId, 26, pImage, 1, pt, nOption);
}

int CKwOutputTimer::SetTimerFormat_Unit_Min(int nId, CKWFrameBuffer* pImage, POINT pt, int nOption)
{
    return SetPlace(nId, 27, pImage, 1, pt, nOption);
}

int CKwOutputTimer::SetTimerFormat_Unit_Sec(int nId, CKWFrameBuffer* pImage, POINT pt, int nOption)
{
    return SetPlace(nId, 28, pImage, 1, pt, nOption);
}

int CKwOutputTimer::SetTimerFormat_Mat(int nId, CKWFrameBuffer* pImage, POINT pt)
{
    return SetPlace(nId, kMat, pImage, 1, pt, 0);
}

// The area replaces the computed bounds as position and size of the timer's picture if its width
// or height is above 0. It is read by StandbyTimer, so it takes effect with the next call of that.
int CKwOutputTimer::SetTimerEffect_Area(int nId, RECT rc)
{
    std::lock_guard lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (!p) return 0;
    p->rcEffect = rc;
    return 1;
}

// The three values are not interpreted here; they are handed to the host's effect callback as they
// are.
int CKwOutputTimer::SetTimerEffect_In(int nId, int nValue1, int nValue2, int nValue3)
{
    std::lock_guard lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (!p) return 0;
    p->aIn[0] = nValue1;
    p->aIn[1] = nValue2;
    p->aIn[2] = nValue3;
    return 1;
}

int CKwOutputTimer::SetTimerEffect_Out(int nId, int nValue1, int nValue2, int nValue3)
{
    std::lock_guard lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (!p) return 0;
    p->aOut[0] = nValue1;
    p->aOut[1] = nValue2;
    p->aOut[2] = nValue3;
    return 1;
}

// Both ends are included and compared with the counter's value, not with the clock. The range
// matters for auto display and its effects; DispTimer ignores it.
int CKwOutputTimer::SetTimerLive(int nId, uint64_t qwFrom, uint64_t qwTo)
{
    std::lock_guard lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (!p) return 0;
    p->qwLiveFrom = qwFrom;
    p->qwLiveTo = qwTo;
    return 1;
}

// Lays the timer out: finds the bounds of the enabled places, brings the mat to that size, creates
// the picture and reports it to the host. A mat at (100, 50) of 200 by 40 and a digit at (290, 60)
// of 20 by 30 give the bounds 100, 50 to 310, 90, so a mat of 210 by 40.
int CKwOutputTimer::StandbyTimer(int nId)
{
    std::lock_guard lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (!p) return 0;
    p->fbImage.DeleteFrameBuffer();
    CBounds bounds;
    for (int k = 0; k < kMat; ++k) {
        if (!p->aEnable[k]) continue;
        // Only the picture of digit 0 is measured for a digit place, so it stands for the size of
        // all ten.
        bounds.Add(p->aPos[k], k < 25 ? p->aDigit[k][0] : p->aUnit[k - 25]);
    }
    CKWFrameBuffer fbMat;
    if (p->aEnable[kMat]) {
        // The mat counts towards the bounds before it is replaced, and is copied from its old
        // position; aPos for the mat may change only after that. Repeating the call then finds a
        // mat that already fills the bounds.
        bounds.Add(p->aPos[kMat], p->fbMat);
        const LONG w = bounds.rc.right - bounds.rc.left, h = bounds.rc.bottom - bounds.rc.top;
        fbMat.CreateFrameBuffer(w, h, 1);
        Put(fbMat, p->fbMat, p->aPos[kMat], POINT {bounds.rc.left, bounds.rc.top}, 0);
    } else {
        fbMat.CreateFrameBuffer(bounds.rc.right - bounds.rc.left, bounds.rc.bottom - bounds.rc.top, 1);
    }
    p->fbMat = fbMat;
    p->aPos[kMat] = POINT {bounds.rc.left, bounds.rc.top};
    RECT rc = bounds.rc;
    if (p->rcEffect.right - p->rcEffect.left > 0 || p->rcEffect.bottom - p->rcEffect.top > 0) rc = p->rcEffect;
    p->ptPos = POINT {rc.left, rc.top};
    p->fbImage.CreateFrameBuffer(rc.right - rc.left, rc.bottom - rc.top, 1);
    // The new picture is blank, so the timer must count as not drawn; otherwise a pass with an
    // unchanged value would skip it.
    p->bDraw = 0;
    if (m_pfnPrepared) m_pfnPrepared(m_pContext, &p->pObject, &p->fbImage, p->ptPos);
    return 1;
}

// On success the lock stays held after the return, which keeps the worker out while pictures are
// changed. The same thread must then call EndUpdateTimerImage; after a result of 0 nothing is
// held.
int CKwOutputTimer::StartUpdateTimerImage(int nId)
{
    m_lock.lock();
    if (!SearchTimer(m_aTimer, nId)) {
        m_lock.unlock();
        return 0;
    }
    m_bUpdate = 1;
    return 1;
}

int CKwOutputTimer::EndUpdateTimerImage(int nId)
{
    std::unique_lock lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (p) {
        // A timer on the screen keeps its layout and is only marked undrawn, so the next pass
        // composes it again even if its value is the same. One that is not drawn is laid out anew.
        if (p->bDraw) p->bDraw = 0;
        else StandbyTimer(nId);
    }
    // Only the thread that kept the lock gives it back, also when its
    // timer went away meanwhile.
    if (m_bUpdate) {
        m_bUpdate = 0;
        m_lock.unlock();
    }
    return p ? 1 : 0;
}

template <class Pred>
bool CKwOutputTimer::WaitHidden(std::unique_lock<CLock>& lock, const char16_t* pszWhat, int nId, Pred pred)
{
    if (pred()) return true;
    // The lock is held once by this wait; held more often (update mode, a
    // draw or refresh callback on the worker) no pass could run.
    lock.unlock();
    // With this wait's own hold given back, still being the owner shows that a caller further up
    // holds the lock as well.
    const bool bHeld = m_lock.HeldByMe();
    lock.lock();
    if (bHeld || std::this_thread::get_id() == m_worker.load()) {
        CString strMsg;
        strMsg.Format(u"%s(%d): not waiting for the timer to be hidden on a thread that holds the timers", pszWhat,
                      nId);
        Log(1, strMsg);
        return false;
    }
    // Nothing hides a timer while no worker runs its passes.
    KwWaitFor(m_cvHidden, lock, INFINITE, [&] { return pred() || !m_pThread || m_bPause; });
    return pred();
}

int CKwOutputTimer::DispTimer(int nId, int bOn)
{
    {
        std::unique_lock lock(m_lock);
        _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
        if (!p) return 0;
        p->bDisp = bOn;
        if (!bOn) {
            // The result is not used: the call returns 1 even if the wait was refused, and the
            // timer is then hidden by a later pass.
            WaitHidden(lock, u"DispTimer", nId, [&] {
                _TIMER_DATA* q = SearchTimer(m_aTimer, nId);
                return !q || !q->bDraw;
            });
        }
    }
    ControlThread();
    return 1;
}

int CKwOutputTimer::DispTimerAll(int bNoWait)
{
    std::unique_lock lock(m_lock);
    for (auto& t : m_aTimer) t.bDisp = 0;
    if (!bNoWait) {
        WaitHidden(lock, u"DispTimerAll", 0, [&] {
            return std::none_of(m_aTimer.begin(), m_aTimer.end(), [](const _TIMER_DATA& t) { return t.bDraw != 0; });
        });
    }
    return 1;
}

// Shows a hidden timer through the host's effect. The worker is started first and goes on
// composing the timer while the callback plays, with draw mode 1 telling the host that the effect
// is under way. Returns 0 if the timer is already shown or there is no callback.
int CKwOutputTimer::PlayTimerInEffect(int nId)
{
    void** ppObject;
    CKWFrameBuffer* pImage;
    POINT pt;
    int aValue[3];
    KWOT_INEFFECT pfn;
    void* pContext;
    {
        std::lock_guard lock(m_lock);
        _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
        if (!p || p->bDisp || !m_pfnInEffect) return 0;
        p->bDisp = 1;
        p->nEffect = 1;
        ControlThread();
        ppObject = &p->pObject;
        pImage = &p->fbImage;
        pt = p->ptPos;
        std::memcpy(aValue, p->aIn, sizeof(aValue));
        pfn = m_pfnInEffect;
        pContext = m_pContext;
    }
    // Played without this method's hold on the lock, since the callback may last many passes and
    // the worker needs the lock for each. Everything it needs was copied out before.
    pfn(pContext, ppObject, pImage, pt, aValue[0], aValue[1], aValue[2]);
    {
        std::lock_guard lock(m_lock);
        if (_TIMER_DATA* p = SearchTimer(m_aTimer, nId)) {
            p->nEffect = 0;
            // Forces one more draw, now in mode 0, even if the value has not changed since the
            // last draw of the effect.
            p->bDraw = 0;
        }
    }
    // Longer than the worker's 10 ms pause, which leaves time for that final draw before the
    // return.
    Sleep(15);
    return 1;
}

int CKwOutputTimer::PlayTimerOutEffect(int nId)
{
    void** ppObject;
    CKWFrameBuffer* pImage;
    POINT pt;
    int aValue[3];
    KWOT_OUTEFFECT pfn;
    void* pContext;
    {
        std::lock_guard lock(m_lock);
        _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
        if (!p || !p->bDisp) return 0;
        pfn = m_pfnOutEffect;
        if (!pfn) {
            // Nothing to play: hidden by the next pass.
            p->bDisp = 0;
            p->nEffect = 0;
            return 1;
        }
        // bDisp stays 1 during the effect, so passes keep the value current and draw in mode 2; it
        // is cleared only when the callback is back.
        p->nEffect = 2;
        ppObject = &p->pObject;
        pImage = &p->fbImage;
        pt = p->ptPos;
        std::memcpy(aValue, p->aOut, sizeof(aValue));
        pContext = m_pContext;
    }
    pfn(pContext, ppObject, pImage, pt, aValue[0], aValue[1], aValue[2]);
    {
        std::unique_lock lock(m_lock);
        if (_TIMER_DATA* p = SearchTimer(m_aTimer, nId)) {
            p->nEffect = 0;
            p->bDisp = 0;
        }
        WaitHidden(lock, u"PlayTimerOutEffect", nId, [&] {
            _TIMER_DATA* q = SearchTimer(m_aTimer, nId);
            return !q || !q->bDraw;
        });
    }
    // Comes after the wait, because the worker must still run to hide the timer and may be paused
    // only then.
    ControlThread();
    return 1;
}

// Needs the lock held by the caller, since reading the value can move the counter's start. A timer
// whose counter is missing is not live.
bool CKwOutputTimer::InLiveRange(_TIMER_DATA& t)
{
    _COUNTER_DATA* pc = SearchCounter(m_aCounter, t.nCounterId);
    if (!pc) return false;
    const uint64_t v = GetCounterNowTime(pc, GetCounter());
    return t.qwLiveFrom <= v && v <= t.qwLiveTo;
}

int CKwOutputTimer::SetAutoTimerDisp(int bOn)
{
    {
        std::lock_guard lock(m_lock);
        m_bAutoDisp = bOn;
    }
    // The flag has to be off before this: in auto mode a pass sets bDisp from the live range and
    // would show the timers again.
    if (!bOn) DispTimerAll(0);
    ControlThread();
    return 1;
}

// Plays the effects of the live timers one after another and then switches auto display on.
// Returns 0 if it was on already, and also if no effect was played, though auto display is on
// afterwards in that case too.
int CKwOutputTimer::PlayAutoTimerInEffect()
{
    // Only ids are kept, because timers can be removed while a callback runs without the lock;
    // each is searched again before its turn.
    std::vector<int> aIds;
    {
        std::lock_guard lock(m_lock);
        if (m_bAutoDisp) return 0;
        for (auto& t : m_aTimer) aIds.push_back(t.nId);
    }
    bool bPlayed = false;
    for (int nId : aIds) {
        void** ppObject;
        CKWFrameBuffer* pImage;
        POINT pt;
        int aValue[3];
        KWOT_INEFFECT pfn;
        void* pContext;
        {
            std::lock_guard lock(m_lock);
            _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
            if (!p || !InLiveRange(*p) || p->bDisp || !m_pfnInEffect) continue;
            p->bDisp = 1;
            p->nEffect = 1;
            ControlThread();
            ppObject = &p->pObject;
            pImage = &p->fbImage;
            pt = p->ptPos;
            std::memcpy(aValue, p->aIn, sizeof(aValue));
            pfn = m_pfnInEffect;
            pContext = m_pContext;
        }
        pfn(pContext, ppObject, pImage, pt, aValue[0], aValue[1], aValue[2]);
        std::lock_guard lock(m_lock);
        if (_TIMER_DATA* p = SearchTimer(m_aTimer, nId)) {
            p->nEffect = 0;
            p->bDraw = 0;
        }
        bPlayed = true;
    }
    {
        std::lock_guard lock(m_lock);
        // Switched on only after the effects: earlier, a pass would show the waiting timers
        // itself, and they would then be skipped as already shown.
        m_bAutoDisp = 1;
    }
    ControlThread();
    if (bPlayed) Sleep(15);
    return bPlayed ? 1 : 0;
}

int CKwOutputTimer::PlayAutoTimerOutEffect()
{
    std::vector<int> aIds;
    {
        std::lock_guard lock(m_lock);
        if (!m_bAutoDisp) return 0;
        // Off before the effects, else a pass would turn bDisp back on for a timer whose effect
        // has just ended while its value is still in range.
        m_bAutoDisp = 0;
        for (auto& t : m_aTimer)
            if (t.bDisp && InLiveRange(t)) aIds.push_back(t.nId);
    }
    bool bPlayed = false;
    // The call stands first so that it is made for every id; behind a true bPlayed it would be
    // skipped.
    for (int nId : aIds) bPlayed = PlayTimerOutEffect(nId) || bPlayed;
    return bPlayed ? 1 : 0;
}

int CKwOutputTimer::GetTimerInfo(int nId, int* pnCounterId, int* pbDraw, int* pnValues)
{
    // Reading order: day, hour, minute, second, millisecond (hundreds,
    // tens, ones each), then the four units and the mat.
    static constexpr int kOrder[20] = {12, 11, 10, 15, 14, 13, 18, 17, 16, 21, 20, 19, 24, 23, 22, 25, 26, 27, 28, 29};
    std::lock_guard lock(m_lock);
    _TIMER_DATA* p = SearchTimer(m_aTimer, nId);
    if (!p) return 0;
    if (pnCounterId) *pnCounterId = p->nCounterId;
    if (pbDraw) *pbDraw = p->bDraw;
    if (pnValues)
        for (int i = 0; i < 20; ++i) {
            const int k = kOrder[i];
            // 0 means the place is off, 1 that it is on and 2 that it is on with its option set.
            // pnValues must have room for 20 entries; the ten plain number places are not
            // reported.
            pnValues[i] = !p->aEnable[k] ? 0 : p->aOption[k] ? 2 : 1;
        }
    return 1;
}

int CKwOutputTimer::CheckTimerIndex(int nId)
{
    std::lock_guard lock(m_lock);
    return SearchTimer(m_aTimer, nId) ? 1 : 0;
}

int CKwOutputTimer::IsTimerDisp()
{
    std::lock_guard lock(m_lock);
    // Tells whether the worker is running its passes, not whether a timer is on the screen at this
    // moment.
    return m_pThread && !m_bPause ? 1 : 0;
}

void CKwOutputTimer::DrawTimer(int bShown, _TIMER_DATA* pTimer)
{
    if (!pTimer || !m_pfnDraw) return;
    // The host sees 0 for a normal draw, 1 and 2 during the in and out effects, and 3 when the
    // timer has been hidden with no effect playing.
    const int nMode = pTimer->nEffect == 0 && !bShown ? 3 : pTimer->nEffect;
    m_pfnDraw(m_pContext, &pTimer->pObject, &pTimer->fbImage, pTimer->ptPos, nMode);
}

void CKwOutputTimer::RefreshScreen(int nFlag)
{
    if (m_pfnRefresh) m_pfnRefresh(m_pContext, nFlag);
}

int CKwOutputTimer::ClearAll()
{
    {
        std::unique_lock lock(m_lock);
        m_bAutoDisp = 0;
        for (auto& t : m_aTimer) t.bDisp = 0;
        WaitHidden(lock, u"ClearAll", 0, [&] {
            return std::none_of(m_aTimer.begin(), m_aTimer.end(), [](const _TIMER_DATA& t) { return t.bDraw != 0; });
        });
    }
    // Timers go before counters, because a counter in use cannot be removed. If the wait was
    // refused and a timer is still drawn, both lists stay as they are, although the result is 1.
    RemoveTimerAll();
    RemoveCounterAll();
    return 1;
}

// ---- pictures ----

void CKwOutputTimer::MakeImageBase(_TIMER_DATA* p)
{
    // A mat that covers the whole picture is copied over every pixel, so
    // the clearing is left out (it is a third of a pass's memory traffic).
    const LONG x = p->aPos[kMat].x - p->ptPos.x, y = p->aPos[kMat].y - p->ptPos.y;
    const bool bCovered = p->aEnable[kMat] && !p->fbMat.IsBuffer() && x <= 0 && y <= 0 &&
                          x + static_cast<LONG>(p->fbMat.GetWidth()) >= static_cast<LONG>(p->fbImage.GetWidth()) &&
                          y + static_cast<LONG>(p->fbMat.GetHeight()) >= static_cast<LONG>(p->fbImage.GetHeight());
    if (!bCovered) p->fbImage.Clear();
    if (p->aEnable[kMat]) Put(p->fbImage, p->fbMat, p->aPos[kMat], p->ptPos, 0);
    // Units with their option set belong to the background, above the mat; the others are added by
    // MakeImageNumber when their value calls for it.
    for (int k = 25; k < kMat; ++k)
        if (p->aEnable[k] && p->aOption[k]) Put(p->fbImage, p->aUnit[k - 25], p->aPos[k], p->ptPos, 0);
}

// Walks from the ones upwards and shows a place while anything is left of the number, so inner
// zeros appear and leading ones need the option. 305 draws 5, 0 and 3, and the fourth place has
// nothing left. The value 0 without options draws no digit, and digits beyond the tenth place are
// dropped.
void CKwOutputTimer::MakeImageNumber2(_TIMER_DATA* p, uint64_t qwValue)
{
    uint64_t r = qwValue;
    for (int i = 0; i < 10; ++i, r /= 10) {
        if (p->aEnable[i] && (r / 10 != 0 || r % 10 != 0 || p->aOption[i]))
            Put(p->fbImage, p->aDigit[i][r % 10], p->aPos[i], p->ptPos, 1);
    }
}

// Splits the milliseconds from days downwards. A unit whose ones place is off takes nothing, so
// its time passes to the next one: 90061000 is 1 day 1 h 1 min 1 s, or 25 h 1 min 1 s without the
// day places.
void CKwOutputTimer::MakeImageNumber(_TIMER_DATA* p, uint64_t t)
{
    // The three places of one unit from its ones place: the hundreds show
    // once a higher unit or the hundreds digit is not 0, and pull the tens
    // and ones with them; else the tens pull the ones.
    auto unit = [p](int nOnes, uint64_t v, uint64_t qwHigher) {
        const int d100 = static_cast<int>(v % 1000 / 100), d10 = static_cast<int>(v % 100 / 10),
                  d1 = static_cast<int>(v % 10);
        const bool b100 = qwHigher != 0 || d100 != 0;
        const bool b10 = b100 || d10 != 0;
        const bool b1 = b10 || d1 != 0;
        const struct { int k; bool b; int d; } places[] = {{nOnes + 2, b100, d100}, {nOnes + 1, b10, d10}, {nOnes, b1, d1}};
        // A nonzero higher unit makes zeros show below it: 65000 as minutes and seconds draws 1
        // and 05, while 5000 draws only the 5 unless an option asks for the zeros.
        for (const auto& q : places)
            if (p->aEnable[q.k] && (q.b || p->aOption[q.k])) Put(p->fbImage, p->aDigit[q.k][q.d], p->aPos[q.k], p->ptPos, 1);
    };
    auto unitImage = [p](int k, uint64_t qwShown) {
        // A unit picture shows once its own unit or a higher one is not 0, matching the digits
        // beside it. Units with the option are already in the background.
        if (p->aEnable[k] && !p->aOption[k] && qwShown != 0) Put(p->fbImage, p->aUnit[k - 25], p->aPos[k], p->ptPos, 1);
    };
    uint64_t d = 0, h = 0, m = 0, s = 0;
    if (p->aEnable[kDayOnes]) {
        d = t / kDay;
        t -= d * kDay;
        unit(kDayOnes, d, 0);
    }
    unitImage(25, d);
    if (p->aEnable[kHourOnes]) {
        h = t / 3600000;
        t -= h * 3600000;
        unit(kHourOnes, h, d);
    }
    unitImage(26, d + h);
    if (p->aEnable[kMinOnes]) {
        m = t / 60000;
        t -= m * 60000;
        unit(kMinOnes, m, d + h);
    }
    unitImage(27, d + h + m);
    if (p->aEnable[kSecOnes]) {
        s = t / 1000;
        t -= s * 1000;
        unit(kSecOnes, s, d + h + m);
    }
    unitImage(28, d + h + m + s);
    // The hundreds alone are enough here, so tenths can be shown without the finer places: 1234
    // leaves 234 after the seconds and draws the 2.
    if (p->aEnable[kMSecOnes] || p->aEnable[kMSecOnes + 2]) unit(kMSecOnes, t, d + h + m + s);
}

// ---- the worker ----

void CKwOutputTimer::Pass()
{
    const uint64_t qwNow = GetCounter();
    std::vector<_TIMER_DATA*> aRedraw;
    bool bChanged = false, bToggle = false, bHid = false;
    for (auto& tm : m_aTimer) {
        _COUNTER_DATA* pc = nullptr;
        uint64_t t = 0;
        if (m_bAutoDisp) {
            pc = SearchCounter(m_aCounter, tm.nCounterId);
            if (!pc) continue;
            t = GetCounterNowTime(pc, qwNow);
            // In auto mode the live range overrides any wish set by DispTimer or DispTimerAll on
            // each pass.
            tm.bDisp = tm.qwLiveFrom <= t && t <= tm.qwLiveTo ? 1 : 0;
        }
        if (!tm.bDisp) {
            // A timer leaving the screen is cleared and handed over one last time; bDisp is 0 by
            // then, so DrawTimer reports it as hidden.
            if (tm.bDraw) {
                tm.fbImage.Clear();
                aRedraw.push_back(&tm);
                tm.bDraw = 0;
                tm.qwLast = kAllOnes;
                bChanged = bToggle = bHid = true;
            }
            continue;
        }
        if (!m_bAutoDisp) {
            pc = SearchCounter(m_aCounter, tm.nCounterId);
            if (!pc) continue;
            t = GetCounterNowTime(pc, qwNow);
        }
        // Taken from the exact value, before it is rounded down below, as rounding could hide that
        // the limit was met.
        const bool bAtLimit = pc->qwLimit != 0 && t == pc->qwLimit;
        if (pc->nType == 3) {
            if (tm.bDraw && t == tm.qwLast) continue;
            // Composed only when handed over, so that between draws the
            // picture keeps the value last drawn.
            MakeImageBase(&tm);
            MakeImageNumber2(&tm, t);
        } else {
            if (pc->nType == 2) t %= kDay;
            if (!tm.aEnable[kMSecOnes]) {
                static constexpr struct { int k; uint64_t q; } cuts[] = {
                    {kMSecOnes + 1, 10}, {kMSecOnes + 2, 100}, {kSecOnes, 1000},
                    {kMinOnes, 60000},   {kHourOnes, 3600000}, {kDayOnes, kDay},
                };
                // The cuts run from fine to coarse, and the finest enabled place decides. With
                // seconds as the finest, 12345 and 12900 both become 12000, so the timer is drawn
                // once in that second and not on every pass.
                for (const auto& c : cuts) {
                    if (tm.aEnable[c.k]) {
                        t -= t % c.q;
                        break;
                    }
                }
            }
            if (tm.bDraw) {
                if (t == tm.qwLast) continue;
                const uint64_t qwDiff = t > tm.qwLast ? t - tm.qwLast : tm.qwLast - t;
                // Changes below 16 ms are left for a later pass, except for final values, which no
                // later change would bring: a countdown last drawn at 15 would otherwise stand at
                // 15 after reaching 0.
                if (qwDiff < 16 && !bAtLimit && !(pc->nType == 1 && t == 0)) continue;
            }
            MakeImageBase(&tm);
            MakeImageNumber(&tm, t);
        }
        aRedraw.push_back(&tm);
        // Must be tested before bDraw is set, as it tells the refresh that a timer has newly
        // appeared.
        if (!tm.bDraw) bToggle = true;
        tm.bDraw = 1;
        tm.qwLast = t;
        bChanged = true;
    }
    if (bChanged) {
        // Drawing waits until all pictures are composed, so the host gets the whole round
        // together, followed by one refresh.
        for (_TIMER_DATA* p : aRedraw) DrawTimer(p->bDisp, p);
        RefreshScreen(bToggle ? 1 : 0);
    }
    // Signalled after the draw and refresh, so a thread waiting in WaitHidden goes on only when
    // the host has been told.
    if (bHid) m_cvHidden.notify_all();
}

void CKwOutputTimer::RunPass()
{
    std::lock_guard lock(m_lock);
    Pass();
}

// Body of the worker. It holds the lock except while waiting, so other threads get their turn
// between passes. Pausing clears m_bRunFlag and takes effect at the first wait.
void CKwOutputTimer::ThreadCount()
{
    KwNameThisThread("KwOutputTimer");
    m_worker = std::this_thread::get_id();
    std::unique_lock lock(m_lock);
    while (!m_bEnd) {
        KwWaitFor(m_cvRun, lock, INFINITE, [this] { return m_bRunFlag || m_bEnd; });
        if (m_bEnd) break;
        // An exception ends only the pass it came from; leaving the thread function with it would
        // terminate the program.
        try {
            Pass();
        } catch (const std::exception& e) {
            CString strMsg;
            strMsg.Format(u"timer pass failed: %s", CString(e.what()).GetString());
            Log(2, strMsg);
        }
        // Sets the pace of the passes and is cut short only by the end request.
        KwWaitFor(m_cvRun, lock, 10, [this] { return m_bEnd != 0; });
    }
    // Set under the lock as the last step, since EndThread waits for it before joining.
    m_bEnded = true;
    m_cvRun.notify_all();
}

// Called with the lock held. The flags are set before the thread exists, and it starts paused, so
// no pass runs until ResumeThread. On failure m_pThread stays null and a later ControlThread tries
// again.
int CKwOutputTimer::StartThread()
{
    m_bPause = 1;
    m_bRunFlag = false;
    m_bEnded = false;
    try {
        m_pThread = new std::thread(KwClockThreadBody([this] { ThreadCount(); }));
    } catch (const std::exception&) {
        m_pThread = nullptr;
        m_bPause = 0;
        Log(2, u"the timer thread could not be started");
        return 0;
    }
    return 1;
}

void CKwOutputTimer::ResumeThread()
{
    m_bPause = 0;
    m_bRunFlag = true;
    m_cvRun.notify_all();
}

void CKwOutputTimer::StopThread()
{
    m_bPause = 1;
    m_bRunFlag = false;
    // WaitHidden also ends on a pause; without this signal a waiting thread would sleep on, as no
    // pass is left to wake it.
    m_cvHidden.notify_all();
}

// Must not be called on the worker or with the lock held: the worker needs the lock to finish, and
// could not join itself. Does nothing if there is no worker.
void CKwOutputTimer::EndThread()
{
    std::thread* pThread;
    {
        // The end is awaited on the platform clock before the join: the
        // worker may be waiting on it for the render lock.
        std::unique_lock lock(m_lock);
        pThread = m_pThread;
        if (!pThread) return;
        m_bEnd = 1;
        m_cvRun.notify_all();
        KwWaitFor(m_cvRun, lock, INFINITE, [this] { return m_bEnded; });
    }
    pThread->join();
    std::lock_guard lock(m_lock);
    delete pThread;
    m_pThread = nullptr;
    m_worker = std::thread::id();
    // Reset only after the join; a leftover end request would make the next worker quit at once.
    m_bEnd = 0;
    m_bPause = 0;
    m_bRunFlag = false;
    m_cvHidden.notify_all();
}

// Brings the worker in line with the timers and is called after changes to them: it exists while
// there are timers, runs while one is shown, still drawn or auto display is on, and ends when the
// last timer is gone. Calling it with nothing to change has no effect.
void CKwOutputTimer::ControlThread()
{
    bool bEnd = false;
    bool bStarted = false;
    {
        std::lock_guard lock(m_lock);
        if (!m_aTimer.empty()) {
            if (!m_pThread && StartThread()) bStarted = true;
            if (m_pThread) {
                // A timer still drawn keeps the worker running until a pass
                // has hidden it (a hide that nobody waited for).
                const bool bWanted = m_bAutoDisp || std::any_of(m_aTimer.begin(), m_aTimer.end(), [](const _TIMER_DATA& t) {
                                         return t.bDisp != 0 || t.bDraw != 0;
                                     });
                if (bWanted && m_bPause) ResumeThread();
                else if (!bWanted && !m_bPause) StopThread();
            }
            // The worker needs the lock for its first pass, so the host hears of the start before
            // anything is drawn.
            if (bStarted && m_pfnThreadStart) m_pfnThreadStart(m_pContext);
        } else if (m_pThread) {
            bEnd = true;
        }
    }
    // The worker cannot be joined by itself or by a thread that keeps the
    // lock it needs; the next change there ends it.
    if (!bEnd || m_lock.HeldByMe() || std::this_thread::get_id() == m_worker.load()) return;
    KWOT_THREADEND pfnEnd;
    void* pContext;
    {
        std::lock_guard lock(m_lock);
        pfnEnd = m_pfnThreadEnd;
        pContext = m_pContext;
    }
    // The end callback follows the join, so the worker makes no more draw calls once the host is
    // told, and it runs on the thread that removed the last timer.
    EndThread();
    if (pfnEnd) pfnEnd(pContext);
}
