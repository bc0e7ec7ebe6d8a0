/*
 * Turns log calls into stamped lines, collects them as pending text and appends that text to the
 * file of the current hour. PutLine queues a line, then either flushes at once or wakes the
 * worker, which calls the same Flush. Three mutexes guard the names, the pending text and the
 * file; no method holds two of them at once, which rules out a deadlock between them. An empty
 * folder means the log is off, and lines put then are dropped, not queued.
 */
#include "scene3d/Lumora3DCommon/Log.h"

#include <cstdarg>
#include <filesystem>
#include <system_error>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/LogBuffering.h"

namespace {

constexpr int64_t kPurgeAge = 691200;   // 8 days, midnight to midnight

int64_t DayOf(const SYSTEMTIME& date)
{
    SYSTEMTIME midnight = date;
    midnight.wHour = midnight.wMinute = midnight.wSecond = midnight.wMilliseconds = 0;
    return KwSystemTimeToTime64(midnight);
}

// The file's last-write date is taken as the file system gives it (UTC),
// today's date as local time: both at midnight.
void PurgeOldFiles(const std::string& strFolder, const std::u16string& strPrefix)
{
    SYSTEMTIME today;
    GetLocalTime(&today);
    const int64_t nToday = DayOf(today);
    // The prefix limits the purge to this log's own files; an empty prefix makes the pattern
    // "*.log".
    const std::u16string strPattern = strPrefix + u"*.log";
    std::error_code ec;
    // ec ends the loop when the folder cannot be read, while ecEntry keeps a failure on one file
    // from stopping the rest.
    for (std::filesystem::directory_iterator it(strFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ecEntry;
        if (!it->is_regular_file(ecEntry)) continue;
        const std::u16string strName = kw::Utf8ToUtf16(it->path().filename().string());
        if (!kw::ShellNameMatches(strName, strPattern)) continue;
        CFileStatus status;
        if (!CFile::GetStatus(CString(it->path().string()), status)) continue;
        // Rounds down to midnight, also for times before 1970: 100000 gives 86400, and -1 gives
        // -86400 because the remainder is first made positive.
        const int64_t nWritten = status.m_mtime - (status.m_mtime % 86400 + 86400) % 86400;
        if (nToday - nWritten >= kPurgeAge) std::filesystem::remove(it->path(), ecEntry);
    }
}

} // namespace

CLog::CLog(const char16_t* pszFolder, const char16_t* pszPrefix, bool bBuffering)
{
    // The worker may call Flush as soon as it exists, before the path is set; with nothing
    // pending, Flush returns before it looks at the folder.
    if (bBuffering) m_pWriter = std::make_unique<CLog_Buffering_Entry>(this);
    SetLogPath(pszFolder, pszPrefix);
}

CLog::~CLog()
{
    if (m_pWriter) {
        // Waits out a running job, asks for one more and waits for it without limit, so lines
        // queued during the earlier job are written too. The reset then ends the thread while the
        // text and mutexes it uses still exist.
        m_pWriter->Request(true);
        m_pWriter->WaitDone(-1);
        m_pWriter.reset();
    }
}

void CLog::SetLogPath(const char16_t* pszFolder, const char16_t* pszPrefix)
{
    std::lock_guard lock(m_csNames);
    // The prefix is taken even when the folder below is refused.
    m_strPrefix = pszPrefix ? pszPrefix : u"";
    if (pszFolder == nullptr || *pszFolder == 0) return;
    const std::string strLocal = kw::LocalPath(CString(pszFolder));
    std::error_code ec;
    if (strLocal.empty() || !std::filesystem::is_directory(strLocal, ec)) return;
    // Made absolute, so a later change of the current directory does not move the log.
    const std::filesystem::path full = std::filesystem::absolute(strLocal, ec).lexically_normal();
    if (ec) return;
    std::string strFull = full.string();
    while (strFull.size() > 1 && strFull.back() == '/') strFull.pop_back();
    m_strFolder = CString(strFull);
    // Runs with m_csNames held: other threads' log calls wait for the purge, and the purge itself
    // must not log.
    PurgeOldFiles(strFull, m_strPrefix.str());
}

CString CLog::GetFolder()
{
    std::lock_guard lock(m_csNames);
    return m_strFolder;
}

void CLog::SwitchOff()
{
    // Comes before the lock and before the folder is emptied, because Flush takes m_csNames itself
    // and needs the folder for the file name.
    Flush();
    std::lock_guard lock(m_csNames);
    m_strFolder.Empty();
}

CString CLog::GetPrefix()
{
    std::lock_guard lock(m_csNames);
    return m_strPrefix;
}

void CLog::PutLine(const char16_t* pszText)
{
    if (GetFolder().IsEmpty()) return;
    SYSTEMTIME t;
    GetLocalTime(&t);
    const std::u16string strLine = KwFormat(u"@ST@ %04d/%02d/%02d %02d:%02d:%02d:%03d %s@ED@\r\n", t.wYear, t.wMonth,
                                            t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds,
                                            pszText ? pszText : u"");
    {
        std::lock_guard lock(m_csText);
        // The line is formatted before the lock is taken, so writers hold each other up just for
        // the append.
        m_strPending += strLine;
    }
    if (m_pWriter) m_pWriter->Request(false);
    else Flush();
}

void CLog::Printf(const char16_t* pszFormat, ...)
{
    if (GetFolder().IsEmpty() || pszFormat == nullptr) return;
    va_list args;
    va_start(args, pszFormat);
    std::u16string strText = KwFormatV(pszFormat, args);
    va_end(args);
    if (strText.size() > static_cast<size_t>(kLogPrintfUnits)) {
        size_t n = kLogPrintfUnits;
        // Never leave half of a surrogate pair at the cut.
        if (strText[n - 1] >= 0xD800 && strText[n - 1] <= 0xDBFF) --n;
        strText.resize(n);
    }
    PutLine(strText.c_str());
}

bool CLog::Flush()
{
    std::u16string strText;
    {
        std::lock_guard lock(m_csText);
        // Taking the text out lets other threads go on queueing while the file is written.
        strText.swap(m_strPending);
    }
    if (strText.empty()) return true;
    SYSTEMTIME t;
    GetLocalTime(&t);
    CString strFolder, strPrefix;
    {
        std::lock_guard lock(m_csNames);
        strFolder = m_strFolder;
        strPrefix = m_strPrefix;
    }
    const std::u16string strName = KwFormat(u"%s/%s%04d%02d%02d%02d.log", strFolder.GetString(), strPrefix.GetString(),
                                            t.wYear, t.wMonth, t.wDay, t.wHour);
    bool bWritten = false;
    {
        std::lock_guard lock(m_csFile);
        CFile file;
        CFileException error;
        // modeNoTruncate keeps what the hour's file already holds, and SeekToEnd puts the new text
        // behind it.
        if (file.Open(strName.c_str(),
                      CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone, &error)) {
            try {
                file.SeekToEnd();
                const std::string bytes = kw::Utf16ToCp932(strText);
                file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
                bWritten = true;
            } catch (CFileException* e) {
                e->Delete();
            }
            try {
                file.Close();
            } catch (CFileException* e) {
                e->Delete();
            }
        }
    }
    if (bWritten) return true;
    std::lock_guard lock(m_csText);
    // Lines queued since the swap are newer, so the failed text goes in front of them.
    m_strPending.insert(0, strText);
    return false;
}

CLog& Lm3dFncLog()
{
    // Unbuffered: each PutLine tries to write its line to the file before it returns.
    static CLog s_log(u"Log\\Common", u"Fnc", false);
    return s_log;
}

CLog& Lm3dDbgLog()
{
    static CLog s_log(u"Log\\Common", u"Dbg", false);
    return s_log;
}

CLog& Lm3dInfLog()
{
    static CLog s_log(u"Log\\Common", u"Inf", false);
    return s_log;
}

namespace {
// Made at load, as the library's other module state.
[[maybe_unused]] const bool s_bLogsMade = (Lm3dFncLog(), Lm3dDbgLog(), Lm3dInfLog(), true);
} // namespace
