// Motion texts through the exported loader, in memory and from a file:
// the grammar, the packs it builds, motions written by objects and put
// back onto object trees, and the playback and timing of objects.

#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Lm3dRecordBytes.h"
#include "Lm3dTestSupport.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

using lm3dtest::Key;

namespace {

// A loader made by CreateLumora3DMotionLoder goes back through its release function, not through
// delete. LoderPtr does this on each way out of a test, also when an ASSERT returns early.
struct CLoderDeleter {
    void operator()(CLumora3DMotionLoder* p) const { ReleaseLumora3DMotionLoder(p); }
};
using LoderPtr = std::unique_ptr<CLumora3DMotionLoder, CLoderDeleter>;

// Null when the loader has no pack, as after a bin head or a failed load.
FilePackBase* Root(CLumora3DMotionLoder& loder) { return dynamic_cast<FilePackBase*>(loder.GetMotionPack()); }

// The n-th child block of a pack, by the path of child indices.
FilePackBase* At(FilePackBase* p, std::initializer_list<int> path)
{
    // A missing child turns p into null and the remaining steps leave it so. The path {0, 0} is
    // the first child of the first child; an empty path gives p itself.
    for (int i : path) p = p ? p->GetItem(i) : nullptr;
    return p;
}

// A null block or one of another type gives an empty list, so a check on the size reports a
// missing block before any record is used.
std::vector<LM3D_KEY_RECORD> Keys(FilePackBase* p)
{
    auto* pKeys = dynamic_cast<_MotKeyFrameArray*>(p);
    return pKeys ? pKeys->GetRecords() : std::vector<LM3D_KEY_RECORD> {};
}

} // namespace

TEST(MotionLoader, GrammarInMemoryAndFromAFile)
{
    using Check = std::function<void(CLumora3DMotionLoder&)>;
    std::string many = "txt \nversion=3\nObject_Plain{\n";
    // One child more than the 256 the root keeps, to test the limit from just above it.
    for (int i = 0; i < 257; ++i) many += "Object_Mesh{\n}\n";
    many += "}\n";
    const struct {
        const char* what;
        std::string text;
        int nResult;
        // Set for the text that is tried from memory alone; the loop below skips its file pass.
        bool bMemoryOnly;
        Check check;
    } cases[] = {
        {"bin head: no pack", "bin rest is never read", 1, false,
         [](CLumora3DMotionLoder& l) {
             // The load succeeds although nothing after the head is read, so a result of 1 does
             // not promise a pack.
             EXPECT_EQ(l.GetMotionPack(), nullptr);
             EXPECT_EQ(l.GetVersion(), 0);
         }},
        {"other head", "txx \nversion=3\nObject_Plain{\n}\n", 0, false, nullptr},
        {"spaces, tabs and a comment", "txt \r\nversion = 7\r\nObject_Plain {\r\n\tKeyFrameArray{\r\n"
                                       "\t\tkey_frame = 10 ,\t2.5, 0,0 , 0, 1e0   # time, value\r\n\t}\r\n}\r\n",
         1, false,
         [](CLumora3DMotionLoder& l) {
             EXPECT_EQ(l.GetVersion(), 7);
             const auto keys = Keys(At(Root(l), {0}));
             ASSERT_EQ(keys.size(), 1u);
             EXPECT_EQ(keys[0].time, 10);
             EXPECT_EQ(keys[0].value, 2.5f);
             // The line gives six numbers, and the sixth, 1e0, lands here as 1. That shows the
             // exponent form is read and that the blanks, the tab and the # comment do not shift
             // the fields.
             EXPECT_EQ(keys[0].nextSpline[1], 1.0f);
         }},
        {"one number: the rest 0", "txt \nversion=3\nObject_Plain{\nKeyFrameArray{\nkey_frame = 10\n}\n}\n", 1, false,
         [](CLumora3DMotionLoder& l) {
             const auto keys = Keys(At(Root(l), {0}));
             ASSERT_EQ(keys.size(), 1u);
             EXPECT_EQ(keys[0].time, 10);
             EXPECT_EQ(keys[0].value, 0.0f);
             EXPECT_EQ(keys[0].prevSpline[0], 0.0f);
         }},
        {"no version line", "txt \nObject_Plain{\n}\n", 0, false, nullptr},
        {"root without a name", "txt \nversion=3\n{\n}\n", 0, false, nullptr},
        {"child without a name", "txt \nversion=3\nObject_Plain{\n{\n}\nKeyFrameArray{\n}\n}\n", 1, false,
         [](CLumora3DMotionLoder& l) {
             // A block without a name fails the load only as the root. As a child it is kept with
             // an empty name and takes up an index, so KeyFrameArray is child 1.
             ASSERT_EQ(Root(l)->GetChildCount(), 2);
             EXPECT_EQ(At(Root(l), {0})->GetName(), u"");
             EXPECT_EQ(At(Root(l), {1})->GetName(), u"KeyFrameArray");
         }},
        {"a brace after other text does not close", "txt \nversion=3\nObject_Plain{\nx}\nChildren{\n}\n}\n", 1, false,
         [](CLumora3DMotionLoder& l) { EXPECT_EQ(Root(l)->GetChildCount(), 1); }},
        {"the version reaches every pack", "txt \nversion=7\nObject_Group{\nChildren{\nObject_Mesh{\nSizeMotion{\n"
                                           "KeyFrameArray{\n}\n}\n}\n}\n}\n",
         1, false,
         [](CLumora3DMotionLoder& l) {
             // Walks one block deeper at each step, from Object_Group through Children,
             // Object_Mesh and SizeMotion to KeyFrameArray, to show that the version is handed
             // down at each level.
             for (FilePackBase* p : {Root(l), At(Root(l), {0}), At(Root(l), {0, 0}), At(Root(l), {0, 0, 0}),
                                     At(Root(l), {0, 0, 0, 0})}) {
                 ASSERT_NE(p, nullptr);
                 EXPECT_EQ(p->GetVersion(), 7);
             }
         }},
        {"length 3 and one line", "txt \nversion=3\nObject_Plain{\nKeyFrameArray{\nlength=3\nkey_frame=4,1\n}\n}\n", 1,
         false,
         [](CLumora3DMotionLoder& l) {
             const auto keys = Keys(At(Root(l), {0}));
             // The length line fixes the number of records at 3. The single key line fills the
             // first, and the other two stay at 0.
             ASSERT_EQ(keys.size(), 3u);
             EXPECT_EQ(keys[0].time, 4);
             EXPECT_EQ(keys[1].time, 0);
             EXPECT_EQ(keys[2].value, 0.0f);
         }},
        {"no length and five lines", "txt \nversion=3\nObject_Plain{\nKeyFrameArray{\nkey_frame=1\nkey_frame=2\n"
                                     "key_frame=3\nkey_frame=4\nkey_frame=5\n}\n}\n",
         1, false,
         [](CLumora3DMotionLoder& l) {
             const auto keys = Keys(At(Root(l), {0}));
             // Without a length line the array grows by one record for each key line.
             ASSERT_EQ(keys.size(), 5u);
             EXPECT_EQ(keys[4].time, 5);
         }},
        {"a second length", "txt \nversion=3\nObject_Plain{\nKeyFrameArray{\nlength=2\nkey_frame=1\nlength=9\n}\n"
                            "FrameGroupArray{\nframe_group=0,10,0,0,0\nlength=1\nframe_group=5,6,0,0,0\n"
                            "live_in_out=3,4\n}\n}\n",
         1, false,
         [](CLumora3DMotionLoder& l) {
             // The array keeps the 2 from its first length line; the later length=9 has no effect.
             EXPECT_EQ(Keys(At(Root(l), {0})).size(), 2u);
             auto* pTakes = dynamic_cast<_MotFrameGroupArray*>(At(Root(l), {1}));
             ASSERT_NE(pTakes, nullptr);
             const auto takes = pTakes->GetRecords();
             // Here a record line comes before the first length line. That line then sets the
             // array to one record, which the next frame_group fills: in time 5 remains and the
             // earlier 0,10 is gone.
             ASSERT_EQ(takes.size(), 1u);
             EXPECT_EQ(takes[0].inTime, 5);
             EXPECT_EQ(pTakes->m_nLiveOut, 4);
         }},
        {"257 children: the root keeps 256", many, 1, false,
         [](CLumora3DMotionLoder& l) {
             // The child past the limit is dropped without failing the load.
             EXPECT_EQ(Root(l)->GetChildCount(), 256);
             EXPECT_EQ(l.GetMotionPack()->GetObjectCount(), 256);
         }},
        {"lone CR line ends", "txt \rversion=3\rObject_Plain{\rKeyFrameArray{\rkey_frame=8\r}\r}\r", 1, true,
         [](CLumora3DMotionLoder& l) { EXPECT_EQ(Keys(At(Root(l), {0})).size(), 1u); }},
        {"a huge length fails its block", "txt \nversion=3\nObject_Plain{\nKeyFrameArray{\nlength=2147483647\n"
                                          "key_frame=1\n}\nChildren{\n}\n}\n",
         1, false,
         [](CLumora3DMotionLoder& l) {
             // KeyFrameArray stops at its length line but stays as a child with no records. The
             // root reads on from there, passes over the key line and takes the next brace as its
             // own end, so Children is never reached and the count is 1.
             ASSERT_EQ(Root(l)->GetChildCount(), 1);
             EXPECT_EQ(At(Root(l), {0})->GetLength(), 0);
         }},
        {"a negative length counts as 0", "txt \nversion=3\nObject_Plain{\nFrameGroupArray{\nlength=-4\n}\n}\n", 1,
         false, [](CLumora3DMotionLoder& l) { EXPECT_EQ(At(Root(l), {0})->GetLength(), 0); }},
        {"kinds by name", "txt \nversion=3\nObject_Group_MLine{\nObject_Plain{\n}\n}\n", 1, false,
         [](CLumora3DMotionLoder& l) {
             EXPECT_EQ(l.GetMotionPack()->GetObjectKind(), 2);
             auto* pPlain = dynamic_cast<CLumora3DMotionPack*>(l.GetMotionPack()->GetObject(0));
             ASSERT_NE(pPlain, nullptr);
             EXPECT_EQ(pPlain->GetObjectKind(), 0);
             // An index one past the last object gives null.
             EXPECT_EQ(l.GetMotionPack()->GetObject(1), nullptr);
         }},
        {"a root of another block is no object pack", "txt \nversion=3\nKeyFrameArray{\n}\n", 1, false,
         [](CLumora3DMotionLoder& l) { EXPECT_EQ(l.GetMotionPack(), nullptr); }},
    };
    lm3dtest::CTempFolder folder("motionloader");
    const auto path = folder.Path() / "m.txt";
    for (const auto& c : cases) {
        // Runs each text from memory and then from a file, with a new loader each time, so that no
        // pack or version from an earlier text can satisfy a check.
        for (const bool bFile : {false, true}) {
            if (bFile && c.bMemoryOnly) continue;
            SCOPED_TRACE(std::string(c.what) + (bFile ? " (file)" : " (memory)"));
            LoderPtr pLoder(CreateLumora3DMotionLoder());
            ASSERT_NE(pLoder, nullptr);
            int nResult = 0;
            if (bFile) {
                // Binary mode keeps the line ends of the text as they are on any platform. The
                // file is overwritten for each case and closed at the end of the statement, before
                // LoadFile opens it.
                std::ofstream(path, std::ios::binary) << c.text;
                nResult = pLoder->LoadFile((folder.Wide() + u"/m.txt").c_str());
            } else {
                nResult = pLoder->LoadFile(c.text.data(), c.text.size());
            }
            EXPECT_EQ(nResult, c.nResult);
            // Cases that expect a failure have no check function, so the call depends on both. A
            // failed load must leave no pack at all.
            if (nResult && c.check) c.check(*pLoder);
            if (!nResult) { EXPECT_EQ(pLoder->GetMotionPack(), nullptr); }
        }
    }
    EXPECT_EQ(ReleaseLumora3DMotionLoder(nullptr), 1);
    LoderPtr pLoder(CreateLumora3DMotionLoder());
    EXPECT_EQ(pLoder->LoadFile((folder.Wide() + u"/missing.txt").c_str()), 0);
    // The pack made here belongs to the caller, who deletes it.
    std::unique_ptr<FilePackBase> pMade(pLoder->CreatePack(u"FrameGroupArray"));
    EXPECT_NE(dynamic_cast<_MotFrameGroupArray*>(pMade.get()), nullptr);
}

TEST(MotionLoader, ReadFromTextKeepsGoingPastAFailedChild)
{
    // The failing child stops at its bad line; the parent reads on from
    // there and its next closing line ends it.
    _MotObject_Plain pack(u"Object_Plain");
    EXPECT_EQ(pack.ReadFromText(u"KeyFrameArray{\nlength=2147483647\nChildren{\n}\nrotate_center=1,2,3\n}\n"
                                u"rotate_axis=0,0,5\n"),
              1);
    // The failed KeyFrameArray counts as a child, and Children after it is the second.
    EXPECT_EQ(pack.GetChildCount(), 2);
    EXPECT_EQ(pack.m_rotateCenter[2], 3.0f);
    // The brace after rotate_center has already ended the pack, so the axis line is not read. Had
    // it been, this element would be 0 and not the initial 1.
    EXPECT_EQ(pack.m_rotateAxis[0][0], 1.0f);
    // The line that leaves no text behind it is not read.
    _MotObject_Plain last(u"Object_Plain");
    // Without a closing brace the result is 0, yet what was read before the end stays in the pack:
    // the centre is set although the call fails.
    EXPECT_EQ(last.ReadFromText(u"rotate_center=1,2,3\nrotate_axis=0,0,5\n"), 0);
    EXPECT_EQ(last.m_rotateCenter[0], 1.0f);
    EXPECT_EQ(last.m_rotateAxis[0][0], 1.0f);
}

namespace {

// A group with a group (holding a mesh), a mesh and a second group.
struct CTree {
    // Packs are matched to children by their order, so the order of the Add calls matters. The
    // extra group goes in first to push the other groups one place back.
    explicit CTree(bool bExtraGroupFirst)
    {
        root.SetTypeName(u"Object_Plain_Group");
        if (bExtraGroupFirst) pExtra = Add(&root, u"Object_Plain_Group");
        pA = Add(&root, u"Object_Plain_Group");
        pAMesh = Add(pA, u"Object_Plain_Mesh");
        pM = Add(&root, u"Object_Plain_Mesh");
        pB = Add(&root, u"Object_Plain_Group");
    }
    // The child is created under the plain type and then renamed; the tests rely on the type name
    // to make it a group or a mesh for the matching of packs.
    static CVyr3DObject* Add(CVyr3DObject* p, const char16_t* pszType)
    {
        CVyr3DObject* pChild = p->CreateChild(u"Object_Plain", 0);
        pChild->SetTypeName(pszType);
        return pChild;
    }
    CVyr3DObject root;
    CVyr3DObject *pExtra = nullptr, *pA, *pAMesh, *pM, *pB;
};

// Derives the times from the seed, so that a key tells which object it came from. Seed 20 gives a
// take from 20 to 50, a live range from 20 to 120, a posture key at 20 with value 30 and a rotate
// key at 27.
void Animate(CVyr3DObject* p, int nSeed)
{
    LM3D_TAKE_RECORD take {};
    take.inTime = nSeed;
    take.outTime = nSeed + 30;
    take.actionType = 1;
    p->GetTakeList().AddTake(take, 0);
    p->GetTakeList().SetLive(nSeed, nSeed + 100);
    LM3D_KEY_RECORD k = Key(nSeed, 1.5f * nSeed);
    k.nextSpline[0] = 0.25f;
    p->GetPostureMotion().GetChannel(0)->InsertKey(k, 0, 0);
    p->GetRotateMotion().GetChannel(2)->InsertKey(Key(nSeed + 7, -90.0f), 0, 0);
    p->GetSizeMotion().GetChannel(1)->SetKey(0, Key(0, 2.0f), 0, 0);
    const float pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(nSeed), 2, 3, 1};
    p->SetPoseMatrix(pose);
    p->SetRotateCenter(0.5f, -1, 1);
    p->SetEnableCenterMposZ(0);
}

} // namespace

TEST(MotionLoader, ObjectMotionsComeBackOntoAnIdenticalTree)
{
    lm3dtest::CTempFolder folder("motionroundtrip");
    const std::u16string written = folder.Wide() + u"/written.txt", again = folder.Wide() + u"/again.txt";
    CTree source(false);
    int nSeed = 1;
    // The seeds are 10 for the root, 20 for pA, 30 for pAMesh, 40 for pM and 50 for pB. The key
    // times expected further down are these numbers.
    for (CVyr3DObject* p : {&source.root, source.pA, source.pAMesh, source.pM, source.pB}) Animate(p, 10 * nSeed++);
    ASSERT_EQ(source.root.PutMotionText(written.c_str(), 1, 1), 1);

    LoderPtr pLoder(CreateLumora3DMotionLoder());
    ASSERT_EQ(pLoder->LoadFile(written.c_str()), 1);
    auto* pPack = dynamic_cast<FilePackBase*>(pLoder->GetMotionPack());
    ASSERT_NE(pPack, nullptr);

    CTree target(false);
    ASSERT_EQ(target.root.AttachMotion(pPack, 1), 1);
    ASSERT_EQ(target.root.PutMotionText(again.c_str(), 1, 1), 1);
    // The motions are compared by writing them out again: anything the file holds that is lost or
    // changed on the way to the second tree shows up as a byte difference.
    EXPECT_EQ(lm3dtest::ReadBytes(folder.Path() / "again.txt"), lm3dtest::ReadBytes(folder.Path() / "written.txt"));
    // The last group had seed 50, and Animate sets the live end 100 later.
    EXPECT_EQ(target.pB->GetTakeList().GetLiveOut(), 150);

    // One extra group in front takes the first group's pack; the last
    // group gets none.
    CTree shifted(true);
    // The same pack is attached a second time, so attaching it to the first tree must not have
    // used it up.
    ASSERT_EQ(shifted.root.AttachMotion(pPack, 1), 1);
    EXPECT_EQ(shifted.pExtra->GetPostureMotion().GetChannel(0)->GetKey(0, 0).time, 20);
    // The second group in the tree gets the second group pack, which was written by pB with seed
    // 50.
    EXPECT_EQ(shifted.pA->GetPostureMotion().GetChannel(0)->GetKey(0, 0).time, 50);
    EXPECT_EQ(shifted.pB->GetPostureMotion().GetChannel(0)->GetKeyCount(), 0);
    EXPECT_EQ(shifted.pB->GetTakeList().GetTakeCount(), 0);
    // Meshes are counted apart from groups, so the extra group does not move this one: it still
    // gets its own pack with time 40.
    EXPECT_EQ(shifted.pM->GetPostureMotion().GetChannel(0)->GetKey(0, 0).time, 40);
    // Its parent took the pack of pB, which had no child, so there is no mesh pack for this
    // object.
    EXPECT_EQ(shifted.pAMesh->GetPostureMotion().GetChannel(0)->GetKeyCount(), 0);
}

TEST(MotionLoader, PacksGoToChildrenOfTheirKindInOrder)
{
    // The text lists two meshes and then a group, while the tree below has the group first.
    // Matching by position alone would give the group time 1; matching within a kind gives it 3.
    const std::string text = "txt \nversion=3\nObject_Group{\nChildren{\n"
                             "Object_Mesh{\nPostureMotion{\nKeyFrameArray{\nkey_frame=1\n}\n}\n}\n"
                             "Object_Mesh{\nPostureMotion{\nKeyFrameArray{\nkey_frame=2\n}\n}\n}\n"
                             "Object_Group{\nPostureMotion{\nKeyFrameArray{\nkey_frame=3\n}\n}\n}\n}\n}\n";
    LoderPtr pLoder(CreateLumora3DMotionLoder());
    ASSERT_EQ(pLoder->LoadFile(text.data(), text.size()), 1);
    CVyr3DObject root;
    root.SetTypeName(u"Object_Plain_Group");
    CVyr3DObject* pGroup = CTree::Add(&root, u"Object_Plain_Group");
    CVyr3DObject* pMesh1 = CTree::Add(&root, u"Object_Plain_Mesh");
    CVyr3DObject* pMesh2 = CTree::Add(&root, u"Object_Plain_Mesh");
    ASSERT_EQ(root.AttachMotion(dynamic_cast<FilePackBase*>(pLoder->GetMotionPack()), 1), 1);
    EXPECT_EQ(pMesh1->GetPostureMotion().GetChannel(0)->GetKey(0, 0).time, 1);
    EXPECT_EQ(pMesh2->GetPostureMotion().GetChannel(0)->GetKey(0, 0).time, 2);
    EXPECT_EQ(pGroup->GetPostureMotion().GetChannel(0)->GetKey(0, 0).time, 3);
    // Without recursion only the object itself takes its pack.
    CVyr3DObject lone;
    CVyr3DObject* pChild = CTree::Add(&lone, u"Object_Plain_Mesh");
    ASSERT_EQ(lone.AttachMotion(dynamic_cast<FilePackBase*>(pLoder->GetMotionPack()), 0), 1);
    EXPECT_EQ(pChild->GetPostureMotion().GetChannel(0)->GetKeyCount(), 0);
}

namespace {

// Adds one take behind those already there, so calling it twice gives takes 0 and 1. Fields that
// are not passed stay 0.
CVyr3DObject* WithTake(CVyr3DObject& o, int32_t nIn, int32_t nOut, int32_t nType, int32_t nCount)
{
    LM3D_TAKE_RECORD take {};
    take.inTime = nIn;
    take.outTime = nOut;
    take.actionType = nType;
    take.actionCount = nCount;
    o.GetTakeList().AddTake(take, 0);
    return &o;
}

} // namespace

TEST(MotionLoader, PlaybackAndTiming)
{
    const float U = kLm3dUnit;
    {
        SCOPED_TRACE("AdvanceFrames shows the time before its last step");
        // Each pair is the number of frames and the time whose position is shown. The keys run
        // from 0 to 100 over as many frames, so value equals time: after 3 frames the position is
        // that of time 2, while the object's time is already 3.
        for (const auto& c : {std::pair {1, 0.0f}, std::pair {3, 2.0f}}) {
            CVyr3DObject o;
            WithTake(o, 0, 200, 0, 0);
            o.GetPostureMotion().GetChannel(0)->InsertKey(Key(0, 0.0f), 0, 0);
            o.GetPostureMotion().GetChannel(0)->InsertKey(Key(100, 100.0f), 0, 0);
            o.Play(0);
            o.AdvanceFrames(0, c.first, 0, 0);
            EXPECT_FLOAT_EQ(o.GetPosition()[0], c.second * U);
            EXPECT_EQ(o.GetTime(), c.second + 1.0f);
        }
    }
    {
        SCOPED_TRACE("clamp: an out point past the last key, and an open take");
        // Five frames from 98 lead to 103. An out point of 120 lets the time pass the last key at
        // 100, while an out point of -1 leaves the take open and the last key stops it at 100.
        for (const auto& c : {std::pair {120, 103.0f}, std::pair {-1, 100.0f}}) {
            CVyr3DObject o;
            WithTake(o, 0, c.first, 0, 0);
            o.GetPostureMotion().GetChannel(0)->InsertKey(Key(100, 1.0f), 0, 0);
            o.SetTime(98.0f, 0);
            o.Play(0);
            o.AdvanceFrames(0, 5, 1, 0);
            EXPECT_EQ(o.GetTime(), c.second);
        }
    }
    {
        SCOPED_TRACE("wait mode on an endless loop");
        CVyr3DObject o;
        WithTake(o, 0, 50, 1, 0);
        CVyr3DObject* pChild = o.CreateChild(u"Object_Plain", 0);
        pChild->CreateChild(u"Object_Plain", 0);
        pChild->SetTime(10.0f, 1);
        // The child has neither takes nor keys, so it counts as ended, while its parent with the
        // endless loop does not.
        EXPECT_EQ(pChild->CheckTakeEnd(1, 0), 1);
        EXPECT_EQ(o.CheckTakeEnd(1, 1), 0);
    }
    {
        SCOPED_TRACE("no takes: the last key ends it");
        CVyr3DObject o;
        o.GetPostureMotion().GetChannel(1)->InsertKey(Key(50, 1.0f), 0, 0);
        // The end is inclusive: one frame before the last key at 50 the motion still runs, and at
        // exactly 50 it has ended.
        o.SetTime(49.0f, 0);
        EXPECT_EQ(o.CheckTakeEnd(0, 0), 0);
        o.SetTime(50.0f, 0);
        EXPECT_EQ(o.CheckTakeEnd(0, 0), 1);
        EXPECT_EQ(o.CheckEnd(0), 1);
    }
    {
        SCOPED_TRACE("time mapping rounds takes to even frames");
        CVyr3DObject o;
        WithTake(o, 3, 11, 0, 0);
        o.ApplyTimeMapping(1);
        const LM3D_TAKE_RECORD take = o.GetTakeList().GetTake(0, 0);
        // Odd times go down to the even frame below: 3 becomes 2 and 11 becomes 10.
        EXPECT_EQ(take.inTime, 2);
        EXPECT_EQ(take.outTime, 10);
    }
    {
        SCOPED_TRACE("first key of a tree without keys");
        CVyr3DObject o;
        o.CreateChild(u"Object_Plain", 0);
        ASSERT_EQ(o.InitMotion(1), 1);
        EXPECT_EQ(o.HasKeys(1), 0);
        // With no key in the tree the last argument chooses the answer: 0 gives INT_MAX, which
        // loses to any real time in a search for the minimum, and 1 gives -1.
        EXPECT_EQ(o.GetFirstKeyTime(1, 1, 0), INT_MAX);
        EXPECT_EQ(o.GetFirstKeyTime(1, 1, 1), -1);
        // The key is put on the child while the root is asked, so the first and last times have to
        // come from the search down the tree.
        o.GetChildObject(0)->GetRotateMotion().GetChannel(0)->InsertKey(Key(12, 1.0f), 0, 0);
        EXPECT_EQ(o.GetFirstKeyTime(1, 1, 1), 12);
        EXPECT_EQ(o.GetLastKeyTime(1, 0, 1), 12);
    }
    {
        SCOPED_TRACE("takes: select, next, last and reset");
        CVyr3DObject o;
        WithTake(o, 10, 20, 0, 0);
        WithTake(o, 30, 40, 0, 0);
        o.SelectTake(1, 0);
        // Selecting a take also moves the time to its in point, here from 0 to 30.
        EXPECT_EQ(o.GetTime(), 30.0f);
        EXPECT_EQ(o.IsLastTake(0), 1);
        o.ResetTake(0);
        EXPECT_EQ(o.GetCurrentTake(), 0);
        EXPECT_EQ(o.IsLastTake(0), 0);
        // Starts from take 0 after the reset, so one step leads to take 1.
        o.NextTake(0);
        EXPECT_EQ(o.GetCurrentTake(), 1);
    }
    {
        SCOPED_TRACE("copying motions from another object");
        CVyr3DObject source, target;
        Animate(&source, 4);
        ASSERT_EQ(target.CopyFrom(&source, 0, 1), 1);
        EXPECT_EQ(target.GetTakeList().GetTakeCount(), 1);
        // The rotate key of Animate lies 7 after the seed, so seed 4 gives 11.
        EXPECT_EQ(target.GetRotateMotion().GetChannel(2)->GetKey(0, 0).time, 11);
        float centre[3];
        target.GetRotateCenter(centre);
        EXPECT_EQ(centre[0], 0.5f);
    }
}
