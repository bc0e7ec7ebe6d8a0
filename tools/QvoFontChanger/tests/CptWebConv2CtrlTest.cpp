// The controller's records and refusals, and its start, use and end of the
// real command server as a second process.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <thread>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/tests/NetTestSupport.h"
#include "tools/QvoFontChanger/CptWebConv2Ctrl.h"

using namespace OVRIN::QvoFontChanger;

namespace {

// Puts the value together from single bytes, lowest first, because a field may start at an
// unaligned offset such as 522. The top byte is widened to uint32_t before its shift, as a value
// of 0x80 or more would not fit a signed int.
int32_t IntAt(const std::vector<uint8_t>& r, size_t n)
{
    return int32_t(r[n] | r[n + 1] << 8 | r[n + 2] << 16 | uint32_t(r[n + 3]) << 24);
}

// Puts the process id into the object namespace, so test processes running side by side do not
// meet each other's server. The variable is set before a server is started, which inherits it and
// so shares the namespace. A QT_QPA_PLATFORM already set is kept.
class CptWebConv2Ctrl : public CTempRootTest {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        CTempRootTest::SetUp();
        SaveEnv(kw::kObjectNamespaceVariable, "qvofontchanger-" + std::to_string(::getpid()));
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
};

} // namespace

TEST(CptWebConv2CtrlRecords, AddressSaveAndCaptionLayouts)
{
    // The 0xCC filling exposes any byte the fill functions leave unwritten. strLong has 303 units,
    // of which 260 are kept: the last lies at byte 259 * 2 = 518 and the terminator at 520. A text
    // field thus takes 261 * 2 = 522 bytes, which puts the second text at 522 and the first number
    // at 1044.
    std::vector<uint8_t> r(kAddressSaveRecordSize, 0xCC);
    const CString strLong = CString(u"/p/") + CString(std::string(300, 'x').c_str());
    CCptWebConv2Ctrl::FillAddressSave(r.data(), strLong, u"/line.T1A", 58, 999);
    EXPECT_EQ(r[0], '/');
    EXPECT_EQ(r[518], 'x');   // unit 259, the 260th copied
    EXPECT_EQ(r[520], 0);
    EXPECT_EQ(r[522], '/');
    EXPECT_EQ(IntAt(r, 1044), 58);
    EXPECT_EQ(IntAt(r, 1048), 999);
    EXPECT_EQ(IntAt(r, 1052), 0);
    for (size_t i = 1056; i < r.size(); ++i) ASSERT_EQ(r[i], 0) << i;

    std::vector<uint8_t> c(kCaptionRecordSize, 0xCC);
    CCptWebConv2Ctrl::FillCaption(c.data(), strLong, 1);
    EXPECT_EQ(c[518], 'x');
    EXPECT_EQ(c[520], 0);
    EXPECT_EQ(c[521], 0);
    EXPECT_EQ(IntAt(c, 522), 1);
}

// Each row spoils one argument and keeps the rest acceptable: an empty path, an empty folder, area
// 31 or 102, address 1000. Init is not called, so the result 1 comes from the argument checks or
// the lack of a server, with no process started.
TEST_F(CptWebConv2Ctrl, RefusedLocallyWithoutAServer)
{
    CCptWebConv2Ctrl ctrl;
    EXPECT_FALSE(ctrl.Terminate());   // never asked anything
    const struct {
        const char16_t* path;
        const char16_t* folder;
        int area, address;
    } cases[] = {
        {u"", u"/f", 40, 1}, {u"/a.qvo", u"", 40, 1}, {u"/a.qvo", u"/f", 31, 1},
        {u"/a.qvo", u"/f", 102, 1}, {u"/a.qvo", u"/f", 40, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(ctrl.SendAddressSave(c.path, c.folder, c.area, c.address), 1);
    EXPECT_FALSE(ctrl.HasProcess());   // nothing was started for them
    std::unique_ptr<CKwProcess> none;
    EXPECT_EQ(CCptWebConv2Ctrl::WaitProcessEnd(none), 6u);
}

#ifdef KW_CPTWEBCONV2_PATH
TEST_F(CptWebConv2Ctrl, StartsTheRealServerAndEndsIt)
{
    // The ini file and KW_PROGRAM_DIR must be in place before Init, since the server gets its
    // environment when it is started. A free port keeps it clear of other listeners.
    const std::string strFolder = m_strRoot + "/program";
    std::filesystem::create_directories(strFolder);
    std::ofstream(strFolder + "/CPtWebConv2.ini", std::ios::binary) << "[ZIV]\r\nPort=" << nettest::FreePort()
                                                                     << "\r\n";
    SaveEnv("KW_PROGRAM_DIR", strFolder + "/");

    const HWND hSender = KwCreateMessageTarget(u"QvoFontChangerTest", u"", [](HWND, UINT, WPARAM, LPARAM) {
        return LRESULT(0);
    });
    CCptWebConv2Ctrl ctrl;
    ASSERT_TRUE(ctrl.Init(CString(KW_CPTWEBCONV2_PATH), hSender));
    EXPECT_TRUE(ctrl.HasProcess());
    EXPECT_NE(CCptWebConv2Ctrl::FindServerWindow(), nullptr);
    // A running server is used again without another start.
    EXPECT_TRUE(ctrl.Init(CString(KW_CPTWEBCONV2_PATH), hSender));
    EXPECT_TRUE(ctrl.Terminate());
    EXPECT_FALSE(ctrl.HasProcess());   // seen to end
    EXPECT_EQ(CCptWebConv2Ctrl::FindServerWindow(), nullptr);
    DestroyWindow(hSender);
}
#endif

#ifdef KW_FAKE_CWC2_PATH
namespace {

// Steers the fake server through files named in its environment. It reads the reply file anew for
// each request, so a test can change the answer while the server runs; until a test writes that
// file the answer is 1.
class CptWebConv2CtrlFake : public CptWebConv2Ctrl {
protected:
    void SetUp() override
    {
        CptWebConv2Ctrl::SetUp();
        m_strRecord = m_strRoot + "/record.txt";
        m_strReply = m_strRoot + "/reply.txt";
        SaveEnv("KW_FAKE_CWC2_RECORD", m_strRecord);
        SaveEnv("KW_FAKE_CWC2_REPLY_FILE", m_strReply);
        m_hSender = KwCreateMessageTarget(u"QvoFontChangerTest", u"",
                                          [](HWND, UINT, WPARAM, LPARAM) { return LRESULT(0); });
    }
    void TearDown() override
    {
        DestroyWindow(m_hSender);
        CptWebConv2Ctrl::TearDown();
    }
    // Gives "" while the server has recorded nothing, as a file that cannot be opened yields no
    // characters.
    std::string Record() const
    {
        std::ifstream in(m_strRecord);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Looks up to 200 times, 25 ms apart, so for about 5 seconds, and gives null after that. The
    // wait is needed because CreateProcess can return before the new process has made its window.
    static HWND WaitForServer()
    {
        for (int i = 0; i < 200; ++i) {
            if (HWND h = CCptWebConv2Ctrl::FindServerWindow()) return h;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return nullptr;
    }
    std::string m_strRecord, m_strReply;
    HWND m_hSender = nullptr;
};

} // namespace

// The controller uses a server it did not start, so it holds no process of its own, yet Terminate
// still sends that server the quit command.
TEST_F(CptWebConv2CtrlFake, RunningServerIsUsedAndStillAskedToQuit)
{
    CKwProcess other;   // started by another program
    ASSERT_TRUE(other.CreateProcess(KW_FAKE_CWC2_PATH, {}));
    ASSERT_NE(WaitForServer(), nullptr);
    CCptWebConv2Ctrl ctrl;
    ASSERT_TRUE(ctrl.Init(KW_FAKE_CWC2_PATH, m_hSender));
    EXPECT_FALSE(ctrl.HasProcess());
    EXPECT_EQ(ctrl.SendAddressSave(u"/a.qvo", u"/f", 31, 1), 1);
    EXPECT_EQ(ctrl.SendAddressSave(u"/a.qvo", u"/f", 102, 1), 1);
    EXPECT_EQ(ctrl.SendAddressSave(u"/a.qvo", u"/f", 40, 1000), 1);
    EXPECT_EQ(Record(), "");   // refused with nothing sent

    // Replies 0 and 1 come back swapped, as 1 and 0, while another number such as 7 is passed
    // through unchanged.
    const struct {
        long reply;
        int result;
    } cases[] = {{0, 1}, {1, 0}, {7, 7}};
    std::vector<uint8_t> caption(kCaptionRecordSize);
    CCptWebConv2Ctrl::FillCaption(caption.data(), u"/a.qvo", 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The temporary stream closes at the end of this statement, so the reply is on disk before
        // the next request reads it.
        std::ofstream(m_strReply) << c.reply;
        EXPECT_EQ(ctrl.SendAddressSave(u"/a.qvo", u"/f", 57, 999), c.result);
        EXPECT_EQ(ctrl.SendCommand(10, caption.data(), caption.size()), c.result);
    }
    EXPECT_TRUE(ctrl.Terminate());
    EXPECT_EQ(other.WaitForSingleObject(10000), WAIT_OBJECT_0);
    // Three rounds leave an address save of 1578 bytes and a caption of 526 each, then comes the
    // quit without data. The three refused calls left no line.
    EXPECT_EQ(Record(), "5 1578\n10 526\n5 1578\n10 526\n5 1578\n10 526\n1 0\n");
}

// The copy differs from the first server only in its path, which is enough for Init to replace the
// instance. The order matters: the fake exits at once if the mutex of another instance still
// exists. Both append to the same record, so it shows one quit after the switch and two at the
// end.
TEST_F(CptWebConv2CtrlFake, SwitchingPathsEndsTheFirstInstanceFirst)
{
    const std::string strOther = m_strRoot + "/other/FakeCptWebConv2";
    std::filesystem::create_directories(m_strRoot + "/other");
    std::filesystem::copy_file(KW_FAKE_CWC2_PATH, strOther);
    std::filesystem::permissions(strOther, std::filesystem::perms::owner_all);
    CCptWebConv2Ctrl ctrl;
    ASSERT_TRUE(ctrl.Init(KW_FAKE_CWC2_PATH, m_hSender));
    ASSERT_TRUE(ctrl.HasProcess());
    ASSERT_TRUE(ctrl.Init(CString(strOther.c_str()), m_hSender));
    EXPECT_TRUE(ctrl.HasProcess());
    EXPECT_EQ(Record(), "1 0\n");   // the first was asked to quit before the second started
    EXPECT_TRUE(ctrl.Terminate());
    EXPECT_EQ(Record(), "1 0\n1 0\n");
}

TEST_F(CptWebConv2CtrlFake, AServerThatIgnoresQuitIsLeftAfterTheWait)
{
    // Set before Init, because the fake reads this variable once, at its start.
    SaveEnv("KW_FAKE_CWC2_IGNORE_QUIT", "1");
    CCptWebConv2Ctrl ctrl;
    ASSERT_TRUE(ctrl.Init(KW_FAKE_CWC2_PATH, m_hSender));
    // Ten looks 50 ms apart stand for the shipped ten half seconds.
    ctrl.SetQuitPoll(50);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ctrl.Terminate());
    // 450 ms is nine gaps of 50 ms, the least that ten looks take if the first comes without a
    // delay.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    EXPECT_EQ(Record(), "1 0\n");
    std::unique_ptr<CKwProcess> none;
    HWND hServer = CCptWebConv2Ctrl::FindServerWindow();
    ASSERT_NE(hServer, nullptr);
    // Terminate has given up and the server is still in its message loop, so the test finds the
    // process through its window and kills it. Otherwise it would outlive the test and keep
    // holding its mutex.
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hServer, &dwProcess);
    ::kill(pid_t(dwProcess), SIGKILL);
}
#endif
