/*
 * Tests a tree of nodes that save and load themselves as nested binary records, along with the
 * process-wide counters behind their IDs and update stamps. Expected or damaged records are
 * assembled by hand with CBytes and Record, then compared with what Save returns or fed to
 * LoadBytes. The fixture resets the counters before each test, so the literal IDs depend on the
 * order in which nodes are constructed. The last test reads a single own-data block directly,
 * without a node.
 */
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/File.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/tests/Lm3dRecordBytes.h"

using lm3dtest::CByteStream;
using lm3dtest::CBytes;
using lm3dtest::Key;
using lm3dtest::Record;

namespace {

// A node of the plain base behaviour, with an own data that can be left
// out or stretched (on a stream that keeps no bytes).
class CPlainNode : public CEditorObject {
public:
    explicit CPlainNode(const char16_t* pszType = u"Object_Plain", int32_t nID = 0) : CEditorObject(nID)
    {
        SetTypeName(pszType);
    }
    int QueryFlag1() override { return 1; }
    int QueryFlag2() override { return 1; }
    int WriteOwnData(CChunkCtrl* pStream) override
    {
        // Reports success without writing a byte, which is how a record ends up with an own-data
        // length of 0.
        if (m_nOwnSeek < 0) return 1;
        CEditorObject::WriteOwnData(pStream);
        // The null buffer works because CSizeOnlyStream looks at the count alone; a stream that
        // keeps its bytes cannot be used with a positive m_nOwnSeek.
        if (m_nOwnSeek > 0) pStream->Write(nullptr, static_cast<UINT>(m_nOwnSeek));
        return 1;
    }
    void AddFiles(std::initializer_list<const char16_t*> files)
    {
        for (const char16_t* p : files) AddFile(p);
    }
    // A positive value adds that many bytes after the base class's own data.
    int64_t m_nOwnSeek = 0;             // -1: no own data at all
};

// A stream that keeps positions and the length but no bytes, so a record
// can grow to gigabytes at no cost.
class CSizeOnlyStream : public CChunkCtrl {
public:
    UINT Read(void*, UINT) override { return 0; }
    void Write(const void*, UINT nCount) override
    {
        m_nPos += nCount;
        // The length is the highest position reached, so seeking back to rewrite something earlier
        // does not shrink it.
        m_nLength = std::max(m_nLength, m_nPos);
    }
    ULONGLONG GetPosition() override { return m_nPos; }
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override
    {
        // A negative offset works through unsigned wrap-around: from position 100, an offset of
        // -40 gives 60.
        const uint64_t nBase = nFrom == begin ? 0 : nFrom == current ? m_nPos : m_nLength;
        m_nPos = nBase + static_cast<uint64_t>(lOff);
        return m_nPos;
    }

private:
    uint64_t m_nPos = 0, m_nLength = 0;
};

// Counters are process-wide: each test starts them where it needs them.
class EditorObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CEditorObject::SetNextIDCounter(100);
        CEditorObject::SetUpdateCounter(7);
    }
};

// Loading takes two steps on one stream: the type name is read first, and LoadRecord carries on
// right behind it. The type read is not compared with the node's own here. Answers 0 if either
// step fails.
int LoadBytes(CEditorObject& node, const std::string& bytes, int nVersion)
{
    CByteStream stream(bytes);
    CString strType;
    if (!node.ReadRecordType(stream.Get(), strType)) return 0;
    return node.LoadRecord(stream.Get(), nVersion);
}

std::string Save(CEditorObject& node)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(node.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// Expected own data of a key frame channel: a 4-byte base block that is nothing but its length,
// then the key block. Block lengths count their own four bytes, so the second is 20 + 68 per key:
// length, count, key size, the keys and the two closing values. One key gives 4 + 88 = 92 bytes,
// none gives 24.
CBytes KeyFrameOwn(const std::vector<LM3D_KEY_RECORD>& keys)
{
    CBytes own;
    own.I32(4).I32(static_cast<int32_t>(20 + 68 * keys.size())).I32(static_cast<int32_t>(keys.size())).I32(68);
    for (const auto& key : keys) own.Raw(&key, 68);
    return own.F32(1.0f).I32(0);
}

} // namespace

TEST_F(EditorObjectTest, MotionRecordIsLaidOutByteForByte)
{
    CPostureMotion motion;                          // ID 100, channels 101 to 104
    LM3D_KEY_RECORD k0 = Key(3, 1.5f);
    // A non-zero spline value lets the round trip below show that this field is kept too.
    k0.nextSpline[0] = 0.25f;
    motion.GetChannel(0)->InsertKey(k0, 0, 0);
    motion.GetChannel(2)->InsertKey(Key(12, -2.0f), 0, 0);

    // Motion: header, four offsets, its 4-byte base block and 16-byte block.
    CBytes own;
    // The second block is 16 bytes long: its length, a zero, and the time mapping of 1.0 and 0.
    // With the base block the own data comes to 20 bytes.
    own.I32(4).I32(16).I32(0).F32(1.0f).I32(0);
    const CBytes child0 = Record(u"keyframe_0", 101, 7, u"Ｘ位置", {}, KeyFrameOwn({k0}));
    const CBytes child1 = Record(u"keyframe_1", 102, 7, u"Ｙ位置", {}, KeyFrameOwn({}));
    const CBytes child2 = Record(u"keyframe_2", 103, 7, u"Ｚ位置", {}, KeyFrameOwn({Key(12, -2.0f)}));
    const CBytes child3 = Record(u"keyframe_3", 104, 7, u"Ｗ位置", {}, KeyFrameOwn({}));
    // Offsets count from the start of the parent's record. The header takes 284 bytes: two names
    // of 128, two 8-byte lengths, then ID, stamp and child count of 4 each. Four 8-byte offsets
    // and 20 bytes of own data follow, so the first child starts at 336.
    const int64_t o0 = 284 + 32 + 20;
    // Each child begins where the one before ends: 336 + 376 = 712, then 712 + 308 = 1020, then
    // 1020 + 376 = 1396.
    const int64_t o1 = o0 + static_cast<int64_t>(child0.Size());
    const int64_t o2 = o1 + static_cast<int64_t>(child1.Size());
    const int64_t o3 = o2 + static_cast<int64_t>(child2.Size());
    CBytes expected = Record(u"motion_posture", 100, 7, u"位置", {o0, o1, o2, o3}, own);
    expected.Append(child0).Append(child1).Append(child2).Append(child3);
    ASSERT_EQ(o0, 336);
    ASSERT_EQ(child0.Size(), 284u + 92u);          // a leaf: count 0, own data at 284
    ASSERT_EQ(child1.Size(), 284u + 24u);

    const std::string saved = Save(motion);
    EXPECT_EQ(saved, expected.Str());

    // Its constructor takes a fresh ID from the counter, which the load has to replace with the
    // stored 100.
    CPostureMotion loaded;
    ASSERT_EQ(LoadBytes(loaded, saved, 8), 1);
    EXPECT_EQ(loaded.GetID(), 100);
    EXPECT_EQ(loaded.GetChannel(0)->GetKey(0, 0).nextSpline[0], 0.25f);
    EXPECT_EQ(loaded.GetChannel(2)->GetKey(0, 0).time, 12);
    // Saving the loaded copy again covers the fields not compared one by one, such as stamps and
    // names.
    EXPECT_EQ(Save(loaded), saved);
}

TEST_F(EditorObjectTest, OwnDataLengthStaysZeroWithoutOwnData)
{
    CPlainNode node;
    node.m_nOwnSeek = -1;
    const std::string bytes = Save(node);
    ASSERT_EQ(bytes.size(), 284u);
    // Starts at 1 so that the 0 expected below must come from the record.
    uint64_t nRecord = 0, nOwn = 1;
    // The record's length follows the 128-byte type name, and the own-data length comes 8 bytes
    // later.
    std::memcpy(&nRecord, bytes.data() + 128, 8);
    std::memcpy(&nOwn, bytes.data() + 136, 8);
    EXPECT_EQ(nRecord, 284u);
    EXPECT_EQ(nOwn, 0u);
}

TEST_F(EditorObjectTest, LoadSkipsUnknownChildrenAndOldOwnData)
{
    // A motion whose second child is of a type no channel has, and whose
    // fourth channel's record comes first in the stream.
    CBytes own;
    own.I32(4).I32(16).I32(0).F32(2.0f).I32(0);
    const CBytes unknown = Record(u"keyframe_9", 300, 1, u"?", {}, KeyFrameOwn({Key(1, 9.0f)}));
    const CBytes ch3 = Record(u"keyframe_3", 301, 1, u"?", {}, KeyFrameOwn({Key(4, 4.0f)}));
    // The table names keyframe_3 first although its record lies second in the stream, at 336 + 376
    // = 712, so the load has to go by offsets and not by position.
    const int64_t oUnknown = 336, oCh3 = 336 + static_cast<int64_t>(unknown.Size());
    CBytes bytes = Record(u"motion_posture", 200, 1, u"?", {oCh3, oUnknown, 0, 0}, own);
    // Two offsets of 0 would point back at the motion itself: refused.
    {
        CBytes copy = bytes;
        copy.Append(unknown).Append(ch3);
        CPostureMotion motion;
        EXPECT_EQ(LoadBytes(motion, copy.Str(), 8), 0);
    }
    // Two 8-byte table entries fewer move both children from 336 and 712 to 320 and 696.
    const int64_t shift = -16;                      // two offsets fewer
    bytes = Record(u"motion_posture", 200, 1, u"?", {oCh3 + shift, oUnknown + shift}, own);
    bytes.Append(unknown).Append(ch3);
    CPostureMotion motion;
    ASSERT_EQ(LoadBytes(motion, bytes.Str(), 8), 1);
    EXPECT_EQ(motion.GetExtendTime(), 2.0f);
    EXPECT_EQ(motion.GetChannel(3)->GetKeyCount(), 1);
    // The key of the unknown record must not end up in another channel.
    EXPECT_EQ(motion.GetChannel(0)->GetKeyCount(), 0);
    EXPECT_EQ(CString(motion.GetChannel(3)->GetName()), u"Ｗ位置");   // named again after the read

    // Version 3: the base class finds no block lengths and reads nothing;
    // the seek to the record's end skips the own data whole.
    CBytes garbage;
    garbage.I32(77).I32(-1).I32(123456);
    // The offset 304 is 284 bytes of header, one 8-byte offset and 12 bytes of garbage.
    CBytes old = Record(u"Object_Plain", 400, 1, u"old", {304}, garbage);
    old.Append(Record(u"keyframe_0", 401, 1, u"k", {}, CBytes()));
    CPlainNode parent;
    CPlainNode child(u"keyframe_0");
    // The child has to be in the tree before loading: records fill nodes that already exist,
    // matched by type name.
    parent.AddNode(&child);
    ASSERT_EQ(LoadBytes(parent, old.Str(), 3), 1);
    EXPECT_EQ(parent.GetID(), 400);
    // Reaching ID 401 shows that the stream stood at the child's record in spite of the garbage
    // before it.
    EXPECT_EQ(child.GetID(), 401);
}

TEST_F(EditorObjectTest, LoadRaisesCountersUnsigned)
{
    // The ID counter moves one past a larger ID, the update counter just up to a larger stamp: 500
    // gives 501, but 25 gives 25. As unsigned, -5 is 0xFFFFFFFB, so the next ID is 0xFFFFFFFC.
    const struct { const char* what; int32_t nID; uint32_t nStamp; uint32_t nNextAfter; uint32_t nUpdateAfter; } cases[] = {
        {"ID above the counter", 500, 3, 501, 20},
        {"ID below the counter", 12, 25, 20, 25},
        {"negative ID is a large unsigned", -5, 20, 0xFFFFFFFCu, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPlainNode node;
        // Set after the node is constructed, because the constructor itself takes an ID and would
        // move the counter.
        CEditorObject::SetNextIDCounter(20);
        CEditorObject::SetUpdateCounter(20);
        ASSERT_EQ(LoadBytes(node, Record(u"Object_Plain", c.nID, c.nStamp, u"n", {}, CBytes()).Str(), 8), 1);
        EXPECT_EQ(node.GetID(), c.nID);
        EXPECT_EQ(node.GetUpdateStamp(), c.nStamp);
        EXPECT_EQ(CEditorObject::GetNextIDCounter(), c.nNextAfter);
        EXPECT_EQ(CEditorObject::GetUpdateCounter(), c.nUpdateAfter);
    }
}

TEST_F(EditorObjectTest, MalformedRecordsFailUnallocated)
{
    // Builds a full 284-byte header with an own-data length of 0 and the given child count and
    // record length, so each case can get a single value wrong.
    const auto headerWith = [](int32_t nCount, uint64_t nRecordLength) {
        CBytes b;
        b.Name(u"Object_Plain").U64(nRecordLength).U64(0).I32(1).U32(1).Name(u"n").I32(nCount);
        return b;
    };
    // 2^28 offsets of 8 bytes would fill 2 GiB, while the record claims 1024 bytes. The padding
    // makes that claim true, so the child count is the one thing left to refuse.
    CBytes huge = headerWith(1 << 28, 1024);
    huge.Zeros(1024 - huge.Size());
    // Two offsets need 284 + 16 = 300 bytes but the record claims 284. The extra bytes keep the
    // stream long enough, so the record's length has to be what stops the load.
    CBytes tableBeyondRecord = headerWith(2, 284);
    tableBeyondRecord.I64(300).I64(300).Zeros(128);
    CBytes recordBeyondStream = headerWith(0, 4096);
    CBytes shortHeader;
    // Ends after the ID, 148 bytes into the 284-byte header.
    shortHeader.Name(u"Object_Plain").U64(284).U64(0).I32(1);
    const struct { const char* what; std::string bytes; } cases[] = {
        {"1 kB record claiming 2^28 children", huge.Str()},
        {"negative child count", headerWith(-1, 284).Str()},
        {"child table longer than the record", tableBeyondRecord.Str()},
        {"record longer than the stream", recordBeyondStream.Str()},
        {"header cut short", shortHeader.Str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPlainNode node;
        EXPECT_EQ(LoadBytes(node, c.bytes, 8), 0);
    }
}

TEST_F(EditorObjectTest, SaveAnswersZeroAtTwoGigabytesAndPassesStreamErrors)
{
    // The first case reaches 2^31 with the own data alone. In the second the own data stays below
    // it, and the 284-byte header carries the record past it.
    const struct { const char* what; int64_t nSeek; } cases[] = {
        {"own data of 2 GiB", int64_t {1} << 31},
        {"record of 2 GiB, own data below it", (int64_t {1} << 31) - 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPlainNode node;
        node.m_nOwnSeek = c.nSeek;
        CSizeOnlyStream stream;
        EXPECT_EQ(node.SaveRecord(&stream), 0);
        CPlainNode smaller;
        // 400 bytes less leave room for the header and the base class's own data, so the same node
        // just below the limit has to save.
        smaller.m_nOwnSeek = c.nSeek - 400;
        CSizeOnlyStream stream2;
        EXPECT_EQ(smaller.SaveRecord(&stream2), 1);
    }
    CPlainNode node;
    // No CreateMemory here, so the stream has nothing to write to and throws. SaveRecord has to
    // let the exception through and not turn it into a 0.
    CChunkCtrl nowhere;
    bool bThrown = false;
    try {
        node.SaveRecord(&nowhere);
    } catch (CFileException* e) {
        bThrown = true;
        // The exception is caught by pointer, so the handler has to delete it.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

TEST_F(EditorObjectTest, ConstructorTakesAndRaisesTheCounter)
{
    CPlainNode a;                                   // takes 100
    // A node with a given ID still uses up a number, so c gets 102 and not 101.
    CPlainNode b(u"x", 50);                         // max(101 + 1, 51)
    CPlainNode c;
    // 400 lies above the counter, which moves to 401 for e and then stands at 402.
    CPlainNode d(u"x", 400);
    CPlainNode e;
    EXPECT_EQ(a.GetID(), 100);
    EXPECT_EQ(b.GetID(), 50);
    EXPECT_EQ(c.GetID(), 102);
    EXPECT_EQ(d.GetID(), 400);
    EXPECT_EQ(e.GetID(), 401);
    EXPECT_EQ(a.GetUpdateStamp(), 7u);
    a.UpdateObject();
    // UpdateObject stamps the node with the counter's value and raises the counter afterwards: the
    // stamp is 7, the counter 8. The five constructors used 7 without raising it.
    EXPECT_EQ(a.GetUpdateStamp(), 7u);
    EXPECT_EQ(CEditorObject::GetUpdateCounter(), 8u);
    CEditorObject::RenumberTree(&a);
    EXPECT_EQ(a.GetID(), 402);
}

TEST_F(EditorObjectTest, TreeOperationsKeepBothSidesInStep)
{
    CPlainNode root(u"Object_Plain_Group");
    CPlainNode group1(u"Object_Plain_Group"), group2(u"Object_Plain_Group");
    CPlainNode deep(u"Object_Plain_Group");
    CPlainNode mesh1(u"Object_Plain_Mesh_Figure"), mesh2(u"Object_Plain_Mesh");
    root.AddNode(&group1);
    root.AddNode(&group2);
    group1.AddNode(&deep);
    deep.AddNode(&mesh1);
    group2.AddNode(&mesh2);
    // The whole first subtree is searched before the second child's.
    EXPECT_EQ(root.FindNodeByType(u"Object_Plain_Mesh", 0), &mesh1);
    // A type matches when it begins with the name asked for, so Object_Plain_Mesh also finds mesh1
    // of type Object_Plain_Mesh_Figure. Case counts, as the next check shows.
    EXPECT_EQ(group2.FindNodeByType(u"Object_Plain_Mesh", 0), &mesh2);
    EXPECT_EQ(root.FindNodeByType(u"object_plain_mesh", 0), nullptr);
    EXPECT_EQ(mesh1.FindAncestorByType(u"Object_Plain_Group", 0), &deep);
    // With 1 as the second argument the search includes the node itself.
    EXPECT_EQ(mesh1.FindAncestorByType(u"Object_Plain_Mesh", 1), &mesh1);
    // The match runs one way: a node is not of a type more specific than its own.
    EXPECT_EQ(mesh1.IsTypeOf(u"Object_Plain_Mesh_Figure_Rect"), 0);

    // The mark is set on the root alone. Three levels below, mesh1 reports it when the first
    // argument is 1 and not when it is 0.
    root.SetMark(1);
    EXPECT_EQ(mesh1.IsMarked(1, 0, 0), 1);
    EXPECT_EQ(mesh1.IsMarked(0, 0, 0), 0);

    CPlainNode a, b, c;
    // Declared after a, b and c, so it is destroyed before its children, while root above outlives
    // the nodes below it. Nodes are linked but not owned, and both orders have to work.
    CPlainNode holder;
    holder.AddNode(&a);
    holder.AddNode(&b);
    holder.AddNode(&c);
    EXPECT_EQ(holder.RemoveNode(&b), 1);
    EXPECT_EQ(holder.RemoveNode(&b), 0);
    EXPECT_EQ(b.GetParent(), nullptr);
    ASSERT_EQ(holder.GetNodeNum(), 2);
    // Removal closes the gap, so c moves from index 2 to index 1.
    EXPECT_EQ(holder.GetNode(0), &a);
    EXPECT_EQ(holder.GetNode(1), &c);
    {
        // If it stayed linked, holder would keep a pointer to a node that no longer exists after
        // the brace.
        CPlainNode temporary;
        holder.AddNode(&temporary);
    }                                               // unlinks itself
    EXPECT_EQ(holder.GetNodeNum(), 2);
}

TEST_F(EditorObjectTest, FileListsFollowSubtreeOrder)
{
    CPlainNode root, first, second;
    root.AddNode(&first);
    root.AddNode(&second);
    root.AddFiles({u"a.png"});
    second.AddFiles({u"b.png", u"c.png"});
    // The count covers the subtree: one name on the root and two on its second child.
    ASSERT_EQ(root.GetFileCount(), 3);
    char16_t buffers[3][CEditorObject::kFileUnits] = {};
    EXPECT_EQ(root.GetFileList(buffers), 3);
    EXPECT_EQ(CString(buffers[0]), u"a.png");
    EXPECT_EQ(CString(buffers[1]), u"b.png");
    EXPECT_EQ(CString(buffers[2]), u"c.png");
    root.RebuildFileList();
    // Names added by hand do not survive a rebuild, neither the root's own nor those of second.
    EXPECT_EQ(root.GetFileCount(), 0);

    const std::u16string longPath(300, u'p');
    root.AddFile(longPath.c_str());
    // Left uninitialised, so the length of 259 also shows that the cut path gets its terminator.
    char16_t one[1][CEditorObject::kFileUnits];
    root.GetFileList(one);
    EXPECT_EQ(CString(one[0]).GetLength(), 259);
}

TEST_F(EditorObjectTest, DumpInfoIndentsBySubtree)
{
    CPlainNode root(u"Object_Plain", 20);
    root.SetName(u"root");
    CPlainNode child(u"keyframe", 21);
    child.SetName(u"キー");
    root.AddNode(&child);
    CString text;
    root.DumpInfo(text, nullptr);
    // IDs are printed in decimal with eight digits, and each level of the tree adds one tab to its
    // lines.
    EXPECT_EQ(text, CString(u"EObject Info Type:Object_Plain\n{ \n\tID:00000020, Name:root\n\tchild length:1\n"
                            u"\tEObject Info Type:keyframe\n\t{ \n\t\tID:00000021, Name:キー\n\t\tchild length:0\n"
                            u"\t}\n}\n"));
}

// A block ends its time mapping where its writer stopped: each field is
// taken only when whole, and a block that claims bytes the stream lacks
// fails rather than keeping a half-read value.
TEST(OwnDataBlockTest, TimeMappingTakesOnlyWholeFields)
{
    struct Case {
        const char* pszName;
        CBytes payload;
        uint64_t nClaimed;      // own data the caller says remains; 0: the bytes present
        bool bOk;
        float fExtend;
        int32_t nWait;
    };
    // Two bytes left after the first value are not a whole second one, so it keeps its default and
    // the read still succeeds. The last case claims 12 bytes where 8 exist: the read fails, yet
    // the first value, read whole, stays.
    const Case cases[] = {
        {"empty", CBytes(), 0, true, 1.0f, 0},
        {"extend only", CBytes().F32(2.5f), 0, true, 2.5f, 0},
        {"both", CBytes().F32(2.5f).I32(7), 0, true, 2.5f, 7},
        {"wait cut short", CBytes().F32(2.5f).Zeros(2), 0, true, 2.5f, 0},
        {"stream ends early", CBytes().F32(2.5f), 12, false, 2.5f, 0},
    };
    for (const auto& c : cases) {
        // The claimed size includes the four bytes of the length itself: two 4-byte fields give
        // 12.
        const uint64_t nClaimed = c.nClaimed ? c.nClaimed : 4 + c.payload.Size();
        CBytes bytes;
        bytes.I32(static_cast<int32_t>(nClaimed)).Append(c.payload);
        CByteStream stream(bytes.Str());
        COwnDataBlock block(stream.Get(), nClaimed, 4);
        // These defaults are also the expected results wherever a field is not taken.
        float fExtend = 1.0f;
        int32_t nWait = 0;
        EXPECT_EQ(block.ReadTimeMapping(fExtend, nWait), c.bOk) << c.pszName;
        EXPECT_EQ(fExtend, c.fExtend) << c.pszName;
        EXPECT_EQ(nWait, c.nWait) << c.pszName;
    }
}
