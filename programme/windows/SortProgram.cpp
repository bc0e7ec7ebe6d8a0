/*
 * Shows the programme master of one folder in a grid and lets the user change its order with the
 * arrow buttons or by dragging. LoadRecords reads the file twice, as wide records for display and
 * as raw records for writing back. Every grid row carries the index of its record in nData; moving
 * rows changes neither array. OnOK reads the new order from those indexes and has the engine
 * rewrite the list. The engine, folder and file must be in place before OnInitDialog runs.
 */
#include "programme/windows/SortProgram.h"

#include <algorithm>
#include <cstring>

#include "platform/qt/Gdi.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr COLORREF kDefaultBack = 0x555555;
constexpr const char16_t* kCaption = u"番組並び順設定";
constexpr const char16_t* kOrderCaption = u"表示順設定";
// Codes run to 9999: a master many times that long is not one, and its
// records are never read into memory.
constexpr ULONGLONG kMaxMasterBytes = 65536ULL * sizeof(VYR_PROGRAM_INFO);

struct COLUMN { const char16_t* pszTitle; int nWidth; };
// FillGrid writes to these columns by fixed number, and Renumber rewrites column 0, so a change of
// order here has to be made there too.
constexpr COLUMN s_columns[CSortProgram::kColumns] = {
    {u"No", 40}, {u"ID", 75}, {u"番組名", 295}, {u"放送期間", 175}, {u"放送曜日", 105}};

// Only trailing U+3000 spaces go; those at the start or inside the title stay.
CString TitleWithoutIdeographicSpaces(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\x3000') str = str.Left(str.GetLength() - 1);
    return str;
}

// Cuts each date as four, two and two characters, so "12345678" shows as "1234/56/78". Nothing is
// checked: an empty date leaves only its slashes.
CString Period(const CString& strFrom, const CString& strTo)
{
    CString str;
    str.Format(u"%s/%s/%s ～ %s/%s/%s", strFrom.Mid(0, 4).GetString(), strFrom.Mid(4, 2).GetString(),
               strFrom.Mid(6, 2).GetString(), strTo.Mid(0, 4).GetString(), strTo.Mid(4, 2).GetString(),
               strTo.Mid(6, 2).GetString());
    return str;
}

// Removes every trailing backslash, so "D:\News\\" becomes "D:\News" and a bare "D:\" becomes
// "D:".
CString WithoutTrailingSlashes(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}

} // namespace

CSortProgram::CSortProgram()
    : CKwTemplateDialog(IDD, CSize(540, 252), u"MS Shell Dlg", 9, nullptr), m_label(this), m_location(this),
      m_place(this), m_btnOk(this), m_btnCancel(this), m_btnUp(this), m_btnDown(this)
{
    SetWindowText(CString(kCaption));
    setWindowTitle(QString::fromUtf16(kCaption));
}

CSortProgram::~CSortProgram() { DestroyGrid(); }

// An ID that matches no case gives the Cancel button, not an error.
CKWButton& CSortProgram::GetButton(int nID)
{
    switch (nID) {
    case IDOK: return m_btnOk;
    case IDC_UP: return m_btnUp;
    case IDC_DOWN: return m_btnDown;
    default: return m_btnCancel;
    }
}

// Clearing the pointer lets this run again from the destructor or a second OnInitDialog, and makes
// the move handlers do nothing while there is no grid.
void CSortProgram::DestroyGrid()
{
    delete m_pList;
    m_pList = nullptr;
}

// Flags run from Monday to Sunday: "1010000" gives "月水". The seven added zeros let a short or
// empty string be indexed up to 6, so "11" gives "月火".
CString CSortProgram::WeekdayNames(const CString& strFlags)
{
    static const char16_t* const s_names[7] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    const CString strPadded = strFlags + u"0000000";
    CString str;
    for (int i = 0; i < 7; ++i)
        if (strPadded[i] == u'1') str += s_names[i];
    return str;
}

BOOL CSortProgram::OnInitDialog()
{
    const struct { CWnd* pWnd; int nID; const char16_t* pszText; RECT rc; } places[] = {
        {&m_label, IDC_LABEL, u"接続先：", {7, 7, 42, 19}},
        {&m_location, IDC_LOCATION, u"", {44, 6, 220, 20}},
        {&m_place, IDC_GRID, u"", {7, 24, 488, 228}},
        {&m_btnUp, IDC_UP, u"↑", {494, 96, 533, 112}},
        {&m_btnDown, IDC_DOWN, u"↓", {494, 116, 533, 132}},
        {&m_btnOk, IDOK, u"ＯＫ", {382, 233, 432, 247}},
        {&m_btnCancel, IDCANCEL, u"キャンセル", {438, 233, 488, 247}},
    };
    for (const auto& p : places) {
        PlaceItem(p.pWnd, p.rc);
        p.pWnd->SetDlgCtrlID(p.nID);
        p.pWnd->SetWindowText(CString(p.pszText));
        p.pWnd->show();
    }
    for (CKWButton* pButton : {&m_btnOk, &m_btnCancel, &m_btnUp, &m_btnDown}) {
        pButton->m_strText = pButton->GetWindowText();
        const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        // nID is captured by value because the loop variable is gone by the time a click comes.
        // Clicks of all four buttons thus arrive in OnCommand.
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    m_label.m_strText = u"接続先：";
    DestroyGrid();
    // Without an engine the dialog opens with its buttons but no grid, and OK merely closes it.
    if (m_pEngine == nullptr) return TRUE;
    // 1.
    m_location.SetText(m_pEngine->GetLocationNameOfPath(m_strFolder));
    // 2. the painted grid in the placeholder's place
    m_place.hide();
    m_pList = new CKWListCtrl(this);
    m_pList->CreateDlg(this);
    // The placeholder got its geometry from PlaceItem above; hiding it does not change that, so
    // the grid can take it over.
    m_pList->setGeometry(m_place.geometry());
    m_pList->show();
    m_pList->m_nRowHeight = 20;
    m_pList->m_nHeaderHeight = m_pList->m_nStdHeaderHeight = 20;
    // Several rows may be selected; MoveSelectedTo moves them together.
    m_pList->m_bSingleSelect = false;
    // A header click would reorder the rows behind their numbers.
    m_pList->m_bHeaderSort = false;
    m_pList->m_bRowDrag = true;
    m_pList->m_nDragThreshold = 20;
    m_pList->m_pNotifyWnd = this;
    // The grid reports a finished drag to this window with WM_SORT_DROP, which WindowProc unpacks
    // for OnDrop.
    m_pList->m_nMsgDropParam = WM_SORT_DROP;
    for (int c = 0; c < kColumns; ++c) m_pList->InsertColumn(c, s_columns[c].pszTitle, 0, s_columns[c].nWidth);
    m_pList->DeleteAllItems();
    // 3.
    if (!LoadRecords()) {
        ShowMessageBox(CString(u"番組マスタの読み込みに失敗しました"), CString(u"番組ソート"), MB_OK | MB_ICONERROR);
        // The dialog stays open with an empty grid. The record count is then -1, so OK writes
        // nothing.
        return TRUE;
    }
    // 4.
    for (CKWButton* pButton : {&m_btnOk, &m_btnCancel, &m_btnUp, &m_btnDown}) {
        pButton->m_nStyle = 0;
        pButton->SetColorType(0);
        pButton->m_nFontSize = 100;
        pButton->Invalidate(FALSE);
    }
    m_location.m_nFontSize = 90;
    m_location.m_crTop = m_location.m_crBottom = m_location.m_crFrame = m_pEngine->GetColor(0);
    m_label.m_nFontSize = 90;
    // Colour 2 is also what OnPaint fills the dialog with, so the label blends into the
    // background.
    m_label.m_crTop = m_label.m_crBottom = m_label.m_crFrame = m_pEngine->GetColor(2);
    m_label.Invalidate();
    m_location.Invalidate();
    // 5.
    FillGrid();
    return TRUE;
}

bool CSortProgram::LoadRecords()
{
    m_pRecords.reset();
    m_read.clear();
    m_nRecordCount = -1;
    // Starts above the limit so that a GetLength that throws ends in the same refusal as a file
    // that is too long.
    ULONGLONG nLength = kMaxMasterBytes + 1;
    try {
        nLength = m_file.GetLength();
    } catch (CFileException* e) {
        e->Delete();
    }
    if (nLength > kMaxMasterBytes) return false;
    int nCount = -1;
    std::unique_ptr<VYR_PROGRAM_INFO_W[]> pWide(CVyrFiles::LoadProgramInfoW(&m_file, nCount));
    // A negative count means the read failed. Zero is accepted and gives an empty grid.
    if (nCount < 0) return false;
    // The same records as stored, so that OK writes them back unchanged.
    int nRaw = -1;
    std::unique_ptr<VYR_PROGRAM_INFO[]> pRaw(CVyrFiles::LoadProgramInfoA(&m_file, nRaw));
    // One index in nData serves both arrays, so they must hold the same number of records. The
    // members are filled only after this last check; a failed load leaves them empty.
    if (nRaw != nCount) return false;
    m_read.assign(pRaw.get(), pRaw.get() + nRaw);
    m_pRecords = std::move(pWide);
    m_nRecordCount = nCount;
    return true;
}

void CSortProgram::FillGrid()
{
    for (int i = 0; i < m_nRecordCount; ++i) {
        const VYR_PROGRAM_INFO_W& r = m_pRecords[static_cast<size_t>(i)];
        CString strNumber;
        strNumber.Format(u"%d", i + 1);
        const int64_t nRow = m_pList->AddItem(i, strNumber);
        m_pList->SetItemText(nRow, 1, r.getCode());
        m_pList->SetItemText(nRow, 2, TitleWithoutIdeographicSpaces(r.getTitle()));
        m_pList->SetItemText(nRow, 3, Period(r.getOaDateFROM(), r.getOaDateTO()));
        m_pList->SetItemText(nRow, 4, WeekdayNames(r.getOaWeekFlag()));
        // Ties the row to its record. It has to travel with the row on every move, as OnOK knows
        // the new order from nothing else.
        m_pList->m_arrItem[static_cast<size_t>(nRow)]->nData = i;
    }
    m_pList->Invalidate();
}

// Takes the selected rows out and puts them back as one block at nTarget, which counts in the list
// without them. With A B C D and B, C selected, target 2 first leaves A D and then gives A D B C.
// Rows selected apart end up together: A and C moved to 1 give B A C D.
void CSortProgram::MoveSelectedTo(int64_t nTarget)
{
    std::vector<UINT> rows;
    m_pList->GetSelectedItems(&rows);
    struct ROW { CString texts[kColumns]; int64_t nData; };
    std::vector<ROW> copies;
    for (UINT r : rows) {
        ROW row;
        for (int c = 0; c < kColumns; ++c) row.texts[c] = m_pList->GetItemText(r, c);
        row.nData = m_pList->m_arrItem[r]->nData;
        copies.push_back(row);
    }
    m_pList->DeleteSelectedItems();
    // The old indexes point at rows that are deleted or shifted by now.
    m_pList->m_arrSelect.clear();
    std::vector<UINT> moved;
    for (size_t k = 0; k < copies.size(); ++k) {
        // Texts, nData and the new selection all use the row AddItem returns, not the one asked
        // for.
        const int64_t nRow = m_pList->AddItem(nTarget + static_cast<int64_t>(k), copies[k].texts[0]);
        for (int c = 1; c < kColumns; ++c) m_pList->SetItemText(nRow, c, copies[k].texts[c]);
        m_pList->m_arrItem[static_cast<size_t>(nRow)]->nData = copies[k].nData;
        moved.push_back(static_cast<UINT>(nRow));
    }
    // The moved rows stay selected, so pressing an arrow again moves the same rows further.
    m_pList->m_arrSelect = moved;
    Renumber();
    if (!moved.empty()) m_pList->RedrawItem(moved.front());
    m_pList->Invalidate();
}

// Column 0 shows the position, not the record, so it is rewritten after each move while nData
// stays.
void CSortProgram::Renumber()
{
    for (size_t i = 0; i < m_pList->m_arrItem.size(); ++i) {
        CString str;
        str.Format(u"%d", static_cast<int>(i) + 1);
        m_pList->SetItemText(static_cast<int64_t>(i), 0, str);
    }
}

void CSortProgram::OnUp()
{
    if (m_pList == nullptr) return;
    std::vector<UINT> rows;
    m_pList->GetSelectedItems(&rows);
    // The first selected row stands for the whole selection: if it is already at the top nothing
    // moves, even when others are selected further down.
    if (rows.empty() || rows.front() == 0) return;
    MoveSelectedTo(static_cast<int64_t>(rows.front()) - 1);
}

void CSortProgram::OnDown()
{
    if (m_pList == nullptr) return;
    std::vector<UINT> rows;
    m_pList->GetSelectedItems(&rows);
    if (rows.empty()) return;
    // Of four rows, a first selected row of 3 stops here, as 3 + 1 is not below 4.
    if (static_cast<size_t>(rows.front()) + 1 >= m_pList->m_arrItem.size()) return;
    MoveSelectedTo(static_cast<int64_t>(rows.front()) + 1);
}

void CSortProgram::OnDrop(CPoint ptScreen)
{
    if (m_pList == nullptr) return;
    const int64_t nRow = m_pList->HitTest(ptScreen, true);
    if (nRow < 0) return;
    std::vector<UINT> rows;
    m_pList->GetSelectedItems(&rows);
    if (rows.empty()) return;
    // nRow is the row under the pointer before the selection is taken out. Dragging B onto D in A
    // B C D inserts at 3 of A C D and gives A C D B.
    MoveSelectedTo(nRow);
}

void CSortProgram::OnOK()
{
    CQvsWaitCursor wait;
    if (m_pList != nullptr && m_pEngine != nullptr && m_nRecordCount > 0) {
        std::vector<VYR_PROGRAM_INFO> ordered;
        bool bMoved = false;
        for (size_t i = 0; i < m_pList->m_arrItem.size(); ++i) {
            const int64_t n = m_pList->m_arrItem[i]->nData;
            if (n < 0 || static_cast<size_t>(n) >= m_read.size()) return;
            ordered.push_back(m_read[static_cast<size_t>(n)]);
            // Set as soon as one row is away from its place in the file. Rows moved and then moved
            // back compare equal, and nothing is written.
            bMoved |= static_cast<size_t>(n) != i;
        }
        CString strError;
        if (bMoved && !m_pEngine->RewriteProgramList(WithoutTrailingSlashes(m_strFolder), m_read, ordered, strError)) {
            ShowMessageBox(strError, CString(kOrderCaption), MB_OK | MB_ICONERROR);
            // The dialog stays open with the user's order intact, so OK can be pressed again.
            return;
        }
        if (bMoved) m_read = ordered;
    }
    EndDialog(IDOK);
}

BOOL CSortProgram::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_UP: OnUp(); return TRUE;
    case IDC_DOWN: OnDown(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CSortProgram::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_pEngine != nullptr ? m_pEngine->GetColor(2) : kDefaultBack);
}

LRESULT CSortProgram::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SORT_DROP) {
        // The drop point is packed as x in the upper and y in the lower 32 bits. The signed casts
        // keep negative screen coordinates: an upper half of 0xFFFFFFFB is x = -5.
        const auto nPacked = static_cast<uint64_t>(lParam);
        OnDrop(CPoint(static_cast<int32_t>(nPacked >> 32), static_cast<int32_t>(nPacked & 0xFFFFFFFFu)));
        return 0;
    }
    return CKwTemplateDialog::WindowProc(message, wParam, lParam);
}
