#include "system/net/SockSv.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>

#include "system/base/VyrLog.h"
#include "system/net/SockFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLogTypeSocket = 2;

// The accept's failures that pass once descriptors or memory are free
// again: ENFILE and ENOMEM carry no WinSock number of their own.
bool IsShortage(int nError)
{
    return nError == WSAEMFILE || nError == WSAENOBUFS || nError == 10000 + ENFILE || nError == 10000 + ENOMEM;
}

int64_t MsUntil(Clock::time_point t)
{
    return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count());
}

} // namespace

CSockSvChildtbl::CSockSvChildtbl(int nCapacity) : m_nCapacity(nCapacity > 0 ? nCapacity : 0), m_pChild(m_nCapacity) {}

int CSockSvChildtbl::Add(CSockSv* pChild)
{
    std::lock_guard lock(m_cs);
    if (!pChild) return 0;
    for (auto& p : m_pChild)
        if (!p) {
            p = pChild;
            ++m_nUsed;
            return 1;
        }
    return 0;
}

int CSockSvChildtbl::Remove(CSockSv* pChild)
{
    std::lock_guard lock(m_cs);
    for (auto& p : m_pChild)
        if (p && p == pChild) {
            p = nullptr;
            --m_nUsed;
            return 1;
        }
    return 0;
}

CSockSv* CSockSvChildtbl::GetFirst()
{
    std::lock_guard lock(m_cs);
    for (CSockSv* p : m_pChild)
        if (p) return p;
    return nullptr;
}

CSockSv::CSockSv() = default;

CSockSv::CSockSv(CSockSvRcvSub* pReceiver, int nCapacity, int64_t nUserValue)
    : m_pReceiver(pReceiver), m_pChildTbl(new CSockSvChildtbl(nCapacity)), m_nUserValue(nUserValue)
{
}

CSockSv::~CSockSv()
{
    CloseAll();
    if (m_threadAccept.joinable()) m_threadAccept.join();
    // Again: a child accepted while the first pass ran is reached now that
    // no more can come.
    CloseAll();
    m_connections.JoinAll();
    delete m_pChildTbl;
}

int CSockSv::Attach(CSockSv* pChild, SOCKET hSocket)
{
    if (m_pParent || !pChild || pChild->m_pReceiver) return 0;
    pChild->m_pReceiver = m_pReceiver;
    pChild->m_nUserValue = m_nUserValue;
    pChild->m_nMaxFrame = m_nMaxFrame;
    pChild->m_nStallMs = m_nStallMs;
    pChild->m_nMinBytesPerSecond = m_nMinBytesPerSecond;
    pChild->m_nIdleSeconds = m_nIdleSeconds;
    pChild->m_hSocket = hSocket;
    pChild->m_pParent = this;
    CSockAddr peer;
    if (pChild->GetPeerName(&peer)) {
        pChild->m_nPort = peer.GetPort();
        CString strAddress = peer.GetAddressText();
        for (int i = 0; i < 31 && i < strAddress.GetLength(); ++i) pChild->m_szAddress[i] = strAddress[i];
    }
    return 1;
}

// Children are shut down, not closed: each one's thread still reads its
// handle and closes it when it ends.
void CSockSv::CloseAll()
{
    if (m_pChildTbl && !m_pParent) {
        std::lock_guard lock(m_pauseMutex);
        m_bClosing = true;
        m_pause.notify_all();
    }
    if (m_pChildTbl) {
        std::lock_guard lock(m_pChildTbl->m_cs);
        while (CSockSv* pChild = m_pChildTbl->GetFirst()) {
            pChild->CloseAll();
            m_pChildTbl->Remove(pChild);
        }
        for (CSockSv* pChild : m_live) pChild->CloseAll();
    }
    Shutdown();
}

int CSockSv::RemoveChild(CSockSv* pChild) { return m_pChildTbl ? m_pChildTbl->Remove(pChild) : 0; }

int CSockSv::StartAccept()
{
    if (m_pParent || !m_pChildTbl || m_hSocket == INVALID_SOCKET || m_threadAccept.joinable()) return 0;
    try {
        m_threadAccept = std::thread([this] { AcceptLoop(); });
    } catch (...) {
        return 0;
    }
    return 1;
}

void CSockSv::AcceptLoop()
{
    KwNameThisThread("SockSvAccept");
    constexpr int kFirstPauseMs = 50, kLongestPauseMs = 1000;
    int nPauseMs = kFirstPauseMs;
    bool bShortTold = false;
    for (;;) {
        SOCKET hSocket = Accept();
        if (hSocket == INVALID_SOCKET) {
            if (m_bClosing) return;
            const int nError = GetLastError();
            // The listening handle itself is gone: nothing more can come.
            if (nError == WSAEINVAL || nError == WSAENOTSOCK) return;
            // A peer that left before its turn.
            if (nError == WSAECONNABORTED || nError == WSAEINTR) continue;
            // Out of descriptors or memory, or a network fault on the
            // peer's side: the waiting peers stay queued, and the accept is
            // tried again after a pause (told once, not at every try).
            if (!bShortTold) {
                CString strMsg;
                strMsg.Format(u"接続を受け付けられないため待機します ( error=%d )", nError);
                CVyrLog::AddGlobalLog(1, kLogTypeSocket, u"SockSv", strMsg.GetString(), 1);
                bShortTold = true;
            }
            std::unique_lock lock(m_pauseMutex);
            if (m_pause.wait_for(lock, std::chrono::milliseconds(nPauseMs), [this] { return m_bClosing.load(); })) return;
            // A shortage lasts until peers go: the pause grows meanwhile.
            nPauseMs = IsShortage(nError) ? std::min(2 * nPauseMs, kLongestPauseMs) : kFirstPauseMs;
            continue;
        }
        if (bShortTold) {
            CVyrLog::AddGlobalLog(0, kLogTypeSocket, u"SockSv", u"接続の受け付けを再開しました", 1);
            bShortTold = false;
        }
        nPauseMs = kFirstPauseMs;
        bool bRoom;
        {
            std::lock_guard lock(m_pChildTbl->m_cs);
            bRoom = int(m_live.size()) < m_pChildTbl->m_nCapacity;
        }
        if (!bRoom) {
            // Past the table: refused with a close, so the peer knows at once.
            CBlSock refused;
            refused.m_hSocket = hSocket;
            continue;
        }
        CSockSv* pChild = new (std::nothrow) CSockSv;
        if (!pChild) {
            CBlSock orphan;
            orphan.m_hSocket = hSocket;
            continue;
        }
        if (!Attach(pChild, hSocket)) {
            CBlSock orphan;
            orphan.m_hSocket = hSocket;
            delete pChild;
            continue;
        }
        {
            std::lock_guard lock(m_pChildTbl->m_cs);
            m_live.push_back(pChild);
        }
        if (!m_connections.Start("SockSvConn", [pChild] { pChild->ConnectionThread(); })) {
            {
                std::lock_guard lock(m_pChildTbl->m_cs);
                std::erase(m_live, pChild);
            }
            delete pChild;
        }
    }
}

int64_t CSockSv::FrameBoundMs(int64_t nFrame) const
{
    if (m_nStallMs == 0) return 0;
    return m_nStallMs + nFrame * 1000 / m_nMinBytesPerSecond;
}

bool CSockSv::WaitForRoom(const CSockFrameAssembler& frame)
{
    CSockFrameBudget& budget = m_pParent->m_budget;
    // Another frame holds its room at most as long as the longest frame may
    // take; without a bound, as long as the send side waits.
    const int64_t nBoundMs = m_nStallMs != 0 ? FrameBoundMs(m_nMaxFrame) : 10000;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nBoundMs);
    for (;;) {
        // In slices, so that a peer that goes or a server that closes is
        // seen while the room does not come.
        const Clock::time_point slice = std::min(deadline, Clock::now() + std::chrono::milliseconds(250));
        if (budget.WaitForRoom(frame.GetRoomWanted(), slice)) return true;
        if (m_pParent->m_bClosing || IsHungUp() || Clock::now() >= deadline) return false;
    }
}

void CSockSv::ConnectionThread()
{
    CSockSvChildtbl* pTable = m_pParent->m_pChildTbl;
    pTable->Add(this);
    if (m_pReceiver) m_pReceiver->OnConnect(m_szAddress, this, m_nPort);
    CSockFrameAssembler frame;
    frame.SetMaxFrame(m_nMaxFrame);
    frame.SetBudget(&m_pParent->m_budget, m_nStallMs != 0);
    frame.SetDropped([this](int64_t nFrame) {
        if (m_pReceiver) m_pReceiver->OnFrameDropped(m_szAddress, this, m_nPort, nFrame);
    });
    const CSockFrameAssembler::DELIVER fnDeliver = [this](BYTE* pFrame, int nLength) {
        if (m_pReceiver) m_pReceiver->OnReceive(m_szAddress, this, m_nPort, pFrame, nLength);
        else delete[] pFrame;
    };
    Clock::time_point tLast = Clock::now();   // the peer's last bytes
    Clock::time_point tFrame = tLast;         // the frame under way began
    uint64_t nBegun = 0;
    BYTE buffer[1024];
    for (;;) {
        int nWaitMs = -1;
        if (frame.IsInFrame() && m_nStallMs != 0) {
            const Clock::time_point stalled = tLast + std::chrono::milliseconds(m_nStallMs);
            const Clock::time_point late = tFrame + std::chrono::milliseconds(FrameBoundMs(frame.GetOpenFrame()));
            nWaitMs = int(std::min<int64_t>(MsUntil(std::min(stalled, late)), INT32_MAX));
        } else if (!frame.IsInFrame() && m_nIdleSeconds != 0) {
            nWaitMs = int(std::min<int64_t>(MsUntil(tLast + std::chrono::seconds(m_nIdleSeconds)), INT32_MAX));
        }
        const int n = RecvWithin(buffer, sizeof(buffer), nWaitMs);
        if (n == kTimedOut) {
            if (frame.IsInFrame() && m_pReceiver) m_pReceiver->OnFrameStalled(m_szAddress, this, m_nPort, frame.GetOpenFrame());
            break;
        }
        if (n <= 0) break;
        tLast = Clock::now();
        if (!frame.IsInFrame()) tFrame = tLast;
        int nFed = 0;
        bool bEnd = false;
        while (!frame.Feed(buffer + nFed, n - nFed, fnDeliver)) {
            if (frame.IsWaitingForRoom()) {
                nFed += frame.GetTaken();
                const Clock::time_point tHeld = Clock::now();
                if (WaitForRoom(frame)) {
                    // The wait was the server's: it counts against neither
                    // bound of the peer's.
                    const Clock::duration held = Clock::now() - tHeld;
                    tLast += held;
                    tFrame += held;
                    continue;
                }
                if (m_pReceiver) m_pReceiver->OnHeldTooMuch(m_szAddress, this, m_nPort, frame.GetOpenFrame());
            } else if (m_pReceiver) {
                if (frame.IsOverBudget()) m_pReceiver->OnHeldTooMuch(m_szAddress, this, m_nPort, frame.GetRefusedFrame());
                else m_pReceiver->OnFrameTooLong(m_szAddress, this, m_nPort, frame.GetRefusedFrame());
            }
            bEnd = true;
            break;
        }
        if (bEnd) break;
        if (frame.GetFramesBegun() != nBegun) {
            nBegun = frame.GetFramesBegun();
            tFrame = tLast;
        }
    }
    frame.Reset();
    if (m_pReceiver) m_pReceiver->OnDisconnect(m_szAddress, this, m_nPort);
    // The table lock keeps a CloseAll on another thread from using this
    // child while it goes.
    std::lock_guard lock(pTable->m_cs);
    pTable->Remove(this);
    std::erase(m_pParent->m_live, this);
    delete this;
}
