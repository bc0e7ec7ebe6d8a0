/*
 * Writes small ini texts to a temporary folder, loads them with LoadCptWebConv2Settings and checks
 * the values that come out. The loaded settings are then passed on to the two access checks:
 * IsPeerAllowed, which takes the whole settings, and IsPacketPathAllowed, which takes just the
 * roots. The folder is made before each test and removed after it, so no ini file carries over
 * from one test to the next.
 */
#include "tools/CptWebConv2/ServerSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

class ServerSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = std::filesystem::temp_directory_path() / ("cptwebconv2-ini-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir / "store" / "A");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    CCptWebConv2Settings Load(const std::string& text)
    {
        const std::filesystem::path ini = m_dir / "CPtWebConv2.ini";
        // The stream is a temporary that closes at the end of this statement, so the loader reads
        // a complete file. Opening it truncates what an earlier Load wrote.
        std::ofstream(ini, std::ios::binary) << text;
        return LoadCptWebConv2Settings(CString(ini.string().c_str()));
    }

    std::filesystem::path m_dir;
};

TEST_F(ServerSettings, RangesOfTheTable)
{
    // A missing key gives its default, such as 3 retries and a wait of 300, while a value outside
    // the range gives 0 and not the default: RetryCount=100 is kept and 101 becomes 0. Timeout and
    // RetryWait end at 9999. BandLimit turns negatives into 0 and takes 70000 as it is.
    const struct {
        const char* text;
        int timeout, retryCount, retryWait, bandLimit;
    } cases[] = {
        {"", 0, 3, 300, 0},
        {"[Initial]\nTimeout=0\n", 0, 3, 300, 0},
        {"[Initial]\nTimeout=-1\n[ImageSave]\nRetryCount=-1\nRetryWait=-1\n[Copy]\nBandLimit=-5\n", 0, 0, 0, 0},
        {"[Initial]\nTimeout=10000\n[ImageSave]\nRetryCount=101\nRetryWait=10000\n", 0, 0, 0, 0},
        {"[Initial]\nTimeout=9999\n[ImageSave]\nRetryCount=100\nRetryWait=9999\n[Copy]\nBandLimit=70000\n", 9999,
         100, 9999, 70000},
        {"[Initial]\nTimeout=5\n[ImageSave]\nRetryCount=0\nRetryWait=0\n", 5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CCptWebConv2Settings s = Load(c.text);
        EXPECT_EQ(s.nTimeout, c.timeout);
        EXPECT_EQ(s.nRetryCount, c.retryCount);
        EXPECT_EQ(s.nRetryWait, c.retryWait);
        EXPECT_EQ(s.nBandLimit, c.bandLimit);
    }
}

TEST_F(ServerSettings, ListeningNoticesAndPeers)
{
    CCptWebConv2Settings s = Load("");
    EXPECT_EQ(s.nPort, 0);   // listens nowhere
    EXPECT_EQ(s.strAddress.ToUtf8(), "127.0.0.1");
    EXPECT_EQ(s.cbMaxPacket, size_t(16) << 20);
    EXPECT_EQ(s.nNoticeAddress, 0u);
    EXPECT_EQ(s.nNoticePort, 0);

    s = Load("[ZIV]\nPort=7801\nAddress=0.0.0.0\nAllow=192.0.2.7, 198.51.100.1\nMaxPacket=4096\n"
             "[Notice]\nAddress=192.0.2.9\nPort=7900\n[Render]\nQueueFolder=D:\\Queue\n");
    EXPECT_EQ(s.nPort, 7801);
    EXPECT_EQ(s.strAddress.ToUtf8(), "0.0.0.0");
    EXPECT_EQ(s.cbMaxPacket, 4096u);
    EXPECT_EQ(s.nNoticeAddress, 0xC0000209u);
    EXPECT_EQ(s.nNoticePort, 7900);
    EXPECT_EQ(s.strRenderQueueFolder.ToUtf8(), "D:\\Queue");

    // Loopback peers pass without being listed, in IPv4, IPv6 and IPv4-mapped form. Others must
    // match an Allow entry, and the blank after the comma in the list does not count.
    const struct {
        const char* peer;
        bool allowed;
    } peers[] = {
        {"127.0.0.1", true},        {"127.8.9.1", true},     {"::1", true},  {"::ffff:127.0.0.1", true},
        {"192.0.2.7", true},        {"198.51.100.1", true},  {"192.0.2.8", false},
        {"10.0.0.1", false},        {"", false},
    };
    for (const auto& p : peers) {
        SCOPED_TRACE(p.peer);
        EXPECT_EQ(IsPeerAllowed(CString(p.peer), s), p.allowed);
    }
    EXPECT_FALSE(IsPeerAllowed(u"192.0.2.7", Load("")));
}

TEST_F(ServerSettings, PacketPathsStayUnderTheRoots)
{
    const std::string store = (m_dir / "store").string();
    // Root1 ends in a slash and Root2 does not, and both must work. The folder "other" is not
    // created here, so a root need not exist to be matched.
    const CCptWebConv2Settings s = Load("[Paths]\nRoot1=" + store + "/\nRoot2=" + (m_dir / "other").string() + "\n");
    ASSERT_EQ(s.roots.size(), 2u);
    const struct {
        std::string path;
        bool allowed;
    } cases[] = {
        {store + "/A/A007.qvo", true},
        {store, true},
        {(m_dir / "other" / "x.png").string(), true},
        {store + "/A/../../secret.txt", false},
        {store + "/../store/A/A007.qvo", false},   // no ".." even where it would land inside
        {store + "2/A007.qvo", false},             // a sibling sharing the prefix
        {(m_dir / "secret.txt").string(), false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsPacketPathAllowed(CString(c.path.c_str()), s.roots), c.allowed);
    }
    // Without [Paths] the system's root is the one root.
    EXPECT_EQ(Load("").roots.size(), 1u);
}

} // namespace
