#pragma once
// Fixtures of the network tests: a log capture, a wait for a posted
// message with a bounded time, raw loopback peers and a remote server of
// the online-client protocol.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageTarget.h"
#include "system/base/VyrLog.h"
#include "system/net/BlSock.h"
#include "system/net/SockFrame.h"

namespace nettest {

struct CLine {
    int level;
    int type;
    CString source;
    CString message;
};

// Takes every log line while it lives, so none reaches a file.
class CLogCapture {
public:
    CLogCapture() { CVyrLog::SetHookFuncInfo(&Hook, this); }
    ~CLogCapture() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }

    std::vector<CLine> Lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int Count(const char16_t* pszMessage)
    {
        int n = 0;
        for (const auto& l : Lines()) n += l.message == pszMessage ? 1 : 0;
        return n;
    }
    // Waits up to 5 s for a line holding the text.
    bool WaitFor(const char16_t* pszPart)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] {
            for (const auto& l : m_lines)
                if (l.message.Find(pszPart) >= 0) return true;
            return false;
        });
    }

private:
    static int64_t Hook(void* pValue, SYSTEMTIME, int level, int type, const char16_t* pszSource,
                        const char16_t* pszMessage, int)
    {
        auto* p = static_cast<CLogCapture*>(pValue);
        {
            std::lock_guard lock(p->m_mutex);
            p->m_lines.push_back({level, type, CString(pszSource), CString(pszMessage)});
        }
        p->m_cv.notify_all();
        return 1;
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<CLine> m_lines;
};

// A message target of the calling thread that records what it is sent.
class CTarget {
public:
    CTarget()
    {
        m_hWnd = KwCreateMessageTarget(u"NetTest", u"NetTest", [this](HWND, UINT uMsg, WPARAM w, LPARAM l) {
            m_msgs.push_back({nullptr, uMsg, w, l, 0, {}});
            return LRESULT(0);
        });
    }
    ~CTarget() { DestroyWindow(m_hWnd); }

    // Handles messages until nCount have arrived (bounded by nMs); false
    // when fewer did.
    bool Pump(DWORD nMs = 5000, size_t nCount = 1)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (m_msgs.size() < nCount) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            if (!KwWaitMessage(static_cast<DWORD>(left.count()))) continue;
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        }
        return true;
    }

    HWND m_hWnd = nullptr;
    std::vector<MSG> m_msgs;
};

// A listening socket on a loopback address (127.x.y.z) and a port, an
// ephemeral one for 0; the port it got goes to wPort.
inline bool ListenOn(CBlSock& sock, uint32_t dwAddress, WORD& wPort)
{
    CSockAddr addr(dwAddress, wPort);
    if (!sock.Create(KW_SOCK_STREAM) || !sock.Bind(&addr) || !sock.Listen()) return false;
    wPort = sock.GetSockName().GetPort();
    return true;
}

// A listening loopback socket on an ephemeral port.
inline bool ListenLoopback(CBlSock& sock, WORD& wPort)
{
    wPort = 0;
    return ListenOn(sock, 0x7F000001u, wPort);
}

// A free loopback port: bound, read, released.
inline WORD FreePort()
{
    CBlSock sock;
    WORD wPort = 0;
    ListenLoopback(sock, wPort);
    return wPort;
}

// n different free loopback ports: all bound at once, then released.
inline std::vector<WORD> FreePorts(size_t n)
{
    std::vector<CBlSock> socks(n);
    std::vector<WORD> ports(n);
    for (size_t i = 0; i < n; ++i) ListenLoopback(socks[i], ports[i]);
    return ports;
}

// A client socket of a loopback address of its own (127.x.y.z), connected
// to a loopback listener's port; null when either step failed.
inline std::unique_ptr<CBlSock> ConnectFrom(uint32_t dwFrom, WORD wPort)
{
    auto p = std::make_unique<CBlSock>();
    const CSockAddr from(dwFrom, 0), to(0x7F000001u, wPort);
    if (!p->Create(KW_SOCK_STREAM) || !p->Bind(&from) || !p->Connect(&to)) return nullptr;
    return p;
}

// Reads exactly n bytes with 5-s waits; the count read.
inline int RecvExactly(CBlSock& sock, void* p, int n)
{
    int nHave = 0;
    while (nHave < n) {
        int r = sock.RecvWait(static_cast<char*>(p) + nHave, n - nHave, 5);
        if (r <= 0) break;
        nHave += r;
    }
    return nHave;
}

// A remote output server on a loopback port: records every command text
// and answers with what the responder gives (nothing for an empty text).
class CFakeServer {
public:
    using RESPONDER = std::function<std::string(const std::string&)>;

    explicit CFakeServer(RESPONDER fn) : m_fnRespond(std::move(fn))
    {
        ListenLoopback(m_listen, m_wPort);
        m_thread = std::thread([this] { Run(); });
    }
    // On another loopback address (127.0.0.2, ...) with a given port, for
    // clients that all connect to one port.
    CFakeServer(RESPONDER fn, uint32_t dwAddress, WORD wPort) : m_fnRespond(std::move(fn)), m_wPort(wPort)
    {
        ListenOn(m_listen, dwAddress, m_wPort);
        m_thread = std::thread([this] { Run(); });
    }
    ~CFakeServer()
    {
        m_listen.Shutdown();
        {
            std::lock_guard l(m_mutex);
            m_conn.Shutdown();
        }
        m_thread.join();
    }
    WORD Port() const { return m_wPort; }

    void Push(const std::string& text)
    {
        std::lock_guard l(m_mutex);
        SendFrame(text);
    }
    void Drop()
    {
        std::lock_guard l(m_mutex);
        m_conn.Shutdown();
    }
    // Waits for the n-th command (from 1) and returns it.
    std::string Command(size_t n)
    {
        std::unique_lock l(m_mutex);
        m_cv.wait_for(l, std::chrono::seconds(5), [&] { return m_commands.size() >= n; });
        return m_commands.size() >= n ? m_commands[n - 1] : std::string("<none>");
    }
    bool Connected()
    {
        std::unique_lock l(m_mutex);
        return m_cv.wait_for(l, std::chrono::seconds(5), [&] { return m_conn.m_hSocket != INVALID_SOCKET; });
    }
    // The commands received so far.
    std::vector<std::string> Commands()
    {
        std::lock_guard l(m_mutex);
        return m_commands;
    }
    // Waits up to 5 s for the client to close its connection.
    bool Closed()
    {
        std::unique_lock l(m_mutex);
        return m_cv.wait_for(l, std::chrono::seconds(5), [&] { return m_bClosed; });
    }

private:
    void SendFrame(const std::string& text)
    {
        const uint32_t n = uint32_t(text.size());
        std::string frame {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        m_conn.SendAll((frame + text).data(), int(text.size() + 4), 5);
    }
    void Run()
    {
        SOCKET h = m_listen.Accept();
        if (h == INVALID_SOCKET) return;
        {
            std::lock_guard l(m_mutex);
            m_conn.m_hSocket = h;
        }
        m_cv.notify_all();
        CSockFrameAssembler frames;
        BYTE buf[1024];
        for (;;) {
            int n = m_conn.Recv(buf, sizeof(buf));
            if (n <= 0) break;
            frames.Feed(buf, n, [&](BYTE* p, int len) {
                std::string cmd(reinterpret_cast<char*>(p) + 4, size_t(len - 4));
                delete[] p;
                std::lock_guard l(m_mutex);
                m_commands.push_back(cmd);
                std::string reply = m_fnRespond ? m_fnRespond(cmd) : std::string();
                if (!reply.empty()) SendFrame(reply);
                m_cv.notify_all();
            });
        }
        {
            std::lock_guard l(m_mutex);
            m_bClosed = true;
        }
        m_cv.notify_all();
    }

    RESPONDER m_fnRespond;
    CBlSock m_listen;
    WORD m_wPort = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    CBlSock m_conn;
    std::vector<std::string> m_commands;
    bool m_bClosed = false;
    std::thread m_thread;
};

} // namespace nettest
