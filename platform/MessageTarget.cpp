#include "platform/MessageTarget.h"

#include "platform/CString.h"
#include "platform/Clock.h"
#include "platform/MessageTransport.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kPostAckMs = 1000;    // a stopped receiving process
constexpr uint32_t kEnumEachMs = 1000;

uint64_t IdOf(HWND h) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)); }
HWND HandleOf(uint64_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }
pid_t PidOf(uint64_t id) { return static_cast<pid_t>(id >> 32); }

// The waiting side of one sent message. Finished exactly once: by the
// handler's result, or as failed when the message is dropped.
struct CSendSlot {
    std::mutex lock;
    std::condition_variable cv;
    bool bDone = false;
    bool bOk = false;
    LRESULT lResult = 0;
    std::function<void(bool, LRESULT)> fnDone;

    void Finish(bool bOkIn, LRESULT lResultIn)
    {
        std::function<void(bool, LRESULT)> fn;
        {
            std::lock_guard g(lock);
            if (bDone)
                return;
            bDone = true;
            bOk = bOkIn;
            lResult = lResultIn;
            fn = std::move(fnDone);
        }
        cv.notify_all();
        if (fn)
            fn(bOkIn, lResultIn);
    }
};

// A queued message. Dropped undelivered, it frees what it owns and fails
// its sender.
struct CQueued {
    MSG msg {};
    DWORD dwPid = 0;
    DWORD dwUid = 0;
    KWMSGFREEPROC pfnFree = nullptr;
    std::shared_ptr<CSendSlot> pSlot;
    bool bCopyData = false;
    ULONG_PTR dwData = 0;
    std::vector<uint8_t> abData;

    ~CQueued()
    {
        if (pfnFree)
            pfnFree(msg.wParam, msg.lParam);
        if (pSlot)
            pSlot->Finish(false, 0);
    }
};
using QueuedPtr = std::unique_ptr<CQueued>;

struct CThreadQueue {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<QueuedPtr> posted;
    std::deque<QueuedPtr> sent;
    bool bQuit = false;
    int nQuitCode = 0;
    std::mutex wakeLock;            // held while fnWake runs
    std::function<void()> fnWake;
};

struct CTarget {
    uint64_t id = 0;
    std::u16string strClass;
    std::u16string strTitle;
    KWWNDPROC fnProc;
    bool bTopLevel = false;
    std::shared_ptr<CThreadQueue> pQueue;
    pid_t tid = 0;
    std::map<std::u16string, DWORD_PTR> props;   // guarded by the registry lock
};
using TargetPtr = std::shared_ptr<CTarget>;

thread_local std::shared_ptr<CThreadQueue> t_pQueue;
thread_local const CQueued* t_pCurrent = nullptr;
// The sender of the posted message the loop took last, for DispatchMessage.
thread_local MSG t_lastTaken {};
thread_local DWORD t_dwLastPid = 0;
thread_local DWORD t_dwLastUid = 0;

std::shared_ptr<CThreadQueue> ThisQueue()
{
    if (!t_pQueue)
        t_pQueue = std::make_shared<CThreadQueue>();
    return t_pQueue;
}

void Deliver(const std::shared_ptr<CThreadQueue>& pQueue, QueuedPtr p)
{
    {
        std::lock_guard g(pQueue->lock);
        (p->pSlot ? pQueue->sent : pQueue->posted).push_back(std::move(p));
    }
    pQueue->cv.notify_all();
    std::lock_guard g(pQueue->wakeLock);
    if (pQueue->fnWake)
        pQueue->fnWake();
}

// The process's targets and its listener for other processes. One object,
// so that the listener is stopped before the targets it serves go.
class CRegistry {
public:
    static CRegistry& Get()
    {
        static CRegistry s_registry;
        return s_registry;
    }
    ~CRegistry() { m_listener.Stop(); }

    HWND Create(const char16_t* pszClass, const char16_t* pszTitle, KWWNDPROC fnProc, DWORD dwFlags)
    {
        auto p = std::make_shared<CTarget>();
        p->strClass = pszClass ? pszClass : u"";
        p->strTitle = pszTitle ? pszTitle : u"";
        p->fnProc = std::move(fnProc);
        p->bTopLevel = (dwFlags & KWMT_TOPLEVEL) != 0;
        p->pQueue = ThisQueue();
        p->tid = static_cast<pid_t>(syscall(SYS_gettid));
        if (p->bTopLevel && !m_listener.Start([this](kw::ipc::CRequest&& r, const kw::ipc::CPeer& peer,
                                                     std::shared_ptr<kw::ipc::CReply> pReply) {
                OnRequest(std::move(r), peer, std::move(pReply));
            }))
            return nullptr;
        std::lock_guard g(m_lock);
        // Serials start at random so that a stale handle of a dead process
        // whose pid came back is unlikely to name a live target.
        if (m_nNextSerial == 0)
            m_nNextSerial = static_cast<uint32_t>(std::random_device{}()) | 1u;
        uint32_t nSerial = m_nNextSerial++;
        if (nSerial == 0)
            nSerial = m_nNextSerial++;
        p->id = (static_cast<uint64_t>(getpid()) << 32) | nSerial;
        m_targets[p->id] = p;
        if (p->bTopLevel)
            m_order.push_back(p->id);
        return HandleOf(p->id);
    }

    TargetPtr Find(uint64_t id)
    {
        std::lock_guard g(m_lock);
        auto it = m_targets.find(id);
        return it == m_targets.end() ? nullptr : it->second;
    }

    std::vector<TargetPtr> TopLevel()
    {
        std::lock_guard g(m_lock);
        std::vector<TargetPtr> v;
        for (uint64_t id : m_order)
            v.push_back(m_targets[id]);
        return v;
    }

    bool Destroy(uint64_t id)
    {
        TargetPtr p;
        {
            std::lock_guard g(m_lock);
            auto it = m_targets.find(id);
            if (it == m_targets.end())
                return false;
            p = it->second;
            m_targets.erase(it);
            std::erase(m_order, id);
        }
        std::vector<QueuedPtr> dropped;
        {
            std::lock_guard g(p->pQueue->lock);
            for (auto* pq : {&p->pQueue->posted, &p->pQueue->sent}) {
                for (auto it = pq->begin(); it != pq->end();) {
                    if (IdOf((*it)->msg.hwnd) == id) {
                        dropped.push_back(std::move(*it));
                        it = pq->erase(it);
                    } else {
                        ++it;
                    }
                }
            }
        }
        return true;      // dropped messages free their blocks here
    }

    bool SetProp(uint64_t id, const char16_t* psz, DWORD_PTR h, bool bRemove, DWORD_PTR* pOld)
    {
        std::lock_guard g(m_lock);
        auto it = m_targets.find(id);
        if (it == m_targets.end())
            return false;
        auto& props = it->second->props;
        auto itProp = props.find(psz);
        if (pOld)
            *pOld = itProp == props.end() ? 0 : itProp->second;
        if (bRemove) {
            if (itProp != props.end())
                props.erase(itProp);
        } else {
            props[psz] = h;
        }
        return true;
    }

    DWORD_PTR GetProp(uint64_t id, const char16_t* psz)
    {
        std::lock_guard g(m_lock);
        auto it = m_targets.find(id);
        if (it == m_targets.end())
            return 0;
        auto itProp = it->second->props.find(psz);
        return itProp == it->second->props.end() ? 0 : itProp->second;
    }

    std::vector<kw::ipc::CRemoteTarget> Describe(const std::vector<TargetPtr>& targets)
    {
        std::lock_guard g(m_lock);
        std::vector<kw::ipc::CRemoteTarget> v;
        for (const TargetPtr& p : targets) {
            kw::ipc::CRemoteTarget t {p->id, p->strClass, p->strTitle, {}};
            for (const auto& prop : p->props)
                t.props.emplace_back(prop.first, prop.second);
            v.push_back(std::move(t));
        }
        return v;
    }

private:
    void OnRequest(kw::ipc::CRequest&& r, const kw::ipc::CPeer& peer, std::shared_ptr<kw::ipc::CReply> pReply);

    std::mutex m_lock;
    std::unordered_map<uint64_t, TargetPtr> m_targets;
    std::vector<uint64_t> m_order;
    uint32_t m_nNextSerial = 0;
    kw::ipc::CListener m_listener;
};

QueuedPtr MakeQueued(uint64_t id, UINT msg, WPARAM wParam, LPARAM lParam, DWORD dwPid, DWORD dwUid)
{
    auto p = std::make_unique<CQueued>();
    p->msg.hwnd = HandleOf(id);
    p->msg.message = msg;
    p->msg.wParam = wParam;
    p->msg.lParam = lParam;
    p->msg.time = GetTickCount();
    p->dwPid = dwPid;
    p->dwUid = dwUid;
    return p;
}

DWORD SelfPid() { return static_cast<DWORD>(getpid()); }
DWORD SelfUid() { return static_cast<DWORD>(getuid()); }

// Runs the target's procedure for one message, as its sender's message.
LRESULT Invoke(CQueued& q)
{
    TargetPtr p = CRegistry::Get().Find(IdOf(q.msg.hwnd));
    if (!p || !p->fnProc)
        return 0;
    const CQueued* pPrev = t_pCurrent;
    t_pCurrent = &q;
    COPYDATASTRUCT cds {q.dwData, static_cast<DWORD>(q.abData.size()), q.abData.empty() ? nullptr : q.abData.data()};
    LRESULT lResult = 0;
    try {
        lResult = p->fnProc(q.msg.hwnd, q.msg.message, q.msg.wParam,
                            q.bCopyData ? reinterpret_cast<LPARAM>(&cds) : q.msg.lParam);
    } catch (...) {
        // A handler's failure must not unwind through the message loop.
    }
    t_pCurrent = pPrev;
    return lResult;
}

void RunSentMessages(const std::shared_ptr<CThreadQueue>& pQueue)
{
    for (;;) {
        QueuedPtr p;
        {
            std::lock_guard g(pQueue->lock);
            if (pQueue->sent.empty())
                return;
            p = std::move(pQueue->sent.front());
            pQueue->sent.pop_front();
        }
        const LRESULT lResult = Invoke(*p);
        std::shared_ptr<CSendSlot> pSlot = std::move(p->pSlot);
        pSlot->Finish(true, lResult);
    }
}

bool Matches(const MSG& m, HWND hWnd, UINT nMin, UINT nMax)
{
    if (hWnd && m.hwnd != hWnd)
        return false;
    return (nMin == 0 && nMax == 0) || (m.message >= nMin && m.message <= nMax);
}

// One step of GetMessage/PeekMessage under the queue lock: a matching
// posted message, else WM_QUIT when asked for.
bool TakePosted(CThreadQueue& q, MSG* pMsg, HWND hWnd, UINT nMin, UINT nMax, bool bRemove)
{
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches((*it)->msg, hWnd, nMin, nMax))
            continue;
        *pMsg = (*it)->msg;
        if (bRemove) {
            t_lastTaken = (*it)->msg;
            t_dwLastPid = (*it)->dwPid;
            t_dwLastUid = (*it)->dwUid;
            // The handler now owns what the message carries.
            (*it)->pfnFree = nullptr;
            q.posted.erase(it);
        }
        return true;
    }
    if (q.bQuit) {
        *pMsg = MSG {};
        pMsg->message = WM_QUIT;
        pMsg->wParam = static_cast<WPARAM>(q.nQuitCode);
        if (bRemove)
            q.bQuit = false;
        return true;
    }
    return false;
}

void CRegistry::OnRequest(kw::ipc::CRequest&& r, const kw::ipc::CPeer& peer, std::shared_ptr<kw::ipc::CReply> pReply)
{
    const DWORD dwPid = static_cast<DWORD>(peer.pid);
    const DWORD dwUid = static_cast<DWORD>(peer.uid);
    switch (r.nKind) {
    case kw::ipc::kPost: {
        if (r.message == WM_COPYDATA)
            break;
        std::vector<TargetPtr> targets;
        if (HandleOf(r.idTarget) == HWND_BROADCAST)
            targets = TopLevel();
        else if (TargetPtr p = Find(r.idTarget))
            targets.push_back(p);
        for (const TargetPtr& p : targets)
            Deliver(p->pQueue, MakeQueued(p->id, r.message, r.wParam, r.lParam, dwPid, dwUid));
        pReply->Send(!targets.empty(), 0);
        return;
    }
    case kw::ipc::kSend: {
        TargetPtr p = Find(r.idTarget);
        if (!p)
            break;
        QueuedPtr q = MakeQueued(p->id, r.message, r.wParam, r.lParam, dwPid, dwUid);
        q->bCopyData = r.bHasData;
        q->dwData = r.dwData;
        q->abData = std::move(r.abData);
        q->pSlot = std::make_shared<CSendSlot>();
        q->pSlot->fnDone = [pReply](bool bOk, LRESULT lResult) { pReply->Send(bOk, lResult); };
        Deliver(p->pQueue, std::move(q));
        return;
    }
    case kw::ipc::kIsWindow:
        pReply->Send(Find(r.idTarget) != nullptr, 0);
        return;
    case kw::ipc::kEnum:
        pReply->Send(true, 0, kw::ipc::EncodeTargets(Describe(TopLevel())));
        return;
    default:
        break;
    }
    pReply->Send(false, 0);
}

bool IsLocal(uint64_t id) { return PidOf(id) == getpid(); }

kw::ipc::CRequest Request(uint32_t nKind, uint64_t id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    kw::ipc::CRequest r;
    r.nKind = nKind;
    r.idTarget = id;
    r.message = msg;
    r.wParam = wParam;
    r.lParam = lParam;
    return r;
}

bool PostLocal(uint64_t id, UINT msg, WPARAM wParam, LPARAM lParam, KWMSGFREEPROC pfnFree)
{
    TargetPtr p = CRegistry::Get().Find(id);
    if (!p)
        return false;
    QueuedPtr q = MakeQueued(id, msg, wParam, lParam, SelfPid(), SelfUid());
    q->pfnFree = pfnFree;
    Deliver(p->pQueue, std::move(q));
    return true;
}

BOOL Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, KWMSGFREEPROC pfnFree)
{
    // WM_COPYDATA points into the sender's memory: it can only be sent.
    if (!hWnd || msg == WM_COPYDATA)
        return FALSE;
    if (hWnd == HWND_BROADCAST) {
        for (const TargetPtr& p : CRegistry::Get().TopLevel())
            PostLocal(p->id, msg, wParam, lParam, nullptr);
        kw::ipc::CRequest r = Request(kw::ipc::kPost, IdOf(HWND_BROADCAST), msg, wParam, lParam);
        std::vector<pid_t> pids;
        for (const auto& t : kw::ipc::EnumOtherProcesses(kEnumEachMs)) {
            if (std::find(pids.begin(), pids.end(), PidOf(t.id)) == pids.end())
                pids.push_back(PidOf(t.id));
        }
        for (pid_t pid : pids)
            kw::ipc::Call(pid, r, kPostAckMs, nullptr);
        return TRUE;
    }
    const uint64_t id = IdOf(hWnd);
    if (IsLocal(id))
        return PostLocal(id, msg, wParam, lParam, pfnFree) ? TRUE : FALSE;
    kw::ipc::CRequest r = Request(kw::ipc::kPost, id, msg, wParam, lParam);
    return kw::ipc::Call(PidOf(id), r, kPostAckMs, nullptr) ? TRUE : FALSE;
}

bool Send(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD dwTimeout, LRESULT* plResult)
{
    *plResult = 0;
    if (!hWnd || hWnd == HWND_BROADCAST)
        return false;
    const uint64_t id = IdOf(hWnd);
    const auto* pcds = msg == WM_COPYDATA ? reinterpret_cast<const COPYDATASTRUCT*>(lParam) : nullptr;
    if (msg == WM_COPYDATA && (!pcds || (pcds->cbData > 0 && !pcds->lpData)))
        return false;
    if (!IsLocal(id)) {
        kw::ipc::CRequest r = Request(kw::ipc::kSend, id, msg, wParam, pcds ? 0 : lParam);
        if (pcds) {
            r.bHasData = true;
            r.dwData = pcds->dwData;
            const auto* pb = static_cast<const uint8_t*>(pcds->lpData);
            r.abData.assign(pb, pb + pcds->cbData);
        }
        int64_t nResult = 0;
        if (!kw::ipc::Call(PidOf(id), r, dwTimeout, &nResult))
            return false;
        *plResult = nResult;
        return true;
    }
    TargetPtr p = CRegistry::Get().Find(id);
    if (!p)
        return false;
    QueuedPtr q = MakeQueued(id, msg, wParam, lParam, SelfPid(), SelfUid());
    if (p->pQueue == t_pQueue) {
        // Same thread: a direct call, WM_COPYDATA data used in place.
        const CQueued* pPrev = t_pCurrent;
        t_pCurrent = q.get();
        try {
            *plResult = p->fnProc ? p->fnProc(hWnd, msg, wParam, lParam) : 0;
        } catch (...) {
            *plResult = 0;
        }
        t_pCurrent = pPrev;
        return true;
    }
    if (pcds) {
        // A sender that times out returns while the message still waits:
        // the receiver must not read the sender's memory then.
        q->bCopyData = true;
        q->dwData = pcds->dwData;
        const auto* pb = static_cast<const uint8_t*>(pcds->lpData);
        q->abData.assign(pb, pb + pcds->cbData);
    }
    auto pSlot = std::make_shared<CSendSlot>();
    q->pSlot = pSlot;
    Deliver(p->pQueue, std::move(q));
    std::unique_lock lock(pSlot->lock);
    if (dwTimeout == INFINITE)
        pSlot->cv.wait(lock, [&] { return pSlot->bDone; });
    else if (!pSlot->cv.wait_for(lock, std::chrono::milliseconds(dwTimeout), [&] { return pSlot->bDone; }))
        return false;
    *plResult = pSlot->lResult;
    return pSlot->bOk;
}

std::u16string UpperName(const char16_t* psz)
{
    CString s(psz ? psz : u"");
    s.MakeUpper();
    return s.str();
}

} // namespace

HWND KwCreateMessageTarget(const char16_t* pszClassName, const char16_t* pszWindowName, KWWNDPROC fnWndProc,
                           DWORD dwFlags)
{
    return CRegistry::Get().Create(pszClassName, pszWindowName, std::move(fnWndProc), dwFlags);
}

BOOL DestroyWindow(HWND hWnd)
{
    return (hWnd && IsLocal(IdOf(hWnd)) && CRegistry::Get().Destroy(IdOf(hWnd))) ? TRUE : FALSE;
}

BOOL IsWindow(HWND hWnd)
{
    if (!hWnd || hWnd == HWND_BROADCAST)
        return FALSE;
    const uint64_t id = IdOf(hWnd);
    if (IsLocal(id))
        return CRegistry::Get().Find(id) ? TRUE : FALSE;
    kw::ipc::CRequest r = Request(kw::ipc::kIsWindow, id, 0, 0, 0);
    return kw::ipc::Call(PidOf(id), r, kPostAckMs, nullptr) ? TRUE : FALSE;
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return Post(hWnd, Msg, wParam, lParam, nullptr);
}

BOOL KwPostMessageOwned(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, KWMSGFREEPROC pfnFree)
{
    // Another process cannot free this process's blocks.
    if (hWnd == HWND_BROADCAST || (hWnd && !IsLocal(IdOf(hWnd))))
        return FALSE;
    return Post(hWnd, Msg, wParam, lParam, pfnFree);
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    Send(hWnd, Msg, wParam, lParam, INFINITE, &lResult);
    return lResult;
}

LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT /*fuFlags*/, UINT uTimeout,
                           DWORD_PTR* lpdwResult)
{
    LRESULT lResult = 0;
    const bool bOk = Send(hWnd, Msg, wParam, lParam, uTimeout, &lResult);
    if (lpdwResult)
        *lpdwResult = static_cast<DWORD_PTR>(lResult);
    return bOk ? 1 : 0;
}

BOOL PeekMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg)
        return FALSE;
    auto pQueue = ThisQueue();
    RunSentMessages(pQueue);
    std::lock_guard g(pQueue->lock);
    return TakePosted(*pQueue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg)
        return -1;
    auto pQueue = ThisQueue();
    for (;;) {
        RunSentMessages(pQueue);
        std::unique_lock lock(pQueue->lock);
        if (TakePosted(*pQueue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true))
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        pQueue->cv.wait(lock);
    }
}

BOOL KwWaitMessage(DWORD dwMilliseconds)
{
    auto pQueue = ThisQueue();
    std::unique_lock lock(pQueue->lock);
    auto ready = [&] { return !pQueue->posted.empty() || !pQueue->sent.empty() || pQueue->bQuit; };
    if (dwMilliseconds == INFINITE) {
        pQueue->cv.wait(lock, ready);
        return TRUE;
    }
    return pQueue->cv.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), ready) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* lpMsg)
{
    if (!lpMsg || !lpMsg->hwnd || lpMsg->hwnd == HWND_BROADCAST)
        return 0;
    TargetPtr p = CRegistry::Get().Find(IdOf(lpMsg->hwnd));
    if (!p || !p->fnProc)
        return 0;
    // The sender of a posted message is known only while it is the one the
    // loop took; a hand-made MSG counts as this process's.
    const MSG& last = t_lastTaken;
    const bool bTaken = last.hwnd == lpMsg->hwnd && last.message == lpMsg->message && last.wParam == lpMsg->wParam
        && last.lParam == lpMsg->lParam && last.time == lpMsg->time;
    CQueued q;
    q.msg = *lpMsg;
    q.dwPid = bTaken ? t_dwLastPid : SelfPid();
    q.dwUid = bTaken ? t_dwLastUid : SelfUid();
    return Invoke(q);
}

void PostQuitMessage(int nExitCode)
{
    auto pQueue = ThisQueue();
    {
        std::lock_guard g(pQueue->lock);
        pQueue->bQuit = true;
        pQueue->nQuitCode = nExitCode;
    }
    pQueue->cv.notify_all();
    std::lock_guard g(pQueue->wakeLock);
    if (pQueue->fnWake)
        pQueue->fnWake();
}

void KwSetMessageWakeup(std::function<void()> fnWake)
{
    auto pQueue = ThisQueue();
    std::lock_guard g(pQueue->wakeLock);
    pQueue->fnWake = std::move(fnWake);
}

BOOL KwGetMessageSender(DWORD* pdwProcessId, DWORD* pdwUserId)
{
    if (!t_pCurrent)
        return FALSE;
    if (pdwProcessId)
        *pdwProcessId = t_pCurrent->dwPid;
    if (pdwUserId)
        *pdwUserId = t_pCurrent->dwUid;
    return TRUE;
}

UINT RegisterWindowMessage(const char16_t* lpString)
{
    if (!lpString || !*lpString)
        return 0;
    return kw::ipc::RegisteredMessageId(UpperName(lpString));
}

namespace {

std::vector<kw::ipc::CRemoteTarget> AllTopLevel()
{
    std::vector<kw::ipc::CRemoteTarget> all = CRegistry::Get().Describe(CRegistry::Get().TopLevel());
    for (auto& t : kw::ipc::EnumOtherProcesses(kEnumEachMs))
        all.push_back(std::move(t));
    return all;
}

} // namespace

HWND FindWindow(const char16_t* lpClassName, const char16_t* lpWindowName)
{
    for (const auto& t : AllTopLevel()) {
        if ((!lpClassName || UpperName(t.strClass.c_str()) == UpperName(lpClassName)) && (!lpWindowName || t.strTitle == lpWindowName))
            return HandleOf(t.id);
    }
    return nullptr;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (!lpEnumFunc)
        return FALSE;
    for (const auto& t : AllTopLevel()) {
        if (!lpEnumFunc(HandleOf(t.id), lParam))
            break;
    }
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* lpdwProcessId)
{
    if (!hWnd || hWnd == HWND_BROADCAST || !IsWindow(hWnd)) {
        if (lpdwProcessId)
            *lpdwProcessId = 0;
        return 0;
    }
    const uint64_t id = IdOf(hWnd);
    if (lpdwProcessId)
        *lpdwProcessId = static_cast<DWORD>(PidOf(id));
    // Another process's thread ids mean nothing here; its pid stands in.
    TargetPtr p = IsLocal(id) ? CRegistry::Get().Find(id) : nullptr;
    return p ? static_cast<DWORD>(p->tid) : static_cast<DWORD>(PidOf(id));
}

HWND KwFirstWindowOfProcess(DWORD dwProcessId)
{
    struct CSearch {
        DWORD dwProcessId;
        HWND hFound;
    } search{dwProcessId, nullptr};
    if (dwProcessId == 0) return nullptr;
    EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<CSearch*>(lParam);
            DWORD dwPid = 0;
            GetWindowThreadProcessId(hWnd, &dwPid);
            if (dwPid != pSearch->dwProcessId) return TRUE;
            pSearch->hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

BOOL SetProp(HWND hWnd, const char16_t* lpString, DWORD_PTR hData)
{
    if (!hWnd || !lpString || !IsLocal(IdOf(hWnd)))
        return FALSE;
    return CRegistry::Get().SetProp(IdOf(hWnd), lpString, hData, false, nullptr) ? TRUE : FALSE;
}

DWORD_PTR GetProp(HWND hWnd, const char16_t* lpString)
{
    if (!hWnd || !lpString)
        return 0;
    const uint64_t id = IdOf(hWnd);
    if (IsLocal(id)) {
        return CRegistry::Get().GetProp(id, lpString);
    }
    std::vector<kw::ipc::CRemoteTarget> targets;
    kw::ipc::EnumProcess(PidOf(id), kEnumEachMs, &targets);
    for (const auto& t : targets) {
        if (t.id != id)
            continue;
        for (const auto& prop : t.props) {
            if (prop.first == lpString)
                return prop.second;
        }
    }
    return 0;
}

DWORD_PTR RemoveProp(HWND hWnd, const char16_t* lpString)
{
    DWORD_PTR h = 0;
    if (hWnd && lpString && IsLocal(IdOf(hWnd)))
        CRegistry::Get().SetProp(IdOf(hWnd), lpString, 0, true, &h);
    return h;
}
