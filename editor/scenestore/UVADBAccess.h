#pragma once
// Fixed-width text records of 1024 bytes: space-padded fields in the ANSI
// code page, the last one a line break, so the file also reads as lines.
// The editor appends render requests with it.

#include <vector>

#include "platform/CString.h"

class CUVADBAccess {
public:
    static constexpr int kFieldCount = 17;
    static constexpr int kRecordSize = 1024;
    // Attempts at the exclusive open before giving up, and the pause.
    static constexpr int kOpenAttempts = 100;
    static constexpr int kOpenWait = 50;

    CUVADBAccess();
    ~CUVADBAccess() = default;

    // At least 16 strings; the 17th becomes CR LF, any further are ignored.
    bool AppendRecord(const char16_t* pszPath, const std::vector<CString>& fields);

    // End offset of each field.
    int m_nFieldEnd[kFieldCount];
};
