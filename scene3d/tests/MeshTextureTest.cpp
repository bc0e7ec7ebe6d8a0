/*
 * Checks how a mesh part keeps its texture: frame time and loop counting, the files a source uses,
 * and the GL objects made from it. The GL tests follow one order: SetTexture gives the source,
 * MakeGlTexture creates the texture or takes an atlas cell, SetFrame picks the time, and
 * BindTexture or SetupTexture makes it current. ReleaseTexture and DeleteLists then give the
 * objects back while the context still exists. The fixture owns the context and the atlas; the
 * upload failure switch and the movie maker are shared beyond one test and have to be reset.
 */
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Lm3dHeldTextureLog.h"
#include "Lm3dModelFixtures.h"
#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/tests/Lm3dSilentMovie.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

// Starts from zeros and sets two values that matter to the tests: a loop count of 0 would make a
// source of several frames endless, and an opacity below 1 would change the texture environment.
VYR3D_TEXTURE_HEADER Header(int nKind, int nCount, int w, int h, int nBits = 32)
{
    VYR3D_TEXTURE_HEADER header {};
    header.nDataKind = nKind;
    header.nCount = nCount;
    header.nWidth = w;
    header.nHeight = h;
    header.nBits = nBits;
    header.nLoopCount = 1;
    header.fOpacity = 1.0f;
    return header;
}

// A scene root answering the clock a test gives it.
class CClockRoot : public CVyr3DObject {
public:
    explicit CClockRoot(Lumora3DSceneClock clock) : m_clock(clock) { SetTypeName(u"Object_Plain_Scene"); }
    int GetClockValues(Lumora3DSceneClock& clock) override
    {
        clock = m_clock;
        return 1;
    }
    Lumora3DSceneClock m_clock;
};

// Puts a part under a root for the scope.
class UnderRoot {
public:
    UnderRoot(CEditorObject* pRoot, CMesh& part) : m_pRoot(pRoot), m_part(part)
    {
        // A null root is allowed, so one table can hold cases with and without a scene.
        if (!m_pRoot) return;
        m_pRoot->AddNode(&m_part);
        m_part.SetParent(m_pRoot);
    }
    // Declare the scope after the part: it then ends first and unlinks a living part. The roots in
    // the clock test outlive their parts and would otherwise keep pointers to destroyed ones.
    ~UnderRoot()
    {
        if (!m_pRoot) return;
        m_pRoot->RemoveNode(&m_part);
        m_part.SetParent(nullptr);
    }

private:
    CEditorObject* m_pRoot;
    CMesh& m_part;
};

void SetDiffuseAlpha(CMesh& mesh, float fAlpha)
{
    float material[CMesh::kMaterialFloats];
    std::memcpy(material, mesh.GetMaterial(), sizeof material);
    material[3] = fAlpha;
    mesh.SetMaterial(material);
    // The new alpha reaches the evaluated colour only through this call; the negative time keeps
    // motion keys out of it.
    mesh.EvaluateColor(-1.0f, nullptr, 1);
}

std::vector<std::u16string> Files(CMesh& mesh)
{
    // The list has to be rebuilt before GetFileCount, since that count sizes the buffer
    // GetFileList writes into. Names are taken up to their terminator, and only as many as
    // GetFileList reports.
    mesh.RebuildFileList();
    auto buffers = std::make_unique<char16_t[][CEditorObject::kFileUnits]>(static_cast<size_t>(mesh.GetFileCount()));
    const int32_t n = mesh.GetFileList(buffers.get());
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < n; ++i) names.emplace_back(buffers[static_cast<size_t>(i)]);
    return names;
}

// Gives the name bound to the 2D target of the active unit, which is how the tests see what a bind
// or set-up chose.
GLint Bound()
{
    GLint n = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &n);
    return n;
}

class MeshGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        // Entry points can only be looked up with a context current, so this follows the validity
        // check.
        LoadGlExtensions();
        Lm3dSetTextureCapsForTest(0, 0);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own reset, so the switch is put back here too,
        // or the next test would get an atlas that refuses uploads.
        Lm3dSetAtlasUploadFailForTest(0);
        for (auto& p : m_atlas.m_apPages)
            if (p->m_nTexID) {
                // The pages are deleted while the context is still there, and the name is zeroed
                // so that the atlas no longer holds a deleted texture.
                glDeleteTextures(1, &p->m_nTexID);
                p->m_nTexID = 0;
            }
        // A GL error left unread by any step of a test fails it here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // A full-view quad with texture coordinates from (u0, v0) to (u1, v1),
    // unlit, read back BGRA top row first.
    std::vector<uint8_t> DrawQuad(float u0, float v0, float u1, float v1)
    {
        // Identity matrices make the corners at -1 and 1 span the whole view, and white leaves the
        // texels as they are. The caller enables texturing and binds the texture. A pixel the quad
        // does not reach reads back as four zeros.
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(u0, v0);
        glVertex2f(-1, -1);
        glTexCoord2f(u1, v0);
        glVertex2f(1, -1);
        glTexCoord2f(u1, v1);
        glVertex2f(1, 1);
        glTexCoord2f(u0, v1);
        glVertex2f(-1, 1);
        glEnd();
        return m_gl.ReadBGRA();
    }
    // Twice eight, so a 2 x 2 image covers the view in blocks of 8 x 8 pixels.
    static constexpr int kSize = 16;
    CKwGLTestContext m_gl {kSize, kSize};
    CTextureDataSet m_atlas;
};

// 2 x 2 BGRA, one colour a texel, top row first.
const uint8_t kQuadPixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

} // namespace

TEST(MeshTexture, LoopCountCountsTheLoopTheTimeIsIn)
{
    // Hold 2 and time 45 put the source at frame 22, in loop 2 of a
    // ten-frame range.
    const struct { int nOverride, nLoopCount, nStart, nEnd, nCount, nResult, nOverrideAfter; } cases[] = {
        {3, 1, 0, 10, 20, 1, 3},   // one loop more allowed: it ends with this one
        {2, 1, 0, 10, 20, 0, 2},   // used up
        {0, 1, 0, 10, 20, 1, 3},   // endless: now ends with this loop
        {-1, 5, 0, 10, 20, 1, 3},  // the source's own count stands in
        {3, 1, 0, 0, 10, 1, 3},    // no loop end: the frame count
        {3, 1, 5, 5, 20, 0, 3},    // an empty loop range has no loop left
        {3, 1, 8, 4, 20, 0, 3},    // nor has an inverted one
        {3, 1, 0, 10, 0, 1, 3},    // no frames: nothing to count
    };
    // Frame 22 is 45 / 2 in whole numbers, and 22 / 10 = 2 loops are complete, so the third is
    // running. UpdateLoopCount returns 1 while that loop is allowed and then stores 2 + 1 = 3 as
    // the override. Where it returns 0, or there are no frames, the override stays as it was.
    for (const auto& c : cases) {
        CMesh mesh;
        VYR3D_TEXTURE_HEADER header = Header(kTexKindFileList, c.nCount, 0, 0);
        header.nStep = 2;
        header.nStartFrame = c.nStart;
        header.nEndFrame = c.nEnd;
        header.nLoopCount = c.nLoopCount;
        ASSERT_EQ(mesh.SetTexture(&header, nullptr, MemReleaseMode_Borrow), 1);
        mesh.SetFrame(45);
        // The override is written directly, after source and time are in place, so the count
        // starts from the value in the table.
        mesh.GetTextureChannel().m_time.nLoopOverride = c.nOverride;
        EXPECT_EQ(mesh.UpdateLoopCount(), c.nResult) << c.nOverride << " " << c.nStart << "-" << c.nEnd;
        EXPECT_EQ(mesh.GetTextureChannel().m_time.nLoopOverride, c.nOverrideAfter) << c.nOverride;
    }
}

TEST(MeshTexture, TimeAdvancesUnlessFrozen)
{
    const struct { int nKind, bExact, nFrozen, nDelta, nExpected; } advance[] = {
        {kTexKindFile, 0, 0, 3, 2},   // a movie keeps an even time
        {kTexKindFile, 1, 0, 3, 3},
        {kTexKindFile, 0, 0, -3, -2}, // rounded toward zero
        {kTexKindFrames, 0, 0, 3, 3},
        {kTexKindFile, 0, 1, 3, 0},
    };
    for (const auto& c : advance) {
        CMesh mesh;
        VYR3D_TEXTURE_HEADER header = Header(c.nKind, 4, 0, 0);
        SetTexFrozen(header, c.nFrozen);
        ASSERT_EQ(mesh.SetTexture(&header, nullptr, MemReleaseMode_Borrow), 1);
        // A file source without the exact flag drops to an even time: 3 / 2 x 2 = 2 and -3 / 2 x 2
        // = -2 in whole numbers. Both clocks move by the same amount, and a frozen source moves
        // neither.
        mesh.AdvanceFrame(c.nDelta, c.bExact);
        EXPECT_EQ(mesh.GetTextureChannel().m_time.nTime, c.nExpected) << c.nKind << " " << c.bExact;
        EXPECT_EQ(mesh.GetTextureChannel().m_time.nAbsTime, c.nExpected);
    }

    // The frozen field doubles as the take a frame is set for; -1 takes
    // every take.
    const struct { int nFrozen, nId; bool bSetFor, bSet; } set[] = {
        {0, 0, true, true}, {0, 3, false, true}, {3, 3, true, false}, {-1, 7, true, false}};
    for (const auto& c : set) {
        CMesh mesh;
        VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 4, 0, 0);
        SetTexFrozen(header, c.nFrozen);
        ASSERT_EQ(mesh.SetTexture(&header, nullptr, MemReleaseMode_Borrow), 1);
        // The result is 1 even when the take does not match and the time stays at 0, so it does
        // not tell whether the frame was set.
        EXPECT_EQ(mesh.SetFrameFor(c.nId, 9), 1);
        EXPECT_EQ(mesh.GetTextureChannel().m_time.nTime, c.bSetFor ? 9 : 0) << c.nFrozen << " " << c.nId;
        mesh.SetFrame(5);
        // SetFrame works only while the frozen field is 0. With 3 the 9 set for take 3 stays; with
        // 0 and a call for take 3, the 9 was ignored and 5 goes in.
        EXPECT_EQ(mesh.GetTextureChannel().m_time.nTime, c.bSet ? 5 : (c.bSetFor ? 9 : 0)) << c.nFrozen;
    }

    // Endless needs both a loop count of 0 or less and more than one frame; a still with loop
    // count 0 does not qualify.
    const struct { int nCount, nLoopCount, nEndless; } endless[] = {{2, 0, 1}, {2, -1, 1}, {1, 0, 0}, {2, 1, 0}};
    for (const auto& c : endless) {
        CMesh mesh;
        VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, c.nCount, 0, 0);
        header.nLoopCount = c.nLoopCount;
        ASSERT_EQ(mesh.SetTexture(&header, nullptr, MemReleaseMode_Borrow), 1);
        EXPECT_EQ(mesh.IsEndlessTexture(), c.nEndless) << c.nCount << " " << c.nLoopCount;
    }
}

TEST(MeshTexture, UsedFilesByKind)
{
    const std::u16string movie = u"C:\\clips\\take.avi";
    const std::u16string pattern = u"f%03d.png";
    // Names sit in slots of fixed length. The zero fill ends the short names, since copy writes
    // the five characters without a terminator.
    std::vector<char16_t> list(2 * kTexNameUnits, 0);
    std::u16string(u"a.png").copy(list.data(), 5);
    std::u16string(u"b.png").copy(list.data() + kTexNameUnits, 5);
    // The list's entries need no terminator within their 260 units.
    std::vector<char16_t> longList(kTexNameUnits, u'x');
    const struct {
        int nKind, nCount;
        const void* pData;
        std::vector<std::u16string> expected;
    } cases[] = {
        {kTexKindFile, 0, movie.c_str(), {movie}},
        {kTexKindPattern, 3, pattern.c_str(), {u"f000.png", u"f001.png", u"f002.png"}},
        {kTexKindFileList, 2, list.data(), {u"a.png", u"b.png"}},
        {kTexKindFileList, 1, longList.data(), {std::u16string(kTexNameUnits - 1, u'x')}},
        {kTexKindFrames, 1, nullptr, {}},
    };
    for (const auto& c : cases) {
        CMesh mesh;
        // The count means something different for each kind: a single file is listed even with 0,
        // a pattern is numbered from 0 to count - 1, and frames in memory name no file.
        const VYR3D_TEXTURE_HEADER header = Header(c.nKind, c.nCount, 0, 0);
        ASSERT_EQ(mesh.SetTexture(&header, const_cast<void*>(c.pData), MemReleaseMode_Copy), 1);
        EXPECT_EQ(Files(mesh), c.expected) << c.nKind;
        // The list is made again, not added to.
        EXPECT_EQ(Files(mesh).size(), c.expected.size());
    }

    // A series whose frame count comes from a file names a bounded number
    // of files.
    CMesh huge;
    // The list would otherwise grow with a number read from a file: INT32_MAX is cut to 65536
    // names.
    const VYR3D_TEXTURE_HEADER header = Header(kTexKindPattern, INT32_MAX, 0, 0);
    ASSERT_EQ(huge.SetTexture(&header, const_cast<char16_t*>(pattern.c_str()), MemReleaseMode_Copy), 1);
    huge.RebuildFileList();
    EXPECT_EQ(huge.GetFileCount(), 65536);
}

TEST_F(MeshGl, DisplayListsAreMadeAndDeleted)
{
    CMesh mesh;
    ASSERT_EQ(mesh.GenLists(3), 1);
    const GLuint nBase = mesh.GetListBase();
    EXPECT_NE(nBase, 0u);
    EXPECT_EQ(mesh.GetListCount(), 3);
    ASSERT_EQ(mesh.GenEdgeLists(2), 1);
    const GLuint nEdge = mesh.GetEdgeListBase();
    EXPECT_EQ(mesh.GetEdgeListCount(), 2);
    // The names of a range are consecutive, so its first and last stand for the whole: base to
    // base + 2 for three lists, base to base + 1 for two.
    for (GLuint n : {nBase, nBase + 2, nEdge, nEdge + 1}) {
        glNewList(n, GL_COMPILE);
        glColor3f(1, 0, 0);
        glEndList();
        EXPECT_TRUE(glIsList(n)) << n;
    }
    // The texture set-up leaves its environment list among the singles.
    const VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 1, 2, 2);
    ASSERT_EQ(mesh.SetTexture(&header, const_cast<uint8_t*>(kQuadPixels), MemReleaseMode_Copy), 1);
    ASSERT_EQ(mesh.MakeGlTexture(0, nullptr), 1);
    // Run with a texture in place, this compiles the environment into a list and keeps its name in
    // single slot 0.
    mesh.SetupTexture(0);
    const GLuint nEnv = mesh.GetSingleList(0);
    ASSERT_NE(nEnv, 0u);
    EXPECT_TRUE(glIsList(nEnv));

    // Frees the main range and the single lists together and zeroes their names, but leaves the
    // edge range, which has its own call.
    mesh.DeleteLists();
    EXPECT_EQ(mesh.GetListBase(), 0u);
    EXPECT_EQ(mesh.GetListCount(), 0);
    EXPECT_EQ(mesh.GetSingleList(0), 0u);
    EXPECT_FALSE(glIsList(nBase));
    EXPECT_FALSE(glIsList(nBase + 2));
    EXPECT_FALSE(glIsList(nEnv));
    EXPECT_TRUE(glIsList(nEdge));  // the edge range is its own
    mesh.DeleteEdgeLists();
    EXPECT_FALSE(glIsList(nEdge + 1));
    EXPECT_EQ(mesh.GetEdgeListBase(), 0u);

    // GL gives no lists for a count of 0: nothing is stored.
    EXPECT_EQ(mesh.GenLists(0), 0);
    EXPECT_EQ(mesh.GetListBase(), 0u);
    // The texture made above is the mesh's own, as no atlas was passed, so it has to be given back
    // here, before the mesh goes.
    mesh.ReleaseTexture(nullptr);
}

TEST_F(MeshGl, SingleStillsShareTheAtlasUnlessTheyMayNot)
{
    // A GL limit below the largest atlas size would make the atlas cases meaningless, so the test
    // stops first.
    ASSERT_GE(Lm3dMaxTextureSize(), kAtlasLargestSize);
    const uint8_t border[4] = {255, 0, 0, 128};
    const struct { const char* pszCase; int nCount, bOutside, bBorder, nBits, bAtlasFails; bool bAtlas; } cases[] = {
        {"still", 1, 0, 0, 32, 0, true},
        {"24-bit still", 1, 0, 0, 24, 0, true},
        {"outside", 1, 1, 0, 32, 0, false},
        {"border", 1, 0, 1, 32, 0, false},
        {"two frames", 2, 0, 0, 32, 0, false},
        {"atlas refuses", 1, 0, 0, 32, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        CMesh mesh;
        VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, c.nCount, 2, 2, c.nBits);
        // A filter value of 1 brings the border colour into use. That rules out the atlas, where
        // the texels around a cell belong to the page and cannot act as a border.
        header.nFilter = c.bBorder;
        SetTexBorderColor(header, border);
        std::vector<uint8_t> pixels(kQuadPixels, kQuadPixels + 16);
        // Two frames of 2 x 2 texels at 4 bytes need 32 bytes; the stills use no more than the
        // first half.
        pixels.resize(32, 7);
        ASSERT_EQ(mesh.SetTexture(&header, pixels.data(), MemReleaseMode_Copy), 1);
        mesh.SetTextureOutside(c.bOutside);
        // Cleared here so that the check after MakeGlTexture proves the flag was raised by that
        // call.
        mesh.ClearChanged();
        // Every page upload fails: the atlas takes nothing.
        if (c.bAtlasFails) Lm3dSetAtlasUploadFailForTest(1);
        // Returns 1 also when the atlas refuses: the mesh then falls back to a texture of its own.
        ASSERT_EQ(mesh.MakeGlTexture(0, &m_atlas), 1);
        Lm3dSetAtlasUploadFailForTest(0);
        EXPECT_EQ(mesh.IsChanged(), 1);
        // Copied by value, because ReleaseTexture clears the mesh's cell and its id is needed
        // afterwards to ask the atlas about it.
        const TextureAtlasEntry cell = *mesh.GetAtlasCell();
        TextureAtlasEntry held {};
        // A mesh holds either an atlas cell with a nonzero id or its own texture names, not both.
        if (c.bAtlas) {
            EXPECT_NE(cell.nId, 0);
            EXPECT_EQ(mesh.GetTextureNames(), nullptr);
            ASSERT_EQ(m_atlas.GetImage(cell.nId, &held), 1);
            EXPECT_EQ(held.nTexture, cell.nTexture);
            mesh.BindTexture();
            EXPECT_EQ(static_cast<GLuint>(Bound()), cell.nTexture);
        } else {
            EXPECT_EQ(cell.nId, 0);
            ASSERT_NE(mesh.GetTextureNames(), nullptr);
            EXPECT_TRUE(glIsTexture(mesh.GetTextureNames()[0]));
        }
        // The atlas has to be passed in again, as the cell goes back to it; afterwards GetImage no
        // longer knows the id.
        EXPECT_EQ(mesh.ReleaseTexture(&m_atlas), 1);
        EXPECT_EQ(mesh.GetAtlasCell()->nId, 0);
        EXPECT_EQ(mesh.GetTextureNames(), nullptr);
        if (c.bAtlas) {
            EXPECT_EQ(m_atlas.GetImage(cell.nId, &held), 0);  // the cell was given back
        }
    }
}

TEST_F(MeshGl, EnvironmentFollowsIntensityAndAlpha)
{
    CMesh mesh;
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 1, 2, 2);
    // REPLACE is used only when intensity and diffuse alpha are both 1. Otherwise the mode is
    // MODULATE, with the intensity as red, green and blue and the diffuse alpha as alpha.
    const struct { float fIntensity, fAlpha; GLint nMode; float colour[4]; } cases[] = {
        {1.0f, 1.0f, GL_REPLACE, {0, 0, 0, 0}},
        {1.0f, 0.5f, GL_MODULATE, {1, 1, 1, 0.5f}},
        {0.5f, 1.0f, GL_MODULATE, {0.5f, 0.5f, 0.5f, 1}},
        {1.0f, 1.0f, GL_REPLACE, {0, 0, 0, 0}},  // compiled again after a change
    };
    for (const auto& c : cases) {
        header.fOpacity = c.fIntensity;
        // One mesh runs through all the cases, so the earlier texture goes first. On the first
        // pass there is none, and the call still returns 1.
        ASSERT_EQ(mesh.ReleaseTexture(nullptr), 1);
        ASSERT_EQ(mesh.SetTexture(&header, const_cast<uint8_t*>(kQuadPixels), MemReleaseMode_Copy), 1);
        ASSERT_EQ(mesh.MakeGlTexture(0, nullptr), 1);
        SetDiffuseAlpha(mesh, c.fAlpha);
        ASSERT_EQ(mesh.IsChanged(), 1);
        // None of the cases expects DECAL, so a set-up that left the mode alone would be noticed.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        mesh.SetupTexture(0);
        // Cleared only after the set-up, which needs the flag to know that its environment list is
        // out of date.
        mesh.ClearChanged();
        EXPECT_EQ(static_cast<GLuint>(Bound()), mesh.GetTextureNames()[0]);
        GLint nMode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &nMode);
        EXPECT_EQ(nMode, c.nMode) << c.fIntensity << " " << c.fAlpha;
        // The environment colour has no effect under REPLACE, so it is compared for MODULATE only.
        if (c.nMode == GL_MODULATE) {
            GLfloat colour[4] = {};
            glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colour[i], c.colour[i]) << i;
        }
    }
    mesh.ReleaseTexture(nullptr);
    mesh.DeleteLists();
}

TEST_F(MeshGl, WrapIsRepeatBorderOrEdge)
{
    const uint8_t border[4] = {255, 0, 0, 128};
    // Repeat wins over a border, a border wins over the edge, and edge clamping is what remains.
    const struct { int bRepeat, bBorder; GLint nWrap; } cases[] = {
        {1, 1, GL_REPEAT}, {0, 1, GL_CLAMP_TO_BORDER}, {0, 0, GL_CLAMP_TO_EDGE}};
    for (const auto& c : cases) {
        CMesh mesh;
        VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 1, 2, 2);
        header.nFilter = c.bBorder;
        SetTexBorderColor(header, border);
        ASSERT_EQ(mesh.SetTexture(&header, const_cast<uint8_t*>(kQuadPixels), MemReleaseMode_Copy), 1);
        ASSERT_EQ(mesh.MakeGlTexture(0, &m_atlas), 1);
        mesh.SetupTexture(c.bRepeat);
        // The set-up leaves its texture bound, so these queries read the wrap of this mesh's
        // texture, or of its atlas page in the case without a border.
        GLint s = 0, t = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        EXPECT_EQ(s, c.nWrap) << c.bRepeat << c.bBorder;
        EXPECT_EQ(t, c.nWrap);
        if (c.nWrap == GL_CLAMP_TO_BORDER) {
            GLfloat colour[4] = {};
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, colour);
            EXPECT_FLOAT_EQ(colour[0], 1.0f);
            EXPECT_FLOAT_EQ(colour[1], 0.0f);
            EXPECT_FLOAT_EQ(colour[2], 0.0f);
            // Border bytes become fractions of 255: 128 / 255 = 0.50196.
            EXPECT_NEAR(colour[3], 0.50196f, 1e-5f);
        }
        mesh.ReleaseTexture(&m_atlas);
        mesh.DeleteLists();
    }
}

TEST_F(MeshGl, TexturedQuadShowsTheImage)
{
    // Through an own texture and through an atlas cell, nearest sampling.
    for (const bool bAtlas : {false, true}) {
        SCOPED_TRACE(bAtlas ? "atlas" : "own");
        CMesh mesh;
        VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 1, 2, 2);
        header.nNearest = 1;
        ASSERT_EQ(mesh.SetTexture(&header, const_cast<uint8_t*>(kQuadPixels), MemReleaseMode_Copy), 1);
        ASSERT_EQ(mesh.MakeGlTexture(0, bAtlas ? &m_atlas : nullptr), 1);
        const TextureAtlasEntry cell = *mesh.GetAtlasCell();
        // The cell id shows that the intended path was really taken; without this check both
        // passes could draw from an own texture.
        ASSERT_EQ(cell.nId != 0, bAtlas);
        glEnable(GL_TEXTURE_2D);
        // Unbinding first means the picture can only come from what SetupTexture binds.
        glBindTexture(GL_TEXTURE_2D, 0);
        mesh.SetupTexture(0);
        // In an atlas the image fills just its cell, so the coordinates run from the cell's origin
        // over its size instead of from 0 to 1.
        const std::vector<uint8_t> picture = bAtlas ? DrawQuad(cell.fUOrigin, cell.fVOrigin, cell.fUOrigin + cell.fUSize,
                                                               cell.fVOrigin + cell.fVSize)
                                                    : DrawQuad(0, 0, 1, 1);
        glDisable(GL_TEXTURE_2D);
        // Image row 0 is t = 0, at the bottom of the picture.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // The picture is read top row first while t grows upward, so the upper half shows
                // image row 1. Pixel (0, 0) should be texel 2, red, and pixel (15, 15) texel 1,
                // green.
                const int nTexel = (y < kSize / 2 ? 2 : 0) + (x < kSize / 2 ? 0 : 1);
                const uint8_t* p = &picture[(static_cast<size_t>(y) * kSize + x) * 4];
                ASSERT_EQ(std::memcmp(p, kQuadPixels + nTexel * 4, 4), 0) << x << "," << y;
            }
        mesh.ReleaseTexture(&m_atlas);
        mesh.DeleteLists();
    }
}

TEST_F(MeshGl, SceneClockPicksTheFrame)
{
    // Ten one-texel frames shown once: the frame bound is the frame the
    // scene-adjusted time picks.
    std::vector<uint8_t> frames(40);
    // The first byte of a frame is its number, so no two frames are alike.
    for (int i = 0; i < 10; ++i) frames[static_cast<size_t>(i) * 4] = static_cast<uint8_t>(i);
    CClockRoot relative({10, 2.0f, 0});
    CClockRoot absolute({10, 2.0f, 1});
    const struct { CEditorObject* pRoot; int nTime, nFrame, nFinished; } cases[] = {
        {nullptr, 4, 4, 0},   {nullptr, 8, 8, 0},   {nullptr, 9, 9, 1},
        {&relative, 4, 0, 0}, // (4 - 10) x 2 is before the start
        {&relative, 13, 6, 0},
        {&relative, 14, 8, 1}, // one unit ahead: (15 - 10) x 2 = 10
        {&absolute, 4, 4, 0}, // the absolute clock takes no start or speed
        {&absolute, 13, 9, 1},
    };
    for (const auto& c : cases) {
        CMesh mesh;
        UnderRoot scope(c.pRoot, mesh);
        const VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 10, 1, 1);
        ASSERT_EQ(mesh.SetTexture(&header, frames.data(), MemReleaseMode_Copy), 1);
        ASSERT_EQ(mesh.MakeGlTexture(0, &m_atlas), 1);
        // Ten frames cannot share an atlas cell; the mesh has one texture name a frame, and the
        // index of the bound name is the frame shown.
        ASSERT_NE(mesh.GetTextureNames(), nullptr);
        mesh.SetFrame(c.nTime);
        mesh.BindTexture();
        EXPECT_EQ(static_cast<GLuint>(Bound()), mesh.GetTextureNames()[c.nFrame]) << c.nTime;
        // Finished looks one time unit ahead, while the bound frame uses the time itself. Without
        // a root, time 8 gives 9 of 10 and is not finished, while time 9 gives 10 and is. Under
        // the relative clock, time 14 still shows frame (14 - 10) x 2 = 8 but already counts as
        // finished.
        EXPECT_EQ(mesh.IsTextureFinished(), c.nFinished) << c.nTime;
        mesh.ReleaseTexture(&m_atlas);
    }
}

TEST_F(MeshGl, StreamedSourcesCutThroughTheMaskTarget)
{
    CMesh mesh;
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 2, 2, 2);
    // The stream flag makes MakeGlTexture create the mask target, a framebuffer with a colour
    // texture.
    SetTexStream(header, 1);
    std::vector<uint8_t> frames(32, 255);
    ASSERT_EQ(mesh.SetTexture(&header, frames.data(), MemReleaseMode_Copy), 1);
    ASSERT_EQ(mesh.MakeGlTexture(0, &m_atlas), 1);
    // Taken by value, so that the texture name can still be asked about after the release has
    // zeroed the mesh's copy.
    const LumaMaskTarget mask = mesh.GetMaskTarget();
    ASSERT_NE(mask.nFramebuffer, 0u);
    EXPECT_TRUE(glIsTexture(mask.nColorTexture));
    mesh.SetupTexture(0);
    // The cut picture is what the part draws with.
    EXPECT_EQ(static_cast<GLuint>(Bound()), mask.nColorTexture);
    mesh.ReleaseTexture(&m_atlas);
    EXPECT_EQ(mesh.GetMaskTarget().nFramebuffer, 0u);
    EXPECT_FALSE(glIsTexture(mask.nColorTexture));
    mesh.DeleteLists();
}

TEST_F(MeshGl, OnlyTheDrawSetUpRefillsTheSingleTexture)
{
    CMesh mesh;
    const VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 2, 1, 1);
    const uint8_t frames[8] = {10, 20, 30, 255, 40, 50, 60, 255};
    ASSERT_EQ(mesh.SetTexture(&header, const_cast<uint8_t*>(frames), MemReleaseMode_Copy), 1);
    // Has to come before MakeGlTexture: both frames then share one texture name instead of getting
    // one each.
    mesh.SetSingleTexture(1);
    ASSERT_EQ(mesh.MakeGlTexture(0, nullptr), 1);
    ASSERT_NE(mesh.GetTextureNames(), nullptr);
    // Reads the one texel of whatever is bound at the moment, so a bind or set-up has to come
    // first.
    const auto texel = [] {
        uint8_t p[4] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, p);
        return std::vector<uint8_t>(p, p + 4);
    };
    mesh.SetFrame(1);
    mesh.BindTexture();
    EXPECT_EQ(static_cast<GLuint>(Bound()), mesh.GetTextureNames()[0]);
    // Frame 1 is already selected, but BindTexture only binds: the texture still holds frame 0
    // until SetupTexture uploads the new one.
    EXPECT_EQ(texel(), std::vector<uint8_t>({10, 20, 30, 255}));
    mesh.SetupTexture(0);
    EXPECT_EQ(texel(), std::vector<uint8_t>({40, 50, 60, 255}));
    mesh.ReleaseTexture(nullptr);
    mesh.DeleteLists();
}

// A file series, numbered or listed, draws with its stream buffer's one
// texture, made at the size of the first file and refilled frame by frame,
// never with texture 0.
TEST_F(MeshGl, AFileSeriesDrawsWithItsStreamedTexture)
{
    lm3dtest::CTempFolder folder("meshfiles");
    for (const char* pszName : {"f000.tga", "f001.tga"}) lm3dtest::WriteTga(folder.Path() / pszName, 2, 2, 255, 255);
    const std::u16string pattern = folder.Wide() + u"/f%03d.tga";
    // The same two files are laid out as list slots of fixed length, with zeros ending the names.
    std::vector<char16_t> list(2 * kTexNameUnits, u'\0');
    for (int i = 0; i < 2; ++i) {
        const std::u16string name = folder.Wide() + (i ? u"/f001.tga" : u"/f000.tga");
        std::copy(name.begin(), name.end(), list.begin() + i * kTexNameUnits);
    }
    const struct { const char* what; int nKind; char16_t* pData; } cases[] = {
        {"numbered", kTexKindPattern, const_cast<char16_t*>(pattern.c_str())},
        {"listed", kTexKindFileList, list.data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMesh mesh;
        // Width and height stay 0 here; the size comes from the first file.
        VYR3D_TEXTURE_HEADER header = Header(c.nKind, 2, 0, 0);
        ASSERT_EQ(mesh.SetTexture(&header, c.pData, MemReleaseMode_Copy), 1);
        ASSERT_EQ(mesh.MakeGlTexture(0, &m_atlas), 1);
        // Kept as a plain number so that glIsTexture can be asked about it once the mesh has
        // released the texture.
        const GLuint nStreamed = mesh.GetTextureChannel().m_stream.m_nTexID;
        EXPECT_NE(nStreamed, 0u);
        glEnable(GL_TEXTURE_2D);
        mesh.SetupTexture(0);
        EXPECT_EQ(static_cast<GLuint>(Bound()), nStreamed);
        EXPECT_NE(Bound(), 0);
        // Reads back the bound texture, 2 x 2 texels at 4 bytes. The colour has to be that of the
        // written files, which shows that a frame was really uploaded and not just a texture
        // created.
        std::vector<uint8_t> texels(2 * 2 * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glDisable(GL_TEXTURE_2D);
        for (size_t i = 0; i < texels.size(); i += 4)
            EXPECT_EQ(std::vector<uint8_t>(texels.begin() + i, texels.begin() + i + 4), (std::vector<uint8_t> {40, 80, 120, 255}));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        mesh.ReleaseTexture(&m_atlas);
        EXPECT_FALSE(glIsTexture(nStreamed));
        mesh.DeleteLists();
    }
}

// Needs no GL context; the helper is given the type and the class name to look for in the log.
TEST(MeshTexture, HeldTextureNamesAreLoggedAtDestruction)
{
    lm3dtest::ExpectHeldTextureNamesLogged<CMesh>("CMesh");
}

namespace {

// Static storage keeps the addresses valid for as long as a mesh may hold one; the tests compare
// only these addresses.
lm3dtest::CSilentMovie s_aControls[kMovieTexControls];
CMovieTexInterface* Control(int i) { return &s_aControls[i]; }

// Movie controls that are only told apart, for the scope.
class FakeMovieControls {
public:
    FakeMovieControls()
    {
        // Lambdas without captures convert to plain function pointers, so they reach the controls
        // through Control. Nothing is allocated, and releasing therefore just clears the slots.
        const LM3D_MOVIE_TEX_MAKER maker {
            [](CTextureChannel*, CMovieTexInterface* ap[kMovieTexControls]) {
                for (int i = 0; i < kMovieTexControls; ++i) ap[i] = Control(i);
            },
            [](CMovieTexInterface*) {},
            [](CMovieTexInterface* ap[kMovieTexControls]) {
                for (int i = 0; i < kMovieTexControls; ++i) ap[i] = nullptr;
            },
        };
        SetMovieTexMaker(&maker);
    }
    ~FakeMovieControls() { SetMovieTexMaker(nullptr); }
};

} // namespace

TEST_F(MeshGl, FileSourcesStartOverAndFindTheirFirstNumber)
{
    // Declared before the meshes, so the fake controls stay installed until the last mesh is gone.
    FakeMovieControls controls;
    lm3dtest::CTempFolder folder("meshseries");
    // Only the name matters for finding the first number, 5. The content is no image, so no frame
    // can be read from it.
    std::ofstream(folder.Path() / "f005.png") << "x";
    const std::u16string found = folder.Wide() + u"/f%03d.png";
    const std::u16string missing = folder.Wide() + u"/g%03d.png";
    const std::u16string avi = u"C:\\clips\\take.AVI", mov = u"C:\\clips\\take.mov";
    // A pattern that matches no file ends up at number 100. The ending chooses the control for a
    // movie, and upper case makes no difference: .AVI goes to one, .mov to the other, which also
    // serves the patterns.
    const struct { int nKind; const std::u16string* pName; int nFirst, nControl; } cases[] = {
        {kTexKindPattern, &found, 5, kMovieTexQT},
        {kTexKindPattern, &missing, 100, kMovieTexQT},
        {kTexKindFile, &avi, 0, kMovieTexGVHQ},
        {kTexKindFile, &mov, 0, kMovieTexQT},
    };
    for (const auto& c : cases) {
        CMesh mesh;
        VYR3D_TEXTURE_HEADER header = Header(c.nKind, 4, 0, 0);
        header.nLoopCount = 3;
        ASSERT_EQ(mesh.SetTexture(&header, const_cast<char16_t*>(c.pName->c_str()), MemReleaseMode_Copy), 1);
        // Time, loop override and evaluated colour are all moved off their starting values, so the
        // resets made by MakeGlTexture can be seen.
        mesh.SetFrame(7);
        mesh.GetTextureChannel().m_time.nLoopOverride = 1;
        mesh.EvaluateColor(-1.0f, nullptr, 1);
        ASSERT_EQ(mesh.MakeGlTexture(0, &m_atlas), 1);
        const TextureChannelTime& time = mesh.GetTextureChannel().m_time;
        EXPECT_EQ(time.nFirstNumber, c.nFirst);
        EXPECT_EQ(mesh.GetTextureChannel().m_pMovie, Control(c.nControl));
        EXPECT_EQ(time.nTime, 0);
        EXPECT_EQ(time.nAbsTime, 0);
        // The override returns to the loop count in the header, 3, and not to the 1 set above.
        EXPECT_EQ(time.nLoopOverride, 3);
        // The next evaluation reports a change, so the owner redraws.
        EXPECT_EQ(mesh.GetColor()[0], 0.0f);
        // No frame comes from the stream here: the set-up gives up before
        // the environment.
        glEnable(GL_TEXTURE_2D);
        mesh.SetupTexture(0);
        glDisable(GL_TEXTURE_2D);
        // No single list means that the set-up stopped before it compiled the environment.
        EXPECT_EQ(mesh.GetSingleList(0), 0u);
        mesh.ReleaseTexture(&m_atlas);
    }
}
