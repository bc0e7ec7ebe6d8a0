/*
 * Edits one key-frame array's value in a settings row, as a number or with a trackbar, and steps
 * the scene through that array's keys. The cells read the array in Refresh or UpdateButtons, which
 * do nothing until OnInitDialog has set m_nCreated. A committed value goes to the key at m_nTime,
 * the time read by the last Refresh, and a key is inserted if none is there. The object is then
 * updated and the main dialog told, with m_nCommitting set so that refreshes set off by the sent
 * messages leave the cell alone. Values are multiplied by m_fScale for display and divided by it
 * on the way back.
 */
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"

#include <QShowEvent>

#include <algorithm>
#include <cmath>

#include "platform/CrtNumbers.h"
#include "platform/MessageBox.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroupWithColor.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

// The value edit's background of a selected row, by component.
constexpr COLORREF kComponentColours[4] = {0x3030A0, 0x30A030, 0xA03030, 0x30A0A0};

// The spline pairs are fractions of the way to the neighbouring key, time first and value second.
// With 0.2, a key at time 0 and value 0 whose next key is at time 40 and value 10 gets its next
// handle at time 8 and value 2.
LM3D_KEY_RECORD NewKey(int32_t nTime, float fValue)
{
    LM3D_KEY_RECORD key{};
    key.time = nTime;
    key.value = fValue;
    key.prevSpline[0] = key.prevSpline[1] = 0.2f;
    key.nextSpline[0] = key.nextSpline[1] = 0.2f;
    return key;
}

int ObjectTime(CKeyFrameArray* pArray)
{
    CVyr3DObject* pObject = KeyArrayObject(pArray, 0);
    return pObject ? pObject->GetTimeInt() : 0;
}

// The object whose motion the array belongs to, for the re-evaluation
// after an edit.
CVyr3DObject* EditedObject(CKeyFrameArray* pArray)
{
    return pArray ? KeyArrayObject(pArray->GetParent(), 1) : nullptr;
}

// Typed text as a number: a leading decimal number, 0 for none; what
// cannot be a key value (infinite, not a number) is 0 too.
double TextNumber(const CString& str)
{
    const double a = _wtof(str.GetString());
    return std::isfinite(a) ? a : 0.0;
}

// A shown value back to the stored one; a scale of 0 shows nothing scaled.
float Unscaled(double a, float fScale) { return static_cast<float>(fScale != 0.0f ? a / fScale : a); }

// The pair lives on this stack frame and its address travels as the LPARAM, so it has to be sent,
// not posted: a posted message would be read after the frame is gone. A key index of -1 names the
// component without naming a key.
void SendChannel(QWidget* pFrom, int nComponent, int nKey)
{
    int pair[2] = {nComponent, nKey};
    SendEditorMessage(pFrom, CWndMessengerIF::kRoleMainDialog, kMEditorSelectChannel, reinterpret_cast<LPARAM>(pair));
}

void PostMain(QWidget* pFrom, int nCode) { PostEditorMessage(pFrom, CWndMessengerIF::kRoleMainDialog, nCode, 0); }
void SendMain(QWidget* pFrom, int nCode) { SendEditorMessage(pFrom, CWndMessengerIF::kRoleMainDialog, nCode, 0); }

COLORREF SelectedColour(CDC* pDC, COLORREF cr)
{
    if (pDC) {
        pDC->SetTextColor(kEditorTextColor);
        pDC->SetBkColor(cr);
    }
    return cr;
}

} // namespace

// Channel 0 and a failed search give the same answer, 0, so a caller that must tell them apart has
// to look at the parent motion itself.
int KeyArrayComponent(CKeyFrameArray* pArray)
{
    auto* pMotion = pArray ? dynamic_cast<CMotion*>(pArray->GetParent()) : nullptr;
    if (!pMotion) return 0;
    for (int c = 0; c < 4; ++c)
        if (pMotion->GetChannel(c) == pArray) return c;
    return 0;
}

CVyr3DObject* KeyArrayObject(CEditorObject* pNode, int bIncludeSelf)
{
    return pNode ? dynamic_cast<CVyr3DObject*>(pNode->FindAncestorByType(u"Object", bIncludeSelf)) : nullptr;
}

void SyncMeshParts(CVyr3DObject* pObject, int nKind)
{
    // Kinds outside 0 to 4 are refused before they index flags. One flag is raised for the kind,
    // so kind 2 calls CopyPartMotions(0, 0, 0, 1, 0, 0), where the leading 0 is the source part.
    if (nKind < 0 || nKind >= 5 || !pObject || !pObject->IsTypeOf(u"Object_Plain_Mesh")) return;
    int flags[5] = {};
    flags[nKind] = 1;
    if (auto* pMesh = dynamic_cast<CVyr3DMesh*>(pObject)) pMesh->CopyPartMotions(0, flags[0], flags[1], flags[2], flags[3], flags[4]);
    if (CVyr3DObject* pAbove = KeyArrayObject(pObject, 0)) pAbove->RefreshTime(1);
}

// ---------------------------------------------------------------- key buttons

CSettingCellKFCtrl_Dlg::CSettingCellKFCtrl_Dlg(QWidget* pParent)
    : CSettingCellDlg(6272, CSize(48, 20), pParent), m_btnPrev(this), m_btnNext(this), m_btnAdd(this)
{
    m_btnPrev.setGeometry(0, 2, 16, 16);
    m_btnPrev.SetDlgCtrlID(6070);
    m_btnPrev.SetWindowText(u"<");
    m_btnAdd.setGeometry(16, 2, 16, 16);
    m_btnAdd.SetDlgCtrlID(6071);
    m_btnAdd.SetWindowText(u"●");
    m_btnNext.setGeometry(32, 2, 16, 16);
    m_btnNext.SetDlgCtrlID(6072);
    m_btnNext.SetWindowText(u">");
    m_btnPrev.SetNotifyHandler([this](CWnd*, UINT) { OnPrevKey(); });
    m_btnNext.SetNotifyHandler([this](CWnd*, UINT) { OnNextKey(); });
    m_btnAdd.SetNotifyHandler([this](CWnd*, UINT) { OnAddKey(); });
}

BOOL CSettingCellKFCtrl_Dlg::OnInitDialog()
{
    m_btnPrev.SetBitmaps(6387, 6387, 6386, 6385);
    m_btnPrev.SetCheckedImages(6386, 6386, 6386, 6385);
    m_btnNext.SetBitmaps(6390, 6390, 6389, 6388);
    m_btnNext.SetCheckedImages(6389, 6389, 6389, 6388);
    m_btnAdd.SetBitmaps(6392, 6392, 6393, 6391);
    m_btnAdd.SetCheckedImages(6393, 6393, 6393, 6391);
    m_btnPrev.setToolTip(QStringLiteral("前のキーフレームへ"));
    m_btnAdd.setToolTip(QStringLiteral("キーフレーム追加"));
    m_btnNext.setToolTip(QStringLiteral("次のキーフレームへ"));
    // UpdateButtons returns at once while m_nCreated is 0, so the flag has to be set before this
    // first call.
    m_nCreated = 1;
    UpdateButtons();
    return TRUE;
}

void CSettingCellKFCtrl_Dlg::UpdateButtons()
{
    if (!m_pKeyArray || !m_nCreated) return;
    const int t = ObjectTime(m_pKeyArray);
    const int32_t n = m_pKeyArray->GetKeyCount();
    int nAt = 0;
    for (int32_t i = 0; i < n && !nAt; ++i)
        if (m_pKeyArray->GetKey(i, 1).time == t) nAt = 1;
    int nPrev = 0, nNext = 0;
    if (n >= 1) {
        // d and e differ in FindKey's second argument; the value 1 is the one the commit code uses
        // to find out whether a key exists at the time. When d is key 0, the previous mark also
        // needs e to be something other than key 0, and at time 0 the mark stays off.
        const int32_t d = m_pKeyArray->FindKey(static_cast<float>(t), 0, 0, 1);
        const int32_t e = m_pKeyArray->FindKey(static_cast<float>(t), 1, 0, 1);
        nPrev = t != 0 && (d > 0 || (d == 0 && e != 0));
        nNext = d != n - 1;
    }
    // The marks are set after each click too, whatever the click toggled.
    m_btnPrev.SetCheck(nPrev);
    m_btnAdd.SetCheck(nAt);
    m_btnNext.SetCheck(nNext);
}

// Picks the nearest key strictly beyond the current time, so standing on a key moves to its
// neighbour: with keys at 0, 20 and 40 and the time at 20, next gives 40 and previous gives 0.
// This relies on the keys being in time order, since each scan stops at its first match.
void CSettingCellKFCtrl_Dlg::MoveToKey(bool bNext)
{
    if (m_pKeyArray) {
        const int t = ObjectTime(m_pKeyArray);
        const int32_t n = m_pKeyArray->GetKeyCount();
        int32_t nFound = -1;
        if (bNext) {
            for (int32_t i = 0; i < n && nFound < 0; ++i)
                if (m_pKeyArray->GetKey(i, 1).time > t) nFound = i;
        } else {
            for (int32_t i = n - 1; i >= 0 && nFound < 0; --i)
                if (m_pKeyArray->GetKey(i, 1).time < t) nFound = i;
        }
        CVyr3DObject* pObject = KeyArrayObject(m_pKeyArray, 0);
        auto* pRoot = pObject ? dynamic_cast<CVyr3DObject*>(pObject->FindAncestorByType(u"Object_Plain_Scene", 1)) : nullptr;
        if (nFound >= 0 && pRoot) pRoot->SetTime(static_cast<float>(m_pKeyArray->GetKey(nFound, 1).time), 1);
    }
    PostMain(this, kMEditorSceneChanged);
    SendMain(this, kMEditorRefreshReread);
    NotifyCell(kCellActivated);
    UpdateButtons();
}

void CSettingCellKFCtrl_Dlg::OnPrevKey() { MoveToKey(false); }
void CSettingCellKFCtrl_Dlg::OnNextKey() { MoveToKey(true); }

void CSettingCellKFCtrl_Dlg::OnAddKey()
{
    if (!m_pKeyArray) return;
    if (MEditorIsLocked(m_pKeyArray)) {
        UpdateButtons();
        return;
    }
    CVyr3DObject* pObject = KeyArrayObject(m_pKeyArray, 1);
    const int t = pObject ? pObject->GetTimeInt() : 0;
    int32_t i = m_pKeyArray->FindKey(static_cast<float>(t), 1, 1, 1);
    if (i < 0) {
        // The new key takes the value the curve already has at t, so adding it leaves the shown
        // value at that time as it was. Inside a motion the value is asked of the motion's
        // channel, otherwise of the array itself.
        auto* pMotion = dynamic_cast<CMotion*>(m_pKeyArray->FindAncestorByType(u"motion", 0));
        const float fValue = pMotion ? pMotion->GetChannelValue(static_cast<float>(t), m_nComponent, 1)
                                     : m_pKeyArray->GetValue(static_cast<float>(t), 1);
        i = m_pKeyArray->InsertKey(NewKey(t, fValue), 1, 1);
        if (i < 0) {
            KwMessageBox(CString(u"追加に失敗しました。"), CString(), MB_OK | MB_ICONWARNING);
            UpdateButtons();
            return;
        }
    }
    // An existing key at the time comes straight here, so pressing add on a key selects it and
    // inserts nothing.
    m_pKeyArray->SetSelected(i, 1);
    SendChannel(this, m_nComponent, i);
    PostMain(this, kMEditorSceneChanged);
    SendMain(this, kMEditorRefreshReread);
    SendMain(this, kMEditorUndoActive);
    NotifyCell(kCellActivated);
    UpdateButtons();
}

// ---------------------------------------------------------------- number

CSettingCell_KFNumInput_Dlg::CSettingCell_KFNumInput_Dlg(QWidget* pParent)
    : CSettingCellDlg(6270, CSize(200, 20), pParent), m_stcCaption(this, [this](CDC* pDC) { return CaptionColour(pDC); }),
      m_edit(this, [this](CDC* pDC) { return EditColour(pDC); }), m_strUnit(u"那由多")
{
    m_stcCaption.setGeometry(0, 3, 100, 16);
    m_stcCaption.SetDlgCtrlID(6068);
    m_edit.setGeometry(100, 1, 100, 18);
    m_edit.SetDlgCtrlID(6069);
    WireValueControls(m_stcCaption, m_edit, [this] { Activated(); }, [this](bool bIn) { OnEditFocus(bIn); });
    // Typing raises m_nTyped, which makes leaving the edit commit. Refresh clears it after writing
    // the text, so text set by the cell itself does not count as typing.
    WatchEditTyped(m_edit, this, [this] { m_nTyped = 1; });
}

BOOL CSettingCell_KFNumInput_Dlg::OnInitDialog()
{
    m_nCreated = 1;
    m_nFirstFocusSeen = 0;
    m_edit.Recolour();
    Refresh();
    return TRUE;
}

float CSettingCell_KFNumInput_Dlg::ValueNow()
{
    // With a scale of 100, a stored 0.5 reads 50.000. A cell without an array shows 0.
    return m_pKeyArray ? m_pKeyArray->GetValue(static_cast<float>(m_nTime), 1) * m_fScale : 0.0f;
}

void CSettingCell_KFNumInput_Dlg::Refresh()
{
    if (m_nCommitting || !m_nCreated || !m_pKeyArray) return;
    m_nTime = ObjectTime(m_pKeyArray);
    CString str;
    // The focused edit holds the bare number, otherwise the unit follows it. Text with a unit can
    // still be read back, because TextNumber takes the leading number: "12.5 %" gives 12.5.
    if (EditHasFocus(m_edit)) str.Format(u"%.3f", ValueNow());
    else str.Format(u"%.3f %s", ValueNow(), m_strUnit.GetString());
    m_edit.SetWindowText(str);
    m_nTyped = 0;
}

void CSettingCell_KFNumInput_Dlg::Commit()
{
    if (EditHasFocus(m_edit)) CommitText();
}

void CSettingCell_KFNumInput_Dlg::CommitText()
{
    // Cleared first, so that a focus change during the commit does not find typed text and commit
    // it again.
    m_nTyped = 0;
    const float v = Unscaled(TextNumber(m_edit.GetWindowText()), m_fScale);
    if (m_pKeyArray) {
        // The key is written at m_nTime, the time whose value the edit is showing, not at a
        // freshly read one. With keys at 0 and 40 and m_nTime 20, the first entry inserts a key at
        // 20 and a second one overwrites it.
        int32_t i = m_pKeyArray->FindKey(static_cast<float>(m_nTime), 1, 1, 1);
        if (i < 0) i = m_pKeyArray->InsertKey(NewKey(m_nTime, v), 1, 1);
        else m_pKeyArray->SetKeyValue(i, v);
        SendChannel(this, m_nComponent, i);
    }
    // This has to come before m_nCommitting is set, since Refresh returns early while that flag is
    // up.
    Refresh();
    if (CVyr3DObject* pObject = EditedObject(m_pKeyArray)) {
        pObject->SpreadLineMotion(1, 1);
        SyncMeshParts(pObject, 0);
    }
    m_nCommitting = 1;
    PostMain(this, kMEditorSceneChanged);
    SendMain(this, kMEditorRefreshReread);
    SendMain(this, kMEditorUndoActive);
    m_nCommitting = 0;
    NotifyCell(kCellChanged);
}

BOOL CSettingCell_KFNumInput_Dlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter is swallowed even when a lock refuses the commit. Escape is swallowed just while the
    // edit has the focus, and other keys are passed on.
    if (!pMsg || pMsg->message != kCellWmKeyDown) return FALSE;
    if (pMsg->wParam == kCellVkReturn) {
        if (!MEditorIsLocked(m_pKeyArray)) {
            Commit();
            Invalidate();
        }
        return TRUE;
    }
    if (pMsg->wParam == kCellVkEscape && EditHasFocus(m_edit)) {
        CString str;
        str.Format(u"%.3f", ValueNow());
        m_edit.SetWindowText(str);
        return TRUE;
    }
    return FALSE;
}

void CSettingCell_KFNumInput_Dlg::OnEditFocus(bool bIn)
{
    if (!m_nCreated) return;
    CString str;
    if (!bIn) {
        // Left with Tab or a click: what was typed counts as with Enter.
        if (m_nTyped && !m_nCommitting) {
            if (!MEditorIsLocked(m_pKeyArray)) CommitText();
            // The flag is dropped under a lock too; the text below is then rebuilt from the stored
            // value, which discards what was typed.
            m_nTyped = 0;
        }
        str.Format(u"%.3f %s", ValueNow(), m_strUnit.GetString());
        m_edit.SetWindowText(str);
        return;
    }
    // The focus a new window gets by itself is no activation.
    if (!m_nFirstFocusSeen) {
        m_nFirstFocusSeen = 1;
        return;
    }
    str.Format(u"%.3f", ValueNow());
    m_edit.SetWindowText(str);
    Activated();
}

void CSettingCell_KFNumInput_Dlg::Activated()
{
    SendChannel(this, m_nComponent, -1);
    NotifyCell(kCellActivated);
}

void CSettingCell_KFNumInput_Dlg::OnLButtonDown(UINT, CPoint) { Activated(); }

void CSettingCell_KFNumInput_Dlg::SetSelected(int nSelected)
{
    // The state is stored even before creation, and OnInitDialog recolours the edit later, so an
    // early selection is not lost.
    m_nSelected = nSelected;
    if (!m_nCreated) return;
    m_edit.Recolour();
    m_stcCaption.Invalidate();
}

COLORREF CSettingCell_KFNumInput_Dlg::EditColour(CDC* pDC)
{
    // A COLORREF keeps red in its low byte, so 0x3030A0 for component 0 is a dark red, followed by
    // green, blue and yellow. The mask keeps the index within the four entries.
    return m_nSelected ? SelectedColour(pDC, kComponentColours[m_nComponent & 3]) : KW_DEFAULT_BRUSH;
}

COLORREF CSettingCell_KFNumInput_Dlg::CaptionColour(CDC* pDC)
{
    return m_nSelected ? SelectedColour(pDC, kCellSelectedCaption) : EditorCtlColor(pDC, &m_stcCaption, CTLCOLOR_STATIC);
}

// ---------------------------------------------------------------- slider

CSettingCell_KFSlider_Dlg::CSettingCell_KFSlider_Dlg(QWidget* pParent)
    : CSettingCellDlg(6271, CSize(270, 20), pParent), m_strUnit(u"%"),
      m_stcCaption(this, [this](CDC* pDC) { return CaptionColour(pDC); }),
      m_track(this, [this](int nWhat) { OnTrack(nWhat); }), m_edit(this, [this](CDC* pDC) { return EditColour(pDC); })
{
    m_stcCaption.setGeometry(0, 3, 100, 16);
    m_stcCaption.SetDlgCtrlID(6066);
    m_track.setGeometry(100, 2, 100, 16);
    m_track.SetDlgCtrlID(6065);
    m_edit.setGeometry(200, 1, 70, 18);
    m_edit.SetDlgCtrlID(6067);
    WireValueControls(m_stcCaption, m_edit, [this] { Activated(); }, [this](bool bIn) { OnEditFocus(bIn); });
    WatchEditTyped(m_edit, this, [this] { m_nTyped = 1; });
}

BOOL CSettingCell_KFSlider_Dlg::OnInitDialog()
{
    m_nCreated = 1;
    m_edit.Recolour();
    // The trackbar works in tenths of the shown value, so -1000 to 1000 stands for -100.0 to
    // 100.0.
    m_track.SetRange(-1000, 1000);
    Refresh(kRefreshText | kRefreshTrack);
    return TRUE;
}

// The flags let a caller leave out the control being used: after a typed commit the thumb alone is
// moved, and while the thumb is dragged the text alone is rewritten.
void CSettingCell_KFSlider_Dlg::Refresh(int nFlags)
{
    if (!m_nCreated || m_nCommitting || !m_pKeyArray || m_nRefreshing) return;
    // SetRange and SetPos may call back into OnTrack, which does not commit while this flag is up,
    // so a refresh is not stored as an edit.
    m_nRefreshing = 1;
    CVyr3DObject* pObject = EditedObject(m_pKeyArray);
    int nAbs = 0;
    if (pObject && pObject->IsTypeOf(u"Object_Plain_Group_GColor")) {
        if (auto* pGroup = dynamic_cast<CVyr3DGroupWithColor*>(pObject)) nAbs = pGroup->GetColourOffsetFlag();
    } else if (pObject && pObject->IsTypeOf(u"Object_Plain_Mesh")) {
        auto* pMesh = dynamic_cast<CVyr3DMesh*>(pObject);
        if (CMesh* pPart = pMesh ? pMesh->GetMeshPart(0) : nullptr) nAbs = pPart->GetAbs();
    }
    // A raised flag from the group or from the mesh's first part cuts the negative half off the
    // track. The range is set before SetPos so that the position is judged against the new limits.
    m_track.SetRange(nAbs ? 0 : -1000, 1000);
    m_nTime = pObject ? pObject->GetTimeInt() : 0;
    const float v = m_pKeyArray->GetValue(static_cast<float>(m_nTime), 1) * m_fScale;
    if (nFlags & kRefreshText) {
        CString str;
        if (EditHasFocus(m_edit)) str.Format(u"%.1f", v);
        else str.Format(u"%.1f %s", v, m_strUnit.GetString());
        m_edit.SetWindowText(str);
        m_nTyped = 0;
    }
    if (nFlags & kRefreshTrack) m_track.SetPos(static_cast<int>(v * 10.0f));
    m_nRefreshing = 0;
}

void CSettingCell_KFSlider_Dlg::Commit(int nSource)
{
    if (nSource == 1) m_nTyped = 0;
    // Both sources come back as stored values: with a scale of 100, a typed 25 and a thumb
    // position of 250 both give 0.25.
    const float v = nSource == 1 ? Unscaled(TextNumber(m_edit.GetWindowText()), m_fScale)
                                 : Unscaled(m_track.GetPos() / 10.0, m_fScale);
    if (m_pKeyArray) {
        int32_t i = m_pKeyArray->FindKey(static_cast<float>(m_nTime), 1, 1, 1);
        if (i < 0) {
            i = m_pKeyArray->InsertKey(NewKey(m_nTime, v), 1, 1);
            SendChannel(this, m_nComponent, i);
        } else {
            m_pKeyArray->SetKeyValue(i, v);
        }
    }
    if (CVyr3DObject* pObject = EditedObject(m_pKeyArray)) {
        pObject->SpreadLineMotion(1, 1);
        SyncMeshParts(pObject, 0);
    }
    m_nCommitting = 1;
    SendMain(this, kMEditorRefreshReread);
    PostMain(this, kMEditorSceneChanged);
    NotifyCell(kCellChanged);
    m_nCommitting = 0;
}

BOOL CSettingCell_KFSlider_Dlg::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->message != kCellWmKeyDown) return FALSE;
    if (pMsg->wParam == kCellVkReturn) {
        if (MEditorIsLocked(m_pKeyArray)) return TRUE;
        if (EditHasFocus(m_edit) && !m_nRefreshing && !m_nCommitting) {
            Commit(1);
            Refresh(kRefreshTrack);
            SendMain(this, kMEditorUndoActive);
        }
        return TRUE;
    }
    if (pMsg->wParam == kCellVkEscape && EditHasFocus(m_edit)) {
        Refresh(kRefreshText);
        return TRUE;
    }
    return FALSE;
}

// Tracking steps commit at once, but the undo message waits for the release, so a drag does not
// send one for each step.
void CSettingCell_KFSlider_Dlg::OnTrack(int nWhat)
{
    if (nWhat == CCellTrackbar::kReleased) {
        m_nCommitting = 1;
        SendMain(this, kMEditorUndoActive);
        m_nCommitting = 0;
        return;
    }
    if (MEditorIsLocked(m_pKeyArray)) {
        // Under a lock the thumb goes back to the stored value. If this is reached during a
        // refresh, the call returns at once because m_nRefreshing is up, so the two cannot loop.
        Refresh(kRefreshTrack);
        return;
    }
    if (m_nRefreshing || m_nCommitting) return;
    Commit(2);
    Refresh(kRefreshText);
}

void CSettingCell_KFSlider_Dlg::OnEditFocus(bool bIn)
{
    // Left with Tab or a click: what was typed counts as with Enter.
    if (!bIn && m_nTyped && m_nCreated && !m_nRefreshing && !m_nCommitting) {
        m_nTyped = 0;
        if (!MEditorIsLocked(m_pKeyArray)) {
            Commit(1);
            Refresh(kRefreshTrack);
            SendMain(this, kMEditorUndoActive);
        }
    }
    // Runs on gaining and on losing the focus, as the unit has to be taken off or put back in both
    // cases.
    Refresh(kRefreshText);
    if (bIn) Activated();
}

void CSettingCell_KFSlider_Dlg::Activated()
{
    SendChannel(this, m_nComponent, -1);
    NotifyCell(kCellActivated);
}

void CSettingCell_KFSlider_Dlg::OnLButtonDown(UINT, CPoint) { Activated(); }

void CSettingCell_KFSlider_Dlg::showEvent(QShowEvent* pEvent)
{
    CSettingCellDlg::showEvent(pEvent);
    Refresh(kRefreshText | kRefreshTrack);
}

void CSettingCell_KFSlider_Dlg::SetSelected(int nSelected)
{
    m_nSelected = nSelected;
    if (!m_nCreated) return;
    m_edit.Recolour();
    m_stcCaption.Invalidate();
}

COLORREF CSettingCell_KFSlider_Dlg::EditColour(CDC* pDC)
{
    return m_nSelected ? SelectedColour(pDC, kComponentColours[m_nComponent & 3]) : KW_DEFAULT_BRUSH;
}

COLORREF CSettingCell_KFSlider_Dlg::CaptionColour(CDC* pDC)
{
    return m_nSelected ? SelectedColour(pDC, kCellSelectedCaption) : EditorCtlColor(pDC, &m_stcCaption, CTLCOLOR_STATIC);
}
