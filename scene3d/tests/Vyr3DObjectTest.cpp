// The 3D object base: its own data against the record layout, the tree of
// 3D children, the transform it composes onto GL, visibility, the motion
// text it writes and the object factory.

#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "Lm3dRecordBytes.h"
#include "Lm3dTestSupport.h"
#include "platform/File.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

using lm3dtest::CByteStream;
using lm3dtest::CBytes;
using lm3dtest::Key;

namespace {

// A drawable of any type with a fixed box and fixed query answers.
class CTestDrawable : public CVyr3DDrawObject {
public:
    // nQueries is a bit set that the four overrides below answer from: 1 translucent, 2 opaque, 4
    // cut-out parts, 8 stencil mask parts.
    CTestDrawable(const char16_t* pszType, float fHalf, int nQueries = 0) : m_fHalf(fHalf), m_nQueries(nQueries)
    {
        SetTypeName(pszType);
    }
    // Widens the caller's box instead of setting it, so the caller must supply start values. The
    // box is a cube of half size m_fHalf around m_offset, and the base call then lets the children
    // add theirs.
    void GetBounds(float* pMin, float* pMax, int bFlag, int bIsGroup, int bEnableCenter) override
    {
        for (int i = 0; i < 3; ++i) {
            pMin[i] = std::min(pMin[i], m_offset[i] - m_fHalf);
            pMax[i] = std::max(pMax[i], m_offset[i] + m_fHalf);
        }
        CVyr3DObject::GetBounds(pMin, pMax, bFlag, bIsGroup, bEnableCenter);
    }
    int Draw(int, DrawContext*) override { return 1; }
    int SetTexture(const TextureSourceInfo*, void*, int) override { return 0; }
    void GetTextureInfo(TextureSourceInfo*) override {}
    int HasCutOutParts() override { return (m_nQueries & 4) ? 1 : 0; }
    int HasStencilMaskParts() override { return (m_nQueries & 8) ? 1 : 0; }
    int IsTranslucent() override { return (m_nQueries & 1) ? 1 : 0; }
    int HasOpaque() override { return (m_nQueries & 2) ? 1 : 0; }
    void SetStencil(int) override {}
    int GetStencil() override { return 0; }

    float m_offset[3] = {0, 0, 0};

private:
    float m_fHalf;
    int m_nQueries;
};

// A class level behind the object's block, as derived classes add one.
class CTestLevel : public CVyr3DObject {
public:
    // The base class block goes out first and this level's block follows, the order ReadOwnData
    // depends on. BeginOwnData returns a value that EndOwnData needs to close the block.
    int WriteOwnData(CChunkCtrl* pStream) override
    {
        CVyr3DObject::WriteOwnData(pStream);
        const uint64_t n = BeginOwnData(pStream);
        pStream->Write(&m_nMagic, 4);
        EndOwnData(pStream, n);
        return 1;
    }
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override
    {
        // A failure in the base level ends the read, because the stream is then not known to stand
        // at the start of this level's block.
        if (!CVyr3DObject::ReadOwnData(pStream, nRemaining, nVersion)) return 0;
        COwnDataBlock block(pStream, nRemaining, nVersion);
        const bool bOk = block.Read(m_nMagic);
        // Runs whether or not the value could be read, so nRemaining is brought up to date in both
        // cases.
        block.Finish(nRemaining);
        return bOk ? 1 : 0;
    }
    int32_t m_nMagic = 0;
};

class CTestLayer : public CVyr3DObject {
public:
    CTestLayer() { SetTypeName(u"Object_Plain_Group_Layer"); }
    const float* GetProjectionMatrixPtr() override { return m_projection; }
    // A column-major matrix that scales x by 2 and y by 3. The different factors let the screen
    // bounds test notice swapped axes.
    float m_projection[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Writes only the object's own blocks, without the record around them, so offsets into the result
// count from the first block length.
std::string OwnData(CVyr3DObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    object.WriteOwnData(&stream);
    return lm3dtest::StreamBytes(stream);
}

std::string SaveTree(CVyr3DObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// Reads the type name first, since LoadRecord expects the stream to stand behind it. The object is
// loaded in place, whatever type the name gives. Answers 0 if either step fails.
int LoadTree(CVyr3DObject& object, const std::string& bytes, int nVersion = 8)
{
    CByteStream stream(bytes);
    CString strType;
    if (!object.ReadRecordType(stream.Get(), strType)) return 0;
    return object.LoadRecord(stream.Get(), nVersion);
}

// The pose structure of a fresh object with the given disabled flag.
CBytes Pose(int32_t nDisabled)
{
    CBytes b;
    // i % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix.
    for (int i = 0; i < 16; ++i) b.F32(i % 5 == 0 ? 1.0f : 0.0f);
    b.F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
    // Sizes add up to 64 for the matrix, 36 for three axes, 12 for three zeros, 4 for the flag and
    // 124 of padding, 240 in total. The disabled flag therefore sits at byte 112.
    b.F32(0).F32(0).F32(0).I32(nDisabled).Zeros(124);
    return b;
}

} // namespace

TEST(Vyr3DObject, NewObjectWritesItsOwnDataAsLaidOut)
{
    CVyr3DObject object;
    CBytes expected;
    // Block lengths count their own four bytes. The first block is just its length, 4. The second
    // is 284: 4 for the length, 4 for the pose size, 240 of pose, 4 for the user data length and
    // 32 for the fields on the next line.
    expected.I32(4).I32(284).I32(240).Append(Pose(0)).I32(0);
    // The third float is the z offset, and the last two integers are enable_center_mposz and the
    // AR ID, which start at 1 and -1.
    expected.F32(0).F32(0).F32(0).F32(0).F32(1.0f).I32(0).I32(1).I32(-1);
    ASSERT_EQ(expected.Size(), 288u);
    EXPECT_EQ(OwnData(object), expected.Str());

    // Its parts as the constructor builds them.
    EXPECT_EQ(std::u16string(object.GetTypeName()), u"Object_Plain");
    // Two fixed nodes come before any child object, so child i is node 2 + i. Other tests here
    // count on this.
    ASSERT_EQ(object.GetNodeNum(), 2);
    EXPECT_EQ(std::u16string(object.GetNode(0)->GetTypeName()), u"frame_group");
    EXPECT_EQ(std::u16string(object.GetNode(1)->GetTypeName()), u"collect_motion");
    EXPECT_EQ(std::u16string(object.GetNode(1)->GetName()), u"基本変形");
    EXPECT_EQ(object.GetNode(1)->GetNodeNum(), 3);
    // The size channels start with one key of 1.0, unlike channels that start empty. Tests that
    // change a size therefore replace key 0 instead of inserting one.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(object.GetSizeMotion().GetChannel(i)->GetKeyCount(), 1);
        EXPECT_EQ(object.GetSizeMotion().GetChannel(i)->GetKey(0, 0).value, 1.0f);
    }
    EXPECT_EQ(object.GetPostureMotion().GetChannel(3)->QueryFlag1(), 0);
    EXPECT_FLOAT_EQ(object.GetDrawScale()[0], 0.0767062f);
}

TEST(Vyr3DObject, OwnDataOfOlderVersions)
{
    // Both tails stop before the AR ID, and without bWithCenter they lack enable_center_mposz as
    // well. The third value, 3, is what GetZOffset returns later.
    const auto Tail = [](bool bWithCenter) {
        CBytes t;
        t.F32(1).F32(2).F32(3).F32(4).F32(2.0f).I32(6);
        if (bWithCenter) t.I32(0);
        return t;
    };
    const auto Block = [](const CBytes& pose, const CBytes& tail) {
        CBytes body;
        body.I32(240).Append(pose).I32(0).Append(tail);
        CBytes b;
        // The length counts itself: the body takes 272 bytes without the last field, so 276 is
        // written, and 280 is written with it.
        b.I32(4).I32(static_cast<int32_t>(4 + body.Size())).Append(body);
        return b;
    };
    // Version 2 has no block lengths, just the pose size, the pose and the user data with its
    // length. The pose says disabled, which a version 2 read has to disregard.
    CBytes v2;
    v2.I32(240).Append(Pose(1)).I32(3).Raw("abc", 3);
    // A field missing from the block gets a value that depends on the version: enable_center_mposz
    // becomes 0 in version 5 and 1 in version 6. A 0 that is really stored in version 6 is kept.
    const struct {
        const char* what;
        int nVersion;
        CBytes bytes;
        int nCenter, nEnabled;
        float fZOffset;
    } cases[] = {
        {"v5 ends before enable_center_mposz", 5, Block(Pose(0), Tail(false)), 0, 1, 3.0f},
        {"v6 without it keeps 1", 6, Block(Pose(0), Tail(false)), 1, 1, 3.0f},
        {"v6 with it reads 0", 6, Block(Pose(0), Tail(true)), 0, 1, 3.0f},
        {"v2 carries no disabled flag", 2, v2, 0, 1, 0.0f},
        {"v4 keeps a disabled flag", 4, Block(Pose(1), Tail(false)), 0, 0, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DObject object;
        CByteStream stream(c.bytes.Str());
        uint64_t nRemaining = c.bytes.Size();
        EXPECT_EQ(object.ReadOwnData(stream.Get(), nRemaining, c.nVersion), 1);
        // Nothing may be left over, or the next class level would start reading in the middle of
        // this one.
        EXPECT_EQ(nRemaining, 0u);
        EXPECT_EQ(object.GetEnableCenterMposZ(), c.nCenter);
        EXPECT_EQ(object.IsEnable(), c.nEnabled);
        EXPECT_EQ(object.GetFileVersion(), c.nVersion);
        EXPECT_EQ(object.GetZOffset(), c.fZOffset);
    }
}

TEST(Vyr3DObject, OwnDataThatDoesNotFitFails)
{
    // Each row promises more than its block holds. The first has 16 bytes after its length but
    // claims a 240-byte pose, the third claims 1,000 bytes of user data with 4 left, and the last
    // ends at 4 + 4 + 240 = 248, before the user data length.
    const struct {
        const char* what;
        CBytes bytes;
    } cases[] = {
        {"pose structure longer than the block", CBytes().I32(4).I32(20).I32(240).Zeros(8)},
        {"negative pose size", CBytes().I32(4).I32(12).I32(-4)},
        {"user data past the block", CBytes().I32(4).I32(252 + 4 + 4).I32(240).Append(Pose(0)).I32(1000).Zeros(4)},
        {"no user-data length", CBytes().I32(4).I32(248).I32(240).Append(Pose(0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DObject object;
        CByteStream stream(c.bytes.Str());
        uint64_t nRemaining = c.bytes.Size();
        EXPECT_EQ(object.ReadOwnData(stream.Get(), nRemaining, 8), 0);
        // A failed read must not leave a length behind for user data that was not there.
        EXPECT_EQ(object.GetUserDataLength(), 0);
    }
}

TEST(Vyr3DObject, LongerBlockIsSkippedToTheNextLevel)
{
    CBytes own;
    // The block is 8 bytes longer than the fields known here, as a later format with an added
    // field would write it. The extra bytes have to be skipped by the block length.
    own.I32(4).I32(284 + 8).I32(240).Append(Pose(0)).I32(0);
    own.F32(0).F32(0).F32(0).F32(0).F32(1).I32(0).I32(1).I32(9).Raw("newfield", 8);
    // The derived level's block: 8 is its length field plus the 4-byte value. Reading 0x1234 shows
    // that the stream was moved past the extra bytes and not into them.
    own.I32(8).I32(0x1234);
    CTestLevel object;
    CByteStream stream(own.Str());
    uint64_t nRemaining = own.Size();
    EXPECT_EQ(object.ReadOwnData(stream.Get(), nRemaining, 8), 1);
    EXPECT_EQ(object.GetAR_ID(), 9);
    EXPECT_EQ(object.m_nMagic, 0x1234);
    EXPECT_EQ(nRemaining, 0u);
}

TEST(Vyr3DObject, TreeSavesLoadsAndSavesTheSameBytes)
{
    CVyr3DObject root;
    root.SetName(u"root");
    CVyr3DObject* pChild = root.CreateChild(u"Object_Plain", 0);
    ASSERT_NE(pChild, nullptr);
    CVyr3DObject* pGrand = pChild->CreateChild(u"Object_Plain", 0);
    ASSERT_NE(pGrand, nullptr);
    root.CreateChild(u"Object_Plain", 0)->SetName(u"second");
    pGrand->SetName(u"grand");
    // Key takes the time first and the value second: 5.0 at time 10.
    pGrand->GetPostureMotion().GetChannel(0)->InsertKey(Key(10, 5.0f), 0, 0);
    pGrand->GetRotateMotion().GetChannel(2)->InsertKey(Key(30, 90.0f), 0, 0);
    LM3D_TAKE_RECORD take {};
    take.inTime = 0;
    take.outTime = 60;
    take.actionType = 1;
    // The settings from here on cover the fields that differ from a new object's, so a field lost
    // in saving or loading can show up.
    pChild->GetTakeList().AddTake(take, 0);
    pChild->SetUserData("user", 4);
    pChild->SetBaseRotation(1, 2, 3);
    pChild->SetZOffset(7);
    pChild->SetAR_ID(4);
    pChild->SetEnable(0, 0);

    const std::string saved = SaveTree(root);
    CVyr3DObject loaded;
    ASSERT_EQ(LoadTree(loaded, saved), 1);
    ASSERT_EQ(loaded.GetChildrenNum(), 2);
    CVyr3DObject* pChild2 = loaded.GetChildObject(0);
    // IDs come from the record, so a loaded child keeps the ID it was saved with.
    EXPECT_EQ(pChild2->GetID(), pChild->GetID());
    EXPECT_EQ(pChild2->GetUserDataLength(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pChild2->GetUserData()), 4), "user");
    EXPECT_EQ(pChild2->GetTakeList().GetTakeCount(), 1);
    EXPECT_EQ(pChild2->IsEnable(), 0);
    ASSERT_EQ(pChild2->GetChildrenNum(), 1);
    EXPECT_EQ(pChild2->GetChildObject(0)->GetRotateMotion().GetChannel(2)->GetKey(0, 0).value, 90.0f);
    // Parent links are not taken from the old tree; loading has to point them at the new objects.
    EXPECT_EQ(pChild2->GetChildObject(0)->GetParentObject(), pChild2);
    // A fresh rotate motion's fourth channel is unnamed and a load names
    // it, so the bytes settle from the first reload on.
    const std::string first = SaveTree(loaded);
    CVyr3DObject reloaded;
    ASSERT_EQ(LoadTree(reloaded, first), 1);
    const std::string again = SaveTree(reloaded);
    EXPECT_TRUE(again == first);
    // Naming the channels changes bytes inside fixed-size fields, so the record keeps its length.
    EXPECT_EQ(first.size(), saved.size());

    // A second load replaces the children rather than adding to them.
    ASSERT_EQ(LoadTree(loaded, saved), 1);
    EXPECT_EQ(loaded.GetChildrenNum(), 2);
    // Two fixed nodes plus two children. A load that only added would leave six.
    EXPECT_EQ(loaded.GetNodeNum(), 4);
}

TEST(Vyr3DObject, ChildRecordsOfUnknownTypes)
{
    CVyr3DObject root;
    root.CreateChild(u"Object_Plain", 0);
    const std::string saved = SaveTree(root);
    // The child is the third node, after the take list and the collection.
    int64_t nOffset = 0;
    // The table of 8-byte node offsets starts at byte 284, so the third entry is 16 bytes further
    // on. memcpy is used because that address need not be aligned for an int64_t.
    std::memcpy(&nOffset, saved.data() + 284 + 16, 8);
    // An unknown name from the object family makes the whole load fail, whereas a name outside the
    // known families is passed over and the load still succeeds without that child.
    const struct {
        const char* what;
        std::u16string type;
        int nResult;
        int32_t nChildren;
    } cases[] = {
        {"object type the factory does not know", u"Object_Nope", 0, 0},
        {"a record of no known family is skipped", u"other", 1, 0},
        {"a plain object loads", u"Object_Plain", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = saved;
        // The type name fills 128 bytes at the start of the child's record. Replacing exactly that
        // many keeps the following offsets valid.
        bytes.replace(static_cast<size_t>(nOffset), 128, CBytes().Name(c.type).Str());
        CVyr3DObject loaded;
        EXPECT_EQ(LoadTree(loaded, bytes), c.nResult);
        EXPECT_EQ(loaded.GetChildrenNum(), c.nChildren);
    }
}

TEST(Vyr3DObject, EvaluatePoseWithoutTimeIsNeutral)
{
    CVyr3DObject object;
    object.GetPostureMotion().GetChannel(0)->InsertKey(Key(0, 10.0f), 0, 0);
    // SetKey replaces the one key this channel already has; the posture and rotation channels are
    // filled with InsertKey.
    object.GetSizeMotion().GetChannel(1)->SetKey(0, Key(0, 3.0f), 0, 0);
    object.GetRotateMotion().GetChannel(2)->InsertKey(Key(0, 45.0f), 0, 0);
    object.SetTime(0.0f, 0);
    // Positions are scaled from key units by kLm3dUnit, while rotations and scales are taken from
    // the keys as they are.
    EXPECT_FLOAT_EQ(object.GetPosition()[0], 10.0f * kLm3dUnit);
    EXPECT_FLOAT_EQ(object.GetScale()[1], 3.0f);
    EXPECT_FLOAT_EQ(object.GetRotation()[2], 45.0f);
    // A negative time means no time: position and rotation go to 0 and scale to 1, although the
    // keys are still there.
    object.SetTime(-1.0f, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(object.GetPosition()[i], 0.0f);
        EXPECT_EQ(object.GetRotation()[i], 0.0f);
        EXPECT_EQ(object.GetScale()[i], 1.0f);
    }
}

namespace {

// Column-major like GL, with row r of column c at m[c * 4 + r]. In a * b, b acts on a point first,
// so a product reads in the order of the GL calls that build it.
struct CMat {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CMat operator*(const CMat& b) const
    {
        CMat r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                double s = 0;
                // Summed in double, so that a chain of ten factors stays well within the tolerance
                // of ExpectNear.
                for (int k = 0; k < 4; ++k) s += double(m[k * 4 + row]) * b.m[c * 4 + k];
                r.m[c * 4 + row] = float(s);
            }
        return r;
    }
};

CMat Translate(float x, float y, float z)
{
    CMat r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

CMat Scale(float x, float y, float z)
{
    CMat r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// Rotation by a degrees about a unit axis, from the Rodrigues form.
CMat Rotate(double a, double x, double y, double z)
{
    // The axis may have any length, but not zero, because it is divided by that length.
    const double l = std::sqrt(x * x + y * y + z * z);
    x /= l, y /= l, z /= l;
    const double c = std::cos(a * M_PI / 180), s = std::sin(a * M_PI / 180), t = 1 - c;
    CMat r;
    // The nine values run column by column. For 90 degrees about z, c is 0 and s is 1, so the
    // first column is (0, 1, 0): the x axis turns onto y.
    const double v[9] = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, t * x * y - s * z, t * y * y + c,
                         t * y * z + s * x, t * x * z + s * y, t * y * z - s * x, t * z * z + c};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) r.m[col * 4 + row] = float(v[col * 3 + row]);
    return r;
}

CMat Applied(CVyr3DObject& object)
{
    // ApplyTransform multiplies onto the current modelview matrix. Starting from identity leaves
    // the object's own transform alone in the matrix read back. A current GL context is needed.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    object.ApplyTransform(1, 1, 1);
    CMat r;
    glGetFloatv(GL_MODELVIEW_MATRIX, r.m);
    return r;
}

void ExpectNear(const CMat& a, const CMat& b)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-4) << "element " << i;
}

} // namespace

TEST(Vyr3DObject, ApplyTransformComposesInItsOrder)
{
    // Only the matrix stack is used, so a 4 x 4 surface is enough.
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    const float U = kLm3dUnit;
    {
        SCOPED_TRACE("no drawable below: pivot 0 whatever the centre");
        CVyr3DObject object;
        object.SetRotateCenter(1, 1, 1);
        object.SetTransformValue(2, 90.0f);
        ExpectNear(Applied(object), Rotate(90, 0, 0, 1));
    }
    {
        SCOPED_TRACE("a zero axis skips its angle");
        CVyr3DObject object;
        // An axis of length zero gives no direction, so the 90 degrees set next have no effect and
        // the result is the identity.
        object.SetRotateAxis(2, 0, 0, 0);
        object.SetTransformValue(2, 90.0f);
        ExpectNear(Applied(object), CMat());
    }
    {
        SCOPED_TRACE("the pivot follows the box of the drawables");
        CVyr3DObject object;
        auto* pMesh = new CTestDrawable(u"Object_Plain_Mesh", 5.0f);
        // The cube of half size 5 is moved by 5 and spans x from 0 to 10. A rotate centre of 1 in
        // x then lands on its far side, 10 units, while 0 in y stays at 0.
        pMesh->m_offset[0] = 5.0f;
        ASSERT_EQ(object.AttachChild(pMesh, 0), 1);
        object.SetRotateCenter(1, 0, 0);
        object.SetTransformValue(2, 180.0f);
        const CMat p = Translate(10 * U, 0, 0);
        // The usual turn about a point: move the pivot to the origin, turn, and move it back. Read
        // for a point, the rightmost factor comes first.
        ExpectNear(Applied(object), p * Rotate(180, 0, 0, 1) * Translate(-10 * U, 0, 0));
    }
    {
        SCOPED_TRACE("every part in order");
        CVyr3DObject object;
        object.GetPostureMotion().GetChannel(0)->InsertKey(Key(0, 3.0f), 0, 0);
        object.GetPostureMotion().GetChannel(2)->InsertKey(Key(0, -2.0f), 0, 0);
        object.SetRotateAxis(0, 0, 1, 1);
        // Values 0 to 2 are the angles about the three axes and 3 to 5 are the scales.
        for (int i = 0; i < 3; ++i) object.SetTransformValue(i, 10.0f * (i + 1));
        // Brings the posture keys into the current position; without it the translation would stay
        // at zero.
        object.SetTime(0.0f, 0);
        object.SetTransformValue(3, 2.0f);
        object.SetTransformValue(4, 3.0f);
        object.SetTransformValue(5, 4.0f);
        object.SetBaseRotation(5, 6, 7);
        object.SetZOffset(5.0f);
        float pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
        object.SetPoseMatrix(pose);
        // SetTime evaluated the rotation from the keys: set it again.
        for (int i = 0; i < 3; ++i) object.SetTransformValue(i, 10.0f * (i + 1));
        object.SetTransformValue(3, 2.0f);
        object.SetTransformValue(4, 3.0f);
        object.SetTransformValue(5, 4.0f);
        // The order is position, z offset, turns about z, y and x, base turns about z, y and x,
        // scale, and the pose matrix. Axis 0 was changed to (0, 1, 1), so the 10-degree turn uses
        // that. The pose translation 1, 2, 3 is multiplied by kLm3dUnit.
        const CMat expected = Translate(3 * U, 0, -2 * U) * Translate(0, 0, 5 * U) * Rotate(30, 0, 0, 1)
                              * Rotate(20, 0, 1, 0) * Rotate(10, 0, 1, 1) * Rotate(7, 0, 0, 1) * Rotate(6, 0, 1, 0)
                              * Rotate(5, 1, 0, 0) * Scale(2, 3, 4) * Translate(U, 2 * U, 3 * U);
        ExpectNear(Applied(object), expected);
    }
}

TEST(Vyr3DObject, VisibilityUnderATextLine)
{
    CVyr3DObject line;
    // This type name is what makes the visibility rules below apply; the children are plain
    // objects.
    line.SetTypeName(u"Object_Plain_Group_GColor_MLine");
    CVyr3DObject* pFirst = line.CreateChild(u"Object_Plain", 0);
    CVyr3DObject* pSecond = line.CreateChild(u"Object_Plain", 0);
    CVyr3DObject* pDeep = pSecond->CreateChild(u"Object_Plain", 0);
    {
        SCOPED_TRACE("a character follows the first character");
        pFirst->SetVisible(0, 0);
        EXPECT_EQ(pSecond->IsVisible(), 0);
        pFirst->SetVisible(1, 0);
        // The second character's own flag is now 0, yet it is reported visible, since only the
        // first character's flag counts.
        pSecond->SetVisible(0, 0);
        EXPECT_EQ(pSecond->IsVisible(), 1);
    }
    {
        SCOPED_TRACE("the first branch has no second level: the own flag");
        pDeep->SetVisible(0, 0);
        EXPECT_EQ(pDeep->IsVisible(), 0);
        pDeep->SetVisible(1, 0);
        EXPECT_EQ(pDeep->IsVisible(), 1);
    }
    {
        SCOPED_TRACE("with the second level it follows that");
        // The first branch now has an object at the same depth as pDeep. pDeep's own flag is still
        // 1 from the block above, and it reports 0 because its counterpart is hidden.
        CVyr3DObject* pFirstDeep = pFirst->CreateChild(u"Object_Plain", 0);
        pFirstDeep->SetVisible(0, 0);
        EXPECT_EQ(pDeep->IsVisible(), 0);
    }
}

TEST(Vyr3DObject, IsShownFailsOnTheFirstAncestorThatIsNot)
{
    // nStep picks which ancestor is changed and how. The leaf itself is left as created, so a 0
    // has to come from further up, from the root two levels above in the last row.
    const struct {
        const char* what;
        int nStep;
        int nShown;
    } cases[] = {
        {"all shown", 0, 1},
        {"parent disabled", 1, 0},
        {"parent hidden", 2, 0},
        {"parent not live", 3, 0},
        {"root disabled", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DObject root;
        CVyr3DObject* pParent = root.CreateChild(u"Object_Plain", 0);
        CVyr3DObject* pLeaf = pParent->CreateChild(u"Object_Plain", 0);
        if (c.nStep == 1) pParent->SetEnable(0, 0);
        if (c.nStep == 2) pParent->SetVisible(0, 0);
        if (c.nStep == 3) pParent->SetLive(10, 20, 0);
        if (c.nStep == 4) root.SetEnable(0, 0);
        EXPECT_EQ(pLeaf->IsShown(), c.nShown);
    }
}

TEST(Vyr3DObject, MotionTextHeadersAndChildren)
{
    lm3dtest::CTempFolder folder("motiontext");
    const std::u16string path = folder.Wide() + u"/m.txt";
    // Untyped output uses the same head whatever the type is. Typed output reduces the type name
    // to its family, so Figure_Rect is written as Figure and Layer_QGL as Layer. A plain object
    // has no typed form: it writes nothing and answers 0.
    const struct {
        const char* what;
        const char16_t* pszType;
        int bTyped;
        const char* pszHead;
    } cases[] = {
        {"untyped", u"Object_Plain_Mesh_Moji", 0, "Object_Plain{"},
        {"character", u"Object_Plain_Mesh_Moji", 1, "Object_Mesh_Moji{"},
        {"shaped figure", u"Object_Plain_Mesh_Figure_Rect", 1, "Object_Mesh_Figure{"},
        {"mesh", u"Object_Plain_Mesh", 1, "Object_Mesh{"},
        {"2D effect", u"Object_Plain_2DEffect", 1, "Object_2DEffect{"},
        {"layer", u"Object_Plain_Group_Layer_QGL", 1, "Object_Group_Layer{"},
        {"text line", u"Object_Plain_Group_GColor_MLine", 1, "Object_Group{"},
        {"plain object", u"Object_Plain", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DObject object;
        object.SetTypeName(c.pszType);
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_EQ(object.WriteMotionSection(&file, CString(), 1, c.bTyped), c.pszHead ? 1 : 0);
        // Closed before the text is read back, so that the bytes are in the file.
        file.Close();
        const std::string text = lm3dtest::ReadBytes(folder.Path() / "m.txt");
        if (!c.pszHead) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_EQ(text.substr(0, text.find('\r')), c.pszHead);
        EXPECT_NE(text.find("\r\n\tpose_matrix = 1.000000, 0.000000"), std::string::npos);
        EXPECT_NE(text.find("\tenable_center_mposz = 1\r\n"), std::string::npos);
        // The children section is left out altogether when there are no children.
        EXPECT_EQ(text.find("Children{"), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 3), "}\r\n");
    }

    CVyr3DObject group;
    group.SetTypeName(u"Object_Plain_Group");
    group.CreateChild(u"Object_Plain", 0)->SetTypeName(u"Object_Plain_Mesh");
    group.CreateChild(u"Object_Plain", 0)->SetTypeName(u"Object_Plain_2DEffect");
    ASSERT_EQ(group.PutMotionText(path.c_str(), 1, 1), 1);
    const std::string text = lm3dtest::ReadBytes(folder.Path() / "m.txt");
    // PutMotionText puts a two-line header in front that WriteMotionSection does not write. The 30
    // characters are 6 for the first line, 11 for the version line and 13 for the section head.
    EXPECT_EQ(text.substr(0, 30), "txt \r\nversion=3\r\nObject_Group{");
    const size_t nChildren = text.find("\r\n\tChildren{\r\n");
    ASSERT_NE(nChildren, std::string::npos);
    // Indentation grows by one tab per level: the child's head has two and its fields have three.
    const size_t nMesh = text.find("\r\n\t\tObject_Mesh{\r\n\t\t\tpose_matrix");
    const size_t nEffect = text.find("\r\n\t\tObject_2DEffect{\r\n");
    EXPECT_LT(nChildren, nMesh);
    EXPECT_LT(nMesh, nEffect);
    EXPECT_NE(text.find("\r\n\t}\r\n}\r\n", nEffect), std::string::npos);
    EXPECT_EQ(text.find('\n', 0) , 5u);
    // Line ends are CR LF throughout. The first line feed is at index 5, so i - 1 stays inside the
    // text.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) ASSERT_EQ(text[i - 1], '\r');

    // A child that writes nothing stops its siblings.
    group.GetChildObject(0)->SetTypeName(u"Object_Plain");
    // The group itself still answers 1, so a caller can't tell from the result that children were
    // left out.
    ASSERT_EQ(group.PutMotionText(path.c_str(), 1, 1), 1);
    EXPECT_EQ(lm3dtest::ReadBytes(folder.Path() / "m.txt").find("Object_2DEffect"), std::string::npos);
}

TEST(Vyr3DObject, FactoryBuildsByExactName)
{
    // Upper and lower case and a trailing space count. The Sound name is refused here because no
    // maker has been registered for it yet.
    const struct {
        const char16_t* pszType;
        bool bBuilt;
    } cases[] = {
        {u"Object_Plain", true},        {u"object_plain", false},         {u"Object_Plain_Scene", false},
        {u"Object_Plain ", false},      {u"Object_Plain_Import", false},  {u"Object_Plain_Sound", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.pszType));
        std::unique_ptr<CVyr3DObject> p(CreateObjectByType(c.pszType, 0));
        EXPECT_EQ(p != nullptr, c.bBuilt);
        if (p) {
            EXPECT_EQ(std::u16string(p->GetTypeName()), u"Object_Plain");
            EXPECT_EQ(std::u16string(p->GetName()), u"オブジェクト");
        }
    }
    std::unique_ptr<CVyr3DObject> pWithID(CreateObjectByType(u"Object_Plain", 777777));
    EXPECT_EQ(pWithID->GetID(), 777777);

    // A neighbouring library's row makes its objects once it registers.
    static int32_t s_nAsked = 0;
    // A lambda without captures converts to the plain function pointer needed here. That is why
    // the ID goes into a static variable, which a lambda can use without capturing it.
    const Lm3dObjectMaker pfn = [](int32_t nID) -> CVyr3DObject* {
        s_nAsked = nID;
        auto* p = new CVyr3DObject(nID);
        p->SetTypeName(u"Object_Plain_Sound");
        return p;
    };
    // A name the factory serves itself is refused with 0; the Sound name is open to an outside
    // maker and answers 1.
    EXPECT_EQ(SetExternalObjectMaker(u"Object_Plain_Mesh", pfn), 0);
    ASSERT_EQ(SetExternalObjectMaker(u"Object_Plain_Sound", pfn), 1);
    std::unique_ptr<CVyr3DObject> pSound(CreateObjectByType(u"Object_Plain_Sound", 0));
    // The registration is global, so it is undone before the ASSERT that could leave the test
    // early and let it reach other tests.
    SetExternalObjectMaker(u"Object_Plain_Sound", nullptr);
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(s_nAsked, 0);
    EXPECT_EQ(CreateObjectByType(u"Object_Plain_Sound", 0), nullptr);
}

TEST(Vyr3DObject, FindObjectByNameCountsInPreOrder)
{
    CVyr3DObject root;
    CVyr3DObject* x = root.CreateChild(u"Object_Plain", 0);
    x->CreateChild(u"Object_Plain", 0)->SetName(u"A");
    x->CreateChild(u"Object_Plain", 0);
    CVyr3DObject* y = root.CreateChild(u"Object_Plain", 0);
    CVyr3DObject* pSecondA = y->CreateChild(u"Object_Plain", 0);
    pSecondA->SetName(u"A");
    // nth is a zero-based count and is changed by the search. 1 skips the first A, below x, and
    // finds the one below y. With 2, both matches are counted off, nth ends at 0 and the result is
    // null.
    int32_t nth = 1;
    EXPECT_EQ(root.FindObjectByName(u"A", nth), pSecondA);
    nth = 2;
    EXPECT_EQ(root.FindObjectByName(u"A", nth), nullptr);
    EXPECT_EQ(nth, 0);
    EXPECT_EQ(root.FindObjectByID(pSecondA->GetID()), pSecondA);
    // FindChildByID looks at direct children only, while FindObjectByID searches the whole tree,
    // so the grandchild is found by one and not by the other.
    EXPECT_EQ(root.FindChildByID(pSecondA->GetID()), nullptr);
    EXPECT_EQ(root.FindChildByID(y->GetID()), y);
}

TEST(Vyr3DObject, MovingChildrenKeepsTheNodeListInStep)
{
    // Forward means toward index 0. A child already at that end stays put, without wrapping round
    // to the other.
    const struct {
        const char* what;
        int nMoved;
        bool bForward;
        int order[3];
    } cases[] = {
        {"forward on the first changes nothing", 0, true, {0, 1, 2}},
        {"forward on the second swaps", 1, true, {1, 0, 2}},
        {"backward on the last changes nothing", 2, false, {0, 1, 2}},
        {"backward on the first swaps", 0, false, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DObject root;
        CVyr3DObject* kids[3];
        for (auto& p : kids) p = root.CreateChild(u"Object_Plain", 0);
        if (c.bForward) root.MoveChildForward(kids[c.nMoved]);
        else root.MoveChildBackward(kids[c.nMoved]);
        ASSERT_EQ(root.GetNodeNum(), 5);
        EXPECT_EQ(std::u16string(root.GetNode(0)->GetTypeName()), u"frame_group");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(root.GetChildObject(i), kids[c.order[i]]);
            // Children are held in the child list and in the node list behind the two fixed nodes.
            // Both must be reordered together, or an object's index would differ between them.
            EXPECT_EQ(root.GetNode(2 + i), kids[c.order[i]]);
        }
    }
}

TEST(Vyr3DObject, AttachAndDeleteChildren)
{
    CVyr3DObject oldParent, newParent;
    CVyr3DObject* pMoved = oldParent.CreateChild(u"Object_Plain", 0);
    CVyr3DObject* pBelow = pMoved->CreateChild(u"Object_Plain", 0);
    const int32_t nOldID = pMoved->GetID(), nBelowID = pBelow->GetID();
    // Read before the move, so that new IDs can be recognised as coming from the counter
    // afterwards.
    const uint32_t nCounter = CEditorObject::GetNextIDCounter();

    // Attaching takes the object out of its old parent by itself. The 1 asks for new IDs in the
    // whole moved branch, given to the parent before its child; with 0 the old IDs stay.
    ASSERT_EQ(newParent.AttachChild(pMoved, 1), 1);
    EXPECT_EQ(oldParent.GetChildrenNum(), 0);
    EXPECT_EQ(oldParent.GetNodeNum(), 2);
    EXPECT_EQ(newParent.GetChildObject(0), pMoved);
    EXPECT_EQ(newParent.GetNode(2), pMoved);
    EXPECT_EQ(pMoved->GetParentObject(), &newParent);
    EXPECT_EQ(pMoved->GetOwnerLink(), static_cast<CExtendTimeInterface*>(&newParent));
    EXPECT_NE(pMoved->GetID(), nOldID);
    EXPECT_NE(pBelow->GetID(), nBelowID);
    EXPECT_GE(static_cast<uint32_t>(pMoved->GetID()), nCounter);
    EXPECT_GT(pBelow->GetID(), pMoved->GetID());
    EXPECT_EQ(pBelow->GetParentObject(), pMoved);

    // Under its own subtree an object would make the tree a loop.
    EXPECT_EQ(pBelow->AttachChild(pMoved, 0), 0);
    EXPECT_EQ(pMoved->AttachChild(pMoved, 0), 0);
    EXPECT_EQ(newParent.GetChildObject(0), pMoved);

    const int32_t nKeptID = pBelow->GetID();
    // pBelow leaves pMoved before pMoved is deleted further down, so it survives and can still be
    // looked up at the end.
    ASSERT_EQ(oldParent.AttachChild(pBelow, 0), 1);
    EXPECT_EQ(pBelow->GetID(), nKeptID);
    EXPECT_EQ(pMoved->GetChildrenNum(), 0);

    // There is one child, so index 1 is out of range: the call answers 0 and deletes nothing.
    EXPECT_EQ(newParent.DeleteChildAt(1), 0);
    EXPECT_EQ(newParent.DeleteChildAt(0), 1);
    EXPECT_EQ(newParent.GetChildrenNum(), 0);
    EXPECT_EQ(newParent.GetNodeNum(), 2);
    // pMoved must not be used from here on, as deleting the child destroyed it. pBelow belongs to
    // oldParent by now.
    EXPECT_EQ(newParent.IndexOfChild(pBelow), -1);
    EXPECT_EQ(oldParent.IndexOfChild(pBelow), 0);
}

TEST(Vyr3DObject, MakeAndDestroyMeshOverTheSubtree)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    CVyr3DObject root;
    CVyr3DObject* pChild = root.CreateChild(u"Object_Plain", 0);
    pChild->SetName(u"child");
    LM3D_TAKE_RECORD take {};
    take.inTime = 20;
    take.outTime = 40;
    pChild->GetTakeList().AddTake(take, 0);
    pChild->GetTakeList().AddTake(take, 0);
    // Two takes are added so that take 1 can be selected. Together with the time of 5 this gives
    // MakeMesh something to reset to 0.
    pChild->SelectTake(1, 0);
    root.SetTime(5.0f, 1);

    glEnable(0x7FFF);                   // an invalid enum: a pending GL error
    // Counted after the bad call but before MakeMesh. The count going up by just one shows that
    // MakeMesh collects the pending error and, for both objects together, adds no other.
    const int nErrors = Lm3dGlErrorRing().GetRealCount();
    MakeMeshContext context;
    context.nRenderContext = 7;
    ASSERT_EQ(root.MakeMesh(nullptr, 0, &context), 1);
    EXPECT_EQ(Lm3dGlErrorRing().GetRealCount(), nErrors + 1);
    for (CVyr3DObject* p : {&root, pChild}) {
        EXPECT_EQ(p->IsMeshMade(), 1);
        EXPECT_EQ(p->GetRenderContext(), 7);
        EXPECT_EQ(p->GetCurrentTake(), 0);
        EXPECT_EQ(p->GetTime(), 0.0f);
    }
    // The trace board may be absent, and the message check is then skipped.
    if (LM3D_STATE_BOARD* pBoard = Lm3dTraceBoard().GetBoard()) {
        bool bSeen = false;
        for (const auto& slot : pBoard->szMessage)
            if (std::u16string(slot).starts_with(u"end CVyr3DObject::MakeMesh Name:child, ID:")) bSeen = true;
        EXPECT_TRUE(bSeen);
    }

    // Disabled, hidden and playing are the opposite of a new object's state, so DestroyMesh has to
    // restore them to pass.
    pChild->SetEnable(0, 0);
    pChild->SetVisible(0, 0);
    pChild->Play(0);
    EXPECT_EQ(root.DestroyMesh(), 1);
    EXPECT_EQ(pChild->IsEnable(), 1);
    EXPECT_EQ(pChild->IsVisible(), 1);
    EXPECT_EQ(pChild->IsPlaying(), 0);
    EXPECT_EQ(pChild->IsMeshMade(), 0);
    EXPECT_EQ(pChild->GetRenderContext(), 0);
    int32_t nDisabled = -1;
    // 12 bytes of two block lengths and the pose size, then byte 112 of the pose, give the stored
    // disabled flag. This confirms that the saved data was reset along with the answer of
    // IsEnable.
    std::memcpy(&nDisabled, OwnData(*pChild).data() + 12 + 112, 4);
    EXPECT_EQ(nDisabled, 0);
}

namespace {
// Settles with an answer of its own and notes the flag it was given.
class CSettling : public CVyr3DObject {
public:
    explicit CSettling(int nOwn) : m_nOwn(nOwn) {}
    int SettleTextures(int nFlag) override
    {
        nGiven = nFlag;
        // The base call passes the flag on to the children and returns their sum; an override that
        // left it out would cut off its branch.
        return m_nOwn + CVyr3DObject::SettleTextures(nFlag);
    }
    int nGiven = -1;

private:
    int m_nOwn;
};
} // namespace

// The flag reaches every object of the tree, below plain objects too, and
// the answers add up.
TEST(Vyr3DObject, SettleTexturesReachesTheWholeTreeAndSumsTheAnswers)
{
    CVyr3DObject root;
    auto* pA = new CSettling(2);
    auto* pPlain = new CVyr3DObject();
    auto* pDeep = new CSettling(3);
    auto* pLeaf = new CSettling(0);
    ASSERT_TRUE(root.AttachChild(pA, 0));
    ASSERT_TRUE(root.AttachChild(pPlain, 0));
    ASSERT_TRUE(pPlain->AttachChild(pDeep, 0));
    ASSERT_TRUE(pA->AttachChild(pLeaf, 0));
    // The second pass uses the other value, so an object the flag did not reach would still show 1
    // from the first pass.
    for (int nFlag : {1, 0}) {
        SCOPED_TRACE(nFlag);
        // 2 from pA, 3 from pDeep, and 0 from the leaf and the plain objects.
        EXPECT_EQ(root.SettleTextures(nFlag), 5);
        for (const CSettling* p : {pA, pDeep, pLeaf}) EXPECT_EQ(p->nGiven, nFlag);
    }
    EXPECT_EQ(CVyr3DObject().SettleTextures(1), 0);
}

TEST(Vyr3DObject, DrawablesAreCountedAndCollectedDepthFirst)
{
    CVyr3DObject group;
    group.SetTypeName(u"Object_Plain_Group");
    // The two drawables have no query bit in common, so each filter below has to find exactly one
    // of them.
    auto* pMesh = new CTestDrawable(u"Object_Plain_Mesh_Figure_Rect", 1.0f, 1 | 4);
    auto* pEffect = new CTestDrawable(u"Object_Plain_2DEffect", 1.0f, 2 | 8);
    ASSERT_EQ(group.AttachChild(pMesh, 0), 1);
    ASSERT_EQ(group.AttachChild(pEffect, 0), 1);
    // An empty group is in the tree but is not a drawable, so the count stays at 2.
    group.CreateChild(u"Object_Plain", 0)->SetTypeName(u"Object_Plain_Group");
    int32_t n = 0;
    group.CountDrawables(n);
    EXPECT_EQ(n, 2);
    CVyr3DObject* list[4] = {};
    // The collectors use n as the next free slot, so it must be set back to 0 after counting. The
    // caller provides an array with enough room.
    n = 0;
    group.CollectDrawables(list, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(list[0], pMesh);
    EXPECT_EQ(list[1], pEffect);
    int32_t nB = 0, nA = 0;
    // The B count comes before the A count in the arguments, and CollectDrawablesByFlag takes its
    // lists and counters in that order too.
    group.CountDrawablesByFlag(nB, nA);
    EXPECT_EQ(nA, 1);
    EXPECT_EQ(nB, 1);
    CVyr3DObject* listB[2] = {}, *listA[2] = {};
    nA = nB = 0;
    group.CollectDrawablesByFlag(listB, listA, nB, nA);
    EXPECT_EQ(listA[0], pMesh);
    EXPECT_EQ(listB[0], pEffect);
    int32_t nC = 0, nD = 0;
    group.CountDrawablesFlagC(nC);
    group.CountDrawablesFlagD(nD);
    EXPECT_EQ(nC, 1);
    EXPECT_EQ(nD, 1);
    n = 0;
    group.CollectDrawablesFlagD(list, n);
    EXPECT_EQ(list[0], pEffect);
}

TEST(Vyr3DObject, ScreenBoundsThroughTheLayersProjection)
{
    CVyr3DObject loose;
    loose.AttachChild(new CTestDrawable(u"Object_Plain_Mesh", 1.0f), 0);
    // Started at 9 so that the zeros are known to have been written: without a layer above there
    // is no projection, and both corners become 0.
    float near3[3] = {9, 9, 9}, far3[3] = {9, 9, 9};
    loose.GetScreenBounds(near3, far3, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(near3[i], 0.0f);
        EXPECT_EQ(far3[i], 0.0f);
    }

    CTestLayer layer;
    auto* pMesh = new CTestDrawable(u"Object_Plain_Mesh", 1.0f);
    ASSERT_EQ(layer.AttachChild(pMesh, 0), 1);
    float* w = pMesh->GetWorldMatrixPtr();
    // Column-major, so -10 in element 14 places the mesh 10 in front of the viewer along negative
    // z.
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    std::memcpy(w, world, sizeof(world));
    const float U = kLm3dUnit;
    pMesh->GetScreenBounds(near3, far3, 1);
    // The cube reaches one unit each way, and the projection scales x by 2 and y by 3. Its last
    // row leaves w at 1, so distance doesn't shrink the picture.
    EXPECT_FLOAT_EQ(near3[0], -2 * U);
    EXPECT_FLOAT_EQ(near3[1], -3 * U);
    EXPECT_FLOAT_EQ(far3[0], 2 * U);
    EXPECT_FLOAT_EQ(far3[1], 3 * U);
    // Depth comes out as 100 divided by the distance, so the far face, at 10 + U, gives the
    // smaller value and ends up in the minimum corner.
    EXPECT_FLOAT_EQ(near3[2], 100.0f / (10.0f + U));
    EXPECT_FLOAT_EQ(far3[2], 100.0f / (10.0f - U));
    float mn[2], mx[2];
    // The rectangle is the x and y part of the same screen box.
    pMesh->GetScreenRect(mn, mx, 1);
    EXPECT_EQ(mn[0], near3[0]);
    EXPECT_EQ(mx[1], far3[1]);
}

TEST(Vyr3DObject, WaitFirstReachesMotionsAndChildren)
{
    CVyr3DObject root;
    CVyr3DObject* pChild = root.CreateChild(u"Object_Plain", 0);
    pChild->GetPostureMotion().GetChannel(0)->InsertKey(Key(10, 1.0f), 0, 0);
    // The wait goes to the channels of the motions, down through the children. The object's own
    // GetWaitFirst still answers 0 afterwards.
    EXPECT_EQ(root.SetWaitFirst(5), 1);
    EXPECT_EQ(pChild->GetPostureMotion().GetChannel(0)->GetWaitFirst(), 5);
    EXPECT_EQ(root.GetSizeMotion().GetChannel(0)->GetWaitFirst(), 5);
    EXPECT_EQ(root.GetWaitFirst(), 0);
    // The child's last key, at 10, is pushed back by the wait of 5 to give 15. The start moves to
    // 5 in the same way, and the root reports both for its children too.
    EXPECT_EQ(root.GetEndTime(1), 15);
    EXPECT_EQ(root.GetStartTime(1), 5);
}
