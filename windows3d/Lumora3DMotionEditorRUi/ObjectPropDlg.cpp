/*
 * Edits three settings of the selected 3D object as collapsible rows of a list: its rotation
 * centre, its rotation axes and, for a text line, the delay between characters. The page hands a
 * new object to the panels, which load its values into their controls; in the other direction a
 * control's handler writes the values to the object and tells the main dialog that the scene
 * changed. A busy flag keeps texts and positions set by the code from coming back as user input.
 * The list's own rows are blank and only give the scroll range, while headings and panels are
 * separate widgets laid over them, so a scroll, an expand or a collapse has to be followed by a
 * new layout.
 */
#include "windows3d/Lumora3DMotionEditorRUi/ObjectPropDlg.h"

#include <QResizeEvent>

#include <algorithm>

#include "platform/CrtNumbers.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

const char16_t* const kFace = u"ＭＳ Ｐゴシック";
// Tested both by the page, which shows the delay heading for this type, and by the delay panel,
// which edits only this type. The two tests have to agree, or the row would appear for an object
// that it cannot change.
const char16_t* const kLineType = u"Object_Plain_Group_GColor_MLine";
constexpr UINT kCtlColorDlg = 4;
// Width of the list's single column and also the right edge to which LayoutRows stretches the
// headings and panels.
constexpr int kListRight = 1000;
// Upper limit of a delay as shown in the edits. The object gets twice the shown number, so at most
// 200000 is written.
constexpr int kDelayMax = 100000;

// The part panels' sizes in pixels, by template.
CSize PartSize(UINT nTemplate)
{
    switch (nTemplate) {
    case CObjectProp_R_Parts_Dlg::kCentre: return CSize(260, 134);
    case CObjectProp_R_Parts_Dlg::kAxes: return CSize(260, 112);
    default: return CSize(260, 52);
    }
}

void FillEditorBack(CWnd* pWnd)
{
    CPaintDC dc(pWnd);
    RECT rc;
    pWnd->GetClientRect(&rc);
    dc.FillSolidRect(rc, EditorCtlColor(&dc, pWnd, kCtlColorDlg));
}

// Asks for the widget's own hidden flag and not for isVisible, which is also false while a parent
// is hidden. The layout therefore comes out right before the page is on screen.
bool IsShown(const QWidget* p) { return p && !p->isHidden(); }

} // namespace

// ---------------------------------------------------------------- trackbar

CDepthTrackbar::CDepthTrackbar(QWidget* pParent, std::function<void()> fnScrolled)
    : CSliderCtrl(pParent), m_fnScrolled(std::move(fnScrolled))
{
}

// Maps a y inside the control to a position, with a margin of 4 pixels at each end and the minimum
// at the top. With a height of 100 and the range -100 to 100, y = 50 gives -100 + 46 * 200 / 92 =
// 0. A y outside the margins is clamped to the nearer end, and the 64-bit product cannot overflow
// for large ranges.
int CDepthTrackbar::PosAt(int y) const
{
    const int nHeight = std::max(1, height() - 8);
    return m_nMin + static_cast<int>(static_cast<int64_t>(std::clamp(y - 4, 0, nHeight)) * (m_nMax - m_nMin) / nHeight);
}

// Compares the position before and after the move, so the callback runs only when the position
// really changed. A drag inside one step does not write to the object again.
void CDepthTrackbar::MoveTo(int y)
{
    const int nOld = GetPos();
    SetPos(PosAt(y));
    if (GetPos() != nOld && m_fnScrolled) m_fnScrolled();
}

void CDepthTrackbar::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, EditorCtlColor(&dc, this, CTLCOLOR_STATIC));
    const int xMid = (rc.left + rc.right) / 2;
    dc.FillSolidRect(xMid - 2, rc.top + 4, 4, std::max(0, static_cast<int>(rc.bottom - rc.top) - 8), RGB(40, 40, 40));
    const int nHeight = std::max(1, static_cast<int>(rc.bottom - rc.top) - 8);
    // The inverse of PosAt: the thumb's centre lies where a press would give the current position.
    // The divisor is at least 1, so an empty range draws the thumb at the top and does not divide
    // by zero.
    const int y = rc.top + 4 + static_cast<int>(static_cast<int64_t>(GetPos() - m_nMin) * nHeight / std::max(1, m_nMax - m_nMin));
    dc.FillSolidRect(rc.left + 2, y - 3, std::max(0, static_cast<int>(rc.right - rc.left) - 4), 6, RGB(200, 200, 200));
}

void CDepthTrackbar::OnLButtonDown(UINT, CPoint point)
{
    m_bDragging = true;
    MoveTo(point.y);
}

void CDepthTrackbar::OnMouseMove(UINT, CPoint point)
{
    if (m_bDragging) MoveTo(point.y);
}

void CDepthTrackbar::OnLButtonUp(UINT, CPoint point)
{
    // A release without a press on this control is ignored. Otherwise the release point still
    // counts as the last move before the drag ends.
    if (!m_bDragging) return;
    MoveTo(point.y);
    m_bDragging = false;
}

// ---------------------------------------------------------------- part panel

CObjectProp_R_Parts_Dlg::CObjectProp_R_Parts_Dlg(UINT nTemplate, QWidget* pParent)
    : CDialogEx(nTemplate, CSize(0, 0), kFace, 9, pParent), m_nTemplate(nTemplate), m_coord(this),
      m_depth(this, [this] { OnDepthScroll(); }), m_stcDepth(this, nullptr), m_btnReset(this), m_chkDepth(this, BS_AUTOCHECKBOX),
      m_cmbAxis(this, CBS_DROPDOWNLIST),
      m_radio{CButtonImage(this, BS_AUTORADIOBUTTON), CButtonImage(this, BS_AUTORADIOBUTTON),
              CButtonImage(this, BS_AUTORADIOBUTTON), CButtonImage(this, BS_AUTORADIOBUTTON)},
      m_axisView(this), m_stcFirst(this, nullptr), m_editFirst(this, nullptr),
      m_spinFirst(this, [this] { SetDelayText(m_editFirst, m_spinFirst); }), m_stcChar(this, nullptr), m_editChar(this, nullptr),
      m_spinChar(this, [this] { SetDelayText(m_editChar, m_spinChar); }), m_chkRandom(this, BS_AUTOCHECKBOX)
{
    // Every panel owns the controls of all three templates. They are all hidden first, and the
    // branch for the panel's template then places and shows its own.
    QWidget* const all[] = {&m_coord, &m_depth, &m_stcDepth, &m_btnReset, &m_chkDepth, &m_cmbAxis,
                            &m_radio[0], &m_radio[1], &m_radio[2], &m_radio[3], &m_axisView, &m_stcFirst,
                            &m_editFirst, &m_spinFirst, &m_stcChar, &m_editChar, &m_spinChar, &m_chkRandom};
    for (QWidget* p : all) p->hide();
    const CSize size = PartSize(nTemplate);
    resize(size.cx, size.cy);
    if (nTemplate == kCentre) {
        m_coord.setGeometry(20, 4, 100, 100);
        m_coord.SetDlgCtrlID(1067);
        m_coord.m_crFill = RGB(40, 40, 40);
        m_coord.m_crPen = RGB(255, 255, 0);
        m_depth.setGeometry(128, 4, 20, 100);
        m_depth.SetDlgCtrlID(1062);
        m_btnReset.setGeometry(156, 4, 64, 22);
        m_btnReset.SetDlgCtrlID(1063);
        m_btnReset.SetWindowText(u"リセット");
        m_stcDepth.setGeometry(156, 44, 100, 16);
        m_stcDepth.SetDlgCtrlID(1068);
        m_chkDepth.setGeometry(20, 110, 236, 19);
        m_chkDepth.SetDlgCtrlID(6046);
        m_chkDepth.SetWindowText(u"  中心座標に奥行設定値を反映する");
        for (QWidget* p : {static_cast<QWidget*>(&m_coord), static_cast<QWidget*>(&m_depth), static_cast<QWidget*>(&m_stcDepth),
                           static_cast<QWidget*>(&m_btnReset), static_cast<QWidget*>(&m_chkDepth)})
            p->show();
        m_btnReset.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnReset();
        });
        m_chkDepth.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnDepthCheck();
        });
    } else if (nTemplate == kAxes) {
        m_cmbAxis.setGeometry(20, 4, 110, 20);
        m_cmbAxis.SetDlgCtrlID(1064);
        m_cmbAxis.show();
        const char16_t* const names[4] = {u"  なし", u"  X軸", u"  Y軸", u"  Z軸"};
        for (int i = 0; i < 4; ++i) {
            m_radio[i].setGeometry(20, 28 + i * 20, 100, 19);
            m_radio[i].SetDlgCtrlID(1021 + i);
            m_radio[i].SetWindowText(names[i]);
            m_radio[i].show();
            m_radio[i].SetNotifyHandler([this, i](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) OnRadio(i);
            });
        }
        m_axisView.setGeometry(150, 4, 96, 96);
        m_axisView.SetDlgCtrlID(1065);
        m_axisView.show();
        m_cmbAxis.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) OnAxisSelChange();
        });
    } else {
        // The first-delay controls get the same place as the character-delay ones and stay hidden.
        // They still matter: OnDelayChange reads the first delay from this hidden edit and writes
        // it back together with the character delay, so LoadValues has to fill it.
        m_stcFirst.setGeometry(20, 6, 90, 16);
        m_stcFirst.SetDlgCtrlID(6031);
        m_stcFirst.SetWindowText(u"初期ディレイ：");
        m_editFirst.setGeometry(110, 4, 80, 20);
        m_editFirst.SetDlgCtrlID(6033);
        m_spinFirst.setGeometry(190, 4, 16, 20);
        m_spinFirst.SetDlgCtrlID(6030);
        m_stcChar.setGeometry(20, 6, 90, 16);
        m_stcChar.SetWindowText(u"字間ディレイ：");
        m_editChar.setGeometry(110, 4, 80, 20);
        m_editChar.SetDlgCtrlID(1012);
        m_spinChar.setGeometry(190, 4, 16, 20);
        m_spinChar.SetDlgCtrlID(1013);
        m_chkRandom.setGeometry(20, 28, 120, 19);
        m_chkRandom.SetDlgCtrlID(6083);
        m_chkRandom.SetWindowText(u"  ランダム");
        // The template shows only the character delay and the switch.
        for (QWidget* p : {static_cast<QWidget*>(&m_stcChar), static_cast<QWidget*>(&m_editChar),
                           static_cast<QWidget*>(&m_spinChar), static_cast<QWidget*>(&m_chkRandom)})
            p->show();
        for (CCellEdit* p : {&m_editFirst, &m_editChar}) {
            // The handlers below outlive the loop. Capturing this reference binds them to the
            // member edit itself, whereas a captured loop pointer would be gone.
            CCellEdit& edit = *p;
            WatchEditChange(edit, this, [this] { OnDelayChange(); });
            WatchEditFocus(edit, [this, &edit](bool bIn) { OnDelayFocus(edit, bIn); });
        }
        m_chkRandom.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnRandom();
        });
    }
}

CObjectProp_R_Parts_Dlg::~CObjectProp_R_Parts_Dlg()
{
    // The edits' last focus change comes while they go.
    m_nDestroying = 1;
    // Only the axes panel creates GL, in OnInitDialog, so only that one releases it.
    if (m_nTemplate == kAxes) m_axisView.ReleaseGL();
}

BOOL CObjectProp_R_Parts_Dlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    const CSize size = PartSize(m_nTemplate);
    resize(size.cx, size.cy);
    if (m_nTemplate == kCentre) {
        m_chkDepth.UseCheckImages();
        // The track works in hundredths: -100 to 100 stands for a centre depth of -1 to 1.
        m_depth.SetRange(-100, 100);
        m_depth.SetPos(-100);
        m_btnReset.SetBlendColor(kEditorControlBack);
        m_chkDepth.SetBlendColor(kEditorControlBack);
    } else if (m_nTemplate == kAxes) {
        m_axisView.CreateGL();
        for (const char16_t* p : {u"第１回転軸", u"第２回転軸", u"第３回転軸"}) m_cmbAxis.AddString(CString(p));
        for (CButtonImage& r : m_radio) {
            r.UseRadioImages();
            r.SetBlendColor(kEditorControlBack);
        }
    } else {
        m_spinFirst.SetRange32(0, kDelayMax);
        m_spinChar.SetRange32(0, kDelayMax);
        m_chkRandom.UseCheckImages();
        m_chkRandom.SetBlendColor(kEditorControlBack);
        m_editFirst.Recolour();
        m_editChar.Recolour();
    }
    return TRUE;
}

void CObjectProp_R_Parts_Dlg::OnPaint() { FillEditorBack(this); }

bool CObjectProp_R_Parts_Dlg::IsTextLine() const { return m_pObject && m_pObject->IsTypeOf(kLineType); }

// Answers 0 without an object, so the handlers go on and it is ApplyValues that stops them.
int CObjectProp_R_Parts_Dlg::IsLocked() { return m_pObject ? MEditorIsLocked(m_pObject) : 0; }

// Takes the nearest matching ancestors of the given object as the edit target and its scene, then
// loads the controls. Null drops both pointers and leaves the controls as they are. The pointers
// are plain ones, so another object or null has to be set before the target is deleted.
void CObjectProp_R_Parts_Dlg::SetObject(CVyr3DObject* pObject)
{
    if (!pObject) {
        m_pObject = nullptr;
        m_pScene = nullptr;
        return;
    }
    m_pObject = dynamic_cast<CVyr3DObject*>(pObject->FindAncestorByType(u"Object", 1));
    m_pScene = dynamic_cast<CVyr3DObject*>(pObject->FindAncestorByType(u"Object_Plain_Scene", 1));
    LoadValues();
}

void CObjectProp_R_Parts_Dlg::SetDepthLabel(int nPos)
{
    CString str;
    str.Format(u"奥行：%g", nPos / 100.0);
    m_stcDepth.SetWindowText(str);
}

// Called by a spin when its position changes. The edit shows the bare number while it has the
// focus and the number with " F" otherwise. The busy flag keeps the new text from triggering
// OnDelayChange through the edit's watcher; the delay is then applied once at the end, and not at
// all when the call came while the panel was already busy.
void CObjectProp_R_Parts_Dlg::SetDelayText(CEdit& edit, CSpinButtonCtrl& spin)
{
    const int nWas = m_nBusy;
    m_nBusy = 1;
    CString str;
    if (EditHasFocus(edit)) str.Format(u"%d", spin.GetPos32());
    else str.Format(u"%d F", spin.GetPos32());
    edit.SetWindowText(str);
    m_nBusy = nWas;
    // An arrow click changes the delay as typing does.
    if (!nWas) OnDelayChange();
}

// Copies the object's values into the controls. Handlers also call it to undo what a click or a
// typed text did to the controls of a locked object. The flag goes back to its former value and
// not to 0, so a call from inside a busy section does not end that section early.
void CObjectProp_R_Parts_Dlg::LoadValues()
{
    if (!m_pObject) return;
    const int nWas = m_nBusy;
    m_nBusy = 1;
    if (m_nTemplate == kCentre) {
        float c[3] = {};
        m_pObject->GetRotateCenter(c);
        m_coord.SetMarkerX(c[0]);
        m_coord.SetMarkerY(c[1]);
        m_coord.update();
        // A stored depth of 0.25 becomes position 25, and the label shows 0.25 again.
        const int nPos = static_cast<int>(c[2] * 100.0f);
        m_depth.SetPos(nPos);
        SetDepthLabel(nPos);
        m_chkDepth.SetCheck(m_pObject->GetEnableCenterMposZ() != 0 ? 1 : 0);
    } else if (m_nTemplate == kAxes) {
        // Each load goes back to the first axis, also after a refused click. All three axes are
        // read into m_axes, because ApplyValues writes all three back whichever is selected.
        m_cmbAxis.SetCurSel(0);
        for (int i = 0; i < 3; ++i) m_pObject->GetRotateAxis(i, m_axes[i]);
        OnAxisSelChange();
    } else if (auto* pLine = IsTextLine() ? dynamic_cast<CVyr3DMojiLine*>(m_pObject) : nullptr) {
        // The text line holds twice the number shown: a stored 10 appears as "5 F", and
        // OnDelayChange multiplies by 2 again when it writes.
        m_spinFirst.SetPos32(pLine->GetFirstWait() / 2);
        m_spinChar.SetPos32(pLine->GetMotionDelay() / 2);
        m_chkRandom.SetCheck(pLine->GetRandomMotion() ? 1 : 0);
        for (CEdit* p : {static_cast<CEdit*>(&m_editFirst), static_cast<CEdit*>(&m_editChar)}) {
            CString str;
            str.Format(u"%d F", (p == &m_editFirst ? m_spinFirst : m_spinChar).GetPos32());
            p->SetWindowText(str);
        }
    }
    m_nBusy = nWas;
}

// Finds the radio button for an axis: (0, 0, 0) gives 0, (0, 1, 0) gives 2. A direction that
// matches none, such as (0.5, 0.5, 0), gives -1, and ShowRadios then clears all four. Exact
// comparison works for axes set here, since OnRadio stores exactly 0 or 1.
int CObjectProp_R_Parts_Dlg::RadioIndexOf(const float* a)
{
    if (a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f) return 0;
    if (a[0] == 1.0f) return 1;
    if (a[1] == 1.0f) return 2;
    if (a[2] == 1.0f) return 3;
    return -1;
}

void CObjectProp_R_Parts_Dlg::ShowRadios(int nIndex)
{
    for (int i = 0; i < 4; ++i) m_radio[i].SetCheck(i == nIndex ? 1 : 0);
}

// Brings the radio buttons and the axis view in line with the selected axis without changing the
// object. OnRadio uses it too, to put the buttons back after a click that is not accepted.
void CObjectProp_R_Parts_Dlg::OnAxisSelChange()
{
    const int s = m_cmbAxis.GetCurSel();
    if (s < 0 || s > 2) return;
    const float* a = m_axes[s];
    // The first axis always names X, Y or Z.
    m_radio[0].EnableWindow(s != 0 ? TRUE : FALSE);
    m_axisView.SetDirection(a);
    m_axisView.update();
    ShowRadios(RadioIndexOf(a));
}

void CObjectProp_R_Parts_Dlg::PostChanged()
{
    PostEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorSceneChanged, 0);
}

// Both pointers must be set; the callers check them first.
void CObjectProp_R_Parts_Dlg::UpdateObjects()
{
    m_pScene->UpdateObject();
    m_pObject->UpdateObject();
}

// Writes everything the panel's template shows to the object, not only the control that changed.
// It does nothing unless both the object and its scene are known.
void CObjectProp_R_Parts_Dlg::ApplyValues()
{
    if (!m_pObject || !m_pScene) return;
    if (m_nTemplate == kCentre) {
        RECT r;
        m_coord.GetClientRect(&r);
        const int px = m_coord.m_nMarkerX, py = m_coord.m_nMarkerY;
        // Turns the marker's pixel into a coordinate around the middle of the view. With a client
        // width of 100, pixel 50 gives 0 and pixel 75 gives 2 * 25 / 99, about 0.505. The y line
        // has the opposite sign, because pixels count downwards while the centre's y grows
        // upwards.
        const float x = 2.0f * static_cast<float>(px - (r.left + r.right) / 2) / static_cast<float>(r.right - r.left - 1);
        const float y = -2.0f * static_cast<float>(py - (r.top + r.bottom) / 2) / static_cast<float>(r.bottom - r.top - 1);
        const float z = static_cast<float>(m_depth.GetPos()) / 100.0f;
        m_pObject->SetRotateCenter(x, y, z);
        m_pObject->SetEnableCenterMposZ(m_chkDepth.GetCheck() ? 1 : 0);
    } else if (m_nTemplate == kAxes) {
        for (int i = 0; i < 3; ++i) m_pObject->SetRotateAxis(i, m_axes[i][0], m_axes[i][1], m_axes[i][2]);
    } else {
        m_pObject->SpreadLineMotion(1, 1);
    }
    UpdateObjects();
    PostChanged();
}

void CObjectProp_R_Parts_Dlg::OnReset()
{
    // A refused push needs no reload, because the button has no state of its own that could now
    // differ from the object.
    if (IsLocked()) return;
    m_coord.SetMarkerX(0.0f);
    m_coord.SetMarkerY(0.0f);
    m_coord.update();
    m_depth.SetPos(0);
    // The position is set directly and not through MoveTo, so the label has to be set here as
    // well.
    SetDepthLabel(0);
    ApplyValues();
}

void CObjectProp_R_Parts_Dlg::OnDepthCheck()
{
    // The automatic check box has already toggled when the click arrives; loading again restores
    // the stored state.
    if (IsLocked()) {
        LoadValues();
        return;
    }
    ApplyValues();
}

// Runs for each new position during a drag, so the object follows the thumb. With a locked object
// the thumb jumps back to the stored depth.
void CObjectProp_R_Parts_Dlg::OnDepthScroll()
{
    if (m_nBusy) return;
    if (IsLocked()) {
        LoadValues();
        return;
    }
    m_nBusy = 1;
    SetDepthLabel(m_depth.GetPos());
    ApplyValues();
    m_nBusy = 0;
}

void CObjectProp_R_Parts_Dlg::OnRadio(int nIndex)
{
    if (IsLocked()) {
        LoadValues();
        return;
    }
    const int s = m_cmbAxis.GetCurSel();
    // "なし" is not offered for the first axis; a click on it changes nothing.
    if (s < 0 || s > 2 || (s == 0 && nIndex == 0)) {
        OnAxisSelChange();
        return;
    }
    // Checks the clicked button and clears the other three, then stores the matching unit vector:
    // index 2 gives (0, 1, 0), and index 0 leaves all components zero for no rotation axis.
    ShowRadios(nIndex);
    float* a = m_axes[s];
    a[0] = nIndex == 1 ? 1.0f : 0.0f;
    a[1] = nIndex == 2 ? 1.0f : 0.0f;
    a[2] = nIndex == 3 ? 1.0f : 0.0f;
    m_axisView.SetDirection(a);
    m_axisView.update();
    ApplyValues();
}

// Runs for each change of an edit's text and for spin clicks. The busy check comes first, so that
// text written by the panel itself is not applied.
void CObjectProp_R_Parts_Dlg::OnDelayChange()
{
    if (m_nBusy || !IsTextLine()) return;
    if (IsLocked()) {
        LoadValues();
        return;
    }
    m_nBusy = 1;
    // The edits hold their spins' numbers; a typed one moves its spin.
    m_spinFirst.SetPos32(std::clamp(_wtoi(m_editFirst.GetWindowText().GetString()), 0, kDelayMax));
    // The conversion stops at the first character that is not a digit, so "12 F" reads as 12, and
    // an emptied edit counts as 0. Clamping keeps the value inside the spin's range.
    m_spinChar.SetPos32(std::clamp(_wtoi(m_editChar.GetWindowText().GetString()), 0, kDelayMax));
    const int nFirst = m_spinFirst.GetPos32();
    const int nChar = m_spinChar.GetPos32();
    // The character delay goes before the first delay in this call, and both are doubled to the
    // line's own scale.
    if (auto* pLine = dynamic_cast<CVyr3DMojiLine*>(m_pObject)) pLine->SetMotionDelay(1, 1, nChar * 2, nFirst * 2);
    if (m_pScene) UpdateObjects();
    m_pObject->SpreadLineMotion(1, 1);
    PostChanged();
    m_nBusy = 0;
}

// Swaps the text between "12" for typing and "12 F" for display. The number comes from the spin,
// so a typed text beyond the limits is replaced by the clamped value when the focus leaves. Busy
// is set because this rewriting is not an edit of the delay.
void CObjectProp_R_Parts_Dlg::OnDelayFocus(CEdit& edit, bool bIn)
{
    if (m_nDestroying) return;
    CSpinButtonCtrl& spin = &edit == &m_editFirst ? static_cast<CSpinButtonCtrl&>(m_spinFirst) : m_spinChar;
    const int nWas = m_nBusy;
    m_nBusy = 1;
    CString str;
    if (bIn) str.Format(u"%d", spin.GetPos32());
    else str.Format(u"%d F", spin.GetPos32());
    edit.SetWindowText(str);
    m_nBusy = nWas;
}

void CObjectProp_R_Parts_Dlg::OnRandom()
{
    if (!IsTextLine()) return;
    if (IsLocked()) {
        LoadValues();
        return;
    }
    if (auto* pLine = dynamic_cast<CVyr3DMojiLine*>(m_pObject)) pLine->SetRandomMotion(m_chkRandom.GetCheck());
    PostChanged();
}

LRESULT CObjectProp_R_Parts_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The centre is written when the coordinate view reports the release with wParam 1, unlike the
    // depth track, which writes during the drag.
    if (message == WM_MEDITOR_COORD_RELEASED && wParam == 1) {
        ApplyValues();
        return 0;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- list

CInputObjListCtrl::CInputObjListCtrl(QWidget* pParent) : CListCtrl(pParent, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER)
{
    SetDlgCtrlID(6080);
    InsertColumn(0, CString(), LVCFMT_LEFT, kListRight);
}

// Also runs after the page's destructor has cleared the rows; the second pass finds empty pointers
// and has nothing left to destroy.
CInputObjListCtrl::~CInputObjListCtrl() { DestroyRows(); }

void CInputObjListCtrl::CreateRows()
{
    const char16_t* const labels[3] = {u"回転中心", u"回転軸", u"文字ディレイ"};
    // Heading i opens panel i, so labels and templates must stay in the same order. SetObjectEx
    // also counts on the delay row being the last one, index 2.
    const UINT templates[3] = {CObjectProp_R_Parts_Dlg::kCentre, CObjectProp_R_Parts_Dlg::kAxes, CObjectProp_R_Parts_Dlg::kDelay};
    for (int i = 0; i < 3; ++i) {
        m_headings[i] = std::make_unique<CSettingCellBase_Dlg>();
        m_headings[i]->SetupCell(kCellHeading, CString(labels[i]), -3, this, TRUE);
    }
    for (int i = 0; i < 3; ++i) {
        // Children of the list from the start, never windows of their own.
        m_parts[i] = std::make_unique<CObjectProp_R_Parts_Dlg>(templates[i], GetViewport());
        m_parts[i]->CreateDlg(GetViewport());
    }
    for (int i = 0; i < 3; ++i) {
        m_headings[i]->show();
        // Panels start closed; LayoutRows shows one once its heading is expanded.
        m_parts[i]->hide();
    }
    Invalidate();
}

void CInputObjListCtrl::DestroyRows()
{
    for (auto& p : m_parts) p.reset();
    for (auto& p : m_headings) {
        if (p) p->DestroyWindow();
        p.reset();
    }
    // The list was given a plain pointer to the image list, so it has to let go before the image
    // list is deleted.
    SetImageList(nullptr, LVSIL_SMALL);
    m_pStateImages.reset();
}

// Removes one row by clearing the list and inserting one fewer. The rows are blank, so nothing is
// lost, but the scroll position is, which is why the top row is noted first. With 12 rows and row
// 3 on top, 11 rows are inserted and the list scrolls down 3 row heights.
void CInputObjListCtrl::DeleteLastItem()
{
    const int nCount = GetItemCount() - 1;
    const int nTop = GetTopIndex();
    DeleteAllItems();
    for (int i = 0; i < nCount; ++i) InsertItem(i, CString());
    Scroll(CSize(0, nTop * GetItemHeight()));
}

// Stacks the visible headings and open panels over the blank rows, then fits the number of rows to
// their total height so that the scroll bar covers them. Does nothing before CreateRows.
void CInputObjListCtrl::LayoutRows()
{
    if (!m_headings[0]) return;
    // A panel shows only when its heading is both shown and expanded, so hiding the delay heading
    // takes its panel away too.
    for (int i = 0; i < 3; ++i) m_parts[i]->setVisible(IsShown(m_headings[i].get()) && m_headings[i]->m_pTree->m_nExpanded);
    // On the first call only. The image is there for its height alone: a list row becomes at least
    // as tall as its small image, which makes it a little taller than a heading.
    if (!m_pStateImages) {
        InsertItem(0, CString());
        m_pStateImages = std::make_unique<CKwImageList>();
        m_pStateImages->nWidth = 1;
        m_pStateImages->nHeight = m_headings[0]->height() + 2;
        SetImageList(m_pStateImages.get(), LVSIL_SMALL);
    }
    RECT r0{};
    GetItemRect(0, &r0);
    // The top of row 0 is negative once the list is scrolled, so starting from it moves the
    // widgets along with the rows.
    int y = r0.top + 1;
    for (int i = 0; i < 3; ++i) {
        for (QWidget* p : {static_cast<QWidget*>(m_headings[i].get()), static_cast<QWidget*>(m_parts[i].get())}) {
            if (!IsShown(p)) continue;
            const int x = p->x();
            const int h = p->height();
            p->setGeometry(x, y, kListRight - x, h);
            y += h + 1;
        }
    }
    // Adds rows while the last one ends more than a row above y, and removes rows that begin below
    // y. With rows of 22 from 0 and y = 199, it stops at 9 rows: 8 end at 176, and 176 + 22 is
    // still below 199. A removal leaves the new last row ending below y, so the two steps do not
    // undo each other. The loop needs rows with a height, hence the first row and image list
    // above.
    for (;;) {
        RECT r{};
        GetItemRect(GetItemCount() - 1, &r);
        if (r.bottom + (r.bottom - r.top) < y) InsertItem(GetItemCount(), CString());
        else if (y < r.top && GetItemCount() >= 2) DeleteLastItem();
        else break;
    }
}

void CInputObjListCtrl::ScrollLines(int nLines)
{
    Scroll(CSize(0, nLines * GetItemHeight()));
    LayoutRows();
    UpdateWindow();
    Invalidate();
}

BOOL CInputObjListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    // The base class scrolls only its blank rows; the widgets over them have to be placed again
    // afterwards.
    const BOOL bDone = CListCtrl::OnMouseWheel(nFlags, zDelta, point);
    LayoutRows();
    UpdateWindow();
    Invalidate();
    return bDone;
}

LRESULT CInputObjListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Editor messages sent to the list end here with 0, whatever their code; only a heading's
    // expand or collapse causes a new layout.
    if (message != WM_MEDITOR_MESSAGE) return CListCtrl::WindowProc(message, wParam, lParam);
    if (wParam == kCellExpand || wParam == kCellCollapse) LayoutRows();
    return 0;
}

// ---------------------------------------------------------------- page

CObjectProp_R_Dlg::CObjectProp_R_Dlg(QWidget* pParent) : CPropDialog(6281, CSize(221, 279), pParent), m_list(this)
{
    m_list.hide();
}

CObjectProp_R_Dlg::~CObjectProp_R_Dlg() { m_list.DestroyRows(); }

BOOL CObjectProp_R_Dlg::OnInitDialog()
{
    CPropDialog::OnInitDialog();
    RECT rc;
    GetClientRect(&rc);
    m_list.setGeometry(0, 0, rc.right - rc.left, rc.bottom - rc.top);
    m_list.show();
    m_anchorList.Init(&m_list);
    m_anchorList.anchorLeft = m_anchorList.anchorRight = m_anchorList.anchorTop = m_anchorList.anchorBottom = true;
    m_list.SetBkColor(0x282828);
    m_list.CreateRows();
    return TRUE;
}

void CObjectProp_R_Dlg::resizeEvent(QResizeEvent* pEvent)
{
    CPropDialog::resizeEvent(pEvent);
    // A resize can arrive before OnInitDialog has tied the anchor to the list, and is then ignored
    // here.
    if (m_anchorList.wnd) m_anchorList.Apply();
}

void CObjectProp_R_Dlg::OnPaint() { FillEditorBack(this); }

void CObjectProp_R_Dlg::SetObjectEx(CVyr3DObject* pObject)
{
    // Null is passed on as well, so that the panels drop their pointers to the old object.
    for (auto& p : m_list.m_parts)
        if (p) p->SetObject(pObject);
    // Without an object the rows stay as they are. The second test covers a call before the rows
    // exist.
    if (!pObject || !m_list.m_headings[2]) return;
    // Only a text line gets the delay row. Its heading has to be shown or hidden before the
    // layout, which derives the panel's visibility and the positions from it.
    m_list.m_headings[2]->setVisible(pObject->IsTypeOf(kLineType) != 0);
    m_list.LayoutRows();
}

void CObjectProp_R_Dlg::Show(int nCmdShow)
{
    setVisible(nCmdShow != 0);
    // Lays the rows out again on showing, so their positions match the list's current scroll
    // state.
    if (nCmdShow) m_list.LayoutRows();
}
