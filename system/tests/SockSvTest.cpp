#include "system/net/SockSv.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "system/net/SockCl2.h"
#include "system/tests/NetTestSupport.h"

namespace {

struct CServerSink : CSockSvRcvSub {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> events;
    void Add(std::string s)
    {
        std::lock_guard l(m);
        events.push_back(std::move(s));
        cv.notify_all();
    }
    void OnConnect(const char16_t* pszAddress, CSockSv*, int) override { Add("connect " + CString(pszAddress).ToUtf8()); }
    void OnDisconnect(const char16_t*, CSockSv*, int) override { Add("disconnect"); }
    void OnReceive(const char16_t*, CSockSv* pConn, int, BYTE* p, int n) override
    {
        Add("frame " + std::string(reinterpret_cast<char*>(p) + 4, size_t(n - 4)) + " user " +
            std::to_string(pConn->m_nUserValue));
        delete[] p;
    }
    void OnFrameStalled(const char16_t*, CSockSv*, int, int64_t nFrame) override
    {
        Add("stalled " + std::to_string(nFrame));
    }
    bool WaitCount(size_t n)
    {
        std::unique_lock l(m);
        return cv.wait_for(l, std::chrono::seconds(5), [&] { return events.size() >= n; });
    }
    bool WaitFor(const std::string& strEvent, int nSeconds = 5)
    {
        std::unique_lock l(m);
        return cv.wait_for(l, std::chrono::seconds(nSeconds),
                           [&] { return std::find(events.begin(), events.end(), strEvent) != events.end(); });
    }
    size_t Count(const std::string& strEvent)
    {
        std::lock_guard l(m);
        return size_t(std::count(events.begin(), events.end(), strEvent));
    }
};

std::string SvFrame(const std::string& payload)
{
    const uint32_t n = static_cast<uint32_t>(payload.size());
    return std::string {char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + payload;
}

bool SvConnect(CBlSock& sock, WORD wPort)
{
    const CSockAddr addr(0x7F000001u, wPort);
    return (sock.m_hSocket != INVALID_SOCKET || sock.Create(KW_SOCK_STREAM)) && sock.Connect(&addr);
}

// Whether the server ended the connection within the bound: the peer
// reads its end.
bool SvEndedWithin(CBlSock& sock, int nSeconds)
{
    char b[256];
    for (;;) {
        const int n = sock.RecvWait(b, sizeof(b), nSeconds);
        if (n == 0) return true;
        if (n < 0) return false;
    }
}

} // namespace

TEST(SockSv, ChildrenReportTheirConnectionsAndGoWhenItEnds)
{
    CServerSink sink;
    {
        CSockSv server(&sink, 4, 42);
        WORD wPort = 0;
        ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
        ASSERT_EQ(server.StartAccept(), 1);

        CSockCl2 first;
        ASSERT_EQ(first.Connect(u"127.0.0.1", wPort), 1);
        ASSERT_EQ(first.Send("hi", 2, 5), 6);
        ASSERT_TRUE(sink.WaitCount(2));
        first.Shutdown();
        ASSERT_TRUE(sink.WaitCount(3));
        {
            std::lock_guard l(sink.m);
            EXPECT_EQ(sink.events, (std::vector<std::string> {"connect 127.0.0.1", "frame hi user 42", "disconnect"}));
        }

        // A child still connected when the server goes is closed with it.
        CSockCl2 second;
        ASSERT_EQ(second.Connect(u"127.0.0.1", wPort), 1);
        ASSERT_TRUE(sink.WaitCount(4));
        EXPECT_NE(server.m_pChildTbl->GetFirst(), nullptr);
    }
    std::lock_guard l(sink.m);
    EXPECT_EQ(sink.events.size(), 5u);
    EXPECT_EQ(sink.events.back(), "disconnect");
}

// Past its table the server takes no connection: the peer is closed at
// once and never reported.
TEST(SockSv, APeerPastTheTableIsClosedAtOnce)
{
    CServerSink sink;
    CBlSock first, second;
    {
        CSockSv server(&sink, 1, 0);
        WORD wPort = 0;
        ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
        ASSERT_EQ(server.StartAccept(), 1);
        ASSERT_TRUE(SvConnect(first, wPort));
        ASSERT_TRUE(sink.WaitCount(1));
        ASSERT_TRUE(SvConnect(second, wPort));
        EXPECT_TRUE(SvEndedWithin(second, 5));
        // The first is served still, and ends with the server.
        const std::string hi = SvFrame("hi");
        ASSERT_EQ(first.SendAll(hi.data(), int(hi.size()), 5), int(hi.size()));
        ASSERT_TRUE(sink.WaitFor("frame hi user 0"));
    }
    EXPECT_TRUE(SvEndedWithin(first, 5));
    std::lock_guard l(sink.m);
    EXPECT_EQ(sink.events, (std::vector<std::string> {"connect 127.0.0.1", "frame hi user 0", "disconnect"}));
}

// Out of descriptors the accept fails; the server waits, says so once, and
// takes new peers again once the old ones have gone.
TEST(SockSv, AServerOutOfDescriptorsAcceptsAgainOnceTheyClose)
{
    nettest::CLogCapture log;
    CServerSink sink;
    CSockSv server(&sink, 64, 0);
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
    ASSERT_EQ(server.StartAccept(), 1);
    // The peers' own handles are made while there are plenty.
    constexpr int kPeers = 8, kRoom = 4;
    std::vector<std::unique_ptr<CBlSock>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<CBlSock>());
        ASSERT_TRUE(peers.back()->Create(KW_SOCK_STREAM));
    }
    CBlSock late;
    ASSERT_TRUE(late.Create(KW_SOCK_STREAM));
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    const auto nOpen = rlim_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
    rlimit low = old;
    low.rlim_cur = nOpen + kRoom;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    struct CRestore {
        rlimit lim;
        ~CRestore() { ::setrlimit(RLIMIT_NOFILE, &lim); }
    } restore {old};

    // The server takes what its descriptors allow; the rest wait queued.
    for (auto& p : peers) ASSERT_TRUE(SvConnect(*p, wPort));
    ASSERT_TRUE(log.WaitFor(u"接続を受け付けられないため待機します"));
    EXPECT_LT(sink.Count("connect 127.0.0.1"), size_t(kPeers));
    // Told once however often it tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int nTold = 0;
    for (const auto& l : log.Lines()) nTold += l.message.Find(u"接続を受け付けられない") >= 0 ? 1 : 0;
    EXPECT_EQ(nTold, 1);

    // Once they have gone, a new peer is served.
    peers.clear();
    ASSERT_TRUE(SvConnect(late, wPort));
    const std::string hi = SvFrame("late");
    ASSERT_EQ(late.SendAll(hi.data(), int(hi.size()), 5), int(hi.size()));
    EXPECT_TRUE(sink.WaitFor("frame late user 0", 15));
    EXPECT_TRUE(log.WaitFor(u"接続の受け付けを再開しました"));
}

// A frame that stops half-way, or trickles past the time its size allows,
// ends its connection, as does a peer that sends nothing at all; a frame
// that pauses but comes within its bounds is taken.
TEST(SockSv, StalledTrickledAndIdlePeersAreEnded)
{
    CServerSink sink;
    CSockSv server(&sink, 16, 0);
    constexpr int kStallMs = 2000, kRate = 16 * 1024, kIdleSeconds = 2;
    server.SetStallBound(kStallMs, kRate);
    server.SetIdleBound(kIdleSeconds);
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
    ASSERT_EQ(server.StartAccept(), 1);

    CBlSock idle, stalled, trickled, paused;
    for (CBlSock* p : {&idle, &stalled, &trickled, &paused}) ASSERT_TRUE(SvConnect(*p, wPort));
    const auto t0 = std::chrono::steady_clock::now();
    // Stops ten bytes into a frame of 1000.
    const std::string half = SvFrame(std::string(1000, 's')).substr(0, 14);
    ASSERT_EQ(stalled.SendAll(half.data(), int(half.size()), 5), int(half.size()));
    // Its header, a pause well within the bound, then the rest.
    const std::string whole = SvFrame("paused");
    ASSERT_EQ(paused.SendAll(whole.data(), 4, 5), 4);
    // A frame of 16 KiB may take the stall bound and one second; a byte
    // every 200 ms never stalls but takes far longer.
    const std::string slow = SvFrame(std::string(16 * 1024, 't'));
    std::atomic<bool> bTrickling {true};
    std::thread trickle([&] {
        for (size_t i = 0; i < slow.size() && bTrickling; ++i) {
            if (trickled.SendAll(slow.data() + i, 1, 1) != 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(paused.SendAll(whole.data() + 4, int(whole.size()) - 4, 5), int(whole.size()) - 4);
    EXPECT_TRUE(sink.WaitFor("frame paused user 0"));

    EXPECT_TRUE(SvEndedWithin(stalled, 15));
    EXPECT_TRUE(SvEndedWithin(trickled, 15));
    EXPECT_TRUE(SvEndedWithin(idle, 15));
    bTrickling = false;
    trickle.join();
    // None ended before its bound.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(kStallMs + 1000));
    EXPECT_TRUE(sink.WaitFor("stalled 1004"));
    EXPECT_TRUE(sink.WaitFor("stalled " + std::to_string(slow.size())));
    // The paused peer, idle since its frame, is ended too; the server's
    // count of what they held is back to nothing.
    EXPECT_TRUE(SvEndedWithin(paused, 15));
    EXPECT_EQ(server.GetHeld(), 0);
}
