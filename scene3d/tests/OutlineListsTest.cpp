#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/FontSetup.h"
#include "platform/GdiText.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Moji.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineGeometry.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineShapes.h"

namespace {

// One GL context for the suite, with five list names per body.
class OutlineLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
    void SetUp() override
    {
        m_ctx = std::make_unique<CKwGLTestContext>(kW, kH);
        ASSERT_TRUE(m_ctx->IsValid());
        m_nBase = glGenLists(LM3D_PART_COUNT);
        ASSERT_NE(m_nBase, 0u);
    }
    void TearDown() override
    {
        if (m_nBase) glDeleteLists(m_nBase, LM3D_PART_COUNT);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        m_ctx.reset();
    }
    void Name(TdOutline& o) const
    {
        for (int i = 0; i < LM3D_PART_COUNT; ++i) o.m_nListNames[i] = m_nBase + i;
    }
    // The parts drawn in white, unlit, orthographic at one unit a pixel over
    // x from x0 and y down from y1, after a turn about the y axis; the
    // picture as lit flags, top row first.
    std::vector<bool> Draw(std::initializer_list<int> parts, double x0, double y1, float fTurn = 0, bool bLit = false)
    {
        glViewport(0, 0, kW, kH);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(x0, x0 + kW, y1 - kH, y1, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(fTurn, 0, 1, 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        if (bLit) {
            const GLfloat dir[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
            glPushMatrix();
            glLoadIdentity();
            glLightfv(GL_LIGHT0, GL_POSITION, dir);
            glPopMatrix();
            glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glEnable(GL_NORMALIZE);
        } else {
            glDisable(GL_LIGHTING);
            glColor3f(1, 1, 1);
        }
        for (int p : parts) glCallList(m_nBase + p);
        glDisable(GL_LIGHTING);
        const std::vector<uint8_t> bgra = m_ctx->ReadBGRA();
        std::vector<bool> lit(kW * kH);
        for (int i = 0; i < kW * kH; ++i) lit[i] = bgra[4 * i + 1] > 40;
        return lit;
    }
    static constexpr int kW = 300, kH = 300;
    std::unique_ptr<CKwGLTestContext> m_ctx;
    GLuint m_nBase = 0;
};

std::unique_ptr<TdOl_Rectangle> Rectangle(float w, float h)
{
    auto r = std::make_unique<TdOl_Rectangle>();
    r->SetDefault();
    const float p[4] = {w, h, 0, 0};
    r->SetParam(p);
    return r;
}

int32_t Sum(const TdOutline& o)
{
    int32_t n = 0;
    for (int32_t c : o.m_nPolygons) n += c;
    return n;
}

// Pixels whose flag differs from the reference, leaving out those that
// have a pixel of the reference's value within one pixel (edges).
int Mismatches(const std::vector<bool>& got, const std::function<bool(int, int)>& want, int w, int h)
{
    int n = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (got[y * w + x] == want(x, y)) continue;
            bool bNear = false;
            for (int dy = -1; dy <= 1 && !bNear; ++dy) {
                for (int dx = -1; dx <= 1 && !bNear; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    bNear = xx >= 0 && yy >= 0 && xx < w && yy < h && want(xx, yy) == got[y * w + x];
                }
            }
            n += !bNear;
        }
    }
    return n;
}

int Count(const std::vector<bool>& v)
{
    int n = 0;
    for (bool b : v) n += b;
    return n;
}

} // namespace

TEST_F(OutlineLists, ExtrudedRectangleDrawsItsFaceAndWall)
{
    auto r = Rectangle(100, 50);
    r->m_fBevelWidth = 10;
    Name(*r);
    ASSERT_EQ(r->Build(nullptr, 0), 1);
    ASSERT_TRUE(r->MakeLists());
    EXPECT_EQ(r->m_pGeometry, nullptr);
    EXPECT_EQ(r->m_nPolygonTotal, Sum(*r));
    // Two triangles a face; the wall two quads (upper and lower half) on
    // each of the 12 offset edges; each bevel a quad (or triangle) per edge
    // and step.
    const int32_t want[LM3D_PART_COUNT] = {2, 2, 24, 24, 24};
    for (int i = 0; i < LM3D_PART_COUNT; ++i) EXPECT_EQ(r->m_nPolygons[i], want[i]) << i;
    // The faces map inside [0, 1], the wall's shifted lower half does not.
    EXPECT_EQ(r->m_bTextureOutside[LM3D_PART_FRONT], 0);
    EXPECT_EQ(r->m_bTextureOutside[LM3D_PART_BACK], 0);

    // Seen from the front, the front face's silhouette is the rectangle.
    const std::vector<bool> face = Draw({LM3D_PART_FRONT}, -100, 150);
    EXPECT_EQ(Mismatches(face, [](int x, int y) {
                  const double ux = -100 + x + 0.5, uy = 150 - y - 0.5;
                  return ux > 0 && ux < 100 && uy > 0 && uy < 50;
              }, kW, kH), 0);
    // The wall stands edge-on from the front; turned by 30 degrees its left
    // side faces the light and shows, about depth × sin 30° wide.
    EXPECT_LT(Count(Draw({LM3D_PART_SIDE}, -100, 150, 0, true)), 50);
    const int nLit = Count(Draw({LM3D_PART_SIDE}, -150, 150, 30, true));
    EXPECT_GT(nLit, 20 * 60 / 2 * 8 / 10);
    EXPECT_LT(nLit, 20 * 70);
}

TEST_F(OutlineLists, PartsFollowDepthBevelAndMapping)
{
    const struct {
        const char* what;
        float fDepth, fBevelDepth, fBevelWidth;
        int nSideMode;
        float fOffsetU;
        bool side, bevels;
        int32_t nFrontOutside;
    } cases[] = {
        {"defaults", 30, 5, 10, 0, 0, true, true, 0},
        {"wall of no height", 10, 5, 10, 0, 0, false, true, 0},
        {"no bevel", 30, 5, 0, 0, 0, true, false, 0},
        {"wall around the centre", 30, 5, 10, 1, 0, true, true, 0},
        {"unknown wall mapping", 30, 5, 10, 2, 0, false, true, 0},
        {"texture shifted", 30, 5, 10, 0, 0.5f, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Rectangle(100, 50);
        r->m_fDepth = c.fDepth, r->m_fBevelDepth = c.fBevelDepth, r->m_fBevelWidth = c.fBevelWidth;
        r->m_nMappingMode[LM3D_PART_SIDE] = c.nSideMode;
        r->m_fTexOffsetU = c.fOffsetU;
        Name(*r);
        ASSERT_EQ(r->Build(nullptr, 0), 1);
        ASSERT_TRUE(r->MakeLists());
        EXPECT_EQ(r->m_nPolygons[LM3D_PART_FRONT], 2);
        EXPECT_EQ(r->m_nPolygons[LM3D_PART_SIDE] > 0, c.side);
        EXPECT_EQ(r->m_nPolygons[LM3D_PART_BEVEL_FRONT] > 0, c.bevels);
        EXPECT_EQ(r->m_nPolygons[LM3D_PART_BEVEL_BACK] > 0, c.bevels);
        EXPECT_EQ(r->m_bTextureOutside[LM3D_PART_FRONT], c.nFrontOutside);
        EXPECT_EQ(r->m_nPolygonTotal, Sum(*r));
        // Without a bevel the wall stands on the outline itself.
        if (!c.bevels) {
            const std::vector<bool> wall = Draw({LM3D_PART_SIDE}, -100, 150, 90);
            int nLeft = kW, nRight = -1;
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    if (wall[y * kW + x]) nLeft = std::min(nLeft, y), nRight = std::max(nRight, y);
                }
            }
            // Turned a quarter, the wall spans the rectangle's height.
            EXPECT_NEAR(nRight - nLeft + 1, 50, 1);
        }
        // The geometry is gone: a second compile has nothing to do.
        EXPECT_FALSE(r->MakeLists());
    }
}

TEST_F(OutlineLists, ClosedLetterKeepsItsHoleOpen)
{
    TdMoji m;
    m.SetDefault();
    m.m_glyph.nCode = u'O';
    Name(m);
    ASSERT_EQ(m.Build(nullptr, 0), 1);
    ASSERT_TRUE(m.MakeLists());
    EXPECT_EQ(m.m_nPolygonTotal, Sum(m));

    // The glyph's own bitmap at the same size is the reference.
    HFONT hFont = CreateFontIndirectW(&m.m_glyph.lf);
    ASSERT_NE(hFont, nullptr);
    CKwTextDC dc;
    dc.SelectObject(hFont);
    GLYPHMETRICS gm{};
    const DWORD nSize = dc.GetGlyphOutlineW(u'O', GGO_BITMAP, &gm, 0, nullptr, &m.m_glyph.mat);
    ASSERT_NE(nSize, GDI_ERROR);
    std::vector<uint8_t> bits(nSize);
    dc.GetGlyphOutlineW(u'O', GGO_BITMAP, &gm, nSize, bits.data(), &m.m_glyph.mat);
    DeleteObject(dc.SelectObject(nullptr));
    const int nLine = (static_cast<int>(gm.gmBlackBoxX) + 31) / 32 * 4;
    ASSERT_LT(static_cast<int>(gm.gmBlackBoxX) + 20, kW);
    ASSERT_LT(static_cast<int>(gm.gmBlackBoxY) + 20, kH);

    const double x0 = gm.gmptGlyphOrigin.x - 10.0, y1 = gm.gmptGlyphOrigin.y + 10.0;
    const std::vector<bool> face = Draw({LM3D_PART_FRONT}, x0, y1);
    auto ink = [&](int x, int y) {
        const int bx = x - 10, by = y - 10;
        if (bx < 0 || by < 0 || bx >= static_cast<int>(gm.gmBlackBoxX) || by >= static_cast<int>(gm.gmBlackBoxY)) {
            return false;
        }
        return (bits[by * nLine + bx / 8] & (0x80 >> (bx % 8))) != 0;
    };
    EXPECT_EQ(Mismatches(face, ink, kW, kH), 0);
    // The hole's middle shows the background.
    const int cx = 10 + static_cast<int>(gm.gmBlackBoxX) / 2, cy = 10 + static_cast<int>(gm.gmBlackBoxY) / 2;
    EXPECT_FALSE(face[cy * kW + cx]);
    EXPECT_GT(Count(face), 1000);
}
