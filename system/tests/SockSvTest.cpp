#include "system/net/SockSv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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
    bool WaitCount(size_t n)
    {
        std::unique_lock l(m);
        return cv.wait_for(l, std::chrono::seconds(5), [&] { return events.size() >= n; });
    }
};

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

// A connection past a full table is closed as it comes, with one word to
// the receiver; the one that ends makes room for the next.
TEST(SockSv, ConnectionPastAFullTableIsClosed)
{
    struct CHeldSink : CServerSink {
        void OnAcceptHeld(int nError) override { Add("held " + std::to_string(nError)); }
    } sink;
    CSockCl2 first, second, third;
    {
        CSockSv server(&sink, 1, 0);
        WORD wPort = 0;
        ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
        ASSERT_EQ(server.StartAccept(), 1);
        ASSERT_EQ(first.Connect(u"127.0.0.1", wPort), 1);
        ASSERT_TRUE(sink.WaitCount(1));
        ASSERT_EQ(second.Connect(u"127.0.0.1", wPort), 1);
        ASSERT_TRUE(sink.WaitCount(2));
        for (int i = 0; i < 500 && second.GetPort() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(second.GetPort(), 0);   // its receive thread saw the end
        first.Shutdown();
        ASSERT_TRUE(sink.WaitCount(3));
        ASSERT_EQ(third.Connect(u"127.0.0.1", wPort), 1);
        ASSERT_TRUE(sink.WaitCount(4));
    }
    std::lock_guard l(sink.m);
    EXPECT_EQ(sink.events,
              (std::vector<std::string> {"connect 127.0.0.1", "held 0", "disconnect", "connect 127.0.0.1", "disconnect"}));
}

namespace {

// True once the server closed the socket (within 5 s).
bool ClosedByServer(CBlSock& sock)
{
    uint8_t b;
    return sock.RecvWait(&b, 1, 5) == 0;
}

// Spins until the frame clock has moved on, so that a connection made or
// heard from next is strictly fresher than those before it.
void NextTick()
{
    const int64_t nNow = KwFrameClockMs();
    while (KwFrameClockMs() <= nNow + 1) std::this_thread::yield();
}

} // namespace

// A connection that finds the table full, or its peer's share of it, takes
// the slot of the connection gone longest without a byte that the receiver
// lets go (of that peer, for its share); one the receiver keeps is never
// ended for it, and with none to let go the newer one is closed as before.
TEST(SockSv, AConnectionPastAFullTableTakesTheSlotOfTheIdlestTheReceiverLetsGo)
{
    struct CRoomSink : CServerSink {
        std::map<int, CSockSv*> byPort;   // guarded by m
        std::set<int> kept;               // client ports; guarded by m
        std::vector<int> ended;           // guarded by m
        void OnConnect(const char16_t* pszAddress, CSockSv* pConn, int nPort) override
        {
            {
                std::lock_guard l(m);
                byPort[nPort] = pConn;
            }
            CServerSink::OnConnect(pszAddress, pConn, nPort);
        }
        bool MayEndForRoom(CSockSv* pConn) override
        {
            std::lock_guard l(m);
            for (int nPort : kept)
                if (byPort[nPort] == pConn) return false;
            return true;
        }
        void OnEndedForRoom(const char16_t*, CSockSv*, int nPort) override
        {
            std::lock_guard l(m);
            ended.push_back(nPort);
            cv.notify_all();
        }
        void OnAcceptHeld(int nError) override { Add("held " + std::to_string(nError)); }
        size_t CountOf(const std::string& strStart) const
        {
            return size_t(std::count_if(events.begin(), events.end(),
                                        [&](const std::string& s) { return s.rfind(strStart, 0) == 0; }));
        }
        // Waits up to 5 s for the condition, checked under the lock.
        bool WaitUntil(const std::function<bool()>& fnDone)
        {
            std::unique_lock l(m);
            return cv.wait_for(l, std::chrono::seconds(5), fnDone);
        }
    } sink;
    constexpr uint32_t kPeerA = 0x7F000001u, kPeerB = 0x7F000002u;
    CSockSv server(&sink, 4, 0);
    server.SetMaxPerPeer(3);
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
    ASSERT_EQ(server.StartAccept(), 1);
    std::map<std::string, std::unique_ptr<CBlSock>> clients;
    const auto port = [&](const std::string& name) { return int(clients[name]->GetSockName().GetPort()); };
    // Oldest first: b1, a1 (kept: a channel's owner), a2, a3 (heard from last).
    for (const auto& [name, from] : {std::pair{"b1", kPeerB}, {"a1", kPeerA}, {"a2", kPeerA}, {"a3", kPeerA}}) {
        NextTick();
        clients[name] = nettest::ConnectFrom(from, wPort);
        ASSERT_TRUE(clients[name]) << name;
        ASSERT_TRUE(sink.WaitUntil([&] { return sink.CountOf("connect") == clients.size(); })) << name;
    }
    {
        std::lock_guard l(sink.m);
        sink.kept.insert(port("a1"));
    }
    NextTick();
    const int32_t frame[2] = {4, 0x31};
    ASSERT_EQ(clients["a3"]->SendAll(frame, 8, 5), 8);
    ASSERT_TRUE(sink.WaitCount(clients.size() + 1));

    const struct {
        const char* pszNew;
        uint32_t dwFrom;
        const char* pszEnded;   // null: the newer one is closed
    } cases[] = {
        // A's share full: its idlest let go, not B's older one.
        {"a4", kPeerA, "a2"},
        // The table full, B's share not: the idlest of all let go.
        {"b2", kPeerB, "b1"},
        // A's share full again: a3, though heard from, is the idlest A lets go.
        {"a5", kPeerA, "a3"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.pszNew);
        NextTick();
        clients[c.pszNew] = nettest::ConnectFrom(c.dwFrom, wPort);
        ASSERT_TRUE(clients[c.pszNew]);
        EXPECT_TRUE(ClosedByServer(*clients[c.pszEnded]));
        ASSERT_TRUE(sink.WaitUntil([&] { return sink.CountOf("connect") == 5 + i && sink.ended.size() == i + 1; }));
        std::lock_guard l(sink.m);
        EXPECT_EQ(sink.ended.back(), port(c.pszEnded));
    }
    // Every connection of A kept: A's next one is closed as it comes, and
    // the ones kept stay.
    {
        std::lock_guard l(sink.m);
        sink.kept = {port("a1"), port("a4"), port("a5"), port("b2")};
    }
    const std::unique_ptr<CBlSock> refused = nettest::ConnectFrom(kPeerA, wPort);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(ClosedByServer(*refused));
    ASSERT_TRUE(sink.WaitUntil([&] { return sink.CountOf("held 0") == 1; }));
    const size_t nFrames = sink.CountOf("frame");
    for (const char* pszName : {"a1", "a4", "a5", "b2"}) ASSERT_EQ(clients[pszName]->SendAll(frame, 8, 5), 8) << pszName;
    EXPECT_TRUE(sink.WaitUntil([&] { return sink.CountOf("frame") == nFrames + 4; }));
    std::lock_guard l(sink.m);
    EXPECT_EQ(sink.ended.size(), std::size(cases));
    EXPECT_EQ(sink.CountOf("connect"), 7u);
}

// Peers that connect past their share and close again at once, from
// several threads: the connections ended for room and those that end by
// themselves race in the table, and every connection is still told once
// and leaves the table once.
TEST(SockSv, ConnectionsEndedForRoomWhileOthersEndAreEachToldOnce)
{
    struct CCountSink : CSockSvRcvSub {
        std::atomic<int> nConnects{0}, nDisconnects{0}, nEnded{0};
        void OnConnect(const char16_t*, CSockSv*, int) override { ++nConnects; }
        void OnDisconnect(const char16_t*, CSockSv*, int) override { ++nDisconnects; }
        void OnReceive(const char16_t*, CSockSv*, int, BYTE* p, int) override { delete[] p; }
        bool MayEndForRoom(CSockSv*) override { return true; }
        void OnEndedForRoom(const char16_t*, CSockSv*, int) override { ++nEnded; }
    } sink;
    {
        CSockSv server(&sink, 6, 0);
        server.SetMaxPerPeer(3);
        // Queued as deep as the peers connect at once: with the default
        // 5 a connect waits out its one-second retry.
        const CSockAddr addr(0x7F000001u, 0);
        ASSERT_TRUE(server.Create(KW_SOCK_STREAM) && server.Bind(&addr) && server.Listen(64));
        const WORD wPort = server.GetSockName().GetPort();
        ASSERT_EQ(server.StartAccept(), 1);
        std::vector<std::thread> peers;
        for (uint32_t t = 0; t < 4; ++t)
            peers.emplace_back([&, t] {
                const int32_t frame[2] = {4, int32_t(t)};
                // Each peer keeps its last four open, past its address's
                // share, so that some are ended for room while others close.
                std::deque<std::unique_ptr<CBlSock>> held;
                for (int i = 0; i < 60; ++i) {
                    std::unique_ptr<CBlSock> p = nettest::ConnectFrom(0x7F000001u + t % 2, wPort);
                    if (p && i % 3 == 0) p->SendAll(frame, 8, 1);
                    if (p) held.push_back(std::move(p));
                    if (held.size() > 4) held.pop_front();
                }
            });
        for (std::thread& t : peers) t.join();
        // Every peer has closed: the table empties as their threads end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server.m_pChildTbl->GetFirst() != nullptr && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(server.m_pChildTbl->GetFirst(), nullptr);
        EXPECT_EQ(server.m_pChildTbl->m_nUsed, 0);
    }
    EXPECT_EQ(sink.nDisconnects.load(), sink.nConnects.load());
    EXPECT_GT(sink.nEnded.load(), 0);
    EXPECT_LE(sink.nEnded.load(), sink.nConnects.load());
}
