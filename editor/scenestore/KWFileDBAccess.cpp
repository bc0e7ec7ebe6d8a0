#include "editor/scenestore/KWFileDBAccess.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/FolderSwitch.h"
#include "platform/LocalPathScope.h"
#include "platform/ShellFiles.h"
#include "system/base/QvsFileLock.h"

namespace {

// The failure texts; "%s" takes the operating system's message.
constexpr struct { int nCode; const char16_t* pszText; } s_errorTexts[] = {
    {1, u"ファイルオープンエラー：ファイルが存在しません。"},
    {16, u"ファイル作成エラー：リトライオーバー"},
    {17, u"ファイル作成エラー：%s"},
    {32, u"ファイルオープンエラー：リトライオーバー"},
    {33, u"ファイルオープンエラー：%s"},
    {34, u"ファイルオープンエラー：ファイルフォーマットが異なります。"},
    {48, u"初期化エラー：初期価値が未定義です"},
    {64, u"ファイルクローズエラー：%s"},
    {80, u"ファイルリードエラー：ファイルがオープンされていません"},
    {81, u"ファイルリードエラー：ファイル領域外にアクセスしようとしました。"},
    {82, u"ファイルリードエラー：読み込みバッファが不足しています"},
    {83, u"ファイルリードエラー：バッファ確保されていません。"},
    {84, u"ファイルリードエラー：%s"},
    {85, u"ファイルリードエラー：リトライオーバー"},
    {160, u"ファイルライトエラー：ファイルがオープンされていません"},
    {161, u"ファイルライトエラー：Seek値+バッファサイズがブロックサイズを越えています。"},
    {162, u"ファイルライトエラー：バッファ確保されていません。"},
    {163, u"ファイルライトエラー：%s"},
    {164, u"ファイルライトエラー：リトライオーバー"},
    {224, u"データブロックのサイズ取得エラー：ファイルがオープンされていません"},
    {256, u"空き番検索エラー：ファイルがオープンされていません"},
    {257, u"空き番検索エラー：%s"},
    {259, u"空き番検索エラー：空き番がありません"},
};

constexpr UINT kSaveLockFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive;

// Gives a save lock back as a save does: the name goes while the lock is
// held, so that nobody locks a file that no longer has it.
class CReleaseSaveLock {
public:
    explicit CReleaseSaveLock(CFile& file) : m_file(file) {}
    ~CReleaseSaveLock()
    {
        if (m_file.m_hFile != CFile::hFileNull && !m_file.GetLocalPath().empty() && m_file.IsNamedByPath())
        {
            std::error_code ec;
            std::filesystem::remove(m_file.GetLocalPath(), ec);
        }
        m_file.Abort();
    }
    CReleaseSaveLock(const CReleaseSaveLock&) = delete;
    CReleaseSaveLock& operator=(const CReleaseSaveLock&) = delete;

private:
    CFile& m_file;
};

// The system message of a file error, at most 255 characters.
CString SystemMessage(const CFileException* pError)
{
    char16_t sz[256] = {};
    if (pError) pError->GetErrorMessage(sz, 256);
    return CString(sz);
}

// The header's kind name, up to its terminating 0 within the four units.
std::u16string KindOfHeader(const KWFILEDB_HEADER& h)
{
    const uint16_t units[4] = {h.szKind[0], h.szKind[1], h.szKind[2], h.wKindEnd};
    std::u16string s;
    for (uint16_t u : units) {
        if (u == 0) return s;
        s += static_cast<char16_t>(u);
    }
    return u"\xFFFF";   // no terminator: matches no kind
}

KWFILEDB_HEADER NewHeader(const CString& strKind)
{
    KWFILEDB_HEADER h {};
    for (int i = 0; i < 3 && i < strKind.GetLength(); ++i)
        h.szKind[i] = static_cast<uint16_t>(strKind[i]);
    h.wVersion = 1;
    h.wPart2Length = 20;
    h.wPart1Length = 12;
    h.wFirstBlock = CKWFileDBAccess::kHeaderSize;
    return h;
}

// The local folder part of a stored path, with its separator.
CString FolderOf(const CString& strPath)
{
    const int n = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
    return n < 0 ? CString() : strPath.Left(n + 1);
}

} // namespace

CKWFileDBAccess::CKWFileDBAccess(EBuild build)
    : m_nRetryCount(build == programmeBuild ? 5 : 30), m_build(build)
{
}

CKWFileDBAccess::~CKWFileDBAccess()
{
    m_file.Abort();
}

void CKWFileDBAccess::ClearError()
{
    m_strErrorText.Empty();
    m_nErrorCode = 0;
}

BOOL CKWFileDBAccess::Fail(int nCode, const CFileException* pError)
{
    m_nErrorCode = nCode;
    m_strErrorText.Empty();
    for (const auto& e : s_errorTexts) {
        if (e.nCode != nCode) continue;
        if (std::u16string_view(e.pszText).find(u"%s") != std::u16string_view::npos)
            m_strErrorText.Format(e.pszText, SystemMessage(pError).GetString());
        else
            m_strErrorText = e.pszText;
    }
    return FALSE;
}

ULONGLONG CKWFileDBAccess::LengthCap() const
{
    return m_nBlockSize == 12 ? kEe2LengthCap : kIdbLengthCap;
}

BOOL CKWFileDBAccess::SetKind(const char16_t* pszKind)
{
    ClearError();
    m_nRetryCount = m_build == programmeBuild ? 5 : 30;
    m_nRetryWait = 100;
    const CString strKind(pszKind ? pszKind : u"");
    if (strKind == u"IDB") m_nBlockSize = 32;
    else if (strKind == u"EE2") m_nBlockSize = 12;
    else {
        m_nBlockSize = 0;
        return Fail(48);
    }
    m_strKind = strKind;
    return TRUE;
}

// Creates the file exclusively and writes an empty header. The file is
// never emptied: one that another workstation created between the test for
// it and this open already holds its header and perhaps records, and is
// left as it is. With pKeep the file is opened for reading too and stays
// open in *pKeep, for the header to be read back without a second open.
BOOL CKWFileDBAccess::CreateNewFile(const CString& strPath, ULONGLONG nInitialLength, CFile* pKeep)
{
    const UINT nShare = m_build == programmeBuild ? CFile::shareDenyNone : CFile::shareExclusive;
    const UINT nAccess = pKeep ? CFile::modeReadWrite : CFile::modeWrite;
    const UINT nFlags = CFile::modeCreate | CFile::modeNoTruncate | nAccess | nShare | CFile::typeBinary;
    for (int nAttempt = 0; nAttempt < m_nRetryCount; ++nAttempt) {
        CFile local;
        CFile& file = pKeep ? *pKeep : local;
        CFileException error;
        if (!file.Open(strPath, nFlags, &error)) {
            if (m_build == editorBuild && nAttempt + 1 < m_nRetryCount) Sleep(static_cast<DWORD>(m_nRetryWait));
            continue;
        }
        try {
            if (file.GetLength() == 0) {
                const KWFILEDB_HEADER h = NewHeader(m_strKind);
                file.Write(&h, 12);
                file.Write(reinterpret_cast<const BYTE*>(&h) + 12, 20);
                if (nInitialLength != 0)
                    file.SetLength(m_build == programmeBuild ? nInitialLength : std::min(nInitialLength, LengthCap()));
                if (m_build == editorBuild) file.Flush();
            }
            if (!pKeep) file.Close();
        } catch (CFileException* e) {
            Fail(17, e);
            e->Delete();
            file.Abort();
            return FALSE;
        }
        return TRUE;
    }
    return Fail(16);
}

BOOL CKWFileDBAccess::OpenFile(const char16_t* pszPath, UINT nOpenFlags, BOOL bCreate, ULONGLONG nInitialLength)
{
    ClearError();
    if (m_bOpen) CloseFile();
    ClearError();
    const CString strPath(pszPath ? pszPath : u"");
    // The programme build looks at, creates and opens each file at once: one
    // resolution of its path serves the three (a missing name stays as
    // written, which is the name the create makes). It ends before a retry
    // that waits, so a retry finds the file as the disk has it by then.
    std::optional<kw::CLocalPathScope> scope;
    if (m_build == programmeBuild && !strPath.IsEmpty()) scope.emplace(strPath);
    CFileStatus status;
    bool bCreatedOpen = false;
    if (strPath.IsEmpty() || !CFile::GetStatus(strPath, status)) {
        if (!bCreate && m_build == editorBuild) return Fail(1);
        // A build creates hundreds of files in one folder: the folder this
        // object made or found last is not made again for each. Should it
        // have gone since, the create fails and the folder is made anew.
        const CString strFolder = FolderOf(strPath);
        const bool bKnownFolder = m_build == programmeBuild && !strFolder.IsEmpty() && strFolder == m_strMadeFolder;
        if (!strFolder.IsEmpty() && !bKnownFolder) kw::ShellCreateFolder(strFolder);
        // The build's create opens the file as the build's open below does
        // and keeps it open for the header's read.
        CFile* pKeep = m_build == programmeBuild ? &m_file : nullptr;
        bCreatedOpen = CreateNewFile(strPath, nInitialLength, pKeep) != FALSE;
        if (!bCreatedOpen && bKnownFolder) {
            ClearError();
            kw::ShellCreateFolder(strFolder);
            bCreatedOpen = CreateNewFile(strPath, nInitialLength, pKeep) != FALSE;
        }
        m_strMadeFolder = bCreatedOpen ? strFolder : CString();
        if (!bCreatedOpen) return FALSE;
        bCreatedOpen = pKeep != nullptr;
    }
    if (m_build == programmeBuild) nOpenFlags = CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary;
    for (int nAttempt = 0; nAttempt < m_nRetryCount; ++nAttempt) {
        if (nAttempt > 0) scope.reset();
        if (!(nAttempt == 0 && bCreatedOpen) && !m_file.Open(strPath, nOpenFlags)) {
            if (nAttempt + 1 < m_nRetryCount) Sleep(static_cast<DWORD>(m_nRetryWait));
            continue;
        }
        m_bOpen = TRUE;
        m_strFilePath = strPath;
        m_header = KWFILEDB_HEADER {};
        try {
            m_file.Seek(0, CFile::begin);
            m_file.Read(&m_header, 12);
            m_file.Read(reinterpret_cast<BYTE*>(&m_header) + 12, 20);
        } catch (CFileException* e) {
            Fail(33, e);
            e->Delete();
            m_file.Abort();
            m_bOpen = FALSE;
            m_header = KWFILEDB_HEADER {};
            return FALSE;
        }
        if (KindOfHeader(m_header) != m_strKind.str()) {
            m_file.Abort();
            m_bOpen = FALSE;
            m_header = KWFILEDB_HEADER {};
            return Fail(34);
        }
        return TRUE;
    }
    return Fail(32);
}

BOOL CKWFileDBAccess::CreateDBFile(const char16_t* pszPath)
{
    const ULONGLONG nInitial = m_nBlockSize == 12 ? static_cast<ULONGLONG>(std::max(m_nBlockLimit, 0)) * 12 + 32 : 0;
    return OpenFile(pszPath, CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary, TRUE, nInitial);
}

BOOL CKWFileDBAccess::CloseFile()
{
    ClearError();
    m_header = KWFILEDB_HEADER {};
    if (!m_bOpen) return TRUE;
    m_bOpen = FALSE;
    try {
        m_file.Close();
    } catch (CFileException* e) {
        Fail(64, e);
        e->Delete();
        m_file.Abort();
        return FALSE;
    }
    return TRUE;
}

int CKWFileDBAccess::GetBlockCount()
{
    ClearError();
    if (!m_bOpen) {
        Fail(224);
        return 0;
    }
    return m_header.wBlockCount;
}

BOOL CKWFileDBAccess::ReadBlock(int nIndex, void* pBuffer, int nBufferLength)
{
    ClearError();
    if (!m_bOpen) return Fail(80);
    const int64_t nEnd = (static_cast<int64_t>(nIndex) + 1) * m_nBlockSize + kHeaderSize;
    ULONGLONG nFileLength = 0;
    try {
        nFileLength = m_file.GetLength();
    } catch (CFileException* e) {
        e->Delete();
    }
    if (nIndex < 0 || m_nBlockSize <= 0 || static_cast<ULONGLONG>(nEnd) > nFileLength) return Fail(81);
    if (nBufferLength < m_nBlockSize) return Fail(82);
    if (!pBuffer) return Fail(83);
    std::memset(pBuffer, 0, static_cast<size_t>(nBufferLength));
    for (int nAttempt = 0; nAttempt < m_nRetryCount; ++nAttempt) {
        if (nAttempt > 0) Sleep(static_cast<DWORD>(m_nRetryWait));
        try {
            m_file.Seek(nEnd - m_nBlockSize, CFile::begin);
            if (m_file.Read(pBuffer, static_cast<UINT>(m_nBlockSize)) == static_cast<UINT>(m_nBlockSize)) {
                ClearError();
                return TRUE;
            }
        } catch (CFileException* e) {
            Fail(84, e);
            e->Delete();
        }
    }
    if (m_strErrorText.IsEmpty()) return Fail(85);
    return FALSE;
}

BOOL CKWFileDBAccess::WriteBlock(int nIndex, const void* pBuffer, int nLength)
{
    ClearError();
    if (!m_bOpen) return Fail(160);
    // An index outside the 16-bit record count is as unwritable as a record
    // too long: neither fits the file's addressing.
    if (nLength > m_nBlockSize || nLength < 0 || nIndex < 0 || nIndex >= 0xFFFF) return Fail(161);
    if (!pBuffer) return Fail(162);
    const int64_t nEnd = (static_cast<int64_t>(nIndex) + 1) * m_nBlockSize + kHeaderSize;
    for (int nAttempt = 0; nAttempt < m_nRetryCount; ++nAttempt) {
        if (nAttempt > 0) Sleep(static_cast<DWORD>(m_nRetryWait));
        try {
            uint16_t wCount = m_header.wBlockCount;
            if (m_file.GetLength() < static_cast<ULONGLONG>(nEnd)) {
                const ULONGLONG nNew = m_build == programmeBuild ? static_cast<ULONGLONG>(nEnd)
                                                                  : std::min(static_cast<ULONGLONG>(nEnd), LengthCap());
                if (m_file.GetLength() < nNew) m_file.SetLength(nNew);
                wCount = static_cast<uint16_t>(nIndex + 1);
            } else if (wCount <= nIndex) {
                wCount = static_cast<uint16_t>(nIndex + 1);
            }
            m_file.Seek(nEnd - m_nBlockSize, CFile::begin);
            m_file.Write(pBuffer, static_cast<UINT>(nLength));
            m_file.Seek(offsetof(KWFILEDB_HEADER, wBlockCount), CFile::begin);
            m_file.Write(&wCount, sizeof wCount);
            m_file.Flush();
            m_header.wBlockCount = wCount;
            ClearError();
            return TRUE;
        } catch (CFileException* e) {
            Fail(163, e);
            e->Delete();
        }
    }
    if (m_strErrorText.IsEmpty()) return Fail(164);
    return FALSE;
}

CString CKWFileDBAccess::FindFreeAddress(const char16_t* pszFolder, int nPage, BOOL bReserve, int nAddressesPerPage)
{
    ClearError();
    CString strFolder(pszFolder ? pszFolder : u"");
    while (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] == u'\\')
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    strFolder += u"\\";
    if (!m_bOpen) {
        Fail(256);
        return CString();
    }
    // Areas run "a" to "z", then the half-width katakana from "ｱ" (byte
    // 0x97 + q of code page 932) to "ﾝ" at q = 70; beyond that the byte is
    // no letter, so such a page has no address and no file is touched.
    if (nPage < 0 || nAddressesPerPage <= 0) {
        Fail(259);
        return CString();
    }
    const int64_t nStart = static_cast<int64_t>(nPage) * nAddressesPerPage;
    const int64_t q = nStart / 1000;
    if (q > 70) {
        Fail(259);
        return CString();
    }
    const unsigned char cLetter = q < 26 ? static_cast<unsigned char>('a' + q) : static_cast<unsigned char>(0x97 + q);
    const CString strLetter(kw::Cp932ToUtf16(std::string(1, static_cast<char>(cLetter))));
    const int nFirst = static_cast<int>(nStart % 1000);

    // Records the file claims but does not hold end the list: the rest lie
    // past its end as well.
    std::set<std::pair<int, int>> used;
    const int nCount = m_header.wBlockCount;
    for (int i = 0; i < nCount; ++i) {
        uint16_t record[16] = {};
        if (!ReadBlock(i, record, static_cast<int>(sizeof record))) break;
        used.insert({record[0] & 0xFF, static_cast<int16_t>(record[1])});
    }
    ClearError();

    const std::string strComputer = kw::Utf16ToCp932(KwGetComputerName().Left(15).str());
    // An address whose save was cut off between the two renames of its
    // switch is missing until its finished set is put back; it is not free.
    kw::RecoverFolderSwitches(strFolder + strLetter);
    // Numbers stay within the area: a page size that does not divide 1000
    // would otherwise run into four-digit names.
    for (int i = 0; i < nAddressesPerPage && nFirst + i <= 999; ++i) {
        const int nNumber = nFirst + i;
        if (used.count({cLetter, nNumber})) continue;
        CString strName;
        strName.Format(u"%s%03d", strLetter.GetString(), nNumber);
        CString strAddressFolder;
        strAddressFolder.Format(u"%s%s\\%03d\\", strFolder.GetString(), strLetter.GetString(), nNumber);
        const CString strEventFile = strAddressFolder + strName + u".dat";
        CFileStatus status;
        if (CFile::GetStatus(strEventFile, status) && status.m_size == kEventFileSize) continue;
        if (!bReserve) return strName;
        kw::ShellCreateFolder(strAddressFolder);
        // The address's save lock keeps reservation and save apart: a save
        // switching its set in holds it, and the address is then not free.
        CFile saveLock;
        if (!CQvsFileLock::OpenNamed(saveLock, strAddressFolder + strName + u".iolock", kSaveLockFlags)) continue;
        CReleaseSaveLock release(saveLock);
        for (int nAttempt = 0; nAttempt < 30; ++nAttempt) {
            CFile file;
            CFileException error;
            if (!file.Open(strEventFile, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                             CFile::shareExclusive | CFile::typeBinary, &error)) {
                // Another workstation holds the file: it is deciding the
                // address now. Any other failure is recorded and tried again.
                if (error.m_cause == CFileException::sharingViolation) Sleep(100);
                else Fail(257, &error);
                continue;
            }
            try {
                if (file.GetLength() != 0) {
                    file.Close();
                    break;                      // another workstation got there first
                }
                file.Write(strComputer.data(), static_cast<UINT>(strComputer.size()));
                file.SetLength(kEventFileSize);
                file.Flush();
                file.Close();
            } catch (CFileException* e) {
                Fail(257, e);
                e->Delete();
                continue;
            }
            ClearError();
            return strName;
        }
    }
    Fail(259);
    return CString();
}
