/*
 * Carries trace lines from the calling threads to a daily file through a background writer.
 * WriteMioLog formats a line and WriteThreadLogLine passes it to the current log object; Push
 * queues it and signals the event, on which RunWriter wakes and has WriteBatch empty the queue
 * into the file. Queue, event and stop request live in a CShared that the log and its writer both
 * hold. SetLogPath has to come before Start, which gives the writer its own copy of the pattern.
 * _InitThreadLog sets this up from the registry, and _EndThreadLog takes it down.
 */
#include "board/core/ThreadLog.h"

#include <cstdarg>
#include <cstring>
#include <system_error>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/ComputerName.h"
#include "platform/DebugOutput.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/ShellFiles.h"
#include "platform/ThreadPriority.h"
#include "platform/WinPath.h"

std::atomic<int> g_nMioLogMode {0};
std::atomic<CVyrThreadLog*> g_pMioThreadLog {nullptr};

namespace {

constexpr const char16_t* kVersion = u"10.2.101.26081-104.5";
constexpr int kMaxLogPath = 260;

std::atomic<bool> s_bFailNextStart {false};
std::atomic<uint32_t> s_dwStopWait {10000};
std::mutex s_hookMutex;
std::function<void()> s_fnLineWritten;
std::mutex s_nameMutex;
CString s_strComputerName;

// Writers that did not end within Stop's wait: each is joined once it has
// ended (checked whenever another arrives) and the rest at exit, so no
// joinable thread is ever destroyed and nothing a writer uses is freed
// under it.
class CLateWriters {
public:
    ~CLateWriters()
    {
        std::lock_guard lock(m_mutex);
        for (auto& w : m_writers) w.thread.join();
    }
    void Adopt(std::thread thread, std::shared_ptr<CVyrThreadLog::CShared> pShared)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_writers.begin(); it != m_writers.end();) {
            if (it->pShared->bEnded) {
                it->thread.join();
                it = m_writers.erase(it);
            } else {
                ++it;
            }
        }
        m_writers.push_back({std::move(thread), std::move(pShared)});
    }

private:
    struct CWriter {
        std::thread thread;
        std::shared_ptr<CVyrThreadLog::CShared> pShared;
    };
    std::mutex m_mutex;
    std::vector<CWriter> m_writers;
};

CLateWriters& LateWriters()
{
    // When first needed after startup, this is built later than the hook objects above, so its
    // joins at exit run before those are destroyed; a late writer may still be calling the hook.
    static CLateWriters s_writers;
    return s_writers;
}

CString ComputerName()
{
    std::lock_guard lock(s_nameMutex);
    return s_strComputerName.IsEmpty() ? KwGetComputerName() : s_strComputerName;
}

bool FolderExists(const CString& strFolder)
{
    std::error_code ec;
    return std::filesystem::is_directory(kw::LocalPath(strFolder), ec);
}

void WriteBatch(CVyrThreadLog::CShared& shared, const CString& strPattern)
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    CString strPath;
    // The date is taken once per batch, so a line queued before midnight but written after it
    // lands in the new day's file with its own earlier time stamp.
    strPath.Format(strPattern.GetString(), now.wYear, now.wMonth, now.wDay);
    CFile file;
    // Shared with nobody while the batch is written; never truncated.
    const bool bOpen = file.Open(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                              CFile::shareExclusive | CFile::typeBinary);
    if (bOpen) {
        try {
            // Only an empty file gets the byte order mark; later batches append behind it.
            if (file.GetLength() == 0) {
                static const BYTE s_bom[2] = {0xFF, 0xFE};
                file.Write(s_bom, 2);
            }
            file.SeekToEnd();
        } catch (CFileException* pError) {
            delete pError;
        }
    }
    // One line is taken per hold of the lock, so a Push waits for a pop and not for the disk. When
    // the file did not open, lines are still taken off and discarded, which keeps the queue from
    // growing.
    for (;;) {
        CVyrThreadLog::CEntry entry;
        {
            std::lock_guard lock(shared.lock);
            if (shared.queue.empty()) break;
            entry = std::move(shared.queue.front());
            shared.queue.pop_front();
        }
        if (bOpen) {
            try {
                file.Write(entry.text.data(), entry.nBytes);
            } catch (CFileException* pError) {
                delete pError;
            }
        }
        std::function<void()> fnHook;
        {
            std::lock_guard lock(s_hookMutex);
            fnHook = s_fnLineWritten;
        }
        // Called through the copy, outside the lock, so the hook may itself set another one. It
        // also runs for lines that were not written.
        if (fnHook) fnHook();
    }
    if (bOpen) file.Abort();
}

void RunWriter(std::shared_ptr<CVyrThreadLog::CShared> pShared, CString strPattern)
{
    CVyrThreadLog::CShared& shared = *pShared;
    for (;;) {
        shared.event.Wait(INFINITE);
        bool bWaiting;
        {
            std::lock_guard lock(shared.lock);
            bWaiting = !shared.queue.empty();
        }
        if (bWaiting) WriteBatch(shared, strPattern);
        std::lock_guard lock(shared.lock);
        // Reset only when this same hold of the lock finds nothing
        // waiting, so a line pushed after the batch is never left behind.
        if (shared.queue.empty()) shared.event.ResetEvent();
        if (shared.bStopRequest) break;
    }
    shared.bEnded = true;
    shared.ended.SetEvent();
}

} // namespace

namespace kw_threadlog {
void SetComputerNameForTest(const CString& strName)
{
    std::lock_guard lock(s_nameMutex);
    s_strComputerName = strName;
}
} // namespace kw_threadlog

CVyrThreadLog::CVyrThreadLog() : m_pShared(std::make_shared<CShared>()) {}

CVyrThreadLog::~CVyrThreadLog()
{
    Stop();
}

bool CVyrThreadLog::SetLogPath(const CString& strPath)
{
    if (strPath.IsEmpty() || strPath.GetLength() > kMaxLogPath) return false;
    CString strFull = kw::FullPathName(strPath);
    if (strFull.GetLength() > kMaxLogPath) strFull = strPath;
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(strFull, &strDrive, &strDir, &strName, &strExt);
    if (strDir.GetLength() > 1) kw::ShellCreateFolder(strDrive + strDir);
    // The pattern is a format: a "%" of the path itself must stay a "%".
    CString strBase = strDrive + strDir + strName;
    strBase.Replace(u"%", u"%%");
    CString strExtension = strExt;
    strExtension.Replace(u"%", u"%%");
    // Left as a format for WriteBatch, which fills in the date: C:\LOG\a.log becomes
    // C:\LOG\a_%04d%02d%02d.log.
    m_strPattern = strBase + u"_%04d%02d%02d" + strExtension;
    m_bDaily = true;
    return true;
}

void CVyrThreadLog::Start()
{
    if (m_bRunning) return;
    {
        std::lock_guard lock(m_pShared->lock);
        m_pShared->bStopRequest = false;
        m_pShared->event.ResetEvent();
        // Lines that waited for a writer are written now.
        if (!m_pShared->queue.empty()) m_pShared->event.SetEvent();
    }
    try {
        if (s_bFailNextStart.exchange(false)) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        m_pThread = std::make_unique<std::thread>(
            KwStartThread("KwXMio log", THREAD_PRIORITY_BELOW_NORMAL,
                          [pShared = m_pShared, strPattern = m_strPattern] { RunWriter(pShared, strPattern); }));
    } catch (const std::exception&) {
        // From here Push counts lines as dropped instead of queueing them for a writer that does
        // not exist. A later Start that succeeds ends this.
        m_bStartFailed = true;
        OutputDebugStringW(u"KwXMio log: the writer thread could not be started; lines are dropped\r\n");
        return;
    }
    m_bStartFailed = false;
    m_bRunning = true;
}

void CVyrThreadLog::Stop()
{
    if (!m_bRunning) return;
    {
        std::lock_guard lock(m_pShared->lock);
        m_pShared->bStopRequest = true;
        m_pShared->event.SetEvent();
    }
    // The writer drains the queue before it looks at the request.
    if (m_pShared->ended.Wait(s_dwStopWait.load()) == WAIT_OBJECT_0) {
        m_pThread->join();
    } else {
        // The writer keeps its queue and file; this log starts afresh.
        LateWriters().Adopt(std::move(*m_pThread), m_pShared);
        // The late writer keeps the old object with its stop request still set, so it can end by
        // itself; the resets below then touch only the new one.
        m_pShared = std::make_shared<CShared>();
    }
    m_pThread.reset();
    m_bRunning = false;
    // After a join the same object serves the next Start, so the marks of the ended writer must be
    // cleared.
    std::lock_guard lock(m_pShared->lock);
    m_pShared->bStopRequest = false;
    m_pShared->bEnded = false;
    m_pShared->ended.ResetEvent();
}

CVyrThreadLog::CEntry CVyrThreadLog::FormatLogLine(const SYSTEMTIME& t, const CString& strText)
{
    // "%04d/%02d/%02d %02d:%02d:%02d.%03d %d %s\r\n", the text appended
    // rather than formatted: a caller pays for one formatting of its own.
    std::u16string text = KwFormat(u"%04d/%02d/%02d %02d:%02d:%02d.%03d %d ", t.wYear, t.wMonth, t.wDay, t.wHour,
                                   t.wMinute, t.wSecond, t.wMilliseconds, 0);
    text.reserve(text.size() + strText.GetLength() + 2);
    text += strText.str();
    text += u"\r\n";
    // Bytes, not characters, and without a terminating zero: the prefix is 26 characters, so "abc"
    // makes 26 + 3 + 2 = 31 characters and 62 bytes.
    const uint32_t nBytes = static_cast<uint32_t>(text.size() * 2);
    return CEntry {text, nBytes};
}

void CVyrThreadLog::Push(const SYSTEMTIME& time, const CString& strText)
{
    // Without a path, lines vanish uncounted; with a path but no Start yet, they collect in the
    // queue until a writer comes.
    if (m_strPattern.IsEmpty()) return;
    if (m_bStartFailed) {
        ++m_nDropped;
        return;
    }
    // Formatted before the lock is taken, so other callers wait only for the append.
    CEntry entry = FormatLogLine(time, strText);
    std::lock_guard lock(m_pShared->lock);
    m_pShared->queue.push_back(std::move(entry));
    // Signalled in the same hold of the lock as the append, so whenever the lock is free and lines
    // wait, the event is set.
    m_pShared->event.SetEvent();
}

void CVyrThreadLog::FailNextStartForTest()
{
    s_bFailNextStart = true;
}

void CVyrThreadLog::SetLineWrittenHookForTest(std::function<void()> fnHook)
{
    std::lock_guard lock(s_hookMutex);
    s_fnLineWritten = std::move(fnHook);
}

void CVyrThreadLog::SetStopWaitForTest(uint32_t dwMilliseconds)
{
    s_dwStopWait = dwMilliseconds;
}

void WriteThreadLogLine(const SYSTEMTIME& time, const CString& strText)
{
    if (CVyrThreadLog* pLog = g_pMioThreadLog.load()) pLog->Push(time, strText);
}

void WriteMioLog(const char16_t* pszFormat, ...)
{
    const int nMode = g_nMioLogMode.load();
    if (nMode == 0 || !pszFormat) return;
    va_list args;
    va_start(args, pszFormat);
    const CString strText(KwFormatV(pszFormat, args));
    va_end(args);
    // The line end is added for the debugger alone, as FormatLogLine adds its own for the file.
    OutputDebugStringW((strText + u"\r\n").GetString());
    if (nMode == 2 && g_pMioThreadLog.load()) {
        SYSTEMTIME now {};
        GetLocalTime(&now);
        WriteThreadLogLine(now, strText);
    }
}

CString GetRegistString(HKEY hRoot, const CString& strKey, const CString& strValue)
{
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyEx(hRoot, strKey.GetString(), 0, nullptr, 0, KEY_READ, nullptr, &hKey, &dwDisposition)
        != ERROR_SUCCESS)
        return CString();
    std::vector<BYTE> data(512);
    DWORD dwType = 0, cbData = static_cast<DWORD>(data.size());
    LSTATUS nResult = RegQueryValueEx(hKey, strValue.GetString(), nullptr, &dwType, data.data(), &cbData);
    // cbData now holds the size needed, so one more try is enough unless the value grows in
    // between, which ends in an empty result.
    if (nResult == ERROR_MORE_DATA) {
        data.assign(cbData, 0);
        nResult = RegQueryValueEx(hKey, strValue.GetString(), nullptr, &dwType, data.data(), &cbData);
    }
    RegCloseKey(hKey);
    // Only plain text counts: a LogMode stored as a number reads as empty and so selects mode 2.
    if (nResult != ERROR_SUCCESS || dwType != REG_SZ) return CString();
    // Terminating zeros may or may not be part of the stored size, so trailing ones are stripped;
    // an odd last byte is dropped.
    std::u16string text(cbData / 2, u'\0');
    std::memcpy(text.data(), data.data(), text.size() * 2);
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return CString(text.c_str());
}

int _InitThreadLog()
{
    _EndThreadLog();
    const CString strKey = u"SOFTWARE\\OVRIN\\KwXMio";
    const CString strMode = GetRegistString(HKEY_LOCAL_MACHINE, strKey, u"LogMode");
    int nMode = 0;
    // A missing value means full logging, and a text other than 1 or 2 turns tracing off.
    if (strMode.IsEmpty() || strMode == u"2") nMode = 2;
    else if (strMode == u"1") nMode = 1;
    CString strFolder = GetRegistString(HKEY_LOCAL_MACHINE, strKey, u"LogFile");
    if (strFolder.IsEmpty()) {
        if (FolderExists(u"D:\\ovrin\\QVS-MAIN\\LOG")) strFolder = u"D:\\ovrin\\QVS-MAIN\\LOG";
        else if (FolderExists(u"D:\\LOG")) strFolder = u"D:\\LOG";
        else strFolder = u"C:\\LOG";
    }
    CString strName, strPath;
    strName.Format(u"%s_%s.log", u"KwXMio", ComputerName().GetString());
    strPath.Format(u"%s\\%s", strFolder.GetString(), strName.GetString());
    if (nMode == 2) {
        auto* pLog = new CVyrThreadLog;
        pLog->SetLogPath(strPath);
        pLog->Start();
        // Published after Start and before the mode, so Push finds the outcome of Start settled
        // and the start line below can reach the file.
        g_pMioThreadLog = pLog;
    }
    g_nMioLogMode = nMode;
    WriteMioLog(u"KwXMio Log Start Ver.%s", kVersion);
    return 1;
}

void _EndThreadLog()
{
    // The pointer is cleared first, so new lines no longer find the object; its destructor then
    // stops the writer, which may take the whole stop wait. The mode is left alone, so in mode 2
    // later lines still go to the debugger.
    delete g_pMioThreadLog.exchange(nullptr);
}
