/*
 * Checks how a line object hands motion, effect takes, textures and materials to its child
 * characters, and how its records survive saving and loading. The helpers at the top build the
 * inputs: children attached to a line, texture descriptions, motion text, and record bytes that go
 * out through one stream and back in through another. A typical test attaches children first, then
 * calls a line-wide setter, then reads the result back from the children, so the order of
 * attachment decides which child holds which position. The tests of the plus variant also follow
 * the values into its four surface parts, and two of them run inside a GL context.
 */
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "Lm3dRecordBytes.h"
#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

namespace {

// The result check does not stop the test, so after a failed save the caller still receives
// whatever bytes reached the stream.
std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// The type comes first because the factory needs it to create the object, which then loads itself
// from the same stream. An unreadable type, a type the factory does not create, or a load result
// other than 1 gives null, so callers check the pointer before use.
std::unique_ptr<CVyr3DObject> Loaded(const std::string& bytes, int nVersion)
{
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    if (!CCollectObject().ReadRecordType(stream.Get(), strType)) return nullptr;
    std::unique_ptr<CVyr3DObject> pObject(CreateObjectByType(strType.GetString(), 0));
    if (!pObject || pObject->LoadRecord(stream.Get(), nVersion) != 1) return nullptr;
    return pObject;
}

// The own data of a record without children of its own kind.
std::string OwnData(const std::string& record)
{
    // The length of the own data is an 8-byte value at offset 136 and the child count a 4-byte
    // value at offset 280. Both are copied out because the bytes of a string need not be aligned
    // for such reads. The record must hold at least 284 bytes.
    uint64_t nOwn = 0;
    std::memcpy(&nOwn, record.data() + 136, 8);
    int32_t nCount = 0;
    std::memcpy(&nCount, record.data() + 280, 4);
    // A table with 8 bytes for each child lies between the count and the own data. With two
    // children the own data starts at 284 + 16 = 300.
    return record.substr(284 + 8 * static_cast<size_t>(nCount), nOwn);
}

// The returned pointer is only for looking at the child; no test deletes it after the attachment.
// It is null if the factory's object is not a mesh, and then nothing is attached.
CVyr3DMesh* AddCharacter(CVyr3DObject& line)
{
    auto* pMoji = dynamic_cast<CVyr3DMesh*>(CreateObjectByType(u"Object_Plain_Mesh_Moji", 0));
    EXPECT_NE(pMoji, nullptr);
    if (pMoji) { EXPECT_EQ(line.AttachChild(pMoji, 0), 1); }
    return pMoji;
}

CVyr2DEffect* AddEffect(CVyr3DObject& line)
{
    auto* pEffect = new CVyr2DEffect;
    EXPECT_EQ(line.AttachChild(pEffect, 0), 1);
    return pEffect;
}

// Fields not set here stay zero through the empty initialiser. The 32 bits are four bytes per
// pixel, which is why a 2 by 2 image in these tests needs 2 * 2 * 4 bytes.
TextureSourceInfo Source(int nKind, int nCount, int w, int h)
{
    TextureSourceInfo info {};
    info.nDataKind = nKind;
    info.nCount = nCount;
    info.nWidth = w;
    info.nHeight = h;
    info.nBits = 32;
    info.nLoopCount = 1;
    info.fOpacity = 1.0f;
    return info;
}

// The loader goes back through its own release function, also when an ASSERT leaves the test
// early.
struct CLoderDeleter {
    void operator()(CLumora3DMotionLoder* p) const { ReleaseLumora3DMotionLoder(p); }
};
using LoderPtr = std::unique_ptr<CLumora3DMotionLoder, CLoderDeleter>;

// The motion text a character writes of a posture going from frame 0 to 20.
std::string CharacterMotionText()
{
    std::unique_ptr<CVyr3DObject> pSource(CreateObjectByType(u"Object_Plain_Mesh_Moji", 0));
    // The two keys give the motion a length of 20 frames and an end value of 3, which the
    // spreading test looks for again in every character.
    pSource->GetPostureMotion().GetChannel(0)->InsertKey(lm3dtest::Key(0, 1.0f), 0, 0);
    pSource->GetPostureMotion().GetChannel(0)->InsertKey(lm3dtest::Key(20, 3.0f), 0, 0);
    lm3dtest::CTempFolder folder("linemotion");
    const std::u16string path = folder.Wide() + u"/moji.txt";
    EXPECT_EQ(pSource->PutMotionText(path.c_str(), 0, 1), 1);
    // The file is read while the temporary folder object is still alive; only the bytes leave the
    // function.
    return lm3dtest::ReadBytes(folder.Path() / "moji.txt");
}

} // namespace

TEST(Vyr3DMojiLine, RandomOrderMapsPositionsToChildren)
{
    // nFrom is the position that belongs to the first listed child, so the last row covers
    // positions 147 to 149. The list for 5 is not the list for 10 with the larger children
    // dropped: that would give 1, 3, 4, 2 instead of 3, 1, 4, 2. Positions from 100 on lie past
    // the table's 100 entries and keep their own number even in random order.
    const struct { int32_t nCount; int bRandom; int32_t nFrom; std::vector<int32_t> children; } cases[] = {
        {5, 1, 1, {3, 1, 4, 2}},
        {10, 1, 1, {7, 1, 9, 6, 3, 4, 8, 2, 5}},
        {10, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {150, 1, 100, {100, 101, 102}},
        {150, 1, 147, {147, 148, 149}},
    };
    for (const auto& c : cases) {
        // The trace number is ten times the count plus the flag, so 5 in random order shows as 51.
        // Both rows for 150 show as 1501, and the position in the message tells them apart.
        SCOPED_TRACE(c.nCount * 10 + c.bRandom);
        for (size_t k = 0; k < c.children.size(); ++k)
            EXPECT_EQ(CVyr3DMojiLine::MapPosition(c.nFrom + static_cast<int32_t>(k), c.nCount, c.bRandom), c.children[k])
                << "position " << c.nFrom + static_cast<int32_t>(k);
    }
    // The table is a permutation, so every line length gets each child but
    // the first exactly once.
    std::set<int64_t> entries(std::begin(CVyr3DMojiLine::s_RandomOrder), std::end(CVyr3DMojiLine::s_RandomOrder));
    // A hundred different whole numbers with 0 as the smallest and 99 as the largest must be
    // exactly 0 to 99.
    EXPECT_EQ(entries.size(), 100u);
    EXPECT_EQ(*entries.begin(), 0);
    EXPECT_EQ(*entries.rbegin(), 99);
    // The counts lie on both sides of the table's length, with 99, 100 and 101 right at the edge.
    // Position 0 is left out because the first child keeps its place. The same counting argument
    // applies: nCount - 1 different values from 1 to nCount - 1 leave no child out and none used
    // twice.
    for (int32_t nCount : {2, 3, 37, 99, 100, 101, 250}) {
        std::set<int32_t> seen;
        for (int32_t i = 1; i < nCount; ++i) seen.insert(CVyr3DMojiLine::MapPosition(i, nCount, 1));
        EXPECT_EQ(static_cast<int32_t>(seen.size()), nCount - 1) << nCount;
        EXPECT_EQ(*seen.begin(), 1) << nCount;
        EXPECT_EQ(*seen.rbegin(), nCount - 1) << nCount;
    }
}

TEST(Vyr3DMojiLine, AttachedMotionSpreadsWithTheCharacterDelay)
{
    // A start is the first wait plus the position times the delay, as the text's first key is at
    // frame 0. In plain order child 3 starts at 10 + 3 * 5 = 25. In random order child 1 sits at
    // position 2 and starts at 20, while child 2 starts at 15.
    const std::string text = CharacterMotionText();
    // Four characters, delay 5, first wait 10; in random order position 1
    // goes to child 2 and position 2 to child 1.
    const struct { int bRandom; int32_t starts[4]; } cases[] = {
        {0, {10, 15, 20, 25}},
        {1, {10, 20, 15, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bRandom);
        // The pack is reached through the loader, so the loader is declared before the line and is
        // destroyed after it.
        LoderPtr pLoder(CreateLumora3DMotionLoder());
        ASSERT_EQ(pLoder->LoadFile(text.data(), text.size()), 1);
        auto* pPack = dynamic_cast<FilePackBase*>(pLoder->GetMotionPack());
        ASSERT_NE(pPack, nullptr);
        CVyr3DMojiLine line;
        for (int i = 0; i < 4; ++i) AddCharacter(line);
        line.SetRandomMotion(c.bRandom);
        ASSERT_EQ(line.AttachLineMotion(pPack, 0, 5, 10), 1);
        EXPECT_EQ(line.GetMotionDelay(), 5);
        EXPECT_EQ(line.GetFirstWait(), 10);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            CVyr3DObject* pChild = line.GetChildObject(k);
            EXPECT_EQ(pChild->GetFirstKeyTime(1, 1, 1), c.starts[k]);
            CKeyFrameArray* pKeys = pChild->GetPostureMotion().GetChannel(0);
            ASSERT_EQ(pKeys->GetKeyCount(), 2);
            // The distance between the keys is still 20 frames: the delay moves the whole motion
            // and does not stretch it.
            EXPECT_EQ(pKeys->GetKey(1, 0).time - pKeys->GetKey(0, 0).time, 20);
            EXPECT_EQ(pKeys->GetKey(1, 0).value, 3.0f);
        }

        // A negative first wait is refused and changes nothing.
        EXPECT_EQ(line.SetMotionDelay(0, 0, 9, -1), 0);
        // The delay of 9 in the refused call would be valid alone, but it must not get through
        // either. With it the last character would start at 10 + 3 * 9 = 37.
        EXPECT_EQ(line.GetMotionDelay(), 5);
        EXPECT_EQ(line.GetChildObject(3)->GetFirstKeyTime(1, 1, 1), 25);

        // Reordering respreads: the flag flipped gives the other order.
        line.SetRandomMotion(!c.bRandom);
        // Children 1 and 2 swap places between the two orders, so child 1 now starts where child 2
        // started before. From plain order that is 20, from random order 15. No new call to
        // SetMotionDelay is needed.
        EXPECT_EQ(line.GetChildObject(1)->GetFirstKeyTime(1, 1, 1), c.starts[2]);

        // The reset clears the two line settings and also the keys that the characters had
        // received.
        EXPECT_EQ(line.InitLineMotion(), 1);
        EXPECT_EQ(line.GetMotionDelay(), 0);
        EXPECT_EQ(line.GetFirstWait(), 0);
        EXPECT_EQ(line.GetChildObject(2)->GetPostureMotion().HasKeys(), 0);
    }
}

TEST(Vyr3DMojiLine, SubChildrenFollowTheFirstCharactersSubtreeLevelByLevel)
{
    // first -> A -> A1 and second -> B -> B1: B takes A's motion and B1
    // takes A1's, each with the second position's delay.
    CVyr3DMojiLine line;
    CVyr3DObject* pFirst = line.CreateChild(u"Object_Plain_Group", 0);
    CVyr3DObject* pSecond = line.CreateChild(u"Object_Plain_Group", 0);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    CVyr3DObject* pA = pFirst->CreateChild(u"Object_Plain_Group", 0);
    CVyr3DObject* pA1 = pA->CreateChild(u"Object_Plain_Group", 0);
    CVyr3DObject* pB = pSecond->CreateChild(u"Object_Plain_Group", 0);
    CVyr3DObject* pB1 = pB->CreateChild(u"Object_Plain_Group", 0);
    ASSERT_TRUE(pA1 && pB1);
    // These calls come before the keys go in. Only pA and pA1 are given keys by hand, so keys
    // found later on pB and pB1 can only come from the spread.
    for (CVyr3DObject* p : {pFirst, pSecond, pA, pA1, pB, pB1}) p->InitMotion(0);
    pA->GetPostureMotion().GetChannel(0)->InsertKey(lm3dtest::Key(10, 1.0f), 0, 0);
    pA1->GetPostureMotion().GetChannel(0)->InsertKey(lm3dtest::Key(30, 2.0f), 0, 0);
    ASSERT_EQ(line.SetMotionDelay(0, 1, 4, 0), 1);
    CKeyFrameArray* pKeysB = pB->GetPostureMotion().GetChannel(0);
    CKeyFrameArray* pKeysB1 = pB1->GetPostureMotion().GetChannel(0);
    ASSERT_EQ(pKeysB->GetKeyCount(), 1);
    ASSERT_EQ(pKeysB1->GetKeyCount(), 1);
    // The second position adds 1 * 4 frames: 10 becomes 14 on B, and 30 becomes 34 on B1. The
    // values are taken over unchanged.
    EXPECT_EQ(pKeysB->GetKey(0, 0).time, 14);
    EXPECT_EQ(pKeysB->GetKey(0, 0).value, 1.0f);
    EXPECT_EQ(pKeysB1->GetKey(0, 0).time, 34);
    EXPECT_EQ(pKeysB1->GetKey(0, 0).value, 2.0f);
}

TEST(Vyr3DMojiLine, LinesWithoutCharactersDoNothing)
{
    CVyr3DMojiLine line;
    // The return values differ on an empty line: setting a delay, attaching a motion and selecting
    // an effect report 0, while the spreading calls and the texture setter report 1 with nothing
    // to do. Callers cannot take 1 as a sign that a child was changed.
    EXPECT_EQ(line.SetMotionDelay(0, 0, 5, 0), 0);
    EXPECT_EQ(line.AttachLineMotion(nullptr, 0, 5, 0), 0);
    EXPECT_EQ(line.SelectEffectAll(1), 0);
    EXPECT_EQ(line.SpreadLineMotion(0, 1), 1);
    EXPECT_EQ(line.SpreadEffectDelays(0, 1), 1);
    TextureSourceInfo info = Source(kTexKindFrames, 1, 2, 2);
    EXPECT_EQ(line.SetLineTexture(&info, nullptr, MemReleaseMode_Copy), 1);
    // A character asks its line through the object base.
    AddCharacter(line);
    EXPECT_EQ(line.GetChildObject(0)->SpreadLineMotion(0, 0), 1);
    EXPECT_EQ(line.SelectEffectAll(0), 0) << "the first child is no 2D effect";
}

TEST(Vyr3DMojiLine, EffectLinesShiftTheFirstRecordsTakes)
{
    CVyr3DMojiLine line;
    CVyr2DEffect* pFirst = AddEffect(line);
    for (int i = 1; i < 4; ++i) AddEffect(line);
    // The last argument picks the record. Only the first effect is filled in, so type 3 and the
    // takes seen on the others must have been copied from it.
    pFirst->SetEffectType(3, 0);
    pFirst->SetGoTakeNo(5, 0);
    pFirst->SetEffectType(3, 1);
    pFirst->SetGoTakeNo(40, 1);
    // The first wait moves the first character's own take, and the others
    // take the first's records with i times the delay on top.
    ASSERT_EQ(line.SetMotionDelay(0, 1, 4, 2), 1);
    // The wait of 2 turns the first effect's takes 5 and 40 into 7 and 42. The last effect adds 3
    // * 4 to these and gets 19 and 54.
    for (int k = 0; k < 4; ++k) {
        auto* pEffect = dynamic_cast<CVyr2DEffect*>(line.GetChildObject(k));
        EXPECT_EQ(pEffect->GetEffectType(0), 3) << k;
        EXPECT_EQ(pEffect->GetGoTakeNo(0), 7 + 4 * k) << k;
        EXPECT_EQ(pEffect->GetGoTakeNo(1), 42 + 4 * k) << k;
    }

    // One character choosing its second record takes the line along.
    pFirst->SelectEffect(1, 1);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(line.GetChildObject(k)->GetCurrentTake(), 42 + 4 * k) << k;
    // The result counts the effects that were reached, here all four including the first.
    EXPECT_EQ(line.SelectEffectAll(0), 4);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(line.GetChildObject(k)->GetCurrentTake(), 7 + 4 * k) << k;
    // A stored delay of any size gives takes at the end of the range, not
    // wrapped ones.
    ASSERT_EQ(line.SetMotionDelay(0, 0, INT32_MAX, 0), 1);
    // Three times INT32_MAX does not fit into 32 bits, so the sum has to be formed in a wider type
    // or limited before it is stored.
    EXPECT_EQ(dynamic_cast<CVyr2DEffect*>(line.GetChildObject(3))->GetGoTakeNo(0), INT32_MAX);
}

TEST(Vyr3DMojiLine, TexturesGoWholeToTheFirstCharacterOnly)
{
    // Both data sources are declared outside the loop because the lines only borrow them, so they
    // must outlive each line. bLaterData tells whether characters after the first get data too: a
    // file name is copied for them, pixels are not.
    std::vector<uint8_t> pixels(2 * 2 * 4, 0x7F);
    const char16_t name[] = u"D:\\Caption\\tex.png";
    const struct { const char* what; int nKind; void* pData; bool bLaterData; } cases[] = {
        {"pixels in memory", kTexKindFrames, pixels.data(), false},
        {"a file", kTexKindFile, const_cast<char16_t*>(name), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DMojiLine line;
        for (int i = 0; i < 3; ++i) AddCharacter(line);
        AddEffect(line);   // no mesh: left alone
        const TextureSourceInfo info = Source(c.nKind, 1, 2, 2);
        ASSERT_EQ(line.SetLineTexture(&info, c.pData, MemReleaseMode_Borrow), 1);
        ASSERT_EQ(line.SetLinePartTexture(1, &info, c.pData, MemReleaseMode_Borrow), 1);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            auto* pMesh = dynamic_cast<CVyr3DMesh*>(line.GetChildObject(k));
            // The mesh's own channel was set by SetLineTexture and the channel of part 1 by
            // SetLinePartTexture; both must follow the same rule.
            for (CTextureChannel* pChannel :
                 {&pMesh->GetTextureChannel(), &pMesh->GetMeshPart(1)->GetTextureChannel()}) {
                EXPECT_EQ(pChannel->m_info.nDataKind, c.nKind);
                if (k == 0) {
                    EXPECT_EQ(pChannel->m_pData, c.pData) << "the caller's data as given";
                    EXPECT_EQ(pChannel->m_info.NoData(), 0);
                } else if (c.bLaterData) {
                    ASSERT_NE(pChannel->m_pData, nullptr);
                    EXPECT_NE(pChannel->m_pData, c.pData) << "a copy of its own";
                    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(pChannel->m_pData)), name);
                } else {
                    // Later characters still get the description with its kind, and NoData marks
                    // that no pixels came with it.
                    EXPECT_EQ(pChannel->m_pData, nullptr);
                    EXPECT_EQ(pChannel->m_info.NoData(), 1);
                }
            }
        }
    }
}

TEST(Vyr3DMojiLine, MaterialsReachEveryCharacter)
{
    CVyr3DMojiLine line;
    for (int i = 0; i < 2; ++i) AddCharacter(line);
    VYR3D_MATERIAL_INFO material {};
    // 0.25 has an exact binary form, so the comparison below can be exact.
    material.fDiffuse[0] = 0.25f;
    material.nUnlit = 1;
    EXPECT_EQ(line.SetLineMaterialInfo(2, &material), 1);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(dynamic_cast<CVyr3DMesh*>(line.GetChildObject(k))->GetMeshPart(2)->GetMaterial()[0], 0.25f) << k;
    EXPECT_EQ(line.SetLineMaterialInfo(7, &material), 0) << "no such part";
}

TEST(Vyr3DMojiLine, RecordsKeepTheLineFieldsAcrossVersions)
{
    CVyr3DMojiLine source;
    AddCharacter(source);
    AddCharacter(source);
    ASSERT_EQ(source.SetMotionDelay(0, 0, 6, 3), 1);
    source.SetRandomMotion(1);
    const std::string saved = Saved(source);
    auto pLoaded = Loaded(saved, 8);
    auto* pLine = dynamic_cast<CVyr3DMojiLine*>(pLoaded.get());
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetChildrenNum(), 2);
    EXPECT_EQ(pLine->GetMotionDelay(), 6);
    EXPECT_EQ(pLine->GetFirstWait(), 3);
    EXPECT_EQ(pLine->GetRandomMotion(), 1);
    // The save settles after one reload (the rotate motion's fourth
    // channel is named by its first read).
    const std::string second = Saved(*pLine);
    auto pAgain = Loaded(second, 8);
    ASSERT_NE(pAgain, nullptr);
    // The second and third saves are compared, not the first, since the first may still differ. A
    // failure reports only the false comparison and does not print the binary records.
    EXPECT_TRUE(Saved(*pAgain) == second);

    // Versions 4 to 7 have no colour block: the line block follows the
    // object's at once. Below 4 there is no line block either.
    std::string own = OwnData(saved);
    // The line block is the last 16 bytes: its length field and three 4-byte fields, with the
    // random flag at the end. The 8 bytes before it are the colour block.
    const size_t nLineBlock = own.size() - 16;
    const int32_t nFlag = 1;
    // The flag in the second half of the colour block is set to 1, so the version 8 rows can show
    // that it was read and the version 5 row that it stayed 0.
    std::memcpy(own.data() + nLineBlock - 4, &nFlag, 4);
    const std::string withoutColour = own.substr(0, nLineBlock - 8) + own.substr(nLineBlock);
    const struct { int nVersion; std::string own; int32_t nDelay, nWait, bRandom; } cases[] = {
        {5, withoutColour, 6, 3, 1},
        {8, own, 6, 3, 1},
        {8, own.substr(0, own.size() - 4), 6, 3, 0},   // a short line block: fields as far as it goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        std::string bytes = c.own;
        // The block's length field follows what was cut.
        if (bytes.size() != own.size() && c.nVersion == 8) {
            // The length counts itself: 4 bytes for the field plus 8 for the delay and the wait,
            // with the random flag cut off. The version 5 bytes are also shorter, but only by the
            // colour block, so their length field must stay at 16.
            const int32_t nLength = 12;
            std::memcpy(bytes.data() + nLineBlock, &nLength, 4);
        }
        CVyr3DMojiLine line;
        lm3dtest::CByteStream stream(bytes);
        uint64_t nRemaining = bytes.size();
        ASSERT_EQ(line.ReadOwnData(stream.Get(), nRemaining, c.nVersion), 1);
        // The reader counts this value down by reference. Zero means that the layout for the
        // version matched the bytes exactly, with nothing left over.
        EXPECT_EQ(nRemaining, 0u);
        EXPECT_EQ(line.GetColourOffsetFlag(), c.nVersion < 8 ? 0 : 1);
        EXPECT_EQ(line.GetMotionDelay(), c.nDelay);
        EXPECT_EQ(line.GetFirstWait(), c.nWait);
        EXPECT_EQ(line.GetRandomMotion(), c.bRandom);
    }
}

namespace {

// A layer as the screen bounds look for it: its projection is the identity.
class CTestLayer : public CVyr3DGroup {
public:
    // Ancestors are looked up by type name, so the name makes this group count as a layer.
    CTestLayer() { SetTypeName(u"Object_Plain_Group_Layer"); }
    const float* GetProjectionMatrixPtr() override { return m_projection; }
    float m_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The box is written straight into the mesh, with y and z from -1 to 1, so bounds can be tested
// without any vertices.
CVyr3DMesh* AddBoxMesh(CVyr3DObject& line, float x0, float x1)
{
    auto* pMesh = new CVyr3DMesh;
    EXPECT_EQ(line.AttachChild(pMesh, 0), 1);
    EXPECT_NE(pMesh->AddMeshPart(), nullptr);
    const float mn[3] = {x0, -1.0f, -1.0f}, mx[3] = {x1, 1.0f, 1.0f};
    std::memcpy(pMesh->GetBoxMin(), mn, sizeof mn);
    std::memcpy(pMesh->GetBoxMax(), mx, sizeof mx);
    return pMesh;
}

} // namespace

TEST(Vyr3DMojiLinePlus, StartsWithAWhiteEdgeAndOwnsItsParts)
{
    CVyr3DMojiLinePlus line;
    EXPECT_EQ(std::u16string(line.GetTypeName()), u"Object_Plain_Group_GColor_MLinePlus");
    EXPECT_EQ(std::u16string(line.GetName()), u"文字ラインプラス");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(line.GetEdgePart()->m_afEdgeColor[i], 1.0f);
    // The explicit list type turns each part pointer into its CTextureChannel base, so one loop
    // can check all four.
    for (CTextureChannel* p : std::initializer_list<CTextureChannel*>{line.GetEnvMapPart(), line.GetEdgePart(),
                                                                        line.GetLineMapPart(), line.GetLineEffect()})
        EXPECT_EQ(p->m_pOwner, static_cast<CGetErrorRecoder*>(&line));
    // Meshes find the line's parts through the surface-part interface.
    CVyr3DMesh* pMesh = AddCharacter(line);
    // The search returns the ancestor as a general object, and the dynamic_cast crosses over to
    // the interface. Both sides are compared as interface pointers because that base may sit at a
    // different address inside the line.
    auto* pParts = dynamic_cast<ILm3dSurfaceParts*>(pMesh->FindAncestorByType(u"Object_Plain_Group_GColor_MLinePlus", 0));
    ASSERT_EQ(pParts, static_cast<ILm3dSurfaceParts*>(&line));
    EXPECT_EQ(pParts->GetEdgePart(), line.GetEdgePart());
}

TEST(Vyr3DMojiLinePlus, RecordSavesLoadsAndSavesTheSameBytes)
{
    CVyr3DMojiLinePlus source;
    AddCharacter(source);
    // Red differs from the white default only in green and blue. The green value of 0 after
    // loading is therefore what proves that the colour was read.
    source.GetEdgePart()->SetEdgeColor(1.0f, 0.0f, 0.0f, 1.0f);
    source.GetLineEffect()->SetKind(2);
    const char16_t name[] = u"D:\\Caption\\env.png";
    const TextureSourceInfo file = Source(kTexKindFile, 1, 0, 0);
    ASSERT_EQ(source.GetEnvMapPart()->SetSource(&file, const_cast<char16_t*>(name), MemReleaseMode_Copy), 1);
    ASSERT_EQ(source.SetMotionDelay(0, 0, 2, 1), 1);
    const std::string saved = Saved(source);
    auto pLoaded = Loaded(saved, 8);
    auto* pLine = dynamic_cast<CVyr3DMojiLinePlus*>(pLoaded.get());
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetEdgePart()->m_afEdgeColor[0], 1.0f);
    EXPECT_EQ(pLine->GetEdgePart()->m_afEdgeColor[1], 0.0f);
    EXPECT_EQ(pLine->GetLineEffect()->GetKind(), 2);
    EXPECT_EQ(pLine->GetMotionDelay(), 2);
    // The save settles after one reload (the rotate motion's fourth
    // channel is named by its first read).
    const std::string second = Saved(*pLine);
    auto pAgain = Loaded(second, 8);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_TRUE(Saved(*pAgain) == second);

    // The used files name the parts' sources.
    pLine->RebuildFileList();
    char16_t files[16][CEditorObject::kFileUnits] = {};
    ASSERT_EQ(pLine->GetFileCount(), 1);
    ASSERT_EQ(pLine->GetFileList(files), 1);
    EXPECT_EQ(std::u16string(files[0]), name);
}

TEST(Vyr3DMojiLinePlus, TimeAndSingleTextureModeReachTheParts)
{
    CVyr3DMojiLinePlus line;
    CVyr3DMesh* pMesh = AddCharacter(line);
    line.SetTime(12.0f, 1);
    for (CTextureChannel* p : std::initializer_list<CTextureChannel*>{line.GetEnvMapPart(), line.GetEdgePart(),
                                                                        line.GetLineMapPart(), line.GetLineEffect()})
        EXPECT_EQ(p->m_time.nTime, 12);
    line.SetTimeNoStore(4.0f, 1);
    EXPECT_EQ(line.GetEdgePart()->m_time.nTime, 4);
    EXPECT_EQ(line.GetTime(), 12.0f) << "the line's own time stays";
    // Frames advance the parts only while the line plays.
    line.AdvanceFrames(0, 3, 0, 0);
    EXPECT_EQ(line.GetEnvMapPart()->m_time.nTime, 4);
    line.Play(0);
    line.AdvanceFrames(0, 3, 0, 0);
    // The parts go on from the unstored time, 4 + 3 = 7, and not from the line's stored 12, which
    // would give 15.
    for (CTextureChannel* p : std::initializer_list<CTextureChannel*>{line.GetEnvMapPart(), line.GetEdgePart(),
                                                                        line.GetLineMapPart(), line.GetLineEffect()})
        EXPECT_EQ(p->m_time.nTime, 7);
    line.SetSingleTextureMode(1);
    EXPECT_EQ(line.GetLineEffect()->m_info.SingleTexture(), 1);
    EXPECT_EQ(pMesh->GetTextureChannel().m_info.SingleTexture(), 1);
}

// The context is a member, so it exists before a test body starts and outlasts the lines declared
// in it. Their GL resources can still be released when they are destroyed.
class Vyr3DMojiLinePlusGl : public ::testing::Test {
protected:
    CKwGLTestContext m_gl {16, 16};
};

TEST_F(Vyr3DMojiLinePlusGl, MakeSpansTheLineMapOverEveryCharacterAndDestroyTraces)
{
    CVyr3DMojiLinePlus line;
    AddBoxMesh(line, -1.0f, 1.0f)->SetReservedValue(0);
    AddBoxMesh(line, -2.0f, 2.0f);
    MakeMeshContext context;
    context.nTextureBudget = 1 << 20;
    ASSERT_EQ(line.MakeMesh(nullptr, 0, &context), 1);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first real extent replaces both ends. Starting from zeros
    // would keep the origin in the box whether or not a character covers it.
    float mn[3] = {kInf, kInf, kInf}, mx[3] = {-kInf, -kInf, -kInf};
    line.GetBounds(mn, mx, 1, 1, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line.GetLineMapPart()->m_afLineMin[i], mn[i]) << i;
        EXPECT_EQ(line.GetLineMapPart()->m_afLineMax[i], mx[i]) << i;
    }
    EXPECT_EQ(line.GetLineMapPart()->m_afLineMin[0], -2.0f);
    EXPECT_EQ(line.MakeMesh(nullptr, 0, &context), 1) << "made once";

    ASSERT_EQ(line.DestroyMesh(), 1);
    EXPECT_EQ(line.IsMeshMade(), 0);
    // Without a board the trace check is skipped. Otherwise only the start of the message is
    // compared, because the ID behind it is not known here.
    if (LM3D_STATE_BOARD* pBoard = Lm3dTraceBoard().GetBoard()) {
        // A thread's slot holds its latest line: the end line.
        bool bEnd = false;
        for (const auto& slot : pBoard->szMessage)
            if (std::u16string(slot).starts_with(u"end CVyr3DMojiLinePlus::DestroyMesh Name:文字ラインプラス, ID:")) bEnd = true;
        EXPECT_TRUE(bEnd);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Vyr3DMojiLinePlusGl, CaptureHandsTheScreenBoundsToTheEdge)
{
    CTestLayer layer;
    auto* pLine = new CVyr3DMojiLinePlus;
    ASSERT_EQ(layer.AttachChild(pLine, 0), 1);
    AddBoxMesh(*pLine, -1.0f, 1.0f);
    AddBoxMesh(*pLine, -3.0f, 3.0f);
    // The transform is set before the capture, which needs it in place. It puts the boxes at z
    // from -51 to -49.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -50.0f);
    layer.CaptureModelView(nullptr);
    float nearCorner[3], farCorner[3];
    pLine->GetScreenBounds(nearCorner, farCorner, 1);
    float stored[2][4];
    // The edge part keeps the corners as raw bytes: two rows of four floats, near corner first,
    // with the fourth float of each row 0.
    std::memcpy(stored, pLine->GetEdgePart()->m_abEdgeValues, sizeof stored);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[0][i], nearCorner[i]) << i;
        EXPECT_EQ(stored[1][i], farCorner[i]) << i;
    }
    EXPECT_EQ(stored[0][3], 0.0f);
    EXPECT_EQ(stored[1][3], 0.0f);
    // Both characters lie inside: the box is the wider one's.
    EXPECT_LT(stored[0][0], 0.0f);
    EXPECT_GT(stored[1][0], 0.0f);
    // The wider box runs from -3 to 3 around x = 0, so the two corners mirror each other. The
    // comparison leaves room for rounding.
    EXPECT_FLOAT_EQ(stored[1][0], -stored[0][0]);
    // The stored depth is positive although the boxes lie at negative z, so it is not the plain z
    // coordinate.
    EXPECT_GT(stored[0][2], 0.0f);
}
