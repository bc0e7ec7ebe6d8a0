/*
 * Edits the takes and the live range of the frame group node found by SetObjectEx. The node has to
 * be bound before the page is shown: showEvent fills the list, rows and live edits from it, and
 * hideEvent drops it again. List item i stands for take i of the node, and focusing an item loads
 * that take into the rows. The add, insert, change and delete handlers alter the node, bring the
 * list in line and end in AfterEdit, which updates the objects and sends the notices. Live edits
 * and the time scale take shorter paths of their own.
 */
#include "windows3d/Lumora3DMotionEditorRUi/TakePropPage.h"

#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/CrtNumbers.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/ClipboardText.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

constexpr const char16_t* s_pszSubKey = u"CFrameGroupProp_R_Dlg";
constexpr const char16_t* s_pszTimeMag = u"TimeMag";
constexpr UINT kWmHScroll = 0x0114;
// Upper end of both live spins, in frames. The node receives twice the spin value, so the largest
// number stored is 2000000.
constexpr int kLiveMax = 1000000;
const char16_t* const s_timeEntries[] = {u"1600%", u"800%", u"400%", u"200%", u"150%",
                                         u"100%",  u"75%",  u"50%",  u"25%"};
// Index into s_timeEntries: entry 5 is 100%. Adding or reordering entries means adjusting it too.
constexpr int kTimeDefault = 5;

// Focus, not selection, decides which take is current. The answer is the first focused line or -1,
// so callers have to handle a list without focus.
int FocusedItem(const CListCtrl& list)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED) return i;
    return -1;
}

CString ItemNumber(int n)
{
    CString str;
    str.Format(u"%d", n);
    return str;
}

// The list view's LVM_DELETEITEM: the lines after it move up with their
// texts and states.
void DeleteListItem(CListCtrl& list, int nItem)
{
    const int nCount = list.GetItemCount();
    if (nItem < 0 || nItem >= nCount) return;
    // Text and states are saved first because DeleteAllItems loses both. Only the text of column 0
    // is kept.
    std::vector<std::pair<CString, UINT>> kept;
    for (int i = 0; i < nCount; ++i)
        if (i != nItem) kept.emplace_back(list.GetItemText(i, 0), list.GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED));
    list.DeleteAllItems();
    for (size_t i = 0; i < kept.size(); ++i) {
        list.InsertItem(static_cast<int>(i), kept[i].first);
        if (kept[i].second) list.SetItemState(static_cast<int>(i), kept[i].second, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// A stored or chosen magnification as a scale; a text that reads as no
// positive number keeps the scale it had, so the bars never vanish.
bool ScaleOfText(const CString& strText, float* pScale)
{
    // _wtof reads the leading number and stops at the percent sign, so "150%" gives 150 and a
    // scale of 1.5. A text without a number gives 0 and is refused below.
    const double d = _wtof(strText.GetString()) / 100.0;
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
    if (!(d > 0.0) || !std::isfinite(d)) return false;
    *pScale = static_cast<float>(d);
    return true;
}

} // namespace

COLORREF CTakePageStatic::CtlColor(CDC* pDC) { return EditorCtlColor(pDC, this, CTLCOLOR_STATIC); }

int ScrollBarStep(UINT nSBCode, int nPos, CScrollBar* pScrollBar, int nPage)
{
    // Without a bar there is no range to keep to, and the caller gets its own position back.
    if (!pScrollBar) return nPos;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    pScrollBar->GetScrollInfo(&si, SIF_RANGE);
    const int nCurrent = pScrollBar->GetScrollPos();
    // The sum is made in 64 bits so that a step near the ends of int cannot overflow before it is
    // clamped.
    int64_t n = nCurrent;
    switch (nSBCode) {
    case 0: n = int64_t(nCurrent) - 1; break;
    case 1: n = int64_t(nCurrent) + 1; break;
    case 2: n = int64_t(nCurrent) - nPage; break;
    case 3: n = int64_t(nCurrent) + nPage; break;
    case 5: n = nPos; break;
    default: break;
    }
    // clamp needs its low bound first, and min and max supply that even for a range set backwards.
    // With range 0 to 100, position 90 and page 30, code 3 gives 120, which ends as 100.
    const int nNew = static_cast<int>(std::clamp<int64_t>(n, std::min(si.nMin, si.nMax), std::max(si.nMin, si.nMax)));
    pScrollBar->SetScrollPos(nNew, TRUE);
    return nNew;
}

// Creates, wires and places the controls. Spin ranges, list columns and combo entries wait for
// OnInitDialog. The spin callbacks only capture this and run on a later step, when the edits they
// use exist.
CFrameGroupProp_R_Dlg::CFrameGroupProp_R_Dlg(QWidget* pParent)
    : CPropDialog(6273, CSize(220, 300), pParent), m_listSetFG(this), m_listFG(this), m_cmbTime(this, CBS_DROPDOWN),
      m_editLiveIn(this), m_spinLiveIn(this, [this] { ReadLiveEdit(m_editLiveIn, m_spinLiveIn); }),
      m_editLiveOut(this), m_spinLiveOut(this, [this] { ReadLiveEdit(m_editLiveOut, m_spinLiveOut); }),
      m_btnDelete(this), m_btnChange(this), m_btnAdd(this), m_btnCopy(this), m_btnPaste(this), m_btnInsertSkip(this),
      m_stcTime(this), m_stcLiveIn(this), m_stcLiveOut(this)
{
    m_nFill = 1;
    m_cmbTime.SetDlgCtrlID(1051);
    m_editLiveIn.SetDlgCtrlID(1041);
    m_editLiveOut.SetDlgCtrlID(1042);
    m_spinLiveIn.SetDlgCtrlID(1044);
    m_spinLiveOut.SetDlgCtrlID(1045);
    m_stcTime.SetDlgCtrlID(6079);
    m_stcTime.SetWindowText(u"Time:");
    m_stcLiveIn.SetWindowText(u"LiveIn:");
    m_stcLiveOut.SetWindowText(u"LiveOut:");
    // One row per button ties its ID and caption to the method a click runs, so a further button
    // needs a row here as well as its geometry below.
    const struct { CButtonImage* button; int id; const char16_t* text; void (CFrameGroupProp_R_Dlg::*fn)(); } buttons[] = {
        {&m_btnAdd, 1008, u"追加", &CFrameGroupProp_R_Dlg::OnAdd},
        {&m_btnChange, 1009, u"変更", &CFrameGroupProp_R_Dlg::OnChange},
        {&m_btnDelete, 1016, u"削除", &CFrameGroupProp_R_Dlg::OnDelete},
        {&m_btnInsertSkip, 1010, u"ｽｷｯﾌﾟ挿入", &CFrameGroupProp_R_Dlg::OnInsertSkip},
        {&m_btnCopy, 1084, u"コピー", &CFrameGroupProp_R_Dlg::OnCopy},
        {&m_btnPaste, 1085, u"ペースト", &CFrameGroupProp_R_Dlg::OnPaste},
    };
    for (const auto& b : buttons) {
        b.button->SetDlgCtrlID(b.id);
        b.button->SetWindowText(CString(b.text));
        // Copied because the handler outlives the constructor, while b refers into a local table
        // that ends with it.
        const auto fn = b.fn;
        b.button->SetNotifyHandler([this, fn](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) (this->*fn)();
        });
    }
    m_listFG.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LVN_ITEMCHANGED) ShowSelectedTake();
    });
    m_cmbTime.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnTimeMagnification();
    });
    // A typed number moves the spin (kept in its range) before the edit.
    WatchEditChange(m_editLiveIn, this, [this] {
        // The spin has to be set first because OnLiveChange reads the spins and not the edit
        // texts.
        m_spinLiveIn.SetPos32(_wtoi(m_editLiveIn.GetWindowText().GetString()));
        OnLiveChange();
    });
    WatchEditChange(m_editLiveOut, this, [this] {
        m_spinLiveOut.SetPos32(_wtoi(m_editLiveOut.GetWindowText().GetString()));
        OnLiveChange();
    });
    // The page's layout in pixels; the anchors keep it when it is resized.
    m_listSetFG.setGeometry(4, 4, 312, 7 * 22 + 4);
    // Everything below hangs on this offset. The row list ends at 4 + 158 = 162, which leaves a
    // gap of 4 pixels.
    const int nButtonsTop = 166;
    m_btnAdd.setGeometry(4, nButtonsTop, 74, 22);
    m_btnChange.setGeometry(82, nButtonsTop, 74, 22);
    m_btnDelete.setGeometry(160, nButtonsTop, 74, 22);
    m_btnInsertSkip.setGeometry(238, nButtonsTop, 78, 22);
    m_btnCopy.setGeometry(4, nButtonsTop + 26, 74, 22);
    m_btnPaste.setGeometry(82, nButtonsTop + 26, 74, 22);
    m_stcLiveIn.setGeometry(4, nButtonsTop + 56, 50, 18);
    m_editLiveIn.setGeometry(56, nButtonsTop + 54, 80, 20);
    m_spinLiveIn.setGeometry(136, nButtonsTop + 54, 16, 20);
    m_stcLiveOut.setGeometry(160, nButtonsTop + 56, 56, 18);
    m_editLiveOut.setGeometry(218, nButtonsTop + 54, 80, 20);
    m_spinLiveOut.setGeometry(298, nButtonsTop + 54, 16, 20);
    m_listFG.setGeometry(4, nButtonsTop + 80, 312, 180);
    m_stcTime.setGeometry(4, nButtonsTop + 268, 40, 18);
    m_cmbTime.setGeometry(46, nButtonsTop + 266, 90, 22);
    // Height is 458, 4 pixels below the combo box, which ends at 454. OnInitDialog initialises the
    // anchors later, from the layout made here.
    resize(320, nButtonsTop + 292);
}

// Ends the rows that OnInitDialog created while the list that holds them still exists.
CFrameGroupProp_R_Dlg::~CFrameGroupProp_R_Dlg() { m_listSetFG.DestroyRows(); }

// The cast selects the other overload. Without it this method would call itself without end.
void CFrameGroupProp_R_Dlg::SetObjectEx(CVyr3DObject* pObject) { SetObjectEx(static_cast<CEditorObject*>(pObject)); }

// Only the pointers change here. List, rows and live edits follow at the next show, so bind first
// and show afterwards.
void CFrameGroupProp_R_Dlg::SetObjectEx(CEditorObject* pNode)
{
    m_pObject = pNode ? pNode->FindAncestorByType(u"Object", 1) : nullptr;
    m_pSceneRoot = pNode ? pNode->FindAncestorByType(u"Object_Plain_Scene", 1) : nullptr;
    // An ancestor of another class ends as null too, so the null tests in the handlers cover both
    // a missing and an unsuitable node.
    m_pFrameGroup = pNode ? dynamic_cast<CFrameGroupArray*>(pNode->FindAncestorByType(u"frame_group", 1)) : nullptr;
}

// Without a node the answer is 0, not locked, which is why the edit handlers test m_pFrameGroup
// before they ask.
int CFrameGroupProp_R_Dlg::IsLocked() { return m_pFrameGroup ? MEditorIsLocked(m_pFrameGroup) : 0; }

BOOL CFrameGroupProp_R_Dlg::OnInitDialog()
{
    CPropDialog::OnInitDialog();
    m_listSetFG.CreateRows();
    // The ranges have to stand before showEvent sets positions, since a spin keeps its position
    // inside its range.
    for (CCellSpin* p : {&m_spinLiveIn, &m_spinLiveOut}) p->SetRange32(0, kLiveMax);
    for (const char16_t* psz : s_timeEntries) m_cmbTime.AddString(CString(psz));
    m_cmbTime.SetCurSel(kTimeDefault);
    m_listFG.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // A report list view takes its row height from the small image list, so an image size of 1 x
    // 32 gives rows of 32 pixels.
    m_stateImages.nWidth = 1;
    m_stateImages.nHeight = 32;
    m_listFG.SetImageList(&m_stateImages, LVSIL_SMALL);
    // Column 0 has no width and stays hidden. It holds the item text that InsertItem sets, while
    // the visible columns start at 1.
    m_listFG.InsertColumn(0, CString(), LVCFMT_CENTER, 0);
    m_listFG.InsertColumn(1, CString(u"No"), LVCFMT_CENTER, 36);
    m_listFG.InsertColumn(2, CString(u"TAKE Group"), LVCFMT_CENTER, 300);
    m_listFG.SetBkColor(0x282828);
    m_listSetFG.SetBkColor(0x4B4B4B);
    for (QWidget* p : {static_cast<QWidget*>(&m_editLiveIn), static_cast<QWidget*>(&m_editLiveOut),
                       static_cast<QWidget*>(&m_cmbTime)})
        ApplyEditorPalette(p, CTLCOLOR_EDIT);
    // The row list stretches in width, the take list in both directions, and the time box with its
    // caption stays at the bottom left. The flags are set before Init is called.
    m_anchorSetFG.anchorLeft = m_anchorSetFG.anchorRight = m_anchorSetFG.anchorTop = true;
    m_anchorFG.anchorLeft = m_anchorFG.anchorRight = m_anchorFG.anchorTop = m_anchorFG.anchorBottom = true;
    m_anchorTime.anchorLeft = m_anchorTime.anchorBottom = true;
    m_anchorTimeCaption.anchorLeft = m_anchorTimeCaption.anchorBottom = true;
    m_anchorSetFG.Init(&m_listSetFG);
    m_anchorFG.Init(&m_listFG);
    m_anchorTime.Init(&m_cmbTime);
    m_anchorTimeCaption.Init(&m_stcTime);
    // From here on resizeEvent may use the anchors.
    m_nInitialised = 1;
    return TRUE;
}

void CFrameGroupProp_R_Dlg::resizeEvent(QResizeEvent* pEvent)
{
    CPropDialog::resizeEvent(pEvent);
    // The constructor's own resize can bring an event before the anchors are initialised, and
    // applying them then would move the controls by unset data.
    if (!m_nInitialised) return;
    for (CLayoutAnchor* p : {&m_anchorSetFG, &m_anchorFG, &m_anchorTime, &m_anchorTimeCaption}) p->Apply();
}

void CFrameGroupProp_R_Dlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, kEditorControlBack);
}

// Both bits are needed: the selection marks the line, and the focus is what FocusedItem looks for.
void CFrameGroupProp_R_Dlg::SelectTakeItem(int nItem)
{
    m_listFG.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CFrameGroupProp_R_Dlg::RefillTakeList()
{
    // The list gets its node before any item is inserted, so that it never holds lines for a node
    // it does not have yet.
    m_listFG.m_pFrameGroup = m_pFrameGroup;
    m_listFG.DeleteAllItems();
    const int nCount = m_pFrameGroup ? m_pFrameGroup->GetTakeCount() : 0;
    // Takes are indexed from 0 but numbered from 1 for the user, so index 0 carries the text "1".
    for (int i = 0; i < nCount; ++i) m_listFG.InsertItem(i, ItemNumber(i + 1));
    // The first take becomes the current one. An unbound page or a node without takes leaves the
    // list empty.
    if (nCount > 0) SelectTakeItem(0);
    m_listFG.Invalidate(TRUE);
}

void CFrameGroupProp_R_Dlg::SetLiveSpin(CEdit& edit, CSpinButtonCtrl& spin, int nValue)
{
    spin.SetPos32(nValue);
    CString str;
    // The position is read back from the spin, so the edit shows the number after the range was
    // applied: 1500000 appears as 1000000.
    str.Format(u"%d", spin.GetPos32());
    edit.SetWindowText(str);
}

void CFrameGroupProp_R_Dlg::ReadLiveEdit(CEdit& edit, CSpinButtonCtrl& spin)
{
    // The arrows moved: the edit shows the position, and its change notice
    // does the rest.
    CString str;
    str.Format(u"%d", spin.GetPos32());
    // An equal text is left alone, so no change notice arises and the node is not written a second
    // time.
    if (edit.GetWindowText() != str) edit.SetWindowText(str);
}

void CFrameGroupProp_R_Dlg::showEvent(QShowEvent* pEvent)
{
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored. They keep the current list and focus instead of refilling them.
    if (!pEvent->spontaneous()) {
        CString strMag;
        if (RegGetEditorText(s_pszSubKey, s_pszTimeMag, strMag)) {
            m_cmbTime.SetWindowText(strMag);
            // A stored text that cannot be read leaves the scale as it is.
            ScaleOfText(strMag, &m_listFG.m_fTimeScale);
        }
        RefillTakeList();
        // Rows exist only after CreateRows has run. The zero record clears what an earlier node
        // left there, in case the new one has no takes.
        if (m_listSetFG.m_pRows[0]) {
            LM3D_TAKE_RECORD zero{};
            m_listSetFG.LoadTake(0, zero);
        }
        // Disabled spins make OnLiveChange return at once. Setting the first edit would otherwise
        // write its new value together with the other spin's old value into the node.
        m_spinLiveIn.EnableWindow(FALSE);
        m_spinLiveOut.EnableWindow(FALSE);
        // The node counts two units per frame, so a stored 60 is shown as 30. OnLiveChange
        // multiplies by 2 on the way back.
        SetLiveSpin(m_editLiveIn, m_spinLiveIn, m_pFrameGroup ? m_pFrameGroup->GetLiveIn() / 2 : 0);
        SetLiveSpin(m_editLiveOut, m_spinLiveOut, m_pFrameGroup ? m_pFrameGroup->GetLiveOut() / 2 : 0);
        m_spinLiveIn.EnableWindow(TRUE);
        m_spinLiveOut.EnableWindow(TRUE);
        // Needed although RefillTakeList has already selected an item, because the zero record was
        // loaded over the rows since then.
        ShowSelectedTake();
    }
    CPropDialog::showEvent(pEvent);
}

void CFrameGroupProp_R_Dlg::hideEvent(QHideEvent* pEvent)
{
    // A page hidden by the program lets go of its node, which may be gone before the next show, so
    // SetObjectEx has to be called again. A spontaneous hide, such as minimising, keeps the
    // binding.
    if (!pEvent->spontaneous()) {
        m_pObject = nullptr;
        m_pFrameGroup = nullptr;
        m_listFG.m_pFrameGroup = nullptr;
    }
    CPropDialog::hideEvent(pEvent);
}

void CFrameGroupProp_R_Dlg::ShowSelectedTake()
{
    if (!m_pFrameGroup) return;
    const int i = FocusedItem(m_listFG);
    // The list can run ahead of the node for a moment, since OnAdd inserts the line before the
    // take. The upper check covers a change notice that arrives in between.
    if (i < 0 || i >= m_pFrameGroup->GetTakeCount()) return;
    LM3D_TAKE_RECORD r = m_pFrameGroup->GetTake(i, 1);
    // A record with a negative in time is not shown with its raw numbers. The rows get a zeroed
    // record with an out time of -1 instead.
    if (r.inTime < 0) {
        r = LM3D_TAKE_RECORD{};
        r.outTime = -1;
    }
    m_listSetFG.LoadTake(i, r);
}

// Updates run from the scene down to the node, and the notices come last, so that whoever receives
// them finds the new state.
void CFrameGroupProp_R_Dlg::AfterEdit()
{
    for (CEditorObject* p : {m_pSceneRoot, m_pObject, static_cast<CEditorObject*>(m_pFrameGroup)})
        if (p) p->UpdateObject();
    if (auto* pObject = dynamic_cast<CVyr3DObject*>(m_pObject)) pObject->SpreadLineMotion(1, 1);
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorTreeBranchChanged, reinterpret_cast<LPARAM>(this));
    PostEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorRedrawGraph, reinterpret_cast<LPARAM>(this));
}

// Adds the rows' take at the end, or further on when the typed number lies beyond it. With 3
// takes, number 2 simply appends take 4, while number 6 puts skip entries at takes 4 and 5 and the
// rows' take at 6.
void CFrameGroupProp_R_Dlg::OnAdd()
{
    if (!m_pFrameGroup) return;
    if (IsLocked()) return;
    const int n = TakeNumber();
    const int k = m_pFrameGroup->GetTakeCount();
    if (n <= k) {
        LM3D_TAKE_RECORD r{};
        // The rows have to be read before SelectTakeItem, because a changed selection loads a take
        // into them.
        m_listSetFG.StoreTake(r);
        m_listFG.InsertItem(k, ItemNumber(k + 1));
        m_pFrameGroup->InsertTake(r, k, 1);
        SelectTakeItem(k);
    } else {
        for (int i = k; i < n; ++i) {
            LM3D_TAKE_RECORD r{};
            // Only the last round, i = n - 1, takes the edited values; the rounds before it fill
            // the gap.
            if (i < n - 1) r.actionType = CFrameGroupArray::kSkipEntry;
            else m_listSetFG.StoreTake(r);
            m_listFG.InsertItem(i, ItemNumber(i + 1));
            m_pFrameGroup->InsertTake(r, i, 1);
        }
    }
    ShowSelectedTake();
    AfterEdit();
}

// Inserts before the typed number, or fills up to it. With 5 takes, number 2 puts the skip entry
// at index 1 and the old take 2 becomes take 3; number 7 appends two skip entries.
void CFrameGroupProp_R_Dlg::OnInsertSkip()
{
    if (!m_pFrameGroup) return;
    if (IsLocked()) return;
    // A number of 0 or less counts as 1, which keeps the insert index n - 1 from going negative.
    const int n = std::max(1, TakeNumber());
    const int k = m_pFrameGroup->GetTakeCount();
    LM3D_TAKE_RECORD skip{};
    skip.actionType = CFrameGroupArray::kSkipEntry;
    if (n <= k) {
        m_listFG.InsertItem(n - 1, ItemNumber(n));
        m_pFrameGroup->InsertTake(skip, n - 1, 1);
        SelectTakeItem(n - 1);
    } else {
        for (int i = k; i < n; ++i) {
            m_listFG.InsertItem(i, ItemNumber(i + 1));
            m_pFrameGroup->InsertTake(skip, i, 1);
        }
    }
    ShowSelectedTake();
    AfterEdit();
}

void CFrameGroupProp_R_Dlg::OnChange()
{
    if (!m_pFrameGroup) return;
    if (IsLocked()) return;
    // The number typed in the rows selects the take to overwrite, not the list focus. A number
    // outside the existing takes changes nothing.
    const int i = TakeNumber() - 1;
    if (i < 0 || i >= m_pFrameGroup->GetTakeCount()) return;
    LM3D_TAKE_RECORD r{};
    m_listSetFG.StoreTake(r);
    m_pFrameGroup->SetTake(i, r, 1);
    m_listFG.Invalidate(TRUE);
    AfterEdit();
}

void CFrameGroupProp_R_Dlg::OnDelete()
{
    if (!m_pFrameGroup || m_pFrameGroup->GetTakeCount() == 0) return;
    if (IsLocked()) return;
    // Unlike OnChange, this goes by the list focus. DeleteListItem gives the focus to no other
    // line, so one has to be focused before the next delete.
    const int i = FocusedItem(m_listFG);
    if (i < 0) return;
    DeleteListItem(m_listFG, i);
    m_pFrameGroup->DeleteTake(i);
    AfterEdit();
}

// Copying only reads the node, so a lock does not prevent it.
void CFrameGroupProp_R_Dlg::OnCopy()
{
    if (!m_pFrameGroup) return;
    MEditorCopyText([&](CString& strText) { m_pFrameGroup->WriteText(strText, CString()); });
}

void CFrameGroupProp_R_Dlg::OnPaste() { PasteTakes(); }

void CFrameGroupProp_R_Dlg::PasteTakes()
{
    if (!m_pFrameGroup) return;
    if (IsLocked()) return;
    CString strText;
    if (!MEditorPasteText(strText)) return;

    // From here to the release near the end there must be no early return, or pack and loader
    // would leak. Failures set bEnded instead.
    CLumora3DMotionLoder* pLoder = CreateLumora3DMotionLoder();
    if (!pLoder) return;
    const CString strType(m_pFrameGroup->GetTypeName());
    FilePackBase* pPack = pLoder->CreatePack(strType.GetString());
    bool bEnded = false;
    // The block is read only when the pack created carries the type name of the node.
    if (pPack && pPack->GetName() == std::u16string_view(strType.GetString())) {
        pPack->ReadFromText(strText.GetString());
        FilePackBase* pItem = pPack->GetItem(0);
        auto* pBlock = dynamic_cast<_MotFrameGroupArray*>(pItem);
        if (pBlock && pBlock->GetName() == u"FrameGroupArray") {
            // The node's takes go only once the block is in hand, and come
            // back whole when the new ones cannot be stored.
            std::vector<LM3D_TAKE_RECORD> old;
            std::vector<LM3D_TAKE_RECORD> takes;
            // Both copies are made before the node is touched, so running out of memory here
            // leaves it unchanged.
            try {
                takes = pBlock->GetRecords();
                // Flag 0 is used for reading here and for appending in restore, so the records
                // return in the form in which they were taken.
                for (int i = 0; i < m_pFrameGroup->GetTakeCount(); ++i) old.push_back(m_pFrameGroup->GetTake(i, 0));
            } catch (const std::bad_alloc&) {
                bEnded = true;
            }
            const auto restore = [&] {
                // The result of DeleteTake is part of the condition because a refused delete would
                // otherwise loop forever.
                while (m_pFrameGroup->GetTakeCount() > 0 && m_pFrameGroup->DeleteTake(0)) {
                }
                if (!old.empty()) m_pFrameGroup->AppendTakes(old.data(), static_cast<int32_t>(old.size()), 0);
            };
            while (!bEnded && m_pFrameGroup->GetTakeCount() > 0) {
                if (!m_pFrameGroup->DeleteTake(0)) {
                    restore();
                    bEnded = true;
                }
            }
            // A block without takes is valid and leaves the node empty; there is nothing to append
            // then.
            if (!bEnded && !takes.empty()
                && !m_pFrameGroup->AppendTakes(takes.data(), static_cast<int32_t>(takes.size()), 0)) {
                restore();
                bEnded = true;
            }
            // The live range changes only after the takes are stored, so a failed paste keeps the
            // old one. The values are in the node's own units and need no factor of 2.
            if (!bEnded) m_pFrameGroup->SetLive(pBlock->m_nLiveIn, pBlock->m_nLiveOut);
        }
    }
    delete pPack;
    ReleaseLumora3DMotionLoder(pLoder);
    // After a failure the page already shows the old takes, so neither a refill nor a notice is
    // needed.
    if (bEnded) return;
    RefillTakeList();
    if (auto* pParent = dynamic_cast<CWnd*>(parentWidget()))
        SendMessage(pParent->GetSafeHwnd(), WM_PROP_PANEL_SHOWN, kPropPanelShown, reinterpret_cast<LPARAM>(this));
    if (auto* pObject = dynamic_cast<CVyr3DObject*>(m_pObject)) pObject->SpreadLineMotion(1, 1);
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorTreeBranchChanged, reinterpret_cast<LPARAM>(this));
    PostEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorRedrawGraph, reinterpret_cast<LPARAM>(this));
}

void CFrameGroupProp_R_Dlg::OnLiveChange()
{
    // Disabled spins mean that showEvent is still loading values, which must not be written back.
    if (!m_pFrameGroup || !m_spinLiveIn.IsWindowEnabled() || !m_spinLiveOut.IsWindowEnabled()) return;
    if (IsLocked()) return;
    // Frames become the node's units of two per frame: 30 is stored as 60. Both ends are written
    // together whichever edit changed.
    m_pFrameGroup->SetLive(m_spinLiveIn.GetPos32() * 2, m_spinLiveOut.GetPos32() * 2);
    PostEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorRedrawGraph, reinterpret_cast<LPARAM>(this));
}

void CFrameGroupProp_R_Dlg::OnTimeMagnification()
{
    CString strText;
    const int nSel = m_cmbTime.GetCurSel();
    if (nSel < 0 || m_cmbTime.GetLBText(nSel, strText) < 0) return;
    ScaleOfText(strText, &m_listFG.m_fTimeScale);
    m_listFG.Invalidate(TRUE);
    Invalidate(TRUE);
    // The text is stored as listed, for example "150%", and showEvent reads it back through
    // ScaleOfText.
    RegSetEditorText(s_pszSubKey, s_pszTimeMag, strText.GetString());
}

LRESULT CFrameGroupProp_R_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEDITOR_MESSAGE && wParam == static_cast<WPARAM>(kTakeStartChanged)) return 0;
    if (message == kWmHScroll) {
        const LRESULT nResult = CPropDialog::WindowProc(message, wParam, lParam);
        if (auto* pBar = dynamic_cast<CScrollBar*>(reinterpret_cast<CWnd*>(lParam)))
            ScrollBarStep(static_cast<UINT>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), pBar, 30);
        return nResult;
    }
    return CPropDialog::WindowProc(message, wParam, lParam);
}
