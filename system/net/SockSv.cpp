#include "system/net/SockSv.h"

#include <new>

#include "system/net/SockFrame.h"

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
    for (;;) {
        SOCKET hSocket = Accept();
        if (hSocket == INVALID_SOCKET) return;
        CSockSv* pChild = new (std::nothrow) CSockSv;
        if (!pChild) {
            CBlSock orphan;
            orphan.m_hSocket = hSocket;
            CloseAll();
            return;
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

void CSockSv::ConnectionThread()
{
    CSockSvChildtbl* pTable = m_pParent->m_pChildTbl;
    pTable->Add(this); // a full table does not stop the connection
    if (m_pReceiver) m_pReceiver->OnConnect(m_szAddress, this, m_nPort);
    CSockFrameAssembler frame;
    frame.SetMaxFrame(m_nMaxFrame);
    frame.SetBudget(&m_pParent->m_budget);
    const CSockFrameAssembler::DELIVER fnDeliver = [this](BYTE* pFrame, int nLength) {
        if (m_pReceiver) m_pReceiver->OnReceive(m_szAddress, this, m_nPort, pFrame, nLength);
        else delete[] pFrame;
    };
    BYTE buffer[1024];
    for (;;) {
        int n = Recv(buffer, sizeof(buffer));
        if (n <= 0) break;
        if (!frame.Feed(buffer, n, fnDeliver)) {
            if (!m_pReceiver) break;
            if (frame.IsOverBudget()) m_pReceiver->OnHeldTooMuch(m_szAddress, this, m_nPort, frame.GetRefusedFrame());
            else m_pReceiver->OnFrameTooLong(m_szAddress, this, m_nPort, frame.GetRefusedFrame());
            break;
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
