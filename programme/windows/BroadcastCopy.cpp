// The broadcast copy of the programme selection window with name search:
// a date or static broadcast copied line by line to another programme, in
// the same or another location, with its histories as the site asks.

#include "programme/windows/FileSelectTx.h"

#include "platform/File.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "programme/data/QvsBroadcastSwitch.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/BroadcastCopyDlg.h"
#include "programme/windows/QvsCopyDeleteEngine.h"
#include "programme/windows/QvsEngineUi.h"
#include "programme/windows/QvsHistoryCleanup.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

const char16_t* const s_suffixes[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};

QVS_ENGINE_ITEM BroadcastItem(const CString& strLocationPath, const CString& strLocationName,
                              const CString& strProgram, const CString& strBroadcast)
{
    QVS_ENGINE_ITEM item;
    item.Kind = 2;
    item.LocationNo = 0;
    item.LocationPath = strLocationPath;
    item.LocationName = strLocationName;
    item.Program = strProgram;
    item.BroadCast = strBroadcast;
    return item;
}

CString LastName(const CString& strPath)
{
    CString str(strPath);
    str.TrimRight(u"\\/");
    const int n = std::max(str.ReverseFind(u'\\'), str.ReverseFind(u'/'));
    return str.Mid(n + 1);
}

} // namespace

BOOL CFileSelectTx::OnCommand(UINT nID)
{
    if (nID == ID_COPY_DATE || nID == ID_COPY_STATIC) {
        OnCopyStaticBroadCast(nID);
        return TRUE;
    }
    return CProgrammeSelectWindow::OnCommand(nID);
}

void CFileSelectTx::OnCopyStaticBroadCast(UINT nID)
{
    if (nID == ID_COPY_DATE) {
        Log(0, 1, Named(u"OnCopyStaticBroadCast", u"** [ 日付放送複写 ] ** を選択しました"));
        CopyBroadCast(0);
        return;
    }
    CString str;
    str.Format(u"** [ %s放送複写 ] ** を選択しました", m_pEngine->GetStaticCaption().GetString());
    Log(0, 1, Named(u"OnCopyStaticBroadCast", str));
    CopyBroadCast(1);
}

void CFileSelectTx::CopyBroadCast(int nMode)
{
    const char16_t* kMethod = u"CopyBroadCast";
    m_arrWork.clear();
    const ITEM_INFO source = m_select;

    CCpyBroadCast dlg(this);
    dlg.m_strSourceLocationPath = source.LocationPath;
    dlg.m_strSourceLocationName = source.LocationName;
    dlg.m_strSourceProgram = source.Program;
    dlg.m_strSourceBroadcast = source.BroadCast;
    dlg.m_arrFolder = m_arrFolder;
    dlg.m_arrScFolder = m_arrScFolder;
    dlg.m_arrName = m_arrName;
    dlg.m_nStaticSource = nMode;
    dlg.m_pEngine = m_pEngine;
    const int nEnd = dlg.DoModal();
    if (nEnd != 0 && nEnd != 1) return;
    // The destination's second path is the folder of its programmes: it
    // stands where a location path stands.
    const CString strDestPath = dlg.m_strDestScFolder;
    const CString strDestName = dlg.m_strDestLocationName;
    const CString strDestProgram = dlg.m_strDestProgram;
    const CString strDestBroadcast = dlg.m_strDestBroadcast;
    const int nSameLocation = nEnd == 0 ? dlg.m_nSameLocation : 0;

    CQvsEngineUi ui(this, m_pEngine);
    CQvsCopyDeleteEngine engine(QVS_COPY_DELETE_POLICY::Tx(), ui, m_pEngine);
    const QVS_ENGINE_ITEM destination = BroadcastItem(strDestPath, strDestName, strDestProgram, strDestBroadcast);
    const CString strProgramFolder = strDestPath + strDestProgram + u"\\";

    // A switch a killed copier left in this programme is settled first; one
    // that cannot be leaves its staging folder, which a new staging folder
    // of the same broadcast would clear away with the old lines in it.
    const CString strPrefix = QvsCopyingPrefix(strProgramFolder + strDestBroadcast);
    const auto failed = [&](const CString& strFolder) {
        CString strMessage;
        strMessage.Format(u"'%s'\nコピーに失敗しました。\n\n%s", strFolder.GetString(),
                          GetSystemErrorText(QvsGetLastError() != 0 ? QvsGetLastError() : EIO).GetString());
        Log(2, 0, Named(kMethod, strMessage));
        ShowMessageBox(strMessage, u"コピー", MB_OK | MB_ICONERROR);
    };
    QvsSetLastError(0);
    std::vector<CString> held;
    const std::vector<CString> left = QvsSettleBroadcastCopies(strProgramFolder, m_pEngine, &held);
    for (const CString& strText : held) ShowMessageBox(strText, u"コピー", MB_OK | MB_ICONERROR);
    for (const CString& strLeft : left)
        if (strLeft.Left(strPrefix.GetLength() + 1).CompareNoCase(strPrefix + u".") == 0) {
            // A line held open has been said; anything else is a failure.
            if (held.empty()) failed(strProgramFolder + strDestBroadcast);
            return;
        }

    if (nEnd == 1) {
        Log(0, 1, Named(kMethod, u"コピー先の素材の削除"));
        ITEM_INFO item;
        item.Kind = 2;
        item.LocationPath = strDestPath;
        item.LocationName = strDestName;
        item.Program = strDestProgram;
        item.BroadCast = strDestBroadcast;
        m_arrWork.push_back(item);
        // A destination a terminal has open is not replaced.
        if (engine.CheckNotInUse(std::vector<QVS_ENGINE_ITEM>{destination}) == 0) return;
    }

    // The lines are copied into a staging folder of their own beside the
    // destination; a cancel, a failure or a kill leaves the old broadcast.
    kw::CHeldFolder stage;
    QvsSetLastError(0);
    if (!stage.Create(strPrefix)) {
        QvsSetLastError(errno);
        failed(strProgramFolder + strDestBroadcast);
        return;
    }
    const CString strStage = stage.GetPath();
    const QVS_ENGINE_ITEM staged =
        BroadcastItem(strDestPath, strDestName, strDestProgram + u"\\" + LastName(strStage), strDestBroadcast);
    const QVS_ENGINE_ITEM from = BroadcastItem(source.LocationPath, source.LocationName, source.Program, source.BroadCast);
    for (const char16_t* pszSuffix : s_suffixes) {
        CString strLine;
        strLine.Format(u"%s%s\\%s%s", source.LocationPath.GetString(), source.Program.GetString(),
                       source.BroadCast.GetString(), pszSuffix);
        if (!PathExists(strLine)) continue;
        Log(0, 1, Named(kMethod, u"素材の複写"));
        if (engine.DoCopy(from, staged, CString(pszSuffix)) == -1) {
            if (nSameLocation == 1) OnProgramListClick(0, 0);
            return;
        }
        if (!QvsBroadcastCopyStep(kQvsStepStaged)) return stage.LetGo();
    }

    // The copy took its time: a terminal may have opened the destination
    // since it began. The same walk finds the old lines the switch replaces.
    std::vector<CString> oldLines;
    if (engine.CheckNotInUse(std::vector<QVS_ENGINE_ITEM>{destination}, &oldLines) == 0) return;
    const QVS_SWITCH_END end = QvsSwitchBroadcast(strStage, strProgramFolder, strDestName, strDestProgram,
                                                  strDestBroadcast, oldLines, QvsOrdersOf(m_pEngine));
    if (end != QVS_SWITCH_END::kSwitched) {
        if (end != QVS_SWITCH_END::kStopped) failed(strProgramFolder + strDestBroadcast);
        if (end == QVS_SWITCH_END::kRolledBack) return stage.Remove();
        // What could not be put back stays recorded for the next opener.
        return stage.LetGo();
    }
    stage.Remove();

    {
        CQvsHistoryCleanup history(CQvsHistoryCleanup::kTx, ui, m_pEngine);
        const CStringArray broadcasts{strDestBroadcast};
        if (history.DoDeleteCptDrawHistory01(strDestPath, strDestProgram, broadcasts) != 1) return;
        if (history.DoDeleteWebHistory01(strDestPath, strDestProgram, broadcasts) != 1) return;
    }

    const int nHistory = m_pEngine->GetSettings().nHistoryDataCopy;
    const CString strBackupRoot = m_pEngine->GetQvsBackupFolder();
    const CString strWebRoot = m_pEngine->GetScTempSaveDir();
    // These folders are made here from the roots alone: an unset root
    // would name the top of a drive, where the clearing would delete.
    const bool bBackupUsable = CQvsOrderDbPasses::IsUsableRoot(strBackupRoot);
    const bool bWebUsable = CQvsOrderDbPasses::IsUsableRoot(strWebRoot);
    if (nHistory >= 1 && !bBackupUsable) {
        CString str;
        str.Format(u"作画履歴のフォルダ [%s] が使えないため、作画履歴は複写しません", strBackupRoot.GetString());
        Log(1, 0, Named(kMethod, str));
    }
    if (nHistory == 2 && !bWebUsable) {
        CString str;
        str.Format(u"WEB履歴のフォルダ [%s] が使えないため、WEB履歴は複写しません", strWebRoot.GetString());
        Log(1, 0, Named(kMethod, str));
    }
    const CString strSourceBackup =
        strBackupRoot + CQvsHistoryCleanup::CptDrawLocationPart(source.LocationPath) + u"\\";
    const CString strDestBackup = strBackupRoot + CQvsHistoryCleanup::CptDrawLocationPart(strDestPath) + u"\\";
    const CString strSourceWeb = strWebRoot + CQvsHistoryCleanup::WebLocationPart(source.LocationPath) + u"\\";
    const CString strDestWeb = strWebRoot + CQvsHistoryCleanup::WebLocationPart(strDestPath) + u"\\";

    for (const char16_t* pszSuffix : s_suffixes) {
        const CString strSuffix(pszSuffix);
        CString strLine;
        strLine.Format(u"%s%s\\%s%s", source.LocationPath.GetString(), source.Program.GetString(),
                       source.BroadCast.GetString(), pszSuffix);
        if (!PathExists(strLine) || nHistory == 0) continue;
        if (bBackupUsable) {
            if (strSuffix == s_suffixes[0]) {
                m_arrWork.clear();
                ITEM_INFO item;
                item.Kind = 2;
                item.LocationPath = strDestBackup;
                item.LocationName = strDestName;
                item.Program = strDestProgram;
                item.BroadCast = strDestBroadcast;
                m_arrWork.push_back(item);
                Log(0, 1, Named(kMethod, u"コピー先の作画履歴の削除"));
                if (engine.DoDelete(std::vector<QVS_ENGINE_ITEM>{BroadcastItem(
                        strDestBackup, strDestName, strDestProgram, strDestBroadcast)}) == 0)
                    return;
            }
            CString strHistoryLine;
            strHistoryLine.Format(u"%s%s\\%s\\%s%s", strBackupRoot.GetString(),
                                  CQvsHistoryCleanup::CptDrawLocationPart(source.LocationPath).GetString(),
                                  source.Program.GetString(), source.BroadCast.GetString(), pszSuffix);
            if (PathExists(strHistoryLine)) {
                Log(0, 1, Named(kMethod, u"作画履歴の複写"));
                if (engine.DoCopy(BroadcastItem(strSourceBackup, source.LocationName, source.Program, source.BroadCast),
                                  BroadcastItem(strDestBackup, strDestName, strDestProgram, strDestBroadcast),
                                  strSuffix) == -1)
                    break;
            }
        }
        if (nHistory == 2 && bWebUsable) {
            Log(0, 1, Named(kMethod, u"WEB履歴の複写"));
            if (engine.DoCopy(BroadcastItem(strSourceWeb, CString(), source.Program, source.BroadCast),
                              BroadcastItem(strDestWeb, CString(), strDestProgram, strDestBroadcast),
                              strSuffix) == -1)
                break;
        }
    }

    if (nSameLocation == 1) OnProgramListClick(0, 0);
}
