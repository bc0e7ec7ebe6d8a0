// The package-view entry commands of the package pane: opening and stepping
// through entries into the active caption, saving the caption over an entry
// or as a new one, placeholders and separators, reordering, copying,
// pasting, deleting and importing entries, and the document's way back to
// the pane after it opened or saved an entry.

#include "editor/package/PackagePane.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "editor/app/PaintingWait.h"
#include "editor/controls/CountStatusDialog.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/frame/MainFrame.h"
#include "editor/properties/PropertyBasePage.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/CrtNumbers.h"
#include "platform/WinPath.h"

#include <QProgressBar>

namespace {

constexpr const char16_t* s_szPackageFull = u"最大枚数登録されていて追加できません。";

// Uses the error_code form of exists, so a path that can't be examined counts as absent instead of
// throwing.
bool EntryFileExists(const CString& strPath)
{
    std::error_code ec;
    return std::filesystem::exists(kw::LocalPath(strPath), ec);
}

// The number is padded to at least three digits: 7 in folder "C:\p" gives "C:\p\007.qvo", and 1000
// would give "1000.qvo". OpenEntryPath reads the number back out of such a name, so the two must
// stay in step.
CString EntryPathOf(const CString& strFolder, int n)
{
    CString str;
    str.Format(u"%s\\%03d.qvo", strFolder.GetString(), n);
    return str;
}

// Brings a folder to one form for comparison: "C:\p", "C:\p\" and "C:\p\\" all become "C:\p\".
CString WithOneTrailingBackslash(const CString& strFolder)
{
    CString str = strFolder;
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str + u"\\";
}

// Gives 0 when there is no application object; OpenEntryRow treats 0 as one of the modes that may
// post the realtime apply.
int SystemModeOfApp()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    return pApp != nullptr ? pApp->m_CptDrawIni.GetSystemMode() : 0;
}

// Null without an application, without a main window, or when the main window is of another type,
// so callers test the result.
CMainFrame* EntryMainFrame()
{
    CWinAppEx* pApp = AfxGetApp();
    return pApp != nullptr ? dynamic_cast<CMainFrame*>(pApp->m_pMainWnd) : nullptr;
}

} // namespace

// ---- the document's side ----

void CCptDrawDoc::OpenPackageEntry(const CString& strPath)
{
    if (CMainFrame* pFrame = EntryMainFrame()) pFrame->GetPackagePane()->OpenEntryPath(strPath);
}

// ---- the operator's part ----

CCptDrawDoc* CPackagePane::GetEntryDocument() const { return GetActivePropertyDoc(); }

void CPackagePane::FocusActiveView()
{
    CMainFrame* pFrame = EntryMainFrame();
    if (CCptDrawView* pView = pFrame != nullptr ? pFrame->GetActiveCptDrawView() : nullptr)
        pView->setFocus(Qt::OtherFocusReason);
}

// On cancel it returns FALSE and leaves paths as the caller passed it.
BOOL CPackagePane::ChooseImportFiles(CStringArray& paths)
{
    CCptDrawFileDialog dlg(TRUE, u".qvo", u"*.qvo",
                           OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                           u"QVO Files (*.qvo)|*.qvo|All Files (*.*)|*.*||", GetContent());
    if (const CCptDrawApp* pApp = GetCptDrawApp()) dlg.SetInitialDir(pApp->m_CptDrawIni.GetPackageInputFolder());
    if (dlg.DoModal() != IDOK) return FALSE;
    paths = dlg.GetPathNames();
    return TRUE;
}

// ---- rows ----

void CPackagePane::InsertRow(int r, UINT nKind, const CString& strPath, const CString& strTitle, UINT nNumber)
{
    // A row is one index across five parallel arrays, so each of them gets an element at the same
    // place. r may equal the row count, which appends. The thumbnail starts as an empty buffer.
    // The list file is not written here; callers do that with WritePackageList.
    const auto at = static_cast<size_t>(r);
    m_arrKind.insert(m_arrKind.begin() + static_cast<std::ptrdiff_t>(at), nKind);
    m_arrPath.insert(m_arrPath.begin() + static_cast<std::ptrdiff_t>(at), strPath);
    m_arrTitle.insert(m_arrTitle.begin() + static_cast<std::ptrdiff_t>(at), strTitle);
    m_arrNumber.insert(m_arrNumber.begin() + static_cast<std::ptrdiff_t>(at), nNumber);
    m_arrThumbnail.insert(m_arrThumbnail.begin() + static_cast<std::ptrdiff_t>(at), CKWFrameBuffer());
}

// Removes the row from the lists only. Files on disk are handled apart, by TrashEntryFiles, and
// the indices in m_arrSelect are left for the caller to put right.
void CPackagePane::RemoveRow(int r)
{
    const auto at = static_cast<std::ptrdiff_t>(r);
    m_arrKind.erase(m_arrKind.begin() + at);
    m_arrPath.erase(m_arrPath.begin() + at);
    m_arrTitle.erase(m_arrTitle.begin() + at);
    m_arrNumber.erase(m_arrNumber.begin() + at);
    // The thumbnail array may be shorter than the other four, so it is touched only where it
    // reaches this row.
    if (static_cast<size_t>(r) < m_arrThumbnail.size()) m_arrThumbnail.erase(m_arrThumbnail.begin() + at);
}

// Exchanges whole rows, number and path included, so an entry keeps its file name when its place
// in the list changes.
void CPackagePane::SwapRows(int r1, int r2)
{
    const auto a = static_cast<size_t>(r1), b = static_cast<size_t>(r2);
    std::swap(m_arrKind[a], m_arrKind[b]);
    std::swap(m_arrPath[a], m_arrPath[b]);
    std::swap(m_arrTitle[a], m_arrTitle[b]);
    std::swap(m_arrNumber[a], m_arrNumber[b]);
    // Both indices must exist before the swap; the rows added here get empty buffers.
    if (m_arrThumbnail.size() < m_arrKind.size()) m_arrThumbnail.resize(m_arrKind.size());
    std::swap(m_arrThumbnail[a], m_arrThumbnail[b]);
}

// An entry can consist of several files, so the engine is asked for the list. A placeholder that
// was never saved may have none, and then the shell is not called.
void CPackagePane::TrashEntryFiles(const CString& strPath)
{
    CStringArray files;
    CCptDrawCommand::GetQvoFileList(strPath.GetString(), files);
    if (!files.empty()) DeleteFilesShell(GetContent(), u"テロップ削除", files);
}

// ---- opening ----

void CPackagePane::OpenEntryRow(CCptDrawDoc* pDoc, int r)
{
    // Loads row r into the document and then binds the document to that row's path. A row without
    // a path, such as a separator, opens a new drawing instead. Undo, modified flag and view
    // update happen only if the load gave a nonzero result; the binding below happens either way.
    const CString strPath = m_arrPath[static_cast<size_t>(r)];
    const CString strTitle = m_arrTitle[static_cast<size_t>(r)];
    CCptDrawCommand* pCommand = pDoc->GetCommand();
    const int nResult = strPath.IsEmpty() ? pCommand->OpenNew() : pCommand->OpenQvo(strPath.GetString(), FALSE);
    if (nResult != 0) {
        pDoc->ApplyBaseZoom();
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(IDS_UNDO_ACTION, 0, u"テロップを開く");
        pDoc->UpdateAllViews(nullptr, HINT_DRAWING_REPLACED);
    }
    // An entry whose file cannot be read still binds the document, so that
    // "上書き" then saves the caption into it.
    pDoc->StartReelhouseForMovie();
    const int nSystemMode = SystemModeOfApp();
    if ((nSystemMode == 0 || nSystemMode == 3) && pDoc->GetLayerCtrl()->GetAutoTextUpdateOpen() == 2)
        PostCommandToMainWindow(ID_REALTIME_APPLY);
    pDoc->m_nOpenMode = 1;
    // The qualified call runs the base class version directly, past any override in the document
    // class.
    pDoc->CDocument::SetPathName(strPath, FALSE);
    pDoc->m_strSavedPath2 = strPath;
    // Set after the load, so the title from the package list replaces whatever title the loaded
    // drawing brought with it.
    pDoc->GetLayerCtrl()->SetTitle(strTitle);
    pDoc->SetTitle(CString());
    FocusActiveView();
}

void CPackagePane::OnOpenEntry()
{
    // The entry commands that work on one row share this guard: package view (mode 0) and exactly
    // one selected row. The size test must come before m_arrSelect[0] is read.
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || pDoc == nullptr) return;
    OpenEntryRow(pDoc, static_cast<int>(m_arrSelect[0]));
}

// Adds the entry to the current drawing. Unlike OpenEntryRow, it does not itself set the
// document's path or title. Separators are refused because they have no file.
void CPackagePane::OnOpenEntryOverlaid()
{
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || pDoc == nullptr) return;
    const UINT r = m_arrSelect[0];
    if (m_arrKind[r] != kindEntry) return;
    pDoc->AppendQvoFile(m_arrPath[r].GetString());
    FocusActiveView();
}

// Moves the selection one row down and opens that row, whatever its kind. With 5 rows, row 3 leads
// to row 4, and from row 4 nothing happens. The scroll position moves by the same step, so the
// selection tends to stay at the same height in the pane.
void CPackagePane::OnNext()
{
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || pDoc == nullptr) return;
    const int s = static_cast<int>(m_arrSelect[0]);
    if (s >= GetRowCount() - 1) return;
    m_arrSelect.assign(1, static_cast<UINT>(s + 1));
    m_nAnchorRow = s + 1;
    m_sbRows.SetScrollPos(GetScrollPos() + 1);
    RefreshRows(FALSE);
    OpenEntryRow(pDoc, s + 1);
}

// The counterpart of OnNext; at row 0 it does nothing, and the scroll position is held at 0 or
// above.
void CPackagePane::OnBack()
{
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || pDoc == nullptr) return;
    const int s = static_cast<int>(m_arrSelect[0]);
    if (s <= 0) return;
    m_arrSelect.assign(1, static_cast<UINT>(s - 1));
    m_nAnchorRow = s - 1;
    m_sbRows.SetScrollPos(std::max(0, GetScrollPos() - 1));
    RefreshRows(FALSE);
    OpenEntryRow(pDoc, s - 1);
}

// ---- saving ----

void CPackagePane::OnOverwrite()
{
    // Saves the caption into the selected entry's file. The question is asked only if that file
    // exists, so a fresh placeholder is filled without one. A save result of 0 leaves title,
    // thumbnail and list file as they were.
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (pDoc == nullptr || m_bReadOnly) return;
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || m_arrKind[m_arrSelect[0]] != kindEntry) return;
    const UINT r = m_arrSelect[0];
    const CString strTarget = m_arrPath[r];
    if (EntryFileExists(strTarget) && AskOperator(u"上書きしますか？", MB_OKCANCEL) != IDOK) return;
    if (pDoc->SaveQvoWithMessage(strTarget.GetString()) == 0) return;
    m_arrTitle[r] = pDoc->GetLayerCtrl()->GetTitle();
    // The stored picture shows the previous caption, so it is dropped.
    if (r < m_arrThumbnail.size()) m_arrThumbnail[r].DeleteFrameBuffer();
    // The new title is written at once: leaving the package would lose it.
    WritePackageList();
    RefreshRows(FALSE);
}

// Appends the document as a new last entry and selects it; used by both OnSave and the import.
// Returns FALSE when the list is full, no number could be allocated or the save gave 0.
BOOL CPackagePane::AddDocumentAsEntry(CCptDrawDoc* pDoc)
{
    if (GetRowCount() >= MAX_PACKAGE_ROWS) {
        AskOperator(s_szPackageFull, MB_OK);
        return FALSE;
    }
    const int n = AllocateEntryNumber();
    if (n < 0) return FALSE;
    const CString strPath = EntryPathOf(m_strCurrentFolder, n);
    // The file is saved before the row is added, so a failed save leaves no row pointing at
    // nothing.
    if (pDoc->SaveQvoWithMessage(strPath.GetString()) == 0) return FALSE;
    InsertRow(GetRowCount(), kindEntry, strPath, pDoc->GetLayerCtrl()->GetTitle(), static_cast<UINT>(n));
    WritePackageList();
    // The pane is refreshed once with the added row before scrolling to it, and again below to
    // show the new selection.
    RefreshRows(FALSE);
    const int nLast = GetRowCount() - 1;
    m_sbRows.SetScrollPos(nLast);
    m_arrSelect.assign(1, static_cast<UINT>(nLast));
    m_nAnchorRow = nLast;
    RefreshRows(FALSE);
    return TRUE;
}

void CPackagePane::OnSave()
{
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (m_nViewMode != 0 || pDoc == nullptr || m_bReadOnly) return;
    AddDocumentAsEntry(pDoc);
}

// ---- placeholders, separators, order ----

void CPackagePane::OnInsertEntry()
{
    // Puts an untitled placeholder above the selected row. It reserves a number and a path but
    // creates no file; OnOverwrite can fill it later. The selected index is unchanged, so the
    // selection now falls on the placeholder and the former row sits one below.
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || GetEntryDocument() == nullptr || m_bReadOnly) return;
    if (GetRowCount() >= MAX_PACKAGE_ROWS) {
        AskOperator(s_szPackageFull, MB_OK);
        return;
    }
    const int n = AllocateEntryNumber();
    if (n < 0) return;
    InsertRow(static_cast<int>(m_arrSelect[0]), kindEntry, EntryPathOf(m_strCurrentFolder, n), CString(),
              static_cast<UINT>(n));
    WritePackageList();
    RefreshRows(FALSE);
}

// Separators count towards MAX_PACKAGE_ROWS like entries, but all share SEPARATOR_NUMBER and have
// an empty path, so no entry number is used up.
void CPackagePane::OnInsertSeparator()
{
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || m_bReadOnly) return;
    if (GetRowCount() >= MAX_PACKAGE_ROWS) {
        AskOperator(s_szPackageFull, MB_OK);
        return;
    }
    InsertRow(static_cast<int>(m_arrSelect[0]), kindSeparator, CString(), u"Blank", SEPARATOR_NUMBER);
    WritePackageList();
    RefreshRows(FALSE);
}

void CPackagePane::OnDeleteEntries()
{
    if (m_nViewMode != 0 || m_arrSelect.empty() || GetEntryDocument() == nullptr || m_bReadOnly) return;
    if (AskOperator(u"削除してもよろしいですか?", MB_YESNO) != IDYES) return;
    CWaitCursor wait;
    std::vector<UINT> rows = m_arrSelect;
    std::sort(rows.begin(), rows.end());
    // A duplicate index would remove a neighbouring row as well. unique drops only adjacent
    // equals, hence the sort first: {4, 2, 2} becomes {2, 4}, and row 4 is removed before row 2.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the highest row down, so the rows still to go keep their places.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it >= m_arrKind.size()) continue;
        // Separators have no path and so no files to delete.
        if (!m_arrPath[*it].IsEmpty()) TrashEntryFiles(m_arrPath[*it]);
        RemoveRow(static_cast<int>(*it));
    }
    // Stored row indices no longer fit the shortened list, so anchor, resume row and selection are
    // all reset.
    m_nAnchorRow = -1;
    m_nResumeRow = -1;
    m_arrSelect.clear();
    WritePackageList();
    RefreshRows(FALSE);
}

// Swaps the row with the one above; selection and anchor follow the moved entry. Only the list
// order is written, and no file is renamed.
void CPackagePane::OnMoveEntryUp()
{
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || m_bReadOnly) return;
    const int s = static_cast<int>(m_arrSelect[0]);
    if (s <= 0 || s >= GetRowCount()) return;
    SwapRows(s, s - 1);
    m_arrSelect.assign(1, static_cast<UINT>(s - 1));
    m_nAnchorRow = s - 1;
    m_sbRows.SetScrollPos(std::max(0, GetScrollPos() - 1));
    WritePackageList();
    RefreshRows(FALSE);
}

void CPackagePane::OnMoveEntryDown()
{
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || m_bReadOnly) return;
    const int s = static_cast<int>(m_arrSelect[0]);
    // Also covers a list of one row, where there is nothing to swap with.
    if (s >= GetRowCount() - 1) return;
    SwapRows(s, s + 1);
    m_arrSelect.assign(1, static_cast<UINT>(s + 1));
    m_nAnchorRow = s + 1;
    m_sbRows.SetScrollPos(GetScrollPos() + 1);
    WritePackageList();
    RefreshRows(FALSE);
}

void CPackagePane::OnJumpToNextSeparator()
{
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || m_bReadOnly) return;
    const int nRows = GetRowCount();
    // The search starts at the selected row itself, and a hit selects the row below the separator,
    // so repeated calls go from group to group. With separators at rows 3 and 7, starting from row
    // 1 selects row 4, then row 8. A separator in the last row is selected itself.
    for (int p = static_cast<int>(m_arrSelect[0]); p < nRows; ++p) {
        if (m_arrKind[static_cast<size_t>(p)] != kindSeparator) continue;
        const int nSelect = p == nRows - 1 ? p : p + 1;
        m_sbRows.SetScrollPos(p);
        m_arrSelect.assign(1, static_cast<UINT>(nSelect));
        m_nAnchorRow = nSelect;
        RefreshRows(FALSE);
        return;
    }
    // No separator from here on: back to the top with nothing selected.
    m_sbRows.SetScrollPos(0);
    m_arrSelect.clear();
    m_nAnchorRow = -1;
    RefreshRows(FALSE);
}

// ---- copy and paste ----

void CPackagePane::OnCopyEntry()
{
    // Remembers only path and title. The files are looked up when pasting, so changes saved to the
    // source in between are copied too.
    if (m_nViewMode != 0 || m_arrSelect.size() != 1) return;
    const UINT r = m_arrSelect[0];
    if (m_arrKind[r] == kindSeparator) {
        AskOperator(u"セパレートはコピーできません。", MB_OK);
        return;
    }
    m_strCopyEntryPath = m_arrPath[r];
    m_strCopyEntryTitle = m_arrTitle[r];
}

void CPackagePane::OnPasteEntry()
{
    // Replaces the content of the selected entry with the copied one. No row is added, and the
    // target keeps its own number and path.
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || m_bReadOnly || m_strCopyEntryPath.IsEmpty()) return;
    const UINT r = m_arrSelect[0];
    const CString strTarget = m_arrPath[r];
    // A separator has no folder to name the copies in.
    if (m_arrKind[r] == kindSeparator || strTarget.IsEmpty()) return;
    // Without this test the target's files, which are then also the source, would be deleted
    // before the copy. Case is ignored, as Windows paths require.
    if (strTarget.CompareNoCase(m_strCopyEntryPath) == 0) {
        AskOperator(u"コピー先とコピー元が同じです。", MB_OK);
        return;
    }
    // The source is listed first: with nothing left to copy, the target's
    // files stay where they are.
    CStringArray sources;
    CCptDrawCommand::GetQvoFileList(m_strCopyEntryPath.GetString(), sources);
    if (sources.empty()) return;
    TrashEntryFiles(strTarget);
    const CString strSourceBase = GetPathWithoutExtension(m_strCopyEntryPath);
    const CString strTargetBase = GetPathWithoutExtension(strTarget);
    CStringArray destinations;
    // Each file keeps what follows the source's base name, so companion files stay matched. From
    // "C:\p\003" to "C:\p\012", "C:\p\003.qvo" becomes "C:\p\012.qvo".
    for (const CString& strSource : sources) destinations.push_back(strTargetBase + strSource.Mid(strSourceBase.GetLength()));
    CopyFilesShell(GetContent(), u"テロップコピー", sources, destinations);
    m_arrTitle[r] = m_strCopyEntryTitle;
    if (r < m_arrThumbnail.size()) m_arrThumbnail[r].DeleteFrameBuffer();
    WritePackageList();
    RefreshRows(FALSE);
}

// ---- import ----

void CPackagePane::OnImportFiles()
{
    // Each chosen file is opened in the active document and saved from there as a new entry, so
    // the import replaces the drawing the operator had open.
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (pDoc == nullptr) return;
    CStringArray paths;
    if (!ChooseImportFiles(paths)) return;
    // Entries are appended in sorted path order, not in the order the file dialog returned them.
    SortStringArray(paths);
    const int nCount = static_cast<int>(paths.size());
    CCountStatusDialog progress(GetContent());
    progress.m_nMax = nCount;
    const BOOL bShown = progress.Begin();
    // Counted from 1 for the display "1 / n"; the path index is therefore i - 1. Cancel is looked
    // at before each file, so entries already added stay. If the progress dialog could not be
    // shown, the loop runs without a way to cancel.
    for (int i = 1; i <= nCount; ++i) {
        if (bShown) {
            CString strCount;
            strCount.Format(u"%d / %d", i, nCount);
            if (progress.m_progress != nullptr) progress.m_progress->setValue(i);
            progress.m_staticCount.SetWindowText(strCount);
            // The dialog ends (state 3) on Cancel and on a quit request.
            if (progress.PumpMessages() == IDCANCEL || progress.m_nState == 3) break;
        }
        const CString& strPath = paths[static_cast<size_t>(i - 1)];
        const CString strName = GetPathFileName(strPath);
        CString strText;
        strText.Format(u"%sをロード中", strName.GetString());
        progress.m_staticText.SetWindowText(strText);
        pDoc->OpenQvoFile(strPath.GetString());
        strText.Format(u"%sをセーブ中", strName.GetString());
        progress.m_staticText.SetWindowText(strText);
        AddDocumentAsEntry(pDoc);
    }
    if (bShown) progress.Finish();
}

// ---- the entry of a path ----

int CPackagePane::OpenEntryPath(const CString& strPath)
{
    // Shows the entry for a path in the pane, switching folder if needed. Returns 0 for a path
    // without a backslash or a folder that won't load, otherwise 1, even when no row has the
    // number.
    const int nSplit = strPath.ReverseFind(u'\\');
    if (nSplit < 0) return 0;
    const CString strFolder = strPath.Left(nSplit);
    const CString strName = strPath.Mid(nSplit + 1);
    // Compared without regard to case or trailing backslashes, so the folder already shown is not
    // loaded again.
    if (WithOneTrailingBackslash(strFolder).CompareNoCase(WithOneTrailingBackslash(m_strCurrentFolder)) != 0) {
        if (!LoadFolder(strFolder)) return 0;
        RefreshRows(TRUE);
    }
    // Cuts the four characters of ".qvo" and reads the rest: "012.qvo" gives 12. The max keeps the
    // length from going negative for shorter names. Rows are then matched by this number, not by
    // path.
    const int n = _wtoi(strName.Left(std::max(0, strName.GetLength() - 4)).GetString());
    const int nRows = GetRowCount();
    for (int r = 0; r < nRows; ++r) {
        if (m_arrNumber[static_cast<size_t>(r)] != static_cast<UINT>(n)) continue;
        const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
        // The keys held at this moment are passed on, so Shift and Ctrl affect the selection.
        SelectEntry(r, ((keys & Qt::ShiftModifier) ? MK_SHIFT : 0) | ((keys & Qt::ControlModifier) ? MK_CONTROL : 0));
        if (CCptDrawDoc* pDoc = GetEntryDocument()) {
            m_arrTitle[static_cast<size_t>(r)] = pDoc->GetLayerCtrl()->GetTitle();
            if (static_cast<size_t>(r) < m_arrThumbnail.size()) m_arrThumbnail[static_cast<size_t>(r)].DeleteFrameBuffer();
        }
        const int nPos = GetScrollPos();
        // Scrolls only when the row lies outside the visible range, and then places it near the
        // middle. With 100 rows, 10 visible and r = 97, the middle gives 92, which is limited to
        // 90 so the last page stays full. If the list is shorter than the pane, that limit would
        // be negative and is skipped.
        if (r < nPos || r >= nPos + m_nVisibleRows) {
            int nNew = std::max(0, r - m_nVisibleRows / 2);
            if (nRows - m_nVisibleRows >= 0) nNew = std::min(nNew, nRows - m_nVisibleRows);
            m_sbRows.SetScrollPos(nNew);
        }
        break;
    }
    RefreshRows(FALSE);
    return 1;
}
