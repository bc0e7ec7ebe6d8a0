// The command server program as a second process: one instance, found by
// its window property, WM_COPYDATA requests answered on its window
// thread, a packet over ZIV answered, and its end when the last of its
// senders quits, with its own log file from start line to end line.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "platform/tests/SmallFileSystem.h"
#include "system/net/BlSock.h"
#include "system/tests/NetTestSupport.h"
#include "tools/CptWebConv2/ServerApp.h"
#include "tools/CptWebConv2/tests/ObjectTestSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW_TEST_ASAN 1
#endif
#endif
#ifndef KW_TEST_ASAN
#define KW_TEST_ASAN 0
#endif

namespace {

BOOL StopAtServer(HWND hWnd, LPARAM lParam)
{
    if (GetProp(hWnd, CPTWEBCONV2_PROPERTY_NAME) == 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

class CptWebConv2Program : public CTempRootTest {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        CTempRootTest::SetUp();
        SaveEnv(kw::kObjectNamespaceVariable, "cptwebconv2-" + std::to_string(::getpid()));
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_strFolder = m_strRoot + "/program";
        std::filesystem::create_directories(m_strFolder);
        m_nPort = nettest::FreePort();
        std::ofstream(m_strFolder + "/CPtWebConv2.ini", std::ios::binary) << "[ZIV]\r\nPort=" << m_nPort << "\r\n";
        SaveEnv("KW_PROGRAM_DIR", m_strFolder + "/");
    }
    static HWND WaitForServer()
    {
        for (int i = 0; i < 400; ++i) {
            HWND hFound = nullptr;
            EnumWindows(StopAtServer, reinterpret_cast<LPARAM>(&hFound));
            if (hFound) return hFound;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return nullptr;
    }
    // The request's result, or -999 when it was not answered.
    static int64_t CopyData(HWND hServer, uintptr_t nSender, ULONG_PTR nCode, std::vector<uint8_t> record)
    {
        COPYDATASTRUCT data{nCode, DWORD(record.size()), record.empty() ? nullptr : record.data()};
        DWORD_PTR nResult = 0;
        if (!SendMessageTimeout(hServer, WM_COPYDATA, WPARAM(nSender), reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                                20000, &nResult))
            return -999;
        return int64_t(nResult);
    }
    // The server's own log files, wherever the system environment put them
    // under the test's root.
    std::string LogText() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_strRoot)) {
            const std::string strName = entry.path().filename().string();
            if (!entry.is_regular_file() || strName.rfind("CptWebConv2_", 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::u16string wide(bytes.size() / 2, u'\0');
            std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
            text += CString(wide).ToUtf8();
        }
        return text;
    }

    std::string m_strFolder;
    int m_nPort = 0;
};

TEST_F(CptWebConv2Program, RequestsAnsweredAndTheLastSendersQuitEndsIt)
{
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);

    {
        // A second start ends at once and leaves the first alone.
        kwtest::CPeerProcess second({}, "CptWebConv2");
        ASSERT_TRUE(second.Started());
        ASSERT_EQ(second.Process().WaitForSingleObject(10000), WAIT_OBJECT_0);
        DWORD dwExit = 99;
        second.Process().GetExitCodeProcess(&dwExit);
        EXPECT_EQ(dwExit, 0u);
    }

    const struct {
        const char* what;
        uintptr_t sender;
        ULONG_PTR code;
        size_t cb;
        int64_t result;
    } cases[] = {
        {"an unsupported code", 0x1001, 99, 0, 0},
        {"a caption read of a wrong size", 0x1002, 10, 525, 0},
        {"a real-time update of a wrong size", 0x1002, 100, 535, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CopyData(hServer, c.sender, c.code, std::vector<uint8_t>(c.cb)), c.result);
    }

    // A connect over ZIV.
    CBlSock client;
    const CSockAddr addr(0x7F000001u, WORD(m_nPort));
    ASSERT_TRUE(client.Create(KW_SOCK_STREAM));
    ASSERT_TRUE(client.Connect(&addr));
    const int32_t connect[5] = {16, 7, 0, 0, 0};
    ASSERT_EQ(client.SendAll(reinterpret_cast<const BYTE*>(connect), 20, 5), 20);
    int32_t reply[2] = {};
    int nGot = 0;
    while (nGot < 8) {
        const int n = client.RecvWait(reinterpret_cast<BYTE*>(reply) + nGot, 8 - nGot, 20);
        ASSERT_GT(n, 0);
        nGot += n;
    }
    EXPECT_EQ(reply[0], 4);
    EXPECT_EQ(reply[1], 0);
    client.Close();

    // Two senders: the first one's Quit leaves the server running.
    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    EXPECT_EQ(server.Process().WaitForSingleObject(500), WAIT_TIMEOUT);
    EXPECT_EQ(CopyData(hServer, 0x1002, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
    DWORD dwExit = 99;
    server.Process().GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 0u);

    const std::string log = LogText();
    EXPECT_NE(log.find("CptWebConv2起動[ "), std::string::npos);
    EXPECT_NE(log.find("未サポートコマンド[99]"), std::string::npos);
    EXPECT_NE(log.find("チャンネル[7]に接続"), std::string::npos);
    EXPECT_NE(log.find("CptWebConv2終了"), std::string::npos);
}

// Started with its runtime folder on a full file system of its own, the
// server takes no room for its name for another server's: it says so on
// standard error and in its log file and ends with a failing code, so
// that the program that started it does not wait for one that runs.
TEST_F(CptWebConv2Program, AFullRuntimeFolderEndsTheStartWithItsMessage)
{
    const std::string strFull = m_strRoot + "/full";
    const kwtest::CFullFolderRun run = kwtest::RunOnAFullRuntimeFolder(kwtest::BuiltBeside("CptWebConv2"), {}, strFull);
    if (run.bSkipped) GTEST_SKIP() << "no mount namespace here";
    ASSERT_FALSE(run.bHung) << run.strErr;
    ASSERT_EQ(run.nSignal, 0) << "ended by signal " << run.nSignal;
    EXPECT_EQ(run.nExit, 1);
    const std::string strMessage = "CptWebConv2の起動に使う名前を置くフォルダに空きがありません。(" + strFull + "/runtime";
    EXPECT_NE(run.strErr.find(strMessage), std::string::npos) << run.strErr;
    const std::string log = LogText();
    EXPECT_NE(log.find(strMessage), std::string::npos);
    EXPECT_NE(log.find("CptWebConv2終了"), std::string::npos);
}

// A newsroom client over ZIV: packets out, reply frames in.
class CZivClient {
public:
    // The window is found before the server listens: tried for 10 s.
    bool Connect(int nPort)
    {
        const CSockAddr addr(0x7F000001u, WORD(nPort));
        for (int i = 0; i < 200; ++i) {
            if (m_sock.Create(KW_SOCK_STREAM) && m_sock.Connect(&addr)) return true;
            m_sock.Close();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool Send(const std::vector<uint8_t>& packet, int nSeconds = 20)
    {
        return m_sock.SendAll(packet.data(), int(packet.size()), nSeconds) == int(packet.size());
    }
    // The next reply's result; -999 when none came, -998 when the server
    // closed the connection.
    int Reply(int nSeconds = 60)
    {
        int32_t reply[2] = {};
        int nGot = 0;
        while (nGot < 8) {
            const int n = m_sock.RecvWait(reinterpret_cast<BYTE*>(reply) + nGot, 8 - nGot, nSeconds);
            if (n == 0) return -998;
            if (n < 0) return -999;
            nGot += n;
        }
        return reply[0] == 4 ? reply[1] : -997;
    }
    int Ask(const std::vector<uint8_t>& packet) { return Send(packet) ? Reply() : -996; }
    CBlSock& Socket() { return m_sock; }

private:
    CBlSock m_sock;
};

std::vector<uint8_t> SaveRecord(const std::u16string& strFolder, int nArea, int nAddress, const std::u16string& strTitle)
{
    return cptwebconv2test::CFields(1578, u"")
        .Text(522, strFolder)
        .Int(1044, nArea)
        .Int(1048, nAddress)
        .Int(1052, 0)
        .Text(1056, strTitle)
        .Get();
}

std::u16string Wide(const std::string& s) { return CString(s).str(); }

// Four clients file ten captions each at once, every caption a text, and
// read every one back: each opens from its draw file with its text, never
// as the flat picture of its save.
TEST_F(CptWebConv2Program, CaptionsFiledOnFourChannelsReadBackWithTheirTexts)
{
    using cptwebconv2test::CFields;
    using cptwebconv2test::Ints;
    using cptwebconv2test::Packet;
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);

    std::filesystem::create_directories(Root() + "/D/Out");
    constexpr int kChannels = 4, kCaptions = 10;
    auto Text = [](int ch, int k) { return "字幕" + std::to_string(ch) + "の" + std::to_string(k) + "番"; };
    std::mutex mutex;
    std::vector<std::string> failures;
    std::vector<std::thread> clients;
    for (int ch = 1; ch <= kChannels; ++ch)
        clients.emplace_back([&, ch] {
            auto Fail = [&](const std::string& what, int nResult) {
                std::lock_guard lock(mutex);
                failures.push_back("ch" + std::to_string(ch) + " " + what + " → " + std::to_string(nResult));
            };
            CZivClient c;
            if (!c.Connect(m_nPort)) return Fail("connect", -1);
            if (const int n = c.Ask(Packet(ch, 0, Ints({0, 0}))); n != 0) return Fail("channel", n);
            for (int k = 0; k < kCaptions; ++k) {
                if (const int n = c.Ask(Packet(ch, 30, Ints({2, 0}))); n != 0) return Fail("new caption", n);
                // Creation and text get no reply; the save's reply follows them.
                c.Send(Packet(ch, 35, CFields(530, u"t", 4).Int(0, 1).Get()));
                c.Send(Packet(ch, 19, CFields(1052, u"t").Text(522, Wide(Text(ch, k))).Int(1048, -1).Get()));
                const int n = c.Ask(Packet(ch, 4, SaveRecord(u"D:\\Store", 0, ch * 100 + k, u"T")));
                if (n != 0) Fail("save " + std::to_string(k), n);
            }
            for (int k = 0; k < kCaptions; ++k) {
                char szRead[64], szWrite[64];
                std::snprintf(szRead, sizeof szRead, "D:\\Store\\A\\%03d\\A%03d.qvo", ch * 100 + k, ch * 100 + k);
                std::snprintf(szWrite, sizeof szWrite, "D:\\Out\\%d-%d.qvo", ch, k);
                if (const int n = c.Ask(Packet(ch, 10, CFields(526, Wide(szRead).c_str()).Get())); n != 0)
                    Fail(std::string("read ") + szRead, n);
                if (const int n = c.Ask(Packet(ch, 51, CFields(526, Wide(szWrite).c_str()).Get())); n != 0)
                    Fail(std::string("write ") + szWrite, n);
            }
        });
    for (std::thread& t : clients) t.join();
    for (const std::string& f : failures) ADD_FAILURE() << f;

    int nWhole = 0;
    for (int ch = 1; ch <= kChannels; ++ch)
        for (int k = 0; k < kCaptions; ++k) {
            std::ifstream in(Root() + "/D/Out/" + std::to_string(ch) + "-" + std::to_string(k) + ".qvo", std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const bool bWhole = text.find(Text(ch, k)) != std::string::npos && text.find("back.tga") == std::string::npos;
            EXPECT_TRUE(bWhole) << ch << "-" << k;
            nWhole += bWhole ? 1 : 0;
        }
    EXPECT_EQ(nWhole, kChannels * kCaptions);

    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
}

int64_t ResidentBytes(DWORD dwPid)
{
    std::ifstream in("/proc/" + std::to_string(dwPid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return int64_t(std::stoll(line.substr(6))) * 1024;
    return -1;
}

// Whether the server on nServerPort has read every byte the loopback peer
// on nPeerPort sent it (its end of their connection holds none unread, or
// is gone), within 10 s. The peers' packets fit into the sockets' queues,
// so a send ends long before the server has taken them in.
bool ServerHasRead(int nServerPort, int nPeerPort)
{
    char szEnd[32];
    std::snprintf(szEnd, sizeof szEnd, "0100007F:%04X 0100007F:%04X", unsigned(nServerPort), unsigned(nPeerPort));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool bUnread = false;
        std::ifstream in("/proc/net/tcp");
        for (std::string line; std::getline(in, line);) {
            // "sl: local remote st tx_queue:rx_queue ..."
            const size_t nAt = line.find(szEnd);
            if (nAt == std::string::npos) continue;
            const size_t nColon = line.find(':', nAt + std::strlen(szEnd) + 4);
            if (nColon != std::string::npos && std::strtoul(line.c_str() + nColon + 1, nullptr, 16) != 0) bUnread = true;
        }
        if (!bUnread) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// 32 packets of a flood on channel 1: whole command packets and long ones
// of a wrong size, each answered.
std::vector<uint8_t> FloodBurst()
{
    std::vector<uint8_t> burst;
    for (int i = 0; i < 32; ++i) {
        const std::vector<uint8_t> p =
            cptwebconv2test::Packet(1, 22, std::vector<uint8_t>(i % 2 == 0 ? 1044 : 30000, uint8_t(i)));
        burst.insert(burst.end(), p.begin(), p.end());
    }
    return burst;
}

// One client floods its channel for three seconds as fast as loopback
// takes it (tens of thousands of packets, of which an unbounded intake
// would hold over 200 MiB): the server takes in no more than its
// channel gets through, so its memory stays where it was, and a client on
// another channel is answered at once throughout. A negative length is
// answered as invalid and ends its connection.
TEST_F(CptWebConv2Program, AFloodKeepsTheServerSmallAndOtherChannelsAnswered)
{
    using cptwebconv2test::Ints;
    using cptwebconv2test::Packet;
    using namespace std::chrono;
#if defined(__SANITIZE_ADDRESS__) || KW_TEST_ASAN
    // The sanitizer holds freed memory back (256 MiB by default) to catch
    // late uses; what is measured is the memory the server keeps.
    const char* pszAsan = std::getenv("ASAN_OPTIONS");
    SaveEnv("ASAN_OPTIONS", std::string(pszAsan ? pszAsan : "") + ":quarantine_size_mb=8:thread_local_quarantine_size_kb=64");
#endif
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);
    const DWORD dwPid = server.Process().GetProcessId();

    CZivClient good, flood;
    ASSERT_TRUE(good.Connect(m_nPort));
    ASSERT_TRUE(flood.Connect(m_nPort));
    ASSERT_EQ(good.Ask(Packet(2, 0, Ints({0, 0}))), 0);
    ASSERT_EQ(flood.Ask(Packet(1, 0, Ints({0, 0}))), 0);
    const std::vector<uint8_t> info = Packet(2, 22, std::vector<uint8_t>(1044));
    for (int i = 0; i < 20; ++i) ASSERT_EQ(good.Ask(info), 0);

    const std::vector<uint8_t> burst = FloodBurst();
    const int64_t nBefore = ResidentBytes(dwPid);
    ASSERT_GT(nBefore, 0);
    std::atomic<bool> bStop{false};
    std::atomic<int64_t> nSent{0};
    std::thread reader([&] {
        BYTE buffer[65536];
        while (!bStop) {
            const int n = flood.Socket().RecvWait(buffer, sizeof buffer, 1);
            if (n == 0) break;
        }
    });
    std::thread writer([&] {
        const auto tEnd = steady_clock::now() + seconds(3);
        size_t nAt = 0;   // a burst cut by a wait goes on where it stopped
        while (steady_clock::now() < tEnd) {
            const int n = flood.Socket().SendAll(burst.data() + nAt, int(burst.size() - nAt), 1);
            nAt += size_t(std::max(n, 0));
            if (nAt == burst.size()) nAt = 0, nSent += 32;
        }
        bStop = true;
    });
    int64_t nLargest = nBefore;
    milliseconds slowest{0};
    int nAsked = 0;
    while (!bStop) {
        const auto t0 = steady_clock::now();
        EXPECT_EQ(good.Ask(info), 0);
        slowest = std::max(slowest, duration_cast<milliseconds>(steady_clock::now() - t0));
        ++nAsked;
        nLargest = std::max(nLargest, ResidentBytes(dwPid));
        std::this_thread::sleep_for(milliseconds(15));
    }
    writer.join();
    reader.join();
    EXPECT_GT(nAsked, 50);
    EXPECT_LT(slowest, milliseconds(1000));
    EXPECT_LT(nLargest - nBefore, int64_t(50) << 20) << nBefore << " then " << nLargest;
    EXPECT_GT(nSent.load(), 1000);

    // A negative length: 1001, then the connection ends; nothing after it
    // is read as a packet.
    CZivClient negative;
    ASSERT_TRUE(negative.Connect(m_nPort));
    std::vector<uint8_t> stream = {0xF0, 0xFF, 0xFF, 0xFF};
    const std::vector<uint8_t> connect = Packet(3, 0, Ints({0, 0}));
    stream.insert(stream.end(), connect.begin(), connect.end());
    ASSERT_TRUE(negative.Send(stream));
    EXPECT_EQ(negative.Reply(), 1001);
    EXPECT_EQ(negative.Reply(), -998);
    EXPECT_EQ(good.Ask(info), 0);

    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A command 24 of n entries (structure 538 + n × 522 bytes).
std::vector<uint8_t> ImageSequence(int nChannel, int nEntries)
{
    std::vector<uint8_t> st = cptwebconv2test::CFields(538 + size_t(nEntries) * 522, u"seq").Int(534, nEntries).Get();
    return cptwebconv2test::Packet(nChannel, 24, st);
}

// Peers that hold the server's shared bound of unfinished packets and
// never finish: 80 stopping one byte short of a 1 MiB packet, 40 of a
// 100 KiB one, and eight that trickle a 1 MiB packet a byte at a time.
// A good client's 105 KB image-sequence change is still taken (the
// packet after it on the same channel is answered), and the server's
// memory stays bound while they hold.
TEST_F(CptWebConv2Program, StalledPeersDoNotKeepALargePacketOut)
{
    using cptwebconv2test::Ints;
    using cptwebconv2test::Packet;
    using namespace std::chrono;
#if defined(__SANITIZE_ADDRESS__) || KW_TEST_ASAN
    const char* pszAsan = std::getenv("ASAN_OPTIONS");
    SaveEnv("ASAN_OPTIONS", std::string(pszAsan ? pszAsan : "") + ":quarantine_size_mb=8:thread_local_quarantine_size_kb=64");
#endif
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);
    const DWORD dwPid = server.Process().GetProcessId();
    CZivClient good;
    ASSERT_TRUE(good.Connect(m_nPort));
    ASSERT_EQ(good.Ask(Packet(4, 0, Ints({0, 0}))), 0);
    const std::vector<uint8_t> info = Packet(4, 22, std::vector<uint8_t>(1044));
    const std::vector<uint8_t> sequence = ImageSequence(4, 201);
    ASSERT_GT(sequence.size(), 105000u);
    const auto taken = [&] { return good.Send(sequence) && good.Ask(info) == 0; };
    ASSERT_TRUE(taken());
    const int64_t nStart = ResidentBytes(dwPid);

    std::vector<uint8_t> large = Packet(5, 22, std::vector<uint8_t>((size_t(1) << 20) - 12));
    std::vector<uint8_t> small = Packet(6, 22, std::vector<uint8_t>(100 * 1024 - 12));
    std::vector<std::unique_ptr<CZivClient>> peers;
    int64_t nLargest = 0;
    for (int i = 0; i < 120; ++i) {
        auto p = std::make_unique<CZivClient>();
        ASSERT_TRUE(p->Connect(m_nPort));
        const std::vector<uint8_t>& packet = i < 80 ? large : small;
        // Cut short by the server once another takes its room.
        p->Socket().SendAll(packet.data(), int(packet.size() - 1), 10);
        // Held by the server before the next comes, as a peer that waited.
        EXPECT_TRUE(ServerHasRead(m_nPort, p->Socket().GetSockName().GetPort())) << i;
        peers.push_back(std::move(p));
        if (i % 30 == 29) {
            EXPECT_TRUE(taken()) << i;
            nLargest = std::max(nLargest, ResidentBytes(dwPid));
        }
    }
    std::vector<std::unique_ptr<CZivClient>> tricklers;
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<CZivClient>();
        ASSERT_TRUE(p->Connect(m_nPort));
        p->Socket().SendAll(large.data(), int(large.size() / 2), 10);
        tricklers.push_back(std::move(p));
    }
    std::atomic<bool> bStop{false};
    std::thread trickle([&] {
        for (size_t at = large.size() / 2; !bStop && at + 1 < large.size(); ++at) {
            for (auto& p : tricklers) p->Socket().SendAll(&large[at], 1, 1);
            std::this_thread::sleep_for(milliseconds(20));
        }
    });
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(taken()) << i;
        nLargest = std::max(nLargest, ResidentBytes(dwPid));
    }
    bStop = true;
    trickle.join();
    nLargest = std::max(nLargest, ResidentBytes(dwPid));
    if (!KW_TEST_ASAN) { EXPECT_LT(nLargest - nStart, int64_t(100) << 20) << nStart << " then " << nLargest; }
    peers.clear();
    tricklers.clear();
    EXPECT_TRUE(taken());
    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
    const std::string log = LogText();
    EXPECT_NE(log.find("受信中のパケットが多すぎるため切断します"), std::string::npos);
    EXPECT_NE(log.find("結果 [ch=4][cmd=24]"), std::string::npos);
}

// One peer opens 300 connections, more than the connection table holds,
// that send nothing, or that each trickle a 1 MiB packet a byte at a time
// (slow-loris): every fresh client of that same peer is answered at once,
// taking the slot of the connection gone longest without a byte; the
// peer's share of the table leaves another peer's idle connection in
// place, and a channel's owner is never ended for room.
TEST_F(CptWebConv2Program, OnePeersIdleConnectionsNeverKeepAFreshClientOut)
{
    using cptwebconv2test::Ints;
    using cptwebconv2test::Packet;
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);
    CZivClient owner;
    ASSERT_TRUE(owner.Connect(m_nPort));
    ASSERT_EQ(owner.Ask(Packet(1, 0, Ints({0, 0}))), 0);
    const std::unique_ptr<CBlSock> other = nettest::ConnectFrom(0x7F000002u, WORD(m_nPort));
    ASSERT_TRUE(other);
    const std::vector<uint8_t> info = Packet(1, 22, std::vector<uint8_t>(1044));
    const std::vector<uint8_t> large = Packet(6, 22, std::vector<uint8_t>((size_t(1) << 20) - 12));
    const struct {
        const char* pszName;
        bool bTrickle;
    } cases[] = {{"connections that send nothing", false}, {"slow-loris connections", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::vector<std::unique_ptr<CBlSock>> peers;
        for (int i = 0; i < 300; ++i) {
            peers.push_back(nettest::ConnectFrom(0x7F000001u, WORD(m_nPort)));
            ASSERT_TRUE(peers.back()) << i;
            if (c.bTrickle) peers.back()->SendAll(large.data(), 12, 1);
        }
        std::atomic<bool> bStop{false};
        std::thread trickle([&] {
            // Within the stall time of each, and far inside the time its
            // packet's size allows.
            for (size_t at = 12; c.bTrickle && !bStop; ++at) {
                for (auto& p : peers) p->SendAll(&large[at], 1, 1);
                for (int i = 0; i < 50 && !bStop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        for (int i = 0; i < 10; ++i) {
            CZivClient fresh;
            ASSERT_TRUE(fresh.Connect(m_nPort)) << i;
            // Answered within a client's patience, never closed unanswered.
            EXPECT_TRUE(fresh.Send(Packet(2 + i % 5, 0, Ints({1, 0})))) << i;
            EXPECT_EQ(fresh.Reply(5), 0) << i;
        }
        bStop = true;
        trickle.join();
        EXPECT_EQ(owner.Ask(info), 0);
        uint8_t b;
        EXPECT_EQ(other->RecvWait(&b, 1, 0), -1) << "another peer's idle connection stays";
    }
    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
    EXPECT_GE(Count(LogText(), "は接続数が上限に達したため切断します。"), 2u * (300 - 128));
}

// A run of hostile clients, one kind after another: a flood, peers that
// stall or trickle large packets, slow-loris connections past the table,
// 8 000 packets of many clients and malformed frames, twice over.
// Once they have gone the server gives back what the run took: its
// resident size comes back near its start each time, well inside the
// 100 MB it may grow under load.
TEST_F(CptWebConv2Program, AHostileRunGivesItsMemoryBackOnceItEnds)
{
    using cptwebconv2test::Ints;
    using cptwebconv2test::Packet;
    using namespace std::chrono;
#if defined(__SANITIZE_ADDRESS__) || KW_TEST_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps what it frees";
#endif
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);
    const DWORD dwPid = server.Process().GetProcessId();
    CZivClient good;
    ASSERT_TRUE(good.Connect(m_nPort));
    ASSERT_EQ(good.Ask(Packet(4, 0, Ints({0, 0}))), 0);
    const std::vector<uint8_t> info = Packet(4, 22, std::vector<uint8_t>(1044));
    const std::vector<uint8_t> sequence = ImageSequence(4, 201);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(good.Ask(info), 0);
    ASSERT_TRUE(good.Send(sequence) && good.Ask(info) == 0);
    const int64_t nStart = ResidentBytes(dwPid);
    int64_t nLargest = nStart;

    for (int nRun = 0; nRun < 2; ++nRun) {
        // A flood of whole and wrong-sized packets on one channel.
        {
            CZivClient flood;
            ASSERT_TRUE(flood.Connect(m_nPort));
            ASSERT_EQ(flood.Ask(Packet(1, 0, Ints({0, 0}))), 0);
            const std::vector<uint8_t> burst = FloodBurst();
            std::atomic<bool> bStop{false};
            std::thread reader([&] {
                BYTE buffer[65536];
                while (!bStop && flood.Socket().RecvWait(buffer, sizeof buffer, 1) != 0) {
                }
            });
            const auto tEnd = steady_clock::now() + seconds(2);
            size_t nAt = 0;
            while (steady_clock::now() < tEnd) {
                const int n = flood.Socket().SendAll(burst.data() + nAt, int(burst.size() - nAt), 1);
                nAt = (nAt + size_t(std::max(n, 0))) % burst.size();
            }
            bStop = true;
            reader.join();
            EXPECT_EQ(good.Ask(info), 0);
            nLargest = std::max(nLargest, ResidentBytes(dwPid));
        }
        // Peers that stop one byte short of large packets, and trickle others.
        {
            const std::vector<uint8_t> large = Packet(5, 22, std::vector<uint8_t>((size_t(1) << 20) - 12));
            std::vector<std::unique_ptr<CZivClient>> peers;
            for (int i = 0; i < 100; ++i) {
                auto p = std::make_unique<CZivClient>();
                ASSERT_TRUE(p->Connect(m_nPort));
                p->Socket().SendAll(large.data(), int(i % 4 == 0 ? large.size() / 2 : large.size() - 1), 10);
                EXPECT_TRUE(ServerHasRead(m_nPort, p->Socket().GetSockName().GetPort())) << i;
                peers.push_back(std::move(p));
            }
            EXPECT_TRUE(good.Send(sequence) && good.Ask(info) == 0);
            nLargest = std::max(nLargest, ResidentBytes(dwPid));
        }
        // Slow-loris connections past the connection table.
        {
            const std::vector<uint8_t> large = Packet(6, 22, std::vector<uint8_t>((size_t(1) << 20) - 12));
            std::vector<std::unique_ptr<CBlSock>> peers;
            for (int i = 0; i < 300; ++i) {
                peers.push_back(nettest::ConnectFrom(0x7F000001u, WORD(m_nPort)));
                if (peers.back()) peers.back()->SendAll(large.data(), 12 + i % 500, 1);
            }
            for (auto& p : peers)
                if (p) p->SendAll(&large[600], 1, 1);
            EXPECT_EQ(good.Ask(info), 0);
            nLargest = std::max(nLargest, ResidentBytes(dwPid));
        }
        // 8 000 packets of eight clients at once: commands, refusals of every
        // kind and packets of a wrong size.
        {
            const uint8_t shortPacket[11] = {7, 0, 0, 0, 5, 0, 0, 0, 22, 0, 0};
            const std::vector<std::vector<uint8_t>> kinds = {
                Packet(0, 22, {}), std::vector<uint8_t>(shortPacket, shortPacket + 11), Packet(9, 22, std::vector<uint8_t>(1044)),
                Packet(2, 52, {}), Packet(3, 13, std::vector<uint8_t>(40)), Packet(7, 22, std::vector<uint8_t>(1044))};
            std::vector<std::thread> clients;
            std::atomic<int> nAnswered{0};
            for (int c = 0; c < 8; ++c)
                clients.emplace_back([&, c] {
                    CZivClient client;
                    if (!client.Connect(m_nPort)) return;
                    for (int i = 0; i < 1000; ++i) {
                        const std::vector<uint8_t>& p = kinds[size_t(c + i) % kinds.size()];
                        if (!client.Send(p)) return;
                        // Commands 13 go unanswered; every other packet is answered.
                        if (p.size() >= 12 && p[8] == 13) continue;
                        if (client.Reply(20) > 0) ++nAnswered;
                    }
                });
            for (std::thread& t : clients) t.join();
            EXPECT_GT(nAnswered.load(), 5000);
            nLargest = std::max(nLargest, ResidentBytes(dwPid));
        }
        // Malformed frames: a negative length, one above MaxPacket, a header cut short.
        for (const std::vector<uint8_t>& frame : {std::vector<uint8_t>{0xF0, 0xFF, 0xFF, 0xFF},
                                                  std::vector<uint8_t>{0x00, 0x00, 0x00, 0x7F}, std::vector<uint8_t>{1, 0}}) {
            CZivClient bad;
            ASSERT_TRUE(bad.Connect(m_nPort));
            ASSERT_TRUE(bad.Send(frame));
        }
        EXPECT_EQ(good.Ask(info), 0);
        nLargest = std::max(nLargest, ResidentBytes(dwPid));

        // Once the run has ended the server's size comes back.
        int64_t nAfter = ResidentBytes(dwPid);
        for (int i = 0; i < 500 && nAfter - nStart >= (int64_t(20) << 20); ++i) {
            std::this_thread::sleep_for(milliseconds(20));
            nAfter = ResidentBytes(dwPid);
        }
        std::cout << "resident: start " << (nStart >> 20) << " MiB, largest " << (nLargest >> 20) << " MiB, after run "
                  << nRun + 1 << " " << (nAfter >> 20) << " MiB\n";
        EXPECT_LT(nAfter - nStart, int64_t(20) << 20) << nStart << " then " << nAfter;
    }
    EXPECT_TRUE(good.Send(sequence) && good.Ask(info) == 0);
    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
}

// Files the server has open.
int OpenFiles(DWORD dwPid)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(dwPid) + "/fd"))
        ++n;
    return n;
}

// A server out of descriptors holds new connections back and takes them
// once others close, telling it once in its log.
TEST_F(CptWebConv2Program, AServerOutOfDescriptorsAcceptsAgainOnceTheyClose)
{
    using cptwebconv2test::Ints;
    using cptwebconv2test::Packet;
#if defined(__SANITIZE_ADDRESS__) || KW_TEST_ASAN
    // The undefined-behaviour sanitizer's check of a virtual call's object
    // tests the object's memory through a pipe of its own: out of
    // descriptors, that check fails for any object, and the build makes
    // its findings fatal.
    GTEST_SKIP() << "the sanitizer's own checks need descriptors";
#endif
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);
    const DWORD dwPid = server.Process().GetProcessId();
    CZivClient first;
    ASSERT_TRUE(first.Connect(m_nPort));
    ASSERT_EQ(first.Ask(Packet(1, 0, Ints({0, 0}))), 0);
    // Its limit from now on: a few descriptors more than it holds.
    const rlimit limit{rlim_t(OpenFiles(dwPid) + 6), rlim_t(OpenFiles(dwPid) + 6)};
    ASSERT_EQ(prlimit(pid_t(dwPid), RLIMIT_NOFILE, &limit, nullptr), 0);

    std::vector<std::unique_ptr<CZivClient>> answered;
    std::unique_ptr<CZivClient> held;
    for (int i = 0; i < 40 && !held; ++i) {
        auto p = std::make_unique<CZivClient>();
        ASSERT_TRUE(p->Connect(m_nPort));
        // Channel 1 is owned: every other connect is answered 1.
        ASSERT_TRUE(p->Send(Packet(1, 0, Ints({0, 0}))));
        const int nReply = p->Reply(5);
        if (nReply == -999) held = std::move(p);
        else {
            ASSERT_EQ(nReply, 1) << i;
            answered.push_back(std::move(p));
        }
    }
    ASSERT_TRUE(held) << "every connection was taken";
    EXPECT_GE(answered.size(), 1u);
    answered.clear();
    EXPECT_EQ(held->Reply(), 1);
    CZivClient later;
    ASSERT_TRUE(later.Connect(m_nPort));
    EXPECT_EQ(later.Ask(Packet(2, 0, Ints({0, 0}))), 0);
    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
    EXPECT_EQ(Count(LogText(), "接続の受け付けを一時停止します"), 1u);
}


// Each event of a connection is one line of the server's log file, and the
// settings files it looks for are named in one form of path.
TEST_F(CptWebConv2Program, ConnectionEventsLoggedOnceAndPathsInOneForm)
{
    // Tests reach the server on loopback only: the refused peer's single
    // line is shown in process (ServerIntake.ARefusedPeerIsToldByOneLine).
    std::ofstream(m_strFolder + "/CPtWebConv2.ini", std::ios::binary)
        << "[ZIV]\r\nPort=" << m_nPort << "\r\nAddress=127.0.0.1\r\n";
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);

    CZivClient client;
    const CSockAddr addr(0x7F000001u, WORD(m_nPort));
    // The window is found before the server listens.
    bool bConnected = false;
    for (int i = 0; i < 200 && !bConnected; ++i) {
        bConnected = client.Socket().Create(KW_SOCK_STREAM) && client.Socket().Connect(&addr);
        if (!bConnected) {
            client.Socket().Close();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_TRUE(bConnected);
    const int32_t connect[5] = {16, 7, 0, 0, 0};
    std::vector<uint8_t> packet(20);
    std::memcpy(packet.data(), connect, 20);
    EXPECT_EQ(client.Ask(packet), 0);
    client.Socket().Close();

    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
    const std::string log = LogText();
    EXPECT_EQ(Count(log, "] が接続されました。"), 1u) << log;
    EXPECT_EQ(Count(log, "] が切断されました。"), 1u) << log;
    // The program folder holds no system environment: the failed look
    // names it as the folder and the file name joined once.
    EXPECT_NE(log.find(m_strFolder + "/CptSystem.Env"), std::string::npos) << log;
    EXPECT_EQ(log.find("/\\"), std::string::npos) << log;
}

// A server started niced keeps its log writer below itself, never above.
TEST_F(CptWebConv2Program, LogWriterRunsBelowAServerStartedNiced)
{
    constexpr int kProcessNice = 10;
    std::optional<kwtest::CPeerProcess> server;
    // The niceness of the starting thread is the program's: a helper
    // thread takes it, so this test's own threads keep theirs.
    std::thread([&] {
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), kProcessNice);
        server.emplace(std::vector<std::string>{}, "CptWebConv2");
    }).join();
    ASSERT_TRUE(server->Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);
    const DWORD dwPid = server->Process().GetProcessId();
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(dwPid)), kProcessNice);

    int nWriter = -100;
    const std::string strTasks = "/proc/" + std::to_string(dwPid) + "/task";
    for (int i = 0; i < 200 && nWriter == -100; ++i) {
        for (const auto& task : std::filesystem::directory_iterator(strTasks)) {
            std::ifstream comm(task.path() / "comm");
            std::string strName;
            std::getline(comm, strName);
            if (strName == "VyrThreadLog") nWriter = getpriority(PRIO_PROCESS, id_t(std::stoi(task.path().filename())));
        }
        if (nWriter == -100) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(nWriter, kProcessNice + 5);

    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    ASSERT_EQ(server->Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
}

} // namespace
