#pragma once
// What other programs hand the main frame by value: the movie program's
// report, read from its mapping, and the tag block of the tag-maintenance
// program, read from one copy-data message. Each text is read up to its
// field's width or its first NUL; the bytes are trusted for nothing else.

#include <cstddef>
#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The movie program's record: input and output paths (UTF-16, 1024
// units each at 0 and 2048) and the status at 4096.
struct CReelhouseReport {
    CString strInput;
    CString strOutput;
    int32_t nStatus = 0;
};
constexpr size_t REELHOUSE_REPORT_BYTES = 4100;

// FALSE, the report left empty with status 0, for fewer than 4100 bytes.
BOOL ReadReelhouseReport(const BYTE* p, size_t cb, CReelhouseReport& report);

// The tag and the Japanese tag (at 0 and 2048); FALSE, both left empty,
// unless cb is the block's 7168 bytes.
BOOL ReadTagBlock(const BYTE* p, size_t cb, CString& strTag, CString& strTag2);
