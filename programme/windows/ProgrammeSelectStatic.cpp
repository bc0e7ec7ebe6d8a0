// The static broadcasts (使い回し) of the programme selection windows:
// creating, editing (renaming), deleting and NEXT-flagging them from the
// static list, the programme's template kept in step. Each handler that
// changes the list gives it back its scroll offset, within what the list
// then allows. GUI thread only.

#include "programme/windows/ProgrammeSelectWindow.h"

#include "platform/MessageBox.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeBroadcast.h"
#include "programme/editors/NextTitleDlg.h"
#include "programme/editors/ProgramTabPage4.h"
#include "programme/windows/QvsCopyDeleteEngine.h"
#include "programme/windows/QvsEngineUi.h"
#include "programme/windows/QvsHistoryCleanup.h"

#include <algorithm>

namespace {

const char16_t* Answer(bool bYes) { return bYes ? u"「ＹＥＳ」を選択しました" : u"「ＮＯ」を選択しました"; }

} // namespace

int CProgrammeSelectWindow::KeepStaticScroll() const
{
    return m_pStaticList == nullptr ? 0 : std::max(0, m_pStaticList->GetTopIndex());
}

void CProgrammeSelectWindow::RestoreStaticScroll(int nTopRow)
{
    if (m_pStaticList == nullptr) return;
    CKWListCtrl& list = *m_pStaticList;
    // The offset the list had, or the largest the list now allows when it
    // has become shorter: scrolling row by row stops there by itself.
    list.UpdateScrollBars();
    list.UpdateScrollMetrics();
    list.m_nVThumbPos = 0;
    list.m_nVRemainder = 0;
    while (list.GetTopIndex() < nTopRow && list.ScrollDown()) {
    }
    list.Invalidate();
}

void CProgrammeSelectWindow::OnBnClickedBtnAdd03()
{
    const char16_t* kMethod = u"OnBnClickedBtnAdd03";
    const bool bAbc = m_traits.nVariant == 5;
    const CString strStatic = bAbc ? m_pEngine->GetStaticCaption() : CString(u"使い回し");
    Log(1, Named(kMethod, u"** [ 追加(使い回し) ] ** ボタン押下しました"));
    const int nTopRow = KeepStaticScroll();
    CMakeBroadcast& editor = *m_pMakeBroadcast;
    editor.m_nCreate = 1;
    editor.SetParams(m_select.LocationPath, m_select.Program, CString(), 0);
    editor.m_nEightDigitCheck = 1;
    if (editor.DoModal() != IDOK) {
        CString str;
        str.Format(u"** [ 追加(%s) ] ** キャンセルしました", strStatic.GetString());
        Log(1, Named(kMethod, str));
        RestoreStaticScroll(nTopRow);
        return;
    }
    const CString strName = editor.GetBroadcastName();
    if (editor.GetPage4().m_nTemplateLoad == 1 && CopyFromTemplate({strName}, editor.GetTemplateList(), false) == -1)
        return;
    SetStaticInfo();
    JudgeButtonEnable(0);
    RestoreStaticScroll(nTopRow);
    if (bAbc) NoticeNewProgBroadCast(m_select.LocationPath, m_select.Program, strName);
}

void CProgrammeSelectWindow::OnBnClickedBtnUpd03()
{
    const char16_t* kMethod = u"OnBnClickedBtnUpd03";
    const CString strStatic = m_traits.nVariant == 5 ? m_pEngine->GetStaticCaption() : CString(u"使い回し");
    CString str;
    str.Format(u"** [ 編集(%s) ] ** ボタン押下しました", strStatic.GetString());
    Log(1, Named(kMethod, str));
    const int nTopRow = KeepStaticScroll();
    CString strTemplate;
    std::vector<UINT> rows;
    if (m_pStaticList != nullptr) m_pStaticList->GetSelectedItems(&rows);
    std::sort(rows.begin(), rows.end());
    if (!rows.empty() && m_pStaticList->GetItemText(rows[0], 0).CompareNoCase(u"*") == 0)
        strTemplate = m_pStaticList->GetItemText(rows[0], 1);

    const CString strOld = m_select.BroadCast;
    CMakeBroadcast& editor = *m_pMakeBroadcast;
    editor.m_nCreate = 0;
    editor.SetParams(m_select.LocationPath, m_select.Program, strOld, 0);
    editor.m_nEightDigitCheck = 1;
    if (editor.DoModal() != IDOK) {
        str.Format(u"** [ 編集(%s) ] ** キャンセルしました", strStatic.GetString());
        Log(1, Named(kMethod, str));
        RestoreStaticScroll(nTopRow);
        return;
    }
    const CString strNew = editor.GetBroadcastName();
    if (!strTemplate.IsEmpty() && strOld.CompareNoCase(strTemplate) == 0) strTemplate = strNew;
    // The passes run also for an unchanged name: they are what brings a
    // broadcast's orders to its current key.
    CQvsOrderDbPasses& db = OrderDb();
    db.UpdateLoginIDList();
    CStringArray ids;
    if (db.GetOrderByUserDataPtn02ReName(m_select.LocationPath, m_select.LocationName, m_select.Program, strOld, strNew,
                                         ids))
        for (const CString& strId : ids)
            db.UserDataReNameRtn02(strId, m_select.Program, strOld, strNew, m_select.LocationName);
    // The selection follows its broadcast to the new name.
    if (m_select.BroadCast == strOld) m_select.BroadCast = strNew;
    if (editor.GetPage4().m_nTemplateLoad == 1 && CopyFromTemplate({strNew}, editor.GetTemplateList(), false) == -1)
        return;
    if (!strTemplate.IsEmpty()) UpDateTemplateInfo(m_select.Program, strTemplate);
    SetStaticInfo();
    JudgeButtonEnable(0);
    RestoreStaticScroll(nTopRow);
}

void CProgrammeSelectWindow::OnBnClickedBtnDel03()
{
    const bool bTx = m_traits.nVariant == 4;
    const char16_t* kMethod = u"OnBnClickedBtnDel03";
    const CString strStatic = bTx ? CString(u"使い回し") : m_pEngine->GetStaticCaption();
    CString str;
    str.Format(u"** [ 削除(%s) ] ** ボタン押下しました", strStatic.GetString());
    Log(1, Named(kMethod, str));
    const int nTopRow = KeepStaticScroll();
    m_arrWork.clear();
    CString strTemplate;
    CStringArray names;
    std::vector<QVS_ENGINE_ITEM> work;
    std::vector<UINT> rows;
    if (m_pStaticList != nullptr) m_pStaticList->GetSelectedItems(&rows);
    std::sort(rows.begin(), rows.end());
    for (UINT nRow : rows) {
        const CString strName = m_pStaticList->GetItemText(nRow, 1);
        ITEM_INFO item;
        item.Kind = 2;
        item.LocationNo = m_select.LocationNo;
        item.LocationPath = m_select.LocationPath;
        item.LocationName = m_select.LocationName;
        item.Program = m_select.Program;
        item.BroadCast = strName;
        m_arrWork.push_back(item);
        QVS_ENGINE_ITEM e;
        e.Kind = 2;
        e.LocationNo = static_cast<int32_t>(item.LocationNo);
        e.LocationPath = item.LocationPath;
        e.LocationName = item.LocationName;
        e.Program = item.Program;
        e.BroadCast = strName;
        work.push_back(e);
        names.push_back(strName);
        if (m_pStaticList->GetItemText(nRow, 0).CompareNoCase(u"*") == 0) strTemplate = strName;
    }
    if (m_arrWork.empty()) {
        Log(1, Named(kMethod, u"<< 未選択なので、キャンセル扱いです >>"));
        return;
    }
    CString strQuestion;
    if (names.size() == 1) strQuestion.Format(u"'%s'を削除してもよろしいですか？", names[0].GetString());
    else
        strQuestion.Format(u"'%s'以下これらの%d個を削除してもよろしいですか？", names[0].GetString(),
                           static_cast<int>(names.size()));
    const bool bYes = ShowMessageBox(strQuestion, u"使い回し削除", MB_YESNO | MB_ICONQUESTION) == IDYES;
    Log(1, Named(kMethod, strQuestion + Answer(bYes)));
    if (!bYes) return;

    CQvsEngineUi ui(this, m_pEngine);
    CQvsHistoryCleanup history(bTx ? CQvsHistoryCleanup::kTx : CQvsHistoryCleanup::kAbc, ui, m_pEngine);
    if (history.DoDeleteCptDrawHistory(work) != 1 || history.DoDeleteWebHistory(work) != 1) return;
    CQvsCopyDeleteEngine engine(bTx ? QVS_COPY_DELETE_POLICY::Tx() : QVS_COPY_DELETE_POLICY::Abc(), ui, m_pEngine);
    if (bTx) engine.DoDelete(work);
    else engine.DoDelete(3, work);

    // Orders follow only the broadcasts that are gone.
    CQvsOrderDbPasses& db = OrderDb();
    db.UpdateLoginIDList();
    for (const CString& strName : names) {
        if (!IsBroadcastGone(strName)) continue;
        CStringArray ids;
        if (!db.GetOrderByUserDataPtn02(m_select.LocationName, strName, m_select.Program, ids)) continue;
        for (const CString& strId : ids) db.UserDataDeletePtn02(strId, strName, m_select.Program, m_select.LocationName);
    }
    if (!m_select.BroadCast.IsEmpty() && IsBroadcastGone(m_select.BroadCast)) m_select.BroadCast.Empty();
    SetStaticInfo();
    // A template whose folders stayed (a line in use) stays the template.
    if (!strTemplate.IsEmpty()) {
        bool bListed = false;
        if (m_pStaticList != nullptr)
            for (size_t r = 0; r < m_pStaticList->m_arrItem.size() && !bListed; ++r)
                bListed = m_pStaticList->GetItemText(static_cast<int64_t>(r), 1).CompareNoCase(strTemplate) == 0;
        if (!bListed) UpDateTemplateInfo(m_select.Program, CString());
    }
    JudgeButtonEnable(0);
    m_arrWork.clear();
    RestoreStaticScroll(nTopRow);
    Log(1, Named(kMethod, u"処理終了しました"));
}

void CProgrammeSelectWindow::OnBnClickedBtnNext03()
{
    const CString strStatic = m_traits.nVariant == 5 ? m_pEngine->GetStaticCaption() : CString(u"スタティック");
    CString str;
    str.Format(u"%s「ＮＥＸＴ表示」ボタン押下", strStatic.GetString());
    Log(0, Named(u"OnBnClickedBtnNext03", str));
    CNextTitleDlg dlg(this);
    dlg.m_pEngine = m_pEngine;
    dlg.SetLocation(m_select.LocationPath);
    dlg.m_nMode = 2;
    dlg.m_strProgram = m_select.Program;
    dlg.m_strFolder = m_select.BroadCast;
    if (dlg.DoModal() == IDOK) NoticeUpdateEventEx(m_select.LocationPath, m_select.Program, m_select.BroadCast);
    Log(0, Named(u"OnBnClickedBtnNext03", str + u" - END"));
}
