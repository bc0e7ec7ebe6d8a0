/*
 * Converts UTF-16 text to heap-allocated 8-bit strings, formats printf-style messages for a trace
 * sink or the debugger, and finds the directory of the module this code is linked into. Both
 * conversions end in Copy, whose new[] buffer passes to the caller. The trace sink and the folder
 * override are file-wide state, each under its own mutex, so setting one does not wait for the
 * other.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"

namespace {

std::mutex s_csFolder;
CString s_strFolderForTest;
std::mutex s_csTrace;
std::function<void(const std::u16string&)> s_fnTraceForTest;

char* Copy(const std::string& s)
{
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

} // namespace

char* AllocAnsiFromWide(const char16_t* pszText)
{
    if (!pszText) return nullptr;
    return Copy(kw::Utf16ToCp932(pszText));
}

char* AllocUtf8FromWide(const char16_t* pszText)
{
    if (!pszText) return nullptr;
    return Copy(kw::Utf16ToUtf8(pszText));
}

void DebugTrace(const char16_t* pszFormat, ...)
{
    std::lock_guard lock(s_csTrace);
    if (!s_fnTraceForTest || !pszFormat) return;
    va_list args;
    va_start(args, pszFormat);
    const std::u16string s = KwFormatV(pszFormat, args);
    va_end(args);
    // The sink runs while s_csTrace is held, so it must not call DebugTrace or replace itself: one
    // thread cannot lock a std::mutex twice.
    s_fnTraceForTest(s);
}

void Lm3dSetDebugTraceForTest(std::function<void(const std::u16string&)> fnSink)
{
    std::lock_guard lock(s_csTrace);
    s_fnTraceForTest = std::move(fnSink);
}

void DebugPrintf(const char16_t* pszFormat, ...)
{
    if (!pszFormat) return;
    va_list args;
    va_start(args, pszFormat);
    std::u16string s = KwFormatV(pszFormat, args);
    va_end(args);
    if (s.size() > 999) s.resize(999);
    OutputDebugStringW(s.c_str());
}

CString Lumora3DModuleFolder()
{
    {
        std::lock_guard lock(s_csFolder);
        if (!s_strFolderForTest.IsEmpty()) return s_strFolderForTest;
    }
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&Lumora3DModuleFolder), &info) || !info.dli_fname) return CString();
    std::string path = info.dli_fname;
    const size_t nSlash = path.rfind('/');
    if (nSlash == std::string::npos) return CString();
    // /a/b.so gives /a, while /b.so keeps its single slash instead of becoming empty.
    path.resize(nSlash == 0 ? 1 : nSlash);
    return CString(kw::Utf8ToUtf16(path));
}

void Lm3dSetModuleFolderForTest(const char16_t* pszFolder)
{
    std::lock_guard lock(s_csFolder);
    s_strFolderForTest = pszFolder;
}
