/*
 * Drives a CRemoteOutputCtrl against in-process fake servers on loopback addresses and checks the
 * results, the exact command text, the log lines and the behaviour under threads. The fixture
 * starts one server that answers from a table of replies and points the control at its port; tests
 * change that table between requests to play refusals and answers. A successful connect costs four
 * commands per server, so the first request after it is the server's command 5, the index many
 * checks use. The last tests replace the window factory or run several threads, to show that
 * requests, status reads, window calls and disconnects can overlap.
 */
#include "system/output/RemoteOutputCtrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "platform/PlainFile.h"
#include "platform/tests/FilesTestSupport.h"
#include "raster/KWTargaImage.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrRecords.h"
#include "system/net/RemoteTargets.h"
#include "system/tests/NetTestSupport.h"

using namespace ovrin::plumo;
using nettest::CFakeServer;

namespace {

constexpr uint32_t kLoopback1 = 0x7F000001u, kLoopback2 = 0x7F000002u, kLoopback3 = 0x7F000003u;

// "7107 1 L1" gives "7107". Without a space find returns npos and substr returns the whole text,
// so a bare number is its own code.
std::string CodeOf(const std::string& cmd) { return cmd.substr(0, cmd.find(' ')); }

// Answers every command with its number and 0, unless a reply is set for
// its number.
struct CReplies {
    // The key is the command number and the value the whole reply line, number included: "5010"
    // maps to "5010 7". The table has no lock, so it is changed only between requests.
    std::map<std::string, std::string> replies;
    CFakeServer::RESPONDER Responder()
    {
        // Captures this and looks the reply up on each command, so a later change to the table
        // takes effect at once. In return the CReplies object must outlive the server that holds
        // the lambda.
        return [this](const std::string& cmd) {
            auto it = replies.find(CodeOf(cmd));
            return it == replies.end() ? CodeOf(cmd) + " 0" : it->second;
        };
    }
};

// copy() writes no terminating zero; the value-initialised record supplies it after a shorter
// host. The channels come back in the checks of command 1001: L3 at the primary, L4 at the
// secondary.
REMOTE_CONNECT_INFO Info(const char16_t* pszHost, const char16_t* pszHost2 = u"")
{
    REMOTE_CONNECT_INFO info{};
    std::u16string_view(pszHost).copy(info.szPrimaryHost, 16);
    std::u16string_view(pszHost2).copy(info.szSecondaryHost, 16);
    info.nPrimaryChannel = 3;
    info.nSecondaryChannel = 4;
    info.nChannelMode = 1;
    return info;
}

// Carries the log setting that the tests counting log lines run under. The thread tests replace it
// with SetLog(0, false) before they connect.
class CCtrl : public CRemoteOutputCtrl {
public:
    CCtrl() { SetLog(3, false); }
};

class RemoteOutputCtrl : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        m_pServer = std::make_unique<CFakeServer>(m_replies.Responder());
        // The port is known only once the server exists, and a control must not connect before it
        // is set, so this comes last in the set-up.
        KwSetRemoteServerPort(m_pServer->Port());
    }
    void TearDown() override
    {
        // Both settings are made through free functions and belong to no control, so they are put
        // back here, or the next test would start with this one's port.
        KwSetRemoteServerPort(0);
        KwSetRemoteCaptureFolder(u"");
        CTempRootTest::TearDown();
    }
    // A server on a second (third) loopback address and the same port.
    std::unique_ptr<CFakeServer> Server(uint32_t dwAddress, CReplies& replies)
    {
        // Needs the fixture's server to be running, since it borrows its port. The caller declares
        // the replies before the server so that they are destroyed after it.
        return std::make_unique<CFakeServer>(replies.Responder(), dwAddress, m_pServer->Port());
    }

    nettest::CLogCapture m_log;
    // Declared before the server: members are destroyed in reverse order, so the server goes
    // before the table its responder reads.
    CReplies m_replies;
    std::unique_ptr<CFakeServer> m_pServer;
};

} // namespace

TEST_F(RemoteOutputCtrl, UnconnectedRefusesEveryRequestAndAnswersError)
{
    CCtrl ctrl;
    VYR_EVENT_INFO event{};
    CKWFrameBuffer fb;
    // Wrapping each call as a function returning int64_t lets one loop compare requests with
    // different parameters against the same code.
    const std::pair<const char*, std::function<int64_t()>> requests[] = {
        {"EnableVideoOutput", [&] { return ctrl.EnableVideoOutput(true); }},
        {"Standby", [&] { return ctrl.Standby(&event, u"a"); }},
        {"StandbyClear", [&] { return ctrl.StandbyClear(true); }},
        {"Play", [&] { return ctrl.Play(1); }},
        {"DirectPlay", [&] { return ctrl.DirectPlay(1, &event, u"a"); }},
        {"Take", [&] { return ctrl.Take(1); }},
        {"Clear", [&] { return ctrl.Clear(); }},
        {"ChangeScrollSpeed", [&] { return ctrl.ChangeScrollSpeed(2); }},
        {"ChangeBackground", [&] { return ctrl.ChangeBackground(BackgroundType::Black); }},
        {"Command", [&] { return ctrl.Command(1, 2, 3, nullptr); }},
        {"RealtimeDirectPlay", [&] { return ctrl.RealtimeDirectPlay(1, &event, u"a", u"b"); }},
        {"CheckItemDownload", [&] { return ctrl.CheckItemDownload(u"x"); }},
        {"OutputTestPattern", [&] { return ctrl.OutputTestPattern(1); }},
        {"CaptureImage", [&] { return ctrl.CaptureImage(InputLine::Fill1, 0, &fb); }},
    };
    for (const auto& [what, fn] : requests) {
        SCOPED_TRACE(what);
        EXPECT_EQ(fn(), ERROR_OUTCTRL_CANNOT_CONNECT);
    }
    // The getters have no result code to return, so a missing connection shows as the Error status
    // or as false.
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Error);
    EXPECT_EQ(ctrl.GetStandbyStatus(), StandbyStatus::Error);
    EXPECT_FALSE(ctrl.IsVideoOutputEnable());
    EXPECT_FALSE(ctrl.IsConnected());
    EXPECT_EQ(ctrl.SwapTarget(), ERROR_OUTCTRL_NOT_CONNECTION);
    EXPECT_EQ(ctrl.AppendConnect(u"127.0.0.1", 0, 0), ERROR_OUTCTRL_NOT_CONNECTION);
    // Only targets 0 and 1 exist. The index is judged before the connection, so 2 gives
    // INVALID_VALUE here although nothing is connected either.
    EXPECT_EQ(ctrl.ReleaseTarget(2, false), ERROR_OUTCTRL_INVALID_VALUE);
    EXPECT_EQ(m_log.Count(u"StandbyClear() = 65541:ERROR_OUTCTRL_CANNOT_CONNECT"), 1);
}

TEST_F(RemoteOutputCtrl, ConnectSequenceAndExactRequestBytes)
{
    CCtrl ctrl;
    const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1");
    ASSERT_EQ(ctrl.Connect(&info), SUCCESS);
    EXPECT_TRUE(ctrl.IsConnected());
    // The refused second connect must also send nothing: had it sent a command, the DirectPlay
    // below would not be command 5.
    EXPECT_EQ(ctrl.Connect(&info), ERROR_OUTCTRL_DEVICE_USED); // nothing changes
    // A command is its number, a reply field and the arguments, with L before an integer. In the
    // reply field 1 marks a request that is waited for and 0 a posted one, as the tests with two
    // targets show.
    EXPECT_EQ(m_pServer->Command(1), "1001 1 L3 L1");
    EXPECT_EQ(m_pServer->Command(2), "5002 1 L0");
    EXPECT_EQ(m_pServer->Command(3), "5014 1 L1");
    EXPECT_EQ(m_pServer->Command(4), "6201 1 L1");

    VYR_EVENT_INFO event;
    auto* p = reinterpret_cast<BYTE*>(&event);
    std::string hex;
    // Fills the record with falling bytes, FF at 0, 00 at 255 and FF again at 256, so neighbouring
    // bytes differ and a shifted or swapped byte would change the hex text.
    for (int i = 0; i < 512; ++i) {
        p[i] = BYTE(255 - i);
        char sz[3];
        std::snprintf(sz, sizeof(sz), "%02X", p[i]);
        hex += sz;
    }
    EXPECT_EQ(ctrl.DirectPlay(2, &event, u"D:\\映像\\a.qvo"), SUCCESS);
    // 0x1C encloses the record as 1024 upper-case hex digits and 0x1B encloses text. The path
    // stands in a string of its own because "\x1BD" in one literal would be read as a single,
    // longer hex escape.
    EXPECT_EQ(m_pServer->Command(5), "7106 1 L2 \x1C" + hex + "\x1C \x1B" + std::string("D:\\映像\\a.qvo") + "\x1B");
    EXPECT_EQ(ctrl.Command(7, 8, 9, &event), SUCCESS);
    // The event pointer given to Command leaves no trace in the request: only the three numbers
    // are sent.
    EXPECT_EQ(m_pServer->Command(6), "7116 1 L7 L8 L9");
}

TEST_F(RemoteOutputCtrl, TwoTargetsPrimaryDecidesAndRefusalStopsTheSecondary)
{
    CReplies replies2;
    auto pServer2 = Server(kLoopback2, replies2);
    CCtrl ctrl;
    const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1", u"127.0.0.2");
    ASSERT_EQ(ctrl.Connect(&info), SUCCESS);
    EXPECT_TRUE(ctrl.IsConnectedChannel(1));
    EXPECT_EQ(pServer2->Command(1), "1001 1 L4 L1");

    // Refused by the primary: the secondary hears nothing of it.
    m_replies.replies["5010"] = "5010 7";
    // The code in the reply "5010 7" comes back to the caller unchanged.
    EXPECT_EQ(ctrl.OutputTestPattern(3), 7);
    EXPECT_EQ(m_pServer->Command(5), "5010 2 L3");
    // A posted command reaches the secondary without a reply wanted; the
    // primary's code is the result.
    m_replies.replies["7107"] = "7107 5";
    EXPECT_EQ(ctrl.Take(1), 5);
    EXPECT_EQ(m_pServer->Command(6), "7107 1 L1");
    // This is the secondary's command 5, directly after its four connect commands, which proves
    // that the refused 5010 never reached it.
    EXPECT_EQ(pServer2->Command(5), "7107 0 L1");
    EXPECT_EQ(pServer2->Commands().size(), 5u);
}

TEST_F(RemoteOutputCtrl, ReleaseKeepsTheFormerPrimaryUntilTheNextAppend)
{
    CReplies replies2, replies3;
    auto pServer2 = Server(kLoopback2, replies2);
    CCtrl ctrl;
    const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1", u"127.0.0.2");
    ASSERT_EQ(ctrl.Connect(&info), SUCCESS);
    // Both places are taken, so a third target is refused until one has been released.
    EXPECT_EQ(ctrl.AppendConnect(u"127.0.0.3", 0, 0), ERROR_OUTCTRL_DEVICE_USED);

    // Releasing target 0 moves the secondary up into its place. The checks below see this as
    // channel 0 connected, channel 1 not, and a reply field of 1 where a secondary would get 0.
    ASSERT_EQ(ctrl.ReleaseTarget(0, false), SUCCESS);
    EXPECT_EQ(ctrl.SwapTarget(), ERROR_OUTCTRL_NOT_CONNECTION);
    EXPECT_EQ(ctrl.Clear(), SUCCESS);
    EXPECT_EQ(pServer2->Command(5), "7108 1 "); // the former secondary, waited for
    // Still the four commands of the connect: the released server is kept but gets no further
    // requests.
    EXPECT_EQ(m_pServer->Commands().size(), 4u);
    EXPECT_TRUE(ctrl.IsConnectedChannel(0));
    EXPECT_FALSE(ctrl.IsConnectedChannel(1));

    auto pServer3 = Server(kLoopback3, replies3);
    ASSERT_EQ(ctrl.AppendConnect(u"127.0.0.3", 6, 0), SUCCESS);
    EXPECT_TRUE(m_pServer->Closed()); // the kept client went first
    // The 6 and 0 given to AppendConnect arrive as L6 and L0. The new target goes through four
    // set-up commands too, so Pause is its command 5.
    EXPECT_EQ(pServer3->Command(1), "1001 1 L6 L0");
    EXPECT_EQ(ctrl.Pause(), SUCCESS);
    EXPECT_EQ(pServer2->Command(6), "7109 1 ");
    EXPECT_EQ(pServer3->Command(5), "7109 0 ");

    ctrl.Disconnect();
    EXPECT_TRUE(pServer2->Closed());
    EXPECT_TRUE(pServer3->Closed());
    // Counted while the control still lives, so only the explicit Disconnect can have written the
    // line.
    EXPECT_EQ(m_log.Count(u"Disconnect()=END"), 1);
}

TEST_F(RemoteOutputCtrl, FailedConnectReleasesWhatItMade)
{
    const struct { const char* what; const char* code; const char16_t* host2; int64_t result; } cases[] = {
        {"secondary unreachable", "", u"127.0.0.2", ERROR_OUTCTRL_CANNOT_CONNECT},
        {"channel refused", "1001", u"", ERROR_OUTCTRL_DEVICE_USED},
        {"5014 refused", "5014", u"", ERROR_OUTCTRL_DEVICE_USED},
        {"6201 refused", "6201", u"", ERROR_OUTCTRL_INTERNAL_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CReplies replies;
        // The refusal code 3 does not come back to the caller: Connect turns each refused step
        // into an error of its own, unlike a request such as OutputTestPattern.
        if (*c.code) replies.replies[c.code] = std::string(c.code) + " 3";
        // A server per case, so that Closed() speaks of this case's connection alone. It is
        // declared before the control and therefore outlives it.
        CFakeServer server(replies.Responder());
        KwSetRemoteServerPort(server.Port());
        CCtrl ctrl;
        const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1", c.host2);
        EXPECT_EQ(ctrl.Connect(&info), c.result);
        EXPECT_TRUE(server.Closed());
        EXPECT_FALSE(ctrl.IsConnected());
        EXPECT_EQ(ctrl.Clear(), ERROR_OUTCTRL_CANNOT_CONNECT);
    }
    CCtrl ctrl;
    const REMOTE_CONNECT_INFO empty = Info(u"");
    EXPECT_EQ(ctrl.Connect(&empty), ERROR_OUTCTRL_INVALID_VALUE);
}

TEST_F(RemoteOutputCtrl, CheckItemDownloadAnswersAndStatusNotices)
{
    CCtrl ctrl;
    const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1");
    ASSERT_EQ(ctrl.Connect(&info), SUCCESS);
    // Codes 1 to 3 are answers, not failures: in the list, delayed download under way, and delayed
    // download waiting for its rename. The log line adds that meaning, and as its text differs by
    // case each line is expected once.
    const struct { const char* reply; int64_t result; const char16_t* line; } cases[] = {
        {"7008 1", 1, u"CheckItemDownload(映像) = 1:リストにあり"},
        {"7008 2", 2, u"CheckItemDownload(映像) = 2:遅延ダウンロード中"},
        {"7008 3", 3, u"CheckItemDownload(映像) = 3:遅延ダウンロードリネーム待ち"},
        {"7008 0", 0, u"CheckItemDownload(映像) = 0:SUCCESS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        m_replies.replies["7008"] = c.reply;
        EXPECT_EQ(ctrl.CheckItemDownload(u"映像"), c.result);
        EXPECT_EQ(m_log.Count(c.line), 1);
    }

    // The 0 is the result code and the L value after it the state asked for, so L1 reads as
    // enabled and L0 as disabled.
    m_replies.replies["7113"] = "7113 0 L1";
    m_replies.replies["7114"] = "7114 0 L0";
    EXPECT_TRUE(ctrl.IsVideoOutputEnable());
    EXPECT_FALSE(ctrl.IsAudioOutputEnable());

    // Connected but without a status notice yet: -1 is kept apart from the Error that an
    // unconnected control gives.
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus(-1)); // nothing reported yet
    m_pServer->Push("9010 3");
    m_pServer->Push("9009 2");
    // Clear serves as a barrier. Its reply follows the pushed notices on the same connection, so
    // once it returns the notices have been taken in and no sleep is needed.
    ASSERT_EQ(ctrl.Clear(), SUCCESS); // the notices came before its reply
    const size_t nSent = m_pServer->Commands().size();
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Take);
    EXPECT_EQ(ctrl.GetStandbyStatus(), StandbyStatus::Complete);
    // An unchanged count shows that the two getters answered from the stored notices and asked the
    // server nothing.
    EXPECT_EQ(m_pServer->Commands().size(), nSent);

    m_pServer->Drop();
    // The control learns of the lost connection on its own time, so the test polls for up to 5 s
    // instead of checking once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ctrl.IsConnected() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    EXPECT_FALSE(ctrl.IsConnected());
}

TEST_F(RemoteOutputCtrl, CaptureLoadsOnlyFromTheCaptureFolder)
{
    namespace fs = std::filesystem;
    const std::string strFolder = Root() + "/capture";
    fs::create_directories(strFolder);
    CKWFrameBuffer picture;
    // A width of 4 later tells a loaded picture from an untouched buffer, whose width is 0.
    ASSERT_EQ(picture.CreateFrameBuffer(4, 2, 1), 0);
    const auto Save = [&](const std::string& path) {
        CKWTargaImage tga;
        // An ASSERT returns from the lambda only, not from the test, so a failed save is recorded
        // and the test runs on.
        ASSERT_EQ(tga.SaveImage(kw::Utf8ToUtf16(path).c_str(), &picture, 1), 0);
    };
    Save(strFolder + "/ok.tga");
    Save(Root() + "/x.tga");
    std::ofstream(strFolder + "/bad.tga") << "not a picture";
    // The link's own path lies inside the folder and only its target lies outside, so comparing
    // path text alone would let it through.
    fs::create_symlink(Root() + "/x.tga", strFolder + "/link.tga");

    CCtrl ctrl;
    const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1");
    ASSERT_EQ(ctrl.Connect(&info), SUCCESS);
    // Files that are missing or unreadable give the same result code as refused ones. The refused
    // column tells them apart: only a path outside the folder is logged.
    const struct { const char* what; std::string name; int64_t result; bool refused; } cases[] = {
        {"bare name", "ok.tga", SUCCESS, false},
        {"absolute inside", strFolder + "/ok.tga", SUCCESS, false},
        {"unreadable", "bad.tga", ERROR_OUTCTRL_FILE_SAVE_FAIL, false},
        {"missing", "none.tga", ERROR_OUTCTRL_FILE_SAVE_FAIL, false},
        {"climbs out", "../x.tga", ERROR_OUTCTRL_FILE_SAVE_FAIL, true},
        {"absolute outside", Root() + "/x.tga", ERROR_OUTCTRL_FILE_SAVE_FAIL, true},
        {"link out", "link.tga", ERROR_OUTCTRL_FILE_SAVE_FAIL, true},
        {"control characters", "../x\n.tga", ERROR_OUTCTRL_FILE_SAVE_FAIL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The server names the picture file in its reply, so the name checked here comes from the
        // other side and not from the caller.
        m_replies.replies["7111"] = "7111 0 \x1B" + c.name + "\x1B";
        CKWFrameBuffer out;
        EXPECT_EQ(ctrl.CaptureImage(InputLine::Fill1, 1, &out), c.result);
        EXPECT_EQ(out.GetWidth(), c.result == SUCCESS ? 4u : 0u);
        // The name passes through LoggableText before it is compared, so the case with a line
        // break expects the cleaned form in the log, not the raw name.
        CString strLine = CString(u"CaptureImage: \"") + kw::LoggableText(CString(kw::Utf8ToUtf16(c.name).c_str())) +
                          u"\" lies outside the capture folder";
        EXPECT_EQ(m_log.Count(strLine.GetString()), c.refused ? 1 : 0);
    }
    EXPECT_EQ(m_pServer->Command(5), "7111 1 L1 L1 \x1B\x1B");
}

// The lock keeps one request's reply from being read by another: each
// thread's Take is answered with its own value as the code.
TEST_F(RemoteOutputCtrl, ConcurrentRequestsGetTheirOwnReplies)
{
    // The yield gives other threads a chance to run between a command and its reply. Take(203) is
    // sent as "7107 1 L203", answered "7107 203" and must return 203.
    CFakeServer server([](const std::string& cmd) {
        std::this_thread::yield();
        return CodeOf(cmd) == "7107" ? "7107 " + cmd.substr(cmd.find('L') + 1) : CodeOf(cmd) + " 0";
    });
    KwSetRemoteServerPort(server.Port());
    CCtrl ctrl;
    ctrl.SetLog(0, false);
    const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1");
    ASSERT_EQ(ctrl.Connect(&info), SUCCESS);
    std::latch start(4);
    std::atomic<int> nWrong {0};
    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // The values of the threads do not overlap (100 to 149, 200 to 249 and so on), so a
            // reply that went to another thread is bound to be counted as wrong.
            for (int i = 0; i < 50; ++i)
                if (ctrl.Take(t * 100 + i) != t * 100 + i) ++nWrong;
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(nWrong, 0);
}

TEST_F(RemoteOutputCtrl, DebugWindowThroughTheFactoryWithEntryLines)
{
    struct CWindows : IKwOutputCtrlWindows {
        HKWOUTCTRLWND Create(int nTemplate, IOutputCtrl* pOwner) override
        {
            made.push_back(nTemplate);
            owner = pOwner;
            // No real window is made; the factory's own address serves as a handle that is not
            // null.
            return reinterpret_cast<HKWOUTCTRLWND>(this);
        }
        HKWOUTCTRLWND Create(int, CVacOutputManager*, std::recursive_mutex&) override { return nullptr; }
        void Show(HKWOUTCTRLWND) override { ++nShown; }
        void Destroy(HKWOUTCTRLWND) override { ++nDestroyed; }
        std::vector<int> made;
        IOutputCtrl* owner = nullptr;
        int nShown = 0, nDestroyed = 0;
    } windows;
    KwSetOutputCtrlWindows(&windows);
    {
        CCtrl ctrl;
        ctrl.CloseDebugWindow(); // no window: not a line
        ctrl.OpenDebugWindow();
        ctrl.OpenDebugWindow();
        EXPECT_TRUE(ctrl.IsOpenDebugWindow());
        // Two opens make one window: the second finds it there and only shows it again, hence one
        // Create but two Shows.
        EXPECT_EQ(windows.made, std::vector<int> {2010});
        EXPECT_EQ(windows.owner, static_cast<IOutputCtrl*>(&ctrl));
        EXPECT_EQ(windows.nShown, 2);
    } // the destructor closes it
    // Reset only after the control is gone, because its destructor still calls Destroy through the
    // factory, and before the factory itself goes out of scope.
    KwSetOutputCtrlWindows(nullptr);
    EXPECT_EQ(windows.nDestroyed, 1);
    std::vector<CString> lines;
    for (const auto& l : m_log.Lines())
        if (l.message.Find(u"DebugWindow") >= 0) lines.push_back(l.message);
    // Two opens and the destructor's close, each with an entry and an END line. The close made
    // before any window existed is missing here because it logs nothing.
    const std::vector<CString> expected {u"OpenDebugWindow()", u"OpenDebugWindow() = END", u"OpenDebugWindow()",
                                         u"OpenDebugWindow() = END", u"CloseDebugWindow()",
                                         u"CloseDebugWindow() = END"};
    EXPECT_EQ(lines, expected);
}

namespace {

// Plays the window factory of the toolkit: each call runs on one window
// thread while the caller waits for it, and there, as the window's refresh
// does, the owner's status and window state are read first. A call that
// the window thread cannot finish within 10 s is a deadlock: the test
// program stops there rather than hang.
class CWindowThreadWindows : public IKwOutputCtrlWindows {
public:
    CWindowThreadWindows() : m_thread([this] { Run(); }) {}
    ~CWindowThreadWindows() override
    {
        {
            // The flag is set under the mutex so that the thread cannot miss it between testing
            // its condition and going to sleep.
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    HKWOUTCTRLWND Create(int, IOutputCtrl* pOwner) override
    {
        HKWOUTCTRLWND hMade = nullptr;
        OnWindowThread([&] {
            ReadStatus(pOwner);
            // A heap int gives each live window a distinct address to serve as its handle; Destroy
            // frees it.
            hMade = reinterpret_cast<HKWOUTCTRLWND>(new int(0));
            m_live.insert(hMade);
            ++m_nMade;
        });
        return hMade;
    }
    HKWOUTCTRLWND Create(int, CVacOutputManager*, std::recursive_mutex&) override { return nullptr; }
    void Show(HKWOUTCTRLWND hWindow) override
    {
        OnWindowThread([&] {
            ReadStatus(m_pOwner);
            // Counts a Show of a handle that was never made or is already destroyed.
            if (!m_live.contains(hWindow)) ++m_nBad;
        });
    }
    void Destroy(HKWOUTCTRLWND hWindow) override
    {
        OnWindowThread([&] {
            // erase returns 0 for an unknown handle, so a second Destroy is counted as bad instead
            // of deleting the int twice.
            if (m_live.erase(hWindow) == 0) ++m_nBad;
            else delete reinterpret_cast<int*>(hWindow);
        });
    }
    // Show is not given the owner, so the test sets it here before its threads start. While it is
    // null ReadStatus does nothing.
    IOutputCtrl* m_pOwner = nullptr;
    // Read on the window thread or after the workers were joined.
    std::set<HKWOUTCTRLWND> m_live;
    int m_nMade = 0, m_nBad = 0;

private:
    // The results do not matter. The calls are made for the locks they take: a caller that held
    // the control's lock while waiting for this thread would block it here.
    static void ReadStatus(IOutputCtrl* pOwner)
    {
        if (pOwner == nullptr) return;
        pOwner->GetPlayStatus();
        pOwner->GetStandbyStatus();
        pOwner->IsConnected();
        pOwner->IsOpenDebugWindow();
    }
    void OnWindowThread(const std::function<void()>& fn)
    {
        std::unique_lock lock(m_mutex);
        // There is one task slot. A caller waits until the slot is free, and its ticket is then
        // the number of the task it puts there.
        m_cvFree.wait(lock, [this] { return !m_pTask; });
        const uint64_t nTicket = ++m_nPosted;
        // Only a pointer is stored. It stays valid because the caller does not return before its
        // task is done.
        m_pTask = &fn;
        m_cv.notify_all();
        // Tested with >= because later tasks may finish before this caller wakes: ticket 5 must
        // also be satisfied when the count already stands at 6.
        if (!m_cvDone.wait_for(lock, std::chrono::seconds(10), [&] { return m_nDone >= nTicket; })) {
            std::fprintf(stderr, "deadlock: the window thread never ran the call\n");
            std::fflush(stderr);
            // _Exit runs no destructors, which would join the blocked thread and hang. It need not
            // flush streams either, hence the fflush before it.
            std::_Exit(1);
        }
    }
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_bStop || m_pTask; });
            // A waiting task is looked at before the stop flag, so a task already posted still
            // runs when the stop comes.
            if (m_pTask) {
                const std::function<void()>* pTask = m_pTask;
                // The task runs without the mutex, so other callers can queue meanwhile. m_pTask
                // stays set until it is done, which keeps the slot taken.
                lock.unlock();
                (*pTask)();
                lock.lock();
                m_pTask = nullptr;
                ++m_nDone;
                m_cvDone.notify_all();
                m_cvFree.notify_all();
            } else if (m_bStop) {
                return;
            }
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv, m_cvDone, m_cvFree;
    const std::function<void()>* m_pTask = nullptr;
    uint64_t m_nPosted = 0, m_nDone = 0;
    bool m_bStop = false;
    std::thread m_thread;   // last: what it uses exists before it runs
};

} // namespace

// Two threads open and close the debug window at once while the window
// thread reads the control's status for every call it runs, as the
// toolkit's window does: every call ends (no lock is held across the
// factory), one window at most is in use, none is shown or destroyed after
// it went, and none is left.
TEST_F(RemoteOutputCtrl, DebugWindowFromTwoThreadsStaysOneAndNeverDeadlocks)
{
    CWindowThreadWindows windows;
    KwSetOutputCtrlWindows(&windows);
    {
        CCtrl ctrl;
        ctrl.SetLog(0, false);
        windows.m_pOwner = &ctrl;
        const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1");
        ASSERT_EQ(ctrl.Connect(&info), SUCCESS);
        std::latch start(2);
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&] {
                start.arrive_and_wait();
                // The second open usually meets the window of the first, or finds that the other
                // thread has just closed it; both orders have to work.
                for (int i = 0; i < 100; ++i) {
                    ctrl.OpenDebugWindow();
                    ctrl.OpenDebugWindow();
                    ctrl.CloseDebugWindow();
                }
            });
        for (auto& th : threads) th.join();
        // Each thread ends with a close, so after the join this open starts from no window and
        // leaves exactly one.
        ctrl.OpenDebugWindow();
        EXPECT_TRUE(ctrl.IsOpenDebugWindow());
        EXPECT_EQ(windows.m_live.size(), 1u);
    } // the destructor closes it
    KwSetOutputCtrlWindows(nullptr);
    EXPECT_EQ(windows.m_nBad, 0);
    EXPECT_TRUE(windows.m_live.empty());
    // The loops make at least one window and end with it closed, so the open after the join has to
    // make another.
    EXPECT_GE(windows.m_nMade, 2);
}

// The status reads meet Disconnect, which deletes the clients, under the
// lock: each read sees the clients whole or none. (Without the lock a read
// uses a deleted client, which the sanitizer build reports.)
TEST_F(RemoteOutputCtrl, StatusReadsMeetDisconnectUnderTheLock)
{
    // Where a read meets the disconnect depends on timing, so the race is run 20 times, each with
    // a new server and control.
    for (int nRound = 0; nRound < 20; ++nRound) {
        CFakeServer server(m_replies.Responder());
        KwSetRemoteServerPort(server.Port());
        CCtrl ctrl;
        ctrl.SetLog(0, false);
        const REMOTE_CONNECT_INFO info = Info(u"127.0.0.1");
        ASSERT_EQ(ctrl.Connect(&info), SUCCESS);
        std::latch start(2);
        std::atomic<bool> bDone {false};
        std::thread reader([&] {
            start.arrive_and_wait();
            while (!bDone.load()) {
                ctrl.IsConnected();
                ctrl.IsConnectedChannel(0);
                ctrl.IsConnectedChannel(1);
            }
        });
        std::thread closer([&] {
            start.arrive_and_wait();
            ctrl.Disconnect();
            // Set only after Disconnect has returned, so the reader keeps asking for as long as
            // the clients are being deleted.
            bDone = true;
        });
        closer.join();
        reader.join();
        EXPECT_FALSE(ctrl.IsConnected());
        EXPECT_FALSE(ctrl.IsConnectedChannel(0));
    }
}
