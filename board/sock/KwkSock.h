#pragma once
// Short messages between programs as fixed 512-byte ZIV blocks, one block
// per connection. A listening server posts every block it receives to the
// application's window as a 544-byte KWKSOCK2_RECV_BLOCK (wParam = the
// sender's port); the window frees it with KwkSock2FreeRecvBlock. A sender
// sends one block on the caller's thread, or on a worker that retries.
//
// The window, port and message id of the first Init are registered for the
// whole process and never lifted: there is one server per process. The
// receivers and asynchronous senders run to their own end, apart from the
// object that started them; they belong to one process-wide worker set
// that the library's unload hook (KwkSockUnload) cancels and joins.

#include <atomic>
#include <functional>

#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "system/net/BlSock.h"
#include "system/net/KwkSock2.h"
#include "system/net/KwkSockBlock.h"

// What an asynchronous DataSend hands to its worker (SockSendStream).
struct KWKSOCK_SEND_RECORD {
    int32_t nPort;
    char16_t szAddress[16]; // dotted decimal
    int32_t nLength;        // host order, 0..508
    BYTE byData[KWKSOCK_PAYLOAD_MAX];
};

class CKwkSock {
public:
    // Decides from the peer's IPv4 address (host order) whether a block
    // from it is taken.
    using PEERFILTER = std::function<bool(DWORD dwPeer)>;

    CKwkSock();
    virtual ~CKwkSock();
    CKwkSock(const CKwkSock&) = delete;
    CKwkSock& operator=(const CKwkSock&) = delete;

    int Init(int nPort, int nMessage, HWND hWnd);
    void ServerClose();
    int DataSend(const char16_t* pszHost, int nPort, int nLength, const BYTE* pData, int bAsync);
    int BroadcastSend(int nPort, int nLength, BYTE* pData);

    // The receivers serve the process, not one object, so the filter is
    // the process's: set it before Init. Without one only loopback peers
    // are taken; a peer refused gets one log line per address.
    void SetPeerFilter(PEERFILTER fnFilter);
    static bool IsLoopbackPeer(DWORD dwPeer);

    static UINT SockServerStreamMain(void* pParam);
    static UINT SockSendStream(void* pParam);
    static UINT SockServerDgramMain(void* pParam);

private:
    std::atomic<CBlSock*> m_pServer {nullptr};
};

// Fills the block area of pBlock (its bytes from offset 32) from a peer in
// at most 3 receives, each asking for the bytes still missing. fnRecv
// answers the bytes received, 0 or less when the peer closed, failed or
// sent nothing in time. With 512 bytes the length field is turned to host
// order in place and the answer is 1; otherwise 0 and the block is not to
// be used.
int KwkSockRecvBlock(KWKSOCK2_RECV_BLOCK* pBlock, const std::function<int(void* pBuffer, int nWanted)>& fnRecv);

// The library's unload hook, also run when the library is unloaded: stops
// the server, cancels connects and receives under way and joins every
// worker. Nothing of this library may be used afterwards.
void KwkSockUnload();
// Workers started and not yet ended.
int KwkSockLiveWorkers();

// Tests: runs on a receiver after each receive (nCall 1 to 3, nResult its
// answer) and once when the connection ends (nCall 0, nResult 1 when a
// message was posted). Null removes it.
using KWKSOCK_RECV_HOOK = std::function<void(int nCall, int nResult)>;
void KwkSockSetRecvHook(KWKSOCK_RECV_HOOK fnHook);
