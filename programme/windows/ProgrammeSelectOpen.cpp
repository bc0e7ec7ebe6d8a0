// Opening the chosen broadcast and telling the host which line folders of
// a broadcast changed. Both windows share these; they differ by their
// lines: the Tx window knows the fixed eight, the Abc window the lines the
// site configured.

#include "programme/windows/ProgrammeSelectWindow.h"

#include "platform/MessageBox.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"

#include <algorithm>

namespace {

constexpr const char16_t* kOpenCaption = u"プレイリスト選択";
constexpr const char16_t* kLineSuffixes[8] = {u".T1A", u".T2A", u".T3A", u".T4A",
                                              u".T1B", u".T2B", u".T3B", u".T4B"};

bool EndsInBackslash(const CString& str) { return !str.IsEmpty() && str[str.GetLength() - 1] == u'\\'; }

// Location, programme and broadcast with one "\" between them and none at
// the end: the folder the line suffixes are appended to.
CString BroadcastFolder(const CString& strLocation, const CString& strProgram, const CString& strBroadcast)
{
    CString str = strLocation;
    if (!EndsInBackslash(str)) str += u"\\";
    str += strProgram;
    if (!EndsInBackslash(str)) str += u"\\";
    str += strBroadcast;
    if (EndsInBackslash(str)) str = str.Left(str.GetLength() - 1);
    return str;
}

// The lowest selected day of a calendar as a date key, or empty.
CString LowestSelectedDay(const CCalendarSelect& calendar)
{
    const CDaySelection& sel = calendar.m_selection;
    for (int d = 0; d < 31; ++d)
        if (sel.m_days[d] != 0) return QvsDateKey(sel.m_curYear, sel.m_curMonth, d + 1);
    return CString();
}

} // namespace

void CProgrammeSelectWindow::CollectLineFolders(const CString& strLocation, const CString& strProgram,
                                                const CString& strBroadcast, CStringArray& list) const
{
    list.clear();
    const CString strBase = BroadcastFolder(strLocation, strProgram, strBroadcast);
    CStringArray suffixes;
    if (m_traits.nVariant == 4) {
        for (const char16_t* psz : kLineSuffixes) suffixes.push_back(CString(psz));
    } else if (m_pEngine != nullptr) {
        for (int i = 0; i < m_pEngine->GetLineCount(); ++i) suffixes.push_back(m_pEngine->GetLineSuffix(i));
    }
    for (const CString& strSuffix : suffixes) {
        const CString strCandidate = strBase + strSuffix + u"\\";
        if (PathExists(strCandidate)) list.push_back(strCandidate);
    }
}

void CProgrammeSelectWindow::NoticeUpdateEventEx(const CString& strLocation, const CString& strProgram,
                                                 const CString& strBroadcast)
{
    if (m_pEngine == nullptr) return;
    CStringArray list;
    CollectLineFolders(strLocation, strProgram, strBroadcast, list);
    // The engine writes the notice's log line, keeps the list and posts.
    m_pEngine->NoticeUpdateEventEx(list);
}

void CProgrammeSelectWindow::NoticeNewProgBroadCast(const CString& strLocation, const CString& strProgram,
                                                    const CString& strBroadcast)
{
    if (m_pEngine == nullptr) return;
    CStringArray list;
    CollectLineFolders(strLocation, strProgram, strBroadcast, list);
    m_pEngine->NoticeNewProgBroadCast(list);
}

void CProgrammeSelectWindow::OnBnClickedBtnOpen()
{
    Log(1, Named(u"OnBnClickedBtnOpen", u"** [ 開く ] ** ボタン押下しました"));
    if (m_select.Program.IsEmpty()) {
        Log(2, 1, Named(u"OnBnClickedBtnOpen", u"<< 番組が、未選択です >>"));
        ShowMessageBox(u"番組を選択してください", kOpenCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_nStaticMode != 1) {
        CString strDay = LowestSelectedDay(m_calendar1);
        if (strDay.IsEmpty()) strDay = LowestSelectedDay(m_calendar2);
        if (!strDay.IsEmpty()) m_select.BroadCast = strDay;
    }
    if (m_select.BroadCast.IsEmpty()) {
        const bool bDate = m_pEngine != nullptr && m_pEngine->GetProgManagementFlag() == 4;
        Log(2, 1, Named(u"OnBnClickedBtnOpen", bDate ? u"<< 放送日が、未選択です >>" : u"<< 放送が、未選択です >>"));
        ShowMessageBox(bDate ? u"放送日を選択してください" : u"放送を選択してください", kOpenCaption,
                       MB_OK | MB_ICONWARNING);
        return;
    }

    const CString strBase = m_select.LocationPath + m_select.Program + u"\\" + m_select.BroadCast;
    CString strLine;
    bool bFound = false;
    if (m_traits.nVariant == 4) {
        for (const char16_t* psz : kLineSuffixes)
            if (PathExists(strBase + psz + u"\\Event.QVS")) {
                strLine = psz;
                bFound = true;
                break;
            }
    } else {
        for (int i = 0; i < 4 && i < m_traits.nLineBoxes; ++i)
            if (IsLineBoxChecked(i)) {
                strLine = kLineSuffixes[i];
                break;
            }
        bFound = PathExists(strBase + strLine + u"\\Event.QVS") != 0;
    }

    if (bFound) {
        m_nSavedTopRow = GetProgramListTopRow();
        Log(1, Named(u"OnBnClickedBtnOpen", u"<< プレイリストを開きます >>"));
        CString str;
        str.Format(u"<< パス:[%s] 番組:[%s] 放送:[%s] 系統:[%s] >>", m_select.LocationPath.GetString(),
                   m_select.Program.GetString(), m_select.BroadCast.GetString(), strLine.GetString());
        Log(1, Named(u"OnBnClickedBtnOpen", str));
        EndDialog(IDOK);
        return;
    }

    Log(2, 1, Named(u"OnBnClickedBtnOpen", u"<< データがありませんでした >>"));
    ShowMessageBox(u"データがありませんでした", kOpenCaption, MB_OK | MB_ICONWARNING);
    const CString strKept = m_select.Program;
    const int nTopRow = GetProgramListTopRow();
    m_select.Program.Empty();
    m_select.BroadCast.Empty();
    m_select.Extra.Empty();
    if (m_pStaticList != nullptr) m_pStaticList->DeleteAllItems();
    for (CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        pCalendar->m_selection.m_anchorYear = -1;
        pCalendar->m_selection.m_anchorMonth = -1;
    }
    ClearCalendarDays();
    ClearCalendarKeys();
    DataSet();
    if (!strKept.IsEmpty() && m_pProgramList != nullptr) {
        CKWListCtrl& list = *m_pProgramList;
        for (size_t r = 0; r < list.m_arrItem.size(); ++r) {
            const int64_t nRow = static_cast<int64_t>(r);
            if (list.GetItemText(nRow, 1).CompareNoCase(strKept) != 0) continue;
            std::vector<UINT> selected;
            list.GetSelectedItems(&selected);
            if (std::find(selected.begin(), selected.end(), static_cast<UINT>(r)) == selected.end())
                list.SetSelect(nRow, true);
            list.Invalidate();
            m_select.Program = strKept;
            OnProgramListClick(0, 0);
            break;
        }
    }
    JudgeButtonEnable(0);
    SetProgramListTopRow(nTopRow);
}
