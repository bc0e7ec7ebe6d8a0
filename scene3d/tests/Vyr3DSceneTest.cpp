/*
 * Tests drive a scene object through its public calls and check its layer table, cue list, clock
 * and timing, GL resources and saved bytes. The fixture registers a maker for the sound type
 * before each test, so a scene built inside one normally starts with a sound child, and the child
 * counts below include it. Record tests save a scene to a byte string, sometimes patch or rebuild
 * the scene block at known offsets, and load the result into a second scene. The GL tests need a
 * live context with the extensions loaded before a mesh is made. Makers and copiers are registered
 * globally, so whatever a test installs has to be taken out again.
 */
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Lm3dRecordBytes.h"
#include "Lm3dTestSupport.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

namespace {

// The sound object's class lives with the media library; a plain object of
// its type stands in for it.
class CTestSound : public CVyr3DObject {
public:
    // The ID comes from whoever asks for the object. The type name has to match the name the maker
    // is registered under, because records are written and looked up by type name.
    explicit CTestSound(int32_t nID) : CVyr3DObject(nID)
    {
        SetTypeName(u"Object_Plain_Sound");
        SetName(u"サウンド");
    }
};

// A plain function, because the registry takes a function pointer. The object comes from new and
// is deleted later as a child of the scene.
CVyr3DObject* MakeTestSound(int32_t nID) { return new CTestSound(nID); }

// Every test here runs with the sound row registered, as a program does
// once the media library has loaded, and leaves it unregistered.
class Vyr3DScene : public ::testing::Test {
protected:
    // A test may unregister the maker itself to get a scene without sound. This runs again before
    // the next test, so that choice does not leak.
    void SetUp() override { SetExternalObjectMaker(u"Object_Plain_Sound", MakeTestSound); }
    void TearDown() override { SetExternalObjectMaker(u"Object_Plain_Sound", nullptr); }
};

// Saves to a memory stream and returns the bytes. The check is the non-fatal kind because a
// function that returns a value cannot use ASSERT, so after a failed save the caller still gets
// whatever was written.
std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// The type name is read first because it stands ahead of the record body in the stream; a wrong
// type answers 0 without trying to load. The version is the caller's choice and is not taken from
// the bytes, which lets a test present an old layout.
int LoadInto(CVyr3DScene& scene, const std::string& bytes, int nVersion)
{
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    if (!scene.ReadRecordType(stream.Get(), strType) || strType != u"Object_Plain_Scene") return 0;
    return scene.LoadRecord(stream.Get(), nVersion);
}

std::u16string Name(CEditorObject* p) { return p ? std::u16string(p->GetName()) : u"(none)"; }

// The names of the table's positions 0..n-1, "-" for an empty one.
std::vector<std::u16string> Table(CVyr3DScene& scene, int n)
{
    std::vector<std::u16string> names;
    for (int i = 0; i < n; ++i) {
        // A zero second argument only looks the position up, so an empty one stays empty. With 1
        // there the call makes the missing layer.
        CVyr3DLayer* p = scene.GetLayer(i, 0, 0);
        names.push_back(p ? std::u16string(p->GetName()) : u"-");
    }
    return names;
}

// Layers at the given positions, each named after its position.
void AddLayers(CVyr3DScene& scene, std::initializer_list<int> positions)
{
    // The name carries just the last digit, so positions 3 and 13 would both be called L3; keep
    // the positions of one test distinct in that digit. A failed ASSERT leaves this helper but not
    // the test that called it.
    for (int i : positions) {
        CVyr3DLayer* p = scene.GetLayer(i, 1, 1);
        ASSERT_NE(p, nullptr);
        p->SetName((u"L" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10))).c_str());
    }
}

// Copies the bytes out because a record offset need not be aligned for an int32_t. There is no
// range check: nOffset + 4 must lie within the string.
int32_t I32At(const std::string& bytes, size_t nOffset)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + nOffset, 4);
    return v;
}

// Stands for the owner from which a scene gets its error recorder. Declare it before the scene, so
// that it is destroyed after it.
struct CRecorderOwner : CGetErrorRecoder {
    CErrorRecoder recorder;
    CErrorRecoder* GetErrorRecoder() override { return &recorder; }
};

} // namespace

TEST_F(Vyr3DScene, NewSceneHasItsDefaultsAndTheSoundChild)
{
    CRecorderOwner owner;
    CVyr3DScene scene(0, 3, &owner);
    EXPECT_EQ(std::u16string(scene.GetTypeName()), u"Object_Plain_Scene");
    EXPECT_EQ(std::u16string(scene.GetName()), u"シーン");
    EXPECT_EQ(scene.GetErrorRecoder(), &owner.recorder);
    EXPECT_EQ(scene.GetSceneMode(), 3);
    EXPECT_EQ(scene.GetFrameMode(), -1);
    EXPECT_EQ(scene.GetSpeed(0), 1.0f);
    EXPECT_EQ(scene.GetSelectedCue(), -1);
    EXPECT_EQ(scene.GetCue(-1), -1);
    // A new scene is stamped with the current value of the global update counter, so nothing may
    // advance that counter between the construction and this line.
    EXPECT_EQ(scene.GetUpdateStamp(), CEditorObject::GetUpdateCounter());
    const VYR3D_LIGHT_INFO* pLight = scene.GetBaseLightPtr();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pLight->Ambient[i], 1.0f);
    EXPECT_EQ(pLight->SpotCutoff, 180.0f);
    EXPECT_EQ(pLight->SpotDirection[2], -1.0f);
    // The take list and the motion collection are not in the root's record.
    ASSERT_NE(scene.GetSoundObject(), nullptr);
    EXPECT_EQ(scene.GetNodeNum(), 1);
    EXPECT_EQ(scene.GetNode(0), scene.GetSoundObject());
    EXPECT_EQ(scene.GetAudioCtrl(), nullptr);

    // The maker is looked up when a scene is constructed. The first scene keeps its sound, while
    // one built from here on has none, and a null owner gives it a null recorder.
    SetExternalObjectMaker(u"Object_Plain_Sound", nullptr);
    CVyr3DScene silent(0, 0, nullptr);
    EXPECT_EQ(silent.GetSoundObject(), nullptr);
    EXPECT_EQ(silent.GetErrorRecoder(), nullptr);
}

TEST_F(Vyr3DScene, OnlyGroupsAndSoundsAreItsChildren)
{
    CVyr3DScene scene(0, 0, nullptr);
    // Plain groups and both layer kinds are accepted, and so is a further sound beside the one the
    // scene already has. The bare base type is refused like a mesh.
    const struct { const char16_t* pszType; bool bMade; } cases[] = {
        {u"Object_Plain_Group", true}, {u"Object_Plain_Group_Layer", true}, {u"Object_Plain_Group_Layer_QGL", true},
        {u"Object_Plain_Sound", true}, {u"Object_Plain_Mesh", false}, {u"Object_Plain", false},
        {u"Object_Plain_2DEffect", false},
    };
    for (const auto& c : cases) {
        // Narrows each char16_t to a char, which works because these type names are plain ASCII.
        SCOPED_TRACE(std::string(c.pszType, c.pszType + std::char_traits<char16_t>::length(c.pszType)));
        EXPECT_EQ(scene.CreateChild(c.pszType, 0) != nullptr, c.bMade);
    }
}

TEST_F(Vyr3DScene, GetLayerNamesItsPositionAndListsItAfterTheSound)
{
    CVyr3DScene scene(0, 0, nullptr);
    // The default name ends in the position padded to three digits, so 3 gives 003 and 12 gives
    // 012.
    CVyr3DLayer* pLayer = scene.GetLayer(3, 1, 1);
    ASSERT_NE(pLayer, nullptr);
    EXPECT_EQ(Name(pLayer), u"レイヤーオブジェクト003");
    // Asking again with the create flag set returns the existing layer and makes no second one.
    EXPECT_EQ(scene.GetLayer(3, 1, 1), pLayer);
    ASSERT_EQ(scene.GetNodeNum(), 2);
    EXPECT_EQ(scene.GetNode(0), scene.GetSoundObject());
    EXPECT_EQ(scene.GetNode(1), pLayer);
    EXPECT_EQ(scene.GetLayerIndex(pLayer), 3);

    // Unlike GetLayer, this call makes the layer at an empty position even with both flags zero.
    CVyr3DLayer* pQgl = scene.GetQglLayer(12, 0, 0);
    ASSERT_NE(pQgl, nullptr);
    EXPECT_EQ(std::u16string(pQgl->GetTypeName()), u"Object_Plain_Group_Layer_QGL");
    EXPECT_EQ(Name(pQgl), u"QGLレイヤーオブジェクト012");
    // A used position keeps its layer whatever kind it is.
    EXPECT_EQ(scene.GetQglLayer(3, 0, 0), pLayer);

    // Valid positions are 0 to 255, so 256 is the first one past the end. Both arguments of a move
    // are tested, since either can be out of range.
    for (int n : {-1, 256, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(scene.GetLayer(n, 1, 1), nullptr);
        EXPECT_EQ(scene.GetQglLayer(n, 0, 0), nullptr);
        EXPECT_EQ(scene.SwapLayers(n, 0), 0);
        EXPECT_EQ(scene.MoveLayer(n, 0), 0);
        EXPECT_EQ(scene.MoveLayer(0, n), 0);
        EXPECT_EQ(scene.JoinLayerInto(n, 3, -1), 0);
    }
    // The sound and the two layers made above: none of the refused calls left a child behind.
    EXPECT_EQ(scene.GetChildrenNum(), 3);
}

TEST_F(Vyr3DScene, MoveSwapAndNeighboursOfTheTable)
{
    CVyr3DScene scene(0, 0, nullptr);
    AddLayers(scene, {0, 1, 2, 3, 4, 5});
    // The arguments are destination, then source. The layer at 5 goes to 0 and those at 0 to 4
    // each shift up by one; the opposite call below undoes exactly that.
    ASSERT_EQ(scene.MoveLayer(0, 5), 1);
    EXPECT_EQ(Table(scene, 7), (std::vector<std::u16string> {u"L5", u"L0", u"L1", u"L2", u"L3", u"L4", u"-"}));
    ASSERT_EQ(scene.MoveLayer(5, 0), 1);
    EXPECT_EQ(Table(scene, 6), (std::vector<std::u16string> {u"L0", u"L1", u"L2", u"L3", u"L4", u"L5"}));
    // Moving a layer onto its own position counts as success and changes nothing.
    EXPECT_EQ(scene.MoveLayer(2, 2), 1);
    // Swapping with an empty position amounts to a move: L1 goes to 9 and leaves a hole at 1,
    // which the neighbour searches below have to skip.
    ASSERT_EQ(scene.SwapLayers(1, 9), 1);
    EXPECT_EQ(Table(scene, 3), (std::vector<std::u16string> {u"L0", u"-", u"L2"}));
    EXPECT_EQ(Name(scene.GetLayer(9, 0, 0)), u"L1");
    // The record stores the layers in table order.
    for (int i = 0, nLayer = 0; i < scene.GetNodeNum(); ++i) {
        // The node list also holds the sound, which the cast filters out, so nLayer counts layers
        // alone. L1 comes last because it now sits at position 9.
        auto* p = dynamic_cast<CVyr3DLayer*>(scene.GetNode(i));
        if (!p) continue;
        const std::u16string expected[] = {u"L0", u"L2", u"L3", u"L4", u"L5", u"L1"};
        EXPECT_EQ(Name(p), expected[nLayer++]);
    }

    // The used positions are now 0, 2, 3, 4, 5 and 9. From 2 the next is 3 and the previous is 0,
    // across the hole at 1. A start outside the table is allowed: -5 finds 0 as its next, 300
    // finds 9 as its previous, and -1 means there is none.
    const struct { int32_t nFrom; int32_t nNext; int32_t nPrev; } cases[] = {
        {-5, 0, -1}, {0, 2, -1}, {2, 3, 0}, {5, 9, 4}, {9, -1, 5}, {300, -1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFrom);
        EXPECT_EQ(scene.NextLayerIndex(c.nFrom), c.nNext);
        EXPECT_EQ(scene.PrevLayerIndex(c.nFrom), c.nPrev);
    }
}

TEST_F(Vyr3DScene, InsertLayersCompactsTheTableFirst)
{
    // Keeps each new layer in a unique_ptr beside its raw pointer. If an insert is refused, the
    // layers are still freed at the end of the block.
    const auto newLayers = [](std::vector<std::unique_ptr<CVyr3DLayer>>& owned, std::vector<CVyr3DObject*>& raw) {
        for (const char16_t* psz : {u"N0", u"N1"}) {
            owned.push_back(std::make_unique<CVyr3DLayer>());
            owned.back()->SetName(psz);
            raw.push_back(owned.back().get());
        }
    };
    {
        CVyr3DScene scene(0, 0, nullptr);
        AddLayers(scene, {3, 9});
        std::vector<std::unique_ptr<CVyr3DLayer>> owned;
        std::vector<CVyr3DObject*> raw;
        newLayers(owned, raw);
        const int32_t nOldID = raw[0]->GetID();
        // A last argument of 1 appends. The layers at 3 and 9 are first packed into 0 and 1, so
        // the new ones land at 2 and 3.
        ASSERT_EQ(scene.InsertLayers(raw.data(), 2, 1), 1);
        // After a successful insert the scene owns the layers. Without the release they would be
        // deleted twice.
        for (auto& p : owned) p.release();
        EXPECT_EQ(Table(scene, 5), (std::vector<std::u16string> {u"L3", u"L9", u"N0", u"N1", u"-"}));
        // The layer's old ID is replaced on insertion, so an ID noted before the call no longer
        // finds it.
        EXPECT_NE(raw[0]->GetID(), nOldID);
        EXPECT_EQ(raw[0]->GetParentObject(), &scene);
    }
    {
        CVyr3DScene scene(0, 0, nullptr);
        AddLayers(scene, {3, 9});
        std::vector<std::unique_ptr<CVyr3DLayer>> owned;
        std::vector<CVyr3DObject*> raw;
        newLayers(owned, raw);
        // A last argument of 0 puts the new layers in front, and the packed old ones follow at 2
        // and 3.
        ASSERT_EQ(scene.InsertLayers(raw.data(), 2, 0), 1);
        for (auto& p : owned) p.release();
        EXPECT_EQ(Table(scene, 5), (std::vector<std::u16string> {u"N0", u"N1", u"L3", u"L9", u"-"}));
    }
    {
        // 254 layers and the sound leave room for one more child only.
        CVyr3DScene scene(0, 0, nullptr);
        // 254 layers plus the sound make 255 children, and the limit is 256.
        for (int i = 0; i < 254; ++i) ASSERT_NE(scene.GetLayer(i, 1, 0), nullptr);
        std::vector<std::unique_ptr<CVyr3DLayer>> owned;
        std::vector<CVyr3DObject*> raw;
        newLayers(owned, raw);
        // Two layers would make 257 children, so the whole call is refused. The first one is not
        // linked either, as its null parent shows, and both still belong to the unique_ptrs.
        EXPECT_EQ(scene.InsertLayers(raw.data(), 2, 1), 0);
        EXPECT_EQ(raw[0]->GetParentObject(), nullptr);
        EXPECT_EQ(scene.InsertLayers(raw.data(), 1, 1), 1);
        // Just N0 was inserted, so N1 stays with its unique_ptr and is freed there.
        owned[0].release();
        EXPECT_EQ(scene.GetLayer(254, 0, 0), raw[0]);
    }
}

TEST_F(Vyr3DScene, RemovedLayersLeaveTheTable)
{
    CVyr3DScene scene(0, 0, nullptr);
    AddLayers(scene, {1, 2, 3});
    CVyr3DLayer* p1 = scene.GetLayer(1, 0, 0);
    CVyr3DLayer* p2 = scene.GetLayer(2, 0, 0);
    // The three ways out of a scene: deletion by child index, detaching, and deleting the object
    // directly. After each the table position must read empty, or it would hold a dangling
    // pointer.
    ASSERT_EQ(scene.DeleteChildAt(scene.IndexOfChild(p1)), 1);
    EXPECT_EQ(scene.GetLayer(1, 0, 0), nullptr);
    ASSERT_EQ(scene.DetachChild(p2), 1);
    EXPECT_EQ(scene.GetLayer(2, 0, 0), nullptr);
    // A detached layer belongs to the caller again, so it has to be deleted here.
    delete p2;
    delete scene.GetLayer(3, 0, 0);
    EXPECT_EQ(scene.GetLayer(3, 0, 0), nullptr);
    // A search from -1 covers the whole table, so -1 as the answer means that no layer is left.
    EXPECT_EQ(scene.NextLayerIndex(-1), -1);
    CVyr3DObject* pSound = scene.GetSoundObject();
    // The scene keeps a separate pointer to its sound, which has to be cleared when the sound goes
    // as an ordinary child.
    ASSERT_EQ(scene.DeleteChildAt(scene.IndexOfChild(pSound)), 1);
    EXPECT_EQ(scene.GetSoundObject(), nullptr);
}

TEST_F(Vyr3DScene, JoiningMovesLayerChildrenOnly)
{
    CVyr3DScene scene(0, 0, nullptr);
    AddLayers(scene, {0, 1});
    CVyr3DObject* pA = scene.GetLayer(1, 0, 0)->CreateChild(u"Object_Plain_Group", 0);
    CVyr3DObject* pB = scene.GetLayer(1, 0, 0)->CreateChild(u"Object_Plain_Group", 0);
    const int32_t nID = pA->GetID();
    // The arguments are the target position, the source position and the child index. Index 1
    // moves pB alone; -1 then moves what remains, which is pA.
    EXPECT_EQ(scene.JoinLayerInto(0, 1, 1), 1);
    EXPECT_EQ(pB->GetParentObject(), scene.GetLayer(0, 0, 0));
    EXPECT_EQ(scene.JoinLayerInto(0, 1, -1), 1);
    EXPECT_EQ(pA->GetParentObject(), scene.GetLayer(0, 0, 0));
    // A move within one scene keeps the ID, while the move between scenes further down gives a new
    // one.
    EXPECT_EQ(pA->GetID(), nID);
    // The source layer is empty by now, so there is nothing to move and the answer is 0, the same
    // as for position 7, which holds no layer.
    EXPECT_EQ(scene.JoinLayerInto(0, 1, -1), 0);
    EXPECT_EQ(scene.JoinLayerInto(0, 7, -1), 0);

    // Held on the heap so that it can be destroyed in mid-test, which shows whether this scene
    // still depends on it.
    auto pOther = std::make_unique<CVyr3DScene>(0, 0, nullptr);
    pOther->GetLayer(0, 1, 1);
    pOther->GetLayer(5, 1, 1);
    CVyr3DObject* pMoved = pOther->GetLayer(0, 0, 0)->CreateChild(u"Object_Plain_Group", 0);
    // This scene has no layer at position 5, so JoinScene finds no counterpart to take this child
    // and it stays where it is.
    CVyr3DObject* pStays = pOther->GetLayer(5, 0, 0)->CreateChild(u"Object_Plain_Group", 0);
    pOther->CreateChild(u"Object_Plain_Group", 0);
    const int32_t nMovedID = pMoved->GetID();
    const int32_t nNodes = scene.GetNodeNum();
    EXPECT_EQ(scene.JoinScene(pOther.get()), 1);
    EXPECT_EQ(pMoved->GetParentObject(), scene.GetLayer(0, 0, 0));
    EXPECT_NE(pMoved->GetID(), nMovedID);
    EXPECT_EQ(pStays->GetParentObject(), pOther->GetLayer(5, 0, 0));
    // Nothing of the other scene's own children is linked in here, so
    // deleting it leaves this scene whole.
    EXPECT_EQ(scene.GetNodeNum(), nNodes);
    pOther.reset();
    // pA, pB and pMoved: the child taken from the other scene outlives it.
    EXPECT_EQ(scene.GetLayer(0, 0, 0)->GetChildrenNum(), 3);
}

TEST_F(Vyr3DScene, CueListAndItsAnswers)
{
    CVyr3DScene scene(0, 0, nullptr);
    // Cues are kept sorted and duplicates stay, so the list becomes 10, 20, 20, 30.
    for (int32_t f : {30, 10, 20, 20}) EXPECT_EQ(scene.AddCue(f), 1);
    ASSERT_EQ(scene.GetCueCount(), 4);
    EXPECT_EQ(scene.GetCue(0), 10);
    EXPECT_EQ(scene.GetCue(3), 30);
    // Takes out one of the two 20s and leaves 10, 20, 30. The indices 7 and -1 are outside the
    // list and are ignored.
    scene.RemoveCue(1);
    scene.RemoveCue(7);
    scene.RemoveCue(-1);
    ASSERT_EQ(scene.GetCueCount(), 3);

    // An index of -1 asks for the selected cue and any other index for that entry. With 10, 20,
    // 30, a selection of 1 answers 20 and no selection answers -1. An explicit index past the end
    // also answers -1, unlike a selection past the end.
    const struct { int32_t nSelected; int32_t nIndex; int32_t nCue; } cases[] = {
        {4, -1, 30},  // a selection past the list answers the last cue
        {1, -1, 20}, {-1, -1, -1}, {-1, 2, 30}, {-1, 3, -1},
    };
    for (const auto& c : cases) {
        // Folds both inputs into one number for the trace, for example 399 for selection 4 with
        // index -1.
        SCOPED_TRACE(c.nSelected * 100 + c.nIndex);
        scene.SelectCue(c.nSelected);
        EXPECT_EQ(scene.GetCue(c.nIndex), c.nCue);
    }
}

TEST_F(Vyr3DScene, ASelectedCueHoldsTheClock)
{
    CVyr3DScene scene(0, 0, nullptr);
    scene.SetSpeed(2.0f);
    // A cue is divided by the speed to get the time it holds: 21 / 2.0 = 10.5.
    scene.AddCue(21);
    scene.SelectCue(0);
    scene.Play(1);
    // The 10 asked for does not stand, because with a cue selected the clock takes the cue's time.
    scene.SetTime(10.0f, 1);
    EXPECT_FLOAT_EQ(scene.GetTime(), 10.5f);
    scene.AdvanceFrames(1, 1, 0, 0);
    EXPECT_EQ(scene.IsAtCue(), 1);
    EXPECT_FLOAT_EQ(scene.GetTime(), 10.5f);
    // The whole-number time drops the fraction, so 10.5 reads as 10.
    EXPECT_EQ(scene.GetTimeInt(), 10);

    // Leaving the cue with a step value of 2 goes two frames.
    scene.SelectCue(-1);
    // The step of 2 is taken on the advance that leaves the cue, from 10 to 12. The next call
    // passes 2 as well but moves one frame, to 13, because the clock is no longer at a cue.
    scene.AdvanceFrames(1, 1, 0, 2);
    EXPECT_EQ(scene.IsAtCue(), 0);
    EXPECT_EQ(scene.GetTimeInt(), 12);
    scene.AdvanceFrames(1, 1, 0, 2);
    EXPECT_EQ(scene.GetTimeInt(), 13);
    EXPECT_FLOAT_EQ(scene.GetTime(), 13.0f);
}

TEST_F(Vyr3DScene, SpeedAndDelayOnlyChangeTheTimingWhileApplied)
{
    CVyr3DScene scene(0, 0, nullptr);
    scene.SetSpeed(2.0f);
    // Zero and negative speeds are ignored, as is a negative delay below, so 2.0 and 10 remain.
    scene.SetSpeed(0.0f);
    scene.SetSpeed(-1.0f);
    scene.SetStartDelay(10);
    scene.SetStartDelay(-3);
    EXPECT_EQ(scene.GetSpeed(0), 2.0f);
    // An argument of 0 asks for the stored speed and 1 for the speed in effect, which stays 1.0
    // until MakeMesh applies the timing.
    EXPECT_EQ(scene.GetSpeed(1), 1.0f);
    EXPECT_EQ(scene.GetStartDelay(), 10);
    EXPECT_EQ(scene.GetExtendTime(), 1.0f);
    EXPECT_EQ(scene.GetWaitFirst(), 0);
    Lumora3DSceneClock clock;
    ASSERT_EQ(scene.GetClockValues(clock), 1);
    // The clock already carries the delay as its offset, although the wait value is still 0 and
    // the scale still 1.
    EXPECT_EQ(clock.nOffset, 10);
    EXPECT_EQ(clock.fScale, 1.0f);
    scene.SetAbsoluteClock(1);
    // The group lies two levels below the scene, so its clock has to be found by way of its
    // parents.
    CVyr3DObject* pChild = scene.GetLayer(0, 1, 1)->CreateChild(u"Object_Plain_Group", 0);
    EXPECT_EQ(GetSceneClock(pChild).bAbsolute, 1);
    EXPECT_EQ(GetSceneClock(pChild).nOffset, 10);
}

TEST_F(Vyr3DScene, MakeMeshAppliesSpeedAndDelayAndDestroyMeshTakesThemOff)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // Extension functions can be loaded only with a context current, so this follows the context
    // and comes before the first MakeMesh.
    LoadGlExtensions();
    CVyr3DScene scene(0, 0, nullptr);
    scene.SetSpeed(2.0f);
    scene.SetStartDelay(10);
    scene.SetWaitFirst(0);
    int nProgress = 0;
    MakeMeshContext context;
    // A lambda without captures converts to a plain function pointer; the counter reaches it
    // through the user pointer instead.
    context.pfnProgress = [](void* p) { ++*static_cast<int*>(p); };
    context.pProgressUser = &nProgress;
    lm3dtest::CTempFolder folder("scenelog");
    Lm3dDbgLog().SetLogPath(folder.Wide().c_str(), u"Dbg");
    ASSERT_EQ(scene.MakeMesh(nullptr, 0, &context), 1);
    // Buffered log text has to be on disk before the folder is read. Every file found is joined,
    // so the test does not rely on the log's file name.
    Lm3dDbgLog().Flush();
    std::string text;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) text += lm3dtest::ReadBytes(e.path());
    EXPECT_NE(text.find("CVyr3DScene::MakeMesh() glGenTextures():"), std::string::npos);
    EXPECT_EQ(nProgress, 1);
    EXPECT_EQ(scene.IsTimingApplied(), 1);
    // The extend time is divided by the speed, 1 / 2 = 0.5, and the delay of 10 is added to a wait
    // of 0.
    EXPECT_FLOAT_EQ(scene.GetExtendTime(), 0.5f);
    EXPECT_EQ(scene.GetWaitFirst(), 10);
    EXPECT_EQ(scene.GetSpeed(1), 2.0f);
    // The 2D effects share the scene's light-filter program.
    EXPECT_EQ(context.nCutOutProgram, scene.GetSceneProgram());
    // A second make does not apply them twice.
    ASSERT_EQ(scene.MakeMesh(nullptr, 0, &context), 1);
    // Applying the speed again would have given 0.25.
    EXPECT_FLOAT_EQ(scene.GetExtendTime(), 0.5f);
    // Changes while applied move the applied timing along.
    scene.SetSpeed(4.0f);
    // Worked out from the unscaled value, 1 / 4 = 0.25, and not from the 0.5 in force before.
    EXPECT_FLOAT_EQ(scene.GetExtendTime(), 0.25f);
    scene.SetStartDelay(6);
    // The new delay replaces the applied 10; it is not added to it, which would give 16.
    EXPECT_EQ(scene.GetWaitFirst(), 6);
    ASSERT_EQ(scene.DestroyMesh(), 1);
    EXPECT_EQ(scene.IsTimingApplied(), 0);
    // DestroyMesh brings back the values from before the first MakeMesh, so making and destroying
    // in turn does not let the timing drift.
    EXPECT_FLOAT_EQ(scene.GetExtendTime(), 1.0f);
    EXPECT_EQ(scene.GetWaitFirst(), 0);
    EXPECT_EQ(scene.GetSceneProgram(), 0u);

    // Other modes leave the timing alone.
    ASSERT_EQ(scene.MakeMesh(nullptr, 1, nullptr), 1);
    EXPECT_EQ(scene.IsTimingApplied(), 0);
    EXPECT_FLOAT_EQ(scene.GetExtendTime(), 1.0f);
    scene.DestroyMesh();
}

TEST_F(Vyr3DScene, BackgroundImageBecomesATextureWhileMade)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    // Four pixels of four bytes, all different, so a swapped channel or a flipped row would show
    // in the comparison.
    const uint8_t pixels[4 * 2 * 2] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    CVyr3DScene scene(0, 0, nullptr);
    EXPECT_EQ(scene.SetBackgroundImage(pixels, 2, 2), 1);
    // Setting the image stores the pixels; the texture is asked for after MakeMesh, which needs
    // the context.
    ASSERT_EQ(scene.MakeMesh(nullptr, 1, nullptr), 1);
    const GLuint nTexture = scene.GetBackgroundTexture();
    ASSERT_NE(nTexture, 0u);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    uint8_t back[16] = {};
    // Read back in BGRA order to match the order of the source bytes. A row is 8 bytes long, so
    // the default pack alignment adds no padding.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::memcmp(back, pixels, sizeof(back)), 0);
    scene.DestroyMesh();
    EXPECT_EQ(scene.GetBackgroundTexture(), 0u);
    // The number was noted before DestroyMesh, so this asks GL itself whether the texture is gone,
    // beyond the scene having forgotten it.
    EXPECT_EQ(glIsTexture(nTexture), GL_FALSE);
}

TEST_F(Vyr3DScene, BackgroundImageIsCopiedAndSizesBeyondTheBoundAreRefused)
{
    CVyr3DScene scene(0, 0, nullptr);
    uint8_t pixels[4] = {1, 2, 3, 4};
    ASSERT_EQ(scene.SetBackgroundImage(pixels, 1, 1), 1);
    // Changing the caller's buffer after the call must not change the stored picture.
    pixels[0] = 99;
    const std::vector<uint8_t> kept = {1, 2, 3, 4};
    EXPECT_EQ(*scene.GetBackgroundPicture(), kept);
    // Refused before a byte is read; the picture stays.
    const int kLimit = CVyr3DScene::kBackgroundSideLimit;
    // Width and height are tested apart, each one past the limit while the other is 1, so that
    // both bounds are seen to work.
    for (const auto& [w, h] : {std::pair {kLimit + 1, 1}, std::pair {1, kLimit + 1}}) {
        EXPECT_EQ(scene.SetBackgroundImage(pixels, w, h), 0) << w << "x" << h;
        EXPECT_EQ(*scene.GetBackgroundPicture(), kept);
    }
    // A shared picture must be as large as its size says.
    auto pShort = std::make_shared<std::vector<uint8_t>>(4);
    EXPECT_EQ(scene.SetBackgroundPicture(pShort, 2, 1), 0);
    // A null shared picture with a real size is an error and keeps the old picture, whereas
    // SetBackgroundImage takes null pixels as a request to clear it.
    EXPECT_EQ(scene.SetBackgroundPicture(nullptr, 1, 1), 0);
    EXPECT_EQ(*scene.GetBackgroundPicture(), kept);
    EXPECT_EQ(scene.SetBackgroundPicture(pShort, 1, 1), 1);
    // The same pointer comes back: this form shares the vector, where SetBackgroundImage copies.
    EXPECT_EQ(scene.GetBackgroundPicture(), pShort);
    // No pixels or no size: no picture, and nothing made of it.
    EXPECT_EQ(scene.SetBackgroundImage(nullptr, 2, 2), 1);
    EXPECT_EQ(scene.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(scene.SetBackgroundImage(pixels, 0, 1), 1);
    EXPECT_EQ(scene.GetBackgroundPicture(), nullptr);
}

TEST_F(Vyr3DScene, SetBaseLightReducesThePosition)
{
    VYR3D_LIGHT_INFO light = Lm3dDefaultSceneLight();
    light.Position[0] = 8.0f;
    light.Diffuse[1] = 0.5f;
    // Mode 1 halves the position and mode 2 quarters it, 8 to 4 and 8 to 2. Modes 0 and 3 leave it
    // as it is, and the colours do not change in any of the four.
    const struct { int nMode; float fX; } cases[] = {{0, 8.0f}, {1, 4.0f}, {2, 2.0f}, {3, 8.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        CVyr3DScene scene(0, 0, nullptr);
        EXPECT_EQ(scene.SetBaseLight(&light, c.nMode), 1);
        EXPECT_EQ(scene.GetBaseLightPtr()->Position[0], c.fX);
        EXPECT_EQ(scene.GetBaseLightPtr()->Diffuse[1], 0.5f);
    }
}

TEST_F(Vyr3DScene, GroupFormsAskTheLayersOfTheirGroup)
{
    CVyr3DScene scene(0, 0, nullptr);
    AddLayers(scene, {0, 1, 2});
    // Layers 1 and 2 form group 7 and layer 0 stays outside it. Its later key at 90 would show up
    // if a group query also looked at it.
    scene.GetLayer(1, 0, 0)->SetGroupNo(7);
    scene.GetLayer(2, 0, 0)->SetGroupNo(7);
    LM3D_KEY_RECORD key = lm3dtest::Key(40, 1.0f);
    scene.GetLayer(2, 0, 0)->GetPostureMotion().GetChannel(0)->InsertKey(key, 0, 0);
    // The same record is used again with a new time; the insert above copied it, so layer 2 keeps
    // its key at 40.
    key.time = 90;
    scene.GetLayer(0, 0, 0)->GetPostureMotion().GetChannel(0)->InsertKey(key, 0, 0);

    EXPECT_EQ(scene.PlayInGroup(0, 7), 1);
    EXPECT_EQ(scene.GetLayer(0, 0, 0)->IsPlaying(), 0);
    EXPECT_EQ(scene.GetLayer(1, 0, 0)->IsPlaying(), 1);
    EXPECT_EQ(scene.GetLayer(2, 0, 0)->IsPlaying(), 1);
    // The latest key in the group is 40. A group without layers answers 0, and -1 stands for every
    // layer, which brings in the 90 of layer 0.
    EXPECT_EQ(scene.GetLastKeyTimeInGroup(1, 7), 40);
    EXPECT_EQ(scene.GetLastKeyTimeInGroup(1, 3), 0);
    EXPECT_EQ(scene.GetLastKeyTimeInGroup(1, -1), 90);
    EXPECT_EQ(scene.StopInGroup(1, -1), 1);
    EXPECT_EQ(scene.GetLayer(2, 0, 0)->IsPlaying(), 0);
    // No take list: a layer has ended once its time reaches its last key.
    scene.GetLayer(2, 0, 0)->SetTime(50.0f, 0);
    EXPECT_EQ(scene.CheckEndInGroup(0, 7), 1);
    scene.GetLayer(1, 0, 0)->SelectTake(0, 0);
    EXPECT_EQ(scene.IsLastTakeInGroup(0, 7), 1);
    EXPECT_EQ(scene.IsEndlessLoopInGroup(0, 7, 1), 0);
    EXPECT_EQ(scene.HasSeparateLayer(), 0);
    scene.GetLayer(2, 0, 0)->SetSeparateRender(1);
    EXPECT_EQ(scene.HasSeparateLayer(), 1);
}

TEST_F(Vyr3DScene, OwnDataBlockIsLaidOutByteForByte)
{
    CVyr3DScene scene(0, 5, nullptr);
    CVyr3DLayer* pLayer = scene.GetLayer(2, 1, 1);
    scene.SetSpeed(1.5f);
    scene.SetStartDelay(12);
    scene.AddCue(40);
    scene.AddCue(7);
    VYR3D_LIGHT_INFO light = Lm3dDefaultSceneLight();
    light.LightType = 2;
    light.SpotExponent = 3.0f;
    scene.SetBaseLight(&light, 0);

    const std::string bytes = Saved(scene);
    uint64_t nRecordLength = 0;
    std::memcpy(&nRecordLength, bytes.data() + 128, 8);
    // The block is 1156 bytes without cues and each cue adds 4, so two cues make 1164.
    const size_t nBlock = 1156 + 4 * 2;
    ASSERT_GT(nRecordLength, nBlock);
    // The block is the last part of the scene's own record, so its start is found by counting back
    // from the record's length. Child records follow after that length.
    const size_t s = static_cast<size_t>(nRecordLength) - nBlock;
    // From the start s: the block size, the ID count, 256 IDs up to 1032, the stored layer ID, the
    // light size, 96 bytes of light up to 1136, then mode, speed, a zero, the cue count, the cues
    // and the delay.
    EXPECT_EQ(I32At(bytes, s), static_cast<int32_t>(nBlock));
    EXPECT_EQ(I32At(bytes, s + 4), 256);
    EXPECT_EQ(I32At(bytes, s + 8 + 4 * 2), pLayer->GetID());
    // An empty position is stored as ID 0.
    EXPECT_EQ(I32At(bytes, s + 8), 0);
    EXPECT_EQ(I32At(bytes, s + 1032), 0);
    EXPECT_EQ(I32At(bytes, s + 1036), 96);
    EXPECT_EQ(std::memcmp(bytes.data() + s + 1040, &light, 96), 0);
    EXPECT_EQ(I32At(bytes, s + 1136), 5);
    float fSpeed = 0.0f;
    std::memcpy(&fSpeed, bytes.data() + s + 1140, 4);
    EXPECT_EQ(fSpeed, 1.5f);
    EXPECT_EQ(I32At(bytes, s + 1144), 0);
    EXPECT_EQ(I32At(bytes, s + 1148), 2);
    // The cues are written in sorted order, 7 before 40, although 40 was added first. The delay
    // comes after them, so its offset depends on the cue count.
    EXPECT_EQ(I32At(bytes, s + 1152), 7);
    EXPECT_EQ(I32At(bytes, s + 1156), 40);
    EXPECT_EQ(I32At(bytes, s + 1160), 12);
}

TEST_F(Vyr3DScene, SaveLoadSaveIsByteIdentical)
{
    CVyr3DScene scene(0, 2, nullptr);
    scene.GetLayer(0, 1, 1)->SetRenderMode(3);
    scene.GetQglLayer(4, 0, 0);
    scene.GetLayer(1, 1, 1)->CreateChild(u"Object_Plain_Group", 0);
    // Position 7 is empty, so the layer with render mode 3 moves there and 0 becomes empty. The
    // checks after loading show that holes and positions survive.
    scene.SwapLayers(0, 7);
    scene.SetSpeed(0.5f);
    scene.SetStartDelay(3);
    for (int32_t f : {5, 9, 9}) scene.AddCue(f);
    VYR3D_LIGHT_INFO light = Lm3dDefaultSceneLight();
    light.Ambient[0] = 0.25f;
    scene.SetBaseLight(&light, 0);
    const std::string first = Saved(scene);

    // Built with mode 0, so the mode of 2 found later can have come only from the record.
    CVyr3DScene loaded(0, 0, nullptr);
    ASSERT_EQ(LoadInto(loaded, first, 8), 1);
    // The bytes settle from the first reload on (a fresh rotate motion's
    // fourth channel is named by a load).
    const std::string second = Saved(loaded);
    EXPECT_EQ(second.size(), first.size());
    CVyr3DScene again(0, 0, nullptr);
    ASSERT_EQ(LoadInto(again, second, 8), 1);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary records.
    EXPECT_TRUE(Saved(again) == second);
    EXPECT_EQ(loaded.GetSceneMode(), 2);
    EXPECT_EQ(loaded.GetSpeed(0), 0.5f);
    EXPECT_EQ(loaded.GetStartDelay(), 3);
    EXPECT_EQ(loaded.GetCueCount(), 3);
    EXPECT_EQ(loaded.GetBaseLightPtr()->Ambient[0], 0.25f);
    ASSERT_NE(loaded.GetLayer(7, 0, 0), nullptr);
    EXPECT_EQ(loaded.GetLayer(7, 0, 0)->GetRenderMode(), 3);
    ASSERT_NE(loaded.GetLayer(4, 0, 0), nullptr);
    EXPECT_EQ(std::u16string(loaded.GetLayer(4, 0, 0)->GetTypeName()), u"Object_Plain_Group_Layer_QGL");
    EXPECT_EQ(loaded.GetLayer(0, 0, 0), nullptr);
    ASSERT_NE(loaded.GetSoundObject(), nullptr);
    EXPECT_EQ(loaded.GetSoundObject()->GetParentObject(), &loaded);
    // The loaded scene already had a sound of its own before the load. Equal counts show that the
    // one in the record did not end up beside it.
    EXPECT_EQ(loaded.GetChildrenNum(), scene.GetChildrenNum());
}

namespace {

// A saved scene with its scene block replaced by another; the record's
// lengths follow.
std::string WithSceneBlock(const std::string& saved, size_t nOldBlock, const lm3dtest::CBytes& block)
{
    uint64_t nRecord = 0, nOwn = 0;
    std::memcpy(&nRecord, saved.data() + 128, 8);
    std::memcpy(&nOwn, saved.data() + 136, 8);
    std::string out = saved.substr(0, static_cast<size_t>(nRecord) - nOldBlock) + block.Str();
    nRecord = nRecord - nOldBlock + block.Size();
    nOwn = nOwn - nOldBlock + block.Size();
    std::memcpy(out.data() + 128, &nRecord, 8);
    std::memcpy(out.data() + 136, &nOwn, 8);
    return out;
}

// Builds the writer's layout but lets the parts disagree: nCues is the count that is stated,
// nCueBytes the cue data really present. The cues run 100, 101 and so on, and mode 4, speed 3 and
// delay 8 differ from a new scene's values.
lm3dtest::CBytes SceneBlock(int32_t nIDs, int32_t nLightSize, int32_t nCues, int32_t nCueBytes)
{
    lm3dtest::CBytes body;
    body.I32(nIDs).Zeros(4 * static_cast<size_t>(nIDs)).I32(0);
    VYR3D_LIGHT_INFO light = Lm3dDefaultSceneLight();
    light.Diffuse[0] = 0.75f;
    // The light takes 96 bytes whatever size is stated; a larger size is filled up with zeros,
    // which the reader has to skip to find the mode.
    body.I32(nLightSize).Raw(&light, 96).Zeros(static_cast<size_t>(nLightSize > 96 ? nLightSize - 96 : 0));
    body.I32(4).F32(3.0f).I32(0).I32(nCues);
    for (int32_t i = 0; i < nCueBytes / 4; ++i) body.I32(100 + i);
    body.I32(8);
    lm3dtest::CBytes block;
    // The leading size counts its own four bytes as well as the body.
    block.I32(static_cast<int32_t>(4 + body.Size())).Append(body);
    return block;
}

} // namespace

TEST_F(Vyr3DScene, ReaderKeepsWhatFitsAndRefusesWhatDoesNot)
{
    // A scene without children, so that its record ends with the block.
    SetExternalObjectMaker(u"Object_Plain_Sound", nullptr);
    CVyr3DScene source(0, 0, nullptr);
    const std::string saved = Saved(source);
    // The size of a block without cues, which is what the source scene wrote.
    const size_t nOldBlock = 1156;
    // The count 0x40000001 is chosen for its product: times 4 it is 0x100000004, which cut to 32
    // bits is 4 and would seem to fit the block. The reader must compare without that wrap. With
    // 300 IDs it must also step over the 44 beyond the table to reach the light.
    const struct {
        const char* what;
        int32_t nIDs, nLight, nCues, nCueBytes;
        int nResult;
        int32_t nCueCount;
    } cases[] = {
        {"the writer's form", 256, 96, 2, 8, 1, 2},
        {"300 stored IDs keep 256", 300, 96, 2, 8, 1, 2},
        {"a larger light keeps 96 bytes", 256, 120, 1, 4, 1, 1},
        {"a cue count past the block reads none", 256, 96, 0x40000001, 8, 1, 0},
        {"a negative cue count reads none", 256, 96, -3, 8, 1, 0},
        {"a negative ID count fails", -1, 96, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The builder cannot lay out a negative number of IDs, so that case is built with none and
        // its count is overwritten afterwards.
        lm3dtest::CBytes block = SceneBlock(c.nIDs < 0 ? 0 : c.nIDs, c.nLight, c.nCues, c.nCueBytes);
        std::string bytes = WithSceneBlock(saved, nOldBlock, block);
        if (c.nIDs < 0) {
            const int32_t n = -1;
            // The block ends the string, so its start is the total size less the block's, and the
            // ID count stands 4 bytes in, after the block size.
            std::memcpy(bytes.data() + bytes.size() - block.Size() + 4, &n, 4);
        }
        CVyr3DScene scene(0, 0, nullptr);
        ASSERT_EQ(LoadInto(scene, bytes, 8), c.nResult);
        // After a refused load the scene's values are not looked at.
        if (!c.nResult) continue;
        EXPECT_EQ(scene.GetSceneMode(), 4);
        EXPECT_EQ(scene.GetSpeed(0), 3.0f);
        EXPECT_EQ(scene.GetBaseLightPtr()->Diffuse[0], 0.75f);
        EXPECT_EQ(scene.GetCueCount(), c.nCueCount);
        if (c.nCueCount > 0) { EXPECT_EQ(scene.GetCue(0), 100); }
        // The delay follows the cues only when they were read.
        if (c.nCueCount == c.nCues) { EXPECT_EQ(scene.GetStartDelay(), 8); }
    }
}

TEST_F(Vyr3DScene, OldVersionsTakeTheirLight)
{
    // Version 1: the pose of the object base, its user data, then the table
    // and the stored layer ID; no light.
    lm3dtest::CBytes own;
    // The counts and sizes follow the comment above: 240 bytes of pose, no user data, 256 table
    // entries of 4 bytes and the layer ID. The data stops there, so the reader must not expect the
    // later fields.
    own.Zeros(240).I32(0).I32(256).Zeros(1024).I32(0);
    const lm3dtest::CBytes record = lm3dtest::Record(u"Object_Plain_Scene", 4, 1, u"シーン", {}, own);
    CVyr3DScene old(0, 0, nullptr);
    ASSERT_EQ(LoadInto(old, record.Str(), 1), 1);
    // The constructor's ambient is 1.0, so 0.2 shows that loading version 1 puts in a different
    // light.
    const float expected[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(old.GetBaseLightPtr()->Ambient[i], expected[i]);
    EXPECT_EQ(old.GetBaseLightPtr()->Diffuse[0], 1.0f);
    // A scene made afterwards still starts at 1.0, so the old light is set on the loaded scene and
    // not in the shared default.
    CVyr3DScene fresh(0, 0, nullptr);
    EXPECT_EQ(fresh.GetBaseLightPtr()->Ambient[0], 1.0f);
}

TEST_F(Vyr3DScene, ChildrenAreRelinkedByID)
{
    CVyr3DScene scene(0, 0, nullptr);
    CVyr3DLayer* pLayer = scene.GetLayer(6, 1, 1);
    const std::string saved = Saved(scene);
    {
        // A record naming one layer at two positions keeps it at the first.
        std::string twice = saved;
        uint64_t nRecord = 0;
        std::memcpy(&nRecord, twice.data() + 128, 8);
        const size_t s = static_cast<size_t>(nRecord) - 1156;
        const int32_t nID = pLayer->GetID();
        // Entry 9 of the ID table starts at s + 8 + 36. It gets the ID that entry 6 already holds,
        // and linking both would put one layer in the table twice.
        std::memcpy(twice.data() + s + 8 + 4 * 9, &nID, 4);
        CVyr3DScene loaded(0, 0, nullptr);
        ASSERT_EQ(LoadInto(loaded, twice, 8), 1);
        EXPECT_NE(loaded.GetLayer(6, 0, 0), nullptr);
        EXPECT_EQ(loaded.GetLayer(9, 0, 0), nullptr);
    }
    {
        // Without a sound record the loaded scene makes a new sound object.
        CVyr3DScene noSound(0, 0, nullptr);
        // Deleting the sound before the save is what leaves it out of the record.
        noSound.DeleteChildAt(noSound.IndexOfChild(noSound.GetSoundObject()));
        noSound.GetLayer(0, 1, 1);
        CVyr3DScene loaded(0, 0, nullptr);
        ASSERT_EQ(LoadInto(loaded, Saved(noSound), 8), 1);
        ASSERT_NE(loaded.GetSoundObject(), nullptr);
        // The layer from the record and the newly made sound.
        EXPECT_EQ(loaded.GetChildrenNum(), 2);
        EXPECT_NE(loaded.GetLayer(0, 0, 0), nullptr);
    }
}

TEST_F(Vyr3DScene, DrawableQueriesLeaveTheLayersOut)
{
    CVyr3DScene scene(0, 0, nullptr);
    scene.GetLayer(0, 1, 1);
    int32_t nB = 0, nA = 0;
    // Neither the sound nor the layer is counted as a drawable, under either flag.
    scene.CountDrawablesByFlag(nB, nA);
    EXPECT_EQ(nB + nA, 0);
    // A layer gives no layer setting for itself; the group below it does get one.
    EXPECT_EQ(scene.GetLayer(0, 0, 0)->GetLayerSetting(), nullptr);
    scene.GetLayer(0, 0, 0)->SetOrthographic(1);
    CVyr3DObject* pChild = scene.GetLayer(0, 0, 0)->CreateChild(u"Object_Plain_Group", 0);
    EXPECT_NE(pChild->GetLayerSetting(), nullptr);
    EXPECT_EQ(pChild->GetProjectionMatrixPtr(), nullptr);
    EXPECT_EQ(scene.GetLayer(0, 0, 0)->GetProjectionMatrixPtr()[0], 1.0f);
    EXPECT_EQ(scene.GetTextureAtlas(), nullptr);
    // The atlas pointer is merely stored and handed back here, so any non-null address will do for
    // the comparison.
    auto* pAtlas = reinterpret_cast<CTextureDataSet*>(&nB);
    scene.SetTextureAtlas(pAtlas);
    EXPECT_EQ(scene.GetTextureAtlas(), pAtlas);
    scene.SetFieldParity(1);
    EXPECT_EQ(scene.GetFieldParity(), 1);
}

TEST_F(Vyr3DScene, AudioAndSoundSeams)
{
    // Static, because the lambdas go in as plain function pointers and cannot capture locals. The
    // counter is set back to zero so that a repeated run in one process starts afresh.
    static int s_nReleased = 0;
    static int s_audio = 0;
    s_nReleased = 0;
    SetSceneAudioMaker([]() -> void* { return &s_audio; }, [](void* p) {
        if (p == &s_audio) ++s_nReleased;
    });
    {
        // The inner block ends the scene's life while the release function is still registered, so
        // the count can be checked after it.
        CVyr3DScene scene(0, 0, nullptr);
        EXPECT_EQ(scene.GetOwnAudioCtrl(), &s_audio);
        EXPECT_EQ(scene.GetAudioCtrl(), &s_audio);
        int other = 0;
        // Replaces the control in use but not the scene's own. The scene releases just the one it
        // made, which is why the count ends at 1.
        scene.SetAudioCtrl(&other);
        EXPECT_EQ(scene.GetAudioCtrl(), &other);
        // Every object reaches the scene's audio control through its parents.
        CVyr3DObject* pChild = scene.GetLayer(0, 1, 1)->CreateChild(u"Object_Plain_Group", 0);
        EXPECT_EQ(pChild->GetAudioCtrl(), &other);
        EXPECT_EQ(pChild->GetOwnAudioCtrl(), &s_audio);
    }
    SetSceneAudioMaker(nullptr, nullptr);
    EXPECT_EQ(s_nReleased, 1);

    static std::vector<std::pair<CVyr3DObject*, CVyr3DObject*>> s_copies;
    s_copies.clear();
    CVyr3DScene a(0, 0, nullptr), b(0, 0, nullptr);
    // With no copier registered there is nothing to do the work, so the answer is 0 even though
    // both scenes have a sound.
    EXPECT_EQ(a.TakeSoundFrom(&b), 0);
    SetSoundPathCopier([](CVyr3DObject* pTo, CVyr3DObject* pFrom, int) {
        s_copies.emplace_back(pTo, pFrom);
        return 1;
    });
    EXPECT_EQ(a.TakeSoundFrom(&b), 1);
    EXPECT_EQ(a.TakeSoundFrom(nullptr), 0);
    // A null source and a source without a sound are both turned away before the copier runs, so a
    // single copy is recorded in the end.
    b.DeleteChildAt(b.IndexOfChild(b.GetSoundObject()));
    EXPECT_EQ(a.TakeSoundFrom(&b), 0);
    SetSoundPathCopier(nullptr);
    ASSERT_EQ(s_copies.size(), 1u);
    // The copier gets the target first, and it gets the sound objects, not the scenes.
    EXPECT_EQ(s_copies[0].first, a.GetSoundObject());
}
