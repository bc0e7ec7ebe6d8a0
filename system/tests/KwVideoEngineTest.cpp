/*
 * Runs the playout engine through Connect, requests to its output thread and Disconnect, and
 * checks result codes, log lines, thread ids and the release of what was taken. In the engine
 * tests the board-3D output, the renderer and the preview windows are recording fakes, which the
 * engine reaches through process-wide factory hooks. The hooks and the fakes' static switches must
 * be set before the Connect that uses them, so the fixtures set them up before a test and remove
 * the hooks after it. A second fixture opens the real board output on a virtual board instead. An
 * engine subclass opens protected fields and the request call, so that a test can post a request
 * and look at the state it left.
 */
#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "platform/MessageTarget.h"
#include "platform/Sanitizers.h"
#include "platform/VirtualClock.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/CGLock.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/output/KwOutputInterfaceVac.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/TestOutput.h"
#include "system/tests/VyrTestClock.h"
#include "outside/vboard/VbPool.h"

namespace {

using outputtest::CLogLines;

// A null text becomes the word "(null)", so the tables can tell a function that gives no text from
// one that gives an empty text.
std::string U8(const char16_t* p) { return p ? kw::Utf16ToUtf8(p) : "(null)"; }
std::string U8(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

// The stand-in board-3D output: records where and with what it was
// called, can hold a put until the test lets it go, and makes a message
// target on the thread that opens it.
class CFakeOutput : public outputtest::CTestOutput {
public:
    // The engine makes its output through the factory, so this is how a test gets hold of it. With
    // several engines it is the output made last.
    static inline CFakeOutput* s_pLast = nullptr;
    // The result of Open. Zero also sets up the base class through OpenWith; any other value skips
    // that step.
    static inline int64_t s_nOpen = 0;
    // Read on the output thread without a lock, so change it only while no put is under way.
    static inline std::function<void()> s_fnPut;   // runs inside InstantPut
    static CKwOutputInterface* Make(int& nLevel, int& nFlush) { return s_pLast = new CFakeOutput(nLevel, nFlush); }

    using CTestOutput::CTestOutput;
    ~CFakeOutput() override
    {
        // The target's handler captures this object and locks its mutex, so the target has to go
        // before the members do.
        if (hTarget) DestroyWindow(hTarget);
        // Cleared only by the object it points to; the end of an older output must not wipe the
        // pointer to a newer one.
        if (s_pLast == this) s_pLast = nullptr;
    }
    int64_t Open(uint32_t dwFormat, uint32_t dwMulti, HWND, HWND, HWND, HWND) override
    {
        Note("Open");
        if (s_nOpen == 0) OpenWith(dwFormat, dwMulti, nullptr, nullptr);
        // A posted message is handled by the thread that created the target, when that thread
        // fetches its messages. The thread id noted in the handler therefore tells who was
        // fetching.
        hTarget = KwCreateMessageTarget(u"KwVideoTest", u"", [this](HWND, UINT m, WPARAM, LPARAM) {
            std::lock_guard lock(mutex);
            messages.push_back(int(m));
            messageThread = std::this_thread::get_id();
            cv.notify_all();
            return LRESULT(0);
        });
        return s_nOpen;
    }
    int64_t OpenMultiChannelSub(uint32_t, uint32_t, CKwOutputInterface* pMain) override
    {
        Note("OpenMultiChannelSub");
        pMainOpened = pMain;
        return 0;
    }
    void Close() override { Note("Close"); }
    int SetBackground(int nMode, uint32_t dwColor, CKWFrameBuffer*) override
    {
        Note("SetBackground");
        nBackMode = nMode, dwBackColor = dwColor;
        return 0;
    }
    int InstantPut(int, CKWFrameBuffer*) override
    {
        // Noted before the hook runs, so a put that the hook is holding already shows in the
        // record.
        Note("InstantPut");
        if (s_fnPut) s_fnPut();
        return 1;
    }
    int PutNextImage(CKWFrameBuffer*, CKWFrameBuffer*) override { return Note("PutNextImage"), 0; }

    // The thread id is stored with the name so that a test can prove which thread made the call.
    void Note(const char* psz)
    {
        std::lock_guard lock(mutex);
        calls.push_back({psz, std::this_thread::get_id()});
    }
    // Returns a copy of the names taken under the lock, because the output thread may add to the
    // record at the same time.
    std::vector<std::string> Calls()
    {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.first);
        return out;
    }
    bool WaitMessage(int nMessage)
    {
        std::unique_lock lock(mutex);
        // The predicate searches the whole record, so a message that came before the wait counts
        // too. After five seconds a missing message becomes a failed check instead of a hang.
        return cv.wait_for(lock, std::chrono::seconds(5), [&] {
            return std::find(messages.begin(), messages.end(), nMessage) != messages.end();
        });
    }

    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<std::string, std::thread::id>> calls;
    std::vector<int> messages;
    std::thread::id messageThread;
    HWND hTarget = nullptr;
    CKwOutputInterface* pMainOpened = nullptr;
    // Stays at -1 until SetBackground is called, so a missing call can't pass for a mode that was
    // set.
    int nBackMode = -1;
    uint32_t dwBackColor = 0;
};

// The engine with its protected parts in reach.
class CTestVideo : public CKwVideo {
public:
    using CKwVideo::OUTPUT_THREAD_INFO;
    using CKwVideo::StartOutputEvent;
    static CString Dec(int64_t n) { return DecToString(n); }
    static CString Hex(uint64_t n) { return HexToString(n); }
    OUTPUT_THREAD_INFO& Info() { return m_OutputInfo; }
    bool HasThread() const { return m_pOutputThread != nullptr; }
    HWND Window(int i) const { return m_hWnd[i]; }
    // Writes the option straight into the engine, so that what is derived from it can be checked
    // without a connect.
    void SetOption(DWORD dw) { m_dwOutputOption = dw; }
    void SetBackgroundFields(BackgroundMode n, DWORD dw) { m_nBackgroundMode = n, m_dwBackgroundColor = dw; }
    // Changes the engine's field only. An open output sees the new value when the output thread
    // handles its next request.
    void SetFileOption(int64_t n) { m_nOutputFileOption = n; }
    std::u16string Face() const { return m_szNextTitleFace; }
    // Waits by default, so the effects of a request can be checked as soon as the call returns. A
    // caller that must go on while the request runs has to post from another thread.
    int64_t Post(OUTPUT_THREAD_INFO::EventType n, void* p = nullptr, int bWait = 1) { return StartOutputEvent(n, p, bWait); }
};

// The renderer a window or file output makes.
class CEngineRender : public outputtest::CChannelRender {
public:
    // The result of Init; with 0 the renderer does not start and the connect that needs it fails.
    static inline int s_nInit = 1;
    // Counts of renderers made and released, by which a test sees that a disconnect gave its
    // renderer back and when it did so.
    static inline int s_nMade = 0, s_nReleased = 0;
    static CLumora3DRender* Create(const RenderCreateInfo*) { return ++s_nMade, new CEngineRender; }
    static int Release(CLumora3DRender* p) { ++s_nReleased, delete p; return 1; }
    int Init() override { return s_nInit; }
};

// Records the windows asked for.
class CFakeWindows : public IKwPlayoutWindows {
public:
    // The handle is the template number itself, so template 2003 shows up in the engine as window
    // handle 2003. Two windows of one template have equal handles.
    HKWPLAYOUTWND Create(int nTemplate, CKwVideoBase*, HWND) override
    {
        made.push_back(nTemplate);
        return reinterpret_cast<HKWPLAYOUTWND>(intptr_t(nTemplate));
    }
    void Show(HKWPLAYOUTWND h) override { shown.push_back(int(reinterpret_cast<intptr_t>(h))); }
    HWND GetWindowHandle(HKWPLAYOUTWND h) override { return reinterpret_cast<HWND>(h); }
    void Destroy(HKWPLAYOUTWND h) override { destroyed.push_back(int(reinterpret_cast<intptr_t>(h))); }
    // The renderer told, and how many renderers were released by then.
    void SetRenderer(HKWPLAYOUTWND h, CLumora3DRender* p) override
    {
        renderers.push_back({int(reinterpret_cast<intptr_t>(h)), p, CEngineRender::s_nReleased});
    }
    struct CTold {
        int nTemplate;
        CLumora3DRender* pRender;
        int nReleased;
    };
    std::vector<int> made, shown, destroyed;
    std::vector<CTold> renderers;
};

// Turns a number into a handle without creating a window; the tests use it to pass on and compare.
HWND Wnd(intptr_t n) { return reinterpret_cast<HWND>(n); }

class KwVideoEngine : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // The setting is static and would carry over to later tests in the process, so TearDown
        // puts back 3 and 200.
        CVyrFiles::SetRetry(0, 0);
        CFakeOutput::s_nOpen = 0;
        CFakeOutput::s_fnPut = nullptr;
        // Must be in place before a test connects, since Connect asks the factory for the board-3D
        // output.
        KwSetOutputInterfaceVac3DFactory(&CFakeOutput::Make);
        CEngineRender::s_nInit = 1;
        CEngineRender::s_nMade = CEngineRender::s_nReleased = 0;
        KwSetLumora3DRenderLibrary(&CEngineRender::Create, &CEngineRender::Release);
    }
    void TearDown() override
    {
        // A test may have registered a window provider that is a local variable. It is gone by
        // now, so the pointer to it is removed here whether or not the test set one.
        KwSetPlayoutWindows(nullptr);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        KwSetOutputInterfaceVac3DFactory(nullptr);
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    // Lines of the engine's own log category, in the form digit, bar, text, as in
    // "0|Disconnect()".
    std::vector<std::string> Lines() { return m_log.Of("CKwVideo"); }
    // Compares whole lines, so the leading digit and the exact argument text are part of the
    // check.
    bool HasLine(const std::string& s)
    {
        const auto l = Lines();
        return std::find(l.begin(), l.end(), s) != l.end();
    }
    CLogLines m_log;
};

} // namespace

TEST(KwVideoText, OptionAndEnumerationTexts)
{
    const struct { std::string got, want; } cases[] = {
        {U8(CKwVideo::GetTextOutputOption_Format(4)), "formatOther"},
        {U8(CKwVideo::GetTextOutputOption_Format(0x16)), "format480i"},
        {U8(CKwVideo::GetTextOutputOption_Anti(0x90)), "(null)"},
        {U8(CKwVideo::GetTextOutputOption_Anti(0x10)), "antiFSAA0)"},
        {U8(CKwVideo::GetTextOutputOption(0x92)), "format1080i||Movie Use|3D Use|Normal Speed|Div Scroll Use|status3DAction|optKey0Mode0|"},
        {U8(CKwVideo::GetTextOutputOption_OptSpeed(0x2001)), "Fastest Speed"},
        {U8(CKwVideo::GetTextOutputOption_OptSpeed(0x2002)), "Hight Speed"},
        {U8(CKwVideo::GetTextOutputOption_OptSpeed(0x0002)), "Normal Speed"},
        {U8(CKwVideo::GetTextOutputOption_OptMovie(0x400)), "Movie other"},
        {U8(CKwVideo::GetTextOutputOption_OptDivScr(0x8000)), "Div Scroll other"},
        {U8(CKwVideo::GetTextOutputOption_OptNext(0x1000000)), ""},
        {U8(CKwVideo::GetTextOutputOption_OptNext(0x6000000)), "optNextNoKey|optNextNoMix"},
        {U8(CKwVideo::GetTextOutputOption_Status3D(0x20000)), "(null)"},
        {U8(CKwVideo::GetTextOutputOption(0x1002)),
         "format1080i|antiDefault(FSAA4)|Movie Use|3D No Use|Normal Speed|Div Scroll Use|status3DAction|optKey0Mode0|"},
        {U8(CKwVideo::GetTextOutputFileOption_Aspect(0x1000)), "optionAspectSmart"},
        {U8(CKwVideo::GetTextOutputFileOption_Aspect(0x100)), "optionAspectFull"},
        {U8(CKwVideo::GetTextOutputFileOption(0x20312)), "optionOutputRGBK|optionBackgroundOn|other|optionAspectFull|optionQualityLow"},
        {U8(CKwVideo::GetTextOutputFileOption_OutputCannel(0)), "optionOutputRGG"},
        {U8(CKwVideo::GetTextOutputFileOption_Quality(0x30000)), "optionQualityOther"},
        {U8(CKwVideo::GetTextMultiOption(0x12340)), "ompModeSingle"},
        {U8(CKwVideo::GetTextMultiOption(0x12011)), "ompModeMulti|ompLineB|ompLayer1|ompMaxLine2|ompMaxLayer1"},
        {U8(CKwVideo::GetTextMultiOption(0x50542)), "ompMode other|ompLine other|ompLayer other|ompMaxLine other|ompMaxLayer other"},
        {U8(CKwVideo::GetTextConvertFormat(3)), "other"},
        {U8(CKwVideo::GetTextConvertFormat(0xFF00)), "formatDownConvert"},
        {U8(CKwVideo::GetTextOutputDevice(1024)), "deviceMultiChannelSub"},
        {U8(CKwVideo::GetTextOutputDevice(3)), "other"},
        {U8(CKwVideo::GetTextBackgroundMode(7)), "modeLine4"},
        {U8(CKwVideo::GetTextTDRenderMode(0)), "other"},
        {U8(CTestVideo::Dec(-5000000000LL)), "-5000000000"},
        {U8(CTestVideo::Hex(0xAB)), "0x000000AB"},
    };
    // EXPECT rather than ASSERT, so one run reports all wrong texts.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(KwVideoEngine, SettingsAndTheirChecks)
{
    CTestVideo video;
    // A negative count is stored as -1, whatever its size; zero is not covered here.
    video.SetNextLoadLoopCnt(-5);
    EXPECT_EQ(video.GetNextLoadLoopCnt(), -1);
    video.SetNextLoadLoopCnt(3);
    EXPECT_EQ(video.GetNextLoadLoopCnt(), 3);

    using V = CKwVideo;
    // The calls are wrapped in lambdas so that they run in the loop below, after SetLog, and leave
    // the log lines checked there. Code 1 means refused and 0 means taken.
    const struct { const char* what; std::function<int64_t()> call; int64_t code; } cases[] = {
        {"HD down refuses a side panel", [&] { return video.SetConvertHD__Down(V::formatSidePanel, 2); }, 1},
        {"SD up refuses a letter box", [&] { return video.SetConvertSD__Up(V::formatLetterBox, 0, 0); }, 1},
        {"SDW down refuses two side panels", [&] { return video.SetConvertSDW_Down(V::ConvertFormat(3), 1); }, 1},
        {"SD up takes fit", [&] { return video.SetConvertSD__Up(V::formatFit, 0, 1); }, 0},
        {"SD up takes none", [&] { return video.SetConvertSD__Up(V::formatNonConvert, 0, 0); }, 0},
        {"SDW down takes fit", [&] { return video.SetConvertSDW_Down(V::formatFit, 1); }, 0},
        {"HD down takes none", [&] { return video.SetConvertHD__Down(V::formatNonConvert, 1); }, 0},
        {"HD down takes the down-conversion name", [&] { return video.SetConvertHD__Down(V::formatDownConvert, 1); }, 0},
        {"SD up takes 13:9", [&] { return video.SetConvertSD__Up(V::format139SP, 0, 0); }, 0},
    };
    video.SetLog(2, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.code);
    }
    // A refusal is logged with a leading 1 and the error name, an accepted call with a leading 0
    // and no error.
    EXPECT_TRUE(HasLine("1|SetConvertHD__Down(formatSidePanel,2) ERROR_KWVIDEO_INVALID_VALUE"));
    EXPECT_TRUE(HasLine("0|SetConvertSD__Up(formatFit,0,4:3 Area)"));

    // A face of 40 characters keeps its first 31 and its terminator.
    const std::u16string face(40, u'F');
    video.SetNextTitle(face.c_str(), 40, 0, 0, 0, 10, 10, 0);
    EXPECT_EQ(video.Face(), face.substr(0, 31));
    EXPECT_EQ(video.EnableOutput(1), ERROR_KWVIDEO_NO_SUPPORT);
    EXPECT_EQ(video.SetStartWaitMode(2), SUCCESS_KWVIDEO);
    EXPECT_TRUE(HasLine("0|SetStartWaitMode(2)"));

    // The size follows from the format digit: 4 gives 1280 by 720. Option 0x10 has format digit 0,
    // for which the size is zero by zero and not some default.
    video.SetOption(4);
    EXPECT_EQ(video.GetScreenSize(), CSize(1280, 720));
    video.SetOption(0x10);
    EXPECT_EQ(video.GetScreenSize(), CSize(0, 0));
}

TEST_F(KwVideoEngine, ConnectRefusals)
{
    using V = CKwVideo;
    // The multi digits explain the refusals. 0x32011 asks for 3 layers of 2 lines, which is six
    // channels. 0x12021 asks for line index 2 in a group of 2, where only 0 and 1 exist. 0x22011,
    // two layers of two lines, is accepted on the board 3D, while the plain board refuses it
    // further down.
    const struct { const char* what; V::OutputDevice device; DWORD option, multi; int64_t code; } cases[] = {
        {"board 8K", V::deviceBoard, 8, 0, ERROR_KWVIDEO_INVALID_FORMAT},
        {"window 480i", V::deviceWindow, 6, 0, ERROR_KWVIDEO_INVALID_FORMAT},
        {"an unknown device", V::OutputDevice(3), 2, 0, ERROR_KWVIDEO_INVALID_DEVICE},
        {"six channels on the board 3D", V::deviceBoard3D, 2, 0x32011, ERROR_KWVIDEO_INVALID_MULTI},
        {"a line beyond the group", V::deviceBoard3D, 2, 0x12021, ERROR_KWVIDEO_INVALID_MULTI},
        {"multi mode 2", V::deviceBoard3D, 2, 0x11002, ERROR_KWVIDEO_INVALID_MULTI},
        {"a sub line without a main engine", V::deviceMultiChannelSub, 2, 0x12011, ERROR_KWVIDEO_INVALID_DEVICE},
        {"two layers on the board 3D", V::deviceBoard3D, 2, 0x22011, SUCCESS_KWVIDEO},
        {"the board 3D in 480i", V::deviceBoard3D, 6, 0, SUCCESS_KWVIDEO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case: its destructor disconnects and gives the device lock back,
        // so a case that succeeded can't make the next one fail as "device used".
        CTestVideo video;
        EXPECT_EQ(video.Connect(c.device, c.option, c.multi, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), c.code);
        // A refused connect must leave neither the connected state nor an output thread behind.
        EXPECT_EQ(video.IsConnected(), c.code == SUCCESS_KWVIDEO ? 1 : 0);
        EXPECT_EQ(video.HasThread(), c.code == SUCCESS_KWVIDEO);
    }

    // 0x12011 passes the board's group checks and reaches the device lock,
    // which the test holds.
    {
        // The lock excludes a second holder in the same process as well. It is held inside this
        // block only, because the connects after it need it.
        CCGLock held;
        ASSERT_EQ(held.Lock(), 1);
        CTestVideo board;
        EXPECT_EQ(board.Connect(V::deviceBoard, 2, 0x12011, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr),
                  ERROR_KWVIDEO_DEVICE_USED);
        // The lock is still held here, yet the answer is about the multi option, so the group
        // check comes before the attempt to take the device.
        EXPECT_EQ(board.Connect(V::deviceBoard, 2, 0x22011, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr),
                  ERROR_KWVIDEO_INVALID_MULTI);
    }

    // The 3D device is refused without a line; a second connect with the
    // garbled text, the first connection still working.
    CTestVideo video;
    video.SetLog(3, 0);
    // Emptied because the next check compares the complete list of lines, not just one of them.
    m_log.Clear();
    EXPECT_EQ(video.Connect(V::device3D, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "0|Connect(device3D,format1080i|antiDefault(FSAA4)|Movie Use|3D Use|Normal Speed|Div Scroll "
                           "Use|status3DAction|optKey0Mode0|,ompModeSingle,0x0000000000000000,0x0000000000000000,"
                           "0x0000000000000000,0x0000000000000000,0x0000000000000000)"}))
        << "the entry line only";
    ASSERT_EQ(video.Connect(V::deviceBoard3D, 0x1002, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);
    // The 0x1000 bit (3D not used) brings in 0x4000, so 0x1002 reads back as 0x5002. The stored
    // option can thus differ from the one passed in.
    EXPECT_EQ(video.GetOutputOption(), 0x5002u) << "3D not used sets divided scroll not used";
    EXPECT_EQ(video.Connect(V::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr),
              ERROR_KWVIDEO_DEVICE_USED);
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().find("1|Connect(deviceBoard3D,format1080i|"), 0u);
    EXPECT_NE(lines.back().find(",,0x"), std::string::npos);
    EXPECT_NE(lines.back().find(" ERROR_KWVIDEO_DEVICE_USED"), std::string::npos);
    EXPECT_EQ(video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventCommandDebug), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
    // The first call ended the connection, so a repeated one is answered with an error code and
    // does nothing more.
    EXPECT_EQ(video.Disconnect(), ERROR_KWVIDEO_NOT_CONNECTION);

    // A board-3D output that cannot be made fails the connect, which gives
    // everything back.
    KwSetOutputInterfaceVac3DFactory([](int&, int&) -> CKwOutputInterface* { return nullptr; });
    CTestVideo none;
    EXPECT_EQ(none.Connect(V::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr),
              ERROR_KWVIDEO_INTERNAL_ERROR);
    EXPECT_FALSE(none.HasThread());
    CCGLock lock;
    // One holder shuts out all others, even in this process, so this succeeds only if the failed
    // connect released the lock.
    EXPECT_EQ(lock.Lock(), 1) << "the device lock was given up";
}

TEST_F(KwVideoEngine, SubLinesShareTheMainInterfaceAndTheirSlots)
{
    using V = CKwVideo;
    // The main engine is declared first and so destroyed last, after the sub engines that were
    // given a pointer to it.
    CTestVideo main, a, b;
    ASSERT_EQ(main.Connect(V::deviceBoard3D, 2, 0x22001, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);
    // Line and layer count from 1 here but from 0 in the option, so (1, 1) is the main engine's
    // own slot from 0x22001. The result is 2 for a taken slot, 1 for a free one and 0 for one
    // outside the group.
    EXPECT_EQ(main.CheckBlankMultiLayer(1, 1), 2);
    ASSERT_EQ(a.Connect(V::deviceMultiChannelSub, 2, 0x22011, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, &main), 0);
    // The sub engine connected last, so s_pLast is its output and no longer the main one's.
    EXPECT_EQ(CFakeOutput::s_pLast->pMainOpened, main.GetOutputInterface());
    EXPECT_EQ(a.GetOutputMainDevice(), V::deviceBoard3D);
    // Line digit 1 and layer digit 0 are already held by the first sub engine, and a slot has one
    // owner.
    EXPECT_EQ(b.Connect(V::deviceMultiChannelSub, 2, 0x22011, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, &main),
              ERROR_KWVIDEO_INVALID_MULTI);
    EXPECT_EQ(b.Connect(V::deviceMultiChannelSub, 2, 0x12011, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, &main),
              ERROR_KWVIDEO_INVALID_MULTI) << "another group size";
    EXPECT_EQ(a.Disconnect(), SUCCESS_KWVIDEO);
    EXPECT_EQ(main.CheckBlankMultiLayer(2, 1), 1);
    EXPECT_EQ(b.Connect(V::deviceMultiChannelSub, 2, 0x22011, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, &main), 0);
    EXPECT_EQ(main.CheckBlankMultiLayer(2, 1), 2);
    EXPECT_EQ(main.CheckBlankMultiLayer(3, 1), 0);
    b.Disconnect();
    main.Disconnect();
}

TEST_F(KwVideoEngine, DeviceLockHeldByAnotherProcess)
{
    // One pipe for each direction: the child reports that it has the lock, and the parent tells it
    // when to end.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    // Forked before this test starts an engine, because a child process gets a copy of the calling
    // thread only.
    const pid_t pid = ::fork();
    if (pid == 0) {
        CCGLock lock;
        const char c = lock.Lock() ? 'y' : 'n';
        (void)!::write(toParent[1], &c, 1);
        // Blocks with the lock held until the parent has done its checks. The child then leaves
        // through _exit, which runs no destructors and no exit handlers of the test program.
        char x;
        (void)!::read(toChild[0], &x, 1);
        ::_exit(0);
    }
    char c = 0;
    // Waits for the child's report. Without it the connect below could reach the lock first and
    // succeed.
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    CTestVideo video;
    video.SetLog(1, 0);
    EXPECT_EQ(video.Connect(CKwVideo::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr),
              ERROR_KWVIDEO_DEVICE_USED);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << "threshold 1";
    // At threshold 1 neither the entry line nor another line is written, just this one with a
    // leading 2.
    EXPECT_EQ(lines[0].substr(0, 10), "2|Connect(");
    EXPECT_FALSE(video.HasThread());
    (void)!::write(toChild[1], "x", 1);
    ::waitpid(pid, nullptr, 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
    // The child has been waited for, so its lock is gone and the same engine can connect after the
    // earlier refusal.
    EXPECT_EQ(video.Connect(CKwVideo::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(KwVideoEngine, OwnDialogsOfTheWindowAndFileDevices)
{
    CVyrTestClock clock;
    using V = CKwVideo;
    {
        // Headless: the file output gets a bare hidden target, a window
        // output without a window is refused.
        CTestVideo file, window;
        ASSERT_EQ(file.Connect(V::deviceFile, 2, 0, Wnd(1), Wnd(99), nullptr, nullptr, nullptr, nullptr), 0);
        // The handle passed in is not used for file output; the engine makes a target of its own,
        // and the disconnect must destroy it.
        EXPECT_NE(file.Window(1), Wnd(99));
        EXPECT_TRUE(IsWindow(file.Window(1)));
        EXPECT_EQ(CEngineRender::s_nMade, 1);
        // Kept in a local so that the target can still be tested once the engine has let go of it.
        const HWND hTarget = file.Window(1);
        EXPECT_EQ(file.Disconnect(), SUCCESS_KWVIDEO);
        EXPECT_FALSE(IsWindow(hTarget));
        EXPECT_EQ(CEngineRender::s_nReleased, 1);
        EXPECT_EQ(window.Connect(V::deviceWindow, 2, 0, Wnd(1), nullptr, nullptr, nullptr, nullptr, nullptr),
                  ERROR_KWVIDEO_INTERNAL_ERROR);
        // No window provider is set at this point, so all that is tested is that the call returns.
        window.OpenDebugWindow();
    }
    CFakeWindows windows;
    KwSetPlayoutWindows(&windows);
    {
        CTestVideo window, given;
        ASSERT_EQ(window.Connect(V::deviceWindow, 2, 0, Wnd(1), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(window.Window(1), Wnd(2003));
        // The preview shows the open output's renderer, and lets go of it
        // before the close releases it.
        ASSERT_EQ(windows.renderers.size(), 1u);
        EXPECT_EQ(windows.renderers[0].nTemplate, 2003);
        EXPECT_NE(windows.renderers[0].pRender, nullptr);
        EXPECT_EQ(windows.renderers[0].pRender, window.Get3DRender());
        EXPECT_EQ(window.Disconnect(), SUCCESS_KWVIDEO);
        ASSERT_EQ(windows.renderers.size(), 2u);
        EXPECT_EQ(windows.renderers[1].pRender, nullptr);
        // The fake notes the release count at the moment it is told. If the count is 2 after the
        // disconnect, the note must say 1: the preview lost its pointer while the renderer still
        // existed.
        EXPECT_EQ(windows.renderers[1].nReleased, CEngineRender::s_nReleased - 1);
        ASSERT_EQ(window.Connect(V::deviceWindow, 2, 0, Wnd(1), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        // This engine brings its own window, so it adds nothing to the lists of windows made,
        // shown or destroyed.
        ASSERT_EQ(given.Connect(V::deviceWindow, 2, 0, Wnd(1), Wnd(5), nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(given.Window(1), Wnd(5));
        window.OpenDebugWindow();
        window.OpenDebugWindow();
    }
    // Checked after the block, so that the destructors' work counts. The two connects without a
    // window make 2003 twice. The first OpenDebugWindow makes 2000 and the second just shows it
    // again, which is why 2000 appears once here and twice among the shown.
    EXPECT_EQ(windows.made, (std::vector<int>{2003, 2003, 2000}));
    EXPECT_EQ(windows.shown, (std::vector<int>{2003, 2003, 2000, 2000}));
    EXPECT_EQ(windows.destroyed, (std::vector<int>{2003, 2003, 2000}));
}

TEST_F(KwVideoEngine, RequestsRunOnTheOutputThread)
{
    CTestVideo video;
    video.SetBackgroundFields(CKwVideo::modeColor, 0xFF112233);
    ASSERT_EQ(video.Connect(CKwVideo::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);
    CFakeOutput* pOut = CFakeOutput::s_pLast;
    EXPECT_EQ(pOut->nBackMode, CKwVideo::modeColor) << "the background set before the connect";
    EXPECT_EQ(pOut->dwBackColor, 0xFF112233u);
    CKWFrameBuffer picture(4, 4, 1);
    ASSERT_EQ(video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventInstantPut, &picture), SUCCESS_KWVIDEO);
    // The posted request has been waited for, so the record can be read here without its mutex.
    const std::thread::id outputThread = pOut->calls.front().second;
    EXPECT_NE(outputThread, std::this_thread::get_id());
    for (const auto& c : pOut->calls) EXPECT_EQ(c.second, outputThread) << c.first;
    EXPECT_EQ(pOut->Calls(), (std::vector<std::string>{"Open", "SetBackground", "InstantPut"}));

    // A message to a target of the thread is handled there while it idles.
    video.SetLog(2, 0);
    // This goes through the thread's message queue and not through the engine's one-request
    // mailbox, so it arrives only if the idle output thread also looks after its messages.
    ASSERT_TRUE(PostMessage(pOut->hTarget, WM_USER + 7, 3, 4));
    ASSERT_TRUE(pOut->WaitMessage(WM_USER + 7));
    EXPECT_EQ(pOut->messageThread, outputThread);

    // A pending put follows the next request; without an interface it stays.
    {
        // The output thread uses this counter too, so it is changed under the engine's own lock.
        std::lock_guard lock(video.Info().csPut);
        video.Info().nPendingPut = 1;
    }
    // The debug command serves as a plain trigger: after handling it, the thread finds the pending
    // put and carries it out.
    video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventCommandDebug);
    EXPECT_EQ(video.Info().nPendingPut, 0);
    EXPECT_EQ(pOut->Calls().back(), "PutNextImage");
    // Posted directly, this closes the interface but leaves the thread running, so later requests
    // are still answered. Disconnect is what ends the thread.
    video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventDisconnect);
    EXPECT_EQ(video.GetOutputInterface(), nullptr);
    {
        std::lock_guard lock(video.Info().csPut);
        video.Info().nPendingPut = 1;
    }
    video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventCommandDebug);
    EXPECT_EQ(video.Info().nPendingPut, 1);
    video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventInstantPut, &picture);
    // The put was taken from the mailbox and handled, but found no interface; the failure shows in
    // the result field and the last error.
    EXPECT_EQ(video.Info().nResult, 1);
    EXPECT_EQ(video.GetOutputLastError(), ERROR_KWVIDEO_NOT_CONNECTION);
    video.Disconnect();
    EXPECT_EQ(video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventCommandDebug), ERROR_KWVIDEO_NOT_CONNECTION);
    // WM_USER is 1024, so WM_USER + 7 is logged as 1031.
    EXPECT_TRUE(HasLine("0|msg=1031 wParam=3 lParam=4"));
}

TEST_F(KwVideoEngine, APostBeforeConnectOrWhileBusyIsRefused)
{
    CTestVideo video;
    EXPECT_EQ(video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventCommandDebug), ERROR_KWVIDEO_NOT_CONNECTION);
    ASSERT_EQ(video.Connect(CKwVideo::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);

    std::mutex m;
    std::condition_variable cv;
    bool bInside = false, bRelease = false;
    // Keeps the output thread inside the put until bRelease is set, which gives the test a stretch
    // of time in which the mailbox is certain to be occupied.
    CFakeOutput::s_fnPut = [&] {
        std::unique_lock lock(m);
        bInside = true;
        cv.notify_all();
        cv.wait(lock, [&] { return bRelease; });
    };
    CKWFrameBuffer first(2, 2, 1), second(2, 2, 1);
    // Posting waits for the put to end, so it needs a thread of its own; this one has to stay free
    // to release the hook.
    std::thread caller([&] { video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventInstantPut, &first); });
    {
        std::unique_lock lock(m);
        // The second request may go out only when the first is known to be running; otherwise it
        // could get into the mailbox first.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return bInside; }));
    }
    // The mailbox holds one request: a second one is refused, not lost.
    EXPECT_EQ(video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventInstantPut, &second), ERROR_KWVIDEO_BAT_OA_STATUS);
    // The refused request must not have replaced the data of the one being handled.
    EXPECT_EQ(video.Info().pEventData, &first);
    {
        // Set under the mutex that the hook waits with, so the wake-up can't fall between its test
        // of the flag and its sleep.
        std::lock_guard lock(m);
        bRelease = true;
    }
    cv.notify_all();
    caller.join();
    // The hook refers to local variables that are destroyed before the engine, so it is removed
    // while they still exist.
    CFakeOutput::s_fnPut = nullptr;
    EXPECT_EQ(video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventInstantPut, &second), SUCCESS_KWVIDEO);
}

TEST_F(KwVideoEngine, ALongRequestIsLoggedAfterSixtySeconds)
{
    CKwVirtualClock clock;
    KwSetClock(&clock);
    // Every call that waits runs on a thread of its own while this one
    // drives the clock.
    const auto run = [&](std::function<void()> fn) {
        // Tells the clock loop when to stop. It is atomic because the worker sets it while this
        // thread polls it.
        std::atomic<bool> bDone = false;
        std::thread t(KwClockThreadBody([&] {
            fn();
            bDone = true;
        }));
        // The limit is ten minutes of virtual time, far above the 70 seconds of the slow put. If
        // it runs out, the result is false and the caller prints the clock's stall report.
        const bool bOk = clock.RunUntil([&] { return bDone.load(); }, 600000);
        t.join();
        return bOk;
    };
    auto video = std::make_unique<CTestVideo>();
    ASSERT_TRUE(run([&] {
        video->Connect(CKwVideo::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr);
    })) << clock.GetStallReport();
    ASSERT_TRUE(video->IsConnected());
    video->SetLog(2, 0);
    // 70000 lies between the two waiting limits, 60000 and 300000, so the first notice must be
    // written once and the second not at all.
    CFakeOutput::s_fnPut = [] { KwClock().Sleep(70000); };
    const uint64_t nStart = clock.Now();
    EXPECT_TRUE(run([&] { video->Post(CTestVideo::OUTPUT_THREAD_INFO::eventInstantPut, nullptr); }))
        << clock.GetStallReport();
    // The notice does not end the wait: the post comes back only after the put's full 70 seconds.
    EXPECT_GE(clock.Now() - nStart, 70000u);
    CFakeOutput::s_fnPut = nullptr;
    const auto lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1|WaitForSingleObject Timeout 60000"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1|WaitForSingleObject Timeout 300000"), 0);
    // Done through run before the engine is destroyed, because the destructor of a connected
    // engine would disconnect on this thread, the one that has to drive the clock.
    EXPECT_TRUE(run([&] { video->Disconnect(); }));
    video.reset();
}

TEST_F(KwVideoEngine, FileDeviceTakesTheSettingsAtEachRequest)
{
    CVyrTestClock clock;
    CTestVideo video;
    ASSERT_EQ(video.Connect(CKwVideo::deviceFile, 0x12, 0, Wnd(1), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // The cast also proves that the file device uses the window output class, here in its file
    // mode.
    auto* pWnd = dynamic_cast<CKwOutputInterfaceWnd*>(video.GetOutputInterface());
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(pWnd->IsFileOutputMode(), 1);
    video.SetFileOption(0x10112);
    // Still the old value: setting the field does not reach the open output by itself.
    EXPECT_EQ(pWnd->GetOutputFileOption(), 0);
    video.Post(CTestVideo::OUTPUT_THREAD_INFO::eventCommandDebug);
    // A debug command is enough to hand the settings over, so this does not depend on a put.
    EXPECT_EQ(pWnd->GetOutputFileOption(), 0x10112);
    EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);

    // An open the interface refuses: the renderer does not start.
    CEngineRender::s_nInit = 0;
    CTestVideo refused;
    // An output that was made but does not open gives this code, while one that can't be made at
    // all gives ERROR_KWVIDEO_INTERNAL_ERROR.
    EXPECT_EQ(refused.Connect(CKwVideo::deviceFile, 2, 0, Wnd(1), nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_KWVIDEO_CANNOT_CONNECT);
    // The failed connect takes back its earlier steps: the device is reset and the output thread
    // has ended.
    EXPECT_EQ(refused.GetOutputDevice(), CKwVideo::deviceNon);
    EXPECT_FALSE(refused.HasThread());
}

// A normal shutdown, by Disconnect and the destructor or by the destructor
// alone, writes no error line.
TEST_F(KwVideoEngine, NormalShutdownLogsNoError)
{
    for (const bool bDisconnect : {true, false}) {
        SCOPED_TRACE(bDisconnect ? "Disconnect, then the destructor" : "the destructor alone");
        m_log.Clear();
        {
            CTestVideo video;
            video.SetLog(3, 0);
            ASSERT_EQ(video.Connect(CKwVideo::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);
            if (bDisconnect) { EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO); }
        }
        // Read after the engine's block has closed, so the lines written by the destructor are
        // included.
        const std::vector<std::string> lines = Lines();
        // Expected in both rounds, which shows that the destructor disconnects when the caller has
        // not.
        EXPECT_TRUE(HasLine("0|Disconnect()"));
        // Searching backwards from position 0 can match at the start only, so this tests that the
        // line begins with "0|".
        for (const std::string& line : lines) EXPECT_EQ(line.rfind("0|", 0), 0u) << line;
    }
}

TEST_F(KwVideoEngine, ConstructionLeavesEveryTableReady)
{
    CTestVideo video;
    EXPECT_EQ(video.GetNextPreviewMode(), 1);
    EXPECT_EQ(video.Get3DRenderMode(), CKwVideo::modeRenderAll);
    EXPECT_EQ(video.OACheckStatus(), CKwVideoBase::statusOAClear);
    EXPECT_EQ(video.GetVideoBord(), nullptr);
    ASSERT_NE(video.GetNextLayerInfo(), nullptr);
    EXPECT_EQ(video.GetNextLayerInfo()[99].animeCount, 0);
    // The table is flat, with 100 entries for each layer: 99 * 100 + 99 is 9999, the last one.
    // Checking the far end shows that the whole table was set up.
    EXPECT_TRUE(video.GetNextLayerImageScroll()[99 * 100 + 99].IsBuffer());
    EXPECT_TRUE(video.GetNextImageScroll()[99].IsBuffer());
    EXPECT_EQ(video.GetNextDataInfo()->layers, nullptr);
}

// A connected engine's frames go back to the system as they are freed,
// even after a large free, past which the allocator's defaults take such
// blocks from its arenas and keep them there.
TEST_F(KwVideoEngine, AConnectedEngineGivesFreedFramesBack)
{
    if (kw::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator maps blocks its own way";
    CTestVideo video;
    ASSERT_EQ(video.Connect(CKwVideo::deviceBoard3D, 2, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);
    const auto touch = [](size_t nBytes) {
        auto* p = static_cast<volatile unsigned char*>(std::malloc(nBytes));
        // One write in each 4096-byte step makes the system back the pages with memory; the
        // volatile pointer keeps the compiler from dropping the writes. A failed allocation is
        // passed on as null.
        if (p)
            for (size_t i = 0; i < nBytes; i += 4096) p[i] = 1;
        return p;
    };
    // By default glibc raises its mapping threshold when a mapped block is freed. After this 24
    // MiB block, a frame of 1920 * 1080 * 4 = 8294400 bytes would then fall below the threshold
    // and come from an arena.
    std::free(const_cast<unsigned char*>(touch(size_t(24) << 20)));
    constexpr size_t kFrame = size_t(1920) * 1080 * 4;
    // The bytes held in directly mapped blocks, read after the large free so that it does not
    // disturb the comparison.
    const size_t nMapped = mallinfo2().hblkhd;
    volatile unsigned char* p = touch(kFrame);
    ASSERT_NE(p, nullptr);
    // At least the frame size and not equal to it, since a mapping also holds a header and is
    // rounded up to whole pages.
    EXPECT_GE(mallinfo2().hblkhd - nMapped, kFrame);
    std::free(const_cast<unsigned char*>(p));
    // Back to the exact starting value, so the frame's mapping was returned to the system and not
    // kept for reuse.
    EXPECT_EQ(mallinfo2().hblkhd, nMapped);
    video.Disconnect();
}

namespace {

// The board output on the virtual board.
class KwVideoBoard : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        // This fixture does not derive from the temporary-root one, so it opens the private root
        // itself and closes it in TearDown.
        m_root.Open();
        CVyrFiles::SetRetry(0, 0);
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        KwSetLumora3DRenderLibrary(&CEngineRender::Create, &CEngineRender::Release);
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folders.
        m_strFolder = std::filesystem::temp_directory_path() / ("kwvideo-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_strFolder);
        ::setenv("KW_PROGRAM_DIR", (m_strFolder.string() + "/").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("KW_PROGRAM_DIR");
        // Removed only after the variable that pointed to the folder has been unset.
        std::filesystem::remove_all(m_strFolder);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CVyrFiles::SetRetry(3, 200);
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    CPrivateRoot m_root;
    std::filesystem::path m_strFolder;
};

} // namespace

TEST_F(KwVideoBoard, ConnectOpensAndDisconnectClosesTheBoardOutput)
{
    CTestVideo video;
    ASSERT_EQ(video.Connect(CKwVideo::deviceBoard, 0x02, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_NE(dynamic_cast<CKwOutputInterfaceVac*>(video.GetOutputInterface()), nullptr);
    // The board object exists only while the board output is open; it is null in a new engine and
    // null again after the disconnect below.
    EXPECT_NE(video.GetVideoBord(), nullptr);
    EXPECT_EQ(video.GetOutputInterface()->GetOutputWidth(), 1920);
    // The board is machine-wide: a second engine is refused while it is held.
    CTestVideo second;
    EXPECT_EQ(second.Connect(CKwVideo::deviceBoard, 0x02, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr),
              ERROR_KWVIDEO_DEVICE_USED);
    EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.GetOutputInterface(), nullptr);
    EXPECT_EQ(video.GetVideoBord(), nullptr);
}

// A capture of the board's colour-bar input through the engine: the
// freeze holds the bars; after the end and Disconnect every capture buffer
// comes back once the board's clock has passed the time of the fields the
// freeze read (the input completes a capture at its field time, and this
// fixture's clock moves only when stepped).
TEST_F(KwVideoBoard, CaptureFreezesTheInputAndGivesItsBuffersBack)
{
    CTestVideo video;
    ASSERT_EQ(video.Connect(CKwVideo::deviceBoard, 0x02, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr, nullptr), 0);
    // Start, freeze, image, unfreeze and end form one sequence, and the image is read while the
    // freeze is in force.
    ASSERT_EQ(video.CaptureStart(CKwVideo::lineOA, CKwVideo::line1), SUCCESS_KWVIDEO);
    ASSERT_EQ(video.CaptureFreeze(0), SUCCESS_KWVIDEO);
    CKWFrameBuffer frozen;
    ASSERT_EQ(video.CaptureImage(&frozen), SUCCESS_KWVIDEO);
    ASSERT_EQ(frozen.GetWidth(), 1920u);
    ASSERT_EQ(frozen.GetHeight(), 1080u);
    // Eight 75 % bars: grey, yellow, cyan, green, magenta, red, blue, black.
    const DWORD bars[] = {0xBFBFBF, 0xBFBF00, 0x00BFBF, 0x00BF00, 0xBF00BF, 0xBF0000, 0x0000BF, 0x000000};
    for (int i = 0; i < 8; ++i) {
        // Samples the middle row at the centre of each bar. A bar is 1920 / 8 = 240 pixels wide,
        // so bar 0 is read at x = 120 and bar 1 at x = 360, well away from the edges.
        const DWORD d = frozen.GetBufferDWord()[540 * 1920 + 120 + 240 * i];
        // Compares the three colour bytes, with 2 steps of room for rounding in the colour
        // conversion; the top byte is not looked at.
        for (int c = 0; c < 24; c += 8)
            EXPECT_NEAR(int(d >> c & 0xFF), int(bars[i] >> c & 0xFF), 2) << "bar " << i << std::hex << " " << d;
    }
    EXPECT_EQ(video.CaptureUnFreeze(), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.CaptureEnd(), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
    Clock()->StepUnits(8);
    // The pools that still miss a buffer are printed, so a failure shows where to look.
    EXPECT_TRUE(VbPoolsWithBuffersOut().empty()) << ::testing::PrintToString(VbPoolsWithBuffersOut());
}
