// The take page of the motion editor (offscreen): the take list's pixels,
// the take setting rows, and the page's edits, copies and pastes over take
// nodes of real scenes, with the in-memory clipboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/TakeList.h"
#include "windows3d/Lumora3DMotionEditorRUi/TakePropPage.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

class CRecorder : public CWnd, public CWndMessengerIF {
public:
    CRecorder(QWidget* pParent, int nRole) : CWnd(pParent), CWndMessengerIF(nRole) {}
    std::vector<std::pair<UINT, int>> messages;
    std::vector<int> Codes(UINT nMessage) const
    {
        std::vector<int> out;
        for (const auto& m : messages)
            if (m.first == nMessage) out.push_back(m.second);
        return out;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_MEDITOR_MESSAGE || message == WM_PROP_PANEL_SHOWN)
            messages.emplace_back(message, static_cast<int>(wParam));
        return 0;
    }
};

class CBoxes : public IKwMessageBoxHost {
public:
    CBoxes() { KwSetMessageBoxHost(this); }
    ~CBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT) override
    {
        texts.push_back(strText.str());
        return IDOK;
    }
    std::vector<std::u16string> texts;
};

LM3D_TAKE_RECORD Take(int nIn, int nOut, int nType = 0, int nParam = 0, int nCount = 0)
{
    LM3D_TAKE_RECORD r{};
    r.inTime = nIn;
    r.outTime = nOut;
    r.actionType = nType;
    r.actionParam = nParam;
    r.actionCount = nCount;
    return r;
}

// A take list whose appends fail, as one out of memory would.
class CFailingTakes : public CFrameGroupArray {
public:
    CFailingTakes() { SetTypeName(u"frame_group"); }
    int AppendTakes(const LM3D_TAKE_RECORD* pTakes, int32_t nCount, int bFromGlobal) override
    {
        if (m_nFailures > 0) {
            --m_nFailures;
            return 0;
        }
        return CFrameGroupArray::AppendTakes(pTakes, nCount, bFromGlobal);
    }
    int m_nFailures = 0;
};

// The in and out frames of the takes, two time units a frame.
std::vector<std::pair<int, int>> Spans(CFrameGroupArray& takes)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < takes.GetTakeCount(); ++i) {
        const LM3D_TAKE_RECORD r = takes.GetTake(i, 0);
        out.emplace_back(r.actionType == CFrameGroupArray::kSkipEntry ? -1 : r.inTime / 2, r.outTime / 2);
    }
    return out;
}

void ChooseEntry(CComboBox& combo, int nEntry)
{
    combo.ShowDropDown(TRUE);
    for (QWidget* p : QApplication::topLevelWidgets()) {
        auto* pList = dynamic_cast<CListBox*>(p);
        if (!pList || !pList->isVisible()) continue;
        RECT rc{};
        pList->GetItemRect(nEntry, &rc);
        QTest::mouseClick(pList, Qt::LeftButton, {}, QPoint(rc.left + 4, (rc.top + rc.bottom) / 2));
        return;
    }
    ADD_FAILURE() << "no drop-down list";
}

void TypeInto(CEdit& edit, const char16_t* pszText) { edit.SetWindowText(CString(pszText)); }

class MotionEditorTakes : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        m_pMain = std::make_unique<CRecorder>(nullptr, CWndMessengerIF::kRoleMainDialog);
        m_pMain->resize(700, 800);
        m_pMain->show();
        m_scene.MakeNewScene();
        m_pObject = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"m"));
        ASSERT_NE(m_pObject, nullptr);
        m_pTakes = &m_pObject->GetTakeList();
        KwGetClipboard()->SetItems({});
    }
    void TearDown() override
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        m_pPage = nullptr;
        m_pMain.reset();
        CTempRootTest::TearDown();
    }
    // The page over the object's takes, shown as the container shows it.
    CFrameGroupProp_R_Dlg& Page(std::vector<LM3D_TAKE_RECORD> takes, CFrameGroupArray* pNode = nullptr)
    {
        CFrameGroupArray& node = pNode ? *pNode : *m_pTakes;
        while (node.GetTakeCount() > 0) node.DeleteTake(0);
        for (const auto& t : takes) node.AddTake(t, 0);
        m_pPage = new CFrameGroupProp_R_Dlg(m_pMain.get());
        m_pPage->CreateDlg(m_pMain.get());
        m_pPage->setGeometry(0, 0, 400, 700);
        m_pPage->SetObjectEx(static_cast<CEditorObject*>(&node));
        m_pPage->Show(1);
        return *m_pPage;
    }
    CSettingCellBase_Dlg& Row(int n) { return *m_pPage->m_listSetFG.m_pRows[n]; }
    void SetNumber(int nRow, int nValue) { Row(nRow).SetSpinValue(nValue); }

    CLumora3DScene m_scene{1};
    std::unique_ptr<CRecorder> m_pMain;
    CVyr3DObject* m_pObject = nullptr;
    CFrameGroupArray* m_pTakes = nullptr;
    CFrameGroupProp_R_Dlg* m_pPage = nullptr;
};

// One line of the take list drawn into a bitmap of its own.
struct CDrawnLine {
    explicit CDrawnLine(CFrameGroupArray& takes, float fScale, UINT nState = 0) : dc(400, 32), list(nullptr)
    {
        list.InsertColumn(0, CString(), LVCFMT_CENTER, 0);
        list.InsertColumn(1, CString(u"No"), LVCFMT_CENTER, 36);
        list.InsertColumn(2, CString(u"TAKE Group"), LVCFMT_CENTER, 300);
        list.m_pFrameGroup = &takes;
        list.m_fTimeScale = fScale;
        for (int i = 0; i < takes.GetTakeCount(); ++i) list.InsertItem(i, CString(u"x"));
        state = nState;
    }
    void Draw(int nItem)
    {
        dc.FillSolidRect(0, 0, 400, 32, 0x123456);
        DRAWITEMSTRUCT dis{ODT_LISTVIEW, 1052, static_cast<UINT>(nItem), ODA_DRAWENTIRE, state, &list, &dc, RECT{0, 0, 400, 32}, 0};
        list.DrawItem(&dis);
    }
    // x from the group cell's left (column 2 starts at 36, the cell 2 later).
    COLORREF At(int x, int y) const { return dc.GetPixel(38 + x, y); }
    CDC dc;
    CFGListCtrl list;
    UINT state = 0;
};

} // namespace

TEST_F(MotionEditorTakes, TakeListBarsFollowTheTimesAndTheScale)
{
    CFrameGroupArray takes;
    takes.AddTake(Take(20, 40), 0);                          // frames 10 to 20
    takes.AddTake(Take(0, 0, CFrameGroupArray::kSkipEntry), 0);
    takes.AddTake(Take(20, 40, 1, 8, 1), 0);                 // jump before the in frame
    takes.AddTake(Take(20, 40, 1, 60, 1), 0);                // jump after the out frame
    takes.AddTake(Take(20, 40, 2, 0, 5), 0);                 // wait 5
    takes.AddTake(Take(20, -1), 0);                          // open end
    constexpr COLORREF kBack = 0x414141, kTake = 0x69AA69, kCell = 0x4B4B4B;
    const int yBar = 20, yMark = 28;   // the bar's rows (17 to 24), the marks' (23 to 31)

    CDrawnLine line(takes, 2.0f);
    line.Draw(0);
    EXPECT_EQ(line.At(39, yBar), kBack);
    EXPECT_EQ(line.At(40, yBar), kTake);
    EXPECT_EQ(line.At(79, yBar), kTake);
    EXPECT_EQ(line.At(80, yBar), kBack);
    EXPECT_EQ(line.At(296, yBar), kBack);

    line.Draw(1);   // a skip take: only the empty bar
    for (int x = 0; x < 297; ++x) ASSERT_EQ(line.At(x, yBar), kBack) << x;

    const struct { int item; int x; COLORREF cr; } marks[] = {
        {2, 40, 0x000000}, {2, 41, 0x000000}, {2, 42, kCell}, {2, 39, kCell},   // at the in frame
        {3, 80, 0x000000}, {3, 81, 0x000000}, {3, 82, kCell},                   // at the out frame
        {4, 80, 0x202020}, {4, 89, 0x202020}, {4, 90, kCell},                   // out + 5 units
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(testing::Message() << "item " << m.item << " x " << m.x);
        line.Draw(m.item);
        EXPECT_EQ(line.At(m.x, yMark), m.cr);
    }
    line.Draw(5);
    EXPECT_EQ(line.At(296, yBar), kTake);
    EXPECT_EQ(line.At(297, yBar), 0x123456u);   // the cell's right edge

    // A quarter of the 100 % width; the number cell's highlight with focus.
    CDrawnLine quarter(takes, 0.25f, ODS_FOCUS);
    quarter.Draw(0);
    EXPECT_EQ(quarter.At(4, yBar), kBack);
    EXPECT_EQ(quarter.At(5, yBar), kTake);
    EXPECT_EQ(quarter.At(9, yBar), kTake);
    EXPECT_EQ(quarter.At(10, yBar), kBack);
    EXPECT_EQ(quarter.dc.GetPixel(10, 28), RGB(0, 120, 215));
    CDrawnLine plain(takes, 1.0f);
    plain.Draw(0);
    EXPECT_EQ(plain.dc.GetPixel(10, 28), kCell);
    plain.Draw(6);   // no such take: nothing drawn
    EXPECT_EQ(plain.dc.GetPixel(100, 20), 0x123456u);
}

TEST_F(MotionEditorTakes, SettingRowsLoadStoreAndFollowTheEndEvent)
{
    auto* pRows = new CSetFGListCtrl(m_pMain.get());
    pRows->setGeometry(0, 0, 400, 200);
    pRows->show();
    pRows->CreateRows();
    CSettingCellBase_Dlg& param = *pRows->m_pRows[CSetFGListCtrl::kRowParam];
    CSettingCellBase_Dlg& count = *pRows->m_pRows[CSetFGListCtrl::kRowEventCount];

    pRows->LoadTake(1, Take(20, 40, 1, 30, 3));
    const struct { int row; int value; } shown[] = {{1, 2}, {2, 10}, {3, 20}, {5, 15}, {6, 3}};
    for (const auto& s : shown) EXPECT_EQ(pRows->GetRowNumber(s.row), s.value) << s.row;
    EXPECT_EQ(param.m_strCaption.str(), u"ジャンプフレーム：");
    EXPECT_TRUE(param.m_pSpin->m_edit.IsWindowEnabled());
    LM3D_TAKE_RECORD r = Take(0, 0);
    r.reserved[0] = 7;
    pRows->StoreTake(r);
    EXPECT_EQ(r.inTime, 20);
    EXPECT_EQ(r.outTime, 40);
    EXPECT_EQ(r.actionType, 1);
    EXPECT_EQ(r.actionParam, 30);
    EXPECT_EQ(r.actionCount, 3);
    EXPECT_EQ(r.reserved[0], 7);
    EXPECT_TRUE(m_pMain->messages.empty());   // loading tells nobody

    // The end event relabels and enables rows 5 and 6.
    const struct { int entry; const char16_t* param; bool paramOn; const char16_t* count; bool countOn; } events[] = {
        {2, u"イベントパラメータ：", false, u"待機フレーム：", true},
        {0, u"イベントパラメータ：", false, u"イベントカウンタ：", false},
        {1, u"ジャンプフレーム：", true, u"ジャンプ回数：", true},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.entry);
        ChooseEntry(pRows->m_pRows[CSetFGListCtrl::kRowEvent]->m_pCombo->m_combo, e.entry);
        EXPECT_EQ(pRows->GetEventCode(), e.entry);
        EXPECT_EQ(param.m_strCaption.str(), e.param);
        EXPECT_EQ(count.m_strCaption.str(), e.count);
        EXPECT_EQ(param.m_pSpin->m_edit.IsWindowEnabled() != FALSE, e.paramOn);
        EXPECT_EQ(param.m_pSpin->m_spin.IsWindowEnabled() != FALSE, e.paramOn);
        EXPECT_EQ(count.m_pSpin->m_edit.IsWindowEnabled() != FALSE, e.countOn);
    }
    EXPECT_TRUE(m_pMain->messages.empty());

    // Only the start frame tells the parent (1005); the take number keeps
    // to 1 ... 99.
    const struct { int row; const char16_t* text; std::vector<int> codes; } typed[] = {
        {CSetFGListCtrl::kRowOut, u"30", {}},
        {CSetFGListCtrl::kRowIn, u"12", {1005}},
        {CSetFGListCtrl::kRowNumber, u"500", {}},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.row);
        m_pMain->messages.clear();
        TypeInto(pRows->m_pRows[t.row]->m_pSpin->m_edit, t.text);
        EXPECT_EQ(m_pMain->Codes(WM_MEDITOR_MESSAGE), t.codes);
    }
    EXPECT_EQ(pRows->GetRowNumber(CSetFGListCtrl::kRowNumber), 99);
    EXPECT_EQ(pRows->GetRowNumber(CSetFGListCtrl::kRowIn), 12);
    pRows->DestroyRows();
    EXPECT_EQ(pRows->m_pRows[0], nullptr);
}

TEST_F(MotionEditorTakes, AddInsertChangeAndDeleteByTakeNumber)
{
    const std::vector<LM3D_TAKE_RECORD> three = {Take(0, 20), Take(20, 40), Take(40, 60)};
    using Spans_ = std::vector<std::pair<int, int>>;
    const struct { const char* what; void (CFrameGroupProp_R_Dlg::*op)(); int number; Spans_ want; } cases[] = {
        {"add with 2 appends", &CFrameGroupProp_R_Dlg::OnAdd, 2, {{0, 10}, {10, 20}, {20, 30}, {50, 60}}},
        {"add with 6 skips 4 and 5", &CFrameGroupProp_R_Dlg::OnAdd, 6,
         {{0, 10}, {10, 20}, {20, 30}, {-1, 0}, {-1, 0}, {50, 60}}},
        {"skip insert at 2", &CFrameGroupProp_R_Dlg::OnInsertSkip, 2, {{0, 10}, {-1, 0}, {10, 20}, {20, 30}}},
        {"skip insert at 5 appends", &CFrameGroupProp_R_Dlg::OnInsertSkip, 5,
         {{0, 10}, {10, 20}, {20, 30}, {-1, 0}, {-1, 0}}},
        {"change 2", &CFrameGroupProp_R_Dlg::OnChange, 2, {{0, 10}, {50, 60}, {20, 30}}},
        {"change 7 does nothing", &CFrameGroupProp_R_Dlg::OnChange, 7, {{0, 10}, {10, 20}, {20, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFrameGroupProp_R_Dlg& page = Page(three);
        SetNumber(CSetFGListCtrl::kRowNumber, c.number);
        SetNumber(CSetFGListCtrl::kRowIn, 50);
        SetNumber(CSetFGListCtrl::kRowOut, 60);
        m_pMain->messages.clear();
        (page.*c.op)();
        EXPECT_EQ(Spans(*m_pTakes), c.want);
        EXPECT_EQ(page.m_listFG.GetItemCount(), static_cast<int>(c.want.size()));
        const bool bChanged = c.want.size() != 3 || c.want[1].first != 10;
        EXPECT_EQ(m_pMain->Codes(WM_MEDITOR_MESSAGE), bChanged ? std::vector<int>{1} : std::vector<int>{});
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (bChanged) {
            EXPECT_EQ(m_pMain->Codes(WM_MEDITOR_MESSAGE), (std::vector<int>{1, 102}));
        }
        delete m_pPage;
    }

    // Delete takes the focused take; the rows show the focused take.
    CFrameGroupProp_R_Dlg& page = Page(three);
    page.m_listFG.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(page.m_listSetFG.GetRowNumber(CSetFGListCtrl::kRowNumber), 2);
    EXPECT_EQ(page.m_listSetFG.GetRowNumber(CSetFGListCtrl::kRowIn), 10);
    page.OnDelete();
    EXPECT_EQ(Spans(*m_pTakes), (std::vector<std::pair<int, int>>{{0, 10}, {20, 30}}));
    EXPECT_EQ(page.m_listFG.GetItemCount(), 2);
}

TEST_F(MotionEditorTakes, ALockedNodeRefusesEveryEdit)
{
    CFrameGroupProp_R_Dlg& page = Page({Take(0, 20)});
    m_pObject->SetMark(1);
    CBoxes boxes;
    page.m_listFG.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    KwGetClipboard()->SetItems({KwMakeUnicodeTextItem(CString(u"FrameGroupArray{\n}\n"))});
    for (auto op : {&CFrameGroupProp_R_Dlg::OnAdd, &CFrameGroupProp_R_Dlg::OnInsertSkip, &CFrameGroupProp_R_Dlg::OnChange,
                    &CFrameGroupProp_R_Dlg::OnDelete, &CFrameGroupProp_R_Dlg::OnPaste})
        (page.*op)();
    TypeInto(page.m_editLiveIn, u"33");
    EXPECT_EQ(boxes.texts, std::vector<std::u16string>(6, u"このオブジェクトはロックされています。"));
    EXPECT_EQ(Spans(*m_pTakes), (std::vector<std::pair<int, int>>{{0, 10}}));
    EXPECT_EQ(m_pTakes->GetLiveIn(), 0);
}

TEST_F(MotionEditorTakes, CopyPutsTheBlockOnTheClipboardAndPasteReplacesTheTakes)
{
    CFrameGroupProp_R_Dlg& page = Page({Take(0, 20), Take(20, 40, 1, 4, 2)});
    m_pTakes->SetLive(6, 8);
    page.OnCopy();
    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(KwGetClipboard()->GetItems(items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].nFormat, CF_UNICODETEXT);
    const std::u16string text = KwReadUnicodeText(items[0].bytes).str();
    EXPECT_EQ(text, u"FrameGroupArray{ #frame group\n"
                    u"\tframe_group = 0, 20, 0, 0, 0   # InTime, OutTime, Type, Palam, Count\n"
                    u"\tframe_group = 20, 40, 1, 4, 2   # InTime, OutTime, Type, Palam, Count\n"
                    u"\tlive_in_out = 6, 8   # LiveIn, LiveOut\n"
                    u"}\n");

    // Pasted into a node with one take: the copied takes and live values.
    delete m_pPage;
    CFrameGroupProp_R_Dlg& other = Page({Take(100, 200)});
    m_pTakes->SetLive(0, 0);
    m_pMain->messages.clear();
    other.OnPaste();
    EXPECT_EQ(Spans(*m_pTakes), (std::vector<std::pair<int, int>>{{0, 10}, {10, 20}}));
    EXPECT_EQ(m_pTakes->GetTake(1, 0).actionParam, 4);
    EXPECT_EQ(m_pTakes->GetLiveIn(), 6);
    EXPECT_EQ(other.m_listFG.GetItemCount(), 2);
    EXPECT_EQ(m_pMain->Codes(WM_MEDITOR_MESSAGE), std::vector<int>{1});

    // A block without takes empties the node and sets the live values; a
    // text of another block changes nothing.
    const struct { const char16_t* text; int takes; int liveIn; } pastes[] = {
        {u"KeyFrameArray{\n\tkey_frame = 1, 2, 3, 4, 5, 6\n}\n", 2, 6},
        {u"FrameGroupArray{ #frame group\n\tlive_in_out = 12, 14   # LiveIn, LiveOut\n}\n", 0, 12},
    };
    for (const auto& p : pastes) {
        KwGetClipboard()->SetItems({KwMakeUnicodeTextItem(CString(p.text))});
        other.OnPaste();
        EXPECT_EQ(m_pTakes->GetTakeCount(), p.takes);
        EXPECT_EQ(m_pTakes->GetLiveIn(), p.liveIn);
        EXPECT_EQ(other.m_listFG.GetItemCount(), p.takes);
    }
}

TEST_F(MotionEditorTakes, AFailedAppendKeepsTheOldTakes)
{
    CFailingTakes takes;
    CFrameGroupProp_R_Dlg& page = Page({Take(0, 20), Take(20, 40)}, &takes);
    KwGetClipboard()->SetItems({KwMakeUnicodeTextItem(
        CString(u"FrameGroupArray{\n\tframe_group = 2, 4, 0, 0, 0\n\tlive_in_out = 1, 1\n}\n"))});
    takes.m_nFailures = 1;
    m_pMain->messages.clear();
    page.OnPaste();
    EXPECT_EQ(Spans(takes), (std::vector<std::pair<int, int>>{{0, 10}, {10, 20}}));
    EXPECT_EQ(takes.GetLiveIn(), 0);
    EXPECT_TRUE(m_pMain->Codes(WM_MEDITOR_MESSAGE).empty());
    // Once the append works the paste goes through.
    page.OnPaste();
    EXPECT_EQ(Spans(takes), (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(MotionEditorTakes, ClipboardFailuresAreToldAndChangeNothing)
{
    CFrameGroupProp_R_Dlg& page = Page({Take(0, 20)});
    auto* pMemory = dynamic_cast<CKwMemoryClipboard*>(KwGetClipboard());
    ASSERT_NE(pMemory, nullptr);
    CBoxes boxes;
    pMemory->SetLocked(true);
    page.OnCopy();
    page.OnPaste();
    pMemory->SetLocked(false);
    EXPECT_EQ(boxes.texts, (std::vector<std::u16string>{u"Cannot open the Clipboard", u"Cannot open the Clipboard"}));
    EXPECT_EQ(m_pTakes->GetTakeCount(), 1);
    // An empty clipboard offers no text: nothing happens.
    boxes.texts.clear();
    page.OnPaste();
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(m_pTakes->GetTakeCount(), 1);

    // A clipboard that cannot be emptied or given the text.
    class CRefusingClipboard : public IKwClipboard {
    public:
        bool Open() override { return true; }
        bool Empty() override { return bEmpty; }
        bool Close() override { ++nClosed; return true; }
        UINT EnumFormats(UINT) override { return 0; }
        bool GetData(UINT, KwClipboardItem&) override { return false; }
        bool SetData(const KwClipboardItem&) override { return false; }
        bool bEmpty = true;
        int nClosed = 0;
    } refusing;
    KwSetClipboard(&refusing);
    for (bool bEmpty : {false, true}) {
        refusing.bEmpty = bEmpty;
        page.OnCopy();
    }
    KwSetClipboard(nullptr);
    EXPECT_EQ(boxes.texts, (std::vector<std::u16string>{u"Cannot empty the Clipboard", u"Unable to set Clipboard data"}));
    EXPECT_EQ(refusing.nClosed, 2);
}

TEST_F(MotionEditorTakes, LiveValuesAndTheTimeScale)
{
    m_pTakes->SetLive(40, 80);
    CFrameGroupProp_R_Dlg& page = Page({Take(0, 20)});
    // Shown halved, and writing them shows no change.
    EXPECT_EQ(page.m_spinLiveIn.GetPos32(), 20);
    EXPECT_EQ(page.m_editLiveOut.GetWindowText().str(), u"40");
    EXPECT_EQ(m_pTakes->GetLiveIn(), 40);
    TypeInto(page.m_editLiveIn, u"10");
    EXPECT_EQ(m_pTakes->GetLiveIn(), 20);
    EXPECT_EQ(m_pTakes->GetLiveOut(), 80);
    TypeInto(page.m_editLiveOut, u"2000000");   // kept in the spin's range
    EXPECT_EQ(m_pTakes->GetLiveOut(), 2000000);

    EXPECT_EQ(page.m_cmbTime.GetCurSel(), 5);
    EXPECT_FLOAT_EQ(page.m_listFG.m_fTimeScale, 1.0f);
    ChooseEntry(page.m_cmbTime, 8);
    EXPECT_FLOAT_EQ(page.m_listFG.m_fTimeScale, 0.25f);
    CString stored;
    ASSERT_EQ(RegGetEditorText(u"CFrameGroupProp_R_Dlg", u"TimeMag", stored), 1);
    EXPECT_EQ(stored.str(), u"25%");
    // The next page starts at the stored scale.
    delete m_pPage;
    CFrameGroupProp_R_Dlg& next = Page({Take(0, 20)});
    EXPECT_FLOAT_EQ(next.m_listFG.m_fTimeScale, 0.25f);
    EXPECT_EQ(next.m_cmbTime.GetWindowText().str(), u"25%");
    // Hiding unbinds the page.
    next.Show(0);
    EXPECT_EQ(next.GetObject(), nullptr);
    EXPECT_EQ(m_pMain->Codes(WM_PROP_PANEL_SHOWN).back(), 2);
}

TEST_F(MotionEditorTakes, ScrollBarStepsByCodeWithinTheRange)
{
    CScrollBar bar(m_pMain.get());
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 100, 0, 50, 0};
    bar.SetScrollInfo(&si);
    const struct { UINT code; int pos; int want; } cases[] = {
        {0, 0, 49}, {1, 0, 50}, {2, 0, 20}, {3, 0, 50}, {3, 0, 80}, {3, 0, 100}, {5, 7, 7}, {4, 90, 7}, {2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.pos);
        EXPECT_EQ(ScrollBarStep(c.code, c.pos, &bar, 30), c.want);
        EXPECT_EQ(bar.GetScrollPos(), c.want);
    }
}
