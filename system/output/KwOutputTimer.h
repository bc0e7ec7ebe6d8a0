#pragma once
// The output timers of an output interface: clock-like counters, and
// timers that show a counter's value as a picture composed from digit
// pictures, unit pictures and a mat. A worker recomputes the values every
// 10 ms and hands changed pictures to the owner through callbacks; the
// owner shows them and runs the in and out effects.
//
// One recursive lock guards everything. The worker holds it for a whole
// pass, so the draw and refresh callbacks run on the worker with the lock
// held; the effect callbacks run on the caller's thread without it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ClockMutex.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

// The owner's callbacks; the first argument is the context given with
// them, the object slot the address of the timer's user object.
using KWOT_COUNTERCLOCK = uint64_t (*)(void* pContext);
using KWOT_THREADSTART = void (*)(void* pContext);
using KWOT_THREADEND = void (*)(void* pContext);
using KWOT_INEFFECT = void (*)(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt, int nValue1,
                               int nValue2, int nValue3);
using KWOT_OUTEFFECT = void (*)(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt, int nValue1,
                                int nValue2, int nValue3);
using KWOT_DRAW = void (*)(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt, int nMode);
using KWOT_REFRESH = void (*)(void* pContext, int nFlag);
using KWOT_PREPARED = void (*)(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt);
using KWOT_REMOVED = void (*)(void* pContext, void** ppObject);

class CKwOutputTimer {
public:
    // Places of a timer: 0-9 a plain number (power of ten), 10-12 days,
    // 13-15 hours, 16-18 minutes, 19-21 seconds, 22-24 milliseconds (each
    // ones, tens, hundreds), 25-28 the unit pictures of days, hours,
    // minutes and seconds, 29 the mat.
    static constexpr int kPlaces = 30;

    struct _COUNTER_DATA {
        int32_t nId;
        int32_t nType;      // 0 up, 1 down, 2 time of day, 3 fixed
        int32_t bRun;
        uint64_t qwBase;    // milliseconds
        uint64_t qwStart;   // the counter clock when started
        uint64_t qwLimit;   // 0 = none
    };

    struct _TIMER_DATA {
        int32_t nId;
        int32_t nCounterId;
        int32_t bDisp;      // to be shown
        int32_t bDraw;      // drawn in the output now
        int32_t nEffect;    // 0 none, 1 in effect, 2 out effect
        uint64_t qwLast;    // value last drawn; all ones once hidden
        POINT ptPos;
        CKWFrameBuffer fbImage;
        int32_t aEnable[kPlaces];
        POINT aPos[kPlaces];
        int32_t aOption[kPlaces];
        CKWFrameBuffer aDigit[25][10];
        CKWFrameBuffer aUnit[4];
        CKWFrameBuffer fbMat;
        RECT rcEffect;
        int32_t aIn[3];
        int32_t aOut[3];
        uint64_t qwLiveFrom;
        uint64_t qwLiveTo;
        void* pObject;
    };

    CKwOutputTimer(int& nLogLevel, int& nLogFlush);
    virtual ~CKwOutputTimer();
    CKwOutputTimer(const CKwOutputTimer&) = delete;
    CKwOutputTimer& operator=(const CKwOutputTimer&) = delete;

    void SetCallbackFunc(void* pContext, KWOT_COUNTERCLOCK pfnCounterClock, KWOT_THREADSTART pfnThreadStart,
                         KWOT_THREADEND pfnThreadEnd, KWOT_INEFFECT pfnInEffect, KWOT_OUTEFFECT pfnOutEffect,
                         KWOT_DRAW pfnDraw, KWOT_REFRESH pfnRefresh, KWOT_PREPARED pfnPrepared,
                         KWOT_REMOVED pfnRemoved);

    int AddCounter(int nId, int nType, uint64_t qwValue, uint64_t qwLimit);
    int RemoveCounter(int nId);
    int RemoveCounterAll();
    int StartCounter(int nId);
    int StopCounter(int nId);
    int CalcCounter(int nId, int nOp, uint64_t qwValue);
    int CalcCounterLimit(int nId, int nOp, uint64_t qwValue);
    int SetCounterType(int nId, int nType);
    int GetCounterInfo(int nId, int* pnType, uint64_t* pqwLimit, uint64_t* pqwValue, int* pbRun);
    uint64_t GetCounterNowTime(int nId);
    int IsRunCounter(int nId);
    int CheckCounterIndex(int nId);
    int IsUseCounter(int nId);
    uint64_t GetCounter();

    int AddTimer(int nId, int nCounterId);
    int RemoveTimer(int nId);
    int RemoveTimerAll();
    int SetTimerCounter(int nId, int nCounterId);
    // pNum: ten digit pictures 0-9, or null to disable the place.
    int SetTimerFormat_Num(int nId, int nPlace, CKWFrameBuffer* pNum, POINT pt, int nOption);
    int SetTimerFormat_Day(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100, CKWFrameBuffer* p10,
                           POINT pt10, int nOption10, CKWFrameBuffer* p1, POINT pt1, int nOption1);
    int SetTimerFormat_Hour(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100, CKWFrameBuffer* p10,
                            POINT pt10, int nOption10, CKWFrameBuffer* p1, POINT pt1, int nOption1);
    int SetTimerFormat_Min(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100, CKWFrameBuffer* p10,
                           POINT pt10, int nOption10, CKWFrameBuffer* p1, POINT pt1, int nOption1);
    int SetTimerFormat_Sec(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100, CKWFrameBuffer* p10,
                           POINT pt10, int nOption10, CKWFrameBuffer* p1, POINT pt1, int nOption1);
    int SetTimerFormat_MSec(int nId, CKWFrameBuffer* p100, POINT pt100, int nOption100, CKWFrameBuffer* p10,
                            POINT pt10, int nOption10, CKWFrameBuffer* p1, POINT pt1, int nOption1);
    int SetTimerFormat_Unit_Day(int nId, CKWFrameBuffer* pImage, POINT pt, int nOption);
    int SetTimerFormat_Unit_Hour(int nId, CKWFrameBuffer* pImage, POINT pt, int nOption);
    int SetTimerFormat_Unit_Min(int nId, CKWFrameBuffer* pImage, POINT pt, int nOption);
    int SetTimerFormat_Unit_Sec(int nId, CKWFrameBuffer* pImage, POINT pt, int nOption);
    int SetTimerFormat_Mat(int nId, CKWFrameBuffer* pImage, POINT pt);
    int SetTimerEffect_Area(int nId, RECT rc);
    int SetTimerEffect_In(int nId, int nValue1, int nValue2, int nValue3);
    int SetTimerEffect_Out(int nId, int nValue1, int nValue2, int nValue3);
    int SetTimerLive(int nId, uint64_t qwFrom, uint64_t qwTo);
    int StandbyTimer(int nId);
    // Keeps the lock from Start to End on the calling thread; its setters
    // in between do not block, other threads wait.
    int StartUpdateTimerImage(int nId);
    int EndUpdateTimerImage(int nId);
    int DispTimer(int nId, int bOn);
    int DispTimerAll(int bNoWait);
    int PlayTimerInEffect(int nId);
    int PlayTimerOutEffect(int nId);
    int SetAutoTimerDisp(int bOn);
    int PlayAutoTimerInEffect();
    int PlayAutoTimerOutEffect();
    // pnValues: 20 values, 0 disabled, 1 enabled, 2 enabled with option.
    int GetTimerInfo(int nId, int* pnCounterId, int* pbDraw, int* pnValues);
    int CheckTimerIndex(int nId);
    int IsTimerDisp();
    void DrawTimer(int bShown, _TIMER_DATA* pTimer);
    void RefreshScreen(int nFlag);
    int ClearAll();

protected:
    static _TIMER_DATA* SearchTimer(std::list<_TIMER_DATA>& aTimer, int nId);
    static _COUNTER_DATA* SearchCounter(std::vector<_COUNTER_DATA>& aCounter, int nId);
    static uint64_t GetCounterNowTime(_COUNTER_DATA* pCounter, uint64_t qwNow);
    static void MakeImageBase(_TIMER_DATA* pTimer);
    static void MakeImageNumber2(_TIMER_DATA* pTimer, uint64_t qwValue);
    static void MakeImageNumber(_TIMER_DATA* pTimer, uint64_t qwValue);
    // One pass of the worker, under the lock (benchmarks time it alone).
    void RunPass();

private:
    // A recursive mutex that knows its holder, so that a thread can tell
    // whether a wait of its own could ever end.
    class CLock {
    public:
        void lock();
        bool try_lock();
        void unlock();
        bool HeldByMe() const;
        // For the platform clock's waits (platform/ClockWait.h).
        std::thread::id Owner() const { return m_mutex.Owner(); }

    private:
        // Held by the worker while it waits for the render lock: a wait
        // for it is one on the platform clock.
        CKwClockMutex m_mutex;
        std::atomic<std::thread::id> m_owner {};
        int m_nDepth = 0;
    };

    int SetPlace(int nId, int nPlace, CKWFrameBuffer* pImages, int nImages, POINT pt, int nOption);
    int SetUnitPlaces(int nId, int nOnes, CKWFrameBuffer* p100, POINT pt100, int nOption100, CKWFrameBuffer* p10,
                      POINT pt10, int nOption10, CKWFrameBuffer* p1, POINT pt1, int nOption1);
    static void FreeTimer(_TIMER_DATA& timer);
    void ControlThread();
    int StartThread();
    void ResumeThread();
    void StopThread();
    void EndThread();
    void ThreadCount();
    void Pass();
    // Waits, without the lock, until pred holds (the worker hid what it
    // waits for). False, after one log line, where the wait could never
    // end: on the worker, in its callbacks, or with the lock kept.
    template <class Pred>
    bool WaitHidden(std::unique_lock<CLock>& lock, const char16_t* pszWhat, int nId, Pred pred);
    bool InLiveRange(_TIMER_DATA& timer);
    void Log(int nLevel, const char16_t* pszMessage);

    int& m_nLogLevel;
    int& m_nLogFlush;
    std::thread* m_pThread = nullptr;
    std::atomic<int> m_bEnd {0};
    bool m_bEnded = false;            // the worker left its loop; guarded by m_lock
    std::atomic<int> m_bPause {0};
    bool m_bRunFlag = false;             // the run event; guarded by m_lock
    std::condition_variable_any m_cvRun; // the run flag or the end request changed
    int m_bUpdate = 0;
    CLock m_lock;
    std::vector<_COUNTER_DATA> m_aCounter;
    std::list<_TIMER_DATA> m_aTimer;     // a list: object slots keep their address
    int m_bAutoDisp = 0;
    void* m_pContext = nullptr;
    KWOT_COUNTERCLOCK m_pfnCounterClock = nullptr;
    KWOT_THREADSTART m_pfnThreadStart = nullptr;
    KWOT_THREADEND m_pfnThreadEnd = nullptr;
    KWOT_INEFFECT m_pfnInEffect = nullptr;
    KWOT_OUTEFFECT m_pfnOutEffect = nullptr;
    KWOT_DRAW m_pfnDraw = nullptr;
    KWOT_REFRESH m_pfnRefresh = nullptr;
    KWOT_PREPARED m_pfnPrepared = nullptr;
    KWOT_REMOVED m_pfnRemoved = nullptr;
    std::condition_variable_any m_cvHidden;  // the worker hid a timer, or ended
    std::atomic<std::thread::id> m_worker {};
};
