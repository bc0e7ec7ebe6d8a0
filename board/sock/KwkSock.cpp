#include "board/sock/KwkSock.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/CString.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"
#include "system/net/NetThread.h"

namespace {

// Held by the server pointer while Init waits for the server thread.
CBlSock* const kStarting = reinterpret_cast<CBlSock*>(static_cast<uintptr_t>(1));

struct CState {
    std::mutex mutex;
    std::condition_variable cv;       // the server pointer of an object moved
    // The registration of the first Init; never lifted.
    HWND hWnd = nullptr;
    int nPort = 0;
    UINT uMessage = 0;
    int nUsers = 0;                   // socket-library users
    // The object whose server pointer the server thread writes; cleared by
    // a ServerClose that stopped waiting, so the thread never writes an
    // object that may be gone.
    CKwkSock* pServerOwner = nullptr;
    CKwkSock::PEERFILTER fnFilter;
    std::set<DWORD> logged;           // refused peers already logged
    // Sockets the unload hook shuts down so that no worker waits on a peer.
    std::set<CBlSock*> active;
    bool bStopping = false;
    CSockStopEvent stop;              // set with bStopping; connects watch it
    KWKSOCK_RECV_HOOK fnHook;
    std::atomic<int> nLive {0};
    CKwWorkerSet workers;             // last: the workers use what is above

    ~CState() { Unload(); }

    void Unload()
    {
        {
            std::lock_guard lock(mutex);
            bStopping = true;
            stop.Set();
            // Shut down, not closed: each worker closes its own socket once
            // its blocked call has returned.
            for (CBlSock* pSock : active) pSock->Shutdown();
        }
        workers.JoinAll();
    }
};

CState& State()
{
    static CState s_state;
    return s_state;
}

// One socket user. Windows needs its socket library started by the first
// user and stopped by the last; Linux has none, but the last user's pause
// is kept, inside the lock, so a user arriving then waits as it would.
class CLibUse {
public:
    CLibUse()
    {
        std::lock_guard lock(State().mutex);
        ++State().nUsers;
    }
    ~CLibUse()
    {
        std::lock_guard lock(State().mutex);
        if (--State().nUsers == 0) Sleep(300);
    }
    CLibUse(const CLibUse&) = delete;
    CLibUse& operator=(const CLibUse&) = delete;
};

// False (and the socket not kept) once the library is going away.
bool Track(CBlSock* pSock)
{
    std::lock_guard lock(State().mutex);
    if (State().bStopping) return false;
    State().active.insert(pSock);
    return true;
}

void Untrack(CBlSock* pSock)
{
    std::lock_guard lock(State().mutex);
    State().active.erase(pSock);
}

bool StartWorker(const char* pszName, std::function<void()> fnWork)
{
    CState& s = State();
    ++s.nLive;
    const bool bStarted = s.workers.Start(pszName, [&s, fn = std::move(fnWork)] {
        fn();
        --s.nLive;
    });
    if (!bStarted) --s.nLive;
    return bStarted;
}

void CallHook(int nCall, int nResult)
{
    KWKSOCK_RECV_HOOK fnHook;
    {
        std::lock_guard lock(State().mutex);
        fnHook = State().fnHook;
    }
    if (fnHook) fnHook(nCall, nResult);
}

void CopyText(char16_t* pDst, size_t nDst, const char16_t* pszSrc)
{
    std::memset(pDst, 0, nDst * sizeof(char16_t));
    for (size_t i = 0; pszSrc && i + 1 < nDst && pszSrc[i]; ++i) pDst[i] = pszSrc[i];
}

bool PeerAllowed(const CSockAddr& peer)
{
    CKwkSock::PEERFILTER fnFilter;
    {
        std::lock_guard lock(State().mutex);
        fnFilter = State().fnFilter;
    }
    const DWORD dwPeer = peer.GetAddress();
    if (fnFilter ? fnFilter(dwPeer) : CKwkSock::IsLoopbackPeer(dwPeer)) return true;
    bool bFirst;
    {
        std::lock_guard lock(State().mutex);
        bFirst = State().logged.insert(dwPeer).second;
    }
    if (bFirst) {
        CString strMsg;
        strMsg.Format(u"block from [%s] dropped: not a machine of the system", peer.GetAddressText().GetString());
        CVyrLog::AddGlobalLog(1, 0, u"CKwkSock", strMsg, 1);
    }
    return false;
}

// One accepted connection: at most one block, posted to the registered
// window or dropped without a word.
void Receive(SOCKET hSocket)
{
    CLibUse use;
    CBlSock sock;
    sock.m_hSocket = hSocket;
    int bPosted = 0;
    if (Track(&sock)) {
        CSockAddr peer;
        sock.GetPeerName(&peer);
        KWKSOCK2_RECV_BLOCK* pBlock = PeerAllowed(peer) ? new (std::nothrow) KWKSOCK2_RECV_BLOCK {} : nullptr;
        if (pBlock) {
            CopyText(pBlock->szAddress, 16, peer.GetAddressText());
            int nCall = 0;
            const int bWhole = KwkSockRecvBlock(pBlock, [&](void* pBuffer, int nWanted) {
                const int n = sock.RecvWait(pBuffer, nWanted, 1);
                CallHook(++nCall, n);
                return n;
            });
            HWND hWnd;
            UINT uMessage;
            {
                std::lock_guard lock(State().mutex);
                hWnd = State().hWnd;
                uMessage = State().uMessage;
            }
            if (bWhole && IsWindow(hWnd) &&
                KwPostMessageOwned(hWnd, uMessage, peer.GetPort(), reinterpret_cast<LPARAM>(pBlock),
                                   [](WPARAM, LPARAM l) { KwkSock2FreeRecvBlock(l); })) {
                bPosted = 1;
                Sleep(20);
            } else {
                delete pBlock;
            }
        }
        Untrack(&sock);
    }
    sock.Close();
    CallHook(0, bPosted);
}

// One attempt of an asynchronous send: connect once, one block, close.
bool SendAttempt(const KWKSOCK_SEND_RECORD& record)
{
    CLibUse use;
    CBlSock sock;
    if (!sock.Create(KW_SOCK_STREAM)) return false;
    bool bSent = false;
    if (Track(&sock)) {
        const CSockAddr addr(record.szAddress, static_cast<WORD>(record.nPort & 0xFFFF));
        if (sock.Connect(&addr, &State().stop)) {
            KWKSOCK_BLOCK block;
            KwkSockBlockSet(block, record.byData, record.nLength);
            bSent = sock.SendWait(&block, KWKSOCK_BLOCK_SIZE, 10) == KWKSOCK_BLOCK_SIZE;
        }
        Untrack(&sock);
    }
    sock.Close();
    return bSent;
}

} // namespace

CKwkSock::CKwkSock() = default;

CKwkSock::~CKwkSock() { ServerClose(); }

void CKwkSock::SetPeerFilter(PEERFILTER fnFilter)
{
    std::lock_guard lock(State().mutex);
    State().fnFilter = std::move(fnFilter);
}

bool CKwkSock::IsLoopbackPeer(DWORD dwPeer) { return (dwPeer >> 24) == 127; }

int CKwkSock::Init(int nPort, int nMessage, HWND hWnd)
{
    // Without a window the receivers would post to nothing.
    if (!hWnd) return 0;
    CState& s = State();
    std::unique_lock lock(s.mutex);
    if (s.hWnd || s.bStopping) return 0;
    s.hWnd = hWnd;
    s.nPort = nPort;
    s.uMessage = static_cast<UINT>(nMessage);
    m_pServer = kStarting;
    s.pServerOwner = this;
    if (!StartWorker("KwkSockServer", [this] { SockServerStreamMain(this); })) {
        m_pServer = nullptr;
        s.pServerOwner = nullptr;
        return 0;
    }
    s.cv.wait(lock, [this] { return m_pServer != kStarting; });
    return m_pServer ? 1 : 0;
}

UINT CKwkSock::SockServerStreamMain(void*)
{
    CState& s = State();
    CLibUse use;
    auto* pHolder = new (std::nothrow) CBlSock;
    WORD wPort;
    {
        std::lock_guard lock(s.mutex);
        wPort = static_cast<WORD>(s.nPort & 0xFFFF);
    }
    const CSockAddr addr(0u, wPort);
    bool bListening = pHolder && pHolder->Create(KW_SOCK_STREAM) && pHolder->Bind(&addr) && pHolder->Listen();
    {
        std::lock_guard lock(s.mutex);
        if (bListening && s.bStopping) bListening = false;
        if (bListening) s.active.insert(pHolder);
        if (s.pServerOwner) s.pServerOwner->m_pServer = bListening ? pHolder : nullptr;
    }
    s.cv.notify_all();
    if (!bListening) {
        delete pHolder;
        return 0;
    }

    for (;;) {
        const SOCKET hSocket = pHolder->Accept();
        if (hSocket == INVALID_SOCKET) break;
        if (!StartWorker("KwkSockRecv", [hSocket] { Receive(hSocket); })) {
            CBlSock refused;
            refused.m_hSocket = hSocket;
        }
    }
    // ServerClose only shuts the socket down: closing it here, on the
    // thread that used it, leaves no window in which its number is reused.
    {
        std::lock_guard lock(s.mutex);
        s.active.erase(pHolder);
        pHolder->Close();
    }
    Sleep(300);
    {
        std::lock_guard lock(s.mutex);
        if (s.pServerOwner) s.pServerOwner->m_pServer = nullptr;
        s.pServerOwner = nullptr;
        delete pHolder;
    }
    s.cv.notify_all();
    return 1;
}

void CKwkSock::ServerClose()
{
    CState& s = State();
    bool bCleared;
    {
        std::unique_lock lock(s.mutex);
        CBlSock* pServer = m_pServer;
        if (!pServer || pServer == kStarting) return;
        pServer->Shutdown();
        bCleared = s.cv.wait_for(lock, std::chrono::milliseconds(10 * 300), [this] { return m_pServer == nullptr; });
        if (s.pServerOwner == this) s.pServerOwner = nullptr;
    }
    if (bCleared) Sleep(300);
    m_pServer = nullptr;
}

int CKwkSock::DataSend(const char16_t* pszHost, int nPort, int nLength, const BYTE* pData, int bAsync)
{
    CLibUse use;
    const std::string strHost = kw::Utf16ToCp932(pszHost ? pszHost : u"");
    if (strHost.size() > 127) return 0;
    const WORD wPort = static_cast<WORD>(nPort & 0xFFFF);
    const CSockAddr addr = CSockAddr::FromHostName(pszHost ? pszHost : u"", wPort);
    const CString strAddress = addr.GetAddressText();
    if (strAddress.IsEmpty()) return 0;
    // Linux takes 0.0.0.0 as this machine: a name that did not resolve
    // must not land the block on ourselves.
    if (addr.GetAddress() == 0) return 0;
    // A negative length would read past the caller's data; a longer one
    // sends its first 508 bytes, which the caller's buffer holds.
    if (nLength < 0) return 0;
    if (nLength > KWKSOCK_PAYLOAD_MAX) nLength = KWKSOCK_PAYLOAD_MAX;
    if (nLength > 0 && !pData) return 0;

    if (bAsync) {
        auto* pRecord = new (std::nothrow) KWKSOCK_SEND_RECORD {};
        if (!pRecord) return 0;
        pRecord->nPort = nPort;
        CopyText(pRecord->szAddress, 16, strAddress);
        pRecord->nLength = nLength;
        if (nLength > 0) std::memcpy(pRecord->byData, pData, static_cast<size_t>(nLength));
        if (!StartWorker("KwkSockSend", [pRecord] { SockSendStream(pRecord); })) {
            delete pRecord;
            return 0;
        }
        return 1;
    }

    CBlSock sock;
    if (!sock.Create(KW_SOCK_STREAM)) {
        KwMessageBox(u"SOCKET 初期化失敗", CString(), MB_OK);
        return 0;
    }
    bool bConnected = false;
    for (int nAttempt = 0; nAttempt < 6 && !bConnected; ++nAttempt) {
        if (sock.Connect(&addr, &State().stop)) {
            bConnected = true;
            break;
        }
        const int nError = CBlSock::GetLastError();
        if (nError == WSAEISCONN) bConnected = true;
        else if (nError != WSAEINPROGRESS && nError != WSAEADDRINUSE) break;
    }
    int nResult = 0;
    if (bConnected) {
        KWKSOCK_BLOCK block;
        KwkSockBlockSet(block, pData, nLength);
        nResult = sock.SendWait(&block, KWKSOCK_BLOCK_SIZE, 10) == KWKSOCK_BLOCK_SIZE ? 1 : 0;
    }
    sock.Close();
    return nResult;
}

int CKwkSock::BroadcastSend(int, int, BYTE*) { return 1; }

UINT CKwkSock::SockSendStream(void* pParam)
{
    auto* pRecord = static_cast<KWKSOCK_SEND_RECORD*>(pParam);
    if (!pRecord) return 1;
    bool bSent = false;
    for (int nAttempt = 0; nAttempt < 5 && !bSent; ++nAttempt) {
        bSent = SendAttempt(*pRecord);
        if (!bSent) Sleep(100);
    }
    delete pRecord;
    if (!bSent) OutputDebugStringW(u"SockSendStream Connect ERROR5\r\n");
    return 1;
}

UINT CKwkSock::SockServerDgramMain(void*) { return 1; }

int KwkSockRecvBlock(KWKSOCK2_RECV_BLOCK* pBlock, const std::function<int(void* pBuffer, int nWanted)>& fnRecv)
{
    BYTE* pArea = reinterpret_cast<BYTE*>(pBlock) + offsetof(KWKSOCK2_RECV_BLOCK, nLength);
    int nHave = 0;
    for (int nCall = 0; nCall < 3 && nHave < KWKSOCK_BLOCK_SIZE; ++nCall) {
        const int nWanted = KWKSOCK_BLOCK_SIZE - nHave;
        const int n = fnRecv(pArea + nHave, nWanted);
        if (n <= 0 || n > nWanted) return 0;
        nHave += n;
    }
    if (nHave < KWKSOCK_BLOCK_SIZE) return 0;
    pBlock->nLength = (static_cast<uint32_t>(pArea[0]) << 24) | (static_cast<uint32_t>(pArea[1]) << 16) |
                      (static_cast<uint32_t>(pArea[2]) << 8) | static_cast<uint32_t>(pArea[3]);
    return 1;
}

void KwkSockUnload() { State().Unload(); }

int KwkSockLiveWorkers() { return State().nLive; }

void KwkSockSetRecvHook(KWKSOCK_RECV_HOOK fnHook)
{
    std::lock_guard lock(State().mutex);
    State().fnHook = std::move(fnHook);
}
