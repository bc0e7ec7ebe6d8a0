#include "system/base/KwTextFile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/CodePage.h"

std::atomic<int> CKwTextFile::m_InitializedLocale{0};

namespace {

struct SMode { UINT nMode; UINT nFileFlags; bool bRead; bool bWrite; bool bAppend; };
constexpr SMode s_modes[] = {
    {1, CFile::modeRead, true, false, false},
    {2, CFile::modeWrite | CFile::modeCreate, false, true, false},
    {4, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate, false, true, true},
    {8, CFile::modeReadWrite, true, true, false},
    {16, CFile::modeReadWrite | CFile::modeCreate, true, true, false},
    {32, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate, true, true, true},
};

struct SShare { UINT nShare; UINT nFileFlags; };
constexpr SShare s_shares[] = {
    {0x100, CFile::shareDenyNone},
    {0x200, CFile::shareDenyRead},
    {0x400, CFile::shareDenyWrite},
    {0x800, CFile::shareExclusive},
};

enum class ECcs { Unicode, Utf8, Utf16Le };

constexpr size_t kChunk = 64 * 1024;

// Checks UTF-8 in p[0, n): false at the first malformed sequence; else
// true with nDone the length of the part made of whole characters (a
// character cut off at n is left for the bytes that follow).
bool CheckUtf8(const char* p, size_t n, size_t& nDone)
{
    size_t i = 0;
    while (i < n) {
        const uint8_t b = static_cast<uint8_t>(p[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const size_t nLen = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (nLen == 0) return false;
        if (i + nLen > n) break;
        char32_t cp = nLen == 2 ? (b & 0x1F) : nLen == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < nLen; ++k) {
            const uint8_t c = static_cast<uint8_t>(p[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t s_minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < s_minimum[nLen] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += nLen;
    }
    nDone = i;
    return true;
}

// True when every byte of the file from nFrom on forms valid UTF-8 (plain
// ASCII does). Read in chunks, so a large file costs no more memory than
// one chunk; a character split across two chunks is carried over.
bool IsValidUtf8(CFile& file, ULONGLONG nFrom)
{
    file.Seek(static_cast<LONGLONG>(nFrom), CFile::begin);
    std::string buf(kChunk + 4, '\0');
    size_t nCarry = 0;
    for (;;) {
        const UINT nRead = file.Read(buf.data() + nCarry, static_cast<UINT>(kChunk));
        const size_t nHave = nCarry + nRead;
        size_t nDone = 0;
        if (!CheckUtf8(buf.data(), nHave, nDone)) return false;
        nCarry = nHave - nDone;
        if (nRead == 0) return nCarry == 0;
        std::memmove(buf.data(), buf.data() + nDone, nCarry);
    }
}

// Where reads land before they join the read-ahead: reading straight into
// the read-ahead would first fill a whole chunk with zeros.
char* ReadScratch()
{
    thread_local std::unique_ptr<char[]> s_pScratch;
    if (!s_pScratch) s_pScratch.reset(new char[kChunk]);
    return s_pScratch.get();
}

} // namespace

// The stream: a CFile for the share modes, a read-ahead of raw bytes that
// is decoded unit by unit (so the consumed byte position is always known)
// and encoded output waiting to be written.
struct CKwTextFile::CStream {
    CFile file;
    bool bUtf8 = false;
    bool bCp932 = false;        // neither mark nor valid UTF-8: an ANSI program's file
    bool bCanRead = false;
    bool bCanWrite = false;
    bool bAppend = false;

    std::string raw;            // bytes read ahead
    size_t nRawPos = 0;         // consumed bytes of raw
    ULONGLONG nRawBase = 0;     // file offset of raw[0]
    bool bEof = false;
    char16_t chLowSurrogate = 0; // second half of a decoded UTF-8 character
    bool bPushback = false;
    char16_t chPushback = 0;

    std::string out;            // encoded bytes not yet written
    ULONGLONG nWritePos = 0;    // where out goes unless appending
    static constexpr ULONGLONG kUnknown = ~0ULL;
    ULONGLONG nReadAt = kUnknown; // the file's position after the last read-ahead, while nothing moved it

    [[noreturn]] void ThrowCause(int nCause, int nErrno) const
    {
        throw new CFileException(nCause, nErrno, file.GetFilePath());
    }

    void FlushOut()
    {
        if (out.empty()) return;
        nReadAt = kUnknown;
        try {
            if (bAppend)
                file.SeekToEnd();
            else
                file.Seek(static_cast<LONGLONG>(nWritePos), CFile::begin);
            file.Write(out.data(), static_cast<UINT>(out.size()));
            nWritePos = file.GetPosition();
        } catch (CFileException* e) {
            int nErrno = e->m_lOsError;
            e->Delete();
            out.clear();
            ThrowCause(CFileException::diskFull, nErrno);
        }
        out.clear();
    }

    // At least n unread bytes, unless the file ends first.
    bool Ensure(size_t n)
    {
        while (raw.size() - nRawPos < n && !bEof) {
            if (!out.empty()) {
                FlushOut();
                nRawBase = nWritePos;
                raw.clear();
                nRawPos = 0;
            }
            if (nRawPos >= kChunk) {
                raw.erase(0, nRawPos);
                nRawBase += nRawPos;
                nRawPos = 0;
            }
            const size_t nHave = raw.size();
            const ULONGLONG nAt = nRawBase + nHave;
            char* pScratch = ReadScratch();
            UINT nRead = 0;
            try {
                if (nReadAt != nAt) {
                    nReadAt = kUnknown;
                    file.Seek(static_cast<LONGLONG>(nAt), CFile::begin);
                }
                nRead = file.Read(pScratch, static_cast<UINT>(kChunk));
            } catch (CFileException* e) {
                int nErrno = e->m_lOsError;
                e->Delete();
                ThrowCause(CFileException::genericException, nErrno);
            }
            nReadAt = nAt + nRead;
            raw.append(pScratch, nRead);
            // CFile::Read stops short only where the file ends.
            if (nRead < kChunk) bEof = true;
        }
        return raw.size() - nRawPos >= n;
    }

    // The next UTF-16 unit of the file; false at its end. Malformed UTF-8
    // gives U+FFFD per bad byte; an odd last byte of UTF-16 is dropped.
    bool NextUnit(char16_t& ch)
    {
        if (bPushback) { bPushback = false; ch = chPushback; return true; }
        if (chLowSurrogate != 0) { ch = chLowSurrogate; chLowSurrogate = 0; return true; }
        if (bCp932) {
            if (!Ensure(1)) return false;
            const uint8_t b = static_cast<uint8_t>(raw[nRawPos]);
            if (b < 0x80) { ++nRawPos; ch = b; return true; }
            size_t nLen = kw::IsCp932LeadByte(b) ? 2 : 1;
            if (!Ensure(nLen)) nLen = 1;
            const std::u16string units = kw::Cp932ToUtf16(std::string_view(raw.data() + nRawPos, nLen));
            nRawPos += nLen;
            ch = units.size() == 1 ? units[0] : u'\xFFFD';
            return true;
        }
        if (!bUtf8) {
            if (!Ensure(2)) { nRawPos = raw.size(); return false; }
            ch = static_cast<char16_t>(static_cast<uint8_t>(raw[nRawPos]) | (static_cast<uint8_t>(raw[nRawPos + 1]) << 8));
            nRawPos += 2;
            return true;
        }
        if (!Ensure(1)) return false;
        uint8_t b = static_cast<uint8_t>(raw[nRawPos]);
        size_t nLen = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (nLen == 1) { ++nRawPos; ch = b; return true; }
        Ensure(nLen == 0 ? 1 : nLen);
        char32_t cp = nLen == 2 ? (b & 0x1F) : nLen == 3 ? (b & 0x0F) : (b & 0x07);
        bool bOk = nLen != 0 && raw.size() - nRawPos >= nLen;
        for (size_t i = 1; bOk && i < nLen; ++i) {
            uint8_t c = static_cast<uint8_t>(raw[nRawPos + i]);
            if ((c & 0xC0) != 0x80) bOk = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t s_minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (bOk && (cp < s_minimum[nLen] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) bOk = false;
        if (!bOk) { ++nRawPos; ch = u'\xFFFD'; return true; }
        nRawPos += nLen;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            ch = static_cast<char16_t>(0xD800 + (cp >> 10));
            chLowSurrogate = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            ch = static_cast<char16_t>(cp);
        }
        return true;
    }

    void Write(std::u16string_view text)
    {
        if (!bCanWrite) ThrowCause(CFileException::diskFull, EBADF);
        if (!raw.empty() || bPushback) {
            // Output after reading continues where the reading stopped.
            nWritePos = nRawBase + nRawPos;
            raw.clear();
            nRawPos = 0;
            bPushback = false;
            chLowSurrogate = 0;
        }
        std::u16string crlf;
        crlf.reserve(text.size() + 8);
        for (char16_t c : text) {
            if (c == u'\n') crlf += u'\r';
            crlf += c;
        }
        out += bUtf8 ? kw::Utf16ToUtf8(crlf) : bCp932 ? kw::Utf16ToCp932(crlf) : kw::Utf16UnitsToLeBytes(crlf);
        if (out.size() >= kChunk) FlushOut();
    }
};

CKwTextFile::CKwTextFile() = default;

CKwTextFile::~CKwTextFile() { Abort(); }

int CKwTextFile::Open(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError)
{
    int nUnset = 0;
    m_InitializedLocale.compare_exchange_strong(nUnset, 1);
    const SMode* pMode = nullptr;
    for (const auto& m : s_modes)
        if (m.nMode == (nOpenFlags & 0xFF)) pMode = &m;
    const SShare* pShare = nullptr;
    for (const auto& s : s_shares)
        if (s.nShare == (nOpenFlags & 0xFF00)) pShare = &s;
    if (pMode == nullptr || pShare == nullptr || pszFileName == nullptr) return 0;

    ECcs ccs;
    switch (nOpenFlags & 0xFF0000) {
    case 0x10000: ccs = ECcs::Unicode; break;
    case 0x20000: ccs = ECcs::Utf8; break;
    case 0x40000: ccs = ECcs::Utf16Le; break;
    default: ccs = pMode->nMode == 2 ? ECcs::Utf16Le : ECcs::Unicode; break;
    }

    Abort();
    auto* pStream = new CStream;
    pStream->bCanRead = pMode->bRead;
    pStream->bCanWrite = pMode->bWrite;
    pStream->bAppend = pMode->bAppend;
    bool bDetect = pMode->bRead;
    BOOL bOpened;
    if (pMode->nMode == 4) {
        // Plain append reads the byte-order mark when it may, as the
        // run-time does, and otherwise writes in the flag's encoding.
        CFileException ignored;
        bOpened = pStream->file.Open(pszFileName, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                                      pShare->nFileFlags, &ignored);
        bDetect = bOpened;
        if (!bOpened)
            bOpened = pStream->file.Open(pszFileName, pMode->nFileFlags | pShare->nFileFlags, pError);
    } else {
        bOpened = pStream->file.Open(pszFileName, pMode->nFileFlags | pShare->nFileFlags, pError);
    }
    if (!bOpened) {
        delete pStream;
        return 0;
    }

    ULONGLONG nDataStart = 0;
    pStream->bUtf8 = ccs == ECcs::Utf8;
    try {
        if (bDetect && !pMode->bWrite) {
            // Reading only: the bytes that show the encoding stay as the
            // read-ahead, so a small file is read once.
            pStream->nReadAt = 0;
            pStream->Ensure(kChunk);
            const std::string& raw = pStream->raw;
            const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(raw[i]); };
            if (raw.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
                pStream->bUtf8 = false;
                nDataStart = 2;
            } else if (raw.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
                pStream->bUtf8 = true;
                nDataStart = 3;
            } else if (!raw.empty() && ccs == ECcs::Unicode) {
                size_t nDone = 0;
                pStream->bUtf8 = CheckUtf8(raw.data(), raw.size(), nDone) &&
                                 (pStream->bEof ? nDone == raw.size() : IsValidUtf8(pStream->file, nDone));
                pStream->bCp932 = !pStream->bUtf8;
                if (!pStream->bEof) pStream->nReadAt = CStream::kUnknown;
            }
            pStream->nRawPos = static_cast<size_t>(nDataStart);
        } else if (bDetect) {
            unsigned char bom[3] = {};
            UINT n = pStream->file.Read(bom, 3);
            if (n >= 2 && bom[0] == 0xFF && bom[1] == 0xFE) {
                pStream->bUtf8 = false;
                nDataStart = 2;
            } else if (n == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
                pStream->bUtf8 = true;
                nDataStart = 3;
            } else if (n > 0 && ccs == ECcs::Unicode) {
                // "UNICODE" without a mark is UTF-8, as the Windows C
                // run-time reads it; files written by ANSI programs are not
                // valid UTF-8 and are read in their code page.
                pStream->bUtf8 = IsValidUtf8(pStream->file, 0);
                pStream->bCp932 = !pStream->bUtf8;
            }
        }
        if (pMode->bWrite && pStream->file.GetLength() == 0) {
            static const unsigned char s_utf8Bom[] = {0xEF, 0xBB, 0xBF};
            static const unsigned char s_utf16Bom[] = {0xFF, 0xFE};
            pStream->file.SeekToBegin();
            if (pStream->bUtf8)
                pStream->file.Write(s_utf8Bom, 3);
            else
                pStream->file.Write(s_utf16Bom, 2);
            nDataStart = pStream->bUtf8 ? 3 : 2;
        }
    } catch (CFileException* e) {
        if (pError != nullptr) {
            pError->m_cause = e->m_cause;
            pError->m_lOsError = e->m_lOsError;
            pError->m_strFileName = pszFileName;
        }
        e->Delete();
        pStream->file.Abort();
        delete pStream;
        return 0;
    }
    if (pStream->raw.empty()) pStream->nRawBase = nDataStart;
    pStream->nWritePos = nDataStart;
    m_pStream = pStream;
    m_nOpenFlags = nOpenFlags;
    m_strFileName = pszFileName;
    return 1;
}

void CKwTextFile::Close()
{
    if (m_pStream == nullptr) return;
    CStream* pStream = m_pStream;
    m_pStream = nullptr;
    int nErrno = 0;
    try {
        pStream->FlushOut();
        pStream->file.Close();
    } catch (CFileException* e) {
        nErrno = e->m_lOsError;
        e->Delete();
        pStream->file.Abort();
        delete pStream;
        throw new CFileException(CFileException::diskFull, nErrno, m_strFileName);
    }
    delete pStream;
}

void CKwTextFile::Abort()
{
    if (m_pStream == nullptr) return;
    try {
        if (m_pStream->bCanWrite) m_pStream->FlushOut();
    } catch (CFileException* e) {
        e->Delete();
    }
    m_pStream->file.Abort();
    delete m_pStream;
    m_pStream = nullptr;
}

int CKwTextFile::ReadStringW(CString& rString)
{
    rString.Empty();
    if (m_pStream == nullptr) throw new CFileException(CFileException::genericException, EBADF, m_strFileName);
    if (!m_pStream->bCanRead)
        throw new CFileException(CFileException::genericException, EBADF, m_strFileName);
    std::u16string& line = rString.str();
    bool bAny = false;
    char16_t ch;
    CStream& stream = *m_pStream;
    for (;;) {
        // A run of ASCII bytes read ahead decodes to the same units in
        // UTF-8 and in the code page: taken at once, up to a line end or
        // anything else, which the unit-by-unit steps below then decode.
        if ((stream.bUtf8 || stream.bCp932) && !stream.bPushback && stream.chLowSurrogate == 0) {
            const char* p = stream.raw.data() + stream.nRawPos;
            const char* pEnd = stream.raw.data() + stream.raw.size();
            const char* q = p;
            while (q < pEnd && static_cast<unsigned char>(*q) < 0x80 && *q != '\r' && *q != '\n') ++q;
            if (q != p) {
                line.append(p, q);
                stream.nRawPos += static_cast<size_t>(q - p);
                bAny = true;
            }
        }
        if (!stream.NextUnit(ch)) break;
        bAny = true;
        if (ch == u'\n') break;
        if (ch == u'\r') {
            char16_t next;
            if (m_pStream->NextUnit(next)) {
                if (next == u'\n') break;
                m_pStream->bPushback = true;
                m_pStream->chPushback = next;
            }
        }
        line += ch;
    }
    return bAny ? 1 : 0;
}

void CKwTextFile::WriteString(const char16_t* pszText)
{
    if (pszText == nullptr) throw std::invalid_argument("CKwTextFile::WriteString: null text");
    if (m_pStream == nullptr) throw new CFileException(CFileException::diskFull, EBADF, m_strFileName);
    m_pStream->Write(pszText);
}

void CKwTextFile::WriteString(const char* pszAnsiText)
{
    if (pszAnsiText == nullptr) throw std::invalid_argument("CKwTextFile::WriteString: null text");
    std::u16string text = kw::Cp932ToUtf16(pszAnsiText);
    WriteString(text.c_str());
}

int CKwTextFile::GetStatus(CFileStatus& rStatus) const
{
    if (m_pStream == nullptr) return 0;
    rStatus = CFileStatus();
    std::u16string_view name = m_strFileName.str();
    size_t nName = std::min<size_t>(name.size(), 259);
    std::memcpy(rStatus.m_szFullName, name.data(), nName * sizeof(char16_t));
    CFileStatus st;
    if (!m_pStream->file.GetStatus(st)) return 0;
    rStatus.m_mtime = st.m_mtime;
    rStatus.m_ctime = st.m_ctime != 0 ? st.m_ctime : st.m_mtime;
    rStatus.m_atime = st.m_atime != 0 ? st.m_atime : st.m_mtime;
    rStatus.m_size = st.m_size & 0xFFFFFFFFu;
    rStatus.m_attribute = m_strFileName.IsEmpty() ? 0 : st.m_attribute;
    return 1;
}

int CKwTextFile::GetCsvData(const char16_t* pszLine, int n, CString& strField)
{
    strField.Empty();
    std::u16string_view line = pszLine ? pszLine : u"";
    const size_t nLen = line.size();
    int nIndex = 0;
    size_t nStart = 0;
    bool bQuoted = false;
    auto unquote = [](std::u16string_view s) {
        std::u16string r;
        r.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            r += s[i];
            if (s[i] == u'"' && i + 1 < s.size() && s[i + 1] == u'"') ++i;
        }
        return r;
    };
    for (size_t i = 0; i < nLen; ++i) {
        char16_t c = line[i];
        if (!bQuoted) {
            if (c == u',') {
                if (nIndex == n) {
                    strField = CString(line.substr(nStart, i - nStart));
                    return 1;
                }
                nStart = i + 1;
                ++nIndex;
            } else if (c == u'"') {
                if (i == nLen - 1) return 0;
                nStart = i + 1;
                bQuoted = true;
            }
        } else if (c == u'"') {
            if (i + 1 < nLen && line[i + 1] == u'"') {
                ++i;
                continue;
            }
            if (nIndex == n) {
                strField = CString(unquote(line.substr(nStart, i - nStart)));
                return 1;
            }
            bQuoted = false;
        }
    }
    if (nIndex != n) return 0;
    std::u16string_view rest = line.substr(nStart);
    strField = bQuoted ? CString(unquote(rest)) : CString(rest);
    return 1;
}

CString CKwTextFile::GetCsvData(const char16_t* pszLine, int n)
{
    CString strField;
    GetCsvData(pszLine, n, strField);
    return strField;
}

CString CKwTextFile::DecString(const char16_t* pszText)
{
    CString str(pszText);
    str.Replace(u"\"", u"\"\"");
    return u"\"" + str + u"\"";
}

DWORD CKwTextFile::HexStringToNum(const char16_t* pszText)
{
    // The C run-time's unsigned conversion in base 16 with a 32-bit result.
    if (pszText == nullptr) return 0;
    const char16_t* p = pszText;
    while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
    bool bNegative = false;
    if (*p == u'+' || *p == u'-') bNegative = *p++ == u'-';
    auto digit = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    };
    if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digit(p[2]) >= 0) p += 2;
    uint64_t nValue = 0;
    bool bOverflow = false;
    for (; digit(*p) >= 0; ++p) {
        nValue = nValue * 16 + static_cast<uint64_t>(digit(*p));
        if (nValue > 0xFFFFFFFFu) bOverflow = true, nValue = 0xFFFFFFFFu;
    }
    if (bOverflow) return 0xFFFFFFFFu;
    DWORD dw = static_cast<DWORD>(nValue);
    return bNegative ? static_cast<DWORD>(0u - dw) : dw;
}

CString CKwTextFile::NumToHexString(DWORD dwValue)
{
    CString str;
    str.Format(u"0x%08X", dwValue);
    return str;
}
