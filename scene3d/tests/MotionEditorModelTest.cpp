// The motion editor's shared terms and helpers: type names, kinds and
// frames, the lock test, undo snapshots, the trace log, the stored
// settings and the main dialog's message codes over a recording host.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorLog.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

const char16_t* const kRect = u"Object_Plain_Mesh_Figure_Rect";

// A bare node of a given type name.
class CTypedNode : public CEditorObject {
public:
    explicit CTypedNode(const char16_t* pszType) { SetTypeName(pszType); }
    int QueryFlag1() override { return 0; }
    int QueryFlag2() override { return 0; }
};

// Takes the place of the message box host for its lifetime, so refusals are recorded instead of
// shown. The destructor sets the host to null and does not restore an earlier one, so two of these
// must not overlap.
class CRecordingBox : public IKwMessageBoxHost {
public:
    CRecordingBox() { KwSetMessageBoxHost(this); }
    ~CRecordingBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        texts.push_back(strText.str());
        types.push_back(nType);
        return IDOK;
    }
    std::vector<std::u16string> texts;
    std::vector<UINT> types;
};

// The text the last PushMotionUndo added.
std::u16string LastSnapshot(CMotion* pMotion)
{
    // Stepping back from the marker lands on the entry before it, which is the one wanted. The
    // marker stays in the history, so the helper changes the motion it reads.
    pMotion->PushHistory(CString(u"marker"));
    CString str;
    pMotion->HistoryBack(str);
    return str.str();
}

struct Scene {
    CLumora3DScene scene {1};
    int nLayer = 0;
    Scene()
    {
        // The layer id can be read only after the new scene exists; tests pass it to Add as the
        // parent.
        scene.MakeNewScene();
        nLayer = scene.GetLayer(0);
    }
    CVyr3DObject* Add(int nParent, const char16_t* pszType, const char16_t* pszName)
    {
        // AddObject returns an id, which is turned into the object here so that tests can work on
        // it directly.
        return scene.FindObject(scene.AddObject(nParent, pszType, pszName));
    }
};

} // namespace

TEST(MotionEditorModel, TypeNamesAreTestedByPrefixLongestFirst)
{
    // Many of these names match several prefixes. Object_Plain_Group_GColor_MLine also begins with
    // Object_Plain_Group and Object_Plain, so testing a shorter prefix first would give Group or
    // Object. Likewise motion_other falls through to the general Motion kind, and a bare Scene
    // without the prefix is Other.
    const struct { const char16_t* type; MEditorNodeKind kind; } cases[] = {
        {u"Object_Plain_Scene", MEditorNodeKind::Scene},
        {u"Object_Plain_Group_Layer", MEditorNodeKind::Layer},
        {u"Object_Plain_Group_Layer_QGL", MEditorNodeKind::Layer},
        {u"Object_Plain_Group_GColor_MLine", MEditorNodeKind::ColorTextLine},
        {u"Object_Plain_Group_GColor", MEditorNodeKind::Group},
        {u"Object_Plain_Mesh_Figure_Rect", MEditorNodeKind::Mesh},
        {u"Object_Plain_2DEffect", MEditorNodeKind::Effect2D},
        {u"Object_Plain", MEditorNodeKind::Object},
        {u"motion_posture", MEditorNodeKind::MotionPosture},
        {u"motion_color_diffuse", MEditorNodeKind::MotionColor},
        {u"motion_color_specular", MEditorNodeKind::MotionColor},
        {u"motion_effect", MEditorNodeKind::MotionEffect},
        {u"motion_other", MEditorNodeKind::Motion},
        {u"keyframe_0", MEditorNodeKind::KeyFrame},
        {u"frame_group", MEditorNodeKind::Take},
        {u"Scene", MEditorNodeKind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.type));
        CTypedNode node(c.type);
        EXPECT_EQ(MEditorClassify(&node), c.kind);
    }
    // The prefix tests themselves: a group test holds for a layer, a
    // motion test for every motion.
    CTypedNode layer(u"Object_Plain_Group_Layer"), posture(u"motion_posture"), diffuse(u"motion_color_diffuse");
    EXPECT_TRUE(layer.IsTypeOf(u"Object_Plain_Group"));
    EXPECT_TRUE(posture.IsTypeOf(u"motion"));
    EXPECT_TRUE(diffuse.IsTypeOf(u"motion"));
    EXPECT_EQ(MEditorClassify(nullptr), MEditorNodeKind::Other);
}

TEST(MotionEditorModel, MotionKindsAndFrames)
{
    // A null motion stands for a kind without a type name, and mode -99 for a kind without a view
    // mode. Kind 3 has a motion and a dialog but no view mode; kinds -1 and 4, just outside the
    // range, get the dialog for none.
    const struct { int kind; const char16_t* motion; const char16_t* dialog; int mode; } cases[] = {
        {0, u"motion_posture", u"EditMoveMotionDlg", 0},
        {1, u"motion_rotate", u"EditRotateMotionDlg", 1},
        {2, u"motion_size", u"EditSizeMotionDlg", 2},
        {3, u"motion_color_diffuse", u"EditColorMotionDlg", -99},
        {-1, nullptr, u"EditNoneMotionDlg", -99},
        {4, nullptr, u"EditNoneMotionDlg", -99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const char16_t* psz = MEditorMotionTypeName(c.kind);
        EXPECT_EQ(psz ? std::u16string(psz) : std::u16string(u"-"), c.motion ? c.motion : u"-");
        EXPECT_EQ(std::u16string(MEditorDialogName(c.kind)), c.dialog);
        // The preset value must survive a refusal: MEditorViewMode writes its output only when it
        // succeeds.
        int nMode = -99;
        EXPECT_EQ(MEditorViewMode(c.kind, &nMode), c.mode != -99);
        EXPECT_EQ(nMode, c.mode);
    }
    // A frame is two time units, and the way back drops the remainder: 45 becomes 90, while 91
    // becomes 45.
    EXPECT_EQ(MEditorFrameToTime(45), 90);
    EXPECT_EQ(MEditorTimeToFrame(91), 45);
    // Seconds count 30 frames each, shown with two decimals: 45 / 30 is 1.50 and 1 / 30 is 0.03.
    // The large frame number shows that neither the range nor the decimals are lost.
    EXPECT_EQ(MEditorSecondsText(45).str(), u"1.50");
    EXPECT_EQ(MEditorSecondsText(1).str(), u"0.03");
    EXPECT_EQ(MEditorSecondsText(10000000).str(), u"333333.33");
}

TEST(MotionEditorModel, LockedObjectsAndTheirChildrenRefuseWithOneBox)
{
    Scene s;
    CVyr3DObject* pGroup = s.Add(s.nLayer, u"Object_Plain_Group", u"g");
    CVyr3DObject* pChild = s.Add(static_cast<int>(pGroup->GetID()), kRect, u"c");
    CRecordingBox box;
    EXPECT_EQ(MEditorIsLocked(nullptr), 0);
    EXPECT_EQ(MEditorIsLocked(pChild), 0);
    // Only the group is marked; the child is refused because the test also looks at its parents.
    pGroup->SetMark(1);
    EXPECT_EQ(MEditorIsLocked(pChild), 1);
    EXPECT_EQ(MEditorIsLocked(pGroup), 1);
    // Two boxes for the two refused calls: the null object and the child before the lock raised
    // none.
    EXPECT_EQ(box.texts, (std::vector<std::u16string>(2, u"このオブジェクトはロックされています。")));
    EXPECT_EQ(box.types, (std::vector<UINT>(2, MB_OK)));
}

TEST(MotionEditorModel, UndoSnapshotsOfColourMotionsCarryTheMeshsColourMode)
{
    Scene s;
    auto* pMesh = dynamic_cast<CVyr3DMesh*>(s.Add(s.nLayer, kRect, u"m"));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_NE(pMesh->GetMeshPart(0), nullptr);
    CVyr3DObject* pGroup = s.Add(s.nLayer, u"Object_Plain_Group", u"g");
    auto* pMeshColour = dynamic_cast<CMotion*>(pMesh->FindNodeByType(u"motion_color_diffuse", 1));
    auto* pGroupColour = dynamic_cast<CMotion*>(pGroup->FindNodeByType(u"motion_color", 1));
    auto* pPosture = dynamic_cast<CMotion*>(pMesh->FindNodeByType(u"motion_posture", 1));
    ASSERT_NE(pMeshColour, nullptr);
    ASSERT_NE(pGroupColour, nullptr);
    ASSERT_NE(pPosture, nullptr);

    // The suffix needs both a colour motion and a mesh as its owner. The group's colour motion
    // lacks the mesh and the mesh's position motion lacks the colour, so their snapshots are the
    // plain text.
    const struct { const char* what; CMotion* motion; int abs; std::u16string suffix; } cases[] = {
        {"mesh colour, relative", pMeshColour, 0, u"__relative_motion"},
        {"mesh colour, absolute", pMeshColour, 1, u"__abs_motion"},
        {"group colour", pGroupColour, 0, u""},
        {"mesh position", pPosture, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode is read from the mesh part, so it has to be set before the snapshot: 0 gives
        // the relative suffix, 1 the absolute one.
        pMesh->GetMeshPart(0)->SetAbs(c.abs, 0);
        c.motion->CreateHistory();
        CString strText;
        // The expected text is written from the same state just before the push, so the snapshot
        // may differ from it by the suffix alone.
        c.motion->WriteText(strText, CString(), 0, 1);
        PushMotionUndo(c.motion);
        EXPECT_EQ(LastSnapshot(c.motion), strText.str() + c.suffix);
    }
    // A null motion must be accepted without effect.
    PushMotionUndo(nullptr);
}

TEST(MotionEditorModel, TreeSnapshotsReachOnlyMotionsWithAHistory)
{
    Scene s;
    CVyr3DObject* pGroup = s.Add(s.nLayer, u"Object_Plain_Group", u"g");
    CVyr3DObject* pChild = s.Add(static_cast<int>(pGroup->GetID()), kRect, u"c");
    auto* pWith = dynamic_cast<CMotion*>(pChild->FindNodeByType(u"motion_size", 1));
    auto* pWithout = dynamic_cast<CMotion*>(pGroup->FindNodeByType(u"motion_rotate", 1));
    ASSERT_NE(pWith, nullptr);
    ASSERT_NE(pWithout, nullptr);
    pWith->CreateHistory();
    const int nPosition = pWith->GetHistoryPosition();
    // The walk starts at the root and has to pass the group to reach the child's motion, two
    // levels below the layer.
    PushMotionUndoTree(s.scene.GetRoot());
    EXPECT_EQ(pWith->GetHistoryPosition(), nPosition + 1);
    // The group's motion was given no history, and the walk must not create one for it.
    EXPECT_EQ(pWithout->GetHistorySize(), 0);
    PushMotionUndoTree(nullptr);
}

TEST(MotionEditorLog, LinesGoToTheFileOfTheirHourAndNowhereWithoutTheFolder)
{
    CTempFolder folder("melog");
    // The folder setting outlives this test, so it is reset to null at the end.
    SetMELogProgramFolderForTest(folder.Wide().c_str());
    CQueueClock clock;

    // Without MELOG nothing is written and the folder is not made.
    clock.Push(2026, 3, 4, 10, 59, 59, 999);
    WriteMELog(u"CLumora3DMotionEditorDlg::OnInitDialog start");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    std::filesystem::create_directory(folder.Path() / "MELOG");
    const auto first = folder.Path() / "MELOG" / "ME_2026030410.log";
    // Existing content shows that lines are appended to the hour's file and do not replace it.
    std::ofstream(first, std::ios::binary) << "kept\r\n";
    clock.Push(2026, 3, 4, 10, 59, 59, 999);
    WriteMELog(u"%s %d", u"ロック", 7);
    // One millisecond after the previous stamp the hour changes, so the line goes to a file ending
    // in 11 instead of 10. An empty message still writes a stamped line.
    clock.Push(2026, 3, 4, 11, 0, 0, 0);
    WriteMELog(u"");
    // The text is stored in code page 932, not as UTF-16, hence the conversion of the expected
    // word.
    EXPECT_EQ(ReadBytes(first), "kept\r\n@ST@ 2026/03/04 10:59:59:999 " + kw::Utf16ToCp932(u"ロック") + " 7@ED@\r\n");
    EXPECT_EQ(ReadBytes(folder.Path() / "MELOG" / "ME_2026030411.log"), "@ST@ 2026/03/04 11:00:00:000 @ED@\r\n");

    // The main dialog's start lines, and the object selection's.
    clock.Push(2026, 3, 4, 13, 0, 0, 0);
    // One pushed time stamps all four lines these two calls write: an empty one, a row of 73
    // asterisks, the start and the end.
    WriteMELogDialogStart();
    WriteMELogDialogReady();
    const std::string stamp = "@ST@ 2026/03/04 13:00:00:000 ";
    EXPECT_EQ(ReadBytes(folder.Path() / "MELOG" / "ME_2026030413.log"),
              stamp + "@ED@\r\n" + stamp + std::string(73, '*') + "@ED@\r\n" + stamp
                  + "CLumora3DMotionEditorDlg::OnInitDialog start@ED@\r\n" + stamp
                  + "CLumora3DMotionEditorDlg::OnInitDialog() end@ED@\r\n");

    // A long message is cut at 102,399 units.
    clock.Push(2026, 3, 4, 12, 0, 0, 0);
    WriteMELog(u"%s", std::u16string(200000, u'x').c_str());
    const std::string cut = ReadBytes(folder.Path() / "MELOG" / "ME_2026030412.log");
    // The letter x takes one byte in the file, so bytes can be counted as units. The frame of
    // stamp, end mark and line break is 35 bytes and survives the cut: 35 + 102399 = 102434.
    EXPECT_EQ(cut.size(), std::string("@ST@ 2026/03/04 12:00:00:000 @ED@\r\n").size() + 102399);
    SetMELogProgramFolderForTest(nullptr);
}

class MotionEditorRegistry : public CTempRootTest {};

TEST_F(MotionEditorRegistry, ValuesOfTheirFormsUnderTheEditorsKey)
{
    // A failed read leaves the caller's number as it was, so a default can be put there
    // beforehand. This first read also relies on the fixture starting without a stored value.
    int nValue = 5;
    EXPECT_EQ(RegGetEditorInt(u"CTestDlg", u"VIEW_TYPE_2", &nValue), 0);
    EXPECT_EQ(nValue, 5);
    // A negative number must come back with its sign although it is stored as an unsigned
    // REG_DWORD.
    EXPECT_EQ(RegSetEditorInt(u"CTestDlg", u"VIEW_TYPE_2", -3), 1);
    EXPECT_EQ(RegGetEditorInt(u"CTestDlg", u"VIEW_TYPE_2", &nValue), 1);
    EXPECT_EQ(nValue, -3);

    EXPECT_EQ(RegSetEditorText(u"CFrameGroupProp_R_Dlg", u"TimeMag", u"150"), 1);
    // Longer than the stored form can hold; the write still succeeds and the text is cut, as the
    // read below shows.
    EXPECT_EQ(RegSetEditorText(u"CFrameGroupProp_R_Dlg", u"Long", std::u16string(400, u'あ').c_str()), 1);
    const RECT rc {-10, 20, 830, 640};
    EXPECT_EQ(RegSetEditorRect(u"CPropBaseDlg", u"DialogRect", rc), 1);

    // The stored forms, read as the registry holds them.
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin\\DUvidevE\\CFrameGroupProp_R_Dlg", 0, KEY_READ, &hKey),
              ERROR_SUCCESS);
    // Larger than the expected 520 bytes, so a value stored too long would show in cbData instead
    // of failing the query.
    BYTE data[600] = {};
    DWORD dwType = 0, cbData = sizeof(data);
    ASSERT_EQ(RegQueryValueEx(hKey, u"TimeMag", nullptr, &dwType, data, &cbData), ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_EQ(dwType, REG_BINARY);
    EXPECT_EQ(cbData, 520u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(data)), u"150");
    // Three characters take 6 bytes; everything after them, terminator included, must be zero so
    // that no stray memory reaches the registry.
    EXPECT_TRUE(std::all_of(data + 6, data + 520, [](BYTE b) { return b == 0; }));
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin\\DUvidevE\\CTestDlg", 0, KEY_READ, &hKey), ERROR_SUCCESS);
    // The query before this one replaced cbData with the size it read, so the full buffer size is
    // set again.
    cbData = sizeof(data);
    ASSERT_EQ(RegQueryValueEx(hKey, u"VIEW_TYPE_2", nullptr, &dwType, data, &cbData), ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_EQ(dwType, REG_DWORD);
    EXPECT_EQ(cbData, 4u);

    CString strText;
    EXPECT_EQ(RegGetEditorText(u"CFrameGroupProp_R_Dlg", u"TimeMag", strText), 1);
    EXPECT_EQ(strText.str(), u"150");
    EXPECT_EQ(RegGetEditorText(u"CFrameGroupProp_R_Dlg", u"Long", strText), 1);
    // 520 bytes are 260 UTF-16 units, and one is kept for the terminator, so 259 of the 400
    // characters remain.
    EXPECT_EQ(strText.str(), std::u16string(259, u'あ'));
    EXPECT_EQ(RegGetEditorText(u"CFrameGroupProp_R_Dlg", u"Missing", strText), 0);

    RECT back {};
    EXPECT_EQ(RegGetEditorRect(u"CPropBaseDlg", u"DialogRect", &back), 1);
    // RECT has no equality operator of its own; CRect supplies it.
    EXPECT_EQ(CRect(back), CRect(rc));
    // A value of another size is no rectangle.
    EXPECT_EQ(RegGetEditorRect(u"CFrameGroupProp_R_Dlg", u"TimeMag", &back), 0);
    // The text is a 520-byte binary value and not a 4-byte REG_DWORD, so it is refused as a number
    // too.
    EXPECT_EQ(RegGetEditorInt(u"CFrameGroupProp_R_Dlg", u"TimeMag", &nValue), 0);
}

namespace {

// The main dialog's side for the code table: a tree of rows over real
// scene nodes, and a record of every call.
class CRecordingHost : public CMEditorHost {
public:
    // Rows own their children through pointers, so a row keeps its address while the lists grow.
    // That matters because the handles given to the dispatcher, and pParent, are plain Row
    // pointers.
    struct Row {
        CEditorObject* pObject = nullptr;
        int nRole = 0;
        Row* pParent = nullptr;
        std::vector<std::unique_ptr<Row>> children;
    };

    // A null parent adds a top-level row. The role stays 0 unless the row is to be found by its
    // role, as the In and Out rows are.
    Row* AddRow(Row* pParent, CEditorObject* pObject, int nRole = 0)
    {
        auto pRow = std::make_unique<Row>();
        pRow->pObject = pObject;
        pRow->nRole = nRole;
        pRow->pParent = pParent;
        // Taken before the move below, which leaves pRow empty.
        Row* p = pRow.get();
        (pParent ? pParent->children : m_top).push_back(std::move(pRow));
        return p;
    }
    // Rows mirroring the scene's nodes below pNode, key frames left out.
    void Mirror(Row* pRow, CEditorObject* pNode)
    {
        // Skipping a key frame skips everything below it too, since the recursion starts only from
        // rows that were added.
        for (int32_t i = 0; i < pNode->GetNodeNum(); ++i) {
            CEditorObject* pChild = pNode->GetNode(i);
            if (!pChild->IsTypeOf(u"keyframe")) Mirror(AddRow(pRow, pChild), pChild);
        }
    }

    int GetMotionKind() override { return m_nKind; }
    // Stores the kind as well as recording it, because a later object selection depends on it.
    void SetMotionKind(int nKind) override { m_nKind = nKind; calls.push_back("kind " + std::to_string(nKind)); }
    CEditorObject* GetSceneRoot() override { return m_pRoot; }
    void SetEditObject(CEditorObject* p) override { edited = p; calls.push_back("edit"); }
    void RebuildObjectTree() override { calls.push_back("rebuild"); }
    void RebuildTreeBranch() override { calls.push_back("branch"); }
    void SelectMotionOfType(const char16_t* psz) override { calls.push_back("motion " + kw::Utf16ToUtf8(psz)); }
    void PassDisplaySwitches() override { calls.push_back("display"); }
    void PassLockSwitches() override { calls.push_back("locks"); }
    void RedrawUnderBase() override { calls.push_back("underbase"); }
    void NormalizeSceneKeyTimes() override { calls.push_back("normalize"); }
    void ShiftSceneKeysToStart() override { calls.push_back("shift"); }
    // The host's own address serves as a recognisable value for the test that asks for the tree
    // control.
    void* GetDesignTreeControl() override { return this; }
    // The scene's row is the second top-level one, after the caption row, so the order in which
    // rows are added matters. With fewer than two rows there is none.
    HMEDITORROW GetSceneRow() override { return m_top.size() > 1 ? m_top[1].get() : nullptr; }
    HMEDITORROW GetSelectedRow() override { return m_pSelected; }
    HMEDITORROW GetParentRow(HMEDITORROW h) override { return R(h)->pParent; }
    HMEDITORROW GetFirstChildRow(HMEDITORROW h) override { return R(h)->children.empty() ? nullptr : R(h)->children[0].get(); }
    HMEDITORROW GetNextSiblingRow(HMEDITORROW h) override
    {
        // Top-level rows have no parent and find their siblings in m_top. The loop ends before the
        // last row, which therefore has no next sibling.
        auto& list = R(h)->pParent ? R(h)->pParent->children : m_top;
        for (size_t i = 0; i + 1 < list.size(); ++i)
            if (list[i].get() == h) return list[i + 1].get();
        return nullptr;
    }
    // Accepts a null handle, unlike GetRowRole and the getters that walk the tree, which
    // dereference it.
    CEditorObject* GetRowObject(HMEDITORROW h) override { return h ? R(h)->pObject : nullptr; }
    int GetRowRole(HMEDITORROW h) override { return R(h)->nRole; }
    void ExpandRow(HMEDITORROW h) override { expanded = R(h); }
    // Really moves the selection, so the next message starts from the row the last one chose.
    void SelectRow(HMEDITORROW h) override { m_pSelected = R(h); calls.push_back("select"); }
    void RewriteInOutCaptions(HMEDITORROW h) override { captions = R(h); }
    void RefreshDesignTreeRows() override { calls.push_back("rows"); }
    void ShowCurrentTime() override { calls.push_back("time"); }
    bool RedrawActiveGraph() override { calls.push_back("graph"); return true; }
    bool RereadActiveEditor() override { calls.push_back("reread"); return true; }
    // With no active motion, the undo code has nothing to act on and leaves the call record empty.
    CMotion* GetActiveMotion() override { return nullptr; }
    CMotion* GetKindDialogMotion(int) override { return nullptr; }
    void SetActiveChannel(int nChannel, int nKey) override { calls.push_back("channel " + std::to_string(nChannel) + " " + std::to_string(nKey)); }

    // Valid because the handles in these tests all come from this host, which gives out Row
    // pointers.
    static Row* R(HMEDITORROW h) { return static_cast<Row*>(h); }

    std::vector<std::unique_ptr<Row>> m_top;
    CEditorObject* m_pRoot = nullptr;
    Row* m_pSelected = nullptr;
    // -1 means no motion kind: selecting an object then selects the object itself and not one of
    // its motions.
    int m_nKind = -1;
    std::vector<std::string> calls;
    CEditorObject* edited = nullptr;
    Row* expanded = nullptr;
    Row* captions = nullptr;
};

// A scene with a coloured text line of two characters, a rotated box and
// a 2D effect with its In and Out rows, mirrored into rows below a caption
// row and the scene's row.
struct RoutedScene {
    // Declared before host, so it is destroyed after it; the rows hold plain pointers to this
    // scene's nodes.
    Scene s;
    CVyr3DObject* pLine = nullptr;
    CVyr3DObject* pBox = nullptr;
    CVyr3DObject* pEffect = nullptr;
    CRecordingHost host;
    CRecordingHost::Row* pSceneRow = nullptr;
    CRecordingHost::Row* pEffectRow = nullptr;
    CRecordingHost::Row* pInRow = nullptr;
    CRecordingHost::Row* pOutRow = nullptr;
    RoutedScene()
    {
        pLine = s.Add(s.nLayer, u"Object_Plain_Group_GColor_MLine", u"line");
        s.Add(static_cast<int>(pLine->GetID()), u"Object_Plain_Mesh_Moji", u"一");
        s.Add(static_cast<int>(pLine->GetID()), u"Object_Plain_Mesh_Moji", u"二");
        pBox = s.Add(s.nLayer, kRect, u"box");
        pEffect = s.Add(s.nLayer, u"Object_Plain_2DEffect", u"fx");
        host.m_pRoot = s.scene.GetRoot();
        host.AddRow(nullptr, nullptr);   // the caption row
        pSceneRow = host.AddRow(nullptr, s.scene.GetRoot());
        // Rows are copied once and do not follow later changes, so the objects must all be in the
        // scene by now.
        host.Mirror(pSceneRow, s.scene.GetRoot());
        pEffectRow = Find(pSceneRow, pEffect);
        // A row without an object sits between the effect and its In and Out rows, so those lie
        // two levels below the effect. They have no object either and are told apart by roles 2
        // and 3.
        CRecordingHost::Row* pCells = host.AddRow(pEffectRow, nullptr);
        pInRow = host.AddRow(pCells, nullptr, 2);
        pOutRow = host.AddRow(pCells, nullptr, 3);
    }
    // Searches depth first, the row itself included, and gives null if no row shows the object.
    static CRecordingHost::Row* Find(CRecordingHost::Row* pRow, CEditorObject* p)
    {
        if (pRow->pObject == p) return pRow;
        for (auto& c : pRow->children)
            if (auto* pFound = Find(c.get(), p)) return pFound;
        return nullptr;
    }
    // Null can mean either no selection or a selected row that has no object.
    CEditorObject* Selected() const { return host.m_pSelected ? host.m_pSelected->pObject : nullptr; }
};

} // namespace

TEST(MotionEditorMessages, KindSelectionThenObjectSelectionPicksTheKindsMotion)
{
    RoutedScene r;
    r.host.m_nKind = 1;
    EXPECT_EQ(DispatchEditorMessage(r.host, kMEditorSelectKind, 2), 0);
    EXPECT_EQ(r.host.m_nKind, 2);
    // The motion is selected before the new kind is stored, and the order of the record checks
    // that.
    EXPECT_EQ(r.host.calls, (std::vector<std::string> {"motion motion_size", "kind 2"}));
    // The object travels as a pointer inside the LPARAM, so it must be a live node of the mirrored
    // scene.
    DispatchEditorMessage(r.host, kMEditorSelectObject, reinterpret_cast<LPARAM>(r.pBox));
    ASSERT_NE(r.Selected(), nullptr);
    EXPECT_EQ(r.Selected(), r.pBox->FindNodeByType(u"motion_size", 1));

    // A kind outside 0 to 3 selects no motion but is the kind all the same;
    // objects are then selected themselves, the scene's row too.
    r.host.calls.clear();
    DispatchEditorMessage(r.host, kMEditorSelectKind, 9);
    EXPECT_EQ(r.host.calls, (std::vector<std::string> {"kind 9"}));
    DispatchEditorMessage(r.host, kMEditorSelectObject, reinterpret_cast<LPARAM>(r.pBox));
    EXPECT_EQ(r.Selected(), r.pBox);
    DispatchEditorMessage(r.host, kMEditorSelectObject, reinterpret_cast<LPARAM>(r.s.scene.GetRoot()));
    EXPECT_EQ(r.host.m_pSelected, r.pSceneRow);
}

TEST(MotionEditorMessages, ACharacterOfAColouredTextLineSelectsTheLinesFirstChild)
{
    RoutedScene r;
    CTempFolder folder("melog-select");
    std::filesystem::create_directory(folder.Path() / "MELOG");
    SetMELogProgramFolderForTest(folder.Wide().c_str());
    // Index 1 is the second character; the selection must nevertheless go to index 0.
    CEditorObject* pSecond = r.pLine->GetChildObject(1);
    ASSERT_NE(pSecond, nullptr);
    DispatchEditorMessage(r.host, kMEditorSelectObject, reinterpret_cast<LPARAM>(pSecond));
    EXPECT_EQ(r.Selected(), r.pLine->GetChildObject(0));
    // Logging is directed away before the folder is read, and the second selection below no longer
    // writes to it.
    SetMELogProgramFolderForTest(nullptr);
    std::string log;
    // No clock is set in this test, so the file's name depends on the current hour. Reading every
    // file in the folder avoids having to know it.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "MELOG")) log += ReadBytes(entry.path());
    EXPECT_NE(log.find(" CUnderBase_Dlg::ChangeEditObject start@ED@\r\n"), std::string::npos);

    // With a motion kind, the first child's motion of the kind.
    r.host.m_nKind = 0;
    DispatchEditorMessage(r.host, kMEditorSelectObject, reinterpret_cast<LPARAM>(pSecond));
    EXPECT_EQ(r.Selected(), r.pLine->GetChildObject(0)->FindNodeByType(u"motion_posture", 1));
}

TEST(MotionEditorMessages, InAndOutRowsOnlyFromInsideAnEffect)
{
    RoutedScene r;
    // Outside every effect: nothing changes.
    r.host.m_pSelected = RoutedScene::Find(r.pSceneRow, r.pBox);
    auto* pBefore = r.host.m_pSelected;
    // All three codes must do nothing here, as the box has no effect above it.
    for (int nCode : {kMEditorGoInRow, kMEditorGoOutRow, kMEditorEffectCaptions})
        DispatchEditorMessage(r.host, nCode, 0);
    EXPECT_EQ(r.host.m_pSelected, pBefore);
    EXPECT_EQ(r.host.expanded, nullptr);
    EXPECT_EQ(r.host.captions, nullptr);

    // From a row inside the effect, to its In row, then its Out row.
    r.host.m_pSelected = r.pEffectRow->children.front().get();
    DispatchEditorMessage(r.host, kMEditorGoInRow, 0);
    EXPECT_EQ(r.host.m_pSelected, r.pInRow);
    // The row expanded is the one that holds the In row, not the In row itself.
    EXPECT_EQ(r.host.expanded, r.pInRow->pParent);
    // The selection is now the In row, so the search has to climb two levels to the effect before
    // going down to Out.
    DispatchEditorMessage(r.host, kMEditorGoOutRow, 0);
    EXPECT_EQ(r.host.m_pSelected, r.pOutRow);
    DispatchEditorMessage(r.host, kMEditorEffectCaptions, 0);
    // Started from the Out row, the captions are rewritten on the effect's own row.
    EXPECT_EQ(r.host.captions, r.pEffectRow);
}

TEST(MotionEditorMessages, CodesReachTheirHostStepsAndOthersAreIgnored)
{
    // Each case gives a code, its LPARAM and the host calls in order. The odd values 0x7FFF1234
    // and -5 show that the display and lock codes make the same calls whatever they carry. Codes
    // such as 2 or 99999 make no call and still return 0.
    const struct { int code; LPARAM lParam; std::vector<std::string> calls; } cases[] = {
        {kMEditorTreeChanged, 0, {"rebuild", "edit"}},
        {kMEditorTreeBranchChanged, 0, {"branch"}},
        {kMEditorSceneChanged, 0, {"time", "rows"}},
        {kMEditorRedrawGraph, 0, {"graph"}},
        {kMEditorRefreshReread, 0, {"reread", "rows"}},
        {kMEditorRefresh, 0, {"graph", "rows"}},
        {kMEditorNormalizeKeys, 0, {"normalize", "underbase"}},
        {kMEditorShiftKeys, 0, {"shift", "underbase"}},
        {kMEditorPassDisplay, 0, {"display", "time", "rows"}},
        {kMEditorPassDisplay, 0x7FFF1234, {"display", "time", "rows"}},
        {kMEditorPassLocks, -5, {"locks", "time", "rows"}},
        {kMEditorSetEditObject, 0, {"edit"}},
        {kMEditorUndoActive, 0, {}},
        {2, 0, {}},
        {1001, 0, {}},
        {99999, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new scene for each case, so the record starts empty and no selection is carried over.
        RoutedScene r;
        EXPECT_EQ(DispatchEditorMessage(r.host, c.code, c.lParam), 0);
        EXPECT_EQ(r.host.calls, c.calls);
    }
    RoutedScene r;
    void* pTree = nullptr;
    // Here the LPARAM is the address of a pointer that the dispatcher fills in; the message's
    // return value is not used for it.
    DispatchEditorMessage(r.host, kMEditorGetDesignTree, reinterpret_cast<LPARAM>(&pTree));
    EXPECT_EQ(pTree, &r.host);
    // The channel comes first and the key second; -1 must pass through unchanged. The array is
    // read through its address, so it has to live until the call returns.
    const int pair[2] = {3, -1};
    DispatchEditorMessage(r.host, kMEditorSelectChannel, reinterpret_cast<LPARAM>(pair));
    EXPECT_EQ(r.host.calls, (std::vector<std::string> {"channel 3 -1"}));
}
