#include "tools/CptWebConv2/VyrThreadLog.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/ShellFiles.h"
#include "platform/ThreadName.h"
#include "platform/WinPath.h"
#include "system/base/VyrLog.h"

static_assert(std::endian::native == std::endian::little, "log lines are written as UTF-16LE from memory");

namespace cptwebconv2 {

namespace {

constexpr int kSourceWidth = 20;
constexpr auto kStopWait = std::chrono::milliseconds(10000);
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr size_t kPendingUnits = 32768;
constexpr UINT kOpenFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive;

// The folder and name go into a format with the date slot; a "%" of
// their own stays a character.
CString FormatLiteral(const CString& s)
{
    CString r;
    for (char16_t ch : s.str()) {
        r += ch;
        if (ch == u'%') r += u'%';
    }
    return r;
}

// The queue lock is held for a push or a pop only, so a thread that finds
// it taken spins a little before it sleeps, as a critical section with a
// spin count does: sleeping and waking on every line cost more than the
// line's formatting when ten threads log at once. Each try waits longer
// than the last, so spinners leave the lock's cache line to its holder.
void LockQueue(std::mutex& m)
{
    constexpr int kTries = 12;
    for (int i = 0; i < kTries; ++i) {
        if (m.try_lock()) return;
        for (int n = 1 << std::min(i, 6); n > 0; --n) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
    m.lock();
}

bool IsSeparator(char16_t ch) { return ch == u'\\' || ch == u'/'; }

// PathRemoveFileSpecW: the last component removed, a root ("D:\", "\")
// kept; false when nothing was removed.
bool RemoveFileSpec(std::u16string& s)
{
    size_t nRoot = 0;
    if (s.size() >= 2 && s[1] == u':') nRoot = 2;
    if (s.size() > nRoot && IsSeparator(s[nRoot])) ++nRoot;
    size_t nLast = std::u16string::npos;
    for (size_t i = nRoot; i < s.size(); ++i)
        if (IsSeparator(s[i])) nLast = i;
    if (nLast == std::u16string::npos) {
        if (s.size() == nRoot) return false;
        s.resize(nRoot);
        return true;
    }
    s.resize(nLast);
    return true;
}

// The header's number after its first character, as _wtoi reads it; a
// damaged header gives 0.
int ParseNextIndex(const char16_t* p, size_t n)
{
    size_t i = 1;
    while (i < n && p[i] == u' ') ++i;
    int64_t v = 0;
    bool bAny = false;
    for (; i < n && p[i] >= u'0' && p[i] <= u'9'; ++i) {
        v = v * 10 + (p[i] - u'0');
        bAny = true;
        if (v > INT32_MAX) return 0;
    }
    return bAny ? int(v) : 0;
}

// Niceness steps of the writer below its process (Windows's below normal
// is one step under the process's class, the niceness table's 5).
constexpr int kBelowProcess = 5;

// Gives the calling thread the niceness of the process (its main thread)
// plus nSteps, at most the weakest there is.
void LowerThisThreadBelowProcess(int nSteps)
{
    errno = 0;
    const int nProcess = getpriority(PRIO_PROCESS, id_t(getpid()));
    if (nProcess == -1 && errno != 0) return;
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, tid, std::min(nProcess + nSteps, 19));
}

} // namespace

CVyrThreadLog::CVyrThreadLog() : m_pState(std::make_shared<CState>()) {}

CVyrThreadLog::~CVyrThreadLog() { Stop(); }

bool CVyrThreadLog::SetLogFile(int nMode, const CString& strPath)
{
    if ((nMode != 0 && nMode != 1) || strPath.IsEmpty()) return false;
    const CString strFull = kw::FullPathName(strPath);
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(strFull, &strDrive, &strDir, &strName, &strExt);
    if (strDir.GetLength() > 1) kw::ShellCreateFolder(strDrive + strDir);
    std::lock_guard lock(m_pState->queueLock);
    m_pState->strPath = nMode == 1 ? FormatLiteral(strDrive + strDir + strName) + u"_%04d%02d%02d" +
                                         FormatLiteral(strExt)
                                   : strFull;
    m_pState->nMode = nMode;
    if (!m_pState->bStop) m_pState->nAcceptMode.store(nMode, std::memory_order_release);
    return true;
}

uint64_t CVyrThreadLog::GetDroppedCount() const
{
    std::lock_guard lock(m_pState->queueLock);
    return m_pState->nDropped;
}

int CVyrThreadLog::GetMode() const
{
    std::lock_guard lock(m_pState->queueLock);
    return m_pState->nMode;
}

CString CVyrThreadLog::GetPath() const
{
    std::lock_guard lock(m_pState->queueLock);
    return m_pState->strPath;
}

void CVyrThreadLog::Start()
{
    if (m_bStarted || m_bStopped) return;
    m_bStarted = true;
    {
        std::lock_guard lock(m_pState->queueLock);
        m_pState->bWake = false;
    }
    // Below normal, so that writing the log never holds up a channel:
    // below the process as it was started, so that a server started niced
    // never has its writer above its own channels.
    m_thread = std::thread([pState = m_pState] {
        LowerThisThreadBelowProcess(kBelowProcess);
        CVyrThreadLog::Run(pState);
    });
}

void CVyrThreadLog::Stop()
{
    if (!m_bStarted) return;
    std::unique_lock lock(m_pState->queueLock);
    m_pState->bStop = true;
    m_pState->nAcceptMode.store(-1, std::memory_order_release);
    m_pState->bWake = true;
    m_pState->wake.notify_all();
    const bool bEnded = m_pState->ended.wait_for(lock, kStopWait, [this] { return m_pState->bEnded; });
    lock.unlock();
    if (bEnded) m_thread.join();
    else m_thread.detach();
    m_bStarted = false;
    m_bStopped = true;
}

std::u16string CVyrThreadLog::FormatLine(int nMode, const SYSTEMTIME& t, int level, int type,
                                         const char16_t* pszSource, const char16_t* pszMessage) const
{
    const CString strSource = CString(pszSource ? pszSource : u"").Left(kSourceWidth);
    const char16_t* pszType = CVyrLog::GetTypeText(type);
    const char16_t* pszText = pszMessage ? pszMessage : u"";
    CString s;
    if (nMode == 1) {
        s.Format(u"%04d/%02d/%02d %02d:%02d:%02d.%03d %d %-10s %-20s %s\r\n", int(t.wYear), int(t.wMonth),
                 int(t.wDay), int(t.wHour), int(t.wMinute), int(t.wSecond), int(t.wMilliseconds), level, pszType,
                 strSource.GetString(), pszText);
        return std::move(s.str());
    }
    const int nWidth = m_pState->nRecordWidth;
    CString strFormat;
    strFormat.Format(u"%s%d%s", u"%04d/%02d/%02d %02d:%02d:%02d.%03d %d %-10s %-20s %-", nWidth, u"s");
    s.Format(strFormat, int(t.wYear), int(t.wMonth), int(t.wDay), int(t.wHour), int(t.wMinute), int(t.wSecond),
             int(t.wMilliseconds), level, pszType, strSource.GetString(), pszText);
    std::u16string line = std::move(s.str());
    line.resize(size_t(nWidth - 2), u' ');
    line += u"\r\n";
    return line;
}

int64_t CVyrThreadLog::HookLine(void* pValue, SYSTEMTIME time, int level, int type, const char16_t* pszSource,
                                const char16_t* pszMessage, int flush)
{
    auto* pLog = static_cast<CVyrThreadLog*>(pValue);
    if (!pLog) return 1;
    CState& s = *pLog->m_pState;
    // Formatted before the lock is taken: a logging thread holds it only
    // to queue the line.
    const int nMode = s.nAcceptMode.load(std::memory_order_acquire);
    if (nMode < 0) return 1;
    std::u16string line = pLog->FormatLine(nMode, time, level, type, pszSource, pszMessage);
    bool bWake = false;
    {
        LockQueue(s.queueLock);
        std::lock_guard lock(s.queueLock, std::adopt_lock);
        if (s.bStop || s.strPath.IsEmpty() || s.nMode != nMode) return 1;
        // A writer that cannot keep up (a flood of lines, a slow disk)
        // loses the newest lines, counted, rather than the process its
        // memory.
        if (s.queue.size() >= kQueueMax) {
            ++s.nDropped;
            return 1;
        }
        s.queue.push_back(std::move(line));
        // Lines that wait for a flush line are written once there are
        // many of them all the same, so that lines of flush 0 alone never
        // pile up.
        if ((flush != 0 || s.queue.size() >= kWakeLines) && !s.bWake) s.bWake = bWake = true;
    }
    if (bWake) s.wake.notify_one();
    return 1;
}

bool CVyrThreadLog::OpenFile(CState& s, int nMode, const CString& strPath, CFile& file)
{
    CFileException e;
    if (nMode == 1) {
        SYSTEMTIME t{};
        GetLocalTime(&t);
        CString strName;
        strName.Format(strPath, int(t.wYear), int(t.wMonth), int(t.wDay));
        if (!file.Open(strName, kOpenFlags | CFile::modeWrite, &e)) return false;
        try {
            if (file.GetLength() == 0) file.Write(&kByteOrderMark, sizeof(kByteOrderMark));
            file.SeekToEnd();
        } catch (CFileException* pError) {
            pError->Delete();
            file.Abort();
            return false;
        }
        return true;
    }
    if (!file.Open(strPath, kOpenFlags | CFile::modeReadWrite, &e)) return false;
    s.nNextIndex = 0;
    try {
        std::vector<char16_t> header(size_t(s.nRecordWidth));
        const UINT nRead = file.Read(header.data(), UINT(header.size() * sizeof(char16_t)));
        s.nNextIndex = ParseNextIndex(header.data(), nRead / sizeof(char16_t));
    } catch (CFileException* pError) {
        pError->Delete();
        s.nNextIndex = 0;
    }
    return true;
}

bool CVyrThreadLog::WritePending(CState& s, CFile& file)
{
    if (s.pending.empty()) return true;
    try {
        file.Write(s.pending.data(), UINT(s.pending.size() * sizeof(char16_t)));
        s.pending.clear();
        return true;
    } catch (CFileException* pError) {
        pError->Delete();
        s.pending.clear();
        return false;
    }
}

bool CVyrThreadLog::WriteLine(CState& s, int nMode, CFile& file, const std::u16string& line)
{
    if (nMode == 1) {
        // Appended lines go to the file in pieces of about 64 KiB, so a
        // busy batch costs few calls; what a failed call held is dropped.
        s.pending += line;
        return s.pending.size() < kPendingUnits || WritePending(s, file);
    }
    try {
        const int nRecord = s.nNextIndex % s.nRingCapacity + 1;
        file.Seek(LONGLONG(nRecord) * s.nRecordWidth * LONGLONG(sizeof(char16_t)), CFile::begin);
        s.nNextIndex = nRecord;
        file.Write(line.data(), UINT(line.size() * sizeof(char16_t)));
        return true;
    } catch (CFileException* pError) {
        pError->Delete();
        return false;
    }
}

void CVyrThreadLog::CloseFile(CState& s, int nMode, CFile& file)
{
    if (nMode == 1) WritePending(s, file);
    if (nMode == 0) {
        CString strFormat, strHeader;
        strFormat.Format(u" %%-%dd\r\n", s.nRecordWidth - 3);
        strHeader.Format(strFormat, s.nNextIndex);
        // The leading blank's place holds the byte-order mark.
        std::u16string header = std::move(strHeader.str());
        header[0] = kByteOrderMark;
        try {
            file.Seek(0, CFile::begin);
            file.Write(header.data(), UINT(header.size() * sizeof(char16_t)));
        } catch (CFileException* pError) {
            pError->Delete();
            file.Abort();
            return;
        }
    }
    try {
        file.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        file.Abort();
    }
}

void CVyrThreadLog::Run(std::shared_ptr<CState> pState)
{
    KwNameThisThread("VyrThreadLog");
    CState& s = *pState;
    bool bRetry = false;
    for (;;) {
        int nMode;
        CString strPath;
        bool bStop;
        {
            std::unique_lock lock(s.queueLock);
            if (bRetry) s.wake.wait_for(lock, std::chrono::milliseconds(500), [&] { return s.bStop; });
            else s.wake.wait(lock, [&] { return s.bWake; });
            bRetry = false;
            nMode = s.nMode;
            strPath = s.strPath;
            bStop = s.bStop;
            if (s.queue.empty()) s.bWake = false;
        }
        // A batch that runs out of memory is dropped; the writer goes on.
        try {
            CFile file;
            bool bOpen = false;
            bool bTried = false;
            for (;;) {
                std::u16string line;
                {
                    LockQueue(s.queueLock);
                    std::lock_guard lock(s.queueLock, std::adopt_lock);
                    if (s.queue.empty()) {
                        // Reset with the queue seen empty, so a flush line that
                        // came in while the batch was written still wakes us.
                        s.bWake = false;
                        bStop = s.bStop;
                        break;
                    }
                    line = std::move(s.queue.front());
                    s.queue.pop_front();
                }
                bool bNoDescriptor = false;
                if (!bTried) {
                    bTried = true;
                    errno = 0;
                    bOpen = OpenFile(s, nMode, strPath, file);
                    bNoDescriptor = !bOpen && (errno == EMFILE || errno == ENFILE);
                }
                if (bNoDescriptor && !bStop) {
                    // A process out of descriptors has its lines written
                    // once it has them back, not lost.
                    LockQueue(s.queueLock);
                    std::lock_guard lock(s.queueLock, std::adopt_lock);
                    s.queue.push_front(std::move(line));
                    bRetry = true;
                    break;
                }
                if (bOpen) WriteLine(s, nMode, file, line);
            }
            if (bOpen) CloseFile(s, nMode, file);
        } catch (const std::exception&) {
            s.pending.clear();
        }
        if (bStop) break;
    }
    std::lock_guard lock(s.queueLock);
    s.bEnded = true;
    s.ended.notify_all();
}

bool CreateFileFolder(const char16_t* pszPath)
{
    if (!pszPath || !*pszPath) return false;
    std::u16string s(pszPath);
    if (s.size() > size_t(MAX_PATH)) return false;
    if (!RemoveFileSpec(s) || s.empty()) return false;
    const int nResult = kw::ShellCreateFolder(CString(s));
    return nResult == 0 || nResult == 183;
}

} // namespace cptwebconv2
