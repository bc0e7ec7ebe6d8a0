// The caption output object's effects: correction by caption type, the
// translation of in- and out-effects into 2D effects and scene changes,
// the page-curl names, the scene change on the render control, and the 2D
// DVE and zoom matrices.

#include "system/output/OutputCapto.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/tests/FakeLumora3DRender2.h"

using ovrin::plumo::CaptoType;

namespace {

VYR_EVENT_EFFECT Effect(int nKind, int nPattern, int nDuration, int nMode)
{
    VYR_EVENT_EFFECT e{};
    e.Type = nKind;
    e.Pattern = nPattern;
    e.Speed = nDuration;
    e.Dir = nMode;
    return e;
}

TEST(OutputCaptoEffect, CorrectEffectModeByCaptionClass)
{
    // Results for classes 0 (still), 1 (moving), 2 (layer), 3 (recorder).
    const struct { int kind; bool in; int want[4]; } cases[] = {
        {0, true, {1, 1, 1, 1}},   {0, false, {0, 0, 0, 0}},  {1, true, {1, 1, 1, 1}},
        {7, false, {7, 7, 7, 7}},  {8, true, {8, 8, 8, 8}},   {2, true, {2, 2, 2, 1}},
        {5, false, {5, 5, 5, 1}},  {6, true, {6, 1, 1, 1}},   {9, true, {1, 1, 1, 1}},
        {11, false, {1, 1, 1, 1}}, {12, true, {1, 1, 12, 1}}, {13, true, {1, 1, 1, 1}},
        {-1, false, {1, 1, 1, 1}},
    };
    for (const auto& c : cases)
        for (int nClass = 0; nClass < 4; ++nClass) {
            SCOPED_TRACE(std::to_string(c.kind) + (c.in ? " in, class " : " out, class ") + std::to_string(nClass));
            EXPECT_EQ(COutputCapto::CorrectEffectMode(c.kind, c.in, nClass), c.want[nClass]);
        }
}

TEST(OutputCaptoEffect, CorrectEffectInfoByCaptionType)
{
    const struct {
        const char* what;
        CaptoType type;
        VYR_EVENT_EFFECT in, out;
        CaptoType wantType;
        int wantIn, wantOut, wantOutMode;
    } cases[] = {
        {"kind 0 in is a cut, out stays 0", CaptoType::Image, Effect(0, 0, 0, 0), Effect(0, 0, 0, 0), CaptoType::Image,
         1, 0, 0},
        {"layer without a layer effect is a still", CaptoType::Layer, Effect(6, 0, 0, 0), Effect(4, 0, 10, 3),
         CaptoType::Image, 6, 4, 3},
        {"layer keeps its layer effects", CaptoType::Layer, Effect(12, 0, 0, 0), Effect(12, 0, 5, 0), CaptoType::Layer,
         12, 12, 0},
        {"3D out-effect mode 1", CaptoType::Scroll, Effect(8, 12, 10, 3), Effect(8, 12, 10, 4), CaptoType::Scroll, 8, 8,
         1},
        {"no duration: a cut", CaptoType::Zoom, Effect(4, 0, 0, 0), Effect(7, 3, -1, 0), CaptoType::Zoom, 1, 1, 0},
        {"recorder wipes are cuts", CaptoType::Rcd, Effect(5, 2, 10, 0), Effect(6, 0, 0, 0), CaptoType::Rcd, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VYR_EVENT_INFO event{};
        event.InEffect = c.in;
        event.OutEffect = c.out;
        CaptoType type = c.type;
        COutputCapto::CorrectEffectInfo(type, event);
        EXPECT_EQ(type, c.wantType);
        EXPECT_EQ(event.InEffect.Type, c.wantIn);
        EXPECT_EQ(event.OutEffect.Type, c.wantOut);
        EXPECT_EQ(event.OutEffect.Dir, c.wantOutMode);
    }
}

TEST(OutputCaptoEffect, SceneChangeEffects)
{
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}) {
        SCOPED_TRACE(kind);
        const VYR_EVENT_EFFECT e = Effect(kind, 0, 10, 0);
        const bool bScene = kind >= 2 && kind <= 8 && kind != 6;
        EXPECT_EQ(COutputCapto::IsChangeTransitionEffect(&e, true), bScene);
        EXPECT_EQ(COutputCapto::IsChangeTransitionEffect(&e, false), bScene || kind == 1);  // a cut out-effect
    }
    EXPECT_FALSE(COutputCapto::IsChangeTransitionEffect(nullptr, false));
}

TEST(OutputCaptoEffect, PatternFunctions)
{
    const struct { LONG pattern; int dir, dir3, in, out; } cases[] = {
        {2, 3, 3, 0, 0},     {3, 2, 2, 0, 0},      {4, 1, 1, 0, 0},      {5, 4, 12, 0, 0},
        {11, 4, 4, 12, 13},  {26, 4, 11, 14, 15},  {37, 4, 14, 16, 17},  {48, 4, 13, 18, 19},
        {50, 4, 0, 20, 21},  {69, 4, 0, 22, 23},   {71, 4, 4, 7, 8},     {85, 4, 12, 1001, 1002},
        {93, 4, 2, 31, 32},  {105, 4, 12, 0, 0},   {-5, 4, 0, 0, 0},     {-15, 4, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(COutputCapto::ConvertEffect_Direction(c.pattern), c.dir);
        EXPECT_EQ(COutputCapto::Convert3DDve_Direction(c.pattern), c.dir3);
        EXPECT_EQ(COutputCapto::Convert3DDve_Trangition_In(c.pattern), c.in);
        EXPECT_EQ(COutputCapto::Convert3DDve_Trangition_Out(c.pattern), c.out);
    }
}

TEST(OutputCaptoEffect, InEffectBothHalves)
{
    struct Half { int type, dir, delay, frames; };
    const struct {
        const char* what;
        VYR_EVENT_EFFECT e;
        bool forObjects;
        bool ok;
        int order;
        Half in, out;
    } cases[] = {
        {"cut", Effect(1, 0, 9, 0), false, true, 0, {1, 0, 0, 1}, {2, 0, 0, 1}},
        {"kind 2 mode 1", Effect(2, 2, 9, 1), false, true, 0, {3, 3, 0, 9}, {6, 3, 0, 9}},
        {"kind 2 other", Effect(2, 3, 9, 0), false, true, 0, {5, 2, 0, 9}, {4, 2, 0, 9}},
        {"roll", Effect(3, 4, 9, 0), false, true, 0, {5, 1, 0, 9}, {6, 1, 0, 9}},
        {"fade as a scene change", Effect(4, 0, 9, 2), false, true, 0, {7, 0, 0, 9}, {0, 0, 0, 9}},
        {"fade of objects, mode 2", Effect(4, 0, 9, 2), true, true, 0, {7, 0, 0, 9}, {2, 0, 9, 0}},
        {"fade of objects", Effect(4, 0, 9, 1), true, true, 0, {7, 0, 0, 9}, {8, 0, 0, 9}},
        {"wipe", Effect(5, 1, 9, 0), false, true, 0, {3, 4, 0, 9}, {4, 4, 0, 9}},
        {"2D DVE", Effect(7, 6, 9, 0), false, true, 0, {10, 6, 0, 9}, {2, 0, 0, 0}},
        {"3D mode 1", Effect(8, 12, 9, 1), false, true, 0, {12, 3, 0, 9}, {13, 3, 0, 9}},
        {"3D mode 2 overlaps by half", Effect(8, 85, 31, 2), false, true, 0, {1001, 12, 15, 16}, {1002, 12, 0, 15}},
        {"3D mode 3", Effect(8, 21, 9, 3), false, true, 0, {14, 4, 0, 9}, {0, 4, 0, 9}},
        {"3D mode 4 out first", Effect(8, 21, 9, 4), false, true, 1, {1, 0, 0, 0}, {15, 4, 0, 9}},
        {"3D other mode", Effect(8, 21, 9, 7), false, true, 0, {14, 4, 0, 9}, {2, 0, 0, 0}},
        {"3D pattern below 10", Effect(8, 5, 9, 1), false, true, 0, {0, 12, 0, 9}, {0, 12, 0, 9}},
        {"3D pattern above 99", Effect(8, 105, 9, 1), false, true, 0, {0, 12, 0, 9}, {0, 12, 0, 9}},
        {"slide", Effect(6, 0, 9, 0), false, false, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"none", Effect(0, 0, 9, 0), false, false, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int order = -1;
        Half in{-1, -1, -1, -1}, out{-1, -1, -1, -1};
        EXPECT_EQ(COutputCapto::ConvertInEffectInfo(&c.e, order, in.type, in.dir, in.delay, in.frames, out.type, out.dir,
                                                    out.delay, out.frames, c.forObjects),
                  c.ok);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(std::vector<int>({in.type, in.dir, in.delay, in.frames}),
                  std::vector<int>({c.in.type, c.in.dir, c.in.delay, c.in.frames}));
        EXPECT_EQ(std::vector<int>({out.type, out.dir, out.delay, out.frames}),
                  std::vector<int>({c.out.type, c.out.dir, c.out.delay, c.out.frames}));
    }
}

TEST(OutputCaptoEffect, OutEffect)
{
    const struct { VYR_EVENT_EFFECT e; bool ok; int type, dir, frames; } cases[] = {
        {Effect(1, 0, 9, 0), true, 2, 0, 0},    {Effect(2, 2, 9, 0), true, 6, 3, 9},
        {Effect(3, 9, 9, 0), true, 6, 4, 9},    {Effect(4, 3, 9, 0), true, 8, 0, 9},
        {Effect(5, 4, 9, 0), true, 4, 1, 9},    {Effect(7, 11, 9, 0), true, 9, 11, 9},
        {Effect(8, 85, 9, 1), true, 1002, 12, 9}, {Effect(8, 5, 9, 1), true, 0, 12, 9},
        {Effect(0, 0, 9, 0), false, 0, 0, 0},   {Effect(6, 0, 9, 0), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.e.Type) + "/" + std::to_string(c.e.Pattern));
        int type = -1, dir = -1, delay = -1, frames = -1;
        EXPECT_EQ(COutputCapto::ConvertOutEffectInfo(&c.e, type, dir, delay, frames), c.ok);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(delay, 0);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST(OutputCaptoEffect, SlideConversions)
{
    const struct { LONG type; int in, out; int dirs[4]; } cases[] = {
        {0, 1, 2, {0, 0, 0, 0}},   {1, 5, 4, {4, 3, 2, 1}},   {2, 3, 6, {4, 3, 2, 1}},  {3, 5, 6, {4, 3, 2, 1}},
        {4, 3, 4, {4, 3, 2, 1}},   {-1, 0, 4, {4, 3, 2, 1}},  {-2, 0, 6, {4, 3, 2, 1}}, {-3, 0, 6, {4, 3, 2, 1}},
        {-4, 0, 4, {4, 3, 2, 1}},  {10, 7, 0, {0, 0, 0, 0}},  {11, 0, 8, {0, 0, 0, 0}}, {12, 7, 8, {0, 0, 0, 0}},
        {13, 7, 2, {0, 0, 0, 0}},  {14, 7, 8, {0, 0, 0, 0}},  {5, 1, 2, {4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(static_cast<int>(COutputCapto::ConvertSlideTypeIn(c.type)), c.in);
        EXPECT_EQ(static_cast<int>(COutputCapto::ConvertSlideTypeOut(c.type)), c.out);
        for (int d = 0; d < 4; ++d) EXPECT_EQ(static_cast<int>(COutputCapto::ConvertSlideDir(c.type, d)), c.dirs[d]);
    }
    EXPECT_EQ(static_cast<int>(COutputCapto::ConvertSlideDir(1, 7)), 4);
}

TEST(OutputCaptoEffect, PageCurlNames)
{
    const int dirs[] = {1, 2, 3, 4, 11, 12, 13, 14};
    const char16_t* ins[] = {u"DN_IN", u"UP_IN", u"R_IN", u"L_IN", u"UR_IN", u"UL_IN", u"DR_IN", u"DL_IN"};
    const char16_t* outs[] = {u"DN_OUT", u"UP_OUT", u"R_OUT", u"L_OUT", u"UR_OUT", u"UL_OUT", u"DR_OUT", u"DL_OUT"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Dir(1001, dirs[i])), ins[i]);
        EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Dir(1002, dirs[i])), outs[i]);
    }
    EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Type(1001)), u"LUMORA_TR_PAGECURL");
    EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Type(1002)), u"LUMORA_TR_PAGECURL");
    EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Type(11)), u"");
    EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Dir(1001, 0)), u"");
    EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Dir(11, 12)), u"");
    // Pattern 85 of a 3D transition: the page curl from the upper left.
    const VYR_EVENT_EFFECT e = Effect(8, 85, 10, 1);
    int order, it, id, idl, ifr, ot, od, odl, ofr;
    ASSERT_TRUE(COutputCapto::ConvertInEffectInfo(&e, order, it, id, idl, ifr, ot, od, odl, ofr, false));
    EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Dir(it, id)), u"UL_IN");
    EXPECT_EQ(std::u16string(COutputCapto::ConvertTrangition_Plugin_Dir(ot, od)), u"UL_OUT");
}

// One matrix as (sx, sy, sz, tx, ty, tz), with every other element checked
// to be the identity's.
std::vector<float> Parts(const float* m)
{
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11}) EXPECT_EQ(m[i], 0.0f) << i;
    EXPECT_EQ(m[15], 1.0f);
    return {m[0], m[5], m[10], m[12], m[13], m[14]};
}

TEST(OutputCaptoEffect, DveMatricesGrowToTheFullFrame)
{
    EXPECT_EQ(COutputCapto::Calc2DDveMatrix(0, 0), nullptr);
    EXPECT_EQ(COutputCapto::Calc2DDveMatrix(3, -2), nullptr);
    const std::vector<float> full = {1, 1, 0, 0, 0, 0};
    // One step is the full frame, whatever the pattern.
    for (int pattern : {0, 5, 14, 99}) EXPECT_EQ(Parts(COutputCapto::Calc2DDveMatrix(pattern, 1).get()), full);

    const struct { int pattern; std::vector<float> first, middle; } cases[] = {
        {0, {0, 0, 0, 0, 0, 0}, {0.5f, 0.5f, 0, 0, 0, 0}},                 // from the centre point
        {1, {0, 0, 0, -960, 0, 0}, {0.5f, 0.5f, 0, -480, 0, 0}},           // left middle
        {7, {0, 0, 0, 960, 540, 0}, {0.5f, 0.5f, 0, 480, 270, 0}},         // top-right corner, y upwards
        {10, {1, 0, 0, 0, 0, 0}, {1, 0.5f, 0, 0, 0, 0}},                   // horizontal centre line
        {14, {1, 0, 0, 0, -540, 0}, {1, 0.5f, 0, 0, -270, 0}},             // bottom edge
        {15, full, full},                                                  // no pattern: the full frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto m = COutputCapto::Calc2DDveMatrix(c.pattern, 3);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Parts(&m[0]), c.first);
        EXPECT_EQ(Parts(&m[16]), c.middle);
        EXPECT_EQ(Parts(&m[32]), full);
    }
}

VYR_ZOOM_INFO Zoom(int n, std::array<int32_t, 4> z, std::array<int32_t, 4> f)
{
    VYR_ZOOM_INFO r{};
    r.ZoomSpeed = n;
    r.ZoomStopX = z[0], r.ZoomStopY = z[1], r.ZoomStopW = z[2], r.ZoomStopH = z[3];
    r.ZoomStartX = f[0], r.ZoomStartY = f[1], r.ZoomStartW = f[2], r.ZoomStartH = f[3];
    return r;
}

TEST(OutputCaptoEffect, ZoomMatricesMoveIntoTheZoomRectangle)
{
    // Into the top-left quarter of an HD frame in two steps: half way the
    // frame rectangle shows 0..1440 x 0..810, then the quarter fills it.
    const VYR_ZOOM_INFO quarter = Zoom(2, {0, 0, 960, 540}, {0, 0, 1920, 1080});
    auto m = COutputCapto::CalcZoomMatrix(&quarter, 1920);
    ASSERT_NE(m, nullptr);
    const float s = 1920.0f / 1440.0f;
    EXPECT_EQ(Parts(&m[0]), (std::vector<float>{s, 1080.0f / 810.0f, 0, 240 * s, -135 * (1080.0f / 810.0f), 0}));
    EXPECT_EQ(Parts(&m[16]), (std::vector<float>{2, 2, 0, 960, -540, 0}));
    // On a 1280-wide output the same record works in 1920 units.
    const VYR_ZOOM_INFO small = Zoom(1, {0, 0, 640, 360}, {0, 0, 1280, 720});
    EXPECT_EQ(Parts(COutputCapto::CalcZoomMatrix(&small, 1280).get()), (std::vector<float>{2, 2, 0, 960, -540, 0}));

    // An SD caption on HD: the frame rectangle is converted to (240, 0,
    // 1440, 1080); a zoom rectangle equal to it moves nothing.
    auto capto = std::make_unique<COutputCapto>();
    capto->m_event.SizeCode = 0;
    VYR_ZOOM_INFO sd = Zoom(3, {0, 0, 720, 486}, {0, 0, 720, 486});
    ASSERT_EQ(capto->AdaptZoomInfo(&sd), 0);
    ASSERT_EQ(sd.ZoomStartX, 240);
    m = COutputCapto::CalcZoomMatrix(&sd, 1920);
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Parts(&m[size_t(i) * 16]), (std::vector<float>{1, 1, 0, 0, 0, 0})) << i;

    const VYR_ZOOM_INFO none = Zoom(0, {0, 0, 10, 10}, {0, 0, 10, 10});
    EXPECT_EQ(COutputCapto::CalcZoomMatrix(&none, 1920), nullptr);
    const VYR_ZOOM_INFO flat = Zoom(2, {0, 0, 0, 10}, {0, 0, 10, 10});
    EXPECT_EQ(COutputCapto::CalcZoomMatrix(&flat, 1920), nullptr);
}

struct CRenderFixture {
    CRenderFixture()
        : renderCtrl(render.CreateRenderCtrl()), scene(render.CreateSceneCtrl())
    {
        capto.m_pRenderCtrl = &renderCtrl;
        render.ClearJournal();
    }
    std::vector<std::string> Calls() const { return render.Journal("renderctrl0."); }

    render2test::CFakeRender2 render;
    ovrin::plumo::CPlumo3D_RenderCtrl renderCtrl;
    ovrin::plumo::CPlumo3D_SceneCtrl scene;
    COutputCapto capto;
};

TEST(OutputCaptoEffect, StartSceneChangeOnTheRenderControl)
{
    const std::string R = "renderctrl0.";
    const struct { const char* what; int type, dir, delay, frames; std::vector<std::string> calls; } cases[] = {
        {"plain", 5, 3, 2, 10,
         {"ResetSceneChange(scene0)", "SetSceneChangeEffect_Type(scene0,5)", "SetSceneChangeEffect_Direction(scene0,3)",
          "SetSceneChangeDelay(scene0,2)", "SetSceneChangeFrame(scene0,10)", "StartSceneChange(scene0)"}},
        {"DVE in without frames: a cut", 9, 4, 0, 0,
         {"ResetSceneChange(scene0)", "SetSceneChangeEffect_Type(scene0,1)", "SetSceneChangeEffect_Direction(scene0,0)",
          "SetSceneChangeDelay(scene0,0)", "SetSceneChangeFrame(scene0,0)", "StartSceneChange(scene0)"}},
        {"DVE out without frames: none", 10, 4, 1, 0,
         {"ResetSceneChange(scene0)", "SetSceneChangeEffect_Type(scene0,0)", "SetSceneChangeEffect_Direction(scene0,0)",
          "SetSceneChangeDelay(scene0,1)", "SetSceneChangeFrame(scene0,0)", "StartSceneChange(scene0)"}},
        {"page curl", 1002, 12, 0, 8,
         {"ResetSceneChange(scene0)", "SetSceneChangeEffect_Type(scene0,11)",
          "SetSceneChangePlugin(scene0,LUMORA_TR_PAGECURL,UL_OUT)", "SetSceneChangeDelay(scene0,0)",
          "SetSceneChangeFrame(scene0,8)", "StartSceneChange(scene0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRenderFixture f;
        f.capto.StartSceneChange(&f.scene, c.type, c.dir, c.delay, c.frames);
        std::vector<std::string> want;
        for (const auto& s : c.calls) want.push_back(R + s);
        EXPECT_EQ(f.Calls(), want);
    }
    // A DVE with frames hands its matrices over before its type.
    CRenderFixture f;
    f.capto.StartSceneChange(&f.scene, 9, 4, 0, 5);
    const auto calls = f.Calls();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[1].rfind(R + "Set3DDVEMatriArray(scene0,", 0), 0u);
    EXPECT_EQ(calls[1].substr(calls[1].size() - 3), ",5)");
    EXPECT_EQ(calls[2], R + "SetSceneChangeEffect_Type(scene0,9)");
    EXPECT_EQ(calls[3], R + "SetSceneChangeEffect_Direction(scene0,4)");
    // Without a render control nothing is called.
    COutputCapto alone;
    alone.StartSceneChange(&f.scene, 5, 1, 0, 3);
}

} // namespace
