#pragma once
// IPv4 ZIV sockets with blocking operations and optional time-outs, and the
// address value the family passes around. Failures keep the WinSock error
// numbers (GetLastError) because the callers log and branch on them.

#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

using SOCKET = uint64_t;
constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);

constexpr int KW_SOCK_STREAM = 1;

// The WinSock error numbers the system logs or branches on.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;

// SOCKADDR_IN: family, then port and address in network byte order.
struct KW_SOCKADDR_IN {
    int16_t sin_family;
    uint16_t sin_port;
    uint32_t sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(KW_SOCKADDR_IN) == 16);

class CSockAddr {
public:
    CSockAddr();
    // Address and port in host order.
    CSockAddr(DWORD dwAddress, WORD wPort);
    // Dotted text only; host names are not resolved.
    CSockAddr(const char16_t* pszText, WORD wPort);
    // Resolves a host name; address 0 when the lookup fails.
    static CSockAddr FromHostName(const char16_t* pszText, WORD wPort);

    WORD GetPort() const;
    // Host order, first octet in the most significant byte.
    DWORD GetAddress() const;
    // "%d.%d.%d.%d", or empty while the port is 0.
    CString GetAddressText() const;

    KW_SOCKADDR_IN m_addr;
};

// Set once by an owner that is going away. A connect that watches it
// gives up as soon as it is set (WSAEINTR, as a cancelled blocking call
// gives on Windows), so no thread of the owner waits out a machine that
// does not answer.
class CSockStopEvent {
public:
    CSockStopEvent();
    ~CSockStopEvent();
    CSockStopEvent(const CSockStopEvent&) = delete;
    CSockStopEvent& operator=(const CSockStopEvent&) = delete;

    void Set();
    bool IsSet() const;
    // What a wait watches: readable once set.
    int GetHandle() const { return m_hEvent; }

private:
    int m_hEvent = -1;
};

class CBlSock {
public:
    CBlSock();
    virtual ~CBlSock();
    CBlSock(const CBlSock&) = delete;
    CBlSock& operator=(const CBlSock&) = delete;

    int Create(int nType);
    int Bind(const CSockAddr* pAddr);
    int Listen();
    // With a queue of nBacklog connections not yet accepted: a server whose
    // clients come in bursts keeps them from waiting out the peer's
    // one-second retry of a connection the queue had no room for.
    int Listen(int nBacklog);
    SOCKET Accept();
    // Waits for the connection at most about 21 s, and no longer than
    // until pStop (when given) is set.
    int Connect(const CSockAddr* pAddr, const CSockStopEvent* pStop = nullptr);
    int GetPeerName(CSockAddr* pAddr);
    int SendWait(const void* pData, int nLength, int nSeconds);
    int SendAll(const void* pData, int nLength, int nSeconds);
    int RecvWait(void* pBuffer, int nSize, int nSeconds);
    int Recv(void* pBuffer, int nSize);
    void Close();
    static int GetLastError();

    // Ends the connection both ways without releasing the handle, so that
    // a thread blocked in Accept or Recv on it returns; the owner of that
    // thread closes the handle after joining it.
    void Shutdown();
    // The local address of the open socket (port 0 when closed).
    CSockAddr GetSockName() const;

    SOCKET m_hSocket = INVALID_SOCKET;
};
