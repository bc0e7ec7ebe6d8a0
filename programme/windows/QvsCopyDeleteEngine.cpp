/*
 * Copies and deletes programme and broadcast folders, asking before an existing destination is
 * touched and refusing to delete a broadcast folder that is in use. The public copy calls turn
 * their items into a list of elements which one shared loop works through; the delete calls expand
 * items into folders and hand them one by one to a shared delete step. A policy object decides
 * retries, skipped lock files, line folders, logging and what happens after a failure. The
 * overwrite answer and the copied and failed counts are members, so each public copy call resets
 * them before its loop starts. The programme tree copy at the end keeps its own list, loop and
 * return codes.
 */
#include "programme/windows/QvsCopyDeleteEngine.h"

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/PlainFile.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "programme/data/QvsBroadcastSwitch.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/data/QvsTables.h"
#include "system/base/VyrLog.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr DWORD kRetryWaitMs = 100;
constexpr int kFixedLineCount = 8;   // ".T1A" .. ".T4B" of s_lineSuffixes

// A run whose dialog could not be made goes on unshown and uncancelled.
class CNoProgress final : public IQvsProgress {
public:
    void SetText1(const CString&) override {}
    void SetText2(const CString&) override {}
    // The position is kept although nothing is drawn, because CycleBar reads it back to work out
    // the next one.
    void SetRange(int) override { m_nPos = 0; }
    void SetPos(int nPos) override { m_nPos = nPos; }
    int GetPos() override { return m_nPos; }
    void PumpMessages() override {}
    // With no cancel ever reported, CancelCheck returns before it gets as far as AskCancel.
    int TakeCancel() override { return 0; }
    int AskCancel() override { return IDNO; }
    // Nobody can be asked, so an existing destination is left as it is rather than cleared or
    // overwritten.
    int AskOverwrite(const CString&) override { return CQvsCopyDeleteEngine::kAnswerSkip; }
    void TakeFocus() override {}

private:
    int m_nPos = 0;
};

// The format must hold exactly one string placeholder; the overload below needs two, in the order
// of its arguments.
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

// Names come from the store's disk: in a log line a control character in
// one could forge lines of its own.
CString Safe(const CString& str) { return kw::LoggableText(str); }

// An empty string becomes a lone backslash, and a string that already ends in one is returned
// unchanged, so calls can be nested without doubling the separator.
CString WithBackslash(const CString& str)
{
    if (str.IsEmpty() || str[str.GetLength() - 1] != u'\\') return str + u"\\";
    return str;
}

// What a path is on the disk; links are never followed, so a link inside a
// tree cannot make a copy read or a delete reach outside it.
fs::file_type TypeOf(const CString& strPath)
{
    // The error code is dropped on purpose: a path that is missing or can't be read comes back as
    // not_found or none, and callers act on the type alone.
    std::error_code ec;
    return fs::symlink_status(kw::LocalPath(strPath), ec).type();
}

// Linux needs a folder's search bit to reach its entries; a link's own
// permissions mean nothing, and changing them would change its target.
bool MakeWritable(const std::string& strLocal, fs::file_type type)
{
    if (type == fs::file_type::symlink) return true;
    // The bits are added to those already set, so group and other permissions stay as they were.
    fs::perms add = fs::perms::owner_read | fs::perms::owner_write;
    if (type == fs::file_type::directory) add |= fs::perms::owner_exec;
    std::error_code ec;
    fs::permissions(strLocal, add, fs::perm_options::add, ec);
    if (ec) {
        // The code goes into the shared last error because the caller builds its message from
        // there, not from a return value.
        QvsSetLastError(ec.value());
        return false;
    }
    return true;
}

// A folder as a folder, anything else (a link too) as a file, through
// CFile so that a file another opener holds stays, as on a share.
bool RemoveLocal(const std::string& strLocal, fs::file_type type)
{
    std::error_code ec;
    // fs::remove takes a folder only when it is empty, so a tree delete depends on a folder being
    // listed after its contents.
    if (type == fs::file_type::directory) {
        if (fs::remove(strLocal, ec)) return true;
        // Remove also returns false without an error when there was nothing to remove. A folder
        // that is already gone counts as success, so a retry after a late removal doesn't fail.
        if (!ec && !fs::exists(fs::symlink_status(strLocal, ec))) return true;
        QvsSetLastError(ec ? ec.value() : EIO);
        return false;
    }
    try {
        CFile::Remove(CString(strLocal));
    } catch (CFileException* e) {
        // The exception may carry no system code; EIO then stands in, so that the message never
        // reports error 0.
        QvsSetLastError(e->m_lOsError > 0 ? e->m_lOsError : EIO);
        e->Delete();
        // What counts is whether the file is still there: if it has vanished in spite of the
        // exception, the delete has succeeded.
        return !fs::exists(fs::symlink_status(strLocal, ec));
    }
    return true;
}

// The listed path under the destination: only the leading source folder is
// replaced, so a name that recurs further on (or in the location) stays.
CString MapPrefix(const CString& strPath, const CString& strFrom, const CString& strTo)
{
    // With strFrom D:\X and strTo E:\Y, the path D:\X\P\X becomes E:\Y\P\X; the second X is
    // untouched. A path that doesn't start with strFrom, compared with case, is returned as it
    // came.
    if (strPath.GetLength() >= strFrom.GetLength() && strPath.Left(strFrom.GetLength()) == strFrom)
        return strTo + strPath.Mid(strFrom.GetLength());
    return strPath;
}

// bFolder is false for a link to a folder, since the type is read without following it; the
// recursive listing therefore never descends through a link.
struct CEntry {
    CString strName;
    bool bFolder;
};

// One folder's entries, sorted as the library's listings are.
std::vector<CEntry> ListEntries(const CString& strFolder)
{
    // A folder that can't be opened gives an empty list, and a read error partway gives the
    // entries collected up to then; neither is reported to the caller.
    std::vector<CEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(kw::LocalPath(strFolder), ec);
    if (ec) return entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code ecType;
        entries.push_back({CString(it->path().filename().string()),
                           it->symlink_status(ecType).type() == fs::file_type::directory});
    }
    std::sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) {
        const int n = a.strName.CompareNoCase(b.strName);
        // Names that differ only in case compare equal in the first test, so the exact comparison
        // settles them and the order is the same on each run.
        return n != 0 ? n < 0 : a.strName < b.strName;
    });
    return entries;
}

void CycleBar(IQvsProgress& progress)
{
    // Used where the number of steps isn't known beforehand. The bar runs 0 to 99 and starts
    // again: 98 gives 99, and 99 gives 0. It assumes a range of 100.
    const int nPos = progress.GetPos();
    progress.SetPos(nPos < 99 ? nPos + 1 : 0);
}

bool IsExcludedFromTree(const CString& strName)
{
    // A case-sensitive search anywhere in the name, not a test of the extension: A.LOC and
    // A.LOC.BAK are both left out, a.loc is not. IsLeftOut, used by the other copies, compares the
    // whole extension without regard to case.
    return strName.Find(u".LOC") >= 0 || strName.Find(u"OANEXT.DAT") >= 0 || strName.Find(u".LCK") >= 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Policies

QVS_COPY_DELETE_POLICY QVS_COPY_DELETE_POLICY::Tx()
{
    // Fields not set here keep the defaults of the structure; the same goes for the other
    // policies.
    QVS_COPY_DELETE_POLICY p;
    p.pszWindow = u"CFileSelectTx";
    p.pszDeleteMember = u"DoDelete";
    p.nAttempts = 5;
    p.bSkipLck = true;
    // Makes RunCopy stop with kSourceMissing when a source folder isn't there, instead of going
    // through an empty listing.
    p.bTestSource = true;
    p.nLines = kFixedLines;
    // Gives the operator a round of cancel checks over a broadcast's listing before the first
    // entry is removed.
    p.bDeleteFirstPass = true;
    p.bCancelLine = true;
    return p;
}

QVS_COPY_DELETE_POLICY QVS_COPY_DELETE_POLICY::Abc()
{
    QVS_COPY_DELETE_POLICY p;
    p.pszWindow = u"CFileSelectAbc";
    p.pszDeleteMember = u"ExecDoDelete";
    p.nAttempts = 5;
    p.bSkipLck = true;
    // Line folders come from the engine's configured suffixes, so without an engine object a
    // broadcast expands to nothing to delete.
    p.nLines = kConfiguredLines;
    p.bLockWordingByCounts = false;
    // Affects two places: ExecDoDelete reports success after a locked or unremovable folder, and
    // ClearDestination goes through ExecDoDelete rather than RunDelete.
    p.bGoOnAfterItem = true;
    // Once entries of a folder are being removed, that folder is carried through; a cancel is
    // taken at the start of the next one. The numbers in the cancel log lines are dropped as well.
    p.bCancelBetweenPaths = false;
    // DoCopy then logs its summary for a cancelled or failed copy too, not just for a completed
    // one.
    p.bSummaryAlways = true;
    return p;
}

QVS_COPY_DELETE_POLICY QVS_COPY_DELETE_POLICY::Playlist()
{
    return QVS_COPY_DELETE_POLICY{};
}

QVS_COPY_DELETE_POLICY QVS_COPY_DELETE_POLICY::Date()
{
    QVS_COPY_DELETE_POLICY p;
    // Lock files are left out of copies whatever the kind of the item; otherwise IsLeftOut looks
    // at items of kind 2 alone.
    p.bSkipLocksEverywhere = true;
    p.nFolders = kDateFolders;
    return p;
}

// ---------------------------------------------------------------------------
// Shared steps

CQvsCopyDeleteEngine::CQvsCopyDeleteEngine(const QVS_COPY_DELETE_POLICY& policy, IQvsEngineUi& ui,
                                           const CQvsScSelectInit* pEngine)
    : m_policy(policy), m_ui(ui), m_pEngine(pEngine)
{
}

void CQvsCopyDeleteEngine::Log(int nLevel, int nType, const CString& strMessage) const
{
    // A policy without a window name logs nothing at all. With a name, a missing engine object
    // means logging is on; only an engine that says otherwise turns it off.
    if (m_policy.pszWindow == nullptr) return;
    if (m_pEngine != nullptr && !m_pEngine->IsLogEnabled()) return;
    CVyrLog::AddGlobalLog(nLevel, nType, u"", strMessage, 1);
}

CString CQvsCopyDeleteEngine::CopyName() const
{
    return CString(m_policy.pszWindow ? m_policy.pszWindow : u"") + u"::DoCopy";
}

CString CQvsCopyDeleteEngine::DeleteName() const
{
    return CString(m_policy.pszWindow ? m_policy.pszWindow : u"") + u"::" +
           (m_policy.pszDeleteMember ? m_policy.pszDeleteMember : u"DoDelete");
}

std::unique_ptr<IQvsProgress> CQvsCopyDeleteEngine::Open(int nResourceId)
{
    // The result is never null, so callers use it without a test: when no dialog can be made, the
    // silent progress takes its place.
    std::unique_ptr<IQvsProgress> p = m_ui.OpenProgress(nResourceId);
    if (!p) p = MakeUnshownQvsProgress();
    return p;
}

bool CQvsCopyDeleteEngine::CancelCheck(IQvsProgress& progress)
{
    // Messages are pumped first so that a click still waiting in the queue is seen by this check
    // and not by the next. A cancel that the operator doesn't confirm with Yes lets the work go
    // on.
    progress.PumpMessages();
    if (!progress.TakeCancel()) return false;
    return progress.AskCancel() == IDYES;
}

CString CQvsCopyDeleteEngine::ProgramFolder(const QVS_ENGINE_ITEM& item) const
{
    if (m_policy.nFolders == QVS_COPY_DELETE_POLICY::kDateFolders)
        return item.LocationPath + item.OaDate + u"\\" + item.Program;
    return item.LocationPath + item.Program;
}

CString CQvsCopyDeleteEngine::ItemFolder(const QVS_ENGINE_ITEM& item) const
{
    // Any kind other than 2 yields the programme folder, so a wrong Kind on an item widens a
    // delete from one broadcast to the whole programme.
    if (item.Kind == 2) return ProgramFolder(item) + u"\\" + item.BroadCast;
    return ProgramFolder(item);
}

bool CQvsCopyDeleteEngine::IsLeftOut(const CString& strPath, int nKind) const
{
    // For other kinds the lock files are copied like any file unless the policy skips them
    // everywhere.
    if (nKind != 2 && !m_policy.bSkipLocksEverywhere) return false;
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    return strExt.CompareNoCase(u".LOC") == 0 || (m_policy.bSkipLck && strExt.CompareNoCase(u".LCK") == 0);
}

// ---------------------------------------------------------------------------
// Copies

int CQvsCopyDeleteEngine::CopyPath(const CString& strSource, const CString& strDestination,
                                   const std::string& strLocalSource, const std::string& strLocalDestination,
                                   bool bFolder, int& nError)
{
    // Empty local names mean that the paths must go through the platform's own lookup; filled ones
    // are used directly on the disk. Returns 1 on success, and on failure 0 with nError set to a
    // code other than 0. nError is left alone on success.
    for (int i = 0; i < m_policy.nAttempts; ++i) {
        QvsSetLastError(0);
        // Cleared for each attempt, because errno is read below when a copy fails without an error
        // code, and an old value would be reported as the cause.
        errno = 0;
        std::error_code ec;
        bool bDone = false;
        if (bFolder) {
            if (strLocalDestination.empty()) {
                bDone = CreateFolderTree(strDestination) != 0;
            } else {
                fs::create_directories(strLocalDestination, ec);
                // create_directories is content with a link that leads to a folder, but the link
                // itself isn't a folder here. That case is turned into file_exists, so the copy
                // doesn't write through the link.
                bDone = !ec && fs::is_directory(fs::symlink_status(strLocalDestination, ec));
                if (!bDone && !ec) ec = std::make_error_code(std::errc::file_exists);
            }
        } else if (strLocalDestination.empty() || fs::exists(fs::symlink_status(strLocalDestination, ec))) {
            // An existing file is replaced whole, never written through.
            bDone = kw::ShellCopyFile(strSource, strDestination);
        } else {
            bDone = fs::copy_file(strLocalSource, strLocalDestination, fs::copy_options::none, ec);
        }
        if (bDone) return 1;
        // The cause is taken from where the call used leaves it: the error code of the filesystem
        // calls, the shared last error for CreateFolderTree, errno for the shell copy.
        nError = ec ? ec.value() : bFolder && strLocalDestination.empty() ? QvsGetLastError() : errno;
        if (nError == 0) nError = EIO;
        // A policy with a single attempt fails without waiting. With five attempts the waits add
        // up to 500 ms before the failure is returned.
        if (m_policy.nAttempts > 1) Sleep(kRetryWaitMs);
    }
    return 0;
}

// Works through the elements in order and stops at the first cancel, missing source or failed
// path; what was copied before that stays on the disk. strLine and nClearMode matter only when a
// destination has to be cleared. nWorked counts the elements begun, including those skipped.
CQvsCopyDeleteEngine::CopyEnd CQvsCopyDeleteEngine::RunCopy(IQvsProgress& progress, std::vector<CCopyElement>& elements,
                                                            int nClearMode, const CString& strLine,
                                                            bool bAskManagementFile, int& nWorked)
{
    const CString strName = CopyName();
    // Each element owns 100 units whatever its size. In the second element (k = 1), path i = 2 of
    // 4 sets the bar to 100 + 200 / 4 = 150.
    progress.SetRange(100 * static_cast<int>(elements.size()));
    for (size_t k = 0; k < elements.size(); ++k) {
        CCopyElement& e = elements[k];
        if (CancelCheck(progress)) {
            Log(0, 0, strName + u" 1コピーを中断");
            return CopyEnd::kCancelled;
        }
        ++nWorked;
        CStringArray paths;
        // An element without bList has nothing listed or copied; it just counts as worked and
        // moves the bar on.
        bool bCopy = e.bList;
        if (bCopy) {
            if (m_policy.bTestSource && !PathExists(e.strSourceFolder)) {
                Log(0, 0, Formatted(u"%s コピー元なし [%s]", strName, Safe(e.strSourceFolder)));
                return CopyEnd::kSourceMissing;
            }
            // Files alone are listed where the subfolders have elements of their own; a full tree
            // there would copy each broadcast twice.
            if (e.bListFilesOnly) ListFolderFiles(e.strSourceFolder, paths);
            else ListFolderTree(e.strSourceFolder, paths, 1);
        }
        progress.SetText1(e.strText1);
        // This must come before the question below: clearing a destination that is the source
        // itself would delete the files about to be copied.
        if (bCopy && e.strDestinationFolder.CompareNoCase(e.strSourceFolder) == 0) bCopy = false;
        if (bCopy && e.bAsk && PathExists(e.strDestinationFolder)) {
            // The two "all" answers are remembered in the member and reused for later elements
            // without asking. Any other answer holds for this one element, and the next existing
            // destination asks again.
            int nAnswer = m_nAnswer;
            if (nAnswer != kAnswerClearAll && nAnswer != kAnswerOverwriteAll) {
                nAnswer = progress.AskOverwrite(e.strDestinationFolder);
                m_nAnswer = nAnswer;
            }
            if (nAnswer == kAnswerClear || nAnswer == kAnswerClearAll) {
                const int nCleared = ClearDestination(nClearMode, e.destination, strLine);
                // Clearing opens a progress display of its own, so the copy's display takes the
                // focus back afterwards.
                progress.TakeFocus();
                // A destination that is still there (in use, or not wholly
                // removable) is not written over half cleared.
                if (nCleared == 0 || PathExists(e.strDestinationFolder)) return CopyEnd::kCancelled;
            } else if (nAnswer != kAnswerOverwrite && nAnswer != kAnswerOverwriteAll) {
                // Any other answer skips this element only; the loop goes on with the next one and
                // the bar still advances.
                bCopy = false;
            }
        }
        const CString strFrom = [&] {
            CString s(e.strSourceFolder);
            // Both roots lose their trailing backslash so that the remainder of a listed path
            // starts with one: D:\A\X.DAT minus D:\A leaves \X.DAT, which can be appended to the
            // destination root directly.
            s.TrimRight(u'\\');
            return s;
        }();
        const CString strTo = [&] {
            CString s(e.strDestinationFolder);
            s.TrimRight(u'\\');
            return s;
        }();
        // Zero when the element is skipped, so the loop below doesn't run and the division by
        // nPaths in the bar position is never reached with 0.
        const int nPaths = bCopy ? static_cast<int>(paths.size()) : 0;
        // A new destination takes the listed names as they are: below the
        // two roots the local paths follow from the listing, and only the
        // roots are looked up without regard to case. Into an existing
        // destination every name is looked up, so a file of another case
        // there is the one written.
        const bool bFresh = nPaths > 0 && !PathExists(strTo);
        const std::string strFromLocal = nPaths > 0 ? kw::LocalPath(strFrom) : std::string();
        // Stays empty until the destination root has been made in this run. If the listing doesn't
        // hold the root itself, it stays empty throughout and each path is looked up singly.
        std::string strToLocal;
        for (int i = 0; i < nPaths; ++i) {
            const CString& strPath = paths[static_cast<size_t>(i)];
            if (CancelCheck(progress)) {
                Log(0, 0, strName + u" 2コピーを中断");
                return CopyEnd::kCancelled;
            }
            const CString strDest = MapPrefix(strPath, strFrom, strTo);
            std::string strLocalSource, strLocalDest;
            // Direct local names are used only for entries below the root of a new destination,
            // and only after that root exists; the root itself and all other cases take the lookup
            // path in CopyPath.
            if (bFresh && !strToLocal.empty() && strPath.GetLength() > strFrom.GetLength() &&
                strPath.Left(strFrom.GetLength()) == strFrom) {
                CString strRelative = strPath.Mid(strFrom.GetLength());
                // The remainder \SUB\X.DAT becomes /SUB/X.DAT and is appended to both local roots.
                strRelative.Replace(u"\\", u"/");
                strLocalSource = strFromLocal + strRelative.ToUtf8();
                strLocalDest = strToLocal + strRelative.ToUtf8();
            }
            std::error_code ecType;
            const fs::file_type type = strLocalSource.empty() ? TypeOf(strPath)
                                                              : fs::symlink_status(strLocalSource, ecType).type();
            const CString strText1 = Formatted(u"'%s'から'%s'へ", strPath, strDest);
            const CString strText2 = GetFileNamePart(strPath);
            if (IsLeftOut(strPath, e.item.Kind)) continue;
            // Links, devices and entries that have vanished since the listing are passed over
            // without a message; folders and regular files alone are copied.
            bool bThis = type == fs::file_type::directory || type == fs::file_type::regular;
            // The question is put only for a regular file that would replace an existing one, and
            // a No skips just that file. The cheap tests stand first so that PathExists and the
            // box are reached for this one name only.
            if (bThis && bAskManagementFile && type == fs::file_type::regular &&
                strText2.CompareNoCase(u"QVS.MST") == 0 && PathExists(strDest)) {
                bThis = m_ui.MessageBox(u"管理ファイルを上書きしますか？", u"コピー", MB_YESNO | MB_ICONQUESTION) == IDYES;
            }
            if (bThis) {
                progress.SetText1(strText1);
                progress.SetText2(strText2);
                const bool bFolder = type == fs::file_type::directory;
                int nError = 0;
                if (CopyPath(strPath, strDest, strLocalSource, strLocalDest, bFolder, nError)) {
                    // Looked up once the folder has been made, so that the name found is the one
                    // really on the disk; from here on the entries below it can use direct names.
                    if (bFresh && strToLocal.empty() && strPath == strFrom) strToLocal = kw::LocalPath(strTo);
                    if (bFolder) {
                        Log(0, 0, Formatted(u"%s MakeDirectory [%s]", strName, Safe(strDest)));
                    } else {
                        Log(0, 0, strName + Formatted(u" CopyFile [%s] -> [%s]", Safe(strPath), Safe(strDest)));
                        // Folders are logged but not counted, so the summary gives the number of
                        // files.
                        ++m_nCopied;
                    }
                } else {
                    const char16_t* const pszFailed = u"'%s'\nコピーに失敗しました。\n\n%s";
                    const CString strMessage = Formatted(pszFailed, strPath, GetSystemErrorText(nError));
                    // The log gets the path through Safe, while the box shows it as it is.
                    Log(2, 0, strName + u" " + Formatted(pszFailed, Safe(strPath), GetSystemErrorText(nError)));
                    m_ui.MessageBox(strMessage, u"コピー", MB_OK | MB_ICONERROR);
                    ++m_nFailed;
                    // One failed path ends the whole run with the same result as a cancel, so
                    // m_nFailed is never more than 1 for a run.
                    return CopyEnd::kCancelled;
                }
            }
            progress.PumpMessages();
            progress.SetPos(100 * static_cast<int>(k) + (100 * i) / nPaths);
        }
        progress.PumpMessages();
        progress.SetPos(100 * (static_cast<int>(k) + 1));
    }
    return CopyEnd::kDone;
}

// Returns 0 when the delete was stopped. A result of 1 doesn't prove that the folder is gone,
// which is why RunCopy tests the path again before writing.
int CQvsCopyDeleteEngine::ClearDestination(int nClearMode, const QVS_ENGINE_ITEM& destination, const CString& strLine)
{
    if (m_policy.nLines == QVS_COPY_DELETE_POLICY::kNoLines) return DeleteItem(destination);
    // The copy runs once per line: only this line's folder and its "_"
    // twin go, never the broadcast's other lines.
    QVS_ENGINE_ITEM broadcast = destination;
    // Set so that ItemFolder builds the broadcast's path; with another kind the line suffix would
    // be ignored and the programme folder would be taken.
    broadcast.Kind = 2;
    std::vector<QVS_ENGINE_ITEM> work;
    CDeleteCounts counts;
    // An empty strLine is valid: broadcast B then yields the folders B and B_, as far as they
    // exist.
    AppendLineFolders(broadcast, strLine, work, counts);
    if (m_policy.bGoOnAfterItem) {
        const std::function<void()> fnRestore = m_ui.KeepFocus();
        int nResult = 1;
        {
            std::unique_ptr<IQvsProgress> pProgress = Open(kDeleteProgressId);
            pProgress->SetText1(u"削除の準備をしています");
            pProgress->SetText2(CString());
            nResult = ExecDoDelete(nClearMode, work, *pProgress);
        }
        // The inner block has closed the progress display by now; the focus is given back after
        // that, not while the display still exists.
        if (fnRestore) fnRestore();
        return nResult;
    }
    return RunDelete(work, counts);
}

int CQvsCopyDeleteEngine::DoCopy(const QVS_ENGINE_ITEM& source, const QVS_ENGINE_ITEM& destination,
                                 const CString& strLine)
{
    return DoCopy(0, source, destination, strLine);
}

// Returns 1 when the copy ran to its end or the source folder was missing, and -1 after a cancel
// or a failed path. Copies one line folder of a broadcast, named by appending strLine to the
// broadcast's folder.
int CQvsCopyDeleteEngine::DoCopy(int nMode, const QVS_ENGINE_ITEM& source, const QVS_ENGINE_ITEM& destination,
                                 const CString& strLine)
{
    m_nAnswer = kAnswerClear;
    m_nCopied = m_nFailed = 0;
    CCopyElement e;
    e.item = source;
    e.destination.Kind = destination.Kind;
    e.destination.LocationNo = destination.LocationNo;
    e.destination.LocationPath = destination.LocationPath;
    e.destination.Program = destination.Program;
    e.destination.OaDate = destination.OaDate;
    if (source.Kind == 2) e.destination.BroadCast = destination.BroadCast;
    else if (source.Kind == 1) e.destination.BroadCast = e.item.BroadCast;
    // Only a broadcast has its folder listed; for any other kind the element passes through
    // RunCopy without copying.
    e.bList = e.item.Kind == 2;
    // The suffix is joined without a separator: broadcast B with .T1A gives the folder B.T1A
    // beside the other lines, not a folder inside B.
    e.strSourceFolder = ItemFolder(e.item) + strLine;
    e.strDestinationFolder = e.destination.LocationPath + e.destination.Program + u"\\" + e.destination.BroadCast + strLine;
    e.strText1 = u"'" + e.item.BroadCast + strLine + u"'から'" + e.destination.BroadCast + strLine + u"'へ";
    e.bAsk = true;   // the one element is the source itself
    std::vector<CCopyElement> elements{e};

    CopyEnd end;
    {
        // The block ends the life of the progress display before the results are logged and
        // returned.
        std::unique_ptr<IQvsProgress> pProgress = Open(kCopyProgressId);
        pProgress->SetText1(u"コピーの準備をしています");
        pProgress->SetText2(CString());
        int nWorked = 0;
        end = RunCopy(*pProgress, elements, nMode, strLine, false, nWorked);
    }
    if (end == CopyEnd::kSourceMissing) return 1;
    CString strSummary;
    strSummary.Format(u"系統:[%s] コピー件数:[%d] エラー件数[%d]", strLine.GetString(), m_nCopied, m_nFailed);
    if (end == CopyEnd::kDone || m_policy.bSummaryAlways) Log(0, 0, strSummary);
    if (end == CopyEnd::kDone) return 1;
    if (m_policy.bCancelLine) Log(0, 0, u"キャンセルボタンが押下されました。");
    return -1;
}

// Returns how many elements were begun, not whether they succeeded: skipped ones count, and a
// cancel or failure shows only as a lower number. An empty selection returns 0 before anything is
// opened.
int CQvsCopyDeleteEngine::DropCopy(const QVS_DROP_TARGET& target, const std::vector<QVS_ENGINE_ITEM>& dragged)
{
    if (dragged.empty()) return 0;
    m_nAnswer = kAnswerClear;
    m_nCopied = m_nFailed = 0;
    // The first item's kind decides which elements may ask about an existing destination; elements
    // added for the other kind follow without a question.
    const int nFirstKind = dragged.front().Kind;
    const bool bDate = m_policy.nFolders == QVS_COPY_DELETE_POLICY::kDateFolders;
    std::vector<QVS_ENGINE_ITEM> work;
    if (bDate) {
        work = dragged;
    } else {
        for (size_t m = 0; m < dragged.size(); ++m) {
            const QVS_ENGINE_ITEM& d = dragged[m];
            if (d.Kind == 1) {
                work.push_back(d);
                CStringArray names;
                // A programme is split into itself plus one item per subfolder. Programme P with
                // folders A and B gives P, A, B: P brings the files lying directly in it, A and B
                // their trees.
                ListSubFolderNames(names, ProgramFolder(d));
                for (const CString& strName : names) {
                    QVS_ENGINE_ITEM b = d;
                    b.Kind = 2;
                    b.BroadCast = strName;
                    // The copied item still holds the programme's values in these fields, so they
                    // are emptied for the broadcast.
                    b.LocationName.Empty();
                    b.Extra.Empty();
                    work.push_back(b);
                }
            } else {
                // When the first item isn't a programme, its programme is put in front once, so
                // that the files directly in the programme folder are copied along with the
                // dragged broadcasts.
                if (m == 0) {
                    QVS_ENGINE_ITEM p = d;
                    p.Kind = 1;
                    p.BroadCast.Empty();
                    work.push_back(p);
                }
                work.push_back(d);
            }
        }
    }
    std::vector<CCopyElement> elements;
    for (const QVS_ENGINE_ITEM& item : work) {
        CCopyElement e;
        e.item = item;
        e.destination = item;
        e.destination.LocationNo = target.LocationNo;
        e.destination.LocationPath = target.LocationPath;
        // Dropped below a location, the items go into the target's programme; dropped on the
        // location itself, they keep their own programme name. Date folders always keep theirs.
        if (!bDate && target.bBelowLocation) e.destination.Program = target.Program;
        e.bAsk = item.Kind == nFirstKind;
        if (bDate) {
            e.strSourceFolder = ProgramFolder(item);
            e.strDestinationFolder = ProgramFolder(e.destination);
            e.strText1 = u"'" + item.Program + u"'から'" + item.Program + u"'へ";
        } else {
            e.strSourceFolder = ItemFolder(item);
            e.strDestinationFolder = ItemFolder(e.destination);
            e.bListFilesOnly = item.Kind == 1;
            const CString strShown = item.Kind == 1 ? item.Program : item.BroadCast;
            e.strText1 = u"'" + strShown + u"'から'" + strShown + u"'へ";
        }
        elements.push_back(e);
    }
    int nWorked = 0;
    std::unique_ptr<IQvsProgress> pProgress = Open(kCopyProgressId);
    pProgress->SetText1(u"コピーの準備をしています");
    pProgress->SetText2(CString());
    // The question about the management file is switched on only for dragged broadcasts, where the
    // programme element that carries the file doesn't ask for itself.
    RunCopy(*pProgress, elements, 0, CString(), !bDate && nFirstKind == 2, nWorked);
    return nWorked;
}

// Copies a programme or broadcast under a new name. Returns -1 after a cancel or a failed path,
// otherwise 1.
int CQvsCopyDeleteEngine::CopyAs(const QVS_ENGINE_ITEM& source, const QVS_ENGINE_ITEM& destination)
{
    m_nAnswer = kAnswerClear;
    m_nCopied = m_nFailed = 0;
    std::vector<QVS_ENGINE_ITEM> work{source};
    if (source.Kind == 1) {
        CStringArray names;
        ListSubFolderNames(names, ProgramFolder(source));
        for (const CString& strName : names) {
            QVS_ENGINE_ITEM b = source;
            b.Kind = 2;
            b.BroadCast = strName;
            b.LocationName.Empty();
            b.Extra.Empty();
            work.push_back(b);
        }
    }
    std::vector<CCopyElement> elements;
    for (const QVS_ENGINE_ITEM& item : work) {
        CCopyElement e;
        e.item = item;
        e.destination = item;
        e.destination.LocationNo = destination.LocationNo;
        e.destination.LocationPath = destination.LocationPath;
        e.destination.Program = destination.Program;
        e.destination.OaDate = destination.OaDate;
        // A programme's broadcasts keep their names under the new programme: P\A copied as Q
        // becomes Q\A. A single broadcast takes the name given in the destination instead.
        e.destination.BroadCast = source.Kind == 1 ? item.BroadCast : destination.BroadCast;
        // Asked once for what the operator picked; the broadcasts below a programme follow without
        // a question each.
        e.bAsk = item.Kind == source.Kind;
        e.strSourceFolder = ItemFolder(item);
        e.strDestinationFolder = ItemFolder(e.destination);
        e.bListFilesOnly = item.Kind == 1;
        e.strText1 = u"'" + (item.Kind == 1 ? item.Program : item.BroadCast) + u"'から'" +
                     (item.Kind == 1 ? e.destination.Program : e.destination.BroadCast) + u"'へ";
        elements.push_back(e);
    }
    int nWorked = 0;
    CopyEnd end;
    {
        std::unique_ptr<IQvsProgress> pProgress = Open(kCopyProgressId);
        pProgress->SetText1(u"コピーの準備をしています");
        pProgress->SetText2(CString());
        end = RunCopy(*pProgress, elements, 0, CString(), false, nWorked);
    }
    return end == CopyEnd::kCancelled ? -1 : 1;
}

// ---------------------------------------------------------------------------
// Deletes

void CQvsCopyDeleteEngine::AppendLineFolders(const QVS_ENGINE_ITEM& item, const CString& strSuffix,
                                             std::vector<QVS_ENGINE_ITEM>& work, CDeleteCounts& counts) const
{
    // Broadcast B with suffix .T1A is tried as B.T1A and as B.T1A_. Folders that don't exist are
    // left out of both the work list and the count, so a broadcast with no line folders adds
    // nothing.
    for (const char16_t* pszTwin : {u"", u"_"}) {
        QVS_ENGINE_ITEM line = item;
        line.BroadCast = item.BroadCast + strSuffix + pszTwin;
        if (!PathExists(ItemFolder(line))) continue;
        work.push_back(line);
        ++counts.nBroadcasts;
    }
}

// Appends to work and counts, so one list can be built from several items. Kinds other than 1 and
// 2 add nothing.
void CQvsCopyDeleteEngine::ExpandForDelete(const QVS_ENGINE_ITEM& item, std::vector<QVS_ENGINE_ITEM>& work,
                                           CDeleteCounts& counts) const
{
    if (item.Kind == 1) {
        CStringArray names;
        ListSubFolderNames(names, ProgramFolder(item));
        for (const CString& strName : names) {
            QVS_ENGINE_ITEM b = item;
            b.Kind = 2;
            b.BroadCast = strName;
            b.LocationName.Empty();
            b.Extra.Empty();
            work.push_back(b);
        }
        // The programme comes after its broadcasts because only items of kind 2 are checked for
        // use. A broadcast in use ends the list before the programme folder, which contains it, is
        // reached.
        work.push_back(item);
        // Only the programme is counted, not the broadcasts found in it; ShowIfInUse chooses its
        // wording by what was selected.
        ++counts.nPrograms;
    } else if (item.Kind == 2) {
        switch (m_policy.nLines) {
        case QVS_COPY_DELETE_POLICY::kFixedLines:
            for (int n = 0; n < kFixedLineCount; ++n) AppendLineFolders(item, s_lineSuffixes[n], work, counts);
            break;
        case QVS_COPY_DELETE_POLICY::kConfiguredLines:
            if (m_pEngine != nullptr)
                for (int n = 0; n < m_pEngine->GetLineCount(); ++n)
                    AppendLineFolders(item, m_pEngine->GetLineSuffix(n), work, counts);
            break;
        case QVS_COPY_DELETE_POLICY::kNoLines:
            work.push_back(item);
            ++counts.nBroadcasts;
            break;
        }
    }
}

// Deletes one folder with all it holds; j is its place in the work list and sets the bar's section
// of 100 units. An interrupted delete leaves the remaining entries on the disk. A folder that
// lists nothing ends as kDone.
CQvsCopyDeleteEngine::ItemEnd CQvsCopyDeleteEngine::DeleteWorkItem(IQvsProgress& progress, const QVS_ENGINE_ITEM& item,
                                                                   int j, const CDeleteCounts& counts)
{
    const CString strName = DeleteName();
    const bool bNumbered = m_policy.bCancelBetweenPaths;
    auto cancelled = [&](const char16_t* pszNumber) {
        Log(0, 1, strName + u" 処理を中断します" + (bNumbered ? pszNumber : u""));
        return ItemEnd::kCancelled;
    };
    if (CancelCheck(progress)) return cancelled(u"...1");
    const CString strFolder = ItemFolder(item);
    const CString& strShown = item.Kind == 1 ? item.Program : item.BroadCast;
    progress.SetText1(u"'" + strShown + u"'から");

    // Checked before the listing and the first removal, so a broadcast in use is left whole.
    if (item.Kind == 2 && ShowIfInUse(item, counts)) return ItemEnd::kLocked;

    CStringArray paths;
    ListFolderTree(strFolder, paths, 0);
    const int nPaths = static_cast<int>(paths.size());
    // The listing names every entry as it is on the disk, so below the
    // folder the local path follows from it; only the folder is looked up
    // without regard to case.
    CString strRoot(strFolder);
    strRoot.TrimRight(u'\\');
    const std::string strRootLocal = nPaths > 0 ? kw::LocalPath(strRoot) : std::string();
    // Gives the local name without a lookup for each entry. A path that doesn't begin with the
    // folder's root falls back to the full lookup.
    auto localOf = [&](const CString& strPath) {
        if (strPath.GetLength() >= strRoot.GetLength() && strPath.Left(strRoot.GetLength()) == strRoot) {
            CString strRelative = strPath.Mid(strRoot.GetLength());
            strRelative.Replace(u"\\", u"/");
            return strRootLocal + strRelative.ToUtf8();
        }
        return kw::LocalPath(strPath);
    };
    // This pass removes nothing; it only offers one cancel check per listed entry while the folder
    // is still complete.
    if (item.Kind == 2 && m_policy.bDeleteFirstPass)
        for (int i = 0; i < nPaths; ++i)
            if (CancelCheck(progress)) return cancelled(u"...2");

    for (int i = 0; i < nPaths; ++i) {
        const CString& strPath = paths[static_cast<size_t>(i)];
        if (m_policy.bCancelBetweenPaths && CancelCheck(progress)) return cancelled(u"...3");
        progress.SetText1(Formatted(u"'%s'から", GetFolderPart(strPath)));
        progress.SetText2(GetFileNamePart(strPath));
        const std::string strLocal = localOf(strPath);
        std::error_code ecType;
        const fs::file_type type = fs::symlink_status(strLocal, ecType).type();
        // An entry that has gone since the listing, or whose type can't be read, is passed over
        // and not treated as a failure.
        if (type == fs::file_type::not_found || type == fs::file_type::none) continue;
        auto failed = [&](const char16_t* pszCall) {
            const char16_t* const pszFailed = u"'%s'\n削除に失敗しました。\n\n%s";
            // The cause is read from the shared last error, so nothing that changes it may come
            // between the failed call and this one.
            const CString strError = GetSystemErrorText(QvsGetLastError());
            const CString strMessage = Formatted(pszFailed, strPath, strError);
            Log(2, 5, strName + u" " + pszCall + u" " + Formatted(pszFailed, Safe(strPath), strError));
            m_ui.MessageBox(strMessage, u"削除", MB_OK | MB_ICONERROR);
        };
        bool bWritable = false;
        QvsSetLastError(0);
        // The entry is given write permission before removal, with the same attempts and waits as
        // the removal itself. A link passes at once, since MakeWritable leaves it alone.
        for (int a = 0; a < m_policy.nAttempts && !bWritable; ++a) {
            bWritable = MakeWritable(strLocal, type);
            if (!bWritable && m_policy.nAttempts > 1) Sleep(kRetryWaitMs);
        }
        if (!bWritable) {
            failed(u"(_tchmod)");
            // This result doesn't stop the callers: both RunDelete and ExecDoDelete go on with the
            // next folder, whereas kRemoveFailed ends their loop.
            return ItemEnd::kWritableFailed;
        }
        const bool bFolder = type == fs::file_type::directory;
        bool bRemoved = false;
        for (int a = 0; a < m_policy.nAttempts && !bRemoved; ++a) {
            // Reset for each attempt so that the message names the cause of the last one.
            QvsSetLastError(0);
            bRemoved = RemoveLocal(strLocal, type);
            if (!bRemoved && m_policy.nAttempts > 1) Sleep(kRetryWaitMs);
        }
        if (!bRemoved) {
            failed(bFolder ? u"(_trmdir)" : u"(_tremove)");
            return ItemEnd::kRemoveFailed;
        }
        Log(0, 0, Formatted(bFolder ? u"%s _trmdir [%s]" : u"%s _tremove [%s]", strName, Safe(strPath)));
        progress.PumpMessages();
        progress.SetPos(100 * j + (100 * i) / nPaths);
    }
    progress.PumpMessages();
    progress.SetPos(100 * (j + 1));
    return ItemEnd::kDone;
}

// Returns true when the folder is in use, and has by then logged it and told the operator; callers
// must not report it again.
bool CQvsCopyDeleteEngine::ShowIfInUse(const QVS_ENGINE_ITEM& item, const CDeleteCounts& counts)
{
    const CString strName = DeleteName();
    CString strEntry, strTerminals;
    if (!QvsGetUsingTerminals(m_pEngine, ItemFolder(item), strEntry, strTerminals)) return false;
    auto worded = [&](const CString& strProgram, const CString& strBroadcast) {
        CString strMessage;
        // One selected broadcast needs no name in the text, two or more programmes need programme
        // and broadcast, and anything else names the broadcast. Counts of 0 and 0, as ExecDoDelete
        // passes them, lead to the last wording.
        if (m_policy.bLockWordingByCounts && counts.nPrograms == 0 && counts.nBroadcasts == 1)
            strMessage.Format(u"削除できません。\n\n%s で使用中です。", strTerminals.GetString());
        else if (m_policy.bLockWordingByCounts && counts.nPrograms >= 2)
            strMessage.Format(u"'%s' '%s' を削除できませんでした。\n\n%s で使用中です。", strProgram.GetString(),
                              strBroadcast.GetString(), strTerminals.GetString());
        else
            strMessage.Format(u"'%s' を削除できませんでした。\n\n%s で使用中です。", strBroadcast.GetString(),
                              strTerminals.GetString());
        return strMessage;
    };
    // Worded twice, since the box shows the names as they are and the log needs them made
    // loggable.
    const CString strMessage = worded(item.Program, item.BroadCast);
    Log(1, 1, strName + u" " + worded(Safe(item.Program), Safe(item.BroadCast)));
    m_ui.MessageBox(strMessage, u"削除", MB_OK | MB_ICONERROR);
    return true;
}

// Makes the same expansion as a delete but removes nothing. Returns 0 at the first broadcast in
// use, which has then been shown, and 1 when all are free. pFolders may be null; names are
// appended to it, and only when every check has passed.
int CQvsCopyDeleteEngine::CheckNotInUse(const std::vector<QVS_ENGINE_ITEM>& items, std::vector<CString>* pFolders)
{
    std::vector<QVS_ENGINE_ITEM> work;
    CDeleteCounts counts;
    for (const QVS_ENGINE_ITEM& item : items) ExpandForDelete(item, work, counts);
    for (const QVS_ENGINE_ITEM& item : work)
        if (item.Kind == 2 && ShowIfInUse(item, counts)) return 0;
    if (pFolders != nullptr)
        for (const QVS_ENGINE_ITEM& item : work)
            if (item.Kind == 2) pFolders->push_back(item.BroadCast);
    return 1;
}

int CQvsCopyDeleteEngine::RunDelete(const std::vector<QVS_ENGINE_ITEM>& work, const CDeleteCounts& counts)
{
    // Taken before the progress display opens, so that the focus remembered is the one the
    // operator had.
    const std::function<void()> fnRestore = m_ui.KeepFocus();
    int nResult = 1;
    {
        std::unique_ptr<IQvsProgress> pProgress = Open(kDeleteProgressId);
        pProgress->SetText1(u"削除の準備をしています");
        pProgress->SetText2(CString());
        pProgress->SetRange(100 * static_cast<int>(work.size()));
        for (size_t j = 0; j < work.size() && nResult == 1; ++j) {
            const ItemEnd end = DeleteWorkItem(*pProgress, work[j], static_cast<int>(j), counts);
            // A cancel, a lock or a failed removal ends the run with 0. A folder that couldn't be
            // made writable leaves the result at 1 and the next folder follows.
            if (end == ItemEnd::kCancelled || end == ItemEnd::kLocked || end == ItemEnd::kRemoveFailed) nResult = 0;
        }
    }
    if (fnRestore) fnRestore();
    return nResult;
}

void CQvsCopyDeleteEngine::SettleCopies(const std::vector<QVS_ENGINE_ITEM>& items) const
{
    std::vector<CString> done;
    for (const QVS_ENGINE_ITEM& item : items) {
        if ((item.Kind != 1 && item.Kind != 2) || item.Program.IsEmpty()) continue;
        const CString strFolder = ProgramFolder(item) + u"\\";
        // Several broadcasts of one programme share a folder, so it is settled once and its
        // messages appear once.
        if (std::find(done.begin(), done.end(), strFolder) != done.end()) continue;
        done.push_back(strFolder);
        std::vector<CString> held;
        QvsSettleBroadcastCopies(strFolder, m_pEngine, &held);
        for (const CString& strText : held) m_ui.MessageBox(strText, u"コピー", MB_OK | MB_ICONERROR);
    }
}

int CQvsCopyDeleteEngine::DoDelete(const std::vector<QVS_ENGINE_ITEM>& items)
{
    // Runs before the expansion, so that the folders are listed as the settling leaves them.
    SettleCopies(items);
    std::vector<QVS_ENGINE_ITEM> work;
    CDeleteCounts counts;
    // All items share one list and one set of counts, which lets the in-use wording depend on the
    // whole selection.
    for (const QVS_ENGINE_ITEM& item : items) ExpandForDelete(item, work, counts);
    return RunDelete(work, counts);
}

int CQvsCopyDeleteEngine::DoDelete(int nMode, const std::vector<QVS_ENGINE_ITEM>& items)
{
    SettleCopies(items);
    const std::function<void()> fnRestore = m_ui.KeepFocus();
    int nResult = 1;
    {
        std::unique_ptr<IQvsProgress> pProgress = Open(kDeleteProgressId);
        pProgress->SetText1(u"削除の準備をしています");
        pProgress->SetText2(CString());
        for (const QVS_ENGINE_ITEM& item : items) {
            std::vector<QVS_ENGINE_ITEM> work;
            CDeleteCounts counts;
            // Each item is expanded only when its turn comes, and the bar starts again for each
            // one.
            ExpandForDelete(item, work, counts);
            // 0 ends the remaining items too. Under bGoOnAfterItem a locked folder returns 1, so
            // the next item is still tried.
            if (ExecDoDelete(nMode, work, *pProgress) == 0) {
                nResult = 0;
                break;
            }
        }
    }
    if (fnRestore) fnRestore();
    return nResult;
}

// nMode picks which editor's in-use check the window would ask; every one
// reads the same lock files, so the engine asks them directly.
int CQvsCopyDeleteEngine::ExecDoDelete(int /*nMode*/, const std::vector<QVS_ENGINE_ITEM>& list, IQvsProgress& progress)
{
    progress.SetRange(100 * static_cast<int>(list.size()));
    const CDeleteCounts counts;
    for (size_t j = 0; j < list.size(); ++j) {
        switch (DeleteWorkItem(progress, list[j], static_cast<int>(j), counts)) {
        case ItemEnd::kCancelled: return 0;
        case ItemEnd::kLocked:
        case ItemEnd::kRemoveFailed:
            // The rest of this list is dropped either way; the return value only tells the caller
            // whether to go on with its next item.
            if (m_policy.bGoOnAfterItem) return 1;
            return 0;
        default: break;
        }
    }
    return 1;
}

int CQvsCopyDeleteEngine::DeleteItem(const QVS_ENGINE_ITEM& item)
{
    return DoDelete(std::vector<QVS_ENGINE_ITEM>{item});
}

// ---------------------------------------------------------------------------
// Programme tree copy

int CQvsCopyDeleteEngine::MakeAllCopyList(IQvsProgress& progress, const CString& strFolder, CStringArray& list)
{
    // Collects the paths below strFolder, a folder after its contents, and not strFolder itself.
    // Returns 0 when cancelled, with the list only partly filled.
    progress.SetText1(u"コピーリストを作成しています");
    const CString strBase = WithBackslash(strFolder);
    for (const CEntry& entry : ListEntries(strFolder)) {
        progress.PumpMessages();
        CycleBar(progress);
        if (CancelCheck(progress)) {
            Log(0, 1, CString(m_policy.pszWindow ? m_policy.pszWindow : u"") +
                          u"::MakeAllCopyList コピーリスト作成処理を中断しました");
            return 0;
        }
        const CString strPath = strBase + entry.strName;
        // A cancel the operator confirmed ends the whole listing.
        if (entry.bFolder && !MakeAllCopyList(progress, strPath, list)) return 0;
        // Tested after the descent, so a folder left out by its name still has its contents
        // listed.
        if (!IsExcludedFromTree(entry.strName)) list.push_back(strPath);
    }
    return 1;
}

// Copies strFolder from one programme to another in the same location. Returns 0 when finished, 1
// when cancelled and -1 on an error; errors are only logged here, not shown, and what was copied
// up to then stays.
int CQvsCopyDeleteEngine::DataCopy(IQvsProgress& progress, const CString& strLocation, const CString& strSourceProgram,
                                   const CString& strFolder, const CString& strDestinationProgram)
{
    const CString strName = CString(m_policy.pszWindow ? m_policy.pszWindow : u"") + u"::DataCopy";
    const CString strFromRoot = WithBackslash(WithBackslash(strLocation) + strSourceProgram);
    const CString strToRoot = WithBackslash(WithBackslash(strLocation) + strDestinationProgram);
    // With location D:\L, programmes P and Q and folder F, the source root is D:\L\P\F and
    // MapPrefix turns it into D:\L\Q\F.
    const CString strRoot = strFromRoot + strFolder;
    progress.SetText1(u"コピーリスト作成の準備をしています");
    progress.SetText2(CString());
    progress.SetRange(100);

    CStringArray list;
    // Cancelled while listing: nothing is copied, rather than a part of the
    // folder reported as copied.
    if (!MakeAllCopyList(progress, strRoot, list)) return 1;

    progress.SetText1(u"コピーをしています");
    progress.SetText2(CString());
    progress.SetRange(100);
    progress.SetPos(0);

    auto folderFailed = [&](const CString& strWhere) {
        // Read first, before the calls that build the message can change the last error.
        const int nError = QvsGetLastError();
        CString strMessage;
        strMessage.Format(u"%s ディレクトリ作成エラー:[%s][%d:%s]", strName.GetString(), Safe(strWhere).GetString(), nError,
                          GetSystemErrorText(nError).GetString());
        Log(2, 0, strMessage);
        return -1;
    };
    // The copied folder exists afterwards even when it holds nothing.
    QvsSetLastError(0);
    if (!CreateFolderTree(MapPrefix(strRoot, strFromRoot, strToRoot))) return folderFailed(MapPrefix(strRoot, strFromRoot, strToRoot));

    for (const CString& strPath : list) {
        const CString strDest = MapPrefix(strPath, strFromRoot, strToRoot);
        progress.PumpMessages();
        const int nSlash = strDest.ReverseFind(u'\\');
        const CString strDestFolder = nSlash >= 0 ? strDest.Left(nSlash) : CString();
        const CString strDestName = nSlash >= 0 ? strDest.Mid(nSlash + 1) : strDest;
        QvsSetLastError(0);
        // The list names files ahead of the folder that holds them, so the parent must be made
        // here before each entry.
        if (!CreateFolderTree(strDestFolder)) return folderFailed(strDestFolder);
        if (!strDestName.IsEmpty()) {
            CString strText;
            strText.Format(u"[ %s ] の '%s' から [ %s ] の '%s'へ", strSourceProgram.GetString(), strDestName.GetString(),
                           strDestinationProgram.GetString(), strDestName.GetString());
            progress.SetText1(strText);
        }
        progress.PumpMessages();
        CycleBar(progress);
        if (CancelCheck(progress)) {
            Log(0, 1, strName + u" Copy 処理を中断しました");
            return 1;
        }
        // By what the entry is, not by its name: files without an
        // extension are copied and folders made, empty ones too.
        const fs::file_type type = TypeOf(strPath);
        if (type == fs::file_type::directory) {
            QvsSetLastError(0);
            if (!CreateFolderTree(strDest)) return folderFailed(strDest);
            continue;
        }
        // Links and other special entries are left out without a log line.
        if (type != fs::file_type::regular) continue;
        bool bDone = false;
        int nError = 0;
        const std::string strLocalDest = kw::LocalPath(strDest);
        // Always up to five attempts with a wait after each failure; the policy's number of
        // attempts isn't used here.
        for (int a = 0; a < 5 && !bDone; ++a) {
            errno = 0;
            std::error_code ec;
            // An existing file is replaced whole, never written through.
            if (fs::exists(fs::symlink_status(strLocalDest, ec)))
                bDone = kw::ShellCopyFile(strPath, strDest);
            else
                bDone = fs::copy_file(kw::LocalPath(strPath), strLocalDest, fs::copy_options::none, ec);
            if (!bDone) {
                // The shell copy leaves its cause in errno and copy_file in the error code; EIO
                // covers a failure that gives neither.
                nError = ec ? ec.value() : errno != 0 ? errno : EIO;
                Sleep(kRetryWaitMs);
            }
        }
        if (!bDone) {
            CString strMessage;
            strMessage.Format(u"%s CopyFileエラー:[%s]->[%s][%d:%s]", strName.GetString(), Safe(strPath).GetString(),
                              Safe(strDest).GetString(), nError, GetSystemErrorText(nError).GetString());
            Log(2, 5, strMessage);
            return -1;
        }
    }
    return 0;
}

// Lets callers outside this file get the silent progress while its class stays private to it.
std::unique_ptr<IQvsProgress> MakeUnshownQvsProgress() { return std::make_unique<CNoProgress>(); }
