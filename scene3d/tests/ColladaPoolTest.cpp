// The model pool: one load per path string, full paths compared without
// regard to case, released slots reused, 128 models at most, relative
// paths beside the library.
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

class ColladaPoolTest : public ::testing::Test {
protected:
    void SetUp() override { WriteText(m_dir.Path() / "m.dae", ColladaText({})); }
    // Writes the Collada sample only when the file is missing, so asking again for a name returns
    // its path without touching the file.
    std::u16string Model(const std::string& name)
    {
        if (!std::filesystem::exists(m_dir.Path() / name)) WriteText(m_dir.Path() / name, ColladaText({}));
        return Wide(m_dir.Path() / name);
    }
    // 129 models, each saved with a flush.
    CTempFolder m_dir {"pool", true};
    // Declared after the folder, so the pool is destroyed before the folder it loaded from.
    CColladaPool m_pool {nullptr};
};

} // namespace

TEST_F(ColladaPoolTest, OnePathLoadsOnce)
{
    const std::u16string path = Model("m.dae");
    // The two importers' counts are summed because either may serve the load, and compared as a
    // difference so that imports by earlier tests do not matter.
    const int nImports = Lm3dModelImportCountForTest(CLm3dModelScene::kFormatCollada)
                         + Lm3dModelImportCountForTest(CLm3dModelScene::kFormatAssbin);
    EXPECT_EQ(m_pool.Load(path.c_str()), 1);
    EXPECT_EQ(m_pool.Load(path.c_str()), 1);
    EXPECT_EQ(Lm3dModelImportCountForTest(CLm3dModelScene::kFormatCollada)
                  + Lm3dModelImportCountForTest(CLm3dModelScene::kFormatAssbin),
              nImports + 1);
    EXPECT_NE(m_pool.SlotForTest(0), nullptr);
    EXPECT_EQ(m_pool.SlotForTest(1), nullptr);
    EXPECT_EQ(m_pool.Find(path.c_str()), m_pool.SlotForTest(0));
}

// Load compares the spelling exactly while Find ignores case. m.dae takes slot 0 and M.DAE slot 1,
// yet Find answers slot 0 for both, being the first match.
TEST_F(ColladaPoolTest, SpellingsThatDifferInCaseAreTwoSlotsFoundAsTheFirst)
{
    const std::u16string lower = Model("m.dae");
    const std::u16string upper = Wide(m_dir.Path() / "M.DAE");
    ASSERT_EQ(m_pool.Load(lower.c_str()), 1);
    ASSERT_EQ(m_pool.Load(upper.c_str()), 1);
    ASSERT_NE(m_pool.SlotForTest(1), nullptr);
    EXPECT_EQ(m_pool.SlotForTest(1)->GetPath(), CString(upper));
    EXPECT_EQ(m_pool.Find(lower.c_str()), m_pool.SlotForTest(0));
    EXPECT_EQ(m_pool.Find(upper.c_str()), m_pool.SlotForTest(0));
}

TEST_F(ColladaPoolTest, AReleasedSlotIsReusedAndNoLongerFound)
{
    const std::u16string a = Model("a.dae"), b = Model("b.dae");
    ASSERT_EQ(m_pool.Load(a.c_str()), 1);
    CImportData* pFirst = m_pool.SlotForTest(0);
    // Release empties the slot but keeps its object, so pFirst can still be compared after the
    // next load.
    pFirst->Release();
    EXPECT_EQ(m_pool.Find(a.c_str()), nullptr);
    ASSERT_EQ(m_pool.Load(b.c_str()), 1);
    EXPECT_EQ(m_pool.SlotForTest(0), pFirst);
    EXPECT_EQ(m_pool.SlotForTest(1), nullptr);
    EXPECT_EQ(m_pool.Find(b.c_str()), pFirst);
}

TEST_F(ColladaPoolTest, RefusedFiles)
{
    WriteText(m_dir.Path() / "m.obj", "v 0 0 0\n");
    const struct {
        const char* what;
        std::u16string path;
    } cases[] = {
        {"another kind", Wide(m_dir.Path() / "m.obj")},
        {"missing file", Wide(m_dir.Path() / "none.dae")},
        {"empty", u""},
    };
    // The cases share one pool, so a slot left behind by any refused file would also show in the
    // cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m_pool.Load(c.path.c_str()), 0);
        EXPECT_EQ(m_pool.Find(c.path.c_str()), nullptr);
        EXPECT_EQ(m_pool.SlotForTest(0), nullptr);
    }
    // ".FBX" and ".DAE" are taken in any case.
    const std::u16string upper = Model("x.FBX");
    // Model has just written Collada text under this name; it is replaced so that the content
    // matches the extension.
    WriteText(m_dir.Path() / "x.FBX", FbxText({}));
    EXPECT_EQ(m_pool.Load(upper.c_str()), 1);
}

TEST_F(ColladaPoolTest, The129thFileIsRefused)
{
    // Each slot needs a file name of its own, since a repeated path would be answered from the
    // slot it already has.
    for (int i = 0; i < CColladaPool::kSlots; ++i) ASSERT_EQ(m_pool.Load(Model("f" + std::to_string(i) + ".dae").c_str()), 1) << i;
    EXPECT_EQ(m_pool.Load(Model("last.dae").c_str()), 0);
    // A loaded file still answers 1.
    EXPECT_EQ(m_pool.Load(Model("f7.dae").c_str()), 1);
}

TEST_F(ColladaPoolTest, ARelativePathIsBesideTheLibrary)
{
    Lm3dSetModuleFolderForTest(m_dir.Wide().c_str());
    WriteText(m_dir.Path() / "sub" / "r.dae", ColladaText({}));
    // Loaded with a backslash and found with a slash: both spellings have to resolve to the same
    // full path.
    EXPECT_EQ(m_pool.Load(u"sub\\r.dae"), 1);
    CImportData* p = m_pool.Find(u"sub/r.dae");
    // Put back before the assertion, because a failing ASSERT leaves the test at once and the
    // folder would stay set for later tests.
    Lm3dSetModuleFolderForTest(nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetFullPath(), CString(Wide(m_dir.Path() / "sub" / "r.dae")));
}
