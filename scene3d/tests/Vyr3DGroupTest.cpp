/*
 * Checks colour groups through their public calls: which class the factory gives, how a group's
 * colour composes with its parents' and reaches a mesh below, and how colour keys survive records,
 * text export and time changes. SetColour keys the four channels and updates the group, Saved
 * turns an object into record bytes, and Loaded rebuilds an object from such bytes. Colours are
 * offsets around 0, so an inherited -0.5 halves a channel and 0 leaves it as it is. Older data can
 * hold the colour in another form, which the version and the offset flag decide.
 */
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroupWithColor.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "Lm3dRecordBytes.h"
#include "Lm3dTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

namespace {

// A colour that holds from frame 0 on.
void SetColour(CVyr3DGroupWithColor& group, const float (&rgba)[4])
{
    // One key per channel at frame 0 gives a constant colour. The update has to follow the keys,
    // because the tests read the composed colour straight after this call.
    for (int i = 0; i < 4; ++i) group.GetColourMotion().GetChannel(i)->InsertKey(lm3dtest::Key(0, rgba[i]), 0, 0);
    group.UpdateObject();
}

// Writes the object's record into a memory stream and returns its bytes, so a test can patch them
// before loading. The result check is non-fatal because gtest's fatal assertions cannot be used in
// a function that returns a value.
std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// The type name stands before the record, so it is read first and tells the factory which class to
// make; the same stream then goes on into LoadRecord. A failed type read, no object from the
// factory or a load result other than 1 gives null, which callers catch by checking their
// dynamic_cast.
std::unique_ptr<CVyr3DObject> Loaded(const std::string& bytes, int nVersion)
{
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    if (!CCollectObject().ReadRecordType(stream.Get(), strType)) return nullptr;
    std::unique_ptr<CVyr3DObject> pObject(CreateObjectByType(strType.GetString(), 0));
    if (!pObject || pObject->LoadRecord(stream.Get(), nVersion) != 1) return nullptr;
    return pObject;
}

// A loader goes back through its own release function, not through delete, and a test that stops
// at a failed ASSERT still releases it.
struct CLoderDeleter {
    void operator()(CLumora3DMotionLoder* p) const { ReleaseLumora3DMotionLoder(p); }
};
using LoderPtr = std::unique_ptr<CLumora3DMotionLoder, CLoderDeleter>;

} // namespace

TEST(Vyr3DGroup, FactoryRowsGiveColourGroupsAndLines)
{
    // The plain name and the GColor name both give the colour group, and the plain MLine name
    // gives the GColor line type. The name asked for is therefore not always the one the object
    // reports.
    const struct { const char16_t* pszAsked; const char16_t* pszType; const char16_t* pszName; } cases[] = {
        {u"Object_Plain_Group", u"Object_Plain_Group_GColor", u"カラーグループオブジェクト"},
        {u"Object_Plain_Group_GColor", u"Object_Plain_Group_GColor", u"カラーグループオブジェクト"},
        {u"Object_Plain_Group_GColor_MLine", u"Object_Plain_Group_GColor_MLine", u"文字列オブジェクト"},
        {u"Object_Plain_Group_MLine", u"Object_Plain_Group_GColor_MLine", u"文字列オブジェクト"},
        {u"Object_Plain_Group_GColor_MLinePlus", u"Object_Plain_Group_GColor_MLinePlus", u"文字ラインプラス"},
    };
    for (const auto& c : cases) {
        // The row's index is its distance from the start of the array, which works only because c
        // is a reference into cases and not a copy.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        std::unique_ptr<CVyr3DObject> p(CreateObjectByType(c.pszAsked, 0));
        ASSERT_NE(dynamic_cast<CVyr3DGroupWithColor*>(p.get()), nullptr);
        EXPECT_EQ(std::u16string(p->GetTypeName()), c.pszType);
        EXPECT_EQ(std::u16string(p->GetName()), c.pszName);
    }
    // Built directly, the base class reports the plain type name, which none of the factory rows
    // above returns.
    CVyr3DGroup plain;
    EXPECT_EQ(std::u16string(plain.GetTypeName()), u"Object_Plain_Group");
    EXPECT_EQ(std::u16string(plain.GetName()), u"グループオブジェクト");
}

TEST(Vyr3DGroup, ColourMotionIsShownAndSavedWithTheObjectsMotions)
{
    CVyr3DGroupWithColor group;
    CDiffuseMotion& motion = group.GetColourMotion();
    EXPECT_EQ(std::u16string(motion.GetName()), u"カラー");
    EXPECT_EQ(motion.QueryFlag1(), 1);
    EXPECT_EQ(motion.QueryFlag2(), 1);
    // The address of the interface base is compared, not the group's own, since the two may differ
    // under multiple inheritance.
    EXPECT_EQ(motion.GetOwnerLink(), static_cast<CExtendTimeInterface*>(&group));
    EXPECT_EQ(group.GetColourOffsetFlag(), 0);
    CVyr3DObject other;
    group.SetColourOwner(&other);
    EXPECT_EQ(motion.GetOwnerLink(), static_cast<CExtendTimeInterface*>(&other));
    // Locals are destroyed in reverse order, so other goes before group. Setting the link back
    // keeps the colour motion from pointing at a destroyed owner.
    group.SetColourOwner(&group);

    // The colour's keys travel in the record's motion collection.
    SetColour(group, {0.25f, 0.0f, 0.0f, 0.0f});
    auto pLoaded = Loaded(Saved(group), 8);
    auto* pGroup = dynamic_cast<CVyr3DGroupWithColor*>(pLoaded.get());
    ASSERT_NE(pGroup, nullptr);
    ASSERT_EQ(pGroup->GetColourMotion().GetChannel(0)->GetKeyCount(), 1);
    // 0.25 is exact in binary, so the loaded float can be compared without a tolerance.
    EXPECT_EQ(pGroup->GetColourMotion().GetChannel(0)->GetKey(0, 0).value, 0.25f);
    EXPECT_EQ(pGroup->GetColourOffsetFlag(), 0);
}

TEST(Vyr3DGroup, InheritedColourComposesByTheOffsetRule)
{
    // Lightening, an offset above 0, is dropped, and darkening multiplies as 1 + offset. Twice
    // -0.5 gives 0.5 * 0.5 - 1 = -0.75. In the last row the inner red of 0.5 counts as 0, so red
    // stays at the outer -0.5; were it kept, red would be 0.5 * 1.5 - 1 = -0.25.
    const struct { const char* what; float outer[4]; bool bNested; float inner[4]; float expected[4]; } cases[] = {
        {"one group under a parent without colour", {0.5f, 0.0f, -0.5f, 0.0f}, false, {}, {0.0f, 0.0f, -0.5f, 0.0f}},
        {"darkening twice", {0.0f, 0.0f, -0.5f, 0.0f}, true, {0.0f, 0.0f, -0.5f, 0.0f}, {0.0f, 0.0f, -0.75f, 0.0f}},
        {"outer darkens, inner lightens",
         {-0.5f, 0.0f, 0.0f, 0.0f}, true, {0.5f, 0.0f, -0.5f, 0.0f}, {-0.5f, 0.0f, -0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DObject top;
        auto* pOuter = new CVyr3DGroupWithColor;
        ASSERT_EQ(top.AttachChild(pOuter, 0), 1);
        SetColour(*pOuter, c.outer);
        CVyr3DGroupWithColor* pAsked = pOuter;
        if (c.bNested) {
            pAsked = new CVyr3DGroupWithColor;
            ASSERT_EQ(pOuter->AttachChild(pAsked, 0), 1);
            SetColour(*pAsked, c.inner);
        }
        // 9 is no expected value, so a component the call leaves unwritten fails the comparison.
        // The 5 in nFlags below serves the same way.
        float out[4] = {9, 9, 9, 9};
        pAsked->GetInheritedColour(out);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << i;
        int32_t nFlags = 5;
        pAsked->GetInheritedColourFlags(&nFlags);
        EXPECT_EQ(nFlags, 0);
    }
}

TEST(Vyr3DGroup, MeshBelowMixesTheGroupColourIntoItsParts)
{
    // The same mesh part under a plain object and under a colour group of
    // (0.5, 0, -0.5, 0): the inherited (0, 0, -0.5, 0) halves blue only.
    // The colour group hands its update down to the mesh.
    auto colourUnder = [](CVyr3DObject& parent) {
        auto* pMesh = new CVyr3DMesh;
        EXPECT_EQ(parent.AttachChild(pMesh, 0), 1);
        CMesh* pPart = pMesh->AddMeshPart();
        VYR3D_MATERIAL_INFO material {};
        for (float& f : material.fDiffuse) f = 0.6f;
        EXPECT_EQ(pMesh->SetMaterialInfo(0, &material, 0), 1);
        // Updating the group, and not the mesh, checks that the colour is handed on to the child.
        // Under the plain parent the mesh is updated directly, which gives the untinted colour.
        if (dynamic_cast<CVyr3DGroupWithColor*>(&parent)) parent.UpdateObject();
        else pMesh->UpdateObject();
        std::array<float, 4> colour;
        std::memcpy(colour.data(), pPart->GetColor(), sizeof colour);
        return colour;
    };
    CVyr3DObject plain;
    // The base is measured and not written as a number, so the test holds however the material's
    // 0.6 turns into a part colour. Only the factor is fixed: 1 - 0.5 = 0.5 for blue.
    const std::array<float, 4> base = colourUnder(plain);
    CVyr3DGroupWithColor group;
    SetColour(group, {0.5f, 0.0f, -0.5f, 0.0f});
    const std::array<float, 4> tinted = colourUnder(group);
    EXPECT_FLOAT_EQ(tinted[0], base[0]);
    EXPECT_FLOAT_EQ(tinted[1], base[1]);
    EXPECT_FLOAT_EQ(tinted[2], base[2] * 0.5f);
    EXPECT_FLOAT_EQ(tinted[3], base[3]);
}

TEST(Vyr3DGroup, OwnDataVersionsAndTheOffsetFlag)
{
    // The record of a group whose colour motion holds 0.75 in red; its last
    // own-data block (8 bytes) carries the offset flag.
    CVyr3DGroupWithColor source;
    SetColour(source, {0.75f, 0.0f, 0.0f, 0.0f});
    const std::string saved = Saved(source);
    // The flag's offset is worked out from two sizes in the record: the own-data length at byte
    // 136 and the child count at byte 280. The own data starts after 284 bytes plus 8 per child,
    // and the flag is its last 4 bytes. Without children that is 284 + nOwn - 4.
    uint64_t nOwn = 0;
    std::memcpy(&nOwn, saved.data() + 136, 8);
    int32_t nChildren = 0;
    std::memcpy(&nChildren, saved.data() + 280, 4);
    const size_t nFlagAt = 284 + 8 * static_cast<size_t>(nChildren) + nOwn - 4;
    // Patches a copy, so each case starts from the same saved record. The block's length field
    // sits just before the flag and counts itself: 4 + 4 = 8 holds the flag, while 4 holds nothing
    // but the length.
    auto withFlagBlock = [&](int32_t nLength, int32_t nFlag) {
        std::string bytes = saved;
        std::memcpy(bytes.data() + nFlagAt - 4, &nLength, 4);
        std::memcpy(bytes.data() + nFlagAt, &nFlag, 4);
        return bytes;
    };
    // A set flag makes the offset 1, which evaluation takes from the key: 0.75 - 1 = -0.25. Two
    // rows store the opposite of the expected flag to prove that it is not read: the short block
    // has 0 and loads as 1, and version 7 has 1 and loads as 0.
    const struct { const char* what; std::string bytes; int nVersion; int nFlag; float fOffset; float fRed; } cases[] = {
        {"version 8, flag set", withFlagBlock(8, 1), 8, 1, 1.0f, -0.25f},
        {"version 8, flag clear", withFlagBlock(8, 0), 8, 0, 0.0f, 0.75f},
        {"version 8, block too short for the flag", withFlagBlock(4, 0), 8, 1, 1.0f, -0.25f},
        {"version 7 reads no block", withFlagBlock(8, 1), 7, 0, 0.0f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pLoaded = Loaded(c.bytes, c.nVersion);
        auto* pGroup = dynamic_cast<CVyr3DGroupWithColor*>(pLoaded.get());
        ASSERT_NE(pGroup, nullptr);
        EXPECT_EQ(pGroup->GetColourOffsetFlag(), c.nFlag);
        EXPECT_EQ(pGroup->GetColourValueOffset(), c.fOffset);
        // The offset shows in the evaluated colour, so the pose has to be evaluated before the
        // colour is read.
        pGroup->EvaluatePose();
        EXPECT_FLOAT_EQ(pGroup->GetGroupColour()[0], c.fRed);
    }
}

TEST(Vyr3DGroup, KeyTimesCountTheColourMotion)
{
    CVyr3DGroupWithColor group;
    // The size motion's built-in key at 0 answers 0 at once; without it and
    // without keys: -1 when asked for, else the int maximum.
    group.InitMotion(0);
    EXPECT_EQ(group.HasKeys(0), 0);
    EXPECT_EQ(group.GetFirstKeyTime(0, 0, 1), -1);
    EXPECT_EQ(group.GetFirstKeyTime(0, 0, 0), INT_MAX);
    group.GetColourMotion().GetChannel(2)->InsertKey(lm3dtest::Key(12, 0.5f), 0, 0);
    group.GetColourMotion().GetChannel(2)->InsertKey(lm3dtest::Key(40, 0.5f), 0, 0);
    // Keys in a single channel are enough for the whole group to count as keyed.
    EXPECT_EQ(group.HasKeys(0), 1);
    EXPECT_EQ(group.GetFirstKeyTime(0, 0, 1), 12);
    EXPECT_EQ(group.GetLastKeyTime(0, 0, 0), 40);

    // The time adjustments move the colour with the rest.
    ASSERT_EQ(group.AdjustWaitFirst(5, 0, 0, 0), 1);
    EXPECT_EQ(group.GetFirstKeyTime(0, 0, 1), 17);
    // The stretch scales the wait together with the keys: (40 + 5) * 2 = 90 for the last key and
    // (12 + 5) * 2 = 34 for the first, which the check after the child relies on.
    ASSERT_EQ(group.AdjustExtendTime(2.0f, 0, 0), 1);
    EXPECT_EQ(group.GetLastKeyTime(0, 0, 0), 90);

    // A child's earlier key counts only when asked to recurse.
    auto* pChild = new CVyr3DGroupWithColor;
    ASSERT_EQ(group.AttachChild(pChild, 0), 1);
    // Without this the child's built-in size key at 0 would answer first and hide the colour key
    // at 3.
    pChild->InitMotion(0);
    pChild->GetColourMotion().GetChannel(0)->InsertKey(lm3dtest::Key(3, 0.5f), 0, 0);
    EXPECT_EQ(group.GetFirstKeyTime(1, 0, 1), 3);
    EXPECT_EQ(group.GetFirstKeyTime(0, 0, 1), 34);

    // Moving the start into the waits takes the colour along: its keys
    // start at 0 and it still starts where it did.
    const int32_t nStart = group.GetColourMotion().GetFirstKeyTime(1);
    group.MoveStartToWait();
    // GetKey gives the time inside the channel, while the motion's first key time includes the
    // wait. Only the split between the two changes, so a start of 34 becomes a key at 0 behind a
    // wait of 34.
    EXPECT_EQ(group.GetColourMotion().GetChannel(2)->GetKey(0, 0).time, 0);
    EXPECT_EQ(group.GetColourMotion().GetFirstKeyTime(1), nStart);

    EXPECT_EQ(group.InitMotion(0), 1);
    EXPECT_EQ(group.GetColourMotion().HasKeys(), 0);
}

TEST(Vyr3DGroup, SetWaitFirstRefusesAColourWithoutStart)
{
    // The new start is the old one plus the wait: 10 + 5 = 15 is taken, 10 - 20 = -10 is refused.
    // A refusal returns 0 and leaves the start alone, and -1 stands for a colour without keys.
    const struct { const char* what; bool bKeys; int32_t nWait; int nResult; int32_t nColourStart; } cases[] = {
        {"colour without keys", false, 5, 0, -1},
        {"wait moves the colour", true, 5, 1, 15},
        {"wait would take the start below 0", true, -20, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DGroupWithColor group;
        if (c.bKeys) group.GetColourMotion().GetChannel(0)->InsertKey(lm3dtest::Key(10, 0.5f), 0, 0);
        EXPECT_EQ(static_cast<CExtendTimeInterface&>(group).SetWaitFirst(c.nWait), c.nResult);
        EXPECT_EQ(group.GetColourMotion().GetFirstKeyTime(1), c.nColourStart);
    }
}

TEST(Vyr3DGroup, MotionTextCarriesTheColourBothWays)
{
    CVyr3DGroupWithColor source;
    source.GetColourMotion().GetChannel(1)->InsertKey(lm3dtest::Key(6, -0.5f), 0, 0);
    lm3dtest::CTempFolder folder("groupmotion");
    const std::u16string path = folder.Wide() + u"/group.txt";
    ASSERT_EQ(source.PutMotionText(path.c_str(), 0, 1), 1);
    const std::string text = lm3dtest::ReadBytes(folder.Path() / "group.txt");
    ASSERT_NE(text.find("DiffuseMotion"), std::string::npos) << text;

    // Both rows attach the same text and differ only in the version set on the pack. For the old
    // form 1 is taken from the key itself, -0.5 - 1 = -1.5, so flag and offset stay 0, unlike a
    // record with its flag set, which applies the offset at evaluation.
    const struct { int32_t nPackVersion; float fValue; int nFlag; } cases[] = {
        {3, -0.5f, 0},
        {1, -1.5f, 0},   // packs below version 2 hold the old form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPackVersion);
        LoderPtr pLoder(CreateLumora3DMotionLoder());
        ASSERT_EQ(pLoder->LoadFile(text.data(), text.size()), 1);
        auto* pPack = dynamic_cast<FilePackBase*>(pLoder->GetMotionPack());
        ASSERT_NE(pPack, nullptr);
        // The version has to be set before AttachMotion, which converts the key values while it
        // takes them over.
        pPack->SetVersion(c.nPackVersion);
        CVyr3DGroupWithColor loaded;
        ASSERT_EQ(loaded.AttachMotion(pPack, 0), 1);
        CKeyFrameArray* pChannel = loaded.GetColourMotion().GetChannel(1);
        ASSERT_EQ(pChannel->GetKeyCount(), 1);
        EXPECT_EQ(pChannel->GetKey(0, 0).time, 6);
        EXPECT_FLOAT_EQ(pChannel->GetKey(0, 0).value, c.fValue);
        EXPECT_EQ(loaded.GetColourOffsetFlag(), c.nFlag);
        EXPECT_EQ(loaded.GetColourValueOffset(), 0.0f);
    }
}
