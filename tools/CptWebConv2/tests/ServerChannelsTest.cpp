/*
 * Feeds whole packets to CCptWebConv2Channels through test connections and checks the reply codes,
 * the journal lines and the state of the engines. A connection first takes a channel with code 0;
 * its later packets for that channel run on the channel's own thread, in order. Results therefore
 * arrive asynchronously, and the tests wait for a reply, a latch or a journal line before they
 * look at anything a handler wrote. The fixture's handlers record their calls under a mutex, while
 * tests that need to block, delay or write files build a server with handlers of their own.
 * Handlers are registered before Start.
 */
#include "tools/CptWebConv2/ServerChannels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <condition_variable>
#include <future>
#include <latch>
#include <mutex>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/File.h"
#include "platform/FolderSwitch.h"
#include "tools/CptWebConv2/tests/ServerTestSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace cptwebconv2test;

// Holds a running server with recording handlers for codes 9, 19 and 24. The server is built on
// the journal, so m_journal is declared first and destroyed last.
class ServerChannels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_journal.SetWindowReady(true);
        m_server = std::make_unique<CCptWebConv2Channels>(m_journal, CCptWebConv2Settings());
        for (int code : {9, 19, 24}) {
            m_server->RegisterHandler(code, [this, code](CCommandContext& c) {
                // Handlers run on the channels' threads, so two channels could append at the same
                // moment; the tests take the same lock, or stop the server, before reading
                // m_calls.
                std::lock_guard lock(m_mutex);
                m_calls.push_back({code, c.nChannel, c.packet.structure, c.packet.nCount});
                return 0;
            });
        }
        ASSERT_TRUE(m_server->Start().empty());
    }
    // Members are destroyed in reverse order, m_calls and m_mutex before m_server. Stopping here
    // makes sure no handler still uses them by then.
    void TearDown() override { m_server->Stop(); }

    // Sends and waits for the reply; a no-reply packet is followed by a
    // draw-file information request, whose reply shows the first was done.
    int Send(const std::shared_ptr<CTestConnection>& c, std::vector<uint8_t> p, bool bReply = true)
    {
        // Read before the packet is moved away. The channel number sits at byte 4, so a packet of
        // fewer than 8 bytes has none and counts as channel 0.
        const int nChannel = p.size() >= 8 ? ReadIntField(p, 4) : 0;
        m_server->Receive(c, std::move(p));
        if (bReply) return c->WaitReply();
        const size_t nBefore = c->ReplyCount();
        m_server->Receive(c, Packet(nChannel, 22, std::vector<uint8_t>(1044)));
        EXPECT_EQ(c->WaitReply(), 0);
        // Exactly one reply more, the one to the request: had the first packet been answered as
        // well, there would be two. The -1 returned then stands for "no reply".
        EXPECT_EQ(c->ReplyCount(), nBefore + 1);
        return -1;
    }
    bool Journalled(const std::string& text)
    {
        m_journal.Drain(m_lines, 1 << 30);
        // Looks for a part of a line, so whatever else the line holds does not matter. A short
        // text can also match a longer line.
        for (const std::string& l : m_lines.lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // One handler call as it arrived: the structure after any extension of an older form, and the
    // entry count taken from it.
    struct SCall {
        int code, channel;
        std::vector<uint8_t> st;
        int64_t n;
    };
    CCptWebConv2Journal m_journal;
    std::unique_ptr<CCptWebConv2Channels> m_server;
    std::mutex m_mutex;
    std::vector<SCall> m_calls;
    CLines m_lines;
};

TEST_F(ServerChannels, PacketChecksAndReplies)
{
    auto c = std::make_shared<CTestConnection>("127.0.0.1");
    ASSERT_EQ(Send(c, Packet(1, 0, Ints({0, 0}))), 0);
    std::vector<uint8_t> st24(1582);
    // The count of code 24 is at byte 534. With n = 2 the structure has to be 1582 bytes long, so
    // the same bytes less one, or the same size with a huge n, must be refused.
    PutInt(st24, 534, 2);
    std::vector<uint8_t> huge24(1582);
    PutInt(huge24, 534, 0x7FFFFFFF);
    // Rows with reply -1 are commands that send no answer, so the journal line is the sole sign of
    // their result. The sizes in the lines include the 12-byte header: 1044 + 12 = 1056.
    const struct {
        const char* what;
        std::vector<uint8_t> packet;
        int reply;   // -1: none
        const char* line;
    } cases[] = {
        {"11 bytes", std::vector<uint8_t>{7, 0, 0, 0, 1, 0, 0, 0, 22, 0, 0}, 1001, "無効なパケット ( size=11byte )"},
        {"length one more than sent", Packet(1, 22, std::vector<uint8_t>(1044), 1), 1001, "size=1056byte"},
        {"channel 0", Packet(0, 22, std::vector<uint8_t>(1044)), 1002, "無効なチャンネル ( ch=0 )"},
        {"channel 11", Packet(11, 22, std::vector<uint8_t>(1044)), 1002, "無効なチャンネル ( ch=11 )"},
        {"code 1", Packet(1, 1, {}), 1003, "無効なコマンド ( cmd=1 )"},
        {"code 52", Packet(1, 52, {}), 1003, "無効なコマンド ( cmd=52 )"},
        {"connect of 12 bytes", Packet(1, 0, std::vector<uint8_t>(12)), 1004, "無効な構造体サイズ ( cmd=0 )"},
        {"code 12 without a handler", Packet(1, 12, std::vector<uint8_t>(526)), -1, "結果 [ch=1][cmd=12][1003]"},
        {"24 with n = 2", Packet(1, 24, st24), -1, "結果 [ch=1][cmd=24][0]"},
        {"24 one byte short", Packet(1, 24, std::vector<uint8_t>(st24.begin(), st24.end() - 1)), -1,
         "結果 [ch=1][cmd=24][1004]"},
        {"24 with a crafted n", Packet(1, 24, huge24), -1, "無効な構造体サイズ ( cmd=24 )"},
        {"9 in its older form", Packet(1, 9, std::vector<uint8_t>(530, 0x11)), 0, "結果送信 [ch=1][cmd=9][0]"},
        {"19 in its older form", Packet(1, 19, std::vector<uint8_t>(1044, 0x11)), -1, "結果 [ch=1][cmd=19][0]"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Send(c, k.packet, k.reply != -1), k.reply);
        EXPECT_TRUE(Journalled(k.line));
    }
    std::lock_guard lock(m_mutex);
    // Of the thirteen rows three reach a handler: 24 with n = 2 and the two older forms. A packet
    // refused by a check is not passed on.
    ASSERT_EQ(m_calls.size(), 3u);
    EXPECT_EQ(m_calls[0].code, 24);
    EXPECT_EQ(m_calls[0].n, 2);
    // The older form of code 9 has 530 bytes and is extended by a -1 at byte 530, while the bytes
    // that were sent (0x11) stay as they are. Code 19 grows from 1044 bytes by a 0 and a -1.
    EXPECT_EQ(ReadIntField(m_calls[1].st, 530), -1);
    EXPECT_EQ(ReadIntField(m_calls[1].st, 526), 0x11111111);
    EXPECT_EQ(ReadIntField(m_calls[2].st, 1044), 0);
    EXPECT_EQ(ReadIntField(m_calls[2].st, 1048), -1);
}

TEST_F(ServerChannels, OwnersOfAChannel)
{
    auto a = std::make_shared<CTestConnection>("127.0.0.1");
    auto b = std::make_shared<CTestConnection>("127.0.0.2");
    CCptDrawCommand& engine = m_server->Engine(3);
    auto layers = [&] { return engine.GetLayerCtrl()->GetLayerCount(); };

    // The first number of a connect forces the channel away from its owner, the second keeps the
    // caption that is open.
    EXPECT_EQ(Send(a, Packet(3, 0, Ints({0, 0}))), 0);
    // Checked before the next connect, because this text is also the beginning of the "接続済" line
    // expected there.
    EXPECT_TRUE(Journalled("チャンネル[3]に接続"));
    // An extra layer serves as a marker: a connect that keeps the caption leaves it in place, one
    // that starts a new caption drops it.
    engine.GetLayerCtrl()->AddLayer(u"");
    const int nWith = layers();
    EXPECT_EQ(Send(a, Packet(3, 0, Ints({0, 1}))), 0);   // keep
    EXPECT_TRUE(Journalled("チャンネル[3]に接続済"));
    EXPECT_EQ(layers(), nWith);
    EXPECT_EQ(Send(a, Packet(3, 0, Ints({0, 0}))), 0);   // a new caption
    EXPECT_LT(layers(), nWith);

    EXPECT_EQ(Send(b, Packet(3, 0, Ints({0, 0}))), 1);
    EXPECT_TRUE(Journalled("チャンネル[3]が使用中"));
    EXPECT_EQ(m_server->GetOwner(3), a.get());
    // 1002 is also the answer to a valid channel number when the sender does not own the channel.
    // After the forced connect the same refusal meets the former owner.
    EXPECT_EQ(Send(b, Packet(3, 9, std::vector<uint8_t>(534))), 1002);   // not the owner
    EXPECT_TRUE(Journalled("[ 127.0.0.2 ]"));
    EXPECT_EQ(Send(b, Packet(3, 0, Ints({1, 0}))), 0);   // forced
    EXPECT_TRUE(Journalled("チャンネル[3]に強制接続"));
    EXPECT_TRUE(Journalled("チャンネル[3]を[ 127.0.0.1 ]から[ 127.0.0.2 ]へ"));
    EXPECT_EQ(m_server->GetOwner(3), b.get());
    EXPECT_EQ(Send(a, Packet(3, 9, std::vector<uint8_t>(534))), 1002);
    EXPECT_EQ(Send(b, Packet(3, 9, std::vector<uint8_t>(534))), 0);

    // A disconnect frees the channel without handing it back to the connection it was taken from.
    m_server->Disconnected(*b, 5000);
    EXPECT_EQ(m_server->GetOwner(3), nullptr);
    EXPECT_TRUE(Journalled("[ 127.0.0.2 : 5000 ] が切断されました。"));
}

TEST_F(ServerChannels, InlineCommands)
{
    auto c = std::make_shared<CTestConnection>("127.0.0.1");
    ASSERT_EQ(Send(c, Packet(2, 0, Ints({0, 0}))), 0);
    // Kept over all the rows, so the engine must go on using the same LayerCtrl object when a new
    // caption is opened.
    CLayerCtrl* pCtrl = m_server->Engine(2).GetLayerCtrl();
    // The rows depend on their order. The sound command gives 1 on the 2D caption, then {0, 1}
    // opens a 3D one, and the same command gives 0.
    const struct {
        const char* what;
        int code;
        std::vector<uint8_t> st;
        int result;
    } cases[] = {
        {"new caption, format 6", 30, Ints({6, 0}), 2},
        {"new caption, layer mode 2", 30, Ints({0, 2}), 2},
        {"3D sound index 100", 29, Ints({100}, 530), 2},
        {"3D sound on a 2D caption", 29, Ints({0}, 530), 1},
        {"new 3D caption", 30, Ints({0, 1}), 0},
        {"3D sound on it", 29, Ints({5}, 530), 0},
        {"event information of no file", 27, std::vector<uint8_t>(522), 1},
        {"scene-store data outside the roots", 31, std::vector<uint8_t>(2096), 1},
        {"release", 11, {}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Send(c, Packet(2, k.code, k.st)), k.result);
    }
    // The in effect of a caption in layer mode 1 is the document's.
    // (The channel's thread is idle between requests.)
    pCtrl->SetLayerMode(1);
    // The command has no reply; Send returns after the following request was answered, so the
    // values can be read at once. The numbers run from type (3) to speed (6).
    Send(c, Packet(2, 33, Ints({3, 4, 5, 6})), false);
    EXPECT_EQ(pCtrl->GetGlobalInEffectType(), 3);
    EXPECT_EQ(pCtrl->GetGlobalInEffectSpeed(), 6);
    // In layer mode 1 the layer's own effect must stay untouched; in mode 0 below the values go to
    // layer 0 instead.
    EXPECT_NE(pCtrl->GetLayer(0)->GetInEffectType(), 3);
    pCtrl->SetLayerMode(0);
    Send(c, Packet(2, 34, Ints({7, 8, 9, 10})), false);
    EXPECT_EQ(pCtrl->GetLayer(0)->GetOutEffectType(), 7);
    EXPECT_EQ(pCtrl->GetLayer(0)->GetOutEffectSpeed(), 10);
}

// Every channel runs its packets in order, one at a time, on its own
// engine; the idle cache clearing never runs while a command does.
TEST_F(ServerChannels, ChannelsRunInOrderAndTheGateHoldsTheCache)
{
    // Eleven entries so that channels 1 to 10 index directly; entry 0 stays unused.
    std::array<std::atomic<int>, 11> inFlight{};
    // Needs no lock: each vector is appended to by its own channel's thread and read after that
    // channel has answered everything.
    std::array<std::vector<int>, 11> order;
    std::atomic<bool> bOverlap{false};
    std::latch started(1);
    std::latch release(1);
    std::atomic<bool> bBlockOnce{true};
    m_server->Stop();
    m_server = std::make_unique<CCptWebConv2Channels>(m_journal, CCptWebConv2Settings());
    // The handler refers to locals of this test, which end before TearDown stops the server. All
    // packets must therefore be answered before the test returns.
    m_server->RegisterHandler(9, [&](CCommandContext& c) {
        // The old value is 0 unless another command of the same channel is still inside the
        // handler.
        if (inFlight[size_t(c.nChannel)]++ != 0) bOverlap = true;
        order[size_t(c.nChannel)].push_back(ReadIntField(c.packet.structure, 0));
        // exchange returns true just once, so the first command of channel 1 waits and the other
        // 49 pass through.
        if (c.nChannel == 1 && bBlockOnce.exchange(false)) {
            started.count_down();
            release.wait();
        }
        --inFlight[size_t(c.nChannel)];
        return 0;
    });
    ASSERT_TRUE(m_server->Start().empty());
    std::vector<std::shared_ptr<CTestConnection>> conns;
    for (int ch = 1; ch <= 10; ++ch) {
        conns.push_back(std::make_shared<CTestConnection>("127.0.0.1"));
        ASSERT_EQ(Send(conns.back(), Packet(ch, 0, Ints({0, 0}))), 0);
    }
    constexpr int kPackets = 50;
    std::vector<std::thread> senders;
    for (int ch = 1; ch <= 10; ++ch)
        senders.emplace_back([&, ch] {
            for (int i = 0; i < kPackets; ++i) m_server->Receive(conns[size_t(ch - 1)], Packet(ch, 9, Ints({i}, 534)));
        });
    // Makes sure a command is really inside its handler before the clearing is tried. The clearing
    // has to return without waiting for it, as release is counted down after it.
    started.wait();
    // Channel 1's first command runs: the caches of idle, empty engines
    // must stay.
    m_server->ClearIdleCache();
    EXPECT_FALSE(Journalled("埋め込み画像キャッシュクリア"));
    release.count_down();
    for (std::thread& t : senders) t.join();
    for (int ch = 1; ch <= 10; ++ch)
        for (int i = 0; i < kPackets; ++i) ASSERT_EQ(conns[size_t(ch - 1)]->WaitReply(), 0);
    EXPECT_FALSE(bOverlap);
    for (int ch = 1; ch <= 10; ++ch) {
        ASSERT_EQ(order[size_t(ch)].size(), size_t(kPackets));
        for (int i = 0; i < kPackets; ++i) EXPECT_EQ(order[size_t(ch)][size_t(i)], i);
    }
    m_server->ClearIdleCache();
    EXPECT_TRUE(Journalled("埋め込み画像キャッシュクリア"));
}

TEST_F(ServerChannels, ClosedBeforeItsReplyIsStillProcessed)
{
    auto c = std::make_shared<CTestConnection>("127.0.0.1");
    ASSERT_EQ(Send(c, Packet(4, 0, Ints({0, 0}))), 0);
    c->Close();
    m_server->Receive(c, Packet(4, 9, Ints({77}, 534)));
    auto other = std::make_shared<CTestConnection>("127.0.0.1");
    // A connect from a connection that has gone binds nothing.
    m_server->Receive(c, Packet(5, 0, Ints({0, 0})));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        {
            // The lock ends with the inner block, before the yield, so that the handler can get in
            // to record its call.
            std::lock_guard lock(m_mutex);
            if (!m_calls.empty()) break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::yield();
    }
    // Channel 5's connect, behind it on another thread: wait for its line.
    while (!Journalled("チャンネル[5]への接続元は切断済")) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::yield();
    }
    EXPECT_EQ(m_server->GetOwner(5), nullptr);
    EXPECT_EQ(Send(other, Packet(5, 0, Ints({0, 0}))), 0);
    // Once the threads have ended, m_calls can be read without the lock.
    m_server->Stop();
    EXPECT_EQ(ReadIntField(m_calls[0].st, 0), 77);
    EXPECT_EQ(c->ReplyCount(), 1u);   // the connect's only
}

// A channel answers a save before it removes the set the save replaced,
// and removes it before its next command.
TEST_F(ServerChannels, AChannelRemovesAReplacedSetAfterItsAnswer)
{
    // mkdtemp replaces the six X in the string itself, so it needs a writable buffer.
    std::string szRoot = ::testing::TempDir() + "kwchannelsets-XXXXXX";
    ASSERT_NE(::mkdtemp(szRoot.data()), nullptr);
    const std::string strArea = std::string(szRoot) + "/A", strFolder = strArea + "/001";
    // The folder exists beforehand, so even the first save has a set to replace.
    std::filesystem::create_directories(strFolder);
    auto areaNames = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(strArea)) names.insert(e.path().filename().string());
        return names;
    };
    std::set<std::string> beforeAnswer;
    m_server->Stop();
    m_server = std::make_unique<CCptWebConv2Channels>(m_journal, CCptWebConv2Settings());
    m_server->RegisterHandler(9, [&](CCommandContext&) {
        kw::CFolderSwitch sw;
        if (!sw.Begin(CString(strFolder))) return 2;
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before Commit switches the folders.
        std::ofstream(sw.GetStaging().ToUtf8() + "a.dat") << "new";
        if (sw.Commit() != CFileException::none) return 2;
        // Taken after the switch but before the answer: "001" and the replaced set are both still
        // there, hence the two names expected below.
        beforeAnswer = areaNames();
        return 0;
    });
    ASSERT_TRUE(m_server->Start().empty());
    auto c = std::make_shared<CTestConnection>("127.0.0.1");
    ASSERT_EQ(Send(c, Packet(1, 0, Ints({0, 0}))), 0);
    // The second round replaces what the first one saved. Two names again, and not three, show
    // that nothing of the first round was left over.
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(Send(c, Packet(1, 9, Ints({0}, 534))), 0);
        EXPECT_EQ(beforeAnswer.size(), 2u);
        // The next command starts after the removal, so its answer is the point from which the
        // area can be checked; right after the save's own answer the old set might still be there.
        EXPECT_EQ(Send(c, Packet(1, 22, std::vector<uint8_t>(1044))), 0);
        EXPECT_EQ(areaNames(), std::set<std::string> {"001"});
    }
    std::filesystem::remove_all(szRoot);
}

// A connection may have so many packets or bytes queued: its intake then
// waits (and reads nothing more of its socket) until its channel took one,
// while other connections go on; closing the intake ends every wait.
TEST(ServerChannelsIntake, AConnectionWaitsForRoomInItsOwnQueueOnly)
{
    CCptWebConv2Journal journal;
    CCptWebConv2Channels server(journal, CCptWebConv2Settings());
    std::latch started(3), release(1);
    // A structure beginning with 1 holds its channel until released.
    server.RegisterHandler(9, [&](CCommandContext& c) {
        if (ReadIntField(c.packet.structure, 0) == 1) {
            started.count_down();
            release.wait();
        }
        return 0;
    });
    ASSERT_TRUE(server.Start().empty());
    auto byCount = std::make_shared<CTestConnection>("127.0.0.1");
    auto byBytes = std::make_shared<CTestConnection>("127.0.0.1");
    auto other = std::make_shared<CTestConnection>("127.0.0.1");
    // Two queues are filled to a limit, one by number of packets and one by bytes in a single
    // packet; the third stays one packet short and must still have room.
    const struct {
        std::shared_ptr<CTestConnection> c;
        int nChannel;
        size_t nPackets, cbStructure;
    } queues[] = {
        {byCount, 1, CCptWebConv2Channels::kQueuedPacketsMax, 534},
        {byBytes, 3, 1, CCptWebConv2Channels::kQueuedBytesMax},
        {other, 5, CCptWebConv2Channels::kQueuedPacketsMax - 1, 534},
    };
    for (const auto& q : queues) {
        server.Receive(q.c, Packet(q.nChannel, 0, Ints({0, 0})));
        ASSERT_EQ(q.c->WaitReply(), 0);
        server.Receive(q.c, Packet(q.nChannel, 9, Ints({1}, 534)));
    }
    // All three holding commands must have left their queues, otherwise they would be included in
    // the counts below.
    started.wait();
    for (const auto& q : queues) {
        for (size_t i = 0; i < q.nPackets; ++i) server.Receive(q.c, Packet(q.nChannel, 9, Ints({0}, q.cbStructure)));
        EXPECT_EQ(server.GetQueuedCount(*q.c), q.nPackets);
    }
    EXPECT_TRUE(server.WaitForRoom(*other));

    // Closing ends the waits of the full ones.
    for (const auto& c : {byCount, byBytes}) {
        auto waiter = std::async(std::launch::async, [&] { return server.WaitForRoom(*c); });
        server.CloseIntake();
        EXPECT_FALSE(waiter.get());
        // Reopened after the waiter has returned. Opened earlier, a waiter that started late would
        // find its queue full and its channel held, and would not come back.
        server.OpenIntake();
    }

    // Each wait ends once its channel took a packet, and not before.
    std::vector<std::future<size_t>> waiters;
    for (const auto& c : {byCount, byBytes})
        waiters.push_back(std::async(std::launch::async, [&server, c] {
            EXPECT_TRUE(server.WaitForRoom(*c));
            return server.GetQueuedCount(*c);
        }));
    release.count_down();
    EXPECT_LT(waiters[0].get(), CCptWebConv2Channels::kQueuedPacketsMax);
    // This queue held a single packet, so taking it leaves none. The other queue may have lost
    // more than one by now, hence the weaker check.
    EXPECT_EQ(waiters[1].get(), 0u);
    // One answer more than was queued, for the holding command that came first. The packet filled
    // up to the byte limit has the wrong size for code 9 and is answered with 1004.
    for (const auto& q : queues)
        for (size_t i = 0; i < q.nPackets + 1; ++i) EXPECT_EQ(q.c->WaitReply(), i == 0 || q.cbStructure == 534 ? 0 : 1004);
    // The latches are declared after the server and so destroyed before it; the threads that use
    // them have to end first.
    server.Stop();
}

// One connection's packets spread over four channels and refusals between
// them: whichever thread gives an answer, they leave in the packets' order,
// one sender at a time.
TEST(ServerChannelsOrder, AConnectionsAnswersAcrossChannelsLeaveInItsOrder)
{
    CCptWebConv2Journal journal;
    CCptWebConv2Channels server(journal, CCptWebConv2Settings());
    // Each command answers its own number after a while of its own, so the
    // channels finish out of turn.
    server.RegisterHandler(9, [](CCommandContext& c) {
        const int n = ReadIntField(c.packet.structure, 0);
        std::atomic<int> nSpin{0};
        // Uneven waits make later packets finish earlier: number 10 on channel 1 spins 79190 %
        // 20000 = 19190 times, number 11 on channel 2 just 7109 times.
        while (nSpin.fetch_add(1, std::memory_order_relaxed) < (n * 7919) % 20000) {
        }
        return n;
    });
    ASSERT_TRUE(server.Start().empty());
    auto c = std::make_shared<CTestConnection>("127.0.0.1");
    for (int ch = 1; ch <= 4; ++ch) {
        server.Receive(c, Packet(ch, 0, Ints({0, 0})));
        ASSERT_EQ(c->WaitReply(), 0);
    }
    std::vector<int> expected;
    for (int i = 0; i < 2000; ++i) {
        // As the intake takes them: only with room for one more.
        ASSERT_TRUE(server.WaitForRoom(*c));
        // Every seventh packet names channel 0 and is refused. Its 1002 must still wait behind the
        // answers to the packets sent before it.
        if (i % 7 == 6) {
            server.Receive(c, Packet(0, 22, {}));
            expected.push_back(1002);
        } else {
            // Goes round channels 1 to 4. The handler returns the number it was sent, so each
            // answer names its packet and one out of turn shows up in the comparison.
            server.Receive(c, Packet(1 + i % 4, 9, Ints({i + 10}, 534)));
            expected.push_back(i + 10);
        }
    }
    std::vector<int> got;
    for (size_t i = 0; i < expected.size(); ++i) got.push_back(c->WaitReply());
    EXPECT_EQ(got, expected);
    server.Stop();
}

} // namespace
