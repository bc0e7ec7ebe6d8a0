#include "system/net/SockCl2.h"

#include <cstring>
#include <vector>

#include "system/net/NetThread.h"

CSockCl2::CSockCl2() = default;

CSockCl2::~CSockCl2()
{
    Shutdown();
    if (m_thread.joinable()) m_thread.join();
    Close();
}

int CSockCl2::SetReceiver(CSockClRcvSub* pReceiver)
{
    std::lock_guard lock(m_cs);
    if (m_pReceiver || !pReceiver) return 0;
    m_pReceiver = pReceiver;
    m_pContext = this;
    return 1;
}

int CSockCl2::Connect(const char16_t* pszHost, int nPort)
{
    // The thread of an earlier connection is joined before another starts.
    // One the peer ended has left its handle open (see ReceiveThread): it
    // is closed now, as the thread itself would have, so that connecting
    // again works; one still open is ended and, as before, not replaced.
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) return 0;
        const bool bEnded = m_bDropped;
        Shutdown();
        m_thread.join();
        if (bEnded) Close();
    }
    m_bDropped = false;
    m_nPort = nPort;
    std::memset(m_szHost, 0, sizeof(m_szHost));
    for (int i = 0; pszHost && i < 31 && pszHost[i]; ++i) m_szHost[i] = pszHost[i];
    CSockAddr addr(m_szHost, static_cast<WORD>(nPort));
    if (Create(KW_SOCK_STREAM) && CBlSock::Connect(&addr)) {
        try {
            m_thread = std::thread([this] { ReceiveThread(); });
            return 1;
        } catch (...) {
        }
    }
    if (GetLastError() != WSAEISCONN) Close();
    m_nPort = 0;
    return 0;
}

int CSockCl2::Send(const void* pData, int nLength, int nSeconds)
{
    if (nLength <= 0 || !pData) return 0;
    std::vector<BYTE> frame(static_cast<size_t>(nLength) + 4);
    const uint32_t n = static_cast<uint32_t>(nLength);
    frame[0] = static_cast<BYTE>(n);
    frame[1] = static_cast<BYTE>(n >> 8);
    frame[2] = static_cast<BYTE>(n >> 16);
    frame[3] = static_cast<BYTE>(n >> 24);
    std::memcpy(frame.data() + 4, pData, static_cast<size_t>(nLength));
    return SendAll(frame.data(), static_cast<int>(frame.size()), nSeconds);
}

void CSockCl2::ReceiveThread()
{
    KwNameThisThread("SockCl2Recv");
    BYTE buffer[1024];
    const CSockFrameAssembler::DELIVER fnDeliver = [this](BYTE* pFrame, int nLength) {
        if (m_pReceiver) m_pReceiver->OnReceive(m_szHost, this, m_nPort, pFrame, nLength);
        else delete[] pFrame;
    };
    for (;;) {
        int n = Recv(buffer, sizeof(buffer));
        if (n <= 0) break;
        m_frame.Feed(buffer, n, fnDeliver);
    }
    m_bDropped = true;
    if (m_pReceiver) m_pReceiver->OnDisconnect(m_szHost, this, m_nPort);
    // The handle stays until the destructor: an owner thread may still be
    // sending on it, and closing here could hand its number to a new file.
    Shutdown();
    m_nPort = 0;
    m_frame.Reset();
}
