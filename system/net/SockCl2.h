#pragma once
// A client connection with its own receive thread and length-prefixed
// framing (SockFrame.h), reporting to one receiver.

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/WinTypes.h"
#include "system/net/BlSock.h"
#include "system/net/SockFrame.h"

class CSockCl2;

// Runs on the connection's receive thread. The frame handed to OnReceive
// becomes the receiver's: it frees it with delete[].
class CSockClRcvSub {
public:
    virtual ~CSockClRcvSub() = default;
    virtual void OnDisconnect(const char16_t* pszHost, CSockCl2* pConnection, int nPort) = 0;
    virtual void OnReceive(const char16_t* pszHost, CSockCl2* pConnection, int nPort, BYTE* pFrame, int nLength) = 0;
};

class CSockCl2 : public CBlSock {
public:
    CSockCl2();
    // Ends and joins the receive thread before anything is freed. Never
    // called from inside a receiver call.
    ~CSockCl2() override;

    int SetReceiver(CSockClRcvSub* pReceiver);
    // Dotted IPv4 text only (at most 31 characters are kept).
    int Connect(const char16_t* pszHost, int nPort);
    // One frame: the length header, then the data; the bytes sent.
    int Send(const void* pData, int nLength, int nSeconds);

    int GetPort() const { return m_nPort; }
    const char16_t* GetHost() const { return m_szHost; }

private:
    void ReceiveThread();

    CSockClRcvSub* m_pReceiver = nullptr;
    std::atomic<int> m_nPort {0};
    std::atomic<bool> m_bDropped {false}; // the receive thread has seen the end
    char16_t m_szHost[32] = {};
    CSockFrameAssembler m_frame;
    void* m_pContext = nullptr;
    std::mutex m_cs;
    std::thread m_thread; // last: what it uses exists before it runs
};
