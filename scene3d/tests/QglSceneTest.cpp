// The scene container: its lists and lookups, listeners, ownership at
// destruction, and the per-node animation states of its frame cycle.
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

namespace {

// Each callback adds one letter, so comparing a single string checks both which steps a listener
// heard and in what order. Extend does nothing here and answers 0.
class CRecordingListener : public CqglShaderPlugin {
public:
    intptr_t Extend(void*) override { return 0; }
    void OnSceneBeginFrame(CqglVirtualScene*) override { m_events += 'B'; }
    void OnSceneEndFrame(CqglVirtualScene*) override { m_events += 'E'; }
    void OnSceneAdvanceFrame(CqglVirtualScene*) override { m_events += 'A'; }
    void OnSceneResetAnimation(CqglVirtualScene*) override { m_events += 'R'; }
    void OnSceneDestroy(CqglVirtualScene*) override { m_events += 'D'; }
    std::string m_events;
};

class QglSceneTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no scene is built without a
    // valid context. TearDown still runs after it.
    void SetUp() override { ASSERT_TRUE(m_gl.IsValid()); }
    // The allocation hook is a free function, so its setting does not end with the fixture object.
    // Going back to 0 here, also after a failed assertion, keeps a request made in one test from
    // reaching the next.
    void TearDown() override { QglFailSceneAllocationsForTest(0); }

    // Reads from whichever state array is active at the time of the call. With no active array the
    // result is null, and the cast keeps it null.
    QGL_ANIM_STATE* State(CqglScene& scene, CqglObject* pNode)
    {
        return static_cast<QGL_ANIM_STATE*>(scene.GetAnimationState(pNode));
    }

    // Declared before the controller, so it is built first and destroyed last: the context exists
    // for the controller's whole life. Scenes local to a test body are gone before either.
    CKwGLTestContext m_gl {8, 8};
    CqglRendCtrl m_ctrl;
};

// Upper and lower case differ by 32: 'C' is 67 and 'c' is 99, so they match. '@' (64) and '`' (96)
// are also 32 apart but are no letters, so they must stay different. A trailing blank counts as
// part of the name.
TEST_F(QglSceneTest, NamesFoldOnlyAsciiLetters)
{
    const struct { const char* a; const char* b; bool bSame; } cases[] = {
        {"Cam", "CAM", true},
        {"cam01", "CAM01", true},
        {"[a", "{a", false},            // '[' + 32 is '{', which itself counts as '{' + 32
        {"@", "`", false},
        {"cam", "cam ", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(QglSameName(c.a, c.b), c.bSame);
        // Asked in both orders, because a fold applied to just one of the two names would give
        // different answers when they are swapped.
        EXPECT_EQ(QglSameName(c.b, c.a), c.bSame);
    }
}

TEST_F(QglSceneTest, LongNamesAreCutTo255AndLookupsAskTheParent)
{
    CqglScene scene(&m_ctrl, GL_RGBA);
    const std::string strLong(300, 'x');
    CqglCamera* pLong = scene.NewCamera(strLong.c_str());
    CqglCamera* pCam = scene.NewCamera("Cam");
    ASSERT_TRUE(pLong && pCam);
    EXPECT_EQ(std::string(scene.m_pCameras[0].szName).size(), 255u);
    // The lookup does not cut the name it is given: 300 characters are compared with the 255
    // stored and differ. A caller holding a longer name has to cut it to 255 first, as the next
    // check does.
    EXPECT_EQ(scene.FindCamera(strLong.c_str()), nullptr);
    EXPECT_EQ(scene.FindCamera(strLong.substr(0, 255).c_str()), pLong);
    EXPECT_EQ(scene.FindCamera("CAM"), pCam);
    // The camera stands on a node of its own name.
    EXPECT_EQ(scene.FindObject("cam"), pCam->GetNode());

    CqglVirtualScene* pChild = scene.CreateSubScene("Child");
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->GetParentScene(), &scene);
    // The child has no camera of its own, so the answer comes from the parent, again without
    // regard to case. Nodes are found the same way.
    EXPECT_EQ(pChild->FindCamera("cam"), pCam);
    EXPECT_EQ(pChild->FindObject("CAM"), pCam->GetNode());
    EXPECT_EQ(scene.FindSubScene("child"), pChild);
    // Sub-scenes are the exception to asking the parent: the parent lists "Child", but a search
    // started in the child does not find it.
    EXPECT_EQ(pChild->FindSubScene("Child"), nullptr);
    EXPECT_EQ(pChild->FindCamera("nobody"), nullptr);
}

TEST_F(QglSceneTest, ImageAndShapeLookupsRefuseExternalEntries)
{
    CqglScene scene(&m_ctrl, GL_RGBA);
    CqglShape* pForeign = new CqglShape();
    ASSERT_EQ(scene.AddShape("s", pForeign), 0);
    // "S" equals "s" for the lookup, so the scene's own shape stands second behind an external
    // entry of the same name. The search by name gives null, yet index 1 still reaches it.
    CqglShape* pOwn = scene.NewShape("S");
    EXPECT_EQ(scene.FindShape("s"), nullptr);     // the first match is external: the search stops
    EXPECT_EQ(scene.GetShape(0), nullptr);
    EXPECT_EQ(scene.GetShape(1), pOwn);
    EXPECT_EQ(scene.GetShape(2), nullptr);
    EXPECT_EQ(scene.GetShape(-1), nullptr);

    CqglImage* pImage = new CqglImage();
    ASSERT_EQ(scene.AddImage("i", pImage), 0);
    CqglImage* pOwnImage = scene.NewImage("i");
    EXPECT_EQ(scene.FindImage("I"), nullptr);
    EXPECT_EQ(scene.GetImage(0), nullptr);
    EXPECT_EQ(scene.GetImage(1), pOwnImage);
    // An alias names the image again, this scene only; an unknown name
    // adds nothing.
    EXPECT_EQ(scene.AddImageAlias("i", "j"), 0);
    EXPECT_EQ(scene.AddImageAlias("nothing", "k"), 0);
    ASSERT_EQ(scene.m_nImages, 3);
    // The alias took the first image named "i", the external one at index 0, although FindImage
    // refuses that same entry. The three entries are the external image, the scene's own and the
    // alias.
    EXPECT_EQ(scene.m_pImages[2].pImage, pImage);
    EXPECT_EQ(scene.m_pImages[2].bAlias, 1);
    EXPECT_EQ(scene.m_pImages[2].bExternal, 1);
    // Destruction releases each image once: the alias is not released.
}

TEST_F(QglSceneTest, AShapeTakenAsAPlugInGetsTheShapesNode)
{
    CqglObject node;
    CqglShape outer;
    // The node is set before SetPlugin, since that call is what hands it on to the inner shape in
    // this test.
    outer.m_pNode = &node;
    auto* pInner = new CqglShape();
    EXPECT_EQ(outer.SetPlugin(pInner, 0, 0), 0);
    EXPECT_EQ(pInner->m_pNode, &node);
}

TEST_F(QglSceneTest, DeletingAChildKeepsTheOrderOfTheOthers)
{
    CqglScene scene(&m_ctrl, GL_RGBA);
    CqglVirtualScene* a = scene.CreateSubScene("a");
    CqglVirtualScene* b = scene.CreateSubScene("b");
    CqglVirtualScene* c = scene.CreateSubScene("c");
    CqglScene stranger(&m_ctrl, GL_RGBA);
    // A scene that is not in the list changes nothing: the count stays at 3.
    scene.DeleteSubScene(&stranger);
    EXPECT_EQ(scene.m_nSubScenes, 3);
    // With b gone, c moves from index 2 to index 1, so an index kept from before the call may name
    // another child. The pointers a and c stay good.
    scene.DeleteSubScene(b);
    ASSERT_EQ(scene.m_nSubScenes, 2);
    EXPECT_EQ(scene.GetSubScene(0), a);
    EXPECT_EQ(scene.GetSubScene(1), c);
    EXPECT_EQ(scene.FindSubScene("b"), nullptr);
}

TEST_F(QglSceneTest, AListenerRegisteredTwiceHearsEachStepOnce)
{
    // Declared outside the inner block because the scene calls its listeners once more while it is
    // destroyed. A listener that died before the scene would be called through a dangling pointer.
    CRecordingListener first, second;
    {
        CqglScene scene(&m_ctrl, GL_RGBA);
        EXPECT_EQ(scene.RegisterListener(&first), 0);
        EXPECT_EQ(scene.RegisterListener(&second), 0);
        // The second registration of the same listener also answers 0 but adds no entry, so a
        // caller cannot tell from the result whether it was new.
        EXPECT_EQ(scene.RegisterListener(&first), 0);
        EXPECT_EQ(scene.m_nListeners, 2);
        scene.BeginSceneFrame(0);
        scene.EndSceneFrame();
        scene.AdvanceFrame();
        scene.ResetAnimation();
    }
    // Begin, End, Advance and Reset come from the four calls, and D from the scene's end at the
    // closing brace. A double entry would give "BB" at the start.
    EXPECT_EQ(first.m_events, "BEARD");
    EXPECT_EQ(second.m_events, "BEARD");
}

TEST_F(QglSceneTest, ASharedAttributeOutlivesTheSceneThatMadeIt)
{
    // On the heap, so that it can be deleted while the sharer is still in use.
    auto* pOwner = new CqglScene(&m_ctrl, GL_RGBA);
    CqglScene sharer(&m_ctrl, GL_RGBA);
    CqglAttribute* pAttribute = pOwner->NewAttribute("mat");
    ASSERT_NE(pAttribute, nullptr);
    // Set before sharing, so that the check below shows the mask of the owner's list entry going
    // along with the name.
    pOwner->m_pAttributes[0].bMask = 1;
    ASSERT_EQ(sharer.ShareAttribute(pOwner, pAttribute), 0);
    CqglAttribute* pUnlisted = new CqglAttribute();
    EXPECT_EQ(sharer.ShareAttribute(pOwner, pUnlisted), -1);
    // The refused attribute was not taken over by the sharer, so the test still has to release it.
    pUnlisted->Release();
    ASSERT_EQ(sharer.m_nAttributes, 1);
    EXPECT_STREQ(sharer.m_pAttributes[0].szName, "mat");
    EXPECT_EQ(sharer.m_pAttributes[0].bMask, 1);
    delete pOwner;
    // Still alive for the sharer (the sanitizer build sees a use after free
    // or a second free otherwise).
    CqglShape shape;
    EXPECT_EQ(sharer.GetAttribute(0)->AddMember(&shape), 1);
}

TEST_F(QglSceneTest, FactoriesFreeWhatTheyMadeWhenTheListCannotGrow)
{
    CqglScene scene(&m_ctrl, GL_RGBA);
    ASSERT_NE(scene.NewObject("kept"), nullptr);
    // The request is made anew before each call that has to fail. The node "kept" is listed first,
    // so the checks at the end can also see that a failed growth leaves existing entries alone.
    QglFailSceneAllocationsForTest(1);
    EXPECT_EQ(scene.NewAttribute("a"), nullptr);
    QglFailSceneAllocationsForTest(1);
    EXPECT_EQ(scene.NewShape("s"), nullptr);
    // This node lives on the stack and dies before the scene does. If the failed AddObject left it
    // listed, the scene would keep a pointer to a dead object.
    CqglObject extra;
    QglFailSceneAllocationsForTest(1);
    EXPECT_EQ(scene.AddObject("extra", &extra), -1);
    EXPECT_EQ(scene.m_nObjects, 1);
    EXPECT_EQ(scene.m_nAttributes, 0);
    EXPECT_EQ(scene.m_nShapes, 0);
    EXPECT_STREQ(scene.m_pObjects[0].szName, "kept");
    // An effect whose file gives no effect is not listed.
    EXPECT_EQ(scene.NewEffect("fx", "/no/such/effect.fx"), nullptr);
    EXPECT_EQ(scene.m_nEffects, 0);
}

TEST_F(QglSceneTest, HierarchyLinksSurviveTheListGrowing)
{
    CqglScene scene(&m_ctrl, GL_RGBA);
    CqglObject* pRoot = scene.NewObject("root");
    CqglObject* pChild = scene.NewObject("child");
    // These point into the scene's own list and hold only until it moves. That is why they are not
    // used again after the loop, and the root is looked up afresh at the end.
    QGL_NODE_ENTRY* r = scene.FindNodeEntry("root");
    QGL_NODE_ENTRY* c = scene.FindNodeEntry("child");
    r->pFirstChild = c;
    c->pParent = r;
    scene.m_pRoot = r;
    // With 202 nodes in the list, the parent, child and root links made above must still lead to
    // the same nodes, wherever the entries stand by then.
    for (int i = 0; i < 200; ++i) ASSERT_NE(scene.NewObject(("n" + std::to_string(i)).c_str()), nullptr);
    EXPECT_EQ(scene.GetFirstChild(pRoot), pChild);
    EXPECT_EQ(scene.GetParent(pChild), pRoot);
    EXPECT_EQ(scene.GetNextSibling(pChild), nullptr);
    EXPECT_EQ(scene.m_pRoot, scene.FindNodeEntry("root"));
    EXPECT_EQ(pChild->m_nIndex, 1);
}

TEST_F(QglSceneTest, InputPlaneColumnsAreTheAxesTheNormalAndTheCentre)
{
    // The normal is the cross product brought to length 1: (2,0,0) x (0,3,0) is (0,0,6), which
    // gives (0,0,1). Parallel axes have a zero product, and the normal then stays zero instead of
    // being divided by a zero length.
    const struct { const char* what; float ax[3], ay[3], n[3]; } cases[] = {
        {"x and y", {2, 0, 0}, {0, 3, 0}, {0, 0, 1}},
        {"y and z", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"parallel axes", {1, 0, 0}, {2, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CqglScene scene(&m_ctrl, GL_RGBA);
        EXPECT_EQ(scene.m_fInputPlaneFlag, 0.0f);
        EXPECT_EQ(scene.SetInputPlane(7, 8, 9, c.ax[0], c.ax[1], c.ax[2], c.ay[0], c.ay[1], c.ay[2], 640, 480), 0);
        // Sixteen floats, column after column: the x axis at 0, the y axis at 4, the normal at 8
        // and the centre at 12. The axes keep the length they were given, so a 2 stays a 2.
        const float* m = scene.m_inputPlane;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m[i], c.ax[i]);
            EXPECT_EQ(m[4 + i], c.ay[i]);
            EXPECT_NEAR(m[8 + i], c.n[i], 1e-6);
        }
        EXPECT_EQ(m[12], 7);
        EXPECT_EQ(m[14], 9);
        EXPECT_EQ(m[15], 1);
        EXPECT_EQ(scene.m_fInputRangeX, 640);
        EXPECT_EQ(scene.m_fInputPlaneFlag, 1.0f);
    }
}

// Each row: a state played and ticked; the frames it shows, then its pass
// count at the end.
TEST_F(QglSceneTest, StatesStepToTheirEndThenApplyTheirAction)
{
    const struct {
        const char* what;
        int nStart, nEnd, nAction, nTarget;
        float fSpeed;
        int nTicks;
        std::vector<float> frames;      // after each tick
        int32_t nPasses;
    } cases[] = {
        {"backward, then loop", 10, 0, QGL_ACTION_LOOP, 0, 2, 7, {8, 6, 4, 2, 0, 10, 8}, INT_MIN},
        {"loop returns after 30", 0, 30, QGL_ACTION_LOOP, 0, 1, 0, {}, INT_MIN},
        {"loop to the target", 0, 2, QGL_ACTION_LOOP_TO, 1, 1, 4, {1, 2, 1, 2}, INT_MIN},
        {"keep with speed", 0, 2, QGL_ACTION_KEEP, 0, 1, 4, {1, 2, 2, 2}, 1},
        {"keep without speed", 0, 2, QGL_ACTION_KEEP, 0, 0, 3, {0, 0, 0}, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CqglScene scene(&m_ctrl, GL_RGBA);
        CqglObject* pNode = scene.NewObject("n");
        ASSERT_EQ(scene.BuildStateArrays(), 0);
        scene.SetActiveStates(&scene.m_statesA);
        QGL_ANIM_STATE* s = State(scene, pNode);
        ASSERT_NE(s, nullptr);
        // A fresh state starts at INT_MAX. One step beyond it, wrapped round, is INT_MIN, the
        // value the looping rows end with after their one return.
        EXPECT_EQ(s->nPasses, INT_MAX);
        pNode->SetAnimation(s, c.nStart, c.nStart, c.nEnd, c.nAction, nullptr, c.nTarget);
        s->fSpeed = c.fSpeed;
        for (int i = 0; i < c.nTicks; ++i) {
            scene.AdvanceFrame();
            EXPECT_EQ(s->fCurrent, c.frames[size_t(i)]) << "tick " << i + 1;
        }
        // The row without ticks has no frame list to index, so it is stepped here. Tick 30 shows
        // frame 30 with the count untouched, and tick 31 is the one that returns to 0.
        if (c.nTicks == 0) {
            for (int i = 0; i < 30; ++i) scene.AdvanceFrame();
            EXPECT_EQ(s->fCurrent, 30);
            EXPECT_EQ(s->nPasses, INT_MAX);
            scene.AdvanceFrame();
            EXPECT_EQ(s->fCurrent, 0);
        }
        EXPECT_EQ(s->nPasses, c.nPasses);
    }
}

TEST_F(QglSceneTest, AJumpStartsItsGroupAndGroupIndicesAreChecked)
{
    CqglScene scene(&m_ctrl, GL_RGBA);
    CqglObject* pNode = scene.NewObject("n");
    CqglAG* pGroup = scene.NewAnimationGroup("g");
    QGL_AG_CHANNEL* ch = pGroup->AppendChannel();
    ch->pNode = pNode;
    ch->nStart = 5;
    ch->nEnd = 9;
    ch->nAction = QGL_ACTION_KEEP;
    ASSERT_EQ(scene.BuildStateArrays(), 0);
    scene.SetActiveStates(&scene.m_statesA);
    QGL_ANIM_STATE* s = State(scene, pNode);
    // From frame 0 to 1 at speed 1, the first tick reaches the end and the second applies the
    // jump. The state then takes its range from the group's channel for this node: frame 5, end 9.
    pNode->SetAnimation(s, 0, 0, 1, QGL_ACTION_JUMP, pGroup, 0);
    s->fSpeed = 1;
    scene.AdvanceFrame();
    scene.AdvanceFrame();
    EXPECT_EQ(s->fCurrent, 5);
    EXPECT_EQ(s->nEnd, 9);

    // The scene holds one group, so -1 and 1 are the nearest indices on either side of the valid
    // 0. The refused calls must not touch the state, which still shows frame 5 afterwards.
    for (int nIndex : {-1, 1}) {
        SCOPED_TRACE(nIndex);
        EXPECT_EQ(scene.PlayAnimationGroup(nIndex), -1);
        EXPECT_EQ(scene.PlayAnimationGroupTo(nIndex, 0.5f), -1);
        EXPECT_EQ(scene.PlayAnimationGroupRange(nIndex, 0, 1), -1);
    }
    EXPECT_EQ(s->fCurrent, 5);
    EXPECT_EQ(scene.PlayAnimationGroupRange(0, 2, 3), 0);
    EXPECT_EQ(s->nStart, 2);

    // Without an active array there is no state to give.
    scene.SetActiveStates(nullptr);
    EXPECT_EQ(scene.GetAnimationState(pNode), nullptr);
}

TEST_F(QglSceneTest, ACharactersSubSceneRunsOnTheCharactersOwnStates)
{
    CqglScene scene(&m_ctrl, GL_RGBA);
    auto* pSub = static_cast<CqglScene*>(scene.CreateSubScene("sub"));
    CqglObject* pSubNode = pSub->NewObject("inner");
    pSub->NewObject("other");
    CqglCharacter* pA = scene.NewCharacter("a");
    CqglCharacter* pB = scene.NewCharacter("b");
    ASSERT_TRUE(pA && pB);
    EXPECT_EQ(pB->m_pScene, &scene);
    EXPECT_EQ(pB->m_nIndex, 1);
    pA->SetSubScene(pSub);
    EXPECT_EQ(scene.AttachSubScene(pA, pA), 0);
    // The second argument is where the sub-scene is taken from: b gets the one set on a, so both
    // share one scene while each has its own two state arrays.
    EXPECT_EQ(scene.AttachSubScene(pB, pA), 0);
    EXPECT_EQ(pB->GetSubScene(), pSub);
    // Taken once both characters are listed, as the references point into the scene's array.
    QGL_CHARACTER_ENTRY& a = scene.m_pCharacters[0];
    QGL_CHARACTER_ENTRY& b = scene.m_pCharacters[1];
    ASSERT_EQ(a.statesA.nCount, 2);
    ASSERT_EQ(b.statesB.nCount, 2);
    EXPECT_EQ(b.statesB.pStates[1].nPasses, INT_MAX);

    // Both characters show the one sub-scene, each stepping its own states.
    a.statesA.pStates[0].nEnd = 100;
    a.statesA.pStates[0].fSpeed = 1;
    b.statesA.pStates[0].nEnd = 100;
    b.statesA.pStates[0].fSpeed = 3;
    b.statesB.pStates[0].nEnd = 100;
    b.statesB.pStates[0].fSpeed = 10;
    // The controller's second set is off, so the A arrays step: 1 for a and 3 for b. The B array
    // stays at 0 although its speed is 10.
    scene.AdvanceFrame();
    EXPECT_EQ(a.statesA.pStates[0].fCurrent, 1);
    EXPECT_EQ(b.statesA.pStates[0].fCurrent, 3);
    EXPECT_EQ(b.statesB.pStates[0].fCurrent, 0);
    m_ctrl.m_bSecondSet = 1;
    scene.BeginSceneFrame(0);
    // The shared sub-scene has one active array at a time. After the frame has begun it is that of
    // b, the last character in the list, taken from the second set.
    EXPECT_EQ(pSub->m_pActiveStates, &b.statesB);
    scene.AdvanceFrame();
    EXPECT_EQ(b.statesB.pStates[0].fCurrent, 10);
    EXPECT_EQ(b.statesA.pStates[0].fCurrent, 3);
    // Only the set in use is cleared. The B state goes back to frame 0 and speed 0, while the A
    // state keeps the 3 from the first step.
    scene.ResetAnimation();
    EXPECT_EQ(b.statesB.pStates[0].fCurrent, 0);
    EXPECT_EQ(b.statesB.pStates[0].fSpeed, 0);
    EXPECT_EQ(b.statesB.pStates[0].nPasses, INT_MAX);
    EXPECT_EQ(b.statesA.pStates[0].fCurrent, 3);
    EXPECT_EQ(pSub->GetAnimationState(pSubNode), &b.statesB.pStates[0]);
    m_ctrl.m_bSecondSet = 0;
}

} // namespace
