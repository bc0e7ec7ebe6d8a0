/*
 * Turns log calls into timestamped lines that go to the debug output or are appended to a file per
 * name and hour, and deletes files past their retention. Nothing is written until VyrLogInit has
 * set the name and turned the switch on. A formatted line passes from WriteLogFormat to
 * WriteLogLine, which picks the destination by name. The path builder and the title parser must
 * agree on the ten-digit hour stamp, because the purge recognises its files by it.
 */
#include "render/VyrRenderLog.h"

#include <atomic>
#include <cstdarg>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/LocalCalendar.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"

namespace {

// This name selects the debug output and has no files to purge; a refused name falls back to it.
constexpr char16_t STDOUT_NAME[] = u"stdout";
constexpr size_t MAX_NAME = 64;
// A retention beyond a century says "keep everything"; the bound keeps the
// calendar arithmetic inside its range.
constexpr int32_t MAX_DAYS = 36500;

std::atomic<int> s_nLogSwitch{0};
// The movie writer's thread writes lines while a host's InitLog may change
// the name, so the name has a lock of its own.
std::mutex s_csName;
CString s_strLogName;

CString LogFolder()
{
    const CString strAppData = kw::RoamingAppDataFolder();
    if (strAppData.IsEmpty()) return CString();
    return strAppData + u"/OVRIN/LOG/";
}

// Each line is one append under deny-write sharing, so that the hosts of
// one log name in several processes never mix their lines. It is not
// flushed to the disk: a trace log's lines need only outlive the process,
// which the system's cache sees to, and a flush per line cost about a
// millisecond under the library lock. The folder is made when the file
// cannot be opened without it.
void WriteToFile(const CString& strName, const SYSTEMTIME& time, const std::u16string& strLine)
{
    const CString strPath = VyrLogFilePath(strName, time);
    if (strPath.IsEmpty()) return;
    // modeNoTruncate keeps the lines already in the hour's file, and the seek to the end below
    // makes the write an append.
    const UINT nFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite;
    CFile file;
    if (!file.Open(strPath.GetString(), nFlags)) {
        kw::ShellCreateFolder(LogFolder());
        if (!file.Open(strPath.GetString(), nFlags)) return;
    }
    // A failed seek or write costs only this line; the exception ends here and does not reach the
    // code that logs.
    try {
        file.SeekToEnd();
        const std::string bytes = kw::Utf16UnitsToLeBytes(strLine);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
    }
}

} // namespace

// The name becomes part of a file name, so separators and dots are refused. Null and empty fail
// too; 64 characters pass, 65 do not.
bool VyrLogNameAccepted(const char16_t* pszName)
{
    if (pszName == nullptr) return false;
    size_t n = 0;
    for (; pszName[n] != 0; ++n) {
        if (n >= MAX_NAME) return false;
        const char16_t c = pszName[n];
        const bool bOk = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                         c == u'_' || c == u'-';
        if (!bOk) return false;
    }
    return n > 0;
}

void VyrLogInit(const char16_t* pszName, int32_t nDays)
{
    {
        // The lock's scope ends before the purge, which takes the same non-recursive mutex through
        // VyrLogName and would otherwise deadlock. The name is set before the switch, so a thread
        // that sees logging on finds a name.
        std::lock_guard lock(s_csName);
        s_strLogName = VyrLogNameAccepted(pszName) ? CString(pszName) : CString(STDOUT_NAME);
    }
    s_nLogSwitch = 1;
    PurgeLogFiles(nDays);
}

bool VyrLogIsOn() { return s_nLogSwitch.load() != 0; }

CString VyrLogName()
{
    std::lock_guard lock(s_csName);
    return s_strLogName;
}

// Stops at nMaxUnits, so a buffer without a terminator can be logged. Control characters and line
// separators become spaces, which keeps the text on one log line.
CString VyrLogText(const char16_t* pszText, size_t nMaxUnits)
{
    if (pszText == nullptr) return CString(u"(null)");
    std::u16string text;
    for (size_t i = 0; i < nMaxUnits && pszText[i] != 0; ++i) {
        const char16_t c = pszText[i];
        text += (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) ? u' ' : c;
    }
    return CString(text.c_str());
}

// Name "host" on 5 March 2024 at 14:20 gives "host2024030514.log"; an empty result means no
// application data folder.
CString VyrLogFilePath(const CString& strName, const SYSTEMTIME& time)
{
    const CString strAppData = kw::RoamingAppDataFolder();
    if (strAppData.IsEmpty()) return CString();
    return CString(KwFormat(u"%s/OVRIN/LOG/%s%04d%02d%02d%02d.log", strAppData.GetString(), strName.GetString(),
                            time.wYear, time.wMonth, time.wDay, time.wHour).c_str());
}

int VyrLogTitleStamp(const std::u16string& strTitle, const std::u16string& strName, int64_t* pnStamp)
{
    // The exact length keeps similar names apart: "app22024030514" has 14 characters, but "app"
    // needs 13.
    if (strTitle.size() != strName.size() + 10) return 0;
    for (size_t i = 0; i < strName.size(); ++i) {
        char16_t a = strTitle[i], b = strName[i];
        if (a >= u'a' && a <= u'z') a = char16_t(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z') b = char16_t(b - u'a' + u'A');
        if (a != b) return 0;
    }
    int64_t nStamp = 0;
    for (size_t i = strName.size(); i < strTitle.size(); ++i) {
        const char16_t c = strTitle[i];
        if (c < u'0' || c > u'9') return 0;
        nStamp = nStamp * 10 + (c - u'0');
    }
    if (pnStamp != nullptr) *pnStamp = nStamp;
    return 1;
}

void WriteLogLine(const char16_t* pszText)
{
    if (!VyrLogIsOn() || pszText == nullptr) return;
    // One clock reading serves both the line's stamp and the file's hour, so they cannot disagree.
    SYSTEMTIME time{};
    GetLocalTime(&time);
    const std::u16string strLine = KwFormat(u"%04d/%02d/%02d-%02d:%02d:%02d.%03d %s\r\n", time.wYear, time.wMonth,
                                            time.wDay, time.wHour, time.wMinute, time.wSecond,
                                            time.wMilliseconds, pszText);
    const CString strName = VyrLogName();
    if (strName == STDOUT_NAME) OutputDebugStringW(strLine.c_str());
    else WriteToFile(strName, time, strLine);
}

void WriteLogFormat(const char16_t* pszFormat, ...)
{
    if (!VyrLogIsOn() || pszFormat == nullptr) return;
    va_list args;
    va_start(args, pszFormat);
    const std::u16string strText = KwFormatV(pszFormat, args);
    va_end(args);
    // The finished text is passed on as an argument, not as a format, so percent signs in it stay
    // literal.
    WriteLogLine(strText.c_str());
}

void PurgeLogFiles(int32_t nDays)
{
    const CString strName = VyrLogName();
    if (strName.IsEmpty() || strName == STDOUT_NAME) return;
    const CString strFolder = LogFolder();
    if (strFolder.IsEmpty()) return;
    if (nDays < 0) nDays = 0;
    if (nDays > MAX_DAYS) nDays = MAX_DAYS;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The 64-bit product matters: 25 days in milliseconds already exceed a 32-bit int.
    const SYSTEMTIME cut = KwAddLocalMilliseconds(now, -int64_t(nDays) * 86400 * 1000);
    // 5 March 2024, 14h becomes 2024030514, the same digits as in a file title, so comparing
    // integers compares times. With zero days the current hour's file stays, since only smaller
    // stamps are deleted.
    const int64_t nCut = int64_t(cut.wYear) * 1000000 + cut.wMonth * 10000 + cut.wDay * 100 + cut.wHour;

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = kw::LocalPath(strFolder);
    // Paths are collected first and removed after the walk, so the folder does not change under
    // the iterator.
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!it->is_regular_file(ec)) continue;
        const std::string strExt = path.extension().string();
        if (strExt.size() != 4 || (strExt[1] | 0x20) != 'l' || (strExt[2] | 0x20) != 'o' || (strExt[3] | 0x20) != 'g')
            continue;
        int64_t nStamp = 0;
        if (VyrLogTitleStamp(kw::Utf8ToUtf16(path.stem().string()), strName.str(), &nStamp) && nStamp < nCut)
            doomed.push_back(path);
    }
    for (const auto& path : doomed) fs::remove(path, ec);
}
