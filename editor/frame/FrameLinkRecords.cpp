#include "editor/frame/FrameLinkRecords.h"

#include <cstring>

#include "editor/app/TagSelect.h"

namespace {

constexpr size_t kPathUnits = 1024;
constexpr size_t kOutputOffset = 2048;
constexpr size_t kStatusOffset = 4096;

// UTF-16LE units from raw bytes, up to nUnits or the first NUL.
CString TextAt(const BYTE* p, size_t nUnits)
{
    std::u16string s;
    for (size_t i = 0; i < nUnits; ++i) {
        const char16_t ch = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (ch == 0) break;
        s.push_back(ch);
    }
    return CString(s);
}

}  // namespace

BOOL ReadReelhouseReport(const BYTE* p, size_t cb, CReelhouseReport& report)
{
    report = CReelhouseReport();
    if (p == nullptr || cb < REELHOUSE_REPORT_BYTES) return FALSE;
    report.strInput = TextAt(p, kPathUnits);
    report.strOutput = TextAt(p + kOutputOffset, kPathUnits);
    uint32_t u = 0;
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
