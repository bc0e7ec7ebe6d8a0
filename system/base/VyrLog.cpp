/*
 * Formats log lines and writes them to one of two kinds of file: a ring of equal-length UTF-16
 * records whose first record holds the next slot, or a growing text file per day. AddGlobalLog
 * stamps the time, then stocks the line for later, lets the hook take it, or puts it into
 * m_GlobalLogBuff and on request flushes. Leaving stock mode replays the stocked lines along the
 * same path. One recursive mutex covers this shared state, and the Inside and Flush helpers count
 * on their caller holding it.
 */
#include "system/base/VyrLog.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/WinPath.h"

// The log's state is created before, and destroyed after, every object of
// default priority in the library, so the unload flush of the start-up
// object always finds it alive.
#define VYRLOG_STATE __attribute__((init_priority(1000)))

// Recursive because the hook and the window factory are called with the lock held, and may log
// from the same thread.
std::recursive_mutex CVyrLog::m_GlobalCS VYRLOG_STATE;
int CVyrLog::m_GlobalFileMode = 0;
// Counted in characters, line end included. 512 characters are 1024 bytes, so a full ring of 40000
// lines plus its header takes 40,961,024 bytes.
int CVyrLog::m_GlobalLineLen = 512;
int CVyrLog::m_GlobalMaxLine = 40000;
CString CVyrLog::m_GlobalLogPath VYRLOG_STATE;
std::vector<CString> CVyrLog::m_GlobalLogBuff VYRLOG_STATE;
int CVyrLog::m_GlobalStock = 0;
std::vector<CVyrLog::_STOCK> CVyrLog::m_GlobalStockData VYRLOG_STATE;
CVyrLog::HOOKFUNC CVyrLog::m_pHookFunc = nullptr;
void* CVyrLog::m_pHookValue = nullptr;
CLogDebugWndBase* CVyrLog::m_pDebugWnd = nullptr;
CString CVyrLog::m_GlobalProcessName VYRLOG_STATE;
int64_t CVyrLog::m_GlobalProcessStart = 0;
CString CVyrLog::m_strDailyHead VYRLOG_STATE;
CString CVyrLog::m_strDailyTail VYRLOG_STATE;
CVyrLog::LOGWINDOWFACTORY CVyrLog::m_pWindowFactory = nullptr;

namespace {

constexpr struct { int nType; const char16_t* pszText; } s_typeTexts[] = {
    {1, u"UI"}, {2, u"SOCKET"}, {3, u"DIO"}, {4, u"SERIAL"},
    {5, u"FILE"}, {6, u"TIMER"}, {7, u"START"}, {8, u"END"},
};

constexpr int kSourceWidth = 20;
constexpr int kTypeWidth = 10;

// "%0*d"; a negative value gets its "-" before the zeros.
void AppendPadded(std::u16string& s, int nValue, int nWidth)
{
    char16_t digits[12];
    int n = 0;
    // Negated as unsigned, so that the smallest int does not overflow. The "-" uses up one place
    // of the width: -5 in width 4 gives "-005".
    uint32_t u = nValue < 0 ? 0u - static_cast<uint32_t>(nValue) : static_cast<uint32_t>(nValue);
    do {
        digits[n++] = static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (nValue < 0) {
        s += u'-';
        --nWidth;
    }
    for (int i = n; i < nWidth; ++i) s += u'0';
    while (n > 0) s += digits[--n];
}

// Pads but never cuts; a text longer than the column goes in whole, so a caller that needs a fixed
// width must shorten it first.
void AppendLeft(std::u16string& s, std::u16string_view text, size_t nWidth)
{
    s += text;
    if (text.size() < nWidth) s.append(nWidth - text.size(), u' ');
}

// "%04d/%02d/%02d %02d:%02d:%02d.%03d %d %-10s %-20s " with the source cut
// to its column.
std::u16string LinePrefix(const SYSTEMTIME& t, int level, int type, const char16_t* pszSource, size_t nRest)
{
    std::u16string s;
    // With a one-digit level the prefix takes 58 characters: 24 for date and time, 2 for the
    // level, 11 for the type and 21 for the source.
    s.reserve(64 + nRest);
    AppendPadded(s, t.wYear, 4); s += u'/';
    AppendPadded(s, t.wMonth, 2); s += u'/';
    AppendPadded(s, t.wDay, 2); s += u' ';
    AppendPadded(s, t.wHour, 2); s += u':';
    AppendPadded(s, t.wMinute, 2); s += u':';
    AppendPadded(s, t.wSecond, 2); s += u'.';
    AppendPadded(s, t.wMilliseconds, 3); s += u' ';
    AppendPadded(s, level, 0); s += u' ';
    AppendLeft(s, CVyrLog::GetTypeText(type), kTypeWidth); s += u' ';
    std::u16string_view source = pszSource ? pszSource : u"";
    AppendLeft(s, source.substr(0, kSourceWidth), kSourceWidth); s += u' ';
    return s;
}

int64_t LocalSeconds(const SYSTEMTIME& t)
{
    // Days from the civil date (proleptic Gregorian), so that two readings
    // of the same clock subtract to the elapsed time.
    int y = t.wYear - (t.wMonth <= 2 ? 1 : 0);
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // The year is counted from March, which puts the leap day at its end: March is month 0,
    // February 11. For 1970/01/01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 +
    // 135080 - 719468 gives day 0.
    int mp = (t.wMonth + 9) % 12;
    int doy = (153 * mp + 2) / 5 + t.wDay - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

int64_t NowSeconds()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return LocalSeconds(t);
}

void FreeLineCopy(WPARAM wParam, LPARAM) { delete[] reinterpret_cast<char16_t*>(wParam); }

// The window frees the copy it receives; a copy that is never delivered is
// freed by the message layer, one that cannot be posted here.
void PostToWindow(CLogDebugWndBase* pWnd, const std::u16string& line)
{
    if (pWnd == nullptr) return;
    HWND hWnd = pWnd->GetSafeHwnd();
    if (hWnd == nullptr) return;
    // The window reads the line after this call has returned, when the caller's string may have
    // changed or gone, so it gets a copy of its own.
    char16_t* pCopy = new char16_t[line.size() + 1];
    std::memcpy(pCopy, line.c_str(), (line.size() + 1) * sizeof(char16_t));
    if (!KwPostMessageOwned(hWnd, WM_APP, reinterpret_cast<WPARAM>(pCopy), 0, FreeLineCopy)) delete[] pCopy;
}

// Writes UTF-16 units as UTF-16LE; on a little-endian host they already are.
void WriteLe(CFile& file, std::u16string_view units)
{
    if constexpr (std::endian::native == std::endian::little) {
        file.Write(units.data(), static_cast<UINT>(units.size() * sizeof(char16_t)));
    } else {
        std::string bytes = kw::Utf16UnitsToLeBytes(units);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
}

bool IsAbsolutePath(const CString& strPath)
{
    char16_t c0 = strPath.GetAt(0);
    if (c0 == u'\\' || c0 == u'/') return true;
    return strPath.GetLength() >= 2 && strPath.GetAt(1) == u':';
}

// "1,234,567"; "-" before a negative value.
CString GroupDigits(int64_t nValue)
{
    // Digits are collected from the last to the first, with a comma before every further group of
    // three: 1234567 becomes "765,432,1" and is turned round on return.
    std::u16string digits;
    uint64_t u = nValue < 0 ? 0 - static_cast<uint64_t>(nValue) : static_cast<uint64_t>(nValue);
    int n = 0;
    do {
        if (n > 0 && n % 3 == 0) digits += u',';
        digits += static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
        ++n;
    } while (u != 0);
    if (nValue < 0) digits += u'-';
    return CString(std::u16string(digits.rbegin(), digits.rend()));
}

// One "Key:  value kB" figure of a /proc file, in bytes; 0 when missing.
int64_t ProcFigure(const char* pszFile, const char* pszKey, int64_t nScale)
{
    std::ifstream in(pszFile);
    std::string line;
    size_t nKey = std::strlen(pszKey);
    while (std::getline(in, line)) {
        // The colon must follow the key directly, so that a longer name beginning with the same
        // letters does not match.
        if (line.compare(0, nKey, pszKey) == 0 && line.size() > nKey && line[nKey] == ':')
            return std::strtoll(line.c_str() + nKey + 1, nullptr, 10) * nScale;
    }
    return 0;
}

// Reading the directory itself opens a descriptor, which is part of the count. An error ends the
// count with what was found so far.
int CountOpenDescriptors()
{
    std::error_code ec;
    int n = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

} // namespace

const char16_t* CVyrLog::GetTypeText(int type)
{
    for (const auto& t : s_typeTexts)
        if (t.nType == type) return t.pszText;
    return u"INTERNAL";
}

void CVyrLog::SetLogWindowFactory(LOGWINDOWFACTORY pFactory)
{
    std::lock_guard lock(m_GlobalCS);
    m_pWindowFactory = pFactory;
}

void CVyrLog::InsideAddGlobalLog(const SYSTEMTIME& time, int level, int type, const char16_t* pszSource,
                                 const char16_t* pszMessage)
{
    std::u16string_view message = pszMessage ? pszMessage : u"";
    // Room for the message or the padded column, whichever is longer, plus the line end, so that
    // the appends below need not reallocate.
    size_t nRest = std::max(message.size(), static_cast<size_t>(m_GlobalFileMode == 1 ? 0 : m_GlobalLineLen)) + 2;
    std::u16string line = LinePrefix(time, level, type, pszSource, nRest);
    if (m_GlobalFileMode == 1) {
        line += message;
        line += u"\r\n";
    } else {
        size_t nLen = static_cast<size_t>(m_GlobalLineLen);
        AppendLeft(line, message, nLen);
        // The window sees the line before it is cut to its record.
        PostToWindow(m_pDebugWnd, line);
        // Padding by the full record length makes the line longer than its record, so this step
        // cuts and never fills. At 512 a short message gives 58 + 512 = 570 characters, cut to
        // 510, and the line end brings it back to 512.
        line.resize(nLen - 2);
        line += u"\r\n";
        // Swaps the text into the buffer, which saves copying it.
        m_GlobalLogBuff.emplace_back().str().swap(line);
        return;
    }
    PostToWindow(m_pDebugWnd, line);
    m_GlobalLogBuff.emplace_back().str().swap(line);
}

int CVyrLog::AddGlobalLog(int level, int type, const char16_t* pszSource, const char16_t* pszMessage, int flush)
{
    std::lock_guard lock(m_GlobalCS);
    // A line flushed at once with no log file, no window and no hook to
    // take it would be built only to be dropped with the buffer.
    if (flush && !m_GlobalStock && m_pHookFunc == nullptr && m_pDebugWnd == nullptr && m_GlobalLogPath.IsEmpty())
        return InsideFlushGlobalLog();
    // Taken under the lock, so lines enter the buffer in the order of their times, and kept with a
    // stocked line so that its replay shows when it happened.
    SYSTEMTIME time{};
    GetLocalTime(&time);
    if (m_GlobalStock) {
        // The texts are copied because the caller's pointers need not last until the replay. The 1
        // returned means the line was taken, not that it was written.
        m_GlobalStockData.push_back(
            _STOCK{time, level, type, CString(pszSource), CString(pszMessage), flush});
        return 1;
    }
    // A nonzero answer means the hook has taken the line: it reaches neither buffer, window nor
    // file, and its flush request lapses too.
    if (m_pHookFunc != nullptr &&
        m_pHookFunc(m_pHookValue, time, level, type, pszSource ? pszSource : u"", pszMessage ? pszMessage : u"",
                    flush) != 0)
        return 1;
    InsideAddGlobalLog(time, level, type, pszSource, pszMessage);
    return flush ? InsideFlushGlobalLog() : 1;
}

int CVyrLog::FlushGlobalLog()
{
    std::lock_guard lock(m_GlobalCS);
    return InsideFlushGlobalLog();
}

int CVyrLog::InsideFlushGlobalLog()
{
    int nResult;
    if (m_GlobalLogPath.IsEmpty())
        nResult = 0;
    else
        nResult = m_GlobalFileMode == 1 ? FlushDaily() : FlushRing();
    // Emptied whatever the result, so lines of a failed flush are not tried again and the buffer
    // cannot grow while the file is out of reach.
    m_GlobalLogBuff.clear();
    return nResult;
}

int CVyrLog::FlushDaily()
{
    SYSTEMTIME today{};
    // The date is that of the flush, not of the lines: lines buffered before midnight and flushed
    // after it go into the new day's file.
    GetLocalTime(&today);
    CString strDate;
    strDate.Format(u"_%04d%02d%02d", today.wYear, today.wMonth, today.wDay);
    CString strFile = m_strDailyHead + strDate + m_strDailyTail;

    CFile file;
    // Creates the file when it is missing and keeps its content otherwise. Sharing is exclusive,
    // so while another holder has it open this can fail, and the flush returns 0.
    if (!file.Open(strFile, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive))
        return 0;
    int nResult = 1;
    try {
        std::u16string text;
        size_t nTotal = 1;
        for (const CString& line : m_GlobalLogBuff) nTotal += line.str().size();
        text.reserve(nTotal);
        // The byte order mark belongs at the very start, so it is added just for an empty file;
        // nTotal starts at 1 to leave room for it.
        if (file.GetLength() == 0) text += u'\xFEFF';
        for (const CString& line : m_GlobalLogBuff) text += line.str();
        file.SeekToEnd();
        WriteLe(file, text);
    } catch (CFileException* e) {
        e->Delete();
        nResult = 0;
    }
    file.Abort();
    return nResult;
}

int CVyrLog::FlushRing()
{
    const int nLineLen = m_GlobalLineLen;
    const int nMaxLine = m_GlobalMaxLine;
    const UINT cbRecord = static_cast<UINT>(nLineLen) * 2;

    CFile file;
    if (!file.Open(m_GlobalLogPath,
                   CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive))
        return 0;
    int nResult = 1;
    int64_t nIndex = 0;
    try {
        std::string header(cbRecord, '\0');
        // A new or cut-off file yields less than a full record and leaves the index at 0. The
        // first unit is the byte order mark, which is skipped before the number is read.
        if (file.Read(header.data(), cbRecord) == cbRecord) {
            std::u16string units = kw::Utf16LeBytesToUnits(header);
            CString strNumber(std::u16string_view(units).substr(1));
            std::string utf8 = strNumber.ToUtf8();
            nIndex = std::strtoll(utf8.c_str(), nullptr, 10);
        }
    } catch (CFileException* e) {
        e->Delete();
    }
    // A damaged header would otherwise send every line to a negative or
    // overflowing offset and lose it; it starts the ring afresh instead.
    if (nIndex < 0 || nIndex > INT32_MAX) nIndex = 0;

    // Consecutive slots go out in one write; a run ends where the ring wraps.
    size_t i = 0;
    while (i < m_GlobalLogBuff.size()) {
        // The modulo also brings an index equal to the ring size back to 0. With 40000 slots,
        // index 39999 and three lines, the first run writes one line to slot 39999, the second
        // writes two from slot 0, and the header gets 2.
        int64_t nSlot = nIndex % nMaxLine;
        size_t nRun = 0;
        std::u16string run;
        run.reserve(std::min<size_t>(m_GlobalLogBuff.size() - i, static_cast<size_t>(nMaxLine - nSlot)) * nLineLen);
        while (i + nRun < m_GlobalLogBuff.size() && nSlot + static_cast<int64_t>(nRun) < nMaxLine) {
            std::u16string_view line = m_GlobalLogBuff[i + nRun].str();
            // A record keeps its length even if the settings changed after
            // the line was formatted.
            if (line.size() >= static_cast<size_t>(nLineLen)) {
                run += line.substr(0, nLineLen);
            } else {
                run += line;
                run.append(nLineLen - line.size(), u' ');
            }
            ++nRun;
        }
        try {
            // Record 0 of the file is the header, so slot 0 starts at byte 1024 when a record has
            // 512 characters.
            file.Seek((nSlot + 1) * static_cast<int64_t>(cbRecord), CFile::begin);
            WriteLe(file, run);
        } catch (CFileException* e) {
            e->Delete();
            nResult = 0;
        }
        // Moves on even after a failed write; the loop then ends in any case, and the failure
        // shows in nResult.
        nIndex = nSlot + static_cast<int64_t>(nRun);
        i += nRun;
    }

    CString strFormat;
    // For 512 this builds " %-509d" and a line end: 1 + 509 + 2 characters, exactly one record.
    // The leading blank is the place that the byte order mark takes below.
    strFormat.Format(u" %%-%dd\r\n", nLineLen - 3);
    CString strHeader;
    strHeader.Format(strFormat, static_cast<int>(nIndex));
    strHeader.SetAt(0, u'\xFEFF');
    try {
        // The header goes out last, when the next slot is known. If the process ends before this
        // point, the old index stands and the next flush reuses the same slots.
        file.Seek(0, CFile::begin);
        WriteLe(file, strHeader.str());
    } catch (CFileException* e) {
        e->Delete();
        nResult = 0;
    }
    file.Abort();
    return nResult;
}

int CVyrLog::SetGlobalLogPath(int mode, const char16_t* pszPath)
{
    if ((mode != 0 && mode != 1) || pszPath == nullptr) return 0;
    CString strPath(pszPath);
    // A relative path is fixed to the current directory now, so a later change of directory does
    // not move the log.
    if (!IsAbsolutePath(strPath)) {
        std::error_code ec;
        CString strCurrent(std::filesystem::current_path(ec).string());
        char16_t chSep = strCurrent.GetAt(0) == u'/' ? u'/' : u'\\';
        if (!strCurrent.IsEmpty() && strCurrent[strCurrent.GetLength() - 1] != chSep) strCurrent += chSep;
        strPath = strCurrent + strPath;
    }
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, &strExt);
    if (strDir.GetLength() > 1) {
        std::error_code ec;
        // A directory that cannot be made is not reported here; it shows when a flush fails to
        // open the file and returns 0.
        std::filesystem::create_directories(kw::LocalPath(strDrive + strDir), ec);
    }
    std::lock_guard lock(m_GlobalCS);
    if (mode == 1) {
        // "app.txt" is kept as a head ending in "app" and the tail ".txt", between which
        // FlushDaily puts the date. In this mode m_GlobalLogPath holds just the pattern, and the
        // flush tests it for being empty.
        m_strDailyHead = strDrive + strDir + strName;
        m_strDailyTail = strExt;
        m_GlobalLogPath = m_strDailyHead + u"_%04d%02d%02d" + m_strDailyTail;
    } else {
        m_GlobalLogPath = strPath;
    }
    m_GlobalFileMode = mode;
    return 1;
}

int CVyrLog::SetGlobalSetting(int maxLine, int lineLen)
{
    // 64 characters hold the 58 of the usual prefix and the line end. Every offset in a ring
    // follows from the line length and an existing file is not converted, so its length must match
    // the one it was written with.
    if (maxLine <= 0 || lineLen < 64) return 0;
    std::lock_guard lock(m_GlobalCS);
    m_GlobalMaxLine = maxLine;
    m_GlobalLineLen = lineLen;
    return 1;
}

int CVyrLog::ChangeGlobalStockMode(int stock)
{
    std::lock_guard lock(m_GlobalCS);
    // Changed before the replay, so that a hook which logs from inside it goes straight through; a
    // push onto m_GlobalStockData would invalidate the loop's iterator.
    m_GlobalStock = stock;
    int nResult = 1;
    if (stock == 0) {
        for (const _STOCK& s : m_GlobalStockData) {
            // Set anew for each line, so the result tells of the last stocked line and not of an
            // earlier failed flush.
            nResult = 1;
            if (m_pHookFunc != nullptr &&
                m_pHookFunc(m_pHookValue, s.time, s.level, s.type, s.source, s.message, s.flush) != 0)
                continue;
            InsideAddGlobalLog(s.time, s.level, s.type, s.source, s.message);
            if (s.flush) nResult = InsideFlushGlobalLog();
        }
    }
    // Runs for any mode: lines still held when stocking is switched on again are dropped without a
    // replay.
    m_GlobalStockData.clear();
    return nResult;
}

void CVyrLog::SetHookFuncInfo(HOOKFUNC pHook, void* pValue)
{
    // Function and value change together under the lock, so no line is handed to the new hook with
    // the old value.
    std::lock_guard lock(m_GlobalCS);
    m_pHookFunc = pHook;
    m_pHookValue = pValue;
}

void CVyrLog::OpenLogWindow()
{
    std::lock_guard lock(m_GlobalCS);
    if (m_pDebugWnd != nullptr || m_pWindowFactory == nullptr) return;
    CLogDebugWndBase* pWnd = m_pWindowFactory();
    if (pWnd == nullptr) return;
    // The factory's object is owned here from now on. It is published in m_pDebugWnd after its
    // window exists, and deleted if that fails.
    if (!pWnd->CreateLogWindow()) {
        delete pWnd;
        return;
    }
    m_pDebugWnd = pWnd;
}

void CVyrLog::CloseLogWindow()
{
    std::lock_guard lock(m_GlobalCS);
    // Lines are posted under the same lock, so none can reach for the window object while it is
    // being deleted.
    delete m_pDebugWnd;
    m_pDebugWnd = nullptr;
}

int CVyrLog::StartGlobalLogPerformanceCounter()
{
    // The process's own /proc entry stands in for the counter instance; its
    // command name is the instance name.
    std::ifstream in("/proc/self/comm");
    std::string name;
    std::getline(in, name);
    std::lock_guard lock(m_GlobalCS);
    // A name that is not empty is also the switch that makes AddGlobalLogPerformance read the
    // process's own figures; until then they are reported as 0.
    m_GlobalProcessName = CString(name);
    return 1;
}

int CVyrLog::StopGlobalLogPerformanceCounter() { return 1; }

int CVyrLog::AddGlobalLogPerformance(int flush)
{
    int64_t nElapsed = NowSeconds() - m_GlobalProcessStart;
    // An elapsed time of 93784 seconds splits into 1 day and 02:03:04.
    int64_t nDays = nElapsed / 86400;
    int nHours = static_cast<int>(nElapsed % 86400 / 3600);
    int nMinutes = static_cast<int>(nElapsed % 3600 / 60);
    int nSeconds = static_cast<int>(nElapsed % 60);

    int64_t nTotal = ProcFigure("/proc/meminfo", "MemTotal", 1024);
    int64_t nAvail = ProcFigure("/proc/meminfo", "MemAvailable", 1024);
    int64_t nPrivate = 0, nWorkingSet = 0;
    int nThreads = 0;
    bool bCounters;
    {
        // Held just for the look at the name, so other threads can go on logging while the /proc
        // files are read.
        std::lock_guard lock(m_GlobalCS);
        bCounters = !m_GlobalProcessName.IsEmpty();
    }
    if (bCounters) {
        // Private bytes: the process's private writable memory.
        nPrivate = ProcFigure("/proc/self/status", "VmData", 1024);
        nWorkingSet = ProcFigure("/proc/self/status", "VmRSS", 1024);
        nThreads = static_cast<int>(ProcFigure("/proc/self/status", "Threads", 1));
    }
    int nHandles = CountOpenDescriptors();
    int nGdiObjects = 0; // no such objects on this platform

    CString strLine;
    strLine.Format(u"経過時間[%3I64d.%02d:%02d:%02d] 実装メモリ[%s] 利用可能[%s] プライベートバイト[%s] "
                   u"ワーキングセット[%s] スレッド[%d] ハンドル[%d] GDIオブジェクト[%d]",
                   static_cast<long long>(nDays), nHours, nMinutes, nSeconds, GroupDigits(nTotal).GetString(),
                   GroupDigits(nAvail).GetString(), GroupDigits(nPrivate).GetString(),
                   GroupDigits(nWorkingSet).GetString(), nThreads, nHandles, nGdiObjects);
    return AddGlobalLog(0, 0, u"Performance", strLine, flush);
}

namespace {
// The start moment belongs to the library's load.
struct CProcessStart {
    // Defined after the log's state with the same priority, so it runs once that state has been
    // constructed.
    CProcessStart() { CVyrLog::m_GlobalProcessStart = NowSeconds(); }
} s_processStart VYRLOG_STATE;
} // namespace
