/*
 * Builds the item-link page and the data-management page from control templates and ties them to
 * their models. Both pages are window and model in one object, and the constructors hand that
 * object to the base class through m_pModel. OnInitPage dresses the controls first and then runs
 * InitControls, SetScrData and ApplyModel in that order; afterwards OnCommand sends a click to the
 * handler for its ID. The getters call ReadBackModel before they ask the model, so that the owner
 * gets what stands in the controls.
 */
#include "programme/editors/ProgramTabPages56.h"

#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/ProgramTabPage4.h"

namespace {

using I = QVS_PAGE_ITEM;
using P5 = CProgramTabPage5Model;
using P6 = CProgramTabPage6Model;

// Template 522 in dialog units: ID and branch, count, two rows of lines.
std::vector<QVS_PAGE_ITEM> LinkTemplate()
{
    std::vector<QVS_PAGE_ITEM> items = {
        {P5::IDC_GROUP, I::kGroup, 0, u"項目連携", 6, 6, 300, 106, P5::IDC_CAPTION},
        {P5::IDC_ID_LABEL, I::kLabel, 0, u"", 12, 22, 56, 12},
        {P5::IDC_ID, I::kEdit, 0, u"", 70, 22, 50, 12},
        {P5::IDC_BRANCH_LABEL, I::kLabel, 0, u"", 122, 22, 12, 12},
        {P5::IDC_BRANCH, I::kEdit, 0, u"", 136, 22, 40, 12},
        {P5::IDC_CLEAR_ID, I::kButton, 0, u"", 182, 21, 50, 14},
        {P5::IDC_COUNT_LABEL, I::kLabel, 0, u"", 12, 42, 56, 12},
        {P5::IDC_COUNT, I::kEdit, 0, u"", 70, 42, 50, 12},
        {P5::IDC_ALL_ITEMS, I::kButton, 0, u"", 126, 41, 50, 14},
    };
    // Both rows share the same columns: with a step of 60 and a width of 56 the buttons start at x
    // = 12, 72, 132 and 192, which leaves a gap of 4 units.
    for (int i = 0; i < 4; ++i) {
        items.push_back({P5::IDC_LINE_A + i, I::kButton, 1, u"", 12 + 60 * i, 66, 56, 14});
        items.push_back({P5::IDC_LINE_B + i, I::kButton, 1, u"", 12 + 60 * i, 86, 56, 14});
    }
    return items;
}

// Template 523: the page count, the maximum, the previews and two NEXT rows.
std::vector<QVS_PAGE_ITEM> DataTemplate()
{
    return {
        {P6::IDC_GROUP, I::kGroup, 0, u"データ管理", 6, 6, 392, 130, P6::IDC_CAPTION},
        {P6::IDC_PAGE_LABEL, I::kLabel, 0, u"", 12, 22, 70, 12},
        {P6::IDC_PAGE_50, I::kButton, 5, u"", 86, 22, 36, 12},
        {P6::IDC_PAGE_100, I::kButton, 5, u"", 124, 22, 40, 12},
        {P6::IDC_PAGE_200, I::kButton, 5, u"", 166, 22, 40, 12},
        {P6::IDC_ITEM_MAX_LABEL, I::kLabel, 0, u"", 12, 40, 70, 12},
        {P6::IDC_ITEM_MAX, I::kEdit, 0, u"", 86, 40, 50, 12},
        {P6::IDC_BACK_LABEL, I::kLabel, 0, u"", 12, 58, 70, 12},
        {P6::IDC_BACK_IMAGE, I::kEdit, 0, u"", 86, 58, 280, 12},
        {P6::IDC_BACK_OPEN, I::kButton, 0, u"", 370, 58, 16, 12},
        {P6::IDC_FORWARD_LABEL, I::kLabel, 0, u"", 12, 76, 70, 12},
        {P6::IDC_FORWARD_IMAGE, I::kEdit, 0, u"", 86, 76, 280, 12},
        {P6::IDC_FORWARD_OPEN, I::kButton, 0, u"", 370, 76, 16, 12},
        {P6::IDC_NEXT_LABEL, I::kLabel, 0, u"", 12, 94, 110, 12},
        {P6::IDC_NEXT_OFF, I::kButton, 5, u"", 126, 94, 60, 12},
        {P6::IDC_NEXT_ON, I::kButton, 5, u"", 190, 94, 60, 12},
        {P6::IDC_NEXT_LABEL_T2, I::kLabel, 0, u"", 12, 112, 110, 12},
        {P6::IDC_NEXT_OFF_T2, I::kButton, 5, u"", 126, 112, 60, 12},
        {P6::IDC_NEXT_ON_T2, I::kButton, 5, u"", 190, 112, 60, 12},
    };
}

// nRight and nBottom are distances from the far edges, not coordinates: insets 10, 20, 10, 10 in a
// client area of 400 by 200 give the corners (10, 20) and (390, 190).
CRect Inset(const CWnd* pPage, int nLeft, int nTop, int nRight, int nBottom)
{
    RECT rc;
    pPage->GetClientRect(&rc);
    return CRect(rc.left + nLeft, rc.top + nTop, rc.right - nRight, rc.bottom - nBottom);
}

// Skin 1 goes in first and skin 0 second, the reverse of the open buttons on page 6. Without the
// button or the engine nothing is changed.
void SetCheckSkins(const CQvsTabPage& page, CQvsScSelectInit* pEngine, int nID)
{
    if (CKWButton* p = page.GetButton(nID))
        if (pEngine != nullptr) p->SetTexts(pEngine->GetSkinPath(1), pEngine->GetSkinPath(0));
}

} // namespace

// ---- page 5

CProgramTabPage5::CProgramTabPage5() : CQvsTabPage(IDD, CSize(312, 118), LinkTemplate()) { m_pModel = this; }

CProgramTabPage5::~CProgramTabPage5() = default;

BOOL CProgramTabPage5::OnInitPage()
{
    CQvsWaitCursor wait;
    Log(0, 0, u"CProgramTabPage5::OnInitDialog - START");
    // Walks the whole ID range between the two labels; the null test passes over an ID in it that
    // has no label.
    for (int nID = IDC_ID_LABEL; nID <= IDC_BRANCH_LABEL; ++nID)
        if (KWStatic* p = GetLabel(nID)) p->ModifyStyleEx(WS_EX_STATICEDGE, 0);
    for (int nID : {int(IDC_ALL_ITEMS), int(IDC_CLEAR_ID)}) {
        CKWButton* p = GetButton(nID);
        p->SetColorType(0);
        p->m_nFontSize = 100;
    }
    // One loop serves both rows, so the IDC_LINE_B IDs must follow directly on the four IDC_LINE_A
    // IDs.
    for (int i = 0; i < 8; ++i) SetCheckSkins(*this, Engine(), IDC_LINE_A + i);
    InitControls();
    // The shift is taken from the button's present position, so it must run just once for a
    // created page; a second pass would move the button left again.
    if (m_bClearShifted)
        if (CWnd* p = GetDlgItem(IDC_CLEAR_ID)) p->move(p->x() - kClearShift, p->y());
    SetScrData();
    ApplyModel();
    return TRUE;
}

void CProgramTabPage5::OnCommand(int nID)
{
    if (nID == IDC_ALL_ITEMS) OnBnClickedAllItems();
    else if (nID == IDC_CLEAR_ID) OnBnClickedClearId();
}

std::vector<CRect> CProgramTabPage5::FrameRects() const { return {Inset(this, 10, 20, 10, 10)}; }

// The qualified call is needed here and in the getters below: without the class name the method
// would call itself without end.
CString CProgramTabPage5::GetProgramId()
{
    ReadBackModel();
    return CProgramTabPage5Model::GetProgramId();
}

CString CProgramTabPage5::GetProgramIdBranch()
{
    ReadBackModel();
    return CProgramTabPage5Model::GetProgramIdBranch();
}

CString CProgramTabPage5::GetLineFlagA(int n)
{
    ReadBackModel();
    return CProgramTabPage5Model::GetLineFlagA(n);
}

CString CProgramTabPage5::GetLineFlagB(int n)
{
    ReadBackModel();
    return CProgramTabPage5Model::GetLineFlagB(n);
}

// The keyboard focus goes to the field inside the edit control, while the selection is set on the
// control itself; 0 to -1 stands for the whole text. Without the edit nothing happens.
void CProgramTabPage5::FocusProgramId()
{
    CKWEdit* pEdit = GetEdit(IDC_ID);
    if (pEdit == nullptr) return;
    if (QWidget* pField = pEdit->GetField()) pField->setFocus(Qt::OtherFocusReason);
    pEdit->SetSel(0, -1, FALSE);
}

// ---- page 6

CProgramTabPage6::CProgramTabPage6() : CQvsTabPage(IDD, CSize(404, 142), DataTemplate()) { m_pModel = this; }

CProgramTabPage6::~CProgramTabPage6() = default;

BOOL CProgramTabPage6::OnInitPage()
{
    CQvsWaitCursor wait;
    CQvsScSelectInit* pEngine = Engine();
    for (int nID : {int(IDC_PAGE_LABEL), int(IDC_ITEM_MAX_LABEL), int(IDC_BACK_LABEL), int(IDC_FORWARD_LABEL),
                    int(IDC_NEXT_LABEL), int(IDC_NEXT_LABEL_T2)})
        if (KWStatic* p = GetLabel(nID)) p->ModifyStyleEx(WS_EX_STATICEDGE, 0);
    for (int nID : {int(IDC_PAGE_50), int(IDC_PAGE_100), int(IDC_PAGE_200), int(IDC_NEXT_OFF), int(IDC_NEXT_ON),
                    int(IDC_NEXT_OFF_T2), int(IDC_NEXT_ON_T2)})
        SetCheckSkins(*this, pEngine, nID);
    for (int nID : {int(IDC_BACK_OPEN), int(IDC_FORWARD_OPEN)}) {
        CKWButton* p = GetButton(nID);
        p->SetColorType(0);
        if (pEngine != nullptr) p->SetTexts(pEngine->GetOpenButtonSkinPath(0), pEngine->GetOpenButtonSkinPath(1));
    }
    InitControls();
    SetScrData();
    ApplyModel();
    return TRUE;
}

// The first test takes a range, so the three page-count IDs must be consecutive and no other
// control may get an ID between them. The handlers receive the ID because the buttons of a group
// share one handler.
void CProgramTabPage6::OnCommand(int nID)
{
    if (nID >= IDC_PAGE_50 && nID <= IDC_PAGE_200) OnBnClickedPageCount(nID);
    else if (nID == IDC_NEXT_OFF || nID == IDC_NEXT_ON) OnBnClickedNextTitle(nID);
    else if (nID == IDC_NEXT_OFF_T2 || nID == IDC_NEXT_ON_T2) OnBnClickedNextTitleT2(nID);
    else if (nID == IDC_BACK_OPEN) OnBnClickedBackImage();
    else if (nID == IDC_FORWARD_OPEN) OnBnClickedForwardImage();
}

// In layout 1 the frame ends 40 pixels above the bottom edge instead of 10, so it is 30 pixels
// shorter than in the other layouts.
std::vector<CRect> CProgramTabPage6::FrameRects() const
{
    return {Inset(this, 10, 20, 10, m_nLayout == 1 ? 40 : 10)};
}

// The controls must be read back first; the model's own GetScrData then works on the values just
// read.
void CProgramTabPage6::GetScrData()
{
    ReadBackModel();
    CProgramTabPage6Model::GetScrData();
}

int CProgramTabPage6::GetItemMax()
{
    ReadBackModel();
    return CProgramTabPage6Model::GetItemMax();
}

CString CProgramTabPage6::GetNextTitleFlag()
{
    ReadBackModel();
    return CProgramTabPage6Model::GetNextTitleFlag();
}

CString CProgramTabPage6::GetNextTitleFlagT2()
{
    ReadBackModel();
    return CProgramTabPage6Model::GetNextTitleFlagT2();
}

void CProgramTabPage6::OnBnClickedBackImage() { ChooseImage(IDC_BACK_IMAGE); }

void CProgramTabPage6::OnBnClickedForwardImage() { ChooseImage(IDC_FORWARD_IMAGE); }

// The edit's present text goes to the dialog as the starting path. Only a confirmed choice is
// written back, and only to the edit: the model learns of it at the next ReadBackModel.
void CProgramTabPage6::ChooseImage(int nEditID)
{
    CString strChosen;
    if (CProgramTabPage4::AskImagePath(GetText(nEditID), strChosen, this)) SetText(nEditID, strChosen);
}
