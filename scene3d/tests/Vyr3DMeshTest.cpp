/*
 * Checks the mesh object from making its GL resources to saving and loading it. Cases that need GL
 * derive from a fixture that owns a small off-screen context and a texture atlas; the rest work on
 * plain objects. A typical case adds parts, gives build data, sets a texture source, calls
 * MakeMesh, reads the results back and calls DestroyMesh, in that order, since a mesh without
 * build data makes nothing. Record cases go through Saved and Load, which turn an object into
 * bytes and back at a chosen format version. Many cases are tables of inputs and expected results,
 * with SCOPED_TRACE naming the failing row.
 */
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Lm3dRecordBytes.h"
#include "Lm3dHeldTextureLog.h"
#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EnvMapTexture.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/tests/Lm3dSilentMovie.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LineMapTexture.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

namespace {

// The value-initialised rest stays zero, so frame range, blend flag and single-texture mode start
// off and a test sets just what it is about. The loop count of 1 means a source built here doesn't
// loop endlessly unless the test changes it to 0 or -1.
TextureSourceInfo Source(int nKind, int nCount, int w, int h, int nBits = 32)
{
    TextureSourceInfo info {};
    info.nDataKind = nKind;
    info.nCount = nCount;
    info.nWidth = w;
    info.nHeight = h;
    info.nBits = nBits;
    info.nLoopCount = 1;
    info.fOpacity = 1.0f;
    return info;
}

// Gives a plain mesh build data the way a figure keeps it, so that its
// make goes past the first step.
void GiveBuildData(CVyr3DMesh& mesh, const std::u16string& buildName = u"Build_Test", float fEdgeWidth = 0.0f)
{
    VYR3D_OBJECT_BUILDINFO header {};
    header.fEdgeWidth = fEdgeWidth;
    static const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    header.nDataSize = sizeof data;
    // Copies no terminator: the zeroed header supplies it, so the name has to be shorter than
    // szBuildName.
    for (size_t i = 0; i < buildName.size(); ++i) header.szBuildName[i] = buildName[i];
    // The type name is swapped for a figure's only around SetBuild3DInfo and then put back, so the
    // mesh keeps the data yet behaves as its own type afterwards. The old name is held in a string
    // of its own, which the rename can't touch.
    const std::u16string type = mesh.GetTypeName();
    mesh.SetTypeName(u"Object_Plain_Mesh_Figure");
    ASSERT_EQ(mesh.SetBuild3DInfo(&header, data, 0), 1);
    mesh.SetTypeName(type.c_str());
}

// Returns void because ASSERT macros need that. A failed one leaves this helper and is recorded
// against the running test.
void AddParts(CVyr3DMesh& mesh, int n)
{
    for (int i = 0; i < n; ++i) ASSERT_NE(mesh.AddMeshPart(), nullptr);
}

// Changes just the alpha, the fourth float of the material, and keeps the rest as the part had it.
// EvaluateColor has to come last: it works out the part's colour anew, and that colour is what the
// translucency and ancestor tests look at.
void SetPartAlpha(CMesh* pPart, float fAlpha, int nRenderKind = 0)
{
    float material[CMesh::kMaterialFloats];
    std::memcpy(material, pPart->GetMaterial(), sizeof material);
    material[3] = fAlpha;
    pPart->SetMaterial(material);
    pPart->SetRenderKind(nRenderKind);
    pPart->EvaluateColor(-1.0f, nullptr, 1);
}

// A failed save is recorded with EXPECT and the bytes written so far are still returned, so the
// caller's own comparison runs as well.
std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// A record starts with its type name, which has to be read before LoadRecord can take over the
// stream. The version comes from the caller and not from the bytes, so one saved record can be
// read as if it were of an older format. An unreadable type name gives 0, the same as a failed
// load.
int Load(CEditorObject& object, const std::string& bytes, int nVersion)
{
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    if (!object.ReadRecordType(stream.Get(), strType)) return 0;
    return object.LoadRecord(stream.Get(), nVersion);
}

// A scene root with a texture atlas of the test's.
class CAtlasRoot : public CVyr3DObject {
public:
    // The atlas is borrowed and never deleted here; the caller keeps it alive for as long as the
    // root is used.
    explicit CAtlasRoot(CTextureDataSet* pAtlas) : m_pAtlas(pAtlas) { SetTypeName(u"Object_Plain_Scene"); }
    CTextureDataSet* GetTextureAtlas() override { return m_pAtlas; }
    CTextureDataSet* m_pAtlas;
};

// Static, so their addresses stay valid for the whole run. Tests compare these addresses to see
// which back end a channel picked.
lm3dtest::CSilentMovie s_aControls[kMovieTexControls];
CMovieTexInterface* Control(int i) { return &s_aControls[i]; }

// Movie controls that are only told apart, for the scope.
class FakeMovieControls {
public:
    FakeMovieControls()
    {
        // Puts control i into slot i, so the index of the chosen back end can be read off the
        // pointer. The release entries free nothing, because the controls are static objects; the
        // last one just clears the slots.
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

class Vyr3DMeshGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        // Looking up extension functions needs a current context, so this comes after the check
        // that the context is valid.
        LoadGlExtensions();
        Lm3dSetTextureCapsForTest(0, 0);
    }
    void TearDown() override
    {
        // Atlas pages keep their GL textures beyond the single meshes, so they are deleted here
        // while the context still exists. Zeroing the name leaves nothing for the atlas to refer
        // to when it is destroyed after this.
        for (auto& p : m_atlas.m_apPages)
            if (p->m_nTexID) {
                glDeleteTextures(1, &p->m_nTexID);
                p->m_nTexID = 0;
            }
        // GL holds an error until it is asked for, so this one check covers the GL calls of the
        // test body, MakeMesh and DestroyMesh included.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static constexpr int kSize = 16;
    // Declared before the atlas, so it is built first and destroyed last.
    CKwGLTestContext m_gl {kSize, kSize};
    CTextureDataSet m_atlas;
};

} // namespace

TEST_F(Vyr3DMeshGl, WithoutBuildDataNothingIsMade)
{
    CVyr3DMesh mesh;
    AddParts(mesh, 5);
    TextureSourceInfo still = Source(kTexKindFrames, 1, 2, 2);
    uint8_t pixels[16] = {};
    ASSERT_EQ(mesh.SetTexture(&still, pixels, MemReleaseMode_Copy), 1);
    mesh.SetEffectKindOne(2);
    // The make reports success although it stops early: parts, a texture and an effect are all
    // set, but build data is missing. A caller has to ask IsMeshMade to tell this from a real
    // make.
    EXPECT_EQ(mesh.MakeMesh(nullptr, 0, nullptr), 1);
    EXPECT_EQ(mesh.IsMeshMade(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mesh.GetMeshPart(i)->GetListBase(), 0u);
    EXPECT_TRUE(mesh.GetTextureChannel().m_textures.empty());
    EXPECT_EQ(mesh.GetOwnEffect().m_nProgram, 0u);
}

TEST_F(Vyr3DMeshGl, PartCountDecidesTheLists)
{
    // Five lists are needed in all. A single part takes all five, five parts take one each, and
    // other counts, such as 2 or 0, fail the make without leaving any list behind.
    const struct { int nParts; int nResult; int nListsPerPart; } cases[] = {
        {1, 1, 5}, {5, 1, 1}, {2, 0, 0}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nParts);
        CVyr3DMesh mesh;
        AddParts(mesh, c.nParts);
        GiveBuildData(mesh);
        EXPECT_EQ(mesh.MakeMesh(nullptr, 0, nullptr), c.nResult);
        for (int i = 0; i < c.nParts; ++i) {
            EXPECT_EQ(mesh.GetMeshPart(i)->GetListCount(), c.nListsPerPart);
            EXPECT_EQ(mesh.GetMeshPart(i)->GetListBase() != 0, c.nListsPerPart != 0);
        }
        EXPECT_EQ(mesh.DestroyMesh(), 1);
        for (int i = 0; i < c.nParts; ++i) EXPECT_EQ(mesh.GetMeshPart(i)->GetListBase(), 0u);
    }
}

TEST_F(Vyr3DMeshGl, TextureBudgetLeavesLateFramesWithoutNames)
{
    CVyr3DMesh mesh;
    AddParts(mesh, 5);
    GiveBuildData(mesh);
    // Three 4 x 4 frames of 64 bytes each, at offsets 0, 64 and 128.
    TextureSourceInfo frames = Source(kTexKindFrames, 3, 4, 4);
    std::vector<uint8_t> pixels(3 * 64, 0x80);
    ASSERT_EQ(mesh.SetTexture(&frames, pixels.data(), MemReleaseMode_Copy), 1);
    MakeMeshContext context;
    // The budget is compared with a frame's offset in the data, not with the bytes used once it is
    // loaded. Offsets 0 and 64 are not above 64, so frames 0 and 1 are made; offset 128 is, so
    // frame 2 is left out.
    context.nTextureBudget = 64;
    ASSERT_EQ(mesh.MakeMesh(nullptr, 0, &context), 1);
    // A copy, since DestroyMesh empties the channel's own list and the names are still needed to
    // ask GL whether they are gone.
    const std::vector<GLuint> names = mesh.GetTextureChannel().m_textures;
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(glIsTexture(names[0]));
    EXPECT_TRUE(glIsTexture(names[1]));
    // A frame that was left out keeps its place in the list with name 0, so frame numbers still
    // match list positions.
    EXPECT_EQ(names[2], 0u);
    EXPECT_EQ(mesh.DestroyMesh(), 1);
    EXPECT_TRUE(mesh.GetTextureChannel().m_textures.empty());
    EXPECT_FALSE(glIsTexture(names[0]));
}

TEST_F(Vyr3DMeshGl, OtherDepthsFailTheMakeAfterEverythingElse)
{
    CVyr3DMesh mesh;
    AddParts(mesh, 1);
    GiveBuildData(mesh);
    // The source claims 16 bits a pixel, where the other tests use 32.
    TextureSourceInfo frames = Source(kTexKindFrames, 1, 2, 2, 16);
    uint8_t pixels[8] = {};
    ASSERT_EQ(mesh.SetTexture(&frames, pixels, MemReleaseMode_Copy), 1);
    // The result is 0, yet the lists exist and the mesh counts as made. A failed make can
    // therefore still hold GL resources, and DestroyMesh is needed after it too.
    EXPECT_EQ(mesh.MakeMesh(nullptr, 0, nullptr), 0);
    EXPECT_NE(mesh.GetMeshPart(0)->GetListBase(), 0u);
    EXPECT_EQ(mesh.IsMeshMade(), 1);
    mesh.DestroyMesh();
}

TEST_F(Vyr3DMeshGl, NamesAreStoredWithTheirLengthAndAviPicksItsBackEnd)
{
    FakeMovieControls controls;
    // The stored length is the characters plus two, times two bytes a unit: "a.avi" gives (5 + 2)
    // * 2 = 14, "avi" gives 10 and "f%03d.png" gives 22. The extension is matched without regard
    // to case and needs its dot, so plain "avi" goes to the QT control like any other name.
    const struct { const char16_t* pszName; int nKind; int nLength; int nControl; } cases[] = {
        {u"a.avi", kTexKindFile, 14, kMovieTexGVHQ},
        {u"b.AVI", kTexKindFile, 14, kMovieTexGVHQ},
        {u"c.mov", kTexKindFile, 14, kMovieTexQT},
        {u"avi", kTexKindFile, 10, kMovieTexQT},
        {u"f%03d.png", kTexKindPattern, 22, kMovieTexQT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszName, c.pszName + std::char_traits<char16_t>::length(c.pszName)));
        CVyr3DMesh mesh;
        AddParts(mesh, 1);
        GiveBuildData(mesh);
        TextureSourceInfo file = Source(c.nKind, 1, 640, 480);
        ASSERT_EQ(mesh.SetTexture(&file, const_cast<char16_t*>(c.pszName), MemReleaseMode_Copy), 1);
        EXPECT_EQ(mesh.GetTextureChannel().DataBytes(), static_cast<uint64_t>(c.nLength));
        TextureSourceInfo out {};
        mesh.GetTextureInfo(&out);
        // For a source given by name the width field carries the byte length of the stored name,
        // so the 640 passed in is replaced.
        EXPECT_EQ(out.nWidth, c.nLength);
        ASSERT_EQ(mesh.MakeMesh(nullptr, 0, nullptr), 1);
        EXPECT_EQ(mesh.GetTextureChannel().m_pMovie, Control(c.nControl));
        mesh.DestroyMesh();
    }
    // A list of names takes 260 units a name.
    CVyr3DMesh list;
    TextureSourceInfo names = Source(kTexKindFileList, 2, 0, 0);
    // Every entry has a fixed size whatever the name's length, so even empty names take the full
    // room: 2 names * 260 units * 2 bytes = 1040, the 2 * 520 expected below.
    std::vector<char16_t> buffer(2 * kTexNameUnits, u'\0');
    ASSERT_EQ(list.SetTexture(&names, buffer.data(), MemReleaseMode_Copy), 1);
    TextureSourceInfo out {};
    list.GetTextureInfo(&out);
    EXPECT_EQ(out.nWidth, 2 * 520);
}

TEST_F(Vyr3DMeshGl, SingleStillGoesIntoTheSceneAtlas)
{
    CAtlasRoot root(&m_atlas);
    auto* pMesh = new CVyr3DMesh;
    // The atlas is found through the parents, so the mesh has to be attached before it is made.
    ASSERT_EQ(root.AttachChild(pMesh, 0), 1);
    AddParts(*pMesh, 5);
    GiveBuildData(*pMesh);
    TextureSourceInfo still = Source(kTexKindFrames, 1, 2, 2);
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_EQ(pMesh->SetTexture(&still, const_cast<uint8_t*>(pixels), MemReleaseMode_Copy), 1);
    ASSERT_EQ(pMesh->MakeMesh(nullptr, 0, nullptr), 1);
    // Held by value, because the release clears the mesh's cell and the old id is needed
    // afterwards to ask the atlas about it.
    const TextureAtlasEntry cell = pMesh->GetAtlasCell();
    ASSERT_NE(cell.nId, 0);
    TextureAtlasEntry held {};
    // The mesh's cell has to agree with what the atlas itself holds under that id, both in the GL
    // texture and in the place within it.
    ASSERT_EQ(m_atlas.GetImage(cell.nId, &held), 1);
    EXPECT_EQ(cell.nTexture, held.nTexture);
    EXPECT_FLOAT_EQ(cell.fUSize, held.fUSize);
    EXPECT_FLOAT_EQ(cell.fUOrigin, held.fUOrigin);
    // The still lives in the shared atlas page, so the mesh has no texture name of its own to
    // delete.
    EXPECT_TRUE(pMesh->GetTextureChannel().m_textures.empty());
    // The release gives the cell back.
    pMesh->DestroyMesh();
    EXPECT_EQ(pMesh->GetAtlasCell().nId, 0);
    EXPECT_EQ(m_atlas.GetImage(cell.nId, &held), 0);
}

TEST_F(Vyr3DMeshGl, ProgressCountsSourcesOfTheirOwnKinds)
{
    // Frame pointers, caller frames and the kind with the number 6 bring one progress call each;
    // the other kinds bring none. The sources are empty and there is no build data, so the call
    // depends on the kind alone.
    const struct { int nKind; int nCalls; } cases[] = {
        {kTexKindFrames, 0}, {kTexKindFile, 0}, {kTexKindPattern, 0}, {kTexKindFramePointers, 1},
        {kTexKindFileList, 0}, {kTexKindCallerFrames, 1}, {6, 1}, {256, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind);
        CVyr3DMesh mesh;
        TextureSourceInfo info = Source(c.nKind, 0, 0, 0);
        ASSERT_EQ(mesh.SetTexture(&info, nullptr, MemReleaseMode_Copy), 1);
        int nCalls = 0;
        MakeMeshContext context;
        // A plain function pointer can't capture, so the counter travels through pProgressUser and
        // comes back as the callback's argument.
        context.pfnProgress = [](void* p) { ++*static_cast<int*>(p); };
        context.pProgressUser = &nCalls;
        ASSERT_EQ(mesh.MakeMesh(nullptr, 0, &context), 1);
        EXPECT_EQ(nCalls, c.nCalls);
    }
}

namespace {

// A mesh whose geometry is a square over the whole view in its front list.
class CSquareMesh : public CVyr3DMesh {
public:
    // Counts every call but draws only for the front pass. m_nCalls thus shows how many passes the
    // make asked for, and m_nBuilds how often a list was really filled. The edge pass answers 1,
    // so the make goes on without edge geometry.
    int BuildOutlineGeometry(HDC, const GLuint* pListIDs, int bEdge, int, int) override
    {
        ++m_nCalls;
        if (bEdge) return 1;
        // GL_COMPILE records the commands without running them; the square appears only once the
        // list is called.
        glNewList(pListIDs[0], GL_COMPILE);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        glEndList();
        ++m_nBuilds;
        return 1;
    }
    int m_nBuilds = 0;
    int m_nCalls = 0;
};

} // namespace

TEST_F(Vyr3DMeshGl, EdgeWidthGivesEdgeLists)
{
    // An edge width above zero brings a second geometry pass and a second set of lists, shared out
    // as the front lists are: one for each of five parts, or five for a single part. Width 0 has
    // one pass and no edge lists.
    const struct { int nParts; float fEdge; int nEdgeLists; int nBuilds; } cases[] = {
        {5, 0.0f, 0, 1}, {5, 2.0f, 1, 2}, {1, 2.0f, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nParts * 10 + static_cast<int>(c.fEdge));
        CSquareMesh mesh;
        AddParts(mesh, c.nParts);
        GiveBuildData(mesh, u"Build_Test", c.fEdge);
        ASSERT_EQ(mesh.MakeMesh(nullptr, 0, nullptr), 1);
        EXPECT_EQ(mesh.m_nCalls, c.nBuilds);
        for (int i = 0; i < c.nParts; ++i) {
            EXPECT_EQ(mesh.GetMeshPart(i)->GetEdgeListCount(), c.nEdgeLists);
            EXPECT_EQ(mesh.GetMeshPart(i)->GetEdgeListBase() != 0, c.nEdgeLists != 0);
        }
        mesh.DestroyMesh();
        EXPECT_EQ(mesh.GetMeshPart(0)->GetEdgeListBase(), 0u);
    }
}

TEST_F(Vyr3DMeshGl, CutOutPartsGetTheContextsProgramOrTheirOwn)
{
    // Render kind 1 marks a cut-out part, which needs a program; kind 0 gets none. A program given
    // in the context is used as it is. Where bOwn is set the nExpected value isn't compared,
    // because GL picks the name.
    const struct { int nRenderKind; GLuint nOverride; bool bOwn; GLuint nExpected; } cases[] = {
        {0, 0, false, 0}, {1, 0, true, 0}, {1, 77, false, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nRenderKind * 100 + static_cast<int>(c.nOverride));
        CVyr3DMesh mesh;
        AddParts(mesh, 1);
        GiveBuildData(mesh);
        mesh.GetMeshPart(0)->SetRenderKind(c.nRenderKind);
        MakeMeshContext context;
        // 77 is just a number and not a program made here. If the mesh deleted it on release, GL
        // would raise an error and TearDown would report it.
        context.nCutOutProgram = c.nOverride;
        ASSERT_EQ(mesh.MakeMesh(nullptr, 0, &context), 1);
        const GLuint nProgram = mesh.GetCutOutProgram();
        if (c.bOwn) {
            // Compiled here when the GL has programs.
            if (Lm3dGl().glCreateProgram) {
                EXPECT_NE(nProgram, 0u);
            }
        } else {
            EXPECT_EQ(nProgram, c.nExpected);
        }
        EXPECT_EQ(mesh.DestroyMesh(), 1);
        EXPECT_EQ(mesh.GetCutOutProgram(), 0u);
    }
}

TEST_F(Vyr3DMeshGl, BuiltListsDrawAndTheWarmUpLeavesTheView)
{
    CSquareMesh mesh;
    AddParts(mesh, 5);
    GiveBuildData(mesh);
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A matrix other than identity is needed here: a make that reset the view to identity would go
    // unnoticed otherwise.
    glScalef(0.5f, 0.5f, 1.0f);
    float before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    ASSERT_EQ(mesh.MakeMesh(nullptr, 0, nullptr), 1);
    EXPECT_EQ(mesh.m_nBuilds, 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], before[i]) << i;
    // The half-size square covers the middle of the view only.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    // Calls the first part's list by hand. Corners at -1 and 1 become -0.5 and 0.5 under the
    // scale, so of 16 pixels across, 4 to 11 are covered: (8, 8) is white and (0, 0) stays clear.
    glCallList(mesh.GetMeshPart(0)->GetListBase());
    const std::vector<uint8_t> picture = m_gl.ReadBGRA();
    // Reads one byte of the four a pixel takes. That is enough here, since the square is white and
    // the background is zero in all channels.
    const auto pixel = [&](int x, int y) { return picture[static_cast<size_t>((y * kSize + x) * 4)]; };
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), 255);
    EXPECT_EQ(pixel(0, 0), 0);
    glLoadIdentity();
    EXPECT_EQ(mesh.DestroyMesh(), 1);
}

TEST(Vyr3DMesh, TranslucencyFollowsAlphaAndAlphaFlags)
{
    // The limits are tried from both sides: 0.998046875 is 511/512 and still opaque, while 0.998
    // lies just below it and is translucent. 0.001953125 is 1/512 and already counts as invisible,
    // so such a part is in neither pass. Cut-out parts are in neither pass as well. Both answers
    // can be 1 at once when the two parts differ.
    const struct {
        const char* what;
        float fAlpha[2];
        int nRenderKind;
        int bSourceAlpha, bPartAlpha;
        int nTranslucent, nOpaque;
    } cases[] = {
        {"just opaque", {0.998046875f, 0.998046875f}, 0, 0, 0, 0, 1},
        {"just translucent", {0.998f, 1.0f}, 0, 0, 0, 1, 1},
        {"all invisible", {0.001953125f, 0.0f}, 0, 0, 0, 0, 0},
        {"all cut-out", {1.0f, 1.0f}, 1, 0, 0, 0, 0},
        {"alpha-flagged part sources", {1.0f, 1.0f}, 0, 0, 1, 1, 0},
        // An opaque part without a source of its own still counts as
        // opaque; the opaque pass draws nothing of it.
        {"alpha-flagged mesh source", {1.0f, 1.0f}, 0, 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DMesh mesh;
        AddParts(mesh, 2);
        for (int i = 0; i < 2; ++i) SetPartAlpha(mesh.GetMeshPart(i), c.fAlpha[i], c.nRenderKind);
        // With part alpha the mesh source gets a count of 0, so it has no frame and the answer has
        // to come from the parts' own sources.
        TextureSourceInfo still = Source(kTexKindFrames, c.bPartAlpha ? 0 : 1, 2, 2);
        still.nBlend = c.bSourceAlpha;
        ASSERT_EQ(mesh.SetTexture(&still, nullptr, MemReleaseMode_Copy), 1);
        // The same description is used again for the parts, so the blend flag and the count are
        // both set anew.
        still.nBlend = c.bPartAlpha;
        still.nCount = 1;
        for (int i = 0; i < 2; ++i) ASSERT_EQ(mesh.SetPartTexture(i, &still, nullptr, MemReleaseMode_Copy), 1);
        EXPECT_EQ(mesh.IsTranslucent(), c.nTranslucent);
        EXPECT_EQ(mesh.HasOpaque(), c.nOpaque);
    }
    // Without parts there is nothing to draw in either pass, so both answers are 0.
    CVyr3DMesh empty;
    EXPECT_EQ(empty.IsTranslucent(), 0);
    EXPECT_EQ(empty.HasOpaque(), 0);
}

TEST(Vyr3DMesh, SingleTextureModeKeepsTheEveryDrawMode)
{
    // Any non-zero argument is stored as 1, as 5 is here. A source already in mode 2 keeps it
    // whether the mode is switched on or off; only modes 0 and 1 follow the call.
    const struct { int nFlag, bOn, nExpected; } cases[] = {
        {0, 5, 1}, {1, 5, 1}, {2, 5, 2}, {1, 0, 0}, {2, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFlag * 10 + c.bOn);
        CVyr3DMesh mesh;
        AddParts(mesh, 1);
        auto* pChild = new CVyr3DMesh;
        ASSERT_EQ(mesh.AttachChild(pChild, 0), 1);
        TextureSourceInfo info = Source(kTexKindFrames, 2, 2, 2);
        SetTexSingleTexture(info, c.nFlag);
        ASSERT_EQ(mesh.SetTexture(&info, nullptr, MemReleaseMode_Copy), 1);
        ASSERT_EQ(pChild->SetTexture(&info, nullptr, MemReleaseMode_Copy), 1);
        ASSERT_EQ(mesh.SetPartTexture(0, &info, nullptr, MemReleaseMode_Copy), 1);
        // One call on the outer mesh has to reach its own source, its parts' sources and the
        // sources of child meshes, so all three are checked below.
        mesh.SetSingleTextureMode(c.bOn);
        EXPECT_EQ(mesh.GetTextureChannel().m_info.SingleTexture(), c.nExpected);
        EXPECT_EQ(mesh.GetMeshPart(0)->GetTextureSource()->SingleTexture(), c.nExpected);
        EXPECT_EQ(pChild->GetTextureChannel().m_info.SingleTexture(), c.nExpected);
    }
}

TEST(Vyr3DMesh, FitScaleKeepsAxesWithoutExtent)
{
    // Fit width scales both axes alike: 10 / 5 = 2. Keep size takes the bevel off both sides of
    // each axis: (10 - 2 * 1) / 10 = 0.8 and (4 - 2 * 1) / 4 = 0.5. An axis without extent keeps
    // 1, as there is nothing to divide by; in the flat box only y does so.
    const struct {
        const char* what;
        float box[4];           // min x, min y, max x, max y
        float fFitWidth, fBevel;
        int bKeepSize;
        float sx, sy;
    } cases[] = {
        {"fit width", {0, 0, 5, 2}, 10, 0, 0, 2, 2},
        {"keep size", {0, 0, 10, 4}, 0, 1, 1, 0.8f, 0.5f},
        {"neither", {0, 0, 10, 4}, 0, 1, 0, 1, 1},
        {"empty build, fit width", {0, 0, 0, 0}, 10, 0, 0, 1, 1},
        {"empty build, keep size", {0, 0, 0, 0}, 0, 1, 1, 1, 1},
        {"flat box, keep size", {0, 0, 10, 0}, 0, 1, 1, 0.8f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DMesh mesh;
        VYR3D_OBJECT_BUILDINFO header {};
        header.fFitWidth = c.fFitWidth;
        header.fBevelWidth = c.fBevel;
        header.nKeepSize = c.bKeepSize;
        ASSERT_EQ(mesh.SetBuild3DInfo(&header, nullptr, 0), 1);
        mesh.GetBoxMin()[0] = c.box[0];
        mesh.GetBoxMin()[1] = c.box[1];
        mesh.GetBoxMax()[0] = c.box[2];
        mesh.GetBoxMax()[1] = c.box[3];
        mesh.ApplyFitScale();
        const float* s = mesh.GetDrawScale();
        // The draw scale also holds the step from layout to GL units, so an unscaled axis reads
        // kLm3dUnit and not 1. Depth is never fitted.
        EXPECT_FLOAT_EQ(s[0], c.sx * kLm3dUnit);
        EXPECT_FLOAT_EQ(s[1], c.sy * kLm3dUnit);
        EXPECT_FLOAT_EQ(s[2], kLm3dUnit);
    }
}

TEST(Vyr3DMesh, FinishingTheLoopStopsAtItsEnd)
{
    // Time 9 in a source of four frames is in the third loop (9 / 4 = 2 full ones), so the limit
    // becomes 3. A limit of 2 is already passed: the call gives 0 and leaves it alone. Limit 0
    // means none, and it still becomes 3. Start and end both 0 stand for all frames, while 4 to 4
    // or 3 to 1 has no length to divide by and is refused unchanged.
    const struct {
        const char* what;
        int nTime, nStart, nEnd, nLimit;
        int nResult, nLimitAfter;
    } cases[] = {
        {"third loop of four frames", 9, 0, 0, 5, 1, 3},
        {"limit reached", 9, 0, 0, 2, 0, 2},
        {"no limit", 9, 0, 0, 0, 1, 3},
        {"empty loop span", 9, 4, 4, 5, 0, 5},
        {"inverted loop span", 9, 3, 1, 5, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DMesh mesh;
        TextureSourceInfo info = Source(kTexKindFrames, 4, 2, 2);
        info.nStartFrame = c.nStart;
        info.nEndFrame = c.nEnd;
        ASSERT_EQ(mesh.SetTexture(&info, nullptr, MemReleaseMode_Copy), 1);
        mesh.GetTextureChannel().m_time.nTime = c.nTime;
        mesh.GetTextureChannel().m_time.nLoopOverride = c.nLimit;
        EXPECT_EQ(mesh.FinishCurrentLoop(0), c.nResult);
        EXPECT_EQ(mesh.GetTextureChannel().m_time.nLoopOverride, c.nLimitAfter);
    }
}

TEST(Vyr3DMesh, BoundsAreCentredAndPlacedByTheLayoutOffset)
{
    CVyr3DMesh mesh;
    VYR3D_OBJECT_BUILDINFO header {};
    header.fOffsetX = 100.0f;
    header.fOffsetY = -8.0f;
    ASSERT_EQ(mesh.SetBuild3DInfo(&header, nullptr, 2), 1);
    // Reduce mode 2 quarters the offset.
    EXPECT_FLOAT_EQ(mesh.GetBuildHeader()->fOffsetX, 25.0f);
    // The box is written directly because no geometry is built here that would measure it.
    const float boxMin[3] = {0, 0, 0}, boxMax[3] = {10, 4, 2};
    std::memcpy(mesh.GetBoxMin(), boxMin, sizeof boxMin);
    std::memcpy(mesh.GetBoxMax(), boxMax, sizeof boxMax);
    // The box is moved so that its centre is the origin: 0 to 10 becomes -5 to 5. With bGroup set
    // the reduced offset is added, 25 in x and -2 in y, giving 20 to 30 and -4 to 0; depth has no
    // offset.
    const struct { int bGroup; float mn[3], mx[3]; } cases[] = {
        {0, {-5, -2, -1}, {5, 2, 1}},
        {1, {20, -4, -1}, {30, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bGroup);
        // Starts inside out, so any real box replaces the values and an axis that is left
        // unwritten shows up as a mismatch.
        float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
        mesh.GetBounds(mn, mx, 1, c.bGroup, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(mn[i], c.mn[i]) << i;
            EXPECT_FLOAT_EQ(mx[i], c.mx[i]) << i;
        }
    }
    // The pose carries the layout offset in GL units.
    mesh.SetTime(0.0f, 0);
    EXPECT_FLOAT_EQ(mesh.GetPosition()[0], 25.0f * kLm3dUnit);
    EXPECT_FLOAT_EQ(mesh.GetPosition()[1], -2.0f * kLm3dUnit);
}

TEST(Vyr3DMesh, PartsAreCheckedByIndexAndTakeTheirMaterial)
{
    CVyr3DMesh mesh;
    // Removing from a mesh without parts succeeds, whereas a wrong index in a mesh that has parts,
    // as tried further down, is refused with 0.
    EXPECT_EQ(mesh.RemoveMeshPart(0), 1);
    AddParts(mesh, 2);
    EXPECT_EQ(mesh.GetMeshCount(), 2);
    EXPECT_EQ(mesh.GetMeshPart(2), nullptr);
    EXPECT_EQ(mesh.GetMeshPart(-1), nullptr);
    VYR3D_MATERIAL_INFO material {};
    for (int i = 0; i < 4; ++i) material.fDiffuse[i] = 0.25f;
    material.fShininess = 7.0f;
    material.nUnlit = 1;
    material.nRenderKind = 2;
    const uint8_t blend[4] = {6, 2, 6, 5};
    std::memcpy(material.nBlendMode, blend, 4);
    // Index 2 is the first one past the end of two parts, and -1 lies before the start; both are
    // refused and no part changes.
    EXPECT_EQ(mesh.SetMaterialInfo(2, &material, 1), 0);
    EXPECT_EQ(mesh.SetMaterialInfo(-1, &material, 1), 0);
    ASSERT_EQ(mesh.SetMaterialInfo(1, &material, 1), 1);
    CMesh* pPart = mesh.GetMeshPart(1);
    EXPECT_FLOAT_EQ(pPart->GetMaterial()[0], 0.25f);
    // The shininess sits in the material's float array at index 12, behind the colours that begin
    // with diffuse at 0.
    EXPECT_FLOAT_EQ(pPart->GetMaterial()[12], 7.0f);
    EXPECT_EQ(pPart->GetUnlit(), 1);
    EXPECT_EQ(pPart->GetRenderKind(), 2);
    // The part keeps the four blend bytes as one integer. Building the expected value with memcpy
    // makes the comparison hold on either byte order.
    int32_t nBlend = 0;
    std::memcpy(&nBlend, blend, 4);
    EXPECT_EQ(pPart->GetBlendMode(), nBlend);
    EXPECT_EQ(mesh.HasStencilMaskParts(), 1);
    EXPECT_EQ(mesh.HasCutOutParts(), 0);
    EXPECT_EQ(mesh.RemoveMeshPart(2), 0);
    EXPECT_EQ(mesh.RemoveMeshPart(0), 1);
    // Removing the first part moves the later one down. It is still the same object, so its
    // pointer stays valid while its index changes.
    EXPECT_EQ(mesh.GetMeshPart(0), pPart);
}

TEST(Vyr3DMesh, PartColourIsWhatPartsBelowAsk)
{
    CVyr3DMesh outer;
    AddParts(outer, 1);
    SetPartAlpha(outer.GetMeshPart(0), 0.5f);
    // The answer is the address of the part's own colour and not a copy, so what is read through
    // it follows later changes. Other query numbers give null.
    EXPECT_EQ(outer.QueryFromAncestor(kLm3dQueryPartColour), outer.GetMeshPart(0)->GetColor());
    EXPECT_EQ(outer.QueryFromAncestor(kLm3dQueryPartColour + 1), nullptr);
    // A part without colour keys of a mesh inside another shows the outer
    // mesh's first part colour.
    auto* pInner = new CVyr3DMesh;
    ASSERT_EQ(outer.AttachChild(pInner, 0), 1);
    AddParts(*pInner, 1);
    pInner->GetMeshPart(0)->EvaluateColor(0.0f, nullptr, 1);
    EXPECT_FLOAT_EQ(pInner->GetMeshPart(0)->GetColor()[3], 0.5f);
    CVyr3DMesh alone;
    EXPECT_EQ(alone.QueryFromAncestor(kLm3dQueryPartColour), nullptr);
}

TEST(Vyr3DMesh, CopyPartMotionsCopiesTheChosenMotionsKeys)
{
    CVyr3DMesh mesh;
    AddParts(mesh, 3);
    LM3D_KEY_RECORD key {};
    key.time = 4;
    key.value = 0.5f;
    // The source part has a diffuse and an emission key but no ambient key. Part 0 gets an ambient
    // key of its own, so the copy has something to empty there.
    mesh.GetMeshPart(1)->GetDiffuseMotion()->GetChannel(2)->InsertKey(key, 0, 0);
    mesh.GetMeshPart(1)->GetEmissionMotion()->GetChannel(0)->InsertKey(key, 0, 0);
    key.time = 9;
    mesh.GetMeshPart(0)->GetAmbientMotion()->GetChannel(0)->InsertKey(key, 0, 0);
    // The first argument is the part copied from, and the flags after it choose the motions. Here
    // diffuse and ambient are copied to all other parts, and emission is not.
    EXPECT_EQ(mesh.CopyPartMotions(1, 1, 1, 0, 0, 0), 1);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        CMesh* pPart = mesh.GetMeshPart(i);
        ASSERT_EQ(pPart->GetDiffuseMotion()->GetChannel(2)->GetKeyCount(), 1);
        EXPECT_EQ(pPart->GetDiffuseMotion()->GetChannel(2)->GetKey(0, 0).time, 4);
        // Copied from a channel without keys: emptied.
        EXPECT_EQ(pPart->GetAmbientMotion()->GetChannel(0)->GetKeyCount(), 0);
        // Not chosen: untouched.
        EXPECT_EQ(pPart->GetEmissionMotion()->GetChannel(0)->GetKeyCount(), 0);
    }
    EXPECT_EQ(mesh.GetMeshPart(1)->GetEmissionMotion()->GetChannel(0)->GetKeyCount(), 1);
}

namespace {

// A mesh with five parts, build data, a still of its own, an effect and a
// stencil mode.
void Configure(CVyr3DMesh& mesh)
{
    AddParts(mesh, 5);
    GiveBuildData(mesh);
    TextureSourceInfo still = Source(kTexKindFrames, 1, 2, 2);
    uint8_t pixels[16];
    // Every byte is different and the largest is 15 * 9 = 135, so a shifted or cut read shows up
    // in the last pixel byte.
    for (int i = 0; i < 16; ++i) pixels[i] = static_cast<uint8_t>(i * 9);
    ASSERT_EQ(mesh.SetTexture(&still, pixels, MemReleaseMode_Copy), 1);
    mesh.SetEffectKindOne(3);
    mesh.SetStencil(-1);
}

// Finds the build data header within a saved record by the build name, which is stored 4 bytes
// into it. The pattern leaves out the two bytes of the terminator. If the name isn't there npos is
// passed on unchanged, so the caller can test for it before adding offsets.
size_t HeaderOffset(const std::string& bytes)
{
    const char16_t name[] = u"Build_Test";
    const std::string pattern(reinterpret_cast<const char*>(name), sizeof name - 2);
    const size_t n = bytes.find(pattern);
    return n == std::string::npos ? n : n - 4;
}

} // namespace

TEST(Vyr3DMesh, RecordsLoadThroughTheFactoryAndSaveTheSame)
{
    CVyr3DMesh mesh;
    Configure(mesh);
    const std::string first = Saved(mesh);
    std::unique_ptr<CVyr3DObject> pLoaded(CreateObjectByType(u"Object_Plain_Mesh", 0));
    // The factory returns the base type, so the cast shows that the type name really gave a mesh.
    ASSERT_NE(dynamic_cast<CVyr3DMesh*>(pLoaded.get()), nullptr);
    ASSERT_EQ(Load(*pLoaded, first, 8), 1);
    auto& loaded = dynamic_cast<CVyr3DMesh&>(*pLoaded);
    EXPECT_EQ(loaded.GetMeshCount(), 5);
    EXPECT_EQ(loaded.GetStencil(), -1);
    EXPECT_EQ(loaded.GetOwnEffect().GetKind(), 3);
    ASSERT_NE(loaded.GetBuildData(), nullptr);
    EXPECT_EQ(loaded.GetBuildData()[7], 8);
    // Loaded pixels belong to the channel as its own copy, whatever buffer the record was read
    // from.
    EXPECT_EQ(loaded.GetTextureChannel().m_nDataMode, MemReleaseMode_Copy);
    ASSERT_NE(loaded.GetTextureChannel().FramePixels(0), nullptr);
    EXPECT_EQ(loaded.GetTextureChannel().FramePixels(0)[15], 15 * 9);
    // The first part shows its colour to parts below.
    EXPECT_EQ(loaded.GetMeshPart(0)->GetDiffuseMotion()->QueryFlag1(), 1);
    // A fresh object's unnamed rotation channel is named when read, so
    // the bytes are compared from the first reload on.
    const std::string second = Saved(loaded);
    CVyr3DMesh again;
    ASSERT_EQ(Load(again, second, 8), 1);
    const std::string third = Saved(again);
    // Has to stop the test when sizes differ: std::mismatch below walks both strings by the length
    // of the second and would run past a shorter third.
    ASSERT_EQ(third.size(), second.size());
    EXPECT_TRUE(third == second) << "first difference at "
                                 << std::mismatch(second.begin(), second.end(), third.begin()).first - second.begin();
}

TEST(Vyr3DMesh, BevelDepthOfOldRecordsIsTheBevelWidth)
{
    CVyr3DMesh mesh;
    VYR3D_OBJECT_BUILDINFO header {};
    header.fBevelWidth = 3.0f;
    ASSERT_EQ(mesh.SetBuild3DInfo(&header, nullptr, 0), 1);
    const std::string bytes = Saved(mesh);
    // The same bytes are read under three versions. Below version 5 the depth is taken from the
    // bevel width, 3; from 5 on the stored depth counts, which is 0 here.
    const struct { int nVersion; float fDepth; } cases[] = {{4, 3.0f}, {5, 0.0f}, {8, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nVersion);
        CVyr3DMesh loaded;
        ASSERT_EQ(Load(loaded, bytes, c.nVersion), 1);
        EXPECT_FLOAT_EQ(loaded.GetBuildHeader()->fBevelDepth, c.fDepth);
    }
}

TEST(Vyr3DMesh, SizesBeyondTheBlockFailTheLoadBeforeAllocating)
{
    CVyr3DMesh mesh;
    Configure(mesh);
    const std::string good = Saved(mesh);
    const size_t nHeader = HeaderOffset(good);
    ASSERT_NE(nHeader, std::string::npos);
    // Works on a fresh copy, so each case differs from the good record in one 32-bit value. memcpy
    // is used because the offset needn't be aligned.
    const auto patched = [&](size_t nAt, int32_t v) {
        std::string b = good;
        std::memcpy(b.data() + nAt, &v, 4);
        return b;
    };
    // The offsets fit only the record that Configure produces. The header begins with its build
    // data size, and the header's own size stands 4 bytes before it. The last case steps over the
    // header and the eight build data bytes into the texture description.
    const struct { const char* what; std::string bytes; } cases[] = {
        {"build data longer than the block", patched(nHeader, 0x7FFFFFF0)},
        {"negative header size", patched(nHeader - 4, -1)},
        {"header size beyond the block", patched(nHeader - 4, 0x7FFFFFFF)},
        {"texture frames beyond the block", patched(nHeader + 304 + 8 + 4, 0x7FFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DMesh loaded;
        // The target is filled before loading, so the null checks below prove that a failed load
        // also drops the data the mesh had before.
        Configure(loaded);
        EXPECT_EQ(Load(loaded, c.bytes, 8), 0);
        EXPECT_EQ(loaded.GetBuildData(), nullptr);
        EXPECT_EQ(loaded.GetTextureChannel().m_pData, nullptr);
    }
}

TEST(Vyr3DMesh, HeldTextureNamesAreLoggedAtDestruction)
{
    lm3dtest::ExpectHeldTextureNamesLogged<CVyr3DMesh>("CVyr3DMesh");
}

namespace {

// Loaders come from a create function and have to go back through the matching release function,
// so plain delete isn't used.
struct CLoderDeleter {
    void operator()(CLumora3DMotionLoder* p) const { ReleaseLumora3DMotionLoder(p); }
};
using LoderPtr = std::unique_ptr<CLumora3DMotionLoder, CLoderDeleter>;

} // namespace

TEST(Vyr3DMesh, MotionPacksFillThePartsInOrderAndByName)
{
    // One "Mesh" item, then the back part's own item.
    CMesh any, back;
    any.GetDiffuseMotion()->GetChannel(1)->InsertKey(lm3dtest::Key(4, 0.5f), 0, 0);
    back.GetDiffuseMotion()->GetChannel(1)->InsertKey(lm3dtest::Key(8, 0.25f), 0, 0);
    CString text(u"txt \nversion=3\nObject_Mesh{\n");
    // Written under an empty name this is the general item; the one after it is written for "Back"
    // and meant for that part alone.
    any.WriteMotionText(text, CString(u"\t"), u"");
    back.WriteMotionText(text, CString(u"\t"), u"Back");
    text += u"}\n";
    std::string ascii;
    // The loader takes bytes, and the text holds nothing but ASCII, so each unit can be cut down
    // to one char.
    for (const char16_t* p = text.GetString(); *p; ++p) ascii += static_cast<char>(*p);
    // Declared before the mesh, so the loader outlives it: locals are destroyed in reverse order
    // and the mesh goes first.
    LoderPtr pLoder(CreateLumora3DMotionLoder());
    ASSERT_EQ(pLoder->LoadFile(ascii.data(), ascii.size()), 1);
    auto* pPack = dynamic_cast<FilePackBase*>(pLoder->GetMotionPack());
    ASSERT_NE(pPack, nullptr);
    CVyr3DMesh mesh;
    AddParts(mesh, 5);
    ASSERT_EQ(mesh.AttachMotion(pPack, 0), 1);
    // Part 1 is the back and takes its own item with the key at 8. The other four have no item of
    // their own and take the general one with the key at 4.
    const int32_t expected[5] = {4, 8, 4, 4, 4};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CKeyFrameArray* p = mesh.GetMeshPart(i)->GetDiffuseMotion()->GetChannel(1);
        ASSERT_EQ(p->GetKeyCount(), 1);
        EXPECT_EQ(p->GetKey(0, 0).time, expected[i]);
    }
    // The parts' keys count among the object's.
    EXPECT_EQ(mesh.GetLastKeyTime(0, 0, 0), 8);
    EXPECT_EQ(mesh.HasKeys(0), 1);
    EXPECT_EQ(mesh.InitMotion(0), 1);
    EXPECT_EQ(mesh.HasKeys(0), 0);
    // With no keys left there is no first time, which is told by -1.
    EXPECT_EQ(mesh.GetFirstKeyTime(0, 0, 1), -1);
}

TEST(Vyr3DMesh, FirstFormatRecordsReadWithoutSizes)
{
    // The first format: no size fields, no effect, no stencil mode; its
    // header had no keep-size flag and no first three mapping modes.
    VYR3D_OBJECT_BUILDINFO header {};
    // The record has no size fields, so the header's nDataSize alone says how much build data
    // follows it, here the four bytes of "data".
    header.nDataSize = 4;
    header.fBevelWidth = 2.0f;
    // The keep-size flag and the first three mapping modes are filled on purpose. The format
    // didn't have them, so whatever stands there must come out as 0, while modes 3 and 4 keep
    // their 7.
    header.nKeepSize = 1;
    for (int i = 0; i < 5; ++i) header.nTexMapMode[i] = 7;
    // The width of a named source is its length in bytes: five characters and the terminator are 6
    // units, or 12 bytes, which is what is appended below.
    TextureSourceInfo source = Source(kTexKindFile, 1, 12, 0);
    const char16_t name[6] = u"a.avi";
    lm3dtest::CBytes own;
    own.Zeros(240).I32(0);                                  // the 3D object's pose and user data
    own.Raw(&header, sizeof header).Raw("data", 4);
    own.Raw(static_cast<VYR3D_TEXTURE_HEADER*>(&source), 188).Raw(name, 12);
    CVyr3DMesh mesh;
    lm3dtest::CByteStream stream(own.Str());
    // Counted down by the read. It has to end at exactly 0, which shows that every field was taken
    // with its old size.
    uint64_t nRemaining = own.Size();
    ASSERT_EQ(mesh.ReadOwnData(stream.Get(), nRemaining, 1), 1);
    EXPECT_EQ(nRemaining, 0u);
    const VYR3D_OBJECT_BUILDINFO* pRead = mesh.GetBuildHeader();
    EXPECT_EQ(pRead->nKeepSize, 0);
    const int32_t modes[5] = {0, 0, 0, 7, 7};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pRead->nTexMapMode[i], modes[i]) << i;
    // Version 1 is older than a stored bevel depth, so the depth comes from the bevel width of 2.
    EXPECT_FLOAT_EQ(pRead->fBevelDepth, 2.0f);
    ASSERT_NE(mesh.GetBuildData(), nullptr);
    EXPECT_EQ(std::memcmp(mesh.GetBuildData(), "data", 4), 0);
    ASSERT_NE(mesh.GetTextureChannel().m_pData, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(mesh.GetTextureChannel().m_pData)), u"a.avi");
    EXPECT_EQ(mesh.GetTextureChannel().m_nDataMode, MemReleaseMode_Copy);
    EXPECT_EQ(mesh.GetStencil(), 0);
}

namespace {

// A text line with surface parts, as the meshes inside it see one.
class CSurfaceLine : public CVyr3DObject, public ILm3dSurfaceParts {
public:
    CSurfaceLine() { SetTypeName(u"Object_Plain_Group_GColor_MLinePlus"); }
    // Each part is a member and is returned by address, so a test can tell by pointer whether a
    // mesh uses the line's part or its own.
    EnvMapTexture* GetEnvMapPart() override { return &m_env; }
    EdgePrimitive* GetEdgePart() override { return &m_edge; }
    LineMapTexture* GetLineMapPart() override { return &m_lineMap; }
    Effect* GetLineEffect() override { return &m_effect; }
    EnvMapTexture m_env;
    EdgePrimitive m_edge;
    LineMapTexture m_lineMap;
    Effect m_effect;
};

} // namespace

TEST_F(Vyr3DMeshGl, MeshesInsideASurfaceLineUseItsPartsAndEffect)
{
    // A line effect of kind 0 isn't taken over and the mesh keeps its own; kind 2 replaces it. A
    // line map with a frame and the alpha flag makes the otherwise opaque mesh translucent only;
    // without the flag the mesh stays opaque.
    const struct { int nLineKind; int nMapFrames; int bMapAlpha; bool bLineEffect; int nTranslucent, nOpaque; } cases[] = {
        {0, 0, 0, false, 0, 1},
        {2, 0, 0, true, 0, 1},
        {0, 1, 1, false, 1, 0},
        {0, 1, 0, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLineKind * 100 + c.nMapFrames * 10 + c.bMapAlpha);
        CSurfaceLine line;
        line.m_effect.SetKind(c.nLineKind);
        TextureSourceInfo map = Source(kTexKindFile, c.nMapFrames, 0, 0);
        map.nBlend = c.bMapAlpha;
        ASSERT_EQ(line.m_lineMap.SetSource(&map, nullptr, MemReleaseMode_Copy), 1);
        auto* pMesh = new CVyr3DMesh;
        ASSERT_EQ(line.AttachChild(pMesh, 0), 1);
        AddParts(*pMesh, 1);
        GiveBuildData(*pMesh);
        ASSERT_EQ(pMesh->MakeMesh(nullptr, 0, nullptr), 1);
        // The mesh picks the line's parts up when it is made and lets go of them in DestroyMesh,
        // which is why the same call gives null further down.
        EXPECT_EQ(pMesh->GetLineMapPart(), &line.m_lineMap);
        EXPECT_EQ(pMesh->GetEffectInUse(), c.bLineEffect ? &line.m_effect : &pMesh->GetOwnEffect());
        EXPECT_EQ(pMesh->IsTranslucent(), c.nTranslucent);
        EXPECT_EQ(pMesh->HasOpaque(), c.nOpaque);
        EXPECT_EQ(pMesh->StreamTextures(0), 1);
        EXPECT_EQ(pMesh->DestroyMesh(), 1);
        EXPECT_EQ(pMesh->GetLineMapPart(), nullptr);
        // Null means no borrowed effect, so the mesh falls back to its own.
        EXPECT_EQ(pMesh->UseEffect(nullptr), 1);
        EXPECT_EQ(pMesh->GetEffectInUse(), &pMesh->GetOwnEffect());
    }
}

TEST(Vyr3DMesh, SourceTimeFollowsPlayTakesAndLoops)
{
    // Playing moves the source on by the frames asked; a movie keeps to
    // whole frames of two.
    const struct { int nKind; bool bPlay; int nTime; } advances[] = {
        {kTexKindFrames, true, 3}, {kTexKindFile, true, 2}, {kTexKindFrames, false, 0},
    };
    // Three frames are asked for. Plain frames move to 3, a movie stops at 2 as the last full step
    // of two, and without Play nothing moves. The part's own source has to follow in the same way
    // as the mesh's.
    for (const auto& c : advances) {
        SCOPED_TRACE(c.nKind * 10 + c.bPlay);
        CVyr3DMesh mesh;
        AddParts(mesh, 1);
        TextureSourceInfo info = Source(c.nKind, 8, 2, 2);
        info.nLoopCount = 0;
        ASSERT_EQ(mesh.SetTexture(&info, nullptr, MemReleaseMode_Copy), 1);
        ASSERT_EQ(mesh.SetPartTexture(0, &info, nullptr, MemReleaseMode_Copy), 1);
        if (c.bPlay) mesh.Play(0);
        mesh.AdvanceFrames(0, 3, 0, 0);
        EXPECT_EQ(mesh.GetTextureChannel().m_time.nTime, c.nTime);
        EXPECT_EQ(mesh.GetMeshPart(0)->GetTextureChannel().m_time.nTime, c.nTime);
    }
    // A take frame reaches a source whose take filter is the take or -1.
    const struct { int nFilter, nTake, nTime; } takes[] = {{0, 0, 7}, {2, 2, 7}, {2, 3, 0}, {-1, 5, 7}};
    for (const auto& c : takes) {
        SCOPED_TRACE(c.nFilter * 10 + c.nTake);
        CVyr3DMesh mesh;
        TextureSourceInfo info = Source(kTexKindFrames, 8, 2, 2);
        // The setter stores the take filter: 2 lets take 2 through and holds back take 3, while -1
        // lets every take through.
        SetTexFrozen(info, c.nFilter);
        ASSERT_EQ(mesh.SetTexture(&info, nullptr, MemReleaseMode_Copy), 1);
        // The call gives 1 even if no source accepts the take, so the time has to be read to see
        // whether it arrived.
        EXPECT_EQ(mesh.SetTakeFrame(c.nTake, 7), 1);
        EXPECT_EQ(mesh.GetTextureChannel().m_time.nTime, c.nTime);
    }
    // Loop counts 0 and -1 both mean endless, but a source also needs more than one frame to loop.
    // An endless part is enough to make the whole mesh loop, even when the mesh's own source is a
    // single still.
    const struct { int nFrames, nLoops; int bEndlessPart; int nLooping; } loops[] = {
        {2, 0, 0, 1}, {2, -1, 0, 1}, {2, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 1},
    };
    for (const auto& c : loops) {
        SCOPED_TRACE(c.nFrames * 100 + c.nLoops * 10 + c.bEndlessPart);
        CVyr3DMesh mesh;
        AddParts(mesh, 1);
        TextureSourceInfo info = Source(kTexKindFrames, c.nFrames, 2, 2);
        info.nLoopCount = c.nLoops;
        ASSERT_EQ(mesh.SetTexture(&info, nullptr, MemReleaseMode_Copy), 1);
        if (c.bEndlessPart) {
            TextureSourceInfo part = Source(kTexKindFrames, 2, 2, 2);
            part.nLoopCount = 0;
            ASSERT_EQ(mesh.SetPartTexture(0, &part, nullptr, MemReleaseMode_Copy), 1);
        }
        EXPECT_EQ(mesh.IsLooping(0), c.nLooping);
    }
}

TEST(Vyr3DMesh, UsedFilesNameTheSharedSource)
{
    const char16_t pattern[] = u"f%02d.png";
    // Each name has a slot of kTexNameUnits. The zero fill ends the short names, so only their
    // characters are copied in.
    std::vector<char16_t> list(2 * kTexNameUnits, u'\0');
    std::char_traits<char16_t>::copy(list.data(), u"one.png", 7);
    std::char_traits<char16_t>::copy(list.data() + kTexNameUnits, u"two.png", 7);
    // A single file names itself, a pattern gives one name per frame counted from 0, a list gives
    // its entries in order, and frames held in memory name no file.
    const struct { int nKind, nCount; const char16_t* pData; std::vector<std::u16string> files; } cases[] = {
        {kTexKindFile, 1, u"clip.avi", {u"clip.avi"}},
        {kTexKindPattern, 3, pattern, {u"f00.png", u"f01.png", u"f02.png"}},
        {kTexKindFileList, 2, list.data(), {u"one.png", u"two.png"}},
        {kTexKindFrames, 1, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind);
        CVyr3DMesh mesh;
        TextureSourceInfo info = Source(c.nKind, c.nCount, 0, 0);
        ASSERT_EQ(mesh.SetTexture(&info, const_cast<char16_t*>(c.pData), MemReleaseMode_Copy), 1);
        mesh.RebuildFileList();
        const int32_t n = mesh.GetFileCount();
        ASSERT_EQ(n, static_cast<int32_t>(c.files.size()));
        // One more than needed, so the buffer pointer is valid for the case without files as well.
        std::vector<std::array<char16_t, CEditorObject::kFileUnits>> buffers(static_cast<size_t>(n) + 1);
        ASSERT_EQ(mesh.GetFileList(reinterpret_cast<char16_t(*)[CEditorObject::kFileUnits]>(buffers.data())), n);
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(std::u16string(buffers[static_cast<size_t>(i)].data()), c.files[static_cast<size_t>(i)]);
    }
}

TEST(Vyr3DMesh, PartsAndChildObjectsLoadApart)
{
    CVyr3DMesh mesh;
    AddParts(mesh, 1);
    // The child is made between the two parts on purpose: parts and child objects have to be saved
    // and counted separately, whatever order they were added in.
    ASSERT_NE(mesh.CreateChild(u"Object_Plain", 0), nullptr);
    AddParts(mesh, 1);
    mesh.GetMeshPart(1)->SetPolygonCount(6);
    EXPECT_EQ(mesh.CountPrimitives(1), 6);
    const std::string first = Saved(mesh);
    CVyr3DMesh loaded;
    AddParts(loaded, 3);  // replaced by what the record holds
    ASSERT_EQ(Load(loaded, first, 8), 1);
    EXPECT_EQ(loaded.GetMeshCount(), 2);
    EXPECT_EQ(loaded.GetChildrenNum(), 1);
    // Only the first of the loaded parts shows its colour to parts below.
    EXPECT_EQ(loaded.GetMeshPart(0)->GetDiffuseMotion()->QueryFlag1(), 1);
    EXPECT_EQ(loaded.GetMeshPart(1)->GetDiffuseMotion()->QueryFlag1(), 0);
    // The comparison starts from the first reload, as loading can change a fresh object's bytes.
    const std::string second = Saved(loaded);
    CVyr3DMesh again;
    ASSERT_EQ(Load(again, second, 8), 1);
    EXPECT_TRUE(Saved(again) == second);
}

TEST(Vyr3DMesh, CopiesAndMotionTextsCarryThePartColours)
{
    CVyr3DMesh source;
    AddParts(source, 2);
    source.GetMeshPart(1)->GetAmbientMotion()->GetChannel(2)->InsertKey(lm3dtest::Key(6, 0.5f), 0, 0);
    source.GetMeshPart(1)->SetAbs(1, 0);
    source.GetMeshPart(0)->GetDiffuseMotion()->GetChannel(0)->InsertKey(lm3dtest::Key(3, 0.25f), 0, 0);
    CVyr3DMesh copy;
    AddParts(copy, 3);
    // Parts are matched by index. The copy has one more than the source, and that third part keeps
    // its own state.
    ASSERT_EQ(copy.CopyFrom(&source, 0, 0), 1);
    EXPECT_EQ(copy.GetMeshPart(1)->GetAmbientMotion()->GetChannel(2)->GetKeyCount(), 1);
    EXPECT_EQ(copy.GetMeshPart(1)->GetAbs(), 1);
    EXPECT_EQ(copy.GetMeshPart(2)->GetAbs(), 0);
    // The motion text ends with the first part's diffuse colour.
    lm3dtest::CTempFolder folder("vyrmeshtext");
    const std::u16string path = folder.Wide() + u"/mesh.txt";
    ASSERT_EQ(source.PutMotionText(path.c_str(), 0, 1), 1);
    const std::string text = lm3dtest::ReadBytes(folder.Path() / "mesh.txt");
    // The second search begins where the diffuse block starts, so a matching key line of an
    // earlier motion can't satisfy it.
    const size_t nDiffuse = text.find("DiffuseMotion{");
    ASSERT_NE(nDiffuse, std::string::npos);
    EXPECT_NE(text.find("key_frame = 3, 0.250000", nDiffuse), std::string::npos);
}
