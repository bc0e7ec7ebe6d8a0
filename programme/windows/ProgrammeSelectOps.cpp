// The programme operations of the selection windows and the small
// routines they share.

#include "programme/windows/ProgrammeSelectWindow.h"

#include "platform/MessageTarget.h"
#include "programme/data/QvsFiles.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/ItemCoopeRation.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeProgram.h"
#include "programme/editors/MakeWaitDlg.h"
#include "programme/editors/NextTitleDlg.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/windows/ProgrammeCopyDlg.h"
#include "programme/windows/ProgressDialog.h"
#include "programme/windows/QvsCopyDeleteEngine.h"
#include "programme/windows/QvsEngineUi.h"
#include "programme/windows/QvsHistoryCleanup.h"

#include <QCoreApplication>
#include <set>

namespace {

CString WithBackslash(CString str)
{
    if (str.IsEmpty() || str[str.GetLength() - 1] != u'\\') str += u"\\";
    return str;
}

// "*.T??" as the file system matches it: the name has a dot, the text after
// its last dot is "T" (any case) and at most two more characters.
bool IsLineFolderName(const CString& strName)
{
    const int nDot = strName.ReverseFind(u'.');
    if (nDot < 0) return false;
    const int nSuffix = strName.GetLength() - nDot - 1;
    if (nSuffix < 1 || nSuffix > 3) return false;
    const char16_t c = strName[nDot + 1];
    return c == u'T' || c == u't';
}

} // namespace

void CProgrammeSelectWindow::GetSubFolderList(const CString& strFolder, CStringArray& names)
{
    names.clear();
    ListSubFolderNames(names, strFolder);
}

void CProgrammeSelectWindow::GetLineFolderList(const CString& strLocationPath, const CString& strProgram,
                                               CStringArray& names)
{
    names.clear();
    CStringArray folders;
    ListSubFolderNames(folders, WithBackslash(WithBackslash(strLocationPath) + strProgram));
    for (const CString& strName : folders)
        if (IsLineFolderName(strName)) names.push_back(strName);
}

void CProgrammeSelectWindow::GetBroadcastNameList(const CString& strFolder, CStringArray& names)
{
    names.clear();
    CStringArray folders;
    ListSubFolderNames(folders, strFolder);
    std::set<std::u16string> seen;
    for (const CString& strName : folders) {
        if (!IsLineFolderName(strName)) continue;
        const int nDot = strName.Find(u'.');
        const CString strBroadcast = nDot < 0 ? strName : strName.Left(nDot);
        if (seen.insert(std::u16string(strBroadcast.GetString())).second) names.push_back(strBroadcast);
    }
}

void CProgrammeSelectWindow::PumpPendingMessages()
{
    QCoreApplication::processEvents();
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchMessage(&msg);
    }
}

void CProgrammeSelectWindow::OnSetEndProg(UINT nID)
{
    const int nVisible = nID == ID_END_PROGRAM ? 0 : 1;
    CString strText;
    strText.Format(nVisible == 0 ? u"番組 [%s] を終了番組に設定します" : u"番組 [%s] を終了番組にやめます",
                   m_select.Program.GetString());
    Log(0, 1, Named(u"OnSetEndProg", strText));
    if (!m_pMakeProgram) return;
    // The editor reads and writes the master and shows its own errors.
    if (m_pMakeProgram->SetProgramVisibleFLag(m_select.LocationPath, m_select.Program, nVisible) == 1)
        OnBnClickedChkEnd();
}

int CProgrammeSelectWindow::CheckEditorPages(const char16_t* pszMethod, const char16_t* pszText,
                                             const char16_t* pszCaption) const
{
    const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
    // The data-control page takes no part: it never shows alone.
    if (s.nAreaShortCutShowFlag != 0 || s.nEffectShowFlag != 0 || s.nSoundShowFlag != 0 || s.nSystemShowFlag != 0 ||
        s.nItemLinkShowFlag != 0)
        return 1;
    Log(1, 1, Named(pszMethod, CString(pszText)));
    ShowMessageBox(CString(pszText), CString(pszCaption), MB_OK | MB_ICONINFORMATION);
    return 0;
}

void CProgrammeSelectWindow::OnBnClickedBtnAdd01()
{
    Log(0, 1, Named(u"OnBnClickedBtnAdd01", u"** [ 番組追加 ] ** ボタン押下しました"));
    CMakeProgram& editor = *m_pMakeProgram;
    editor.m_page4.m_nProgramLevel = 1;
    editor.SetNewParams(m_select.LocationPath, CString(), 0);
    editor.SetLocation(m_select.LocationName);
    // It tells its own failure; a new programme can go without the table.
    editor.LoadItemLink();
    editor.m_nItemLinkSeeded = 0;
    if (!CheckEditorPages(u"OnBnClickedBtnAdd01",
                          u"番組作成ダイアログのタブが全て表示しない設定になっています。設定ファイルの確認をお願いします",
                          u"番組追加"))
        return;
    if (editor.DoModal() != IDOK) {
        Log(0, 1, Named(u"OnBnClickedBtnAdd01", u"** [ 番組追加 ] ** キャンセルしました"));
        return;
    }
    const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
    if (s.nSystemShowFlag == 1) m_pEngine->QvsMstUpdateData(m_select.LocationPath);
    if (s.nItemLinkShowFlag == 1 && m_pItemLink != nullptr) m_pItemLink->Load();
    const CString strName = editor.GetProgramName();
    SetProgramInfo(strName);
    m_select.BroadCast.Empty();
    m_select.Extra.Empty();
    if (m_pStaticList != nullptr) m_pStaticList->DeleteAllItems();
    CString strText;
    strText.Format(u"番組 [%s] を追加しました", strName.GetString());
    Log(0, 1, Named(u"OnBnClickedBtnAdd01", strText));
    JudgeButtonEnable(0);
    m_select.Extra.Empty();
    OnProgramListClick(0, 0);
}

void CProgrammeSelectWindow::OnBnClickedBtnNext01()
{
    Log(0, 0, Named(u"OnBnClickedBtnNext01", u"番組「ＮＥＸＴ表示」ボタン押下"));
    CNextTitleDlg dlg(this);
    dlg.m_pEngine = m_pEngine;
    dlg.SetLocation(m_select.LocationPath);
    dlg.m_nMode = 0;
    dlg.m_strProgram = m_select.Program;
    dlg.DoModal();
    Log(0, 0, Named(u"OnBnClickedBtnNext01", u"番組「ＮＥＸＴ表示」ボタン押下 - END"));
}

CQvsOrderDbPasses& CProgrammeSelectWindow::OrderDb()
{
    if (!m_pOrderDb)
        m_pOrderDb = std::make_unique<CQvsOrderDbPasses>(
            m_traits.nVariant == 4 ? CQvsOrderDbPasses::kTx : CQvsOrderDbPasses::kAbc, *m_pEngine);
    return *m_pOrderDb;
}

void CProgrammeSelectWindow::OnBnClickedBtnUpd01()
{
    const bool bTx = m_traits.nVariant == 4;
    Log(0, 1, Named(u"OnBnClickedBtnUpd01", u"** [ 番組編集 ] ** ボタン押下しました"));
    OnProgramListClick(0, 0);
    CMakeProgram& editor = *m_pMakeProgram;
    editor.m_page4.m_nProgramLevel = 1;
    editor.SetNewParams(m_select.LocationPath, m_select.Program, 0);
    editor.SetLocation(m_select.LocationName);
    if (!CheckEditorPages(u"OnBnClickedBtnUpd01",
                          u"番組編集ダイアログのタブが全て表示しない設定になっています。設定ファイルの確認をお願いします",
                          u"番組編集"))
        return;
    if (editor.ReadData() != 1) {
        if (!bTx) JudgeButtonEnable(0);
        OnProgramListClick(0, 0);
        return;
    }
    if (editor.DoModal() != IDOK) {
        Log(0, 1, Named(u"OnBnClickedBtnUpd01", u"** [ 番組編集 ] ** キャンセルしました"));
        return;
    }
    const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
    const CString strOld = editor.m_strOldProgramName;
    const CString strNew = editor.GetProgramName();
    // Exact comparison: a change of case is a change. But then the editor
    // leaves the programme folder as it is, and the orders, the user
    // records and the web history are keyed by that folder: they keep its
    // spelling, or a later delete or rename of the programme would miss
    // them.
    const bool bRenamed = strOld != strNew;
    const bool bFolderMoved = bRenamed && strOld.CompareNoCase(strNew) != 0;
    const CString strNow = bFolderMoved ? strNew : strOld;
    // The host reloads the master where it lies now.
    if (s.nSystemShowFlag == 1) m_pEngine->QvsMstUpdateData(m_select.LocationPath + strNow);

    auto pWait = std::make_unique<CMakeWaitDlg>();
    CMakeWaitDlg& wait = *pWait;
    wait.m_pEngine = m_pEngine;
    wait.CreateShow(this);
    wait.SetRenameText();
    wait.GetProgress().SetRange(0, 100);
    wait.StepProgress();
    PumpPendingMessages();

    if (s.nItemLinkShowFlag == 1 && m_pItemLink != nullptr) m_pItemLink->Load();
    m_select.Program.Empty();
    m_select.BroadCast.Empty();
    m_select.Extra.Empty();
    SetProgramInfo(strNow);
    if (m_pStaticList != nullptr) m_pStaticList->DeleteAllItems();
    if (bFolderMoved) {
        const CString strHistoryRoot = m_pEngine->GetScTempSaveDir();
        // An unset root would point at the drive's root or the current folder.
        if (bTx && !strHistoryRoot.IsEmpty() && strHistoryRoot != u"\\") {
            CString strLocation = m_select.LocationPath;
            while (!strLocation.IsEmpty() && strLocation[strLocation.GetLength() - 1] == u'\\')
                strLocation = strLocation.Left(strLocation.GetLength() - 1);
            const CString strLast = strLocation.Mid(strLocation.ReverseFind(u'\\') + 1);
            const CString strBase = strHistoryRoot + strLast + u"\\";
            // A programme without web history has no folder: no error.
            RenameWithRetry(strBase + strOld, strBase + strNew);
        }
        CStringArray broadcasts;
        GetSubFolderList(m_pEngine->GetOrderDataDir() + m_select.LocationName, broadcasts);
        CQvsOrderDbPasses& db = OrderDb();
        db.UpdateLoginIDList();
        for (const CString& strBroadcast : broadcasts) {
            CStringArray ids;
            if (!db.GetOrderByUserDataReName(m_select.LocationName, strBroadcast, strOld, strNew, ids)) continue;
            for (const CString& strId : ids) db.UserDataReName(strId, strBroadcast, strOld, strNew);
            wait.StepProgress();
            PumpPendingMessages();
        }
    }
    pWait.reset();
    if (!bTx) JudgeButtonEnable(0);
    OnProgramListClick(0, 0);
}

void CProgrammeSelectWindow::OnBnClickedBtnDel01()
{
    const bool bTx = m_traits.nVariant == 4;
    const char16_t* kMethod = u"OnBnClickedBtnDel01";
    Log(0, 1, Named(kMethod, u"** [ 番組削除 ] ** ボタン押下しました"));
    m_arrWork.clear();
    const int nTopRow = GetProgramListTopRow();

    std::vector<UINT> rows;
    if (m_pProgramList != nullptr) m_pProgramList->GetSelectedItems(&rows);
    std::vector<std::pair<CString, CString>> keys;
    for (UINT nRow : rows) {
        ITEM_INFO item;
        item.Kind = 1;
        item.LocationNo = m_select.LocationNo;
        item.LocationPath = m_select.LocationPath;
        item.LocationName = m_select.LocationName;
        item.Program = m_pProgramList->GetItemText(nRow, 1);
        m_arrWork.push_back(item);
        // Both windows take the pair from the item-link table itself: the
        // list's cell shows it shortened.
        CString strId, strName;
        GetItemCoopeRationID(item.Program, strId, strName);
        keys.emplace_back(strId, strName);
    }
    if (m_arrWork.empty()) {
        Log(0, 1, Named(kMethod, u"<< 未選択なので、キャンセル扱いです >>"));
        return;
    }
    CString strQuestion;
    if (m_arrWork.size() == 1)
        strQuestion.Format(u"'%s'を削除してもよろしいですか？", m_arrWork[0].Program.GetString());
    else
        strQuestion.Format(u"'%s'以下これらの%d個を削除してもよろしいですか？", m_arrWork[0].Program.GetString(),
                           static_cast<int>(m_arrWork.size()));
    const bool bYes = ShowMessageBox(strQuestion, u"番組削除", MB_YESNO | MB_ICONQUESTION) == IDYES;
    Log(0, 1, Named(kMethod, u"").TrimRight() + strQuestion + (bYes ? u"「ＹＥＳ」を選択しました" : u"「ＮＯ」を選択しました"));
    if (!bYes) return;

    // The broadcasts are taken while the folders are still there; their
    // orders go only once their programme is gone.
    std::vector<CStringArray> broadcasts(m_arrWork.size());
    for (size_t i = 0; i < m_arrWork.size(); ++i)
        GetBroadcastNameList(m_select.LocationPath + m_arrWork[i].Program, broadcasts[i]);

    std::vector<QVS_ENGINE_ITEM> work;
    for (const ITEM_INFO& item : m_arrWork) {
        QVS_ENGINE_ITEM e;
        e.Kind = item.Kind;
        e.LocationNo = static_cast<int32_t>(item.LocationNo);
        e.LocationPath = item.LocationPath;
        e.LocationName = item.LocationName;
        e.Program = item.Program;
        work.push_back(e);
    }
    CQvsEngineUi ui(this, m_pEngine);
    CQvsHistoryCleanup history(bTx ? CQvsHistoryCleanup::kTx : CQvsHistoryCleanup::kAbc, ui, m_pEngine);
    if (history.DoDeleteCptDrawHistory01(work) != 1 || history.DoDeleteWebHistory01(work) != 1) return;

    CQvsCopyDeleteEngine engine(bTx ? QVS_COPY_DELETE_POLICY::Tx() : QVS_COPY_DELETE_POLICY::Abc(), ui, m_pEngine);
    const int nDeleted = bTx ? engine.DoDelete(work) : engine.DoDelete(1, work);

    CQvsOrderDbPasses& db = OrderDb();
    db.UpdateLoginIDList();
    for (size_t i = 0; i < m_arrWork.size(); ++i) {
        const CString& strProgram = m_arrWork[i].Program;
        if (PathExists(m_select.LocationPath + strProgram)) continue;
        for (const CString& strBroadcast : broadcasts[i]) {
            CStringArray ids;
            if (!db.GetOrderByUserData(m_select.LocationName, strBroadcast, strProgram, ids)) continue;
            for (const CString& strId : ids) db.UserDataDelete(strId, strBroadcast, strProgram);
        }
    }

    if (nDeleted == 1) {
        const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
        if (s.nItemLinkShowFlag == 1 && m_pItemLink != nullptr) {
            CString strText;
            strText.Format(u"項目連携番組ファイルを更新処理を開始します : [%sITEMLINK.DAT]",
                           m_pItemLink->GetFolder().GetString());
            Log(0, 5, Named(kMethod, strText));
            for (const auto& [strId, strName] : keys) m_pItemLink->RemoveEntry(strId, strName);
            if (!m_pItemLink->Save()) {
                strText.Format(u"項目連携番組ファイルの更新エラーになりました : [%sITEMLINK.DAT][%s]",
                               m_pItemLink->GetFolder().GetString(), m_pItemLink->GetErrorText().GetString());
                Log(2, 5, Named(kMethod, strText));
            }
        }
        if (s.nMakeWebFolder == 1) {
            const CString strAsk = u"番組用のテンプレートフォルダも削除しますか？";
            const bool bDrop = ShowMessageBox(strAsk, u"削除", MB_YESNO | MB_ICONQUESTION) == IDYES;
            Log(0, 1, Named(kMethod, strAsk + (bDrop ? u"「ＹＥＳ」を選択しました" : u"「ＮＯ」を選択しました")));
            if (bDrop) {
                for (const ITEM_INFO& item : m_arrWork) {
                    const CString strFolder =
                        m_pEngine->GetWebFixPatternPath() + m_select.LocationName + u"\\" + item.Program;
                    if (!PathExists(strFolder)) continue;
                    CString strText;
                    const bool bDone = DeleteFolderTree(strFolder) != 0;
                    strText.Format(bDone ? u"番組用テンプレート用フォルダ [%s] 配下のディレクトリ削除しました"
                                         : u"番組用テンプレート用フォルダ [%s] 配下のディレクトリ削除エラーとなりました",
                                   strFolder.GetString());
                    Log(bDone ? 0 : 2, 5, Named(kMethod, strText));
                }
            }
        }
    }

    SetProgramInfo(CString());
    if (m_pStaticList != nullptr) m_pStaticList->DeleteAllItems();
    ClearCalendarKeys();
    m_arrWork.clear();
    m_select.Program.Empty();
    m_select.BroadCast.Empty();
    m_select.Extra.Empty();
    JudgeButtonEnable(0);
    SetProgramListTopRow(nTopRow);
    if (m_pProgramList != nullptr) m_pProgramList->Invalidate();
    Log(0, 1, Named(kMethod, u"処理終了しました"));
}

void CProgrammeSelectWindow::OnBnClickedBtnCpy()
{
    const bool bTx = m_traits.nVariant == 4;
    const char16_t* kMethod = u"OnBnClickedBtnCpy";
    Log(0, 1, Named(kMethod, u"** [ 番組複写 ] ** ボタン押下しました"));
    if (bTx) m_arrWork.clear();
    const CString strSource = m_select.Program;
    const CString strLocationPath = m_select.LocationPath;

    CString strDest;
    {
        CCpyProgram dlg(this);
        dlg.m_strSourceName = strSource;
        dlg.m_pEngine = m_pEngine;
        if (dlg.DoModal() != 0) {
            Log(0, 1, Named(kMethod, u"** [ 番組複写 ] ** キャンセルしました"));
            return;
        }
        strDest = dlg.GetName();
    }
    Log(0, 0, Named(kMethod, u"番組複写 処理開始します"));
    std::vector<UINT> rows;
    if (m_pProgramList != nullptr) m_pProgramList->GetSelectedItems(&rows);
    if (rows.size() != 1) {
        Log(0, 1, Named(kMethod, bTx ? u"<< 番組複写 複写元未選択の為、処理終了します >>"
                                     : u"<< 番組複写 コピー元未選択の為、処理終了します >>"));
        return;
    }

    // A programme of that name is replaced (or written over) only when the
    // operator says so.
    if (PathExists(strLocationPath + strDest)) {
        CString strAsk;
        strAsk.Format(bTx ? u"'%s' は既に存在しています。\n削除してから複写しますか？"
                          : u"'%s' は既に存在しています。\n上書きして複写しますか？",
                      strDest.GetString());
        if (ShowMessageBox(strAsk, u"番組複写", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }

    CQvsEngineUi ui(this, m_pEngine);
    CQvsCopyDeleteEngine engine(bTx ? QVS_COPY_DELETE_POLICY::Tx() : QVS_COPY_DELETE_POLICY::Abc(), ui, m_pEngine);
    if (bTx) {
        CStringArray broadcasts;
        GetBroadcastNameList(strLocationPath + strDest, broadcasts);
        CQvsHistoryCleanup history(CQvsHistoryCleanup::kTx, ui, m_pEngine);
        if (history.DoDeleteCptDrawHistory01(strLocationPath, strDest, broadcasts) != 1 ||
            history.DoDeleteWebHistory01(strLocationPath, strDest, broadcasts) != 1)
            return;
        ITEM_INFO item;
        item.Kind = 1;
        item.LocationNo = m_select.LocationNo;
        item.LocationPath = strLocationPath;
        item.LocationName = m_select.LocationName;
        item.Program = strDest;
        m_arrWork.push_back(item);
        QVS_ENGINE_ITEM e;
        e.Kind = 1;
        e.LocationNo = static_cast<int32_t>(item.LocationNo);
        e.LocationPath = item.LocationPath;
        e.LocationName = item.LocationName;
        e.Program = item.Program;
        if (engine.DoDelete(std::vector<QVS_ENGINE_ITEM>{e}) == 0) return;
        // The old programme is gone: so go its orders.
        CQvsOrderDbPasses& db = OrderDb();
        db.UpdateLoginIDList();
        for (const CString& strBroadcast : broadcasts) {
            CStringArray ids;
            if (!db.GetOrderByUserData(m_select.LocationName, strBroadcast, strDest, ids)) continue;
            for (const CString& strId : ids) db.UserDataDelete(strId, strBroadcast, strDest);
        }
    }

    const auto copyMaster = [&]() {
        CQVSProgramDataEnv master;
        master.SetEngine(m_pEngine);
        if (master.CopyMaster(strLocationPath, strSource, strDest)) return true;
        const CString strError = master.GetErrorText();
        Log(2, 5, Named(kMethod, strError));
        ShowMessageBox(strError, u"番組管理", MB_OK | MB_ICONERROR);
        return false;
    };
    if (bTx && !copyMaster()) return;

    CStringArray lines;
    GetLineFolderList(strLocationPath, strSource, lines);
    CProgressDialog dialog(CQvsCopyDeleteEngine::kCopyProgressId);
    dialog.Create(nullptr);
    CQvsDialogProgress progress(dialog, m_pEngine);
    const auto finish = [&dialog] { dialog.DestroyWindow(); };
    for (const CString& strLine : lines) {
        const int nResult = engine.DataCopy(progress, strLocationPath, strSource, strLine, strDest);
        if (nResult == -1) {
            Log(2, 5, Named(kMethod, bTx ? u"番組複写処理で、ファイルの複写に失敗しました"
                                         : u"番組複写処理で、ファイルのコピーに失敗しました"));
            ShowMessageBox(bTx ? u"ファイルの複写に失敗しました" : u"ファイルのコピーに失敗しました", u"番組管理",
                           MB_OK | MB_ICONERROR);
            finish();
            return;
        }
        if (nResult == 1) {
            finish();
            return;
        }
    }
    if (!bTx && !copyMaster()) {
        finish();
        return;
    }

    if (m_pEngine->GetSettings().nMakeWebFolder == 1) {
        CString strRoot = m_pEngine->GetWebFixPatternPath();
        while (!strRoot.IsEmpty() && strRoot[strRoot.GetLength() - 1] == u'\\') strRoot = strRoot.Left(strRoot.GetLength() - 1);
        CString strWeb;
        strWeb.Format(u"%s\\%s\\%s", strRoot.GetString(), m_select.LocationName.GetString(), strDest.GetString());
        CString strText;
        strText.Format(u"WEB用定型番組フォルダ [%s] を作成します", strWeb.GetString());
        Log(0, 0, Named(kMethod, strText));
        if (!PathExists(strWeb)) {
            bool bMade = false;
            for (int n = 0; n < 5 && !bMade; ++n) bMade = CreateFolderTree(strWeb) != 0;
            if (!bMade) {
                CString strMessage;
                strMessage.Format(u"%s::OnBnClickedBtnCpy Web用定型フォルダの作成に失敗しました。\n\n%s\n%s",
                                  m_traits.pszClass, GetSystemErrorText(QvsGetLastError()).GetString(),
                                  strDest.GetString());
                Log(2, 0, strMessage);
                ShowMessageBox(strMessage, u"番組管理", MB_OK | MB_ICONERROR);
                finish();
                return;
            }
        }
    }

    SetProgramInfo(strDest);
    Log(0, 0, Named(kMethod, u"番組複写 正常処理終了しました"));
    if (!bTx) dialog.hide();
    ShowMessageBox(u"複写が終了しました", u"番組管理", MB_OK);
    finish();
}
