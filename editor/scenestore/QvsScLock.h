#pragma once
// The playlist page lock of a broadcast folder: each page of the playlist
// is a byte range of "Event.Pro" that a writer of the playlist locks first,
// and the page's holder record names the computer that holds it, so that a
// refused workstation can say who is editing. The lock is advisory and
// never waits: a range held by another process or machine is refused at
// once. The editor builds it with 40 pages, the programme-data layer with
// 600; the wait cursor around the holder calls is the caller's.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

class CQvsScLock {
public:
    static constexpr int kEditorPageCount = 40;
    static constexpr int kProgrammePageCount = 600;
    // Room for this many ranges is kept; more are still taken.
    static constexpr int kRangeTableSize = 600;
    // Bytes of a holder name in the ANSI code page; a zero byte follows.
    static constexpr int kHolderNameBytes = 40;

    explicit CQvsScLock(int nPageCount = kEditorPageCount);
    ~CQvsScLock();
    CQvsScLock(const CQvsScLock&) = delete;
    CQvsScLock& operator=(const CQvsScLock&) = delete;

    // Releases what is held, then sets the path to "<folder>\Event.Pro";
    // a folder holding any of "/;*?<>|" leaves the path empty.
    void SetFolder(const char16_t* pszFolder);
    BOOL Lock(int nPage);
    void ReleaseAll();
    // File errors are ignored; a failed read leaves the name empty.
    void WriteHolder(int nPage, const char16_t* pszName);
    void ReadHolder(int nPage, CString& strName);
    // The zero-filled file of 2 x page count x page size bytes.
    BOOL CreateLockFile();
    CString GetPath() const { return m_strPath; }

    struct SRange {
        int32_t nStart;
        int32_t nLength;
    };

    int m_nPageCount;
    int m_nPageSize = 50;
    BOOL m_bNoLock = FALSE;     // ranges are recorded but not locked

    // True exactly while the lock file is open.
    bool IsHeld() const { return m_bLock; }
    const std::vector<SRange>& GetRanges() const { return m_ranges; }

private:
    BOOL OpenLockFile(CFile& file, CFileException* pError = nullptr) const;
    static BOOL WriteEntry(CFile& file, ULONGLONG nPosition, const char16_t* pszText, int* pnCause);
    static BOOL ReadEntry(CFile& file, ULONGLONG nPosition, CString& strText, int* pnCause);
    ULONGLONG HolderPosition(int nPage) const;
    void CloseAndClear();
    template <class FRecord>
    void OnLockFile(FRecord&& fRecord);

    CString m_strPath;
    CFile m_file;
    bool m_bLock = false;
    std::vector<SRange> m_ranges;   // in the order taken
};
