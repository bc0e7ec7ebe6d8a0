#include "board/sock/KwkSock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/tests/FreshProcess.h"
#include "system/tests/NetTestSupport.h"

namespace {

// The real clock for everything but Sleep, which returns at once and is
// recorded: the helper's 20, 100 and 300 ms pauses cost no time. One
// recorder serves the whole program and is never destroyed, because a
// worker ending after its test may still be inside Sleep.
class CSleepRecorder : public IKwClock {
public:
    CSleepRecorder() : m_real(KwClock()) {}
    void GetLocalTime(SYSTEMTIME* pTime) override { m_real.GetLocalTime(pTime); }
    DWORD GetTickCount() override { return m_real.GetTickCount(); }
    uint64_t GetTickCount64() override { return m_real.GetTickCount64(); }
    int64_t QueryPerformanceCounter() override { return m_real.QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return m_real.QueryPerformanceFrequency(); }
    void Sleep(DWORD dwMilliseconds) override
    {
        std::lock_guard lock(m_mutex);
        m_sleeps.push_back(dwMilliseconds);
    }
    void Reset()
    {
        std::lock_guard lock(m_mutex);
        m_sleeps.clear();
    }
    int Count(DWORD dwMilliseconds)
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (DWORD d : m_sleeps) n += d == dwMilliseconds ? 1 : 0;
        return n;
    }

private:
    IKwClock& m_real;
    std::mutex m_mutex;
    std::vector<DWORD> m_sleeps;
};

CSleepRecorder* const g_pRecorder = new CSleepRecorder;

class CCountingClock {
public:
    CCountingClock()
    {
        g_pRecorder->Reset();
        KwSetClock(g_pRecorder);
    }
    ~CCountingClock() { KwSetClock(nullptr); }
    int Count(DWORD dwMilliseconds) { return g_pRecorder->Count(dwMilliseconds); }
};

// What the receivers report through the test hook, in order.
class CRecvEvents {
public:
    CRecvEvents()
    {
        KwkSockSetRecvHook([this](int nCall, int nResult) {
            {
                std::lock_guard lock(m_mutex);
                m_events.push_back({nCall, nResult});
            }
            m_cv.notify_all();
        });
    }
    ~CRecvEvents() { KwkSockSetRecvHook({}); }

    // Waits up to 5 s for the next event and takes it; {-1, -1} when none came.
    std::pair<int, int> Next()
    {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return !m_events.empty(); })) return {-1, -1};
        auto e = m_events.front();
        m_events.pop_front();
        return e;
    }
    // Takes events until a connection ended; its result, -1 when none did.
    int End()
    {
        for (;;) {
            auto e = Next();
            if (e.first == -1) return -1;
            if (e.first == 0) return e.second;
        }
    }
    bool Empty()
    {
        std::lock_guard lock(m_mutex);
        return m_events.empty();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::pair<int, int>> m_events;
};

// Init registers for the whole process, so every scenario that calls it
// runs through InFreshProcess.

std::vector<BYTE> Pattern(size_t n)
{
    std::vector<BYTE> data(n);
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<BYTE>(i * 7 + 1);
    return data;
}

bool PendingConnection(CBlSock& listener)
{
    pollfd fd {static_cast<int>(listener.m_hSocket), POLLIN, 0};
    return ::poll(&fd, 1, 0) == 1;
}

// A raw peer from a chosen local address.
bool ConnectFrom(CBlSock& peer, DWORD dwLocal, WORD wPort)
{
    CSockAddr local(dwLocal, 0);
    CSockAddr remote(0x7F000001u, wPort);
    return peer.Create(KW_SOCK_STREAM) && peer.Bind(&local) && peer.Connect(&remote);
}

int SendRaw(CBlSock& peer, const void* p, int n) { return peer.SendWait(p, n, 5); }

// Handles the target's queued messages without waiting.
void Drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

} // namespace

TEST(KwkSock, DataSendBuildsOneBlock)
{
    CCountingClock clock;
    CBlSock listener;
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(listener, wPort));
    const auto data = Pattern(600);
    const struct { const char* what; const char16_t* host; bool bPort; int nLength; int nResult; int nField; } cases[] = {
        {"300 bytes", u"127.0.0.1", true, 300, 1, 300},
        {"over 508 sends 508", u"localhost", true, 600, 1, 508},
        {"negative length sends nothing", u"127.0.0.1", true, -1, 0, -1},
        {"port 0 sends nothing", u"127.0.0.1", false, 4, 0, -1},
        {"unresolved name sends nothing", u"no-such-host.invalid", true, 4, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwkSock sock;
        EXPECT_EQ(sock.DataSend(c.host, c.bPort ? wPort : 0x10000, c.nLength, data.data(), 0), c.nResult);
        if (c.nField < 0) {
            EXPECT_FALSE(PendingConnection(listener));
            continue;
        }
        CBlSock conn;
        conn.m_hSocket = listener.Accept();
        std::vector<BYTE> got(600, 0xEE);
        ASSERT_EQ(nettest::RecvExactly(conn, got.data(), 600), 512);
        EXPECT_EQ(got[0], 0);
        EXPECT_EQ(got[1], 0);
        EXPECT_EQ(got[2], c.nField >> 8);
        EXPECT_EQ(got[3], c.nField & 0xFF);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + c.nField, got.begin() + 4));
        EXPECT_TRUE(std::all_of(got.begin() + 4 + c.nField, got.begin() + 512, [](BYTE b) { return b == 0; }));
    }
    EXPECT_EQ(CKwkSock().BroadcastSend(wPort, 4, nullptr), 1);
    EXPECT_EQ(CKwkSock::SockServerDgramMain(nullptr), 1);
    EXPECT_FALSE(PendingConnection(listener));
}

TEST(KwkSock, SocketFailureAsksTheOperatorOnce)
{
    InFreshProcess([] {
        struct CHost : IKwMessageBoxHost {
            int Show(const CString& strText, const CString&, UINT nType) override
            {
                texts.push_back(strText);
                CHILD_CHECK(nType == MB_OK);
                return IDOK;
            }
            std::vector<CString> texts;
        } host;
        KwSetMessageBoxHost(&host);
        CCountingClock clock;
        CKwkSock sock;
        // Loads the code-page converter while descriptors are left (and,
        // under the sanitizers, makes their type check of a socket holder
        // need none later).
        CHILD_CHECK(sock.DataSend(u"127.0.0.1", 0, 4, reinterpret_cast<const BYTE*>("ping"), 0) == 0);
        {
            CBlSock warm;
            CHILD_CHECK(warm.Create(KW_SOCK_STREAM));
            KwMessageBox(u"warm");
            host.texts.clear();
        }
        // No descriptor left: the socket cannot be made.
        const int fd = ::dup(0);
        ::close(fd);
        rlimit lim {static_cast<rlim_t>(fd), static_cast<rlim_t>(fd)};
        CHILD_CHECK(::setrlimit(RLIMIT_NOFILE, &lim) == 0);
        CHILD_CHECK(sock.DataSend(u"127.0.0.1", 9, 4, reinterpret_cast<const BYTE*>("ping"), 0) == 0);
        CHILD_CHECK(host.texts.size() == 1 && host.texts[0] == u"SOCKET 初期化失敗");
        KwSetMessageBoxHost(nullptr);
    });
}

TEST(KwkSock, AsyncSendRetriesFiveTimesThenTellsTheDebugger)
{
    CCountingClock clock;
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> lines;
    KwSetDebugOutputSink([&](const std::string& strLine) {
        std::lock_guard lock(mutex);
        lines.push_back(strLine);
        cv.notify_all();
    });
    // Bound but not listening: every connect is refused.
    CBlSock refuser;
    CSockAddr local(0x7F000001u, 0);
    ASSERT_TRUE(refuser.Create(KW_SOCK_STREAM) && refuser.Bind(&local));
    const WORD wPort = refuser.GetSockName().GetPort();
    {
        CKwkSock sock;
        EXPECT_EQ(sock.DataSend(u"127.0.0.1", wPort, 4, reinterpret_cast<const BYTE*>("ping"), 1), 1);
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return !lines.empty(); }));
    }
    KwSetDebugOutputSink({});
    EXPECT_EQ(lines, std::vector<std::string> {"SockSendStream Connect ERROR5\r\n"});
    EXPECT_EQ(clock.Count(100), 5);
}

TEST(KwkSock, AsyncSendDeliversTheBlock)
{
    CCountingClock clock;
    CBlSock listener;
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(listener, wPort));
    const auto data = Pattern(20);
    {
        CKwkSock sock;
        ASSERT_EQ(sock.DataSend(u"127.0.0.1", wPort, 20, data.data(), 1), 1);
    }
    CBlSock conn;
    conn.m_hSocket = listener.Accept();
    std::vector<BYTE> got(512);
    ASSERT_EQ(nettest::RecvExactly(conn, got.data(), 512), 512);
    EXPECT_EQ(got[3], 20);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin() + 4));
    EXPECT_EQ(clock.Count(100), 0);
}

TEST(KwkSock, ServerPostsTheBlockToTheWindow)
{
    InFreshProcess([] {
        CCountingClock clock;
        nettest::CTarget target;
        CRecvEvents events;
        const WORD wPort = nettest::FreePort();
        CKwkSock server;
        CHILD_CHECK(server.Init(wPort, WM_APP + 7, target.m_hWnd) == 1);
        const auto data = Pattern(300);
        CKwkSock sender;
        CHILD_CHECK(sender.DataSend(u"127.0.0.1", wPort, 300, data.data(), 0) == 1);
        CHILD_CHECK(events.End() == 1);
        CHILD_CHECK(target.Pump(5000));
        CHILD_CHECK(target.m_msgs.size() == 1);
        if (target.m_msgs.size() != 1) return;
        const MSG& msg = target.m_msgs[0];
        CHILD_CHECK(msg.message == WM_APP + 7);
        CHILD_CHECK(msg.wParam != 0);
        const BYTE* p = reinterpret_cast<const BYTE*>(msg.lParam);
        uint32_t nLength;
        std::memcpy(&nLength, p + 32, 4);
        CHILD_CHECK(nLength == 300);
        CHILD_CHECK(CString(reinterpret_cast<const char16_t*>(p)) == u"127.0.0.1");
        CHILD_CHECK(std::memcmp(p + 36, data.data(), 300) == 0);
        CHILD_CHECK(std::all_of(p + 36 + 300, p + 544, [](BYTE b) { return b == 0; }));
        KwkSock2FreeRecvBlock(msg.lParam);
        CHILD_CHECK(clock.Count(20) == 1);
    });
}

TEST(KwkSock, ReceiverTakesOneWholeBlockInAtMostThreeReceives)
{
    InFreshProcess([] {
        CCountingClock clock;
        nettest::CTarget target;
        CRecvEvents events;
        const WORD wPort = nettest::FreePort();
        CKwkSock server;
        CHILD_CHECK(server.Init(wPort, WM_APP + 1, target.m_hWnd) == 1);
        KWKSOCK_BLOCK block;
        const auto data = Pattern(508);
        KwkSockBlockSet(block, data.data(), 400);
        std::vector<BYTE> wire(1024, 0x5A);
        std::memcpy(wire.data(), &block, sizeof(block));

        const struct { const char* what; std::vector<int> pieces; bool bClose; int bPosted; } cases[] = {
            {"100 bytes then close", {100}, true, 0},
            {"three pieces", {200, 200, 112}, false, 1},
            {"four pieces", {100, 100, 100, 212}, false, 0},
            {"1024 bytes", {1024}, false, 1},
        };
        for (const auto& c : cases) {
            std::fprintf(stderr, "case: %s\n", c.what);
            target.m_msgs.clear();
            CBlSock peer;
            CHILD_CHECK(ConnectFrom(peer, 0x7F000001u, wPort));
            int nAt = 0;
            for (size_t i = 0; i < c.pieces.size(); ++i) {
                // The next piece only after the receiver's last receive
                // returned, so the pieces cannot merge.
                if (i > 0) CHILD_CHECK(events.Next().first == static_cast<int>(i));
                if (i < 3) CHILD_CHECK(SendRaw(peer, wire.data() + nAt, c.pieces[i]) == c.pieces[i]);
                else SendRaw(peer, wire.data() + nAt, c.pieces[i]);
                nAt += c.pieces[i];
            }
            const WORD wPeerPort = peer.GetSockName().GetPort();
            if (c.bClose) peer.Close();
            CHILD_CHECK(events.End() == c.bPosted);
            Drain();
            CHILD_CHECK(target.m_msgs.size() == static_cast<size_t>(c.bPosted));
            if (target.m_msgs.size() == 1) {
                const MSG& msg = target.m_msgs[0];
                CHILD_CHECK(msg.wParam == wPeerPort);
                const auto* pBlock = reinterpret_cast<const KWKSOCK2_RECV_BLOCK*>(msg.lParam);
                CHILD_CHECK(pBlock->nLength == 400);
                CHILD_CHECK(std::memcmp(pBlock->byData, block.byData, sizeof(block.byData)) == 0);
                KwkSock2FreeRecvBlock(msg.lParam);
            }
        }
    });
}

TEST(KwkSock, RegistrationIsTakenOnceForTheProcess)
{
    // A failed first Init (its port taken) still registers.
    InFreshProcess([] {
        CCountingClock clock;
        nettest::CTarget target;
        CBlSock taken;
        WORD wTaken = 0;
        CHILD_CHECK(nettest::ListenLoopback(taken, wTaken));
        CKwkSock sock;
        CHILD_CHECK(sock.Init(wTaken, WM_APP, nullptr) == 0);
        CHILD_CHECK(sock.Init(wTaken, WM_APP, target.m_hWnd) == 0);
        CHILD_CHECK(sock.Init(nettest::FreePort(), WM_APP, target.m_hWnd) == 0);
        CHILD_CHECK(CKwkSock().Init(nettest::FreePort(), WM_APP, target.m_hWnd) == 0);
    });
    // Concurrent first Inits on different ports: the registration alone
    // decides, and exactly one wins; a later one loses also after the
    // winner closed.
    InFreshProcess([] {
        CCountingClock clock;
        nettest::CTarget target;
        constexpr int kThreads = 8;
        const auto ports = nettest::FreePorts(kThreads);
        std::vector<std::unique_ptr<CKwkSock>> socks;
        for (int i = 0; i < kThreads; ++i) socks.push_back(std::make_unique<CKwkSock>());
        std::vector<int> results(kThreads, -1);
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                results[i] = socks[i]->Init(ports[i], WM_APP, target.m_hWnd);
            });
        for (auto& t : threads) t.join();
        int nWon = 0;
        for (int r : results) nWon += r;
        CHILD_CHECK(nWon == 1);
        for (auto& p : socks) p->ServerClose();
        CHILD_CHECK(CKwkSock().Init(nettest::FreePort(), WM_APP, target.m_hWnd) == 0);
        socks.clear();
        KwkSockUnload();
        CHILD_CHECK(KwkSockLiveWorkers() == 0);
    });
}

TEST(KwkSock, PeersOutsideTheFilterAreDroppedAndLoggedOnce)
{
    EXPECT_TRUE(CKwkSock::IsLoopbackPeer(0x7F000002u));
    EXPECT_FALSE(CKwkSock::IsLoopbackPeer(0x0A000001u));
    EXPECT_FALSE(CKwkSock::IsLoopbackPeer(0xC0A80101u));
    InFreshProcess([] {
        CCountingClock clock;
        nettest::CLogCapture log;
        nettest::CTarget target;
        CRecvEvents events;
        const WORD wPort = nettest::FreePort();
        CKwkSock server;
        CHILD_CHECK(server.Init(wPort, WM_APP, target.m_hWnd) == 1);
        KWKSOCK_BLOCK block;
        KwkSockBlockSet(block, "hi", 2);
        auto sendFrom = [&](DWORD dwLocal) {
            CBlSock peer;
            CHILD_CHECK(ConnectFrom(peer, dwLocal, wPort));
            SendRaw(peer, &block, sizeof(block));
            return events.End();
        };
        // Without a filter any loopback peer is taken.
        CHILD_CHECK(sendFrom(0x7F000002u) == 1);
        server.SetPeerFilter([](DWORD dwPeer) { return dwPeer == 0x7F000001u; });
        CHILD_CHECK(sendFrom(0x7F000002u) == 0);
        CHILD_CHECK(sendFrom(0x7F000002u) == 0);
        CHILD_CHECK(sendFrom(0x7F000001u) == 1);
        Drain();
        CHILD_CHECK(target.m_msgs.size() == 2);
        for (const MSG& msg : target.m_msgs) KwkSock2FreeRecvBlock(msg.lParam);
        std::vector<nettest::CLine> lines;
        for (const auto& l : log.Lines())
            if (l.source == u"CKwkSock") lines.push_back(l);
        CHILD_CHECK(lines.size() == 1);
        if (lines.size() == 1) {
            CHILD_CHECK(lines[0].level == 1 && lines[0].source == u"CKwkSock");
            CHILD_CHECK(lines[0].message.Find(u"[127.0.0.2]") >= 0);
        }
    });
}

TEST(KwkSock, DestroyingTheServerLeavesReceiversToTheUnloadHook)
{
    InFreshProcess([] {
        CCountingClock clock;
        nettest::CTarget target;
        CRecvEvents events;
        const WORD wPort = nettest::FreePort();
        auto pServer = std::make_unique<CKwkSock>();
        CHILD_CHECK(pServer->Init(wPort, WM_APP, target.m_hWnd) == 1);
        CBlSock peer;
        CHILD_CHECK(ConnectFrom(peer, 0x7F000001u, wPort));
        std::vector<BYTE> half(256, 1);
        CHILD_CHECK(SendRaw(peer, half.data(), 256) == 256);
        CHILD_CHECK(events.Next() == std::make_pair(1, 256));
        pServer.reset();
        // The receiver still waits for the rest of its block.
        CHILD_CHECK(events.Empty());
        KwkSockUnload();
        CHILD_CHECK(KwkSockLiveWorkers() == 0);
        CHILD_CHECK(events.End() == 0);
        Drain();
        CHILD_CHECK(target.m_msgs.empty());
    });
}
