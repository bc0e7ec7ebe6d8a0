// The programme dialog's saving: a new programme's folders (with the two
// playlist folders of a date-style programme), an edited programme's
// rename with the work areas and the web folder that follow its name, the
// master "QVS.MST", the item-link table and the playlists' extension
// files.
//
// Everything that can refuse the save (the page checks and the item-link
// questions) runs before anything on disk changes, so a refusal leaves the
// disk as it was and a second OK starts from the same place.

#include "programme/editors/MakeProgram.h"

#include <cerrno>

#include "editor/scenestore/KWFileDBAccess.h"
#include "editor/scenestore/QvsScLock.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/ItemLinkUpdate.h"

namespace {

constexpr int kAttempts = 5;
constexpr UINT kDefaultSecond = 0x100;   // MB_DEFBUTTON2
constexpr DWORD kWaitMs = 100;
constexpr const char16_t* kManagement = u"番組管理";
// WriteData's message callback compares against this text to choose the caption, so it has to
// match the text CItemLinkUpdate sends for a failed write.
constexpr const char16_t* kLinkWriteFailed = u"項目連携番組情報ファイルの書き込みに失敗しました";

CString WithBackslash(const CString& str)
{
    if (str.IsEmpty() || str[str.GetLength() - 1] != u'\\') return str + u"\\";
    return str;
}

CString WithoutBackslash(const CString& str) { return qvsjob::WithoutOneBackslash(str); }

// Describes the last error recorded, so it must be called before anything else can record another.
// Several callers clear the code first, or set one where no system call has failed.
CString LastError() { return GetSystemErrorText(QvsGetLastError()); }

int ItemsPerPage(int nKind) { return nKind == 0 ? 50 : nKind == 1 ? 100 : 200; }

CString Formatted(const char16_t* pszFormat, const CString& a)
{
    CString s;
    s.Format(pszFormat, a.GetString());
    return s;
}
CString Formatted(const char16_t* pszFormat, const CString& a, const CString& b)
{
    CString s;
    s.Format(pszFormat, a.GetString(), b.GetString());
    return s;
}

// The lock table's whole size is there: creating it can answer success
// without having written it.
bool IsLockFileWhole(const CString& strPath, ULONGLONG nBytes)
{
    CFileStatus status;
    return !strPath.IsEmpty() && CFile::GetStatus(strPath, status) && static_cast<ULONGLONG>(status.m_size) >= nBytes;
}

// A web folder is named by the title, which need not be a folder name in
// the date-style window: one holding a separator or naming "." or ".."
// would put the folder outside the web root, so it gets none.
bool IsPlainName(const CString& strName)
{
    return !strName.IsEmpty() && strName.FindOneOf(u"\\/:") < 0 && strName != u"." && strName != u"..";
}

// The last path component of a folder path.
CString LastComponent(const CString& strPath)
{
    // The closing backslash goes first, or the component would be empty: "D:\SC\TOKYO\" gives
    // "TOKYO". With no backslash left ReverseFind gives -1 and the whole text is taken.
    const CString s = WithoutBackslash(strPath);
    return s.Mid(s.ReverseFind(u'\\') + 1);
}

} // namespace

// ---------------------------------------------------------------------------
// The in-use check

bool CMakeProgram::GetUsingTerminals(const CQvsScSelectInit* pEngine, const CString& strFolder, CString& strName,
                                     CString& strTerminals)
{
    return QvsGetUsingTerminals(pEngine, strFolder, strName, strTerminals) != 0;
}

// ---------------------------------------------------------------------------
// Page checks

int CMakeProgram::CheckPage4()
{
    // A hidden page cannot refuse the save. GetScrData first brings the typed values into the
    // page's members, which WriteData later copies into the master.
    if (!IsPageShown(4)) return 1;
    m_page4.GetScrData();
    const int nMax = m_page4.m_nItemMax;
    const char16_t* pszError = nullptr;
    if (nMax < 40 || nMax > 600) pszError = u"項目MAX値は、40以上、600以下を指定して下さい";
    else if (m_page4.m_nPageMaxFlag == 2 && nMax > 300) pszError = u"1項目200の場合は、最大300項目しか作成できません";
    if (pszError == nullptr) return 1;
    Message(CString(pszError));
    return 0;
}

int CMakeProgram::CheckPage6()
{
    if (!IsPageShown(6)) return 1;
    m_page6.GetScrData();
    // A typed 0 passes the lower limit; the upper limits are tested on the figure GetItemMax
    // answers. The last test keeps that figure from falling below page 1's UXL count, but only
    // while nUxlConnectShowFlag is 1.
    const int nTyped = m_page6.m_nItemMax;
    const int nMax = m_page6.GetItemMax();
    const int nKind = m_page6.m_nPageMaxFlag;
    const char16_t* pszError = nullptr;
    if (nTyped != 0 && nTyped < 40) pszError = u"項目ＭＡＸ値は、40 以上を指定して下さい";
    else if ((nKind == 0 || nKind == 1) && nMax > 600) pszError = u"項目ＭＡＸ値は、600 以下を指定して下さい";
    else if (nKind == 2 && nMax > 300) pszError = u"項目ＭＡＸ値は、300 以下を指定して下さい";
    else if (m_pEngine->GetSettings().nUxlConnectShowFlag == 1 && nMax < m_page1.m_nUxlCount)
        pszError = u"ＵＸＬ項目数が、項目ＭＡＸ値より大きい値は、設定できません";
    if (pszError == nullptr) return 1;
    Message(CString(pszError));
    return 0;
}

// ---------------------------------------------------------------------------
// WriteData

int CMakeProgram::WriteData(const CString& strDateFolder)
{
    // Saves the programme under one date folder, or directly under the location when the date is
    // empty. The order is checks, folders or rename, item-link table, master, playlist files and
    // last the engine's work values. 1 also comes back for a skipped programme and for a copy
    // under a new name, so it does not prove that a master was written.
    if (m_pEngine == nullptr) return 0;
    CQvsWaitCursor wait;
    const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
    const int nVariant = s.nProgManagementFlag;
    const bool bIdNamed = !m_strProgramId.IsEmpty();

    // 1. The base and the folder.
    const CString strBase = Base(strDateFolder);
    // Without an ID the folder follows the title, so a new title is also a rename. With an ID the
    // folder stays apart from the title.
    if (m_strProgramId.IsEmpty()) m_strProgramFolder = m_strProgramName;
    const CString F = m_strProgramFolder;
    // Compared with the folder on disk, not the one the dialog opened with: after a rename that
    // succeeded and a later step that failed, a second OK finds no move left to do.
    const bool bMoves = !m_nNew && F != m_strDiskFolder;
    // A copy under a new name writes nothing here: step 4.1 answers 1, and the item-link questions
    // are left out too.
    const bool bCopyOnly = bMoves && m_nCopyMode;

    // The checks that can refuse the save, before anything changes.
    if (!CheckPage4() || !CheckPage6()) return 0;
    QVS_ITEMLINK_EDIT edit;
    CItemLinkUpdate link(m_itemLink, [this](const CString& strText, UINT nType) {
        return ShowMessageBox(strText, strText == kLinkWriteFailed ? m_strCaption : CString(kManagement), nType);
    });
    // Puts the operator back at the ID after a cancelled question; m_nFocusID records the same for
    // a dialog that runs without a window.
    link.m_fnCancel = [this] {
        m_page5.FocusProgramId();
        m_nFocusID = CProgramTabPage5Model::IDC_ID;
    };
    // Stays so when page 5 is hidden, for a copy or once the table is settled, and step 7 then
    // saves no table.
    CItemLinkUpdate::EDecision decision = CItemLinkUpdate::kUnchanged;
    // With a period of three dates the first call decides and saves the table, and the other two
    // pass over this block while the flag stays set.
    if (IsPageShown(5) && !bCopyOnly && !m_bItemLinkSettled) {
        // A caller that loaded no table (the date-style window's new
        // programme) gets the location's: deciding on an empty table with
        // no folder would write a table of one row beside the program.
        if (m_itemLink.GetFolder().IsEmpty() && !LoadItemLink()) return 0;
        edit.nInterfaceType = m_pEngine->GetInterfaceType();
        edit.strCode = m_page5.GetProgramId();
        edit.strBranch = m_page5.GetProgramIdBranch();
        edit.strOldCode = m_page5.m_strPreviousProgramId;
        edit.strOldBranch = m_page5.m_strPreviousIdBranch;
        m_page5.ReadBackModel();
        edit.nCount = CItemLinkUpdate::LeadingNumber(m_page5.GetText(CProgramTabPage5Model::IDC_COUNT));
        // A page whose controls were not made has no typed count, so the one held in the page is
        // used.
        if (m_page5.GetCtrls().empty()) edit.nCount = m_page5.m_nCount;
        for (int i = 0; i < 4; ++i) {
            edit.strFlagA[i] = m_page5.GetLineFlagA(i);
            edit.strFlagB[i] = m_page5.GetLineFlagB(i);
        }
        // Taken from the name on disk, so a repeated OK after a successful rename gives the same
        // folder as old and new.
        edit.strOldFolder = m_strDiskFolder;
        edit.strFolder = F;
        edit.strLocationPath = m_strLocationPath;
        edit.strLocationName = m_pEngine->GetLocationNameByScPath(m_strLocationPath);
        edit.bLogOut = m_pEngine->IsLogEnabled() != 0;
        decision = link.Decide(edit);
        if (decision == CItemLinkUpdate::kCancel) return 0;
    }

    // 2. An existing programme of that folder. A target that differs from
    // the old folder only in case is the programme itself on a store that
    // ignores case.
    if (F != m_strDiskFolder && F.CompareNoCase(m_strDiskFolder) != 0 && PathExists(strBase + F + u"\\QVS.MST")) {
        Message(Formatted(bIdNamed ? u"'%s' 同一番組ＩＤが既に存在しています。" : u"'%s' は既に存在しています。", F));
        return 0;
    }

    const CString strWebRoot = m_pEngine->GetWebFixPatternPath() + m_strLocationName;
    const CString strProgramPath = strBase + F + u"\\";
    if (m_nNew) {
        // 3.1
        if (!CreateFolderTree(strProgramPath)) {
            Message(Formatted(u"ディレクトリの作成に失敗しました。\n%s", LastError()));
            return 0;
        }
        // 3.2
        if (s.nMakeWebFolder == 1 && m_strOldProgramName.IsEmpty()) {
            const CString strWeb = strWebRoot + m_strProgramName;
            // No system call has failed when the title is unusable, so the code is set by hand to
            // give LastError a reason to show.
            if (!IsPlainName(m_strProgramName)) QvsSetLastError(EINVAL);
            if (!IsPlainName(m_strProgramName) || (!PathExists(strWeb) && !CreateFolderTree(strWeb))) {
                // Fetched before the message box and the folder deletion, either of which may
                // record another error.
                const CString strError = LastError();
                ShowMessageBox(Formatted(u"Web用定型フォルダの作成に失敗しました。\n\n%s\n%s", strError, strWeb),
                               CString(kManagement), MB_OK | MB_ICONERROR);
                DeleteFolderTree(strProgramPath);
                return 0;
            }
        }
        // 3.3
        if (!strDateFolder.IsEmpty() && PathExists(strProgramPath + u"QVS.MST")) {
            CString strQuestion;
            strQuestion.Format(bIdNamed ? u"'%s/%s/%s' には同一番組ＩＤ '%s' が既に存在しています。\n\nスキップする場合は[OK]、中断する場合は[キャンセル]を選択してください"
                                        : u"'%s/%s/%s' の '%s' は既に存在しています。\n\nスキップする場合は[OK]、中断する場合は[キャンセル]を選択してください",
                               strDateFolder.Left(4).GetString(), strDateFolder.Mid(4, 2).GetString(),
                               strDateFolder.Mid(6, 2).GetString(), F.GetString());
            // Cancel is the default button, so a bare Enter ends the save instead of skipping the
            // date.
            const int nAnswer = Message(strQuestion, MB_OKCANCEL | MB_ICONWARNING | kDefaultSecond);
            if (nAnswer != IDOK) {
                Log(0, 1, strQuestion + u"「キャンセル」を選択しました");
                return 0;
            }
            Log(0, 1, strQuestion + u"「ＯＫ」を選択しました");
            // A skipped date counts as done: its existing master stays as it is and the steps
            // below do not run.
            return 1;
        }
        // 3.4
        if (nVariant == 3) {
            MakePlaylistFolder(strBase, F, s.strPlayListT1);
            MakePlaylistFolder(strBase, F, s.strPlayListT2);
        }
    } else if (bMoves) {
        // 4.1
        if (m_nCopyMode) return 1;
        // 4.2
        const CString strOldPath = strBase + m_strDiskFolder;
        const CString strNewPath = strBase + F;
        // True for "news" to "News": on a store that ignores case the target already exists as the
        // programme itself, so step 4.4 is left out.
        const bool bCaseOnly = strOldPath.CompareNoCase(strNewPath) == 0;
        // 4.3: another terminal with any broadcast of the programme open
        // keeps it where it is.
        CStringArray broadcasts;
        ListSubFolderNames(broadcasts, strOldPath + u"\\");
        // The subfolders are asked in turn, and the first one in use ends the save before any
        // folder has moved.
        for (const CString& strBroadcast : broadcasts) {
            CString strEntry, strTerminals;
            if (!GetUsingTerminals(m_pEngine, strOldPath + u"\\" + strBroadcast + u"\\", strEntry, strTerminals))
                continue;
            Message(Formatted(bIdNamed ? u"番組ＩＤを変更できません。\n\n放送 '%s' を %s で使用中です。"
                                       : u"番組名を変更できません。\n\n放送 '%s' を %s で使用中です。",
                              strBroadcast, strTerminals));
            return 0;
        }
        // 4.4: one attempt, never over an existing folder.
        if (!bCaseOnly) {
            QvsSetLastError(0);
            bool bMoved = false;
            try {
                CFile::Rename(strOldPath, strNewPath);
                bMoved = true;
            } catch (CFileException* e) {
                // An exception without a system code is reported as EIO, so the message still has
                // a reason to show.
                QvsSetLastError(e->m_lOsError > 0 ? e->m_lOsError : EIO);
                e->Delete();
            }
            if (!bMoved) {
                Message(Formatted(bIdNamed ? u"番組ＩＤを変更できません。\n%s" : u"番組名を変更できません。\n%s",
                                  LastError()));
                return 0;
            }
        }
        // 4.5
        DirectoryReName();
        // 4.6
        if (s.nMakeWebFolder == 1 && !m_strDiskName.IsEmpty() &&
            m_strProgramName.CompareNoCase(m_strDiskName) != 0) {
            const CString strOldWeb = strWebRoot + m_strDiskName;
            // An old title that names no single folder has no web folder to move.
            const bool bOld = IsPlainName(m_strDiskName) && PathExists(strOldWeb);
            if (bOld && !IsPlainName(m_strProgramName)) QvsSetLastError(EINVAL);
            if (bOld && (!IsPlainName(m_strProgramName) || !RenameWithRetry(strOldWeb, strWebRoot + m_strProgramName))) {
                ShowMessageBox(Formatted(u"Web用定型フォルダのRenameに失敗しました。\n\n%s", LastError()),
                               CString(kManagement), MB_OK | MB_ICONERROR);
                // The programme folder goes back to its old name. m_strDiskFolder and
                // m_strDiskName have not been changed yet, so they match it again and the next OK
                // still sees a move to do.
                if (!bCaseOnly) RenameWithRetry(strNewPath, strOldPath);
                return 0;
            }
        }
        // Set only now: DirectoryReName reads m_strDiskFolder as the old name and the web step
        // reads m_strDiskName. Set any earlier, both would see the old and the new name as equal
        // and move nothing.
        m_strDiskFolder = F;
        m_strDiskName = m_strProgramName;
    }

    // 5. The master's values up to the sounds and the two flags.
    m_master.SetEngine(m_pEngine);
    m_master.SetPaths(strBase, strProgramPath);
    m_master.m_strProgramTitle = m_strProgramName;
    // With page 4 hidden the template comes from the master, so editing does not lose it.
    CString strTemplate = IsPageShown(4) ? m_page4.m_strTemplatePath : m_master.GetTemplate();
    if (!strTemplate.IsEmpty())
        strTemplate = strBase + m_strProgramName + u"\\" + strTemplate.Mid(strTemplate.ReverseFind(u'\\') + 1);
    m_master.m_strTemplate = strTemplate;
    m_master.m_nCurrenderFlag = m_nCurrenderFlag;
    m_master.m_nTouchConnectFlag = m_nTouchConnectFlag;
    for (int i = 0; i < CQVSProgramDataEnv::kAreaCount; ++i) {
        // Areas missing from the page and numbers from 30 up are stored as 0: 29 stays 29, 30
        // becomes 0.
        const UINT n = i < static_cast<int>(m_page1.m_arrAreas.size()) ? m_page1.m_arrAreas[static_cast<size_t>(i)] : 0;
        m_master.m_nAreaShortcut[i] = n < 30 ? static_cast<int>(n) : 0;
    }
    m_master.m_nUxlCount = m_page1.m_nUxlCount;
    for (int k = 0; k < CProgramTabPage2Model::kKinds; ++k)
        for (int r = 0; r < CProgramTabPage2Model::kRows; ++r) {
            QVS_EFFECT_ENTRY& e = m_master.m_effects[k][r];
            // The mirror of ReadData: numbers for kinds 0 to 7, a file from 8 on, both for kind 5.
            // The fields a kind does not use keep what the master already held.
            if (k <= 7) {
                e.nNo = m_page2.m_nPattern[k][r];
                e.nDir = m_page2.m_nOption[k][r];
            } else {
                e.strFile = m_page2.m_strFile[k][r];
            }
            e.nSpeed = m_page2.m_nSpeed[k][r];
            if (k == 5) e.strFile = m_page2.m_strFile[k][r];
        }
    m_master.m_nSoundDefault = m_page3.m_nSoundDefault;
    for (int i = 0; i < 8; ++i) {
        m_master.m_sounds[i].nDelay = m_page3.m_nDelay[i];
        m_master.m_sounds[i].strTitle = m_page3.m_strTitle[i];
    }

    // 6. Page 4's values (checked above).
    if (IsPageShown(4)) {
        for (int i = 0; i < 4; ++i) {
            m_master.m_nLineFlagA[i] = m_page4.m_nLineA[i];
            m_master.m_nLineFlagB[i] = m_page4.m_nLineB[i];
        }
        m_master.m_nPageMaxFlag = m_page4.m_nPageMaxFlag;
        m_master.m_nPageMax = m_page4.m_nItemMax;
        m_master.m_nProgramVisible = m_page4.m_nHideAfterEnd;
        m_master.m_strBackImagePath = m_page4.m_strBackImagePath;
        m_master.m_strForwardImagePath = m_page4.m_strForwardImagePath;
        m_master.m_strNextTitleFlag = m_page4.GetNextTitleFlag();
    }
    // 7. The item-link table as decided above.
    if (decision == CItemLinkUpdate::kChanged && !link.Save()) return 0;
    // Comes after the table's save, so a failed save is decided again on the next OK. An unchanged
    // table counts as settled too.
    if (IsPageShown(5)) m_bItemLinkSettled = true;
    // 8. Page 6's values (checked above).
    CString strNext1, strNext2;
    if (IsPageShown(6)) {
        // Comes after page 4, so where both pages are shown the values of page 6 are the ones that
        // reach the master.
        m_master.m_nPageMaxFlag = m_page6.m_nPageMaxFlag;
        m_master.m_nPageMax = m_page6.m_nItemMax;
        m_master.m_strBackImagePath = m_page6.m_strBackImagePath;
        m_master.m_strForwardImagePath = m_page6.m_strForwardImagePath;
        strNext1 = m_page6.GetNextTitleFlag();
        strNext2 = m_page6.GetNextTitleFlagT2();
        // An edited programme in variant 3 keeps this choice in its playlists' files, written in
        // step 10, so the master's value is not changed here.
        if (nVariant != 3 || m_nNew) m_master.m_strNextTitleFlag = strNext1;
    }
    // 9.
    if (!m_master.Save()) {
        Log(2, 5,
            Formatted(u"CMakeProgram::WriteData 番組管理データの書込みに失敗しました:[%s\\QVS.MST][%s]",
                      WithoutBackslash(m_master.GetFolder()), m_master.GetErrorText()));
        Message(CString(u"番組管理データの書き込みに失敗しました"));
        return 0;
    }
    // 10. The playlists' NEXT choice of an edited date-style programme.
    if (nVariant == 3 && !m_nNew && IsPageShown(6)) {
        const int nMax = m_page6.m_nItemMax;
        const int nKind = m_page6.m_nPageMaxFlag;
        // In the programme's own folder, where MakePlaylistFolder made them.
        const struct { CString strFolder; CString strFlag; bool bDo; } lists[] = {
            {strProgramPath + s.strPlayListT1 + u"\\", strNext1, true},
            {strProgramPath + s.strPlayListT2 + u"\\", strNext2, s.nWbxMode == 0},
        };
        for (const auto& l : lists) {
            if (!l.bDo) continue;
            CQvsScDataEx ex;
            ex.m_nDefaultPageMax = nMax >= 40 && nMax <= 600 ? nMax : -1;
            ex.m_nDefaultPageMaxFlag = nKind >= 0 && nKind <= 2 ? nKind : -1;
            ex.SetFolder(l.strFolder);
            const CString strPath = ex.GetFilePath();
            // Loaded so that the file's other values survive, since only the NEXT choice is
            // replaced. The result is not tested: a file that cannot be read is still written.
            ex.Load();
            ex.SetFolder(l.strFolder);
            ex.m_strNextTitleFlag = l.strFlag;
            QvsSetLastError(0);
            if (!ex.Save()) {
                Log(2, 5, Formatted(u"CMakeProgram::WriteData EventEx.datの書込みに失敗しました:[%s][%s]", strPath,
                                    LastError()));
                Message(CString(u"プレイリスト拡張データの書き込みに失敗しました。"));
                return 0;
            }
        }
    }
    // 11.
    if (IsPageShown(4) && nVariant == 4)
        Log(0, 0, Formatted(u"CMakeProgram::WriteData NEXTタイトル表示フラグ(T1A,T1B,T2A,T2B,T3A,T3B,T4A,T4B):[%s]",
                            m_page4.GetNextTitleFlag()));
    else if (IsPageShown(4) && nVariant == 5)
        Log(0, 0, Formatted(u"CMakeProgram::WriteData NEXTタイトル表示フラグ(T1,未使用,T2,未使用,T3,未使用,編集,未使用):[%s]",
                            m_page4.GetNextTitleFlag()));
    else if (!IsPageShown(4) && IsPageShown(6)) {
        CString str;
        str.Format(u"CMakeProgram::WriteData NEXTタイトル表示フラグ:%s[%s], %s[%s]", s.strPlayListT1.GetString(),
                   strNext1.GetString(), s.strPlayListT2.GetString(), strNext2.GetString());
        Log(0, 0, str);
    }
    // 12.
    if (IsPageShown(4)) {
        // Reached only after the master was saved, so a failed save does not hand the engine a new
        // item maximum.
        m_pEngine->SetWorkScPageMaxFlag(m_page4.m_nPageMaxFlag);
        m_pEngine->SetWorkDivMax(m_page4.m_nItemMax);
    } else if (IsPageShown(6)) {
        m_pEngine->SetWorkScPageMaxFlag(m_page6.m_nPageMaxFlag);
        m_pEngine->SetWorkDivMax(m_page6.m_nItemMax);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// MakePlaylistFolder

int CMakeProgram::MakePlaylistFolder(const CString& strBase, const CString& strFolder, const CString& strPlaylist)
{
    // Builds one playlist: the folder, its letter folders for variants above 1, the lock file,
    // both extension files and last the playlist itself. 0 comes back after a message. P has no
    // closing backslash and strFolderPath has one; the calls below use one or the other.
    const CString P = strBase + strFolder + u"\\" + strPlaylist;
    const CString strFolderPath = P + u"\\";
    if (!CreateFolderTree(strFolderPath)) {
        Message(Formatted(u"ディレクトリの作成に失敗しました。\n\n%s\n\n%s", strFolderPath, LastError()));
        return 0;
    }
    // Takes the whole playlist folder away, so that no half-made one stays behind. The text passed
    // in, with LastError in it, is already built when the deletion runs.
    auto fail = [&](const CString& strText) {
        Message(strText);
        DeleteFolderTree(P);
        return 0;
    };
    if (m_pEngine != nullptr && m_pEngine->GetProgManagementFlag() > 1)
        for (char16_t c = u'A'; c <= u'Z'; ++c) {
            CString strArea;
            strArea.Format(u"%s\\%c", P.GetString(), c);
            if (!CreateFolderTree(strArea))
                return fail(Formatted(u"ディレクトリの作成に失敗しました。\n\n%s\n\n%s", strArea, LastError()));
        }

    const int nMax = m_page6.m_nItemMax;
    const int nKind = m_page6.m_nPageMaxFlag;
    const bool bMaxValid = nMax >= 40 && nMax <= 600;
    {
        CQvsScLock lock(CQvsScLock::kProgrammePageCount);
        if (bMaxValid) lock.m_nPageCount = nMax;
        lock.m_nPageSize = ItemsPerPage(nKind);
        // The playlist at the end reads this kind back from the engine for its entries per page,
        // so the lock file and the playlist agree on the page size. It has to be set before that.
        if (m_pEngine != nullptr) m_pEngine->SetWorkScPageMaxFlag(nKind);
        lock.SetFolder(P.GetString());
        // 600 pages of 50 entries make 2 * 600 * 50 = 60000 bytes, the least size the finished
        // file must have.
        const ULONGLONG nBytes = 2ULL * static_cast<ULONGLONG>(lock.m_nPageCount) * lock.m_nPageSize;
        bool bMade = false;
        // Five tries with 100 ms between them, so at most 400 ms of waiting. A try counts only
        // when the call succeeds and the file has its full size.
        for (int i = 0; i < kAttempts && !bMade; ++i) {
            if (i > 0) Sleep(kWaitMs);
            bMade = lock.CreateLockFile() && IsLockFileWhole(lock.GetPath(), nBytes);
        }
        if (!bMade) return fail(CString(u"ロックファイルの作成に失敗しました。\n\n") + P);
    }
    {
        CQvsScDataEx ex;
        ex.Reset();
        if (nKind >= 0 && nKind <= 2) ex.m_nPageMaxFlag = nKind;
        if (bMaxValid) ex.m_nPageMax = nMax;
        CQvsScSelectInit* e = m_pEngine;
        // Any playlist that is not the first by name, compared without case, takes the second
        // choice, and so does every playlist when there is no engine.
        const bool bFirst = e != nullptr && strPlaylist.CompareNoCase(e->GetSettings().strPlayListT1) == 0;
        ex.m_strNextTitleFlag = bFirst ? m_page6.GetNextTitleFlag() : m_page6.GetNextTitleFlagT2();
        ex.SetFolder(strFolderPath);
        QvsSetLastError(0);
        if (!ex.Save()) {
            Log(2, 5, Formatted(u"プレイリスト拡張データの作成に失敗しました。[%s][%s]", strFolderPath + u"EventEx.Dat",
                                LastError()));
            return fail(CString(u"プレイリスト拡張データの書き込みに失敗しました。\n\n") + P);
        }
    }
    {
        CKWFileDBAccess events(CKWFileDBAccess::programmeBuild);
        events.SetKind(u"EE2");
        events.m_nBlockLimit = bMaxValid ? nMax : 600;
        const CString strEvents = strFolderPath + u"EventEx2.dat2";
        if (!events.CreateDBFile(strEvents.GetString()))
            return fail(Formatted(u"プレイリスト拡張2データの書き込みオープンに失敗しました。\n%s", events.GetErrorText()));
        events.CloseFile();
    }
    {
        CQvsScData playlist;
        playlist.m_nRetryCount = kAttempts - 1;
        playlist.m_nRetryWait = static_cast<int>(kWaitMs);
        playlist.SetEventPath(strBase, strFolder, strPlaylist);
        const int nCurrent = m_pEngine != nullptr ? m_pEngine->GetWorkScPageMaxFlag() : 0;
        playlist.m_nEntriesPerPage = ItemsPerPage(nCurrent);
        // As the engine's own broadcasts: the pages of the item maximum,
        // at least 100.
        playlist.m_nPageCount = bMaxValid && nMax > 100 ? nMax : 100;
        // The page count and the entries per page are set before the items are allocated. An item
        // maximum of 250 gives 250 pages, one of 60 gives 100.
        if (!playlist.AllocItems() || !playlist.Save())
            return fail(CString(u"プレイリストの作成に失敗しました。\n\n") + P);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// DirectoryReName

int CMakeProgram::DirectoryReName()
{
    // Moves the work areas along with the programme's folder, from m_strDiskFolder to
    // m_strProgramFolder. The answer is 1 in every case: a work area that is missing or cannot be
    // renamed is only logged and does not stop the save.
    if (m_pEngine == nullptr) return 1;
    const CString F = m_strProgramFolder;
    const CString strOld = m_strDiskFolder;
    auto rename = [&](const CString& strRoot, const char16_t* pszFailed, const char16_t* pszMissing) {
        const CString strFrom = strRoot + strOld;
        const CString strTo = strRoot + F;
        if (!PathExists(strFrom)) {
            Log(1, 5, Formatted(pszMissing, strFrom, strTo));
            return;
        }
        if (!RenameFolder(strFrom, strTo)) Log(1, 5, Formatted(pszFailed, strFrom, strTo));
    };
    // The backup area is keyed by the whole location path made into one name: "D:\SC\TOKYO\"
    // becomes "D__SC_TOKYO". The closing backslash goes first, or it would turn into a trailing
    // underscore.
    CString strKey = WithoutBackslash(m_strLocationPath);
    strKey.Replace(u'\\', u'_');
    strKey.Replace(u':', u'_');
    rename(WithBackslash(m_pEngine->GetQvsBackupFolder()) + strKey + u"\\",
           u"CMakeProgram::DirectoryReName 作画作業用エリアのパス:[ %s ]から[ %s ]にリネームに失敗しました",
           u"CMakeProgram::DirectoryReName 作画作業用エリアのパス:[ %s ]が無い為、[ %s ]に変更できませんでした");
    // This area is keyed by the location's last component alone, "TOKYO" for the path above, and
    // is moved only where web folders are in use.
    if (m_pEngine->GetSettings().nMakeWebFolder == 1)
        rename(WithBackslash(m_pEngine->GetScTempSaveDir()) + LastComponent(m_strLocationPath) + u"\\",
               u"CMakeProgram::DirectoryReName 電子発注作業用エリアパス:[ %s ]から[ %s ]にリネームに失敗しました",
               u"CMakeProgram::DirectoryReName 電子発注作業用エリアパス:[ %s ]が無い為、[ %s ]に変更できませんでした");
    return 1;
}

// A rename that changes only the letter case finds its own source as the
// target on a store that ignores case; it goes through a free name of its
// own in the same folder.
int CMakeProgram::RenameFolder(const CString& strFrom, const CString& strTo)
{
    // Names that differ in more than case, or not at all, go straight to the rename. "news" to
    // "News" takes the way over "news.~rename".
    if (strFrom.CompareNoCase(strTo) != 0 || strFrom == strTo) return RenameWithRetry(strFrom, strTo);
    const CString strStep = WithoutBackslash(strFrom) + u".~rename";
    // A step folder that is already there is not overwritten: the method gives up with the source
    // unmoved.
    if (PathExists(strStep) || !RenameWithRetry(strFrom, strStep)) return 0;
    if (RenameWithRetry(strStep, strTo)) return 1;
    // The second half failed, so the folder is given its old name back; the answer is 0 whether or
    // not that works.
    RenameWithRetry(strStep, strFrom);
    return 0;
}

// ---------------------------------------------------------------------------
// SetProgramVisibleFLag

int CMakeProgram::SetProgramVisibleFLag(const CString& strLocationPath, const CString& strProgram, int nValue)
{
    // Changes one value of a stored programme by loading its master, setting the flag and saving
    // it whole. It works in m_master, so values the dialog had loaded there are replaced.
    m_master.SetEngine(m_pEngine);
    const CString strFolder = WithBackslash(strLocationPath) + strProgram;
    m_master.SetPaths(strLocationPath, strFolder);
    // The file is looked for first because a missing master loads as the defaults, and saving
    // those would create a master where there was none.
    if (!PathExists(WithBackslash(strFolder) + u"QVS.MST") || !m_master.Load()) {
        Log(2, 5,
            Formatted(u"CMakeProgram::SetProgramVisibleFLag 番組管理データの読み込みに失敗しました:[%s\\QVS.MST][%s]",
                      m_master.GetFolder(), m_master.GetErrorText()));
        Message(CString(u"番組管理データの読み込みに失敗しました"));
        return 0;
    }
    m_master.m_nProgramVisible = nValue;
    m_master.SetPaths(strLocationPath, WithBackslash(strFolder));
    if (!m_master.Save()) {
        Log(2, 5,
            Formatted(u"CMakeProgram::SetProgramVisibleFLag 番組管理データの書込みに失敗しました:[%s\\QVS.MST][%s]",
                      WithoutBackslash(m_master.GetFolder()), m_master.GetErrorText()));
        Message(CString(u"番組管理データの書き込みに失敗しました"));
        return 0;
    }
    return 1;
}
