/*
 * Holds a draw file in memory as a table of line records, each a list of UTF-16 fields, and loads,
 * edits and saves it. Load takes lines from ReadLine, checks the version mark on the first,
 * decodes each one and has SplitLine cut it at commas; both Save forms write what SaveBytes joins
 * together. The table owns its records and deletes them. Fields are stored with their quotes, and
 * StringToBuffer and BufferToString convert to and from that form. Bad indexes in the editing
 * calls mostly throw, while Load and Save return 0 and set m_LastErrorMsg.
 */
#include "system/drawfile/QvoConvert.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "system/base/VyrFiles.h"

// Reading a draw file trusts nothing about its size: lines of any length
// are collected from fixed 16384-byte reads, and nothing is allocated
// beyond the bytes actually read. Each field is a string of its own, so
// the table of a file of short fields holds some fifty times the file's
// bytes: a file larger than any caption's is refused before it is read,
// and the table is held to a bound as it grows. A file that is not a
// version-3 or version-4 draw file, or is refused so, leaves an empty
// table and the format error text.

namespace {

constexpr int kReadBufSize = 16384;

// A caption of ten thousand objects takes a few megabytes.
constexpr ULONGLONG kMaxFileBytes = ULONGLONG(64) << 20;
constexpr uint64_t kMaxTableBytes = uint64_t(256) << 20;

constexpr const char16_t* kErrFormat = u"対応していないファイルフォーマットです。";

// What a line record holds in memory: the record, its slot in the table,
// its field array and every field text too long for the string itself.
uint64_t RecordBytes(const CStringArray& record)
{
    // The capacity of an empty string is the room inside the string object itself; only a larger
    // capacity means a separate heap block.
    static const size_t s_nInline = std::u16string().capacity();
    // Counts capacity, not size, because slots reserved for fields that were never made take
    // memory too.
    uint64_t n = sizeof(CStringArray) + sizeof(CStringArray*) + record.capacity() * sizeof(CString);
    for (const CString& str : record) {
        const size_t nUnits = str.str().capacity();
        // The extra unit is the terminator: a heap text with capacity 20 adds 42 bytes.
        if (nUnits > s_nInline) n += (nUnits + 1) * sizeof(char16_t);
    }
    return n;
}

// The range from tab to CR covers the five control characters that C counts as white space. Bytes
// above 0x7F, negative where char is signed, never match, so the first byte of a multi-byte
// character is not trimmed.
bool IsCSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

void TrimLeadingSpace(std::string& str)
{
    size_t n = 0;
    while (n < str.size() && IsCSpace(str[n])) ++n;
    str.erase(0, n);
}

// The error texts of the file services that stand for an open (rather
// than a write) failure when a file is replaced whole.
bool IsOpenCause(int nCause)
{
    // Any cause not listed, a full disk for instance, is reported by Save as a write failure.
    switch (nCause) {
    case CFileException::fileNotFound:
    case CFileException::badPath:
    case CFileException::tooManyOpenFiles:
    case CFileException::accessDenied:
    case CFileException::invalidFile:
    case CFileException::removeCurrentDir:
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return true;
    default:
        return false;
    }
}

} // namespace

CQvoConvert::CQvoConvert() : m_SelectObj(-1), m_pReadBuf(nullptr), m_ReadBufSize(0), m_ReadBufPos(0) {}

CQvoConvert::~CQvoConvert()
{
    for (CStringArray* pRecord : m_Lines) delete pRecord;
    delete[] m_pReadBuf;
}

// ---- Line table -------------------------------------------------------------

void CQvoConvert::CheckLine(int64_t nLine) const
{
    if (nLine < 0 || nLine >= GetLineSize()) throw std::invalid_argument("CQvoConvert: line index out of range");
}

// The index is checked, but the slot itself may hold null, so callers must test the result.
CStringArray* CQvoConvert::LineGetAt(int64_t nLine) const
{
    CheckLine(nLine);
    return m_Lines[static_cast<size_t>(nLine)];
}

void CQvoConvert::LineSetAt(int64_t nLine, CStringArray* pRecord)
{
    CheckLine(nLine);
    // The record that was in the slot is not deleted; the caller must have fetched it with
    // LineGetAt and now owns it. The new one belongs to the table, so the same pointer must not
    // sit in two slots, or it would be deleted twice.
    m_Lines[static_cast<size_t>(nLine)] = pRecord;
}

void CQvoConvert::LineInsertAt(int64_t nLine, CStringArray* pRecord)
{
    if (nLine < 0 || nLine > GetLineSize()) throw std::invalid_argument("CQvoConvert: line index out of range");
    m_Lines.insert(m_Lines.begin() + nLine, pRecord);
    // Rows from nLine on have moved up, so a selection beyond it no longer names the same row and
    // is dropped rather than adjusted.
    if (nLine < m_SelectObj) m_SelectObj = -1;
}

void CQvoConvert::LineInsertAt(int64_t nLine, const CLineArray* pLines)
{
    if (nLine < 0 || nLine > GetLineSize()) throw std::invalid_argument("CQvoConvert: line index out of range");
    if (pLines == nullptr || pLines->empty()) return;
    // Copies the pointers, not the records: from here on the table deletes them, and the owner of
    // pLines must not.
    m_Lines.insert(m_Lines.begin() + nLine, pLines->begin(), pLines->end());
    if (nLine < m_SelectObj) m_SelectObj = -1;
}

int64_t CQvoConvert::LineAdd(CStringArray* pRecord)
{
    m_Lines.push_back(pRecord);
    return GetLineSize() - 1;
}

void CQvoConvert::LineRemoveAt(int64_t nLine, int64_t nCount)
{
    CheckLine(nLine);
    // Compared by subtraction so that a huge nCount cannot overflow a sum: with 10 lines and nLine
    // 7, at most 3 may go. nLine must name an existing line even when nCount is 0.
    if (nCount < 0 || nCount > GetLineSize() - nLine) throw std::invalid_argument("CQvoConvert: line range out of range");
    if (nCount == 0) return;
    for (int64_t i = nLine; i < nLine + nCount; ++i) delete m_Lines[static_cast<size_t>(i)];
    m_Lines.erase(m_Lines.begin() + nLine, m_Lines.begin() + nLine + nCount);
    if (nLine < m_SelectObj) m_SelectObj = -1;
}

void CQvoConvert::LineRemoveAll()
{
    for (CStringArray* pRecord : m_Lines) delete pRecord;
    m_Lines.clear();
    m_SelectObj = -1;
}

const char16_t* CQvoConvert::DataGetAt(int64_t nLine, int64_t nField) const
{
    const CStringArray* pRecord = LineGetAt(nLine);
    // A missing field gives nullptr, whereas a bad line index has already thrown in LineGetAt. The
    // pointer returned belongs to the record and holds only until that field or record changes.
    if (pRecord == nullptr || nField < 0 || nField >= static_cast<int64_t>(pRecord->size())) return nullptr;
    return (*pRecord)[static_cast<size_t>(nField)].GetString();
}

void CQvoConvert::DataSetAt(int64_t nLine, int64_t nField, const char16_t* pszText)
{
    CStringArray* pRecord = LineGetAt(nLine);
    if (pRecord == nullptr || nField < 0) throw std::invalid_argument("CQvoConvert: field index out of range");
    // Setting a field past the end fills the gap with empty ones: field 5 of a 2-field record
    // leaves 6 fields, with 2 to 4 empty. Growing may move the strings, so pszText must not point
    // into the same record.
    if (nField >= static_cast<int64_t>(pRecord->size())) pRecord->resize(static_cast<size_t>(nField) + 1);
    (*pRecord)[static_cast<size_t>(nField)] = pszText;
}

void CQvoConvert::DataInsertAt(int64_t nLine, int64_t nField, const char16_t* pszText)
{
    CStringArray* pRecord = LineGetAt(nLine);
    if (pRecord == nullptr || nField < 0) throw std::invalid_argument("CQvoConvert: field index out of range");
    // Pads only up to nField, since the insertion adds the last field itself: inserting at 5 into
    // 2 fields gives 5, then 6.
    if (nField > static_cast<int64_t>(pRecord->size())) pRecord->resize(static_cast<size_t>(nField));
    pRecord->insert(pRecord->begin() + nField, CString(pszText));
}

void CQvoConvert::DataRemoveAt(int64_t nLine, int64_t nField, int64_t nCount)
{
    CStringArray* pRecord = LineGetAt(nLine);
    const int64_t nSize = pRecord ? static_cast<int64_t>(pRecord->size()) : 0;
    if (pRecord == nullptr || nField < 0 || nCount < 0 || nField > nSize || nCount > nSize - nField)
        throw std::invalid_argument("CQvoConvert: field range out of range");
    pRecord->erase(pRecord->begin() + nField, pRecord->begin() + nField + nCount);
}

int64_t CQvoConvert::LineFind(const char16_t* pszName, int64_t nStart) const
{
    // A start at the end gives -1 instead of throwing, so a search can go on from the last hit
    // plus one without a check. Names are compared with the stored form of field 0, quotes
    // included.
    if (nStart < 0 || nStart >= GetLineSize()) return -1;
    const CString strName(pszName);
    for (int64_t i = nStart; i < GetLineSize(); ++i) {
        const CStringArray* pRecord = m_Lines[static_cast<size_t>(i)];
        if (pRecord && !pRecord->empty() && pRecord->front() == strName) return i;
    }
    return -1;
}

// ---- Field forms ------------------------------------------------------------

CString CQvoConvert::StringToBuffer(const char16_t* pszText) const
{
    CString str(pszText);
    // Doubled quotes let SplitLine keep the field whole, commas and all: a"b becomes "a""b".
    str.Replace(u"\"", u"\"\"");
    return u'"' + str + u'"';
}

CString CQvoConvert::BufferToString(const char16_t* pszField) const
{
    // Undoes StringToBuffer. A quote inside quotes is held back until the next character shows
    // whether it was doubled: in "a""b" the second quote leads to kAfterQuote, the third is copied
    // and returns to kInside, and the last ends the text, giving a"b. Text without quotes passes
    // unchanged, and null gives an empty string.
    enum { kBefore, kInside, kAfterQuote } state = kBefore;
    CString str;
    for (const char16_t* p = pszField ? pszField : u""; *p; ++p) {
        const bool bQuote = *p == u'"';
        switch (state) {
        case kBefore:
            if (bQuote) state = kInside;
            else str += *p;
            break;
        case kInside:
            if (bQuote) state = kAfterQuote;
            else str += *p;
            break;
        case kAfterQuote:
            str += *p;
            if (bQuote) state = kInside;
            break;
        }
    }
    return str;
}

CString CQvoConvert::HexNumToBuffer(uint32_t nValue) const
{
    CString str;
    str.Format(u"0x%08X", nValue);
    return str;
}

CString CQvoConvert::DecNumToBuffer(int64_t nValue) const
{
    CString str;
    // Only the low 32 bits are written, read as signed: 4294967295 comes out as -1.
    str.Format(u"%d", static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(nValue))));
    return str;
}

// ---- Reading ----------------------------------------------------------------

void CQvoConvert::UTF8toString(const char* pszUtf8, CString& str)
{
    str = CString(kw::Utf8ToUtf16(pszUtf8 ? pszUtf8 : ""));
}

int CQvoConvert::ReadLine(CStringA& strLine, CFile* pFile)
{
    std::string& str = strLine.str();
    str.clear();
    // The buffer exists only during Load, so a call at any other time reports the end of the file.
    if (pFile == nullptr || m_pReadBuf == nullptr) return 0;
    auto refill = [&]() {
        // The position lives in the members, so bytes left over from one line are used by the next
        // call before the file is read again.
        if (m_ReadBufPos < m_ReadBufSize) return true;
        m_ReadBufSize = static_cast<int>(pFile->Read(m_pReadBuf, kReadBufSize));
        m_ReadBufPos = 0;
        return m_ReadBufSize > 0;
    };
    auto atEnd = [&]() {
        // A last line without a line end still counts, unless it is blank.
        TrimLeadingSpace(str);
        return str.empty() ? 0 : 1;
    };
    for (;;) {
        if (!refill()) return atEnd();
        const char* pBuf = reinterpret_cast<const char*>(m_pReadBuf);
        int nEnd = m_ReadBufPos;
        while (nEnd < m_ReadBufSize && pBuf[nEnd] != '\n' && pBuf[nEnd] != '\r') ++nEnd;
        str.append(pBuf + m_ReadBufPos, static_cast<size_t>(nEnd - m_ReadBufPos));
        m_ReadBufPos = nEnd;
        // The block ran out before a line end: the part read so far stays in str and the next
        // block is appended to it.
        if (nEnd == m_ReadBufSize) continue;
        const char chEnd = pBuf[m_ReadBufPos++];
        if (chEnd == '\r') {
            // A CR LF pair may be split between two reads, so the next block is fetched before
            // looking for the LF.
            if (!refill()) return atEnd();
            if (m_pReadBuf[m_ReadBufPos] == '\n') ++m_ReadBufPos;
        }
        TrimLeadingSpace(str);
        // Blank lines are skipped here, so a return of 0 always means the end, and str is empty
        // again for the next round.
        if (!str.empty()) return 1;
    }
}

int64_t CQvoConvert::SplitLine(const CString& strLine, CStringArray* pRecord) const
{
    bool bInQuotes = false;
    CString strField;
    for (char16_t ch : strLine.str()) {
        if (ch == u',' && !bInQuotes) {
            pRecord->push_back(strField);
            strField.Empty();
            continue;
        }
        // A doubled quote switches twice and so changes nothing. The quotes stay in the field, and
        // an unclosed one takes the rest of the line, commas included.
        if (ch == u'"') bInQuotes = !bInQuotes;
        strField += ch;
    }
    // An empty last field is dropped, which matches the comma SaveBytes puts after every field:
    // both "a,b," and "a,b" give two fields.
    if (!strField.IsEmpty()) pRecord->push_back(strField);
    return static_cast<int64_t>(pRecord->size());
}

int CQvoConvert::Load(CFile* pFile)
{
    // The old table goes first, whatever the outcome. m_LastErrorMsg is not cleared on success, so
    // it means something only after a return of 0.
    LineRemoveAll();
    // The buffer lives only while this load runs, also when a read error
    // leaves it by an exception.
    struct CBufferScope {
        CQvoConvert& self;
        explicit CBufferScope(CQvoConvert& s) : self(s)
        {
            delete[] self.m_pReadBuf;
            self.m_pReadBuf = new BYTE[kReadBufSize];
            self.m_ReadBufSize = 0;
            self.m_ReadBufPos = 0;
        }
        ~CBufferScope()
        {
            delete[] self.m_pReadBuf;
            self.m_pReadBuf = nullptr;
            self.m_ReadBufSize = 0;
            self.m_ReadBufPos = 0;
        }
    } scope(*this);

    // Only the bytes from the current position on count. The min keeps the unsigned difference
    // from wrapping: length 100 at position 120 gives 0, not a huge number.
    if (pFile != nullptr && pFile->GetLength() - std::min(pFile->GetPosition(), pFile->GetLength()) > kMaxFileBytes) {
        m_LastErrorMsg = kErrFormat;
        return 0;
    }
    bool bFirst = true;
    bool bUtf8 = true;
    uint64_t nTableBytes = 0;
    CStringA strBytes;
    while (ReadLine(strBytes, pFile)) {
        std::string& bytes = strBytes.str();
        if (bFirst) {
            bFirst = false;
            // The mark precedes the version text, so it must go before the first four bytes are
            // compared.
            if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
            const std::string strVersion = bytes.substr(0, 4);
            if (strVersion == "QVO1" || strVersion == "QVO2") {
                m_LastErrorMsg = u"対応していないＱＶＯフォーマットです。";
                return 0;
            }
            if (strVersion != "QVO3" && strVersion != "QVO4") {
                m_LastErrorMsg = kErrFormat;
                return 0;
            }
            bUtf8 = strVersion == "QVO4";
        }
        // Decoding after the cut into lines is sound because neither UTF-8 nor code page 932 uses
        // the CR or LF values inside a longer character.
        CString strLine(bUtf8 ? kw::Utf8ToUtf16(bytes) : kw::Cp932ToUtf16(bytes));
        strLine.TrimLeft(u'\t');
        if (strLine.IsEmpty()) continue;
        // Every comma may start a field: the line's fields are bounded
        // before they are made, and counted exactly after.
        const uint64_t nFields = std::count(strLine.str().begin(), strLine.str().end(), u',') + uint64_t(1);
        auto pRecord = std::make_unique<CStringArray>();
        if (nTableBytes + nFields * sizeof(CString) <= kMaxTableBytes) {
            pRecord->reserve(static_cast<size_t>(nFields));
            if (SplitLine(strLine, pRecord.get()) <= 0) continue;
            nTableBytes += RecordBytes(*pRecord);
        } else {
            // Stands for "over the bound", so the test below handles both the refused line and a
            // table that has grown too large.
            nTableBytes = UINT64_MAX;
        }
        if (nTableBytes > kMaxTableBytes) {
            LineRemoveAll();
            m_LastErrorMsg = kErrFormat;
            return 0;
        }
        m_Lines.push_back(pRecord.release());
    }
    if (!m_Lines.empty()) return 1;
    m_LastErrorMsg = u"１行も読み込めませんでした。";
    return 0;
}

int CQvoConvert::Load(const char16_t* pszPath)
{
    if (pszPath == nullptr || !CVyrFiles::FileStat(pszPath)) {
        m_LastErrorMsg = u"ファイルが見つかりません";
        return 0;
    }
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) {
        m_LastErrorMsg = u"ファイルのオープンに失敗しました";
        return 0;
    }
    const int nResult = Load(&file);
    CVyrFiles::FileClose(&file);
    return nResult;
}

// ---- Writing ----------------------------------------------------------------

std::string CQvoConvert::SaveBytes()
{
    DataSetAt(0, 0, u"QVO4");
    std::string bytes;
    for (const CStringArray* pRecord : m_Lines) {
        if (pRecord) {
            for (const CString& strField : *pRecord) {
                // Fields go out exactly as stored: a text holding a comma must already have been
                // through StringToBuffer, or it would load as two fields. Quotes do not protect a
                // line break, since ReadLine cuts there regardless.
                bytes += kw::Utf16ToUtf8(strField.str());
                bytes += ',';
            }
        }
        bytes += "\r\n";
    }
    return bytes;
}

int CQvoConvert::Save(CFile* pFile)
{
    if (m_Lines.empty()) {
        m_LastErrorMsg = u"保存するデータがありません";
        return 0;
    }
    const std::string bytes = SaveBytes();
    for (size_t nDone = 0; nDone < bytes.size();) {
        // The length is passed as a UINT, so the data goes out in pieces of at most 1 GiB. If a
        // later piece fails, the earlier ones have already been written.
        const size_t nPart = std::min<size_t>(bytes.size() - nDone, 0x40000000u);
        if (!CVyrFiles::FileWrite(pFile, bytes.data() + nDone, static_cast<UINT>(nPart))) {
            m_LastErrorMsg = u"ファイルの書き込みに失敗しました";
            return 0;
        }
        nDone += nPart;
    }
    return 1;
}

int CQvoConvert::Save(const char16_t* pszPath)
{
    if (m_Lines.empty()) {
        m_LastErrorMsg = u"保存するデータがありません";
        return 0;
    }
    if (pszPath == nullptr) {
        m_LastErrorMsg = u"ファイルのオープンに失敗しました";
        return 0;
    }
    const std::string bytes = SaveBytes();
    // Retried as the file services retry an open: another program may hold
    // the draw file for a moment.
    int nCause = CFileException::none;
    for (DWORD i = 0;; ++i) {
        nCause = kw::SafeWriteFile(CString(pszPath), bytes.data(), bytes.size());
        if (nCause == CFileException::none) return 1;
        // The count is of retries, not tries: with m_RetryCount 3 there are up to four writes and
        // three waits. A cause that FileRetryCheck rejects ends the loop at once.
        if (!CVyrFiles::FileRetryCheck(nCause) || i >= CVyrFiles::m_RetryCount) break;
        Sleep(CVyrFiles::m_RetryWait);
    }
    m_LastErrorMsg = IsOpenCause(nCause) ? u"ファイルのオープンに失敗しました" : u"ファイルの書き込みに失敗しました";
    return 0;
}
