#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/FakeLumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DMemory.h"

TEST(Lumora3DCommon, NoSceneObjectUntilTheLibraryExists)
{
    EXPECT_EQ(CreateLumora3DCommon(1), nullptr);
    EXPECT_EQ(ReleaseLumora3DCommon(nullptr), 1);
}

TEST(Lumora3DCommon, ReleaseDeletesTheObject)
{
    bool bDeleted = false;
    auto* pProbe = new CNiceFakeLumora3DCommon;
    pProbe->m_pDestroyed = &bDeleted;
    EXPECT_EQ(ReleaseLumora3DCommon(pProbe), 1);
    EXPECT_TRUE(bDeleted);
}

TEST(Lumora3DCommon, FakeRecordsCallsAndHandsOutIds)
{
    CNiceFakeLumora3DCommon fake;
    CLumora3DCommon& scene = fake;
    EXPECT_EQ(scene.MakeNewScene(), 1);
    const int nRoot = scene.GetLayer(0);
    EXPECT_NE(nRoot, 0);
    EXPECT_EQ(scene.GetLayer(0), nRoot);
    const int nObject = scene.AddObject(nRoot, u"Object_Plain_2DEffect", u"");
    EXPECT_NE(nObject, 0);
    EXPECT_NE(nObject, nRoot);
    EXPECT_EQ(scene.SwapCurrentScene(9), 1);
    EXPECT_EQ(scene.Set2DEffectBoundingBox(nObject, -960, -540, 960, 540.5f), 1);
    const std::vector<std::string> expect = {
        "MakeNewScene()",
        "GetLayer(0)",
        "GetLayer(0)",
        "AddObject(1,Object_Plain_2DEffect,)",
        "SwapCurrentScene(9)",
        "Set2DEffectBoundingBox(2,-960,-540,960,540.5)",
    };
    EXPECT_EQ(fake.Calls(), expect);
}

namespace {
int64_t s_nNow = 0;
int64_t TestNow() { return s_nNow; }
} // namespace

// Frame-sized texture blocks freed by the library serve the next pages of
// about their size for a second, within the limit; small blocks, blocks far
// larger than asked for and blocks kept too long go back to the heap.
TEST(Lumora3DCommon, FreedFrameBlocksServeTheNextPagesForASecond)
{
    constexpr size_t kFrame = size_t(1920) * 1080 * 4;
    Lumora3DCommonSetFreedPagesForTest(&TestNow, 3 * kFrame + 3 * 4096);
    s_nNow = 1000;
    void* a = Lumora3DCommonMalloc(kFrame);
    void* small = Lumora3DCommonMalloc(4096);
    ASSERT_TRUE(a && small);
    static_cast<char*>(a)[kFrame - 1] = 1;
    Lumora3DCommonFree(small);
    EXPECT_EQ(Lumora3DCommonFreedPagesKept(), 0u) << "a small block is not kept";
    Lumora3DCommonFree(a);
    EXPECT_GE(Lumora3DCommonFreedPagesKept(), kFrame);
    void* b = Lumora3DCommonMalloc(kFrame / 2);
    EXPECT_GE(Lumora3DCommonFreedPagesKept(), kFrame) << "a frame is not given for half of one";
    EXPECT_EQ(Lumora3DCommonMalloc(kFrame), a) << "a freed frame serves the next";
    EXPECT_EQ(Lumora3DCommonFreedPagesKept(), 0u);
    Lumora3DCommonFree(a);
    s_nNow += 1000;
    EXPECT_GE(Lumora3DCommonFreedPagesKept(), kFrame) << "kept for a second";
    s_nNow += 1;
    EXPECT_EQ(Lumora3DCommonFreedPagesKept(), 0u) << "and no longer";

    // Over the limit, freed blocks go back at once.
    std::vector<void*> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(Lumora3DCommonMalloc(kFrame));
    for (void* p : frames) Lumora3DCommonFree(p);
    const size_t nKept = Lumora3DCommonFreedPagesKept();
    EXPECT_GE(nKept, 3 * kFrame);
    EXPECT_LT(nKept, 4 * kFrame);
    Lumora3DCommonFree(b);
    Lumora3DCommonSetFreedPagesForTest(nullptr, 0);
    EXPECT_EQ(Lumora3DCommonFreedPagesKept(), 0u);
}
