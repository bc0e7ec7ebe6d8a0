/*
 * Checks the plain mesh character object from construction through storage to GL display lists.
 * The helpers form a chain: a parameter block and a header go into SetBuild3DInfo, the stored
 * bytes come back through the build data, and a save and reload passes them through a record
 * stream. Build data is a 240-byte block that the font's glyph outline may follow, and the tests
 * turn on whether that outline is there. A glyph DC must be installed before SetBuild3DInfo for
 * the outline to be stored; otherwise MakeMesh has to obtain it. The GL fixture adds a context for
 * the tests that build and draw lists.
 */
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMoji.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Lm3dRecordBytes.h"
#include "platform/FontSetup.h"
#include "platform/GdiText.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Moji.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

namespace {

// The library's glyph DC for one test.
class CGlyphDCScope {
public:
    // The library is handed the address of a member, so the scope must outlive whatever uses the
    // glyph DC. The destructor sets null instead of putting back an earlier DC, so two nested
    // scopes would leave the outer one without its DC.
    CGlyphDCScope() { SetLumora3DGlyphDC(&m_dc); }
    ~CGlyphDCScope() { SetLumora3DGlyphDC(nullptr); }

private:
    CKwTextDC m_dc;
};

// Starts from the default glyph settings and overrides just the character code and the font
// height. The memcpy relies on m_glyph having the same layout as the parameter block and being at
// least as long.
VYR3D_PLAINSTRING_PARAM Block(uint32_t nCode, LONG nHeight = 40)
{
    TdMoji defaults;
    defaults.SetDefault();
    VYR3D_PLAINSTRING_PARAM block{};
    std::memcpy(&block, &defaults.m_glyph, sizeof block);
    block.nCode = nCode;
    block.lf.lfHeight = nHeight;
    return block;
}

// nData is the length the caller claims for its block, not a measured one, so a test can pass 100
// or 300 and see how SetBuild3DInfo copes with a wrong length.
VYR3D_OBJECT_BUILDINFO Header(int32_t nData, int32_t bOutline)
{
    VYR3D_OBJECT_BUILDINFO h{};
    h.nDataSize = nData;
    h.fDepth = 10.0f;
    h.fBevelWidth = 1.0f;
    h.fBevelDepth = 1.0f;
    h.nGlyphOutline = bOutline;
    return h;
}

std::unique_ptr<CVyr3DMesh> NewMoji()
{
    // The second argument is the object's ID, not the number of mesh parts, although a new
    // character also has five parts.
    std::unique_ptr<CVyr3DObject> object(CreateObjectByType(u"Object_Plain_Mesh_Moji", 5));
    auto* pMoji = dynamic_cast<CVyr3DMoji*>(object.get());
    if (!pMoji) return nullptr;
    // Ownership is let go only after the cast has succeeded; on the early return above, the smart
    // pointer still deletes an object of the wrong class.
    object.release();
    return std::unique_ptr<CVyr3DMesh>(pMoji);
}

// Gives null both when the factory makes no character and when SetBuild3DInfo answers anything but
// 1, so one null check in a test covers both. nReduce is the font reduction mode.
std::unique_ptr<CVyr3DMesh> MojiOf(const VYR3D_PLAINSTRING_PARAM& block, int32_t bOutline, int nReduce = 0)
{
    auto moji = NewMoji();
    const VYR3D_OBJECT_BUILDINFO h = Header(sizeof block, bOutline);
    if (moji && moji->SetBuild3DInfo(&h, &block, nReduce) != 1) return nullptr;
    return moji;
}

// The font's own outline of a character, asked of a text DC directly.
std::vector<uint8_t> FontOutline(const VYR3D_PLAINSTRING_PARAM& block, UINT uFormat)
{
    HFONT hFont = CreateFontIndirectW(&block.lf);
    CKwTextDC dc;
    dc.SelectObject(hFont);
    GLYPHMETRICS gm{};
    // The first call passes no buffer and so returns just the byte count. GDI_ERROR and a count of
    // 0 both end as an empty vector, and the second call is then skipped.
    const DWORD n = dc.GetGlyphOutlineW(block.nCode, uFormat, &gm, 0, nullptr, &block.mat);
    std::vector<uint8_t> bytes(n == GDI_ERROR ? 0 : n);
    if (!bytes.empty()) dc.GetGlyphOutlineW(block.nCode, uFormat, &gm, n, bytes.data(), &block.mat);
    // The font is taken out of the DC before it is deleted, because GDI does not delete an object
    // that is still selected. The handle to delete is the one SelectObject gives back.
    DeleteObject(dc.SelectObject(nullptr));
    return bytes;
}

WORD GlyphIndex(const VYR3D_PLAINSTRING_PARAM& block, char16_t c)
{
    HFONT hFont = CreateFontIndirectW(&block.lf);
    CKwTextDC dc;
    dc.SelectObject(hFont);
    // The index belongs to the font made from this block, so it has to be used with the same face
    // and style.
    const WORD n = dc.GetFirstGlyphIndex(&c, 1);
    DeleteObject(dc.SelectObject(nullptr));
    return n;
}

// The outline starts right behind the 240-byte block, and nDataSize counts both: 1,240 means 1,000
// outline bytes, while 240 or less, or no data, gives an empty vector.
std::vector<uint8_t> StoredOutline(CVyr3DMesh& moji)
{
    const uint8_t* p = moji.GetBuildData();
    const int32_t n = moji.GetBuildHeader()->nDataSize;
    return p && n > 240 ? std::vector<uint8_t>(p + 240, p + n) : std::vector<uint8_t>{};
}

std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    // An EXPECT is used because gtest's ASSERT macros need a function returning void. After a
    // failed save the bytes written so far are still returned.
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// A record read back into the object the factory makes for its type.
std::unique_ptr<CVyr3DMesh> Reloaded(const std::string& bytes)
{
    // The type name comes first in a record, so the probe object reads it and the factory then
    // makes the object that loads the rest from the same stream position. LoadRecord must
    // therefore not run before ReadRecordType.
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    CVyr3DMoji probe;
    if (!probe.ReadRecordType(stream.Get(), strType)) return nullptr;
    std::unique_ptr<CVyr3DObject> object(CreateObjectByType(strType.GetString(), 0));
    auto* pMoji = dynamic_cast<CVyr3DMoji*>(object.get());
    // If the load fails, the smart pointer above still owns the object and deletes it on return.
    if (!pMoji || pMoji->LoadRecord(stream.Get(), 8) != 1) return nullptr;
    object.release();
    return std::unique_ptr<CVyr3DMesh>(pMoji);
}

class Vyr3DMoji : public ::testing::Test {
protected:
    // gtest runs this once before the first test of a suite. Vyr3DMojiGl inherits it, so the fonts
    // are set up for that suite too.
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
};

} // namespace

// The wrong names are one character longer and one shorter than the real one, so a prefix
// comparison in either direction would be caught.
TEST_F(Vyr3DMoji, FactoryMakesCharactersOfTheExactNameOnly)
{
    auto moji = NewMoji();
    ASSERT_NE(moji, nullptr);
    EXPECT_EQ(std::u16string(moji->GetTypeName()), u"Object_Plain_Mesh_Moji");
    EXPECT_EQ(std::u16string(moji->GetName()), u"文字オブジェクト");
    ASSERT_EQ(moji->GetMeshCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // Both flags of the diffuse motion are set on part 0 and clear on parts 1 to 4.
        EXPECT_EQ(moji->GetMeshPart(i)->GetDiffuseMotion()->QueryFlag1(), i == 0) << i;
        EXPECT_EQ(moji->GetMeshPart(i)->GetDiffuseMotion()->QueryFlag2(), i == 0) << i;
    }
    for (const char16_t* pszType : {u"Object_Plain_Mesh_Moji2", u"Object_Plain_Mesh_Moj"}) {
        std::unique_ptr<CVyr3DObject> other(CreateObjectByType(pszType, 1));
        EXPECT_EQ(other, nullptr);
    }
}

TEST_F(Vyr3DMoji, BlockIsTakenAt240BytesWithTheFontReduced)
{
    // Mode 2 quarters the font size and mode 1 halves it, rounding toward zero: -30 / 4 gives -7
    // and -31 / 2 gives -15, where an arithmetic shift would give -8 and -16. Modes 0 and 3 leave
    // the size alone.
    const struct { int nMode; LONG nHeight, nWidth, nKeptHeight, nKeptWidth; } reduced[] = {
        {2, -30, 30, -7, 7},
        {1, -31, 31, -15, 15},
        {0, -30, 30, -30, 30},
        {3, -30, 30, -30, 30},
    };
    for (const auto& c : reduced) {
        SCOPED_TRACE(c.nMode);
        VYR3D_PLAINSTRING_PARAM block = Block(u'A');
        block.lf.lfHeight = c.nHeight;
        block.lf.lfWidth = c.nWidth;
        auto moji = MojiOf(block, 1, c.nMode);
        ASSERT_NE(moji, nullptr);
        // Without a glyph DC the outline is left to MakeMesh.
        EXPECT_EQ(moji->GetBuildHeader()->nGlyphOutline, 0);
        ASSERT_EQ(moji->GetBuildHeader()->nDataSize, 240);
        VYR3D_PLAINSTRING_PARAM kept{};
        std::memcpy(&kept, moji->GetBuildData(), sizeof kept);
        EXPECT_EQ(kept.lf.lfHeight, c.nKeptHeight);
        EXPECT_EQ(kept.lf.lfWidth, c.nKeptWidth);
        EXPECT_EQ(std::u16string(kept.lf.lfFaceName), std::u16string(block.lf.lfFaceName));
    }
    // A block of another length: shorter ones are zero-filled, longer ones cut.
    std::vector<uint8_t> bytes(300, 0xAB);
    for (int32_t nLength : {100, 300}) {
        SCOPED_TRACE(nLength);
        auto moji = NewMoji();
        const VYR3D_OBJECT_BUILDINFO h = Header(nLength, 0);
        ASSERT_EQ(moji->SetBuild3DInfo(&h, bytes.data(), 0), 1);
        ASSERT_EQ(moji->GetBuildHeader()->nDataSize, 240);
        const uint8_t* p = moji->GetBuildData();
        // With a length of 100, bytes 0 to 99 are 0xAB and 100 to 239 are zero; with 300, the 240
        // bytes are all 0xAB and the last 60 are dropped.
        for (int i = 0; i < 240; ++i) ASSERT_EQ(p[i], i < nLength ? 0xAB : 0) << i;
    }
    // No block: no build data, nothing to make.
    auto empty = NewMoji();
    const VYR3D_OBJECT_BUILDINFO h = Header(240, 1);
    // A null block counts as success even though the header claims 240 bytes; the stored size is
    // then set to 0 so that it agrees with the missing data.
    ASSERT_EQ(empty->SetBuild3DInfo(&h, nullptr, 0), 1);
    EXPECT_EQ(empty->GetBuildData(), nullptr);
    EXPECT_EQ(empty->GetBuildHeader()->nDataSize, 0);
}

TEST_F(Vyr3DMoji, GlyphDCStoresTheFontsOutlineWhichSavesWithTheRecord)
{
    // No DC may be left over from an earlier test, or the cases without one would store outlines
    // as well.
    EXPECT_EQ(Lumora3DGlyphDC(), nullptr);
    CGlyphDCScope scope;
    ASSERT_NE(Lumora3DGlyphDC(), nullptr);
    const VYR3D_PLAINSTRING_PARAM byCode = Block(u'A');
    const std::vector<uint8_t> expected = FontOutline(byCode, GGO_NATIVE);
    ASSERT_GT(expected.size(), 0u);
    VYR3D_PLAINSTRING_PARAM byIndex = byCode;
    // The same letter is asked for by glyph index instead of character code, which nGlyphIndex = 1
    // announces.
    byIndex.nCode = GlyphIndex(byCode, u'A');
    byIndex.nGlyphIndex = 1;
    // If the index happened to equal the code, an object that ignored nGlyphIndex would pass
    // unnoticed.
    ASSERT_NE(byIndex.nCode, byCode.nCode);
    // Both ways of naming the letter give one outline, so the expected bytes serve for both blocks
    // in the loop below.
    EXPECT_EQ(FontOutline(byIndex, GGO_NATIVE | GGO_GLYPH_INDEX), expected);

    const VYR3D_PLAINSTRING_PARAM* const blocks[] = {&byCode, &byIndex};
    for (const VYR3D_PLAINSTRING_PARAM* pBlock : blocks) {
        SCOPED_TRACE(pBlock->nGlyphIndex);
        auto moji = MojiOf(*pBlock, 1);
        ASSERT_NE(moji, nullptr);
        EXPECT_EQ(moji->GetBuildHeader()->nGlyphOutline, 1);
        EXPECT_EQ(moji->GetBuildHeader()->nDataSize, static_cast<int32_t>(240 + expected.size()));
        EXPECT_EQ(std::memcmp(moji->GetBuildData(), pBlock, 240), 0);
        EXPECT_EQ(StoredOutline(*moji), expected);

        // Saved and loaded through the factory, the outline and the flag
        // stay; a fresh object's unnamed channels are named when read, so
        // the record bytes are compared from the first reload on.
        auto pLoaded = Reloaded(Saved(*moji));
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->GetBuildHeader()->nGlyphOutline, 1);
        EXPECT_EQ(pLoaded->GetBuildHeader()->nDataSize, static_cast<int32_t>(240 + expected.size()));
        EXPECT_EQ(StoredOutline(*pLoaded), expected);
        const std::string second = Saved(*pLoaded);
        auto pAgain = Reloaded(second);
        ASSERT_NE(pAgain, nullptr);
        const std::string third = Saved(*pAgain);
        // The sizes must match before std::mismatch runs, since it walks the third record for as
        // many bytes as the second one has.
        ASSERT_EQ(third.size(), second.size());
        EXPECT_TRUE(third == second) << "first difference at "
                                     << std::mismatch(second.begin(), second.end(), third.begin()).first - second.begin();
    }
    // A character the font has no outline for stores none and keeps the flag.
    auto blank = MojiOf(Block(u' '), 1);
    // A flag of 1 is therefore no proof that outline bytes follow; the size has to be above 240 as
    // well.
    EXPECT_EQ(blank->GetBuildHeader()->nGlyphOutline, 1);
    EXPECT_EQ(blank->GetBuildHeader()->nDataSize, 240);
}

namespace {

// A character whose build data is laid down as a stored file holds it.
class CStoredMoji : public CVyr3DMoji {
public:
    // Fills the build members directly and so goes around SetBuild3DInfo, which would cut the data
    // at 240 bytes. Nothing is checked here, so malformed outlines can be planted too. The header
    // is made last because it takes its size from the finished vector.
    void Store(const VYR3D_PLAINSTRING_PARAM& block, const std::vector<uint8_t>& outline)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&block);
        m_buildData.assign(p, p + sizeof block);
        m_buildData.insert(m_buildData.end(), outline.begin(), outline.end());
        m_buildHeader = Header(static_cast<int32_t>(m_buildData.size()), 1);
    }
};

// One polygon of two straight records walking a 61 x 61 square: 1,000 bytes.
std::vector<uint8_t> SquareOutline()
{
    std::vector<uint8_t> bytes;
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // This is the TrueType polygon layout of GetGlyphOutline: a 16-byte header with total size,
    // type 24 and start point (0, 0), then two curve records. A record takes 4 + 61 * 8 = 492
    // bytes, and 16 + 2 * 492 = 1,000.
    put32(1000);
    put32(24);
    put32(0);
    put32(0);
    // Coordinates are 16.16 fixed point, with the whole part in the upper word: 30 becomes
    // 0x001E0000.
    const auto fixed = [](int v) { return static_cast<uint32_t>(v * 65536); };
    for (int half = 0; half < 2; ++half) {
        // Two 16-bit fields packed into one little-endian word: the low half is the record type, 1
        // for straight lines, and the high half is the point count, 61.
        put32(1 | (61u << 16));
        for (int i = 1; i <= 61; ++i) {
            // k runs on across both records, so the second starts at 62. The corners come at k =
            // 30 (30, 0), k = 61 (30, 31), k = 91 (0, 31) and k = 122 (0, 0), which closes the
            // path at its start point.
            const int k = half * 61 + i;   // 1 .. 122 along the edges, 30.5 a side
            const int x = k <= 30 ? k : k <= 61 ? 30 : k <= 91 ? 91 - k : 0;
            const int y = k <= 30 ? 0 : k <= 61 ? k - 30 : k <= 91 ? 31 : 122 - k;
            put32(fixed(x));
            put32(fixed(y));
        }
    }
    return bytes;
}

} // namespace

TEST_F(Vyr3DMoji, StoredOutlineOf1000BytesSavesAndLoadsWhole)
{
    const std::vector<uint8_t> outline = SquareOutline();
    ASSERT_EQ(outline.size(), 1000u);
    CStoredMoji moji;
    moji.Store(Block(u'口'), outline);
    const std::string first = Saved(moji);
    auto pLoaded = Reloaded(first);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetBuildHeader()->nDataSize, 1240);
    EXPECT_EQ(pLoaded->GetBuildHeader()->nGlyphOutline, 1);
    EXPECT_EQ(StoredOutline(*pLoaded), outline);
    const std::string second = Saved(*pLoaded);
    // The first and second save are compared by size only, because loading names channels that
    // were unnamed. Exact bytes are compared from the second save on.
    ASSERT_EQ(second.size(), first.size());
    auto pAgain = Reloaded(second);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_TRUE(Saved(*pAgain) == second);
}

namespace {

class Vyr3DMojiGl : public Vyr3DMoji {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test issues GL calls without
        // a context. The extensions are loaded afterwards because they need a current one.
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
    }
    // Reports a GL error that the test left pending. The context is a fixture member and is still
    // alive at this point.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // The character's parts drawn flat and unlit, centred and fitted as
    // the box says.
    std::vector<uint8_t> Draw(CVyr3DMesh& moji)
    {
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel on the 64-pixel view, so a glyph of height 40 fits without scaling
        // once its box centre has been moved to the origin.
        glOrtho(-kSize / 2.0, kSize / 2.0, -kSize / 2.0, kSize / 2.0, -1000.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        const float* pMin = moji.GetBoxMin();
        const float* pMax = moji.GetBoxMax();
        glTranslatef(-(pMin[0] + pMax[0]) / 2, -(pMin[1] + pMax[1]) / 2, 0.0f);
        // A part without geometry has list base 0 and is passed over.
        for (int i = 0; i < moji.GetMeshCount(); ++i)
            if (moji.GetMeshPart(i)->GetListBase()) glCallList(moji.GetMeshPart(i)->GetListBase());
        glLoadIdentity();
        return m_gl.ReadBGRA();
    }

    static constexpr int kSize = 64;
    CKwGLTestContext m_gl{kSize, kSize};
};

} // namespace

TEST_F(Vyr3DMojiGl, BlankCharactersBuildNothing)
{
    // The null character, the ordinary space and the ideographic space have nothing to draw.
    for (uint32_t nCode : {0u, 0x20u, 0x3000u}) {
        SCOPED_TRACE(nCode);
        auto moji = MojiOf(Block(nCode), 0);
        ASSERT_NE(moji, nullptr);
        GLuint lists[5];
        for (int i = 0; i < 5; ++i) {
            // The parts get lists beforehand, so the test can tell lists left alone from lists
            // replaced or deleted.
            ASSERT_TRUE(moji->GetMeshPart(i)->GenLists(1));
            lists[i] = moji->GetMeshPart(i)->GetListBase();
        }
        // 7.0 is a marker: a build that fitted the character would overwrite the draw scale.
        moji->GetDrawScale()[0] = 7.0f;
        EXPECT_EQ(moji->BuildOutlineGeometry(nullptr, lists, 0, 0, 0), 1);
        // The lists keep what they held, and the fit stays.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(moji->GetMeshPart(i)->GetListBase(), lists[i]);
        EXPECT_EQ(moji->GetDrawScale()[0], 7.0f);
        EXPECT_EQ(moji->DestroyMesh(), 1);
    }
}

TEST_F(Vyr3DMojiGl, StoredOutlineBuildsAsTheFontDoes)
{
    const VYR3D_PLAINSTRING_PARAM block = Block(u'口');
    std::unique_ptr<CVyr3DMesh> stored;
    {
        CGlyphDCScope scope;
        // Only this object is given its data while the DC is installed. The scope closes before
        // the second one is made, so that one has no outline, and both meshes are built without a
        // glyph DC.
        stored = MojiOf(block, 1);
    }
    auto fromFont = MojiOf(block, 1);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(fromFont, nullptr);
    ASSERT_GT(stored->GetBuildHeader()->nDataSize, 240);
    ASSERT_EQ(fromFont->GetBuildHeader()->nGlyphOutline, 0);

    ASSERT_EQ(stored->MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_EQ(fromFont->MakeMesh(nullptr, 0, nullptr), 1);
    int32_t nTotal = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stored->GetMeshPart(i)->GetPolygonCount(), fromFont->GetMeshPart(i)->GetPolygonCount()) << i;
        nTotal += stored->GetMeshPart(i)->GetPolygonCount();
    }
    EXPECT_GT(nTotal, 0);
    const std::vector<uint8_t> a = Draw(*stored);
    const std::vector<uint8_t> b = Draw(*fromFont);
    size_t nLit = 0;
    // Pixels are four bytes in BGRA order, so starting at 1 counts bright green values. The
    // minimum of 100 keeps two blank pictures from passing as equal.
    for (size_t i = 1; i < a.size(); i += 4) nLit += a[i] > 127;
    EXPECT_GT(nLit, 100u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(stored->DestroyMesh(), 1);
    EXPECT_EQ(fromFont->DestroyMesh(), 1);
}

TEST_F(Vyr3DMojiGl, StoredOutlineIsWhatBuildsAndABadOneBuildsNothing)
{
    std::vector<uint8_t> badType = SquareOutline();
    // Byte 4 is the low byte of the polygon type, which follows the 4-byte size in the header.
    badType[4] = 25;   // a polygon type other than TT_POLYGON_TYPE
    // A malformed outline makes MakeMesh answer 0, while a set flag with no outline bytes answers
    // 1. Neither builds anything, so the font is not used as a substitute in either case.
    const struct {
        const char* what;
        std::vector<uint8_t> outline;
        int nResult;
        bool bBuilt;
    } cases[] = {
        {"square", SquareOutline(), 1, true},
        {"bad polygon type", badType, 0, false},
        {"flag without outline", {}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A large glyph, so the square is told from it by its size.
        CStoredMoji moji;
        // The object is constructed directly and not by the factory, so the five mesh parts have
        // to be added by hand.
        for (int i = 0; i < 5; ++i) ASSERT_NE(moji.AddMeshPart(), nullptr);
        moji.Store(Block(u'口', 200), c.outline);
        EXPECT_EQ(moji.MakeMesh(nullptr, 0, nullptr), c.nResult);
        int32_t nTotal = 0;
        for (int i = 0; i < 5; ++i) {
            nTotal += moji.GetMeshPart(i)->GetPolygonCount();
            if (!c.bBuilt) {
                EXPECT_EQ(moji.GetMeshPart(i)->GetListBase(), 0u) << i;
            }
        }
        EXPECT_EQ(nTotal > 0, c.bBuilt);
        if (c.bBuilt) {
            // The planted outline is 30 wide, inside the 25 to 40 allowed; a glyph made from the
            // font at height 200 would be expected to be far wider.
            const float w = moji.GetBoxMax()[0] - moji.GetBoxMin()[0];
            EXPECT_GT(w, 25.0f);
            EXPECT_LT(w, 40.0f);
        }
        EXPECT_EQ(moji.DestroyMesh(), 1);
    }
}
