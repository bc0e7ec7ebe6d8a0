#pragma once
// Fixed 512-byte ZIV blocks between machines, one block per connection.
// A listener posts every block it receives to a window as a 544-byte
// message block; a sender sends on the caller's thread or on a thread of
// its own that reports to a callback.

#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "system/net/BlSock.h"
#include "system/net/KwkSockBlock.h"
#include "system/net/NetThread.h"



// The message block posted as lParam (wParam is the sender's port). The
// window's handler owns it and frees it with KwkSock2FreeRecvBlock.
constexpr int KWKSOCK2_RECV_BLOCK_SIZE = 544;
struct KWKSOCK2_RECV_BLOCK {
    char16_t szAddress[16];                 // sender "%d.%d.%d.%d"
    uint32_t nLength;                       // payload length, host order, unchecked
    BYTE byData[KWKSOCK_PAYLOAD_MAX];
};
static_assert(sizeof(KWKSOCK2_RECV_BLOCK) == KWKSOCK2_RECV_BLOCK_SIZE);
static_assert(offsetof(KWKSOCK2_RECV_BLOCK, nLength) == 32);
static_assert(offsetof(KWKSOCK2_RECV_BLOCK, byData) == 36);

void KwkSock2FreeRecvBlock(LPARAM lParam);

// Result codes of an asynchronous send.
enum {
    KWKSOCK2_SEND_OK = 0,
    KWKSOCK2_SEND_CREATE = 1,
    KWKSOCK2_SEND_INVALID = 2,
    KWKSOCK2_SEND_INUSE = 3,
    KWKSOCK2_SEND_CONNECT = 4,
    KWKSOCK2_SEND_INCOMPLETE = 5,
};

using KWKSOCK2_CALLBACK = void (*)(int nResult, const char16_t* pszAddress, WORD wPort, const char16_t* pszPath);

class CKwkSock2 {
public:
    // Decides from the peer's IPv4 address (host order) whether a block
    // from it is taken; without one every peer is.
    using PEERFILTER = std::function<bool(DWORD dwPeer)>;

    CKwkSock2();
    // Stops the listener, cancels the sends and receives under way (a
    // connect still waiting ends with KWKSOCK2_SEND_CONNECT) and joins
    // every thread it started, without waiting on any peer.
    ~CKwkSock2();
    CKwkSock2(const CKwkSock2&) = delete;
    CKwkSock2& operator=(const CKwkSock2&) = delete;

    int Init(int nPort, UINT uMessage, HWND hWnd);
    int DataSend(const char16_t* pszHost, int nPort, int nLength, const void* pData, KWKSOCK2_CALLBACK pCallback,
                 const char16_t* pszPath);

    // Set before Init.
    void SetPeerFilter(PEERFILTER fnFilter) { m_fnPeerFilter = std::move(fnFilter); }
    // The port the listener is bound to, 65535 before Init.
    WORD GetPort() const { return m_wPort; }

private:
    struct RECV_REQUEST {
        HWND hWnd;
        UINT uMessage;
        uint64_t hSocket;
    };
    struct SEND_REQUEST {
        KWKSOCK2_CALLBACK pCallback;
        char16_t szPath[260];
        WORD wPort;
        char16_t szAddress[16];
        KWKSOCK_BLOCK block;
    };

    void ThreadRecv();
    void ThreadRecvSub(RECV_REQUEST* pRequest);
    void ThreadSend(SEND_REQUEST* pRequest);
    static CBlSock* CreateRecvSock(WORD wPort);
    // Connects with the retry rule of the senders; the callback code, 0
    // when connected. The caller closes the socket in every case.
    static int ConnectWithRetry(CBlSock& sock, const CSockAddr& addr, const CSockStopEvent* pStop);
    void SetRecvSock(CBlSock* pSock);
    // A connection socket the destructor shuts down; false (and not kept)
    // once the object is going away.
    bool TrackSock(CBlSock* pSock);
    void UntrackSock(CBlSock* pSock);

    std::mutex m_mutex;
    std::condition_variable m_cvState;
    CBlSock* m_pRecvSock = nullptr;   // guarded by m_mutex
    bool m_bStarting = false;         // guarded by m_mutex
    WORD m_wPort = 65535;
    UINT m_uMessage = 0xFFFFFFFF;
    HWND m_hWnd = nullptr;
    std::atomic<BYTE> m_byStop {0};
    CSockStopEvent m_stop;            // set with m_byStop; connects watch it
    std::set<CBlSock*> m_active;      // guarded by m_mutex
    PEERFILTER m_fnPeerFilter;
    CKwWorkerSet m_workers;          // connection and send threads
    std::thread m_threadRecv;        // last: what it uses exists before it runs
};
