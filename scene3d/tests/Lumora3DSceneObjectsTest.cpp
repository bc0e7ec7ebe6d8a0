/*
 * Checks how CLumora3DScene adds, finds, orders and changes the objects of its current scene. Each
 * test builds its own scene object, takes ids from GetLayer, GetQGLLayer or AddObject, hands them
 * to the operation under test, and reads the result back through GetRoot or FindObject as well as
 * from the answer. Most operations here answer 1 when they did the work and 0 when they refused,
 * and ids that match nothing are made by adding 5000 to a real one. The log test also changes
 * process-wide state, the library folder and the three logs, and has to put it back at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

const char16_t* const kRect = u"Object_Plain_Mesh_Figure_Rect";
const char16_t* const kGroup = u"Object_Plain_Group";

// Folds a failed lookup into the text "(none)", so that a test compares one value. GetObjectType
// is given no buffer size, so the 64 characters have to hold whatever type name it writes; the
// longest one expected here has 29.
std::u16string TypeOf(CLumora3DScene& scene, int nId)
{
    char16_t szType[64] = {};
    if (!scene.GetObjectType(nId, szType)) return u"(none)";
    return szType;
}

// The names of the root's layers in the order that drawing and saving
// walk them.
std::vector<std::u16string> LayerChildren(CVyr3DScene* pRoot)
{
    // Reads the root's own node list, not the numbered layer table, so a test notices when the two
    // fall out of step. Nodes that are not layers, such as groups put straight under the root, are
    // skipped.
    std::vector<std::u16string> out;
    for (int i = 0; i < pRoot->GetNodeNum(); ++i) {
        CEditorObject* p = pRoot->GetNode(i);
        if (p->IsTypeOf(u"Object_Plain_Group_Layer")) out.emplace_back(p->GetName());
    }
    return out;
}

} // namespace

TEST(Lumora3DSceneObjects, AddObjectPutsMeshesUnderLayersOnlyAndNamesTheChild)
{
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    const int nRoot = scene.GetScene();
    // Three refusals, all answered with 0: a mesh straight under the root, a parent id that
    // matches nothing, and a null type name. The child count of 1 further down belongs to the
    // layer and covers the one accepted rectangle.
    EXPECT_EQ(scene.AddObject(nRoot, kRect, u"a"), 0);
    EXPECT_EQ(scene.AddObject(nRoot + 5000, kGroup, u"a"), 0);
    EXPECT_EQ(scene.AddObject(nRoot, nullptr, u"a"), 0);

    const int nLayer = scene.GetLayer(0);
    ASSERT_NE(nLayer, 0);
    const int nRect = scene.AddObject(nLayer, kRect, u"a");
    ASSERT_NE(nRect, 0);
    EXPECT_EQ(TypeOf(scene, nRect), kRect);
    EXPECT_EQ(std::u16string(scene.FindObject(nRect)->GetName()), u"a");
    // Groups are taken by the root itself.
    const int nTop = scene.AddObject(nRoot, kGroup, u"top");
    EXPECT_NE(nTop, 0);
    // Compared as a prefix because the created group may report a longer type name than the one
    // asked for; the rectangle above has to match exactly.
    EXPECT_TRUE(TypeOf(scene, nTop).starts_with(kGroup));

    EXPECT_EQ(scene.GetChildrenNum(nLayer), 1);
    const struct {
        int nIndex, nId;
    } kChildren[] = {{-1, 0}, {0, nRect}, {1, 0}};
    for (const auto& c : kChildren) EXPECT_EQ(scene.GetChild(nLayer, c.nIndex), c.nId) << c.nIndex;
    EXPECT_EQ(TypeOf(scene, nRect + 5000), u"(none)");
}

// The order of the walk matters when names repeat. Here it goes down into the first "x" before it
// moves on to its siblings, so match 1 is the child; a walk level by level would have given the
// third object instead.
TEST(Lumora3DSceneObjects, GetObjectByNameCountsExactMatchesInPreOrderFromTheRoot)
{
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    const int nLayer = scene.GetLayer(0);
    // "x" at depth 1, its child "x" at depth 2, then a second "x" at depth 1.
    const int nFirst = scene.AddObject(nLayer, kGroup, u"x");
    const int nSecond = scene.AddObject(nFirst, kRect, u"x");
    // A name that merely begins with the one searched for. It sits between the two "x" siblings,
    // so counting it would shift match 2. Its id is read back later as child 1 of the layer.
    scene.AddObject(nLayer, kRect, u"xx");
    const int nThird = scene.AddObject(nLayer, kRect, u"x");
    ASSERT_NE(nThird, 0);
    // The count n starts at 0. Asking past the last match, with a negative count or in another
    // letter case gives 0.
    const struct {
        const char16_t* pszName;
        int n, nId;
    } kCases[] = {
        {u"x", 0, nFirst}, {u"x", 1, nSecond}, {u"x", 2, nThird}, {u"x", 3, 0},
        {u"xx", 0, scene.GetChild(nLayer, 1)}, {u"X", 0, 0}, {u"x", -1, 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(scene.GetObjectByName(c.pszName, c.n), c.nId) << c.n;
}

TEST(Lumora3DSceneObjects, LayersAreMadeOnceFoundWithoutMakingAndMovedInNumberOrder)
{
    CLumora3DScene scene(1);
    EXPECT_EQ(scene.GetLayer(3), 0);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pRoot = scene.GetRoot();

    // The setters look a layer up without making it: with number 3 still free they refuse, the
    // getter gives 0, and the table entry stays empty. The second argument 0 of the root's
    // GetLayer asks for the same look without making.
    EXPECT_EQ(scene.SetLayerPersCenter(3, 1.0f, 2.0f), 0);
    EXPECT_EQ(scene.SetLayerCameraZDistance(3, 1.0f), 0);
    EXPECT_EQ(scene.SetBlur(3, 1, 0.5f, 4), 0);
    EXPECT_EQ(scene.GetLayerStereoFocalLength(3), 0.0f);
    EXPECT_EQ(pRoot->GetLayer(3, 0, 0), nullptr);
    for (int nOut : {256, -1}) {
        EXPECT_EQ(scene.GetLayer(nOut), 0) << nOut;
        EXPECT_EQ(scene.GetQGLLayer(nOut), 0) << nOut;
    }

    const int nThree = scene.GetLayer(3);
    ASSERT_NE(nThree, 0);
    EXPECT_EQ(scene.GetLayer(3), nThree);
    EXPECT_EQ(std::u16string(scene.FindObject(nThree)->GetName()), u"レイヤーオブジェクト003");
    // A number held by an ordinary layer keeps it; a free one gets a QGL layer.
    EXPECT_EQ(scene.GetQGLLayer(3), nThree);
    // Number 7 is free, so this call makes the layer. The plain GetLayer further down then returns
    // that same layer, since a number holds one layer whichever call made it.
    const int nQgl = scene.GetQGLLayer(7);
    EXPECT_EQ(TypeOf(scene, nQgl), u"Object_Plain_Group_Layer_QGL");
    EXPECT_EQ(std::u16string(scene.FindObject(nQgl)->GetName()), u"QGLレイヤーオブジェクト007");
    EXPECT_EQ(scene.GetLayer(7), nQgl);

    EXPECT_EQ(scene.SetLayerPersCenter(3, 1.0f, 2.0f), 1);
    EXPECT_EQ(scene.SetLayerCameraZDistance(3, 900.0f), 1);
    EXPECT_EQ(scene.SetBlur(3, 1, 0.5f, 4), 1);
    auto* pThree = pRoot->GetLayer(3, 0, 0);
    float center[2] = {};
    pThree->GetPersCenter(center);
    EXPECT_EQ(center[0], 1.0f);
    EXPECT_EQ(center[1], 2.0f);
    EXPECT_EQ(pThree->GetCameraZDistance(), 900.0f);
    EXPECT_EQ(pThree->GetBlurInfo().nMode, 1);
    EXPECT_EQ(pThree->GetBlurInfo().fMix, 0.5f);
    EXPECT_EQ(pThree->GetBlurInfo().nLength, 4);
}

// ChangeLayerInsert(a, b) takes the entry at b, puts it at a and shifts those between by one,
// while ChangeLayer(a, b) exchanges two entries. With A to E at 0 to 4, inserting at 1 from 4
// gives A E B C D, and inserting at 4 from 1 undoes it.
TEST(Lumora3DSceneObjects, ChangeLayerInsertShiftsTheEntriesBetweenAndTheRootFollows)
{
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pRoot = scene.GetRoot();
    const char16_t* const kNames[] = {u"A", u"B", u"C", u"D", u"E"};
    for (int i = 0; i < 5; ++i) scene.FindObject(scene.GetLayer(i))->SetName(kNames[i]);
    // The steps build on each other, so a row's order is also the start of the next row. Equal
    // numbers answer 1 and change nothing, and a number out of range answers 0 and leaves the
    // order alone. Adding or moving a row means working out all the rows after it again.
    const struct {
        bool bInsert;
        int a, b, nResult;
        std::vector<std::u16string> order;
    } kSteps[] = {
        {true, 1, 4, 1, {u"A", u"E", u"B", u"C", u"D"}},
        {true, 4, 1, 1, {u"A", u"B", u"C", u"D", u"E"}},
        {true, 2, 2, 1, {u"A", u"B", u"C", u"D", u"E"}},
        {true, 256, 1, 0, {u"A", u"B", u"C", u"D", u"E"}},
        {false, 0, 4, 1, {u"E", u"B", u"C", u"D", u"A"}},
        {false, 0, -1, 0, {u"E", u"B", u"C", u"D", u"A"}},
        // With an empty number: E goes to 9, after every other layer.
        {false, 0, 9, 1, {u"B", u"C", u"D", u"A", u"E"}},
    };
    for (const auto& s : kSteps) {
        const int nGot = s.bInsert ? scene.ChangeLayerInsert(s.a, s.b) : scene.ChangeLayer(s.a, s.b);
        EXPECT_EQ(nGot, s.nResult) << s.a << "," << s.b;
        EXPECT_EQ(LayerChildren(pRoot), s.order) << s.a << "," << s.b;
    }
}

TEST(Lumora3DSceneObjects, PixelValuesFollowTheReductionMode)
{
    // The position is in pixels and is scaled; the colour and the spot direction are not. They are
    // set so that a scaling applied to the whole structure would show.
    VYR3D_LIGHT_INFO light {};
    light.Position[0] = 80.0f;
    light.Position[1] = -40.0f;
    light.Position[2] = 8.0f;
    light.Diffuse[0] = 0.8f;
    light.SpotDirection[2] = -1.0f;
    // Mode 2 quarters, mode 1 halves, and other modes leave values alone, so a focal length of 80
    // reads back as 20, 40 or 80. The factors are powers of two, which keeps the products exact
    // and allows EXPECT_EQ on floats.
    const struct {
        int nMode;
        float fScaled;
    } kModes[] = {{2, 0.25f}, {1, 0.5f}, {5, 1.0f}, {0, 1.0f}};
    for (const auto& c : kModes) {
        SCOPED_TRACE(c.nMode);
        CLumora3DScene scene(1);
        scene.SetMoniterMode(static_cast<MoniterMode>(c.nMode));
        ASSERT_EQ(scene.MakeNewScene(), 1);
        const int nLayer = scene.GetLayer(0);
        // Gives the call with -1 a second layer to reach. Layer 9 is checked afterwards to show
        // that setting all layers makes no new ones.
        scene.GetLayer(4);
        EXPECT_EQ(scene.SetLayerStereoFocalLength(0, 80.0f), 1);
        EXPECT_EQ(scene.GetLayerStereoFocalLength(0), 80.0f * c.fScaled);
        // A negative number sets every existing layer.
        EXPECT_EQ(scene.SetLayerStereoFocalLength(-1, 40.0f), 1);
        EXPECT_EQ(scene.GetLayerStereoFocalLength(4), 40.0f * c.fScaled);
        EXPECT_EQ(scene.GetLayerStereoFocalLength(0), 40.0f * c.fScaled);
        EXPECT_EQ(scene.GetRoot()->GetLayer(9, 0, 0), nullptr);

        const int nRect = scene.AddObject(nLayer, kRect, u"r");
        EXPECT_EQ(scene.SetObjectPosZ(nRect, 80.0f), 1);
        EXPECT_EQ(scene.FindObject(nRect)->GetZOffset(), 80.0f * c.fScaled);
        // The camera values of a layer are taken as they are.
        EXPECT_EQ(scene.SetLayerCameraZDistance(0, 80.0f), 1);
        EXPECT_EQ(scene.GetRoot()->GetLayer(0, 0, 0)->GetCameraZDistance(), 80.0f);

        EXPECT_EQ(scene.SetBaseLight(&light), 1);
        const VYR3D_LIGHT_INFO* pGot = scene.GetRoot()->GetBaseLightPtr();
        EXPECT_EQ(pGot->Position[0], 80.0f * c.fScaled);
        EXPECT_EQ(pGot->Position[1], -40.0f * c.fScaled);
        EXPECT_EQ(pGot->Position[2], 8.0f * c.fScaled);
        EXPECT_EQ(pGot->Diffuse[0], 0.8f);
        EXPECT_EQ(pGot->SpotDirection[2], -1.0f);
    }
    // Without a scene there is nothing to set, so even the form that addresses all layers answers
    // 0.
    CLumora3DScene empty(1);
    EXPECT_EQ(empty.SetBaseLight(&light), 0);
    EXPECT_EQ(empty.SetLayerStereoFocalLength(-1, 40.0f), 0);
}

TEST(Lumora3DSceneObjects, TheLastObjectSparesTheSearchAndIsForgottenWithItsScene)
{
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    const int nLayer = scene.GetLayer(0);
    const int nRect = scene.AddObject(nLayer, kRect, u"r");
    ASSERT_NE(nRect, 0);
    // AddObject leaves the new object as the last one found, so the two setters below reach it
    // without raising the search count.
    int nSearches = scene.GetTreeSearchCount();
    EXPECT_EQ(scene.SetObjectRotate(nRect, 1.0f, 2.0f, 3.0f), 1);
    EXPECT_EQ(scene.SetAR_ID(nRect, 5), 1);
    EXPECT_EQ(scene.GetTreeSearchCount(), nSearches);
    EXPECT_EQ(scene.FindObject(nRect)->GetAR_ID(), 5);
    float rotation[3] = {};
    scene.FindObject(nRect)->GetBaseRotation(rotation);
    EXPECT_EQ(rotation[2], 3.0f);

    // Another id searches, and then becomes the one spared.
    EXPECT_EQ(scene.UpdateObject(nLayer), 1);
    EXPECT_EQ(scene.GetTreeSearchCount(), nSearches + 1);
    EXPECT_EQ(scene.UpdateObject(nLayer), 1);
    EXPECT_EQ(scene.GetTreeSearchCount(), nSearches + 1);

    // A swapped-in scene is searched for the same id; a removed one finds nothing.
    scene.SetLastObject(scene.FindObject(nRect));
    // The swap puts the current scene into slot 0 and leaves no current one. The rectangle stays
    // alive in the slot, but its id can't be reached until the second swap brings its scene back.
    EXPECT_EQ(scene.SwapCurrentScene(0), 1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    // The count is read again here, as the lines since the last reading may have searched too.
    nSearches = scene.GetTreeSearchCount();
    EXPECT_EQ(scene.SetAR_ID(nRect, 6), 0);
    EXPECT_EQ(scene.GetTreeSearchCount(), nSearches + 1);
    EXPECT_EQ(scene.SwapCurrentScene(0), 1);
    EXPECT_EQ(scene.SetAR_ID(nRect, 6), 1);
    EXPECT_EQ(scene.Remove3DScene(), 1);
    EXPECT_EQ(scene.SetAR_ID(nRect, 7), 0);
    EXPECT_EQ(scene.GetUpdateStamp(nRect), 0);
}

TEST(Lumora3DSceneObjects, StampsAndUserData)
{
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    const int nRect = scene.AddObject(scene.GetLayer(0), kRect, u"r");
    ASSERT_EQ(scene.UpdateObject(nRect), 1);
    const int nFirst = scene.GetUpdateStamp(nRect);
    ASSERT_EQ(scene.UpdateObject(nRect), 1);
    const int nSecond = scene.GetUpdateStamp(nRect);
    // Compared as unsigned, so that a stamp that has passed the largest int, and so looks
    // negative, still counts as the later one.
    EXPECT_GT(static_cast<unsigned>(nSecond), static_cast<unsigned>(nFirst));
    EXPECT_EQ(scene.IsUpdateStamp(nRect, nFirst), 0);
    EXPECT_EQ(scene.IsUpdateStamp(nRect, nSecond), 1);
    // GetUpdateStamp gives 0 for an id it can't find, yet 0 is not accepted as the current stamp
    // of such an id.
    EXPECT_EQ(scene.IsUpdateStamp(nRect + 5000, 0), 0);
    EXPECT_EQ(scene.UpdateObject(nRect + 5000), 0);

    // No block yet: null, length 0.
    int nLength = -7;
    EXPECT_EQ(scene.GetUserData(nRect, &nLength), nullptr);
    EXPECT_EQ(nLength, 0);
    // The preset -7 shows whether the call wrote the length. For an object without a block it
    // becomes 0; for an unknown id it is left as it was.
    nLength = -7;
    EXPECT_EQ(scene.GetUserData(nRect + 5000, &nLength), nullptr);
    EXPECT_EQ(nLength, -7);

    const char kBytes[] = "user";
    // Run in order on one object. The two refused rows leave the 4 bytes of the first row in
    // place, a pointer with length 0 stores an empty block that reads back as non-null, and a null
    // pointer with length 0 removes the block.
    const struct {
        const void* pData;
        int nLength, nResult;
        int nKept;  // the length read back, -1 for none
    } kSets[] = {
        {kBytes, 4, 1, 4}, {kBytes, -1, 0, 4}, {nullptr, 3, 0, 4}, {kBytes, 0, 1, 0}, {nullptr, 0, 1, -1},
    };
    for (const auto& c : kSets) {
        SCOPED_TRACE(c.nLength);
        EXPECT_EQ(scene.SetUserData(nRect, c.pData, c.nLength), c.nResult);
        nLength = -7;
        // The block handed back belongs to the caller and goes back through Lumora3DCommonFree
        // below; the rows that expect null skip that.
        void* pCopy = scene.GetUserData(nRect, &nLength);
        if (c.nKept < 0) {
            EXPECT_EQ(pCopy, nullptr);
            EXPECT_EQ(nLength, 0);
            continue;
        }
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(nLength, c.nKept);
        EXPECT_EQ(std::memcmp(pCopy, kBytes, static_cast<size_t>(c.nKept)), 0);
        Lumora3DCommonFree(pCopy);
    }
    EXPECT_EQ(scene.SetUserData(nRect + 5000, kBytes, 4), 0);
}

TEST(Lumora3DSceneObjects, LayerAndDrawableOperationsCheckTheObjectsKind)
{
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    const int nLayer = scene.GetLayer(0);
    const int nQgl = scene.GetQGLLayer(1);
    const int nGroup = scene.AddObject(nLayer, kGroup, u"g");
    const int nRect = scene.AddObject(nLayer, kRect, u"r");
    const auto mode = static_cast<VYR3D_RENDERING_LAYER_MODE>(3);
    // Both kinds of layer are accepted, and the cast to CVyr3DLayer holds for these two ids. The
    // group, mesh, root and unknown id of the next loop have to be refused before such a cast.
    for (int nId : {nLayer, nQgl}) {
        EXPECT_EQ(scene.SetDrawLayerMaskFlag(nId, 1), 1);
        EXPECT_EQ(scene.SetRenderingLayerMode(nId, mode), 1);
        auto* pLayer = static_cast<CVyr3DLayer*>(scene.FindObject(nId));
        EXPECT_EQ(pLayer->GetSeparateRender(), 1);
        EXPECT_EQ(pLayer->GetRenderMode(), 3);
    }
    for (int nId : {nGroup, nRect, scene.GetScene(), nRect + 5000}) {
        EXPECT_EQ(scene.SetDrawLayerMaskFlag(nId, 1), 0);
        EXPECT_EQ(scene.SetRenderingLayerMode(nId, mode), 0);
    }
    EXPECT_EQ(scene.SetStencil(nRect, 2), 1);
    EXPECT_EQ(scene.GetStencil(nRect), 2);
    for (int nId : {nGroup, nLayer, nRect + 5000}) {
        EXPECT_EQ(scene.SetStencil(nId, 2), 0);
        EXPECT_EQ(scene.GetStencil(nId), 0);
    }
}

TEST(Lumora3DSceneObjects, EntryLinesNameTheObjectsFoundOrMade)
{
    CQueueClock clock;
    CTempFolder folder("lib-objects-log");
    // The log folder has to exist before the create below, as the library writes no log when it
    // finds none.
    std::filesystem::create_directories(folder.Path() / "Log" / "Common");
    Lm3dSetModuleFolderForTest(folder.Wide().c_str());
    // Points the function log at the folder.
    ReleaseLumora3DCommon(CreateLumora3DCommon(1));
    {
        CLumora3DScene scene(1);
        ASSERT_EQ(scene.MakeNewScene(), 1);
        const std::filesystem::path log = folder.Path() / "Log" / "Common" / "Lumora3DCommon_Fnc2026010509.log";
        // Remembers where the log ends, so that the lines from the create, the release and
        // MakeNewScene stay out of the comparison.
        const size_t nStart = ReadBytes(log).size();
        const int nLayer = scene.GetLayer(2);
        const int nRect = scene.AddObject(nLayer, kRect, u"a");
        scene.SetLayerStereoFocalLength(-1, 10.0f);
        scene.SetLayerStereoFocalLength(2, 10.0f);
        scene.ChangeLayerInsert(5, 2);
        VYR3D_OBJECT_BUILDINFO info {};
        // copy() adds no terminator. The name has exactly 15 characters, and the zeroed structure
        // supplies the end.
        std::u16string(u"Build_Rectangle").copy(info.szBuildName, 15);
        const float kSize[2] = {200.0f, 100.0f};
        info.nDataSize = sizeof kSize;
        scene.SetBuild3DInfo(nRect, &info, const_cast<float*>(kSize));
        VYR3D_TEXTURE_HEADER header {};
        scene.SetTexture_BebelB(nRect, &header, nullptr, MemReleaseMode_Copy);
        const std::string strLog = ReadBytes(log).substr(nStart);
        const auto line = [](const std::string& s) { return "@ST@ 2026/01/05 09:00:00:000 " + s + "@ED@\r\n"; };
        const std::string strLayer = std::to_string(nLayer), strRect = std::to_string(nRect);
        // The new log text is compared whole, so an extra, missing or reordered line fails.
        // ChangeLayerInsert logs under the name ChangeLayer(), and SetTexture_BebelB under
        // SetTexture_Bebel().
        EXPECT_EQ(strLog, line("GetLayer() ID:" + strLayer) +
                              line("AddObject() parent:" + strLayer + ", type:Object_Plain_Mesh_Figure_Rect, name:a, return:" +
                                   strRect) +
                              line("SetLayerStereoFocalLength() ALL") +
                              line("SetLayerStereoFocalLength() ID:" + strLayer) +
                              line("ChangeLayer() InsertNo1:5, No:2") +
                              line("SetBuild3DInfo() ID:" + strRect + ", Build_Rectangle") +
                              line("SetTexture_Bebel() ID:" + strRect));
    }
    // The logs keep a folder once they have found it, so they are switched off before the
    // temporary folder goes and a later test starts without them.
    Lm3dFncLog().SwitchOff();
    Lm3dDbgLog().SwitchOff();
    Lm3dInfLog().SwitchOff();
    Lm3dSetModuleFolderForTest(u"");
}

TEST(Lumora3DSceneObjects, BuildDataNeedsBothPointersAndTakesTheReductionMode)
{
    const float kSize[2] = {200.0f, 100.0f};
    VYR3D_OBJECT_BUILDINFO info {};
    info.nDataSize = sizeof kSize;
    const struct {
        int nMode;
        float fWidth;
    } kModes[] = {{2, 50.0f}, {1, 100.0f}, {0, 200.0f}};
    for (const auto& c : kModes) {
        CLumora3DScene scene(1);
        scene.SetMoniterMode(static_cast<MoniterMode>(c.nMode));
        ASSERT_EQ(scene.MakeNewScene(), 1);
        const int nLayer = scene.GetLayer(0);
        const int nRect = scene.AddObject(nLayer, kRect, u"r");
        EXPECT_EQ(scene.SetBuild3DInfo(nRect, nullptr, const_cast<float*>(kSize)), 0);
        EXPECT_EQ(scene.SetBuild3DInfo(nRect, &info, nullptr), 0);
        // A layer has no build data, so the call refuses it even though both pointers are given.
        EXPECT_EQ(scene.SetBuild3DInfo(nLayer, &info, const_cast<float*>(kSize)), 0);
        ASSERT_EQ(scene.SetBuild3DInfo(nRect, &info, const_cast<float*>(kSize)), 1);
        auto* pMesh = dynamic_cast<CVyr3DMesh*>(scene.FindObject(nRect));
        float fWidth = 0.0f;
        // The first float of the stored block is the width: 200 becomes 50 in mode 2, 100 in mode
        // 1 and stays 200 in mode 0. memcpy reads it without assuming that the block is aligned
        // for a float.
        std::memcpy(&fWidth, pMesh->GetBuildData(), sizeof fWidth);
        EXPECT_EQ(fWidth, c.fWidth) << c.nMode;
    }
}
