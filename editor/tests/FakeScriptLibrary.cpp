// The script library's stand-in. Every call is written, one line each, to
// the file $KW_FAKE_SCRIPT_LOG names. A script is a list of lines:
//   print TEXT      TEXT to the output ("\n" in TEXT is a line feed)
//   save N          the save callback with N, from a thread of its own
//   engine          the engine callback, from a thread of its own
//   request C N     the service request C with N, from a thread of its own
//   parallel K      K threads at once, each asking many do-nothing requests
//                   whose value must come back as it went
// and each answer is written to the log.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/script/CptDrawScriptApi.h"

namespace {

// Held only while a line goes to the log, so that lines from several threads do not mix. It does
// not cover the callback pointers below: Initialize and RegistEngineCtrl must have returned before
// Run starts, and neither may be called while it runs.
std::mutex g_lock;
KW_SCRIPT_SAVE_PROC g_pfnSave = nullptr;
void* g_pSaveUser = nullptr;
KW_SCRIPT_ENGINE_PROC g_pfnEngine = nullptr;
KW_SCRIPT_REQUEST_PROC g_pfnRequest = nullptr;
void* g_pEngineUser = nullptr;

std::string Narrow(const char16_t* psz)
{
    std::string s;
    for (; psz != nullptr && *psz != 0; ++psz) s += *psz < 0x80 ? char(*psz) : '?';
    return s;
}

// Reads the variable and opens, appends and closes the file on each call. A test can thus change
// the path between calls and read a line as soon as the call that wrote it returns.
void Log(const std::string& strLine)
{
    std::lock_guard lock(g_lock);
    const char* pszPath = std::getenv("KW_FAKE_SCRIPT_LOG");
    if (pszPath == nullptr) return;
    if (FILE* f = std::fopen(pszPath, "a")) {
        std::fprintf(f, "%s\n", strLine.c_str());
        std::fclose(f);
    }
}

// Joins before it returns, so the function passed in may capture Run's locals by reference. Run is
// blocked meanwhile: a callback that waits for the thread which called Run would never return.
template <class Fn>
void OnOwnThread(Fn fn)
{
    std::thread t(fn);
    t.join();
}

} // namespace

extern "C" {

// The C linkage and the default visibility keep each entry findable by its plain name, even in a
// build that hides its symbols.
__attribute__((visibility("default"))) int Initialize(const char16_t* pszProfile, KW_SCRIPT_SAVE_PROC pfnSave,
                                                      void* pUser)
{
    // A null save callback is accepted; a later "save" line then logs -1.
    g_pfnSave = pfnSave;
    g_pSaveUser = pUser;
    Log("Initialize " + Narrow(pszProfile) + (pfnSave != nullptr ? " save" : " nosave"));
    return 1;
}
__attribute__((visibility("default"))) int Finalize()
{
    Log("Finalize");
    return 1;
}
// Works through the lines in order, each finished before the next starts. Lines that fit no
// keyword are skipped without a log entry, and the result is 1 whatever the callbacks answered.
__attribute__((visibility("default"))) int Run(const char16_t* pszScript, KW_SCRIPT_OUTPUT_PROC pfnOutput,
                                               void* pUser)
{
    const std::u16string strScript = pszScript != nullptr ? pszScript : u"";
    Log("Run");
    size_t nPos = 0;
    // For "engine\nsave 2" (13 units) the first line ends at 6 and the second starts at 7 and ends
    // at 13, the size, which stops the loop.
    while (nPos <= strScript.size()) {
        size_t nEnd = strScript.find(u'\n', nPos);
        if (nEnd == std::u16string::npos) nEnd = strScript.size();
        std::u16string strLine = strScript.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        // With CR LF line ends, "engine" would otherwise carry a trailing CR and fail the exact
        // comparison below.
        if (!strLine.empty() && strLine.back() == u'\r') strLine.pop_back();
        // rfind with position 0 matches at the start of the line only. The space belongs to the
        // keyword, so a bare "print" is skipped.
        if (strLine.rfind(u"print ", 0) == 0) {
            std::u16string strText;
            for (size_t i = 6; i < strLine.size(); ++i) {
                // Takes both units of the pair and adds one line feed; a backslash before anything
                // else, or at the end, is kept as it stands.
                if (strLine[i] == u'\\' && i + 1 < strLine.size() && strLine[i + 1] == u'n') {
                    strText += u'\n';
                    ++i;
                } else {
                    strText += strLine[i];
                }
            }
            // Called on Run's own thread, unlike the other callbacks. The text lives only until
            // this call returns.
            if (pfnOutput != nullptr) pfnOutput(pUser, strText.c_str());
        } else if (strLine.rfind(u"save ", 0) == 0) {
            // A text without a number counts as 0.
            const int n = std::atoi(Narrow(strLine.substr(5).c_str()).c_str());
            int nResult = -1;
            OnOwnThread([&] { nResult = g_pfnSave != nullptr ? g_pfnSave(g_pSaveUser, n) : -1; });
            Log("save " + std::to_string(nResult));
        } else if (strLine == u"engine") {
            void* p = nullptr;
            OnOwnThread([&] { p = g_pfnEngine != nullptr ? g_pfnEngine(g_pEngineUser) : nullptr; });
            Log("engine " + std::to_string(reinterpret_cast<uintptr_t>(p)));
        } else if (strLine.rfind(u"request ", 0) == 0) {
            // A number missing from the line stays 0. The callback gets the address of nValue, so
            // the log shows what it left there: "request 3 7" with a callback that changes nothing
            // logs "request 7 0".
            int nCode = 0, nValue = 0;
            std::sscanf(Narrow(strLine.substr(8).c_str()).c_str(), "%d %d", &nCode, &nValue);
            void* p = nullptr;
            OnOwnThread([&] {
                if (g_pfnRequest != nullptr) g_pfnRequest(g_pEngineUser, nCode, &nValue, &p);
            });
            Log("request " + std::to_string(nValue) + " " + std::to_string(reinterpret_cast<uintptr_t>(p)));
        }
        else if (strLine.rfind(u"parallel ", 0) == 0) {
            const int nThreads = std::atoi(Narrow(strLine.substr(9).c_str()).c_str());
            std::atomic<int> nMixed{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < nThreads; ++t) {
                // t is captured by value because the loop goes on changing it; the other captures
                // outlive the threads, which are joined below.
                threads.emplace_back([&, t] {
                    for (int i = 0; i < 200; ++i) {
                        // Gives each thread a range of its own: 0 to 199 for the first, 1000 to
                        // 1199 for the second. A value that strays from one request to another is
                        // therefore noticed and counted.
                        int nValue = t * 1000 + i;
                        void* p = nullptr;
                        if (g_pfnRequest != nullptr) g_pfnRequest(g_pEngineUser, 3, &nValue, &p);
                        if (nValue != t * 1000 + i) ++nMixed;
                    }
                });
            }
            // All threads must end before the count is read and the vector goes, as destroying a
            // joinable std::thread ends the process.
            for (std::thread& th : threads) th.join();
            Log("parallel " + std::to_string(nMixed.load()));
        }
        if (nEnd == strScript.size()) break;
    }
    return 1;
}
__attribute__((visibility("default"))) int RegistCommands(const KW_SCRIPT_COMMAND* pCommands, int nCount)
{
    std::string strLine = "RegistCommands " + std::to_string(nCount);
    if (pCommands != nullptr && nCount > 0) {
        // The stride shows in the last record's place.
        const auto* pLast = reinterpret_cast<const unsigned char*>(pCommands) + size_t(nCount - 1) * 260;
        // Found by steps of 260 bytes, not by the compiled record size: with three commands it
        // lies 520 bytes in. Its ID and name come out right only if the caller's records are
        // packed at that distance.
        const auto* pRec = reinterpret_cast<const KW_SCRIPT_COMMAND*>(pLast);
        strLine += " " + std::to_string(pCommands[0].nID) + " " + Narrow(pCommands[0].szName) + " " +
                   std::to_string(pRec->nID) + " " + Narrow(pRec->szName);
        // Stays true only if each record has a nonzero ID and a name that ends within 128 units
        // with nothing but zeros after it. One failing record marks the whole table "unpadded".
        bool bPadded = true;
        for (int i = 0; i < nCount; ++i) {
            const KW_SCRIPT_COMMAND& r = pCommands[i];
            size_t n = 0;
            while (n < 128 && r.szName[n] != 0) ++n;
            // For the name "abc" n is 3, and units 3 to 127 must be zero. Without a terminator n
            // is 128, this loop does nothing and the next line fails the record.
            for (size_t k = n; k < 128; ++k) bPadded = bPadded && r.szName[k] == 0;
            bPadded = bPadded && n < 128 && r.nID != 0;
        }
        strLine += bPadded ? " padded" : " unpadded";
    }
    Log(strLine);
    return 1;
}
__attribute__((visibility("default"))) int UnregistCommands() { Log("UnregistCommands"); return 1; }
__attribute__((visibility("default"))) int RegistMainWindow(intptr_t hWnd)
{
    // Logs whether there is a handle, not its value, so the line is the same from run to run.
    Log(std::string("RegistMainWindow ") + (hWnd != 0 ? "window" : "null"));
    return 1;
}
__attribute__((visibility("default"))) int UnregistMainWindow() { Log("UnregistMainWindow"); return 1; }
__attribute__((visibility("default"))) int RegistEngineCtrl(int nReserved, KW_SCRIPT_ENGINE_PROC pfnEngine,
                                                            KW_SCRIPT_REQUEST_PROC pfnRequest, void* pUser)
{
    // A new call replaces all three; nothing else in the library changes them. The one user
    // pointer goes to both callbacks.
    g_pfnEngine = pfnEngine;
    g_pfnRequest = pfnRequest;
    g_pEngineUser = pUser;
    Log("RegistEngineCtrl " + std::to_string(nReserved));
    return 1;
}
__attribute__((visibility("default"))) int UnregistEngineCtrl() { Log("UnregistEngineCtrl"); return 1; }
// No window state is kept, so the answer is 0 even after OpenScriptWindow.
__attribute__((visibility("default"))) int IsOpenScriptWindow() { Log("IsOpenScriptWindow"); return 0; }
__attribute__((visibility("default"))) int OpenScriptWindow() { Log("OpenScriptWindow"); return 0; }
__attribute__((visibility("default"))) int CloseScriptWindow() { Log("CloseScriptWindow"); return 0; }
#ifndef KW_FAKE_SCRIPT_PARTIAL
// Left out when KW_FAKE_SCRIPT_PARTIAL is defined; looking this one name up in such a library
// finds nothing.
__attribute__((visibility("default"))) int RunScriptWindow(const char16_t*) { Log("RunScriptWindow"); return 0; }
#endif
__attribute__((visibility("default"))) int RegistScriptWindow(intptr_t hWnd)
{
    Log(std::string("RegistScriptWindow ") + (hWnd != 0 ? "window" : "null"));
    return 1;
}
__attribute__((visibility("default"))) int UnregistScriptWindow() { Log("UnregistScriptWindow"); return 1; }

} // extern "C"
