// A programme's template broadcast: stored as "SetTemplate" in the
// programme's master, mirrored in the selection's Extra and the "*" of the
// static list. The Abc window also hands the programme's NEXT title setting
// to every line of the chosen broadcast.
//
// The marks change only once the master holds the new value: a list that
// showed a template the master does not have would send the next template
// copy to the wrong broadcast.

#include "programme/windows/ProgrammeSelectWindow.h"

#include "platform/MessageBox.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"

namespace {

// The broadcast name of a "SetTemplate" value: the part after its last
// "\", empty when it holds none.
CString TemplateName(const CString& strTemplate)
{
    const int n = strTemplate.ReverseFind(u'\\');
    return n < 0 ? CString() : strTemplate.Mid(n + 1);
}

// After a failed write the marks show what the master holds.
void MarkTemplateRows(CKWListCtrl& list, const CString& strName)
{
    for (size_t r = 0; r < list.m_arrItem.size(); ++r) {
        const int64_t nRow = static_cast<int64_t>(r);
        const bool bMark = !strName.IsEmpty() && list.GetItemText(nRow, 1).CompareNoCase(strName) == 0;
        list.SetItemText(nRow, 0, bMark ? u"*" : u"");
    }
    list.Invalidate();
}

} // namespace

bool CProgrammeSelectWindow::UpDateTemplateInfo(const CString& strProgram, const CString& strBroadcast,
                                                CString* pstrNextTitle)
{
    const CString strFolder = m_select.LocationPath + strProgram + u"\\";
    CQVSProgramDataEnv master;
    master.SetEngine(m_pEngine);
    master.ResetValues();
    master.SetPaths(m_select.LocationPath, strFolder);
    CString str;
    if (master.Load() == 0) {
        str.Format(u"番組管理データの読み込みに失敗しました:[%s\\QVS.MST]", master.GetFolder().GetString());
        Log(2, 5, Named(u"UpDateTemplateInfo", str));
        return false;
    }
    const CString strOld = master.GetTemplate();
    const CString strNew = strBroadcast.IsEmpty() ? CString() : strFolder + strBroadcast;
    master.SetTemplate(strNew);
    if (pstrNextTitle != nullptr) *pstrNextTitle = master.GetNextTitleFlag();
    if (master.Save() == 0) {
        str.Format(u"番組管理データの書込みに失敗しました:[%s\\QVS.MST][%s]", master.GetFolder().GetString(),
                   master.GetLastErrorText().GetString());
        Log(2, 5, Named(u"UpDateTemplateInfo", str));
        return false;
    }
    str.Format(u"雛型を [%s] から [%s] に更新しました", strOld.GetString(), strNew.GetString());
    Log(0, 5, Named(u"UpDateTemplateInfo", str));
    m_select.Extra = strBroadcast;
    return true;
}

void CProgrammeSelectWindow::OnSetTemplate()
{
    if (m_pStaticList == nullptr) return;
    CKWListCtrl& list = *m_pStaticList;
    const CString strStatic = m_pEngine->GetStaticCaption();
    CString str;
    int nOldRow = -1;
    for (size_t r = 0; r < list.m_arrItem.size(); ++r)
        if (!list.GetItemText(static_cast<int64_t>(r), 0).IsEmpty()) {
            nOldRow = static_cast<int>(r);
            break;
        }
    if (nOldRow >= 0) {
        const CString strName = list.GetItemText(nOldRow, 1);
        if (m_traits.bServers)
            str.Format(u"旧テンプレート %sが [%s] に設定されていました", strStatic.GetString(), strName.GetString());
        else
            str.Format(u"旧テンプレート 使い回し名が [%s] に設定されていました", strName.GetString());
        Log(0, 5, Named(u"OnSetTemplate", str));
    }
    const int nRow = m_nContextRow >= 0 && static_cast<size_t>(m_nContextRow) < list.m_arrItem.size() ? m_nContextRow
                                                                                                    : -1;
    // The right-clicked row is the one marked and logged, so it is the one
    // stored, also when several rows are selected and the selection names
    // no broadcast.
    CString strName = m_select.BroadCast;
    if (nRow >= 0) {
        strName = list.GetItemText(nRow, 1);
        if (m_traits.bServers)
            str.Format(u"新テンプレート %sを [%s] に設定しました", strStatic.GetString(), strName.GetString());
        else
            str.Format(u"新テンプレート 使い回し名を [%s] に設定しました", strName.GetString());
        Log(0, 5, Named(u"OnSetTemplate", str));
    }
    CString strNextTitle;
    const bool bWritten = UpDateTemplateInfo(m_select.Program, strName, m_traits.bServers ? &strNextTitle : nullptr);
    if (!bWritten) {
        CString strTemplate;
        GetProgramTemplate(m_select.Program, strTemplate);
        MarkTemplateRows(list, TemplateName(strTemplate));
        m_nContextRow = -1;
        return;
    }
    if (nOldRow >= 0) list.SetItemText(nOldRow, 0, u"");
    if (nRow >= 0) list.SetItemText(nRow, 0, u"*");
    if (!m_traits.bServers) {
        list.Invalidate();
        m_nContextRow = -1;
        return;
    }
    CStringArray lines;
    m_pEngine->GetLineList(lines);
    for (const CString& strLine : lines) {
        const CString strLineFolder =
            m_select.LocationPath + m_select.Program + u"\\" + strName + strLine + u"\\";
        const CString strFile = strLineFolder + u"EventEx.dat";
        if (PathExists(strFile) && UpdateNextTitle(strFile, strNextTitle) == 0) {
            list.Invalidate();
            return;
        }
    }
    NoticeUpdateEventEx(m_select.LocationPath, m_select.Program, strName);
    list.Invalidate();
    EnableButton(m_btnStaticNext, false);
    m_nContextRow = -1;
}

int CProgrammeSelectWindow::UpdateNextTitle(const CString& strFile, const CString& strNextTitle)
{
    CQvsScDataEx data;
    const int nDivMax = m_pEngine->GetSettings().nDivMax;
    if (nDivMax >= 40 && nDivMax <= 600) data.m_nDefaultPageMax = nDivMax;
    const int nSlash = strFile.ReverseFind(u'\\');
    const CString strFolder = nSlash < 0 ? CString() : strFile.Left(nSlash + 1);
    CString str;
    if (data.UpdateNextTitleFlag(strFile, strNextTitle) == 0) {
        str.Format(u"プレイリスト拡張データの書込みに失敗しました [%sEventEx.Dat]", strFolder.GetString());
        Log(2, 5, str);
        ShowMessageBox(str, u"NEXTタイトル表示", MB_OK | MB_ICONWARNING);
        return 0;
    }
    str.Format(u"NEXT TITLE = [%s]", strNextTitle.GetString());
    Log(0, 5, str);
    str.Format(u"プレイリスト拡張データを更新しました [%sEventEx.Dat]", strFolder.GetString());
    Log(0, 5, str);
    return 1;
}

void CProgrammeSelectWindow::OnReSetTemplate()
{
    const int nRow = m_pStaticList != nullptr && m_nContextRow >= 0 &&
                             static_cast<size_t>(m_nContextRow) < m_pStaticList->m_arrItem.size()
                         ? m_nContextRow
                         : -1;
    if (UpDateTemplateInfo(m_select.Program, CString())) {
        // Only the right-clicked row loses its mark; another row keeps its
        // "*" until the list is next rebuilt.
        if (nRow >= 0) {
            m_pStaticList->SetItemText(nRow, 0, u"");
            m_pStaticList->Invalidate();
        }
    } else if (m_pStaticList != nullptr) {
        CString strTemplate;
        GetProgramTemplate(m_select.Program, strTemplate);
        MarkTemplateRows(*m_pStaticList, TemplateName(strTemplate));
    }
    Log(0, 5, Named(u"OnReSetTemplate", u"テンプレートを [無し] に設定しました"));
    m_nContextRow = -1;
}
