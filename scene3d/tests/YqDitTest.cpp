// Image-strip animations stepped one frame at a time on a server core run
// on the test's thread (Mesa), with the strip transfers counted by a
// controller that forwards each to the real one.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/tests/QglTestSupport.h"
#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqDit.h"
#include "scene3d/yqSystem16_64/YqHeartbeat.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"
#include "scene3d/yqSystem16_64/YqSvrOwner.h"
#include "scene3d/yqSystem16_64/YqSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 64;
constexpr int kH = 32;
// Four bytes a texel give 64 x 32 x 4 = 8192, the distance in memory from one strip frame to the
// next.
constexpr size_t kFrameBytes = size_t(kW) * kH * 4;

// The strip frames the controller was handed, as frame numbers.
const uint8_t* s_pStrip = nullptr;
// Points at the fixture's m_transfers while a test runs. It is a global because the controller is
// made through a plain function pointer that carries no context.
std::vector<int>* s_pTransfers = nullptr;

class CCountingRender : public CqglRendCtrl {
public:
    int TransferSubTexture(QGL_IMAGE_ENTRY* p, const void* pPixels, int x, int y, int w, int h) override
    {
        // The distance from the strip's start, divided by the frame size, is the frame number:
        // 57344 / 8192 = 7. The frame is noted before the call is forwarded, so a transfer the
        // real controller refuses would still count.
        if (s_pTransfers && s_pStrip)
            s_pTransfers->push_back(static_cast<int>((static_cast<const uint8_t*>(pPixels) - s_pStrip) /
                                                     static_cast<ptrdiff_t>(kFrameBytes)));
        // The real transfer must still run, since one test reads the texture back.
        return CqglRendCtrl::TransferSubTexture(p, pPixels, x, y, w, h);
    }
};

CqglVirtualRender* MakeCountingRender() { return new CCountingRender; }

// The owner the core asks for its parameters and start directory. It gives no heartbeat, ignores
// check points and the loop counter, and keeps log lines in m_lines, where Logged() looks for
// them.
class COwner : public IyqSvrOwner {
public:
    const YQ_SYSTEM_PARAMS& GetParams() const override { return m_params; }
    char* GetLastCommandText() override { return m_szLastCommand; }
    void SetCheckPoint(const char*) override {}
    void IncrementLoopCounter() override {}
    void Log(const char* pszFormat, ...) override
    {
        char sz[1024];
        va_list args;
        va_start(args, pszFormat);
        // Text beyond 1023 characters is cut; the terminator is written in either case.
        std::vsnprintf(sz, sizeof sz, pszFormat, args);
        va_end(args);
        m_lines.push_back(sz);
    }
    const char* GetStartDirectory() const override { return m_strStart.c_str(); }
    CyqHeartbeat* GetHeartbeat() override { return nullptr; }

    YQ_SYSTEM_PARAMS m_params {};
    char m_szLastCommand[512] = {};
    std::string m_strStart;
    std::vector<std::string> m_lines;
};

// The table's log callback. The context has to be a COwner, because its lines join those the core
// logs through COwner::Log.
void DitLog(void* pContext, const char* pszFormat, ...)
{
    char sz[512];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(sz, sizeof sz, pszFormat, args);
    va_end(args);
    static_cast<COwner*>(pContext)->m_lines.push_back(sz);
}

// One square whose texture is the tag "img", the name the animations write to. The placeholder has
// the size of a strip frame, so a frame at offset 0,0 covers it exactly.
const char* const kScript = "$Image img\nPlaceHolder {64, 32}\n"
                            "$DispAttr m\nPolygonMode {polygon}\nTextureMap {img, 1}\n"
                            "$Camera cam\n"
                            "$Object box\nAttribute {m}\nPosition {0, 0, -5}\n"
                            "Vertices {4}\n{-10,-10,0, 0,0,1}\n{10,-10,0, 0,0,1}\n{10,10,0, 0,0,1}\n"
                            "{-10,10,0, 0,0,1}\nTextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\n"
                            "SurfaceType QUADS\nSurface {1}\n{0,1,2,3}\n"
                            "$Hierarchy\nRoot box\n";

class YqDitTest : public qgltest::CQglRootFixture {
protected:
    YqDitTest() : m_core(&m_owner, &m_queue)
    {
        s_pTransfers = &m_transfers;
        fs::create_directories(Root() / "plugins");
        qglSetPluginFolder((Root() / "plugins").c_str());
        m_hWnd = KwCreateMessageTarget(lm3dtest::RunName(u"YqDit").c_str(), u"",
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(m_hWnd, 64, 48, [](const uint8_t*, int, int) {});
        m_owner.m_params.hWnd = m_hWnd;
        m_owner.m_params.nWidth = 64;
        m_owner.m_params.nHeight = 48;
        m_owner.m_params.fDisplayValue = 64.0f / 48.0f;
        m_owner.m_strStart = Root().string();
        std::ofstream(Root() / "a.scn", std::ios::binary) << kScript;
        // Has to be set before SetUp initializes the core, so that the controller made there is
        // the counting one.
        m_core.m_pfnCreateRender = MakeCountingRender;
        // Frame k of the strip is the grey value 8k with the frame number
        // in its alpha, so a texel names the frame it came from.
        m_strip.resize(kFrameBytes * 30);
        // The brightest grey is 8 x 29 = 232, so all 30 frames fit a byte and stay distinct.
        for (int k = 0; k < 30; ++k)
            for (size_t i = 0; i < kFrameBytes; i += 4) {
                uint8_t* p = &m_strip[kFrameBytes * k + i];
                p[0] = p[1] = p[2] = static_cast<uint8_t>(8 * k);
                p[3] = static_cast<uint8_t>(k);
            }
        s_pStrip = m_strip.data();
    }
    ~YqDitTest() override
    {
        // The core goes first, while its window and presenter still exist. The two globals are
        // cleared afterwards because they point into members about to be destroyed.
        m_core.ReleaseAtExit();
        s_pTransfers = nullptr;
        s_pStrip = nullptr;
        KwGLSetPresenter(m_hWnd, 64, 48, nullptr);
        DestroyWindow(m_hWnd);
        qglSetPluginFolder(nullptr);
    }
    void SetUp() override
    {
        // Done here and not in the constructor because ASSERT_ macros need a void function, and a
        // fatal failure in SetUp keeps the test body from running on a null scene.
        m_core.InitializeSubsystem();
        ASSERT_NE(m_core.m_render.Render(), nullptr) << m_debugger;
        m_pScene = m_core.m_render.LoadSceneFile((Root() / "a.scn").c_str());
        ASSERT_NE(m_pScene, nullptr) << m_core.m_render.GetRenderErrorText();
        // The core frees it with its tables.
        m_core.m_localScenes[0] = m_pScene;
    }
    // The strip points into m_strip and copies nothing. A smaller nFrames describes the first
    // frames of the same pixels, so Strip(3) holds frames 0 to 2.
    YQ_DIT_STRIP Strip(int nFrames) const { return YQ_DIT_STRIP {kW, kH, m_strip.data(), nFrames}; }
    void Step(int nFrame) { m_table.Step(nFrame, m_core.m_render, m_core.m_pAnimationEvent.get(), DitLog, &m_owner); }
    // Clears the list first, so the result holds the transfers of these steps alone. Both ends are
    // stepped: 0 to 4 makes five steps.
    std::vector<int> StepFrames(int nFirst, int nLast)
    {
        m_transfers.clear();
        for (int n = nFirst; n <= nLast; ++n) Step(n);
        return m_transfers;
    }
    static std::vector<int> Range(int a, int b)
    {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    }
    bool Logged(const std::string& s) const
    {
        return std::find(m_owner.m_lines.begin(), m_owner.m_lines.end(), s) != m_owner.m_lines.end();
    }

    HWND m_hWnd = nullptr;
    // Declared before m_core along with the queue: the core is built from the addresses of both,
    // so they must be constructed earlier and destroyed later.
    COwner m_owner;
    CyqCommandQueue m_queue;
    CyqSvrCore m_core;
    CyqDitTable m_table;
    CqglScene* m_pScene = nullptr;
    std::vector<uint8_t> m_strip;
    std::vector<int> m_transfers;
};

TEST_F(YqDitTest, SetTransfersItsFrameOnceThenHolds)
{
    const int32_t h = m_table.Set(Strip(30), m_pScene, "img", 0, 0, 7, 0);
    EXPECT_EQ(h, 0x2000000);
    EXPECT_EQ(m_table.Count(), 1);
    // Five steps, yet frame 7 is handed over once: an animation that is set but not played
    // transfers its frame and then holds it.
    EXPECT_EQ(StepFrames(0, 4), (std::vector<int> {7}));
    EXPECT_EQ(m_table.Status(h, 1), 7);
    EXPECT_EQ(m_table.Status(h, 4), 0);
    // The second entry takes the next free place.
    EXPECT_EQ(m_table.Set(Strip(30), m_pScene, "img", 0, 0, 0, 0), 0x2000001);
}

TEST_F(YqDitTest, PlayRangesAndLoops)
{
    struct Case {
        int nFirst, nLast, nLoops;
        float fStep;
        int nSteps;
        std::vector<int> frames;
        int nPosition; // status kind 1 afterwards
        int nLoopsLeft; // kind 4
    };
    std::vector<int> twice = Range(0, 9);
    twice.insert(twice.end(), twice.begin(), twice.end());
    // With a step of 2.5 the positions 0, 2.5, 5 and 7.5 show frames 0, 2, 5 and 7. The next
    // position, 10, is past 9 and ends the single loop, so the status reads 9 although frame 9 was
    // not transferred.
    const Case cases[] = {
        {0, -1, 1, 1.0f, 32, Range(0, 29), 29, 0},     // a negative last frame runs to the strip's end
        {0, 9, 2, 1.0f, 25, twice, 9, 0},              // two loops, then the last frame is held
        {-5, 100, 1, 1.0f, 31, Range(0, 29), 29, 0},   // first below 0 and last past the strip are clamped
        {0, 9, 1, 2.5f, 6, {0, 2, 5, 7}, 9, 0},        // the shown frame is the position truncated
        {20, 24, 3, 1.0f, 2, {20, 21}, 22, 3},         // still playing: the position and loops left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFirst << ".." << c.nLast << " x" << c.nLoops << " step " << c.fStep);
        CyqDitTable table;
        const int32_t h = table.Set(Strip(30), m_pScene, "img", 0, 0, 0, 0);
        ASSERT_EQ(table.Play(h, c.nFirst, c.nLast, c.nLoops, c.fStep), 1);
        m_transfers.clear();
        // Keeps counting across the cases, so no table is given the same frame number twice; a
        // repeated number would not be stepped.
        static int s_nFrame = 1000;
        // The first transfer still pending from Set shows the first frame.
        for (int i = 0; i < c.nSteps; ++i) table.Step(++s_nFrame, m_core.m_render, nullptr, DitLog, &m_owner);
        EXPECT_EQ(m_transfers, c.frames);
        EXPECT_EQ(table.Status(h, 1), c.nPosition);
        EXPECT_EQ(table.Status(h, 4), c.nLoopsLeft);
    }
}

TEST_F(YqDitTest, ParityModesTransferOnlyOnTheirFrames)
{
    // Mode 1 transfers on odd frame numbers and mode 2 on even ones.
    for (int nMode : {1, 2}) {
        SCOPED_TRACE(nMode);
        CyqDitTable table;
        const int32_t h = table.Set(Strip(30), m_pScene, "img", 0, 0, 0, nMode);
        table.Play(h, 0, 29, 1, 1.0f);
        // Set's pending first transfer happens whatever the parity; Play
        // keeps the mode with that bit.
        m_transfers.clear();
        std::vector<int> frameNumbers;
        for (int n = 10; n < 18; ++n) {
            // Comparing the list's size around the step tells on which frame numbers a transfer
            // happened.
            const size_t nBefore = m_transfers.size();
            table.Step(n, m_core.m_render, nullptr, DitLog, &m_owner);
            if (m_transfers.size() > nBefore) frameNumbers.push_back(n);
        }
        // Of the steps 10 to 17, mode 1 transfers on 10 (the pending one), 11, 13, 15 and 17,
        // which is strip frames 0 to 4. In mode 2 the pending one falls on an even number anyway,
        // leaving four transfers, frames 0 to 3.
        EXPECT_EQ(m_transfers, Range(0, nMode == 1 ? 4 : 3));
        if (nMode == 1) EXPECT_EQ(frameNumbers, (std::vector<int> {10, 11, 13, 15, 17}));
        else EXPECT_EQ(frameNumbers, (std::vector<int> {10, 12, 14, 16}));
    }
}

TEST_F(YqDitTest, AStepForTheSameFrameNumberRunsOnce)
{
    const int32_t h = m_table.Set(Strip(30), m_pScene, "img", 0, 0, 0, 0);
    m_table.Play(h, 0, 29, 1, 1.0f);
    m_transfers.clear();
    // Five calls but two distinct numbers, so the animation advances twice and shows frames 0 and
    // 1.
    for (int n : {5, 5, 5, 6, 6}) Step(n);
    EXPECT_EQ(m_transfers, (std::vector<int> {0, 1}));
}

TEST_F(YqDitTest, AllAnimationsUseTheirOwnStrip)
{
    const int32_t a = m_table.Set(Strip(30), m_pScene, "img", 0, 0, 0, 0);
    const int32_t b = m_table.Set(Strip(5), m_pScene, "img", 0, 0, 0, 0);
    // Handle -1 addresses all animations. The last frame -1 is resolved for each entry by its own
    // strip: 30 frames give 29 and 5 frames give 4.
    ASSERT_EQ(m_table.Play(-1, 0, -1, 1, 1.0f), 1);
    EXPECT_EQ(m_table.Entry(0).nLast, 29);
    EXPECT_EQ(m_table.Entry(1).nLast, 4);
    // Status for all needs exactly one animation.
    EXPECT_EQ(m_table.Status(-1, 1), -1);
    ASSERT_EQ(m_table.Close(b, DitLog, &m_owner), 1);
    // With b closed one animation is left, so -1 is answered again.
    EXPECT_EQ(m_table.Status(-1, 3), 0);
    EXPECT_EQ(m_table.Status(a, 2), 29);
    EXPECT_EQ(m_table.Status(a, 9), -1);
    EXPECT_EQ(m_table.Status(b, 1), -1); // freed
}

TEST_F(YqDitTest, ValuesThatAreNotHandlesAreRefused)
{
    const int32_t h = m_table.Set(Strip(30), m_pScene, "img", 0, 0, 0, 0);
    // Near misses of a handle: small numbers, a value below the first handle 0x2000000, one 256
    // above it, and a negative that is not the -1 for all.
    for (int32_t v : {0, 5, 0x1000000, 0x2000100, -2}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(m_table.Play(v, 0, 1, 1, 1.0f), 0);
        EXPECT_EQ(m_table.Stop(v), 0);
        EXPECT_EQ(m_table.Close(v, DitLog, &m_owner), 0);
        EXPECT_EQ(m_table.Status(v, 1), -1);
    }
    EXPECT_EQ(m_table.Count(), 1);
    EXPECT_EQ(m_table.Status(h, 1), 0);
}

TEST_F(YqDitTest, StopHoldsTheLastFrameAndCloseFreesWithItsNote)
{
    const int32_t h = m_table.Set(Strip(30), m_pScene, "img", 0, 0, 0, 0);
    m_table.Play(h, 0, 29, 5, 1.0f);
    // Three steps show frames 0, 1 and 2, so the end frame 29 is still outstanding when Stop
    // comes.
    StepFrames(1, 3);
    ASSERT_EQ(m_table.Stop(h), 1);
    EXPECT_EQ(StepFrames(4, 6), std::vector<int> {});
    // Stop moves the position to the last frame and the loops left to 0 without a transfer, which
    // is why Close then notes that the end frame was not shown.
    EXPECT_EQ(m_table.Status(h, 1), 29);
    EXPECT_EQ(m_table.Status(h, 4), 0);
    ASSERT_EQ(m_table.Close(h, DitLog, &m_owner), 1);
    EXPECT_TRUE(Logged("*DIT 0x02000000 notyet ransfered endframe."));
    EXPECT_EQ(m_table.Count(), 0);
    // Closing again does not take the count below 0; an entry that showed
    // its end frame closes without the note.
    EXPECT_EQ(m_table.Close(h, DitLog, &m_owner), 1);
    EXPECT_EQ(m_table.Count(), 0);
    const int32_t g = m_table.Set(Strip(3), m_pScene, "img", 0, 0, 0, 0);
    m_table.Play(g, 0, 2, 1, 1.0f);
    StepFrames(10, 14);
    // The note from the first close is still in the list and would match the check below.
    m_owner.m_lines.clear();
    m_table.Close(-1, DitLog, &m_owner);
    EXPECT_FALSE(Logged("*DIT 0x02000000 notyet ransfered endframe."));
}

TEST_F(YqDitTest, MissingTagsAndFramesOutsideTheStripAreLoggedAndSkipped)
{
    // Set accepts a tag the scene does not have and returns a handle; the name is looked up when
    // the animation is stepped, and the failure is logged there.
    const int32_t hTag = m_table.Set(Strip(30), m_pScene, "nope", 0, 0, 0, 0);
    // Set takes any frame; one past the strip is not read.
    const int32_t hFar = m_table.Set(Strip(3), m_pScene, "img", 4, 2, 3, 0);
    EXPECT_EQ(StepFrames(1, 1), std::vector<int> {});
    char sz[128];
    std::snprintf(sz, sizeof sz, "*Image TAG[nope] is not found at DTI 0x%08x", hTag);
    EXPECT_TRUE(Logged(sz));
    std::snprintf(sz, sizeof sz, "*Subtexture transfer is failed at DTI 0x%08x", hFar);
    EXPECT_TRUE(Logged(sz));
    EXPECT_TRUE(Logged("*(tag=img)"));
    EXPECT_TRUE(Logged("*(srcrect[64,32], dst_offset[4,2]"));
}

TEST_F(YqDitTest, TheTagShowsTheCurrentStripFrame)
{
    const int32_t h = m_table.Set(Strip(30), m_pScene, "img", 0, 0, 0, 0);
    m_table.Play(h, 3, 29, 1, 1.0f);
    StepFrames(1, 5); // shows 3, 4, 5, 6, 7
    auto* pRender = static_cast<CqglRendCtrl*>(m_core.m_render.Render());
    QGL_IMAGE_ENTRY* pImage = pRender->FindImageEntry(m_pScene, "img");
    ASSERT_NE(pImage, nullptr);
    glBindTexture(GL_TEXTURE_2D, pRender->GetImageTexture(pImage));
    GLint w = 0, hh = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &hh);
    // The texture may be larger than the image. Rows are therefore w texels apart, and the image's
    // last texel is at row 31, column 63 of that wider layout.
    ASSERT_GE(w, kW);
    ASSERT_GE(hh, kH);
    // glGetTexImage writes the whole level, so the buffer is sized by the texture and not by the
    // strip frame.
    std::vector<uint8_t> pixels(size_t(w) * hh * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(pixels[0], 8 * 7);
    EXPECT_EQ(pixels[3], 7);
    EXPECT_EQ(pixels[(size_t(kH - 1) * w + kW - 1) * 4 + 3], 7);
}

// Both point to events local to the test below; BlockingLog reaches them here because that test
// passes it a null context.
CKwEvent* s_pInside = nullptr;
CKwEvent* s_pGo = nullptr;

// A log call that blocks the step holding the table until the test lets
// it go.
void BlockingLog(void*, const char*, ...)
{
    // Signalled before waiting, so once the test sees it the step is known to be inside its log
    // call with the table held.
    s_pInside->SetEvent();
    s_pGo->Wait(INFINITE);
}

// Stop and Close wait for a step in progress: while one holds the table
// they do not change it.
TEST_F(YqDitTest, StopWaitsForAStepInProgress)
{
    // Manual-reset events, both unset at first: once go is set it stays set, so a further log call
    // from the same step passes through.
    CKwEvent inside(TRUE, FALSE), go(TRUE, FALSE);
    s_pInside = &inside;
    s_pGo = &go;
    CyqDitTable table;
    // The missing tag is what makes the step log, and so block, while it holds the table.
    const int32_t hMissing = table.Set(Strip(30), m_pScene, "nope", 0, 0, 0, 0);
    std::thread step([&] { table.Step(1, m_core.m_render, nullptr, BlockingLog, nullptr); });
    ASSERT_EQ(inside.Wait(5000), WAIT_OBJECT_0);
    std::atomic<int> nStopped {-1};
    std::thread stop([&] { nStopped = table.Stop(hMissing); });
    // Stop cannot finish while the step holds the lock.
    EXPECT_EQ(go.Wait(100), WAIT_TIMEOUT);
    EXPECT_EQ(nStopped, -1);
    go.SetEvent();
    stop.join();
    step.join();
    EXPECT_EQ(nStopped, 1);
    // Stop's change is there after both threads have ended, so it waited for the step and was not
    // dropped.
    EXPECT_EQ(table.Entry(0).nLoopsDone, 1);
}

} // namespace
