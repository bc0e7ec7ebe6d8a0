/*
 * Works out the library's folder from its own code address and builds the two logs and the trace
 * board on top of it. The last definition creates all three during static initialisation, so the
 * folder's mutex and string must stay defined above it.
 */
#include "scene3d/Lumora3DRender2/Render2Module.h"

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/MShare.h"

const float g_fRen2PixelUnit = static_cast<float>(std::tan(M_PI / 8) * 200.0 / 1080.0);
// Reads the constant above, so the order of the two matters: 100 / 0.0767063 is about 1303.67.
const float g_fRen2PixelDistance = 100.0f / g_fRen2PixelUnit;

namespace {

std::mutex s_csFolder;
CString s_strFolderForTest;             // guarded by s_csFolder

} // namespace

CString Ren2ModuleFolder()
{
    {
        std::lock_guard lock(s_csFolder);
        if (!s_strFolderForTest.IsEmpty()) return s_strFolderForTest;
    }
    Dl_info info {};
    // dladdr reports the file that holds this function, which is the library itself and not the
    // program that loaded it.
    if (!dladdr(reinterpret_cast<void*>(&Ren2ModuleFolder), &info) || !info.dli_fname) return CString();
    std::string path = info.dli_fname;
    const size_t nSlash = path.rfind('/');
    if (nSlash == std::string::npos) return CString();
    // "/opt/r/x.so" becomes "/opt/r"; a file directly under the root keeps its "/", which would
    // otherwise become an empty string.
    path.resize(nSlash == 0 ? 1 : nSlash);
    return CString(kw::Utf8ToUtf16(path));
}

void Ren2SetModuleFolderForTest(const char16_t* pszFolder)
{
    std::lock_guard lock(s_csFolder);
    // Null and empty text both end the override.
    s_strFolderForTest = pszFolder ? pszFolder : u"";
}

namespace {
std::atomic<bool> g_bShortPasses {true};
} // namespace

bool Ren2ShortensPasses() { return g_bShortPasses.load(std::memory_order_relaxed); }
void Ren2SetShortPassesForTest(bool bShort) { g_bShortPasses = bShort; }

CLog& Ren2FncLog()
{
    // The path is fixed when the static is first built, so a test folder set later does not move
    // the log.
    static CLog s_log((Ren2ModuleFolder() + u"/Log/Render").GetString(), u"Fnc", false);
    return s_log;
}

CLog& Ren2DbgLog()
{
    static CLog s_log((Ren2ModuleFolder() + u"/Log/Render").GetString(), u"Dbg", false);
    return s_log;
}

CMShare& Ren2TraceBoard()
{
    static CMShare s_board(CMShare::modeRender2);
    return s_board;
}

// The text goes in as an argument, so a percent sign in it is not read as a format.
void Ren2Trace(const char16_t* pszText) { Ren2TraceBoard().Printf(u"%s", pszText); }

namespace {
// At load, in the order the library needs them.
[[maybe_unused]] const bool s_bModuleMade = (Ren2FncLog(), Ren2DbgLog(), Ren2TraceBoard(), true);
} // namespace
