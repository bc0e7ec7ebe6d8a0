// The broadcast copy of the programme selection window with name search:
// a date or static broadcast copied line by line to another programme, in
// the same or another location, with its histories as the site asks.

#include "programme/windows/FileSelectTx.h"

#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/BroadcastCopyDlg.h"
#include "programme/windows/QvsCopyDeleteEngine.h"
#include "programme/windows/QvsEngineUi.h"
#include "programme/windows/QvsHistoryCleanup.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const char16_t* const s_suffixes[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};

// The staging folder's marks: the switch's record (the destination's
// location name, programme and broadcast, then the old line folders to set
// aside), written before the first rename; then that the old lines are
// aside and the new ones go in.
constexpr char16_t kSwitchMark[] = u"\\switch.kw";
constexpr char16_t kPlacingMark[] = u"\\placing.kw";
constexpr char16_t kOldFolder[] = u"\\old";

bool (*s_pfnStep)(int) = nullptr;
bool Step(int nStep) { return s_pfnStep == nullptr || s_pfnStep(nStep); }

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

// The folders a broadcast has in its programme folder: its eight lines
// and the "_" twin of each.
std::vector<CString> LineFolders(const CString& strProgramFolder, const CString& strBroadcast)
{
    std::vector<CString> names;
    for (const char16_t* pszSuffix : s_suffixes)
        for (const char16_t* pszTwin : {u"", u"_"}) {
            const CString strName = strBroadcast + pszSuffix + pszTwin;
            if (PathExists(strProgramFolder + strName)) names.push_back(strName);
        }
    return names;
}

std::vector<CString> MarkLines(const CString& strPath)
{
    std::ifstream in(kw::LocalPath(strPath), std::ios::binary);
    std::vector<CString> lines;
    for (std::string line; std::getline(in, line);) lines.emplace_back(line.c_str());
    return lines;
}

bool WriteMark(const CString& strPath, const std::vector<CString>& lines)
{
    std::string text;
    for (const CString& str : lines) text += str.ToUtf8() + "\n";
    return kw::SafeWriteFile(strPath, text.data(), text.size()) == CFileException::none;
}

using DeleteOrders = std::function<void(const CString& strName, const CString& strBroadcast, const CString& strProgram)>;

// Finishes a marked switch of strStage into strProgramFolder (ending in
// "\"): the old line folders the record names go aside into the staging
// folder, the staged lines take their places, and the old broadcast's
// orders go. Each step looks at the disk first, so a switch a kill cut off
// is finished by running this again. 1 done, 0 a rename failed (what is
// left stays marked for a later finish), -1 stopped by the test's step.
int FinishSwitch(const CString& strStage, const CString& strProgramFolder, const DeleteOrders& fnOrders)
{
    const std::vector<CString> record = MarkLines(strStage + kSwitchMark);
    if (record.size() < 3) return 0;
    if (!PathExists(strStage + kPlacingMark)) {
        for (size_t i = 3; i < record.size(); ++i) {
            const CString strLine = strProgramFolder + record[i];
            if (PathExists(strLine) && !RenameWithRetry(strLine, strStage + kOldFolder + u"\\" + record[i])) return 0;
            if (!Step(3)) return -1;
        }
        if (!WriteMark(strStage + kPlacingMark, {})) return 0;
    }
    CStringArray staged;
    ListSubFolderNames(staged, strStage);
    for (const CString& strName : staged) {
        if (strName == LastName(kOldFolder)) continue;
        if (!RenameWithRetry(strStage + u"\\" + strName, strProgramFolder + strName)) return 0;
        if (!Step(4)) return -1;
    }
    fnOrders(record[0], record[2], record[1]);
    return Step(5) ? 1 : -1;
}

// Staging folders of this programme folder that a killed copier left:
// a marked switch is finished, an unmarked staging is removed.
void FinishAbandonedCopies(const CString& strProgramFolder, const DeleteOrders& fnOrders)
{
    std::error_code ec;
    const std::string strMark = CString(QvsCopyingMark()).ToUtf8();
    std::vector<CString> found;
    for (const auto& e : std::filesystem::directory_iterator(kw::LocalPath(strProgramFolder), ec))
        if (e.path().filename().string().rfind(strMark, 0) == 0) found.emplace_back(e.path().filename().string().c_str());
    for (const CString& strName : found) {
        kw::CHeldFolder held;
        const CString strStage = strProgramFolder + strName;
        if (!held.Adopt(strStage)) continue;
        if (PathExists(strStage + kSwitchMark) && FinishSwitch(strStage, strProgramFolder, fnOrders) != 1) {
            held.LetGo();
            continue;
        }
        held.Remove();
    }
}

} // namespace

void QvsSetBroadcastCopyStep(bool (*fn)(int nStep)) { s_pfnStep = fn; }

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

    // The old broadcast's orders go with it, and a new destination may
    // still have orders of a broadcast that went before: they go once the
    // new broadcast is in place.
    CQvsOrderDbPasses& db = OrderDb();
    const DeleteOrders deleteOrders = [&db](const CString& strName, const CString& strBroadcast,
                                            const CString& strProgram) {
        db.UpdateLoginIDList();
        CStringArray ids;
        if (db.GetOrderByUserDataPtn02(strName, strBroadcast, strProgram, ids))
            for (const CString& strId : ids) db.UserDataDeletePtn02(strId, strBroadcast, strProgram, strName);
    };
    FinishAbandonedCopies(strProgramFolder, deleteOrders);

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
    const auto failed = [&](const CString& strFolder) {
        CString strMessage;
        strMessage.Format(u"'%s'\nコピーに失敗しました。\n\n%s", strFolder.GetString(),
                          GetSystemErrorText(QvsGetLastError() != 0 ? QvsGetLastError() : EIO).GetString());
        Log(2, 0, Named(kMethod, strMessage));
        ShowMessageBox(strMessage, u"コピー", MB_OK | MB_ICONERROR);
    };
    QvsSetLastError(0);
    if (!stage.Create(QvsCopyingPrefix(strProgramFolder + strDestBroadcast))) {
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
        if (!Step(1)) return stage.LetGo();
    }

    // The switch: recorded first, so that a kill in it is finished by the
    // next copy into this programme; the old lines are removed with the
    // staging folder once the new ones are in place.
    std::vector<CString> record{strDestName, strDestProgram, strDestBroadcast};
    for (const CString& strOld : LineFolders(strProgramFolder, strDestBroadcast)) record.push_back(strOld);
    QvsSetLastError(0);
    if (!CreateFolderTree(strStage + kOldFolder) || !WriteMark(strStage + kSwitchMark, record)) {
        failed(strProgramFolder + strDestBroadcast);
        return;
    }
    if (!Step(2)) return stage.LetGo();
    const int nSwitched = FinishSwitch(strStage, strProgramFolder, deleteOrders);
    if (nSwitched != 1) {
        if (nSwitched == 0) failed(strProgramFolder + strDestBroadcast);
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
