#pragma once
// The two files of a broadcast folder that the library writes: the event
// file "Event.QVS" (CQvsScData), a fixed array of 512-byte event records,
// and the playlist extension file "EventEx.Dat" or a line's
// "EventEx-%s.Dat" (CQvsScDataEx), key=value lines that name and order the
// pages and keep the page layout. Each thread uses its own objects.
//
// An extension file comes from any workstation of the store: it is read
// only up to a size bound, numbers are taken only from digit strings, and
// what it says never reaches past the 600 entries of the tables. Both
// files are replaced whole when written.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptEnvFile;

class CQvsScData {
public:
    static constexpr int kRecordSize = 512;
    // 600 pages of 200 entries: the largest layout a broadcast has.
    static constexpr int64_t kMaxRecords = 600 * 200;

    CQvsScData() = default;
    virtual ~CQvsScData() = default;
    CQvsScData(const CQvsScData&) = delete;
    CQvsScData& operator=(const CQvsScData&) = delete;

    // Both buffers made again, the records blank: 1 in bytes 40 to 43, the
    // record's number from 1 in 44 to 47, -1 in 52 to 55. 0 (and no
    // buffers) for more records than a broadcast can have. The buffers
    // are built when one of them is first read.
    int AllocItems();
    // Changes nothing unless all three are given; the location ends with a
    // backslash.
    void SetEventPath(const CString& strLocation, const CString& strProgram, const CString& strBroadcast);
    // Writes the records; 1 on success. Bytes of an older, longer file
    // beyond the records stay as they were.
    int Save();
    CString GetEventPath() const { return m_strEventPath; }
    CString GetFileName() const { return GetEventPath(); }

    const std::vector<BYTE>& GetRecords() const;
    std::vector<BYTE>& GetRecords();
    const std::vector<BYTE>& GetSavedRecords() const;

    // ---- set by the owner
    int m_nPageCount = 600;
    int m_nEntriesPerPage = 50;
    int m_nRetryCount = 5;      // attempts after the first
    int m_nRetryWait = 300;     // milliseconds

private:
    int WriteOnce(bool& bWriting);
    // Builds the buffers of records left blank; every reader comes here.
    void HandOut() const;

    CString m_strLocation;
    CString m_strProgram;
    CString m_strBroadcast;
    CString m_strEventPath;
    mutable std::vector<BYTE> m_records;
    mutable std::vector<BYTE> m_saved;   // the content as last written
    // A new broadcast's records, blank and saved blank, are built only
    // when someone reads them: a broadcast made and saved at once is
    // written from a small buffer instead of 30 MB built twice. While
    // m_nBlank is above 0 both buffers are empty and stand for that many
    // blank records; once a buffer was handed out (m_bHandedOut) AllocItems
    // builds both at once, so that a reference held to either sees them.
    mutable int64_t m_nBlank = 0;
    mutable bool m_bHandedOut = false;
};

class CQvsScDataEx {
public:
    static constexpr int kPageTable = 600;

    CQvsScDataEx();
    virtual ~CQvsScDataEx();
    CQvsScDataEx(const CQvsScDataEx&) = delete;
    CQvsScDataEx& operator=(const CQvsScDataEx&) = delete;

    // Every table and value to its reset value; the path and the defaults
    // stay.
    void Reset();
    // The folders end with a backslash.
    void SetFolder(const CString& strFolder);
    void SetFolderLine(const CString& strFolder, const CString& strLetter);
    // 1 when the file was read. The path is emptied afterwards, so a
    // following Save needs SetFolder or SetFolderLine again.
    int Load();
    // 0 without writing when one of the first pages' sort numbers is -1.
    int Save();
    // Reads the file over the values held, sets the next-title setting and
    // saves to that path.
    int UpdateNextTitleFlag(const CString& strPath, const CString& strText);
    void ParseLine(const CString& strLine);
    CString GetNextTitleFlag() const { return m_strNextTitleFlag; }
    CString GetFilePath() const { return m_strFilePath; }
    CString GetFileName() const { return GetFilePath(); }

    // ---- values the owners read and set directly; the tables hold
    // kPageTable entries, of which the page count are in the file.
    std::vector<CString> m_strTitle;
    std::vector<int> m_nSort;
    std::vector<int> m_nUxlID;
    std::vector<CString> m_strParentID;
    std::vector<CString> m_strParentTitle;
    std::vector<int> m_nTypeFlg;
    CStringArray m_arrAddress;
    CString m_strSelectPattern;
    int m_nPageMaxFlag = -1;    // 0: 50 entries per page, 1: 100, 2: 200
    int m_nPageMax = -1;
    CString m_strNextTitleFlag;
    int m_nDefaultPageMaxFlag = -1;
    int m_nDefaultPageMax = -1;

private:
    int ReadFile(const CString& strPath);
    CString BuildText() const;
    // The page count as far as every table reaches (at most 600).
    int PagesInTables() const;

    CString m_strFilePath;
    std::unique_ptr<CCptEnvFile> m_pEnvFile;
};
