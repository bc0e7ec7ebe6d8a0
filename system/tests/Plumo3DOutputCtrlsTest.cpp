// The logged render-control and output-control wrappers over the recording
// render library 2: the texts and levels of every logged operation, the
// wrapper arguments that reach the library as their controls, the results
// that pass unchanged, the unlogged operations, and the instance names.

#include "system/output/Plumo3DOutputCtrls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/Plumo3DTestSupport.h"

using namespace ovrin::plumo;
using plumo3dtest::CheckLoggedRows;
using plumo3dtest::Hex;
using plumo3dtest::LinesOf;
using plumo3dtest::LoggedRow;
using plumo3dtest::P;
using render2test::CFakeCaptureCtrl;
using render2test::CFakeHWCtrl;
using render2test::CFakePreviewCtrl;
using render2test::CFakeRender2;
using render2test::CFakeRenderCtrl;

namespace {

// One renderer with a scene control, a render control and one output of
// each kind (places 0, 1, 2), all wrapped and at one log level.
struct CFixture {
    // Members are built in declaration order, whatever order this list has, so each control must
    // be declared above the wrapper that takes it. The casts keep the fake's own type, through
    // which tests set answers, while the wrapper holds the same object. The journal calls the
    // outputs hw0, preview1 and capture2, one running number across the kinds, so creating them in
    // another order would change the expected names.
    explicit CFixture(int nLevel)
        : scene(render.CreateSceneCtrl()),
          pFakeRender(static_cast<CFakeRenderCtrl*>(render.CreateRenderCtrl())),
          renderCtrl(pFakeRender),
          pFakeHW(static_cast<CFakeHWCtrl*>(render.CreateHWCtrl())),
          hw(pFakeHW),
          pFakePreview(static_cast<CFakePreviewCtrl*>(render.CreatePreviewCtrl())),
          preview(pFakePreview),
          pFakeCapture(static_cast<CFakeCaptureCtrl*>(render.CreateCaptureCtrl())),
          capture(pFakeCapture)
    {
        // The list type is spelled out because the five addresses have different types, and a bare
        // brace list could not be deduced to one common pointer type.
        for (CLogWrite* p : std::initializer_list<CLogWrite*>{&scene, &renderCtrl, &hw, &preview, &capture})
            p->SetLog(nLevel, false);
        // Drops whatever the set-up recorded, so a journal read in a test starts with that test's
        // own calls.
        render.ClearJournal();
    }

    // Declared first, so it exists before any wrapper is built and is destroyed after the last of
    // them.
    outputtest::CLogLines log;
    // Must stay above the controls, because their initialisers call it.
    CFakeRender2 render;
    CPlumo3D_SceneCtrl scene;
    CFakeRenderCtrl* pFakeRender;
    CPlumo3D_RenderCtrl renderCtrl;
    CFakeHWCtrl* pFakeHW;
    CPlumo3D_HWCtrl hw;
    CFakePreviewCtrl* pFakePreview;
    CPlumo3D_PreviewCtrl preview;
    CFakeCaptureCtrl* pFakeCapture;
    CPlumo3D_CaptureCtrl capture;
};

// The number of the name the wrapper's next entry line is written under.
int NumberOf(outputtest::CLogLines& log, const char* pszFormat, const std::function<void()>& call)
{
    // Lines of earlier calls are dropped, so back() below can pick only a line that this call
    // wrote.
    log.Clear();
    call();
    const auto lines = log.Lines();
    int n = 0;
    // The last line is the entry line only if nothing follows it, so the caller has to use level 3
    // and an operation that succeeds. With the format "CPlumo3D_HWCtrl(%d)", the source
    // "CPlumo3D_HWCtrl(7)" gives 7. No line at all, or a source of another kind, gives -1, which
    // fails the caller's check for at least 1.
    if (lines.empty() || std::sscanf(lines.back().source.c_str(), pszFormat, &n) != 1) return -1;
    return n;
}

} // namespace

TEST(Plumo3DRenderCtrl, EveryLoggedOperationWritesItsTextsAndPassesItsArguments)
{
    CFixture f(4);
    float matrices[32] = {};
    // The log shows the address of the scene wrapper, while the journal shows scene0, the control
    // behind it. Hex() builds the log's spelling of an address and P() the journal's.
    const std::string s = Hex(&f.scene), m = Hex(matrices);
    auto& r = f.renderCtrl;
    // The class name in a source is cut to 17 characters, hence CPlumo3D_RenderCt. An exit text
    // that starts with "2|" is a failure line. "= END" only means that no result is written:
    // StartSceneChange() ends that way and still returns a value. The 4000000000 for
    // WaitRendering() lies above 2147483647, so printing it as a signed 32-bit number would show
    // up here.
    CheckLoggedRows(
        f.log, f.render, "CPlumo3D_RenderCt(", "renderctrl0",
        {
            {[&] { r.Init(); }, "Init()", "Init() = TRUE", "Init()"},
            {[&] { r.Release(); }, "Release()", "Release() = TRUE", "Release()"},
            // A scene wrapper reaches the library as its control.
            {[&] { r.AttachScene(&f.scene, 1); }, "AttachScene(" + s + ", 1)", "AttachScene(" + s + ", 1) = TRUE",
             "AttachScene(scene0,1)"},
            {[&] { r.AttachScene(&f.scene, 2); }, "AttachScene(" + s + ", 2)", "2|AttachScene(" + s + ", 2) = FALSE",
             "AttachScene(scene0,2)"},
            {[&] { r.DetachScene(&f.scene); }, "DetachScene(" + s + ")", "DetachScene(" + s + ") = TRUE",
             "DetachScene(scene0)"},
            {[&] { r.DetachScene(nullptr); }, "DetachScene(0000000000000000)",
             "2|DetachScene(0000000000000000) = FALSE", "DetachScene(null)"},
            {[&] { r.SwapPriority(); }, "SwapPriority()", "SwapPriority() = END", "SwapPriority()"},
            {[&] { r.SetViewport(1920, 1080); }, "SetViewport(1920, 1080)", "SetViewport(1920, 1080) = END",
             "SetViewport(1920,1080)"},
            {[&] { r.SetString(2, u"字幕", 1.5f, 2.0f, 24.0f, 1); },
             "SetString(2, 字幕, 1.500000, 2.000000, 24.000000, TRUE)",
             "2|SetString(2, 字幕, 1.500000, 2.000000, 24.000000, TRUE) = FALSE", "SetString(2,字幕,1.5,2,24,1)"},
            {[&] { r.DsipSwitch(0); }, "DsipSwitch(FALSE)", "DsipSwitch(FALSE) = TRUE", "DsipSwitch(0)"},
            {[&] { r.WaitRendering(3, 4000000000u); }, "WaitRendering(3, 4000000000)",
             "WaitRendering(3, 4000000000) = END", "WaitRendering(3,4000000000)"},
            {[&] { r.SetSceneChangeFrame(&f.scene, 30); }, "SetSceneChangeFrame(" + s + ", 30)",
             "SetSceneChangeFrame(" + s + ", 30) = END", "SetSceneChangeFrame(scene0,30)"},
            {[&] { r.SetSceneChangeEffect_Type(&f.scene, 9); }, "SetSceneChangeEffect_Type(" + s + ", 9)",
             "SetSceneChangeEffect_Type(" + s + ", 9) = END", "SetSceneChangeEffect_Type(scene0,9)"},
            {[&] { r.SetSceneChangeEffect_Direction(&f.scene, 3); }, "SetSceneChangeEffect_Direction(" + s + ", 3)",
             "SetSceneChangeEffect_Direction(" + s + ", 3) = END", "SetSceneChangeEffect_Direction(scene0,3)"},
            {[&] { r.SetSceneChangePlugin(&f.scene, u"頁", u"Curl"); }, "SetSceneChangePlugin(" + s + ", 頁, Curl)",
             "SetSceneChangePlugin(" + s + ", 頁, Curl) = END", "SetSceneChangePlugin(scene0,頁,Curl)"},
            {[&] { r.SetSceneChangeDelay(&f.scene, 5); }, "SetSceneChangeDelay(" + s + ", 5)",
             "SetSceneChangeDelay(" + s + ", 5) = END", "SetSceneChangeDelay(scene0,5)"},
            // These four entry lines stop before their closing bracket.
            {[&] { r.SetSceneChangeSoftWipeWidth(&f.scene, 0.25f); },
             "SetSceneChangeSoftWipeWidth(" + s + ", 0.250000",
             "SetSceneChangeSoftWipeWidth(" + s + ", 0.250000) = END", "SetSceneChangeSoftWipeWidth(scene0,0.25)"},
            {[&] { r.Set3DDVEMatriArray(&f.scene, matrices, 2); }, "Set3DDVEMatriArray(" + s + ", " + m + ", 2",
             "Set3DDVEMatriArray(" + s + ", " + m + ", 2) = END",
             "Set3DDVEMatriArray(scene0," + P(matrices) + ",2)"},
            {[&] { r.StartSceneChange(&f.scene); }, "StartSceneChange(" + s, "StartSceneChange(" + s + ") = END",
             "StartSceneChange(scene0)"},
            {[&] { r.ResetSceneChange(&f.scene); }, "ResetSceneChange(" + s, "ResetSceneChange(" + s + ") = END",
             "ResetSceneChange(scene0)"},
        });
}

TEST(Plumo3DOutputCtrls, SharedOperationsOfEachKind)
{
    CFixture f(4);
    const std::string r = Hex(&f.renderCtrl);
    // The wrappers are held through their common base, so one set of rows serves all three kinds.
    // Only the source, the journal name and the exit line of EnableDraw() differ between them.
    const struct {
        const char* source;
        const char* object;
        CPlumo3DOutputWrapper* wrapper;
        const char* enableExit;   // the capture output never draws
    } kinds[] = {
        {"CPlumo3D_HWCtrl(", "hw0", &f.hw, "EnableDraw(TRUE) = TRUE"},
        {"CPlumo3D_PreviewC(", "preview1", &f.preview, "EnableDraw(TRUE) = TRUE"},
        {"CPlumo3D_CaptureC(", "capture2", &f.capture, "2|EnableDraw(TRUE) = FALSE"},
    };
    // The rows depend on each other through the attached render control. The attach at place 3
    // succeeds and the one at place 4 is refused, then the first detach finds the control and the
    // second finds nothing and fails. Each kind thus leaves the render control detached before the
    // next kind starts.
    for (const auto& k : kinds) {
        CPlumo3DOutputWrapper& w = *k.wrapper;
        // Only a flag of exactly 1 is written as TRUE. SetShowFPS(2) is logged as FALSE, yet the
        // library still receives 2, so the wrapper does not normalise flags on the way through.
        CheckLoggedRows(
            f.log, f.render, k.source, k.object,
            {
                {[&] { w.Init(); }, "Init()", "Init() = TRUE", "Init()"},
                {[&] { w.Release(); }, "Release()", "Release() = TRUE", "Release()"},
                {[&] { w.EnableDraw(1); }, "EnableDraw(TRUE)", k.enableExit, "EnableDraw(1)"},
                {[&] { w.AttachRender(&f.renderCtrl, 3); }, "AttachRender(" + r + ", 3)",
                 "AttachRender(" + r + ", 3) = TRUE", "AttachRender(renderctrl0,3)"},
                {[&] { w.AttachRender(&f.renderCtrl, 4); }, "AttachRender(" + r + ", 4)",
                 "2|AttachRender(" + r + ", 4) = FALSE", "AttachRender(renderctrl0,4)"},
                {[&] { w.DetachRender(&f.renderCtrl); }, "DetachRender(" + r + ")", "DetachRender(" + r + ") = TRUE",
                 "DetachRender(renderctrl0)"},
                {[&] { w.DetachRender(&f.renderCtrl); }, "DetachRender(" + r + ")",
                 "2|DetachRender(" + r + ") = FALSE", "DetachRender(renderctrl0)"},
                {[&] { w.SetShowFPS(1); }, "SetShowFPS(TRUE)", "SetShowFPS(TRUE) = END", "SetShowFPS(1)"},
                {[&] { w.SetShowFPS(2); }, "SetShowFPS(FALSE)", "SetShowFPS(FALSE) = END", "SetShowFPS(2)"},
                {[&] { w.GetFPS(); }, "GetFPS()", "GetFPS() = 0.000000", "GetFPS()"},
            });
    }
    // Results come back unchanged.
    f.pFakePreview->fFPS = 59.5f;
    // 59.5 has an exact float value, so comparing for equality is sound here.
    EXPECT_EQ(f.preview.GetFPS(), 59.5f);
    // The refusals return a plain 0, the same outcome that the exit lines above show as FALSE.
    EXPECT_EQ(f.capture.EnableDraw(1), 0);
    EXPECT_EQ(f.hw.AttachRender(&f.renderCtrl, 4), 0);
}

TEST(Plumo3DHWCtrl, EveryLoggedOperationWritesItsTextsAndPassesItsArguments)
{
    CFixture f(4);
    int nFrame = 0;
    // The int only lends a distinct non-null address. No CVyrFrameCtrl exists behind the pointer,
    // so neither the wrapper nor the fake may dereference it.
    auto* pFrame = reinterpret_cast<CVyrFrameCtrl*>(&nFrame);
    auto& w = f.hw;
    // The fractions 0.25, 0.5 and 0.75 are exact in binary, so they print without rounding noise
    // in both spellings. SetCvk(2) again shows a value other than 1 logged as FALSE and passed on
    // as 2.
    CheckLoggedRows(f.log, f.render, "CPlumo3D_HWCtrl(", "hw0",
                    {
                        {[&] { w.SetVyrFrameCtrl(pFrame); }, "SetVyrFrameCtrl(" + Hex(pFrame) + ")",
                         "SetVyrFrameCtrl(" + Hex(pFrame) + ") = END", "SetVyrFrameCtrl(" + P(pFrame) + ")"},
                        {[&] { w.EnableInputSDI(3, 1); }, "EnableInputSDI(3, TRUE)", "EnableInputSDI(3, TRUE) = END",
                         "EnableInputSDI(3,1)"},
                        {[&] { w.SetCvk(2); }, "SetCvk(FALSE)", "SetCvk(FALSE) = END", "SetCvk(2)"},
                        {[&] { w.shvhdr_SetHdr(1, 0.5f, 0); }, "shvhdr_SetHdr(TRUE, 0.500000, FALSE)",
                         "shvhdr_SetHdr(TRUE, 0.500000, FALSE) = END", "shvhdr_SetHdr(1,0.5,0)"},
                        {[&] { w.shvhdr_SetCoefficient_ABC(0.25f, 0.5f, 0.75f); },
                         "shvhdr_SetCoefficient_ABC(0.250000, 0.500000, 0.750000)",
                         "shvhdr_SetCoefficient_ABC(0.250000, 0.500000, 0.750000) = END",
                         "shvhdr_SetCoefficient_ABC(0.25,0.5,0.75)"},
                        {[&] { w.shvhdr_SetCoefficient_R(0.5f); }, "shvhdr_SetCoefficient_R(0.500000)",
                         "shvhdr_SetCoefficient_R(0.500000) = END", "shvhdr_SetCoefficient_R(0.5)"},
                    });
}

TEST(Plumo3DPreviewCtrl, EveryLoggedOperationWritesItsTextsAndPassesItsArguments)
{
    CFixture f(4);
    // Two variables give two different handles, so a call that passed the wrong window would be
    // noticed.
    int nWnd = 0, nWave = 0;
    auto* hWnd = reinterpret_cast<HWND>(&nWnd);
    auto* hWave = reinterpret_cast<HWND>(&nWave);
    uint8_t pixels[32] = {};
    const std::string px = Hex(pixels), ppx = P(pixels);
    auto& w = f.preview;
    // SetWaveformSwitch() and SetWaveformWindow() share a name in the log, so for these two only
    // the journal column proves which operation the library received.
    CheckLoggedRows(
        f.log, f.render, "CPlumo3D_PreviewC(", "preview1",
        {
            {[&] { w.SetWindow(hWnd); }, "SetWindow(" + Hex(hWnd) + ")", "SetWindow(" + Hex(hWnd) + ") = END",
             "SetWindow(" + P(hWnd) + ")"},
            {[&] { w.Start(); }, "Start()", "Start() = END", "Start()"},
            {[&] { w.SetSync(1); }, "SetSync(TRUE)", "SetSync(TRUE) = END", "SetSync(1)"},
            {[&] { w.EnableDrawGuide(6); }, "EnableDrawGuide(6)", "EnableDrawGuide(6) = END", "EnableDrawGuide(6)"},
            {[&] { w.SetBGTexture(pixels, 4, 2, 32); }, "SetBGTexture(" + px + ", 4, 2, 32)",
             "SetBGTexture(" + px + ", 4, 2, 32) = TRUE", "SetBGTexture(" + ppx + ",4,2,32)"},
            {[&] { w.SetFGTexture(pixels, 4, 2, 24); }, "SetFGTexture(" + px + ", 4, 2, 24)",
             "SetFGTexture(" + px + ", 4, 2, 24) = TRUE", "SetFGTexture(" + ppx + ",4,2,24)"},
            {[&] { w.SetBGSwitch(1); }, "SetBGSwitch(TRUE)", "SetBGSwitch(TRUE) = END", "SetBGSwitch(1)"},
            {[&] { w.SetFGSwitch(0); }, "SetFGSwitch(FALSE)", "SetFGSwitch(FALSE) = END", "SetFGSwitch(0)"},
            {[&] { w.SetWaveformWindow(hWave); }, "SetWaveformWindow(" + Hex(hWave) + ")",
             "SetWaveformWindow(" + Hex(hWave) + ") = END", "SetWaveformWindow(" + P(hWave) + ")"},
            // Written under the window operation's name.
            {[&] { w.SetWaveformSwitch(1); }, "SetWaveformWindow(TRUE)", "SetWaveformWindow(TRUE) = END",
             "SetWaveformSwitch(1)"},
            {[&] { w.SetWaveformBG(pixels, 4, 2); }, "SetWaveformBG(" + px + ", 4, 2)",
             "SetWaveformBG(" + px + ", 4, 2) = END", "SetWaveformBG(" + ppx + ",4,2)"},
            {[&] { w.SetWaveformPattern(2); }, "SetWaveformPattern(2)", "SetWaveformPattern(2) = END",
             "SetWaveformPattern(2)"},
            {[&] { w.SetWaveformDrawStep(3); }, "SetWaveformDrawStep(3)", "SetWaveformDrawStep(3) = END",
             "SetWaveformDrawStep(3)"},
            {[&] { w.SetWaveformBright(80); }, "SetWaveformBright(80)", "SetWaveformBright(80) = END",
             "SetWaveformBright(80)"},
            {[&] { w.SetSkipFrame(0); }, "SetSkipFrame(0)", "SetSkipFrame(0) = END", "SetSkipFrame(0)"},
        });
    // Relies on SetSkipFrame(0) being the last row above. The journal shows that 0 reached the
    // library, so the 1 stored here comes from the fake and not from the wrapper.
    EXPECT_EQ(f.pFakePreview->nSkip, 1);
    EXPECT_EQ(w.SetSkipFrame(2), 1);   // the library's answer, not written
}

TEST(Plumo3DCaptureCtrl, CaptureWritesTheBufferOnlyAndWaitsForTheFrame)
{
    CFixture f(4);
    // Four bytes for each pixel of a 4 by 2 picture, 32 in all. They start at zero, so a byte that
    // was never filled is told apart from 0x5A.
    uint8_t buffer[4 * 2 * 4] = {};
    f.pFakeCapture->nFill = 0x5A;
    // The log text holds the letters "w, h" instead of the sizes. That the 4 and the 2 are passed
    // on can be seen only in the journal.
    CheckLoggedRows(f.log, f.render, "CPlumo3D_CaptureC(", "capture2",
                    {
                        {[&] { f.capture.Capture(buffer, 4, 2); }, "Capture(" + Hex(buffer) + ", w, h)",
                         "Capture(" + Hex(buffer) + ", w, h) = END", "Capture(" + P(buffer) + ",4,2)"},
                    });
    // The buffer is read straight after the call with no further waiting, so the whole frame must
    // be in place by the time Capture() returns.
    for (uint8_t b : buffer) EXPECT_EQ(b, 0x5A);
}

TEST(Plumo3DOutputCtrls, UnloggedOperationsAnswerAtOnce)
{
    CFixture f(4);
    f.preview.ChangeBGColor(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(f.render.Journal().back(), "preview1.ChangeBGColor(0.25,0.5,0.75,1)");
    // Index 2 holds the third argument, which ties the colour's order to the order of the
    // parameters.
    EXPECT_EQ(f.pFakePreview->bg[2], 0.75f);

    // The scene needs a place first. Without one, CheckEndSceneChange() answers 1, as the null
    // scene below does, and the scripted 0 would not be seen.
    f.renderCtrl.AttachScene(&f.scene, 0);
    f.pFakeRender->endSceneChangeResults = {0};
    EXPECT_EQ(f.renderCtrl.CheckEndSceneChange(&f.scene), 0);
    EXPECT_EQ(f.render.Journal().back(), "renderctrl0.CheckEndSceneChange(scene0)");
    EXPECT_EQ(f.renderCtrl.CheckEndSceneChange(nullptr), 1);   // no place: ended
    // 35 is neither 0 nor 1, so it shows that the library's number is handed back, although the
    // exit line of this operation says only END.
    f.pFakeRender->answers["StartSceneChange"] = 35;
    EXPECT_EQ(f.renderCtrl.StartSceneChange(&f.scene), 35);

    // AttachScene() and StartSceneChange() above are logged at level 4. Their lines have to go
    // before the empty log can prove anything about the two calls below.
    f.log.Clear();
    f.renderCtrl.CheckEndSceneChange(&f.scene);
    f.preview.ChangeBGColor(0, 0, 0, 0);
    EXPECT_TRUE(f.log.Lines().empty());

    EXPECT_EQ(f.renderCtrl.GetClass(), f.pFakeRender);
    EXPECT_EQ(f.hw.GetClass(), f.pFakeHW);
    EXPECT_EQ(f.preview.GetClass(), f.pFakePreview);
    EXPECT_EQ(f.capture.GetClass(), f.pFakeCapture);
    // The static form turns a null wrapper into a null control, so a caller may convert an
    // optional wrapper without testing it first.
    EXPECT_EQ(CPlumo3D_RenderCtrl::GetClass(nullptr), nullptr);
    EXPECT_EQ(CPlumo3D_HWCtrl::GetClass(nullptr), nullptr);
    EXPECT_EQ(CPlumo3D_PreviewCtrl::GetClass(nullptr), nullptr);
    EXPECT_EQ(CPlumo3D_CaptureCtrl::GetClass(nullptr), nullptr);
}

TEST(Plumo3DOutputCtrls, LevelThreeWritesEntriesAndFailuresOnly)
{
    // Level 3 drops the exit lines of calls that succeed and keeps entries and failures.
    CFixture f(3);
    f.preview.AttachRender(&f.renderCtrl, 4);
    f.preview.AttachRender(&f.renderCtrl, 0);
    f.renderCtrl.SetString(0, u"", 0, 0, 0, 0);
    const std::string r = Hex(&f.renderCtrl);
    // Two calls leave three lines: the refused place 4 has an entry and a failure, the accepted
    // place 0 has its entry only.
    EXPECT_EQ(LinesOf(f.log, "CPlumo3D_PreviewC("),
              (std::vector<std::string>{"0|AttachRender(" + r + ", 4)", "2|AttachRender(" + r + ", 4) = FALSE",
                                        "0|AttachRender(" + r + ", 0)"}));
    // Lines are picked by their source, so the order between the two wrappers' lines is not
    // checked.
    EXPECT_EQ(LinesOf(f.log, "CPlumo3D_RenderCt("),
              (std::vector<std::string>{"0|SetString(0, , 0.000000, 0.000000, 0.000000, FALSE)",
                                        "2|SetString(0, , 0.000000, 0.000000, 0.000000, FALSE) = FALSE"}));
}

TEST(Plumo3DOutputCtrls, EachKindNumbersItsInstancesInCreationOrder)
{
    outputtest::CLogLines log;
    CFakeRender2 render;
    const auto numbers = [&](auto make, const char* pszFormat) {
        // The two declarators are initialised from left to right, so first is certain to be the
        // older instance.
        auto first = make(), second = make();
        // At level 3 a successful Init() writes its entry line alone, which is what NumberOf()
        // needs.
        first->SetLog(3, false);
        second->SetLog(3, false);
        const int n1 = NumberOf(log, pszFormat, [&] { first->Init(); });
        const int n2 = NumberOf(log, pszFormat, [&] { second->Init(); });
        // The start value is left open because wrappers made by other tests in the same process
        // may already have used numbers. Only the step of one is fixed, so no other wrapper of
        // this kind may be created between the two.
        EXPECT_GE(n1, 1) << pszFormat;
        EXPECT_EQ(n2, n1 + 1) << pszFormat;
    };
    // The format must use the source name as it is cut in the log. The pair is destroyed when the
    // lambda returns, while the renderer is still alive.
    numbers([&] { return std::make_unique<CPlumo3D_RenderCtrl>(render.CreateRenderCtrl()); }, "CPlumo3D_RenderCt(%d)");
    numbers([&] { return std::make_unique<CPlumo3D_HWCtrl>(render.CreateHWCtrl()); }, "CPlumo3D_HWCtrl(%d)");
    numbers([&] { return std::make_unique<CPlumo3D_PreviewCtrl>(render.CreatePreviewCtrl()); }, "CPlumo3D_PreviewC(%d)");
    numbers([&] { return std::make_unique<CPlumo3D_CaptureCtrl>(render.CreateCaptureCtrl()); }, "CPlumo3D_CaptureC(%d)");
}
