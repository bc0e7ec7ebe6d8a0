#include "system/net/KwkSock2.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "system/tests/NetTestSupport.h"

namespace {

struct CSendResult {
    int nResult;
    CString strAddress;
    WORD wPort;
    CString strPath;
};
std::mutex s_mutex;
std::condition_variable s_cv;
std::vector<CSendResult> s_results;

void Callback(int nResult, const char16_t* pszAddress, WORD wPort, const char16_t* pszPath)
{
    std::lock_guard l(s_mutex);
    s_results.push_back({nResult, CString(pszAddress), wPort, CString(pszPath)});
    s_cv.notify_all();
}

bool WaitResults(size_t n)
{
    std::unique_lock l(s_mutex);
    return s_cv.wait_for(l, std::chrono::seconds(10), [&] { return s_results.size() >= n; });
}

// Sends nLength bytes of a counting pattern to a raw loopback peer and
// returns the 512 bytes that peer read.
std::vector<BYTE> SendAndCatch(int nLength, int& nResult)
{
    CBlSock server;
    WORD wPort = 0;
    EXPECT_TRUE(nettest::ListenLoopback(server, wPort));
    std::vector<BYTE> data(600);
    for (size_t i = 0; i < data.size(); ++i) data[i] = BYTE(i * 7 + 1);
    std::vector<BYTE> got(600, 0xEE);
    int nGot = 0;
    std::thread peer([&] {
        CBlSock conn;
        conn.m_hSocket = server.Accept();
        nGot = nettest::RecvExactly(conn, got.data(), 600);
    });
    CKwkSock2 sock;
    nResult = sock.DataSend(u"127.0.0.1", wPort, nLength, data.data(), nullptr, nullptr);
    peer.join();
    EXPECT_EQ(nGot, 512);
    got.resize(512);
    return got;
}

} // namespace

TEST(KwkSock2, DataSendClampsTheBlockToTheCallersData)
{
    const struct { const char* what; int nLength; uint32_t nField; } cases[] = {
        {"over 508 sends the first 508", 600, 508},
        {"short is zero-filled", 100, 100},
        {"negative sends an empty block", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int nResult = 0;
        auto got = SendAndCatch(c.nLength, nResult);
        EXPECT_EQ(nResult, 1);
        KWKSOCK_BLOCK block;
        std::memcpy(&block, got.data(), 512);
        EXPECT_EQ(KwkSockBlockLength(block), c.nField);
        for (uint32_t i = 0; i < 508; ++i) {
            const BYTE want = i < c.nField ? BYTE(i * 7 + 1) : 0;
            ASSERT_EQ(block.byData[i], want) << i;
        }
    }
}

TEST(KwkSock2, InitRefusesBadArgumentsAndBusyPorts)
{
    nettest::CLogCapture log;
    nettest::CTarget target;
    const struct { const char* what; int nPort; UINT uMsg; bool bWnd; } cases[] = {
        {"message 0", 3001, 0, true},
        {"message 65536", 3001, 65536, true},
        {"port 0", 0, 1027, true},
        {"no window", 3001, 1027, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwkSock2 sock;
        EXPECT_EQ(sock.Init(c.nPort, c.uMsg, c.bWnd ? target.m_hWnd : nullptr), 0);
    }
    EXPECT_TRUE(log.Lines().empty());

    CBlSock busy;
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(busy, wPort));
    CKwkSock2 sock;
    EXPECT_EQ(sock.Init(wPort, 1027, target.m_hWnd), 0);
    EXPECT_EQ(log.Count(u"ソケット割り当て失敗"), 1);
}

TEST(KwkSock2, ListenerPostsBlocksThatArriveWithinThreeReads)
{
    nettest::CLogCapture log;
    nettest::CTarget target;
    CKwkSock2 sock;
    const WORD wPort = nettest::FreePort();
    ASSERT_EQ(sock.Init(wPort, 1027, target.m_hWnd), 1);

    KWKSOCK_BLOCK block;
    KwkSockBlockSet(block, "notice", 6);
    CBlSock client;
    CSockAddr addr(u"127.0.0.1", wPort);
    ASSERT_TRUE(client.Create(KW_SOCK_STREAM) && client.Connect(&addr));
    const BYTE* p = reinterpret_cast<const BYTE*>(&block);
    // Three pieces, each after the listener has taken the one before.
    for (int n : {200, 200, 112}) {
        ASSERT_EQ(client.SendAll(p, n, 5), n);
        p += n;
        std::this_thread::yield();
    }
    ASSERT_TRUE(target.Pump());
    ASSERT_EQ(target.m_msgs.size(), 1u);
    const MSG& msg = target.m_msgs[0];
    EXPECT_EQ(msg.message, 1027u);
    EXPECT_EQ(msg.wParam, client.GetSockName().GetPort());
    auto* pRecv = reinterpret_cast<KWKSOCK2_RECV_BLOCK*>(msg.lParam);
    EXPECT_EQ(CString(pRecv->szAddress), u"127.0.0.1");
    EXPECT_EQ(pRecv->nLength, 6u);
    EXPECT_EQ(std::memcmp(pRecv->byData, "notice", 6), 0);
    KwkSock2FreeRecvBlock(msg.lParam);
    target.m_msgs.clear();

    // A peer that sends part of a block and closes posts nothing.
    CBlSock shortPeer;
    ASSERT_TRUE(shortPeer.Create(KW_SOCK_STREAM) && shortPeer.Connect(&addr));
    ASSERT_EQ(shortPeer.SendAll(&block, 300, 5), 300);
    shortPeer.Close();
    ASSERT_TRUE(log.WaitFor(u"ソケット受信タイムアウト"));
    EXPECT_FALSE(target.Pump(50));
    EXPECT_EQ(log.Count(u"ソケット受信タイムアウト"), 1);
}

TEST(KwkSock2, AsyncSendReportsEveryOutcomeOnce)
{
    nettest::CLogCapture log;
    {
        std::lock_guard l(s_mutex);
        s_results.clear();
    }
    CKwkSock2 sock;
    EXPECT_EQ(sock.DataSend(u"127.0.0.1", 0, 10, "x", Callback, u"p0"), 0);

    const WORD wRefused = nettest::FreePort();
    ASSERT_EQ(sock.DataSend(u"127.0.0.1", wRefused, 10, "0123456789", Callback, u"C:\\LOCK\\x.LOC"), 1);
    ASSERT_TRUE(WaitResults(1));
    {
        std::lock_guard l(s_mutex);
        EXPECT_EQ(s_results[0].nResult, KWKSOCK2_SEND_CONNECT);
        EXPECT_EQ(s_results[0].strAddress, u"127.0.0.1");
        EXPECT_EQ(s_results[0].wPort, wRefused);
        EXPECT_EQ(s_results[0].strPath, u"C:\\LOCK\\x.LOC");
    }
    EXPECT_EQ(log.Count(u"ERR:(10061)"), 1);

    CBlSock server;
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
    ASSERT_EQ(sock.DataSend(u"127.0.0.1", wPort, 3, "abc", Callback, u""), 1);
    CBlSock conn;
    conn.m_hSocket = server.Accept();
    BYTE got[512];
    EXPECT_EQ(nettest::RecvExactly(conn, got, 512), 512);
    ASSERT_TRUE(WaitResults(2));
    std::lock_guard l(s_mutex);
    EXPECT_EQ(s_results[1].nResult, KWKSOCK2_SEND_OK);
}

TEST(KwkSock2, UnresolvedHostIsNotThisMachine)
{
    nettest::CLogCapture log;
    {
        std::lock_guard l(s_mutex);
        s_results.clear();
    }
    // A listener of this machine on the port: the address 0.0.0.0 of a name
    // that did not resolve must not reach it.
    CBlSock server;
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
    CKwkSock2 sock;
    ASSERT_EQ(sock.DataSend(u"no-such-host.invalid", wPort, 4, "lost", Callback, u"p"), 1);
    ASSERT_TRUE(WaitResults(1));
    {
        std::lock_guard l(s_mutex);
        EXPECT_EQ(s_results[0].nResult, KWKSOCK2_SEND_CONNECT);
        EXPECT_EQ(s_results[0].strAddress, u"0.0.0.0");
    }
    EXPECT_EQ(log.Count(u"ERR:(10049)"), 1);
    EXPECT_EQ(sock.DataSend(u"no-such-host.invalid", wPort, 4, "lost", nullptr, nullptr), 0);
}

TEST(KwkSock2, PeerFilterDropsRefusedPeers)
{
    nettest::CLogCapture log;
    nettest::CTarget target;
    CKwkSock2 sock;
    sock.SetPeerFilter([](DWORD) { return false; });
    const WORD wPort = nettest::FreePort();
    ASSERT_EQ(sock.Init(wPort, 1027, target.m_hWnd), 1);
    CKwkSock2 sender;
    ASSERT_EQ(sender.DataSend(u"127.0.0.1", wPort, 4, "drop", nullptr, nullptr), 1);
    ASSERT_TRUE(log.WaitFor(u"dropped"));
    EXPECT_FALSE(target.Pump(50));
}

// A loopback listener whose accept queue is full: a further connect gets
// no answer at all, as from a machine that is switched off.
class CSilentListener {
public:
    CSilentListener()
    {
        m_fdListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(sa);
        if (::bind(m_fdListen, reinterpret_cast<sockaddr*>(&sa), len) != 0 || ::listen(m_fdListen, 0) != 0) return;
        ::getsockname(m_fdListen, reinterpret_cast<sockaddr*>(&sa), &len);
        m_wPort = ntohs(sa.sin_port);
        // Connect until one is left waiting (a bounded number of tries).
        for (int i = 0; i < 8 && !m_bSilent; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            m_fdClients.push_back(fd);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0) continue;
            pollfd p {fd, POLLOUT, 0};
            m_bSilent = errno == EINPROGRESS && ::poll(&p, 1, 200) == 0;
        }
    }
    ~CSilentListener()
    {
        for (int fd : m_fdClients) ::close(fd);
        ::close(m_fdListen);
    }
    int m_fdListen = -1;
    std::vector<int> m_fdClients;
    WORD m_wPort = 0;
    bool m_bSilent = false;
};

// The owner goes away while its threads wait on peers that never answer;
// its destructor must not wait with them.
TEST(KwkSock2, DestructorCancelsSendsAndReceivesWaitingOnSilentPeers)
{
    nettest::CLogCapture log;
    CSilentListener silent;
    ASSERT_TRUE(silent.m_bSilent) << "the loopback accept queue never filled";
    {
        std::lock_guard l(s_mutex);
        s_results.clear();
    }
    nettest::CTarget target;
    const WORD wPort = nettest::FreePort();
    auto* pSock = new CKwkSock2;
    std::promise<void> accepted;
    pSock->SetPeerFilter([&accepted](DWORD) {
        accepted.set_value();
        return true;
    });
    ASSERT_EQ(pSock->Init(wPort, 1027, target.m_hWnd), 1);
    // A send stuck in its connect...
    ASSERT_EQ(pSock->DataSend(u"127.0.0.1", silent.m_wPort, 4, "abcd", Callback, u""), 1);
    // ...and a peer that connects but sends nothing.
    CBlSock quiet;
    CSockAddr listener(0x7F000001u, wPort);
    ASSERT_TRUE(quiet.Create(KW_SOCK_STREAM) && quiet.Connect(&listener));
    ASSERT_EQ(accepted.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);

    auto done = std::async(std::launch::async, [pSock] { delete pSock; });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    done.wait();
    std::lock_guard l(s_mutex);
    ASSERT_EQ(s_results.size(), 1u);
    EXPECT_EQ(s_results[0].nResult, KWKSOCK2_SEND_CONNECT);
}
