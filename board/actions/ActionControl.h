#pragma once
// The channel's action list: the actions of one output channel in step
// order, owned by the list, with the list operations that the action
// export families reach through the board object.
//
// Locks, always taken in this order: the load lock (the whole loading of
// one animation), the list lock (every list operation of the export
// families, for its whole duration), the action lock (the per-frame step,
// and every change of the list itself), then the action's own lock and the
// target's. The tick holds only the action lock, so a list operation never
// waits for a frame unless it changes the list. An action taken out of the
// list is deleted after the action lock is released: the tick can no
// longer reach it, and a started slide or animation waits for its last
// frame in its own destructor without holding the frame up.
//
// The size is also kept in an atomic, which the tick reads without a lock
// to skip an empty list.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "board/actions/Action.h"
#include "platform/CriticalSection.h"
#include "outside/vboard/MvDefs.h"

class CAnime;
class CMioThread;
struct SSlideSetup;

class CActionControl {
public:
    static constexpr int32_t kSlide = 1;
    static constexpr int32_t kAnime = 2;
    static constexpr int32_t kScroll = 3;
    static constexpr int32_t kScroll2 = 5;

    CActionControl() = default;
    CActionControl(const CActionControl&) = delete;
    CActionControl& operator=(const CActionControl&) = delete;
    virtual ~CActionControl();

    // Stores the link and the resolution copy; actions already in the list
    // are linked anew, so none keeps a frame state that has gone.
    void SetThread(CMioThread* pThread);
    CMioThread* GetThread() const { return m_pThread; }
    const SMvResolutionInfo& GetResolution() const { return m_resolution; }
    int32_t GetFieldMode() const { return m_nFieldMode; }

    // The n-th action (from 0, in list order) of the kind and number, or
    // null; *pnCount gets how many the list holds. The caller holds the
    // list lock.
    CAction* FindAction(int32_t nKind, int32_t nNo, int32_t n, int32_t* pnCount = nullptr);
    // Steps every action under the action lock; the count of steps that
    // answered true.
    int32_t StepAll(uint32_t nFrame);
    int32_t GetActionCount() const { return m_nActionCount.load(std::memory_order_acquire); }
    // Every action removed, last first, and deleted; true.
    bool ActionClearAll();
    // False for a plane above 3 (as unsigned); else stored.
    bool SetActionPlane(int32_t nPlane);
    int32_t GetActionPlane() const { return m_nActionPlane.load(std::memory_order_relaxed); }

    // ---- The list patterns of the export families ----------------------

    // By number, every match: fn(action) on each; true.
    template <class F>
    bool ForEachNo(int32_t nKind, int32_t nNo, F&& fn)
    {
        std::lock_guard listLock(m_csList);
        for (int32_t n = 0; CAction* p = FindAction(nKind, nNo, n); ++n) fn(*p);
        return true;
    }
    // By number, every match: the result of the last match, or noMatch.
    template <class R, class F>
    R ForEachNoLast(int32_t nKind, int32_t nNo, R noMatch, F&& fn)
    {
        std::lock_guard listLock(m_csList);
        R result = noMatch;
        for (int32_t n = 0; CAction* p = FindAction(nKind, nNo, n); ++n) result = fn(*p);
        return result;
    }
    // By number, first match: its result, or none.
    template <class R, class F>
    R FirstNo(int32_t nKind, int32_t nNo, R none, F&& fn)
    {
        std::lock_guard listLock(m_csList);
        CAction* p = FindAction(nKind, nNo, 0);
        return p ? fn(*p) : none;
    }
    // Whole kind: fn(action) on each in list order; true.
    template <class F>
    bool ForEachKind(int32_t nKind, F&& fn)
    {
        std::lock_guard listLock(m_csList);
        for (const auto& p : m_actions)
            if (p->GetKind() == nKind) fn(*p);
        return true;
    }
    int32_t CountKind(int32_t nKind);
    int32_t GetSlideCount() { return CountKind(kSlide); }
    int32_t GetAnimeCount() { return CountKind(kAnime); }
    int32_t GetScrollCount() { return CountKind(kScroll); }

    // Removal of every action of the kind (and number); true.
    bool RemoveKind(int32_t nKind);
    bool RemoveNo(int32_t nKind, int32_t nNo);
    bool ClearAllSlides() { return RemoveKind(kSlide); }
    // A new slide set up from the nineteen values, appended; false (the
    // list unchanged) when its set-up fails (Slide.cpp).
    bool SetSlide(const SSlideSetup& values);
    // Every slide with the number; true.
    bool EnableSlide(int32_t nNo, bool bEnable);

    // Creation: a new T linked to the frame state, set up by fnSetUp(T&),
    // appended when that answers true. The list position of the new
    // action, or -1 when the set-up failed (the action is deleted). With
    // bLoadLock the set-up runs under the load lock.
    template <class T, class F>
    int32_t Create(F&& fnSetUp, bool bLoadLock = false)
    {
        std::unique_lock loadLock(m_csLoad, std::defer_lock);
        if (bLoadLock) loadLock.lock();
        auto pAction = std::make_unique<T>();
        pAction->SetThread(m_pThread);
        if (!fnSetUp(*pAction)) return -1;
        return Append(std::move(pAction));
    }

    // Addressing by list position: fn(action) when the position is not
    // negative, below the count of the kind and the list size, and holds
    // an action of the kind; else invalid. Runs under the list lock, and
    // with bActionLock under the action lock too, so that the tick never
    // sees the change half made.
    template <class R, class F>
    R AtPosition(int32_t nKind, int32_t nPosition, R invalid, bool bActionLock, F&& fn)
    {
        std::lock_guard listLock(m_csList);
        if (nPosition < 0 || nPosition >= CountKindLocked(nKind) || nPosition >= static_cast<int32_t>(m_actions.size()))
            return invalid;
        CAction* p = m_actions[static_cast<size_t>(nPosition)].get();
        if (p->GetKind() != nKind) return invalid;
        if (!bActionLock) return fn(*p);
        std::lock_guard actionLock(m_csAction);
        return fn(*p);
    }

    // The aggregate play state of a number: 0 unless the channel plays;
    // else over the enabled actions of the kind and number that fnCounts
    // accepts (all when empty), the common state, 1 for any mixture, 0
    // when none is visited.
    int32_t GetPlayModeNo(int32_t nKind, int32_t nNo, const std::function<bool(CAction&)>& fnCounts = {});
    // The largest start frame plus frame count of the kind, in unsigned
    // 32-bit arithmetic; 0 when there is none.
    uint32_t GetEndFrame(int32_t nKind);

    CCriticalSection& LoadLock() { return m_csLoad; }
    CCriticalSection& ListLock() { return m_csList; }
    CCriticalSection& ActionLock() { return m_csAction; }
    // The animation being loaded, published for the progress and cancel
    // readers: fn(animation) under the small loading mutex, or none when
    // no load runs. The load takes it back under the same mutex before it
    // appends or deletes it.
    template <class R, class F>
    R WithLoadingAnime(R none, F&& fn)
    {
        std::lock_guard lock(m_csLoading);
        return m_pLoadingAnime ? fn(*m_pLoadingAnime) : none;
    }
    void SetLoadingAnime(CAnime* pAnime)
    {
        std::lock_guard lock(m_csLoading);
        m_pLoadingAnime = pAnime;
    }
    // A new animation loaded by fnLoad(CAnime&) under the load lock and
    // appended when that answers true (Anime.cpp); false leaves the list
    // unchanged.
    bool SetAnime(const std::function<bool(CAnime&)>& fnLoad);

private:
    int32_t Append(std::unique_ptr<CAction> pAction);
    int32_t CountKindLocked(int32_t nKind) const;
    bool RemoveIf(const std::function<bool(CAction&)>& fnMatch);

    CMioThread* m_pThread = nullptr;
    SMvResolutionInfo m_resolution {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
    int32_t m_nFieldMode = 0;
    std::vector<std::unique_ptr<CAction>> m_actions;
    std::atomic<int32_t> m_nActionCount {0};
    std::atomic<int32_t> m_nActionPlane {0};
    std::mutex m_csLoading;
    CAnime* m_pLoadingAnime = nullptr;   // guarded by m_csLoading
    CCriticalSection m_csLoad;
    CCriticalSection m_csList;
    CCriticalSection m_csAction;
};
