/*
 * Builds one row of the settings list, with show and lock buttons, a value cell chosen by the
 * row's kind and, for key-frame kinds, a cell of key buttons. SetupCell makes the cell objects and
 * CreateCell builds and places their windows; AttachObject binds a key array or marks a sound
 * object. Notices from the cells come into WindowProc and go on through SendToOwner with the row
 * as sender. Pointers of cells the kind does not use stay null, and most methods choose their work
 * by testing them.
 */
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"

#include <QFontMetrics>

#include <algorithm>

#include "platform/MessageTarget.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"

namespace {

// Row 6268: the show and lock buttons at its left edge.
constexpr int kRowWidth = 1000;
constexpr int kRowHeight = 20;
// The value cell starts at (depth + 3) steps: depth 0 gives 48 and depth 2 gives 80. This clears
// the lock button, which ends at 36.
constexpr int kIndentStep = 16;
constexpr int kKeyButtonsGap = 4;

// Right edge, in the row, of a control inside a cell.
int RightInRow(QWidget* pControl, QWidget* pCell) { return pCell->x() + pControl->x() + pControl->width(); }

} // namespace

CSize GetMultiLineTextExtent(const QFont& font, const CString& strText)
{
    const QFontMetrics fm(font);
    const QString text = QString::fromUtf16(strText.GetString(), strText.GetLength());
    // Tab stops every eight average characters, as the tabbed extent has.
    const int nTab = std::max(1, 8 * fm.averageCharWidth());
    CSize size(0, 0);
    // Empty lines are dropped by the split below, but a leading line break still counts as one
    // line: "\na" measures two lines, and so does "a\n\nb".
    if (text.startsWith(u'\n')) size.cy += fm.height();
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        int x = 0;
        const QStringList pieces = line.split(u'\t');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            x += fm.horizontalAdvance(pieces[i]);
            // Moves to the next tab stop, and a full step on when already at one: with stops every
            // 48, x 50 goes to 96 and x 48 also goes to 96. The text after the last tab adds no
            // stop.
            if (i + 1 < pieces.size()) x = (x / nTab + 1) * nTab;
        }
        size.cx = std::max<LONG>(size.cx, x);
        size.cy += fm.height();
    }
    return size;
}

CSize GetMultiLineTextExtent(CDC* pDC, const CString& strText)
{
    // Without a device context the application's default font is measured.
    return GetMultiLineTextExtent(pDC ? pDC->GetFont() : QFont(), strText);
}

CSettingCellBase_Dlg::CSettingCellBase_Dlg(QWidget* pParent)
    : CDialogEx(6268, CSize(0, 0), u"ＭＳ Ｐゴシック", 9, pParent), m_btnShow(this), m_btnLock(this)
{
    m_btnShow.setGeometry(2, 2, 16, 16);
    m_btnShow.SetDlgCtrlID(6084);
    m_btnShow.SetWindowText(u"S");
    m_btnLock.setGeometry(20, 2, 16, 16);
    m_btnLock.SetDlgCtrlID(6085);
    m_btnLock.SetWindowText(u"L");
    m_btnShow.hide();
    m_btnLock.hide();
    m_btnShow.SetNotifyHandler([this](CWnd*, UINT) {
        // The field is updated before the notice goes out, so an owner that reads the row in
        // response finds the new state.
        m_nShown = m_btnShow.GetCheck();
        SendToOwner(kCellShownChanged);
    });
    m_btnLock.SetNotifyHandler([this](CWnd*, UINT) {
        m_nLocked = m_btnLock.GetCheck();
        SendToOwner(kCellLockedChanged);
    });
}

CSettingCellBase_Dlg::~CSettingCellBase_Dlg() { DeleteCells(); }

// Deleting a child widget also takes it off the row's child list, so Qt does not delete it again.
// The pointers are cleared because the other methods test them to learn what the row holds.
void CSettingCellBase_Dlg::DeleteCells()
{
    delete m_pKFCtrl;
    delete m_pKFNumInput;
    delete m_pSpin;
    delete m_pKFSlider;
    delete m_pTree;
    delete m_pCombo;
    delete m_pEffectBoard;
    delete m_pSlider;
    delete m_pEffect;
    m_pKFCtrl = nullptr;
    m_pKFNumInput = nullptr;
    m_pSpin = nullptr;
    m_pKFSlider = nullptr;
    m_pTree = nullptr;
    m_pCombo = nullptr;
    m_pEffectBoard = nullptr;
    m_pSlider = nullptr;
    m_pEffect = nullptr;
}

void CSettingCellBase_Dlg::SetupCell(int nKind, const CString& strCaption, int nDepth, CWnd* pOwner, BOOL bCreateNow)
{
    // Lets a row be set up again for another kind. A row that is already created has to go through
    // DestroyWindow first, since CreateCell returns at once while m_nCreated is set.
    DeleteCells();
    m_nKind = nKind;
    m_strCaption = strCaption;
    m_nDepth = nDepth;
    m_pOwner = pOwner;
    // A child of its list from the start (never a window of its own), so
    // the notices of its cells reach the list however early they come.
    // A list with a frame shows its rows in its client area.
    QWidget* pHost = pOwner;
    if (auto* pFramed = dynamic_cast<CKwNcWnd*>(pOwner)) pHost = pFramed->GetViewport();
    if (pHost && parentWidget() != pHost) {
        setParent(pHost, Qt::Widget);
        // Hidden explicitly, so the row does not appear by itself when the list is shown.
        hide();
    }
    // Cells are children of the row from the start, so their messages find
    // the row however early they are sent.
    switch (nKind) {
    case kCellRoot:
    case kCellObject:
    case kCellHeading:
    case kCellSubHeading:
        m_pTree = new CSettingCellTree_Dlg(this);
        break;
    case kCellKFNumber:
        // Both key-frame kinds get a value cell and the key buttons together; AttachObject relies
        // on that and uses m_pKFCtrl without a test.
        m_pKFNumInput = new CSettingCell_KFNumInput_Dlg(this);
        m_pKFCtrl = new CSettingCellKFCtrl_Dlg(this);
        break;
    case kCellKFSlider:
        m_pKFSlider = new CSettingCell_KFSlider_Dlg(this);
        m_pKFCtrl = new CSettingCellKFCtrl_Dlg(this);
        break;
    case kCellSpin:
        m_pSpin = new CSettingCellNumInput_Spin_Dlg(this);
        break;
    case kCellSlider:
        m_pSlider = new CSettingCell_Slider_Dlg(this);
        break;
    case kCellCombo:
        m_pCombo = new CSettingCell_Cmb_Dlg(this);
        break;
    case kCellEffectBoard:
        m_pEffectBoard = new CSettingCellEffectBoard(this);
        break;
    case kCellEffectIn:
    case kCellEffectOut:
        m_pEffect = new CSettingCellEffect_Dlg(this);
        break;
    default:
        break;
    }
    if (bCreateNow) CreateCell();
}

// SetupCell makes at most one value cell, so the order of the tests does not matter. A kind
// without one gives null, which the callers handle.
QWidget* CSettingCellBase_Dlg::GetValueCell() const
{
    if (m_pTree) return m_pTree;
    if (m_pKFNumInput) return m_pKFNumInput;
    if (m_pKFSlider) return m_pKFSlider;
    if (m_pSpin) return m_pSpin;
    if (m_pSlider) return m_pSlider;
    if (m_pCombo) return m_pCombo;
    if (m_pEffectBoard) return m_pEffectBoard;
    return m_pEffect;
}

void CSettingCellBase_Dlg::CreateCell()
{
    if (m_nCreated) return;
    if (!CreateDlg(parentWidget())) return;
    // Comes after CreateDlg so that the row's final size is set here; the template size given in
    // the constructor is 0 by 0.
    resize(kRowWidth, kRowHeight);
    if (auto* pCell = dynamic_cast<CSettingCellDlg*>(GetValueCell())) {
        // Both effect kinds share one cell class; this value tells them apart and is set before
        // the cell is built.
        if (m_pEffect) m_pEffect->m_nSide = m_nKind == kCellEffectOut ? 1 : 0;
        pCell->CreateCell(this);
        // The cell's place in its template is the row's left edge.
        pCell->move((m_nDepth + 3) * kIndentStep, pCell->y());
        pCell->show();
    }
    // Repeats the stored caption, because SetLabel only keeps the text while the row is not
    // created.
    SetLabel(m_strCaption);
    if (m_pKFCtrl) {
        m_pKFCtrl->CreateCell(this);
        // Placed after the value cell has its final position, which it depends on: a value cell at
        // 48 with width 200 puts the key buttons at 252.
        if (m_nKeyButtonsFirst) m_pKFCtrl->move(0, m_pKFCtrl->y());
        else if (QWidget* pValue = GetValueCell()) m_pKFCtrl->move(pValue->x() + pValue->width() + kKeyButtonsGap, m_pKFCtrl->y());
        m_pKFCtrl->show();
    }
    // The root row is a dark, disabled heading: the buttons, the tree cell and the row itself are
    // all switched off. SetupCell gives this kind a tree cell, so m_pTree is used untested.
    if (m_nKind == kCellRoot) {
        m_btnShow.show();
        m_btnLock.show();
        PlaceColourButton();
        m_crBackBrush = kCellDarkBack;
        m_btnShow.EnableWindow(FALSE);
        m_btnLock.EnableWindow(FALSE);
        m_pTree->m_btnColour.EnableWindow(FALSE);
        m_pTree->EnableWindow(FALSE);
        EnableWindow(FALSE);
        for (CButtonImage* p : {&m_btnShow, &m_btnLock, &m_pTree->m_btnExpand, &m_pTree->m_btnColour})
            p->SetBlendColor(kCellDarkBack);
        m_pTree->SetBackground(kCellDarkBack);
    }
    if (m_nKind == kCellObject) {
        m_btnShow.show();
        m_btnLock.show();
        PlaceColourButton();
        m_btnShow.SetBlendColor(kCellFieldBack);
        m_btnLock.SetBlendColor(kCellFieldBack);
    }
    // Sub-headings are left out and keep the background they had.
    if (m_nKind == kCellObject || m_nKind == kCellHeading) {
        m_crBackBrush = kCellFieldBack;
        m_pTree->SetBackground(kCellFieldBack);
        m_pTree->m_btnExpand.SetBlendColor(kCellFieldBack);
        m_pTree->m_btnColour.SetBlendColor(kCellFieldBack);
    }
    // A sound object bound before the window: its buttons stay hidden.
    if (m_bSoundObject) {
        m_btnShow.hide();
        m_btnLock.hide();
    }
    // The states may have been set before the row was created, so the buttons are brought into
    // line with the fields here.
    m_btnShow.SetCheck(m_nShown);
    m_btnLock.SetCheck(m_nLocked);
    // The row is left hidden; showing it is up to the code that places it.
    hide();
}

BOOL CSettingCellBase_Dlg::OnInitDialog()
{
    m_btnShow.SetBitmaps(6401, 6401, 6401, 6402);
    m_btnShow.SetCheckedImages(6403, 6403, 6403, 6402);
    m_btnLock.SetBitmaps(6399, 6398, 6398, 6399);
    m_btnLock.SetCheckedImages(6400, 6400, 6400, 6399);
    // Hidden for every kind at first; CreateCell shows them again for root and object rows.
    m_btnShow.hide();
    m_btnLock.hide();
    m_btnShow.setToolTip(QStringLiteral("オブジェクト表示・非表示"));
    m_btnLock.setToolTip(QStringLiteral("オブジェクトロック"));
    // From here on SetLabel reaches the caption controls and DestroyWindow has something to undo.
    m_nCreated = 1;
    return TRUE;
}

BOOL CSettingCellBase_Dlg::DestroyWindow()
{
    if (!m_nCreated) return FALSE;
    // The windows of the cells are taken down, but the cell objects stay until DeleteCells, so
    // CreateCell can build them again. A null pointer fails the cast and is skipped.
    for (QWidget* p : {static_cast<QWidget*>(m_pKFCtrl), GetValueCell()})
        if (auto* pCell = dynamic_cast<CSettingCellDlg*>(p)) pCell->DestroyCell();
    m_nCreated = 0;
    hide();
    return TRUE;
}

int CSettingCellBase_Dlg::GetCellWidth()
{
    // The lock button's right edge is the least width, counted even while the button is hidden. A
    // cell at 48 whose edit box starts at 100 and is 40 wide raises the result to 188.
    int nWidth = m_btnLock.x() + m_btnLock.width();
    auto take = [&nWidth](int x) { nWidth = std::max(nWidth, x); };
    if (m_pKFCtrl) take(RightInRow(&m_pKFCtrl->m_btnNext, m_pKFCtrl));
    if (m_pKFNumInput) take(RightInRow(&m_pKFNumInput->m_edit, m_pKFNumInput));
    if (m_pSpin) take(RightInRow(&m_pSpin->m_edit, m_pSpin));
    if (m_pCombo) take(RightInRow(&m_pCombo->m_combo, m_pCombo));
    if (m_pKFSlider) take(RightInRow(&m_pKFSlider->m_edit, m_pKFSlider));
    if (m_pSlider) take(RightInRow(&m_pSlider->m_edit, m_pSlider));
    if (m_pTree) take(m_pTree->x() + m_pTree->GetLabelRight());
    if (m_pEffectBoard) take(m_pEffectBoard->x() + m_pEffectBoard->width());
    if (m_pEffect) take(RightInRow(&m_pEffect->m_spinDelay, m_pEffect) + m_pEffect->m_spinDelay.width());
    return nWidth;
}

void CSettingCellBase_Dlg::SetLabel(const CString& strText)
{
    m_strCaption = strText;
    if (!m_nCreated) return;
    // The range test relies on the numeric order of the kinds and leaves out the root, whose
    // caption is not set here. The heading text gets an ideographic space in front.
    if (m_pTree && m_nKind >= kCellObject && m_nKind <= kCellSubHeading) {
        CString str;
        str.Format(u"\u3000%s", strText.GetString());
        m_pTree->m_stcCaption.SetWindowText(str);
    } else if (m_pKFNumInput) {
        m_pKFNumInput->m_stcCaption.SetWindowText(strText);
    } else if (m_pKFSlider) {
        m_pKFSlider->m_stcCaption.SetWindowText(strText);
    } else if (m_pSpin) {
        m_pSpin->m_stcCaption.SetWindowText(strText);
    } else if (m_pSlider) {
        m_pSlider->m_stcCaption.SetWindowText(strText);
    } else if (m_pCombo) {
        m_pCombo->m_stcCaption.SetWindowText(strText);
    }
}

void CSettingCellBase_Dlg::SetUnit(const CString& strUnit)
{
    if (m_pKFNumInput) m_pKFNumInput->m_strUnit = strUnit;
    if (m_pKFSlider) m_pKFSlider->m_strUnit = strUnit;
    if (m_pSlider) m_pSlider->m_strUnit = strUnit;
    // The spin cell redraws its text at once; for the other cells only the stored unit changes
    // here.
    if (m_pSpin) {
        m_pSpin->m_strUnit = strUnit;
        m_pSpin->RefreshText();
    }
}

int CSettingCellBase_Dlg::SetSpinValue(int nValue)
{
    if (!m_pSpin) return 0;
    const int nOld = m_pSpin->m_spin.GetPos32();
    // The product is cut to a whole number: value 5 with scale 10 sets position 50. The old
    // position returned is in the same scaled units, and a row without a spin cell answers 0.
    m_pSpin->SetPosition(static_cast<int>(nValue * m_pSpin->m_fScale));
    return nOld;
}

void CSettingCellBase_Dlg::AttachObject(CEditorObject* pNode)
{
    if (m_nKind >= kCellObject && m_nKind <= kCellSubHeading) {
        // A sound object has nothing to show or lock, so its buttons go away. The flag is kept for
        // CreateCell, which may run later and would show them again.
        if (pNode && pNode->IsTypeOf(u"Object_Plain_Sound")) {
            m_nShown = 0;
            m_nLocked = 0;
            m_bSoundObject = true;
            if (m_nCreated) {
                m_btnShow.hide();
                m_btnLock.hide();
                m_btnShow.SetCheck(0);
                m_btnLock.SetCheck(0);
            }
        }
        return;
    }
    // A null node and a node that is no key array both give null here, which unbinds the row.
    auto* pArray = dynamic_cast<CKeyFrameArray*>(pNode);
    if (m_nKind == kCellKFNumber && m_pKFNumInput) {
        m_pKFNumInput->m_pKeyArray = pArray;
        if (!pArray) {
            // The key buttons are unbound together with the value cell, so the two never refer to
            // different arrays.
            m_pKFCtrl->m_pKeyArray = nullptr;
            return;
        }
        // Set before the refresh, so the cell draws the component that belongs to the new array.
        m_pKFNumInput->m_nComponent = KeyArrayComponent(pArray);
        m_pKFNumInput->Refresh();
    } else if (m_nKind == kCellKFSlider && m_pKFSlider) {
        m_pKFSlider->m_pKeyArray = pArray;
        if (!pArray) {
            m_pKFCtrl->m_pKeyArray = nullptr;
            return;
        }
        m_pKFSlider->m_nComponent = KeyArrayComponent(pArray);
        m_pKFSlider->Refresh(CSettingCell_KFSlider_Dlg::kRefreshText | CSettingCell_KFSlider_Dlg::kRefreshTrack);
    } else {
        return;
    }
    // Reached with a valid array only, since both branches above return on null.
    m_pKFCtrl->m_pKeyArray = pArray;
    m_pKFCtrl->m_nComponent = KeyArrayComponent(pArray);
    m_pKFCtrl->UpdateButtons();
}

void CSettingCellBase_Dlg::PlaceColourButton()
{
    if (!m_pTree) return;
    CCellCaption& caption = m_pTree->m_stcCaption;
    const int nLeft = m_pTree->m_btnExpand.x() + 14;
    const int nRight = caption.x() + caption.width();
    // The left edge moves to make room while the right edge stays: a caption from 10 to 160 with
    // the new left at 16 becomes 144 wide. A negative width is cut to 0.
    caption.setGeometry(nLeft, caption.y(), std::max(0, nRight - nLeft), caption.height());
    m_pTree->m_btnColour.SetWindowText(CString());
    m_pTree->m_btnColour.show();
    m_pTree->m_btnColour.raise();
}

BOOL CSettingCellBase_Dlg::PreTranslateMessage(MSG* pMsg) { return CDialogEx::PreTranslateMessage(pMsg); }

void CSettingCellBase_Dlg::SendToOwner(int nCode)
{
    // The owner comes before the parent because for a framed list the parent is its viewport and
    // not the list itself.
    if (auto* pParent = m_pOwner ? m_pOwner : dynamic_cast<CWnd*>(parentWidget()))
        SendMessage(pParent->GetSafeHwnd(), WM_MEDITOR_MESSAGE, static_cast<WPARAM>(nCode), reinterpret_cast<LPARAM>(this));
}

LRESULT CSettingCellBase_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MEDITOR_MESSAGE) return CDialogEx::WindowProc(message, wParam, lParam);
    switch (static_cast<int>(wParam)) {
    case kCellExpand:
    case kCellCollapse:
    case kCellChanged:
    case kCellShowIn:
    case kCellShowOut:
        // The cell's own lParam is not passed on; the owner receives the row instead. Codes not
        // listed here stop at the row.
        SendToOwner(static_cast<int>(wParam));
        break;
    case kCellActivated:
        SendToOwner(kCellActivated);
        // The forwarded notice maps roles 2 and 3; a press on the row itself
        // maps roles 1 and 2 (OnLButtonDown).
        if (m_nRole == 2) SendToOwner(kCellShowIn);
        else if (m_nRole == 3) SendToOwner(kCellShowOut);
        break;
    default:
        break;
    }
    return 0;
}

void CSettingCellBase_Dlg::OnLButtonDown(UINT, CPoint)
{
    if (m_pKFNumInput || m_pKFSlider) {
        // The main dialog gets the row's component and -1. The array is local, so the pointer is
        // good only until this method returns.
        int pair[2] = {m_pKFNumInput ? m_pKFNumInput->m_nComponent : m_pKFSlider->m_nComponent, -1};
        SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorSelectChannel, reinterpret_cast<LPARAM>(pair));
    }
    SendToOwner(kCellActivated);
    if (m_nRole == 1) SendToOwner(kCellShowIn);
    else if (m_nRole == 2) SendToOwner(kCellShowOut);
}

void CSettingCellBase_Dlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    // 0xFFFFFFFF stands for no colour chosen, and the row then uses the fixed grey.
    dc.FillSolidRect(rc, m_crBackBrush != 0xFFFFFFFF ? m_crBackBrush : 0x4B4B4B);
}
