#include "system/net/SockSv.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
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

TEST(SockSv, ChildBeyondAFullTableIsClosedWithTheServer)
{
    CServerSink sink;
    CSockCl2 first, second;
    {
        CSockSv server(&sink, 1, 0);
        WORD wPort = 0;
        ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
        ASSERT_EQ(server.StartAccept(), 1);
        ASSERT_EQ(first.Connect(u"127.0.0.1", wPort), 1);
        ASSERT_TRUE(sink.WaitCount(1));
        ASSERT_EQ(second.Connect(u"127.0.0.1", wPort), 1);
        ASSERT_TRUE(sink.WaitCount(2));
        // Both peers stay connected: the server's going must end both.
    }
    std::lock_guard l(sink.m);
    EXPECT_EQ(sink.events, (std::vector<std::string> {"connect 127.0.0.1", "connect 127.0.0.1", "disconnect",
                                                      "disconnect"}));
}
