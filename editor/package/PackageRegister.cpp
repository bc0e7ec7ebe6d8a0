// The registration runs of the package pane: every chosen row is opened into
// the active document and saved through the document's own scene-store or
// schedule saves, one row after another under the progress dialog.
#include "editor/package/PackagePane.h"

#include <QProgressBar>

#include <sys/stat.h>
#include <unistd.h>

#include "editor/app/CptDrawApp.h"
#include "editor/app/EventExData.h"
#include "editor/controls/CountStatusDialog.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/package/PackageRegisterDialogs.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

namespace {

// Caption of the radio question that a schedule run asks at each separator row.
constexpr const char16_t* s_szRegisterCaption = u"一括入力";
constexpr const char16_t* s_szNoRoom = u"全てを保存するには空きが足りません。";
// Highest address number in an area. GetAddressState builds names with %03d, so addresses run from
// 000 to 999.
constexpr int kRegisterLastAddress = 999;

// Without an application object the result is 0, which PrepareRegisteredSave treats as leaving
// titles alone.
int RegisterSaveNumbering()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    return pApp != nullptr ? pApp->m_CptDrawIni.GetPackageSaveNo() : 0;
}

// Every exit of a run after Begin goes through here. bShown is what Begin returned, so Finish is
// called only for a dialog that was really shown.
void EndRegisterProgress(CCountStatusDialog& progress, BOOL bShown)
{
    if (bShown) progress.Finish();
}

} // namespace

void CPackagePane::OnSaveSelected()
{
    // Registration works on entry rows only, so folder view (any non-zero mode) and an empty
    // selection end it without a message.
    if (m_nViewMode != 0 || m_arrSelect.empty()) return;
    // The rows must be copied out: the run replaces m_arrSelect with the row it is working on,
    // which would destroy a list still being walked.
    std::vector<UINT> rows;
    // Separators, rows without a path and indexes past the list are dropped. The order of
    // m_arrSelect is kept, not sorted, and that is the order of saving.
    for (UINT r : m_arrSelect)
        if (r < m_arrPath.size() && !m_arrPath[r].IsEmpty() && m_arrKind[r] == kindEntry) rows.push_back(r);
    RegisterEntries(rows, 0);
}

void CPackagePane::OnSaveAll()
{
    if (m_nViewMode != 0 || GetRowCount() == 0) return;
    // Every row goes in, separators too, since a schedule run asks its page question at them.
    // rows[i] equals i here, which is what lets m_nResumeRow, a row number, serve as an index into
    // rows later.
    std::vector<UINT> rows;
    for (int r = 0; r < GetRowCount(); ++r) rows.push_back(static_cast<UINT>(r));
    RegisterEntries(rows, 1);
}

void CPackagePane::RegisterEntries(const std::vector<UINT>& rows, int bResume)
{
    // Also reached when OnSaveSelected had a selection but filtered all of it away, for example
    // separators alone.
    if (rows.empty()) {
        AskOperator(u"保存するテロップが１つもありません。", MB_OK);
        return;
    }
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (pDoc == nullptr) {
        AskOperator(u"ワークスペースがありません。", MB_OK);
        return;
    }
    // A schedule run needs program, broadcast and page all set. A document in mode 3 that lacks
    // one of them cannot match the mode 2 test below either, so it ends at the last message.
    if (pDoc->m_nOpenMode == 3 && !pDoc->m_strScheduleProgram.IsEmpty() && !pDoc->m_strScheduleBroadcast.IsEmpty() &&
        pDoc->m_nSchedulePage != -1) {
        RegisterEntriesToSchedule(rows, bResume);
        return;
    }
    if (pDoc->m_nOpenMode == 2 && !pDoc->m_strStoreRoot.IsEmpty()) {
        RegisterEntriesToAddresses(rows, bResume);
        return;
    }
    AskOperator(u"データベースが選択されていません。", MB_OK);
}

void CPackagePane::OpenRowForRegistration(CCountStatusDialog& progress, CCptDrawDoc* pDoc, UINT p, int nTotal,
                                          int bResume)
{
    (void)pDoc;
    // Rows count from 0 and the operator sees them from 1, hence the + 1 here and in the count
    // text.
    if (progress.m_progress != nullptr) progress.m_progress->setValue(static_cast<int>(p) + 1);
    CString strCount;
    strCount.Format(u"%d / %d", static_cast<int>(p) + 1, nTotal);
    progress.m_staticCount.SetWindowText(strCount);
    // Clears the "saving" text of the previous row; PrepareRegisteredSave sets it again once this
    // row is really about to be saved.
    progress.m_staticText.SetWindowText(CString());
    // OnOpenEntry takes no row argument, so the selection has to be narrowed to row p before it is
    // called.
    m_arrSelect.assign(1, p);
    m_nAnchorRow = static_cast<int>(p);
    // Noted before the row is opened or saved. A run that stops at this row therefore offers the
    // same row again next time, not the one after it.
    if (bResume) m_nResumeRow = static_cast<int>(p);
    m_sbRows.SetScrollPos(static_cast<int>(p));
    RefreshRows(FALSE);
    OnOpenEntry();
    UpdateSelectionMarks();
}

// Runs between opening a row and saving it. The numbered title is set first, so that DocSaveBefore
// and CheckProof already see it; a zero from either ends the whole run, not just this row.
BOOL CPackagePane::PrepareRegisteredSave(CCountStatusDialog& progress, CCptDrawDoc* pDoc, UINT p)
{
    CString strText;
    strText.Format(u"%03d を保存中", static_cast<int>(p) + 1);
    progress.m_staticText.SetWindowText(strText);
    CLayerCtrl* pCtrl = pDoc->GetLayerCtrl();
    const int nNumbering = RegisterSaveNumbering();
    // With row index 6 and the title "News", setting 1 gives "007" and setting 2 gives "007-News".
    // Any other setting keeps the title.
    if (nNumbering == 1 || nNumbering == 2) {
        CString strTitle;
        if (nNumbering == 1) strTitle.Format(u"%03d", static_cast<int>(p) + 1);
        else strTitle.Format(u"%03d-%s", static_cast<int>(p) + 1, pCtrl->GetTitle().GetString());
        pCtrl->SetTitle(strTitle);
    }
    if (DocSaveBefore(*pDoc) == 0) return FALSE;
    return pDoc->CheckProof() != 0;
}

// Saves each entry row to an address that the document itself supplies, and lets the operator
// change page at separators. All early returns leave m_nResumeRow in place; only a run that
// reaches the end clears it.
void CPackagePane::RegisterEntriesToSchedule(const std::vector<UINT>& rows, int bResume)
{
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (pDoc == nullptr) return;
    const int nTotal = static_cast<int>(rows.size());
    size_t nStart = 0;
    if (bResume) {
        // The remembered row may lie past the end of a shorter list; then the run starts from the
        // top.
        if (m_nResumeRow >= nTotal) m_nResumeRow = -1;
        CString strAsk = u"登録しますか？";
        // A remembered row 4 is offered as "005", and accepting starts the loop at index 4.
        // Declining cancels the run; it does not restart at the first row.
        if (m_nResumeRow >= 0) strAsk.Format(u"%03dから登録しますか？", static_cast<int>(rows[m_nResumeRow]) + 1);
        if (AskOperator(strAsk, MB_OKCANCEL) != IDOK) return;
        if (m_nResumeRow >= 0) nStart = static_cast<size_t>(m_nResumeRow);
    }
    CCountStatusDialog progress(GetContent());
    progress.m_nMax = nTotal;
    const BOOL bShown = progress.Begin();
    BOOL bStop = FALSE;
    for (size_t i = nStart; i < rows.size(); ++i) {
        const UINT p = rows[i];
        OpenRowForRegistration(progress, pDoc, p, nTotal, bResume);
        // Tested after the row is opened but before anything is saved, so a cancelled row is left
        // open and unsaved. m_nState is read as well because PumpMessages is called only for a
        // shown dialog.
        if ((bShown && progress.PumpMessages() == IDCANCEL) || progress.m_nState == 3 || bStop) {
            EndRegisterProgress(progress, bShown);
            return;
        }
        if (m_arrKind[p] == kindSeparator) {
            CRadioInput ask(this);
            ask.m_strCaption = s_szRegisterCaption;
            ask.m_strComment = u"次のテロップはどこに保存しますか？";
            ask.m_strItem[0] = u"次のページ";
            ask.m_strItem[1] = u"今のページ";
            ask.m_strItem[2] = u"選びなおす";
            // m_nResult is compared with these values below: 1 moves to the next page, 2 changes
            // nothing, 3 stops the run.
            ask.m_nValue[0] = 1;
            ask.m_nValue[1] = 2;
            ask.m_nValue[2] = 3;
            if (RunRadioInput(&ask) != IDOK) {
                EndRegisterProgress(progress, bShown);
                return;
            }
            if (ask.m_nResult == 1) {
                int nPageMaxFlag = 0, nPageMax = 0;
                CStringArray titles, parents;
                std::vector<int> order;
                const CCptDrawApp* pApp = GetCptDrawApp();
                const BOOL bRead = pApp != nullptr &&
                                   LoadEventExData(pApp->m_CptSystemIni, pDoc->m_strStoreRoot,
                                                   pDoc->m_strScheduleLocation, pDoc->m_strScheduleProgram,
                                                   pDoc->m_strScheduleBroadcast, nPageMaxFlag, nPageMax, titles, order,
                                                   parents);
                // The page to leave is looked up by its value in order, because its position there
                // need not equal its number. With order {0, 2, -1, 1} and page 2 current, nAt is
                // 1, the hidden entry is passed over and page 1 comes next.
                int nAt = -1;
                if (bRead)
                    for (size_t k = 0; k < order.size(); ++k)
                        if (order[k] == pDoc->m_nSchedulePage) nAt = static_cast<int>(k);
                if (nAt < 0) {
                    EndRegisterProgress(progress, bShown);
                    AskOperator(u"ページ情報の取得に失敗しました。", MB_OK);
                    return;
                }
                // Hidden pages (-1) are not pages to move to.
                int nNext = nAt + 1;
                while (nNext < static_cast<int>(order.size()) && order[nNext] < 0) ++nNext;
                if (nNext >= static_cast<int>(order.size())) {
                    EndRegisterProgress(progress, bShown);
                    AskOperator(u"最後のページを選択しています。", MB_OK);
                    return;
                }
                const int nPage = order[nNext];
                // The new page is written into the document itself and stays there after the run,
                // however the run ends.
                pDoc->m_nSchedulePage = nPage;
                // The title list can be shorter than the page number; the label then carries the
                // number alone. Page 1 is labelled "002:" followed by its title.
                const CString strName = nPage < static_cast<int>(titles.size()) ? titles[nPage] : CString();
                pDoc->m_strSchedulePageLabel.Format(u"%03d:%s", nPage + 1, strName.GetString());
            } else if (ask.m_nResult == 3) {
                // The stop takes effect on the next pass, after the following row has been opened.
                // In a save-all that row becomes m_nResumeRow, so the next run begins behind this
                // separator.
                bStop = TRUE;
            }
            // A separator has nothing to save; it only steers where the rows after it go.
            continue;
        }
        if (!PrepareRegisteredSave(progress, pDoc, p)) {
            EndRegisterProgress(progress, bShown);
            return;
        }
        int nArea = -1, nNumber = -1;
        // Asked anew for each row, so every save gets its own address. A zero ends the run without
        // a message from here.
        if (pDoc->GetScheduleFreeAddr(1, &nArea, &nNumber) == 0) {
            EndRegisterProgress(progress, bShown);
            return;
        }
        const int nResult = pDoc->SaveDatSchedule(nArea, nNumber, 1, 1);
        if (nResult == 0) {
            EndRegisterProgress(progress, bShown);
            return;
        }
        // Both calls come after the successful save, and their results go to SendQvsCommand in
        // reverse order: the play list's first, the item's second.
        const int t = pDoc->AppendItemData(nArea, nNumber, 0);
        const int u = pDoc->SaveAddPlayList(0, 1, 0);
        pDoc->SendQvsCommand(1, u, t);
        pDoc->SaveAfter(IDS_UNDO_SAVE_AS, nResult);
    }
    EndRegisterProgress(progress, bShown);
    // Only a completed run forgets its position, so the next save-all starts at the first row.
    m_nResumeRow = -1;
    RefreshRows(FALSE);
    AskOperator(u"保存終了しました。", MB_OK);
}

int CPackagePane::GetAddressState(const CString& strFolder, int nArea, int nNumber)
{
    const char16_t c = CVyrFiles::QvsAreaIndexToChar(nArea, FALSE);
    CString strPath;
    // For letter C and address 7 the path below the folder is C\007\C007.dat.
    strPath.Format(u"%s\\%c\\%03d\\%c%03d.dat", strFolder.GetString(), c, nNumber, c, nNumber);
    const std::string strLocal = kw::LocalPath(strPath);
    struct stat st{};
    // Any failure of stat counts as free, including a folder for that address that does not exist
    // yet.
    if (stat(strLocal.c_str(), &st) != 0) return 0;
    // A file without any write bit is read-only even for the superuser,
    // who passes every access check.
    const bool bNoWriteBit = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // The || binds tighter than the ?:, so either condition alone gives 2.
    return bNoWriteBit || access(strLocal.c_str(), W_OK) != 0 ? 2 : 1;
}

// Works in three steps: the dialog picks area, first address and option; a survey of the addresses
// may warn or refuse before anything is written; then each row takes the next acceptable address.
// nOption is 0 to ask at used addresses, 1 to skip them, 2 to overwrite them.
void CPackagePane::RegisterEntriesToAddresses(const std::vector<UINT>& rows, int bResume)
{
    CCptDrawDoc* pDoc = GetEntryDocument();
    if (pDoc == nullptr) return;
    const CString strFolder = pDoc->GetComposedName();
    const int nCount = static_cast<int>(rows.size());
    int nArea = -1, nFirst = 0, nOption = 0;
    if (RunRegisterAddressDialog(strFolder, pDoc->m_strStoreName, pDoc->m_nStoreArea, pDoc->m_nStoreNumber, nCount,
                                 &nArea, &nFirst, &nOption) != IDOK)
        return;
    // RunRegisterAddressDialog is virtual, so its results are checked again here before they
    // become paths.
    if (nArea < 0 || nFirst < 0 || nFirst > kRegisterLastAddress) return;

    int nFree = 0, nProtected = 0;
    // Stops as soon as enough free addresses are found, so protected ones beyond that point are
    // not counted. For three rows from 10, with 10 free, 11 protected, 12 used, 13 and 14 free, it
    // ends after 14 with nFree 3 and nProtected 1.
    for (int j = 0; j <= kRegisterLastAddress && nFree < nCount; ++j) {
        if (nFirst + j > kRegisterLastAddress) break;
        const int nState = GetAddressState(strFolder, nArea, nFirst + j);
        if (nState == 0) ++nFree;
        else if (nState == 2) ++nProtected;
    }
    if (nProtected > 0 &&
        AskOperator(u"指定エリアにプロテクトされたデータがあります。\n保存を続行しますか？", MB_OKCANCEL) != IDOK)
        return;
    const BOOL bTooFar = nCount + nFirst + nProtected > kRegisterLastAddress;
    if ((nOption == 1 && nFree < nCount) || (nOption != 1 && bTooFar)) {
        AskOperator(s_szNoRoom, MB_OK | MB_ICONERROR);
        return;
    }
    // A shortage is not final with option 0, because the operator can still choose to overwrite at
    // single addresses.
    if (nOption == 0 && nFree < nCount &&
        AskOperator(u"全てをスキップして保存すると空きが足りません。\n保存を続行しますか？", MB_OKCANCEL) != IDOK)
        return;

    CCountStatusDialog progress(GetContent());
    progress.m_nMax = nCount;
    const BOOL bShown = progress.Begin();
    // n only moves forward over the whole run. With option 1 and address 11 used, two rows
    // starting at 10 go to 10 and 12.
    int n = nFirst;
    // Kept apart from nOption, so that skipping all protected addresses does not also silence the
    // question for ordinary used ones.
    BOOL bSkipProtected = FALSE;
    for (const UINT p : rows) {
        OpenRowForRegistration(progress, pDoc, p, nCount, bResume);
        if ((bShown && progress.PumpMessages() == IDCANCEL) || progress.m_nState == 3) {
            EndRegisterProgress(progress, bShown);
            return;
        }
        BOOL bFound = FALSE;
        while (!bFound && n <= kRegisterLastAddress) {
            const int nState = GetAddressState(strFolder, nArea, n);
            // A protected address is never accepted here, not even with the overwrite option.
            if (nState == 0 || (nState == 1 && nOption == 2)) {
                bFound = TRUE;
                break;
            }
            const BOOL bProtected = nState == 2;
            // Passes over n without asking. Under option 2 a protected address still gets the
            // question until the operator answers "skip all".
            if ((nState == 1 && nOption == 1) || (bProtected && (nOption == 1 || bSkipProtected))) {
                ++n;
                continue;
            }
            int nAnswer = 0;
            if (RunSkipAddressDialog(strFolder, nArea, n, bProtected, &nAnswer) != IDOK) {
                EndRegisterProgress(progress, bShown);
                return;
            }
            // Overwriting is honoured only for an address that is not protected; for a protected
            // one the same answer falls through to the next address.
            if (!bProtected && nAnswer == 2) {
                bFound = TRUE;
                break;
            }
            if (nAnswer == 1) {
                if (bProtected) bSkipProtected = TRUE;
                else nOption = 1;
            }
            ++n;
        }
        if (!bFound) {
            // Skipping went past the area's last address: nothing beyond it
            // is written.
            EndRegisterProgress(progress, bShown);
            AskOperator(s_szNoRoom, MB_OK | MB_ICONERROR);
            return;
        }
        if (!PrepareRegisteredSave(progress, pDoc, p)) {
            EndRegisterProgress(progress, bShown);
            return;
        }
        const int nResult = pDoc->SaveDatQvs(nArea, n, 1);
        if (nResult == 0) {
            EndRegisterProgress(progress, bShown);
            return;
        }
        pDoc->SendQvsCommand(0, 0, 0);
        pDoc->SaveAfter(IDS_UNDO_SAVE_AS, nResult);
        // Needed even though n was just filled: with option 2 a used address is acceptable, so the
        // next row would overwrite this one.
        ++n;
    }
    EndRegisterProgress(progress, bShown);
    m_nResumeRow = -1;
    RefreshRows(FALSE);
    AskOperator(u"保存終了しました。", MB_OK);
}

int CPackagePane::RunRegisterAddressDialog(const CString& strFolder, const CString& strStoreName, int nArea,
                                           int nNumber, int nCount, int* pnArea, int* pnNumber, int* pnOption)
{
    CPackageQvsDialog dlg(GetContent());
    dlg.m_strQvsFolder = strFolder;
    dlg.m_strDatabase = strStoreName;
    dlg.m_nAreaIndex = nArea;
    dlg.m_nAddress = nNumber;
    dlg.m_nCount = nCount;
    // The three outputs are written only on OK; after a cancel they keep the caller's values.
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    *pnArea = dlg.m_nAreaIndex;
    *pnNumber = dlg.m_nAddress;
    *pnOption = dlg.m_nOption;
    return IDOK;
}

int CPackagePane::RunSkipAddressDialog(const CString& strFolder, int nArea, int nNumber, int bProtected,
                                       int* pnAnswer)
{
    CPackageSkipDialog dlg(GetContent());
    dlg.m_strQvsFolder = strFolder;
    dlg.m_nAreaIndex = nArea;
    dlg.m_nAddress = nNumber;
    dlg.m_bProtected = bProtected;
    // *pnAnswer is likewise left alone on a cancel, and the caller ends its run on any result but
    // IDOK.
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    *pnAnswer = dlg.m_nAnswer;
    return IDOK;
}
