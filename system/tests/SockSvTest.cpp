#include "system/net/SockSv.h"

#include <gtest/gtest.h>

#include <condition_variable>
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
