// Scene files and memory images written by the scene object and read back:
// as bytes (the header and record layout), through the scene object again,
// and cut, patched or laid out by hand.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/CollectObject.h"
#include "scene3d/tests/Lm3dRecordBytes.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

const char16_t* const kRect = u"Object_Plain_Mesh_Figure_Rect";

std::u16string Wide(const std::filesystem::path& path) { return kw::Utf8ToUtf16(path.string()); }

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

template <class T> T At(const std::string& bytes, size_t nOffset)
{
    T value {};
    if (nOffset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + nOffset, sizeof(T));
    return value;
}

template <class T> void Put(std::string& bytes, size_t nOffset, T value) { std::memcpy(&bytes[nOffset], &value, sizeof(T)); }

std::u16string UnitsAt(const std::string& bytes, size_t nOffset, size_t nUnits)
{
    std::u16string s;
    for (size_t i = 0; i < nUnits; ++i) {
        const char16_t c = At<char16_t>(bytes, nOffset + 2 * i);
        if (!c) break;
        s += c;
    }
    return s;
}

// One record of a file as its fields stand at offset nStart.
struct RecordView {
    size_t nStart = 0;
    std::u16string type, name;
    uint64_t nLength = 0, nOwn = 0;
    int32_t nID = 0;
    uint32_t nStamp = 0;
    std::vector<int64_t> offsets;

    RecordView(const std::string& bytes, size_t n) : nStart(n)
    {
        type = UnitsAt(bytes, n, 64);
        nLength = At<uint64_t>(bytes, n + 128);
        nOwn = At<uint64_t>(bytes, n + 136);
        nID = At<int32_t>(bytes, n + 144);
        nStamp = At<uint32_t>(bytes, n + 148);
        name = UnitsAt(bytes, n + 152, 64);
        const int32_t nCount = At<int32_t>(bytes, n + 280);
        for (int32_t i = 0; i < nCount && i < 1000; ++i) offsets.push_back(At<int64_t>(bytes, n + 284 + 8 * i));
    }
    size_t OwnStart() const { return nStart + 284 + 8 * offsets.size(); }
    // The first child whose type begins with prefix, as a view.
    RecordView Child(const std::string& bytes, const std::u16string& prefix) const
    {
        for (int64_t o : offsets) {
            RecordView child(bytes, nStart + static_cast<size_t>(o));
            if (child.type.starts_with(prefix)) return child;
        }
        ADD_FAILURE() << "no child " << kw::Utf16ToUtf8(prefix);
        return *this;
    }
};

// What a memory image of the current scene holds.
std::string ImageOf(CLumora3DScene& scene)
{
    CMemFile* pFile = scene.SaveToMemFile();
    if (!pFile) return {};
    const UINT n = static_cast<UINT>(pFile->GetLength());
    std::string bytes(n, '\0');
    pFile->Read(bytes.data(), n);
    scene.DeleteMemFile(pFile);
    return bytes;
}

int LoadImage(CLumora3DScene& scene, const std::string& bytes)
{
    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    return scene.Load3DSceneFromMemFile(&file);
}

std::u16string TextOf(CLumora3DScene& scene)
{
    std::vector<char16_t> text(1 << 20);
    if (!scene.GetSceneText(text.data(), text.size())) return u"(none)";
    return text.data();
}

// Ids, types, names and stamps of the tree below the root, depth first.
// A motion names its channels itself when it is loaded, so only the
// names of objects count.
struct NodeFacts {
    int32_t nID;
    std::u16string type, name;
    uint32_t nStamp;
    bool operator==(const NodeFacts&) const = default;
};

void PrintTo(const NodeFacts& f, std::ostream* os)
{
    *os << f.nID << " " << kw::Utf16ToUtf8(f.type) << " \"" << kw::Utf16ToUtf8(f.name) << "\" " << f.nStamp;
}

void Collect(CEditorObject* p, std::vector<NodeFacts>& out)
{
    for (int i = 0; i < p->GetNodeNum(); ++i) {
        CEditorObject* pNode = p->GetNode(i);
        const bool bObject = pNode->IsTypeOf(u"Object") != 0;
        out.push_back({pNode->GetID(), pNode->GetTypeName(), bObject ? pNode->GetName() : u"", pNode->GetUpdateStamp()});
        Collect(pNode, out);
    }
}

std::vector<NodeFacts> FactsOf(CVyr3DScene* pRoot)
{
    std::vector<NodeFacts> out;
    Collect(pRoot, out);
    return out;
}

// The first node where two trees part, for a readable failure.
::testing::AssertionResult SameTree(const std::vector<NodeFacts>& a, const std::vector<NodeFacts>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] == b[i]) continue;
        std::ostringstream os;
        PrintTo(a[i], &os);
        os << " against ";
        PrintTo(b[i], &os);
        return ::testing::AssertionFailure() << "node " << i << ": " << os.str();
    }
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " nodes against " << b.size();
    return ::testing::AssertionSuccess();
}

// A scene of layer 0 holding one rectangle "箱".
struct OneMesh {
    CLumora3DScene scene {1};
    int nLayer = 0, nMesh = 0;
    uint32_t nRootStamp = 0;
    OneMesh()
    {
        nRootStamp = CEditorObject::GetUpdateCounter();
        scene.MakeNewScene();
        nLayer = scene.GetLayer(0);
        nMesh = scene.AddObject(nLayer, kRect, u"箱");
    }
};

// A version-3 scene file: the root, its layer 0 and below the layer a
// chain of nGroups groups; every record's child table names the next
// record nFan times.
std::string ChainFile(int nGroups, int nFan)
{
    CBytes object;
    object.I32(0).I32(0);
    CBytes rootOwn = object;
    rootOwn.I32(1).I32(901).I32(0).I32(0);
    CBytes layerOwn = object;
    layerOwn.I32(0).F32(0.0f).F32(0.0f).F32(50.0f);
    const auto offsets = [nFan](bool bLast, const CBytes& own) {
        const int n = bLast ? 0 : nFan;
        return std::vector<int64_t>(static_cast<size_t>(n), int64_t(284 + 8 * n + own.Size()));
    };
    CBytes file;
    file.Raw(kw::Utf16UnitsToLeBytes(u"-LUMORA3DFILE-").data(), 28).Zeros(4).I32(3).I32(1);
    file.Append(Record(u"Object_Plain_Scene", 900, 1, u"シーン", {int64_t(284 + 8 + rootOwn.Size())}, rootOwn));
    file.Append(Record(u"Object_Plain_Group_Layer", 901, 1, u"レイヤー", offsets(nGroups == 0, layerOwn), layerOwn));
    for (int i = 0; i < nGroups; ++i)
        file.Append(Record(u"Object_Plain_Group", 902 + i, 1, u"g", offsets(i == nGroups - 1, object), object));
    return file.Str();
}

class Lumora3DSceneFile : public ::testing::Test {
protected:
    CTempFolder m_folder {"scenefile"};
    std::filesystem::path File(const char* pszName) const { return m_folder.Path() / pszName; }
};

} // namespace

TEST_F(Lumora3DSceneFile, OneMeshIsWrittenFieldByField)
{
    OneMesh s;
    const uint32_t nCounter = CEditorObject::GetUpdateCounter();
    const auto path = File("one.l3d");
    ASSERT_EQ(s.scene.Save3DScene(Wide(path).c_str()), 1);
    const std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 40u + 284u);

    // Header: the magic zero-filled to 32 bytes, version 8, the counter.
    EXPECT_EQ(bytes.substr(0, 32), kw::Utf16UnitsToLeBytes(u"-LUMORA3DFILE-") + std::string(4, '\0'));
    EXPECT_EQ(At<int32_t>(bytes, 32), 8);
    EXPECT_EQ(At<uint32_t>(bytes, 36), nCounter);

    const RecordView root(bytes, 40);
    EXPECT_EQ(root.type, u"Object_Plain_Scene");
    EXPECT_EQ(root.nID, s.scene.GetScene());
    EXPECT_EQ(root.nStamp, s.nRootStamp);
    EXPECT_EQ(root.name, u"シーン");
    // Lengths are patched through their low 4 bytes; the high ones stay 0.
    EXPECT_EQ(At<uint32_t>(bytes, 40 + 132), 0u);
    EXPECT_EQ(At<uint32_t>(bytes, 40 + 140), 0u);
    EXPECT_EQ(root.nLength, 284 + 8 * root.offsets.size() + root.nOwn);
    ASSERT_EQ(root.offsets.size(), static_cast<size_t>(s.scene.GetRoot()->GetNodeNum()));
    ASSERT_GE(root.offsets.size(), 1u);
    // Own data: blocks, each beginning with its length, filling it exactly.
    uint64_t nWalked = 0;
    while (nWalked < root.nOwn) {
        const int32_t nBlock = At<int32_t>(bytes, root.OwnStart() + nWalked);
        ASSERT_GE(nBlock, 4);
        nWalked += static_cast<uint64_t>(nBlock);
    }
    EXPECT_EQ(nWalked, root.nOwn);
    // The first child follows the root's own data; each later one the
    // subtree before it, the last reaching the end of the file.
    EXPECT_EQ(static_cast<uint64_t>(root.offsets[0]), root.nLength);
    for (size_t i = 1; i < root.offsets.size(); ++i) EXPECT_LT(root.offsets[i - 1], root.offsets[i]);

    const RecordView layer = root.Child(bytes, u"Object_Plain_Group_Layer");
    EXPECT_EQ(layer.nID, s.nLayer);
    const RecordView mesh = layer.Child(bytes, u"Object_Plain_Mesh");
    EXPECT_EQ(mesh.type, kRect);
    EXPECT_EQ(mesh.nID, s.nMesh);
    EXPECT_EQ(mesh.name, u"箱");
    EXPECT_GT(mesh.nStart, layer.nStart + layer.nLength - 1);
    EXPECT_EQ(At<int32_t>(bytes, mesh.OwnStart()), 4) << "the node level writes an empty block";
    // A memory image holds the same bytes.
    EXPECT_EQ(ImageOf(s.scene), bytes);
}

TEST_F(Lumora3DSceneFile, RoundTripKeepsTheTreeAndTheCountersNeverGoBack)
{
    OneMesh s;
    for (int i = 0; i < 3; ++i) s.scene.UpdateObject(s.nMesh);
    // A mesh below the mesh: its record comes before the parts' records.
    ASSERT_NE(s.scene.AddObject(s.nMesh, kRect, u"子"), 0);
    const auto path = File("round.l3d");
    ASSERT_EQ(s.scene.Save3DScene(Wide(path).c_str()), 1);
    const uint32_t nStored = At<uint32_t>(ReadBytes(path), 36);
    const std::vector<NodeFacts> before = FactsOf(s.scene.GetRoot());
    const int nRoot = s.scene.GetScene();

    // Other live scenes move the counter on past the stored value: a load
    // must not take it back, or their next stamps repeat older ones.
    CLumora3DScene other(1);
    other.MakeNewScene();
    const int nOther = other.AddObject(other.GetLayer(0), kRect, u"other");
    for (int i = 0; i < 20; ++i) other.UpdateObject(nOther);
    const uint32_t nBeforeLoad = CEditorObject::GetUpdateCounter();
    ASSERT_GT(nBeforeLoad, nStored);
    const uint32_t nOtherStamp = static_cast<uint32_t>(other.GetUpdateStamp(nOther));

    CLumora3DScene loaded(1);
    ASSERT_EQ(loaded.Load3DScene(Wide(path).c_str()), 1);
    EXPECT_EQ(loaded.GetScene(), nRoot);
    EXPECT_TRUE(SameTree(FactsOf(loaded.GetRoot()), before));
    EXPECT_EQ(std::u16string(loaded.GetRoot()->GetName()), u"シーン");
    const uint32_t nAfter = CEditorObject::GetUpdateCounter();
    EXPECT_GE(nAfter, nBeforeLoad);
    EXPECT_GE(nAfter, nStored);
    for (const NodeFacts& f : before) EXPECT_GE(nAfter, f.nStamp);
    other.UpdateObject(nOther);
    EXPECT_GT(static_cast<uint32_t>(other.GetUpdateStamp(nOther)), nOtherStamp);

    // Objects made after the load get ids no loaded object has.
    std::set<int32_t> ids {nRoot};
    for (const NodeFacts& f : before) ids.insert(f.nID);
    const int nNew = loaded.AddObject(loaded.GetLayer(0), kRect, u"new");
    ASSERT_NE(nNew, 0);
    EXPECT_FALSE(ids.count(nNew));
    EXPECT_FALSE(ids.count(loaded.GetLayer(3)));
}

TEST_F(Lumora3DSceneFile, HeaderChecksTakeVersionsUpToEightAndTheMagicsFirstFifteenUnits)
{
    OneMesh s;
    const std::string good = ImageOf(s.scene);
    const uint32_t nStored = At<uint32_t>(good, 36);
    const struct {
        const char* pszCase;
        size_t nOffset;
        int32_t nValue;     // written as 4 bytes; -2 writes one unit 'X'
        bool bAccepted;
    } kCases[] = {
        {"as saved", 0, 0x2D, true},
        {"version 9", 32, 9, false},
        {"version -1", 32, -1, false},
        {"version 0", 32, 0, true},
        {"other text in unit 15", 30, -2, true},
        {"unit 14 no terminator", 28, -2, false},
        {"lower case", 2, 'l', false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        std::string bytes = good;
        if (c.nValue == -2) Put<char16_t>(bytes, c.nOffset, u'X');
        else if (c.nOffset == 2) Put<char16_t>(bytes, c.nOffset, static_cast<char16_t>(c.nValue));
        else if (c.nOffset) Put<int32_t>(bytes, c.nOffset, c.nValue);
        const auto path = File("header.l3d");
        WriteFileBytes(path, bytes);
        CLumora3DScene reader(1);
        reader.MakeNewScene();
        const int nBefore = reader.GetScene();
        EXPECT_EQ(reader.ReadSceneFileStamp(Wide(path).c_str()), c.bAccepted ? static_cast<int>(nStored) : 0);
        EXPECT_EQ(reader.GetScene(), nBefore) << "reading the stamp leaves the scene alone";
        // Version 0 files have no own-data length words: this image is not
        // one, so only the header's verdict is compared there.
        if (c.nOffset == 32 && c.nValue == 0) continue;
        EXPECT_EQ(reader.Load3DScene(Wide(path).c_str()), c.bAccepted ? 1 : 0);
        // The old scene is gone either way; a refused file leaves a new
        // empty one.
        EXPECT_NE(reader.GetScene(), nBefore);
        EXPECT_NE(reader.GetScene(), 0);
    }
    CLumora3DScene reader(1);
    EXPECT_EQ(reader.ReadSceneFileStamp(Wide(File("missing.l3d")).c_str()), 0);
    EXPECT_EQ(reader.Load3DScene(Wide(File("missing.l3d")).c_str()), 0);
    EXPECT_NE(reader.GetScene(), 0);
}

TEST_F(Lumora3DSceneFile, AWrongRootTypeOrACutFileFailsWithTheNewEmptySceneCurrent)
{
    OneMesh s;
    const std::string good = ImageOf(s.scene);
    const RecordView root(good, 40);
    const struct {
        const char* pszCase;
        size_t nKeep;
        bool bGroupRoot;
    } kCases[] = {
        {"root of a group type", good.size(), true},
        {"cut in the header", 20, false},
        {"cut in the root's type", 100, false},
        {"cut in the root's child table", 40 + 284 + 4, false},
        {"cut in the root's own data", root.OwnStart() + 10, false},
        {"cut in the last record", good.size() - 10, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        std::string bytes = good.substr(0, c.nKeep);
        if (c.bGroupRoot) {
            const std::string type = kw::Utf16UnitsToLeBytes(u"Object_Plain_Group");
            bytes.replace(40, 128, type + std::string(128 - type.size(), '\0'));
        }
        CLumora3DScene reader(1);
        reader.MakeNewScene();
        reader.AddObject(reader.GetLayer(0), kRect, u"old");
        EXPECT_EQ(LoadImage(reader, bytes), 0);
        // A new root holding what was read, the old scene gone.
        ASSERT_NE(reader.GetRoot(), nullptr);
        EXPECT_EQ(reader.GetRoot()->GetLayer(0, 0, 0), nullptr);
        EXPECT_EQ(reader.GetObjectByName(u"old", 0), 0);
    }
}

TEST_F(Lumora3DSceneFile, AVersionThreeFileWithoutLengthWordsLoads)
{
    // Own data of version 3: each class level's fields follow the last
    // level's directly. Object level: pose size 0, user data 0.
    CBytes object;
    object.I32(0).I32(0);
    CBytes rootOwn = object;
    rootOwn.I32(1).I32(901).I32(0).I32(0);      // layer ids {901}, stored layer, light size
    CBytes layerOwn = object;
    layerOwn.I32(2).F32(0.0f).F32(0.0f).F32(50.0f);   // group, centre, camera distance
    const CBytes group = Record(u"Object_Plain_Group", 902, 7, u"古い箱", {}, object);
    const CBytes layerHead = Record(u"Object_Plain_Group_Layer", 901, 6, u"レイヤー", {0}, layerOwn);
    const CBytes rootHead = Record(u"Object_Plain_Scene", 900, 5, u"シーン", {0}, rootOwn);
    // Offsets: the layer right after the root, the group after the layer.
    CBytes layer = Record(u"Object_Plain_Group_Layer", 901, 6, u"レイヤー", {int64_t(layerHead.Size())}, layerOwn);
    CBytes file;
    file.Raw(kw::Utf16UnitsToLeBytes(u"-LUMORA3DFILE-").data(), 28).Zeros(4).I32(3).I32(77);
    file.Append(Record(u"Object_Plain_Scene", 900, 5, u"シーン", {int64_t(rootHead.Size())}, rootOwn));
    file.Append(layer).Append(group);

    CLumora3DScene scene(1);
    ASSERT_EQ(LoadImage(scene, file.Str()), 1);
    EXPECT_EQ(scene.GetScene(), 900);
    CVyr3DLayer* pLayer = scene.GetRoot()->GetLayer(0, 0, 0);
    ASSERT_NE(pLayer, nullptr);
    EXPECT_EQ(pLayer->GetID(), 901);
    EXPECT_EQ(pLayer->GetGroupNo(), 2);
    ASSERT_EQ(scene.GetChildrenNum(901), 1);
    EXPECT_EQ(scene.GetChild(901, 0), 902);
    EXPECT_EQ(std::u16string(scene.FindObject(902)->GetName()), u"古い箱");
    EXPECT_GE(CEditorObject::GetNextIDCounter(), 903u);
}

TEST_F(Lumora3DSceneFile, ChildTablesNamingOneRecordManyTimesCannotMultiplyTheTree)
{
    // A sound file of the same records loads whole.
    CLumora3DScene scene(1);
    ASSERT_EQ(LoadImage(scene, ChainFile(3, 1)), 1);
    EXPECT_EQ(scene.GetObjectByName(u"g", 2), 904);

    // 16 entries per table, three levels: a 2 kB file that would make 4368
    // groups. The records read may not add up to more than the file.
    const std::string fan = ChainFile(3, 16);
    ASSERT_LT(fan.size(), 2500u);
    EXPECT_EQ(LoadImage(scene, fan), 0);
    EXPECT_LT(FactsOf(scene.GetRoot()).size(), 200u);
}

TEST_F(Lumora3DSceneFile, RecordsNestAtMostFiveHundredTwelveDeep)
{
    // Root and layer are two of the levels.
    const struct {
        int nGroups;
        int nResult;
    } kCases[] = {{510, 1}, {511, 0}, {3000, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nGroups);
        CLumora3DScene scene(1);
        EXPECT_EQ(LoadImage(scene, ChainFile(c.nGroups, 1)), c.nResult);
        if (c.nResult) { EXPECT_NE(scene.FindObject(902 + c.nGroups - 1), nullptr); }
    }
}

TEST_F(Lumora3DSceneFile, StampOfAFileSavedAfterUpdatesIsLarger)
{
    OneMesh s;
    const auto first = File("first.l3d"), second = File("second.l3d");
    ASSERT_EQ(s.scene.Save3DScene(Wide(first).c_str()), 1);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.scene.UpdateObject(s.nMesh), 1);
    ASSERT_EQ(s.scene.Save3DScene(Wide(second).c_str()), 1);
    EXPECT_GT(s.scene.ReadSceneFileStamp(Wide(second).c_str()), s.scene.ReadSceneFileStamp(Wide(first).c_str()));
    EXPECT_EQ(s.scene.GetSceneUpdateStamp(), static_cast<int>(s.scene.GetRoot()->GetUpdateStamp()));
    CLumora3DScene empty(1);
    EXPECT_EQ(empty.GetSceneUpdateStamp(), 0);
}

TEST_F(Lumora3DSceneFile, MemoryImagesLoadTwiceFromTheirStartAndReplaceWhatTheFileHeld)
{
    OneMesh s;
    const std::vector<NodeFacts> facts = FactsOf(s.scene.GetRoot());
    CMemFile* pImage = s.scene.SaveToMemFile();
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->GetPosition(), 0u);
    CLumora3DScene loaded(1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Wherever the caller left the file, the load reads from its start.
        pImage->Seek(i ? 17 : 0, CFile::begin);
        ASSERT_EQ(loaded.Load3DSceneFromMemFile(pImage), 1);
        EXPECT_TRUE(SameTree(FactsOf(loaded.GetRoot()), facts));
    }
    const std::u16string strText = TextOf(loaded);
    EXPECT_EQ(s.scene.DeleteMemFile(pImage), 1);
    EXPECT_EQ(s.scene.DeleteMemFile(nullptr), 1);

    // A memory file that held a larger image is left with this one only.
    CLumora3DScene big(1);
    big.MakeNewScene();
    for (int i = 0; i < 10; ++i) big.AddObject(big.GetLayer(i), kRect, u"x");
    CMemFile file(0x100000);
    ASSERT_EQ(big.Save3DSceneToMemFile(&file), 1);
    ASSERT_EQ(s.scene.Save3DSceneToMemFile(&file), 1);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.GetLength(), ImageOf(s.scene).size());
    ASSERT_EQ(loaded.Load3DSceneFromMemFile(&file), 1);
    EXPECT_EQ(TextOf(loaded), strText);

    // A caller's buffer too small for the image: the save answers 0.
    std::vector<BYTE> buffer(100);
    CMemFile tooSmall;
    tooSmall.Attach(buffer.data(), static_cast<UINT>(buffer.size()));
    EXPECT_EQ(s.scene.Save3DSceneToMemFile(&tooSmall), 0);
    tooSmall.Detach();

    // Without a scene nothing is written.
    CLumora3DScene empty(1);
    EXPECT_EQ(empty.SaveToMemFile(), nullptr);
    EXPECT_EQ(empty.Save3DSceneToMemFile(&file), 0);
    EXPECT_EQ(empty.Save3DScene(Wide(File("none.l3d")).c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(File("none.l3d")));
}

TEST_F(Lumora3DSceneFile, AttachMovesTheLayersObjectsOfLayersBothScenesHave)
{
    // The file: layer 5 with a, b, c (b with a child), layer 7 with d, and
    // a group outside the layers.
    CLumora3DScene source(1);
    source.MakeNewScene();
    const int nFileLayer5 = source.GetLayer(5);
    std::vector<int> fileIds;
    for (const char16_t* psz : {u"a", u"b", u"c"}) fileIds.push_back(source.AddObject(nFileLayer5, kRect, psz));
    const int nBelowB = source.AddObject(fileIds[1], kRect, u"b1");
    source.AddObject(source.GetLayer(7), kRect, u"d");
    source.AddObject(source.GetScene(), u"Object_Plain_Group", u"outside");
    const auto path = File("attach.l3d");
    ASSERT_EQ(source.Save3DScene(Wide(path).c_str()), 1);

    CLumora3DScene scene(1);
    scene.MakeNewScene();
    const int nLayer5 = scene.GetLayer(5);
    const int nOwn = scene.AddObject(nLayer5, kRect, u"x");
    const int nRootChildren = scene.GetRoot()->GetChildrenNum();
    ASSERT_EQ(scene.Attach3DScene(Wide(path).c_str()), 1);
    ASSERT_EQ(scene.GetChildrenNum(nLayer5), 4);
    EXPECT_EQ(scene.GetChild(nLayer5, 0), nOwn);
    std::set<int> seen {nOwn, nLayer5, nBelowB};
    for (int id : fileIds) seen.insert(id);
    const char16_t* const kNames[] = {u"a", u"b", u"c"};
    for (int i = 1; i < 4; ++i) {
        const int nId = scene.GetChild(nLayer5, i);
        EXPECT_EQ(std::u16string(scene.FindObject(nId)->GetName()), kNames[i - 1]);
        EXPECT_TRUE(seen.insert(nId).second) << "attached objects get new ids";
    }
    // The object below b came along, renumbered.
    const int nB = scene.GetChild(nLayer5, 2);
    ASSERT_EQ(scene.GetChildrenNum(nB), 1);
    EXPECT_TRUE(seen.insert(scene.GetChild(nB, 0)).second);
    // No layer 7 was made, nothing outside the layers came.
    EXPECT_EQ(scene.GetRoot()->GetLayer(7, 0, 0), nullptr);
    EXPECT_EQ(scene.GetRoot()->GetChildrenNum(), nRootChildren);

    CLumora3DScene without(1);
    without.MakeNewScene();
    const int nLayer0 = without.GetLayer(0);
    EXPECT_EQ(without.Attach3DScene(Wide(path).c_str()), 1);
    EXPECT_EQ(without.GetChildrenNum(nLayer0), 0);
    EXPECT_EQ(without.GetRoot()->GetLayer(5, 0, 0), nullptr);

    CLumora3DScene none(1);
    EXPECT_EQ(none.Attach3DScene(Wide(path).c_str()), 0);
    EXPECT_EQ(scene.Attach3DScene(Wide(File("missing.l3d")).c_str()), 0);
    EXPECT_EQ(scene.GetChildrenNum(nLayer5), 4);
}

TEST_F(Lumora3DSceneFile, MotionCollectionsAreTakenAndUnknownRecordsSkipped)
{
    OneMesh s;
    const int nSecond = s.scene.AddObject(s.nLayer, kRect, u"二番");
    CVyr3DObject* pMesh = s.scene.FindObject(s.nMesh);
    CEditorObject* pCollection = pMesh->FindNodeByType(u"collect_motion", 0);
    ASSERT_NE(pCollection, nullptr);
    const int32_t nCollection = pCollection->GetID();
    // A record of a kind no reader knows, under the first mesh.
    CCollectObject unknown;
    unknown.SetTypeName(u"zzz");
    pMesh->AddNode(&unknown);
    const std::string bytes = ImageOf(s.scene);
    pMesh->RemoveNode(&unknown);
    ASSERT_NE(bytes.find(kw::Utf16UnitsToLeBytes(u"zzz")), std::string::npos);

    CLumora3DScene loaded(1);
    ASSERT_EQ(LoadImage(loaded, bytes), 1);
    CVyr3DObject* pLoaded = loaded.FindObject(s.nMesh);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->FindNodeByType(u"zzz", 0), nullptr);
    CEditorObject* pLoadedCollection = pLoaded->FindNodeByType(u"collect_motion", 0);
    ASSERT_NE(pLoadedCollection, nullptr);
    EXPECT_EQ(pLoadedCollection->GetID(), nCollection);
    // The load went on past the skipped record.
    ASSERT_NE(loaded.FindObject(nSecond), nullptr);
    EXPECT_EQ(std::u16string(loaded.FindObject(nSecond)->GetName()), u"二番");
}

TEST_F(Lumora3DSceneFile, AFailedSaveKeepsTheOldFileWhole)
{
    OneMesh s;
    const auto path = File("held.l3d");
    WriteFileBytes(path, "old content");
    {
        // Another opener holds the file: Windows refuses to replace it.
        CFile holder;
        ASSERT_TRUE(holder.Open(Wide(path).c_str(), CFile::modeRead | CFile::shareDenyWrite));
        EXPECT_EQ(s.scene.Save3DScene(Wide(path).c_str()), 0);
        EXPECT_EQ(ReadBytes(path), "old content");
    }
    // No temporary is left beside it, and a free file is replaced whole.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1);
    ASSERT_EQ(s.scene.Save3DScene(Wide(path).c_str()), 1);
    EXPECT_EQ(ReadBytes(path), ImageOf(s.scene));
    // A folder that does not exist: nothing is written.
    EXPECT_EQ(s.scene.Save3DScene(Wide(File("no/such.l3d")).c_str()), 0);
}

TEST_F(Lumora3DSceneFile, StoredPathsTakeEitherSeparatorAndAnyCase)
{
    OneMesh s;
    std::filesystem::create_directories(File("Scenes"));
    const std::u16string strSaved = Wide(m_folder.Path()) + u"\\scenes\\Caption.L3D";
    ASSERT_EQ(s.scene.Save3DScene(strSaved.c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(File("Scenes") / "Caption.L3D"));
    const std::u16string strRead = Wide(m_folder.Path()) + u"/SCENES/caption.l3d";
    EXPECT_NE(s.scene.ReadSceneFileStamp(strRead.c_str()), 0);
    CLumora3DScene loaded(1);
    EXPECT_EQ(loaded.Load3DScene(strRead.c_str()), 1);
    EXPECT_NE(loaded.FindObject(s.nMesh), nullptr);
}

TEST_F(Lumora3DSceneFile, TheTextDumpIsCutToTheBufferAndSavedWhole)
{
    OneMesh s;
    const std::u16string strText = TextOf(s.scene);
    ASSERT_GT(strText.size(), 100u);
    EXPECT_TRUE(strText.starts_with(u"EObject Info Type:Object_Plain_Scene\n{ \n"));

    std::vector<char16_t> small(17, u'#');
    ASSERT_EQ(s.scene.GetSceneText(small.data(), 16), 1);
    EXPECT_EQ(std::u16string(small.data()), strText.substr(0, 15));
    EXPECT_EQ(small[15], 0);
    EXPECT_EQ(small[16], u'#');
    EXPECT_EQ(s.scene.GetSceneText(small.data(), 0), 0);
    CLumora3DScene empty(1);
    EXPECT_EQ(empty.GetSceneText(small.data(), 16), 0);
    EXPECT_EQ(empty.SaveSceneText(Wide(File("none.txt")).c_str()), 0);

    // Over a longer old file only the new text stays, in code page 932.
    const auto path = File("dump.txt");
    WriteFileBytes(path, std::string(strText.size() * 3, 'z'));
    ASSERT_EQ(s.scene.SaveSceneText(Wide(path).c_str()), 1);
    EXPECT_EQ(ReadBytes(path), kw::Utf16ToCp932(strText));
}

TEST_F(Lumora3DSceneFile, TheInformationLogGetsTheDumpOnlyWhenItHasAFolder)
{
    CQueueClock clock;
    OneMesh s;
    const auto path = File("logged.l3d");
    ASSERT_EQ(s.scene.Save3DScene(Wide(path).c_str()), 1);
    const auto logFolder = m_folder.Path() / "inf";
    std::filesystem::create_directories(logFolder);
    const auto logFile = logFolder / "Lumora3DCommon_Inf2026010509.log";

    CLumora3DScene reader(1);
    ASSERT_EQ(reader.Load3DScene(Wide(path).c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(logFile));

    Lm3dInfLog().SetLogPath(Wide(logFolder).c_str(), u"Lumora3DCommon_Inf");
    ASSERT_EQ(reader.Load3DScene(Wide(path).c_str()), 1);
    reader.MakeNewScene();
    reader.GetLayer(0);
    ASSERT_EQ(reader.Attach3DScene(Wide(path).c_str()), 1);
    Lm3dInfLog().Flush();
    Lm3dInfLog().SwitchOff();
    const std::string strLog = ReadBytes(logFile);
    const std::string strPath = path.string();
    EXPECT_NE(strLog.find("\n######load file" + strPath + "######\nEObject Info Type:Object_Plain_Scene"),
              std::string::npos);
    EXPECT_NE(strLog.find("\n######Attach3DScene" + strPath + "######\nEObject Info Type:Object_Plain_Scene"),
              std::string::npos);
}

// ---- the chunk stream ----

TEST(ChunkCtrl, MemoryAndAttachedStreamsKeepTheirFilesAndReadFromTheStart)
{
    CChunkCtrl memory;
    ASSERT_EQ(memory.CreateMemory(), 1);
    memory.Write("abcdef", 6);
    memory.Close();
    EXPECT_EQ(StreamBytes(memory), "abcdef");

    CMemFile file;
    file.Write("0123456789", 10);
    {
        CChunkCtrl stream;
        ASSERT_EQ(stream.AttachFile(&file), 1);
        char sz[4] = {};
        EXPECT_EQ(stream.Read(sz, 3), 3u);
        EXPECT_STREQ(sz, "012");
        stream.Close();
    }
    // The caller's file outlives the stream, open.
    file.Write("xy", 2);
    EXPECT_EQ(file.GetLength(), 10u);
    file.SeekToBegin();
    char sz[11] = {};
    file.Read(sz, 10);
    EXPECT_STREQ(sz, "012xy56789");
}

TEST(ChunkCtrl, DiskAndTextFilesOpenWriteAndClose)
{
    CTempFolder folder("chunk");
    const auto path = folder.Path() / "data.bin";
    CChunkCtrl stream;
    CFileException error;
    EXPECT_FALSE(stream.OpenFile(Wide(folder.Path() / "no" / "x").c_str(), CFile::modeRead, &error));
    EXPECT_NE(error.m_cause, CFileException::none);
    EXPECT_EQ(stream.Read(&error, 1), 0u);

    ASSERT_TRUE(stream.OpenFile(Wide(path).c_str(), CFile::modeCreate | CFile::modeWrite));
    stream.Write("ab", 2);
    stream.WriteString(u"ignored\n");
    EXPECT_EQ(stream.Seek(5, CChunkCtrl::begin), 5u);
    stream.Write("c", 1);
    EXPECT_EQ(stream.GetPosition(), 6u);
    stream.Close();
    EXPECT_EQ(ReadBytes(path), std::string("ab\0\0\0c", 6));

    const auto text = folder.Path() / "text.txt";
    CChunkCtrl lines;
    ASSERT_TRUE(lines.OpenTextFile(Wide(text).c_str(), CFile::modeCreate | CFile::modeWrite));
    lines.WriteString(u"行1\n");
    lines.WriteString(u"end\r\n");
    lines.Close();
    EXPECT_EQ(ReadBytes(text), kw::Utf16ToCp932(u"行1") + "\r\nend\r\r\n");
}
