// The motion edit dialog over real objects and motions (offscreen, real
// clicks and typing, the in-memory clipboard, a recording message box):
// the motion kinds, the magnifications with their stored texts, the scroll
// ranges, adding and deleting keys, the copied motion text and the paste
// that makes room at the current time, undo and redo through the motion's
// history, the locked motion's refusals, the two view modes, and the
// graph's notices as the graph sends them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/EditMotionDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// The main dialog: records the editor messages and answers 101 with the
// design tree.
class CMainStub : public CWnd, public CWndMessengerIF {
public:
    // Has no parent; the editor dialog reaches it through the main dialog's role.
    CMainStub() : CWndMessengerIF(kRoleMainDialog) {}
    std::vector<int> codes;
    COrgDesignTreeCtrl* pTree = nullptr;
    int Count(int nCode) const { return static_cast<int>(std::count(codes.begin(), codes.end(), nCode)); }

protected:
    // Only editor messages are recorded; the rest go on to CWnd. For a tree request lParam is the
    // address of the caller's pointer, which receives pTree, null included. A request with a zero
    // lParam is recorded but not answered.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_MEDITOR_MESSAGE) return CWnd::WindowProc(message, wParam, lParam);
        codes.push_back(static_cast<int>(wParam));
        if (wParam == kMEditorGetDesignTree && lParam) *reinterpret_cast<COrgDesignTreeCtrl**>(lParam) = pTree;
        return 0;
    }
};

// Takes the place of the message box while it lives. Show returns IDOK at once, so no test waits
// on a modal box, and the texts stay for comparison. The destructor takes it out again, so the
// host pointer does not outlast the object.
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

// The handles of 0.25 matter to the tests: the copied text shows them, the vertical range depends
// on them, and they differ from the 0.2 of a key made by the add button.
LM3D_KEY_RECORD Key(int t, float v)
{
    LM3D_KEY_RECORD k{};
    k.time = t;
    k.value = v;
    k.prevSpline[0] = k.prevSpline[1] = k.nextSpline[0] = k.nextSpline[1] = 0.25f;
    return k;
}

// Empties the posture, rotate and size motions of the object and everything below it;
// DeleteKey(-1) removes all keys of a channel. The colour motions are not touched.
void ClearKeys(CVyr3DObject* pObject)
{
    for (int32_t i = 0; i < pObject->GetChildrenNum(); ++i) ClearKeys(pObject->GetChildObject(i));
    for (CMotion* pMotion : {static_cast<CMotion*>(&pObject->GetPostureMotion()),
                             static_cast<CMotion*>(&pObject->GetRotateMotion()),
                             static_cast<CMotion*>(&pObject->GetSizeMotion())})
        for (int32_t c = 0; c < CMotion::kChannels; ++c) pMotion->GetChannel(c)->DeleteKey(-1);
}

std::vector<int> Times(CKeyFrameArray* pKeys)
{
    std::vector<int> out;
    for (int32_t i = 0; i < pKeys->GetKeyCount(); ++i) out.push_back(pKeys->GetKey(i, 0).time);
    return out;
}

// Every field of every key of the four channels.
std::vector<std::vector<char>> Snapshot(CMotion& motion)
{
    // Keys are compared as raw bytes, so even the smallest change in a float counts as a
    // difference. A missing or extra key changes the length of its channel, and an empty channel
    // gives an empty vector.
    std::vector<std::vector<char>> out;
    for (int c = 0; c < CMotion::kChannels; ++c) {
        CKeyFrameArray* p = motion.GetChannel(c);
        std::vector<char> bytes(static_cast<size_t>(p->GetKeyCount()) * sizeof(LM3D_KEY_RECORD));
        for (int32_t i = 0; i < p->GetKeyCount(); ++i) {
            LM3D_KEY_RECORD k = p->GetKey(i, 0);
            std::memcpy(bytes.data() + i * sizeof(k), &k, sizeof(k));
        }
        out.push_back(std::move(bytes));
    }
    return out;
}

std::u16string ClipboardText()
{
    std::vector<KwClipboardItem> items;
    // The two marker texts let a failed comparison show whether the clipboard could not be read or
    // merely held no text.
    if (!KwGetClipboard()->GetItems(items)) return u"<no clipboard>";
    for (const auto& item : items)
        if (item.nFormat == CF_UNICODETEXT) return KwReadUnicodeText(item.bytes).str();
    return u"<no text>";
}

class MotionEditorEditMotion : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        // The view mode and the clipboard are global and outlive a test, so both are reset here
        // and again in TearDown.
        g_graphViewMode = 0;
        KwGetClipboard()->SetItems({});
        m_scene.MakeNewScene();
        m_pRoot = m_scene.GetRoot();
        m_pBox = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box"));
        ASSERT_NE(m_pBox, nullptr);
        // Runs after the box has been added, because the walk from the root has to reach the box's
        // motions as well. The tests then compare whole lists of keys and rely on starting from
        // none.
        ClearKeys(m_pRoot);
        m_pMain = std::make_unique<CMainStub>();
        m_pMain->resize(900, 500);
        m_pMain->show();
    }
    void TearDown() override
    {
        // The dialog goes before its parent. The other way round, the parent would delete its Qt
        // child and the unique_ptr would delete it a second time.
        m_pDlg.reset();
        m_pMain.reset();
        g_graphViewMode = 0;
        KwGetClipboard()->SetItems({});
        CTempRootTest::TearDown();
    }
    // The dialog made as the main dialog makes it and shown on the motion.
    CEditMotion_Dlg& Open(CMotion* pMotion, const char16_t* pszName = u"EditMoveMotionDlg")
    {
        // The assignment destroys the dialog of an earlier call, so a reference returned by that
        // call must not be used any more.
        m_pDlg = std::make_unique<CEditMotion_Dlg>(m_pMain.get());
        // The magnification texts are stored under this name, so it is set before the dialog is
        // created.
        m_pDlg->SetRegistryName(CString(pszName));
        EXPECT_TRUE(m_pDlg->CreateDlg(m_pMain.get()));
        m_pDlg->SetEditTarget(m_pRoot, m_pBox, pMotion);
        m_pDlg->show();
        Deliver();
        // Forgets the messages caused by opening, so that tests count only what they trigger
        // themselves.
        m_pMain->codes.clear();
        return *m_pDlg;
    }
    // The posted editor messages.
    static void Deliver()
    {
        // Runs Qt's events first and then empties the message queue. Some notices to the main
        // dialog are posted, so their counts are complete only after this call.
        QCoreApplication::processEvents();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    static void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, w.rect().center()); }
    CKeyFrameArray* Channel(int c) { return m_pBox->GetPostureMotion().GetChannel(c); }

    CLumora3DScene m_scene{1};
    CVyr3DObject* m_pRoot = nullptr;
    CVyr3DObject* m_pBox = nullptr;
    std::unique_ptr<CMainStub> m_pMain;
    std::unique_ptr<CEditMotion_Dlg> m_pDlg;
    CRecordingBox m_box;
};

TEST_F(MotionEditorEditMotion, TheMotionKindSetsTheGraphWhenShown)
{
    CPostureMotion posture;
    CSizeMotion size;
    CRotateMotion rotate;
    CDiffuseMotion diffuse;
    CAmbientMotion ambient;
    CSpecularMotion specular;
    CShininessMotion shininess;
    CEmissionMotion emission;
    CEffectMotion effect;
    CMotion plain;
    // One row per kind, with the settings expected after showing. Grid step and nudge are in
    // stored units and the factor turns them into shown ones: for the size motion 0.5 x 100 is a
    // grid line each 50 ％, and 0.01 x 100 a nudge of 1 ％.
    const struct {
        CMotion* pMotion;
        int nChannels, nColorPart;
        float fGrid, fVZoom, fFactor;
        const char16_t* pszUnit;
        float fNudge;
        // This does not follow from the channel count: posture and ambient both have 3 channels,
        // yet posture falls back to 0 while ambient keeps 3.
        int nChannelAfter3;   // the current channel 3 afterwards
    } cases[] = {
        {&posture, 3, -1, 500.0f, 0.1f, 1.0f, u"px", 1.0f, 0},
        {&size, 3, -1, 0.5f, 100.0f, 100.0f, u"％", 0.01f, 0},
        {&rotate, 3, -1, 90.0f, 0.3f, 1.0f, u"°", 1.0f, 0},
        {&diffuse, 4, 0, 0.5f, 100.0f, 100.0f, u"％", 0.01f, 3},
        {&ambient, 3, 1, 0.5f, 100.0f, 100.0f, u"％", 0.01f, 3},
        {&specular, 3, 2, 0.5f, 100.0f, 100.0f, u"％", 0.01f, 3},
        {&shininess, 1, 3, 50.0f, 1.0f, 100.0f, u"％", 1.0f, 3},
        {&emission, 3, 4, 0.5f, 100.0f, 100.0f, u"％", 0.01f, 3},
        {&effect, 1, -1, 32.0f, 2.0f, 1.0f, u"px", 1.0f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(QString::fromUtf16(c.pMotion->GetTypeName()).toStdString()));
        CEditMotion_Dlg& dlg = Open(c.pMotion);
        // Hiding drops the object and the motion, so the target is set again before showing. The
        // channel is put to 3 first, to see which kinds reset it when the dialog is shown.
        dlg.hide();
        dlg.m_nChannel = 3;
        dlg.SetEditTarget(m_pRoot, m_pBox, c.pMotion);
        dlg.show();
        Deliver();
        EXPECT_EQ(dlg.m_graph.m_channelCount, c.nChannels);
        EXPECT_EQ(dlg.m_nColorPart, c.nColorPart);
        EXPECT_FLOAT_EQ(dlg.m_graph.m_valueGridStep, c.fGrid);
        EXPECT_FLOAT_EQ(dlg.m_graph.m_vZoom, c.fVZoom);
        EXPECT_FLOAT_EQ(dlg.m_graph.GetValueFactor(), c.fFactor);
        EXPECT_EQ(dlg.m_graph.GetUnitText().str(), c.pszUnit);
        EXPECT_FLOAT_EQ(dlg.m_graph.m_nudgeStep, c.fNudge);
        EXPECT_FLOAT_EQ(dlg.m_graph.m_hUnit, 1.0f);
        EXPECT_FLOAT_EQ(dlg.m_graph.m_timeGridStep, 60.0f);
        EXPECT_EQ(dlg.m_nChannel, c.nChannelAfter3);
        // Entry 0 is the active channel, the others follow in order, every
        // array with its editing selection.
        EXPECT_EQ(dlg.m_graph.m_motion, c.pMotion);
        // The order of the entries varies with the active channel, so each entry is checked
        // against the channel number it carries itself.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(dlg.m_graph.m_entries[k].keys, c.pMotion->GetChannel(dlg.m_graph.m_entries[k].channel));
        EXPECT_EQ(dlg.m_graph.m_entries[0].channel, dlg.m_graph.m_activeChannel);
    }
    // A motion of none of the kinds keeps the channel count, without a
    // colour part.
    CEditMotion_Dlg& dlg = Open(&shininess);
    dlg.hide();
    dlg.SetEditTarget(m_pRoot, m_pBox, &plain);
    dlg.m_nColorPart = 2;
    dlg.show();
    EXPECT_EQ(dlg.m_graph.m_channelCount, 1);
    EXPECT_EQ(dlg.m_nColorPart, -1);
    // Hidden, the dialog lets go of its object and motion.
    dlg.hide();
    EXPECT_EQ(dlg.m_pMotion, nullptr);
    EXPECT_EQ(dlg.m_pObject, nullptr);
}

TEST_F(MotionEditorEditMotion, TheInstancesKeepTheirMagnificationsUnderTheirNames)
{
    EXPECT_EQ(std::u16string(kEditMotionDialogNames[0]), u"EditNoneMotionDlg");
    EXPECT_EQ(std::u16string(kEditMotionDialogNames[4]), u"EditColorMotionDlg");
    // An instance that was given no name answers with the class name.
    EXPECT_EQ(CEditMotion_Dlg().GetRegistryName().str(), u"CEditMotion_Dlg");
    // The name only selects the stored texts. Here the size dialog's name is used over a position
    // motion.
    CEditMotion_Dlg& dlg = Open(&m_pBox->GetPostureMotion(), u"EditSizeMotionDlg");
    EXPECT_EQ(dlg.m_cmbValue.GetCount(), 9);
    EXPECT_EQ(dlg.m_cmbTime.GetWindowText().str(), u"100%");
    EXPECT_EQ(dlg.m_toolTip.GetText(&dlg.m_btnAdd).str(), u"キーフレーム追加");
    EXPECT_EQ(dlg.m_btnTime.toolTip(), QStringLiteral("タイム編集"));
    // Typed into the value combo: the leading number in percent, within
    // 0.1 to 10.
    const struct { const char* typed; float scale; } typed[] = {{"5", 0.1f}, {"2000", 10.0f}, {"250%", 2.5f}, {"x", 0.1f}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        QLineEdit* pEdit = dlg.m_cmbValue.GetEditField();
        ASSERT_NE(pEdit, nullptr);
        pEdit->selectAll();
        QTest::keyClicks(pEdit, QString::fromLatin1(t.typed));
        EXPECT_FLOAT_EQ(dlg.m_graph.m_vScale, t.scale);
    }
    // A list entry is chosen first, so that the typed text has to win over it.
    dlg.m_cmbTime.SetCurSel(1);
    dlg.m_cmbTime.GetEditField()->selectAll();
    QTest::keyClicks(dlg.m_cmbTime.GetEditField(), QStringLiteral("400%"));
    EXPECT_FLOAT_EQ(dlg.m_graph.m_hZoom, 4.0f);
    // Destroyed, both texts are stored; the next instance of that name
    // starts with them.
    m_pDlg.reset();
    CString str;
    ASSERT_TRUE(RegGetEditorText(u"EditSizeMotionDlg", u"ValueMag", str));
    // The text is stored as typed, not as the limited number. Read back, "x" gives 0.1 again.
    EXPECT_EQ(str.str(), u"x");
    CEditMotion_Dlg& again = Open(&m_pBox->GetPostureMotion(), u"EditSizeMotionDlg");
    EXPECT_EQ(again.m_cmbTime.GetWindowText().str(), u"400%");
    EXPECT_FLOAT_EQ(again.m_graph.m_hZoom, 4.0f);
    EXPECT_FLOAT_EQ(again.m_graph.m_vScale, 0.1f);
    // A different name has its own texts, so the 400% typed above must not show up here.
    CEditMotion_Dlg& other = Open(&m_pBox->GetPostureMotion(), u"EditMoveMotionDlg");
    EXPECT_FLOAT_EQ(other.m_graph.m_hZoom, 1.0f);
}

TEST_F(MotionEditorEditMotion, TheScrollRangesFollowTheSceneAndTheValues)
{
    // The last time comes from channel 0 and the largest value from channel 1, so the ranges have
    // to look at all channels and not just the active one.
    Channel(0)->InsertKey(Key(1000, 200.0f), 0, 0);
    Channel(1)->InsertKey(Key(0, -300.0f), 0, 0);
    CEditMotion_Dlg& dlg = Open(&m_pBox->GetPostureMotion());
    RECT g;
    dlg.m_graph.GetClientRect(&g);
    const int W = g.right, H = g.bottom;
    // The horizontal range is at least the window's width plus 50. If that were larger than 1360,
    // the keys would no longer decide the range and the check below would test nothing.
    ASSERT_LT(W + 50, 1360);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    dlg.m_scrollH.GetScrollInfo(&si);
    // (1000 + 300 + 60) x 1.
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 1360);
    EXPECT_EQ(si.nPage, static_cast<UINT>(W));
    // The handles of 0.25 reach 25 beyond the values: v = 325, and
    // (325 + 500) x 0.1 stays below c + 50.
    const int c = (H - 24) / 2;
    // h works out to c + 25, so the bar runs from -25 to 2c + 25.
    const int h = (c + 50 + c) / 2;
    dlg.m_scrollV.GetScrollInfo(&si);
    EXPECT_EQ(si.nMin, c - h);
    EXPECT_EQ(si.nMax, c + h);
    EXPECT_EQ(si.nPage, static_cast<UINT>(H - 24));
    // Twice the time: the range doubles; scrolled a line and a page.
    dlg.m_cmbTime.GetEditField()->selectAll();
    QTest::keyClicks(dlg.m_cmbTime.GetEditField(), QStringLiteral("200"));
    dlg.m_scrollH.GetScrollInfo(&si);
    EXPECT_EQ(si.nMax, 2720);
    // One line is one bar position. At twice the time magnification that is half a unit in the
    // graph, with the sign turned: -1 / 2 = -0.5. A page is 30 positions, hence 1 + 30 = 31.
    dlg.OnScroll(&dlg.m_scrollH, SB_LINEDOWN, 0);
    EXPECT_EQ(dlg.m_scrollH.GetScrollPos(), 1);
    EXPECT_FLOAT_EQ(dlg.m_graph.m_hScroll, -0.5f);
    dlg.OnScroll(&dlg.m_scrollH, SB_PAGEDOWN, 0);
    EXPECT_EQ(dlg.m_scrollH.GetScrollPos(), 31);
    dlg.OnScroll(&dlg.m_scrollV, SB_PAGEUP, 0);
    EXPECT_EQ(dlg.m_scrollV.GetScrollPos(), -1);
    // Bar position -1 becomes a positive scroll of the graph: 1 / 0.1 x 2 = 20, where 0.1 is the
    // value zoom of the position motion.
    EXPECT_FLOAT_EQ(dlg.m_graph.m_vScroll, 1.0f / 0.1f * 2.0f);
    // Keys removed: without reset the ranges only grow.
    Channel(0)->DeleteKey(-1);
    dlg.UpdateScrollRanges(false);
    dlg.m_scrollH.GetScrollInfo(&si);
    EXPECT_EQ(si.nMax, 2720);
    dlg.UpdateScrollRanges(true);
    dlg.m_scrollH.GetScrollInfo(&si);
    // The last key left is at time 0, so the length is 0 + 300 + 60 = 360, or the window's width
    // plus 50 if that is more, times the magnification of 2.
    EXPECT_EQ(si.nMax, std::max(W + 50, 360) * 2);
}

TEST_F(MotionEditorEditMotion, AddWritesEveryChannelAtTheObjectsTimeAndDeleteTakesTheSelection)
{
    // Both keys have the value 10, so the curve is at 10 between them and the key added at 40 must
    // take that value.
    Channel(0)->InsertKey(Key(0, 10.0f), 0, 0);
    Channel(0)->InsertKey(Key(100, 10.0f), 0, 0);
    m_pBox->GetPostureMotion().CreateHistory();
    // A new history stands at -1 and the first push moves it to 0, so the 1 expected below means
    // that the click recorded exactly one step.
    PushMotionUndo(&m_pBox->GetPostureMotion());
    CEditMotion_Dlg& dlg = Open(&m_pBox->GetPostureMotion());
    m_pRoot->SetTime(40.0f, 1);
    Click(dlg.m_btnAdd);
    Deliver();
    EXPECT_EQ(Times(Channel(0)), (std::vector<int>{0, 40, 100}));
    EXPECT_FLOAT_EQ(Channel(0)->GetKey(1, 0).value, 10.0f);
    // The added key has handles of its own, 0.2, not the 0.25 of its neighbours.
    EXPECT_FLOAT_EQ(Channel(0)->GetKey(1, 0).nextSpline[0], 0.2f);
    EXPECT_EQ(Times(Channel(1)), (std::vector<int>{40}));
    EXPECT_EQ(Times(Channel(2)), (std::vector<int>{40}));
    // A position motion uses three channels; the fourth must stay without keys.
    EXPECT_TRUE(Channel(3)->GetKeyCount() == 0);
    EXPECT_EQ(dlg.m_nCurrentKey, 1);
    EXPECT_EQ(dlg.m_graph.m_entries[0].currentKey, 1);
    EXPECT_EQ(m_pBox->GetPostureMotion().GetHistoryPosition(), 1);
    // Three channels were written, but the main dialog is told once.
    EXPECT_EQ(m_pMain->Count(kMEditorSceneChanged), 1);
    // Again at the same time: the keys are found, not doubled.
    Click(dlg.m_btnAdd);
    EXPECT_EQ(Times(Channel(0)), (std::vector<int>{0, 40, 100}));
    // Delete: the current key and the selection of every channel.
    Channel(0)->SelectAll(0);
    Channel(0)->SetSelected(2, 1);
    Click(dlg.m_btnDelete);
    EXPECT_EQ(Times(Channel(0)), (std::vector<int>{0}));
    EXPECT_TRUE(Channel(1)->GetKeyCount() == 0);
    EXPECT_EQ(dlg.m_nCurrentKey, 0);
    EXPECT_TRUE(m_box.texts.empty());
}

TEST_F(MotionEditorEditMotion, CopyHoldsTheSelectedKeysAndTheCurrentKeyAsMotionText)
{
    for (int t : {0, 20, 40}) Channel(0)->InsertKey(Key(t, 1.5f), 0, 0);
    Channel(1)->InsertKey(Key(20, 2.0f), 0, 0);
    CEditMotion_Dlg& dlg = Open(&m_pBox->GetPostureMotion());
    // Key 0 becomes the current key and key 2 is only selected. The keys at 20, in both channels,
    // are neither, so they must be absent from the text.
    dlg.SelectChannelKey(0, 0);
    Channel(0)->SetSelected(2, 1);
    Click(dlg.m_btnCopy);
    const std::u16string key = u"   # time, value, prevSpline, nextSpline\n";
    // The blocks carry no channel number. Their order alone tells the channel, so the empty
    // channels are written too.
    EXPECT_EQ(ClipboardText(), u"PostureMotion{ # position\n"
                               u"\tKeyFrameArray{ # Key Frame\n"
                               u"\t\tkey_frame = 0, 1.500000, 0.250000, 0.250000, 0.250000, 0.250000" + key +
                               u"\t\tkey_frame = 40, 1.500000, 0.250000, 0.250000, 0.250000, 0.250000" + key +
                               u"\t}\n"
                               u"\tKeyFrameArray{ # Key Frame\n\t}\n"
                               u"\tKeyFrameArray{ # Key Frame\n\t}\n"
                               u"\tKeyFrameArray{ # Key Frame\n\t}\n"
                               u"}\n");
    EXPECT_TRUE(m_box.texts.empty());
}

TEST_F(MotionEditorEditMotion, ArrowKeysNudgeTheSelectedKeyByTheKindsStepOnlyInKFMode)
{
    CKeyFrameArray* pSize = m_pBox->GetSizeMotion().GetChannel(0);
    for (int t : {0, 40}) pSize->InsertKey(Key(t, 1.0f), 0, 0);
    CEditMotion_Dlg& dlg = Open(&m_pBox->GetSizeMotion());
    dlg.SelectChannelKey(0, 1);
    // The step of the size motion is 0.01, so the value goes from 1.0 to 1.01, and the time must
    // not move.
    dlg.NudgeKeys(CKFEditStatic::kVkUp);
    EXPECT_NEAR(pSize->GetKey(1, 1).value, 1.01f, 1e-5);
    EXPECT_EQ(pSize->GetKey(1, 1).time, 40);
    // In "Time" mode the arrows belong to the time strips.
    g_graphViewMode = 1;
    dlg.NudgeKeys(CKFEditStatic::kVkUp);
    g_graphViewMode = 0;
    EXPECT_NEAR(pSize->GetKey(1, 1).value, 1.01f, 1e-5);
}

TEST_F(MotionEditorEditMotion, PasteStartsTheBlockAtTheCurrentTimeAndMakesRoom)
{
    // A copied key at t lands at t - lo + current time, and existing keys behind the current time
    // move by the span, the last copied time minus lo. lo is the first copied time, or the scene's
    // last key if that is earlier. First case: 100, 120 and 160 land at 40, 60 and 100, and 50
    // moves to 110. Second case: 100 and 120 land at 50 and 70, and 10 and 50 move to 80 and 120.
    const struct {
        const char* what;
        std::vector<int> existing;     // channel 0 of the box
        int nOtherLast;                // a key of another motion of the scene, -1 none
        std::vector<int> copied;
        float fTime;
        std::vector<int> result;
    } cases[] = {
        // Last key 100 or later: lo = 100, span 60; 50 moves to 110.
        {"scene ends after the copied block starts", {0, 30, 50}, 160, {100, 120, 160}, 40.0f, {0, 30, 40, 60, 100, 110}},
        // Last key 50: lo = 50, span 70; 10 and 50 move by 70.
        {"scene ends before the copied block", {10, 50}, -1, {100, 120}, 0.0f, {50, 70, 80, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearKeys(m_pRoot);
        for (int t : c.existing) Channel(0)->InsertKey(Key(t, 1.0f), 0, 0);
        // This key belongs to another motion and is not pasted over. It only moves the end of the
        // scene to 160, past the first copied key at 100.
        if (c.nOtherLast >= 0) m_pBox->GetSizeMotion().GetChannel(2)->InsertKey(Key(c.nOtherLast, 1.0f), 0, 0);
        // Only channel 0 of the source has keys, so an empty channel 1 afterwards shows that the
        // blocks went to their own channels.
        CPostureMotion source;
        for (int t : c.copied) source.GetChannel(0)->InsertKey(Key(t, 7.0f), 0, 0);
        CString strText;
        source.WriteText(strText, CString(), 0, 0);
        KwGetClipboard()->SetItems({KwMakeUnicodeTextItem(strText)});
        CEditMotion_Dlg& dlg = Open(&m_pBox->GetPostureMotion());
        m_pRoot->SetTime(c.fTime, 1);
        Click(dlg.m_btnPaste);
        Deliver();
        EXPECT_EQ(Times(Channel(0)), c.result);
        EXPECT_TRUE(Channel(1)->GetKeyCount() == 0);
        EXPECT_EQ(m_pMain->Count(kMEditorSceneChanged), 1);
        EXPECT_TRUE(m_box.texts.empty());
    }
}

TEST_F(MotionEditorEditMotion, APasteThatIsNoKeyBlockOfTheMotionOrCannotBeHeldChangesNothing)
{
    for (int t : {0, 40}) Channel(0)->InsertKey(Key(t, 1.0f), 0, 0);
    CEditMotion_Dlg& dlg = Open(&m_pBox->GetPostureMotion());
    // In order: no block, a block whose inner name is wrong, a value that is not a number, and a
    // time only 647 below the largest 32-bit integer. Each must leave the keys at 0 and 40 alone.
    const char16_t* texts[] = {
        u"no block at all",
        u"PostureMotion{\n\tNotKeys{\n\t\tkey_frame = 10, 1, 0, 0, 0, 0\n\t}\n}\n",
        u"PostureMotion{\n\tKeyFrameArray{\n\t\tkey_frame = 10, nan, 0, 0, 0, 0\n\t}\n}\n",
        u"PostureMotion{\n\tKeyFrameArray{\n\t\tkey_frame = 2147483000, 1, 0, 0, 0, 0\n\t}\n}\n",
    };
    for (const char16_t* psz : texts) {
        SCOPED_TRACE(QString::fromUtf16(psz).toStdString());
        KwGetClipboard()->SetItems({KwMakeUnicodeTextItem(CString(psz))});
        dlg.OnPaste();
        EXPECT_EQ(Times(Channel(0)), (std::vector<int>{0, 40}));
    }
    // A block of more keys than a paste takes.
    CString strMany = u"PostureMotion{\n\tKeyFrameArray{\n";
    // The times run from 0 to 9998 and the values are plain, so nothing but the number of keys can
    // be the reason for the refusal.
    for (int i = 0; i < 5000; ++i) strMany.AppendFormat(u"\t\tkey_frame = %d, 1, 0, 0, 0, 0\n", 2 * i);
    strMany += u"\t}\n}\n";
    KwGetClipboard()->SetItems({KwMakeUnicodeTextItem(strMany)});
    dlg.OnPaste();
    EXPECT_EQ(Times(Channel(0)), (std::vector<int>{0, 40}));
    // These refusals are silent, unlike a clipboard that cannot be opened or a locked object.
    EXPECT_TRUE(m_box.texts.empty());
}

TEST_F(MotionEditorEditMotion, ClipboardFailuresAreToldAndChangeNothing)
{
    Channel(0)->InsertKey(Key(0, 1.0f), 0, 0);
    CEditMotion_Dlg& dlg = Open(&m_pBox->GetPostureMotion());
    // Locking is a feature of the in-memory clipboard only, so the test has to reach the concrete
    // class behind the interface.
    auto* pMemory = dynamic_cast<CKwMemoryClipboard*>(KwGetClipboard());
    ASSERT_NE(pMemory, nullptr);
    pMemory->SetLocked(true);
    Click(dlg.m_btnCopy);
    Click(dlg.m_btnPaste);
    pMemory->SetLocked(false);
    // One box for the copy and one for the paste.
    EXPECT_EQ(m_box.texts, (std::vector<std::u16string>{u"Cannot open the Clipboard", u"Cannot open the Clipboard"}));
    // An empty clipboard: nothing, and no box.
    m_box.texts.clear();
    Click(dlg.m_btnPaste);
    EXPECT_TRUE(m_box.texts.empty());
    EXPECT_EQ(Times(Channel(0)), (std::vector<int>{0}));
    // Opens every time but never takes data, and empties only when bEmpty is set. The first copy
    // therefore stops at emptying and the second gets one step further, to setting the data, which
    // gives the two different texts.
    class CRefusingClipboard : public IKwClipboard {
    public:
        bool Open() override { return true; }
        bool Empty() override { return bEmpty; }
        bool Close() override { return true; }
        UINT EnumFormats(UINT) override { return 0; }
        bool GetData(UINT, KwClipboardItem&) override { return false; }
        bool SetData(const KwClipboardItem&) override { return false; }
        bool bEmpty = false;
    } refusing;
    KwSetClipboard(&refusing);
    Click(dlg.m_btnCopy);
    refusing.bEmpty = true;
    Click(dlg.m_btnCopy);
    // Removes the local object before it goes out of scope; TearDown uses the clipboard again.
    KwSetClipboard(nullptr);
    EXPECT_EQ(m_box.texts, (std::vector<std::u16string>{u"Cannot empty the Clipboard", u"Unable to set Clipboard data"}));
}

TEST_F(MotionEditorEditMotion, UndoThenRedoReturnsTheKeysExactly)
{
    CPostureMotion& motion = m_pBox->GetPostureMotion();
    Channel(0)->InsertKey(Key(0, 2.5f), 0, 0);
    Channel(0)->InsertKey(Key(60, -4.25f), 0, 0);
    Channel(2)->InsertKey(Key(60, 0.75f), 0, 0);
    motion.CreateHistory();
    // Records the starting keys as the first state, so that undo has something to return to.
    PushMotionUndo(&motion);
    CEditMotion_Dlg& dlg = Open(&motion);
    const auto before = Snapshot(motion);
    m_pRoot->SetTime(60.0f, 1);
    // Channels 0 and 2 already have a key at 60, so this step creates a key in channel 1 only.
    Click(dlg.m_btnAdd);
    m_pRoot->SetTime(20.0f, 1);
    // This edit goes past the dialog, so the test has to record the undo point itself.
    Channel(1)->InsertKey(Key(20, 3.0f), 0, 0);
    PushMotionUndo(&motion);
    const auto after = Snapshot(motion);
    // If the edits had changed nothing, the comparisons after undo and redo would hold without
    // proving anything.
    ASSERT_NE(before, after);
    dlg.UndoMotion();
    dlg.UndoMotion();
    EXPECT_EQ(Snapshot(motion), before);
    dlg.RedoMotion();
    dlg.RedoMotion();
    EXPECT_EQ(Snapshot(motion), after);
    // Past the end of the history nothing changes.
    dlg.RedoMotion();
    EXPECT_EQ(Snapshot(motion), after);
    EXPECT_TRUE(m_box.texts.empty());
    // The main dialog's command; an array without its editing selection is
    // replaced all the same, never added to.
    Channel(0)->SetEditMode(0);
    EXPECT_TRUE(dlg.OnCmdMsg(CEditMotion_Dlg::ID_UNDO, CN_COMMAND, nullptr));
    // One step back removes the key at 20 from channel 1 and leaves the 60 that the add button
    // made. Channel 0 would show its times twice if the stored keys were added to the existing
    // ones.
    EXPECT_EQ(Times(Channel(0)), (std::vector<int>{0, 60}));
    EXPECT_EQ(Times(Channel(1)), (std::vector<int>{60}));
}

TEST_F(MotionEditorEditMotion, ALockedMotionRefusesEveryEdit)
{
    CPostureMotion& motion = m_pBox->GetPostureMotion();
    Channel(0)->InsertKey(Key(0, 1.0f), 0, 0);
    Channel(0)->InsertKey(Key(40, 2.0f), 0, 0);
    motion.CreateHistory();
    PushMotionUndo(&motion);
    Channel(0)->InsertKey(Key(80, 2.0f), 0, 0);
    // With two states recorded and the history at 1, an undo would really take the key at 80 away
    // if the lock did not stop it.
    PushMotionUndo(&motion);
    // The clipboard holds a valid block for this motion, so only the lock can refuse the paste.
    CPostureMotion source;
    source.GetChannel(0)->InsertKey(Key(10, 1.0f), 0, 0);
    CString strText;
    source.WriteText(strText, CString(), 0, 0);
    KwGetClipboard()->SetItems({KwMakeUnicodeTextItem(strText)});
    CEditMotion_Dlg& dlg = Open(&motion);
    m_pRoot->SetTime(20.0f, 1);
    // This mark is what locks the box. It is set last because the preparation above still edits
    // the motion.
    m_pBox->SetMark(1);
    const auto keys = Snapshot(motion);
    // The methods are called directly and not through the buttons, so each of them has to check
    // the lock itself.
    const struct { const char* what; void (CEditMotion_Dlg::*fn)(); } ops[] = {
        {"add", &CEditMotion_Dlg::OnAdd},     {"delete", &CEditMotion_Dlg::OnDelete},
        {"paste", &CEditMotion_Dlg::OnPaste}, {"undo", &CEditMotion_Dlg::UndoMotion},
        {"redo", &CEditMotion_Dlg::RedoMotion},
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.what);
        m_box.texts.clear();
        (dlg.*op.fn)();
        EXPECT_EQ(m_box.texts, (std::vector<std::u16string>{u"このオブジェクトはロックされています。"}));
        EXPECT_EQ(Snapshot(motion), keys);
    }
    // The refused edits recorded nothing, and the refused undo and redo did not move the position.
    EXPECT_EQ(motion.GetHistoryPosition(), 1);
}

TEST_F(MotionEditorEditMotion, TimeModeHidesTheValueBarAndKFRecordsEveryMotionOfTheTree)
{
    COrgDesignTreeCtrl tree(m_pMain.get());
    m_pMain->pTree = &tree;
    CVyr3DObject* pOther =
        m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"other"));
    ASSERT_NE(pOther, nullptr);
    // Scene row first; the walk starts at the second top-level row.
    const HTREEITEM hScene = tree.InsertRow(CString(u"scene"), 1, FALSE, TVI_ROOT);
    tree.SetItemObject(hScene, m_pRoot);
    // This motion hangs below the first top-level row, which the walk skips, so its history must
    // still be at -1 at the end.
    CMotion* pSceneMotion = &m_pRoot->GetPostureMotion();
    const HTREEITEM hSceneMotion = tree.InsertRow(CString(u"m"), 3, FALSE, hScene);
    tree.SetItemObject(hSceneMotion, pSceneMotion);
    std::vector<CMotion*> walked;
    for (CVyr3DObject* p : {m_pBox, pOther}) {
        const HTREEITEM hObject = tree.InsertRow(CString(u"o"), 1, FALSE, TVI_ROOT);
        tree.SetItemObject(hObject, p);
        for (CMotion* pMotion : {static_cast<CMotion*>(&p->GetPostureMotion()), static_cast<CMotion*>(&p->GetSizeMotion())}) {
            const HTREEITEM hMotion = tree.InsertRow(CString(u"m"), 3, FALSE, hObject);
            tree.SetItemObject(hMotion, pMotion);
            walked.push_back(pMotion);
        }
    }
    // Each history starts at -1, so a 0 later means exactly one recorded state.
    for (CMotion* p : walked) p->CreateHistory();
    pSceneMotion->CreateHistory();
    CEditMotion_Dlg& dlg = Open(&m_pBox->GetPostureMotion());
    ASSERT_TRUE(dlg.m_scrollV.isVisible());
    Click(dlg.m_btnTime);
    EXPECT_EQ(g_graphViewMode, 1);
    EXPECT_FALSE(dlg.m_scrollV.isVisible());
    EXPECT_EQ(m_pMain->codes, (std::vector<int>{kMEditorShiftKeys}));
    // Again: already in "Time" mode.
    dlg.SetViewMode(1);
    EXPECT_EQ(m_pMain->Count(kMEditorShiftKeys), 1);
    Click(dlg.m_btnKF);
    EXPECT_EQ(g_graphViewMode, 0);
    EXPECT_TRUE(dlg.m_scrollV.isVisible());
    // The keys are shifted on entering "Time" and normalized on leaving it. The tree is asked for
    // only after that, so the states recorded from its rows hold normalized keys.
    EXPECT_EQ(m_pMain->codes, (std::vector<int>{kMEditorShiftKeys, kMEditorNormalizeKeys, kMEditorGetDesignTree}));
    for (CMotion* p : walked) EXPECT_EQ(p->GetHistoryPosition(), 0);
    EXPECT_EQ(pSceneMotion->GetHistoryPosition(), -1);
    // "KF" while in "KF": nothing.
    dlg.SetViewMode(0);
    // A second recording would have moved the positions to 1.
    for (CMotion* p : walked) EXPECT_EQ(p->GetHistoryPosition(), 0);
    // The tree is local to this test while the stub lives on until TearDown, so the pointer is
    // cleared before the tree goes.
    m_pMain->pTree = nullptr;
}

TEST_F(MotionEditorEditMotion, TheGraphsNoticesReachTheDialog)
{
    CPostureMotion& motion = m_pBox->GetPostureMotion();
    for (int t : {0, 20, 40}) Channel(1)->InsertKey(Key(t, 1.0f), 0, 0);
    motion.CreateHistory();
    CEditMotion_Dlg& dlg = Open(&motion);
    const LPARAM graph = reinterpret_cast<LPARAM>(&dlg.m_graph);
    // 0: the graph's front channel and its key become the dialog's.
    dlg.m_graph.BringChannelToFront(1, 2);
    SendEditorMessage(&dlg.m_graph, CWndMessengerIF::kRoleEditMotion, 0, graph);
    EXPECT_EQ(dlg.m_nChannel, 1);
    EXPECT_EQ(dlg.m_nCurrentKey, 2);
    // 1, 2 and 3 tell the main dialog; 4 and 5 do not.
    for (int nCode : {1, 2, 3, 4, 5}) SendEditorMessage(&dlg.m_graph, CWndMessengerIF::kRoleEditMotion, nCode, graph);
    // A notice with code 2 counts whether lParam is the graph or an object, so this is the fourth:
    // three from the loop and one from here.
    SendEditorMessage(&dlg.m_graph, CWndMessengerIF::kRoleEditMotion, 2, reinterpret_cast<LPARAM>(m_pBox));
    Deliver();
    EXPECT_EQ(m_pMain->Count(kMEditorSceneChanged), 4);
    // 6: an undo point of the motion; so is a commit of nudged keys, in
    // "KF" mode only.
    SendEditorMessage(&dlg.m_graph, CWndMessengerIF::kRoleEditMotion, 6, graph);
    // The history was created without a first state, so this undo point moves it from -1 to 0.
    EXPECT_EQ(motion.GetHistoryPosition(), 0);
    // The flag marks keys changed by nudging. The commit records them and clears it, so the second
    // commit finds nothing to record and the position stays at 1.
    dlg.m_graph.m_modified = 1;
    dlg.CommitGraphEdit();
    EXPECT_EQ(motion.GetHistoryPosition(), 1);
    EXPECT_EQ(dlg.m_graph.m_modified, 0);
    dlg.CommitGraphEdit();
    EXPECT_EQ(motion.GetHistoryPosition(), 1);
    g_graphViewMode = 1;
    // The flag is set again, so it is the "Time" mode alone that keeps the commit from recording.
    dlg.m_graph.m_modified = 1;
    dlg.CommitGraphEdit();
    EXPECT_EQ(motion.GetHistoryPosition(), 1);
}

} // namespace
