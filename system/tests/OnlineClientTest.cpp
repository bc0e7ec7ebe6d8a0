#include "system/net/OnlineClient.h"

#include <gtest/gtest.h>

#include <map>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "system/net/KwOnlineCtrl.h"
#include "system/net/SockFrame.h"
#include "system/tests/NetTestSupport.h"

namespace {

using nettest::CFakeServer;

// Each look at the tick count moves it 10 s on, so a 30-s wait ends at
// once.
class CFastClock final : public IKwClock {
public:
    CFastClock() { KwSetClock(this); }
    ~CFastClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME {2024, 1, 0, 1, 0, 0, 0, 0}; }
    DWORD GetTickCount() override { return m_dwTicks += 10000; }
    int64_t QueryPerformanceCounter() override { return m_dwTicks; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD) override {}
    std::atomic<DWORD> m_dwTicks {0};
};

std::string CodeOf(const std::string& cmd) { return cmd.substr(0, cmd.find(' ')); }

} // namespace

TEST(OnlineClient, CommandTextsOfBothFamilies)
{
    CFakeServer server([](const std::string& cmd) { return CodeOf(cmd) + " 0"; });
    COnlineClient client;
    ASSERT_EQ(client.Connect(u"127.0.0.1", server.Port()), 1);
    EXPECT_EQ(client.Connect(u"127.0.0.1", server.Port()), 0);

    EXPECT_EQ(client.ChannelConnect(0, 1), 0);
    EXPECT_EQ(server.Command(1), "1001 1 L0 L1");
    EXPECT_EQ(client.CaptureEnd(2), 0);
    EXPECT_EQ(server.Command(2), "6203 2 ");
    EXPECT_EQ(client.OATake(2, 5), 0); // posted in mode 2: flag 1, no wait
    EXPECT_EQ(server.Command(3), "6215 1 L5");
    EXPECT_EQ(client.WaitReplyDefault(), 0);
    EXPECT_EQ(client.OAClear(0), 0);
    EXPECT_EQ(server.Command(4), "6217 0 ");
    EXPECT_EQ(client.AddItemDownload(1, u"映像 1"), 0);
    EXPECT_EQ(server.Command(5), "7007 1 \x1B" + std::string("映像 1") + "\x1B");

    BYTE event[512];
    for (int i = 0; i < 512; ++i) event[i] = BYTE(i);
    EXPECT_EQ(client.DirectPlay(1, 3, event, u"a"), 0);
    std::string hex;
    char sz[3];
    for (int i = 0; i < 512; ++i) std::snprintf(sz, sizeof(sz), "%02X", i & 0xFF), hex += sz;
    EXPECT_EQ(server.Command(6), "7106 1 L3 \x1C" + hex + "\x1C \x1B" "a\x1B");
    EXPECT_EQ(client.Command(1, 1, 2, 3, "\x0A\xFF", 2), 0);
    EXPECT_EQ(server.Command(7), "7116 1 L1 L2 L3 \x1C" "0AFF\x1C");

    // A string that would end its token early is refused unsent.
    EXPECT_EQ(client.AddItemDownload(1, u"a\x1BL9"), -2);
    EXPECT_EQ(client.CaptureImage(1, u"b\x1C", *std::make_unique<CString>()), -2);
    EXPECT_EQ(client.NextLoad(1, nullptr, u"x"), -2);
    EXPECT_EQ(client.OutClear(1), 0);
    EXPECT_EQ(server.Command(8), "6220 1 ");
}

TEST(OnlineClient, ReplyParsing)
{
    std::string reply;
    CFakeServer server([&](const std::string&) { return reply; });
    COnlineClient client;
    ASSERT_EQ(client.Connect(u"127.0.0.1", server.Port()), 1);

    const struct { const char* what; std::string text; int result; std::vector<int32_t> longs; } cases[] = {
        {"result and a long", "6221 0 L1", 0, {1}},
        {"no result", "6221", -4, {}},
        {"server failure", "6221 7", 7, {}},
        {"unknown type ends parsing", "6221 0 L5 Q1 L6", 0, {5}},
        {"tab and line-feed separators", "6221\t0\nL-3  L4", 0, {-3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply = c.text;
        int nValue = 99;
        EXPECT_EQ(client.OutCheckPlay(1, nValue), c.result);
        if (!c.longs.empty()) {
            EXPECT_EQ(client.GetLongValues(), c.longs);
            EXPECT_EQ(nValue, c.longs[0]);
        }
    }

    reply = "6221 0 X1f F2.5 \x1B" "a b\x1B \x1C" "0aFF\x1C \x1C" "ABC\x1C \x1C\x1C \x1B\x1B";
    int nValue = 0;
    ASSERT_EQ(client.OutCheckPlay(1, nValue), 0);
    EXPECT_EQ(client.GetDwordValues(), std::vector<DWORD> {0x1F});
    EXPECT_EQ(client.GetDoubleValues(), std::vector<double> {2.5});
    const std::vector<CString> strings {CString(u"a b"), CString(u"")};
    EXPECT_EQ(client.GetStringValues(), strings);
    const std::vector<std::vector<BYTE>> blocks {{0x0A, 0xFF}, {0xAB, 0xC0}, {}};
    EXPECT_EQ(client.GetBlockValues(), blocks);
    EXPECT_TRUE(client.GetLongValues().empty());

    // The reply stays signalled until the next command.
    EXPECT_EQ(client.WaitReplyDefault(), 0);
}

TEST(OnlineClient, NoticesFillTheStatusSlots)
{
    CFakeServer server([](const std::string& cmd) { return CodeOf(cmd) + " 0"; });
    COnlineClient client;
    ASSERT_EQ(client.Connect(u"127.0.0.1", server.Port()), 1);
    ASSERT_TRUE(server.Connected());
    EXPECT_EQ(client.GetStatusSlot(1), 0);
    EXPECT_EQ(client.GetNextStatus(), -1);
    for (const char* psz : {"9001 0", "9006 3", "9007 4\n", "9008 5", "9000 8", "9010 6"}) server.Push(psz);
    // The reply follows the notices on the same stream, so they are in
    // once it is.
    ASSERT_EQ(client.CaptureEnd(1), 0);
    EXPECT_EQ(client.GetStatusSlot(1), 1);
    EXPECT_EQ(client.GetNextStatus(), 3);
    EXPECT_EQ(client.GetOAStatus(), 4);
    EXPECT_EQ(client.GetOutStatus(), 5);
    EXPECT_EQ(client.GetStatusSlot(10), 6);
    // Connecting a channel forgets the notices 9001 to 9005 only.
    ASSERT_EQ(client.ChannelConnect(0, 1), 0);
    EXPECT_EQ(client.GetStatusSlot(1), 0);
    EXPECT_EQ(client.GetNextStatus(), 3);
}

TEST(OnlineClient, UnansweredCommandTimesOut)
{
    CFakeServer server([](const std::string&) { return std::string("9999 0"); });
    CFastClock clock;
    COnlineClient client;
    ASSERT_EQ(client.Connect(u"127.0.0.1", server.Port()), 1);
    EXPECT_EQ(client.CaptureEnd(1), -2);
    EXPECT_EQ(server.Command(1), "6203 1 ");
}

TEST(OnlineClient, DroppedConnectionIsReportedAndRefusesCommands)
{
    nettest::CTarget mainWnd;
    COnlineClient::SetMainWnd(mainWnd.m_hWnd);
    CFakeServer server(nullptr);
    COnlineClient client;
    ASSERT_EQ(client.Connect(u"127.0.0.1", server.Port()), 1);
    ASSERT_TRUE(server.Connected());
    server.Drop();
    ASSERT_TRUE(mainWnd.Pump());
    EXPECT_EQ(mainWnd.m_msgs[0].message, RegisterWindowMessage(u"OVRIN FARROW Message Online Client Disconnect"));
    EXPECT_EQ(client.CaptureEnd(1), -1);
    EXPECT_EQ(client.IsConnected(), 0);
    EXPECT_EQ(client.Connect(u"127.0.0.1", nettest::FreePort()), 0);

    // An owner's own Disconnect posts nothing.
    mainWnd.m_msgs.clear();
    CFakeServer second(nullptr);
    COnlineClient other;
    ASSERT_EQ(other.Connect(u"127.0.0.1", second.Port()), 1);
    other.Disconnect();
    EXPECT_FALSE(mainWnd.Pump(50));
    COnlineClient::SetMainWnd(nullptr);
}

// A dropped connection is let go once, whichever threads ask about it or
// send at once: each sees it gone, none deletes it a second time or sends
// through it after it went.
TEST(OnlineClient, DroppedConnectionIsLetGoOnceWhateverThreadsAsk)
{
    nettest::CTarget mainWnd;
    COnlineClient::SetMainWnd(mainWnd.m_hWnd);
    for (int nRound = 0; nRound < 20; ++nRound) {
        CFakeServer server(nullptr);
        COnlineClient client;
        ASSERT_EQ(client.Connect(u"127.0.0.1", server.Port()), 1);
        ASSERT_TRUE(server.Connected());
        mainWnd.m_msgs.clear();
        server.Drop();
        ASSERT_TRUE(mainWnd.Pump());   // the receive thread has seen the drop
        constexpr int kThreads = 8;
        std::latch start(kThreads);
        std::atomic<int> nWrong {0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                const int n = i % 2 ? client.IsConnected() : client.CaptureEnd(1);
                if (n != (i % 2 ? 0 : -1)) ++nWrong;
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(nWrong.load(), 0);
    }
    COnlineClient::SetMainWnd(nullptr);
}

TEST(KwOnlineCtrl, OutputInfoAndListCheckTheAnnouncedCount)
{
    std::map<std::string, std::string> replies;
    CFakeServer server([&](const std::string& cmd) {
        auto it = replies.find(CodeOf(cmd));
        return it == replies.end() ? CodeOf(cmd) + " 0" : it->second;
    });
    CKwOnlineCtrl ctrl;
    ASSERT_EQ(ctrl.Connect(u"127.0.0.1", server.Port()), 1);

    const struct { const char* what; std::string reply; int64_t result; int count; size_t entries; } info[] = {
        {"whole", "1103 0 L2 L1 L2 L3 L4 L5 L6", 0, 2, 2},
        {"short", "1103 0 L2 L1 L2 L3 L4", -3, 2, 1},
        {"no long", "1103 0", -3, 0, 0},
        {"server failure", "1103 5", 5, 77, 0},
    };
    for (const auto& c : info) {
        SCOPED_TRACE(c.what);
        replies["1103"] = c.reply;
        int nCount = 77;
        CUIntArray a, b, cc;
        EXPECT_EQ(ctrl.CommonEnvGetOutputInfo(nCount, a, b, cc), c.result);
        EXPECT_EQ(nCount, c.count);
        EXPECT_EQ(a.size(), c.entries);
        EXPECT_EQ(cc.size(), c.entries);
    }
    EXPECT_EQ(ctrl.CommonEnvGetOutputInfo(*std::make_unique<int>(), *std::make_unique<CUIntArray>(),
                                          *std::make_unique<CUIntArray>(), *std::make_unique<CUIntArray>()), 5);

    const struct { const char* what; std::string reply; int64_t result; size_t entries; } list[] = {
        {"whole", "1110 0 L2 L1 L2 L3 L4 L5 L6 \x1B" "A\x1B \x1B" "B\x1B", 0, 2},
        {"a name missing", "1110 0 L2 L1 L2 L3 L4 L5 L6 \x1B" "A\x1B", -3, 1},
        {"longs missing", "1110 0 L2 L1 L2 L3 \x1B" "A\x1B \x1B" "B\x1B", -3, 1},
        {"no long", "1110 0", -3, 0},
    };
    for (const auto& c : list) {
        SCOPED_TRACE(c.what);
        replies["1110"] = c.reply;
        CStringArray names;
        CUIntArray a, b, cc;
        EXPECT_EQ(ctrl.CommonEnvGetOutputList(names, a, b, cc), c.result);
        EXPECT_EQ(names.size(), c.entries);
        EXPECT_EQ(b.size(), c.entries);
    }
}

TEST(KwOnlineCtrl, CommandTextsAndOutValues)
{
    std::map<std::string, std::string> replies {{"1004", "1004 0 L1"}, {"1108", "1108 0 \x1Bvalue\x1B"}};
    CFakeServer server([&](const std::string& cmd) {
        if (cmd.rfind("1102", 0) == 0 || cmd.rfind("1104", 0) == 0) return std::string();
        auto it = replies.find(CodeOf(cmd));
        return it == replies.end() ? CodeOf(cmd) + " 0" : it->second;
    });
    CKwOnlineCtrl ctrl;
    int nConnected = 5;
    EXPECT_EQ(ctrl.CommonChannelIsConnected(nConnected), -1);
    EXPECT_EQ(nConnected, 5);
    ASSERT_EQ(ctrl.Connect(u"127.0.0.1", server.Port()), 1);

    EXPECT_EQ(ctrl.CommonChannelDisconnect(), 0);
    EXPECT_EQ(server.Command(1), "1002 1");
    EXPECT_EQ(ctrl.CommonChannelIsConnected(nConnected), 0);
    EXPECT_EQ(nConnected, 1);
    EXPECT_EQ(ctrl.CommonEnvReleaseOutput(4), 0); // answered by nobody
    EXPECT_EQ(server.Command(3), "1102 0 L4");
    EXPECT_EQ(ctrl.CommonEnvExeShutdown(1), 0);
    EXPECT_EQ(server.Command(4), "1104 0 L1");
    CString strValue;
    EXPECT_EQ(ctrl.CommonEnvGetParam(2, strValue), 0);
    EXPECT_EQ(strValue, u"value");
    EXPECT_EQ(ctrl.CommonChannelSetParam(1, 2, u"x"), 0);
    EXPECT_EQ(server.Command(6), "1006 1 L1 L2 \x1Bx\x1B");
}
