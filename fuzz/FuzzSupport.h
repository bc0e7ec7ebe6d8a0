#pragma once
// Shared by the fuzz targets: readers that take a path get the input as a
// file in a folder private to the process, removed when the process ends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/Clock.h"

namespace kwfuzz {

// The process's private folder; made on first use.
const std::string& Folder();

// Writes the input whole to Folder()/name and returns the local path.
std::string WriteInput(const std::string& name, const uint8_t* pData, size_t cb);

// The next piece of an input made of pieces, each a 16-bit little-endian
// length and its bytes (cut short at the input's end); false once nothing
// is left.
bool NextPiece(const uint8_t*& p, size_t& cb, std::vector<uint8_t>& out);

// True for inputs the image kit hands to Ghostscript (PDF, PostScript,
// EPS): a child process with limits of its own, whose start would make
// every such input cost a second. The image targets pass them over.
bool IsPageDocument(const uint8_t* pData, size_t cb);

// The same, as the wide path the system's readers take.
CString WriteInputWide(const std::string& name, const uint8_t* pData, size_t cb);

// The real clock whose pauses pass at once: a reader's retries (a refused
// lock, an unreadable picture) would otherwise cost each input their waits.
// Installed with KwSetClock.
class CNoSleepClock : public IKwClock {
public:
    CNoSleepClock() : m_real(KwClock()) {}
    void GetLocalTime(SYSTEMTIME* p) override { m_real.GetLocalTime(p); }
    void GetSystemTime(SYSTEMTIME* p) override { m_real.GetSystemTime(p); }
    DWORD GetTickCount() override { return m_real.GetTickCount(); }
    int64_t QueryPerformanceCounter() override { return m_real.QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return m_real.QueryPerformanceFrequency(); }
    int64_t GetTime64() override { return m_real.GetTime64(); }
    void Sleep(DWORD) override {}

private:
    IKwClock& m_real;
};

// Installs a CNoSleepClock for the rest of the process (once; later calls
// do nothing). It is never destroyed: threads an input started, a
// renderer's among them, may still read the clock while the process ends.
inline void UseNoSleepClock()
{
    static CNoSleepClock* const s_pClock = [] {
        auto* p = new CNoSleepClock;
        KwSetClock(p);
        return p;
    }();
    (void)s_pClock;
}

} // namespace kwfuzz
