#include "tools/CptWebConv2/ServerIntake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/Sanitizers.h"
#include "system/base/VyrLog.h"
#include "system/tests/NetTestSupport.h"

namespace {

std::vector<uint8_t> Packet(int nChannel, int nCommand, std::vector<uint8_t> st)
{
    std::vector<uint8_t> p(12);
    const int32_t h[3] = {int32_t(st.size() + 8), nChannel, nCommand};
    std::memcpy(p.data(), h, 12);
    p.insert(p.end(), st.begin(), st.end());
    return p;
}

// The reply frame's result, or -999 when none came within the bound.
int ReadReply(CBlSock& sock)
{
    uint8_t frame[8];
    int nGot = 0;
    while (nGot < 8) {
        const int n = sock.RecvWait(frame + nGot, 8 - nGot, 10);
        if (n <= 0) return -999;
        nGot += n;
    }
    int32_t v[2];
    std::memcpy(v, frame, 8);
    return v[0] == 4 ? v[1] : -998;
}

// The journal list as a test sees it.
class CLines : public IJournalList {
public:
    int GetCount() const override { return int(m_lines.size()); }
    void DeleteFirst() override { m_lines.erase(m_lines.begin()); }
    void Append(const CString& strText) override { m_lines.push_back(strText.ToUtf8()); }
    std::vector<std::string> m_lines;
};

int64_t KeepLine(void* pValue, SYSTEMTIME, int, int, const char16_t*, const char16_t* pszMessage, int)
{
    static_cast<std::vector<std::string>*>(pValue)->push_back(CString(pszMessage).ToUtf8());
    return 1;
}

// A peer outside loopback and the allowed list is one event: its refusal
// is its only line, in the journal and in the log, and its disconnect adds
// none.
TEST(ServerIntake, ARefusedPeerIsToldByOneLine)
{
    CCptWebConv2Journal journal;
    journal.SetWindowReady(true);
    CCptWebConv2Channels channels(journal, CCptWebConv2Settings());
    CCptWebConv2Intake intake(channels);
    std::vector<std::string> logged;
    CVyrLog::SetHookFuncInfo(&KeepLine, &logged);
    CSockSv socket;
    intake.OnConnect(u"192.0.2.9", &socket, 5000);
    intake.OnDisconnect(u"192.0.2.9", &socket, 5000);
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    CLines list;
    journal.Drain(list);
    const std::string strRefusal = "[ 192.0.2.9 : 5000 ] は許可されていないため切断します。";
    EXPECT_EQ(logged, std::vector<std::string>{strRefusal});
    ASSERT_EQ(list.m_lines.size(), 1u);
    EXPECT_NE(list.m_lines[0].find(strRefusal), std::string::npos) << list.m_lines[0];
}

TEST(ServerIntake, PortZeroListensNowhere)
{
    CCptWebConv2Journal journal;
    CCptWebConv2Channels channels(journal, CCptWebConv2Settings());
    CCptWebConv2Intake intake(channels);
    EXPECT_TRUE(intake.Listen());
    EXPECT_FALSE(intake.IsListening());
}

TEST(ServerIntake, PacketsOverLoopbackAndOwnersFreedOnClose)
{
    CCptWebConv2Journal journal;
    CCptWebConv2Settings settings;
    settings.nPort = nettest::FreePort();
    CCptWebConv2Channels channels(journal, settings);
    ASSERT_TRUE(channels.Start().empty());
    CCptWebConv2Intake intake(channels);
    ASSERT_TRUE(intake.Listen());
    ASSERT_TRUE(intake.IsListening());

    CBlSock client;
    const CSockAddr addr(0x7F000001u, WORD(settings.nPort));
    ASSERT_TRUE(client.Create(KW_SOCK_STREAM));
    ASSERT_TRUE(client.Connect(&addr));
    const std::vector<uint8_t> connect = Packet(5, 0, std::vector<uint8_t>(8));
    ASSERT_EQ(client.SendAll(connect.data(), int(connect.size()), 5), int(connect.size()));
    EXPECT_EQ(ReadReply(client), 0);
    // An 11-byte packet: answered at once.
    const uint8_t shortPacket[11] = {7, 0, 0, 0, 5, 0, 0, 0, 22, 0, 0};
    ASSERT_EQ(client.SendAll(shortPacket, 11, 5), 11);
    EXPECT_EQ(ReadReply(client), 1001);
    const std::vector<uint8_t> info = Packet(5, 22, std::vector<uint8_t>(1044));
    ASSERT_EQ(client.SendAll(info.data(), int(info.size()), 5), int(info.size()));
    EXPECT_EQ(ReadReply(client), 0);
    ASSERT_NE(channels.GetOwner(5), nullptr);

    client.Close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (channels.GetOwner(5) != nullptr && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(channels.GetOwner(5), nullptr);
    intake.Stop();
    channels.Stop();
}

TEST(ServerIntake, AFrameAboveMaxPacketIsRefusedAndClosed)
{
    CCptWebConv2Journal journal;
    CCptWebConv2Settings settings;
    settings.nPort = nettest::FreePort();
    settings.cbMaxPacket = 1056;   // a draw-file information request fits exactly
    CCptWebConv2Channels channels(journal, settings);
    ASSERT_TRUE(channels.Start().empty());
    CCptWebConv2Intake intake(channels);
    ASSERT_TRUE(intake.Listen());
    CBlSock client;
    const CSockAddr addr(0x7F000001u, WORD(settings.nPort));
    ASSERT_TRUE(client.Create(KW_SOCK_STREAM));
    ASSERT_TRUE(client.Connect(&addr));
    const std::vector<uint8_t> connect = Packet(6, 0, std::vector<uint8_t>(8));
    ASSERT_EQ(client.SendAll(connect.data(), int(connect.size()), 5), int(connect.size()));
    EXPECT_EQ(ReadReply(client), 0);
    const std::vector<uint8_t> fits = Packet(6, 22, std::vector<uint8_t>(1044));
    ASSERT_EQ(client.SendAll(fits.data(), int(fits.size()), 5), int(fits.size()));
    EXPECT_EQ(ReadReply(client), 0);
    // One byte more: refused at its header, before any of it is sent.
    const std::vector<uint8_t> longer = Packet(6, 22, std::vector<uint8_t>(1045));
    ASSERT_EQ(client.SendAll(longer.data(), 12, 5), 12);
    EXPECT_EQ(ReadReply(client), 1001);
    uint8_t b;
    EXPECT_EQ(client.RecvWait(&b, 1, 10), 0);   // closed by the server
    intake.Stop();
    channels.Stop();
}

// A server over loopback with bounds short enough for a test.
struct CIntakeOnLoopback {
    explicit CIntakeOnLoopback(const std::function<void(CCptWebConv2Settings&)>& fnSet,
                               const std::function<void(CCptWebConv2Channels&)>& fnHandlers = {})
    {
        settings.nPort = nettest::FreePort();
        fnSet(settings);
        journal.SetWindowReady(true);
        channels = std::make_unique<CCptWebConv2Channels>(journal, settings);
        if (fnHandlers) fnHandlers(*channels);
        bStarted = channels->Start().empty();
        intake = std::make_unique<CCptWebConv2Intake>(*channels);
        bListening = intake->Listen();
    }
    ~CIntakeOnLoopback()
    {
        intake->Stop();
        channels->Stop();
    }
    std::unique_ptr<CBlSock> Connect() const
    {
        auto p = std::make_unique<CBlSock>();
        const CSockAddr addr(0x7F000001u, WORD(settings.nPort));
        if (!p->Create(KW_SOCK_STREAM) || !p->Connect(&addr)) return nullptr;
        return p;
    }
    size_t Lines(const std::string& strPart)
    {
        while (journal.Drain(list) > 0) {
        }
        return size_t(std::count_if(list.m_lines.begin(), list.m_lines.end(),
                                    [&](const std::string& s) { return s.find(strPart) != std::string::npos; }));
    }
    CCptWebConv2Settings settings;
    CCptWebConv2Journal journal;
    std::unique_ptr<CCptWebConv2Channels> channels;
    std::unique_ptr<CCptWebConv2Intake> intake;
    CLines list;
    bool bStarted = false, bListening = false;
};

bool Ask(CBlSock& sock, const std::vector<uint8_t>& packet, int nExpected)
{
    return sock.SendAll(packet.data(), int(packet.size()), 5) == int(packet.size()) && ReadReply(sock) == nExpected;
}

// True once the server closed the connection (within 10 s).
bool ClosedByServer(CBlSock& sock)
{
    uint8_t buffer[256];
    for (;;) {
        const int n = sock.RecvWait(buffer, sizeof buffer, 10);
        if (n == 0) return true;
        if (n < 0) return false;
    }
}

// A packet that goes the stall time without a byte, or trickles on past
// the time its size allows, is dropped with its connection and a line;
// a good client beside them is answered throughout.
TEST(ServerIntake, APacketThatStallsOrTricklesIsDroppedWithItsConnection)
{
    CIntakeOnLoopback server([](CCptWebConv2Settings& s) {
        s.nStallMs = 300;
        s.cbLeastRate = 4096;   // 2000 bytes: 300 + 488 ms in all
    });
    ASSERT_TRUE(server.bStarted && server.bListening);
    const std::unique_ptr<CBlSock> good = server.Connect();
    ASSERT_TRUE(good);
    const std::vector<uint8_t> info = Packet(5, 22, std::vector<uint8_t>(1044));
    ASSERT_TRUE(Ask(*good, Packet(5, 0, std::vector<uint8_t>(8)), 0));
    const std::vector<uint8_t> large = Packet(6, 22, std::vector<uint8_t>((size_t(1) << 20) - 12));
    const std::vector<uint8_t> slow = Packet(6, 22, std::vector<uint8_t>(2000 - 12));
    struct SCase {
        const char* pszName;
        const std::vector<uint8_t>& packet;
        size_t cbSent;
        bool bTrickle;
    };
    const SCase cases[] = {
        {"half a header", info, 2, false},
        {"a large packet's first bytes", large, 1000, false},
        {"a small packet but its last byte", info, info.size() - 1, false},
        {"a packet trickled a byte each 20 ms", slow, 12, true},
    };
    for (const SCase& c : cases) {
        const std::unique_ptr<CBlSock> peer = server.Connect();
        ASSERT_TRUE(peer) << c.pszName;
        ASSERT_EQ(peer->SendAll(c.packet.data(), int(c.cbSent), 5), int(c.cbSent)) << c.pszName;
        std::atomic<bool> bStop{false};
        std::thread trickle([&] {
            for (size_t at = c.cbSent; c.bTrickle && !bStop && at + 1 < c.packet.size(); ++at) {
                if (peer->SendAll(&c.packet[at], 1, 1) != 1) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        EXPECT_TRUE(Ask(*good, info, 0)) << c.pszName;
        EXPECT_TRUE(ClosedByServer(*peer)) << c.pszName;
        bStop = true;
        trickle.join();
    }
    EXPECT_EQ(server.Lines("受信中のパケットが途絶えたため切断します"), std::size(cases));
    EXPECT_TRUE(Ask(*good, info, 0));
}

// A connection that owns no channel and sends nothing goes after the idle
// time; an owner idle as long stays.
TEST(ServerIntake, AnIdleConnectionWithoutAChannelGoesAndAnOwnerStays)
{
    CIntakeOnLoopback server([](CCptWebConv2Settings& s) { s.nIdleMs = 300; });
    ASSERT_TRUE(server.bStarted && server.bListening);
    const std::unique_ptr<CBlSock> owner = server.Connect();
    ASSERT_TRUE(owner);
    ASSERT_TRUE(Ask(*owner, Packet(3, 0, std::vector<uint8_t>(8)), 0));
    // Connected after the owner's last packet: gone only once the owner
    // has been idle longer.
    const std::unique_ptr<CBlSock> idle = server.Connect();
    ASSERT_TRUE(idle);
    EXPECT_TRUE(ClosedByServer(*idle));
    EXPECT_TRUE(Ask(*owner, Packet(3, 22, std::vector<uint8_t>(1044)), 0));
    EXPECT_EQ(server.Lines("は無通信のため切断します。"), 1u);
}

// Past the connection table a connection is closed as it comes, with one
// line for the run; one that ends makes room for the next.
TEST(ServerIntake, ConnectionsPastTheTableAreClosed)
{
    CIntakeOnLoopback server([](CCptWebConv2Settings& s) { s.nMaxConnections = 3; });
    ASSERT_TRUE(server.bStarted && server.bListening);
    std::vector<std::unique_ptr<CBlSock>> held;
    for (int ch = 1; ch <= 3; ++ch) {
        held.push_back(server.Connect());
        ASSERT_TRUE(held.back());
        ASSERT_TRUE(Ask(*held.back(), Packet(ch, 0, std::vector<uint8_t>(8)), 0));
    }
    for (int i = 0; i < 2; ++i) {
        const std::unique_ptr<CBlSock> refused = server.Connect();
        ASSERT_TRUE(refused);
        EXPECT_TRUE(ClosedByServer(*refused));
    }
    EXPECT_EQ(server.Lines("接続数が上限に達したため新しい接続を切断します。"), 1u);
    held.front()->Close();
    // The closed connection leaves its slot as its thread ends.
    std::unique_ptr<CBlSock> next;
    for (int i = 0; i < 200; ++i) {
        next = server.Connect();
        ASSERT_TRUE(next);
        if (Ask(*next, Packet(1, 0, std::vector<uint8_t>(8)), 0)) break;
        next.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(next);
}

// A connection's answers leave in the order its packets came: refusals
// behind a command still running, given at the intake or by another
// channel, wait for its answer, and past the answers one connection may be
// owed its intake reads no more; another client is answered meanwhile.
TEST(ServerIntake, AnswersLeaveInTheOrderTheirPacketsCame)
{
    std::mutex mutex;
    std::condition_variable wake;
    bool bRunning = false, bRelease = false;
    CIntakeOnLoopback server([](CCptWebConv2Settings&) {}, [&](CCptWebConv2Channels& channels) {
        channels.RegisterHandler(9, [&](CCommandContext&) {
            std::unique_lock lock(mutex);
            bRunning = true;
            wake.notify_all();
            wake.wait_for(lock, std::chrono::seconds(30), [&] { return bRelease; });
            return 7;
        });
    });
    ASSERT_TRUE(server.bStarted && server.bListening);
    const std::unique_ptr<CBlSock> client = server.Connect();
    const std::unique_ptr<CBlSock> other = server.Connect();
    ASSERT_TRUE(client && other);
    ASSERT_TRUE(Ask(*client, Packet(5, 0, std::vector<uint8_t>(8)), 0));
    std::vector<uint8_t> slow = Packet(5, 9, std::vector<uint8_t>(534));
    ASSERT_EQ(client->SendAll(slow.data(), int(slow.size()), 5), int(slow.size()));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(wake.wait_for(lock, std::chrono::seconds(10), [&] { return bRunning; }));
    }
    // Refused at the intake as no channel or too short, or by channel 6's
    // thread as not connected there.
    const uint8_t shortPacket[11] = {7, 0, 0, 0, 5, 0, 0, 0, 22, 0, 0};
    const struct {
        std::vector<uint8_t> packet;
        int nAnswer;
        const char* pszLine;
    } refused[] = {
        {Packet(0, 22, {}), 1002, "無効なチャンネル ( ch=0 )"},
        {std::vector<uint8_t>(shortPacket, shortPacket + 11), 1001, "無効なパケット ( size=11byte )"},
        {Packet(6, 22, std::vector<uint8_t>(1044)), 1002, "無効なチャンネル ( ch=6 ) 接続していない"},
    };
    const size_t nRefused = 100;
    for (size_t i = 0; i < nRefused; ++i) {
        const std::vector<uint8_t>& p = refused[i % std::size(refused)].packet;
        ASSERT_EQ(client->SendAll(p.data(), int(p.size()), 5), int(p.size())) << i;
    }
    const auto Refusals = [&] {
        size_t n = 0;
        for (const auto& r : refused) n += server.Lines(r.pszLine);
        return n;
    };
    const size_t nTaken = CCptWebConv2Channels::kOwedAnswersMax - 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Refusals() < nTaken && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(Refusals(), nTaken);
    EXPECT_TRUE(Ask(*other, Packet(11, 22, {}), 1002));
    EXPECT_EQ(Refusals(), nTaken);
    {
        std::lock_guard lock(mutex);
        bRelease = true;
    }
    wake.notify_all();
    EXPECT_EQ(ReadReply(*client), 7);
    for (size_t i = 0; i < nRefused; ++i) ASSERT_EQ(ReadReply(*client), refused[i % std::size(refused)].nAnswer) << i;
    EXPECT_TRUE(Ask(*client, Packet(5, 22, std::vector<uint8_t>(1044)), 0));
}

// The close of a server whose connection has a refusal (a frame above
// MaxPacket) waiting behind a command that is still running returns at
// once: the refusal is dropped, as answers still queued at stop are, and
// nothing reaches the client out of its order.
TEST(ServerIntake, TheCloseReturnsWhileARefusalWaitsBehindARunningCommand)
{
    std::mutex mutex;
    std::condition_variable wake;
    bool bRunning = false, bRelease = false;
    CIntakeOnLoopback server([](CCptWebConv2Settings& s) { s.cbMaxPacket = 4096; },
                             [&](CCptWebConv2Channels& channels) {
                                 channels.RegisterHandler(9, [&](CCommandContext&) {
                                     std::unique_lock lock(mutex);
                                     bRunning = true;
                                     wake.notify_all();
                                     wake.wait(lock, [&] { return bRelease; });
                                     return 7;
                                 });
                             });
    ASSERT_TRUE(server.bStarted && server.bListening);
    const auto release = [&] {
        {
            std::lock_guard lock(mutex);
            bRelease = true;
        }
        wake.notify_all();
    };
    const std::unique_ptr<CBlSock> client = server.Connect();
    ASSERT_TRUE(client);
    ASSERT_TRUE(Ask(*client, Packet(5, 0, std::vector<uint8_t>(8)), 0));
    const std::vector<uint8_t> held = Packet(5, 9, std::vector<uint8_t>(534));
    ASSERT_EQ(client->SendAll(held.data(), int(held.size()), 5), int(held.size()));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(wake.wait_for(lock, std::chrono::seconds(10), [&] { return bRunning; }));
    }
    const int32_t tooLong[3] = {8192, 5, 22};
    ASSERT_EQ(client->SendAll(tooLong, 12, 5), 12);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Lines("無効なパケット ( size=8196byte )") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(server.Lines("無効なパケット ( size=8196byte )"), 1u);

    std::promise<void> stopped;
    std::thread closer([&] {
        server.intake->Stop();
        stopped.set_value();
    });
    const bool bReturned = stopped.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(bReturned) << "the close waited for the running command";
    // Closed with neither answer: the refusal was dropped, the command's
    // answer is owed still.
    EXPECT_EQ(ReadReply(*client), -999);
    release();
    closer.join();
}

// Resident bytes of this process.
int64_t ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// 120 peers each announce a 16 MiB packet and send all but its last byte:
// together their unfinished packets stay within the bound (those gone
// longest without a byte are closed, with a line, for the room of the one
// sending), a good client is answered throughout, and the memory goes
// back once they have closed.
TEST(ServerIntake, UnfinishedPacketsOfManyPeersAreBoundTogether)
{
    CCptWebConv2Journal journal;
    journal.SetWindowReady(true);
    CCptWebConv2Settings settings;
    settings.nPort = nettest::FreePort();
    ASSERT_EQ(settings.cbMaxPacket, size_t(16) << 20);
    EXPECT_EQ(CCptWebConv2Intake::MaxHeld(settings.cbMaxPacket), int64_t(64) << 20);
    CCptWebConv2Channels channels(journal, settings);
    ASSERT_TRUE(channels.Start().empty());
    CCptWebConv2Intake intake(channels);
    ASSERT_TRUE(intake.Listen());
    const CSockAddr addr(0x7F000001u, WORD(settings.nPort));
    CBlSock good;
    ASSERT_TRUE(good.Create(KW_SOCK_STREAM));
    ASSERT_TRUE(good.Connect(&addr));
    const std::vector<uint8_t> connect = Packet(5, 0, std::vector<uint8_t>(8));
    ASSERT_EQ(good.SendAll(connect.data(), int(connect.size()), 5), int(connect.size()));
    ASSERT_EQ(ReadReply(good), 0);
    const std::vector<uint8_t> info = Packet(5, 22, std::vector<uint8_t>(1044));
    const auto answered = [&] {
        return good.SendAll(info.data(), int(info.size()), 5) == int(info.size()) && ReadReply(good) == 0;
    };
    ASSERT_TRUE(answered());
    // Made first: the test's own 16 MiB are not the server's.
    std::vector<uint8_t> big = Packet(7, 22, std::vector<uint8_t>((size_t(16) << 20) - 12));
    big.pop_back();
    const int64_t nStart = ResidentBytes();

    std::vector<std::unique_ptr<CBlSock>> peers;
    int64_t nMost = 0;
    for (int i = 0; i < 120; ++i) {
        auto p = std::make_unique<CBlSock>();
        ASSERT_TRUE(p->Create(KW_SOCK_STREAM));
        ASSERT_TRUE(p->Connect(&addr));
        p->SendAll(big.data(), int(big.size()), 10);   // cut short once the server closes it
        peers.push_back(std::move(p));
        if (i % 20 == 19) {
            EXPECT_TRUE(answered()) << i;
            nMost = std::max(nMost, ResidentBytes());
        }
    }
    nMost = std::max(nMost, ResidentBytes());
    if (!kw::kAddressSanitizer) { EXPECT_LT(nMost - nStart, int64_t(100) << 20); }
    CLines list;
    while (journal.Drain(list) > 0) {
    }
    const int nClosed = int(std::count_if(list.m_lines.begin(), list.m_lines.end(), [](const std::string& s) {
        return s.find("受信中のパケットが多すぎるため切断します") != std::string::npos;
    }));
    EXPECT_GE(nClosed, 100);
    EXPECT_LE(nClosed, 117);

    peers.clear();
    // Back once the last of them has gone (each connection gives back what
    // it held as it ends).
    int64_t nAfter = ResidentBytes();
    for (int n = 0; n < 1000 && nAfter - nStart >= (int64_t(24) << 20); ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        nAfter = ResidentBytes();
    }
    if (!kw::kAddressSanitizer) { EXPECT_LT(nAfter - nStart, int64_t(24) << 20); }
    EXPECT_TRUE(answered());
    intake.Stop();
    channels.Stop();
}

} // namespace
