// The model facade over Assimp: COLLADA and FBX read as their writers lay
// them out (the COLLADA text of the test, Assimp's own ASCII FBX writer),
// the axes and unit each file states, the one conversion to Y up in
// centimetres, the binary dump that serves as the model cache, the
// material properties by FBX name, animation, and hostile input.
#include "scene3d/Lumora3DCommon/import/ModelScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/import/ColladaExpansion.h"
#include "scene3d/Lumora3DCommon/import/ModelDeclared.h"
#include "scene3d/tests/Lm3dModelFixtures.h"

using namespace lm3dtest;

namespace {

// Corners of an axis-aligned box, indexed x, y, z. It is an aggregate, so the expected boxes in
// the tables can be written as two brace lists, lowest corner first.
struct CBox {
    float lo[3], hi[3];
};

CBox BoxOf(const CLm3dModelScene& scene)
{
    // Zeroed first, so a scene that gives no box yields a defined value to compare. The check
    // below is an EXPECT because gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    CBox b {};
    EXPECT_TRUE(scene.GetSceneBox(b.lo, b.hi));
    return b;
}

void ExpectBox(const CBox& b, const CBox& want)
{
    // Compares with a tolerance, since the corners are floats that may have been through a
    // rotation and a scale by 100. The axis number in the message tells a swapped axis from a
    // wrong unit.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.lo[k], want.lo[k], 1e-3) << "axis " << k;
        EXPECT_NEAR(b.hi[k], want.hi[k], 1e-3) << "axis " << k;
    }
}

// Passes the string's own length, so text holding zero bytes goes through uncut. The result is
// handed back unchecked because the tests use this for files that must load and for files that
// must not.
bool Import(CLm3dModelScene& scene, const std::string& text, int nFormat)
{
    return scene.ImportMemory(text.data(), text.size(), nFormat);
}

} // namespace

// Each row states a file's axes and unit and the box expected after conversion. Z up in metres
// shows both steps: (x, y, z) becomes (x, z, -y) and then grows by 100, so y 0..2 becomes z
// -200..0 and z 0..3 becomes y 0..300.
TEST(ModelScene, ConvertsOnceToYUpCentimetres)
{
    // The quad spans x 0..1, y 0..2, z 0..3 in file units.
    const CColladaQuad zUpMetres {.strUpAxis = "Z_UP", .strMeter = "1"};
    const CColladaQuad yUpMetres {.strUpAxis = "Y_UP", .strMeter = "1"};
    const CColladaQuad yUpCm {.strUpAxis = "Y_UP", .strMeter = "0.01"};
    // nUpAxis and dUnit are what the file states and are checked before the conversion; bConverts
    // and box are its result. The unit is in centimetres, so a COLLADA meter of 1 reads as 100 and
    // one of 0.01 as 1.
    const struct {
        const char* what;
        std::string text;
        int nFormat;
        bool bConverts;
        int nUpAxis;
        double dUnit;
        CBox box;
    } cases[] = {
        {"COLLADA Z up, metres", ColladaText(zUpMetres), CLm3dModelScene::kFormatCollada, true, 2, 100, {{0, 0, -200}, {100, 300, 0}}},
        {"COLLADA Y up, metres", ColladaText(yUpMetres), CLm3dModelScene::kFormatCollada, true, 1, 100, {{0, 0, 0}, {100, 200, 300}}},
        {"COLLADA Y up, centimetres", ColladaText(yUpCm), CLm3dModelScene::kFormatCollada, false, 1, 1, {{0, 0, 0}, {1, 2, 3}}},
        {"FBX Z up, front -Y, metres", FbxText(yUpCm, 2, 1, -1, 100), CLm3dModelScene::kFormatFbx, true, 2, 100, {{0, 0, -200}, {100, 300, 0}}},
        {"FBX Y up in centimetres", FbxText(yUpCm), CLm3dModelScene::kFormatFbx, false, 1, 1, {{0, 0, 0}, {1, 2, 3}}},
        // Up and front both Z: the axes are left alone, the unit still applies.
        {"FBX naming one axis twice", FbxText(yUpCm, 2, 2, 1, 100), CLm3dModelScene::kFormatFbx, true, 2, 100, {{0, 0, 0}, {100, 200, 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops on a fixture that produced no text, which would otherwise look like a failed
        // import. A failed ASSERT leaves the whole test, so the rows after it do not run.
        ASSERT_FALSE(c.text.empty());
        CLm3dModelScene scene;
        ASSERT_TRUE(Import(scene, c.text, c.nFormat));
        const LM3D_MODEL_AXES axes = scene.GetAxes();
        EXPECT_EQ(axes.nUpAxis, c.nUpAxis);
        EXPECT_NEAR(axes.dUnitScaleFactor, c.dUnit, 1e-4);
        // The return value says whether the conversion had work to do: false for the rows already
        // Y up in centimetres, whose box must come out in file units.
        EXPECT_EQ(scene.ConvertToYUpCentimetres(), c.bConverts);
        ExpectBox(BoxOf(scene), c.box);
        // Once only.
        EXPECT_FALSE(scene.ConvertToYUpCentimetres());
        ExpectBox(BoxOf(scene), c.box);
        // Triangulated: the quad is two triangles.
        std::vector<int> counts, indices;
        // Two counts of three also show that the conversion leaves the faces as triangles.
        ASSERT_TRUE(scene.GetMeshFaces(0, counts, indices));
        EXPECT_EQ(counts, (std::vector<int> {3, 3}));
    }
}

// Follows the path of a cached model: import, convert, export to memory, import the dump. What is
// written is the converted scene, so the dump has to read back as already Y up in centimetres.
TEST(ModelScene, BinaryDumpIsTheCacheFormAndReadsBackUnconverted)
{
    CLm3dModelScene scene;
    ASSERT_TRUE(Import(scene, ColladaText({.strUpAxis = "Z_UP", .strMeter = "1", .bAnimated = true}), CLm3dModelScene::kFormatCollada));
    ASSERT_TRUE(scene.ConvertToYUpCentimetres());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene.ExportBinary(bytes));
    EXPECT_EQ(CLm3dModelScene::CacheFormatOf(bytes.data(), bytes.size()), CLm3dModelScene::kFormatAssbin);
    // sizeof counts the literal's closing zero, which belongs to the signature of a binary FBX
    // file.
    const char fbx[] = "Kaydara FBX Binary  ";
    EXPECT_EQ(CLm3dModelScene::CacheFormatOf(fbx, sizeof fbx), CLm3dModelScene::kFormatFbx);
    // Five bytes of a dump are too few to recognise it by, and the answer falls back to FBX.
    EXPECT_EQ(CLm3dModelScene::CacheFormatOf(bytes.data(), 5), CLm3dModelScene::kFormatFbx);

    CLm3dModelScene cache;
    ASSERT_TRUE(cache.ImportMemory(bytes.data(), bytes.size(), CLm3dModelScene::kFormatAssbin));
    // A true here would mean the cached scene was turned and scaled a second time: 100 cm would
    // become 10000.
    EXPECT_FALSE(cache.ConvertToYUpCentimetres());
    ExpectBox(BoxOf(cache), BoxOf(scene));
    // The animation survives the cache: 10 units (1000 cm) along x in 2 s.
    ASSERT_EQ(cache.GetAnimationCount(), 1);
    // Node numbers belong to the scene they came from, so the node is looked up by name in the
    // reloaded scene. The -1 start lets the assertion below catch a name lost in the dump.
    int nNode = -1;
    for (int n = 0; n < cache.GetNodeCount(); ++n)
        if (cache.GetNodeName(n) == "n") nNode = n;
    ASSERT_GE(nNode, 0);
    // Starts from values the expected span does not contain, so outputs left unwritten would fail
    // the comparisons.
    double start = -1, stop = -1;
    ASSERT_TRUE(cache.GetNodeAnimationSpan(nNode, &start, &stop));
    EXPECT_NEAR(start, 0.0, 1e-6);
    EXPECT_NEAR(stop, 2.0, 1e-6);
    float m0[16], m1[16];
    ASSERT_TRUE(cache.GetNodeMatrixAt(nNode, 0.0, true, m0));
    ASSERT_TRUE(cache.GetNodeMatrixAt(nNode, 1.0, true, m1));
    // Halfway through the 2 s the node has gone 5 of its 10 units, and 5 metres are 500 cm. The
    // matrices are global ones, so the unit is included, and element 12 is the x translation.
    EXPECT_NEAR(m1[12] - m0[12], 500.f, 1e-2);
    // Node 0 is the root, which has no animation of its own, so it has no span to report.
    EXPECT_FALSE(cache.GetNodeAnimationSpan(0, &start, &stop));
}

// The same FBX property names must answer for both formats, although a COLLADA import stores its
// values under Assimp's standard keys. The rows therefore share one set of expected values.
TEST(ModelScene, MaterialPropertiesByFbxName)
{
    const CColladaQuad quad;
    const struct {
        const char* what;
        std::string text;
        int nFormat;
    } cases[] = {
        {"COLLADA, standard keys", ColladaText(quad), CLm3dModelScene::kFormatCollada},
        {"FBX", FbxText(quad), CLm3dModelScene::kFormatFbx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLm3dModelScene scene;
        ASSERT_TRUE(Import(scene, c.text, c.nFormat));
        ASSERT_EQ(scene.GetMaterialCount(), 1);
        ASSERT_EQ(scene.GetMeshMaterial(0), 0);
        double v[4] {};
        // The result is the number of components written: 3 for a colour, 1 for a factor, and 0
        // for an unknown name or a material index past the end. The last argument is the room in
        // v.
        ASSERT_EQ(scene.GetMaterialProperty(0, "DiffuseColor", v, 4), 3);
        EXPECT_NEAR(v[0], 0.8, 1e-6);
        EXPECT_NEAR(v[1], 0.4, 1e-6);
        EXPECT_NEAR(v[2], 0.2, 1e-6);
        ASSERT_EQ(scene.GetMaterialProperty(0, "DiffuseFactor", v, 4), 1);
        EXPECT_EQ(v[0], 1.0);
        ASSERT_EQ(scene.GetMaterialProperty(0, "ShininessExponent", v, 4), 1);
        EXPECT_NEAR(v[0], 10.0, 1e-6);
        // Only the presence of the factor is checked for both formats. Its value is checked after
        // the loop, for COLLADA alone.
        EXPECT_TRUE(scene.HasMaterialProperty(0, "TransparencyFactor"));
        EXPECT_EQ(scene.GetMaterialProperty(0, "NoSuchProperty", v, 4), 0);
        EXPECT_EQ(scene.GetMaterialProperty(1, "DiffuseColor", v, 4), 0);
        EXPECT_TRUE(scene.IsLambertMaterial(0));
    }
    CLm3dModelScene scene;
    ASSERT_TRUE(Import(scene, ColladaText(quad), CLm3dModelScene::kFormatCollada));
    double v = 0;
    ASSERT_EQ(scene.GetMaterialProperty(0, "TransparencyFactor", &v, 1), 1);
    EXPECT_NEAR(v, 0.5, 1e-6);
}

// Getters that return an index answer -1 for a bad argument, and those that fill an output answer
// false. A caller can walk a scene by these results without checking each range first.
TEST(ModelScene, OutOfRangeIndicesReadAsAbsent)
{
    CLm3dModelScene scene;
    ASSERT_TRUE(Import(scene, ColladaText({}), CLm3dModelScene::kFormatCollada));
    std::vector<float> xyz;
    std::vector<int> counts, indices;
    float m[16];
    LM3D_MODEL_TEXTURE_REF ref;
    EXPECT_EQ(scene.GetNodeChild(0, 5), -1);
    EXPECT_EQ(scene.GetNodeChild(-1, 0), -1);
    EXPECT_EQ(scene.GetNodeMesh(0, 3), -1);
    // The node count is the first index past the end, the value an off-by-one loop would pass.
    EXPECT_FALSE(scene.GetNodeRestMatrix(scene.GetNodeCount(), true, m));
    EXPECT_FALSE(scene.GetMeshPositions(1, xyz));
    EXPECT_FALSE(scene.GetMeshFaces(-1, counts, indices));
    // Assimp gives a mesh eight UV slots, so 7 is a real slot that is empty here, while 1000 lies
    // outside the slot array. Both have to read as absent.
    EXPECT_FALSE(scene.GetMeshUvs(0, 7, xyz));
    EXPECT_FALSE(scene.GetMeshUvs(0, 1000, xyz));
    EXPECT_FALSE(scene.GetMaterialTexture(0, CLm3dModelScene::kSlotDiffuse, 0, ref));
    EXPECT_FALSE(scene.GetMaterialTexture(0, 99, 0, ref));
    EXPECT_EQ(scene.GetMeshMaterial(9), -1);
}

// Goes from whole files that must fail to dumps with a single value changed. The patched dumps
// start from bytes that load as written, so a refusal can be put down to the changed value.
TEST(ModelScene, HostileInputLoadsNothing)
{
    // A face that names vertex 9 of a four-vertex mesh: refused whole, so
    // nothing reads outside the vertex array.
    const std::string beyond = ColladaText({.strIndices = "0 1 2 9"});
    const std::string garbage = "<?xml version=\"1.0\"?><COLLADA><library_geometries><geometry>";
    const std::string fbxGarbage = "Kaydara FBX Binary  \x00\x1a\x00\xe8\x1c\x00\x00\xff\xff\xff\xff";
    // The text member is a reference, so the rows must name strings that outlive the table, as the
    // three locals above do.
    const struct {
        const char* what;
        const std::string& text;
        int nFormat;
    } cases[] = {
        {"face index beyond the vertices", beyond, CLm3dModelScene::kFormatCollada},
        {"cut COLLADA", garbage, CLm3dModelScene::kFormatCollada},
        {"binary FBX header alone", fbxGarbage, CLm3dModelScene::kFormatFbx},
        {"text as a binary dump", garbage, CLm3dModelScene::kFormatAssbin},
        {"no format", beyond, CLm3dModelScene::kFormatNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLm3dModelScene scene;
        EXPECT_FALSE(Import(scene, c.text, c.nFormat));
        // A failed import has to leave an empty scene, not one partly filled, since callers may go
        // on to read its counts.
        EXPECT_FALSE(scene.IsLoaded());
        EXPECT_EQ(scene.GetNodeCount(), 0);
        EXPECT_EQ(scene.GetMeshCount(), 0);
    }
    // A dump whose header says compressed or shortened is refused, the
    // same dump read as it was written.
    CLm3dModelScene source;
    ASSERT_TRUE(Import(source, ColladaText({}), CLm3dModelScene::kFormatCollada));
    std::vector<uint8_t> dump;
    ASSERT_TRUE(source.ExportBinary(dump));
    // Offsets 60 and 62 are the two 16-bit flags, shortened and compressed, in the 512-byte header
    // of Assimp's dump. Setting the low byte to 1 raises the flag. An offset of 0 means that
    // nothing is patched.
    const struct {
        const char* what;
        size_t at;
        bool bLoads;
    } flags[] = {{"plain", 0, true}, {"shortened", 60, false}, {"compressed", 62, false}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.what);
        std::vector<uint8_t> bytes = dump;
        if (f.at) bytes[f.at] = 1;
        CLm3dModelScene cache;
        EXPECT_EQ(cache.ImportMemory(bytes.data(), bytes.size(), CLm3dModelScene::kFormatAssbin), f.bLoads);
    }
    // Counts the dump's bytes cannot hold are refused before Assimp makes
    // their arrays: the scene chunk's size, its mesh count, the root
    // node's children and meshes.
    uint32_t cbRootName = 0;
    // After the 512-byte header come the scene chunk's id and size and seven 4-byte fields, 36
    // bytes in all, and then the root node's chunk. Its 8 bytes of id and size are followed by the
    // length of its name.
    std::memcpy(&cbRootName, dump.data() + 512 + 36 + 8, 4);
    // Past the name's length and characters lies the 4x4 float matrix, 64 bytes. The counts of
    // children, meshes and metadata follow, 4 bytes each, which is why the rows below use +0, +4
    // and +8.
    const size_t nRootCounts = 512 + 36 + 8 + 4 + cbRootName + 64;
    const uint8_t propertyChunk[] = {0x3e, 0x12, 0, 0};
    // Finds the first material property chunk by its id, low byte first. Its key's length sits 8
    // bytes on, after id and size. With no match the search yields dump.size(), which the
    // assertion below catches before the offset is used.
    const size_t nFirstProperty = size_t(
        std::search(dump.begin(), dump.end(), std::begin(propertyChunk), std::end(propertyChunk)) - dump.begin());
    ASSERT_LT(nFirstProperty, dump.size());
    // Each row overwrites one 32-bit field. The size 516 and the mesh count 524 are 4 and 12 bytes
    // into the scene chunk at 512. A name of 1024 is the first length too long for an aiString,
    // whose 1024 bytes include the closing zero.
    const struct {
        const char* what;
        size_t at;
        uint32_t nValue;
    } counts[] = {
        {"scene chunk past the file", 516, 0x7fffffff},
        {"meshes past the scene chunk", 524, 0x10000000},
        {"root's children past its chunk", nRootCounts, 0x01000000},
        {"root's meshes past its chunk", nRootCounts + 4, 0x01000000},
        {"root's metadata past its chunk", nRootCounts + 8, 0x01000000},
        {"root's name past what a string holds", 512 + 36 + 8, 1024},
        {"a property's key past its chunk", nFirstProperty + 8, 0x6500},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = dump;
        std::memcpy(bytes.data() + c.at, &c.nValue, 4);
        CLm3dModelScene cache;
        EXPECT_FALSE(cache.ImportMemory(bytes.data(), bytes.size(), CLm3dModelScene::kFormatAssbin));
        // The message shows that the count check made the refusal. A later failure inside Assimp
        // would also return false, but only after the arrays had been made.
        EXPECT_NE(cache.GetLastError().find("counts pass its bytes"), std::string::npos) << cache.GetLastError();
    }
    // An animation's channels and a channel's keys likewise: Assimp makes
    // and fills the key arrays before it reads a key.
    CLm3dModelScene animated;
    ASSERT_TRUE(Import(animated, ColladaText({.bAnimated = true}), CLm3dModelScene::kFormatCollada));
    std::vector<uint8_t> moving;
    ASSERT_TRUE(animated.ExportBinary(moving));
    // Searches for a chunk id from a given offset and returns moving.size() when there is none.
    // Starting at 512 keeps the header's text out of the search.
    const auto find = [&](uint8_t id, size_t from) {
        const uint8_t chunk[] = {id, 0x12, 0, 0};
        return size_t(std::search(moving.begin() + from, moving.end(), std::begin(chunk), std::end(chunk)) -
                      moving.begin());
    };
    // The channel is sought from the animation onwards, as it is nested inside it. A missing
    // animation makes the second search start at the end and fail too, so one assertion covers
    // both.
    const size_t nAnimation = find(0x3b, 512), nChannel = find(0x38, nAnimation);
    ASSERT_LT(nChannel, moving.size());
    uint32_t cbAnimationName = 0, cbChannelName = 0;
    std::memcpy(&cbAnimationName, moving.data() + nAnimation + 8, 4);
    std::memcpy(&cbChannelName, moving.data() + nChannel + 8, 4);
    // 12 is the chunk's id and size plus the name's length field. After the name come the counts
    // of position, rotation and scaling keys. In the animation's row, the further 16 bytes are two
    // doubles, duration and ticks per second, ahead of the channel count.
    const size_t nKeys = nChannel + 12 + cbChannelName;
    const struct {
        const char* what;
        size_t at;
        uint32_t nValue;
    } keys[] = {
        {"the dump as written", 0, 0},
        {"an animation's channels past its chunk", nAnimation + 12 + cbAnimationName + 16, 0x01000000},
        {"a channel's position keys past its chunk", nKeys, 0x40000000},
        {"a channel's rotation keys past its chunk", nKeys + 4, 0x40000000},
        {"a channel's scaling keys past its chunk", nKeys + 8, 0x40000000},
    };
    // The row with offset 0 loads the animated dump untouched. Without it, the refusals in the
    // other rows could come from a dump that does not load at all.
    for (const auto& c : keys) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = moving;
        if (c.at) std::memcpy(bytes.data() + c.at, &c.nValue, 4);
        CLm3dModelScene cache;
        EXPECT_EQ(cache.ImportMemory(bytes.data(), bytes.size(), CLm3dModelScene::kFormatAssbin), c.at == 0)
            << cache.GetLastError();
        if (c.at) {
            EXPECT_NE(cache.GetLastError().find("counts pass its bytes"), std::string::npos) << cache.GetLastError();
        }
    }
    // The size bound is checked before a byte is read: the buffer behind
    // this size is never touched.
    CLm3dModelScene scene;
    EXPECT_FALSE(scene.ImportMemory(beyond.data(), CLm3dModelScene::kMaxModelBytes + 1, CLm3dModelScene::kFormatCollada));
}

TEST(ModelScene, CamerasAndLightsBelongToTheirNodes)
{
    CLm3dModelScene scene;
    ASSERT_TRUE(Import(scene, ColladaText({.bCameraAndLight = true}), CLm3dModelScene::kFormatCollada));
    // Finds the three nodes by what hangs on them, not by number. The names and the order under
    // the root are then checked against these finds.
    int nCameraNode = -1, nLightNode = -1, nMeshNode = -1;
    for (int n = 0; n < scene.GetNodeCount(); ++n) {
        if (scene.GetNodeCamera(n) >= 0) nCameraNode = n;
        if (scene.GetNodeLight(n) >= 0) nLightNode = n;
        if (scene.GetNodeMeshCount(n) > 0) nMeshNode = n;
    }
    ASSERT_GE(nCameraNode, 0);
    ASSERT_GE(nLightNode, 0);
    EXPECT_EQ(scene.GetNodeName(nCameraNode), "cam");
    EXPECT_EQ(scene.GetNodeName(nLightNode), "lamp");
    EXPECT_EQ(scene.GetNodeCamera(nMeshNode), -1);
    EXPECT_EQ(scene.GetNodeLight(nMeshNode), -1);
    // Children of the root, in the file's order.
    EXPECT_EQ(scene.GetNodeParent(nCameraNode), 0);
    ASSERT_EQ(scene.GetNodeChildCount(0), 3);
    EXPECT_EQ(scene.GetNodeChild(0, 0), nCameraNode);
    EXPECT_EQ(scene.GetNodeChild(0, 2), nMeshNode);

    LM3D_MODEL_CAMERA camera;
    ASSERT_TRUE(scene.GetCamera(scene.GetNodeCamera(nCameraNode), camera));
    EXPECT_EQ(camera.fNear, 2.f);
    EXPECT_EQ(camera.fFar, 500.f);
    EXPECT_EQ(camera.fOrthographicWidth, 0.f);
    float m[16];
    ASSERT_TRUE(scene.GetNodeRestMatrix(nCameraNode, false, m));
    EXPECT_EQ(m[14], 10.f);             // translation in GL elements 12 to 14
    // Globally through the root, which holds the file's unit (centimetres
    // as metres) until the conversion.
    ASSERT_TRUE(scene.GetNodeRestMatrix(nCameraNode, true, m));
    // The node's own 10 units times the root's 0.01 metres per centimetre give 0.1.
    EXPECT_NEAR(m[14], 0.1f, 1e-6);

    LM3D_MODEL_LIGHT light;
    ASSERT_TRUE(scene.GetLight(scene.GetNodeLight(nLightNode), light));
    EXPECT_EQ(light.nLightType, 2);
    EXPECT_NEAR(light.colour[1], 0.5f, 1e-6);
    EXPECT_GT(light.fOuterAngle, 1.f);  // degrees, not radians
    EXPECT_LE(light.fOuterAngle, 180.f);
    // Index 1 is past the file's single light, and -1 is what GetNodeCamera gives for a node
    // without a camera. Both must be refused.
    EXPECT_FALSE(scene.GetLight(1, light));
    EXPECT_FALSE(scene.GetCamera(-1, camera));
}

namespace {

// Filled by CaptureImportLine while it is the import log, and cleared by the test before each
// import. The line is copied, so the logger's pointer need not outlive the call.
std::vector<std::u16string> s_importLines;
void CaptureImportLine(const char16_t* pszLine) { s_importLines.emplace_back(pszLine); }
void DebugLogImportLine(const char16_t* pszLine) { Lm3dDbgLog().PutLine(pszLine); }

// The quad's node instancing a chain of library nodes, each of which
// instances the next twice: 2^nDepth leaves from a file of a few KB.
std::string DoublingCollada(int nDepth, bool bLoop = false)
{
    std::string strNodes = "<library_nodes>";
    for (int i = 0; i < nDepth; ++i) {
        const std::string strNext = i + 1 < nDepth ? "L" + std::to_string(i + 1) : (bLoop ? "L0" : "");
        strNodes += "<node id=\"L" + std::to_string(i) + "\" name=\"L" + std::to_string(i) + "\">";
        if (!strNext.empty())
            strNodes += "<instance_node url=\"#" + strNext + "\"/><instance_node url=\"#" + strNext + "\"/>";
        strNodes += "</node>\n";
    }
    strNodes += "</library_nodes>\n";
    std::string s = ColladaText({});
    ReplaceAll(s, "<library_visual_scenes>", strNodes + "<library_visual_scenes>");
    // Hooks the chain to the scene. The match needs the quad's node to close right after its
    // geometry instance; without it L0 would be declared but not instanced, and nothing would
    // expand.
    ReplaceAll(s, "</instance_geometry></node>", "</instance_geometry><instance_node url=\"#L0\"/></node>");
    return s;
}

} // namespace

// The nodes an instance expansion would make are counted from the text:
// a chain of doubling instances, or one that leads back to itself, is
// refused with its line before the importer builds a node; a few levels
// import as before.
TEST(ModelScene, InstanceExpansionIsCountedBeforeTheImporterBuildsIt)
{
    // Nodes, geometry instances and controller instances count one each, and a node instance costs
    // all that its target holds. In "instanced twice" that is 1 for a, 1 for the second node and 2
    // for the copies. An unknown target adds nothing, and for the loop 65537 means too many, not a
    // number of nodes.
    const struct { const char* what; std::string text; uint64_t nCount; } counts[] = {
        {"nested nodes", "<node id='a'><node/><node></node></node>", 3},
        {"geometries count", "<node><instance_geometry url='#g'/><instance_controller url='#c'/></node>", 3},
        {"instanced twice", "<node id='a'/><node><instance_node url='#a'/><instance_node url=\"#a\"/></node>", 4},
        {"a comment hides its tags", "<!-- <node> --><node/>", 1},
        {"namespace prefix", "<c:node id='a'></c:node>", 1},
        {"an instance of itself", "<node id='a'><instance_node url='#a'/></node>", 65537},
        {"unknown instance", "<node><instance_node url='#none'/></node>", 1},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lm3dColladaExpandedNodes(c.text.data(), c.text.size(), kLm3dMaxColladaNodes), c.nCount);
    }

    Lm3dSetModelImportLog(&CaptureImportLine);
    const struct { const char* what; std::string text; bool bImports; } files[] = {
        {"three doublings", DoublingCollada(3), true},
        {"thirty doublings", DoublingCollada(30), false},
        {"a chain back to its start", DoublingCollada(4, true), false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        s_importLines.clear();
        CLm3dModelScene scene;
        EXPECT_EQ(Import(scene, f.text, CLm3dModelScene::kFormatCollada), f.bImports);
        EXPECT_LT(f.text.size(), 5000u);
        // back() is undefined on an empty vector, so the emptiness test must come first. The next
        // check works both ways: a refusal has to be logged, and an import that succeeds must not
        // log one.
        const bool bSaid = !s_importLines.empty() && s_importLines.back().find(u"expands to more than") != std::u16string::npos;
        EXPECT_EQ(bSaid, !f.bImports);
        if (f.bImports) {
            EXPECT_EQ(scene.GetNodeCount(), 1 + 1 + 1 + 2 + 4);   // root, quad, L0, L1 twice, L2 four times
        }
    }
    // Takes the capture out again, or later tests would go on filling s_importLines. Only EXPECTs
    // stand between the two calls, so a failed check does not skip this.
    Lm3dSetModelImportLog(&DebugLogImportLine);
}

// The import's memory follows what the model declares: a comment, a
// string or a raw block costs only its bytes, a packed array its size
// unpacked, and a model declaring more than a model may is refused.
TEST(ModelScene, TheImportsMemoryFollowsWhatTheModelDeclares)
{
    const uint64_t MB = uint64_t(1) << 20;
    const std::string dae = ColladaText({});
    const std::string fbxText = FbxText({});
    ASSERT_FALSE(fbxText.empty());
    const std::string comment(30 * MB, 'c');
    std::string daeCommented = dae;
    // The padding goes behind the XML declaration, which has to stay at the very start of the
    // file. The CDATA block below goes before the last closing tag, to stay inside the root
    // element.
    daeCommented.insert(daeCommented.find("<COLLADA"), "<!--" + comment + "-->");
    const std::string fbxCommented = ";" + comment + "\n" + fbxText;
    std::string values;
    for (uint64_t i = 0; i < 15 * MB; ++i) values += "1 ";
    std::string daeSpaced = dae, daeCdata = dae, fbxSpaced = fbxText;
    daeSpaced.insert(daeSpaced.find("?>") + 2, std::string(30 * MB, ' '));
    daeCdata.insert(daeCdata.rfind("</COLLADA>"), "<extra><![CDATA[" + comment + "]]></extra>");
    fbxSpaced.insert(0, std::string(30 * MB, '\n'));
    CLm3dModelScene quad;
    ASSERT_TRUE(quad.ImportMemory(dae.data(), dae.size(), CLm3dModelScene::kFormatCollada));
    // The binary FBX sample is written through a temporary file. The process id in its name keeps
    // test processes running side by side from overwriting each other's file.
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() / ("lm3d-fbxb-" + std::to_string(::getpid()) + ".fbx");
    ASSERT_TRUE(Lm3dExportModelForTest(quad, "fbx", tmp.string()));
    const std::string fbxBinary = ReadText(tmp);
    std::filesystem::remove(tmp);

    const int kDae = CLm3dModelScene::kFormatCollada, kFbx = CLm3dModelScene::kFormatFbx;
    const uint64_t nFbxText = Lm3dModelDeclaredBytes(fbxText.data(), fbxText.size(), kFbx);
    const uint64_t nDae = Lm3dModelDeclaredBytes(dae.data(), dae.size(), kDae);
    // Equal bounds demand an exact count. 15 is the length of <extra></extra>, 7 that of <p></p>
    // and 27 that of the float_array tags. Long texts and attributes stop counting at 1024 bytes
    // and one number at 32; 1026 is 1024 and two quotes. The 13 leaves out the space before id. A
    // million packed doubles are 8,000,000 bytes, with up to 200 for the rest. The raw block's
    // length, low byte first, is 0x01e00000, or 30 MB.
    const struct { const char* what; std::string bytes; int nFormat; uint64_t nLeast, nMost; } cases[] = {
        // Its markup and its values, without the spaces between them.
        {"COLLADA", dae, kDae, dae.size() / 2, dae.size() - 1},
        {"COLLADA behind a comment", daeCommented, kDae, nDae, nDae},
        {"COLLADA behind spaces", daeSpaced, kDae, nDae, nDae},
        {"COLLADA with a CDATA block", daeCdata, kDae, nDae + 15, nDae + 15},
        {"COLLADA with a long text", std::string(dae).insert(dae.rfind("</COLLADA>"), "<extra>" + comment + "</extra>"),
         kDae, nDae + 15 + 1024, nDae + 15 + 1024},
        // An array's values count, each as long as a number at most.
        {"COLLADA with many values", std::string(dae).insert(dae.rfind("</COLLADA>"), "<extra><p> " + values +
                                                                                         "</p></extra>"),
         kDae, nDae + 15 + 7 + 15 * MB, nDae + 15 + 7 + 15 * MB},
        {"COLLADA with one long value", std::string(dae).insert(dae.rfind("</COLLADA>"), "<extra><float_array> " + comment +
                                                                                            "</float_array></extra>"),
         kDae, nDae + 15 + 27 + 32, nDae + 15 + 27 + 32},
        {"COLLADA with a long attribute", std::string(dae).insert(dae.rfind("</COLLADA>"), "<extra id=\"" + comment + "\"/>"),
         kDae, nDae + 13 + 1024, nDae + 13 + 1024},
        // The exporter's file has comment lines of its own.
        {"FBX text", fbxText, kFbx, fbxText.size() / 2, fbxText.size() - 1},
        {"FBX text behind a comment line", fbxCommented, kFbx, nFbxText, nFbxText},
        {"FBX text behind empty lines", fbxSpaced, kFbx, nFbxText, nFbxText},
        {"FBX text with a long string", fbxText + "Pad: \"" + comment + "\"\n", kFbx, nFbxText + 4 + 1026,
         nFbxText + 4 + 1026},
        // The exporter's own file, walked: its names and strings left out.
        {"binary FBX", fbxBinary, kFbx, 64, fbxBinary.size() - 64},
        {"a packed array", FbxBinaryText(FbxArrayProperty('d', 1000000, 16), 1), kFbx, 8000000, 8000200},
        {"a raw block", FbxBinaryText('R' + std::string("\0\0\xe0\x01", 4) + std::string(30 * MB, 'r'), 1), kFbx, 1, 200},
        {"records past their ends count whole", FbxBinaryText(FbxArrayProperty('d', 1000000, 16), 2), kFbx,
         FbxBinaryText(FbxArrayProperty('d', 1000000, 16), 2).size(), FbxBinaryText(FbxArrayProperty('d', 1000000, 16), 2).size()},
        {"a model dump counts whole", "ASSIMP.binary-dump.xxxx", CLm3dModelScene::kFormatAssbin, 23, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t n = Lm3dModelDeclaredBytes(c.bytes.data(), c.bytes.size(), c.nFormat);
        EXPECT_GE(n, c.nLeast);
        EXPECT_LE(n, c.nMost);
        // The allowance is 192 MB, twice the file's size and 64 times the declared bytes, capped
        // at 4 GB. For 30 MB of padding that is 192 + 60 = 252 MB before the declared part, so the
        // 256 MB bound below holds while the model declares less than about 64 KB.
        EXPECT_EQ(Lm3dModelImportMemory(c.bytes.data(), c.bytes.size(), c.nFormat),
                  std::min<uint64_t>(192 * MB + 2 * c.bytes.size() + 64 * n, uint64_t(4) << 30));
    }
    // A few kilobytes of model padded with 30 MB: a few hundred megabytes,
    // not the gigabytes its file's size would give.
    for (const std::string* pPadded : {&daeCommented, &daeSpaced, &daeCdata})
        EXPECT_LT(Lm3dModelImportMemory(pPadded->data(), pPadded->size(), kDae), 256 * MB);
    // Over the bound, unread: 40 million packed doubles are 320 MB.
    const std::string huge = FbxBinaryText(FbxArrayProperty('d', 40000000, 16), 1);
    // Zero is the answer for a model that declares too much, so a caller must take it as a refusal
    // and not as a small allowance.
    EXPECT_EQ(Lm3dModelImportMemory(huge.data(), huge.size(), kFbx), 0u);
    // A hundred doubles short of the bound leaves 800 bytes for the names and records around the
    // array, so the total stays just inside and has to be accepted.
    const std::string most = FbxBinaryText(FbxArrayProperty('d', uint32_t(kLm3dMaxModelDeclaredBytes / 8) - 100, 16), 1);
    EXPECT_GT(Lm3dModelImportMemory(most.data(), most.size(), kFbx), 0u);
}
