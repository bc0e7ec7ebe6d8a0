// The rendering controller's debug log, controller log, result codes and
// record-space check, on a private drive map.
#include "scene3d/QGLSys4_6_64/render/QglLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/tests/QglTestSupport.h"

#include <algorithm>

#include "platform/gl/KwGLTestContext.h"

namespace fs = std::filesystem;

namespace {
// Exercises the logging functions against files on disk: Windows-style names on drives such as c
// and d land in folders under Root(), where the tests read them back. OpenDebugLog picks its file
// by the log folders that exist at that moment, so a test makes its folders first. LogMessage text
// reaches the controller's own log and the daily log, and m_debugger collects what went to the
// debugger. The overlay test needs no drive map and draws into a GL context of its own.
class QglLogTest : public qgltest::CQglRootFixture {};
} // namespace

TEST_F(QglLogTest, DailyLogOnDriveCTakesEveryTextLiterally)
{
    fs::create_directories(Root() / "c" / "QGLLOG");
    fs::create_directories(Root() / "d" / "zeduv" / "logdat");  // drive C wins
    OpenDebugLog();
    EXPECT_EQ(QglDebugLogFile(), "c:\\QGLLOG\\_QGLDebugLog_20240305.txt");
    auto pCtrl = std::make_unique<CqglRendCtrl>();
    EXPECT_EQ(SetLogFile(pCtrl.get(), "d:\\ctrl.log"), 0);
    EXPECT_EQ(QglExtensionDumpFile(), "d:\\ctrl.log");
    LogMessage(pCtrl.get(), "frame %d");
    LogMessage(pCtrl.get(), "done\n");
    DebugLogPrintf("count %d", 3);
    EXPECT_EQ(Read(Root() / "d" / "ctrl.log"), "frame %ddone\n");
    EXPECT_EQ(m_debugger, "frame %ddone\n");
    const fs::path daily = Root() / "c" / "QGLLOG" / "_QGLDebugLog_20240305.txt";
    // Each entry gets a prefix and a line end of its own, so "done\n" leaves an empty line behind
    // it. The formatted count goes to this file alone; the controller's log and the debugger did
    // not receive it.
    EXPECT_EQ(Read(daily), "0)[21:07:09.250] frame %d\n0)[21:07:09.250] done\n\n0)[21:07:09.250] count 3\n");
    // The daily file outlives its controller; a new controller empties the
    // dump name.
    pCtrl.reset();
    EXPECT_TRUE(fs::exists(daily));
    CqglRendCtrl next;
    EXPECT_EQ(QglExtensionDumpFile(), "");
}

TEST_F(QglLogTest, PerRunLogGoesWithItsControllerAndNoFolderKeepsNone)
{
    {
        CqglRendCtrl ctrl;
        OpenDebugLog();
        EXPECT_EQ(QglDebugLogFile(), "");
        LogMessage(&ctrl, "nowhere\n");
        EXPECT_TRUE(fs::is_empty(Root()));
    }
    fs::create_directories(Root() / "d" / "zeduv" / "logdat");
    const fs::path run = Root() / "d" / "zeduv" / "logdat" / "_QGLDebugLog_20240305_21_07_09.txt";
    {
        CqglRendCtrl ctrl;
        OpenDebugLog();             // the folder made since the last start-up counts
        // The name spells logDat while the folder was made as logdat, and the file is still read
        // back from that folder.
        EXPECT_EQ(QglDebugLogFile(), "d:\\zeduv\\logDat\\_QGLDebugLog_20240305_21_07_09.txt");
        DebugLogPrintf("%s", std::string(400, 'x').c_str());
        const std::string strLine = Read(run);
        // The prefix takes 17 characters and the line end 1, so 289 of the 400 x's remain.
        EXPECT_EQ(strLine.size(), 307u);        // cut, its line end kept
        EXPECT_EQ(strLine.back(), '\n');
        EXPECT_EQ(strLine.rfind("0)[21:07:09.250] xxx", 0), 0u);
    }
    // Destroying the controller deletes the per-run file and clears its name, unlike the daily
    // file, which stays.
    EXPECT_FALSE(fs::exists(run));
    EXPECT_EQ(QglDebugLogFile(), "");
}

TEST_F(QglLogTest, ResultCodesAndTheirTexts)
{
    CqglRendCtrl ctrl;
    SetLogFile(&ctrl, "d:\\codes.log");
    // Zero and positive codes are silent. A negative code without a text of its own is printed in
    // decimal; the casts are needed because 0x80000300 is -2147482880 as an int32_t.
    const struct { int32_t code; const char* text; } cases[] = {
        {5, ""},
        {0, ""},
        {static_cast<int32_t>(0x80000300u), "**Cannot load QGL file\n"},
        {static_cast<int32_t>(0x80000400u), "**Cannot create off-screen pixel buffer(P-Buffer)\n"},
        {-5, "** Undefined error code - -5\n"},
    };
    // The folder appears only after SetLogFile, so the name has to be kept and the file opened
    // when a text is written.
    fs::create_directories(Root() / "d");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m_debugger.clear();
        const std::string strBefore = Read(Root() / "d" / "codes.log");
        EXPECT_EQ(SetResultCode(&ctrl, c.code), c.code);
        EXPECT_EQ(ctrl.m_nLastResult, c.code);
        EXPECT_EQ(m_debugger, c.text);
        EXPECT_EQ(Read(Root() / "d" / "codes.log"), strBefore + c.text);
    }
    // A name longer than the field is cut to 255 bytes.
    SetLogFile(&ctrl, std::string(300, 'n').c_str());
    EXPECT_EQ(std::string(ctrl.m_szLogFile), std::string(255, 'n'));
}

TEST_F(QglLogTest, RecordableFramesFromTheFreeSpace)
{
    std::string strAsked;
    uint64_t cbFree = 0;
    bool bAnswer = true;
    // The lambda captures locals by reference, so the hook has to be removed before this test
    // returns.
    QglSetFreeBytesForTest([&](const std::string& s, uint64_t* p) {
        strAsked = s;
        *p = cbFree;
        return bAnswer;
    });
    fs::create_directories(Root() / "e" / "Rec");
    CqglRendCtrl ctrl;
    std::strcpy(ctrl.m_szRecordFile, "E:\\rec\\take.qrc");
    // A frame takes 1920 * 1080 * 4 = 8294400 bytes, and 307200 bytes are held back. With 1 << 30
    // bytes free, 129 full frames would fit, so the 0 in the last row comes from the failed query
    // alone.
    const struct { const char* what; int32_t w, h; uint64_t free; bool answer; uint64_t frames; } cases[] = {
        {"one frame over the reserve", 1920, 1080, 8294400 + 307200, true, 1},
        {"a byte short of one", 1920, 1080, 8294400 + 307199, true, 0},
        {"only the reserve", 1920, 1080, 307200, true, 0},
        {"empty width", 0, 1080, 1u << 30, true, 0},
        {"the query fails", 1920, 1080, 1u << 30, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctrl.m_nWidth = c.w;
        ctrl.m_nHeight = c.h;
        cbFree = c.free;
        bAnswer = c.answer;
        m_debugger.clear();
        EXPECT_EQ(CountRecordableFrames(&ctrl), c.frames);
        // The file name is dropped and the folder is found under its spelling on disk, Rec for
        // rec.
        EXPECT_EQ(strAsked, (Root() / "e" / "Rec").string());
        EXPECT_EQ(m_debugger, c.answer ? "" : "E:\\rec\\ 有効なドライブではありません。");
    }
    // The real file system answers for a folder that exists.
    QglSetFreeBytesForTest(nullptr);
    // A frame of one pixel takes 4 bytes, so any disk with a little more than the reserve free
    // passes.
    ctrl.m_nWidth = 1;
    ctrl.m_nHeight = 1;
    EXPECT_GT(CountRecordableFrames(&ctrl), 0u);
}

TEST(QglOverlay, FrameRateLineLightsOnlyTheTopLeftBand)
{
    CKwGLTestContext gl(640, 480);
    ASSERT_TRUE(gl.IsValid());
    glViewport(0, 0, 640, 480);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawOverlayText(nullptr, 6, 20, "0060.0 FPS(self counter)", 1.0f, 1.0f, 1.0f);
    // GL starts with both switches off and the test turns on neither, so the call itself leaves
    // them on.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_MODELVIEW);
    const std::vector<uint8_t> pixels = gl.ReadBGRA();
    // The baseline is 20 pixels down and the capitals 15 high; the line of
    // 24 characters ends before x 330.
    int nLit = 0, nOutside = 0, nRight = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * 640 + x) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            ++nLit;
            EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255);
            if (x < 5 || x > 330 || y < 2 || y > 26) ++nOutside;
            nRight = std::max(nRight, x);
        }
    EXPECT_GT(nLit, 200);
    EXPECT_EQ(nOutside, 0);
    // The text starts at x 6; a lit pixel beyond 180 shows that the line was not cut short.
    EXPECT_GT(nRight, 180);
    if (nOutside || std::getenv("QGL_SAVE")) CKwGLTestContext::SavePng("qgl-overlay.png", pixels, 640, 480);
}
