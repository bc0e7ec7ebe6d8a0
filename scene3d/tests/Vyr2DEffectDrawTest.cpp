/*
 * Tests CVyr2DEffect by what it leaves behind: pixels read back from a small GL context, bound
 * textures, upload counts, logged text and recorded errors. Most drawing tests go the same way: a
 * source description and pixel data enter through SetTexture, the kind and direction are set,
 * MakeMesh builds the GL objects, DrawAt clears and draws at a chosen progress, and At samples the
 * result. The order matters, since textures, masks and cache slots exist from MakeMesh until
 * DestroyMesh. The picture is mostly a gradient whose colours encode texture coordinates, so that
 * one pixel tells both whether it was drawn and which part of the picture it shows. Tests without
 * the fixture check colour, timing and movie choice and make no GL context.
 */
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/tests/Lm3dSilentMovie.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

constexpr int kW = 64, kH = 36;   // the 1920 x 1080 rectangle, 30 pixels a pixel

// A picture whose texels say where they are: R the column, G the row
// (top row first, as sources hold them), B 255 so that drawn pixels are
// never black.
std::vector<uint8_t> Gradient(int w, int h)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p[(static_cast<size_t>(y) * w + x) * 4];
            q[0] = 255;
            // Multiplying before dividing keeps the integer arithmetic exact enough, and y < h
            // keeps the result at 255 or less. With h = 256 the byte is the row number itself;
            // with h = 4 the rows give 0, 64, 128 and 192.
            q[1] = static_cast<uint8_t>(y * 256 / h);
            q[2] = static_cast<uint8_t>(x * 256 / w);
            q[3] = 255;
        }
    return p;
}

std::vector<uint8_t> Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) p[i] = b, p[i + 1] = g, p[i + 2] = r, p[i + 3] = 255;
    return p;
}

// Describes a 32-bit source whose texture rectangle ends at 1, 1, so that the whole picture is
// used. The remaining fields stay zero from the value initialisation; tests that need more set it
// on the returned copy before SetTexture.
TextureSourceInfo Source(int w, int h, int nFrames, int nKind = kTexKindFrames)
{
    TextureSourceInfo info {};
    info.nBits = 32;
    info.nCount = nFrames;
    info.nWidth = w;
    info.nHeight = h;
    info.fTexRect[2] = info.fTexRect[3] = 1.0f;
    info.nDataKind = nKind;
    info.nNearest = 1;
    return info;
}

// One pixel read back, turned into texture coordinates. Drawn relies on blue being 255 in the
// gradient and 0 in the cleared background, so it does not suit pictures with little blue. The
// half added in U and V aims at the middle of a texel: byte 64 gives 64.5 / 256 = 0.252.
struct Pixel {
    int b, g, r;
    bool Drawn() const { return b > 128; }
    float U() const { return (static_cast<float>(r) + 0.5f) / 256.0f; }
    float V() const { return (static_cast<float>(g) + 0.5f) / 256.0f; }
};

class EffectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The software renderer's worker threads outlive the context; one
        // thread keeps the leak checker's scan at exit steady.
        setenv("LP_NUM_THREADS", "0", 0);
        m_pGl = std::make_unique<CKwGLTestContext>(kW, kH);
        ASSERT_TRUE(m_pGl->IsValid());
        // Entry points can be looked up only while a context is current, so this follows the
        // context's creation and comes before any use of Lm3dGl().
        LoadGlExtensions();
        ASSERT_NE(Lm3dGl().glActiveTextureARB, nullptr);
    }
    void TearDown() override
    {
        // GL keeps an error until it is asked for, so this one check catches what any call in the
        // test body left behind. It must run before the reset, as there is no context to ask
        // afterwards.
        if (m_pGl) { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
        m_pGl.reset();
    }

    // The view of the box, one framebuffer pixel per 30 box units.
    void View(const float* box)
    {
        // The viewport follows the box, so a pixel covers 30 units whatever the box is: 1920 x
        // 1080 gives 64 x 36, and a box from -540 to 540 both ways gives 36 x 36. The box holds
        // left, bottom, right, top, as the glOrtho call below uses it.
        const int w = static_cast<int>((box[2] - box[0]) / 30.0f), h = static_cast<int>((box[3] - box[1]) / 30.0f);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(box[0] * kLm3dUnit, box[2] * kLm3dUnit, box[1] * kLm3dUnit, box[3] * kLm3dUnit, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // At needs the height of the current view to turn its top-based rows into GL's
        // bottom-based ones.
        m_nViewH = h;
    }
    // An effect of kind nKind with the picture, drawn at progress p.
    void Prepare(CVyr2DEffect& e, int nKind, int nDirection, const std::vector<uint8_t>& pixels, int w, int h)
    {
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // With an identity world matrix the effect's box lands exactly on the view that View sets
        // up, so pixel positions can be computed from the box alone.
        std::memcpy(e.GetWorldMatrixPtr(), identity, sizeof identity);
        const TextureSourceInfo info = Source(w, h, 1);
        ASSERT_EQ(e.SetTexture(&info, const_cast<uint8_t*>(pixels.data()), 0), 1);
        e.SetEffectType(nKind, 0);
        e.SetDirection(nDirection, 0);
        // The kind and direction are set first, so that the mesh is built for them.
        ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
    }
    int DrawAt(CVyr2DEffect& e, float p, int nPass = 1, DrawContext* pContext = nullptr)
    {
        View(e.GetBox());
        // Progress is handed over as a position on a scale of 1920: 0.25 becomes 480, and 1.25
        // becomes 2400. Callers that want a plain frame position n pass n / 1920. View has cleared
        // the buffers by now, so nothing of an earlier draw can be mistaken for this one.
        e.SetPositionForTest(p * 1920.0f);
        return e.Draw(nPass, pContext);
    }
    // Pixel (x, y), y counted from the top of the view.
    Pixel At(int x, int y)
    {
        uint8_t q[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // GL counts rows from the bottom: in a view 36 high, y = 0 reads row 35 and y = 35 reads
        // row 0. Reading as BGRA puts the bytes in the order of Pixel's members.
        glReadPixels(x, m_nViewH - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, q);
        return {q[0], q[1], q[2]};
    }
    // The full 64 x 36 framebuffer, bottom row first, unlike At. That does for comparing two
    // screens or looking for extremes, but an index into it is not a top-based position.
    std::vector<uint8_t> Screen()
    {
        std::vector<uint8_t> v(static_cast<size_t>(kW) * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, v.data());
        return v;
    }
    // The in-place texture coordinate of a pixel centre.
    static float InPlaceU(int x, int w = kW) { return (static_cast<float>(x) + 0.5f) / static_cast<float>(w); }
    static float InPlaceV(int y, int h = kH) { return (static_cast<float>(y) + 0.5f) / static_cast<float>(h); }

    std::unique_ptr<CKwGLTestContext> m_pGl;
    int m_nViewH = kH;
    // At 256 x 256 a texel's bytes equal its column and row, so the coordinates read back have the
    // full resolution of 8 bits.
    const std::vector<uint8_t> m_gradient = Gradient(256, 256);
};

// In a 64 x 36 view this allows about 1.9 columns or 1.1 rows of deviation, which covers rounding
// and filtering but not a picture that is shifted by more.
constexpr float kTol = 0.03f;

} // namespace

TEST_F(EffectDrawTest, WipeAndRollShowTheirPartOfThePicture)
{
    // Wipe kind 3 to the right at 0.25: the left quarter, in place.
    {
        CVyr2DEffect e;
        Prepare(e, 3, 4, m_gradient, 256, 256);
        ASSERT_EQ(DrawAt(e, 0.25f), 1);
        // A quarter of 64 columns is 16, so the edge lies between columns 15 and 16. The probes
        // stop at 14 here and resume at 17 below, which leaves the two columns at the edge
        // unchecked.
        for (int x : {0, 7, 14}) {
            const Pixel p = At(x, 18);
            ASSERT_TRUE(p.Drawn()) << x;
            EXPECT_NEAR(p.U(), InPlaceU(x), kTol) << x;
            EXPECT_NEAR(p.V(), InPlaceV(18), kTol) << x;
        }
        for (int x : {17, 40, 63}) EXPECT_FALSE(At(x, 18).Drawn()) << x;
        e.DestroyMesh();
    }
    // Roll kind 5 upward at 0.25: the top quarter of the picture in the
    // bottom quarter of the rectangle, the right way up.
    {
        CVyr2DEffect e;
        Prepare(e, 5, 1, m_gradient, 256, 256);
        ASSERT_EQ(DrawAt(e, 0.25f), 1);
        // A quarter of 36 rows is 9, so the rolled-in part covers rows 27 to 35. Row 28 is its
        // second row and has to show 1.5 / 36 = 0.042 of the picture, not the 0.79 that belongs
        // there in place. Row 26 is the last one that must stay black.
        for (int y : {28, 31, 35}) {
            const Pixel p = At(20, y);
            ASSERT_TRUE(p.Drawn()) << y;
            EXPECT_NEAR(p.V(), (static_cast<float>(y - 27) + 0.5f) / 36.0f, kTol) << y;
            EXPECT_NEAR(p.U(), InPlaceU(20), kTol);
        }
        for (int y : {0, 18, 26}) EXPECT_FALSE(At(20, y).Drawn()) << y;
        e.DestroyMesh();
    }
}

// White drawn over black makes the red byte a direct reading of alpha: 0.25 should give about 64
// and 0.5 about 128. Direction 0 fades evenly, while direction 1 has the bottom corners ahead of
// the top ones. The probes are half a pixel inside the corners, which the tolerance of 6 absorbs.
TEST_F(EffectDrawTest, FadeCornersTakeTheirAlphas)
{
    const std::vector<uint8_t> white = Solid(8, 8, 255, 255, 255);
    struct Case { int d; float top, bottom; } cases[] = {{0, 0.25f, 0.25f}, {1, 0.25f, 0.5f}};
    for (const Case& c : cases) {
        CVyr2DEffect e;
        Prepare(e, 7, c.d, white, 8, 8);
        ASSERT_EQ(DrawAt(e, 0.25f), 1);
        for (int x : {0, kW - 1}) {
            EXPECT_NEAR(At(x, 0).r, c.top * 255, 6) << c.d << " " << x;
            EXPECT_NEAR(At(x, kH - 1).r, c.bottom * 255, 6) << c.d << " " << x;
        }
        e.DestroyMesh();
    }
}

TEST_F(EffectDrawTest, DveUsesTheMatrixOfThePosition)
{
    // Matrix 2 keeps the picture in place; the others move it away.
    std::vector<float> m(48, 0.0f);
    for (int i = 0; i < 3; ++i) {
        // Three 4 x 4 matrices lie one after another in m. Steps of 5 walk the diagonal, and
        // element 12 is the x translation in GL's column order, large enough to push the picture
        // out of view.
        for (int j = 0; j < 4; ++j) m[i * 16 + j * 5] = 1.0f;
        if (i != 2) m[i * 16 + 12] = 100000.0f;
    }
    // Kind 9 at position 7 is past the three matrices and must still show the last one, while
    // position -3 must not reach it. Kind 10 has matrix 2 at position 1 but no longer at position
    // 2.
    struct Case { int nKind; float fPosition; bool bInPlace; } cases[] = {
        {9, 7.0f, true}, {10, 1.0f, true}, {9, 1.0f, false}, {10, 2.0f, false}, {9, -3.0f, false}};
    for (const Case& c : cases) {
        CVyr2DEffect e;
        Prepare(e, c.nKind, 0, m_gradient, 256, 256);
        ASSERT_EQ(e.SetDveMatrices(m.data(), 3, 0), 1);
        e.SelectActive(0);
        ASSERT_EQ(DrawAt(e, c.fPosition / 1920.0f), 1);
        EXPECT_EQ(At(32, 18).Drawn(), c.bInPlace) << c.nKind << " at " << c.fPosition;
        if (c.bInPlace) { EXPECT_NEAR(At(10, 5).U(), InPlaceU(10), kTol); }
        e.DestroyMesh();
    }
}

TEST_F(EffectDrawTest, CircleWipeSweepsFromTopCentre)
{
    CVyr2DEffect e;
    Prepare(e, 22, 0, m_gradient, 256, 256);
    // A square box makes the angles easy to follow: the view becomes 36 x 36 with its centre at
    // (18, 18), and a progress of 0.125 is 45 degrees, which ends exactly in the top-right corner.
    e.SetBoundingBox(-540, -540, 540, 540);
    ASSERT_EQ(DrawAt(e, 0.125f), 1);
    // 36 x 36: the triangle centre, top-centre, top-right.
    struct Probe { int x, y; bool bDrawn; } probes[] = {
        {22, 4, true}, {33, 1, true}, {19, 12, true}, {33, 12, false}, {10, 5, false}, {20, 30, false}};
    for (const Probe& p : probes) {
        const Pixel px = At(p.x, p.y);
        EXPECT_EQ(px.Drawn(), p.bDrawn) << p.x << "," << p.y;
        if (p.bDrawn) { EXPECT_NEAR(px.U(), InPlaceU(p.x, 36), kTol); }
    }
    e.DestroyMesh();
}

TEST_F(EffectDrawTest, StreamDrawsItsTriangleAndStretchesTheEdge)
{
    CVyr2DEffect e;
    Prepare(e, 20, 4, m_gradient, 256, 256);
    ASSERT_EQ(DrawAt(e, 0.25f), 1);
    // Inside the triangle (L, T), (L, T - H/2), (L + W/2, T): in place.
    const Pixel inside = At(8, 4);
    ASSERT_TRUE(inside.Drawn());
    EXPECT_NEAR(inside.U(), InPlaceU(8), kTol);
    EXPECT_NEAR(inside.V(), InPlaceV(4), kTol);
    // Beyond the long side the edge's pixels stretch along (W, -H): the
    // centre shows the edge point (L + W/4, T - H/4); so does the far
    // corner's neighbourhood along the same line.
    for (const auto& xy : {std::pair {32, 18}, std::pair {56, 30}}) {
        const Pixel p = At(xy.first, xy.second);
        ASSERT_TRUE(p.Drawn());
        EXPECT_NEAR(p.U(), 0.25f, 0.05f) << xy.first;
        EXPECT_NEAR(p.V(), 0.25f, 0.05f) << xy.first;
    }
    e.DestroyMesh();
}

TEST_F(EffectDrawTest, AStreamedSourcesMaskTargetGoesWithTheMesh)
{
    ASSERT_NE(Lm3dGl().glIsProgram, nullptr);
    CVyr2DEffect e;
    TextureSourceInfo info = Source(4, 4, 1);
    // The source is marked as streamed before SetTexture takes it. The test then expects MakeMesh
    // to have made a mask target, with a program and a colour texture.
    SetTexStream(info, 1);
    const std::vector<uint8_t> pixels = Solid(4, 4, 255, 255, 255);
    ASSERT_EQ(e.SetTexture(&info, const_cast<uint8_t*>(pixels.data()), 0), 1);
    ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
    // The names are copied out while the target exists, so that GL can still be asked about them
    // once DestroyMesh has run.
    const LumaMaskTarget mask = e.GetMaskTarget();
    ASSERT_NE(mask.nProgram, 0u);
    ASSERT_TRUE(glIsTexture(mask.nColorTexture));
    e.DestroyMesh();
    EXPECT_FALSE(Lm3dGl().glIsProgram(mask.nProgram));
    EXPECT_FALSE(glIsTexture(mask.nColorTexture));
    EXPECT_EQ(e.GetMaskTarget().nProgram, 0u);
}

// The same wipe is drawn as kind 3 and as kind 24 with a width of 0, and the two screens are
// compared byte by byte. Differences of up to 2 pass as rounding, since the two kinds may reach
// the same colour by different arithmetic.
TEST_F(EffectDrawTest, SoftWipeWithoutWidthIsTheHardWipe)
{
    std::vector<uint8_t> hard, soft;
    for (int nKind : {3, 24}) {
        CVyr2DEffect e;
        Prepare(e, nKind, 4, m_gradient, 256, 256);
        e.SetSoftWipeWidth(0.0f, 0);
        ASSERT_EQ(DrawAt(e, 0.25f), 1);
        (nKind == 3 ? hard : soft) = Screen();
        e.DestroyMesh();
    }
    ASSERT_EQ(hard.size(), soft.size());
    size_t nDiffer = 0;
    for (size_t i = 0; i < hard.size(); ++i) nDiffer += std::abs(hard[i] - soft[i]) > 2;
    EXPECT_EQ(nDiffer, 0u);
    // A soft band fades out beyond the opaque part; a box without extent
    // draws nothing.
    CVyr2DEffect e;
    Prepare(e, 24, 4, m_gradient, 256, 256);
    // 480 units are 16 pixels, as wide as the quarter that the hard wipe shows at this progress.
    // Column 2 still has to be mostly opaque, and column 40 is beyond the band.
    e.SetSoftWipeWidth(480.0f, 0);
    ASSERT_EQ(DrawAt(e, 0.25f), 1);
    EXPECT_TRUE(At(2, 18).Drawn());
    EXPECT_FALSE(At(40, 18).Drawn());
    e.SetBoundingBox(-960, 0, 960, 0);
    e.SetDirection(1, 0);
    e.SelectActive(0);
    ASSERT_EQ(DrawAt(e, 0.25f), 1);
    e.DestroyMesh();
}

TEST_F(EffectDrawTest, BurstFadesThePictureInAndMasksIt)
{
    const std::vector<uint8_t> white = Solid(8, 8, 255, 255, 255);
    CVyr2DEffect e;
    Prepare(e, 18, 0, white, 8, 8);
    // The mask textures have to be there after MakeMesh, before the first draw.
    ASSERT_NE(e.GetBurstTexture(0), 0u);
    ASSERT_EQ(DrawAt(e, 0.97f), 1);
    // The picture at alpha 0.4 everywhere, brighter where a mask shows it.
    const std::vector<uint8_t> s = Screen();
    int nMin = 255, nMax = 0;
    // Over black, the red of a white picture measures how much of it arrives. The smallest value,
    // about 0.4 * 255 = 102, shows that the faded picture covers the whole screen; a largest value
    // above 150 shows that a mask added to it somewhere.
    for (size_t i = 0; i < s.size(); i += 4) nMin = std::min<int>(nMin, s[i + 2]), nMax = std::max<int>(nMax, s[i + 2]);
    EXPECT_NEAR(nMin, 0.4 * 255, 4);
    EXPECT_GT(nMax, 150);
    e.DestroyMesh();
}

TEST_F(EffectDrawTest, PassAndPassFlagsDecideWhatIsDrawn)
{
    // The columns are kind, pass, pass flags, Draw's answer and whether the centre pixel is drawn.
    // The answer does not say that pixels were written: kind 11 answers 1 in pass 0, and kind 0
    // answers 1 under flags 3, yet both leave the centre black. Flags 1 alone do not hold the
    // picture back.
    struct Case { int nKind, nPass; uint32_t nFlags; int nAnswer; bool bDrawn; } cases[] = {
        {0, 0, 0, 0, false}, {3, 0, 0, 0, false}, {7, 0, 0, 0, false}, {22, 0, 0, 0, false}, {30, 0, 0, 0, false},
        {11, 0, 0, 1, false}, {0, 1, 0, 1, true}, {30, 1, 0, 1, true}, {0, 1, 3, 1, false}, {0, 1, 1, 1, true}};
    for (const Case& c : cases) {
        CVyr2DEffect e;
        Prepare(e, c.nKind, 0, m_gradient, 256, 256);
        DrawContext context;
        context.nPassFlags = c.nFlags;
        EXPECT_EQ(DrawAt(e, 0.5f, c.nPass, &context), c.nAnswer) << c.nKind << " pass " << c.nPass;
        EXPECT_EQ(At(32, 18).Drawn(), c.bDrawn) << c.nKind << " pass " << c.nPass;
        e.DestroyMesh();
    }
}

TEST_F(EffectDrawTest, ExternalSourcesShowTheContextsTextures)
{
    GLuint anTex[3] = {};
    glGenTextures(3, anTex);
    const uint8_t colours[3][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_2D, anTex[i]);
        // A single texel is already a full mipmap chain, so the texture is complete under GL's
        // default filter and needs no parameters.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, colours[i]);
    }
    // With nothing bound, the green expected below can come only from a binding made by the effect
    // itself.
    glBindTexture(GL_TEXTURE_2D, 0);
    DrawContext context;
    for (int i = 0; i < 3; ++i) context.anExternalTextures[i] = anTex[i];
    CVyr2DEffect e;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(e.GetWorldMatrixPtr(), identity, sizeof identity);
    TextureSourceInfo info = Source(1, 1, 1, 7);
    // An external source brings no pixels, so the data pointer is null; the textures arrive with
    // the DrawContext at draw time. The second of the three, the green one, is the one expected on
    // screen.
    ASSERT_EQ(e.SetTexture(&info, nullptr, 1), 1);
    e.SetEffectType(0, 0);
    ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_EQ(DrawAt(e, 1.0f, 1, &context), 1);
    EXPECT_EQ(e.GetExternalTextures()[1], anTex[1]);
    const Pixel p = At(32, 18);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.b, 0);
    e.DestroyMesh();
    // The textures were made by the test and not by the effect, so they are deleted here, once the
    // mesh is gone.
    glDeleteTextures(3, anTex);
}

TEST_F(EffectDrawTest, PlainPictureMirrorsAndTakesItsCoordinateRectangle)
{
    // Pixel (10, 10) sits at u = 0.164, v = 0.292. Kind 30 shows it in place when two-sided and
    // mirrored in u, at 0.836, when not; kind 0 does not mirror with the flag off. The coordinate
    // rectangle covers half the picture each way, which halves both values to 0.082 and 0.146.
    struct Case { int nKind, bTwoSided; bool bRect; float u10, v10; } cases[] = {
        {30, 1, false, InPlaceU(10), InPlaceV(10)},
        {30, 0, false, 1.0f - InPlaceU(10), InPlaceV(10)},
        {0, 0, false, InPlaceU(10), InPlaceV(10)},
        {0, 1, true, InPlaceU(10) / 2, InPlaceV(10) / 2},
    };
    for (const Case& c : cases) {
        CVyr2DEffect e;
        Prepare(e, c.nKind, 0, m_gradient, 256, 256);
        e.SetTwoSided(c.bTwoSided);
        if (c.bRect) {
            const float rect[8] = {0, 0, 0, 540, 960, 540, 960, 0};
            e.SetTexCoord(rect);
        }
        ASSERT_EQ(DrawAt(e, 1.0f), 1);
        const Pixel p = At(10, 10);
        EXPECT_NEAR(p.U(), c.u10, kTol) << c.nKind << " " << c.bTwoSided;
        EXPECT_NEAR(p.V(), c.v10, kTol) << c.nKind << " " << c.bTwoSided;
        e.DestroyMesh();
    }
}

TEST_F(EffectDrawTest, LightBandBrightensTheMiddleColumn)
{
    // Grey 100 leaves room for the light to brighten it. A white picture would already be at 255
    // and show no difference.
    const std::vector<uint8_t> grey = Solid(64, 36, 100, 100, 100);
    CVyr2DEffect e;
    Prepare(e, 0, 0, grey, 64, 36);
    ASSERT_NE(e.GetProgram(), 0u);
    e.SetFilterType(1, 0);
    e.SetFilterParameter(2, 0, 0, 0);
    const float colour[4] = {1, 1, 1, 1};
    e.SetFilterLighting(0.05f, 0.05f, colour, 0.0f, 0.5f, 0.5f);
    // One frame into a sweep of two: the band at the middle.
    ASSERT_EQ(DrawAt(e, 1.0f / 1920.0f), 1);
    EXPECT_GT(At(32, 18).r, 130);
    EXPECT_NEAR(At(2, 18).r, 100, 3);
    EXPECT_NEAR(At(61, 18).r, 100, 3);
    e.DestroyMesh();
}

namespace {

// Frames of 4 x 4 whose every texel holds the frame number.
std::vector<uint8_t> NumberedFrames(int nFrames)
{
    // A 4 x 4 frame takes 16 texels of 4 bytes, 64 in all. The frame number is stored in one byte,
    // the blue one, so numbers stay distinct up to 255.
    std::vector<uint8_t> v(static_cast<size_t>(nFrames) * 64);
    for (int f = 0; f < nFrames; ++f)
        for (int i = 0; i < 16; ++i) {
            uint8_t* q = &v[(static_cast<size_t>(f) * 16 + i) * 4];
            q[0] = static_cast<uint8_t>(f), q[1] = 0, q[2] = 0, q[3] = 255;
        }
    return v;
}

// Reads back the texture bound on the active unit. glGetTexImage writes the whole level, and 64
// bytes are exactly one 4 x 4 BGRA picture, so a larger texture would overrun the buffer.
int BoundFrameNumber()
{
    uint8_t q[64] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, q);
    return q[0];
}

} // namespace

// Walks through 50 frames with a cache of 10 slots. MakeMesh fills the slots with the first ten,
// and from then on a new frame should cost one upload, with the slot taken from a frame already
// shown and not from one of the next nine.
TEST_F(EffectDrawTest, CacheUploadsOneFramePerShownFrameAndKeepsTheNextOnes)
{
    const std::vector<uint8_t> frames = NumberedFrames(50);
    CVyr2DEffect e;
    TextureSourceInfo info = Source(4, 4, 50);
    ASSERT_EQ(e.SetTexture(&info, const_cast<uint8_t*>(frames.data()), 0), 1);
    e.SetEffectType(0, 0);
    ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_EQ(e.GetTexCache().size(), 10u);
    EXPECT_EQ(e.GetUploadCountForTest(), 10);
    for (int n = 0; n < 50; ++n) {
        std::set<int> before;
        for (const Lm3dTexSlot& s : e.GetTexCache()) before.insert(s.nFrame);
        e.SetFrameCountersForTest(n);
        ASSERT_EQ(e.enableTexture(0), 1) << n;
        EXPECT_EQ(BoundFrameNumber(), n);
        // Frames 0 to 9 came with MakeMesh and leave the count at 10. Frame 10 is the eleventh
        // upload and frame 49 the fiftieth, so no frame is uploaded twice.
        EXPECT_EQ(e.GetUploadCountForTest(), n < 10 ? 10 : n + 1) << n;
        std::set<int> after;
        for (const Lm3dTexSlot& s : e.GetTexCache()) after.insert(s.nFrame);
        // A frame ahead counts only if it was held before the call, because the cache need not
        // have loaded it yet; once loaded, it has to stay until it is shown.
        for (int g = n + 1; g <= n + 9; ++g)
            if (before.count(g)) { EXPECT_TRUE(after.count(g)) << "frame " << g << " evicted at " << n; }
    }
    // Back to a frame still held: no upload.
    e.SetFrameCountersForTest(45);
    ASSERT_EQ(e.enableTexture(0), 1);
    EXPECT_EQ(e.GetUploadCountForTest(), 50);
    EXPECT_EQ(BoundFrameNumber(), 45);
    // enableTexture was called directly here and not through Draw, so the test turns texturing off
    // itself.
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(e.DestroyMesh(), 1);
    EXPECT_TRUE(e.GetTexCache().empty());
}

TEST_F(EffectDrawTest, BudgetAndGlErrorsShrinkTheCache)
{
    const std::vector<uint8_t> frames = NumberedFrames(10);
    const int64_t nFrameBytes = 64;
    // A budget of 0 sets no limit and all ten frames go in. The other counts fit loading until the
    // bytes exceed the budget: 192 takes a fourth frame (256), 288 a fifth (320), while a budget
    // of 1 still gets three slots. An error forced at upload 4 leaves the four frames before it,
    // numbers 0 to 3.
    struct Case { int64_t nBudget; int nErrorAt; size_t nSlots; } cases[] = {
        {0, -1, 10}, {1, -1, 3}, {nFrameBytes * 3, -1, 4}, {nFrameBytes * 9 / 2, -1, 5}, {0, 4, 4}};
    lm3dtest::CTempFolder folder("effectlog");
    Lm3dDbgLog().SetLogPath(folder.Wide().c_str(), u"Dbg");
    for (const Case& c : cases) {
        CVyr2DEffect e;
        TextureSourceInfo info = Source(4, 4, 10);
        ASSERT_EQ(e.SetTexture(&info, const_cast<uint8_t*>(frames.data()), 0), 1);
        e.SetEffectType(0, 0);
        e.SetUploadErrorAtForTest(c.nErrorAt);
        MakeMeshContext context;
        context.nTextureBudget = c.nBudget;
        e.MakeMesh(nullptr, 0, &context);
        EXPECT_EQ(e.GetTexCache().size(), c.nSlots) << c.nBudget << " " << c.nErrorAt;
        EXPECT_EQ(e.GetUploadCountForTest(), static_cast<int>(c.nSlots));
        // Every kept slot holds its frame.
        for (size_t i = 0; i < e.GetTexCache().size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, e.GetTexCache()[i].nTexture);
            // Slot i must still hold frame i, so a shrunken cache has lost its last frames and not
            // its first ones.
            EXPECT_EQ(BoundFrameNumber(), static_cast<int>(i));
        }
        e.DestroyMesh();
    }
    // Text still waiting in the log has to reach the file before the folder is read.
    Lm3dDbgLog().Flush();
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        text += lm3dtest::ReadBytes(entry.path());
    // 1285 is 0x0505, GL_OUT_OF_MEMORY, which belongs to the case with the forced upload error.
    EXPECT_NE(text.find("CVyr2DEffect::makeGlTexture() glGetError:1285, TexVramLength:0"), std::string::npos);
    Lm3dDbgLog().SetLogPath(u"", u"Dbg");
}

TEST_F(EffectDrawTest, FramesPastTheCountAsSetAreNotRead)
{
    // A source whose count was raised after it was taken: the frames past
    // the data are never uploaded.
    const std::vector<uint8_t> frames = NumberedFrames(3);
    CVyr2DEffect e;
    TextureSourceInfo info = Source(4, 4, 3, kTexKindCallerFrames);
    // This kind of source gets an array of frame pointers in place of one block of pixels. The
    // array has three entries, so looking up a later frame would read past its end.
    const uint8_t* apFrames[3] = {&frames[0], &frames[64], &frames[128]};
    ASSERT_EQ(e.SetTexture(&info, apFrames, 1), 1);
    e.SetEffectType(0, 0);
    ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
    // Ten slots, three of them with a frame.
    ASSERT_EQ(e.GetTexCache().size(), 10u);
    EXPECT_EQ(std::count_if(e.GetTexCache().begin(), e.GetTexCache().end(),
                            [](const Lm3dTexSlot& s) { return s.nTexture != 0; }),
              3);
    // Raises the count inside the effect's own description, after SetTexture has taken it. Frames
    // 5, 20 and 39 then lie below the count but have no data, and the upload count must not move.
    // DestroyMesh is expected to bring back the count as it was set, 3.
    const_cast<TextureSourceInfo&>(e.GetTextureChannel().m_info).nCount = 40;
    const int nUploads = e.GetUploadCountForTest();
    for (int n : {5, 20, 39}) {
        e.SetFrameCountersForTest(n);
        e.enableTexture(0);
    }
    EXPECT_EQ(e.GetUploadCountForTest(), nUploads);
    glDisable(GL_TEXTURE_2D);
    e.DestroyMesh();
    EXPECT_EQ(e.GetTextureChannel().m_info.nCount, 3);
}

namespace {

// Frames of one colour each (BGR), w x h.
std::vector<uint8_t> ColourFrames(const std::vector<std::array<uint8_t, 3>>& colours, int w, int h)
{
    // The frames are laid end to end without gaps, the layout in which SetTexture receives frames
    // of kind kTexKindFrames.
    std::vector<uint8_t> v;
    for (const auto& c : colours) {
        const std::vector<uint8_t> f = Solid(w, h, c[0], c[1], c[2]);
        v.insert(v.end(), f.begin(), f.end());
    }
    return v;
}

// The order is blue, green, red, the same as in the pixel data and in Pixel.
constexpr std::array<uint8_t, 3> kRed {0, 0, 255}, kGreen {0, 255, 0}, kBlue {255, 0, 0}, kGrey {90, 90, 90};

bool Is(const Pixel& p, const std::array<uint8_t, 3>& c)
{
    return std::abs(p.b - c[0]) < 8 && std::abs(p.g - c[1]) < 8 && std::abs(p.r - c[2]) < 8;
}

} // namespace

TEST_F(EffectDrawTest, SequencesDrawTheFrameBeforeUnderTheEffect)
{
    const std::vector<uint8_t> frames = ColourFrames({kRed, kGreen, kBlue, kGrey}, 4, 4);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Continuity mode 1, wipe to the right: frame 1 wipes in over frame 0.
    {
        CVyr2DEffect e;
        std::memcpy(e.GetWorldMatrixPtr(), identity, sizeof identity);
        const TextureSourceInfo info = Source(4, 4, 4);
        ASSERT_EQ(e.SetTexture(&info, const_cast<uint8_t*>(frames.data()), 0), 1);
        e.SetEffectType(3, 0);
        e.SetDirection(4, 0);
        e.SetContinuityMode(1);
        ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
        // The frame counter picks the frame that wipes in. The one before it, frame 0, has to fill
        // the part that the wipe has not reached: column 5 is left of the edge at 16, column 40
        // right of it.
        e.SetFrameCountersForTest(1);
        ASSERT_EQ(DrawAt(e, 0.25f), 1);
        EXPECT_TRUE(Is(At(5, 18), kGreen));
        EXPECT_TRUE(Is(At(40, 18), kRed));
        // Other continuity values draw nothing.
        e.SetContinuityMode(2);
        ASSERT_EQ(DrawAt(e, 0.25f), 1);
        const Pixel none = At(5, 18);
        EXPECT_EQ(none.r + none.g + none.b, 0);
        e.DestroyMesh();
    }
    // The sequence roll upward at 1.25: frame 2 rolls in at the bottom
    // quarter, frame 1 rolls out above it.
    {
        CVyr2DEffect e;
        std::memcpy(e.GetWorldMatrixPtr(), identity, sizeof identity);
        const TextureSourceInfo info = Source(4, 4, 4);
        ASSERT_EQ(e.SetTexture(&info, const_cast<uint8_t*>(frames.data()), 0), 1);
        e.SetEffectType(256, 0);
        e.SetDirection(1, 0);
        ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
        // For this kind the whole part of the progress picks the frames and the rest moves them:
        // 1.25 gives frame counter 1, with frame 2 a quarter of the way in. That is 9 rows, 27 to
        // 35, so row 33 shows blue and row 5 still green.
        ASSERT_EQ(DrawAt(e, 1.25f), 1);
        EXPECT_EQ(e.GetFrameCounter(), 1);
        EXPECT_TRUE(Is(At(30, 33), kBlue));
        EXPECT_TRUE(Is(At(30, 5), kGreen));
        e.DestroyMesh();
    }
}

TEST_F(EffectDrawTest, ChannelSourcesTakeTheirPairFromTheContext)
{
    GLuint anTex[2] = {};
    glGenTextures(2, anTex);
    const uint8_t colours[2][4] = {{0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, anTex[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, colours[i]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct Case { int nChannel; int nAnswer; bool bDrawn; } cases[] = {{3, 1, true}, {4, 1, false}};
    for (const Case& c : cases) {
        CVyr2DEffect e;
        std::memcpy(e.GetWorldMatrixPtr(), identity, sizeof identity);
        TextureSourceInfo info = Source(1, 1, 0, kTexKindNameBit + 3);
        ASSERT_EQ(e.SetTexture(&info, nullptr, 1), 1);
        e.SetEffectType(0, 0);
        ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
        ASSERT_EQ(e.GetTwoTextureMode(), 0);
        DrawContext context;
        // The entry sits at index 5 but carries a channel number of its own, and that number
        // decides: 3 is found and drawn, 4 is not. Draw answers 1 in both cases, so the pixels
        // have to tell them apart.
        context.aChannels[5] = {anTex[0], anTex[1], 0.5f, c.nChannel};
        EXPECT_EQ(DrawAt(e, 1.0f, 1, &context), c.nAnswer);
        EXPECT_EQ(At(32, 18).r > 128 || At(32, 18).g > 128, c.bDrawn) << c.nChannel;
        if (c.bDrawn) {
            EXPECT_EQ(e.GetPairTextures()[0], anTex[0]);
            EXPECT_EQ(e.GetPairTextures()[1], anTex[1]);
            EXPECT_EQ(e.GetPairFraction(), 0.5f);
            // The second picture on unit 0 is the one shown without a
            // cross-fade.
            EXPECT_TRUE(Is(At(32, 18), kRed));
        }
        e.DestroyMesh();
    }
    glDeleteTextures(2, anTex);
}

namespace {

// A parent that passes a colour down: offsets, or multipliers.
class CColourParent : public CVyr3DObject {
public:
    float colour[4] = {};
    int32_t bMultiply = 0;
    // The caller has to provide room for four floats, and for one int32_t in the method below,
    // since both write through an untyped pointer.
    void GetInheritedColour(void* p) override { std::memcpy(p, colour, sizeof colour); }
    void GetInheritedColourFlags(void* p) override { *static_cast<int32_t*>(p) = bMultiply; }
};

} // namespace

TEST(Vyr2DEffectColour, ParentColourCombinesWithTheOwn)
{
    // The six cases follow two formulas. A multiplier gives parent * own - 1, so 0.5 and 0.5 make
    // -0.75. An offset gives (1 + parent) * own - 1, so 0.5 and 0.5 make -0.25. A result of 0
    // leaves the picture's colour unchanged.
    struct Case { float parent; int32_t bMultiply; float own, offset; } cases[] = {
        {0.0f, 0, 1.0f, 0.0f}, {-0.5f, 0, 1.0f, -0.5f}, {0.5f, 1, 1.0f, -0.5f}, {0.5f, 1, 0.5f, -0.75f},
        {-0.5f, 0, 0.5f, -0.75f}, {0.5f, 0, 0.5f, -0.25f}};
    for (const Case& c : cases) {
        CColourParent parent;
        std::fill(parent.colour, parent.colour + 4, c.parent);
        parent.bMultiply = c.bMultiply;
        // Creating the effect as a child of the parent gives it the link through which it asks for
        // the inherited colour. A null result here would also mean that the name produced some
        // other type.
        auto* pEffect = dynamic_cast<CVyr2DEffect*>(parent.CreateChild(u"Object_Plain_2DEffect", 0));
        ASSERT_NE(pEffect, nullptr);
        CDiffuseMotion& colour = pEffect->GetColourMotion();
        // An own colour of 1 is tested without any keys, so those cases also check that an empty
        // colour motion counts as 1.
        for (int i = 0; i < 4 && c.own != 1.0f; ++i) {
            LM3D_KEY_RECORD key {};
            key.value = c.own;
            colour.GetChannel(i)->InsertKey(key, 0, 0);
        }
        pEffect->EvaluatePose();
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(pEffect->GetColourOffset()[i], c.offset) << c.parent << " " << c.bMultiply << " " << c.own;
    }
}

TEST_F(EffectDrawTest, ShadowAndSelectionDrawWithTheTextureAsBound)
{
    GLuint nGreen = 0;
    glGenTextures(1, &nGreen);
    glBindTexture(GL_TEXTURE_2D, nGreen);
    const uint8_t green[4] = {0, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, green);
    // The flag of value 2 decides: 2 and 3 draw, 0 and 1 leave the screen black.
    struct Case { int nFlags; bool bDrawn; } cases[] = {{1, false}, {2, true}, {3, true}, {0, false}};
    for (const Case& c : cases) {
        CVyr2DEffect e(41);
        Prepare(e, 0, 0, m_gradient, 256, 256);
        View(e.GetBox());
        // Prepare has bound textures of its own, so the green one is bound last. Green on screen
        // then proves that DrawShadow uses the current binding and not the effect's picture.
        glBindTexture(GL_TEXTURE_2D, nGreen);
        e.DrawShadow(c.nFlags);
        const Pixel p = At(32, 18);
        EXPECT_EQ(Is(p, kGreen), c.bDrawn) << c.nFlags;
        if (!c.bDrawn) { EXPECT_EQ(p.r + p.g + p.b, 0) << c.nFlags; }
        // The picture's own texture is back for the next plain draw.
        ASSERT_EQ(DrawAt(e, 1.0f), 1);
        EXPECT_FALSE(Is(At(32, 18), kGreen));
        e.DestroyMesh();
    }
    // Selection: one hit named by the object's ID.
    CVyr2DEffect e(41);
    Prepare(e, 0, 0, m_gradient, 256, 256);
    View(e.GetBox());
    GLuint buffer[64] = {};
    // The buffer has to be given to GL before it enters selection mode.
    glSelectBuffer(64, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    // Naming an object replaces the top of the name stack and is an error on an empty one, so a
    // placeholder is pushed first.
    glPushName(0);
    e.DrawForSelection();
    const GLint nHits = glRenderMode(GL_RENDER);
    ASSERT_EQ(nHits, 1);
    // A hit record holds the number of names, the smallest and largest depth, then the names. One
    // name means that the effect's ID replaced the placeholder and was not stacked on top of it.
    EXPECT_EQ(buffer[0], 1u);
    EXPECT_EQ(buffer[3], 41u);
    e.DestroyMesh();
    glDeleteTextures(1, &nGreen);
}

TEST(Vyr2DEffectColour, WaitFirstNeedsTheColourMotionToReachTheLastWait)
{
    // The colour motion's end (its last key, 0 without keys) plus the new
    // wait must reach the last wait accepted. The other motions start at
    // frame 20, so that they take every wait below that.
    struct Step { int32_t nWait; int nAnswer; };
    // Without colour keys, 5 is accepted, 3 is refused because 0 + 3 < 5, and the refusal leaves
    // the last wait at 5, so 8 passes, as does 8 again. With the last key at 10, 3 passes since 13
    // >= 5, and 0 since 10 >= 3. A colour end of -1 means that no key is inserted.
    struct Case { int32_t nColourEnd; std::vector<Step> steps; } cases[] = {
        {-1, {{5, 1}, {3, 0}, {8, 1}, {8, 1}}},
        {10, {{5, 1}, {3, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        CVyr2DEffect e;
        LM3D_KEY_RECORD key {};
        key.time = 20;
        for (CMotion* pMotion : std::initializer_list<CMotion*> {&e.GetEffectMotion(), &e.GetPostureMotion(),
                                                                 &e.GetRotateMotion(), &e.GetSizeMotion()})
            for (int i = 0; i < CMotion::kChannels; ++i) pMotion->GetChannel(i)->InsertKey(key, 0, 0);
        if (c.nColourEnd >= 0) {
            key.time = c.nColourEnd;
            key.value = 1.0f;
            e.GetColourMotion().GetChannel(0)->InsertKey(key, 0, 0);
        }
        for (const Step& s : c.steps) EXPECT_EQ(e.SetWaitFirst(s.nWait), s.nAnswer) << c.nColourEnd << " " << s.nWait;
    }
}

TEST_F(EffectDrawTest, OneTextureUnitDrawsWithoutTheSecondUnit)
{
    // A context that reports a single unit: the picture alone, no mask.
    for (int nKind : {3, 0, 18}) {
        CVyr2DEffect e;
        // The number of units is set before Prepare, so that MakeMesh already builds for a single
        // unit.
        e.SetTextureUnitsForTest(1);
        Prepare(e, nKind, 4, m_gradient, 256, 256);
        ASSERT_EQ(DrawAt(e, nKind == 18 ? 0.5f : 0.25f), 1);
        const Pixel p = At(5, 18);
        ASSERT_TRUE(p.Drawn()) << nKind;
        // Kind 18 is only required to draw something here; its coordinates are not compared with
        // the in-place ones.
        if (nKind != 18) { EXPECT_NEAR(p.U(), InPlaceU(5), kTol) << nKind; }
        if (nKind == 3) { EXPECT_FALSE(At(40, 18).Drawn()); }
        e.DestroyMesh();
    }
}

namespace {

// One static object stands for each movie control, so its address tells which control the effect
// picked. As they are static, the maker's clearing functions have nothing to free.
lm3dtest::CSilentMovie s_aFakeControls[kMovieTexControls];
CMovieTexInterface* FakeControl(int i) { return &s_aFakeControls[i]; }

} // namespace

TEST(Vyr2DEffectMovie, TwoFramesOfAnAviFileGoThroughTheAviReader)
{
    const LM3D_MOVIE_TEX_MAKER maker {
        [](CTextureChannel*, CMovieTexInterface* ap[kMovieTexControls]) {
            for (int i = 0; i < kMovieTexControls; ++i) ap[i] = FakeControl(i);
        },
        [](CMovieTexInterface*) {},
        [](CMovieTexInterface* ap[kMovieTexControls]) {
            for (int i = 0; i < kMovieTexControls; ++i) ap[i] = nullptr;
        },
    };
    SetMovieTexMaker(&maker);
    // The ending decides, whatever its case: .AVI goes to the kMovieTexGVHQ control and .mov to
    // kMovieTexQT. A name that is just the letters avi, without a dot, has no extension and goes
    // to kMovieTexQT as well.
    struct Case { std::u16string name; int nControl; } cases[] = {
        {u"C:\\clips\\a.AVI", kMovieTexGVHQ}, {u"C:\\clips\\a.mov", kMovieTexQT}, {u"avi", kMovieTexQT}};
    for (const Case& c : cases) {
        CVyr2DEffect e;
        // A name entry has a fixed length of kTexNameUnits and is filled with zeros first, which
        // ends the shorter name copied into it.
        std::vector<char16_t> entry(kTexNameUnits, 0);
        std::copy(c.name.begin(), c.name.end(), entry.begin());
        TextureSourceInfo info = Source(1, 1, 1, kTexKindNameBit + 1);
        ASSERT_EQ(e.SetTexture(&info, entry.data(), 0), 1);
        e.SetEffectType(0, 0);
        MakeMeshContext context;
        context.nRenderContext = 1;
        e.MakeMesh(nullptr, 0, &context);
        EXPECT_EQ(e.GetTwoTextureMode(), 2);
        EXPECT_EQ(e.GetTextureChannel().m_pMovie, FakeControl(c.nControl)) << std::string(c.name.begin(), c.name.end());
        e.DestroyMesh();
    }
    // The maker is a local of this test, so it is unregistered before it goes out of scope.
    SetMovieTexMaker(nullptr);
}

namespace {

// A parent holding the error recorder, as a scene root does.
class CRecorderParent : public CVyr3DObject {
public:
    CErrorRecoder recorder;
    CErrorRecoder* GetErrorRecoder() override { return &recorder; }
};

} // namespace

TEST_F(EffectDrawTest, CrossFadedFilesLoadTheirPicturesAndReportMissingOnes)
{
    lm3dtest::CTempFolder folder("effectpairs");
    const std::string red = (folder.Path() / "red.png").string(), green = (folder.Path() / "green.png").string();
    // The pictures differ in width as well as in colour, so GetPictureWidth can tell which file
    // was loaded last.
    ASSERT_TRUE(CKwGLTestContext::SavePng(red, Solid(4, 2, 0, 0, 255), 4, 2));
    ASSERT_TRUE(CKwGLTestContext::SavePng(green, Solid(6, 3, 0, 255, 0), 6, 3));
    const std::string missing = (folder.Path() / "none.png").string();
    std::vector<char16_t> names(3 * kTexNameUnits, 0);
    const std::string paths[3] = {red, green, missing};
    // Names follow each other at a fixed distance of kTexNameUnits, whatever their length. Copying
    // char by char into 16-bit units is right for plain ASCII paths.
    for (int i = 0; i < 3; ++i) std::copy(paths[i].begin(), paths[i].end(), names.begin() + i * kTexNameUnits);
    CRecorderParent parent;
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(parent.CreateChild(u"Object_Plain_2DEffect", 0));
    ASSERT_NE(pEffect, nullptr);
    CVyr2DEffect& e = *pEffect;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(e.GetWorldMatrixPtr(), identity, sizeof identity);
    TextureSourceInfo info = Source(1, 1, 3, kTexKindNameBit + 2);
    info.nStep = 1;
    ASSERT_EQ(e.SetTexture(&info, names.data(), 0), 1);
    e.SetEffectType(0, 0);
    MakeMeshContext context;
    context.nRenderContext = 1;
    ASSERT_EQ(e.MakeMesh(nullptr, 0, &context), 1);
    ASSERT_EQ(e.GetTwoTextureMode(), 1);
    // The steps build on one another, as the error count is cumulative. At frame 1 it is still 0,
    // so the missing third file is not reported before its turn. At frame 2 the width stays at 6,
    // that of the last picture loaded, and one error appears; the colour is not compared there.
    struct Step { int nFrame; std::array<uint8_t, 3> colour; int nWidth; int nErrors; } steps[] = {
        {0, kRed, 4, 0}, {1, kGreen, 6, 0}, {2, kGreen, 6, 1}};
    for (const Step& s : steps) {
        e.SetFrameCountersForTest(s.nFrame);
        ASSERT_EQ(DrawAt(e, 1.0f), 1);
        if (s.nErrors == 0) { EXPECT_TRUE(Is(At(32, 18), s.colour)) << s.nFrame; }
        EXPECT_EQ(e.GetPictureWidth(), s.nWidth) << s.nFrame;
        ASSERT_EQ(parent.recorder.GetCount(), s.nErrors) << s.nFrame;
    }
    char16_t szPath[1024] = {};
    parent.recorder.GetPath(0, szPath, 1024);
    EXPECT_EQ(std::u16string(szPath), std::u16string(missing.begin(), missing.end()));
    EXPECT_EQ(parent.recorder.GetType(0), CErrorRecoder::kTypeRead);
    e.DestroyMesh();
}
