#pragma once
// Fixed-width text records of 1024 bytes: space-padded fields in the ANSI
// code page. Two builds of the class share its name: the editor's appends
// render requests (17 fields, the last a line break, so the file also
// reads as lines); the programme library's works on the order system's
// order-status files (19 fields), loading a whole file, changing records
// in memory and writing it back while other workstations are kept from
// writing it.
//
// An order-status file is outside input: its length is checked against a
// bound before the image is allocated, records are addressed only below
// length / 1024, and a field is cut from a record laid over spaces, so no
// read reaches past the image.

#include <cstddef>
#include <vector>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

class CUVADBAccess {
public:
    enum EBuild { editorBuild, programmeBuild };

    static constexpr int kFieldCount = 17;          // the render-request table
    static constexpr int kOrderFieldCount = 19;     // the order-status table
    static constexpr int kMaxFieldCount = 19;
    static constexpr int kRecordSize = 1024;
    static constexpr int kKeySize = 512;
    // Attempts at the exclusive open before giving up, and the pause.
    static constexpr int kOpenAttempts = 100;
    static constexpr int kOpenWait = 50;
    // The order-status files' openings.
    static constexpr int kLoadAttempts = 10;
    static constexpr int kLoadWait = 150;
    // 131072 records: far beyond an order system's items.
    static constexpr ULONGLONG kMaxImageBytes = 128ull * 1024 * 1024;

    explicit CUVADBAccess(EBuild build = editorBuild);
    ~CUVADBAccess();
    CUVADBAccess(const CUVADBAccess&) = delete;
    CUVADBAccess& operator=(const CUVADBAccess&) = delete;

    // ---- render requests (editor build)
    // At least 16 strings; the 17th becomes CR LF, any further are ignored.
    bool AppendRecord(const char16_t* pszPath, const std::vector<CString>& fields);

    // ---- order status (programme build)
    // The whole file into memory; false at once for a missing file, else
    // after 10 attempts 150 ms apart. OpenRead closes the file again;
    // OpenUpdate keeps it, others may read it but not write it.
    bool OpenRead(const char16_t* pszPath);
    bool OpenUpdate(const char16_t* pszPath);
    // Record n's 1024 bytes as text; empty when nothing is loaded or n is
    // not below the number of records.
    CString GetRecord(UINT n) const;
    // Field n of a record text, as shown; empty for n beyond the table.
    CString GetField(const CString& strRecord, UINT n) const;
    CString FormatField(const CString& strField, UINT n) const;
    // Field n of record n as GetField gives it, cut from the image without
    // converting the whole record; empty when either is out of range.
    CString GetRecordField(UINT nRecord, UINT n) const;
    // These need OpenUpdate.
    bool SetRecordKey(UINT n, const CString& strKey);
    bool DeleteRecord(UINT n);
    // Removes every listed record in one pass over the image, the others
    // kept in order; false (nothing removed) when a number is out of range.
    bool DeleteRecords(const std::vector<UINT>& numbers);
    bool Save();
    // Always true.
    bool Close();

    int GetFieldCount() const { return m_nFieldCount; }
    UINT GetRecordCount() const;
    bool IsLoaded() const { return m_bLoaded; }
    bool IsOpenForUpdate() const { return m_bOpenUpdate; }

    // End offset of each field.
    int m_nFieldEnd[kMaxFieldCount] = {};

private:
    bool Open(const char16_t* pszPath, bool bUpdate);

    EBuild m_build;
    int m_nFieldCount = kFieldCount;
    CFile m_file;
    bool m_bOpenUpdate = false;
    bool m_bLoaded = false;
    std::vector<char> m_image;   // the file and one zero byte
    size_t m_nLength = 0;
    int m_nRecordSize = 0;
};
