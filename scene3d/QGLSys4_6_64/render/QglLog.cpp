#include "scene3d/QGLSys4_6_64/render/QglLog.h"

#include <sys/statvfs.h>

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/WinPath.h"
#include "platform/gl/KwGLStroke.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

namespace {

constexpr size_t kMessageBytes = 320;
constexpr size_t kLineBytes = 308;
constexpr uint64_t kRecordReserve = 307200;

// The debug log's name and flag are chosen by the first start-up and read
// by every write;
// appends to any log file take this one lock, so lines never interleave
// within a line.
std::mutex s_csLog;
std::string s_strDebugLog;              // Windows form, code page 932
bool s_bPerRun = false;
std::string s_strExtensionDump;
std::function<bool(const std::string&, uint64_t*)> s_fnFreeBytesForTest;

std::string Local(const std::string& strStored) { return kw::LocalPath(CString(kw::Cp932ToUtf16(strStored))); }

bool IsFolder(const char16_t* pszStored)
{
    std::error_code ec;
    return std::filesystem::is_directory(kw::LocalPath(CString(pszStored)), ec);
}

void Append(const std::string& strStored, const std::string& strText)
{
    if (strStored.empty()) return;
    FILE* fp = std::fopen(Local(strStored).c_str(), "a");
    if (!fp) return;
    std::fwrite(strText.data(), 1, strText.size(), fp);
    std::fclose(fp);
}

// Windows hands 8-bit debugger text over in the ANSI code page.
void DebugOut(const char* pszText) { OutputDebugStringW(kw::Cp932ToUtf16(pszText).c_str()); }

// A cut never leaves the first byte of a double-byte character alone.
void CutCp932(std::string& s, size_t nMax)
{
    if (s.size() <= nMax) return;
    size_t n = 0;
    while (n < nMax) {
        const size_t nChar = kw::IsCp932LeadByte(static_cast<unsigned char>(s[n])) ? 2 : 1;
        if (n + nChar > nMax) break;
        n += nChar;
    }
    s.resize(n);
}

void WriteDebugLine(std::string strMessage)
{
    CutCp932(strMessage, kMessageBytes - 1);
    SYSTEMTIME t {};
    GetLocalTime(&t);
    char szStamp[32];
    std::snprintf(szStamp, sizeof szStamp, "%d)[%02d:%02d:%02d.%03d] ", 0, t.wHour, t.wMinute, t.wSecond,
                  t.wMilliseconds);
    std::string strLine = szStamp + strMessage;
    CutCp932(strLine, kLineBytes - 2);
    strLine += '\n';
    std::lock_guard lock(s_csLog);
    Append(s_strDebugLog, strLine);
}

bool HasDebugLog()
{
    std::lock_guard lock(s_csLog);
    return !s_strDebugLog.empty();
}

} // namespace

void OpenDebugLog()
{
    std::lock_guard lock(s_csLog);
    // Without a name every start-up looks again, so a folder made later
    // switches the log on at the next one.
    if (!s_strDebugLog.empty()) return;
    s_bPerRun = false;
    char szName[128];
    if (IsFolder(u"c:\\QGLLOG\\")) {
        SYSTEMTIME t {};
        GetSystemTime(&t);
        std::snprintf(szName, sizeof szName, "c:\\QGLLOG\\_QGLDebugLog_%04d%02d%02d.txt", t.wYear, t.wMonth, t.wDay);
        s_strDebugLog = szName;
    } else if (IsFolder(u"d:\\zeduv\\logdat\\")) {
        SYSTEMTIME t {};
        GetLocalTime(&t);
        std::snprintf(szName, sizeof szName, "d:\\zeduv\\logDat\\_QGLDebugLog_%04d%02d%02d_%02d_%02d_%02d.txt",
                      t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
        s_strDebugLog = szName;
        s_bPerRun = true;
    }
}

void DebugLogPrintf(const char* pszFormat, ...)
{
    if (!pszFormat || !HasDebugLog()) return;
    va_list args;
    va_start(args, pszFormat);
    std::string strMessage = KwFormatVA(pszFormat, args);
    va_end(args);
    WriteDebugLine(std::move(strMessage));
}

void LogMessage(CqglRendCtrl* pCtrl, const char* pszText)
{
    if (!pszText) return;
    if (pCtrl && pCtrl->m_szLogFile[0]) {
        std::lock_guard lock(s_csLog);
        Append(pCtrl->m_szLogFile, pszText);
    }
    DebugOut(pszText);
    if (HasDebugLog()) WriteDebugLine(pszText);
}

int32_t SetResultCode(CqglRendCtrl* pCtrl, int32_t nCode)
{
    if (pCtrl) pCtrl->m_nLastResult = nCode;
    if (nCode >= 0) return nCode;
    static const struct { int32_t nCode; const char* pszText; } s_texts[] = {
        {QGL_ERR_LOAD_FILE, "**Cannot load QGL file\n"},
        {QGL_ERR_MEMORY, "**Cannot allocate memory\n"},
        {QGL_ERR_RENDERING_CONTEXT, "**Cannot create rendering context\n"},
        {QGL_ERR_NO_SCENE, "**Not yet assigned scene to control\n"},
        {QGL_ERR_PBUFFER, "**Cannot create off-screen pixel buffer(P-Buffer)\n"},
    };
    char szUndefined[64];
    std::snprintf(szUndefined, sizeof szUndefined, "** Undefined error code - %d\n", nCode);
    const char* pszText = szUndefined;
    for (const auto& t : s_texts)
        if (t.nCode == nCode) pszText = t.pszText;
    if (pCtrl && pCtrl->m_szLogFile[0]) {
        std::lock_guard lock(s_csLog);
        Append(pCtrl->m_szLogFile, pszText);
    }
    DebugOut(pszText);
    return nCode;
}

int SetLogFile(CqglRendCtrl* pCtrl, const char* pszFile)
{
    if (!pCtrl) return 0;
    std::string strName = pszFile ? pszFile : "";
    CutCp932(strName, sizeof pCtrl->m_szLogFile - 1);
    std::memcpy(pCtrl->m_szLogFile, strName.c_str(), strName.size() + 1);
    std::lock_guard lock(s_csLog);
    s_strExtensionDump = strName;
    return 0;
}

void Log(CqglRendCtrl* pCtrl, const char* pszText) { LogMessage(pCtrl, pszText); }

uint64_t CountRecordableFrames(CqglRendCtrl* pCtrl)
{
    if (!pCtrl) return 0;
    CString strDrive, strDir;
    kw::SplitPath(CString(kw::Cp932ToUtf16(pCtrl->m_szRecordFile)), &strDrive, &strDir, nullptr, nullptr);
    const CString strFolder = strDrive + strDir;
    const std::string strLocal = strFolder.IsEmpty() ? std::string() : kw::LocalPath(strFolder);
    uint64_t cbFree = 0;
    bool bAnswered = false;
    if (!strLocal.empty()) {
        std::function<bool(const std::string&, uint64_t*)> fn;
        {
            std::lock_guard lock(s_csLog);
            fn = s_fnFreeBytesForTest;
        }
        if (fn) {
            bAnswered = fn(strLocal, &cbFree);
        } else {
            struct statvfs st {};
            bAnswered = ::statvfs(strLocal.c_str(), &st) == 0;
            if (bAnswered) cbFree = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
        }
    }
    if (!bAnswered) {
        Log(pCtrl, kw::Utf16ToCp932(strFolder.GetString()).c_str());
        Log(pCtrl, kw::Utf16ToCp932(u" 有効なドライブではありません。").c_str());
        return 0;
    }
    const uint64_t cbFrame = static_cast<uint64_t>(pCtrl->m_nWidth > 0 ? pCtrl->m_nWidth : 0) *
                             static_cast<uint64_t>(pCtrl->m_nHeight > 0 ? pCtrl->m_nHeight : 0) * 4;
    if (cbFree <= kRecordReserve || cbFrame == 0) return 0;
    return (cbFree - kRecordReserve) / cbFrame;
}

void QglAppendToFile(const std::string& strStoredFile, const std::string& strText)
{
    std::lock_guard lock(s_csLog);
    Append(strStoredFile, strText);
}

void DrawOverlayText(CqglRendCtrl*, int x, int y, const char* pszText, float r, float g, float b)
{
    if (!pszText) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x / 640.0f * 2.0f - 1.0f, 1.0f - y / 480.0f * 2.0f, 0.0f);
    glScalef(0.0004f, 0.0004f, 1.0f);
    glColor3f(r, g, b);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p; ++p) KwGLStrokeRoman(0, *p);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    glEnable(GL_LIGHTING);
}

std::string QglDebugLogFile()
{
    std::lock_guard lock(s_csLog);
    return s_strDebugLog;
}

std::string QglExtensionDumpFile()
{
    std::lock_guard lock(s_csLog);
    return s_strExtensionDump;
}

void QglResetDebugLogForTest()
{
    std::lock_guard lock(s_csLog);
    s_bPerRun = false;
    s_strDebugLog.clear();
}

void QglSetFreeBytesForTest(std::function<bool(const std::string&, uint64_t*)> fn)
{
    std::lock_guard lock(s_csLog);
    s_fnFreeBytesForTest = std::move(fn);
}

void QglClearExtensionDumpFile()
{
    std::lock_guard lock(s_csLog);
    s_strExtensionDump.clear();
}

void QglRemoveRunDebugLog()
{
    std::lock_guard lock(s_csLog);
    if (!s_bPerRun) return;
    std::error_code ec;
    std::filesystem::remove(Local(s_strDebugLog), ec);
    s_strDebugLog.clear();
    s_bPerRun = false;
}
