#include "system/net/KwkSock2.h"

#include <cstring>
#include <new>

#include "platform/Clock.h"
#include "platform/CString.h"
#include "system/base/VyrLog.h"

namespace {

constexpr const char16_t* kSource = u"CKwkSock2";

void Log(int nLevel, const char16_t* pszMessage) { CVyrLog::AddGlobalLog(nLevel, 0, kSource, pszMessage, 1); }

void CopyText(char16_t* pDst, size_t nDst, const char16_t* pszSrc)
{
    std::memset(pDst, 0, nDst * sizeof(char16_t));
    for (size_t i = 0; pszSrc && i + 1 < nDst && pszSrc[i]; ++i) pDst[i] = pszSrc[i];
}

} // namespace

void KwkSock2FreeRecvBlock(LPARAM lParam) { delete reinterpret_cast<KWKSOCK2_RECV_BLOCK*>(lParam); }

CKwkSock2::CKwkSock2() = default;

CKwkSock2::~CKwkSock2()
{
    {
        // Shut down, not closed: each thread owns its socket and closes it
        // once its blocked call has returned.
        std::lock_guard lock(m_mutex);
        m_byStop = 1;
        m_stop.Set();
        if (m_pRecvSock) m_pRecvSock->Shutdown();
        for (CBlSock* pSock : m_active) pSock->Shutdown();
    }
    if (m_threadRecv.joinable()) m_threadRecv.join();
    m_workers.JoinAll();
}

int CKwkSock2::Init(int nPort, UINT uMessage, HWND hWnd)
{
    if (nPort < 1 || nPort > 65535 || uMessage < 1 || uMessage > 65535 || !hWnd) return 0;
    m_wPort = static_cast<WORD>(nPort);
    m_uMessage = uMessage;
    m_hWnd = hWnd;
    std::unique_lock lock(m_mutex);
    if (m_bStarting || m_threadRecv.joinable()) return 0;
    m_bStarting = true;
    try {
        m_threadRecv = std::thread([this] { ThreadRecv(); });
    } catch (...) {
        m_bStarting = false;
        return 0;
    }
    m_cvState.wait(lock, [this] { return !m_bStarting; });
    return m_pRecvSock ? 1 : 0;
}

bool CKwkSock2::TrackSock(CBlSock* pSock)
{
    std::lock_guard lock(m_mutex);
    if (m_byStop) return false;
    m_active.insert(pSock);
    return true;
}

void CKwkSock2::UntrackSock(CBlSock* pSock)
{
    std::lock_guard lock(m_mutex);
    m_active.erase(pSock);
}

void CKwkSock2::SetRecvSock(CBlSock* pSock)
{
    {
        std::lock_guard lock(m_mutex);
        m_pRecvSock = pSock;
        m_bStarting = false;
    }
    m_cvState.notify_all();
}

CBlSock* CKwkSock2::CreateRecvSock(WORD wPort)
{
    CBlSock* pSock = new (std::nothrow) CBlSock;
    if (!pSock) {
        Log(2, u"ソケットクラス生成失敗");
        return nullptr;
    }
    const char16_t* pszFailure = nullptr;
    CSockAddr addr(0u, wPort);
    if (!pSock->Create(KW_SOCK_STREAM)) pszFailure = u"ソケット生成失敗";
    else if (!pSock->Bind(&addr)) pszFailure = u"ソケット割り当て失敗";
    else if (!pSock->Listen()) pszFailure = u"接続待ち失敗";
    if (pszFailure) {
        delete pSock;
        Log(2, pszFailure);
        return nullptr;
    }
    return pSock;
}

void CKwkSock2::ThreadRecv()
{
    KwNameThisThread("KwkSock2Listen");
    CBlSock* pSock = CreateRecvSock(m_wPort);
    SetRecvSock(pSock);
    while (pSock) {
        SOCKET hSocket = m_byStop ? INVALID_SOCKET : pSock->Accept();
        if (hSocket != INVALID_SOCKET) {
            auto* pRequest = new (std::nothrow) RECV_REQUEST {m_hWnd, m_uMessage, hSocket};
            if (!pRequest || !m_workers.Start("KwkSock2Conn", [this, pRequest] { ThreadRecvSub(pRequest); })) {
                if (pRequest) {
                    CBlSock wrap;
                    wrap.m_hSocket = hSocket;
                    delete pRequest;
                }
                Log(2, u"受信サブスレッド生成失敗");
            }
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            m_pRecvSock = nullptr;
        }
        delete pSock;
        if (m_byStop) break;
        Sleep(300);
        if (m_byStop) break;
        Log(1, u"ソケット再接続");
        pSock = CreateRecvSock(m_wPort);
        std::lock_guard lock(m_mutex);
        m_pRecvSock = pSock;
    }
}

void CKwkSock2::ThreadRecvSub(RECV_REQUEST* pRequest)
{
    CBlSock sock;
    sock.m_hSocket = pRequest->hSocket;
    if (!TrackSock(&sock)) {
        delete pRequest;
        return;
    }
    // Leaves the destructor's list before the socket closes.
    struct CUntrack {
        CKwkSock2* pOwner;
        CBlSock* pSock;
        ~CUntrack() { pOwner->UntrackSock(pSock); }
    } untrack {this, &sock};
    CSockAddr peer;
    sock.GetPeerName(&peer);

    if (m_fnPeerFilter && !m_fnPeerFilter(peer.GetAddress())) {
        CString strMsg;
        strMsg.Format(u"block from [%s] dropped: not a machine of the system", peer.GetAddressText().GetString());
        Log(1, strMsg);
        delete pRequest;
        return;
    }

    auto* pBlock = new (std::nothrow) KWKSOCK2_RECV_BLOCK {};
    if (!pBlock) {
        delete pRequest;
        return;
    }
    CopyText(pBlock->szAddress, 16, peer.GetAddressText());

    KWKSOCK_BLOCK block {};
    BYTE* pDst = reinterpret_cast<BYTE*>(&block);
    int nHave = 0;
    for (int nRead = 0; nRead < 3 && nHave < KWKSOCK_BLOCK_SIZE; ++nRead) {
        int n = sock.RecvWait(pDst + nHave, KWKSOCK_BLOCK_SIZE - nHave, 1);
        if (n <= 0) break;
        nHave += n;
    }
    if (nHave < KWKSOCK_BLOCK_SIZE) {
        delete pBlock;
        delete pRequest;
        Log(1, u"ソケット受信タイムアウト");
        return;
    }

    pBlock->nLength = KwkSockBlockLength(block);
    std::memcpy(pBlock->byData, block.byData, sizeof(block.byData));
    if (IsWindow(pRequest->hWnd)) {
        if (!KwPostMessageOwned(pRequest->hWnd, pRequest->uMessage, peer.GetPort(), reinterpret_cast<LPARAM>(pBlock),
                                [](WPARAM, LPARAM l) { KwkSock2FreeRecvBlock(l); }))
            delete pBlock;
        Sleep(20);
    } else {
        delete pBlock;
    }
    delete pRequest;
}

int CKwkSock2::DataSend(const char16_t* pszHost, int nPort, int nLength, const void* pData,
                        KWKSOCK2_CALLBACK pCallback, const char16_t* pszPath)
{
    CSockAddr addr = CSockAddr::FromHostName(pszHost, static_cast<WORD>(nPort));
    CString strAddress = addr.GetAddressText();
    if (strAddress.IsEmpty()) return 0;

    // A negative length sends an empty block and a longer one its first
    // 508 bytes: the block never reads past the caller's data.
    KWKSOCK_BLOCK block;
    KwkSockBlockSet(block, pData, nLength);

    if (pCallback) {
        auto* pRequest = new (std::nothrow) SEND_REQUEST {};
        if (!pRequest) return 0;
        pRequest->pCallback = pCallback;
        CopyText(pRequest->szPath, 260, pszPath);
        pRequest->wPort = addr.GetPort();
        CopyText(pRequest->szAddress, 16, strAddress);
        pRequest->block = block;
        if (!m_workers.Start("KwkSock2Send", [this, pRequest] { ThreadSend(pRequest); })) {
            delete pRequest;
            return 0;
        }
        return 1;
    }

    CBlSock sock;
    if (!sock.Create(KW_SOCK_STREAM)) return 0;
    if (ConnectWithRetry(sock, addr, &m_stop) != KWKSOCK2_SEND_OK) {
        sock.Close();
        return 0;
    }
    int nSent = sock.SendAll(&block, KWKSOCK_BLOCK_SIZE, 10);
    sock.Close();
    return nSent == KWKSOCK_BLOCK_SIZE ? 1 : 0;
}

int CKwkSock2::ConnectWithRetry(CBlSock& sock, const CSockAddr& addr, const CSockStopEvent* pStop)
{
    int nRetry = 0;
    for (;;) {
        if (sock.Connect(&addr, pStop)) return KWKSOCK2_SEND_OK;
        if (sock.m_hSocket == INVALID_SOCKET) return KWKSOCK2_SEND_INVALID;
        const int nError = CBlSock::GetLastError();
        CString strMsg;
        strMsg.Format(u"ERR:(%d)", nError);
        Log(2, strMsg);
        if (nError == WSAEISCONN) return KWKSOCK2_SEND_OK;
        if (nError == WSAEADDRINUSE || nError == WSAEINPROGRESS) {
            if (++nRetry > 5) return KWKSOCK2_SEND_INUSE;
            Sleep(10);
            continue;
        }
        return KWKSOCK2_SEND_CONNECT;
    }
}

void CKwkSock2::ThreadSend(SEND_REQUEST* pRequest)
{
    CBlSock sock;
    int nResult = KWKSOCK2_SEND_OK;
    int nError = 0;
    if (!sock.Create(KW_SOCK_STREAM)) {
        nResult = KWKSOCK2_SEND_CREATE;
    } else if (!TrackSock(&sock)) {
        nResult = KWKSOCK2_SEND_CONNECT;  // going away: never connected
    } else {
        CSockAddr addr(pRequest->szAddress, pRequest->wPort);
        nResult = ConnectWithRetry(sock, addr, &m_stop);
        if (nResult == KWKSOCK2_SEND_OK) {
            int nSent = sock.SendAll(&pRequest->block, KWKSOCK_BLOCK_SIZE, 10);
            if (nSent != KWKSOCK_BLOCK_SIZE) {
                nError = CBlSock::GetLastError();
                nResult = KWKSOCK2_SEND_INCOMPLETE;
            }
        }
        UntrackSock(&sock);
    }
    sock.Close();
    pRequest->pCallback(nResult, pRequest->szAddress, pRequest->wPort, pRequest->szPath);
    if (nResult == KWKSOCK2_SEND_INCOMPLETE) {
        CString strMsg;
        strMsg.Format(u"ERR:(%d) bufflen=%d", nError, KWKSOCK_BLOCK_SIZE);
        Log(2, strMsg);
    }
    delete pRequest;
}
