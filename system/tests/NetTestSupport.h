#pragma once
// Fixtures of the network tests: a log capture, a wait for a posted
// message with a bounded time, and raw loopback peers.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageTarget.h"
#include "system/base/VyrLog.h"
#include "system/net/BlSock.h"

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

// A listening loopback socket on an ephemeral port.
inline bool ListenLoopback(CBlSock& sock, WORD& wPort)
{
    CSockAddr addr(0x7F000001u, 0);
    if (!sock.Create(KW_SOCK_STREAM) || !sock.Bind(&addr) || !sock.Listen()) return false;
    wPort = sock.GetSockName().GetPort();
    return true;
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

} // namespace nettest
