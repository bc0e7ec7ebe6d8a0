// A render library of the tests' own: every export the plug-in binds,
// answering from a state the test sets, with a picture that tells which
// read made it. Built without CopyQvoData (FAKE_WITHOUT_COPY) or with a
// start that answers "changed" (FAKE_INIT_ANSWER).

#include <algorithm>
#include <cstdint>
#include <string>

#include "connector/tests/FakeVyrRender.h"
// The real declarations, so that every fake has the export's exact type.
#define VYRRENDER64_BUILD 1
#include "render/VyrRender64.h"

#ifndef FAKE_INIT_ANSWER
// InitializeVyrRender and SetPlugInType both return this value, so a build that defines it changes
// the two answers together.
#define FAKE_INIT_ANSWER 0
#endif

// C linkage keeps each export's name plain, so it can be looked up by name in the loaded library.
#define FAKE_API extern "C" VYRRENDER_API

namespace {
// One state serves the whole library and no export clears it: lines, calls and counters grow until
// a test empties them.
CFakeVyrState s_state;
int s_handle;
// Every open returns this same non-null address, so handles cannot be told apart, and closes are
// only counted.
void* Handle() { return &s_handle; }

// Writes four bytes per pixel in packed rows, so pPixels must hold nWidth * nHeight * 4 bytes.
// Frame and total keep their low eight bits: frame 300 is stored as 44. The third byte joins read
// kind and row: kind 2, row 3 gives 35. From row 16 on it runs into the next kind's values: kind
// 1, row 16 equals kind 2, row 0.
void Fill(void* pPixels, unsigned nFrame, unsigned nTotal, int nKind, int nWidth, int nHeight)
{
    static const uint8_t alphas[] = {255, 254, 128, 0};
    auto* p = static_cast<uint8_t*>(pPixels);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(nFrame);
            p[1] = static_cast<uint8_t>(nTotal);
            p[2] = static_cast<uint8_t>(nKind * 16 + y);
            // Alpha repeats every four columns, from opaque through nearly opaque and half to
            // clear, so column 4 is opaque again.
            p[3] = alphas[x % 4];
        }
}
}  // namespace

FAKE_API CFakeVyrState* FakeVyrState() { return &s_state; }
FAKE_API void InitLog(const char16_t*, int32_t) {}
FAKE_API void WriteLog(const char16_t* psz) { s_state.lines.emplace_back(psz); }
FAKE_API int32_t InitializeVyrRender(void) { return FAKE_INIT_ANSWER; }
FAKE_API int32_t SetPlugInType(unsigned int) { return FAKE_INIT_ANSWER; }
FAKE_API int32_t FinalizeVyrRender() { s_state.calls.push_back("Finalize"); return 0; }
FAKE_API int32_t GetCaptoDefaultSaveFolder(char16_t* p, unsigned n)
{
    const size_t k = std::min<size_t>(s_state.strSaveFolder.size(), n);
    s_state.strSaveFolder.copy(p, k);
    p[k] = 0;
    // The folder is written whatever this answer is, so a test can pair a failure code with a
    // filled buffer.
    return s_state.nSaveFolderAnswer;
}
FAKE_API int32_t GetCaptoEditorBackgroundImagePath(char16_t* p, unsigned n)
{
    // One place is kept for the terminator: with n = 4, a path of ten characters is cut to three.
    const size_t k = std::min<size_t>(s_state.strBackgroundPath.size(), n ? n - 1 : 0);
    s_state.strBackgroundPath.copy(p, k);
    p[k] = 0;
    return 0;
}
FAKE_API int32_t GetCaptoEditorName(char16_t* p, unsigned)
{
    const std::u16string s = u"FakeEditor";
    s.copy(p, s.size());
    p[s.size()] = 0;
    return s_state.nEditorNameAnswer;
}
FAKE_API int32_t GetCaptoEditorPath(char16_t* p, unsigned) { p[0] = 0; return 0; }
FAKE_API int32_t CallCaptoEditor(const char16_t* p)
{
    s_state.editorCalls.emplace_back(p);
    return 0;
}
FAKE_API int32_t MakeNewQvo(const char16_t*, unsigned n) { s_state.calls.push_back("Make " + std::to_string(n)); return 0; }
FAKE_API VYRQVOHANDLE OpenQvo(const char16_t*, int32_t) { return Handle(); }
FAKE_API VYRQVOHANDLE OpenQvoEx(const char16_t*, int32_t nLock, int32_t nRate, int32_t nMode)
{
    // The order is lock, rate, mode, as in "Open 1 60 0"; the file name is not recorded. OpenQvo
    // records nothing.
    s_state.calls.push_back("Open " + std::to_string(nLock) + " " + std::to_string(nRate) + " " +
                            std::to_string(nMode));
    return Handle();
}
FAKE_API int32_t CloseQvo(VYRQVOHANDLE) { ++s_state.nCloseCalls; return 0; }
FAKE_API int32_t CheckQvo(VYRQVOHANDLE) { return 0; }
FAKE_API int32_t RenewQvo(VYRQVOHANDLE) { return 0; }
// The call is counted even when the set answer is a failure.
FAKE_API int32_t LockQvo(VYRQVOHANDLE) { ++s_state.nLockCalls; return s_state.nLockAnswer; }
FAKE_API int32_t UnlockQvo(VYRQVOHANDLE) { ++s_state.nUnlockCalls; return 0; }
FAKE_API int32_t GetQvoInfo(VYRQVOHANDLE, VYR_QVO_INFO* pInfo)
{
    pInfo->nWidth = s_state.nWidth;
    pInfo->nHeight = s_state.nHeight;
    pInfo->nInLength = s_state.nInLength;
    pInfo->nOutLength = s_state.nOutLength;
    return 0;
}
FAKE_API int32_t GetQvoThumbnail(VYRQVOHANDLE, void* p, unsigned w, unsigned h)
{
    s_state.calls.push_back("Thumbnail");
    // A thumbnail has no frame or total, so its first two bytes are 0.
    Fill(p, 0, 0, 1, static_cast<int>(w), static_cast<int>(h));
    return 0;
}
FAKE_API int32_t GetQvoImageRandom(VYRQVOHANDLE, unsigned f, unsigned t, void* p, int32_t w, int32_t h)
{
    s_state.calls.push_back("Random " + std::to_string(f) + " " + std::to_string(t));
    Fill(p, f, t, 2, w, h);
    return 0;
}
FAKE_API int32_t GetQvoImageSequential(VYRQVOHANDLE, unsigned f, unsigned t, void* p, int32_t w, int32_t h)
{
    s_state.calls.push_back("Sequential " + std::to_string(f) + " " + std::to_string(t));
    Fill(p, f, t, 3, w, h);
    return 0;
}
#ifndef FAKE_WITHOUT_COPY
FAKE_API int32_t CopyQvoData(const char16_t*, const char16_t*, char16_t* p, unsigned)
{
    s_state.calls.push_back("Copy");
    const std::u16string s = u"C:\\Copies\\A.qvo";
    s.copy(p, s.size());
    p[s.size()] = 0;
    return 0;
}
#endif
