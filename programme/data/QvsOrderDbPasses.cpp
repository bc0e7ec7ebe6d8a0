#include "programme/data/QvsOrderDbPasses.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "editor/scenestore/UVADBAccess.h"
#include "platform/Clock.h"
#include "platform/PlainFile.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAttempts = 5;
constexpr DWORD kWait = 100;

// Texts from the files go into log lines with their control characters
// replaced, so a record cannot forge lines of its own.
CString Safe(const CString& str) { return kw::LoggableText(str); }

CString WithBackslash(const CString& str)
{
    if (str.IsEmpty() || str[str.GetLength() - 1] != u'\\') return str + u"\\";
    return str;
}

bool IsControl(char16_t ch) { return ch < 0x20 || ch == 0x7f; }

bool SameNoCase(const std::u16string& a, const std::u16string& b)
{
    return CString(a).CompareNoCase(b.c_str()) == 0;
}

// A stored path as its start (a drive "D:", "\\server\share" or "/") and
// the names below it with "." and ".." resolved; false for a control
// character, a ".." above the start, a colon below the start or a path
// without a start.
bool SplitStoredPath(const CString& strPath, std::u16string& head, std::vector<std::u16string>& names)
{
    std::vector<std::u16string> parts;
    std::u16string cur;
    for (char16_t ch : strPath.str()) {
        if (IsControl(ch)) return false;
        if (ch == u'\\' || ch == u'/') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    parts.push_back(cur);
    size_t nFirst = 0;
    const std::u16string& s = strPath.str();
    if (s.size() >= 2 && (s[0] == u'\\' || s[0] == u'/') && (s[1] == u'\\' || s[1] == u'/')) {
        // "\\server\share": parts "", "", server, share.
        if (parts.size() < 4 || parts[2].empty() || parts[3].empty()) return false;
        head = u"\\\\" + parts[2] + u"\\" + parts[3];
        nFirst = 4;
    } else if (s.size() >= 2 && s[1] == u':' &&
               ((s[0] >= u'A' && s[0] <= u'Z') || (s[0] >= u'a' && s[0] <= u'z'))) {
        // A drive without a separator after it is relative to that
        // drive's current folder.
        if (parts[0].size() != 2 || parts.size() < 2) return false;
        head = parts[0];
        nFirst = 1;
    } else if (!s.empty() && s[0] == u'/') {
        head = u"/";
        nFirst = 1;
    } else {
        return false;
    }
    names.clear();
    for (size_t i = nFirst; i < parts.size(); ++i) {
        const std::u16string& name = parts[i];
        if (name.empty() || name == u".") continue;
        if (name == u"..") {
            if (names.empty()) return false;
            names.pop_back();
            continue;
        }
        if (name.find(u':') != std::u16string::npos) return false;
        names.push_back(name);
    }
    return true;
}

// The key's first three parts, "\" appended when missing; a part is empty
// when the key has fewer separators.
void SplitKey(const CString& strKey, CString& a, CString& b, CString& c)
{
    const CString strWhole = WithBackslash(strKey);
    CString* parts[3] = {&a, &b, &c};
    int nStart = 0;
    for (CString* p : parts) {
        const int nEnd = strWhole.Find(u'\\', nStart);
        if (nEnd < 0) {
            p->Empty();
            continue;
        }
        *p = strWhole.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
    }
}

CString BeforeDot(const CString& str)
{
    const int n = str.Find(u'.');
    return n < 0 ? str : str.Left(n);
}

int ErrnoOr(int nDefault) { return errno != 0 ? errno : nDefault; }

CString ErrorText(const char16_t* pszFormat, const CString& strPath, int nError)
{
    CString str;
    str.Format(pszFormat, strPath.GetString(), nError, GetSystemErrorText(nError).GetString());
    return str;
}

// Removes a file or an empty folder; the error of a failure stays in errno.
bool RemoveOnce(const CString& strPath)
{
    errno = 0;
    QvsSetLastError(0);
    if (RemovePath(strPath)) return true;
    errno = QvsGetLastError() != 0 ? QvsGetLastError() : EIO;
    return false;
}

// Removes in up to 5 attempts, 100 ms apart when bWait; the last
// failure's error stays in nFail.
bool RemoveWithRetry(const CString& strPath, bool bWait, int& nFail)
{
    for (int i = 0;; ++i) {
        if (RemoveOnce(strPath)) return true;
        nFail = errno;
        if (i + 1 == kAttempts) return false;
        if (bWait) Sleep(kWait);
    }
}

ULONGLONG SizeOf(const CString& strPath, bool& bFile)
{
    std::error_code ec;
    const std::string strLocal = kw::LocalPath(strPath);
    bFile = fs::is_regular_file(fs::symlink_status(strLocal, ec));
    const auto n = bFile ? fs::file_size(strLocal, ec) : 0;
    return ec ? 0 : static_cast<ULONGLONG>(n);
}

// Opens in up to 5 attempts 100 ms apart, each of them the record class's
// own 10 tries; the last attempt's error stays in nError.
bool OpenWithRetry(CUVADBAccess& db, const CString& strPath, bool bUpdate, int nAttempts, int& nError)
{
    for (int i = 0; i < nAttempts; ++i) {
        errno = 0;
        const bool bOk = bUpdate ? db.OpenUpdate(strPath.GetString()) : db.OpenRead(strPath.GetString());
        if (bOk) return true;
        nError = ErrnoOr(EACCES);
        Sleep(kWait);
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Login IDs

void CQvsLoginIdList::UpdateLoginIDList(const CQvsScSelectInit& engine)
{
    const bool bLog = engine.IsLogEnabled() != 0;
    const CString strPath = engine.GetLoginUserPath();
    std::error_code ec;
    const std::string strLocal = strPath.IsEmpty() ? std::string() : kw::LocalPath(strPath);
    const bool bFound = !strLocal.empty() && fs::is_regular_file(strLocal, ec);
    const auto time = bFound ? fs::last_write_time(strLocal, ec) : fs::file_time_type();
    if (!bFound || ec) {
        if (bLog) CVyrLog::AddGlobalLog(2, 5, u"", u"ユーザー情報ファイルが見つかりませんでした", 1);
        return;
    }
    const int64_t nTime = time.time_since_epoch().count();
    if (m_bHaveTime && nTime == m_nTime) return;
    CStringArray list;
    if (!engine.GetLoginIDList(list)) return;
    m_list = list;
    m_nTime = nTime;
    m_bHaveTime = true;
    if (!bLog) return;
    const auto sys = std::chrono::file_clock::to_sys(time);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch());
    const std::time_t t = static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(ms).count());
    std::tm tm {};
    localtime_r(&t, &tm);
    const long long nMs = ((ms.count() % 1000) + 1000) % 1000;
    CString strMsg;
    strMsg.Format(u"ログインIDリストを最新化しました(%04d/%02d/%02d/%02d:%02d:%02d.%03d)", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(nMs));
    CVyrLog::AddGlobalLog(0, 0, u"", strMsg, 1);
}

// ---------------------------------------------------------------------------
// Paths

CString CQvsOrderDbPasses::OrderFile(const CString& strRoot, const CString& strLocation, const CString& strBroadcast,
                                     const CString& strProgram)
{
    CString str;
    str.Format(u"%s\\%s\\%s.dat", (strRoot + strLocation).GetString(), strBroadcast.GetString(),
               strProgram.GetString());
    return str;
}

CString CQvsOrderDbPasses::OrderFolder(const CString& strRoot, const CString& strLocation, const CString& strBroadcast)
{
    CString str;
    str.Format(u"%s\\%s", (strRoot + strLocation).GetString(), strBroadcast.GetString());
    return str;
}

CString CQvsOrderDbPasses::UserFile(const CString& strRoot, const CString& strId, const CString& strBroadcast,
                                    const CString& strProgram)
{
    CString str;
    str.Format(u"%s%s\\Order\\%s\\%s.dat", strRoot.GetString(), strId.GetString(), strBroadcast.GetString(),
               strProgram.GetString());
    return str;
}

CString CQvsOrderDbPasses::UserFolder(const CString& strRoot, const CString& strId, const CString& strBroadcast)
{
    CString str;
    str.Format(u"%s%s\\Order\\%s", strRoot.GetString(), strId.GetString(), strBroadcast.GetString());
    return str;
}

bool CQvsOrderDbPasses::IsUnderRoot(const CString& strRoot, const CString& strPath)
{
    std::u16string rootHead, pathHead;
    std::vector<std::u16string> rootNames, pathNames;
    if (!SplitStoredPath(strRoot, rootHead, rootNames) || !SplitStoredPath(strPath, pathHead, pathNames)) return false;
    if (!SameNoCase(rootHead, pathHead) || pathNames.size() <= rootNames.size()) return false;
    for (size_t i = 0; i < rootNames.size(); ++i)
        if (!SameNoCase(rootNames[i], pathNames[i])) return false;
    return true;
}

bool CQvsOrderDbPasses::IsUsableRoot(const CString& strRoot)
{
    std::u16string head;
    std::vector<std::u16string> names;
    return !strRoot.IsEmpty() && strRoot != u"\\" && SplitStoredPath(strRoot, head, names);
}

bool CQvsOrderDbPasses::IsPlainId(const CString& strId)
{
    if (strId.IsEmpty() || strId == u"." || strId == u"..") return false;
    for (char16_t ch : strId.str())
        if (IsControl(ch) || ch == u'\\' || ch == u'/' || ch == u':') return false;
    return true;
}

bool CQvsOrderDbPasses::KeyMatches(const CString& strKey, const CString& strLocation, const CString& strProgram,
                                   const CString& strBroadcast)
{
    CString a, b, c;
    SplitKey(strKey, a, b, c);
    return a == strLocation && b == strProgram && BeforeDot(c) == strBroadcast;
}

// ---------------------------------------------------------------------------
// Common steps

CQvsOrderDbPasses::CQvsOrderDbPasses(WINDOW window, const CQvsScSelectInit& engine)
    : m_window(window), m_pEngine(&engine)
{
}

CQvsOrderDbPasses::CQvsOrderDbPasses(WINDOW window, const QVS_ORDER_DB_ROOTS& roots)
    : m_window(window), m_roots(roots)
{
}

QVS_ORDER_DB_ROOTS CQvsOrderDbPasses::Roots() const
{
    if (!m_pEngine) return m_roots;
    QVS_ORDER_DB_ROOTS roots;
    roots.strOrderDataDir = m_pEngine->GetOrderDataDir();
    roots.strUserDir = m_pEngine->GetUserDir();
    roots.bLog = m_pEngine->IsLogEnabled() != 0;
    return roots;
}

void CQvsOrderDbPasses::UpdateLoginIDList()
{
    if (m_pEngine) m_ids.UpdateLoginIDList(*m_pEngine);
}

void CQvsOrderDbPasses::Log(int nLevel, int nType, const CString& strMessage) const
{
    if (Roots().bLog) CVyrLog::AddGlobalLog(nLevel, nType, u"", strMessage, 1);
}

CString CQvsOrderDbPasses::Name(const char16_t* pszRoutine) const
{
    return CString(m_window == kAbc ? u"CFileSelectAbc::" : u"CFileSelectTx::") + pszRoutine;
}

bool CQvsOrderDbPasses::OrderRoot(const char16_t* pszRoutine, CString& strRoot) const
{
    strRoot = Roots().strOrderDataDir;
    if (IsUsableRoot(strRoot)) return true;
    Log(1, 5, Name(pszRoutine) + u" 発注ＤＢのフォルダが設定されていないため処理しません [" + Safe(strRoot) + u"]");
    return false;
}

bool CQvsOrderDbPasses::UserRoot(const char16_t* pszRoutine, const CString& strId, CString& strRoot) const
{
    strRoot = Roots().strUserDir;
    if (!IsUsableRoot(strRoot)) {
        Log(1, 5, Name(pszRoutine) + u" ユーザＤＢのフォルダが設定されていないため処理しません [" + Safe(strRoot) + u"]");
        return false;
    }
    if (!IsPlainId(strId)) {
        Log(2, 5, Name(pszRoutine) + u" パスに使えないログインIDのため処理しません (" + Safe(strId) + u")");
        return false;
    }
    return true;
}

bool CQvsOrderDbPasses::MatchLoginId(const CString& strId, CString& strOut) const
{
    if (strId.IsEmpty()) return false;
    strOut = strId;
    const CStringArray& list = m_ids.GetList();
    for (const CString& s : list)
        if (s == strId) return true;
    for (const CString& s : list) {
        if (s.GetLength() >= strId.GetLength() && s.Left(strId.GetLength()) == strId) {
            strOut = s;
            CString strMsg;
            strMsg.Format(u"部分一致するログインIDしか見つかりませんでした(%s→%s)", Safe(strId).GetString(),
                          Safe(s).GetString());
            Log(1, 0, strMsg);
            return true;
        }
    }
    CString strMsg;
    strMsg.Format(u"一致するログインIDが見つかりませんでした(%s)", Safe(strId).GetString());
    Log(1, 0, strMsg);
    return false;
}

void CQvsOrderDbPasses::AppendId(const CString& strField, CStringArray& ids) const
{
    // The ID is used whatever the match answered: an ID missing from the
    // list still names the user's folder.
    CString strOut;
    MatchLoginId(strField, strOut);
    ids.push_back(strOut);
}

void CQvsOrderDbPasses::RemoveIfEmpty(const CString& strRoot, const CString& strFolder) const
{
    if (!IsUnderRoot(strRoot, strFolder)) return;
    std::error_code ec;
    const std::string strLocal = kw::LocalPath(strFolder);
    // The removal itself refuses a folder that holds anything, which a
    // listing before it could not have told for sure either.
    if (fs::is_directory(fs::symlink_status(strLocal, ec))) fs::remove(strLocal, ec);
}

bool CQvsOrderDbPasses::RenameRounds(const CString& strFrom, const CString& strTo) const
{
    for (int nRound = 0; nRound < kAttempts; ++nRound) {
        for (int i = 0; i < kAttempts; ++i) {
            if (kw::ShellMoveFile(strFrom, strTo)) return true;
            Sleep(kWait);
        }
        Sleep(kWait);
    }
    return false;
}

namespace {

CString WithPath(const CString& strName, const char16_t* pszText, const CString& strPath)
{
    return strName + pszText + u"[" + Safe(strPath) + u"]";
}

std::unique_ptr<CUVADBAccess> NewAccess()
{
    return std::unique_ptr<CUVADBAccess>(new (std::nothrow) CUVADBAccess(CUVADBAccess::programmeBuild));
}

} // namespace

// ---------------------------------------------------------------------------
// Programme delete

bool CQvsOrderDbPasses::GetOrderByUserData(const CString& strLocation, const CString& strBroadcast,
                                           const CString& strProgram, CStringArray& ids)
{
    ids.clear();
    const CString strName = Name(u"GetOrderByUserData");
    CString strRoot;
    if (!OrderRoot(u"GetOrderByUserData", strRoot)) return false;
    const CString strPath = OrderFile(strRoot, strLocation, strBroadcast, strProgram);
    if (!IsUnderRoot(strRoot, strPath)) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢのパスがフォルダの外を指しています ", strPath));
        return false;
    }
    Log(0, 5, WithPath(strName, u" 発注ＤＢの削除を開始します ", strPath) + u" ");
    if (!PathExists(strPath)) {
        Log(0, 0, WithPath(strName, u" 発注ＤＢが存在しませんでした ", strPath) + u" ");
        return false;
    }
    std::unique_ptr<CUVADBAccess> db = NewAccess();
    if (!db) {
        Log(2, 0, strName + u" 発注ＤＢクラスの new に失敗しました");
        return false;
    }
    int nError = 0;
    if (!OpenWithRetry(*db, strPath, false, kAttempts, nError)) {
        Log(2, 5, ErrorText((strName + u" 発注ＤＢ OPENエラー [%s][%d:%s]").GetString(), Safe(strPath), nError));
        return false;
    }
    for (UINT n = 0; n < db->GetRecordCount(); ++n) {
        if (KeyMatches(db->GetRecordField(n, 0), strLocation, strProgram, strBroadcast))
            AppendId(db->GetRecordField(n, 10), ids);
    }
    db.reset();
    int nFail = 0;
    if (!RemoveWithRetry(strPath, true, nFail)) {
        Log(2, 5, ErrorText((strName + u" 発注ＤＢ ファイル削除エラー [%s][%d:%s]").GetString(), Safe(strPath), nFail));
        return false;
    }
    Log(0, 5, WithPath(strName, u" 発注ＤＢ ファイル削除完了 ", strPath));
    RemoveIfEmpty(strRoot, OrderFolder(strRoot, strLocation, strBroadcast));
    return true;
}

bool CQvsOrderDbPasses::UserDataDelete(const CString& strId, const CString& strBroadcast, const CString& strProgram)
{
    const CString strName = Name(u"UserDataDelete");
    CString strRoot;
    if (!UserRoot(u"UserDataDelete", strId, strRoot)) return false;
    const CString strPath = UserFile(strRoot, strId, strBroadcast, strProgram);
    if (!IsUnderRoot(strRoot, strPath)) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢのパスがフォルダの外を指しています ", strPath));
        return false;
    }
    Log(0, 5, WithPath(strName, u" ユーザＤＢの削除を開始します ", strPath) + u" ");
    if (!PathExists(strPath)) {
        Log(0, 0, WithPath(strName, u" ユーザＤＢが存在しませんでした ", strPath) + u" ");
        return false;
    }
    int nFail = 0;
    if (!RemoveWithRetry(strPath, true, nFail)) {
        Log(2, 5, ErrorText((strName + u" ユーザＤＢ DeleteFile [%s][%d:%s]").GetString(), Safe(strPath), nFail));
        return false;
    }
    Log(0, 5, WithPath(strName, u" ユーザＤＢ 削除完了 ", strPath) + u" ");
    RemoveIfEmpty(strRoot, UserFolder(strRoot, strId, strBroadcast));
    return true;
}

// ---------------------------------------------------------------------------
// Broadcast delete

bool CQvsOrderDbPasses::GetOrderByUserDataPtn02(const CString& strLocation, const CString& strBroadcast,
                                                const CString& strProgram, CStringArray& ids, bool bRemove)
{
    ids.clear();
    const CString strName = Name(u"GetOrderByUserDataPtn02");
    CString strRoot;
    if (!OrderRoot(u"GetOrderByUserDataPtn02", strRoot)) return false;
    const CString strPath = OrderFile(strRoot, strLocation, strBroadcast, strProgram);
    if (!IsUnderRoot(strRoot, strPath)) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢのパスがフォルダの外を指しています ", strPath));
        return false;
    }
    if (bRemove) Log(0, 5, WithPath(strName, u" 発注ＤＢの削除を開始します ", strPath) + u" ");
    if (!PathExists(strPath)) {
        Log(0, 0, WithPath(strName, u" 発注ＤＢが存在しませんでした ", strPath) + u" ");
        return false;
    }
    std::unique_ptr<CUVADBAccess> db = NewAccess();
    if (!db) {
        Log(2, 0, strName + u" 発注ＤＢクラスの new に失敗しました");
        return false;
    }
    int nError = 0;
    if (!OpenWithRetry(*db, strPath, true, kAttempts, nError)) {
        Log(2, 5, ErrorText((strName + u" 発注ＤＢ OPENエラー [%s][%d:%s]").GetString(), Safe(strPath), nError));
        return false;
    }
    for (UINT n = 0; n < db->GetRecordCount(); ++n) {
        if (KeyMatches(db->GetRecordField(n, 0), strLocation, strProgram, strBroadcast))
            AppendId(db->GetRecordField(n, 10), ids);
    }
    db->Close();
    db.reset();
    if (!bRemove) return true;
    if (m_window == kAbc || PathExists(strPath)) {
        int nFail = 0;
        if (!RemoveWithRetry(strPath, false, nFail)) {
            Log(2, 5, ErrorText((strName + u" 発注ＤＢ ファイル削除エラー [%s][%d:%s]").GetString(), Safe(strPath), nFail));
            return false;
        }
    }
    Log(0, 5, WithPath(strName, m_window == kAbc ? u" 発注ＤＢ ファイル削除完了 " : u" 発注ＤＢをファイル削除しました ",
                       strPath));
    RemoveIfEmpty(strRoot, OrderFolder(strRoot, strLocation, strBroadcast));
    return true;
}

bool CQvsOrderDbPasses::UserDataDeletePtn02(const CString& strId, const CString& strBroadcast,
                                            const CString& strProgram, const CString& strLocation)
{
    const CString strName = Name(u"UserDataDeletePtn02");
    CString strRoot;
    if (!UserRoot(u"UserDataDeletePtn02", strId, strRoot)) return false;
    const CString strPath = UserFile(strRoot, strId, strBroadcast, strProgram);
    if (!IsUnderRoot(strRoot, strPath)) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢのパスがフォルダの外を指しています ", strPath));
        return false;
    }
    Log(0, 5, WithPath(strName, u" ユーザＤＢの削除を開始します ", strPath) + u" ");
    if (!PathExists(strPath)) {
        Log(0, 5, WithPath(strName, u" ユーザＤＢが存在しませんでした ", strPath) + u" ");
        return false;
    }
    std::unique_ptr<CUVADBAccess> db = NewAccess();
    if (!db) {
        Log(2, 0, strName + u" ユーザＤＢクラスの new に失敗しました");
        return false;
    }
    int nError = 0;
    if (!OpenWithRetry(*db, strPath, true, kAttempts, nError)) {
        Log(2, 5, ErrorText((strName + u" ユーザＤＢ OPENエラー [%s][%d:%s]").GetString(), Safe(strPath), nError));
        return false;
    }
    std::vector<UINT> matches;
    for (UINT n = 0; n < db->GetRecordCount(); ++n) {
        if (KeyMatches(db->GetRecordField(n, 0), strLocation, strProgram, strBroadcast)) matches.push_back(n);
    }
    if (!matches.empty()) {
        // One pass over the image removes them all; the lines name them
        // from the highest number down, as the numbers are counted.
        bool bRemoved = false;
        for (int i = 0; i < kAttempts && !bRemoved; ++i) {
            bRemoved = db->DeleteRecords(matches);
            if (!bRemoved) Sleep(kWait);
        }
        if (!bRemoved) {
            CString strMsg;
            strMsg.Format(u"%s ユーザＤＢ レコード削除失敗しました [%s][行数:%d]", strName.GetString(),
                          Safe(strPath).GetString(), static_cast<int>(matches.back()));
            Log(2, 5, strMsg);
            return false;
        }
        for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
            CString strMsg;
            strMsg.Format(u"%s ユーザＤＢ レコード削除しました [%s][行数:%d]", strName.GetString(),
                          Safe(strPath).GetString(), static_cast<int>(*it));
            Log(0, 5, strMsg);
        }
        if (!db->Save()) {
            Log(2, 5, WithPath(strName, u" ユーザＤＢ 書き込みエラー ", strPath));
            return false;
        }
    }
    db->Close();
    db.reset();
    bool bFile = false;
    if (PathExists(strPath) && SizeOf(strPath, bFile) == 0 && bFile) {
        int nFail = 0;
        if (!RemoveWithRetry(strPath, false, nFail)) {
            Log(2, 5, ErrorText((strName + u" ユーザＤＢ ファイル削除エラー [%s][%d:%s]").GetString(), Safe(strPath), nFail));
            return false;
        }
        Log(0, 5, WithPath(strName, u" ユーザＤＢが０件データなのでファイル削除しました ", strPath));
    }
    RemoveIfEmpty(strRoot, UserFolder(strRoot, strId, strBroadcast));
    return true;
}

// ---------------------------------------------------------------------------
// Programme rename

namespace {

// Rewrites every key whose second part is strOld; the login IDs of the
// rewritten records go through pAppend when given. False after a key that
// could not be written in 5 attempts.
template <class FAppend>
bool RenameProgramKeys(CUVADBAccess& db, const CString& strOld, const CString& strNew, FAppend append)
{
    for (UINT n = 0; n < db.GetRecordCount(); ++n) {
        CString a, b, c;
        SplitKey(db.GetRecordField(n, 0), a, b, c);
        if (b != strOld) continue;
        append(db.GetRecordField(n, 10));
        const CString strKey = a + u"\\" + strNew + u"\\" + c + u"\\";
        bool bSet = false;
        for (int i = 0; i < kAttempts && !bSet; ++i) {
            bSet = db.SetRecordKey(n, strKey);
            if (!bSet) Sleep(kWait);
        }
        if (!bSet) return false;
    }
    return true;
}

} // namespace

bool CQvsOrderDbPasses::GetOrderByUserDataReName(const CString& strLocation, const CString& strBroadcast,
                                                 const CString& strOldProgram, const CString& strNewProgram,
                                                 CStringArray& ids)
{
    ids.clear();
    const CString strName = Name(u"GetOrderByUserDataReName");
    CString strRoot;
    if (!OrderRoot(u"GetOrderByUserDataReName", strRoot)) return false;
    const CString strPath = OrderFile(strRoot, strLocation, strBroadcast, strOldProgram);
    const CString strNewPath = OrderFile(strRoot, strLocation, strBroadcast, strNewProgram);
    if (!IsUnderRoot(strRoot, strPath) || !IsUnderRoot(strRoot, strNewPath)) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢのパスがフォルダの外を指しています ", strPath));
        return false;
    }
    Log(0, 5, WithPath(strName, u" 発注ＤＢの放送名の変更開始します ", strPath) + u" ");
    if (!PathExists(strPath)) {
        Log(0, 5, WithPath(strName, m_window == kAbc ? u" 発注ＤＢが存在しない " : u" 発注ＤＢが存在しませんでした ",
                           strPath) + u" ");
        return false;
    }
    std::unique_ptr<CUVADBAccess> db = NewAccess();
    if (!db) {
        Log(2, 0, strName + u" 発注ＤＢクラスの new に失敗しました");
        return false;
    }
    int nError = 0;
    if (!OpenWithRetry(*db, strPath, true, kAttempts, nError)) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢ OPENエラー ", strPath));
        return false;
    }
    if (!RenameProgramKeys(*db, strOldProgram, strNewProgram, [&](const CString& s) { AppendId(s, ids); })) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢ ** SetOrderDataDB ** エラー ", strPath));
        return false;
    }
    if (!db->Save()) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢ 書き込みエラー ", strPath));
        return false;
    }
    db.reset();
    if (RenameRounds(strPath, strNewPath)) return true;
    Log(2, 5, WithPath(strName, u" 発注ＤＢディレクトリ リネームエラー ", strPath));
    return false;
}

bool CQvsOrderDbPasses::UserDataReName(const CString& strId, const CString& strBroadcast,
                                       const CString& strOldProgram, const CString& strNewProgram)
{
    const CString strName = Name(u"UserDataReName");
    CString strRoot;
    if (!UserRoot(u"UserDataReName", strId, strRoot)) return false;
    const CString strPath = UserFile(strRoot, strId, strBroadcast, strOldProgram);
    const CString strNewPath = UserFile(strRoot, strId, strBroadcast, strNewProgram);
    if (!IsUnderRoot(strRoot, strPath) || !IsUnderRoot(strRoot, strNewPath)) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢのパスがフォルダの外を指しています ", strPath));
        return false;
    }
    Log(0, 5, WithPath(strName, u" ユーザＤＢの放送名の変更開始します ", strPath) + u" ");
    if (!PathExists(strPath)) {
        Log(0, 5, WithPath(strName, u" ユーザＤＢが存在しませんでした ", strPath) + u" ");
        return false;
    }
    std::unique_ptr<CUVADBAccess> db = NewAccess();
    if (!db) {
        Log(2, 0, strName + u" ユーザＤＢクラスの new に失敗しました");
        return false;
    }
    int nError = 0;
    if (!OpenWithRetry(*db, strPath, true, kAttempts, nError)) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢ OPENエラー ", strPath));
        return false;
    }
    if (!RenameProgramKeys(*db, strOldProgram, strNewProgram, [](const CString&) {})) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢ ** SetOrderDataDB ** エラー", strPath));
        return false;
    }
    if (!db->Save()) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢ 書き込みエラー ", strPath));
        return false;
    }
    db.reset();
    if (RenameRounds(strPath, strNewPath)) return true;
    Log(2, 5, WithPath(strName, u" ユーザＤＢディレクトリ リネームエラー", strPath));
    return false;
}

// ---------------------------------------------------------------------------
// Broadcast rename

namespace {

// A third key part "OLD.T1A" of the old broadcast (without regard to case)
// becomes "NEW.T1A"; false for a part without "." or of another broadcast.
bool RenameBroadcastPart(const CString& c, const CString& strOld, const CString& strNew, CString& strOut)
{
    const int nDot = c.Find(u'.');
    if (nDot < 0 || c.Left(nDot).CompareNoCase(strOld.GetString()) != 0) return false;
    strOut = strNew + c.Mid(nDot);
    return true;
}

bool SetKeyWithRetry(CUVADBAccess& db, UINT n, const CString& strKey)
{
    for (int i = 0; i < kAttempts; ++i) {
        if (db.SetRecordKey(n, strKey)) return true;
        Sleep(kWait);
    }
    return false;
}

} // namespace

bool CQvsOrderDbPasses::GetOrderByUserDataPtn02ReName(const CString& strLocationPath, const CString& strLocation,
                                                      const CString& strProgram, const CString& strOldBroadcast,
                                                      const CString& strNewBroadcast, CStringArray& ids)
{
    ids.clear();
    const CString strName = Name(u"GetOrderByUserDataPtn02ReName");
    CString strRoot;
    if (!OrderRoot(u"GetOrderByUserDataPtn02ReName", strRoot)) return false;
    const CString strPath = OrderFile(strRoot, strLocation, strOldBroadcast, strProgram);
    const CString strOldFolder = OrderFolder(strRoot, strLocation, strOldBroadcast);
    const CString strNewFolder = OrderFolder(strRoot, strLocation, strNewBroadcast);
    const CString strNewPath = strNewFolder + u"\\" + strProgram + u".dat";
    if (!IsUnderRoot(strRoot, strPath) || !IsUnderRoot(strRoot, strNewPath) || !IsUnderRoot(strRoot, strOldFolder) ||
        !IsUnderRoot(strRoot, strNewFolder)) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢのパスがフォルダの外を指しています ", strPath));
        return false;
    }
    Log(0, 5, WithPath(strName, u" 発注ＤＢの放送名の変更開始します ", strPath) + u" ");
    if (!PathExists(strPath)) {
        Log(0, 5, WithPath(strName, u" 発注ＤＢが存在しませんでした ", strPath) + u" ");
        return false;
    }
    std::unique_ptr<CUVADBAccess> db = NewAccess();
    if (!db) {
        Log(2, 0, strName + u" 発注ＤＢクラスの new に失敗しました");
        return false;
    }
    int nError = 0;
    if (!OpenWithRetry(*db, strPath, true, kAttempts, nError)) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢ OPENエラー ", strPath));
        return false;
    }
    const CString strWantPath = WithBackslash(strLocationPath);
    for (UINT n = 0; n < db->GetRecordCount(); ++n) {
        CString a, b, c, strNewC;
        SplitKey(db->GetRecordField(n, 0), a, b, c);
        if (!RenameBroadcastPart(c, strOldBroadcast, strNewBroadcast, strNewC)) continue;
        if (m_window == kTx && WithBackslash(db->GetRecordField(n, 2)).CompareNoCase(strWantPath.GetString()) != 0)
            continue;
        AppendId(db->GetRecordField(n, 10), ids);
        if (!SetKeyWithRetry(*db, n, a + u"\\" + b + u"\\" + strNewC + u"\\")) {
            Log(2, 5, WithPath(strName, u" 発注ＤＢ ** SetOrderDataDB ** エラー ", strPath));
            return false;
        }
    }
    if (!db->Save()) {
        Log(2, 5, WithPath(strName, u" 発注ＤＢ 書き込みエラー ", strPath));
        return false;
    }
    db.reset();
    if (m_window == kAbc) {
        if (RenameRounds(strOldFolder, strNewFolder)) return true;
        Log(2, 5, WithPath(strName, u" 発注ＤＢディレクトリ リネームエラー ", strOldFolder));
        return false;
    }
    if (!PathExists(strNewFolder)) CreateFolderTree(strNewFolder);
    for (int i = 0; i < kAttempts; ++i) {
        if (kw::ShellMoveFile(strPath, strNewPath)) {
            RemoveIfEmpty(strRoot, strOldFolder);
            return true;
        }
        Sleep(kWait);
    }
    Log(2, 5, WithPath(strName, u" 発注ＤＢ MoveFileエラー ", strNewPath));
    return false;
}

bool CQvsOrderDbPasses::UserDataReNameRtn02(const CString& strId, const CString& strProgram,
                                            const CString& strOldBroadcast, const CString& strNewBroadcast,
                                            const CString& strLocation)
{
    const CString strName = Name(u"UserDataReNameRtn02");
    CString strRoot;
    if (!UserRoot(u"UserDataReNameRtn02", strId, strRoot)) return false;
    const CString strPath = UserFile(strRoot, strId, strOldBroadcast, strProgram);
    const CString strOldFolder = UserFolder(strRoot, strId, strOldBroadcast);
    const CString strNewFolder = UserFolder(strRoot, strId, strNewBroadcast);
    const CString strNewPath = strNewFolder + u"\\" + strProgram + u".dat";
    if (!IsUnderRoot(strRoot, strPath) || !IsUnderRoot(strRoot, strNewPath) || !IsUnderRoot(strRoot, strOldFolder) ||
        !IsUnderRoot(strRoot, strNewFolder)) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢのパスがフォルダの外を指しています ", strPath));
        return false;
    }
    Log(0, 5, WithPath(strName, u" ユーザＤＢの放送名の変更開始します ", strPath) + u" ");
    if (!PathExists(strPath)) {
        Log(0, 5, WithPath(strName, u" ユーザＤＢが存在しませんでした ", strPath) + u" ");
        return false;
    }
    std::unique_ptr<CUVADBAccess> db = NewAccess();
    if (!db) {
        Log(2, 0, strName + u" ユーザＤＢクラスの new に失敗しました");
        return false;
    }
    if (!db->OpenUpdate(strPath.GetString())) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢ OPENエラー ", strPath));
        return false;
    }
    for (UINT n = 0; n < db->GetRecordCount(); ++n) {
        CString a, b, c, strNewC;
        SplitKey(db->GetRecordField(n, 0), a, b, c);
        // The file holds every location's orders of this broadcast: only
        // the given location's keys follow its rename.
        if (a != strLocation || !RenameBroadcastPart(c, strOldBroadcast, strNewBroadcast, strNewC)) continue;
        if (!SetKeyWithRetry(*db, n, a + u"\\" + b + u"\\" + strNewC + u"\\")) {
            Log(2, 5, WithPath(strName, u" ユーザＤＢ ** SetOrderDataDB ** エラー", strPath));
            return false;
        }
    }
    if (!db->Save()) {
        Log(2, 5, WithPath(strName, u" ユーザＤＢ 書き込みエラー ", strPath));
        return false;
    }
    db.reset();
    if (m_window == kAbc) {
        if (RenameRounds(strOldFolder, strNewFolder)) return true;
        Log(2, 5, WithPath(strName, u" ユーザＤＢディレクトリ リネームエラー", strPath));
        return false;
    }
    if (!PathExists(strNewFolder)) CreateFolderTree(strNewFolder);
    for (int i = 0; i < kAttempts; ++i) {
        if (kw::ShellMoveFile(strPath, strNewPath)) {
            RemoveIfEmpty(strRoot, strOldFolder);
            return true;
        }
        Sleep(kWait);
    }
    Log(2, 5, WithPath(strName, u" ユーザＤＢ MoveFileエラー ", strPath));
    return false;
}
