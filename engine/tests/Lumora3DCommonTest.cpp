/*
 * Checks the factory and release pair of the scene interface, then the recording fake that stands
 * in for it: the values it answers with, and that it keeps its calls as text in the order they
 * came.
 */
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/FakeLumora3DCommon.h"

TEST(Lumora3DCommon, FactoryAnswersAnObjectWithoutAScene)
{
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(pScene->GetScene(), 0);
    EXPECT_EQ(pScene->GetRoot(), nullptr);
    EXPECT_EQ(pScene->AddObject(0, u"Object_Plain_Group_Layer", u""), 0);
    EXPECT_EQ(ReleaseLumora3DCommon(pScene), 1);
    EXPECT_EQ(ReleaseLumora3DCommon(nullptr), 1);
}

TEST(Lumora3DCommon, ReleaseDeletesTheObject)
{
    bool bDeleted = false;
    auto* pProbe = new CNiceFakeLumora3DCommon;
    // The fake reports its destruction through this flag. The release call deletes pProbe, so the
    // test must not delete it again.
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
    // Ids count up from 1: the layer keeps 1 over both requests, and the object gets 2.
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
