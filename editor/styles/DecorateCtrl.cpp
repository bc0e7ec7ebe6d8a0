#include "editor/styles/DecorateCtrl.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "editor/app/CptDrawAppMain.h"
#include "editor/styles/StyleFill.h"
#include "engine/objects/DrawInfo.h"
#include "platform/CrtNumbers.h"
#include "platform/KeyState.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"

namespace {

constexpr UINT s_nDecorateTitle = 4501;
constexpr UINT s_nKindMenu = 156;
constexpr UINT s_nDecorateVkEscape = 27;
constexpr COLORREF s_crDecorateButtonFrame = RGB(20, 20, 20);
constexpr COLORREF s_crDecorateButtonFace = RGB(85, 85, 85);
constexpr COLORREF s_crDecorateCheckBack = RGB(60, 60, 60);

constexpr const char16_t* s_pszSizeQuestion = u"装飾のサイズが制限をオーバーしています。\nよろしいですか？";

// The direction list's items in order and the angle each names.
constexpr struct { const char16_t* pszName; int nAngle; } s_decorateDirections[] = {
    {u"右下", 135}, {u"左下", 45}, {u"右上", 225}, {u"左上", 315},
    {u"下", 90},    {u"上", 270},  {u"右", 180},   {u"左", 0},
};

// Reference (whole, the one before, the body) by placement (front, behind,
// inside the frame): item reference × 3 + placement.
const char16_t* const s_pszDecoratePlacements[] = {u"全体-前面",   u"全体-背面",   u"全体-枠内",
                                           u"一つ前-前面", u"一つ前-背面", u"一つ前-枠内",
                                           u"本体-前面",   u"本体-背面",   u"本体-枠内"};

CString DecorateTitle(const _KWK_DECORATE& d)
{
    static const char16_t* const s_pszEdges[] = {u" エッジ", u" ソフトエッジ", u" 角エッジ", u" ソフトぼかし１エッジ",
                                                 u" ソフトぼかし２エッジ"};
    static const char16_t* const s_pszShadows[] = {u" ドロップシャドウ", u" ３Ｄシャドウ", u" ソフトシャドウ"};
    switch (d.nKind) {
    case 1: return d.nType >= 1 && d.nType <= 4 ? s_pszEdges[d.nType] : s_pszEdges[0];
    case 2: return d.nType >= 0 && d.nType <= 2 ? s_pszShadows[d.nType] : u" シャドウ";
    case 3: return u" ボード";
    default: return CString();
    }
}

bool IsSoftShadow(const _KWK_DECORATE& d) { return d.nKind == 2 && d.nType == 2; }

// The sizes a decoration keeps when it becomes another kind: each kind
// reads the first size, the second size and the direction-or-flag field in
// its own way. Fill, placement and reference stay; roundness and offsets
// are not touched.
void ConvertDecorate(_KWK_DECORATE& d, int nKind, int nType)
{
    const int nFromKind = d.nKind;
    const bool bFromSoft = IsSoftShadow(d);
    switch (nKind) {
    case 1:
        if (nFromKind == 2) {
            if (bFromSoft) d.nSizeX = d.nSizeY;
            d.nSizeY = 0;
            d.nSizeOption = 0;
        } else if (nFromKind == 3) {
            d.nSizeY = d.nSizeX;
            d.nSizeOption = 0;
        }
        break;
    case 2:
        if (nType == 2) {
            if (nFromKind == 1 || nFromKind == 3) {
                d.nSizeY = d.nSizeX;
                d.nSizeX = 0;
                d.nSizeOption = 135;
            } else if (nFromKind == 2 && !bFromSoft && d.nSizeY <= 0) {
                d.nSizeY = 1;
            }
        } else if (nFromKind == 1 || nFromKind == 3) {
            d.nSizeOption = 135;
            d.nSizeY = 0;
        } else if (bFromSoft) {
            d.nSizeY = 0;
        }
        break;
    case 3:
        if (nFromKind == 1) {
            d.nSizeY = d.nSizeX;
            d.nSizeOption = 0;
        } else if (bFromSoft) {
            const int nSum = static_cast<int>(std::clamp<int64_t>(int64_t(d.nSizeX) + d.nSizeY, INT32_MIN, INT32_MAX));
            d.nSizeX = d.nSizeY = nSum;
            d.nSizeOption = 0;
        } else if (nFromKind == 2) {
            d.nSizeY = d.nSizeX;
            d.nSizeOption = 0;
        }
        break;
    default: return;
    }
    d.nKind = nKind;
    d.nType = nType;
}

// Menu 156's commands: the kind and the first command of its variants.
constexpr struct { UINT nFirst, nLast; int nKind; } s_decorateKindCommands[] = {
    {36625, 36629, 1}, {36641, 36643, 2}, {36657, 36657, 3}};

} // namespace

BOOL GetDecorateKindCommand(UINT nID, int& nKind, int& nVariant)
{
    for (const auto& c : s_decorateKindCommands) {
        if (nID < c.nFirst || nID > c.nLast) continue;
        nKind = c.nKind;
        nVariant = static_cast<int>(nID - c.nFirst);
        return TRUE;
    }
    return FALSE;
}

namespace {

// An angle read from the direction field: one of the names, else the
// integer at the start of the text.
int ReadDecorateDirection(const CString& str)
{
    for (const auto& d : s_decorateDirections)
        if (str == d.pszName) return d.nAngle;
    return _wtoi(str.GetString());
}

int DecorateAngle360(int64_t n) { return static_cast<int>(((n % 360) + 360) % 360); }

CString FormatDecorateDegrees(int nAngle)
{
    CString str;
    str.Format(u"%d°", nAngle);
    return str;
}

} // namespace

CDecorateCtrl::CDecorateCtrl(IStyleEditorHost* pHost, QWidget* pParent)
    : CStylePanel(241, CSize(297, 45), s_nDecorateTitle, u" 表面色", pHost, pParent),
      m_btKind(GetClientArea(), BS_PUSHBUTTON),
      m_pvPreview(GetClientArea()),
      m_btSingle(GetClientArea(), BS_RADIOBUTTON | BS_PUSHLIKE),
      m_btGradation(GetClientArea(), BS_RADIOBUTTON | BS_PUSHLIKE),
      m_btTexture(GetClientArea(), BS_RADIOBUTTON | BS_PUSHLIKE),
      m_cbPlacement(GetClientArea(), CBS_DROPDOWNLIST),
      m_btSyringe(GetClientArea(), BS_PUSHBUTTON),
      m_btTextureFile(GetClientArea(), BS_PUSHBUTTON),
      m_stSize{CCptDrawStatic(GetClientArea(), SS_LEFT), CCptDrawStatic(GetClientArea(), SS_LEFT)},
      m_edSize{CCptDrawEdit(GetClientArea(), ES_AUTOHSCROLL), CCptDrawEdit(GetClientArea(), ES_AUTOHSCROLL)},
      m_spSize{CStyleSpin(GetClientArea(), &m_edSize[0]), CStyleSpin(GetClientArea(), &m_edSize[1])},
      m_stDirection(GetClientArea(), SS_LEFT),
      m_cbDirection(GetClientArea(), CBS_DROPDOWN),
      m_btBoard(GetClientArea(), BS_PUSHBUTTON),
      m_btSeparate(GetClientArea(), BS_AUTOCHECKBOX),
      m_wndBoard(pHost, GetClientArea())
{
    std::memset(&m_decorate, 0, sizeof m_decorate);
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; } items[] = {
        {&m_btKind, 4502, u"▼"},         {&m_pvPreview, 4503, u"PV"},     {&m_btSingle, 4504, u"M"},
        {&m_btGradation, 4505, u"G"},     {&m_btTexture, 4506, u"T"},      {&m_cbPlacement, 4507, nullptr},
        {&m_btSyringe, 4508, u"CP"},      {&m_btTextureFile, 4509, u"..."}, {&m_stSize[0], 4510, u" T"},
        {&m_edSize[0], 4511, nullptr},    {&m_spSize[0], 4512, nullptr},   {&m_stSize[1], 4513, u" T"},
        {&m_edSize[1], 4514, nullptr},    {&m_spSize[1], 4515, nullptr},   {&m_stDirection, 4516, u" T"},
        {&m_cbDirection, 4517, nullptr},  {&m_btBoard, 4518, u"..."},      {&m_btSeparate, 4519, u"フラグ"},
    };
    for (const auto& item : items) {
        item.pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText != nullptr) item.pWnd->SetWindowText(item.pszText);
        item.pWnd->setFont(font());
    }
    m_pvPreview.ModifyStyle(0, SS_NOTIFY);
    for (CCptDrawEdit& edit : m_edSize)
        if (auto* pLine = qobject_cast<QLineEdit*>(edit.GetField())) pLine->setAlignment(Qt::AlignRight);
}

CDecorateCtrl::~CDecorateCtrl()
{
    // A focused field losing its window must not commit into a half-gone
    // editor.
    m_bUpdating = 1;
    for (CCptDrawEdit& edit : m_edSize) edit.GetField()->removeEventFilter(this);
    if (QLineEdit* pEdit = m_cbDirection.GetEditField()) pEdit->removeEventFilter(this);
    m_cbDirection.removeEventFilter(this);
    GetClientArea()->removeEventFilter(this);
    if (QWidget::mouseGrabber() == this) releaseMouse();
}

int CDecorateCtrl::OnCreate()
{
    return m_wndBoard.CreateDlg(GetClientArea()) ? 0 : -1;
}

BOOL CDecorateCtrl::OnInitDialog()
{
    // The window's creation comes before its dialog's initialisation.
    if (OnCreate() != 0) return FALSE;
    CStylePanel::OnInitDialog();
    m_btSingle.SetImages(21473, 21474);
    m_btGradation.SetImages(21475, 21476);
    m_btTexture.SetImages(21477, 21478);
    m_btSyringe.SetImages(21429, 21430);
    m_btBoard.SetImages(21361, 21362);
    for (CCptDrawButton* pButton : {&m_btKind, &m_btSingle, &m_btGradation, &m_btTexture, &m_btSyringe, &m_btTextureFile,
                                    &m_btBoard}) {
        pButton->m_crGroupFrame = s_crDecorateButtonFrame;
        pButton->m_crPictureBack = s_crDecorateButtonFace;
    }
    m_btSeparate.m_crCheckBack = s_crDecorateCheckBack;
    SetSpinRanges(0, 999);
    for (const char16_t* psz : s_pszDecoratePlacements) m_cbPlacement.AddString(psz);
    for (const auto& d : s_decorateDirections) m_cbDirection.AddString(d.pszName);

    for (int n = 0; n < 2; ++n) {
        m_edSize[n].DetachInputMethod();
        m_edSize[n].GetField()->installEventFilter(this);
        if (auto* pLine = qobject_cast<QLineEdit*>(m_edSize[n].GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, n] { OnSizeChange(n); });
        m_spSize[n].m_fnDeltaPos = [this, n] { OnSizeSpin(n); };
    }
    if (QLineEdit* pEdit = m_cbDirection.GetEditField()) pEdit->installEventFilter(this);
    m_cbDirection.installEventFilter(this);
    GetClientArea()->installEventFilter(this);

    auto onClick = [](CCptDrawButton& button, auto fn) {
        button.SetNotifyHandler([fn](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) fn();
        });
    };
    onClick(m_btKind, [this] { OnKindMenu(); });
    onClick(m_btSingle, [this] { OnFillKind(3); });
    onClick(m_btGradation, [this] { OnFillKind(2); });
    onClick(m_btTexture, [this] { OnFillKind(1); });
    onClick(m_btSyringe, [this] { OnSyringe(); });
    onClick(m_btTextureFile, [this] { OnTextureFile(); });
    onClick(m_btBoard, [this] { OnBoardPanel(); });
    onClick(m_btSeparate, [this] { OnSeparateWidths(); });
    m_pvPreview.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED) OnDetail();
    });
    m_cbPlacement.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnPlacement();
    });
    m_cbDirection.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnDirectionSelected();
    });
    SelectDecorate(-1);
    return TRUE;
}

void CDecorateCtrl::SetSpinRanges(int nLower, int nUpper)
{
    for (CStyleSpin& spin : m_spSize) spin.SetBuddyRange(nLower, nUpper);
}

void CDecorateCtrl::CheckKindButtons()
{
    const int nKind = m_decorate.brush.nKind;
    m_btTexture.SetCheck(nKind == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_btSingle.SetCheck(nKind == 3 ? BST_CHECKED : BST_UNCHECKED);
    m_btGradation.SetCheck(nKind != 1 && nKind != 3 ? BST_CHECKED : BST_UNCHECKED);
}

void CDecorateCtrl::ShowDecorate(int nIndex, const _KWK_DECORATE& decorate)
{
    m_bUpdating = 1;
    m_decorate = decorate;
    m_stTitle.SetWindowText(DecorateTitle(decorate));
    m_pvPreview.SetBrush(&decorate.brush);
    CheckKindButtons();
    m_cbPlacement.SetCurSel(decorate.nSrc * 3 + decorate.nSort);
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_stTitle, &m_btKind, &m_pvPreview, &m_btSingle, &m_btGradation,
                                                   &m_btTexture, &m_cbPlacement})
        pWnd->show();
    m_nIndex = nIndex;
    ShowRows();
    m_bEmpty = 0;
    m_bUpdating = 0;
    update();
    GetClientArea()->update();
}

// The size, direction and fill rows by the working decoration's kind.
void CDecorateCtrl::ShowRows()
{
    const _KWK_DECORATE& d = m_decorate;
    const int nKind = d.nKind;
    SetSpinRanges(nKind == 3 ? -999 : 0, 999);
    for (int n = 0; n < 2; ++n) {
        m_spSize[n].SetPos32(Size(n));
        m_edSize[n].SetInt(Size(n));
    }
    m_btSeparate.SetCheck(d.nSizeOption != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_cbDirection.SetWindowText(FormatDecorateDegrees(d.nSizeOption));

    bool bSecond = false, bDirection = false;
    switch (nKind) {
    case 3:
        m_wndBoard.ShowBoard(m_nIndex, d);
        m_stSize[0].SetImages(21507, 21507);
        m_stSize[1].SetImages(21508, 21508);
        bSecond = true;
        break;
    case 1:
        m_wndBoard.ClearBoard();
        if (d.nSizeOption != 0) m_stSize[0].SetImages(21510, 21510);
        else m_stSize[0].SetImages(21502, 21502);
        m_stSize[1].SetImages(21511, 21511);
        bSecond = d.nSizeOption != 0;
        m_btSeparate.SetWindowText(u"縦横別");
        break;
    case 2:
        m_wndBoard.ClearBoard();
        m_stSize[0].SetImages(21503, 21503);
        m_stSize[1].SetImages(21504, 21504);
        m_stDirection.SetImages(21505, 21506);
        bSecond = IsSoftShadow(d);
        bDirection = true;
        break;
    default: m_wndBoard.ClearBoard(); break;
    }
    const bool bKnown = nKind >= 1 && nKind <= 3;
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_stSize[0], &m_edSize[0], &m_spSize[0]}) pWnd->setVisible(bKnown);
    for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_stSize[1], &m_edSize[1], &m_spSize[1]}) pWnd->setVisible(bSecond);
    m_stDirection.setVisible(bDirection);
    m_cbDirection.setVisible(bDirection);
    m_btSeparate.setVisible(nKind == 1);
    m_btBoard.setVisible(nKind == 3);
    // A board's panel stays as the operator left it.
    if (nKind != 3) m_wndBoard.hide();

    m_btSyringe.setVisible(d.brush.nKind == 3);
    m_btTextureFile.setVisible(d.brush.nKind == 1);
}

void CDecorateCtrl::SelectDecorate(int nIndex)
{
    m_bUpdating = 1;
    m_bEmpty = 1;
    m_nIndex = nIndex < 0 ? -1 : nIndex;
    CDrawInfo::InitDecorate(&m_decorate);
    m_stTitle.SetWindowText(CString());
    m_stTitle.setVisible(nIndex >= 0);
    for (QWidget* pWidget : GetClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pWidget != &m_stTitle) pWidget->hide();
    m_wndBoard.ClearBoard();
    m_bUpdating = 0;
    update();
    GetClientArea()->update();
}

int CDecorateCtrl::GetPanelHeight() const
{
    const CStyleMetrics m = GetStyleMetrics();
    return 3 * m.H + 4 * m.gy + 2;
}

void CDecorateCtrl::ApplyDecorate()
{
    // A blank editor has no slot to write into, and nothing to apply.
    if (m_nIndex < 0 || m_nIndex >= 12) return;
    IStyleEditorHost* pHost = GetHost();
    if (pHost == nullptr) return;
    pHost->GetStyleDrawInfo().SetDecorate(&m_decorate, m_nIndex);
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Decorate, m_nIndex);
    pHost->ApplyStyleToActiveObject(&update);
}

void CDecorateCtrl::OnTitleClicked()
{
    if (m_nIndex < 0) return;
    if (IStyleEditorHost* pHost = GetHost()) pHost->SelectPage(m_nIndex);
}

void CDecorateCtrl::OnKindMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(s_nKindMenu)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    const QPoint pt = m_stTitle.mapToGlobal(QPoint(0, m_stTitle.height()));
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x(), pt.y(), this);
}

BOOL CDecorateCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    int nKind = 0, nVariant = 0;
    if (!GetDecorateKindCommand(nID, nKind, nVariant)) return CStylePanel::OnCmdMsg(nID, nCode, pExtra);
    if (nCode == CN_COMMAND) OnKindCommand(nID);
    return TRUE;
}

void CDecorateCtrl::OnKindCommand(UINT nID)
{
    int nKind = 0, nVariant = 0;
    if (!GetDecorateKindCommand(nID, nKind, nVariant)) return;
    ConvertDecorate(m_decorate, nKind, nVariant);
    ApplyDecorate();
}

void CDecorateCtrl::OnFillKind(int nKind)
{
    // A gradation is always taken as one with its own key gradient.
    if (m_decorate.brush.nKind == nKind && nKind != 2) {
        CheckKindButtons();
        return;
    }
    m_decorate.brush.nKind = nKind;
    CheckKindButtons();
    ApplyDecorate();
}

void CDecorateCtrl::OnPlacement()
{
    const int nSel = m_cbPlacement.GetCurSel();
    if (nSel < 0) return;
    m_decorate.nSrc = nSel / 3;
    m_decorate.nSort = nSel % 3;
    ApplyDecorate();
}

void CDecorateCtrl::OnSizeCommit(int nSize)
{
    if (m_bUpdating || m_bEmpty) return;
    const int nValue = ReadFieldInt(m_edSize[nSize]);
    if (nValue == Size(nSize)) return;
    if (!ConfirmSizeLimit(nValue, s_pszSizeQuestion)) return;
    Size(nSize) = nValue;
    ApplyDecorate();
}

void CDecorateCtrl::OnSizeSpin(int nSize)
{
    const CCptDrawIni* pIni = GetStyleSettings();
    if (pIni == nullptr || pIni->GetStyleRealtimeUpdate() != 1) return;
    // At an end of the range the step writes nothing, and no text change
    // would come to take the mark.
    const int nValue = ReadFieldInt(m_edSize[nSize]);
    const CStyleSpin& spin = m_spSize[nSize];
    if (nValue != spin.GetLower() && nValue != spin.GetUpper()) SizeMark(nSize) = 1;
}

void CDecorateCtrl::OnSizeChange(int nSize)
{
    if (m_bUpdating || SizeMark(nSize) != 1) return;
    SizeMark(nSize) = 0;
    Size(nSize) = ReadFieldInt(m_edSize[nSize]);
    ApplyDecorate();
}

void CDecorateCtrl::OnDirectionSelected()
{
    const int nSel = m_cbDirection.GetCurSel();
    if (nSel < 0 || nSel >= static_cast<int>(std::size(s_decorateDirections))) return;
    const int nAngle = s_decorateDirections[nSel].nAngle;
    m_cbDirection.SetWindowText(FormatDecorateDegrees(nAngle));
    m_decorate.nSizeOption = nAngle;
    ApplyDecorate();
}

void CDecorateCtrl::OnDirectionTyped()
{
    if (m_bUpdating || m_bEmpty) return;
    const int nAngle = DecorateAngle360(ReadDecorateDirection(m_cbDirection.GetWindowText()));
    if (nAngle == m_decorate.nSizeOption) return;
    m_decorate.nSizeOption = nAngle;
    ApplyDecorate();
}

void CDecorateCtrl::OnDirectionWheel(int nDelta)
{
    const int64_t nAngle = int64_t(ReadDecorateDirection(m_cbDirection.GetWindowText())) + (nDelta <= -120 ? -1 : 1);
    m_cbDirection.SetWindowText(FormatDecorateDegrees(DecorateAngle360(nAngle)));
}

void CDecorateCtrl::OnSeparateWidths()
{
    _KWK_DECORATE& d = m_decorate;
    if (d.nKind != 1) {
        m_btSeparate.SetCheck(d.nSizeOption != 0 ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    if (d.nSizeOption == 0) {
        d.nSizeY = d.nSizeX;
        d.nSizeOption = 1;
    } else {
        d.nSizeX = static_cast<int>((int64_t(d.nSizeX) + d.nSizeY) / 2);
        d.nSizeY = 0;
        d.nSizeOption = 0;
    }
    m_btSeparate.SetCheck(d.nSizeOption != 0 ? BST_CHECKED : BST_UNCHECKED);
    ApplyDecorate();
}

void CDecorateCtrl::OnBoardPanel()
{
    if (m_decorate.nKind != 3) return;
    m_wndBoard.show();
    m_wndBoard.raise();
    update();
}

void CDecorateCtrl::OnDetail()
{
    _KWK_BRUSH& brush = m_decorate.brush;
    switch (brush.nKind) {
    case 3:
        if (EditBrushColor(brush, this)) ApplyDecorate();
        break;
    case 0:
    case 2:
        if (EditBrushGradation(brush, this, 2)) ApplyDecorate();
        break;
    case 1:
        if (EditBrushTexture(brush, 0, this)) ApplyDecorate();
        break;
    default: break;
    }
}

void CDecorateCtrl::OnTextureFile()
{
    if (!ChooseTextureFile(m_decorate.brush)) return;
    ApplyDecorate();
}

void CDecorateCtrl::OnSyringe()
{
    if (m_bSyringe) {
        StopSyringe();
        return;
    }
    m_bSyringe = 1;
    BeginSyringeCapture(this);
}

void CDecorateCtrl::StopSyringe()
{
    m_bSyringe = 0;
    EndSyringeCapture(this);
}

void CDecorateCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CStylePanel::OnMouseMove(nFlags, point);
    if (m_bSyringe) ShowSyringeCursor(this, point);
}

void CDecorateCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CStylePanel::OnLButtonDown(nFlags, point);
    if (!m_bSyringe) return;
    StopSyringe();
    DWORD dwColor = 0;
    if (!PickSyringeColor(this, point, dwColor)) return;
    SetBrushColor(m_decorate.brush, dwColor);
    ApplyDecorate();
}

bool CDecorateCtrl::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    QWidget* pDirectionEdit = m_cbDirection.GetEditField();
    const bool bDirection = pWatched == &m_cbDirection || (pDirectionEdit != nullptr && pWatched == pDirectionEdit);
    switch (pEvent->type()) {
    case QEvent::FocusOut:
        // EN_KILLFOCUS and CBN_KILLFOCUS: the focus left the field for
        // another window. A list's own pop-up leaves the focus where it is.
        if (static_cast<QFocusEvent*>(pEvent)->reason() == Qt::PopupFocusReason) break;
        for (int n = 0; n < 2; ++n)
            if (pWatched == m_edSize[n].GetField()) OnSizeCommit(n);
        if (pWatched == pDirectionEdit) OnDirectionTyped();
        break;
    case QEvent::Wheel: {
        // The wheel steps the direction while the field has the focus; over
        // the field it never moves the list.
        const bool bFocus = m_cbDirection.isVisible() && GetFocusedControlID() == m_cbDirection.GetDlgCtrlID();
        if (!bDirection && !(pWatched == GetClientArea() && bFocus)) break;
        if (bFocus) OnDirectionWheel(static_cast<QWheelEvent*>(pEvent)->angleDelta().y());
        return true;
    }
    default: break;
    }
    return CStylePanel::eventFilter(pWatched, pEvent);
}

BOOL CDecorateCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
    const auto nKey = static_cast<UINT>(pMsg->wParam);
    if (pMsg->message == WM_KEYDOWN && nKey == KW_VK_RETURN) {
        // Enter commits the field it is pressed in and never closes the
        // editor.
        const int nID = GetFocusedControlID();
        if (nID == m_edSize[0].GetDlgCtrlID()) OnSizeCommit(0);
        else if (nID == m_edSize[1].GetDlgCtrlID()) OnSizeCommit(1);
        else if (nID == m_cbDirection.GetDlgCtrlID()) OnDirectionTyped();
        return TRUE;
    }
    const int nOffered = KwOfferKeyToFrame(nKey);
    if (nOffered < 0) return pMsg->message == WM_KEYDOWN && nKey == s_nDecorateVkEscape ? TRUE : KW_KEY_TO_CONTROL;
    return nOffered ? TRUE : KW_KEY_TO_CONTROL;
}

void CDecorateCtrl::RecalcLayout()
{
    const CStyleMetrics m = GetStyleMetrics();
    const int W = m.W, H = m.H, gx = m.gx, gy = m.gy, mx = m.mx, b = m.b;
    const int w = GetClientWidth();
    const int c1 = w - mx - 4 * W, c2 = w - mx - 3 * W, c3 = w - mx - W;
    const int y0 = gy, y1 = H + 2 * gy, y2 = 2 * H + 3 * gy;
    MoveControl(&m_stTitle, -1, -1, w - 2 * mx - 5 * W + 1, H - b + 1);
    MoveControl(&m_btKind, w - 2 * mx - 5 * W, 0, W, H);
    MoveControl(&m_pvPreview, mx, H + 2 * gy, 2 * W + gx, 2 * (H - b) + gy);
    MoveControl(&m_btSingle, 2 * W + gx + 2 * mx, H + 2 * gy, W, H);
    MoveControl(&m_btGradation, 3 * W + 2 * gx + 2 * mx, H + 2 * gy, W, H);
    MoveControl(&m_btTexture, 4 * W + 3 * gx + 2 * mx, H + 2 * gy, W, H);
    MoveControl(&m_cbPlacement, 2 * W + gx + 2 * mx, 2 * H + 3 * gy, 3 * W + 2 * gx, H);
    m_cbPlacement.SetDroppedHeight(8 * H - 3 * gy);
    MoveControl(&m_btSyringe, w - 2 * mx - 5 * W, H + 2 * gy, W, H);
    MoveControl(&m_btTextureFile, w - 2 * mx - 5 * W, H + 2 * gy, W, H);
    MoveControl(&m_stSize[0], c1, y0, W, H - b);
    MoveControl(&m_stSize[1], c1, y1, W, H - b);
    MoveControl(&m_stDirection, c1, y2, W, H - b);
    MoveControl(&m_edSize[0], c2, y0, 2 * W, H);
    MoveControl(&m_edSize[1], c2, y1, 2 * W, H);
    MoveControl(&m_spSize[0], c3, y0, W, H);
    MoveControl(&m_spSize[1], c3, y1, W, H);
    MoveControl(&m_cbDirection, c2, y2, 3 * W, H);
    MoveControl(&m_btSeparate, c2, y2, 3 * W, H);
    MoveControl(&m_btBoard, c3, y2, W, H - b);
    MoveControl(&m_wndBoard, w - 9 * W - 3 * mx + 1, -1, 9 * W + 3 * mx, 4 * gy + 3 * H + 2);
}
