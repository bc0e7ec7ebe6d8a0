// The preview output against the stand-in monitor (editor_fake_monitor,
// linked as "CptMonitor" into the test's program folder): starting and
// finding the monitor, the records it receives, the frame path's sizes and
// forms, the background record, the effect preview and the bounded waits.

#include "editor/frame/MainFrame.h"

#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

#include <gtest/gtest.h>

#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MonitorLink.h"
#include "editor/frame/MonitorRecords.h"
#include "editor/layers/LayerStepDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/NamedSegment.h"
#include "platform/SharedMemory.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "platform/tests/BuiltBeside.h"

namespace {

constexpr UINT ID_PREVIEW_REALTIME = 35841;
constexpr UINT ID_PREVIEW_ON_REQUEST = 35842;
constexpr UINT ID_PREVIEW_HIDDEN = 35843;
constexpr UINT ID_PREVIEW_REFRESH = 35844;
constexpr UINT ID_PREVIEW_CONNECT = 35857;
constexpr UINT ID_PREVIEW_DISCONNECT = 35858;

// The monitor's names belong to the user, not to one test program, so the
// tests that use them run one at a time on the machine.
class CMonitorNamesLock {
public:
    CMonitorNamesLock()
    {
        const std::string strPath = "/tmp/kwcaption-monitor-tests-" + std::to_string(getuid()) + ".lock";
        m_fd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~CMonitorNamesLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    CMonitorNamesLock(const CMonitorNamesLock&) = delete;
    CMonitorNamesLock& operator=(const CMonitorNamesLock&) = delete;

private:
    int m_fd = -1;
};

struct CRecord {
    uint32_t nKind = 0;
    std::vector<uint8_t> data;
    std::vector<uint8_t> frame;
    int32_t Int(size_t nOffset) const
    {
        int32_t n = 0;
        if (nOffset + 4 <= data.size()) std::memcpy(&n, data.data() + nOffset, 4);
        return n;
    }
    std::u16string Text(size_t nOffset) const
    {
        std::u16string s;
        for (size_t i = nOffset; i + 1 < data.size(); i += 2) {
            const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
            if (c == 0) break;
            s += c;
        }
        return s;
    }
    char16_t Unit(size_t nOffset, size_t nIndex) const
    {
        const size_t i = nOffset + 2 * nIndex;
        return i + 1 < data.size() ? char16_t(data[i] | (data[i + 1] << 8)) : char16_t(0xFFFF);
    }
};

// An opaque picture whose every pixel differs from its neighbours.
void FillPattern(CKWFrameBuffer& fb, LONG w, LONG h)
{
    fb.DeleteFrameBuffer();
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    DWORD* p = fb.GetBufferDWord();
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) p[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | DWORD(x * 7 + y * 131) % 0xFFFFFFu;
}

class PreviewOutput : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        m_pApp = std::make_unique<CCptDrawApp>();
        StartApp(*m_pApp);
        std::filesystem::create_symlink(kwtest::BuiltBeside("editor_fake_monitor"), m_strProgram + "/CptMonitor");
        m_strLog = m_strRoot + "/monitor.log";
        SaveEnv("KW_FAKE_MONITOR_LOG", m_strLog);
        // The monitor's names and frame memory are this process's own:
        // another test's editor filling a frame of another size into the
        // same memory would change what this one reads back.
        SaveEnv(kw::kObjectNamespaceVariable, "preview-" + std::to_string(::getpid()));
        // Editor tests running beside this one find the same monitor by
        // name; it records only what this process sends.
        SaveEnv("KW_FAKE_MONITOR_PEER", std::to_string(::getpid()));
        QuitMonitor();
        m_frame = std::make_unique<CMainFrame>();
    }
    void TearDown() override
    {
        m_frame.reset();
        m_doc.reset();
        QuitMonitor();
        CAppTest::TearDown();
    }
    // A new caption in an active caption window of the frame.
    CCptDrawDoc& OpenCaption()
    {
        m_doc = std::make_unique<CCptDrawDoc>();
        m_doc->OnNewDocument();
        auto* pChild = new CMDIChildWndEx;
        auto* pView = new CView;
        pView->setParent(pChild);
        m_doc->AddView(pView);
        pChild->SetActiveView(pView);
        m_frame->AddChild(pChild);
        EXPECT_EQ(m_frame->MDIGetActive(), pChild);
        return *m_doc;
    }
    CKWFrameBuffer& Composite() { return *m_doc->GetLayerCtrl()->GetLastComposite(); }
    void Command(UINT nID) { m_frame->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    CCmdUI State(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        m_frame->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui;
    }
    static HWND Monitor() { return FindMonitorWindow(); }
    static BOOL Control(const char16_t* pszName, WPARAM wParam = 0)
    {
        const HWND h = Monitor();
        DWORD_PTR dw = 0;
        return h != nullptr && SendMessageTimeout(h, RegisterWindowMessage(pszName), wParam, 0, 0, 10000, &dw) != 0;
    }
    static void QuitMonitor() { Control(u"KwFakeMonitor Quit"); }
    std::vector<CRecord> Records() const
    {
        std::vector<CRecord> records;
        std::ifstream in(m_strLog, std::ios::binary);
        auto u32 = [&in](uint32_t& n) { return bool(in.read(reinterpret_cast<char*>(&n), 4)); };
        for (;;) {
            CRecord r;
            uint32_t cb = 0;
            if (!u32(r.nKind) || !u32(cb)) break;
            r.data.resize(cb);
            in.read(reinterpret_cast<char*>(r.data.data()), cb);
            if (r.nKind == COPYDATA_MONITOR_FRAME) {
                uint32_t cbFrame = 0;
                u32(cbFrame);
                r.frame.resize(cbFrame);
                in.read(reinterpret_cast<char*>(r.frame.data()), cbFrame);
            }
            records.push_back(std::move(r));
        }
        return records;
    }
    std::vector<uint32_t> Kinds() const
    {
        std::vector<uint32_t> kinds;
        for (const CRecord& r : Records()) kinds.push_back(r.nKind);
        return kinds;
    }
    void ClearRecords() const { std::filesystem::remove(m_strLog); }

    CMonitorNamesLock m_namesLock;
    std::string m_strLog;
    std::unique_ptr<CCptDrawDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace

TEST_F(PreviewOutput, WithoutMonitorAFrameStartsNothingWhileConnectAndSettingStartIt)
{
    CCptDrawDoc& doc = OpenCaption();
    FillPattern(Composite(), 1920, 1080);
    m_frame->m_nPreviewBack = 0;
    EXPECT_TRUE(State(ID_PREVIEW_CONNECT).m_bEnabled);
    EXPECT_FALSE(State(ID_PREVIEW_REFRESH).m_bEnabled);
    m_frame->SendPreviewToMonitor(TRUE);
    EXPECT_FALSE(m_frame->m_MonitorLink.SendFrame(&Composite()));
    EXPECT_EQ(Monitor(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_strLog));

    Command(ID_PREVIEW_CONNECT);
    ASSERT_NE(Monitor(), nullptr);
    EXPECT_FALSE(State(ID_PREVIEW_CONNECT).m_bEnabled);
    EXPECT_TRUE(State(ID_PREVIEW_REFRESH).m_bEnabled);
    EXPECT_TRUE(State(ID_PREVIEW_DISCONNECT).m_bEnabled);
    // The background first, then the picture.
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{COPYDATA_MONITOR_FILE, COPYDATA_MONITOR_FRAME}));

    QuitMonitor();
    ASSERT_EQ(Monitor(), nullptr);
    ClearRecords();
    EXPECT_TRUE(SendMonitorSetting(m_frame->m_MonitorLink, 2, 7, u"C:\\back.png"));
    EXPECT_NE(Monitor(), nullptr);
    EXPECT_EQ(Kinds(), std::vector<uint32_t>{COPYDATA_MONITOR_FILE});
    (void)doc;
}

// A monitor the editor started is reaped when it ends: its process entry
// goes at once, not at the next start.
TEST_F(PreviewOutput, AMonitorThatEndsIsReapedWithoutANewStart)
{
    OpenCaption();
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        Command(ID_PREVIEW_CONNECT);
        ASSERT_NE(Monitor(), nullptr);
        const DWORD dwPid = StartedMonitorProcessId();
        ASSERT_NE(dwPid, 0u);
        const std::string strEntry = "/proc/" + std::to_string(dwPid);
        ASSERT_TRUE(std::filesystem::exists(strEntry));
        QuitMonitor();
        // A zombie keeps its entry until its parent waits for it.
        const QDeadlineTimer deadline(20000);
        while (std::filesystem::exists(strEntry) && !deadline.hasExpired()) QThread::msleep(20);
        EXPECT_FALSE(std::filesystem::exists(strEntry));
    }
}

// Where the monitor program is missing, the preview commands tell the
// operator which program did not start rather than show nothing.
TEST_F(PreviewOutput, AMissingMonitorProgramIsNamedToTheOperator)
{
    std::filesystem::remove(m_strProgram + "/CptMonitor");
    OpenCaption();
    CRecordedBoxes boxes;
    KwSetMessageBoxHost(&boxes);
    for (const UINT nID : {ID_PREVIEW_CONNECT, UINT(35907)}) {
        SCOPED_TRACE(nID);
        boxes.m_texts.clear();
        Command(nID);
        EXPECT_EQ(boxes.m_texts.size(), 1u);
        if (!boxes.m_texts.empty()) {
            EXPECT_NE(boxes.m_texts[0].find(CString((m_strProgram + "/CptMonitor").c_str()).str()),
                      std::u16string::npos);
        }
        EXPECT_EQ(Monitor(), nullptr);
    }
    KwSetMessageBoxHost(nullptr);
}

TEST_F(PreviewOutput, RecordsCarryTheirFieldsAtTheirOffsets)
{
    ASSERT_TRUE(StartMonitorProgram());
    m_frame->m_MonitorLink.hOwner = m_frame->GetFrameHwnd();
    const std::u16string strLong(300, u'a');
    ASSERT_TRUE(SendMonitorSetting(m_frame->m_MonitorLink, 4, -16776961, CString(strLong.c_str())));
    std::vector<CRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nKind, COPYDATA_MONITOR_FILE);
    ASSERT_EQ(records[0].data.size(), 530u);
    EXPECT_EQ(records[0].Int(0), 4);
    EXPECT_EQ(records[0].Int(4), -16776961);
    EXPECT_EQ(records[0].Text(8), strLong.substr(0, 260));
    EXPECT_EQ(records[0].Unit(8, 260), 0);

    // The effect preview: the caption saved as temp.dat and its event record.
    OpenCaption();
    ClearRecords();
    Command(35907);
    records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nKind, COPYDATA_DRAW_PREVIEW);
    ASSERT_EQ(records[0].data.size(), 1556u);
    const CString strPath = CString(m_pApp->m_CptDrawIni.GetOutputTempFolder()) + u"temp.dat";
    EXPECT_EQ(records[0].Text(512), std::u16string(strPath.GetString()));
    EXPECT_EQ(records[0].Text(1034), u"作画プレビュー");
    VYR_EVENT_INFO info;
    ASSERT_NE(CVyrFiles::LoadEventInfo(strPath.GetString(), &info), 0);
    EXPECT_EQ(std::memcmp(records[0].data.data(), &info, sizeof info), 0);
    EXPECT_TRUE(Logged(u"SaveBefore"));

    // Letting go of the monitor: on the command and as the frame goes.
    ClearRecords();
    Command(ID_PREVIEW_DISCONNECT);
    EXPECT_EQ(Kinds(), std::vector<uint32_t>{COPYDATA_MONITOR_RESET});
    EXPECT_NE(Monitor(), nullptr);   // the monitor keeps running
    ClearRecords();
    m_frame.reset();
    EXPECT_EQ(Kinds(), std::vector<uint32_t>{COPYDATA_MONITOR_RESET});
}

TEST_F(PreviewOutput, EveryPictureReachesTheMonitorAt1920By1080)
{
    CCptDrawDoc& doc = OpenCaption();
    ASSERT_TRUE(StartMonitorProgram());
    constexpr DWORD kColour = 0xFF2080C0;
    const struct { const char* what; LONG w, h; bool pattern; } cases[] = {
        {"full HD unchanged", 1920, 1080, true},
        {"720p stretched", 1280, 720, false},
        {"4K reduced", 3840, 2160, false},
        {"SD pillar-boxed", 720, 486, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pattern) FillPattern(Composite(), c.w, c.h);
        else {
            Composite().DeleteFrameBuffer();
            ASSERT_EQ(Composite().CreateFrameBuffer(c.w, c.h, 1), 0);
            // A colour of the case's own: a frame the monitor shows already is not sent again.
            Composite().ClearCol(kColour + DWORD(&c - cases));
        }
        const CKWFrameBuffer before(Composite());
        ClearRecords();
        m_frame->SendPreviewToMonitor(FALSE);
        const std::vector<CRecord> records = Records();
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(records[0].nKind, COPYDATA_MONITOR_FRAME);
        EXPECT_EQ(records[0].Int(0), 1920);
        EXPECT_EQ(records[0].Int(4), 1080);
        ASSERT_EQ(records[0].frame.size(), 1920u * 1080 * 4);
        EXPECT_EQ(std::memcmp(Composite().GetBufferByte(), before.GetBufferByte(), before.GetSize()), 0);
        const auto* px = reinterpret_cast<const DWORD*>(records[0].frame.data());
        if (c.pattern) {
            EXPECT_EQ(std::memcmp(records[0].frame.data(), before.GetBufferByte(), before.GetSize()), 0);
        } else if (c.w == 720) {
            for (int y : {0, 540, 1079}) {
                EXPECT_EQ(px[y * 1920 + 0], 0u);
                EXPECT_EQ(px[y * 1920 + 239], 0u);
                EXPECT_EQ(px[y * 1920 + 240], kColour + DWORD(&c - cases));
                EXPECT_EQ(px[y * 1920 + 1679], kColour + DWORD(&c - cases));
                EXPECT_EQ(px[y * 1920 + 1680], 0u);
                EXPECT_EQ(px[y * 1920 + 1919], 0u);
            }
        } else {
            EXPECT_EQ(px[0], kColour + DWORD(&c - cases));
            EXPECT_EQ(px[1920 * 1080 - 1], kColour + DWORD(&c - cases));
        }
    }

    // The NTSC filter works on a copy: the document's picture stays.
    const int nOldFlag = CCptDrawCommand::s_NtscFlag;
    CCptDrawCommand::s_NtscFlag = 1;
    FillPattern(Composite(), 1920, 1080);
    CKWFrameBuffer expected(Composite());
    doc.GetCommand()->DoNtscFilter(&expected);
    ASSERT_NE(std::memcmp(expected.GetBufferByte(), Composite().GetBufferByte(), expected.GetSize()), 0);
    const CKWFrameBuffer before(Composite());
    m_frame->m_bNtscFilter = TRUE;
    ClearRecords();
    m_frame->SendPreviewToMonitor(FALSE);
    CCptDrawCommand::s_NtscFlag = nOldFlag;
    const std::vector<CRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].frame.size(), expected.GetSize());
    EXPECT_EQ(std::memcmp(records[0].frame.data(), expected.GetBufferByte(), expected.GetSize()), 0);
    EXPECT_EQ(std::memcmp(Composite().GetBufferByte(), before.GetBufferByte(), before.GetSize()), 0);
}

TEST_F(PreviewOutput, UpdateFormsDecideWhichSendsGoOut)
{
    OpenCaption();
    FillPattern(Composite(), 1920, 1080);
    ASSERT_TRUE(StartMonitorProgram());
    const struct { const char* what; UINT nForm; BOOL bForce; size_t frames; } cases[] = {
        {"real time, change", ID_PREVIEW_REALTIME, FALSE, 1},
        {"on request, change", ID_PREVIEW_ON_REQUEST, FALSE, 0},
        {"on request, refresh", ID_PREVIEW_ON_REQUEST, TRUE, 1},
        {"hidden, change", ID_PREVIEW_HIDDEN, FALSE, 0},
        {"hidden, refresh", ID_PREVIEW_HIDDEN, TRUE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Command(c.nForm);
        EXPECT_EQ(State(c.nForm).m_nCheck, 1);
        ClearRecords();
        // A change: the picture differs from the one sent last.
        Composite().GetBufferDWord()[0] ^= 0xFFu;
        if (c.bForce) Command(ID_PREVIEW_REFRESH);
        else m_frame->SendPreviewToMonitor(FALSE);
        EXPECT_EQ(Records().size(), c.frames);
    }
    // Hiding sends one cleared frame.
    ClearRecords();
    Command(ID_PREVIEW_HIDDEN);
    const std::vector<CRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Int(0), 1920);
    ASSERT_EQ(records[0].frame.size(), 1920u * 1080 * 4);
    EXPECT_EQ(std::count(records[0].frame.begin(), records[0].frame.end(), 0), 1920 * 1080 * 4);
}

// A view's paint asks for the picture to be sent; it goes out once the
// event loop has shown the canvas, and several asks before give one frame.
TEST_F(PreviewOutput, APaintsSendWaitsForTheEventLoopAndAsksBeforeGiveOneFrame)
{
    OpenCaption();
    FillPattern(Composite(), 1920, 1080);
    ASSERT_TRUE(StartMonitorProgram());
    ClearRecords();
    m_frame->QueuePreviewToMonitor();
    m_frame->QueuePreviewToMonitor();
    EXPECT_TRUE(Records().empty());
    QApplication::processEvents();
    EXPECT_EQ(Records().size(), 1u);
    QApplication::processEvents();
    EXPECT_EQ(Records().size(), 1u);
}

// What the monitor shows already is not sent again unasked: a repaint of
// the same picture and a return to the frame with the same background send
// nothing, a refresh sends the frame, and a monitor started anew is sent
// both.
TEST_F(PreviewOutput, WhatTheMonitorShowsAlreadyIsSentAgainOnlyWhenAsked)
{
    OpenCaption();
    FillPattern(Composite(), 1920, 1080);
    ASSERT_TRUE(StartMonitorProgram());
    m_frame->UpdatePreviewMonitor();
    m_frame->SendPreviewToMonitor(FALSE);
    const struct { const char* what; std::function<void()> fn; std::vector<uint32_t> kinds; } cases[] = {
        {"the same picture", [&] { m_frame->SendPreviewToMonitor(FALSE); }, {}},
        {"the same background", [&] { m_frame->SendPreviewBackground(false); }, {}},
        {"refresh", [&] { Command(ID_PREVIEW_REFRESH); }, {COPYDATA_MONITOR_FRAME}},
        {"a changed picture", [&] {
             Composite().GetBufferDWord()[5] ^= 0xFFu;
             m_frame->SendPreviewToMonitor(FALSE);
         }, {COPYDATA_MONITOR_FRAME}},
        {"the background chosen again", [&] { m_frame->UpdatePreviewMonitor(); }, {COPYDATA_MONITOR_FILE}},
        {"a new monitor", [&] {
             QuitMonitor();
             ASSERT_TRUE(StartMonitorProgram());
             ClearRecords();
             m_frame->SendPreviewBackground(false);
             m_frame->SendPreviewToMonitor(FALSE);
         }, {COPYDATA_MONITOR_FILE, COPYDATA_MONITOR_FRAME}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearRecords();
        c.fn();
        EXPECT_EQ(Kinds(), c.kinds);
    }
}

TEST_F(PreviewOutput, BackgroundRecordFollowsTheRememberedBackground)
{
    CCptDrawDoc& doc = OpenCaption();
    ASSERT_TRUE(StartMonitorProgram());
    doc.m_clrBackground = 0xFF102030;
    doc.m_strBackgroundPicture = u"D:\\Back\\studio.png";
    const struct { int back, canvas, kind; bool drawing; } cases[] = {
        {2, 0, 1, true}, {2, 1, 1, true}, {2, 2, 3, true}, {2, 3, 2, true}, {2, 4, 4, true},
        {2, 5, 0, true}, {2, 6, 5, true}, {2, 7, 0, true}, {0, 3, 1, false}, {1, 6, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "back " << c.back << ", canvas " << c.canvas);
        m_frame->m_nPreviewBack = c.back;
        doc.m_nBackground = c.canvas;
        ClearRecords();
        m_frame->UpdatePreviewMonitor();
        const std::vector<CRecord> records = Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Int(0), c.kind);
        EXPECT_EQ(records[0].Int(4), c.drawing ? int32_t(0xFF102030) : 0);
        EXPECT_EQ(records[0].Text(8), c.drawing ? std::u16string(u"D:\\Back\\studio.png") : std::u16string());
    }
}

TEST_F(PreviewOutput, SearchWhereNoMonitorRanLeavesNoMutex)
{
    EXPECT_EQ(FindMonitorWindow(), nullptr);
    CKwNamedMutex mutex;
    ASSERT_TRUE(mutex.CreateMutex(FALSE, MONITOR_MUTEX_NAME));
    EXPECT_FALSE(mutex.AlreadyExisted());
}

TEST_F(PreviewOutput, HeldFrameMemorySkipsTheFrameAndTheMonitorsSkipRunsTheEffectPreview)
{
    OpenCaption();
    FillPattern(Composite(), 1920, 1080);
    ASSERT_TRUE(StartMonitorProgram());
    // The shipped wait, a tenth as long; the monitor holds on past it.
    constexpr DWORD dwWait = MONITOR_FRAME_MUTEX_WAIT_MS / 10;
    m_frame->m_MonitorLink.frameMemory.SetMutexWait(dwWait);
    ASSERT_TRUE(Control(u"KwFakeMonitor Hold", dwWait * 5));
    // A wait without bound would copy once the hold ends and send the frame.
    EXPECT_FALSE(m_frame->m_MonitorLink.SendFrame(&Composite()));
    EXPECT_TRUE(Records().empty());

    // The monitor asks for the effect preview again.
    // The monitor answers the last window that sent it a record.
    SendMonitorRecord(Monitor(), m_frame->GetFrameHwnd(), COPYDATA_MONITOR_RESET, nullptr, 0);
    ClearRecords();
    ASSERT_TRUE(Control(u"KwFakeMonitor Skip"));
    const QDeadlineTimer deadline(20000);
    while (Records().empty() && !deadline.hasExpired()) {
        MSG msg;
        if (KwWaitMessage(100))
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    EXPECT_EQ(Kinds(), std::vector<uint32_t>{COPYDATA_DRAW_PREVIEW});
}

// The frame memory's view is kept from frame to frame; a section made anew
// under the name (a monitor that went and came) must get the next frame,
// not the kept view of the old one.
TEST(MonitorFrameMemory, ASectionMadeAnewGetsTheNextFrame)
{
    static constexpr char16_t kName[] = u"KwMonitorFrameMemoryTest";
    CKwNamedMutex mutex;
    ASSERT_TRUE(mutex.CreateMutex(FALSE, nullptr));
    CKWFrameBuffer frame(4, 2, 1);
    auto fill = [&frame](DWORD v) { std::fill_n(frame.GetBufferDWord(), 8, v); };
    auto firstPixel = [](CKwSharedMemory& section) {
        const void* p = section.MapViewOfFile(FILE_MAP_READ, 0, 4);
        DWORD v = 0;
        std::memcpy(&v, p, 4);
        section.UnmapViewOfFile(p);
        return v;
    };
    CMonitorFrameMemory memory;
    {
        CKwSharedMemory first;
        ASSERT_TRUE(first.CreateFileMapping(kName, 64));
        fill(0x11111111u);
        ASSERT_TRUE(memory.CopyFrame(kName, mutex, frame));
        EXPECT_EQ(firstPixel(first), 0x11111111u);
        fill(0x22222222u);
        ASSERT_TRUE(memory.CopyFrame(kName, mutex, frame));
        EXPECT_EQ(firstPixel(first), 0x22222222u);
    }
    // The first section may live on through the kept view; either way the
    // monitor's present section is the one that must show the frame.
    CKwSharedMemory second;
    ASSERT_TRUE(second.CreateFileMapping(kName, 64));
    fill(0x33333333u);
    ASSERT_TRUE(memory.CopyFrame(kName, mutex, frame));
    EXPECT_EQ(firstPixel(second), 0x33333333u);

    // Too small a section is refused and nothing is written.
    CKWFrameBuffer large(8, 8, 1);
    EXPECT_FALSE(memory.CopyFrame(kName, mutex, large));
}

// The layer step dialog's output test on a caption without steps: the
// edited steps reach the monitor through the draw preview, and the
// caption's layer controller is as it was afterwards, for a Cancel to
// leave it untouched.
TEST_F(PreviewOutput, TheLayerStepOutputTestPreviewsTheEditsAndPutsTheCaptionBack)
{
    ASSERT_TRUE(StartMonitorProgram());
    m_frame->m_MonitorLink.hOwner = m_frame->GetFrameHwnd();
    CCptDrawDoc& doc = OpenCaption();
    KwSetMainWnd(m_frame.get());
    CLayerCtrl& ctrl = *doc.GetLayerCtrl();
    ctrl.AddLayer(CString());
    ctrl.SetGlobalInEffectType(3);
    const int nMode = ctrl.GetLayerMode();
    int nStepsSeen = -1;
    CLayerStepDialog::SetDoModalHook([&](CLayerStepDialog& d) {
        return RunBox(d, [&] {
            LAYER_STEP_COLUMN* g = d.m_wndStep.m_aGrid;
            g[0].nLayerNo[0] = 1;
            g[0].nState[0] = CLayerStepCtrl::STEP_IN;
            g[1].nLayerNo[0] = 2;
            g[1].nState[0] = CLayerStepCtrl::STEP_IN;
            ClearRecords();
            d.OnCommand(3051);
            nStepsSeen = static_cast<int>(Kinds().size());
        });
    });
    doc.OnCmdMsg(34241, CN_COMMAND, nullptr);
    CLayerStepDialog::SetDoModalHook(nullptr);
    KwSetMainWnd(nullptr);
    EXPECT_EQ(nStepsSeen, 1);
    EXPECT_EQ(Kinds(), std::vector<uint32_t>{COPYDATA_DRAW_PREVIEW});
    EXPECT_EQ(ctrl.GetLayerStepSize(), 0);
    EXPECT_EQ(ctrl.GetGlobalInEffectType(), 3);
    EXPECT_EQ(ctrl.GetLayerMode(), nMode);
}
