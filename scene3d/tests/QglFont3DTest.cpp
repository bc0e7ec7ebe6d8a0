// 3D text: glyph outlines extruded into display lists, looked at from the
// front, the back and the side on Mesa with the back faces culled and a
// light from the viewer, so a face shows bright only where it faces out;
// and the font records as shape plug-ins.
#include "scene3d/QGLSys4_6_64/render/QglFont3D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/FontSetup.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/tests/QglTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A point in em units as 16.16 pixels at 2048 units per em.
void PutPoint(Bytes& b, double x, double y)
{
    Put(b, uint32_t(int32_t(x * 2048 * 65536)), 4);
    Put(b, uint32_t(int32_t(y * 2048 * 65536)), 4);
}

// One polygon record: the start point and one line record to the rest.
void PutContour(Bytes& b, const std::vector<std::pair<double, double>>& pts)
{
    Put(b, uint32_t(16 + 4 + 8 * (pts.size() - 1)), 4);
    Put(b, 24, 4);
    PutPoint(b, pts[0].first, pts[0].second);
    Put(b, 1, 2);
    Put(b, uint32_t(pts.size() - 1), 2);
    for (size_t i = 1; i < pts.size(); ++i) PutPoint(b, pts[i].first, pts[i].second);
}

// The square ring of "口": outer 0..1, inner 0.25..0.75, both written
// clockwise (a font's hole runs the other way; the builder must not care).
Bytes Ring()
{
    Bytes b;
    PutContour(b, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    PutContour(b, {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}});
    return b;
}

float s_fDepth = 0;
int s_nProbeRow = 20;

// The list drawn white under a light from the viewer, turned about y,
// into a 64 x 64 view of -1..1; the brightness (green) of pixel (x, y)
// from the top.
std::vector<uint8_t> LookAt(CKwGLTestContext& gl, const std::function<void()>& draw, float fTurn)
{
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float light[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glRotatef(fTurn, 0, 1, 0);
    draw();
    std::vector<uint8_t> bgra = gl.ReadBGRA();
    // The depth at (32, probe row) from the top, 0.5 the plane through the
    // centre.
    glReadPixels(32, 63 - s_nProbeRow, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &s_fDepth);
    std::vector<uint8_t> g(64 * 64);
    for (size_t i = 0; i < g.size(); ++i) g[i] = bgra[i * 4 + 1];
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    return g;
}

std::vector<uint8_t> Look(CKwGLTestContext& gl, GLuint nList, float fTurn)
{
    return LookAt(gl, [nList] {
        glTranslatef(-0.5f, -0.5f, 0.25f);
        glCallList(nList);
    }, fTurn);
}

// The lit runs of a row of a view.
int LitRuns(const std::vector<uint8_t>& view, int y)
{
    int nRuns = 0;
    for (int x = 0; x < 64; ++x)
        if (view[size_t(y) * 64 + size_t(x)] > 100 && (x == 0 || view[size_t(y) * 64 + size_t(x) - 1] <= 100)) ++nRuns;
    return nRuns;
}

// A shape with a box that keeps the plug-in it is given.
class CBoxShape : public CqglVirtualShape {
public:
    void Release() override {}
    void Draw(CqglVirtualScene*, CqglVirtualEffect*) override {}
    void GetBoundingBox(float* pMin, float* pMax) override
    {
        std::memcpy(pMin, m_min, sizeof m_min);
        std::memcpy(pMax, m_max, sizeof m_max);
    }
    int SetPlugin(CqglVirtualShape* p, intptr_t, intptr_t) override
    {
        if (m_pPlugin) m_pPlugin->Release();
        m_pPlugin = p;
        return 0;
    }
    void GetWorldMatrix(CqglVirtualScene*, float*) override {}
    ~CBoxShape()
    {
        if (m_pPlugin) m_pPlugin->Release();
    }

    float m_min[3] = {-3, 1, -0.25f}, m_max[3] = {5, 3, 0.75f};
    CqglVirtualShape* m_pPlugin = nullptr;
};

class QglFont3DTest : public qgltest::CQglRootFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
    QglFont3DTest() : m_gl(64, 64) { p = static_cast<CqglRendCtrl*>(qglGetRender()); }
    ~QglFont3DTest() override { qglDeleteRender(p); }
    CKwGLTestContext m_gl;
    CqglRendCtrl* p = nullptr;
};

} // namespace

TEST_F(QglFont3DTest, AFittedFontFillsTheBoxHeightCentredInIt)
{
    ASSERT_TRUE(m_gl.IsValid());
    CBoxShape shape;
    ASSERT_EQ(p->CreateFittedFont3D(&shape, "Arial", 0, 1, 0, "AB"), 0);
    auto* pFont = dynamic_cast<CqglFont3D*>(shape.m_pPlugin);
    ASSERT_NE(pFont, nullptr);
    float fMin[3], fMax[3];
    pFont->GetBoundingBox(fMin, fMax);
    EXPECT_NEAR(fMax[1] - fMin[1], 2.0f, 1e-5f) << "the box is 2 high";
    EXPECT_NEAR((fMin[1] + fMax[1]) / 2, 2.0f, 1e-5f) << "centred on the box";
    EXPECT_NEAR((fMin[0] + fMax[0]) / 2, 1.0f, 1e-4f);
    EXPECT_NEAR(fMin[2], -0.25f, 1e-5f) << "the depth of the box, on its centre";
    EXPECT_NEAR(fMax[2], 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(pFont->m_scale[2], 1.0f);

    EXPECT_EQ(p->CreateFont3D(&shape, "Arial", 1, 1, 1, 1, 0.1f, 0, ""), -1) << "no characters";
    EXPECT_EQ(p->CreateFont3D(nullptr, "Arial", 1, 1, 1, 1, 0.1f, 0, "A"), -1);
}

// "口" from the font set's Gothic face: its front a closed ring (two lit
// runs across its middle, the hole dark), its sides the depth of the
// extrusion, the near wall the one seen.
TEST_F(QglFont3DTest, AnExtrudedGlyphHasAClosedFrontAndItsSides)
{
    ASSERT_TRUE(m_gl.IsValid());
    CBoxShape shape;
    const char* const pszGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
    ASSERT_EQ(p->CreateFont3D(&shape, pszGothic, -1, 1, 1, 1, 0.5f, 0, "\x8c\xfb"), 0);
    auto* pFont = dynamic_cast<CqglFont3D*>(shape.m_pPlugin);
    ASSERT_NE(pFont, nullptr);
    ASSERT_NE(pFont->m_nFirstList, 0u) << "the glyph has its outline";
    EXPECT_EQ(pFont->m_nLists, 1);
    float fMin[3], fMax[3];
    pFont->GetBoundingBox(fMin, fMax);
    EXPECT_NEAR(fMax[0] - fMin[0], 1.0f, 0.05f) << "one em's advance";
    EXPECT_FLOAT_EQ(fMin[2], -0.25f);
    EXPECT_FLOAT_EQ(fMax[2], 0.25f);
    auto Draw = [&] {
        glTranslatef(-0.5f, 0, 0);
        pFont->Draw(nullptr, nullptr);
    };
    const std::vector<uint8_t> front = LookAt(m_gl, Draw, 0);
    int nTop = 64, nBottom = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (front[size_t(y) * 64 + size_t(x)] > 100) {
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
    ASSERT_LT(nTop, nBottom);
    EXPECT_EQ(LitRuns(front, (nTop + nBottom) / 2), 2) << "two strokes with the hole between";
    EXPECT_EQ(LitRuns(LookAt(m_gl, Draw, 180), (nTop + nBottom) / 2), 2) << "the back face too";
    s_nProbeRow = (nTop + nBottom) / 2;
    const std::vector<uint8_t> side = LookAt(m_gl, Draw, 90);
    s_nProbeRow = 20;
    EXPECT_LT(s_fDepth, 0.5f) << "the near wall";
    int nLeft = 64, nRight = -1;
    for (int x = 0; x < 64; ++x)
        if (side[size_t((nTop + nBottom) / 2) * 64 + size_t(x)] > 100) {
            nLeft = std::min(nLeft, x);
            nRight = std::max(nRight, x);
        }
    EXPECT_NEAR(nRight - nLeft + 1, 16, 1) << "the depth of 0.5 is 16 pixels";
}

TEST(QglFont3D, AnExtrudedRingShowsItsFacesAndSidesLitFromOutside)
{
    CKwGLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid());
    const Bytes ring = Ring();
    const GLuint nList = glGenLists(1);
    ASSERT_TRUE(QglBuildOutlineList(ring.data(), ring.size(), nList, 0.005f, 0.5f, 1.0f, 0.0f));
    // Front (0), back (180): the ring from 16 to 48 lit, its hole (24 to 40)
    // and the outside dark. Side (90): the depth, 24 to 40, over the height.
    const struct { const char* what; float fTurn; int x, y; bool bLit; } cases[] = {
        {"front: ring", 0, 20, 32, true}, {"front: hole", 0, 32, 32, false},
        {"front: outside", 0, 8, 32, false}, {"front: ring top", 0, 32, 18, true},
        {"back: ring", 180, 44, 32, true}, {"back: hole", 180, 32, 32, false},
        {"side: wall", 90, 32, 20, true}, {"side: wall edge", 90, 26, 44, true},
        {"side: beyond the depth", 90, 44, 32, false}, {"side: above", 90, 32, 8, false},
    };
    float fPrevious = -1;
    std::vector<uint8_t> view;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fTurn != fPrevious) view = Look(gl, nList, c.fTurn);
        fPrevious = c.fTurn;
        const uint8_t n = view[size_t(c.y) * 64 + size_t(c.x)];
        if (c.bLit) {
            EXPECT_GT(n, 200);
        } else {
            EXPECT_EQ(n, 0);
        }
    }
    // Seen from the side, the wall nearer the eye is the one drawn: an
    // inside-out mesh would light its far wall the same.
    Look(gl, nList, 90);
    EXPECT_NEAR(s_fDepth, 0.475f, 0.01f);
    // The list ends with the move to the next character.
    float m[16];
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glNewList(nList + 0, GL_COMPILE);
    glEndList();
    ASSERT_TRUE(QglBuildOutlineList(ring.data(), ring.size(), nList, 0.005f, 0.5f, 0.75f, 0.0f));
    glCallList(nList);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 0.75f);
    glLoadIdentity();
    glDeleteLists(nList, 1);
}

TEST(QglFont3D, OutlineBuffersThatDoNotFitTheirRecordsAreRefused)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    const Bytes ring = Ring();
    Bytes badType = ring;
    badType[4] = 23;
    Bytes longRecord = ring;
    longRecord[0] = 200;
    Bytes badPrim = ring;
    badPrim[16] = 9;
    Bytes manyPoints = ring;
    manyPoints[18] = 40;
    const struct { const char* what; Bytes bytes; bool bOk; } cases[] = {
        {"whole", ring, true},
        {"empty: a glyph without contours", {}, true},
        {"cut in a point", Bytes(ring.begin(), ring.begin() + 30), false},
        {"not a polygon record", badType, false},
        {"record longer than the buffer", longRecord, false},
        {"unknown curve type", badPrim, false},
        {"more points than the record holds", manyPoints, false},
    };
    const GLuint nList = glGenLists(1);
    for (const auto& c : cases)
        EXPECT_EQ(QglBuildOutlineList(c.bytes.data(), c.bytes.size(), nList, 0.005f, 0.1f, 1, 0), c.bOk) << c.what;
    glDeleteLists(nList, 1);
}

TEST(QglFont3D, FaceNamesAreCutWithoutSplittingACharacter)
{
    const std::string strLong(40, 'A');
    // "ＭＳ ゴシック" in code page 932.
    const std::string strGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
    const std::string strEdge = std::string(30, 'B') + "\x82\x6c";       // the character would end at 32
    const struct { const char* what; std::string face; size_t nLength; uint8_t nCharSet; } cases[] = {
        {"plain", "Arial", 5, 0},
        {"cut at 31", strLong, 31, 0},
        {"double-byte", strGothic, 7, 128},
        {"a double-byte character past 31 is left out", strEdge, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t nCharSet = 99;
        EXPECT_EQ(QglFont3DFace(c.face.c_str(), &nCharSet).size(), c.nLength);
        EXPECT_EQ(nCharSet, c.nCharSet);
    }
}
