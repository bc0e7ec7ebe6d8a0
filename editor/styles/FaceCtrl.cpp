/*
 * Edits a style's face fill and an optional layered fill in one panel; both run through the same
 * code, picked by an index that is 0 for the face and 1 for the layered face. ShowFace copies the
 * host's values into working brushes and shows them. A user's change alters a working value, and
 * ApplyFace then writes the whole set into the host's record and has it applied. Typed colours and
 * keys commit when their field loses the focus, the face's also on Enter. m_bUpdating blocks those
 * commits while the editor changes its own controls.
 */
#include "editor/styles/FaceCtrl.h"

#include <QCursor>
#include <QFocusEvent>
#include <QLineEdit>

#include <cstring>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/styles/StyleFill.h"
#include "editor/view/CptDrawView.h"
#include "engine/objects/DrawInfo.h"
#include "platform/KeyState.h"

namespace {

// The ids of one fill's controls.
struct CFillIds {
    UINT nPreview, nSingle, nGradation, nTexture, nColorLabel, nColor, nSyringe, nKeyLabel, nKey, nTextureName,
        nTextureFile, nFit;
};
// Row n belongs to m_fill[n], in the field order of CFillIds. The numbers skipped, 4406 and 4415,
// are the face sort list and the layered button, which exist once and not per fill.
constexpr CFillIds s_ids[2] = {
    {4402, 4403, 4404, 4405, 4407, 4408, 4409, 4410, 4411, 4412, 4413, 4414},
    {4416, 4417, 4418, 4419, 4420, 4421, 4422, 4423, 4424, 4425, 4426, 4427},
};
constexpr UINT s_nTitle = 4401;
constexpr UINT s_nFaceSort = 4406;
constexpr UINT s_nLayered = 4415;

// A chosen entry is read back by ReadKeyText just as typed text is, so its wording carries the
// value and its position does not.
const char16_t* const s_pszKeyPercent[] = {u"100%", u"90%", u"80%", u"70%", u"60%", u"50%",
                                           u"40%",  u"30%", u"20%", u"10%", u"0%"};
const char16_t* const s_pszKeyNumber[] = {u"255", u"224", u"192", u"128", u"64", u"32", u"0"};
// The fit modes; the six 3D ones only with 3D support.
const char16_t* const s_pszFit[] = {u"センター", u"タイル", u"フィット", u"3D横フィット", u"3D縦フィット",
                                    u"3D横上フィット", u"3D縦左フィット", u"3D横下フィット", u"3D縦右フィット"};
// The 2D modes come first, so cutting the list here leaves each remaining entry at the position
// that is stored as nTextureType.
constexpr int s_nFit2D = 3;

constexpr COLORREF s_crButtonFrame = RGB(20, 20, 20);
constexpr COLORREF s_crButtonFace = RGB(85, 85, 85);

// Null while there is no application object. The editor then leaves m_bKeyPercent at its initial
// value and offers only the 2D fit modes.
const CCptDrawIni* Settings()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr ? &pApp->m_CptDrawIni : nullptr;
}

} // namespace

CFaceFillControls::CFaceFillControls(QWidget* pParent)
    : pvPreview(pParent),
      btSingle(pParent, BS_RADIOBUTTON | BS_PUSHLIKE),
      btGradation(pParent, BS_RADIOBUTTON | BS_PUSHLIKE),
      btTexture(pParent, BS_RADIOBUTTON | BS_PUSHLIKE),
      stColor(pParent, SS_LEFT),
      edColor(pParent, ES_AUTOHSCROLL),
      btSyringe(pParent, BS_PUSHBUTTON),
      stKey(pParent, SS_LEFT),
      cbKey(pParent, CBS_DROPDOWN),
      edTexture(pParent, ES_AUTOHSCROLL | ES_READONLY),
      btTextureFile(pParent, BS_PUSHBUTTON),
      cbFit(pParent, CBS_DROPDOWNLIST)
{
}

CFaceCtrl::CFaceCtrl(IStyleEditorHost* pHost, QWidget* pParent)
    : CStylePanel(240, CSize(297, 45), s_nTitle, u" 表面色", pHost, pParent),
      m_fill{CFaceFillControls(GetClientArea()), CFaceFillControls(GetClientArea())},
      m_cbFaceSort(GetClientArea(), CBS_DROPDOWNLIST),
      m_btLayered(GetClientArea(), BS_PUSHBUTTON)
{
    // Gives both brushes defined contents until ShowFace copies in real ones.
    std::memset(&m_brFace, 0, sizeof m_brFace);
    std::memset(&m_brLayered, 0, sizeof m_brLayered);
    // Needed before OnInitDialog, which fills the key lists as percentages or as numbers by this
    // flag; the same flag then formats and reads the key texts, so the two forms must not be
    // mixed.
    if (const CCptDrawIni* pIni = Settings()) m_bKeyPercent = pIni->GetKeyDispPercent();
    m_cbFaceSort.SetDlgCtrlID(static_cast<int>(s_nFaceSort));
    m_btLayered.SetDlgCtrlID(static_cast<int>(s_nLayered));
    m_btLayered.SetWindowText(u"＋");
    for (int n = 0; n < 2; ++n) {
        CFaceFillControls& c = m_fill[n];
        const CFillIds& ids = s_ids[n];
        const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; } items[] = {
            {&c.pvPreview, ids.nPreview, u"PV"},      {&c.btSingle, ids.nSingle, u"M"},
            {&c.btGradation, ids.nGradation, u"G"},   {&c.btTexture, ids.nTexture, u"T"},
            {&c.stColor, ids.nColorLabel, u"色"},      {&c.edColor, ids.nColor, nullptr},
            {&c.btSyringe, ids.nSyringe, u"CP"},      {&c.stKey, ids.nKeyLabel, u"KEY"},
            {&c.cbKey, ids.nKey, nullptr},            {&c.edTexture, ids.nTextureName, nullptr},
            {&c.btTextureFile, ids.nTextureFile, u"..."}, {&c.cbFit, ids.nFit, nullptr},
        };
        for (const auto& item : items) {
            item.pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
            if (item.pszText != nullptr) item.pWnd->SetWindowText(item.pszText);
            item.pWnd->setFont(font());
        }
        // Lets the preview report STN_CLICKED, which opens the fill's detail editor.
        c.pvPreview.ModifyStyle(0, SS_NOTIFY);
        c.edTexture.SetReadOnly(TRUE);
    }
    m_cbFaceSort.setFont(font());
    m_btLayered.setFont(font());
}

CFaceCtrl::~CFaceCtrl()
{
    // A focused field losing its window must not commit into a half-gone
    // editor.
    m_bUpdating = 1;
    for (CFaceFillControls& c : m_fill) {
        // The filter is this editor, and its eventFilter looks into m_fill, so it is taken off
        // while those controls still exist.
        c.edColor.GetField()->removeEventFilter(this);
        if (QLineEdit* pEdit = c.cbKey.GetEditField()) pEdit->removeEventFilter(this);
    }
    // An editor destroyed during a colour pick must not leave the mouse grabbed.
    if (QWidget::mouseGrabber() == this) releaseMouse();
}

BOOL CFaceCtrl::OnInitDialog()
{
    CStylePanel::OnInitDialog();
    const CCptDrawIni* pIni = Settings();
    const int nFits = pIni != nullptr && pIni->GetSupportEnable3D() != 0 ? static_cast<int>(std::size(s_pszFit)) : s_nFit2D;
    m_cbFaceSort.AddString(u"前面");
    m_cbFaceSort.AddString(u"背面");
    for (int n = 0; n < 2; ++n) {
        CFaceFillControls& c = m_fill[n];
        c.btSingle.SetImages(21473, 21474);
        c.btGradation.SetImages(21475, 21476);
        c.btTexture.SetImages(21477, 21478);
        c.btSyringe.SetImages(21429, 21430);
        c.stColor.SetImages(21481, 21482);
        c.stKey.SetImages(21479, 21480);
        for (CCptDrawButton* pButton : {&c.btSingle, &c.btGradation, &c.btTexture, &c.btSyringe, &c.btTextureFile}) {
            pButton->m_crGroupFrame = s_crButtonFrame;
            pButton->m_crPictureBack = s_crButtonFace;
        }
        if (m_bKeyPercent)
            for (const char16_t* psz : s_pszKeyPercent) c.cbKey.AddString(psz);
        else
            for (const char16_t* psz : s_pszKeyNumber) c.cbKey.AddString(psz);
        for (int i = 0; i < nFits; ++i) c.cbFit.AddString(s_pszFit[i]);
        // Colours and keys are typed as digits, past the input method.
        c.edColor.DetachInputMethod();
        if (QLineEdit* pEdit = c.cbKey.GetEditField()) {
            pEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
            pEdit->installEventFilter(this);
        }
        // This filter is what commits typed text: eventFilter turns the field's loss of focus into
        // OnColorCommit, or into OnKeyTyped for the key list's edit field.
        c.edColor.GetField()->installEventFilter(this);

        c.pvPreview.SetNotifyHandler([this, n](CWnd*, UINT nCode) {
            if (nCode == STN_CLICKED) OnDetail(n);
        });
        // The numbers are the brush's nKind: 3 single colour, 2 gradation, 1 texture. A brush may
        // also hold 0, which CheckKindButtons and OnDetail treat as a gradation.
        const struct { CCptDrawButton* pButton; int nKind; } kinds[] = {
            {&c.btSingle, 3}, {&c.btGradation, 2}, {&c.btTexture, 1}};
        for (const auto& k : kinds) {
            const int nKind = k.nKind;
            k.pButton->SetNotifyHandler([this, n, nKind](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) OnFillKind(n, nKind);
            });
        }
        c.btSyringe.SetNotifyHandler([this, n](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnSyringe(n);
        });
        c.btTextureFile.SetNotifyHandler([this, n](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnTextureFile(n);
        });
        // A pick from the list commits at once; typed text waits for the loss of focus or Enter.
        c.cbKey.SetNotifyHandler([this, n](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) OnKeySelected(n);
        });
        c.cbFit.SetNotifyHandler([this, n](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) OnFitMode(n);
        });
    }
    m_cbFaceSort.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnFaceSort();
    });
    m_btLayered.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnLayered();
    });
    return TRUE;
}

// Has to leave room for what RecalcLayout places. With H = 20 and gy = 2, one block gives 60 + 8 +
// 2 = 70 and its controls end at 66; two blocks give 120 + 16 + 2 = 138 and end at 126.
int CFaceCtrl::GetPanelHeight() const
{
    const CStyleMetrics m = GetStyleMetrics();
    return m_bLayered == 1 ? 6 * m.H + 8 * m.gy + 2 : 3 * m.H + 4 * m.gy + 2;
}

void CFaceCtrl::CheckKindButtons(int nFill)
{
    CFaceFillControls& c = m_fill[nFill];
    const int nKind = GetFill(nFill).nKind;
    c.btTexture.SetCheck(nKind == 1 ? BST_CHECKED : BST_UNCHECKED);
    c.btSingle.SetCheck(nKind == 3 ? BST_CHECKED : BST_UNCHECKED);
    // Any kind but 1 and 3 counts as a gradation, so exactly one of the three buttons is checked.
    c.btGradation.SetCheck(nKind != 1 && nKind != 3 ? BST_CHECKED : BST_UNCHECKED);
}

void CFaceCtrl::ShowFill(int nFill)
{
    CFaceFillControls& c = m_fill[nFill];
    const _KWK_BRUSH& brush = GetFill(nFill);
    c.pvPreview.SetBrush(&brush);
    CheckKindButtons(nFill);
    // The field shows the colour without its top byte, 0xFF336699 as 336699; OnColorCommit puts
    // the brush's top byte back.
    SetEditHexColor(&c.edColor, GetBrushColor(brush) & 0xFFFFFFu);
    c.cbKey.SetWindowText(FormatKeyText(brush.solid[0], m_bKeyPercent));
    c.edTexture.SetWindowText(GetPathFileName(CString(brush.szTextureFile)));
    c.cbFit.SetCurSel(brush.nTextureType);
}

// The single colour's controls and the texture's share the same area in LayoutBlock, so at most
// one group may be visible. A gradation shows neither, and bBlock false hides both.
void CFaceCtrl::ShowFillRows(int nFill, bool bBlock)
{
    CFaceFillControls& c = m_fill[nFill];
    const int nKind = GetFill(nFill).nKind;
    const bool bSingle = bBlock && nKind == 3;
    const bool bTexture = bBlock && nKind == 1;
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&c.stColor, &c.edColor, &c.btSyringe, &c.stKey, &c.cbKey})
        pWnd->setVisible(bSingle);
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&c.edTexture, &c.btTextureFile, &c.cbFit}) pWnd->setVisible(bTexture);
}

// Brings back what DisableAll hid and disabled, and fills the controls with m_bUpdating set, so
// that a focus change on the way commits nothing. The layout comes last because it depends on the
// new m_bLayered.
void CFaceCtrl::ShowFace(const _KWK_BRUSH& face, int nFaceSort, int bLayered, const _KWK_BRUSH& layered)
{
    m_bUpdating = 1;
    m_brFace = face;
    CFaceFillControls& c = m_fill[0];
    m_cbFaceSort.SetCurSel(nFaceSort);
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&c.pvPreview, &c.btSingle, &c.btGradation, &c.btTexture, &m_cbFaceSort})
        pWnd->EnableWindow(TRUE);
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_stTitle, &m_btLayered, &c.pvPreview, &c.btSingle, &c.btGradation,
                                                   &c.btTexture, &m_cbFaceSort})
        pWnd->show();
    m_bLayered = bLayered;
    m_nFaceSort = nFaceSort;
    ShowFill(0);
    ShowFillRows(0, true);

    // Taken over even while the layered block is hidden: ApplyFace writes both brushes each time,
    // and an old one here would overwrite the host's layered face.
    m_brLayered = layered;
    ShowFill(1);
    CFaceFillControls& l = m_fill[1];
    const bool bShowLayered = m_bLayered == 1;
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&l.pvPreview, &l.btSingle, &l.btGradation, &l.btTexture}) {
        if (bShowLayered) pWnd->EnableWindow(TRUE);
        pWnd->setVisible(bShowLayered);
    }
    ShowFillRows(1, bShowLayered);
    m_bUpdating = 0;
    RecalcLayout();
}

void CFaceCtrl::DisableAll()
{
    // Set before anything is hidden, because hiding a focused field takes its focus and would
    // otherwise commit its text.
    m_bUpdating = 1;
    StopSyringe();
    for (CFaceFillControls& c : m_fill)
        for (CWnd* pWnd : std::initializer_list<CWnd*>{&c.pvPreview, &c.btSingle, &c.btGradation, &c.btTexture})
            pWnd->EnableWindow(FALSE);
    m_cbFaceSort.EnableWindow(FALSE);
    // Brings GetPanelHeight and RecalcLayout back to a single block.
    m_bLayered = 0;
    for (QWidget* pWidget : GetClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) pWidget->hide();
    m_bUpdating = 0;
}

// Writes both fills, the sort and the layered flag whichever of them changed, and only then asks
// the host to apply. It refreshes no control itself; rows and previews follow at the next
// ShowFace. Without a host the change stays in the working copy.
void CFaceCtrl::ApplyFace()
{
    IStyleEditorHost* pHost = GetHost();
    if (pHost == nullptr) return;
    CDrawInfo& info = pHost->GetStyleDrawInfo();
    info.SetFace(&m_brFace);
    info.SetFaceSort(m_nFaceSort);
    info.SetEnableLayered(m_bLayered);
    info.SetLayerdFace(&m_brLayered);
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Face);
    pHost->ApplyStyleToActiveObject(&update);
}

void CFaceCtrl::OnTitleClicked()
{
    if (IStyleEditorHost* pHost = GetHost()) pHost->SelectPage(-1);
}

// A click on the kind already set only restores the button checks, except for the gradation, which
// is applied again. A brush of kind 0 becomes kind 2 here, although its "G" button was already
// checked.
void CFaceCtrl::OnFillKind(int nFill, int nKind)
{
    _KWK_BRUSH& brush = GetFill(nFill);
    // A gradation is always taken as one with its own key gradient.
    if (brush.nKind == nKind && nKind != 2) {
        CheckKindButtons(nFill);
        return;
    }
    brush.nKind = nKind;
    CheckKindButtons(nFill);
    ApplyFace();
}

void CFaceCtrl::OnFaceSort()
{
    m_nFaceSort = m_cbFaceSort.GetCurSel();
    ApplyFace();
}

void CFaceCtrl::OnColorCommit(int nFill)
{
    if (m_bUpdating) return;
    CFaceFillControls& c = m_fill[nFill];
    _KWK_BRUSH& brush = GetFill(nFill);
    const DWORD dwRgb = ReadHexColorText(c.edColor.GetWindowText());
    const DWORD dwOld = GetBrushColor(brush);
    // Leaving the field without a new colour only rewrites its text in the standard form, so
    // moving the focus through the panel does not touch the active object.
    if (dwRgb == (dwOld & 0xFFFFFFu)) {
        SetEditHexColor(&c.edColor, dwRgb);
        return;
    }
    // Only the lower three bytes are typed. An old 0x80112233 with 336699 typed becomes
    // 0x80336699.
    SetBrushColor(brush, (dwOld & 0xFF000000u) | dwRgb);
    ApplyFace();
}

void CFaceCtrl::OnKeyTyped(int nFill)
{
    if (m_bUpdating) return;
    CFaceFillControls& c = m_fill[nFill];
    _KWK_BRUSH& brush = GetFill(nFill);
    const int nKey = ReadKeyText(c.cbKey.GetWindowText(), m_bKeyPercent);
    // Compared with the stored key, so an unedited field is just reformatted and nothing is
    // applied.
    if (nKey == brush.solid[0]) {
        c.cbKey.SetWindowText(FormatKeyText(nKey, m_bKeyPercent));
        return;
    }
    brush.solid[0] = static_cast<BYTE>(nKey);
    ApplyFace();
}

void CFaceCtrl::OnKeySelected(int nFill)
{
    CFaceFillControls& c = m_fill[nFill];
    const int nSel = c.cbKey.GetCurSel();
    if (nSel < 0) return;
    CString strItem;
    // Takes the key from the chosen item, since at CBN_SELCHANGE a combo box's edit part may still
    // hold the former text.
    c.cbKey.GetLBText(nSel, strItem);
    _KWK_BRUSH& brush = GetFill(nFill);
    const int nKey = ReadKeyText(strItem, m_bKeyPercent);
    if (nKey == brush.solid[0]) return;
    brush.solid[0] = static_cast<BYTE>(nKey);
    ApplyFace();
}

void CFaceCtrl::OnTextureFile(int nFill)
{
    if (!ChooseTextureFile(GetFill(nFill))) return;
    ApplyFace();
}

void CFaceCtrl::OnFitMode(int nFill)
{
    const int nSel = m_fill[nFill].cbFit.GetCurSel();
    if (nSel < 0) return;
    GetFill(nFill).nTextureType = nSel;
    ApplyFace();
}

// A click on the preview opens the editor for the brush's kind. Each editor works on the working
// brush itself, and ApplyFace runs only when it reports a change; an unknown kind opens nothing.
void CFaceCtrl::OnDetail(int nFill)
{
    _KWK_BRUSH& brush = GetFill(nFill);
    switch (brush.nKind) {
    case 3:
        if (EditBrushColor(brush, this)) ApplyFace();
        break;
    case 0:
    case 2:
        m_nGradationTarget = nFill;
        if (EditBrushGradation(brush, this, 1)) ApplyFace();
        break;
    case 1:
        if (EditBrushTexture(brush, IsActiveLayer3D(), this)) ApplyFace();
        break;
    default: break;
    }
}

// Either fill's button ends a pick that is under way, even one begun for the other fill. The mode
// is the fill's index plus 1, so that 0 can mean off and the layered face is 2.
void CFaceCtrl::OnSyringe(int nFill)
{
    if (m_nSyringeMode != 0) {
        StopSyringe();
        return;
    }
    m_nSyringeMode = nFill + 1;
    BeginSyringeCapture(this);
}

void CFaceCtrl::StopSyringe()
{
    m_nSyringeMode = 0;
    EndSyringeCapture(this);
}

void CFaceCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CStylePanel::OnMouseMove(nFlags, point);
    if (m_nSyringeMode == 0) return;
    ShowSyringeCursor(this, point);
}

void CFaceCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CStylePanel::OnLButtonDown(nFlags, point);
    if (m_nSyringeMode == 0) return;
    // Read before StopSyringe clears the mode: mode 2 gives fill 1. The pick ends with this click
    // whether or not a colour is found.
    const int nFill = m_nSyringeMode - 1;
    StopSyringe();
    DWORD dwColor = 0;
    if (!PickSyringeColor(this, point, dwColor)) return;
    SetBrushColor(GetFill(nFill), dwColor);
    ApplyFace();
}

void CFaceCtrl::OnLayered()
{
    // Only the flag changes. m_brLayered keeps its settings and is still written by ApplyFace, so
    // switching the layer off does not clear its fill.
    m_bLayered = m_bLayered ? 0 : 1;
    ApplyFace();
}

// Packs field and fill into one number: 0 and 1 are the colour fields, 2 and 3 the key fields, -1
// anything else. The layered key gives 3, which eventFilter turns into OnKeyTyped(1).
int CFaceCtrl::FillOfControl(QObject* pObject) const
{
    for (int n = 0; n < 2; ++n) {
        const CFaceFillControls& c = m_fill[n];
        if (pObject == c.edColor.GetField() || pObject == &c.edColor) return n;
        if (pObject == c.cbKey.GetEditField() || pObject == &c.cbKey) return n + 2;
    }
    return -1;
}

bool CFaceCtrl::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // EN_KILLFOCUS and CBN_KILLFOCUS: the focus left the field for another
    // window. The key list's own pop-up leaves the focus where it is.
    if (pEvent->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(pEvent)->reason() != Qt::PopupFocusReason) {
        const int n = FillOfControl(pWatched);
        if (n == 0 || n == 1) OnColorCommit(n);
        else if (n == 2 || n == 3) OnKeyTyped(n - 2);
    }
    // The event goes on after the commit, so the field still handles its own loss of focus.
    return CStylePanel::eventFilter(pWatched, pEvent);
}

BOOL CFaceCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && pMsg->wParam == KW_VK_RETURN) {
        // Enter commits the face's own fields; in the layered face's it
        // does nothing, and they commit when they lose the focus.
        const int nID = GetFocusedControlID();
        if (nID == static_cast<int>(s_ids[0].nColor)) OnColorCommit(0);
        else if (nID == static_cast<int>(s_ids[0].nKey)) OnKeyTyped(0);
        // Enter is consumed whichever control has the focus, so it never reaches the base class.
        return TRUE;
    }
    return CStylePanel::PreTranslateMessage(pMsg);
}

void CFaceCtrl::LayoutBlock(int nFill, int y0)
{
    const CStyleMetrics m = GetStyleMetrics();
    const int W = m.W, H = m.H, gx = m.gx, gy = m.gy, mx = m.mx, b = m.b;
    // The right-hand controls are placed back from this edge. With a client width of 297, mx = 4
    // and W = 20, R is 293 and T is 50: the button starts at 273, the colour field at 223 and its
    // label at 203. The texture name also starts at 203 and is 70 wide, covering the places of
    // both.
    const int R = GetClientWidth() - mx;
    const int T = 5 * W / 2;
    const int y1 = y0 + H + gy;
    CFaceFillControls& c = m_fill[nFill];
    MoveControl(&c.pvPreview, mx, y0, 2 * W + gx, 2 * (H - b) + gy);
    MoveControl(&c.btSingle, 2 * W + gx + 2 * mx, y0, W, H);
    MoveControl(&c.btGradation, 3 * W + 2 * gx + 2 * mx, y0, W, H);
    MoveControl(&c.btTexture, 4 * W + 3 * gx + 2 * mx, y0, W, H);
    if (nFill == 0) {
        MoveControl(&m_cbFaceSort, 2 * W + gx + 2 * mx, y1, 3 * W + 2 * gx, H);
        // Shortens the list as the block moves down, so that it ends at 10 * H in either layout.
        // With H = 20 and gy = 2, y1 is 46 or 106 and the height 154 or 94, and both end at 200.
        m_cbFaceSort.SetDroppedHeight(10 * H - y1);
    }
    MoveControl(&c.btSyringe, R - W, y0, W, H);
    MoveControl(&c.btTextureFile, R - W, y0, W, H);
    MoveControl(&c.edColor, R - W - T, y0, T, H);
    MoveControl(&c.stColor, R - 2 * W - T, y0, W, H);
    MoveControl(&c.edTexture, R - 2 * W - T, y0, W + T, H);
    MoveControl(&c.stKey, R - 2 * W - T, y1, W, H);
    MoveControl(&c.cbKey, R - W - T, y1, W + T, H);
    c.cbKey.SetDroppedHeight(10 * H);
    MoveControl(&c.cbFit, R - 2 * H - T, y1, 2 * H + T, H);
}

void CFaceCtrl::RecalcLayout()
{
    const CStyleMetrics m = GetStyleMetrics();
    const int W = m.W, H = m.H, gy = m.gy, b = m.b;
    const int w = GetClientWidth();
    // The title starts one pixel outside the client area and ends at w - W + 1, exactly where the
    // layered button begins.
    MoveControl(&m_stTitle, -1, -1, w - W + 2, H - b + 1);
    MoveControl(&m_btLayered, w - W + 1, -1, W, H - b + 1);
    m_btLayered.SetWindowText(m_bLayered == 1 ? u"－" : u"＋");
    if (m_bLayered == 1) {
        // The layered face takes the upper place and moves the face down by 3 * H. With H = 20 and
        // gy = 2 the blocks start at 24 and 84, and the upper one ends at 66.
        LayoutBlock(1, H + 2 * gy);
        LayoutBlock(0, 4 * H + 2 * gy);
    } else {
        LayoutBlock(0, H + 2 * gy);
    }
    update();
}
