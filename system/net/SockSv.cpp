#include "system/net/SockSv.h"

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <new>
#include <string_view>

#include "system/net/SockFrame.h"

namespace {

// Accept errors of one connection (it went before it was taken, or the
// network failed it): the next one may well be taken.
bool IsConnectionError(int nError)
{
    for (int n : {WSAECONNABORTED, WSAEINTR, WSAEWOULDBLOCK, WSAENETDOWN, WSAENETUNREACH, WSAEHOSTUNREACH,
                  10000 + EPROTO, 10000 + ENOPROTOOPT, 10000 + EHOSTDOWN, 10000 + ENONET, 10000 + EOPNOTSUPP,
                  10000 + EPERM})
        if (nError == n) return true;
    return false;
}

// The process or the machine is out of descriptors or memory: they come
// back as connections end.
bool IsResourceError(int nError)
{
    return nError == WSAEMFILE || nError == 10000 + ENFILE || nError == WSAENOBUFS || nError == 10000 + ENOMEM;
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
    pChild->m_nLeastRate = m_nLeastRate;
    pChild->m_nIdleMs = m_nIdleMs;
    pChild->m_nLastByteMs = KwFrameClockMs();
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
    {
        std::lock_guard lock(m_stopMutex);
        m_bStopping = true;
    }
    m_stopped.notify_all();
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

void CSockSv::RaiseOpenFileLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

bool CSockSv::Pause(int nMs)
{
    std::unique_lock lock(m_stopMutex);
    return !m_stopped.wait_for(lock, std::chrono::milliseconds(nMs), [&] { return m_bStopping; });
}

void CSockSv::AcceptLoop()
{
    KwNameThisThread("SockSvAccept");
    int nPauseMs = 0;
    bool bHeldTold = false, bFullTold = false;
    for (;;) {
        SOCKET hSocket = Accept();
        if (hSocket == INVALID_SOCKET) {
            const int nError = GetLastError();
            {
                std::lock_guard lock(m_stopMutex);
                if (m_bStopping) return;
            }
            if (IsConnectionError(nError)) continue;
            if (!IsResourceError(nError)) return;
            // The waiting connections stay queued while descriptors or
            // memory are short, and are taken as they come back.
            if (!bHeldTold && m_pReceiver) m_pReceiver->OnAcceptHeld(nError);
            bHeldTold = true;
            nPauseMs = nPauseMs == 0 ? 20 : std::min(nPauseMs * 2, 500);
            if (!Pause(nPauseMs)) return;
            continue;
        }
        nPauseMs = 0;
        bHeldTold = false;
        CSockSv* pChild = new (std::nothrow) CSockSv;
        if (!pChild || !Attach(pChild, hSocket)) {
            CBlSock orphan;
            orphan.m_hSocket = hSocket;
            delete pChild;
            continue;
        }
        {
            std::lock_guard lock(m_pChildTbl->m_cs);
            if (!MakeRoomFor(*pChild) || !m_pChildTbl->Add(pChild)) {
                // Past the table: refused with a close, before a thread
                // or a byte of it is held.
                delete pChild;
                if (!bFullTold && m_pReceiver) m_pReceiver->OnAcceptHeld(0);
                bFullTold = true;
                continue;
            }
            bFullTold = false;
            m_live.push_back(pChild);
        }
        if (!m_connections.Start("SockSvConn", [pChild] { pChild->ConnectionThread(); })) {
            {
                std::lock_guard lock(m_pChildTbl->m_cs);
                m_pChildTbl->Remove(pChild);
                std::erase(m_live, pChild);
            }
            delete pChild;
        }
    }
}

bool CSockSv::MakeRoomFor(const CSockSv& newChild)
{
    const std::u16string_view address(newChild.m_szAddress);
    int nSamePeer = 0;
    for (const CSockSv* p : m_pChildTbl->m_pChild)
        if (p && address == p->m_szAddress) ++nSamePeer;
    const bool bPeerFull = m_nMaxPerPeer > 0 && nSamePeer >= m_nMaxPerPeer;
    if (!bPeerFull && m_pChildTbl->m_nUsed < m_pChildTbl->m_nCapacity) return true;
    CSockSv* pIdlest = nullptr;
    for (CSockSv* p : m_pChildTbl->m_pChild) {
        if (!p || (bPeerFull && address != p->m_szAddress)) continue;
        if (pIdlest && p->m_nLastByteMs.load() >= pIdlest->m_nLastByteMs.load()) continue;
        if (m_pReceiver && m_pReceiver->MayEndForRoom(p)) pIdlest = p;
    }
    if (!pIdlest) return false;
    // Still in m_live: a CloseAll reaches it until its thread has ended.
    pIdlest->m_bEndedForRoom = true;
    m_pChildTbl->Remove(pIdlest);
    pIdlest->Shutdown();
    return true;
}

bool CSockSv::WaitReadable(const CSockFrameAssembler& frame, int64_t& nLastMs, bool& bStalled)
{
    int64_t nUntil = INT64_MAX;
    bStalled = false;
    if (frame.IsMidFrame() && m_nStallMs > 0) {
        nUntil = nLastMs + m_nStallMs;
        if (m_nLeastRate > 0)
            nUntil = std::min(nUntil, frame.GetFrameStartMs() + m_nStallMs + frame.GetOpenFrame() * 1000 / m_nLeastRate);
        bStalled = true;
    } else if (m_nIdleMs > 0) {
        nUntil = nLastMs + m_nIdleMs;
    }
    for (;;) {
        const int64_t nNow = KwFrameClockMs();
        if (nUntil != INT64_MAX && nNow >= nUntil) return false;
        const int nWait = nUntil == INT64_MAX ? -1 : int(std::min<int64_t>(nUntil - nNow, INT_MAX));
        pollfd p {static_cast<int>(m_hSocket), POLLIN, 0};
        const int n = ::poll(&p, 1, nWait);
        // Readable, or ended or failed: the read tells which.
        if (n > 0 || (n < 0 && errno != EINTR)) return true;
    }
}

void CSockSv::ConnectionThread()
{
    CSockSvChildtbl* pTable = m_pParent->m_pChildTbl;
    if (m_pReceiver) m_pReceiver->OnConnect(m_szAddress, this, m_nPort);
    CSockFrameAssembler frame;
    frame.SetMaxFrame(m_nMaxFrame);
    frame.SetBudget(&m_pParent->m_budget);
    // Called under the budget's lock while this thread may be reading:
    // the shut-down socket wakes the read, and the handle stays this
    // thread's to close.
    frame.SetEvict([this] { Shutdown(); });
    frame.SetLost([this](int nFrame) {
        if (m_pReceiver) m_pReceiver->OnFrameLost(m_szAddress, this, m_nPort, nFrame);
    });
    const CSockFrameAssembler::DELIVER fnDeliver = [this](BYTE* pFrame, int nLength) {
        if (m_pReceiver) m_pReceiver->OnReceive(m_szAddress, this, m_nPort, pFrame, nLength);
        else delete[] pFrame;
    };
    // A packet of an image sequence is hundreds of kilobytes and may be
    // 16 MiB: read in pieces of 1 KiB it cost a thousand calls a megabyte.
    BYTE buffer[16384];
    int64_t nLastMs = KwFrameClockMs();
    bool bTold = false;
    for (;;) {
        bool bStalled = false;
        if (!WaitReadable(frame, nLastMs, bStalled)) {
            if (bStalled) {
                if (m_pReceiver) m_pReceiver->OnFrameStalled(m_szAddress, this, m_nPort, frame.GetOpenFrame());
                break;
            }
            if (m_pReceiver && m_pReceiver->KeepsIdle(this)) {
                nLastMs = KwFrameClockMs();
                continue;
            }
            if (m_pReceiver) m_pReceiver->OnIdleEnd(m_szAddress, this, m_nPort);
            break;
        }
        int n = Recv(buffer, sizeof(buffer));
        if (n <= 0) break;
        m_nLastByteMs = KwFrameClockMs();
        if (!frame.Feed(buffer, n, fnDeliver)) {
            bTold = true;
            if (!m_pReceiver) break;
            if (frame.IsOverBudget()) m_pReceiver->OnHeldTooMuch(m_szAddress, this, m_nPort, frame.GetRefusedFrame());
            else m_pReceiver->OnFrameTooLong(m_szAddress, this, m_nPort, frame.GetRefusedFrame());
            break;
        }
        // After the frames it delivered: a receiver that held this thread
        // up (a full queue) spent none of the peer's time.
        nLastMs = KwFrameClockMs();
    }
    // Ended by another connection that took its frame's room, or its slot.
    if (!bTold && frame.IsEvicted() && m_pReceiver)
        m_pReceiver->OnHeldTooMuch(m_szAddress, this, m_nPort, frame.GetOpenFrame());
    else if (!bTold && m_bEndedForRoom && m_pReceiver)
        m_pReceiver->OnEndedForRoom(m_szAddress, this, m_nPort);
    frame.Reset();
    // Its slot is free before the receiver hears of the end: a client
    // that connects as soon as it has is not refused by a full table. A
    // CloseAll still reaches it through m_live.
    pTable->Remove(this);
    if (m_pReceiver) m_pReceiver->OnDisconnect(m_szAddress, this, m_nPort);
    // The table lock keeps a CloseAll on another thread from using this
    // child while it goes.
    std::lock_guard lock(pTable->m_cs);
    std::erase(m_pParent->m_live, this);
    delete this;
}
