#pragma once
// The block record files beside a broadcast's playlist: a 32-byte header
// and fixed-size records addressed by index ("IDB" item data, 32-byte
// records, one file per playlist page; "EE2" extended event data, 12-byte
// records, one per page), and the search of a playlist page's addresses for
// a free one, which it can reserve by being the first writer of the
// address's empty event file.
//
// The files are shared between workstations: the header's record count is
// the file's word, so every read is checked against the bytes the file
// really holds; a count larger than the file reads as the records present.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

static_assert(std::endian::native == std::endian::little, "the header is stored little-endian");

#pragma pack(push, 1)
struct KWFILEDB_HEADER {
    uint16_t szKind[3];         // UTF-16 "IDB" or "EE2"
    uint16_t wKindEnd;          // 0
    uint16_t wVersion;          // 1
    uint16_t wPart2Length;      // 20: bytes 12 to 31
    uint16_t wPart1Length;      // 12: bytes 0 to 11
    uint16_t wFirstBlock;       // 32
    uint16_t wBlockCount;
    BYTE reserved[14];
};
#pragma pack(pop)
static_assert(sizeof(KWFILEDB_HEADER) == 32);
static_assert(offsetof(KWFILEDB_HEADER, wKindEnd) == 6);
static_assert(offsetof(KWFILEDB_HEADER, wVersion) == 8);
static_assert(offsetof(KWFILEDB_HEADER, wPart2Length) == 10);
static_assert(offsetof(KWFILEDB_HEADER, wPart1Length) == 12);
static_assert(offsetof(KWFILEDB_HEADER, wFirstBlock) == 14);
static_assert(offsetof(KWFILEDB_HEADER, wBlockCount) == 16);
static_assert(offsetof(KWFILEDB_HEADER, reserved) == 18);

class CKWFileDBAccess {
public:
    // The programme-data layer's build: 5 attempts, a missing file always
    // created (deny-none, no wait between creation attempts, the initial
    // length not capped) and then opened read-write, deny-none.
    enum EBuild { editorBuild, programmeBuild };

    static constexpr int kHeaderSize = 32;
    static constexpr int kEventFileSize = 512;      // a stored caption's event record
    static constexpr ULONGLONG kIdbLengthCap = 6432;   // header and 200 records
    static constexpr ULONGLONG kEe2LengthCap = 7232;   // header and 600 records

    explicit CKWFileDBAccess(EBuild build = editorBuild);
    ~CKWFileDBAccess();
    CKWFileDBAccess(const CKWFileDBAccess&) = delete;
    CKWFileDBAccess& operator=(const CKWFileDBAccess&) = delete;

    BOOL SetKind(const char16_t* pszKind);
    // nOpenFlags go to CFile::Open unchanged; nInitialLength is the length
    // a created file gets (EE2: block limit x 12 + 32; IDB: 0).
    BOOL OpenFile(const char16_t* pszPath, UINT nOpenFlags, BOOL bCreate, ULONGLONG nInitialLength);
    // The programme build's create from a path alone.
    BOOL CreateDBFile(const char16_t* pszPath);
    BOOL CloseFile();
    int GetBlockCount();
    BOOL ReadBlock(int nIndex, void* pBuffer, int nBufferLength);
    BOOL WriteBlock(int nIndex, const void* pBuffer, int nLength);
    // "%c%03d" of a free address of the page, or empty (code 259 when the
    // page has none).
    CString FindFreeAddress(const char16_t* pszFolder, int nPage, BOOL bReserve, int nAddressesPerPage);

    CString GetErrorText() const { return m_strErrorText; }
    int GetErrorCode() const { return m_nErrorCode; }
    BOOL IsOpen() const { return m_bOpen; }
    CString GetFilePath() const { return m_strFilePath; }

    CString m_strKind = u"IDB";
    int m_nBlockSize = 32;
    int m_nBlockLimit = 600;     // records an EE2 file is created for
    int m_nRetryCount;
    int m_nRetryWait = 100;

private:
    void ClearError();
    BOOL Fail(int nCode, const CFileException* pError = nullptr);
    ULONGLONG LengthCap() const;
    BOOL CreateNewFile(const CString& strPath, ULONGLONG nInitialLength, CFile* pKeep = nullptr);

    EBuild m_build;
    BOOL m_bOpen = FALSE;
    CString m_strFilePath;
    CString m_strMadeFolder;     // the folder the last create made or found
    CFile m_file;
    KWFILEDB_HEADER m_header {};
    CString m_strErrorText;
    int m_nErrorCode = 0;
};
