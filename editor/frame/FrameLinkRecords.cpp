/*
 * Copies the fields of two fixed-layout byte blocks into strings and a status number, clearing the
 * results first and checking the size before a byte is read.
 */
#include "editor/frame/FrameLinkRecords.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/app/TagSelect.h"
#include "platform/CodePage.h"

namespace {

constexpr size_t kPathUnits = 1024;
constexpr size_t kOutputOffset = 2048;
constexpr size_t kStatusOffset = 4096;

// A UTF-16LE field of nUnits units, up to its first NUL.
CString TextAt(const BYTE* p, size_t nUnits)
{
    std::u16string s = kw::Utf16LeBytesToUnits(std::string_view(reinterpret_cast<const char*>(p), 2 * nUnits));
    // With no NUL, find gives npos and min keeps the full width.
    s.resize(std::min(s.size(), s.find(u'\0')));
    return CString(s);
}

}  // namespace

BOOL ReadReelhouseReport(const BYTE* p, size_t cb, CReelhouseReport& report)
{
    report = CReelhouseReport();
    // Longer input passes and its tail is ignored; ReadTagBlock demands the exact size.
    if (p == nullptr || cb < REELHOUSE_REPORT_BYTES) return FALSE;
    report.strInput = TextAt(p, kPathUnits);
    report.strOutput = TextAt(p + kOutputOffset, kPathUnits);
    uint32_t u = 0;
    // Little-endian, built from the highest byte down: 02 01 00 00 gives 258. The copy below keeps
    // the bit pattern, so FF FF FF FF becomes -1.
    for (int i = 3; i >= 0; --i) u = (u << 8) | p[kStatusOffset + i];
    std::memcpy(&report.nStatus, &u, sizeof u);
    return TRUE;
}

BOOL ReadTagBlock(const BYTE* p, size_t cb, CString& strTag, CString& strTag2)
{
    strTag.Empty();
    strTag2.Empty();
    if (p == nullptr || cb != sizeof(TAG_SELECT_BLOCK)) return FALSE;
    strTag = TextAt(p, kPathUnits);
    strTag2 = TextAt(p + offsetof(TAG_SELECT_BLOCK, szText2), kPathUnits);
    return TRUE;
}
