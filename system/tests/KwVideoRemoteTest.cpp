/*
 * Runs CKwVideoRemote against fake playout servers on loopback addresses and checks what it sends,
 * what it returns and what it logs. The fixture starts one server before a test and points the
 * client at its port; tests with more targets start further servers on other loopback addresses at
 * the same port, because one port setting serves all targets. CReplies decides the servers'
 * answers, and a test changes it between requests to provoke a refusal or a value. The last tests
 * add threads and a window factory of their own to make window calls, status reads and
 * disconnecting overlap. Port and factory are process-wide, so the fixture puts both back
 * afterwards.
 */
#include "system/playout/KwVideoRemote.h"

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
#include "platform/tests/FilesTestSupport.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrRecords.h"
#include "system/net/RemoteTargets.h"
#include "system/tests/NetTestSupport.h"

using nettest::CFakeServer;

namespace {

constexpr uint32_t kLoopback2 = 0x7F000002u, kLoopback3 = 0x7F000003u;

// The command number is the text up to the first space: "6212 1 " gives "6212". Without a space,
// find returns npos and the whole string is the number.
std::string CodeOf(const std::string& cmd) { return cmd.substr(0, cmd.find(' ')); }

// Answers every command with its number and 0, unless a reply (or a
// function) is set for its number.
struct CReplies {
    // Keyed by command number; the value is the full reply line, such as "5013 0 L1": number,
    // error code, value. There is no lock, so tests fill both maps while no request waits for its
    // answer.
    std::map<std::string, std::string> replies;
    // Looked up before replies, so a function wins when both are set. It runs when the command
    // arrives, so its answer can depend on what another server has received by then.
    std::map<std::string, std::function<std::string()>> answers;
    CFakeServer::RESPONDER Responder()
    {
        // The lambda points to this object and sees later changes to the maps, so the object must
        // outlive the server that holds the lambda.
        return [this](const std::string& cmd) {
            if (auto f = answers.find(CodeOf(cmd)); f != answers.end()) return f->second();
            auto it = replies.find(CodeOf(cmd));
            return it == replies.end() ? CodeOf(cmd) + " 0" : it->second;
        };
    }
};

// Records the windows asked for.
class CFakeWindows : public IKwPlayoutWindows {
public:
    HKWPLAYOUTWND Create(int nTemplate, CKwVideoBase* pOwner, HWND) override
    {
        made.push_back(nTemplate);
        owner = pOwner;
        // The template number doubles as the handle; nothing here dereferences it.
        return reinterpret_cast<HKWPLAYOUTWND>(intptr_t(nTemplate));
    }
    void Show(HKWPLAYOUTWND) override { ++nShown; }
    HWND GetWindowHandle(HKWPLAYOUTWND h) override { return reinterpret_cast<HWND>(h); }
    void Destroy(HKWPLAYOUTWND) override { ++nDestroyed; }
    std::vector<int> made;
    CKwVideoBase* owner = nullptr;
    int nShown = 0, nDestroyed = 0;
};

class KwVideoRemote : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        m_pServer = std::make_unique<CFakeServer>(m_replies.Responder());
        // The client dials the port set here, so this has to happen before a test calls Connect.
        KwSetRemoteServerPort(m_pServer->Port());
        m_video.SetLog(3, 0);
    }
    void TearDown() override
    {
        // The client lets go while the server still runs. The result is ignored, because a test
        // that never connected gets ERROR_KWVIDEO_NOT_CONNECTION here.
        m_video.Disconnect();
        KwSetRemoteServerPort(0);
        KwSetPlayoutWindows(nullptr);
        CTempRootTest::TearDown();
    }
    std::unique_ptr<CFakeServer> Server(uint32_t dwAddress, CReplies& replies)
    {
        // Takes the first server's port, so the address alone selects the target. The caller must
        // keep replies alive as long as the returned server.
        return std::make_unique<CFakeServer>(replies.Responder(), dwAddress, m_pServer->Port());
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        // Lines from other log sources are dropped, so that a test can compare the engine's whole
        // log exactly.
        for (const auto& l : m_log.Lines())
            if (l.source == u"CKwVideo") lines.push_back(kw::Utf16ToUtf8(l.message.GetString()));
        return lines;
    }

    // Members are destroyed in reverse order: the client, then the server, then the replies its
    // responder points to, and the log capture last.
    nettest::CLogCapture m_log;
    CReplies m_replies;
    std::unique_ptr<CFakeServer> m_pServer;
    CKwVideoRemote m_video;
};

} // namespace

TEST_F(KwVideoRemote, UnconnectedRefusesEverythingAndSendsNothing)
{
    VYR_EVENT_INFO event{};
    CKWFrameBuffer fb;
    const std::pair<const char*, std::function<int64_t()>> requests[] = {
        {"SetEnableMovieAudio", [&] { return m_video.SetEnableMovieAudio(1, 1); }},
        {"CaptureStart", [&] { return m_video.CaptureStart(CKwVideoBase::lineOA, CKwVideoBase::line1); }},
        {"CaptureImage", [&] { return m_video.CaptureImage(&fb); }},
        {"NextLoad", [&] { return m_video.NextLoad(&event, u"D:\\a.qvo"); }},
        {"NextChangeEffect", [&] { return m_video.NextChangeEffect(1, 2, 3, 4, 5, 6); }},
        {"OAPlay", [&] { return m_video.OAPlay(0); }},
        {"OATake", [&] { return m_video.OATake(CKwVideoBase::takeOK); }},
        {"OAStandbyChangePos", [&] { return m_video.OAStandbyChangePos(POINT{1, 2}); }},
        {"InstantPut", [&] { return m_video.InstantPut(&fb); }},
        {"EnableOutput", [&] { return m_video.EnableOutput(1); }},
        {"OutputTestPattern", [&] { return m_video.OutputTestPattern(2); }},
    };
    for (const auto& [what, fn] : requests) {
        SCOPED_TRACE(what);
        EXPECT_EQ(fn(), ERROR_KWVIDEO_CANNOT_CONNECT);
    }
    // These calls return a status or a value instead of an error code; unconnected they give 0,
    // except CheckVideoMemory, which gives -1.
    EXPECT_EQ(m_video.NextCheckStatus(), 0);
    EXPECT_EQ(m_video.OACheckStatus(), 0);
    EXPECT_EQ(m_video.OutCheckStatus(), 0);
    EXPECT_EQ(m_video.GetEnableMovieAudio(), 0);
    EXPECT_EQ(m_video.OutCheckPlay(), 0);
    EXPECT_EQ(m_video.CheckVideoMemory(1920, 1080, 2), -1);
    EXPECT_EQ(m_video.IsConnected(), 0);

    // Arguments are checked before the connection: target 2 and a null address give INVALID_VALUE
    // although nothing is connected, while target 0 and a real address get as far as
    // NOT_CONNECTION.
    const struct { const char* what; std::function<int64_t()> fn; int64_t result; } connection[] = {
        {"Disconnect", [&] { return m_video.Disconnect(); }, ERROR_KWVIDEO_NOT_CONNECTION},
        {"SwapTarget", [&] { return m_video.SwapTarget(); }, ERROR_KWVIDEO_NOT_CONNECTION},
        {"ReleaseTarget 2", [&] { return m_video.ReleaseTarget(2, 0); }, ERROR_KWVIDEO_INVALID_VALUE},
        {"ReleaseTarget 0", [&] { return m_video.ReleaseTarget(0, 0); }, ERROR_KWVIDEO_NOT_CONNECTION},
        {"AppendConnect null", [&] { return m_video.AppendConnect(nullptr, 0, 0); }, ERROR_KWVIDEO_INVALID_VALUE},
        {"AppendConnect", [&] { return m_video.AppendConnect(u"127.0.0.1", 0, 0); }, ERROR_KWVIDEO_NOT_CONNECTION},
        {"Connect null", [&] { return m_video.Connect(nullptr, 0, nullptr, 0, 0); }, ERROR_KWVIDEO_INVALID_VALUE},
    };
    for (const auto& c : connection) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.fn(), c.result);
    }
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OATake(takeOK) ERROR_KWVIDEO_CANNOT_CONNECT"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CheckVideoMemory(1920,1080,2) = -1"), lines.end());
    EXPECT_TRUE(m_pServer->Commands().empty());
}

TEST_F(KwVideoRemote, ConnectClearsFirstThenSendsTheExactRequests)
{
    // Connect starts with the four clearing calls while there is no client yet, so each logs
    // ERROR_KWVIDEO_CANNOT_CONNECT between the two InsideCommand lines. Nothing else is logged by
    // a successful connect at this level.
    ASSERT_EQ(m_video.Connect(u"127.0.0.1", 3, nullptr, 0, 1), SUCCESS_KWVIDEO);
    const std::vector<std::string> inside = {
        " --InsideCommand Start-- ", "CaptureEnd()", "CaptureEnd() ERROR_KWVIDEO_CANNOT_CONNECT",
        "NextClear()", "NextClear() ERROR_KWVIDEO_CANNOT_CONNECT", "OAClear()",
        "OAClear() ERROR_KWVIDEO_CANNOT_CONNECT", "OutClear()", "OutClear() ERROR_KWVIDEO_CANNOT_CONNECT",
        " --InsideCommand End-- ",
    };
    EXPECT_EQ(Lines(), inside);
    // Commands are counted from 1. 1001 carries the channel, 3, and the last argument of Connect,
    // 1, as its L values.
    EXPECT_EQ(m_pServer->Command(1), "1001 1 L3 L1");
    EXPECT_EQ(m_pServer->Command(2), "6201 1 L1");
    // Refused because the client is already connected, and nothing is sent: command 3 below is the
    // first NextLoad.
    EXPECT_EQ(m_video.Connect(u"127.0.0.1", 3, nullptr, 0, 1), ERROR_KWVIDEO_DEVICE_USED);

    VYR_EVENT_INFO event;
    auto* p = reinterpret_cast<BYTE*>(&event);
    std::string hex;
    for (int i = 0; i < 512; ++i) {
        // 7 is odd, so i * 7 modulo 256 runs through all 256 byte values twice in 512 steps. Byte
        // 37 is 259 - 256 = 3 and must arrive as "03", with its leading zero.
        p[i] = BYTE(i * 7);
        char sz[3];
        std::snprintf(sz, sizeof(sz), "%02X", p[i]);
        hex += sz;
    }
    EXPECT_EQ(m_video.NextLoad(&event, u"D:\\映像.qvo"), SUCCESS_KWVIDEO);
    // The record travels as 1024 hex digits between 0x1C bytes, the path between 0x1B bytes. The
    // path is a separate std::string because a hex escape takes all hex digits that follow it:
    // "\x1BD" would be one character.
    EXPECT_EQ(m_pServer->Command(3), "6208 1 \x1C" + hex + "\x1C \x1B" + std::string("D:\\映像.qvo") + "\x1B");
    // The converting forms: a wide record becomes a zeroed ANSI one, an
    // ANSI path a wide one.
    VYR_EVENT_INFO_W wide{};
    EXPECT_EQ(m_video.NextLoad(&wide, u"a"), SUCCESS_KWVIDEO);
    // Two adjacent literals, because "\x1Ba" would take the a into the escape. 1024 zeros mean
    // that the converted record has the 512 bytes of the ANSI one.
    EXPECT_EQ(m_pServer->Command(4), "6208 1 \x1C" + std::string(1024, '0') + "\x1C \x1B" "a\x1B");
    const std::string strAnsi = kw::Utf16ToCp932(u"映像");
    EXPECT_EQ(m_video.NextLoad(&event, strAnsi.c_str()), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_pServer->Command(5), "6208 1 \x1C" + hex + "\x1C \x1B" + std::string("映像") + "\x1B");

    // Refused before anything is sent.
    const std::u16string strLong(261, u'a');
    EXPECT_EQ(m_video.NextLoad(&event, strLong.c_str()), ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(m_video.NextLoad(&event, u""), ERROR_KWVIDEO_INVALID_VALUE);
    // The cast selects the ANSI record; a bare nullptr would fit the wide overload as well.
    EXPECT_EQ(m_video.NextLoad(static_cast<const VYR_EVENT_INFO*>(nullptr), u"a"), ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(m_video.OAPlay(4), SUCCESS_KWVIDEO);
    // Number 6 comes directly after the last accepted NextLoad, number 5, so the three refused
    // loads sent nothing.
    EXPECT_EQ(m_pServer->Command(6), "6214 1 L4");
    const auto lines = Lines();
    // One OAPlay call logs the same text twice and no End line, unlike InstantPut and
    // GetEnableMovieAudio, whose End lines are checked further down.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "OAPlay(4)"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "OAPlay(4) End"), 0);
}

TEST_F(KwVideoRemote, TwoTargetsSecondaryFollowsThePrimarysSend)
{
    CReplies replies2;
    auto pServer2 = Server(kLoopback2, replies2);
    ASSERT_EQ(m_video.Connect(u"127.0.0.1", 1, u"127.0.0.2", 2, 0), SUCCESS_KWVIDEO);
    EXPECT_EQ(pServer2->Command(1), "1001 1 L2 L0");
    EXPECT_EQ(m_video.IsConnectedChannel(1), 1);

    // The primary answers OASet only once the secondary has it: it went
    // there as soon as it was sent to the primary, and the primary's code
    // is the result.
    m_replies.answers["6212"] = [&] { return pServer2->Command(3) == "6212 0 " ? "6212 14" : "6212 0"; };
    // If the client waited for the primary's reply before passing OASet on, the function above
    // would not find it as the secondary's third command, would answer 0, and OASet would succeed.
    // Code 14 comes back as ERROR_KWVIDEO_BAT_OA_STATUS. The second field of the command is 1 for
    // the primary and 0 for the secondary.
    EXPECT_EQ(m_video.OASet(), ERROR_KWVIDEO_BAT_OA_STATUS);
    EXPECT_EQ(m_pServer->Command(3), "6212 1 ");

    // Refused by the primary: the secondary hears nothing of it.
    m_replies.replies["5010"] = "5010 7";
    // The order differs from OASet: the primary's reply is awaited first, so its code 7 ends the
    // request.
    EXPECT_EQ(m_video.OutputTestPattern(5), 7);
    EXPECT_EQ(m_pServer->Command(4), "5010 2 L5");
    // A primary-only request.
    EXPECT_EQ(m_video.CaptureLine(CKwVideoBase::line2), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_pServer->Command(5), "6204 1 L2");
    // Still the two commands of the connect and the OASet; neither 5010 nor 6204 came here.
    EXPECT_EQ(pServer2->Commands().size(), 3u);
}

TEST_F(KwVideoRemote, ReleaseKeepsTheFormerPrimaryUntilTheNextAppend)
{
    CReplies replies2, replies3;
    auto pServer2 = Server(kLoopback2, replies2);
    ASSERT_EQ(m_video.Connect(u"127.0.0.1", 1, u"127.0.0.2", 2, 0), SUCCESS_KWVIDEO);
    // No server listens at this address yet, so DEVICE_USED instead of CANNOT_CONNECT shows that
    // the check for a free place comes before dialling.
    EXPECT_EQ(m_video.AppendConnect(u"127.0.0.3", 0, 0), ERROR_KWVIDEO_DEVICE_USED);
    // Releasing target 0 moves the secondary up: its next command, 6217, carries the primary's 1.
    // With one target left, SwapTarget has nothing to exchange.
    ASSERT_EQ(m_video.ReleaseTarget(0, 0), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.SwapTarget(), ERROR_KWVIDEO_NOT_CONNECTION);
    EXPECT_EQ(m_video.OAClear(), SUCCESS_KWVIDEO);
    EXPECT_EQ(pServer2->Command(3), "6217 1 ");
    EXPECT_EQ(m_pServer->Commands().size(), 2u);

    auto pServer3 = Server(kLoopback3, replies3);
    ASSERT_EQ(m_video.AppendConnect(u"127.0.0.3", 5, 1), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pServer->Closed());
    EXPECT_EQ(pServer3->Command(1), "1001 1 L5 L1");
    // The appended target becomes the primary and gets 6219 with 1, the other gets 0. Neither the
    // append nor the swap sent the second server anything, as its commands 3 and 4 are 6217 and
    // 6219.
    ASSERT_EQ(m_video.SwapTarget(), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OutPlay(), SUCCESS_KWVIDEO);
    EXPECT_EQ(pServer3->Command(3), "6219 1 ");
    EXPECT_EQ(pServer2->Command(4), "6219 0 ");
    ASSERT_EQ(m_video.Disconnect(), SUCCESS_KWVIDEO);
    EXPECT_TRUE(pServer2->Closed());
    EXPECT_TRUE(pServer3->Closed());
}

TEST_F(KwVideoRemote, FailedConnectReleasesBothClients)
{
    // second tells whether a secondary address is passed, serve2 whether a server runs there; an
    // address without a server is the unreachable case. The refusals use the same code 3, but the
    // result depends on the command: 1001 gives ERROR_KWVIDEO_DEVICE_USED, 6201 gives
    // ERROR_KWVIDEO_INTERNAL_ERROR.
    const struct { const char* what; const char* code; bool second; bool serve2; int64_t result; } cases[] = {
        {"secondary unreachable", "", true, false, ERROR_KWVIDEO_CANNOT_CONNECT},
        {"channel refused", "1001", false, false, ERROR_KWVIDEO_DEVICE_USED},
        {"secondary's channel refused", "1001", true, true, ERROR_KWVIDEO_DEVICE_USED},
        {"6201 refused", "6201", false, false, ERROR_KWVIDEO_INTERNAL_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CReplies replies, replies2;
        // With a secondary server, only it refuses.
        (c.serve2 ? replies2 : replies).replies[c.code] = std::string(c.code) + " 3";
        CFakeServer server(replies.Responder());
        KwSetRemoteServerPort(server.Port());
        std::unique_ptr<CFakeServer> pServer2;
        if (c.serve2) pServer2 = std::make_unique<CFakeServer>(replies2.Responder(), kLoopback2, server.Port());
        // A new client for each case, declared after the servers so that it is destroyed before
        // them.
        CKwVideoRemote video;
        EXPECT_EQ(video.Connect(u"127.0.0.1", 0, c.second ? u"127.0.0.2" : nullptr, 0, 0), c.result);
        // This also covers the cases where the secondary fails: a primary that had already
        // accepted must be let go again.
        EXPECT_TRUE(server.Closed());
        if (pServer2) { EXPECT_TRUE(pServer2->Closed()); }
        EXPECT_EQ(video.IsConnected(), 0);
        EXPECT_EQ(video.OASet(), ERROR_KWVIDEO_CANNOT_CONNECT);
    }
}

TEST_F(KwVideoRemote, AnswersAndStatusesFromTheServer)
{
    ASSERT_EQ(m_video.Connect(u"127.0.0.1", 0, nullptr, 0, 0), SUCCESS_KWVIDEO);
    m_replies.replies["5013"] = "5013 0 L1";
    m_replies.replies["6221"] = "6221 0 L2";
    EXPECT_EQ(m_video.GetEnableMovieAudio(), 1);
    EXPECT_EQ(m_video.OutCheckPlay(), 2);
    // A reply with an error code makes the getter return 0; the code itself shows up in the log,
    // here 5 as ERROR_KWVIDEO_INVALID_INPUT.
    m_replies.replies["6221"] = "6221 5";
    EXPECT_EQ(m_video.OutCheckPlay(), 0);
    CKWFrameBuffer fb;
    EXPECT_EQ(m_video.InstantPut(&fb), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.CheckVideoMemory(1, 2, 3), -1);

    EXPECT_EQ(m_video.NextCheckStatus(), -1); // nothing reported yet
    // The server sends these unasked: 9006 sets the next status, 9007 the OA status, 9008 the
    // output status.
    m_pServer->Push("9006 2");
    m_pServer->Push("9007 6");
    m_pServer->Push("9008 3");
    // Without this round trip the reads below could run before the client has taken the notices
    // in.
    ASSERT_EQ(m_video.CaptureEnd(), SUCCESS_KWVIDEO); // the notices came before its reply
    const size_t nSent = m_pServer->Commands().size();
    EXPECT_EQ(m_video.NextCheckStatus(), CKwVideoBase::statusLoaded);
    EXPECT_EQ(m_video.OACheckStatus(), CKwVideoBase::statusOAPlay);
    EXPECT_EQ(m_video.OutCheckStatus(), CKwVideoBase::statusOutTake);
    // The unchanged count shows that the statuses come from what the client remembers, not from a
    // request.
    EXPECT_EQ(m_pServer->Commands().size(), nSent);
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OutCheckPlay() ERROR_KWVIDEO_INVALID_INPUT"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "InstantPut(pfb) End"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GetEnableMovieAudio() End"), 1);

    m_pServer->Drop();
    // The client notices the lost connection in its own time, so the test polls. The 5 s limit
    // turns a missed drop into a failed check instead of an endless loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_video.IsConnected() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    EXPECT_EQ(m_video.IsConnected(), 0);
}

TEST_F(KwVideoRemote, CaptureLoadsOnlyFromTheCaptureFolder)
{
    const std::string strFolder = Root() + "/capture";
    std::filesystem::create_directories(strFolder);
    CKWFrameBuffer picture;
    ASSERT_EQ(picture.CreateFrameBuffer(3, 3, 1), 0);
    CKWTargaImage tga;
    // ok.tga and x.tga are both valid pictures, so x.tga can be refused only for where it lies;
    // bad.tga lies in the right place and fails on its content.
    ASSERT_EQ(tga.SaveImage(kw::Utf8ToUtf16(strFolder + "/ok.tga").c_str(), &picture, 1), 0);
    ASSERT_EQ(tga.SaveImage(kw::Utf8ToUtf16(Root() + "/x.tga").c_str(), &picture, 1), 0);
    // The temporary stream closes at the end of the statement, so the text is written before the
    // client opens the file.
    std::ofstream(strFolder + "/bad.tga") << "not a picture";

    ASSERT_EQ(m_video.Connect(u"127.0.0.1", 0, nullptr, 0, 0), SUCCESS_KWVIDEO);
    const struct { const char* what; std::string name; int64_t result; } cases[] = {
        {"bare name", "ok.tga", SUCCESS_KWVIDEO},
        {"unreadable", "bad.tga", ERROR_KWVIDEO_FILE_SAVE_FAIL},
        {"climbs out", "../x.tga", ERROR_KWVIDEO_FILE_SAVE_FAIL},
        {"absolute outside", Root() + "/x.tga", ERROR_KWVIDEO_FILE_SAVE_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The server names the file between 0x1B bytes and the client loads it itself; a bare name
        // is looked up in the capture folder.
        m_replies.replies["6207"] = "6207 0 \x1B" + c.name + "\x1B";
        CKWFrameBuffer out;
        EXPECT_EQ(m_video.CaptureImage(&out), c.result);
        EXPECT_EQ(out.GetWidth(), c.result == SUCCESS_KWVIDEO ? 3u : 0u);
    }
    EXPECT_EQ(m_pServer->Command(3), "6207 1 \x1B\x1B");
    EXPECT_EQ(m_log.Count(u"CaptureImage: \"../x.tga\" lies outside the capture folder"), 1);
}

TEST_F(KwVideoRemote, DebugWindowComesFromTheFactoryOnce)
{
    CFakeWindows windows;
    KwSetPlayoutWindows(&windows);
    // The second call shows the window that exists: one Create, two Shows. Likewise the second
    // close below finds no window, so there is one Destroy.
    m_video.OpenDebugWindow();
    m_video.OpenDebugWindow();
    EXPECT_EQ(windows.made, std::vector<int> {2009});
    EXPECT_EQ(windows.owner, &m_video);
    EXPECT_EQ(windows.nShown, 2);
    m_video.CloseDebugWindow();
    m_video.CloseDebugWindow();
    EXPECT_EQ(windows.nDestroyed, 1);
    EXPECT_TRUE(Lines().empty());
}

namespace {

// Plays the window factory of the toolkit: each call runs on one window
// thread while the caller waits for it, and there, as the dialog's refresh
// and its Cancel button do, the engine's statuses are read and a take is
// sent. A call that the window thread cannot finish within 10 s is a
// deadlock: the test program stops there rather than hang.
class CWindowThreadWindows : public IKwPlayoutWindows {
public:
    CWindowThreadWindows() : m_thread([this] { Run(); }) {}
    ~CWindowThreadWindows() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    HKWPLAYOUTWND Create(int, CKwVideoBase* pOwner, HWND) override
    {
        HKWPLAYOUTWND hMade = nullptr;
        // The lambda may capture locals by reference, because OnWindowThread returns only after it
        // has run.
        OnWindowThread([&] {
            UseOwner(pOwner);
            // The allocation serves as a unique handle and is freed in Destroy.
            hMade = reinterpret_cast<HKWPLAYOUTWND>(new int(0));
            m_live.insert(hMade);
            ++m_nMade;
        });
        return hMade;
    }
    void Show(HKWPLAYOUTWND hWindow) override
    {
        OnWindowThread([&] {
            UseOwner(m_pOwner);
            if (!m_live.contains(hWindow)) ++m_nBad;
        });
    }
    HWND GetWindowHandle(HKWPLAYOUTWND h) override { return reinterpret_cast<HWND>(h); }
    void Destroy(HKWPLAYOUTWND hWindow) override
    {
        OnWindowThread([&] {
            // erase returns 0 for a window already gone, which counts as bad. Unlike Create and
            // Show, this does not call the owner: the last Destroy comes from the engine's
            // destructor.
            if (m_live.erase(hWindow) == 0) ++m_nBad;
            else delete reinterpret_cast<int*>(hWindow);
        });
    }
    // Set by the test before the first window call, since Show reads it on the window thread
    // without the mutex.
    CKwVideoBase* m_pOwner = nullptr;
    // Read on the window thread or after the workers were joined.
    std::set<HKWPLAYOUTWND> m_live;
    int m_nMade = 0, m_nBad = 0;

private:
    static void UseOwner(CKwVideoBase* pOwner)
    {
        if (pOwner == nullptr) return;
        // If the engine held its lock across a factory call, these calls would wait for that lock
        // while its holder waits for this thread.
        pOwner->NextCheckStatus();
        pOwner->OACheckStatus();
        pOwner->OutCheckStatus();
        pOwner->IsConnected();
        pOwner->OATake(CKwVideoBase::takeCancel);
    }
    void OnWindowThread(const std::function<void()>& fn)
    {
        std::unique_lock lock(m_mutex);
        // There is one slot, so callers take turns. This wait has no limit of its own; the caller
        // whose task fills the slot has one and ends the process.
        m_cvFree.wait(lock, [this] { return !m_pTask; });
        // The ticket tells a caller that its own task is done. If task 1 of A ends and B posts
        // task 2 before A wakes, A sees m_nDone = 1 and leaves, while B waits for 2. Looking for
        // an empty slot would keep A waiting.
        const uint64_t nTicket = ++m_nPosted;
        m_pTask = &fn;
        m_cv.notify_all();
        if (!m_cvDone.wait_for(lock, std::chrono::seconds(10), [&] { return m_nDone >= nTicket; })) {
            std::fprintf(stderr, "deadlock: the window thread never ran the call\n");
            std::fflush(stderr);
            // _Exit runs no destructors; joining a window thread that is stuck would never end.
            std::_Exit(1);
        }
    }
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // The stop flag is acted on only when the slot is empty, so a posted task still runs
            // before the thread ends.
            m_cv.wait(lock, [this] { return m_bStop || m_pTask; });
            if (m_pTask) {
                const std::function<void()>* pTask = m_pTask;
                // The mutex is free while the task runs, so other callers can queue up. m_pTask
                // stays set until the task has ended and keeps them out of the slot.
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
    // m_cv wakes the window thread, m_cvDone the callers waiting for their ticket, m_cvFree those
    // waiting for the slot.
    std::condition_variable m_cv, m_cvDone, m_cvFree;
    const std::function<void()>* m_pTask = nullptr;
    uint64_t m_nPosted = 0, m_nDone = 0;
    bool m_bStop = false;
    std::thread m_thread;   // last: what it uses exists before it runs
};

} // namespace

// Two threads open and close the debug window at once while the window
// thread reads the engine's statuses and sends a take for every call it
// runs, as the dialog does: every call ends (no lock is held across the
// factory), one window at most is in use, none is shown or destroyed after
// it went, and none is left.
TEST_F(KwVideoRemote, DebugWindowFromTwoThreadsStaysOneAndNeverDeadlocks)
{
    // Declared outside the engine's block, because the engine's destructor still calls Destroy on
    // it.
    CWindowThreadWindows windows;
    KwSetPlayoutWindows(&windows);
    {
        CKwVideoRemote video;
        video.SetLog(3, 0);
        windows.m_pOwner = &video;
        ASSERT_EQ(video.Connect(u"127.0.0.1", 1, nullptr, 0, 0), SUCCESS_KWVIDEO);
        std::latch start(2);
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&] {
                start.arrive_and_wait();
                // Both threads finish with a close, so after the joins no window is left and the
                // next open has to make one.
                for (int i = 0; i < 100; ++i) {
                    video.OpenDebugWindow();
                    video.OpenDebugWindow();
                    video.CloseDebugWindow();
                }
            });
        for (auto& th : threads) th.join();
        video.OpenDebugWindow();
        EXPECT_EQ(windows.m_live.size(), 1u);
    } // the destructor closes it
    KwSetPlayoutWindows(nullptr);
    EXPECT_EQ(windows.m_nBad, 0);
    EXPECT_TRUE(windows.m_live.empty());
    // At least one window comes from the loops and one from the final open.
    EXPECT_GE(windows.m_nMade, 2);
}

// The status reads meet Disconnect, which deletes the clients, under the
// lock: each read sees the clients whole or none. (Without the lock a read
// finds the target mode set and the client already gone.)
TEST_F(KwVideoRemote, StatusReadsMeetDisconnectUnderTheLock)
{
    // Whether a read meets the disconnect is a matter of timing, so it is tried 20 times, with a
    // new server and client each time.
    for (int nRound = 0; nRound < 20; ++nRound) {
        CFakeServer server(m_replies.Responder());
        KwSetRemoteServerPort(server.Port());
        CKwVideoRemote video;
        video.SetLog(3, 0);
        ASSERT_EQ(video.Connect(u"127.0.0.1", 1, nullptr, 0, 0), SUCCESS_KWVIDEO);
        std::latch start(2);
        std::atomic<bool> bDone {false};
        std::thread reader([&] {
            start.arrive_and_wait();
            while (!bDone.load()) {
                video.IsConnected();
                video.IsConnectedChannel(0);
                video.NextCheckStatus();
                video.OACheckStatus();
                video.OutCheckStatus();
            }
        });
        std::thread closer([&] {
            start.arrive_and_wait();
            video.Disconnect();
            // Set after Disconnect has returned, so the reader goes on reading while the clients
            // are being deleted.
            bDone = true;
        });
        closer.join();
        reader.join();
        EXPECT_EQ(video.IsConnected(), 0);
        // 0 is the answer of an unconnected client; a connected one without a status yet gives -1.
        EXPECT_EQ(video.OACheckStatus(), 0);
    }
}
