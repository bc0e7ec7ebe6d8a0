// The dialog's work without its window: the time-out watch over a channel
// that stays busy, the shut-down that answers what a channel's command
// asks of the window thread, the bounded waits after a time-over, the
// single instance and the window messages.

#include "engine/objects/DrawInfo.h"
#include "tools/CptWebConv2/ServerDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawBox.h"
#include "platform/NamedSegment.h"
#include "platform/tests/RunProgramSupport.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftRender.h"
#include "tools/CptWebConv2/CaptionFileCommands.h"
#include "tools/CptWebConv2/MovieSave.h"
#include "platform/ShellFiles.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/net/KwkSock2.h"
#include "tools/CptWebConv2/ServerApp.h"
#include "tools/CptWebConv2/tests/ServerTestSupport.h"

namespace {

using namespace cptwebconv2test;

class ServerDialog : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        m_strProgram = m_strRoot + "/program/";
        std::filesystem::create_directories(m_strProgram);
        std::filesystem::create_directories(m_strRoot + "/run");
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        SaveEnv("KW_PROGRAM_DIR", m_strProgram);
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "dialog-" + std::to_string(::getpid()));
        m_pApp = std::make_unique<CCptWebConv2App>(CString(m_strProgram.c_str()), u"CptWebConv2", u"1.0.0.0",
                                                   u"CptWebConv2");
    }
    void TearDown() override
    {
        m_pCore.reset();
        m_pApp.reset();
        // The dialog's start-up turns the process-wide eco mode on, as the
        // server runs; the tests after this one draw without it.
        CDrawInfo::SetEcoMode(0);
        CTempRootTest::TearDown();
    }
    // The dialog over a settings file, with handler 9 blocking until the
    // test lets it go.
    void Start(const char* pszIni)
    {
        std::ofstream(m_strProgram + "CPtWebConv2.ini", std::ios::binary) << pszIni;
        m_pCore = std::make_unique<CCptWebConv2DlgCore>(*m_pApp, [this](CCptWebConv2Channels& channels) {
            channels.RegisterHandler(9, [this](CCommandContext&) {
                m_pEntered->count_down();
                m_pRelease->wait();
                return 0;
            });
        });
        ASSERT_TRUE(m_pCore->InitDialog(m_lines, false));
    }
    // Channel 1 connected and busy in command 9.
    void Busy()
    {
        ASSERT_EQ(Send(Packet(1, 0, Ints({0, 0}))), 0);
        m_pCore->Channels().Receive(m_pConnection, Packet(1, 9, std::vector<uint8_t>(534)));
        m_pEntered->wait();
    }
    int Send(std::vector<uint8_t> packet)
    {
        m_pCore->Channels().Receive(m_pConnection, std::move(packet));
        return m_pConnection->WaitReply();
    }
    bool Journalled(const std::string& text)
    {
        m_pCore->OnJournalTimer(m_lines);
        while (m_pCore->OnJournalTimer(m_lines) != 0) {
        }
        for (const std::string& l : m_lines.lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::string m_strProgram;
    std::unique_ptr<CCptWebConv2App> m_pApp;
    std::unique_ptr<CCptWebConv2DlgCore> m_pCore;
    std::shared_ptr<CTestConnection> m_pConnection = std::make_shared<CTestConnection>("127.0.0.1");
    std::unique_ptr<std::latch> m_pEntered = std::make_unique<std::latch>(1);
    std::unique_ptr<std::latch> m_pRelease = std::make_unique<std::latch>(1);
    CLines m_lines;
};

TEST_F(ServerDialog, TimeOverOnlyAfterTheWholeTimeout)
{
    const struct {
        const char* ini;
        int64_t busy;   // seconds since the command began
        bool closes;
    } cases[] = {
        {"[Initial]\r\nTimeout=2\r\n", 120, false},   // exactly the time-out
        {"[Initial]\r\nTimeout=2\r\n", 121, true},    // one second more
        {"[Initial]\r\nTimeout=0\r\n", 100000, false},
        {"[Initial]\r\nTimeout=-1\r\n", 100000, false},
        {"[Initial]\r\nTimeout=10000\r\n", 10000000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ini << c.busy);
        m_pEntered = std::make_unique<std::latch>(1);
        m_pRelease = std::make_unique<std::latch>(1);
        m_pConnection = std::make_shared<CTestConnection>("127.0.0.1");
        Start(c.ini);
        Busy();
        const int64_t nStart = m_pCore->Channels().LastActivity()[0];
        EXPECT_EQ(m_pCore->OnTimeoutWatch(nStart + c.busy), c.closes);
        EXPECT_EQ(m_pCore->IsTimeOver(), c.closes);
        if (c.closes) {
            EXPECT_TRUE(Journalled("スレッドタイムオーバー[ch=1][2min]"));
        }
        m_pRelease->count_down();
        EXPECT_TRUE(m_pCore->Destroy(nullptr));
        m_pCore.reset();
    }
}

// A movie command sends 32770 to the window thread and waits for it; the
// shut-down must keep answering, or the channel never ends.
TEST_F(ServerDialog, ShutDownAnswersTheWindowThreadsMessagesWhileChannelsEnd)
{
    std::atomic<LRESULT> nAnswer{-1};
    HWND hWnd = KwCreateMessageTarget(u"CptWebConv2Test", u"", [](HWND, UINT nMsg, WPARAM, LPARAM lParam) -> LRESULT {
        return nMsg == CPTWEBCONV2_MSG_VIDEO ? lParam : 0;
    });
    ASSERT_NE(hWnd, nullptr);
    std::ofstream(m_strProgram + "CPtWebConv2.ini") << "";
    m_pCore = std::make_unique<CCptWebConv2DlgCore>(*m_pApp, [&](CCptWebConv2Channels& channels) {
        channels.RegisterHandler(8, [&](CCommandContext&) {
            m_pEntered->count_down();
            nAnswer = SendMessage(hWnd, CPTWEBCONV2_MSG_VIDEO, 1, 776);
            return 0;
        });
    });
    ASSERT_TRUE(m_pCore->InitDialog(m_lines, false));
    ASSERT_EQ(Send(Packet(2, 0, Ints({0, 0}))), 0);
    m_pCore->Channels().Receive(m_pConnection, Packet(2, 8, std::vector<uint8_t>(1088)));
    // Queued behind the movie: released at the stop without a reply.
    m_pCore->Channels().Receive(m_pConnection, Packet(2, 22, std::vector<uint8_t>(1044)));
    m_pEntered->wait();
    int nServed = 0;
    EXPECT_TRUE(m_pCore->Destroy([&] {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        ++nServed;
    }));
    EXPECT_EQ(nAnswer, 776);
    EXPECT_EQ(m_pConnection->ReplyCount(), 2u);   // the connect's and the movie's
    DestroyWindow(hWnd);
}

// After a time-over each channel gets a second; one stuck in its command
// does not hold the shut-down.
TEST_F(ServerDialog, AfterATimeOverAStuckChannelIsLeftBehind)
{
    Start("[Initial]\r\nTimeout=1\r\n");
    Busy();
    ASSERT_TRUE(m_pCore->OnTimeoutWatch(m_pCore->Channels().LastActivity()[0] + 61));
    EXPECT_FALSE(m_pCore->Destroy(nullptr));
    m_pRelease->count_down();
    // The test's own end joins it.
    m_pCore.reset();
}

TEST_F(ServerDialog, OneServerPerUser)
{
    EXPECT_EQ(m_pApp->TakeInstance(), CCptWebConv2App::EInstance::taken);
    CCptWebConv2App second(CString(m_strProgram.c_str()), u"CptWebConv2", u"1.0.0.0", u"CptWebConv2");
    EXPECT_EQ(second.TakeInstance(), CCptWebConv2App::EInstance::running);
}

TEST_F(ServerDialog, JournalLinesAndNoticeMessages)
{
    Start("");
    // Posted lines carry no time of their own.
    struct : IJournalList {
        int GetCount() const override { return int(lines.size()); }
        void DeleteFirst() override { lines.erase(lines.begin()); }
        void Append(const CString& s) override { lines.push_back(s.ToUtf8()); }
        std::vector<std::string> lines;
    } posted;
    auto* pText = new char16_t[4]{u'a', u'b', u'c', 0};
    EXPECT_EQ(CCptWebConv2DlgCore::OnJournalLine(posted, reinterpret_cast<WPARAM>(pText)), 0);
    EXPECT_EQ(CCptWebConv2DlgCore::OnJournalLine(posted, 0), 0);
    EXPECT_EQ(posted.lines, std::vector<std::string>{"abc"});
    const struct {
        int32_t kind;
        bool answered;
    } cases[] = {{3000, true}, {3030, true}, {3060, true}, {3005, false}, {3070, false}, {2990, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* pBlock = new KWKSOCK2_RECV_BLOCK{};
        TCPIP_MAIL mail{};
        mail.nKind = c.kind;
        pBlock->nLength = sizeof mail;
        std::memcpy(pBlock->byData, &mail, sizeof mail);
        const LPARAM lParam = reinterpret_cast<LPARAM>(pBlock);
        EXPECT_EQ(m_pCore->OnTcpipReceive(0, lParam), c.answered ? lParam : 0);
    }
}

} // namespace

namespace {

std::vector<uint8_t> MovieRecord(const std::string& strPath, int nRate)
{
    std::vector<uint8_t> st(1088);
    const std::u16string path = CString(strPath).GetString();
    std::memcpy(st.data() + 522, path.data(), std::min<size_t>(path.size(), 260) * 2);
    std::memcpy(st.data() + 1044, &nRate, 4);
    return st;
}

} // namespace

// The real playout engine on the file device, connected and disconnected
// by the window thread's 32770: the movie FFmpeg reads back. (".mov" goes
// through the movie host program, which the test's program folder lacks.)
TEST_F(ServerDialog, MovieSaveWritesAMovieFFmpegReads)
{
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    std::ofstream(m_strProgram + "CPtWebConv2.ini") << "[Paths]\nRoot1=" << m_strRoot << "\n";
    m_pCore = std::make_unique<CCptWebConv2DlgCore>(*m_pApp, &RegisterCaptionFileHandlers);
    HWND hWnd = KwCreateMessageTarget(u"CptWebConv2Test", u"", [this](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return nMsg == CPTWEBCONV2_MSG_VIDEO ? LRESULT(m_pCore->OnVideoConnect(wParam, lParam, nullptr, nullptr, nullptr)) : 0;
    });
    ASSERT_NE(hWnd, nullptr);
    m_pCore->SetVideoWindow(hWnd);
    ASSERT_TRUE(m_pCore->InitDialog(m_lines, false));
    CCptDrawCommand& engine = m_pCore->Channels().Engine(1);
    engine.OpenNew();
    auto* pBox = new CCptDrawRect;
    pBox->SetRight(200);
    pBox->SetBottom(100);
    engine.GetLayerCtrl()->GetLayer(0)->AddObject(pBox);

    const std::string strOut = m_strRoot + "/out/cap.avi";
    CCheckedPacket packet;
    packet.nChannel = 1;
    packet.nCommand = 8;
    packet.structure = MovieRecord(strOut, 1);
    std::atomic<bool> bDone{false};
    int nResult = -1;
    std::thread channel([&] {
        nResult = m_pCore->Channels().RunHandler(1, 1, 8, packet);
        bDone = true;
    });
    // The window thread meanwhile answers the channel's connect and disconnect.
    while (!bDone) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    channel.join();
    EXPECT_EQ(nResult, 0);
    ASSERT_TRUE(std::filesystem::exists(strOut));
    const auto r = kwtest::RunProgram("/usr/bin/ffprobe",
                                      {"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                       "stream=width,height,nb_read_frames,r_frame_rate", "-of", "csv=p=0", strOut},
                                      m_strRoot + "/probe.txt");
    EXPECT_TRUE(r.bEnded);
    // The frame of the temporary scene's caption format (process-wide in
    // the engine, so read back); code 1's rate; a still caption without
    // effects is one frame.
    VYR_EVENT_INFO_W info{};
    ASSERT_TRUE(CVyrFiles::LoadEventInfo((kw::RoamingAppDataFolder() + u"\\OVRIN\\CptWebConv2\\Ch1\\temp.dat").GetString(), &info));
    int nWidth = 0, nHeight = 0;
    MovieFrameSize(info.SizeCode, nWidth, nHeight);
    EXPECT_EQ(r.out, std::to_string(nWidth) + "," + std::to_string(nHeight) + ",60/1,1\n");
    EXPECT_TRUE(Journalled("成功"));
    m_pCore.reset();
    DestroyWindow(hWnd);
    KwSetSoftOutputRenderer(nullptr);
}
