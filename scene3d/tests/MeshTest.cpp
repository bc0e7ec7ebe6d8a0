/*
 * Checks the mesh part without a GL context: how material, factors, keys and the colour argument
 * combine into one evaluated colour, and how a part survives saving and loading. Small helpers
 * change the material or run a part through a memory stream, and the tests then compare the
 * evaluated slots or the stored bytes with values worked out by hand. Keys mean one of two things,
 * a relative move of the material or the colour itself, and many cases turn on which mode a part
 * is in. Later tests send keys through motion text and back, and ask a scene root for its clock.
 */
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/tests/Lm3dRecordBytes.h"

using lm3dtest::Key;

namespace {

// Makes EXPECT_EQ compare text; two raw pointers would be compared as addresses.
CString Str(const char16_t* p) { return CString(p); }

// Lets the unique_ptr hand the loder back through its own release function instead of delete, also
// when an ASSERT leaves the test early.
struct CLoderDeleter {
    void operator()(CLumora3DMotionLoder* p) const { ReleaseLumora3DMotionLoder(p); }
};
using LoderPtr = std::unique_ptr<CLumora3DMotionLoder, CLoderDeleter>;

// SetMaterial takes the whole block of floats, so the current one is copied first and only slots 0
// to 3 are replaced. The other slots keep their values.
void SetDiffuse(CMesh& mesh, float r, float g, float b, float a)
{
    float material[CMesh::kMaterialFloats];
    std::memcpy(material, mesh.GetMaterial(), sizeof material);
    material[0] = r;
    material[1] = g;
    material[2] = b;
    material[3] = a;
    mesh.SetMaterial(material);
}

// The check inside does not stop the caller: after a failed save the bytes written so far are
// still returned.
std::string Saved(CMesh& mesh)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(mesh.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// The record type comes first in the stream and has to be read off before LoadRecord can start at
// the right place. The version is the caller's choice and is not taken from the bytes, so the same
// bytes can be read as version 7 or 8.
int Load(CMesh& mesh, const std::string& bytes, int nVersion)
{
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    mesh.ReadRecordType(stream.Get(), strType);
    return mesh.LoadRecord(stream.Get(), nVersion);
}

// A scene root answering a clock of its own.
class CClockRoot : public CVyr3DObject {
public:
    CClockRoot() { SetTypeName(u"Object_Plain_Scene"); }
    int GetClockValues(Lumora3DSceneClock& clock) override
    {
        // These values all differ from the 0, 1.0 and 0 that an object without a scene root gets,
        // so an answer from here cannot be mistaken for the defaults.
        clock.nOffset = 10;
        clock.fScale = 2.0f;
        clock.bAbsolute = 1;
        return 1;
    }
};

} // namespace

TEST(Mesh, NewPartHoldsItsMotionsAndDefaults)
{
    CMesh mesh;
    EXPECT_EQ(Str(mesh.GetTypeName()), u"mesh");
    EXPECT_EQ(Str(mesh.GetName()), u"メッシュ");
    EXPECT_EQ(mesh.IsChanged(), 1);
    // A version of -1 marks a part that was not read from a record.
    EXPECT_EQ(mesh.GetRecordVersion(), -1);
    EXPECT_EQ(mesh.GetMaterial()[12], 0.0f);
    EXPECT_EQ(mesh.GetMaterial()[16], 1.0f);
    ASSERT_EQ(mesh.GetNodeNum(), 5);
    const char16_t* names[] = {u"カラー", u"環境", u"反射", u"鏡面指数", u"放射"};
    const char16_t* types[] = {u"motion_color_diffuse", u"motion_color_ambient", u"motion_color_specular",
                               u"motion_color_shininess", u"motion_color_emission"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Str(mesh.GetNode(i)->GetName()), names[i]);
        EXPECT_EQ(Str(mesh.GetNode(i)->GetTypeName()), types[i]);
    }
    // Without keys the range is -1 to 0. With keys it spans the motions together: the start comes
    // from the emission key at 12, the end from the specular key at 40.
    EXPECT_EQ(mesh.GetStartTime(), -1);
    EXPECT_EQ(mesh.GetEndTime(), 0);
    mesh.GetSpecularMotion()->GetChannel(1)->InsertKey(Key(40, 0.0f), 0, 0);
    mesh.GetEmissionMotion()->GetChannel(0)->InsertKey(Key(12, 0.0f), 0, 0);
    EXPECT_EQ(mesh.GetStartTime(), 12);
    EXPECT_EQ(mesh.GetEndTime(), 40);
    EXPECT_EQ(mesh.HasKeys(), 1);
    mesh.ClearMotionKeys();
    EXPECT_EQ(mesh.HasKeys(), 0);
}

TEST(Mesh, RelativeMotionsMoveTheMaterial)
{
    // A positive key moves the value that fraction of the way to 1, a negative one that fraction
    // of the way to 0: 0.2 + 0.8 x 0.5 = 0.6, and 0.2 - 0.2 x 0.5 = 0.1.
    const struct { float fMaterial, fKey, fExpected; } cases[] = {
        {0.2f, 0.5f, 0.6f}, {0.2f, -0.5f, 0.1f}, {0.2f, 0.0f, 0.2f}};
    for (const auto& c : cases) {
        CMesh mesh;
        SetDiffuse(mesh, c.fMaterial, 1, 1, 1);
        mesh.GetDiffuseMotion()->GetChannel(0)->InsertKey(Key(0, c.fKey), 0, 0);
        // Time 5 lies after the only key, at 0, whose value holds from there on.
        mesh.EvaluateColor(5.0f, nullptr, 1);
        EXPECT_NEAR(mesh.GetColor()[0], c.fExpected, 1e-6f) << c.fKey;
    }
    CMesh mesh;
    float material[CMesh::kMaterialFloats];
    std::memcpy(material, mesh.GetMaterial(), sizeof material);
    // Shininess in slot 12 moves toward 128 instead of 1, the upper limit of fixed-function GL: 64
    // + (128 - 64) x 0.5 = 96.
    material[12] = 64.0f;
    mesh.SetMaterial(material);
    mesh.GetShininessMotion()->GetChannel(0)->InsertKey(Key(0, 0.5f), 0, 0);
    mesh.EvaluateColor(1.0f, nullptr, 1);
    EXPECT_NEAR(mesh.GetColor()[12], 96.0f, 1e-4f);
}

TEST(Mesh, AmbientFollowsTheRecordVersion)
{
    // Version 7 records animate the ambient colour from their ambient
    // motion, newer ones and new parts from the diffuse motion.
    const struct { int nVersion; float fExpected; } cases[] = {{7, 0.25f}, {8, 0.75f}, {-1, 0.75f}};
    for (const auto& c : cases) {
        CMesh source;
        // In abs mode a key is the colour itself, so 0.75 or 0.25 in the result tells which motion
        // supplied it. The second argument, 0, leaves stored keys unconverted.
        source.SetAbs(1, 0);
        source.GetDiffuseMotion()->GetChannel(0)->InsertKey(Key(0, 0.75f), 0, 0);
        source.GetAmbientMotion()->GetChannel(0)->InsertKey(Key(0, 0.25f), 0, 0);
        CMesh mesh;
        if (c.nVersion < 0) {
            mesh.SetAbs(1, 0);
            mesh.GetDiffuseMotion()->GetChannel(0)->InsertKey(Key(0, 0.75f), 0, 0);
            mesh.GetAmbientMotion()->GetChannel(0)->InsertKey(Key(0, 0.25f), 0, 0);
        } else {
            // The saved bytes are alike for versions 7 and 8; the number passed to the load alone
            // decides which motion is used.
            ASSERT_EQ(Load(mesh, Saved(source), c.nVersion), 1);
        }
        mesh.EvaluateColor(3.0f, nullptr, 1);
        EXPECT_FLOAT_EQ(mesh.GetColor()[4], c.fExpected) << c.nVersion;
    }
}

TEST(Mesh, NegativeTimeAndTheColourArgument)
{
    CMesh mesh;
    SetDiffuse(mesh, 0.5f, 0.5f, 0.5f, 1.0f);
    float factors[CMesh::kMaterialFloats];
    for (float& f : factors) f = 0.5f;
    // Slot 12 is not a plain product: a new part has 0 there, yet the factor 10 comes through as
    // 10.
    factors[12] = 10.0f;
    mesh.SetMaterialFactors(factors);
    // A negative time skips the keys. If this one were read, 0.9 would push slot 0 well above
    // 0.125.
    mesh.GetDiffuseMotion()->GetChannel(0)->InsertKey(Key(0, 0.9f), 0, 0);
    const float multiply[4] = {0.5f, 1.0f, 1.0f, 1.0f};
    mesh.EvaluateColor(-1.0f, multiply, 1);
    EXPECT_FLOAT_EQ(mesh.GetColor()[0], 0.125f);  // material, factor, argument; no key
    EXPECT_FLOAT_EQ(mesh.GetColor()[1], 0.25f);
    EXPECT_FLOAT_EQ(mesh.GetColor()[12], 10.0f);
    // With a last argument of 0 the colour moves the value as a relative key does. From 0.5 x 0.5
    // = 0.25, 0.5 gives 0.25 + 0.75 x 0.5 = 0.625 and -0.5 gives 0.25 x 0.5 = 0.125.
    const float move[4] = {0.5f, -0.5f, 0.0f, 0.0f};
    mesh.EvaluateColor(-1.0f, move, 0);
    EXPECT_FLOAT_EQ(mesh.GetColor()[0], 0.625f);
    EXPECT_FLOAT_EQ(mesh.GetColor()[1], 0.125f);

    // In abs mode the factors set the channels' defaults.
    mesh.SetAbs(1, 0);
    // Defaults are material times factor: 0.5 x 0.5 = 0.25 for diffuse, and 1.0 x 0.5 = 0.5 for
    // the last emission channel, which is slot 16.
    EXPECT_FLOAT_EQ(mesh.GetDiffuseMotion()->GetChannelDefault(1), 0.25f);
    EXPECT_FLOAT_EQ(mesh.GetShininessMotion()->GetChannelDefault(0), 10.0f);
    EXPECT_FLOAT_EQ(mesh.GetEmissionMotion()->GetChannelDefault(3), 0.5f);
    // The factors are taken off while the local array still exists; the mesh was declared first
    // and outlives it.
    mesh.SetMaterialFactors(nullptr);
}

TEST(Mesh, SmallChangesLeaveChangedClear)
{
    CMesh mesh;
    SetDiffuse(mesh, 0.5f, 0.5f, 0.5f, 0.5f);
    // Evaluating before ClearChanged brings the stored colour up to date, so the flag afterwards
    // reflects only the later steps.
    mesh.EvaluateColor(-1.0f, nullptr, 1);
    mesh.ClearChanged();
    SetDiffuse(mesh, 0.5005f, 0.5005f, 0.5005f, 0.5005f);
    mesh.EvaluateColor(-1.0f, nullptr, 1);
    EXPECT_EQ(mesh.IsChanged(), 0);
    // The step before was 0.0005 a slot and stayed quiet. 0.502 is 0.0015 from the previous value
    // and 0.002 from the first, enough to count against either.
    SetDiffuse(mesh, 0.502f, 0.5005f, 0.5005f, 0.5005f);
    mesh.EvaluateColor(-1.0f, nullptr, 1);
    EXPECT_EQ(mesh.IsChanged(), 1);
}

TEST(Mesh, AbsConversionRoundTripsKeys)
{
    CMesh mesh;
    mesh.GetDiffuseMotion()->GetChannel(2)->InsertKey(Key(5, -0.25f), 0, 0);
    // The second argument, 1, converts stored keys along with the mode. On a material of 1.0 the
    // key -0.25 becomes 1 - 0.25 = 0.75, and the channel default turns from 0 into the material
    // value.
    mesh.SetAbs(1, 1);
    EXPECT_FLOAT_EQ(mesh.GetDiffuseMotion()->GetChannel(2)->GetKey(0, 0).value, 0.75f);
    EXPECT_EQ(mesh.GetDiffuseMotion()->GetChannelDefault(0), 1.0f);
    mesh.SetAbs(0, 1);
    EXPECT_FLOAT_EQ(mesh.GetDiffuseMotion()->GetChannel(2)->GetKey(0, 0).value, -0.25f);
    EXPECT_EQ(mesh.GetDiffuseMotion()->GetChannelDefault(0), 0.0f);
}

TEST(Mesh, RecordsRoundTripAndOldRecordsAreAbs)
{
    CMesh source;
    float material[CMesh::kMaterialFloats];
    // A different value in each slot makes a swapped or shifted slot show in the byte comparison.
    for (int i = 0; i < CMesh::kMaterialFloats; ++i) material[i] = 0.05f * i;
    source.SetMaterial(material);
    source.SetUnlit(1);
    source.SetBlendMode(3);
    source.SetRenderKind(2);
    source.SetAbs(1, 0);
    const std::string bytes = Saved(source);
    CMesh loaded;
    ASSERT_EQ(Load(loaded, bytes, 8), 1);
    EXPECT_EQ(loaded.GetAbs(), 1);
    EXPECT_EQ(loaded.GetRenderKind(), 2);
    EXPECT_EQ(loaded.GetBlendMode(), 3);
    EXPECT_EQ(loaded.GetUnlit(), 1);
    EXPECT_EQ(std::memcmp(loaded.GetMaterial(), material, sizeof material), 0);
    // Saving the loaded part again also covers stored fields that no getter above looks at.
    EXPECT_EQ(Saved(loaded), bytes);

    // Version 3: no blocks, the material alone; the part reads as abs.
    lm3dtest::CBytes own;
    // 68 is the byte length of the 17 material floats that follow.
    own.I32(0).I32(68);
    for (float f : material) own.F32(f);
    CMesh old;
    ASSERT_EQ(Load(old, lm3dtest::Record(u"mesh", 7, 1, u"old", {}, own).Str(), 3), 1);
    EXPECT_EQ(old.GetAbs(), 1);
    EXPECT_EQ(old.GetRecordVersion(), 3);
    EXPECT_FLOAT_EQ(old.GetMaterial()[16], material[16]);

    // A material length beyond the block fails the read.
    lm3dtest::CBytes shortOwn;
    // The length still says 68 but a single float, 4 bytes, follows.
    shortOwn.I32(0).I32(68).F32(1.0f);
    CMesh cut;
    EXPECT_EQ(Load(cut, lm3dtest::Record(u"mesh", 8, 1, u"cut", {}, shortOwn).Str(), 3), 0);
}

TEST(Mesh, TexturedRecordsRoundTripAndBoundTheirFrames)
{
    uint8_t a[16], b[16];
    // The frames hold 0 to 15 and 200 to 215, so reading 215 later proves that the second frame
    // arrived up to its last byte.
    for (int i = 0; i < 16; ++i) a[i] = static_cast<uint8_t>(i), b[i] = static_cast<uint8_t>(200 + i);
    void* frames[2] = {a, b};
    VYR3D_TEXTURE_HEADER header {};
    header.nDataKind = kTexKindFramePointers;
    header.nCount = 2;
    header.nWidth = 2;
    header.nHeight = 2;
    header.nBits = 32;
    CMesh source;
    ASSERT_EQ(source.GetTextureChannel().SetSource(&header, frames, MemReleaseMode_Copy), 1);
    source.SetAbs(1, 0);
    const std::string bytes = Saved(source);
    CMesh loaded;
    ASSERT_EQ(Load(loaded, bytes, 8), 1);
    ASSERT_EQ(loaded.GetTextureChannel().m_info.nCount, 2);
    auto* const* ppFrames = static_cast<uint8_t* const*>(loaded.GetTextureChannel().m_pData);
    ASSERT_NE(ppFrames, nullptr);
    EXPECT_EQ(ppFrames[1][15], 215);
    EXPECT_EQ(Saved(loaded), bytes);

    // A 1 kB record that claims a 1 GB frame fails before anything of
    // that size is allocated; the fields before it stay read.
    VYR3D_TEXTURE_HEADER huge {};
    // 16384 x 16384 texels at 4 bytes make 1,073,741,824 bytes, against 600 bytes of zeros behind
    // the header.
    huge.nDataKind = kTexKindFrames;
    huge.nCount = 1;
    huge.nWidth = 16384;
    huge.nHeight = 16384;
    huge.nBits = 32;
    lm3dtest::CBytes block;
    block.I32(0).I32(68);
    for (int i = 0; i < CMesh::kMaterialFloats; ++i) block.F32(0.5f);
    block.I32(188).Raw(&huge, sizeof huge).Zeros(600);
    lm3dtest::CBytes own;
    own.I32(4).I32(static_cast<int32_t>(block.Size() + 4)).Append(block);
    CMesh claimed;
    EXPECT_EQ(Load(claimed, lm3dtest::Record(u"mesh", 9, 1, u"big", {}, own).Str(), 8), 0);
    EXPECT_EQ(claimed.GetTextureChannel().m_pData, nullptr);
    EXPECT_EQ(claimed.GetMaterial()[3], 0.5f);
}

TEST(Mesh, MotionTextSections)
{
    CMesh mesh;
    mesh.GetDiffuseMotion()->GetChannel(0)->InsertKey(Key(4, 0.5f), 0, 0);
    CString text;
    mesh.WriteMotionText(text, CString(u""), u"Back");
    // Find returning 0 means the text starts with this head. The suffix is joined by an
    // underscore, and an empty suffix leaves the underscore out, as the second text shows.
    EXPECT_EQ(text.Find(u"Mesh_Back{\n"), 0);
    EXPECT_GE(text.Find(u"\tabs = 0\n"), 0);
    const int nDiffuse = text.Find(u"DiffuseMotion{");
    const int nEmission = text.Find(u"EmissionMotion{");
    // Find gives -1 for text that is not there, so these two comparisons check that both sections
    // exist as well as their order.
    EXPECT_GT(nDiffuse, 0);
    EXPECT_GT(nEmission, nDiffuse);
    CString plain;
    mesh.WriteMotionText(plain, CString(u"\t"), u"");
    EXPECT_EQ(plain.Find(u"\tMesh{\n"), 0);
}

TEST(Mesh, MotionTextLoadsBackThroughTheMotionPack)
{
    CMesh source;
    source.SetAbs(1, 0);
    source.GetDiffuseMotion()->GetChannel(1)->InsertKey(Key(4, 0.5f), 0, 0);
    source.GetDiffuseMotion()->GetChannel(1)->InsertKey(Key(20, 0.25f), 0, 0);
    source.GetShininessMotion()->GetChannel(0)->InsertKey(Key(8, 0.75f), 0, 0);
    // The mesh section is wrapped in a version line and an enclosing object, because the loder
    // reads a whole motion file and not a lone section.
    CString text(u"txt \nversion=3\nObject_Mesh{\n");
    source.WriteMotionText(text, CString(u"\t"), u"Back");
    text += u"}\n";
    std::string ascii;
    // The cast keeps the low byte of each unit, which is right for ASCII text only.
    for (const char16_t* p = text.GetString(); *p; ++p) ascii += static_cast<char>(*p);
    LoderPtr pLoder(CreateLumora3DMotionLoder());
    ASSERT_EQ(pLoder->LoadFile(ascii.data(), ascii.size()), 1);
    auto* pObject = dynamic_cast<FilePackBase*>(pLoder->GetMotionPack());
    ASSERT_NE(pObject, nullptr);
    FilePackBase* pPack = nullptr;
    for (int32_t i = 0; i < pObject->GetChildCount(); ++i)
        if (pObject->GetItem(i)->GetName() == u"Mesh_Back") pPack = pObject->GetItem(i);
    // A dynamic_cast of null gives null, so this also fails when no child had the name.
    ASSERT_NE(dynamic_cast<_MotMesh*>(pPack), nullptr);
    CMesh loaded;
    loaded.GetDiffuseMotion()->GetChannel(1)->InsertKey(Key(2, 0.9f), 0, 0);  // replaced, not kept
    ASSERT_EQ(loaded.LoadMotionPack(pPack), 1);
    // Abs keys come back converted: the part leaves the load relative.
    EXPECT_EQ(loaded.GetAbs(), 0);
    CKeyFrameArray* p = loaded.GetDiffuseMotion()->GetChannel(1);
    ASSERT_EQ(p->GetKeyCount(), 2);
    EXPECT_EQ(p->GetKey(0, 0).time, 4);
    // Converting back takes 1 off: 0.5 becomes -0.5, 0.25 becomes -0.75, and the shininess key
    // 0.75 becomes -0.25.
    EXPECT_FLOAT_EQ(p->GetKey(0, 0).value, -0.5f);
    EXPECT_FLOAT_EQ(p->GetKey(1, 0).value, -0.75f);
    ASSERT_EQ(loaded.GetShininessMotion()->GetChannel(0)->GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(loaded.GetShininessMotion()->GetChannel(0)->GetKey(0, 0).value, -0.25f);
}

TEST(SceneClock, NearestSceneRootAnswers)
{
    CVyr3DObject lone;
    const Lumora3DSceneClock none = GetSceneClock(&lone);
    EXPECT_EQ(none.nOffset, 0);
    EXPECT_EQ(none.fScale, 1.0f);
    EXPECT_EQ(none.bAbsolute, 0);

    CClockRoot root;
    CMesh part;
    // The link is made in both directions, child list and parent pointer, and has to be undone the
    // same way. The part is destroyed before the root, which would otherwise be left with a
    // pointer to it.
    root.AddNode(&part);
    part.SetParent(&root);
    const Lumora3DSceneClock clock = GetSceneClock(&part);
    EXPECT_EQ(clock.nOffset, 10);
    EXPECT_EQ(clock.fScale, 2.0f);
    EXPECT_EQ(clock.bAbsolute, 1);
    EXPECT_EQ(root.GetTextureAtlas(), nullptr);
    root.RemoveNode(&part);
    part.SetParent(nullptr);
}

TEST(Mesh, SourceWithoutStoredDataIsKeptFromTheRecord)
{
    // A part saved without its frames (the no-data flag) keeps its
    // source, as every texture channel does, and holds no data.
    VYR3D_TEXTURE_HEADER header {};
    header.nDataKind = kTexKindFrames;
    header.nCount = 3;
    header.nWidth = 4;
    header.nHeight = 4;
    header.nBits = 32;
    header.nLoopCount = 2;
    SetTexNoData(header, 1);
    CMesh source;
    ASSERT_EQ(source.SetTexture(&header, nullptr, MemReleaseMode_Copy), 1);
    CMesh loaded;
    uint8_t frame[64] = {};
    // Giving the second part a frame pointer before the load lets the last check show that nothing
    // of it counts as data afterwards.
    ASSERT_EQ(loaded.SetTexture(&header, frame, MemReleaseMode_Borrow), 1);
    ASSERT_EQ(Load(loaded, Saved(source), 8), 1);
    EXPECT_EQ(loaded.GetTextureSource()->nCount, 3);
    EXPECT_EQ(loaded.GetTextureSource()->nLoopCount, 2);
    EXPECT_EQ(loaded.HasTextureData(), 0);
}
