// What the programme selection windows list and how the operator's clicks
// select: the programme list of the chosen location, the static list and
// the calendars' date keys of the chosen programme, the genre combo's
// notices, the show-ended and static toggles, the lists' and calendars'
// pop-up menus, the name search (Tx) and the conversion of an old-format
// broadcast into a line folder (Tx). GUI thread only.

#include "programme/windows/ProgrammeSelectWindow.h"

#include "platform/MessageBox.h"
#include "platform/WinPath.h"
#include "platform/qt/Menu.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/ItemCoopeRation.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsBroadcastSwitch.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/data/SortStringArray.h"
#include "programme/windows/ProgrammeNameSearch.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QImage>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

// The line table in the windows' walking order.
const char16_t* const s_lineTable[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};

constexpr COLORREF kOldDataColour = RGB(113, 0, 113);
// In pixels: the end mark is fitted into a 20 by 20 square, the line pictures into 28 by 16.
// SetProgramInfo passes these sizes to its picture helper.
constexpr int kEndMarkSize = 20, kLineImageWidth = 28, kLineImageHeight = 16;
// The name column's full width, before SetProgramInfo takes off the scroll bar. The first goes
// with eight line boxes, the second with any other number.
constexpr int kTxProgramWidth = 238, kAbcProgramWidth = 385;
constexpr const char16_t* kCaption = u"番組選択";

// The position of a line suffix ".TnA"/".TnB" in the flag text (T1A, T1B,
// T2A, T2B, ...); -1 for anything else.
int FlagIndex(const CString& strSuffix)
{
    // The length test comes first because the next line reads characters 2 and 3. For ".T3B" the
    // digit gives 2 * 2 and the B adds 1, so the result is 5.
    if (strSuffix.GetLength() != 4) return -1;
    const char16_t n = strSuffix[2], x = strSuffix[3];
    if (n < u'1' || n > u'4' || (x != u'A' && x != u'B')) return -1;
    return 2 * (n - u'1') + (x == u'B' ? 1 : 0);
}

// Tests the shape alone: eight ASCII digits. "20241399" passes too, so a true result does not
// promise a real day.
bool IsDateName(const CString& strName)
{
    if (strName.GetLength() != 8) return false;
    for (int i = 0; i < 8; ++i)
        if (strName[i] < u'0' || strName[i] > u'9') return false;
    return true;
}

CString WithBackslash(const CString& strPath)
{
    // An empty path stays empty. Adding the backslash would turn "no location" into the root
    // folder.
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] == u'\\') return strPath;
    return strPath + u"\\";
}

bool IsFolderPath(const CString& strPath)
{
    // With the error_code overload, a missing or unreadable path comes back as false instead of
    // throwing a filesystem exception.
    std::error_code ec;
    return std::filesystem::is_directory(kw::LocalPath(strPath), ec);
}

// The lowest selected day of a calendar's selection as a date key; empty
// when no day is selected.
CString LowestSelectedKey(const CCalendarSelect& calendar)
{
    // m_days counts from 0, so day d sits at d - 1. The walk goes upwards and stops at the first
    // hit: with the 9th and the 4th selected, the key is that of the 4th.
    for (int d = 1; d <= 31; ++d)
        if (calendar.m_selection.m_days[d - 1] == 1)
            return QvsDateKey(calendar.m_selection.m_curYear, calendar.m_selection.m_curMonth, d);
    return CString();
}

} // namespace

// Returns 1 and fills both outputs, or returns 0 and leaves them untouched when the year is before
// 1900 or the month is outside 1 to 12. December 2024 gives 2025 and 1.
int NextMonth(int nYear, int nMonth, int& nNextYear, int& nNextMonth)
{
    if (nYear < 1900 || nMonth < 1 || nMonth > 12) return 0;
    nNextYear = nMonth == 12 ? nYear + 1 : nYear;
    nNextMonth = nMonth == 12 ? 1 : nMonth + 1;
    return 1;
}

// Old data needs window variant 4, an engine and the engine's setting together. The null test
// stands before the setting is read, so this may be asked before an engine is set.
bool CProgrammeSelectWindow::IsOldDataOn() const
{
    return m_traits.nVariant == 4 && m_pEngine != nullptr && m_pEngine->GetSettings().nUsedOldLumoraData == 1;
}

// ---- the default line box

void CProgrammeSelectWindow::PickDefaultLineBox()
{
    // Mode 0 is treated as send-out, where the engine's default line decides the box. In other
    // modes a box that is already checked is left alone, and a box is picked just when none is
    // checked.
    const CString strDefault = m_pEngine->GetDefaultLine();
    const bool bSendOut = m_pEngine->GetMode() == 0;
    const int nBoxes = m_traits.nLineBoxes;
    bool bAnyChecked = false;
    for (int i = 0; i < nBoxes; ++i) bAnyChecked = bAnyChecked || m_lineBoxes[i].m_bChecked;
    if (m_traits.nVariant != 4) {
        if (!bSendOut) {
            if (!bAnyChecked) CheckLineBox(0);
            return;
        }
        // The search starts at 1 because box 0 is already the answer when none of the other three
        // suffixes matches the default line.
        int nPick = 0;
        for (int i = 1; i < 4; ++i)
            if (strDefault.CompareNoCase(s_lineTable[i]) == 0) nPick = i;
        CheckLineBox(nPick);
        return;
    }
    // With line selection switched off, the boxes are also marked unavailable, not just hidden, so
    // code that looks at m_bAvailable passes over them as well.
    if (m_pEngine->GetSettings().nOpenSelectSystem == 0) {
        m_staticLine.hide();
        for (int i = 0; i < 8; ++i) {
            m_lineBoxes[i].hide();
            m_lineBoxes[i].m_bAvailable = false;
        }
        return;
    }
    // -1 means nothing picked yet. Send-out tries the default line first, but takes it only if its
    // box is available. Failing that, the first available box is used: with default ".T3A", box 2
    // unavailable and boxes 1 and 4 available, box 1 is checked. With no available box, no check
    // is changed.
    int nPick = -1;
    if (bSendOut)
        for (int i = 0; i < 8 && nPick < 0; ++i)
            if (m_lineBoxes[i].m_bAvailable && strDefault.CompareNoCase(s_lineTable[i]) == 0) nPick = i;
    if (nPick < 0 && (bSendOut || !bAnyChecked))
        for (int i = 0; i < 8 && nPick < 0; ++i)
            if (m_lineBoxes[i].m_bAvailable) nPick = i;
    if (nPick >= 0) CheckLineBox(nPick);
}

// ---- the programme list

int CProgrammeSelectWindow::GetProgramLineInfo(const CString& strFolder, CString& strFlags, int& nVisible) const
{
    // Emptied before the load, so a refused master leaves an empty text behind. nVisible is not
    // touched in that case, and the caller has to set it beforehand.
    strFlags.Empty();
    CQVSProgramDataEnv master;
    master.SetEngine(m_pEngine);
    master.ResetValues();
    master.SetPaths(m_select.LocationPath, strFolder);
    if (master.Load() == 0) return 0;
    // One character per line, so a value of more digits cannot shift the
    // flags of the lines after it.
    for (int k = 0; k < CQVSProgramDataEnv::kLineGroup; ++k)
        for (const int nValue : {master.m_nLineFlagA[k], master.m_nLineFlagB[k]}) {
            // The A flag and then the B flag of a line are appended, which gives the order T1A,
            // T1B, T2A, T2B that FlagIndex counts in. A value of 12 contributes just "1".
            CString strValue;
            strValue.Format(u"%d", nValue);
            strFlags.AppendChar(strValue[0]);
        }
    nVisible = master.m_nProgramVisible;
    return 1;
}

// Reads the programme's master and hands back its template text. On failure strTemplate is empty
// and the result is 0.
int CProgrammeSelectWindow::GetProgramTemplate(const CString& strProgram, CString& strTemplate) const
{
    strTemplate.Empty();
    CQVSProgramDataEnv master;
    master.SetEngine(m_pEngine);
    master.ResetValues();
    // The two parts are joined without a separator, so LocationPath has to end in a backslash
    // here.
    master.SetPaths(m_select.LocationPath, m_select.LocationPath + strProgram);
    if (master.Load() == 0) return 0;
    strTemplate = master.GetTemplate();
    return 1;
}

// Reads the item-link file for the current location. The reader object is made on first use and
// kept, but the file is loaded again on each call, so a change of location or of the file is
// picked up. On failure the operator has already seen a message box when 0 comes back, and callers
// need not show another.
int CProgrammeSelectWindow::LoadItemLink()
{
    if (m_pItemLink == nullptr) {
        m_pItemLink = new CItemCoopeRation;
        m_pItemLink->SetEngine(m_pEngine);
    }
    // The folder is the label the engine holds for the location. With bServers set, a location
    // without a label falls back to its own path.
    CString strFolder = m_pEngine->LookupLabel(m_select.LocationPath);
    if (m_traits.bServers && strFolder.IsEmpty()) strFolder = m_select.LocationPath;
    m_pItemLink->m_strItemLinkFolder = WithBackslash(strFolder);
    m_pItemLink->m_strLocationPath = m_select.LocationPath;
    if (m_pItemLink->Load() != 0) return 1;
    const CString strText = u"項目連携番組情報ファイルの読み込みに失敗しました";
    if (m_traits.bServers) {
        CString str;
        str.Format(u"%s[%s]", strText.GetString(), strFolder.GetString());
        Log(2, 5, Named(u"GetItemCoopeRationID", str));
        ShowMessageBox(str, kCaption, MB_ICONERROR);
    } else {
        Log(0, 5, Named(u"GetItemCoopeRationID", strText));
        ShowMessageBox(strText, kCaption, MB_ICONERROR);
    }
    return 0;
}

// 0 means the file could not be read. A programme without an entry still returns 1, with both
// strings empty, so callers must test strId to learn whether a link exists.
int CProgrammeSelectWindow::GetItemCoopeRationID(const CString& strProgram, CString& strId, CString& strItemName)
{
    strId.Empty();
    strItemName.Empty();
    if (LoadItemLink() == 0) return 0;
    const int n = m_pItemLink->FindProgram(strProgram);
    if (n >= 0) {
        strId = m_pItemLink->GetFormattedId(n);
        strItemName = m_pItemLink->GetItemName(n);
    }
    return 1;
}

// The interface type decides how much of the ID is shown. For ID "000123" with item "News", type 0
// gives "000123 - News", type 2 "000123", type 9 "23" and the others "123". An empty ID gives an
// empty cell, without the dash, in type 0.
CString CProgrammeSelectWindow::ItemLinkCellText(const CString& strId, const CString& strItemName) const
{
    switch (m_pEngine->GetInterfaceType()) {
    case 0: return strId.IsEmpty() ? CString() : strId + u" - " + strItemName;
    case 2: return strId.Right(6);
    case 9: return strId.Right(2);
    default: return strId.Right(3);
    }
}

CString CProgrammeSelectWindow::LineSkinPath(int k, bool bOn) const
{
    // The engine of window variant 5 keeps its line pictures in the line
    // table's order (T1A, T2A, ...), every other variant in the flags'.
    const int nEntry = m_pEngine->GetProgManagementFlag() == 5 ? (k / 2) + (k % 2) * 4 : k;
    // Pictures come in pairs, the on picture first and the off picture after it. For k = 3 (T2B)
    // under flag 5, nEntry is 1 + 4 = 5, so on is 10 and off is 11. Under other flags nEntry stays
    // 3, giving 6 and 7.
    return m_pEngine->GetLineSkinPath(2 * nEntry + (bOn ? 0 : 1));
}

// Rebuilds the programme list from the location's folders and then selects strProgram if a row
// carries that name. Pass an empty string to leave nothing selected. m_select.Program is written
// only when the row is found; otherwise it keeps its old value. The result is 1 on each path.
int CProgrammeSelectWindow::SetProgramInfo(const CString& strProgram)
{
    CQvsWaitCursor wait;
    if (m_traits.bNameSearch) {
        CString str;
        str.Format(u"<< 番組の一覧を表示します >> %s 番組名:%s", m_select.LocationPath.GetString(),
                   m_select.Program.GetString());
        Log(1, Named(u"SetProgramInfo", str));
    } else {
        Log(1, Named(u"SetProgramInfo", u"<< 番組の一覧を表示します >>"));
    }
    CSortStringArray names;
    // The search variant filters the folders by the search text. The other lists them all, and an
    // empty location gives an empty list rather than a read of some default folder.
    if (m_traits.bNameSearch) SearchProgramFolder(m_select.LocationPath, names);
    else if (!m_select.LocationPath.IsEmpty()) ListSubFolderNames(names, m_select.LocationPath);
    names.Sort();
    if (m_pProgramList == nullptr) return 1;
    CKWListCtrl& list = *m_pProgramList;
    list.DeleteAllItems();

    // The configured lines of the table, each as its place in the flags.
    std::vector<int> lines;
    // The table is the outer loop, so the columns follow the table's order and not the order in
    // which the engine holds its lines. Find lets a name without the dot match too: "T1A" is found
    // inside ".T1A".
    for (const char16_t* pszSuffix : s_lineTable)
        for (int n = 0; n < m_pEngine->GetLineCount(); ++n)
            if (CString(pszSuffix).Find(m_pEngine->GetLineName(n)) >= 0) {
                // Leaving the inner loop at the first match keeps a line that the engine names
                // twice from getting two columns.
                lines.push_back(FlagIndex(pszSuffix));
                break;
            }
    // The item-link file is read once for the whole list: a file that
    // cannot be read shows its box once and leaves every cell empty.
    const bool bItemLink = m_pEngine->GetSettings().nItemLinkShowFlag == 1;
    // LoadItemLink stands behind the setting so that an installation with item links switched off
    // neither reads the file nor shows its error box.
    const bool bLinkRead = bItemLink && LoadItemLink() != 0;
    // Column 0 holds the end mark, column 1 the name, and the line boxes follow. With eight boxes
    // the link column is therefore 10.
    const int nLinkColumn = 2 + m_traits.nLineBoxes;
    // The location's entry of each programme name, as FindProgram finds it
    // (the first entry of the name), looked up once for the whole list.
    std::unordered_map<std::u16string, int> linkEntries;
    // Walking from the last entry to the first lets an earlier entry overwrite a later one of the
    // same name, so the first entry wins. The keys are in lower case, as is the lookup below,
    // which makes the match ignore case.
    if (bLinkRead)
        for (int n = m_pItemLink->GetCount() - 1; n >= 0; --n)
            if (m_pItemLink->BelongsToLocation(n))
                linkEntries[CString(m_pItemLink->GetProgramName(n)).MakeLower().str()] = n;
    // Each skin picture is read and fitted once per rebuild; the later
    // cells share it.
    std::map<CString, QImage> pictures;
    // The first cell with a given path loads the picture through the list and stores what the list
    // then holds. A null picture is stored as well, so a path that yields none is tried once per
    // rebuild and not once per row.
    const auto setPicture = [&](int64_t nRow, int64_t nColumn, const CString& strPath, int cx, int cy) {
        const auto it = pictures.find(strPath);
        if (it != pictures.end()) {
            if (!it->second.isNull()) list.SetItemBitmap(nRow, nColumn, it->second);
            return;
        }
        list.SetItemImage(nRow, nColumn, strPath, 0, cx, cy);
        pictures.emplace(strPath, list.GetItemBitmap(nRow, nColumn));
    };
    const CString strBase = WithBackslash(m_select.LocationPath);
    for (const CString& strName : names) {
        CString strFlags;
        int nVisible = 0;
        // A master the loader refuses reads as an ended programme with
        // every line off.
        if (GetProgramLineInfo(strBase + strName, strFlags, nVisible) == 0 || strFlags.GetLength() != 8) {
            // The text must be exactly eight characters long, because the cells below index it by
            // flag place, up to 7.
            strFlags = u"00000000";
            nVisible = 0;
        }
        // A visible value of 1 is the one that counts as running; any other value is treated as
        // ended.
        const bool bEnded = nVisible != 1;
        if (m_nShowEnded == 0 && bEnded) continue;
        const int64_t nRow = list.AddItem(-1, u"");
        if (m_nShowEnded == 1 && bEnded)
            setPicture(nRow, 0, m_pEngine->GetEndedProgramSkinPath(), kEndMarkSize, kEndMarkSize);
        list.SetItemText(nRow, 1, strName);
        // The second bound stops the pictures at the last line column. Without it, a table with
        // more configured lines than boxes would write into the link column.
        for (size_t p = 0; p < lines.size() && static_cast<int>(p) < m_traits.nLineBoxes; ++p) {
            const int k = lines[p];
            // Abc takes the pictures by the column: T1A, T1B, T2A, T2B.
            const int nPair = m_traits.bServers ? static_cast<int>(p) : k;
            // Any character other than '0' counts as on. k comes from FlagIndex over the line
            // table, so it lies between 0 and 7.
            const bool bOn = strFlags[k] != u'0';
            setPicture(nRow, 2 + static_cast<int64_t>(p), LineSkinPath(nPair, bOn), kLineImageWidth, kLineImageHeight);
        }
        if (bLinkRead) {
            const auto it = linkEntries.find(CString(strName).MakeLower().str());
            const int n = it != linkEntries.end() ? it->second : -1;
            const CString strId = n >= 0 ? m_pItemLink->GetFormattedId(n) : CString();
            const CString strItemName = n >= 0 ? m_pItemLink->GetItemName(n) : CString();
            list.SetItemText(nRow, nLinkColumn, ItemLinkCellText(strId, strItemName));
        }
    }

    // The programme column gives way to the scroll bar when the rows
    // overflow the list.
    RECT rc{};
    list.GetClientRect(&rc);
    // A row height of 0 is raised to 1 because the next line divides by it.
    const int nRowHeight = std::max(1, list.m_nRowHeight);
    // The number of whole rows that fit under the header. With a client height of 300, a header of
    // 20 and rows of 28, (300 + 3 - 20) / 28 gives 10, so an eleventh row counts as overflow.
    const int nFit = (rc.bottom - rc.top + 3 - list.m_nHeaderHeight) / nRowHeight;
    const bool bOverflow = nFit < static_cast<int>(list.m_arrItem.size());
    const int nCreated = m_traits.nLineBoxes == 8 ? kTxProgramWidth : kAbcProgramWidth;
    // The width is worked out from the full width on each rebuild and not from the current one, so
    // repeated overflows do not keep narrowing the column.
    if (list.m_arrColumn.size() > 1) list.m_arrColumn[1]->nWidth = bOverflow ? nCreated - list.m_nBarWidth : nCreated;
    list.Invalidate();

    if (!strProgram.IsEmpty())
        for (size_t r = 0; r < list.m_arrItem.size(); ++r) {
            const int64_t nRow = static_cast<int64_t>(r);
            if (list.GetItemText(nRow, 1).CompareNoCase(strProgram) != 0) continue;
            // A row that is already selected is not passed to SetSelect again.
            if (std::find(list.m_arrSelect.begin(), list.m_arrSelect.end(), static_cast<UINT>(r)) ==
                list.m_arrSelect.end())
                list.SetSelect(nRow, true);
            list.Invalidate();
            if (!m_traits.bServers || bOverflow) list.RedrawItem(nRow);
            // Taken from the caller's text, not from the row. The comparison ignores case, so the
            // two may differ in spelling.
            m_select.Program = strProgram;
            break;
        }
    return 1;
}

void CProgrammeSelectWindow::OnBnClickedChkEnd()
{
    CQvsWaitCursor wait;
    // Has to be set before SetProgramInfo runs, which reads it to decide whether ended programmes
    // get a row.
    m_nShowEnded = m_btnShowEnded.m_bChecked ? 1 : 0;
    if (m_traits.bServers)
        Log(1, Named(u"OnBnClickedChkEnd", m_nShowEnded == 1 ? u"「終了した番組も表示」を ** [ 表示 ] ** にしました"
                                                             : u"「終了した番組も表示」を ** [ 非表示 ] ** にしました"));
    else
        Log(1, Named(u"OnBnClickedChkEnd", m_nShowEnded == 1 ? u"「終了番組」を ** [ 表示 ] ** するようにしました"
                                                             : u"「終了番組」を ** [ 非表示 ] ** にしました"));
    // With bServers set, the list comes back with nothing selected. Otherwise the current
    // programme is selected again if it is still listed.
    SetProgramInfo(m_traits.bServers ? CString() : m_select.Program);
}

// ---- the genre combo

void CProgrammeSelectWindow::OnCbnSelchangeCombType(WPARAM, LPARAM lParam)
{
    const CString strGenre = m_pEngine->GetGenreCaption();
    CString str;
    const auto enableLists = [this](BOOL bEnable) {
        if (m_pProgramList != nullptr) m_pProgramList->EnableWindow(bEnable);
        if (m_pStaticList != nullptr) m_pStaticList->EnableWindow(bEnable);
    };
    // Notice 0 locks both lists and the programme buttons, so the operator cannot act on a
    // programme while the location is being chosen. The other two paths enable the lists again.
    if (lParam == 0) {
        str.Format(u"** [ コンボリスト(%s) ] ** 選択しました", strGenre.GetString());
        Log(1, Named(u"OnCbnSelchangeCombType", str));
        enableLists(FALSE);
        for (CKWButton* p : {&m_btnProgAdd, &m_btnProgEdit, &m_btnProgNext, &m_btnProgCopy, &m_btnProgDelete,
                             &m_btnShowEnded})
            EnableButton(*p, false);
        return;
    }
    // Notice 2 closes the combo without taking a new location. The calendar is emptied only when
    // no programme row is selected, since its dates belong to a programme.
    if (lParam == 2) {
        str.Format(u"** [ コンボリスト(%s) ] ** 閉じました", strGenre.GetString());
        Log(1, Named(u"OnCbnSelchangeCombType", str));
        if (m_pGenreCombo != nullptr && m_pGenreCombo->IsListOpen()) {
            m_pGenreCombo->CloseList();
            Invalidate(TRUE);
        }
        enableLists(TRUE);
        std::vector<UINT> rows;
        if (m_pProgramList != nullptr) m_pProgramList->GetSelectedItems(&rows);
        if (rows.empty()) {
            m_calendar1.m_markedDates.clear();
            m_calendar1.m_oldDataDates.clear();
            m_calendar1.ClearSelection();
            m_calendar1.Invalidate();
        }
        EnableButton(m_btnShowEnded, true);
        JudgeButtonEnable(0);
        return;
    }
    enableLists(TRUE);
    // Paints what is pending now, before a rebuild of the list can occupy the GUI thread.
    UpdateWindow();
    EnableButton(m_btnShowEnded, true);
    const CString strText = m_pGenreCombo != nullptr ? m_pGenreCombo->GetText() : CString();
    // Choosing the current location again, compared without regard to case, keeps the list, the
    // programme and the calendar marks. Only the log tells of it.
    if (strText.CompareNoCase(m_select.LocationName) != 0) {
        ClearCalendarKeys();
        ClearCalendarDays();
        m_select.LocationName = strText;
        // The location must be settled here, before SetProgramInfo at the end of this branch lists
        // the folders under LocationPath.
        LocateLocationName();
        str.Format(u"%s [%s][%s] を選択しました", strGenre.GetString(), m_select.LocationName.GetString(),
                   m_select.LocationPath.GetString());
        Log(1, Named(u"OnCbnSelchangeCombType", str));
        m_pEngine->SetCurrentLocation(m_pEngine->GetLocationIndex(strText));
        // The programme and the static rows belong to the location just left, so both are dropped
        // before the new list is built.
        m_select.Program.Empty();
        if (m_pStaticList != nullptr) m_pStaticList->DeleteAllItems();
        PostGuide(m_pEngine->IsEditMode() ? 1 : 0);
        SetProgramInfo(CString());
    } else {
        str.Format(u"%sを変更しませんでした [%s][%s] を選択しています", strGenre.GetString(),
                   m_select.LocationName.GetString(), m_select.LocationPath.GetString());
        Log(0, Named(u"OnCbnSelchangeCombType", str));
    }
    JudgeButtonEnable(0);
}

// ---- clicks on the programme list

void CProgrammeSelectWindow::ClearCalendarDays()
{
    // Drops the days the operator selected and leaves the date keys in place. ClearCalendarKeys is
    // the counterpart.
    for (CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        pCalendar->ClearSelection();
        pCalendar->Invalidate();
    }
}

// Drops the date keys that mark days with a broadcast, and the old-format keys with them. The
// operator's selected days stay, so a full reset needs ClearCalendarDays as well.
void CProgrammeSelectWindow::ClearCalendarKeys()
{
    for (CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        pCalendar->m_markedDates.clear();
        pCalendar->m_oldDataDates.clear();
        pCalendar->Invalidate();
    }
}

// Takes the clicked row as the chosen programme. The broadcast, the selected days, the date keys
// and the template name are cleared first, because they came from the previous programme.
// SetStaticInfo then fills the static list and the keys anew.
void CProgrammeSelectWindow::OnProgramListClick(WPARAM, LPARAM)
{
    Log(1, Named(u"OnNMClickProgListView", u"左クリック ---> 「番組」リストを選択しました"));
    std::vector<UINT> rows;
    if (m_pProgramList != nullptr) m_pProgramList->GetSelectedItems(&rows);
    m_select.BroadCast.Empty();
    ClearCalendarDays();
    ClearCalendarKeys();
    // The template name belongs to the one programme it was read for.
    m_select.Extra.Empty();
    // A programme is chosen only when exactly one row is selected. With none or several, Program
    // is left empty.
    if (rows.size() == 1) {
        m_select.Program = m_pProgramList->GetItemText(rows[0], 1);
        CString str;
        str.Format(u"選択した番組は、[%s]です", m_select.Program.GetString());
        Log(0, Named(u"OnNMClickProgListView", str));
        CString strTemplate;
        GetProgramTemplate(m_select.Program, strTemplate);
        str.Format(u"テンプレート名は、[%s]です", strTemplate.GetString());
        Log(0, Named(u"OnNMClickProgListView", str));
        const int nSlash = strTemplate.ReverseFind(u'\\');
        // Keeps what follows the last backslash: "base\Morning" gives "Morning". A template text
        // without a backslash leaves Extra empty. This has to happen before SetStaticInfo, which
        // puts the "*" on the row whose name equals Extra.
        if (!strTemplate.IsEmpty() && nSlash >= 0) m_select.Extra = strTemplate.Mid(nSlash + 1);
        SetStaticInfo();
    } else {
        m_select.Program.Empty();
    }
    if (m_pEngine->IsEditMode()) {
        std::vector<UINT> statics;
        if (m_pStaticList != nullptr) m_pStaticList->GetSelectedItems(&statics);
        PostGuide(statics.size() == 1 ? 3 : (IsOldDataOn() ? 5 : 2));
    } else {
        PostGuide(0);
    }
    JudgeButtonEnable(0);
}

void CProgrammeSelectWindow::OnProgramListRClick(WPARAM wParam, LPARAM lParam)
{
    // The list selected the row but sends no click notice of its own for
    // a right click: the click is taken first, as the menu acts on it.
    OnProgramListClick(wParam, lParam);
    Log(1, Named(u"OnNMRclickProgListView", u"右クリック ---> 「番組」リストを選択しました"));
    m_select.BroadCast.Empty();
    ClearCalendarKeys();
    // Browse mode still gets the selection from the click above, but no menu.
    if (!m_pEngine->IsEditMode()) return;
    // Stored before the menu opens, because ShowPopup runs the chosen command before it returns.
    m_nContextRow = static_cast<int>(lParam);
    ShowPopup({{ID_END_PROGRAM, u"番組を終了する"}, {ID_RELEASE_END, u"終了番組を解除する"}});
}

// Shows a menu at the mouse pointer and runs the chosen command. An entry with ID 0 becomes a
// separator, so a real command must not use 0.
void CProgrammeSelectWindow::ShowPopup(const std::vector<std::pair<UINT, CString>>& items)
{
    CMenu menu;
    menu.CreatePopupMenu();
    for (const auto& [nID, strText] : items) {
        if (nID == 0) menu.AppendMenu(MF_SEPARATOR);
        else menu.AppendMenu(MF_STRING, nID, strText);
    }
    const QPoint pt = QCursor::pos();
    // TPM_RETURNCMD makes the call return the chosen ID instead of sending a command message. 0
    // means the menu was dismissed. The command then runs inside this call, so the caller's next
    // lines see its effects.
    const UINT nChosen =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, pt.x(), pt.y(), this));
    if (nChosen != 0) OnCommand(nChosen);
}

// ---- the static list and the date keys

void CProgrammeSelectWindow::SetStaticInfo()
{
    // Rebuilds the static list and the date keys of both calendars from the programme's folders.
    // It does the full work even while the static list is hidden, since the calendars draw on the
    // same folders.
    const CString strStatic = m_traits.bServers ? m_pEngine->GetStaticCaption() : CString(u"使い回し");
    CString str;
    if (m_nStaticMode == 1) str.Format(u"<< %sの一覧を表示します >>", strStatic.GetString());
    else str.Format(u"<< 非表示中なので、%sの一覧のデータを取得するのみ >>", strStatic.GetString());
    Log(1, Named(u"SetStaticInfo", str));
    if (m_pStaticList != nullptr) m_pStaticList->DeleteAllItems();

    // Broadcast names in the order their first folder was met; the line
    // folders of one broadcast give one name.
    std::vector<CString> broadcasts;
    // The set answers whether a name was met before, while the vector keeps the order of meeting.
    // A set alone would lose that order.
    std::unordered_set<std::u16string> seen;
    std::set<CString> oldFormat;
    if (!m_select.LocationPath.IsEmpty() && !m_select.Program.IsEmpty()) {
        // A broadcast a killed copy left half switched is settled before it
        // is listed.
        std::vector<CString> held;
        QvsSettleBroadcastCopies(m_select.LocationPath + m_select.Program + u"\\", m_pEngine, &held);
        for (const CString& strText : held) ShowMessageBox(strText, u"コピー", MB_OK | MB_ICONERROR);
        CStringArray folders;
        ListSubFolderNames(folders, m_select.LocationPath + m_select.Program);
        for (const CString& strFolder : folders) {
            // The name ends at the first dot, so "20240401.T1A" and "20240401.T1B" both give
            // "20240401" and are listed once. In variant 4 a folder without a dot is noted as old
            // format.
            const int nDot = strFolder.Find(u'.');
            const CString strName = nDot < 0 ? strFolder : strFolder.Left(nDot);
            if (seen.insert(strName.str()).second) broadcasts.push_back(strName);
            if (m_traits.nVariant == 4 && nDot < 0) oldFormat.insert(strFolder);
        }
    }
    // Done even when no location or programme is set, so in that case both calendars end up
    // without marks.
    ClearCalendarKeys();
    CSortStringArray statics;
    for (const CString& strName : broadcasts) {
        // Names of eight digits become date keys in both calendars, whatever month each one shows.
        // The rest go to the static list.
        if (IsDateName(strName)) {
            m_calendar1.m_markedDates.push_back(strName);
            m_calendar2.m_markedDates.push_back(strName);
        } else {
            statics.push_back(strName);
        }
    }
    const bool bOldData = IsOldDataOn();
    if (bOldData) {
        for (const CString& strName : oldFormat)
            if (IsDateName(strName)) {
                m_calendar1.m_oldDataDates[strName] = strName;
                m_calendar2.m_oldDataDates[strName] = strName;
            }
    } else {
        // Emptied when old data is off, so the frame test on the static rows below finds nothing
        // and no row is framed.
        oldFormat.clear();
    }
    statics.Sort();
    if (m_pStaticList != nullptr) {
        CKWListCtrl& list = *m_pStaticList;
        const COLORREF crOld = kOldDataColour;
        for (const CString& strName : statics) {
            const int64_t nRow = list.AddItem(-1, u"");
            // The "*" marks the programme's template. OnStaticListClick reads this cell back, so
            // the text must be the same in both places.
            list.SetItemText(nRow, 0, strName.CompareNoCase(m_select.Extra) == 0 ? u"*" : u"");
            list.SetItemText(nRow, 1, strName);
            if (m_traits.nVariant == 4) {
                // The item's fields are written straight into the list's array, so the list's lock
                // is held for it. The lock ends with this block, before SetSelect is called below.
                std::lock_guard lock(list.ListLock());
                KWLISTITEM& item = *list.m_arrItem[static_cast<size_t>(nRow)];
                item.bFrame = oldFormat.count(strName) != 0;
                item.crFrame = item.bFrame ? crOld : 0;
            }
            // Selects the current broadcast again after the rebuild, so a refresh does not lose
            // the operator's choice.
            if (strName.CompareNoCase(m_select.BroadCast) == 0) list.SetSelect(nRow, true);
        }
        list.Invalidate();
    }
    m_calendar1.Invalidate();
    m_calendar2.Invalidate();
}

void CProgrammeSelectWindow::OnStaticListClick(WPARAM, LPARAM)
{
    CString str;
    str.Format(u" クリック ---> 「%s」リストを選択しました",
               m_traits.bServers ? m_pEngine->GetStaticCaption().GetString() : u"使い回し");
    Log(1, Named(u"OnNMClickStaticListView", str));
    std::vector<UINT> rows;
    if (m_pStaticList != nullptr) m_pStaticList->GetSelectedItems(&rows);
    // As with programmes, exactly one selected row makes a choice. Several rows leave BroadCast
    // empty.
    if (rows.size() == 1) m_select.BroadCast = m_pStaticList->GetItemText(rows[0], 1);
    else m_select.BroadCast.Empty();
    // Static rows and calendar days both feed BroadCast, so a click on one side clears the
    // selection on the other.
    ClearCalendarDays();
    PostGuide(m_pEngine->IsEditMode() ? 3 : 0);
    JudgeButtonEnable(0);
    // Must come after JudgeButtonEnable, which could otherwise enable the button again. With
    // bServers set, the row marked as the template keeps this button off.
    if (m_traits.bServers && rows.size() == 1 && m_pStaticList->GetItemText(rows[0], 0) == u"*")
        EnableButton(m_btnStaticNext, false);
}

int CProgrammeSelectWindow::IsBroadcastFolder() const
{
    // Without a broadcast the path would be the programme folder itself.
    if (m_select.BroadCast.IsEmpty() || m_select.Program.IsEmpty()) return 0;
    return IsFolderPath(m_select.LocationPath + m_select.Program + u"\\" + m_select.BroadCast) ? 1 : 0;
}

void CProgrammeSelectWindow::OnStaticListRClick(WPARAM wParam, LPARAM lParam)
{
    // The click is taken first, so BroadCast names the clicked row before the menu below is put
    // together from it.
    OnStaticListClick(wParam, lParam);
    CString str;
    str.Format(u"右クリック ---> 「%s」リストを選択しました",
               m_traits.bServers ? m_pEngine->GetStaticCaption().GetString() : u"使い回し");
    Log(0, 5, Named(u"OnNMRclickStaticListView", str));
    m_nContextRow = static_cast<int>(lParam);
    // The template commands write the programme's master: browse mode
    // offers no menu at all.
    if (m_pEngine->IsEditMode()) {
        std::vector<std::pair<UINT, CString>> items = {{ID_SET_TEMPLATE, u"雛型に設定"},
                                                       {ID_RESET_TEMPLATE, u"雛型を外す"}};
        if (m_traits.nVariant == 4) {
            CString strCopy;
            strCopy.Format(u"%s放送をコピーする", m_pEngine->GetStaticCaption().GetString());
            items.push_back({0, CString()});
            items.push_back({ID_COPY_STATIC, strCopy});
            // IsBroadcastFolder looks for the name without a suffix. A broadcast that exists only
            // as "Morning.T1A" has no folder "Morning", so the conversion is not offered for it.
            if (IsOldDataOn() && IsBroadcastFolder() == 1) {
                items.push_back({0, CString()});
                items.push_back({ID_CONVERT_LINE, u"系統フォルダに変換する"});
            }
        }
        ShowPopup(items);
    }
    ClearCalendarDays();
    JudgeButtonEnable(0);
}

void CProgrammeSelectWindow::OnStaticListDblClk(WPARAM, LPARAM)
{
    CString str;
    str.Format(u"%s ---> ダブルクリックしました",
               m_traits.bServers ? m_pEngine->GetStaticCaption().GetString() : u"使い回し");
    Log(1, Named(u"OnNMDblClickStaticListView", str));
    OnCommand(IDC_OPEN);
}

// ---- the second tier

void CProgrammeSelectWindow::OnBnClickedChkStatic()
{
    Log(1, Named(u"OnBnClickedChkStatic", u"** [ 使い回し ] ** ボタンを押下しました"));
    // SetStaticInfo reads this member for its log text, so it has to agree with the mode passed to
    // CalendarModeSet on the next line.
    m_nStaticMode = m_btnStaticToggle.m_bChecked ? 1 : 0;
    CalendarModeSet(m_nStaticMode);
    JudgeButtonEnable(0);
}

// Switches the second tier between the next month's calendar and the static list with its buttons.
// Going to the calendar also works out BroadCast again; going to the static list leaves it as it
// is.
void CProgrammeSelectWindow::CalendarModeSet(int nStaticMode)
{
    const bool bStatic = nStaticMode == 1;
    m_calendar2.setVisible(!bStatic);
    for (CKWButton* p : {&m_btnStaticAdd, &m_btnStaticEdit, &m_btnStaticNext, &m_btnStaticDelete})
        p->setVisible(bStatic);
    if (m_pStaticList != nullptr) m_pStaticList->setVisible(bStatic);
    CString strLog;
    if (!bStatic) {
        m_staticMonth2.m_pTextRect = std::make_unique<CRect>(50, 8, 300, 40);
        strLog = u"<< ２段目は、カレンダー>> を表示します";
        const time_t t = static_cast<time_t>(m_tCurrent);
        tm parts{};
        int nYear = 0, nMonth = 0;
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions. For December 2024,
        // 124 and 11 become 2024 and 12, and NextMonth gives 2025 and 1. If either call fails, the
        // calendar and caption stay as they were.
        if (localtime_r(&t, &parts) != nullptr &&
            NextMonth(parts.tm_year + 1900, parts.tm_mon + 1, nYear, nMonth) == 1) {
            try {
                m_calendar2.SetMonth(nYear, nMonth);
            } catch (const CQvsDateException&) {
                // A month the calendar cannot show leaves it as it was.
            }
            CString strCaption;
            strCaption.Format(u"%d年%2d月", nYear, nMonth);
            m_staticMonth2.SetWindowText(strCaption);
            m_staticMonth2.SetText(strCaption);
        }
        if (m_pStaticList != nullptr) {
            // The list is hidden in this mode, so its selection is removed. Otherwise
            // GetSelectedItems would still report a row the operator cannot see.
            for (size_t r = 0; r < m_pStaticList->m_arrItem.size(); ++r)
                m_pStaticList->SetSelect(static_cast<int64_t>(r), false);
            m_pStaticList->Invalidate();
        }
        // BroadCast may still name a static row. It is replaced by the lowest selected day of the
        // first calendar, or else of the second, and is empty when neither has one.
        m_select.BroadCast = LowestSelectedKey(m_calendar1);
        if (m_select.BroadCast.IsEmpty()) m_select.BroadCast = LowestSelectedKey(m_calendar2);
    } else {
        m_staticMonth2.m_pTextRect = std::make_unique<CRect>(10, 8, 150, 40);
        const CString strStatic = m_pEngine->GetStaticCaption();
        strLog.Format(u"<< ２段目は、%s一覧> >を表示します", strStatic.GetString());
        m_staticMonth2.SetWindowText(strStatic);
        m_staticMonth2.SetText(strStatic);
    }
    Log(0, Named(u"CalendarModeSet", strLog));
}

// ---- the calendars' menu and the line conversion (Tx)

void CProgrammeSelectWindow::contextMenuEvent(QContextMenuEvent* pEvent)
{
    OnContextMenu(CPoint(pEvent->globalPos().x(), pEvent->globalPos().y()));
    // Accepting the event keeps Qt from passing it on to the parent widget.
    pEvent->accept();
}

void CProgrammeSelectWindow::OnContextMenu(CPoint ptScreen)
{
    // The calendar menu exists in variant 4 and edit mode alone, as its commands copy or rename
    // broadcast folders.
    if (m_traits.nVariant != 4 || !m_pEngine->IsEditMode()) return;
    const QPoint pt(ptScreen.x, ptScreen.y);
    bool bInside = false;
    // rect() is in the calendar's own coordinates, so the screen point is mapped into them first.
    // The visibility test leaves out the second calendar while the static list stands in its
    // place.
    for (const CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2})
        if (pCalendar->isVisible() && pCalendar->rect().contains(pCalendar->mapFromGlobal(pt))) bInside = true;
    if (!bInside) return;
    // The menu acts on the selected broadcast, not on the day under the pointer. If BroadCast is
    // empty or a static name, neither calendar has it as a key and no menu appears.
    if (!m_calendar1.HasDateKey(m_select.BroadCast) && !m_calendar2.HasDateKey(m_select.BroadCast)) return;
    std::vector<std::pair<UINT, CString>> items = {{ID_COPY_DATE, u"日付放送を複写する"}};
    if (IsOldDataOn() && IsBroadcastFolder() == 1) {
        items.push_back({0, CString()});
        items.push_back({ID_CONVERT_LINE, u"系統フォルダに変換する"});
    }
    ShowPopup(items);
}

// Turns an old-format broadcast folder into a line folder by adding a suffix to its name. The
// suffix is that of the engine's first line, or ".T1A" when no line is configured.
void CProgrammeSelectWindow::OnConvertSystemFolder()
{
    CString strSuffix = u".T1A", strLine = u"T1A";
    if (m_pEngine->GetLineCount() > 0) {
        strSuffix = m_pEngine->GetLineSuffix(0);
        strLine = m_pEngine->GetListEntryCaption(0);
    }
    CString strQuestion;
    strQuestion.Format(u"放送名[%s]を[%s]に変換します。よろしいですか？", m_select.BroadCast.GetString(),
                       strLine.GetString());
    // Any answer other than yes, closing the box included, leaves the folder as it is.
    if (ShowMessageBox(strQuestion, kCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        Log(1, Named(u"OnConvertSystemFolder", strQuestion + u"「ＮＯ」を選択しました。"));
        return;
    }
    Log(1, Named(u"OnConvertSystemFolder", strQuestion + u"「ＹＥＳ」を選択しました。"));
    const CString strFrom = m_select.LocationPath + m_select.Program + u"\\" + m_select.BroadCast;
    // For broadcast "20240401" and suffix ".T1A" the folder "20240401" becomes "20240401.T1A".
    // BroadCast keeps its value, since SetStaticInfo cuts the name at the dot.
    const CString strTo = strFrom + strSuffix;
    CString str;
    // RenameWithRetry makes the five attempts 100 ms apart.
    if (IsBroadcastFolder() == 1 && RenameWithRetry(strFrom, strTo) == 1) {
        str.Format(u"[%s] から [%s]に素材フォルダを変換しました", strFrom.GetString(), strTo.GetString());
        Log(1, Named(u"OnConvertSystemFolder", str));
        // Reads the folders again, so the broadcast loses its old-format mark while its name stays
        // listed.
        SetStaticInfo();
        return;
    }
    // Reached both when the folder is no longer there and when the rename fails, so the message
    // does not tell the two apart.
    str.Format(u"[%s]から[%s]の素材フォルダの変換に失敗しました", strFrom.GetString(), strTo.GetString());
    Log(2, 0, Named(u"OnConvertSystemFolder", str));
    ShowMessageBox(str, kCaption, MB_ICONERROR);
}

// ---- the name search (Tx)

void CProgrammeSelectWindow::OnEnChangeEdtSearch()
{
    CString str;
    str.Format(u"OnEnChangeEdtSearch >>>>> m_strCheck_IME %s", m_strCheck_IME.GetString());
    Log(0, str);
    const CString strText = m_editSearch.GetWindowText();
    if (!m_strCheck_IME.IsEmpty()) {
        // The result of a composition has been put in: when the edit does
        // not hold what was expected (the result replaced selected text),
        // the expectation goes, so the next change rebuilds the list.
        if (m_strCheck_IME.CompareNoCase(strText) != 0) {
            m_strCheck_IME.Empty();
            return;
        }
        // The expectation holds for one change. It is used up here, and the list is then rebuilt
        // with the finished text.
        m_strCheck_IME.Empty();
    }
    str.Format(u"OnEnChangeEdtSearch >>>>> %s", strText.GetString());
    Log(0, str);
    // The programme chosen before is selected again if the new text still lets it through.
    SetProgramInfo(m_select.Program);
}

void CProgrammeSelectWindow::OnBnClickedBtnClr()
{
    Log(0, Named(u"OnBnClickedBtnClr", u"「クリア」ボタン押下"));
    m_editSearch.SetWindowText(CString());
    // With the search text empty, SearchProgramFolder lets all folders of the location through.
    SetProgramInfo(m_select.Program);
}

// Fills names with the location's folders that match the search text, in the order the listing
// gave them; SetProgramInfo sorts them afterwards. The result is 1 even when nothing matches.
int CProgrammeSelectWindow::SearchProgramFolder(const CString& strLocation, CStringArray& names) const
{
    names.clear();
    const CString strText = m_editSearch.GetWindowText();
    // The text is converted once here and then compared with each folder. An empty result means no
    // filter, so all folders pass.
    const CString strConverted = strText.IsEmpty() ? CString() : ConvertSearchText(strText);
    CString str;
    str.Format(u"曖昧検索条件「%s」->[%s]", strText.GetString(), strConverted.GetString());
    Log(0, str);
    // Leaves with an empty list before any folder is read when no location is chosen.
    if (strLocation.IsEmpty()) return 1;
    CStringArray folders;
    ListSubFolderNames(folders, WithBackslash(strLocation));
    for (const CString& strName : folders)
        if (strConverted.IsEmpty() || IsSearchMatch(strConverted, strName) != 0) names.push_back(strName);
    return 1;
}
