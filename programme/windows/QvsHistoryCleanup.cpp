/*
 * Deletes the history folders belonging to a list of programmes and broadcasts. The public entry
 * points differ in the CWanted list they build, the kind of history and the routine names they
 * log; Run does the rest. It turns the entries into folder paths under one of two base folders,
 * keeps those that exist and hands them one at a time to RemoveFolder. That deletes path by path,
 * retrying a blocked one, and any result but 1 ends the run.
 */
#include "programme/windows/QvsHistoryCleanup.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/PlainFile.h"
#include "platform/WinPath.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/data/QvsTables.h"
#include "system/base/VyrLog.h"

namespace fs = std::filesystem;

namespace {

// Tries per path, counted separately for the permission change and for the removal. Each failed
// try is followed by kWait milliseconds, so a path that stays blocked holds the calling thread for
// 5 x 100 ms, half a second, before the loop gives up.
constexpr int kAttempts = 5;
constexpr DWORD kWait = 100;

// Drops one backslash at most. The empty test has to come first, since an empty string would be
// indexed at -1.
CString WithoutBackslash(const CString& str)
{
    if (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') return str.Left(str.GetLength() - 1);
    return str;
}

// Linux needs a folder's search bit to reach its entries; a link's own
// permissions mean nothing, and changing them would change its target.
bool MakeWritable(const std::string& strLocal, fs::file_type type, int& nError)
{
    if (type == fs::file_type::symlink) return true;
    // The bits are added and not set, so those of group and others stay: a file with mode 0444
    // becomes 0644, a folder with 0555 becomes 0755.
    fs::perms add = fs::perms::owner_read | fs::perms::owner_write;
    if (type == fs::file_type::directory) add |= fs::perms::owner_exec;
    std::error_code ec;
    fs::permissions(strLocal, add, fs::perm_options::add, ec);
    nError = ec ? ec.value() : 0;
    return !ec;
}

// A folder as a folder, anything else (a link too) as a file, through
// CFile so that a file another opener holds stays, as on a share.
bool RemoveLocal(const std::string& strLocal, bool bFolder, int& nError)
{
    std::error_code ec;
    if (bFolder) {
        // fs::remove returns false without an error when nothing was there. That counts as
        // removed, so a folder that vanishes after the listing does not fail the run.
        if (fs::remove(strLocal, ec) || (!ec && !fs::exists(fs::symlink_status(strLocal, ec)))) return true;
        nError = ec ? ec.value() : EIO;
        return false;
    }
    try {
        CFile::Remove(CString(strLocal));
    } catch (CFileException* e) {
        // Fail turns this number into the message text, so a missing code becomes EIO; 0 would
        // read as success.
        nError = e->m_lOsError > 0 ? e->m_lOsError : EIO;
        e->Delete();
        // A path that is gone counts as removed whatever the exception said. symlink_status looks
        // at the link itself, so a link whose target is missing still counts as present.
        return !fs::exists(fs::symlink_status(strLocal, ec));
    }
    return true;
}

} // namespace

// ui and pEngine are held by reference and pointer, so both must outlive this object.
CQvsHistoryCleanup::CQvsHistoryCleanup(WINDOW window, IQvsEngineUi& ui, const CQvsScSelectInit* pEngine)
    : m_window(window), m_ui(ui), m_pEngine(pEngine)
{
}

// The trailing backslash goes first, or it would leave an extra underscore: "D:\News\" gives
// "D__News".
CString CQvsHistoryCleanup::CptDrawLocationPart(const CString& strLocationPath)
{
    CString str = WithoutBackslash(strLocationPath);
    str.Replace(u':', u'_');
    str.Replace(u'\\', u'_');
    return str;
}

// "D:\News\" gives "News". When no backslash is left, ReverseFind returns -1 and Mid(0) keeps the
// whole string, so "D:\" gives "D:".
CString CQvsHistoryCleanup::WebLocationPart(const CString& strLocationPath)
{
    const CString str = WithoutBackslash(strLocationPath);
    return str.Mid(str.ReverseFind(u'\\') + 1);
}

// Drops the message without an engine or with its log switched off. A failed removal still reaches
// the user, because Fail opens its box either way.
void CQvsHistoryCleanup::Log(int nLevel, int nType, const CString& strMessage) const
{
    if (m_pEngine && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, nType, u"", strMessage, 1);
}

// ---------------------------------------------------------------------------
// The routines

namespace {

// The table ends at a null pointer or an empty string, whichever comes first. The null test must
// stay in front, as the second test reads through the pointer.
std::vector<CString> Lines()
{
    std::vector<CString> lines;
    for (int i = 0; s_lineSuffixes[i] && s_lineSuffixes[i][0]; ++i) lines.emplace_back(s_lineSuffixes[i]);
    return lines;
}

} // namespace

// bLines is true here, so Run tries every line suffix and one item can yield several folders or
// none.
int CQvsHistoryCleanup::DoDeleteCptDrawHistory(const std::vector<QVS_ENGINE_ITEM>& work)
{
    std::vector<CWanted> wanted;
    for (const QVS_ENGINE_ITEM& item : work) wanted.push_back({item.LocationPath, item.Program, item.BroadCast, true});
    return Run(kCptDraw, u"DoDeleteCptDrawHistory", u"DoDeleteCptDrawHistory", wanted);
}

int CQvsHistoryCleanup::DoDeleteWebHistory(const std::vector<QVS_ENGINE_ITEM>& work)
{
    std::vector<CWanted> wanted;
    for (const QVS_ENGINE_ITEM& item : work) wanted.push_back({item.LocationPath, item.Program, item.BroadCast, true});
    return Run(kWeb, u"DoDeleteWebHistory", u"DoDeleteWebHistory", wanted);
}

// It is bLines being false, not the empty broadcast, that makes Run take the whole programme
// folder. Repeats are not filtered out: three items of one programme make three equal entries.
int CQvsHistoryCleanup::DoDeleteCptDrawHistory01(const std::vector<QVS_ENGINE_ITEM>& work)
{
    std::vector<CWanted> wanted;
    for (const QVS_ENGINE_ITEM& item : work) wanted.push_back({item.LocationPath, item.Program, CString(), false});
    return Run(kCptDraw, u"DoDeleteCptDrawHistory01", u"DoDeleteCptDrawHistory", wanted);
}

int CQvsHistoryCleanup::DoDeleteWebHistory01(const std::vector<QVS_ENGINE_ITEM>& work)
{
    std::vector<CWanted> wanted;
    for (const QVS_ENGINE_ITEM& item : work) wanted.push_back({item.LocationPath, item.Program, CString(), false});
    return Run(kWeb, u"DoDeleteWebHistory01", u"DoDeleteWebHistory01", wanted);
}

// An empty broadcasts array makes an empty list, so nothing is removed and the result is 1.
int CQvsHistoryCleanup::DoDeleteCptDrawHistory01(const CString& strLocationPath, const CString& strProgram,
                                                 const CStringArray& broadcasts)
{
    std::vector<CWanted> wanted;
    for (const CString& s : broadcasts) wanted.push_back({strLocationPath, strProgram, s, true});
    return Run(kCptDraw, u"DoDeleteCptDrawHistory01", u"DoDeleteCptDrawHistory", wanted);
}

int CQvsHistoryCleanup::DoDeleteWebHistory01(const CString& strLocationPath, const CString& strProgram,
                                             const CStringArray& broadcasts)
{
    std::vector<CWanted> wanted;
    for (const CString& s : broadcasts) wanted.push_back({strLocationPath, strProgram, s, true});
    return Run(kWeb, u"DoDeleteWebHistory01", u"DoDeleteWebHistory01", wanted);
}

// ---------------------------------------------------------------------------
// The frame and the removal loop

int CQvsHistoryCleanup::Run(KIND kind, const char16_t* pszRoutine, const char16_t* pszRemovalRoutine,
                            const std::vector<CWanted>& wanted)
{
    const CString strWindow = m_window == kAbc ? u"CFileSelectAbc::" : u"CFileSelectTx::";
    CNames names;
    names.strAbort = strWindow + pszRoutine;
    names.strRemoval = strWindow + pszRemovalRoutine;
    names.strError = strWindow + pszRoutine;

    const std::function<void()> fnRestore = m_ui.KeepFocus();
    std::unique_ptr<IQvsProgress> progress = m_ui.OpenProgress(CQvsCopyDeleteEngine::kDeleteProgressId);
    // From here on progress is not null, so the loops use it without a test.
    if (!progress) progress = MakeUnshownQvsProgress();
    progress->SetText1(u"削除の準備をしています");
    progress->SetText2(CString());

    CString strBase;
    if (m_pEngine) strBase = kind == kCptDraw ? m_pEngine->GetQvsBackupFolder() : m_pEngine->GetScTempSaveDir();
    // Stays 1 when the base is refused or no folder is found; callers cannot tell these from a
    // completed removal.
    int nResult = 1;
    // An unset base would put the history paths under the current folder
    // or a drive's root, where other data lives.
    if (!CQvsOrderDbPasses::IsUsableRoot(strBase)) {
        Log(1, 5, names.strError + u" 履歴フォルダが設定されていないため削除しません [" + kw::LoggableText(strBase) + u"]");
    } else {
        CStringArray folders;
        for (const CWanted& w : wanted) {
            const CString strLocation =
                kind == kCptDraw ? CptDrawLocationPart(w.strLocationPath) : WebLocationPart(w.strLocationPath);
            // No separator is put after the base, so it has to end in a backslash itself. For
            // caption history, base "E:\Hist\", location "D:\News\" and programme "0012" give
            // "E:\Hist\D__News\0012"; broadcast "01" with a suffix "A" adds "\01A".
            const CString strProgramFolder = strBase + strLocation + u"\\" + w.strProgram;
            if (!w.bLines) {
                if (PathExists(strProgramFolder)) folders.push_back(strProgramFolder);
                continue;
            }
            for (const CString& strLine : Lines()) {
                const CString strFolder = strProgramFolder + u"\\" + w.strBroadcast + strLine;
                if (PathExists(strFolder)) folders.push_back(strFolder);
            }
        }
        for (const CString& strFolder : folders) {
            if (CancelCheck(*progress)) {
                Log(0, 1, names.strAbort + u" 処理を中断します...1");
                nResult = 0;
                break;
            }
            nResult = RemoveFolder(*progress, strFolder, names);
            if (nResult != 1) break;
        }
    }
    // Focus goes back while the progress dialog still exists. KeepFocus may return an empty
    // function, and calling that would throw.
    if (fnRestore) fnRestore();
    progress.reset();
    return nResult;
}

bool CQvsHistoryCleanup::CancelCheck(IQvsProgress& progress)
{
    // Messages are pumped first so that a click on Cancel can arrive. The click alone does not
    // stop the run: any answer but Yes carries on.
    progress.PumpMessages();
    if (!progress.TakeCancel()) return false;
    return progress.AskCancel() == IDYES;
}

// Reports only; the caller decides on the result and whether to go on. pszCall is the name of the
// failed step and goes into the log, not into the box.
void CQvsHistoryCleanup::Fail(const CNames& names, const char16_t* pszCall, const CString& strPath, int nError)
{
    CString strMsg;
    strMsg.Format(u"'%s'\n削除に失敗しました。\n\n%s", strPath.GetString(), GetSystemErrorText(nError).GetString());
    Log(2, 5, names.strError + pszCall + kw::LoggableText(strMsg));
    m_ui.MessageBox(strMsg, u"削除", MB_OK | MB_ICONERROR);
}

int CQvsHistoryCleanup::RemoveFolder(IQvsProgress& progress, const CString& strFolder, const CNames& names)
{
    CStringArray paths;
    // The removal below follows this order and fs::remove refuses a folder that is not empty, so
    // contents must be listed ahead of their folder.
    ListFolderTree(strFolder, paths, 0);
    const int n = static_cast<int>(paths.size());
    progress.SetRange(n);
    progress.PumpMessages();
    progress.SetPos(0);
    int nResult = 1;
    for (int j = 1; j <= n; ++j) {
        const CString& strPath = paths[static_cast<size_t>(j - 1)];
        if (CancelCheck(progress)) {
            Log(0, 1, names.strAbort + u" 処理を中断します...2");
            nResult = 0;
            break;
        }
        CString strText1;
        strText1.Format(u"'%s'から", GetFolderPart(strPath).GetString());
        progress.SetText1(strText1);
        progress.SetText2(GetFileNamePart(strPath));
        const std::string strLocal = kw::LocalPath(strPath);
        std::error_code ec;
        const fs::file_type type = fs::symlink_status(strLocal, ec).type();
        // A path that is gone or whose status cannot be read is passed over without a message and
        // without affecting the result.
        if (ec || type == fs::file_type::not_found) continue;
        int nError = 0;
        bool bWritable = false;
        for (int i = 0; i < kAttempts && !bWritable; ++i) {
            bWritable = MakeWritable(strLocal, type, nError);
            if (!bWritable) Sleep(kWait);
        }
        if (!bWritable) {
            // The rest of this folder stays; the next folder is treated.
            Fail(names, u" (_tchmod) ", strPath, nError);
            break;
        }
        const bool bFolder = type == fs::file_type::directory;
        bool bRemoved = false;
        for (int i = 0; i < kAttempts && !bRemoved; ++i) {
            bRemoved = RemoveLocal(strLocal, bFolder, nError);
            if (!bRemoved) Sleep(kWait);
        }
        if (!bRemoved) {
            Fail(names, bFolder ? u" (_trmdir) " : u" (_tremove) ", strPath, nError);
            nResult = 0;
            break;
        }
        Log(0, 0, names.strRemoval + (bFolder ? u" _trmdir [" : u" _tremove [") + kw::LoggableText(strPath) + u"]");
        progress.PumpMessages();
        progress.SetPos(j);
    }
    std::error_code ec;
    // Takes the folder itself if it is still there. This also runs after a cancel or failure, but
    // fs::remove does not recurse, so a folder with anything left in it stays; the error is
    // ignored.
    fs::remove(kw::LocalPath(strFolder), ec);
    progress.PumpMessages();
    progress.SetPos(n + 1);
    return nResult;
}
