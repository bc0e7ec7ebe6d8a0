// The renderer factory and owner over the recording render library 2: the
// record written and handed over whole, the owner's logged rows, the
// creators and releases with their wrappers and the renderer's limits, the
// build and tear-down order, the render lock passed on, the instance names
// and the debug dumps of a process.

#include "system/output/Plumo3DMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/FreshProcess.h"
#include "system/output/Plumo3D.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/Plumo3DTestSupport.h"

using namespace ovrin::plumo;
using plumo3dtest::CheckLoggedRows;
using plumo3dtest::Hex;
using plumo3dtest::LinesOf;
using render2test::CFakeRender2;
using render2test::CFakeSceneCtrl;

namespace {

// The recording renderer behind the library's entry points while it
// lives.
struct CInstalled {
    // The entry points are shared by the whole process, so two of these must not overlap with
    // different lifetimes: the first to go removes the functions for both.
    CInstalled() { KwSetLumora3DRender2Library(&CFakeRender2::Create, &CFakeRender2::Release); }
    ~CInstalled() { KwSetLumora3DRender2Library(nullptr, nullptr); }
};

// The owner whose settings the factory copies.
class CCreator : public CLogWrite {
public:
    CCreator(LogLevel nLevel, bool bFlush) : CLogWrite(u"Creator", kLogOutputCtrl) { SetLog(nLevel, bFlush); }
};

// The record starts zeroed and the anti-aliasing value is the one field that varies. The buffer
// size is 4 << 30 = 4294967296, one more than 32 bits can hold, so a narrowed copy or a narrowed
// log format would show up as 0.
RENDER2_INFO Info(int nAntiAliasing)
{
    RENDER2_INFO info{};
    info.hMainWnd = reinterpret_cast<HWND>(uintptr_t(0xA1B2));
    info.width = 3840;
    info.height = 2160;
    info.antiAliasing = nAntiAliasing;
    info.hQglWnd = reinterpret_cast<HWND>(uintptr_t(0xC3D4));
    info.texLoadThreadNum = 8;
    info.texLoadStandbyThreadNum = 2;
    info.texLoadBufferSize = int64_t(4) << 30;
    return info;
}

// One renderer made through the factory and its owner at a log level.
struct CRenderer {
    // Members are built in the order of their declaration, not of this list. The log capture and
    // the fake library are therefore in place, and creator is complete, before the body asks the
    // factory for a renderer.
    explicit CRenderer(LogLevel nLevel) : creator(nLevel, false), factory(&creator)
    {
        pMain = factory.CreateLumora3DRender2(&info);
        // GetClass accepts null, so a failed creation leaves pFake null as well and the tests can
        // check pMain.
        pFake = static_cast<CFakeRender2*>(CPlumo3D_Main::GetClass(pMain));
    }
    // The body of a destructor runs before the members go, so the release still reaches the fake
    // library through the installed entry points.
    ~CRenderer() { factory.ReleaseLumora3DRender2(pMain); }

    outputtest::CLogLines log;
    CInstalled installed;
    RENDER2_INFO info = Info(4);
    CCreator creator;
    CPlumo3D factory;
    CPlumo3D_Main* pMain = nullptr;
    CFakeRender2* pFake = nullptr;
};

// The comparison is made here and passed on as one condition. Commas inside braces would split the
// macro's arguments, which is why callers put an expected list such as (V{...}) in parentheses.
#define CHILD_CHECK_EQ(a, b) CHILD_CHECK((a) == (b))

// The source of the line the call writes last.
std::string SourceOf(outputtest::CLogLines& log, const std::function<void()>& call)
{
    // Clearing first ties the last line to this call. A call that writes nothing gives an empty
    // source, which fails the comparison instead of reading the back of an empty list.
    log.Clear();
    call();
    const auto lines = log.Lines();
    return lines.empty() ? std::string() : lines.back().source;
}

} // namespace

TEST(Plumo3D, FactoryWritesTheRecordAndHandsItOverWhole)
{
    // 5 has no name and is logged as OTHER, but the number itself must still reach the library
    // unchanged.
    const struct {
        int nAntiAliasing;
        const char* name;
    } cases[] = {{4, "FSAA4"}, {5, "OTHER"}, {16, "FSAA16"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outputtest::CLogLines log;
        CInstalled installed;
        RENDER2_INFO info = Info(c.nAntiAliasing);
        // The copy is taken before the call so that two things can be compared with it: what the
        // library received and what the caller still holds.
        const RENDER2_INFO before = info;
        CCreator creator(3, true);
        CPlumo3D factory(&creator);
        CPlumo3D_Main* pMain = factory.CreateLumora3DRender2(&info);
        ASSERT_NE(pMain, nullptr);
        auto* pFake = static_cast<CFakeRender2*>(pMain->GetClass());
        // texLoadStandbyThreadNum has no row in the log, so this comparison is the one that covers
        // it.
        EXPECT_EQ(std::memcmp(&pFake->info, &before, sizeof before), 0);
        EXPECT_EQ(std::memcmp(&info, &before, sizeof before), 0);
        const std::string i = Hex(&info);
        // The number before the bar is the severity, 0 for normal lines. The rows are the entry,
        // seven fields and the exit, nine in all, and handles are written as sixteen upper-case
        // hex digits.
        EXPECT_EQ(log.Of("CPlumo3D"),
                  (std::vector<std::string>{"0|CreateLumora3DRender2(" + i + ")", "0|  info.hMainWnd=000000000000A1B2",
                                            "0|  info.width=3840", "0|  info.height=2160",
                                            std::string("0|  info.antiAliasing=") + c.name,
                                            "0|  info.hQglWnd=000000000000C3D4", "0|  info.texLoadThreadNum=8",
                                            "0|  info.texLoadBufferSize=4294967296",
                                            "0|CreateLumora3DRender2(" + i + ") = " + Hex(pMain)}));
        // The creator was made with flushing on, and the factory has to carry that over to its own
        // lines.
        for (const auto& l : log.Lines()) EXPECT_EQ(l.flush, 1);
        // The owner logs with the factory's settings.
        EXPECT_EQ(pMain->GetLogLevel(), 3);
        EXPECT_TRUE(pMain->GetLogFlash());

        log.Clear();
        const std::string m = Hex(pMain);
        factory.ReleaseLumora3DRender2(pMain);
        // The factory writes "=END" without spaces, unlike the owner's methods, which write " =
        // END".
        EXPECT_EQ(log.Of("CPlumo3D"), (std::vector<std::string>{"0|ReleaseLumora3DRender2(" + m + ")",
                                                                       "0|ReleaseLumora3DRender2(" + m + ")=END"}));
    }
}

TEST(Plumo3D, NoRendererGivesNullAndAFailedExitLine)
{
    outputtest::CLogLines log;
    CCreator creator(3, false);
    CPlumo3D factory(&creator);
    RENDER2_INFO info = Info(4);
    // A library that makes no renderer.
    KwSetLumora3DRender2Library([](RENDER2_INFO*) -> CLumora3DRender2* { return nullptr; },
                                [](CLumora3DRender2*) { return 1; });
    // The library gets the record and returns null; the factory passes the null on instead of
    // wrapping it in an owner.
    EXPECT_EQ(factory.CreateLumora3DRender2(&info), nullptr);
    // The entry points are emptied here because CInstalled further down puts the recording library
    // in their place.
    KwSetLumora3DRender2Library(nullptr, nullptr);
    auto lines = log.Of("CPlumo3D");
    // Nine lines again, entry, seven fields and exit: the fields are written even though the
    // creation fails. The assertion also keeps back() away from an empty list.
    ASSERT_EQ(lines.size(), 9u);
    // The exit line changes from severity 0 to 2 when the result is null.
    EXPECT_EQ(lines.back(), "2|CreateLumora3DRender2(" + Hex(&info) + ") = 0000000000000000");

    // A missing record is not handed over.
    CInstalled installed;
    // With no record there are no fields to write, so the entry is followed directly by the failed
    // exit.
    log.Clear();
    EXPECT_EQ(factory.CreateLumora3DRender2(nullptr), nullptr);
    EXPECT_EQ(log.Of("CPlumo3D"),
              (std::vector<std::string>{"0|CreateLumora3DRender2(0000000000000000)",
                                        "2|CreateLumora3DRender2(0000000000000000) = 0000000000000000"}));

    log.Clear();
    // Releasing null is allowed and still writes both of its lines.
    factory.ReleaseLumora3DRender2(nullptr);
    EXPECT_EQ(log.Of("CPlumo3D"), (std::vector<std::string>{"0|ReleaseLumora3DRender2(0000000000000000)",
                                                            "0|ReleaseLumora3DRender2(0000000000000000)=END"}));

    // Below its thresholds the factory writes nothing; without a creator it
    // stays there.
    CPlumo3D silent(nullptr);
    log.Clear();
    // This call fails like the one above, yet not even its severity 2 line appears, because there
    // is no creator to take log settings from.
    EXPECT_EQ(silent.CreateLumora3DRender2(nullptr), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Plumo3D_Main, EveryLoggedRowWritesItsTextsAndPassesItsArguments)
{
    CRenderer r(4);
    ASSERT_NE(r.pMain, nullptr);
    // These slots feed the rows below: 0.500000 for progress 3, 17 for frame 2 and the list's
    // address for path list 1. Indexes left alone show the fallbacks, -1 or null.
    r.pFake->progress[3] = 0.5f;
    r.pFake->dispFrames[2] = 17;
    r.pFake->pathLists[1].push_back(CString(u"D:\\movie\\a.avi"));
    CPlumo3D_Main& m = *r.pMain;
    int nOther = 0;
    // This pointer serves only as an address to be printed. It points at an int, so InitOpenGL
    // must not look inside it; the journal text "InitOpenGL(null)" shows that it is not passed on
    // either.
    auto* pOther = reinterpret_cast<CPlumo3D_Main*>(&nOther);
    const std::string list = Hex(&r.pFake->pathLists[1]);
    // Each row holds the call, its entry text, its exit text and what the renderer must have
    // received. The journal text leaves out the "renderer" name, which is given once in front of
    // the table.
    CheckLoggedRows(
        r.log, *r.pFake, "CPlumo3D_Main", "renderer",
        {
            // The partner is written; the renderer is started without one.
            {[&] { m.InitOpenGL(pOther); }, "InitOpenGL(" + Hex(pOther) + ")",
             "InitOpenGL(" + Hex(pOther) + ") = TRUE", "InitOpenGL(null)"},
            {[&] { m.DestroyOpenGL(); }, "DestroyOpenGL()", "DestroyOpenGL() = TRUE", "DestroyOpenGL()"},
            {[&] { m.SyncRenderLock(); }, "SyncRenderLock()", "SyncRenderLock() = END", "SyncRenderLock()"},
            {[&] { m.SyncRenderUnlock(); }, "SyncRenderUnlock()", "SyncRenderUnlock() = END", "SyncRenderUnlock()"},
            {[&] { m.ProgressTexLoad(3); }, "ProgressTexLoad(3)", "ProgressTexLoad(3) = 0.500000", "ProgressTexLoad(3)"},
            {[&] { m.ProgressTexLoad(9); }, "ProgressTexLoad(9)", "ProgressTexLoad(9) = -1.000000",
             "ProgressTexLoad(9)"},
            {[&] { m.ResetIDTexLoad(); }, "ResetIDTexLoad()", "ResetIDTexLoad() = END", "ResetIDTexLoad()"},
            {[&] { m.GetDispFrame_RenderMoviePlayer(2); }, "GetDispFrame_RenderMoviePlayer(2)",
             "GetDispFrame_RenderMoviePlayer(2) = 17", "GetDispFrame_RenderMoviePlayer(2)"},
            {[&] { m.GetPathList_RenderMoviePlayer(1); }, "GetPathList_RenderMoviePlayer(1)",
             "GetPathList_RenderMoviePlayer(1) = " + list, "GetPathList_RenderMoviePlayer(1)"},
            {[&] { m.GetPathList_RenderMoviePlayer(4); }, "GetPathList_RenderMoviePlayer(4)",
             "GetPathList_RenderMoviePlayer(4) = 0000000000000000", "GetPathList_RenderMoviePlayer(4)"},
            {[&] { m.RemoveAll_RenderMoviePlayer(); }, "RemoveAll_RenderMoviePlayer()",
             "RemoveAll_RenderMoviePlayer() = END", "RemoveAll_RenderMoviePlayer()"},
        });
    // Results come back unchanged; the unlogged ones at once.
    EXPECT_EQ(m.ProgressTexLoad(3), 0.5f);
    EXPECT_EQ(m.GetDispFrame_RenderMoviePlayer(5), -1);
    // The very list of the renderer comes back, not a copy, so it stays owned by the renderer.
    EXPECT_EQ(m.GetPathList_RenderMoviePlayer(1), &r.pFake->pathLists[1]);
    // Cleared so that the next two getters can be shown to write nothing even at level 4.
    r.log.Clear();
    EXPECT_EQ(m.GetStopWatch(13), &r.pFake->stopWatches[13]);
    EXPECT_EQ(m.GetClass(), r.pFake);
    EXPECT_TRUE(r.log.Lines().empty());
    // The static form must accept null; CRenderer relies on that when no renderer was made.
    EXPECT_EQ(CPlumo3D_Main::GetClass(nullptr), nullptr);
}

TEST(Plumo3D_Main, CreatorsWrapTheControlsAndReleasesGiveThemBack)
{
    CRenderer r(4);
    CPlumo3D_Main& m = *r.pMain;
    CFakeRender2& fake = *r.pFake;
    // Runs one create and release pair. The caller has already created the wrapper, with the log
    // cleared before it, so that the create lines are the only ones there. The assertion in here
    // leaves the lambda, not the test.
    const auto check = [&](const char* pszCreate, auto* pWrapper, const void* pControl, const char* pszRelease,
                           const std::string& strReleaseEntry, const std::string& strControl, auto release) {
        SCOPED_TRACE(pszCreate);
        ASSERT_NE(pWrapper, nullptr);
        EXPECT_EQ(static_cast<const void*>(pWrapper->GetClass()), pControl);
        // The wrapper takes over the owner's log level, so its own calls log like the owner's.
        EXPECT_EQ(pWrapper->GetLogLevel(), 4);
        EXPECT_EQ(LinesOf(r.log, "CPlumo3D_Main"),
                  (std::vector<std::string>{std::string("0|") + pszCreate + "()",
                                            std::string("0|") + pszCreate + "() = " + Hex(pWrapper)}));
        r.log.Clear();
        // Drops the record of the creation, so that the journal afterwards holds the release
        // alone.
        fake.ClearJournal();
        release(pWrapper);
        EXPECT_EQ(LinesOf(r.log, "CPlumo3D_Main"),
                  (std::vector<std::string>{"0|" + strReleaseEntry, "0|" + strReleaseEntry + " = END"}));
        EXPECT_EQ(fake.Journal("renderer."),
                  (std::vector<std::string>{std::string("renderer.") + pszRelease + "(" + strControl + ")"}));
        // Leaves the log empty for the next creator, whose lines are compared as a complete list.
        r.log.Clear();
    };
    // Removes the lines written while the renderer itself was made.
    r.log.Clear();
    {
        CPlumo3D_SceneCtrl* p = m.CreateSceneCtrl();
        ASSERT_NE(p, nullptr);
        // The scene object's wrapper goes with the control's.
        ASSERT_NE(p->GetCommonClass(), nullptr);
        // The scene's release writes the wrapper's address, while the render and output releases
        // write empty brackets. The difference is part of the expected text.
        check("CreateSceneCtrl", p, fake.Scene(0), "ReleaseSceneCtrl", "ReleaseSceneCtrl(" + Hex(p) + ")", "scene0",
              [&](auto* q) { m.ReleaseSceneCtrl(q); });
        EXPECT_EQ(fake.Scene(0), nullptr);
    }
    // Made before the renderer's places are looked at.
    auto* pRender = m.CreateRenderCtrl();
    check("CreateRenderCtrl", pRender, fake.RenderCtrl(0), "ReleaseRenderCtrl", "ReleaseRenderCtrl()", "renderctrl0",
          [&](auto* q) { m.ReleaseRenderCtrl(q); });
    auto* pHW = m.CreateHWCtrl();
    // The output kinds share one table. The place is free again after each release, so hardware,
    // preview and capture all land in Output(0) and are named hw0, preview0 and capture0 in turn.
    check("CreateHWCtrl", pHW, fake.Output(0)->Interface(), "ReleaseOutputCtrl", "ReleaseOutputCtrl()", "hw0",
          [&](auto* q) { m.ReleaseOutputCtrl(q); });
    auto* pPreview = m.CreatePreviewCtrl();
    check("CreatePreviewCtrl", pPreview, fake.Output(0)->Interface(), "ReleaseOutputCtrl", "ReleaseOutputCtrl()",
          "preview0", [&](auto* q) { m.ReleaseOutputCtrl(q); });
    auto* pCapture = m.CreateCaptureCtrl();
    check("CreateCaptureCtrl", pCapture, fake.Output(0)->Interface(), "ReleaseOutputCtrl", "ReleaseOutputCtrl()",
          "capture0", [&](auto* q) { m.ReleaseOutputCtrl(q); });

    // A null wrapper is written and left alone.
    fake.ClearJournal();
    m.ReleaseSceneCtrl(nullptr);
    m.ReleaseRenderCtrl(nullptr);
    // The casts choose the overload, since a bare nullptr would fit all three.
    m.ReleaseOutputCtrl(static_cast<CPlumo3D_HWCtrl*>(nullptr));
    m.ReleaseOutputCtrl(static_cast<CPlumo3D_PreviewCtrl*>(nullptr));
    m.ReleaseOutputCtrl(static_cast<CPlumo3D_CaptureCtrl*>(nullptr));
    EXPECT_EQ(LinesOf(r.log, "CPlumo3D_Main"),
              (std::vector<std::string>{
                  "0|ReleaseSceneCtrl(0000000000000000)", "0|ReleaseSceneCtrl(0000000000000000) = END",
                  "0|ReleaseRenderCtrl()", "0|ReleaseRenderCtrl() = END", "0|ReleaseOutputCtrl()",
                  "0|ReleaseOutputCtrl() = END", "0|ReleaseOutputCtrl()", "0|ReleaseOutputCtrl() = END",
                  "0|ReleaseOutputCtrl()", "0|ReleaseOutputCtrl() = END"}));
    // The log has all five pairs, but nothing reached the renderer.
    EXPECT_TRUE(fake.Journal().empty());
}

TEST(Plumo3D_Main, FullTablesGiveNullAndLeaveNoWrapper)
{
    CRenderer r(4);
    CPlumo3D_Main& m = *r.pMain;
    CFakeRender2& fake = *r.pFake;
    std::vector<CPlumo3D_SceneCtrl*> scenes;
    std::vector<CPlumo3D_RenderCtrl*> renders;
    std::vector<CPlumo3D_HWCtrl*> hws;
    std::vector<CPlumo3D_PreviewCtrl*> previews;
    std::vector<CPlumo3D_CaptureCtrl*> captures;
    // The loops fill the tables: 16 scenes, 4 render controls and 12 outputs, the outputs as 4 of
    // each kind.
    for (int i = 0; i < 16; ++i) scenes.push_back(m.CreateSceneCtrl());
    for (int i = 0; i < 4; ++i) renders.push_back(m.CreateRenderCtrl());
    for (int i = 0; i < 4; ++i) {
        hws.push_back(m.CreateHWCtrl());
        previews.push_back(m.CreatePreviewCtrl());
        captures.push_back(m.CreateCaptureCtrl());
    }
    for (void* p : scenes) ASSERT_NE(p, nullptr);
    for (void* p : renders) ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < 4; ++i) ASSERT_TRUE(hws[i] && previews[i] && captures[i]);

    // The creators return different types; turning each result into void* lets one loop test them
    // all.
    const struct {
        const char* name;
        std::function<void*()> create;
    } full[] = {
        {"CreateSceneCtrl", [&] { return static_cast<void*>(m.CreateSceneCtrl()); }},
        {"CreateRenderCtrl", [&] { return static_cast<void*>(m.CreateRenderCtrl()); }},
        {"CreateHWCtrl", [&] { return static_cast<void*>(m.CreateHWCtrl()); }},
        {"CreatePreviewCtrl", [&] { return static_cast<void*>(m.CreatePreviewCtrl()); }},
        {"CreateCaptureCtrl", [&] { return static_cast<void*>(m.CreateCaptureCtrl()); }},
    };
    for (const auto& c : full) {
        SCOPED_TRACE(c.name);
        r.log.Clear();
        // The null from the renderer must come back as null, not as a wrapper around nothing.
        EXPECT_EQ(c.create(), nullptr);
        EXPECT_EQ(LinesOf(r.log, "CPlumo3D_Main"),
                  (std::vector<std::string>{std::string("0|") + c.name + "()",
                                            std::string("2|") + c.name + "() = 0000000000000000"}));
    }
    // The renderer's tables hold what they held (a wrapper left behind
    // shows as a leak under the sanitizers).
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fake.Scene(i), scenes[size_t(i)]->GetClass());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fake.RenderCtrl(i), renders[size_t(i)]->GetClass());
    // The outputs were created in turns of three, so place and kind do not run in parallel; the
    // check is only that all 12 places are still taken.
    for (int i = 0; i < 12; ++i) EXPECT_NE(fake.Output(i), nullptr);

    // A released place is used again.
    m.ReleaseSceneCtrl(scenes[5]);
    // Place 5 is the only free one, so the new scene must be found there.
    scenes[5] = m.CreateSceneCtrl();
    ASSERT_NE(scenes[5], nullptr);
    EXPECT_EQ(scenes[5]->GetClass(), fake.Scene(5));

    // The wrappers go back to the owner while it lives; r releases the owner itself at the end of
    // the test.
    for (auto* p : scenes) m.ReleaseSceneCtrl(p);
    for (auto* p : renders) m.ReleaseRenderCtrl(p);
    for (size_t i = 0; i < 4; ++i) {
        m.ReleaseOutputCtrl(hws[i]);
        m.ReleaseOutputCtrl(previews[i]);
        m.ReleaseOutputCtrl(captures[i]);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fake.Scene(i), nullptr);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(fake.Output(i), nullptr);
}

// Level 3 keeps the entry line but drops the exit of a successful creation, which level 4 writes.
// A failed exit is still written.
TEST(Plumo3D_Main, LevelThreeWritesTheCreatorsEntryAndFailuresOnly)
{
    CRenderer r(3);
    CPlumo3D_Main& m = *r.pMain;
    std::vector<CPlumo3D_SceneCtrl*> scenes;
    r.log.Clear();
    scenes.push_back(m.CreateSceneCtrl());
    EXPECT_EQ(LinesOf(r.log, "CPlumo3D_Main"), (std::vector<std::string>{"0|CreateSceneCtrl()"}));
    // Starts at 1 because one scene exists already; 16 fill the table and the next creation fails.
    for (int i = 1; i < 16; ++i) scenes.push_back(m.CreateSceneCtrl());
    r.log.Clear();
    EXPECT_EQ(m.CreateSceneCtrl(), nullptr);
    EXPECT_EQ(LinesOf(r.log, "CPlumo3D_Main"),
              (std::vector<std::string>{"0|CreateSceneCtrl()", "2|CreateSceneCtrl() = 0000000000000000"}));
    for (auto* p : scenes) m.ReleaseSceneCtrl(p);
}

TEST(Plumo3D_Main, TwoOutputsAreBuiltAndTornDownInOrder)
{
    outputtest::CLogLines log;
    CInstalled installed;
    CCreator creator(0, false);
    RENDER2_INFO info = Info(4);
    // The factory is a temporary that is gone after this statement, and another one does the
    // release at the end. The owner must therefore not depend on the factory that made it.
    CPlumo3D_Main* pMain = CPlumo3D(&creator).CreateLumora3DRender2(&info);
    ASSERT_NE(pMain, nullptr);
    auto* pFake = static_cast<CFakeRender2*>(pMain->GetClass());
    CPlumo3D_Main& m = *pMain;

    // Build: the controls and their connections, the threads, the Inits.
    CPlumo3D_SceneCtrl* scenes[2] = {m.CreateSceneCtrl(), m.CreateSceneCtrl()};
    CPlumo3D_RenderCtrl* renders[2] = {m.CreateRenderCtrl(), m.CreateRenderCtrl()};
    // Captures are made before the other outputs and take places 0 and 1 of the shared table,
    // which is why the journal speaks of hw2 and preview3. Braced lists are evaluated from left to
    // right, so the numbering is fixed.
    CPlumo3D_CaptureCtrl* captures[2] = {m.CreateCaptureCtrl(), m.CreateCaptureCtrl()};
    CPlumo3D_HWCtrl* hw = m.CreateHWCtrl();
    CPlumo3D_PreviewCtrl* preview = m.CreatePreviewCtrl();
    for (int i = 0; i < 2; ++i) {
        // Hardware and preview take both render controls, in slots 0 and 1, before OpenGL is
        // started. The captures are connected later, after their own Init, with one render control
        // each in slot 0.
        hw->AttachRender(renders[i], i);
        preview->AttachRender(renders[i], i);
    }
    m.InitOpenGL(nullptr);
    for (auto* s : scenes) s->Init();
    for (auto* rc : renders) rc->Init();
    for (int i = 0; i < 2; ++i) {
        captures[i]->Init();
        captures[i]->AttachRender(renders[i], 0);
    }
    hw->Init();
    preview->Init();
    preview->Start();
    preview->SetSync(1);

    // Scenes come and go while the renderer runs, under the render lock.
    m.SyncRenderLock();
    // Attaching changes what the renderer works on, so it is bracketed by the lock, as is the
    // detaching during tear-down.
    for (int i = 0; i < 2; ++i) renders[i]->AttachScene(scenes[i], 0);
    m.SyncRenderUnlock();

    // Tear-down, the reverse.
    for (CPlumo3DOutputWrapper* o : {static_cast<CPlumo3DOutputWrapper*>(hw), static_cast<CPlumo3DOutputWrapper*>(preview)}) {
        // Both render controls are detached before the output is released. The common base class
        // lets one loop handle the two kinds of output.
        for (auto* rc : renders) o->DetachRender(rc);
        o->Release();
    }
    for (int i = 0; i < 2; ++i) {
        captures[i]->DetachRender(renders[i]);
        captures[i]->Release();
    }
    m.SyncRenderLock();
    for (int i = 0; i < 2; ++i) renders[i]->DetachScene(scenes[i]);
    m.SyncRenderUnlock();
    // Release() on a wrapper ends the work of its control but keeps the object. Giving it back is
    // a separate step, done below through the owner once OpenGL is down.
    for (auto* rc : renders) rc->Release();
    for (auto* s : scenes) s->Release();
    m.DestroyOpenGL();
    // From here on the wrappers are handed back and must not be used again.
    m.ReleaseOutputCtrl(hw);
    m.ReleaseOutputCtrl(preview);
    for (auto* c : captures) m.ReleaseOutputCtrl(c);
    for (auto* rc : renders) m.ReleaseRenderCtrl(rc);
    for (auto* s : scenes) m.ReleaseSceneCtrl(s);

    // The whole journal is compared as one list, so a missing, repeated or swapped call fails,
    // whichever object it belongs to.
    EXPECT_EQ(pFake->Journal(),
              (std::vector<std::string>{
                  "renderer.CreateSceneCtrl()", "renderer.CreateSceneCtrl()", "renderer.CreateRenderCtrl()",
                  "renderer.CreateRenderCtrl()", "renderer.CreateCaptureCtrl()", "renderer.CreateCaptureCtrl()",
                  "renderer.CreateHWCtrl()", "renderer.CreatePreviewCtrl()",
                  "hw2.AttachRender(renderctrl0,0)", "preview3.AttachRender(renderctrl0,0)",
                  "hw2.AttachRender(renderctrl1,1)", "preview3.AttachRender(renderctrl1,1)",
                  "renderer.InitOpenGL(null)", "scene0.Init()", "scene1.Init()", "renderctrl0.Init()",
                  "renderctrl1.Init()", "capture0.Init()", "capture0.AttachRender(renderctrl0,0)", "capture1.Init()",
                  "capture1.AttachRender(renderctrl1,0)", "hw2.Init()", "preview3.Init()", "preview3.Start()",
                  "preview3.SetSync(1)", "renderer.SyncRenderLock()", "renderctrl0.AttachScene(scene0,0)",
                  "renderctrl1.AttachScene(scene1,0)", "renderer.SyncRenderUnlock()",
                  "hw2.DetachRender(renderctrl0)", "hw2.DetachRender(renderctrl1)", "hw2.Release()",
                  "preview3.DetachRender(renderctrl0)", "preview3.DetachRender(renderctrl1)", "preview3.Release()",
                  "capture0.DetachRender(renderctrl0)", "capture0.Release()", "capture1.DetachRender(renderctrl1)",
                  "capture1.Release()", "renderer.SyncRenderLock()", "renderctrl0.DetachScene(scene0)",
                  "renderctrl1.DetachScene(scene1)", "renderer.SyncRenderUnlock()", "renderctrl0.Release()",
                  "renderctrl1.Release()", "scene0.Release()", "scene1.Release()", "renderer.DestroyOpenGL()",
                  "renderer.ReleaseOutputCtrl(hw2)", "renderer.ReleaseOutputCtrl(preview3)",
                  "renderer.ReleaseOutputCtrl(capture0)", "renderer.ReleaseOutputCtrl(capture1)",
                  "renderer.ReleaseRenderCtrl(renderctrl0)", "renderer.ReleaseRenderCtrl(renderctrl1)",
                  "renderer.ReleaseSceneCtrl(scene0)", "renderer.ReleaseSceneCtrl(scene1)"}));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pFake->Scene(i), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pFake->RenderCtrl(i), nullptr);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(pFake->Output(i), nullptr);
    EXPECT_FALSE(pFake->RenderLockHeld());
    // The fake has to be inspected before the release below, which gives the renderer back to the
    // library.
    EXPECT_FALSE(pFake->bOpenGL);
    CPlumo3D(&creator).ReleaseLumora3DRender2(pMain);
}

TEST(Plumo3D_Main, RenderLockIsTheRenderersOwn)
{
    CRenderer r(0);
    CPlumo3D_Main& m = *r.pMain;
    // The main thread holds the lock before the second thread starts, so that thread cannot get it
    // first.
    m.SyncRenderLock();
    EXPECT_TRUE(r.pFake->RenderLockHeld());

    // A second thread waits for it until it is given back.
    std::atomic<bool> bTaken{false};
    std::thread other([&] {
        m.SyncRenderLock();
        // Set while the lock is held, so a true value means that the thread really got through.
        bTaken = true;
        m.SyncRenderUnlock();
    });
    // The wait for the second thread is limited to five seconds, so a lock that is not passed on
    // fails the test instead of hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (r.pFake->RenderLockWaiters() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    EXPECT_EQ(r.pFake->RenderLockWaiters(), 1);
    // This says something only because the thread is known to be waiting by now; earlier, false
    // could just mean that it had not started. The checks are EXPECT so that the unlock and the
    // join below always follow, as destroying a joinable thread ends the program.
    EXPECT_FALSE(bTaken);
    m.SyncRenderUnlock();
    // The join comes before the final checks, so that the other thread has also given the lock
    // back.
    other.join();
    EXPECT_TRUE(bTaken);
    EXPECT_FALSE(r.pFake->RenderLockHeld());
}

TEST(Plumo3D_Main, FirstWrappersOfAProcessAreNumberedFromOne)
{
    // The numbers count over the whole process, so wrappers made by other tests would shift them;
    // a new process starts from one.
    InFreshProcess([] {
        CRenderer a(3), b(3);
        // The capture made last holds the log.
        outputtest::CLogLines& log = b.log;
        CHILD_CHECK_EQ(a.pMain != nullptr && b.pMain != nullptr, true);
        // The checks in the child do not leave the function, so a missing owner has to be caught
        // here before it is used.
        if (!a.pMain || !b.pMain) return;
        // Creates one wrapper with each owner and returns the sources of their Init lines. Both
        // exist at the same time, and the second being number 2 shows that the count is shared
        // between owners. Each wrapper goes back to the owner that made it.
        const auto names = [&](auto create, auto release) {
            auto* p1 = create(*a.pMain);
            auto* p2 = create(*b.pMain);
            std::vector<std::string> out = {SourceOf(log, [&] { p1->Init(); }), SourceOf(log, [&] { p2->Init(); })};
            release(*a.pMain, p1);
            release(*b.pMain, p2);
            return out;
        };
        using V = std::vector<std::string>;
        // The class name is cut to 17 characters before the number is added, so CPlumo3D_SceneCtrl
        // loses its last letter. CPlumo3D_HWCtrl has 15 and stays whole. Each class counts for
        // itself and starts at 1.
        CHILD_CHECK_EQ(names([](CPlumo3D_Main& m) { return m.CreateSceneCtrl(); },
                             [](CPlumo3D_Main& m, auto* p) { m.ReleaseSceneCtrl(p); }),
                       (V{"CPlumo3D_SceneCtr(1)", "CPlumo3D_SceneCtr(2)"}));
        CHILD_CHECK_EQ(names([](CPlumo3D_Main& m) { return m.CreateRenderCtrl(); },
                             [](CPlumo3D_Main& m, auto* p) { m.ReleaseRenderCtrl(p); }),
                       (V{"CPlumo3D_RenderCt(1)", "CPlumo3D_RenderCt(2)"}));
        CHILD_CHECK_EQ(names([](CPlumo3D_Main& m) { return m.CreateHWCtrl(); },
                             [](CPlumo3D_Main& m, auto* p) { m.ReleaseOutputCtrl(p); }),
                       (V{"CPlumo3D_HWCtrl(1)", "CPlumo3D_HWCtrl(2)"}));
        CHILD_CHECK_EQ(names([](CPlumo3D_Main& m) { return m.CreatePreviewCtrl(); },
                             [](CPlumo3D_Main& m, auto* p) { m.ReleaseOutputCtrl(p); }),
                       (V{"CPlumo3D_PreviewC(1)", "CPlumo3D_PreviewC(2)"}));
        CHILD_CHECK_EQ(names([](CPlumo3D_Main& m) { return m.CreateCaptureCtrl(); },
                             [](CPlumo3D_Main& m, auto* p) { m.ReleaseOutputCtrl(p); }),
                       (V{"CPlumo3D_CaptureC(1)", "CPlumo3D_CaptureC(2)"}));
        // The owner and the factory carry no number.
        CHILD_CHECK_EQ(SourceOf(log, [&] { a.pMain->ResetIDTexLoad(); }), std::string("CPlumo3D_Main"));
        // A release of null is enough to get a line from the factory and changes nothing.
        CHILD_CHECK_EQ(SourceOf(log, [&] { a.factory.ReleaseLumora3DRender2(nullptr); }), std::string("CPlumo3D"));
    });
}

class Plumo3DDebugDump : public CTempRootTest {};

TEST_F(Plumo3DDebugDump, DumpsOfAProcessAreNumberedFromZeroUnderTheMappedFolder)
{
    // Runs in a new process because the dump number also counts per process and has to start from
    // 0000.
    InFreshProcess([this] {
        outputtest::CLogLines log;
        CFakeRender2 render;
        auto* pFake = static_cast<CFakeSceneCtrl*>(render.CreateSceneCtrl());
        // The wrapper is made directly around the fake's scene control, without factory or owner,
        // since the dump functions are static.
        CPlumo3D_SceneCtrl scene(pFake);
        // The highest level used here, so the empty log at the end means that dumping writes no
        // lines at all, not that they were filtered out.
        scene.SetLog(4, false);
        CPlumo3D_Common* pCommon = scene.GetCommonClass();
        // Removes whatever the set-up sent to the scene, leaving the calls of the dumps.
        pFake->scene.received.clear();
        log.Clear();

        CPlumo3D_Main::SaveDebug3DScene(pCommon);
        // The two overloads differ: the scene object is saved directly, while the scene control
        // puts a SwapCurrentScene(0) before and after the save. Both draw on the same counter.
        CPlumo3D_Main::SaveDebug3DScene(&scene);
        // Nothing to dump: no number is taken.
        CPlumo3D_Main::SaveDebug3DScene(static_cast<CPlumo3D_Common*>(nullptr));
        CPlumo3D_Main::SaveDebug3DScene(static_cast<CPlumo3D_SceneCtrl*>(nullptr));
        // Gets 0002, which proves that the two null calls above used up no number.
        CPlumo3D_Main::SaveDebug3DScene(pCommon);

        // The dump folder D:\temp is mapped under the test's root, and the file name is the number
        // padded to four digits.
        const std::string folder = Root() + "/D/temp/";
        CHILD_CHECK_EQ(pFake->scene.received,
                       (std::vector<std::string>{"Save3DScene(" + folder + "0000.lm3d)", "SwapCurrentScene(0)",
                                                 "Save3DScene(" + folder + "0001.lm3d)", "SwapCurrentScene(0)",
                                                 "Save3DScene(" + folder + "0002.lm3d)"}));
        for (const char* name : {"0000.lm3d", "0001.lm3d", "0002.lm3d"})
            CHILD_CHECK_EQ(std::filesystem::exists(folder + name), true);
        CHILD_CHECK_EQ(log.Lines().size(), 0u);
        // The tree may go only after the checks for the dumped files above.
        std::filesystem::remove_all(m_strRoot);
    });
}
