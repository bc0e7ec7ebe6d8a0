/*
 * Exercises the socket code at three levels: address text, reassembly of length-prefixed frames
 * from arbitrary chunks, and a client talking to a loopback listener inside the test. Frame builds
 * the wire form, which is fed to the assembler by hand and sent by the peer socket in the client
 * test. CClientSink gathers what the client reports, and the test waits on it before checking. The
 * client test is one sequence: its frame and disconnect counts add up across both connections.
 */
#include "system/net/BlSock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/net/SockCl2.h"
#include "system/net/SockFrame.h"
#include "system/tests/NetTestSupport.h"

namespace {

std::vector<BYTE> Frame(const std::string& payload)
{
    const uint32_t n = static_cast<uint32_t>(payload.size());
    std::vector<BYTE> v(payload.size() + 4);
    // The length is little-endian and leaves out its own four bytes: "hello" gives 05 00 00 00 and
    // nine bytes in all.
    v[0] = BYTE(n), v[1] = BYTE(n >> 8), v[2] = BYTE(n >> 16), v[3] = BYTE(n >> 24);
    std::memcpy(v.data() + 4, payload.data(), payload.size());
    return v;
}

} // namespace

TEST(SockAddr, AddressTextAndPort)
{
    CSockAddr a(u"192.168.1.10", 3001);
    EXPECT_EQ(a.GetPort(), 3001);
    // The first octet is the highest byte: C0 A8 01 0A is 192.168.1.10.
    EXPECT_EQ(a.GetAddress(), 0xC0A8010Au);
    EXPECT_EQ(a.GetAddressText(), u"192.168.1.10");
    // Port 0 hides the address text even when an address is set.
    EXPECT_EQ(CSockAddr(0xC0A8010Au, 0).GetAddressText(), u"");
    EXPECT_EQ(CSockAddr::FromHostName(u"localhost", 80).GetAddressText(), u"127.0.0.1");
    // A failed lookup gives the zero address, and its text still shows because the port is not 0.
    EXPECT_EQ(CSockAddr::FromHostName(u"no-such-host.invalid", 80).GetAddressText(), u"0.0.0.0");
}

TEST(SockFrameAssembler, SplitAndMergedChunks)
{
    std::vector<std::string> got;
    // The callback owns the buffer it gets and must delete[] it. The buffer holds header and
    // payload, so n is the payload length plus 4.
    const CSockFrameAssembler::DELIVER fn = [&](BYTE* p, int n) {
        EXPECT_EQ(n, int(p[0] | (p[1] << 8)) + 4);
        got.emplace_back(reinterpret_cast<char*>(p) + 4, n - 4);
        delete[] p;
    };
    CSockFrameAssembler a;

    // Header in one chunk, payload over two more: delivered once, whole.
    auto f = Frame("hello");
    a.Feed(f.data(), 2, fn);
    // These four bytes finish the header and bring "he"; three payload bytes are still due, so
    // nothing may be delivered yet.
    a.Feed(f.data() + 2, 4, fn);
    EXPECT_TRUE(got.empty());
    a.Feed(f.data() + 6, 3, fn);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "hello");

    // Two frames, a zero-length header and 2 bytes of a third in one chunk.
    got.clear();
    std::vector<BYTE> chunk = Frame("ab");
    auto f2 = Frame("cde");
    chunk.insert(chunk.end(), f2.begin(), f2.end());
    // The zero length must be skipped without a callback, or the count below would be 3, and the
    // two bytes after it must be kept for the next Feed.
    chunk.insert(chunk.end(), {0, 0, 0, 0});
    auto f3 = Frame("xyz");
    chunk.insert(chunk.end(), f3.begin(), f3.begin() + 2);
    a.Feed(chunk.data(), int(chunk.size()), fn);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], "cde");
    a.Feed(f3.data() + 2, int(f3.size()) - 2, fn);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], "xyz");

    // A negative length opens no frame either.
    got.clear();
    // Read as a signed 32-bit value this is -1. Exactly these four bytes must be dropped, or the
    // header of "q" would be read out of step.
    std::vector<BYTE> neg {0xFF, 0xFF, 0xFF, 0xFF};
    auto f4 = Frame("q");
    neg.insert(neg.end(), f4.begin(), f4.end());
    a.Feed(neg.data(), int(neg.size()), fn);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "q");
}

namespace {

struct CClientSink : CSockClRcvSub {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> frames;
    int nDisconnects = 0;
    void OnDisconnect(const char16_t*, CSockCl2*, int) override
    {
        std::lock_guard l(m);
        ++nDisconnects;
        cv.notify_all();
    }
    void OnReceive(const char16_t*, CSockCl2*, int, BYTE* p, int n) override
    {
        std::lock_guard l(m);
        frames.emplace_back(reinterpret_cast<char*>(p), n);
        delete[] p;
        cv.notify_all();
    }
    // Returns false after five seconds without success. The predicate runs with m held, so it may
    // read the fields but must not lock m itself.
    template <class F> bool Wait(F f)
    {
        std::unique_lock l(m);
        return cv.wait_for(l, std::chrono::seconds(5), f);
    }
};

} // namespace

TEST(SockCl2, SendsFramesReceivesAndReportsDisconnect)
{
    CBlSock server;
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
    // Declared before the client, so it is destroyed after it and outlives the object that holds
    // its pointer.
    CClientSink sink;
    CSockCl2 client;
    // Null is refused, and once a receiver is set a second call is refused too, even with the same
    // one.
    EXPECT_EQ(client.SetReceiver(nullptr), 0);
    ASSERT_EQ(client.SetReceiver(&sink), 1);
    EXPECT_EQ(client.SetReceiver(&sink), 0);
    ASSERT_EQ(client.Connect(u"127.0.0.1", wPort), 1);
    CBlSock peer;
    peer.m_hSocket = server.Accept();
    ASSERT_NE(peer.m_hSocket, INVALID_SOCKET);

    EXPECT_EQ(client.Send("abc", 0, 10), 0);
    // The result counts the header: 4 + 3 = 7.
    EXPECT_EQ(client.Send("abc", 3, 10), 7);
    BYTE got[7] = {};
    ASSERT_EQ(nettest::RecvExactly(peer, got, 7), 7);
    EXPECT_EQ(std::memcmp(got, "\x03\0\0\0abc", 7), 0);

    auto f = Frame("reply");
    ASSERT_EQ(peer.SendAll(f.data(), int(f.size()), 5), int(f.size()));
    ASSERT_TRUE(sink.Wait([&] { return sink.frames.size() == 1; }));
    // Frames arrive with their header, and the explicit size 9 keeps the string from ending at the
    // first zero byte.
    EXPECT_EQ(sink.frames[0], std::string("\x05\0\0\0reply", 9));

    peer.Close();
    ASSERT_TRUE(sink.Wait([&] { return sink.nDisconnects == 1; }));

    // A connection the peer ended leaves the object able to connect again.
    CBlSock server2;
    WORD wPort2 = 0;
    ASSERT_TRUE(nettest::ListenLoopback(server2, wPort2));
    ASSERT_EQ(client.Connect(u"127.0.0.1", wPort2), 1);
    CBlSock peer2;
    peer2.m_hSocket = server2.Accept();
    ASSERT_EQ(peer2.SendAll(f.data(), int(f.size()), 5), int(f.size()));
    ASSERT_TRUE(sink.Wait([&] { return sink.frames.size() == 2; }));
    // Connecting while connected ends that connection and fails.
    EXPECT_EQ(client.Connect(u"127.0.0.1", wPort2), 0);
    // The first disconnect came from the peer's close, the second from the refused Connect.
    ASSERT_TRUE(sink.Wait([&] { return sink.nDisconnects == 2; }));
    EXPECT_EQ(client.GetPort(), 0);
}

TEST(SockCl2, ConnectRefusesHostNamesAndClosedPorts)
{
    CSockCl2 byName;
    EXPECT_EQ(byName.Connect(u"localhost", nettest::FreePort()), 0);
    EXPECT_EQ(byName.GetPort(), 0);
    CSockCl2 refused;
    EXPECT_EQ(refused.Connect(u"127.0.0.1", nettest::FreePort()), 0);
    EXPECT_EQ(CBlSock::GetLastError(), WSAECONNREFUSED);
    EXPECT_EQ(refused.Send("x", 1, 1), 0); // closed: nothing sent

    // 0.0.0.0 is no address to connect to, even with a listener here.
    CBlSock server;
    WORD wPort = 0;
    ASSERT_TRUE(nettest::ListenLoopback(server, wPort));
    CBlSock any;
    const CSockAddr addrAny(0u, wPort);
    ASSERT_EQ(any.Create(KW_SOCK_STREAM), 1);
    EXPECT_EQ(any.Connect(&addrAny), 0);
    EXPECT_EQ(CBlSock::GetLastError(), WSAEADDRNOTAVAIL);
}
