/*
 * Shows a one-row chooser: a label or edit beside a square drop button, with a grid list that is
 * built on the first opening and then kept. Clicks on the label and the button both run
 * ToggleList; a clicked row comes back as a message through WindowProc to OnListSelect, which
 * writes the choice into edit and label and tells the owner. The edit holds the current text even
 * while hidden, and GetText and GetCurSel read it there. m_nListOpen blocks changes to items and
 * size, and m_bInitialized holds back layout and list messages until OnInitDialog has run.
 */
#include "programme/controls/KWComboCtrl.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/KWStatic.h"
#include "programme/controls/QvsPaint.h"

#include <QFont>
#include <QResizeEvent>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

constexpr LPARAM kOpened = 0, kChosen = 1, kClosed = 2;
constexpr const char16_t* kFace = u"Meiryo UI";

} // namespace

// Indexed by the step given to SetFontSize. Step 3 is kPictureStep. A new combo stands at step 1,
// so the initial m_nFontSize of 100 has to agree with the second row here.
const CKWComboCtrl::SIZESTEP CKWComboCtrl::s_sizeSteps[5] = {
    {20, 80, 80}, {24, 100, 100}, {40, 130, 120}, {28, 100, 100}, {28, 100, 100},
};

CKWComboCtrl::CKWComboCtrl(QWidget* pParent) : CDialogEx(IDD, CSize(120, 14), u"ＭＳ Ｐゴシック", 9, pParent)
{
    m_pStatic = new KWStatic(this);
    m_pStatic->SetDlgCtrlID(IDC_STATIC_TEXT);
    // A static control reports clicks only with SS_NOTIFY; without it a click on the label would
    // not open the list.
    m_pStatic->ModifyStyle(0, SS_NOTIFY);
    // Made after the label, the edit lies over it where both show.
    m_pEdit = new CKWEdit(this);
    m_pEdit->SetDlgCtrlID(IDC_EDIT);
    m_pDropButton = new CKWButton(this);
    m_pDropButton->SetDlgCtrlID(IDC_DROP);
    m_pDropButton->m_nStyle = 0;
    m_pStatic->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED) ToggleList();
    });
    m_pDropButton->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) ToggleList();
    });
}

CKWComboCtrl::~CKWComboCtrl()
{
    // The children go with the widget; nothing may answer the list's
    // notices while they do.
    m_bInitialized = false;
    // Qt takes a deleted child out of its parent, so the later destruction of the children does
    // not free the list a second time.
    delete m_pList;
    m_pList = nullptr;
}

BOOL CKWComboCtrl::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    LayoutRow();
    ApplyFont();
    m_pStatic->m_nFormat = 0;   // left
    m_pStatic->m_nFrame = 1;
    m_pDropButton->SetTexts(m_strButtonImage1, m_strButtonImage2);
    // Read once, here, so the owner has to set it before the dialog is initialised. The edit is
    // hidden rather than left out because it still stores the chosen text.
    if (m_bListOnly) {
        m_pEdit->SetReadOnly(TRUE);
        m_pEdit->hide();
    }
    m_bInitialized = true;
    m_pStatic->SetText(u" ");
    return TRUE;
}

void CKWComboCtrl::LayoutRow()
{
    // At step 1 (a = 24) and a width of 200, edit and label are both 175 x 23 at the left and the
    // button is 24 x 24 at x = 176. The free pixel row under the fields is where OnPaint draws its
    // line.
    const int a = RowHeight(), w = width();
    m_pEdit->setGeometry(0, 0, std::max(0, w - a - 1), std::max(0, a - 1));
    m_pStatic->setGeometry(0, 0, std::max(0, w - a - 1), std::max(0, a - 1));
    m_pDropButton->setGeometry(w - a, 0, a, a);
}

void CKWComboCtrl::ApplyFont()
{
    const QFont font = QvsPointFont(m_nFontSize);
    m_pEdit->setFont(font);
    m_pStatic->setFont(font);
}

void CKWComboCtrl::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    // The row takes its height from the size step, not from the widget, so growing the combo for
    // an open list does not stretch the row.
    if (m_bInitialized) LayoutRow();
}

void CKWComboCtrl::SetFontSize(int nStep)
{
    if (m_nListOpen || nStep < 0 || nStep >= static_cast<int>(std::size(s_sizeSteps))) return;
    m_nSizeStep = nStep;
    m_nFontSize = s_sizeSteps[nStep].nFontSize;
    // Before initialisation the step and font size are only stored; OnInitDialog then lays out the
    // row and sets the font from them.
    if (!m_bInitialized) return;
    LayoutRow();
    ApplyFont();
    if (m_pList) m_pList->SetItemFont(m_nFontSize, kFace);
    m_pStatic->m_nFontSize = s_sizeSteps[nStep].nLabelSize;
    m_pStatic->Invalidate();
}

void CKWComboCtrl::SetButtonTexts(const CString& strFirst, const CString& strSecond, const RECT* pImageRect)
{
    m_strButtonImage1 = strFirst;
    m_strButtonImage2 = strSecond;
    m_pDropButton->SetTexts(strFirst, strSecond);
    if (pImageRect) m_pDropButton->m_pImageRect = std::make_unique<CRect>(*pImageRect);
}

bool CKWComboCtrl::AddString(const CString& strText)
{
    if (m_nListOpen) return false;
    // Once the list exists it has rows of its own, so a new item goes into both the list and
    // m_arrItem. A row number must stay equal to the item index.
    if (m_pList) {
        m_pList->AddItem(-1, strText);
        m_nItemCount = static_cast<int>(m_pList->m_arrItem.size());
        m_arrItem.push_back(strText);
    } else {
        m_arrItem.push_back(strText);
        m_nItemCount = static_cast<int>(m_arrItem.size());
    }
    return true;
}

bool CKWComboCtrl::ResetContent()
{
    if (m_nListOpen) return false;
    if (m_pList) m_pList->DeleteAllItems();
    m_arrItem.clear();
    m_nItemCount = 0;
    m_pEdit->SetWindowText(CString());
    m_pStatic->SetText(u" ");
    return true;
}

void CKWComboCtrl::SetCurSel(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrItem.size())) {
        m_pStatic->SetText(u" ");
        return;
    }
    const CString& strItem = m_arrItem[static_cast<size_t>(nIndex)];
    m_pEdit->SetWindowText(strItem);
    if (IsPictureMode()) m_pStatic->SetImage(m_pImageList, nIndex, m_nImageWidth, m_nImageHeight, strItem);
    else m_pStatic->SetText(strItem);
}

CString CKWComboCtrl::GetText() const { return m_pEdit->GetWindowText(); }

// Looks the item up by the edit's text and keeps no index: of two equal items the first is
// reported, and typed text that matches an item counts as a selection.
int CKWComboCtrl::GetCurSel() const
{
    const CString strText = GetText();
    for (size_t i = 0; i < m_arrItem.size(); ++i)
        if (m_arrItem[i].CompareNoCase(strText.GetString()) == 0) return static_cast<int>(i);
    return -1;
}

void CKWComboCtrl::NotifyOwner(LPARAM nCode)
{
    // SendMessage returns only after the owner has handled the notice, so the owner may call back
    // into the combo meanwhile. State it may ask for has to be set before this call. A parent that
    // is not a CWnd gets no notice.
    if (auto* pOwner = dynamic_cast<CWnd*>(parentWidget()))
        SendMessage(pOwner->GetSafeHwnd(), m_nNotifyMessage, 0, nCode);
}

void CKWComboCtrl::RepaintFrame()
{
    // The open list reaches over whatever lies under the combo in its
    // window, so the whole window repaints, not only the combo.
    if (QWidget* pFrame = window()) pFrame->update();
}

void CKWComboCtrl::PlaceList(int nHeight)
{
    const int a = RowHeight();
    // Height 0 is how the list is closed: it keeps its rows for the next opening. The width stops
    // short of the drop button's column.
    m_pList->setGeometry(0, a, std::max(0, width() - a), std::max(0, nHeight));
}

void CKWComboCtrl::CreateList()
{
    const int a = RowHeight(), w = width();
    m_pList = new CKWListCtrl(this);
    m_pList->CreateDlg(this);
    m_pList->m_bShowHeader = false;
    m_pList->m_nHeaderHeight = 1;
    m_pList->m_nRowHeight = a;
    m_pList->SetItemFont(m_nFontSize, kFace);
    m_pList->m_bNotifyRowClick = true;
    m_pList->m_nMsgRowClick = WM_LIST_SELECT;
    const bool bPictures = IsPictureMode();
    // Both layouts add up to the same width: 35 + (w - a - 57) equals w - a - 22.
    if (bPictures) {
        m_pList->InsertColumn(0, u"Data", 0, 35);
        m_pList->InsertColumn(1, u"Data1", 0, w - a - 57);
    } else {
        m_pList->InsertColumn(0, u"Data", 0, w - a - 22);
    }
    for (size_t i = 0; i < m_arrItem.size(); ++i) {
        if (bPictures) {
            const int64_t nRow = m_pList->AddItem(-1, CString());
            // Items beyond the end of m_arrImageIndex get picture -1, so a short vector is not
            // read past its end.
            const int nPicture = i < m_arrImageIndex.size() ? static_cast<int>(m_arrImageIndex[i]) : -1;
            m_pList->SetItemIcon(nRow, m_pImageList, nPicture);
            m_pList->SetItemText(nRow, 1, m_arrItem[i]);
        } else {
            m_pList->AddItem(-1, m_arrItem[i]);
        }
    }
    m_nItemCount = static_cast<int>(m_pList->m_arrItem.size());
}

void CKWComboCtrl::ToggleList()
{
    // Back to the base rectangle first, so that height() below measures the closed combo and not
    // one still grown from an earlier opening.
    if (m_nExpand) setGeometry(m_rcBase.left, m_rcBase.top, m_rcBase.Width(), m_rcBase.Height());
    const int a = RowHeight();
    if (m_nListOpen) {
        if (m_pList == nullptr) return;
        m_nListOpen = 0;
        PlaceList(0);
        RepaintFrame();
        NotifyOwner(kClosed);
        return;
    }
    m_nListOpen = 1;
    m_pEdit->SetSel(0, -1);
    m_pEdit->ScrollCaret();
    if (m_pList == nullptr) CreateList();
    int h = height();
    if (m_nExpand) h += m_nListHeight;
    // Compared as unsigned numbers: a combo lower than its row gives a
    // negative room that counts as large, so the list gets that room.
    const auto nNeeded = static_cast<uint32_t>(m_nItemCount * a + 3);
    // With m_nExpand set, a base height of 24, a = 24 and m_nListHeight = 200, the room is 200.
    // Ten items need 243, so the list gets 200; five need 123, so it gets 203.
    const int nListHeight = nNeeded > static_cast<uint32_t>(h - a) ? h - a : m_nListHeight + 3;
    // Qt clips a child to its parent, so the combo has to grow before the list can show below the
    // row.
    if (m_nExpand)
        setGeometry(m_rcBase.left, m_rcBase.top, m_rcBase.Width(), m_rcBase.Height() + m_nListHeight);
    PlaceList(nListHeight);
    m_pList->show();
    m_pList->raise();
    // Sent with m_nListOpen already 1, so AddString and ResetContent refuse calls made from the
    // owner's handler for this notice.
    NotifyOwner(kOpened);
}

bool CKWComboCtrl::CloseList()
{
    if (!m_nListOpen) return false;
    if (m_pList == nullptr) return true;
    // Cleared before the notice, so an owner that calls CloseList again from its handler gets
    // false and no second round starts.
    m_nListOpen = 0;
    NotifyOwner(kClosed);
    PlaceList(0);
    RepaintFrame();
    return true;
}

void CKWComboCtrl::OnListSelect(LPARAM nRow)
{
    if (nRow == -1) {
        NotifyOwner(kClosed);
        return;
    }
    if (!m_nListOpen || m_pList == nullptr) {
        NotifyOwner(kOpened);
        return;
    }
    const CString strText = m_pList->GetItemText(nRow, m_arrImageIndex.empty() ? 0 : 1);
    m_pEdit->SetWindowText(strText);
    if (IsPictureMode())
        m_pStatic->SetImage(m_pImageList, static_cast<int>(nRow), m_nImageWidth, m_nImageHeight, strText);
    else m_pStatic->SetText(strText);
    m_nListOpen = 0;
    PlaceList(0);
    RepaintFrame();
    m_pEdit->setFocus();
    m_pEdit->SetSel(0, -1);
    if (m_nExpand) setGeometry(m_rcBase.left, m_rcBase.top, m_rcBase.Width(), m_rcBase.Height());
    // Sent last: the owner's handler already finds the new text in GetText and the list closed.
    NotifyOwner(kChosen);
}

LRESULT CKWComboCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LIST_SELECT && m_bInitialized) {
        OnListSelect(lParam);
        return 0;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CKWComboCtrl::OnPaint()
{
    CPaintDC dc(this);
    const int a = RowHeight();
    QvsLine(dc, 0, a - 1, width() - a - 1, a - 1, 0x757575);
}

void CKWComboCtrl::OnLButtonDown(UINT, CPoint)
{
    // Reached by clicks on the dialog's own surface. This notice goes out whether or not a list is
    // open, so the owner must accept a closing code without an opening before it.
    NotifyOwner(kClosed);
    CloseList();
}
