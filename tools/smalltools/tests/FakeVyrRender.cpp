// The fake render library. Without FAKE_VYR_LACKS_CANCEL it exports all
// eleven names the movie maker binds; with it, one is missing.

#include "tools/smalltools/tests/FakeVyrRender.h"

#include <thread>

#include "platform/CString.h"
#include "platform/NamedSync.h"
#include "render/VyrRender64.h"

// C linkage keeps the names unmangled, so dlsym finds them by their plain text, and default
// visibility exports them even when the build hides symbols.
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

// The library's whole state: a test sets the answers here and reads the recorded calls back.
CFakeVyrScript g_script;
// Only its address is used, as a handle that is not null; every successful open returns the same
// one.
int g_nHandle = 0;

// Writes a null pointer as (null), so that the record tells it from an empty text.
std::string Utf8(const char16_t* psz) { return psz != nullptr ? CString(psz).ToUtf8() : std::string("(null)"); }

} // namespace

FAKE_API CFakeVyrScript* FakeVyrScript() { return &g_script; }

FAKE_API int32_t InitializeVyrRender()
{
    g_script.Record("InitializeVyrRender");
    return g_script.nInitialize;
}
FAKE_API int32_t FinalizeVyrRender()
{
    g_script.Record("FinalizeVyrRender");
    return 0;
}
FAKE_API VYRQVOHANDLE OpenQvo(const char16_t* pszPath, int32_t nLock)
{
    g_script.Record("OpenQvo " + Utf8(pszPath) + " " + std::to_string(nLock));
    // The call is recorded before the answer is chosen, so refused opens appear in the record too.
    return g_script.bNullOpen ? nullptr : &g_nHandle;
}
FAKE_API VYRQVOHANDLE OpenQvoEx(const char16_t* pszPath, int32_t nLock, int32_t nRate, int32_t nFieldMode)
{
    g_script.Record("OpenQvoEx " + Utf8(pszPath) + " " + std::to_string(nLock) + " " + std::to_string(nRate) + " " +
                    std::to_string(nFieldMode));
    return g_script.bNullOpen ? nullptr : &g_nHandle;
}
FAKE_API int32_t CloseQvo(VYRQVOHANDLE)
{
    g_script.Record("CloseQvo");
    return 0;
}
FAKE_API int32_t SetQvoImageTake(VYRQVOHANDLE, unsigned int nIndex, unsigned int nFrame)
{
    g_script.Record("SetQvoImageTake " + std::to_string(nIndex) + " " + std::to_string(nFrame));
    return 0;
}
FAKE_API int32_t SaveQvoMovieFile(VYRQVOHANDLE, const char16_t* pszPath, unsigned int nFrames, void* pEvent)
{
    g_script.Record("SaveQvoMovieFile " + Utf8(pszPath) + " " + std::to_string(nFrames));
    // A refused save returns before the event is kept or a write begins, so a later cancel has
    // nothing to stop on its account.
    if (g_script.nSave != 0) return g_script.nSave;
    g_script.pEvent = pEvent;
    g_script.nFrames = int(nFrames);
    g_script.bWriting = true;
    g_script.nStatus = VYR_CHANGED;
    return 0;
}
#ifndef FAKE_VYR_LACKS_CANCEL
FAKE_API int32_t CancelQvoMovieFile(VYRQVOHANDLE)
{
    g_script.Record("CancelQvoMovieFile");
    // Runs on the caller's thread, before the writer is told to end, so a test can act in between.
    if (g_script.onCancel) g_script.onCancel();
    // The writer stops on its own thread and sets the event from there.
    if (g_script.bWriting) std::thread([] { g_script.FinishWrite(VYR_ERR_CANCELLED); }).detach();
    return 0;
}
#endif
FAKE_API int32_t GetQvoMovieFileStatus(VYRQVOHANDLE, int32_t* pnProgress)
{
    // Polls are counted rather than recorded. With nPollsToEnd at 3 the third poll ends the write;
    // at 0 polling does not end it.
    const int nPolls = ++g_script.nPolls;
    if (g_script.bWriting && g_script.nPollsToEnd > 0 && nPolls >= g_script.nPollsToEnd)
        g_script.FinishWrite(g_script.nEndStatus);
    // Progress and status are read after that step, so the poll that ends the write already
    // reports the outcome.
    if (pnProgress != nullptr) *pnProgress = g_script.bWriting ? g_script.nFramesWhileWriting : g_script.nFrames;
    return g_script.nStatus;
}
FAKE_API void InitLog(const char16_t* pszName, int32_t nDays)
{
    g_script.Record("InitLog " + Utf8(pszName) + " " + std::to_string(nDays));
}
FAKE_API void WriteLog(const char16_t* pszText) { g_script.Record("WriteLog " + Utf8(pszText)); }
