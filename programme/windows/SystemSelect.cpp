/*
 * Runs the modal choice of one line out of eight boxes and leaves the picked box's text and line
 * suffix in the dialog for the caller to read. The constructor wires the click handlers,
 * OnInitDialog lays out and captions the controls and drops the earlier choice, and a click on a
 * box stores the new one. OK ends with IDOK once a box is checked, while Cancel and the close box
 * clear the choice and end with 0.
 */
#include "programme/windows/SystemSelect.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"

#include <QKeyEvent>

namespace {

constexpr COLORREF kWindowColour = 0x555555;
constexpr COLORREF kWhite = 0xFFFFFF;
// Indexed by box number, like s_names and m_lineBoxes: index 5 gives the suffix .T2B and the
// default caption T2B.
const char16_t* const s_suffixes[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};
const char16_t* const s_names[8] = {u" T1A", u" T2A", u" T3A", u" T4A", u" T1B", u" T2B", u" T3B", u" T4B"};

// The template in dialog units: the boxes in two rows inside the frame,
// OK and Cancel under it.
constexpr int kWidthDlu = 250, kHeightDlu = 150;
struct PLACE { int nID; int x, y, cx, cy; };
// Keyed by control id; a line box has IDC_LINE_FIRST plus its index, so a changed id must be
// changed here too.
constexpr PLACE s_places[] = {
    {1, 110, 128, 60, 16},         {2, 180, 128, 60, 16},         {CSystemSelect::IDC_GROUP, 10, 30, 230, 90},
    {1116, 20, 50, 50, 14},        {1117, 75, 50, 50, 14},        {1118, 130, 50, 50, 14},
    {1119, 185, 50, 50, 14},       {1120, 20, 80, 50, 14},        {1121, 75, 80, 50, 14},
    {1122, 130, 80, 50, 14},       {1123, 185, 80, 50, 14},
};

} // namespace

CSystemSelect::CSystemSelect(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(kWidthDlu, kHeightDlu), u"MS Shell Dlg", 9, pParent), m_btnOk(this),
      m_btnCancel(this), m_group(this)
{
    m_btnOk.SetDlgCtrlID(IDOK);
    m_btnCancel.SetDlgCtrlID(IDCANCEL);
    m_group.SetDlgCtrlID(IDC_GROUP);
    m_group.ModifyStyleEx(0, WS_EX_STATICEDGE);
    for (int i = 0; i < 8; ++i) {
        // The boxes are built as an array without a parent, so they get it here. The handler
        // captures i by value because the loop variable is gone when a click arrives.
        m_lineBoxes[i].setParent(this);
        m_lineBoxes[i].SetDlgCtrlID(IDC_LINE_FIRST + i);
        m_lineBoxes[i].SetNotifyHandler([this, i](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnLineBoxClicked(i);
        });
    }
    m_btnOk.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnBnClickedBtnOk();
    });
    m_btnCancel.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnBnClickedBtnCan();
    });
}

CSystemSelect::~CSystemSelect()
{
    delete m_pCaption;
}

// OnInitDialog makes a new caption for each run, so it is freed here, and nulling the pointer
// keeps the destructor from freeing it twice.
int CSystemSelect::DoModal()
{
    const int nResult = CKwTemplateDialog::DoModal();
    // WM_DESTROY: the caption made at initialisation goes with the window.
    delete m_pCaption;
    m_pCaption = nullptr;
    return nResult;
}

void CSystemSelect::Log(const CString& strText, int nType) const
{
    if (m_pEngine != nullptr && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(0, nType, u"", strText, 1);
}

void CSystemSelect::ClearChoice()
{
    m_strSelectText.Empty();
    m_strSelectSuffix.Empty();
}

BOOL CSystemSelect::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    CQvsWaitCursor wait;
    for (const PLACE& place : s_places)
        if (CWnd* pItem = GetDlgItem(place.nID))
            PlaceItem(pItem, RECT{place.x, place.y, place.x + place.cx, place.y + place.cy});
    m_group.ModifyStyleEx(WS_EX_STATICEDGE, 0);
    const struct { CKWButton* pButton; const char16_t* pszText; } pushes[] = {{&m_btnOk, u"ＯＫ"},
                                                                             {&m_btnCancel, u"キャンセル"}};
    for (const auto& p : pushes) {
        p.pButton->m_nStyle = 0;
        p.pButton->SetColorType(0);
        p.pButton->m_strText = p.pszText;
        p.pButton->SetWindowText(p.pszText);
        p.pButton->m_nFontSize = 150;
        p.pButton->show();
    }
    // With flag 5 the last four boxes are hidden and the first four take their captions from the
    // engine; otherwise, also without an engine, the fixed names are shown. bAbc implies an
    // engine, so GetListEntryCaption needs no null test below.
    const bool bAbc = m_pEngine != nullptr && m_pEngine->GetProgManagementFlag() == 5;
    const CString strChecked = m_pEngine != nullptr ? m_pEngine->GetCheckSkinPath(1) : CString();
    const CString strUnchecked = m_pEngine != nullptr ? m_pEngine->GetCheckSkinPath(0) : CString();
    for (int i = 0; i < 8; ++i) {
        CKWButton& box = m_lineBoxes[i];
        if (i >= 4 && bAbc) {
            box.hide();
            continue;
        }
        const CString strText = i < 4 && bAbc ? m_pEngine->GetListEntryCaption(i) : CString(s_names[i]);
        box.m_nStyle = 5;
        box.m_strText = strText;
        box.SetWindowText(strText);
        box.m_nFontSize = 150;
        box.SetTexts(strChecked, strUnchecked);
        box.EnableButton(true);
        box.m_bChecked = false;
        box.show();
    }
    // The group box stays hidden because OnPaint draws the frame itself. The caption spans y 40 to
    // 70, across the frame's top bar at y 55, and takes the window colour so that it blends with
    // the background there.
    m_group.hide();
    delete m_pCaption;
    m_pCaption = new KWStatic(this);
    m_pCaption->Create(u"系統表示", SS_CENTER | SS_CENTERIMAGE, RECT{50, 40, 170, 70}, this, 0);
    m_pCaption->m_nFontSize = 150;
    m_pCaption->m_crTop = m_pCaption->m_crBottom = kWindowColour;
    m_pCaption->show();
    ClearChoice();
    SetWindowText(u"系統選択");
    setWindowTitle(QStringLiteral("系統選択"));
    return TRUE;
}

void CSystemSelect::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, kWindowColour);
    // In a client area 400 wide and 300 high the frame spans x 20 to 380 and y 55 to 280; its
    // bottom bar fills rows 278 and 279.
    const CRect frame(rc.left + 20, rc.top + 55, rc.right - 20, rc.bottom - 20);
    dc.FillSolidRect(CRect(frame.left, frame.top, frame.right, frame.top + 2), kWhite);
    dc.FillSolidRect(CRect(frame.left, frame.bottom - 2, frame.right, frame.bottom), kWhite);
    dc.FillSolidRect(CRect(frame.left, frame.top, frame.left + 2, frame.bottom), kWhite);
    dc.FillSolidRect(CRect(frame.right - 2, frame.top, frame.right, frame.bottom), kWhite);
}

// Works like a radio group: a second click on the checked box leaves it checked. The suffix
// follows from the index, not from the text, which may be a caption of the engine.
void CSystemSelect::OnLineBoxClicked(int i)
{
    for (int k = 0; k < 8; ++k) {
        m_lineBoxes[k].m_bChecked = k == i;
        m_lineBoxes[k].Invalidate();
    }
    m_strSelectText = m_lineBoxes[i].GetText();
    m_strSelectSuffix = s_suffixes[i];
    CString str;
    str.Format(u"CFileSelectAbc::OnBnClickedServerSelect 系統 [%s] を選択しました", m_strSelectText.GetString());
    Log(str, 1);
}

void CSystemSelect::OnBnClickedBtnOk()
{
    Log(u"CSystemSelect::OnBnClickedBtnOk() 「ＯＫ」ボタン押下", 5);
    for (const CKWButton& box : m_lineBoxes)
        if (box.m_bChecked) {
            Log(u"CSystemSelect::OnBnClickedBtnOk() 「ＯＫ」ボタン押下 --- 「ＹＥＳ」を選択しました", 5);
            EndDialog(IDOK);
            return;
        }
    ShowMessageBox(u"系統が選択されていません", u"系統選択", MB_ICONQUESTION | MB_OK);
}

void CSystemSelect::OnBnClickedBtnCan()
{
    Log(u"CSystemSelect::OnBnClickedBtnCan() 「キャンセル」ボタン押下", 5);
    ClearChoice();
    EndDialog(0);
}

void CSystemSelect::OnClose()
{
    ClearChoice();
    EndDialog(0);
}

BOOL CSystemSelect::OnCommand(UINT nID)
{
    // The dialog manager's IDCANCEL comes only from the close box here:
    // Escape is swallowed and the Cancel button has its own handler.
    if (nID == IDCANCEL) {
        OnClose();
        return TRUE;
    }
    // Swallowed because the check for a pick sits in the OK button's own handler.
    if (nID == IDOK) return TRUE;
    return CKwTemplateDialog::OnCommand(nID);
}

void CSystemSelect::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: pEvent->accept(); return;
    default: CKwTemplateDialog::keyPressEvent(pEvent);
    }
}
