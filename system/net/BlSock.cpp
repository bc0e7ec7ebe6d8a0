#include "system/net/BlSock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/CodePage.h"

namespace {

// The WinSock number of each errno the socket calls give; anything unlisted
// is reported as the errno itself plus 10000, the WinSock numbering base.
constexpr struct { int nErrno; int nWsa; } s_errnoWsa[] = {
    {EINTR, WSAEINTR},           {EBADF, WSAENOTSOCK},          {EACCES, WSAEACCES},
    {EFAULT, WSAEFAULT},         {EINVAL, WSAEINVAL},           {EMFILE, WSAEMFILE},
    {EAGAIN, WSAEWOULDBLOCK},    {EINPROGRESS, WSAEINPROGRESS}, {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},     {EMSGSIZE, WSAEMSGSIZE},       {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE}, {EADDRNOTAVAIL, WSAEADDRNOTAVAIL}, {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH}, {ECONNABORTED, WSAECONNABORTED}, {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},      {ENOBUFS, WSAENOBUFS},         {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},     {ESHUTDOWN, WSAESHUTDOWN},     {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED}, {EHOSTUNREACH, WSAEHOSTUNREACH},
};

// Windows gives up a connect after about 21 s (SYN retries); so do we.
constexpr int kConnectTimeoutMs = 21000;

thread_local int t_nLastError = 0;

void SetErrno(int nErrno)
{
    for (const auto& e : s_errnoWsa)
        if (e.nErrno == nErrno) { t_nLastError = e.nWsa; return; }
    t_nLastError = 10000 + nErrno;
}

int Fd(SOCKET h) { return static_cast<int>(h); }

sockaddr_in ToNative(const KW_SOCKADDR_IN& a)
{
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = a.sin_port;
    sa.sin_addr.s_addr = a.sin_addr;
    return sa;
}

// Waits for the events within nTimeoutMs, or until the stop handle (when
// not -1) becomes readable; false on time-out, stop or error.
bool WaitFor(int fd, short nEvents, int nTimeoutMs, int hStop = -1)
{
    pollfd p[2] = {{fd, nEvents, 0}, {hStop, POLLIN, 0}};
    const nfds_t nCount = hStop >= 0 ? 2 : 1;
    for (;;) {
        int n = ::poll(p, nCount, nTimeoutMs);
        if (n > 0) {
            if (nCount == 2 && p[1].revents != 0) { t_nLastError = WSAEINTR; return false; }
            return true;
        }
        if (n == 0) { t_nLastError = WSAETIMEDOUT; return false; }
        if (errno != EINTR) { SetErrno(errno); return false; }
    }
}

} // namespace

CSockAddr::CSockAddr()
{
    std::memset(&m_addr, 0, sizeof(m_addr));
    m_addr.sin_family = AF_INET;
}

CSockAddr::CSockAddr(DWORD dwAddress, WORD wPort) : CSockAddr()
{
    m_addr.sin_port = htons(wPort);
    m_addr.sin_addr = htonl(dwAddress);
}

CSockAddr::CSockAddr(const char16_t* pszText, WORD wPort) : CSockAddr()
{
    std::string strAnsi = kw::Utf16ToCp932(pszText ? pszText : u"");
    if (strAnsi.size() > 31) strAnsi.resize(31);
    m_addr.sin_port = htons(wPort);
    m_addr.sin_addr = ::inet_addr(strAnsi.c_str());
}

CSockAddr CSockAddr::FromHostName(const char16_t* pszText, WORD wPort)
{
    CSockAddr addr(0u, wPort);
    std::string strAnsi = kw::Utf16ToCp932(pszText ? pszText : u"");
    if (strAnsi.size() > 127) strAnsi.resize(127);
    addrinfo hints {};
    hints.ai_family = AF_INET;
    addrinfo* pList = nullptr;
    if (::getaddrinfo(strAnsi.c_str(), nullptr, &hints, &pList) == 0 && pList) {
        addr.m_addr.sin_addr = reinterpret_cast<const sockaddr_in*>(pList->ai_addr)->sin_addr.s_addr;
    }
    if (pList) ::freeaddrinfo(pList);
    return addr;
}

WORD CSockAddr::GetPort() const { return ntohs(m_addr.sin_port); }

DWORD CSockAddr::GetAddress() const { return ntohl(m_addr.sin_addr); }

CString CSockAddr::GetAddressText() const
{
    CString str;
    if (GetPort() == 0) return str;
    DWORD a = GetAddress();
    str.Format(u"%d.%d.%d.%d", static_cast<int>(a >> 24), static_cast<int>((a >> 16) & 0xFF),
               static_cast<int>((a >> 8) & 0xFF), static_cast<int>(a & 0xFF));
    return str;
}

CSockStopEvent::CSockStopEvent() : m_hEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CSockStopEvent::~CSockStopEvent()
{
    if (m_hEvent >= 0) ::close(m_hEvent);
}

void CSockStopEvent::Set()
{
    const uint64_t nOne = 1;
    if (m_hEvent >= 0) (void)!::write(m_hEvent, &nOne, sizeof(nOne));
}

bool CSockStopEvent::IsSet() const
{
    pollfd p {m_hEvent, POLLIN, 0};
    return m_hEvent >= 0 && ::poll(&p, 1, 0) > 0;
}

// POSIX sockets need no start-up, so the WinSock start-up count and its
// closing pause have no counterpart here.
CBlSock::CBlSock() = default;

CBlSock::~CBlSock() { Close(); }

int CBlSock::Create(int nType)
{
    if (m_hSocket != INVALID_SOCKET) return 0;
    int fd = ::socket(AF_INET, nType | SOCK_CLOEXEC, 0);
    if (fd < 0) { SetErrno(errno); return 0; }
    m_hSocket = static_cast<SOCKET>(fd);
    return 1;
}

int CBlSock::Bind(const CSockAddr* pAddr)
{
    if (m_hSocket == INVALID_SOCKET || !pAddr) return 0;
    sockaddr_in sa = ToNative(pAddr->m_addr);
    // Windows lets a listener rebind a port whose old connections still
    // linger in TIME_WAIT; Linux needs this option for the same (it still
    // refuses a second listener on the port).
    int nOn = 1;
    ::setsockopt(Fd(m_hSocket), SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    if (::bind(Fd(m_hSocket), reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0) { SetErrno(errno); return 0; }
    return 1;
}

int CBlSock::Listen() { return Listen(5); }

int CBlSock::Listen(int nBacklog)
{
    if (m_hSocket == INVALID_SOCKET) return 0;
    if (::listen(Fd(m_hSocket), nBacklog) != 0) { SetErrno(errno); return 0; }
    return 1;
}

SOCKET CBlSock::Accept()
{
    if (m_hSocket == INVALID_SOCKET) return INVALID_SOCKET;
    for (;;) {
        int fd = ::accept4(Fd(m_hSocket), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) return static_cast<SOCKET>(fd);
        if (errno == EINTR) continue;
        SetErrno(errno);
        return INVALID_SOCKET;
    }
}

int CBlSock::Connect(const CSockAddr* pAddr, const CSockStopEvent* pStop)
{
    if (m_hSocket == INVALID_SOCKET || !pAddr) return 0;
    // Linux takes 0.0.0.0 as this machine and would reach a local listener;
    // WinSock refuses it, so a host name that did not resolve stays
    // unreachable instead of landing on ourselves.
    if (pAddr->m_addr.sin_addr == 0) {
        t_nLastError = WSAEADDRNOTAVAIL;
        return 0;
    }
    const int fd = Fd(m_hSocket);
    sockaddr_in sa = ToNative(pAddr->m_addr);
    const int nFlags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, nFlags | O_NONBLOCK);
    int nResult = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    int nErr = nResult == 0 ? 0 : errno;
    if (nErr == EINPROGRESS) {
        if (WaitFor(fd, POLLOUT, kConnectTimeoutMs, pStop ? pStop->GetHandle() : -1)) {
            socklen_t len = sizeof(nErr);
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &nErr, &len) != 0) nErr = errno;
        } else {
            nErr = pStop && pStop->IsSet() ? EINTR : ETIMEDOUT;
        }
    }
    ::fcntl(fd, F_SETFL, nFlags);
    if (nErr != 0) { SetErrno(nErr); return 0; }
    int nOn = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));
    return 1;
}

int CBlSock::GetPeerName(CSockAddr* pAddr)
{
    if (m_hSocket == INVALID_SOCKET || !pAddr) return 0;
    sockaddr_in sa {};
    socklen_t len = sizeof(sa);
    if (::getpeername(Fd(m_hSocket), reinterpret_cast<sockaddr*>(&sa), &len) != 0) { SetErrno(errno); return 0; }
    pAddr->m_addr.sin_port = sa.sin_port;
    pAddr->m_addr.sin_addr = sa.sin_addr.s_addr;
    return 1;
}

CSockAddr CBlSock::GetSockName() const
{
    CSockAddr addr;
    if (m_hSocket == INVALID_SOCKET) return addr;
    sockaddr_in sa {};
    socklen_t len = sizeof(sa);
    if (::getsockname(Fd(m_hSocket), reinterpret_cast<sockaddr*>(&sa), &len) == 0) {
        addr.m_addr.sin_port = sa.sin_port;
        addr.m_addr.sin_addr = sa.sin_addr.s_addr;
    }
    return addr;
}

int CBlSock::SendWait(const void* pData, int nLength, int nSeconds)
{
    if (m_hSocket == INVALID_SOCKET) return -1;
    if (!WaitFor(Fd(m_hSocket), POLLOUT, nSeconds * 1000)) return -1;
    ssize_t n;
    do n = ::send(Fd(m_hSocket), pData, static_cast<size_t>(nLength > 0 ? nLength : 0), MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n < 0) { SetErrno(errno); return -1; }
    return static_cast<int>(n);
}

int CBlSock::SendAll(const void* pData, int nLength, int nSeconds)
{
    const BYTE* p = static_cast<const BYTE*>(pData);
    int nSent = 0;
    while (nSent < nLength) {
        int n = SendWait(p + nSent, nLength - nSent, nSeconds);
        if (n < 0) break;
        nSent += n;
    }
    return nSent;
}

int CBlSock::RecvWait(void* pBuffer, int nSize, int nSeconds)
{
    if (m_hSocket == INVALID_SOCKET) return -1;
    if (!WaitFor(Fd(m_hSocket), POLLIN, nSeconds * 1000)) return -1;
    return Recv(pBuffer, nSize);
}

int CBlSock::Recv(void* pBuffer, int nSize)
{
    if (m_hSocket == INVALID_SOCKET) return -1;
    ssize_t n;
    do n = ::recv(Fd(m_hSocket), pBuffer, static_cast<size_t>(nSize > 0 ? nSize : 0), 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) { SetErrno(errno); return -1; }
    return static_cast<int>(n);
}

void CBlSock::Shutdown()
{
    if (m_hSocket != INVALID_SOCKET) ::shutdown(Fd(m_hSocket), SHUT_RDWR);
}

void CBlSock::Close()
{
    if (m_hSocket == INVALID_SOCKET) return;
    ::close(Fd(m_hSocket));
    m_hSocket = INVALID_SOCKET;
}

int CBlSock::GetLastError() { return t_nLastError; }
