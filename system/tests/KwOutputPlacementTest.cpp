/*
 * Checks where and how the output object places pictures in a 3D scene: layer, effect type, speed,
 * delay, box, matrices and texture pages. Most tests drive the output against a scene that records
 * each setter call and copies the pages, then compare the record with worked numbers. A few run it
 * over the software renderer instead and compare the composed frame byte for byte with a
 * reference. Replaceable allocators count, refuse or dirty the page memory, so that clean-up and
 * padding show up. The helpers lean on declaration order: the allocator hook goes in before the
 * output is made, and a borrowed picture is declared before the scene that uses it.
 */
#include "system/output/KwOutputInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/output/OutputTextureMemory.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using outputtest::CChannelRender;
using outputtest::CLogLines;
using outputtest::CTestOutput;

constexpr int W = 1920, H = 1080;

// What a placement left in the scene, object by object.
class CPlacedScene : public CLumora3DRecorder {
public:
    // The defaults double as a "not called" mark: nGroup or nMode still at -1 means that the
    // matching setter did not run for this object, and nLayer at -1 means that its parent was none
    // of the scene's layers.
    struct Placed {
        int nLayer = -1;
        std::vector<int> types;
        int nDir = -1, nDelay = 0, nGroup = -1;
        float fSpeed = 0;
        float box[4] = {};
        std::vector<float> matrices;
        VYR3D_TEXTURE_HEADER header{};
        int nMode = -1;
        std::vector<std::vector<uint32_t>> pages;
    };
    std::map<int, Placed> placed;
    std::vector<int> order;

    CPlacedScene() { MakeNewScene(); }
    // The recorder frees the page table of a mode-2 texture; the pages in
    // it are the scene's too.
    ~CPlacedScene() override
    {
        // Runs before the base destructor, while the page tables can still be read. With nDataKind
        // 0 the data is one block and has no table to walk, so those textures are passed over
        // here.
        for (auto& t : textures)
            if (t.nMode == MemReleaseMode_Free && t.header.nDataKind != 0)
                for (int i = 0; i < t.header.nCount; ++i) Lumora3DCommonFree(static_cast<void* const*>(t.pData)[i]);
    }
    int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) override
    {
        // The base call comes first because it makes the id under which the rest is filed. The
        // layer number is then found backwards, by looking for the layer whose object id is the
        // parent.
        const int nId = CLumora3DRecorder::AddObject(nParent, pszType, pszName);
        for (const auto& [n, id] : layers)
            if (id == nParent) placed[nId].nLayer = n;
        // Creation order is kept because the map sorts by id; Last() and the indexed checks depend
        // on it.
        order.push_back(nId);
        return nId;
    }
    int Set2DEffectInfo(int nId, VYR3D_2DEffect_Type t, VYR3D_2DEffect_Direction d, VYR3D_2DEffect_Take k) override
    {
        placed[nId].types.push_back(int(t));
        placed[nId].nDir = int(d);
        return CLumora3DRecorder::Set2DEffectInfo(nId, t, d, k);
    }
    // The comma stores the value and then returns 1 as success. This setter and the two below do
    // not forward to the base, so the record is the sole trace of the call.
    int Set2DEffectSpeed(int nId, float f, VYR3D_2DEffect_Take) override { return placed[nId].fSpeed = f, 1; }
    int Set2DEffectFirstDelay(int nId, int n, VYR3D_2DEffect_Take) override { return placed[nId].nDelay = n, 1; }
    int SetGoTakeNoMode(int nId, int n, VYR3D_2DEffect_Take) override { return placed[nId].nGroup = n, 1; }
    int Set2DEffectBoundingBox(int nId, float l, float b, float r, float t) override
    {
        Placed& p = placed[nId];
        p.box[0] = l, p.box[1] = b, p.box[2] = r, p.box[3] = t;
        return 1;
    }
    int Set2DEffect_3DDVEMatriArray(int nId, float* pm, int n, VYR3D_2DEffect_Take) override
    {
        // Each matrix is 16 floats, so n of them take 16 * n. They are copied, which keeps the
        // check independent of how long the caller's array lives.
        placed[nId].matrices.assign(pm, pm + 16 * n);
        return 1;
    }
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        Placed& o = placed[nId];
        o.header = *h;
        o.nMode = int(m);
        const size_t n = size_t(h->nWidth) * size_t(h->nHeight);
        // Kind 0 holds its pages back to back, page i starting n * i pixels in; other kinds hold a
        // table of page pointers. A null p records the header and mode but no pages. The copy is
        // made before the base gets the data, so the tests can read pages whatever the release
        // mode does with the originals.
        for (int i = 0; p && i < h->nCount; ++i) {
            const auto* q = h->nDataKind == 0 ? static_cast<const uint32_t*>(p) + n * size_t(i)
                                              : static_cast<const uint32_t* const*>(p)[i];
            o.pages.emplace_back(q, q + n);
        }
        return CLumora3DRecorder::SetTexture(nId, h, p, m);
    }
};

// An output of 1920 x 1080 whose scene object is a CPlacedScene.
struct CPlacing {
    // Members are built in this order and destroyed in reverse, so the levels, the renderer and
    // the scene exist before the output and outlast it. The destructor body releases the output's
    // objects while all of them are still alive.
    int nLevel = 3, nFlush = 0;
    CChannelRender render;
    CPlacedScene scene;
    CTestOutput out{nLevel, nFlush};
    CPlacing()
    {
        out.OpenWith(1, 0, &render, nullptr);
        out.UseScene(&scene);
    }
    ~CPlacing() { out.ReleaseObjects(); }
    // Needs at least one placed object, since back() on an empty vector is undefined; tests that
    // expect a refusal check that order is empty instead.
    const CPlacedScene::Placed& Last() { return scene.placed[scene.order.back()]; }
};

// An output over the software renderer, building stored scene 14.
struct CSoftOutput {
    int nLevel = 0, nFlush = 0;
    CKwSoftRender render;
    CTestOutput out{nLevel, nFlush};
    CSoftOutput()
    {
        out.OpenWith(1, 0, &render, nullptr);
        out.SelectOrMakeScene(14);
    }
    ~CSoftOutput() { out.ReleaseObjects(); }
    // The built scene on show, read back whole.
    CKWFrameBuffer Frame()
    {
        // The switch has to precede the capture, because the placements went into a scene that is
        // not yet on show.
        render.Switch3DScene(1);
        CKWFrameBuffer fb(W, H, 1);
        EXPECT_EQ(out.CaptureRender(&fb, -1), 1);
        return fb;
    }
};

// Counts the blocks of texture pages in use; fails every allocation after
// nFailAfter more when that is not negative.
struct CCountingAllocator {
    static inline std::atomic<int> nLive{0};
    static inline std::atomic<int> nFailAfter{-1};
    static void* Alloc(size_t n)
    {
        // With nFailAfter at 2, two calls pass and count it down to 0. The third takes it to -1,
        // which would mean "no limit", so it is set back to 0 and the calls after it are refused
        // as well.
        if (nFailAfter >= 0 && nFailAfter-- == 0) {
            nFailAfter = 0;
            return nullptr;
        }
        ++nLive;
        return Lumora3DCommonMalloc(n);
    }
    static void Free(void* p)
    {
        --nLive;
        Lumora3DCommonFree(p);
    }
    // The hooks are plain function pointers, so the counters have to be static, and each new
    // instance starts them afresh. The recording scene frees its pages directly and not through
    // Free, so nLive tells something about clean-up just where nothing was handed to the scene.
    CCountingAllocator(int nFail = -1)
    {
        nLive = 0;
        nFailAfter = nFail;
        KwSetOutputTextureAllocator(&Alloc, &Free);
    }
    ~CCountingAllocator() { KwSetOutputTextureAllocator(nullptr, nullptr); }
};

// Blocks that come back full of an old picture, so that a page must clear
// what it does not copy.
struct CDirtyAllocator {
    static void* Alloc(size_t n)
    {
        void* p = Lumora3DCommonMalloc(n);
        // Any non-zero filler would do: a pixel that the page code forgets to clear then reads
        // 0xA5A5A5A5 where the test expects 0.
        if (p) std::memset(p, 0xA5, n);
        return p;
    }
    CDirtyAllocator() { KwSetOutputTextureAllocator(&Alloc, &Lumora3DCommonFree); }
    ~CDirtyAllocator() { KwSetOutputTextureAllocator(nullptr, nullptr); }
};

// Makes a picture whose pixels tell their place and seed: x = 2, y = 1, seed 5 gives 14 + 131 + 5
// = 150, so 0xFF000096. Alpha is full everywhere, so a 0 in a page can't have come from a pattern.
// Values do repeat at some offsets, since 131 columns add as much as 7 rows (917); pick probe
// points with that in mind.
CKWFrameBuffer Pattern(int w, int h, uint32_t nSeed = 0)
{
    CKWFrameBuffer fb(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fb.GetBufferDWord()[size_t(y) * w + x] = 0xFF000000u | ((uint32_t(x) * 7 + uint32_t(y) * 131 + nSeed) & 0xFFFFFF);
    return fb;
}

// A matrix applied to a point of the centred system (y upwards).
void Apply(const float* m, float x, float y, float& ox, float& oy)
{
    // Elements 12 and 13 carry the translation; z is taken as 0 and w as 1, so the other elements
    // play no part.
    ox = m[0] * x + m[4] * y + m[12];
    oy = m[1] * x + m[5] * y + m[13];
}

TEST(KwOutputPlacement, EffectCodesVolumesAndRects)
{
    // The in flag matters as well as the code: 15 gives type 12 with it and 13 without. Codes such
    // as -15 and 100 are expected to fall back to 0.
    const struct { int code, in, type; } types[] = {
        {15, 1, 12}, {15, 0, 13}, {85, 1, 0}, {5, 1, 0}, {94, 0, 32}, {71, 1, 7}, {-15, 1, 0}, {100, 1, 0},
    };
    for (const auto& c : types) EXPECT_EQ(CKwOutputInterface::GetEffectType(c.code, c.in), c.type) << c.code;
    const struct { int code, dir; } dirs[] = {{24, 1}, {25, 0}, {-3, 0}, {11, 4}, {12, 3}, {13, 2}};
    for (const auto& c : dirs) EXPECT_EQ(CKwOutputInterface::GetEffectDirection(c.code), c.dir) << c.code;
    // The gain is held at 8.0 for 200. A value of 0x10000 + 60 gives just 2.0, so the number is
    // not read whole, or it would be at least as loud as 200.
    const struct { int v; double gain; } gains[] = {{-200, 0.1}, {200, 8.0}, {0, 1.0}, {0x10000 + 60, 2.0}};
    for (const auto& c : gains) EXPECT_NEAR(CKwOutputInterface::VolumeToGain(c.v), c.gain, 0.01) << c.v;

    CKWFrameBuffer fb = Pattern(8, 4);
    const CKWFrameBuffer before = fb;
    // Both calls describe an empty area: the first starts at x = 8, just past the last column, and
    // the second has width 0. Neither may touch a pixel.
    CKwOutputInterface::ClearFrameRect(&fb, 8, 0, 4, 4);
    CKwOutputInterface::ClearFrameRect(&fb, 0, 0, 0, 4);
    EXPECT_EQ(std::memcmp(fb.GetBufferByte(), before.GetBufferByte(), 8 * 4 * 4), 0);
    CKwOutputInterface::ClearFrameRect(&fb, 6, 3, 10, 10);   // clipped to the last two pixels
    // Row 3 of an 8-pixel-wide picture starts at index 24, so columns 6 and 7 are 30 and 31.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(fb.GetBufferDWord()[i] == 0, i == 30 || i == 31) << i;
}

TEST(KwOutputPlacement, DveMatricesRunFromTheAnchorToTheFullFrame)
{
    // The output makes two matrices per count, and a count of 0 still gives two. The last four
    // numbers are the x and y scale and the translation of the first matrix, in centred
    // coordinates with y upwards, so the bottom-right corner is (960, -540).
    struct { int nAnchor, nCount; size_t nMatrices; float sx0, sy0, tx0, ty0; } cases[] = {
        {5, 0, 2, 0, 0, W / 2.0f, -H / 2.0f},   // the bottom-right corner
        {9, 3, 6, 0, 1, 0, 0},                 // the vertical centre line
        {42, 1, 2, 1, 1, 0, 0},                // an unknown anchor starts full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nAnchor);
        // Borrowed: the picture outlives the scene.
        CKWFrameBuffer pic = Pattern(W, H);
        CPlacing f;
        f.out.Set3DDveImage(&pic, 1, c.nAnchor, c.nCount, 0);
        const auto& p = f.Last();
        EXPECT_EQ(p.nLayer, 6);
        EXPECT_EQ(p.types, (std::vector<int>{9}));
        EXPECT_EQ(p.nMode, 1);
        ASSERT_EQ(p.matrices.size(), c.nMatrices * 16);
        const float* m0 = p.matrices.data();
        EXPECT_FLOAT_EQ(m0[0], c.sx0);
        EXPECT_FLOAT_EQ(m0[5], c.sy0);
        EXPECT_FLOAT_EQ(m0[12], c.tx0);
        EXPECT_FLOAT_EQ(m0[13], c.ty0);
        EXPECT_EQ(m0[10], 0.0f);
        // The last matrix must leave x and y unchanged, so that the movement ends on the full
        // frame whatever the anchor was.
        const float* mn = &p.matrices[p.matrices.size() - 16];
        EXPECT_FLOAT_EQ(mn[0], 1);
        EXPECT_FLOAT_EQ(mn[5], 1);
        EXPECT_FLOAT_EQ(mn[12], 0);
        EXPECT_FLOAT_EQ(mn[13], 0);
        // Equal steps in between: t = i / (2n - 1).
        if (c.nMatrices == 6) {
            // Index 32 is the x scale of the third matrix, so i = 2 and the divisor is 2 * 3 - 1 =
            // 5.
            EXPECT_FLOAT_EQ(p.matrices[16 * 2], 2.0f / 5.0f);
        }
        EXPECT_FLOAT_EQ(p.box[0], -960); EXPECT_FLOAT_EQ(p.box[3], 540);
    }
}

TEST(KwOutputPlacement, EffectStepsTypesDelaysAndTakeGroups)
{
    // kind, dir, length, pixel flag, delay, take break.
    auto step = [](int kind, int dir, int len, int flag, int delay, int brk) {
        // Each step cuts 200 x 100 pixels and shows them at (100, 50); (10, 20) is the place in
        // the first source. Fields not set here stay 0.
        VYR_SLIDE_INFO s{};
        s.SlideMode = kind, s.Dir = dir, s.SpeedDelay = len, s.SpeedMode = flag, s.StartDelay = delay;
        s.DstX = 100, s.DstY = 50, s.SrcWidth = 200, s.SrcHeight = 100, s.SrcX = 10, s.SrcY = 20;
        s.ExternalCtrl = brk;
        return s;
    };
    VYR_SLIDE_INFO steps[] = {
        step(12, 1, 0, 0, 3, 0),    // length 0: cuts, whatever the kind
        step(1, 1, 20, 0, 3, 1),    // a take break: the step itself stays in group 0
        step(12, 2, 20, 0, 3, 0),   // half the length, a quarter more delay first
        step(13, 3, 20, 0, 3, 0),   // a quarter more delay second
        step(2, 2, 5, 1, 0, 0),     // 5 pixels a frame over 100 rows: 20 frames
    };
    CPlacing f;
    CKWFrameBuffer first = Pattern(W, H, 1), second = Pattern(W, H, 2);
    EXPECT_EQ(f.out.SetEffectImages(steps, 5, &first, &second, 0), 1);
    struct Want { int layer, type, dir, delay, group; float speed; };
    // Two rows per step: the first source's cut in layer 4, then the second's in layer 5. Speed is
    // 960 / length, so 20 frames give 48 and a halved length of 10 gives 96, while length 0 gives
    // 1920. Delays are doubled: 3 becomes 6, kind 12 waits 2 * (3 + 5) = 16 on its first cut and
    // kind 13 waits 2 * (3 + 10) = 26 on its second. Group -1 means that no group was set; the
    // steps after the take break get 1.
    const Want want[] = {
        {4, 1, 0, 6, -1, 1920}, {5, 2, 0, 6, -1, 1920},
        {4, 5, 3, 6, -1, 48},   {5, 4, 3, 6, -1, 48},
        {4, 7, 0, 2 * (3 + 5), 1, 96}, {5, 8, 0, 6, 1, 96},
        {4, 7, 0, 6, 1, 48},    {5, 2, 0, 2 * (3 + 10), 1, 48},
        {4, 3, 2, 0, 1, 48},    {5, 6, 2, 0, 1, 48},
    };
    ASSERT_EQ(f.scene.order.size(), 11u);   // ten cuts and the rest
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto& p = f.scene.placed[f.scene.order[i]];
        EXPECT_EQ(p.nLayer, want[i].layer);
        EXPECT_EQ(p.types, (std::vector<int>{want[i].type}));
        EXPECT_EQ(p.nDir, want[i].dir);
        EXPECT_EQ(p.nDelay, want[i].delay);
        EXPECT_EQ(p.nGroup, want[i].group);
        EXPECT_FLOAT_EQ(p.fSpeed, want[i].speed);
        // Placed at (100, 50) with the step's size.
        EXPECT_FLOAT_EQ(p.box[0], 100 - 960.0f); EXPECT_FLOAT_EQ(p.box[1], 540 - 50 - 100.0f);
    }
    // The first cut comes from (10, 20) of the first source, the second
    // from (100, 50) of the second.
    const auto& c1 = f.scene.placed[f.scene.order[0]].pages.at(0);
    const auto& c2 = f.scene.placed[f.scene.order[1]].pages.at(0);
    EXPECT_EQ(c1[0], first.GetBufferDWord()[20 * W + 10]);
    // A cut is 200 pixels wide, so index 201 is column 1 of row 1, taken from (101, 51) of the
    // second source.
    EXPECT_EQ(c2[201], second.GetBufferDWord()[51 * W + 101]);
    // The rest of the second source in layer 6, cleared under the cuts.
    const auto& rest = f.scene.placed[f.scene.order[10]];
    EXPECT_EQ(rest.nLayer, 6);
    EXPECT_EQ(rest.types, (std::vector<int>{30}));
    // Column 150 of row 60 lies inside the cut area, columns 100 to 299 and rows 50 to 149, and so
    // is cleared. Row 40 is above that area and keeps its pixel.
    EXPECT_EQ(rest.pages.at(0)[60 * W + 150], 0u);
    EXPECT_EQ(rest.pages.at(0)[40 * W + 150], second.GetBufferDWord()[40 * W + 150]);
    EXPECT_EQ(CKwOutputInterface::HasItemKind10To14(steps, 5), 1);
    // Looks at the second step alone, whose kind is 1; the call before it finds the 12s and the
    // 13.
    EXPECT_EQ(CKwOutputInterface::HasItemKind10To14(steps + 1, 1), 0);
}

TEST(KwOutputPlacement, EffectImagesComposeThroughTheRenderer)
{
    CSoftOutput soft;
    CKWFrameBuffer first = Pattern(W, H, 5), second = Pattern(W, H, 9);
    VYR_SLIDE_INFO steps[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Length 0: the first source's cut is in at once.
        steps[i].SlideMode = 3, steps[i].SrcWidth = 300, steps[i].SrcHeight = 120;
        // The targets are (200, 100) and (900, 600), so the two cuts do not overlap and the order
        // in which they are drawn can't change the result.
        steps[i].DstX = 200 + 700 * i, steps[i].DstY = 100 + 500 * i;
        steps[i].SrcX = 40 * i, steps[i].SrcY = 900;
    }
    EXPECT_EQ(soft.out.SetEffectImages(steps, 2, &first, &second, 0), 1);
    // The reference is built without the renderer: the second picture with both cuts of the first
    // laid over it, as the finished effect must look.
    CKWFrameBuffer ref = second;
    for (const auto& s : steps) ref.FbCopy(&first, s.SrcX, s.SrcY, s.SrcWidth, s.SrcHeight, s.DstX, s.DstY, 1);
    EXPECT_EQ(std::memcmp(soft.Frame().GetBufferByte(), ref.GetBufferByte(), size_t(W) * H * 4), 0);
}

// Gives each test its own folder of numbered pictures on disk, and an item that asks for them by a
// number pattern.
class CAnimeFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The percent signs in the folder name are a trap: using the whole path as a format string
        // would treat %s and %n as conversions. The process id keeps test runs going on at the
        // same time apart.
        m_dir = std::filesystem::temp_directory_path() / ("kwanime" + std::to_string(getpid())) / "a%s%n";
        std::filesystem::create_directories(m_dir);
    }
    // Removes the parent, since SetUp made two levels of folder.
    void TearDown() override { std::filesystem::remove_all(m_dir.parent_path()); }
    void Frame(int n, int w, int h)
    {
        // The frame number is the seed, so a page's pixels tell which file it was read from. A
        // failed ASSERT below leaves this helper but not the test that called it.
        CKWFrameBuffer fb = Pattern(w, h, uint32_t(n));
        char sz[32];
        std::snprintf(sz, sizeof sz, "f%03d.tga", n);
        ASSERT_EQ(CKWTargaImage().SaveImage(kw::Utf8ToUtf16((m_dir / sz).string()).c_str(), &fb, 0), 0);
    }
    VYR_ANIME_INFO_W Item(int nFirst, int nCount)
    {
        VYR_ANIME_INFO_W item{};
        const std::u16string s = kw::Utf8ToUtf16((m_dir / "f%03d.tga").string());
        // No terminator is copied; the zeroed item supplies it, so the path must be shorter than
        // FilePath.
        std::copy(s.begin(), s.end(), item.FilePath);
        item.StartNo = nFirst, item.SceneCnt = nCount;
        item.AnimeWidth = 8, item.AnimeHeight = 6, item.AnimeX = 10, item.AnimeY = 20;
        item.LoopCnt = 4, item.AnimeWait = 2, item.StartWait = 5;
        return item;
    }
    // The sequence refused with the one line given, nothing placed and
    // every block given back; nFailAfter as the counting allocator takes it.
    void ExpectRefused(int nFirst, int nCount, int nFailAfter, const std::string& strLine)
    {
        CCountingAllocator alloc(nFailAfter);
        CPlacing f;
        CLogLines lines;
        VYR_ANIME_INFO_W item = Item(nFirst, nCount);
        EXPECT_EQ(f.out.Add3DAnimeOne(&item, 1), 0);
        EXPECT_EQ(CCountingAllocator::nLive, 0);
        EXPECT_TRUE(f.scene.order.empty());
        // The whole list is compared, so a second error line fails the test just as a missing one
        // does.
        EXPECT_EQ(lines.Of("CKwOIf"), (std::vector<std::string>{strLine}));
    }
    std::filesystem::path m_dir;
};

TEST_F(CAnimeFrames, NumberedFramesBecomePages)
{
    for (int n = 7; n < 10; ++n) Frame(n, 8, 6);
    // The hold is AnimeWait + 1, so 2 becomes 3, and the delay is StartWait, 5. With unit 0 both
    // double, to 6 and 10. The layer depends on both Resized and ReadMode: kind 2 goes to layer 7,
    // but to layer 2 when Resized is set.
    const struct { int unit, conv, kind, layer, hold, delay; } cases[] = {
        {1, 0, 0, 3, 3, 5}, {0, 0, 2, 7, 6, 10}, {1, 1, 2, 2, 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit * 100 + c.conv * 10 + c.kind);
        CPlacing f;
        VYR_ANIME_INFO_W item = Item(7, 3);
        item.Resized = c.conv, item.ReadMode = c.kind;
        const int nId = f.out.Add3DAnimeOne(&item, c.unit);
        ASSERT_NE(nId, 0);
        const auto& p = f.scene.placed[nId];
        EXPECT_EQ(p.nLayer, c.layer);
        EXPECT_EQ(p.types, (std::vector<int>{30, 512}));
        EXPECT_EQ(p.nMode, 2);
        EXPECT_EQ(p.header.nCount, 3);
        EXPECT_EQ(p.header.nDataKind, 3);
        EXPECT_EQ(p.header.nLoopCount, 4);   // field 12
        EXPECT_EQ(p.header.nStep, c.hold);   // field 13
        EXPECT_EQ(p.nDelay, c.delay);
        ASSERT_EQ(p.pages.size(), 3u);
        // The folder "a%s%n" stayed text; only the number was expanded.
        const CKWFrameBuffer want = Pattern(8, 6, 8);
        // The sequence starts at number 7, so page 1 must hold frame 8, which has seed 8.
        EXPECT_EQ(std::memcmp(p.pages[1].data(), want.GetBufferByte(), 8 * 6 * 4), 0);
        EXPECT_FLOAT_EQ(p.box[0], 10 - 960.0f); EXPECT_FLOAT_EQ(p.box[1], 540 - 20 - 6.0f);
    }
}

TEST_F(CAnimeFrames, MissingFrameFreesEverythingAndSmallerFramesArePadded)
{
    Frame(1, 8, 6);
    Frame(2, 4, 3);
    // Frames 1 and 2 exist and load before the third fails, so there are pages to give back by
    // then.
    ExpectRefused(1, 3, -1, "1|  LoadImage(" + (m_dir / "f003.tga").string() + ") Error !!");
    // Must come after ExpectRefused, because the counting allocator in there resets the hooks when
    // it goes out of scope and would take this one out.
    CDirtyAllocator dirty;
    CPlacing f;
    VYR_ANIME_INFO_W item = Item(1, 2);
    const int nId = f.out.Add3DAnimeOne(&item, 1);
    ASSERT_NE(nId, 0);
    const auto& page = f.scene.placed[nId].pages.at(1);
    const CKWFrameBuffer small = Pattern(4, 3, 2);
    // The 4 x 3 picture sits unscaled in the top-left corner of the 8 x 6 page; the rest has to be
    // 0 in spite of the dirty block.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(page[size_t(y) * 8 + x], x < 4 && y < 3 ? small.GetBufferDWord()[y * 4 + x] : 0u) << x << "," << y;
}

// Frame-sized frames load on two threads, eight at a time after the first:
// the pages come out in frame order, and a failure anywhere in a batch
// gives the one line and the clean-up that loading frame by frame gives.
TEST_F(CAnimeFrames, FrameSizedFramesLoadTogetherAndReportTheFirstFailureInOrder)
{
    constexpr int kW = 1920, kH = 1080;
    for (int n = 0; n < 9; ++n) Frame(n, kW, kH);
    {
        CCountingAllocator alloc;
        CPlacing f;
        VYR_ANIME_INFO_W item = Item(0, 9);
        const int nId = f.out.Add3DAnimeOne(&item, 1);
        ASSERT_NE(nId, 0);
        const auto& pages = f.scene.placed[nId].pages;
        ASSERT_EQ(pages.size(), 9u);
        // Samples the frame loaded on its own, the start, middle and end of the batch of eight;
        // pages swapped between the threads would show another seed.
        for (int n : {0, 1, 5, 8}) {
            const CKWFrameBuffer want = Pattern(kW, kH, uint32_t(n));
            EXPECT_EQ(std::memcmp(pages[size_t(n)].data(), want.GetBufferByte(), size_t(kW) * kH * 4), 0) << n;
        }
    }
    // A page refused in the batch.
    ExpectRefused(0, 9, 4, "1|  Add3DAnimeOne Alloc Error !!");
    // One missing in each half of the batch: the later half may finish first.
    std::filesystem::remove(m_dir / "f003.tga");
    // Frame 6 may be found missing before frame 3, yet the line expected below names frame 3, the
    // first in sequence order.
    std::filesystem::remove(m_dir / "f006.tga");
    ExpectRefused(0, 9, -1, "1|  LoadImage(" + (m_dir / "f003.tga").string() + ") Error !!");
}

TEST(KwOutputPlacement, ZoomRectanglesAreCompletedAndTheLastMatrixFillsTheSecond)
{
    CKWFrameBuffer pic = Pattern(W, H);
    CPlacing f;
    VYR_ZOOM_INFO_W zoom{};
    zoom.ZoomSpeed = 4, zoom.ZoomDelay = 3;
    zoom.ZoomStopX = 480, zoom.ZoomStopY = 270, zoom.ZoomStopW = 0, zoom.ZoomStopH = 540;
    // A size of 0 or less is filled up to the frame's edge: the stop width becomes 1920 - 480 =
    // 1440 and the start size 1920 x 1080. The results are written back into the caller's struct,
    // where the checks below read them.
    zoom.ZoomStartX = 0, zoom.ZoomStartY = 0, zoom.ZoomStartW = 0, zoom.ZoomStartH = -1;
    EXPECT_EQ(f.out.SetZoomImage(&zoom, &pic, 0), 1);
    EXPECT_EQ(zoom.ZoomStopW, 1440);
    EXPECT_EQ(zoom.ZoomStartW, 1920);
    EXPECT_EQ(zoom.ZoomStartH, 1080);
    const auto& p = f.Last();
    EXPECT_EQ(p.types, (std::vector<int>{9}));
    EXPECT_EQ(p.nDelay, 6);
    // A speed of 4 gives twice as many matrices, 8, and the delay of 3 doubles to 6 in the same
    // way.
    ASSERT_EQ(p.matrices.size(), 8u * 16);
    // The first rectangle's corners land on the second's (centred, y up).
    const float* m = &p.matrices[7 * 16];
    float x, y;
    // The completed first rectangle runs from (480, 270) to (1920, 810); its top-left and
    // bottom-right corners must land on those of the full frame.
    Apply(m, 480 - 960.0f, 540 - 270.0f, x, y);
    EXPECT_NEAR(x, -960, 0.01); EXPECT_NEAR(y, 540, 0.01);
    Apply(m, 1920 - 960.0f, 540 - 810.0f, x, y);
    EXPECT_NEAR(x, 960, 0.01); EXPECT_NEAR(y, -540, 0.01);
    // The first step is 1/8 of the way.
    EXPECT_NEAR(p.matrices[0], 1920.0 / (1920 - 480 / 8.0), 1e-4);
}

TEST(KwOutputPlacement, LongRollPagesFieldsAndSpeed)
{
    CCountingAllocator alloc;
    CPlacing f;
    // The 2500 rows need three pages of 1080, and the blank one in front makes four. The last page
    // holds 2500 - 2160 = 340 rows, the number looked for in f20.
    CKWFrameBuffer pic = Pattern(1080, 2500);
    VYR_SCROLL_INFO_W roll{};
    roll.RollStep = 30, roll.RollDir = 1, roll.RollStartMode = 1, roll.RollWait = 4;
    EXPECT_EQ(f.out.Add3DLongRollImage(&roll, &pic, nullptr), 1);
    EXPECT_EQ(roll.RollWidth, 1080);
    EXPECT_EQ(roll.RollHeight, 2500);
    const auto& p = f.Last();
    EXPECT_EQ(p.nLayer, 6);
    EXPECT_EQ(p.types, (std::vector<int>{256}));
    EXPECT_EQ(p.nDir, 1);
    EXPECT_EQ(p.header.nCount, 4);
    EXPECT_EQ(p.header.nWidth, W);
    EXPECT_EQ(p.header.nDataKind, 3);
    int32_t f19, f20;
    // These values lie in the header's reserved bytes; memcpy reads them as integers without
    // alignment or aliasing trouble.
    std::memcpy(&f19, p.header.reserved1 + 8, 4);
    std::memcpy(&f20, p.header.reserved1 + 12, 4);
    EXPECT_EQ(f19, 1080);
    EXPECT_EQ(f20, 340);
    EXPECT_FLOAT_EQ(p.fSpeed, 30.0f * 1920 / 1920 / 10 * 1920 / 1080);
    EXPECT_EQ(p.nDelay, 4);
    EXPECT_EQ(p.nGroup, 0);
    // Blank first; page 2 is rows 1080 to 2159 of the picture.
    EXPECT_EQ(p.pages[0][0], 0u);
    // The two strides differ: a page row is 1920 pixels and a picture row 1080. Column 1500 is
    // therefore right of the picture and must be blank.
    EXPECT_EQ(p.pages[2][5 * W + 7], pic.GetBufferDWord()[(1080 + 5) * 1080 + 7]);
    EXPECT_EQ(p.pages[2][5 * W + 1500], 0u);
    EXPECT_EQ(p.pages[3][400 * W], 0u);   // below the picture's end

    // Scroll speed changes: clamped at 0.
    CLogLines lines;
    EXPECT_EQ(f.out.ChangeScrollSpeed(-1000), 1);
    EXPECT_EQ(lines.Of("CKwOIf"), (std::vector<std::string>{"0| CLumora3DRender::AdjustLongrollSpeed(0.00)"}));
    // An output that has no roll refuses the speed change with 0.
    CPlacing fresh;
    EXPECT_EQ(fresh.out.ChangeScrollSpeed(5), 0);
}

TEST(KwOutputPlacement, LongRollAllocationFailureAddsNothing)
{
    // With 0 the very first block is refused; with 2 some blocks have already been handed out and
    // must be given back before the call returns.
    for (int nFail : {0, 2}) {
        SCOPED_TRACE(nFail);
        CCountingAllocator alloc(nFail);
        CPlacing f;
        CLogLines lines;
        CKWFrameBuffer pic = Pattern(W, 3000);
        VYR_SCROLL_INFO_W roll{};
        roll.RollStep = 10, roll.RollDir = 1;
        EXPECT_EQ(f.out.Add3DLongRollImage(&roll, &pic, nullptr), 0);
        EXPECT_EQ(CCountingAllocator::nLive, 0);
        EXPECT_TRUE(f.scene.order.empty());
        EXPECT_EQ(lines.Of("CKwOIf"), (std::vector<std::string>{"1|  Add3DLongRollImage Alloc Error !!"}));
        // The failed roll must not be remembered as the running one, so a speed change finds
        // nothing to act on.
        EXPECT_EQ(f.out.ChangeScrollSpeed(5), 0);
    }
}

TEST(KwOutputPlacement, LongRollPiecesAreCopiesTheirOwnersMayEmpty)
{
    CSoftOutput soft;
    CKWFrameBuffer pieces[2] = {Pattern(W, H, 3), Pattern(W, H, 4)};
    const CKWFrameBuffer want = pieces[0];
    VYR_SCROLL_INFO_W roll{};
    // With pieces there is no single picture to measure, so the caller gives the full size: two
    // pieces of 1080 rows make 2160.
    roll.RollStep = 10, roll.RollDir = 1, roll.RollSplitCount = 2, roll.RollWidth = W, roll.RollHeight = 2 * H;
    EXPECT_EQ(soft.out.Add3DLongRollImage(&roll, nullptr, pieces), 1);
    // The pieces are emptied before the frame is rendered, so a page that still pointed into them
    // could not give the expected picture.
    for (auto& p : pieces) p.DeleteFrameBuffer();
    EXPECT_EQ(std::memcmp(soft.Frame().GetBufferByte(), want.GetBufferByte(), size_t(W) * H * 4), 0);
}

TEST(KwOutputPlacement, PlainAnd2DEffectPictures)
{
    CKWFrameBuffer pic = Pattern(300, 100);
    CPlacing f;
    f.out.SetPlainImage(&pic, 0, 1);
    EXPECT_EQ(f.Last().nLayer, 6);
    EXPECT_EQ(f.Last().types, (std::vector<int>{30}));
    EXPECT_EQ(f.Last().nMode, 1);
    EXPECT_EQ(f.Last().header.nBlend, 0);   // field 11 left 0
    // Choice 0 puts an ordinary picture in layer 4 but the output's own image in layer 5; choice 2
    // gives layer 5, and choice 7 matches no layer. A length of 10 gives speed 960 / 10 = 96,
    // while 0 and negative lengths give 1920.
    const struct { CKWFrameBuffer* p; int choice, layer; float len, speed; int delay, wantDelay; } cases[] = {
        {&pic, 0, 4, 10, 96, 3, 6},
        {f.out.GetOutputImage(), 0, 5, 0, 1920, 0, 0},
        {&pic, 2, 5, -4, 1920, 0, 0},
        {&pic, 7, -1, 10, 96, 0, 0},   // parent 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice * 10 + c.layer);
        f.out.Set2DEffectImage(c.p, 14, 2, c.len, c.delay, 100, 40, 0, 0, 0, c.choice);
        const auto& p = f.Last();
        EXPECT_EQ(p.nLayer, c.layer);
        EXPECT_FLOAT_EQ(p.fSpeed, c.speed);
        EXPECT_EQ(p.nDelay, c.wantDelay);
        EXPECT_EQ(p.nGroup, -1);
        // The box takes its size from the picture: 300 x 100 at (100, 40) gives a right edge of
        // -560 and a bottom edge of 400.
        const float ph = float(c.p->GetHeight()), pw = float(c.p->GetWidth());
        EXPECT_FLOAT_EQ(p.box[0], 100 - 960.0f); EXPECT_FLOAT_EQ(p.box[1], 540 - 40 - ph);
        EXPECT_FLOAT_EQ(p.box[2], 100 + pw - 960); EXPECT_FLOAT_EQ(p.box[3], 540 - 40.0f);
    }
}

} // namespace
