#include "platform/CString.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/CodePage.h"
#include "platform/Format.h"

namespace {

// The characters the Windows run-time counts as white space in wide text:
// the ASCII ones and the ideographic space that Japanese text uses.
bool IsSpace16(char16_t ch)
{
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r') || ch == u'\x3000';
}

bool IsSpace8(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

char16_t Upper16(char16_t ch)
{
    if (ch >= u'a' && ch <= u'z') return static_cast<char16_t>(ch - 0x20);
    if (ch >= u'\xFF41' && ch <= u'\xFF5A') return static_cast<char16_t>(ch - 0x20);
    return ch;
}

char16_t Lower16(char16_t ch)
{
    if (ch >= u'A' && ch <= u'Z') return static_cast<char16_t>(ch + 0x20);
    if (ch >= u'\xFF21' && ch <= u'\xFF3A') return static_cast<char16_t>(ch + 0x20);
    return ch;
}

// ANSI text is CP932. The second byte of a double-byte character may have
// the value of '\\' or of a letter, so searching and case mapping step
// over whole characters; a lead byte cut off at the end stands alone.
size_t Cp932CharBytes(std::string_view s, size_t i)
{
    return (kw::IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// A single byte as its value, a double-byte character as lead * 256 + trail.
unsigned Cp932CharAt(std::string_view s, size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    return Cp932CharBytes(s, i) == 2 ? b * 256u + static_cast<unsigned char>(s[i + 1]) : b;
}

void SetCp932Char(std::string& s, size_t i, unsigned ch)
{
    if (Cp932CharBytes(s, i) == 2) {
        s[i] = static_cast<char>(ch >> 8);
        s[i + 1] = static_cast<char>(ch & 0xFF);
    } else {
        s[i] = static_cast<char>(ch);
    }
}

// The same letters as the wide string's mapping: ASCII and the full-width
// Latin letters (0x8260-0x8279 upper, 0x8281-0x829A lower).
unsigned Upper932(unsigned ch)
{
    if (ch >= 'a' && ch <= 'z') return ch - 0x20;
    if (ch >= 0x8281 && ch <= 0x829A) return ch - 0x21;
    return ch;
}

unsigned Lower932(unsigned ch)
{
    if (ch >= 'A' && ch <= 'Z') return ch + 0x20;
    if (ch >= 0x8260 && ch <= 0x8279) return ch + 0x21;
    return ch;
}

int Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

std::u16string_view View(const char16_t* psz) { return psz ? std::u16string_view(psz) : std::u16string_view(); }
std::string_view View(const char* psz) { return psz ? std::string_view(psz) : std::string_view(); }

// The MFC clamping rules shared by both string classes.
template <class S>
S MidOf(const S& s, int nFirst, int nCount)
{
    const int nLength = static_cast<int>(s.size());
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    if (nFirst > nLength) return S();
    if (nCount > nLength - nFirst) nCount = nLength - nFirst;
    return s.substr(nFirst, nCount);
}

template <class S>
S LeftOf(const S& s, int nCount)
{
    return MidOf(s, 0, nCount);
}

template <class S>
S RightOf(const S& s, int nCount)
{
    const int nLength = static_cast<int>(s.size());
    if (nCount < 0) nCount = 0;
    if (nCount > nLength) nCount = nLength;
    return s.substr(nLength - nCount);
}

// A negative start finds nothing, as in MFC, so that Find(x, Find(y))
// with y missing gives -1 rather than a hit from the start.
template <class S, class V>
int FindOf(const S& s, V sub, int nStart)
{
    if (nStart < 0 || nStart > static_cast<int>(s.size())) return -1;
    const auto pos = s.find(sub, nStart);
    return pos == S::npos ? -1 : static_cast<int>(pos);
}

template <class S, class V>
int ReplaceOf(S& s, V oldText, V newText)
{
    if (oldText.empty()) return 0;
    int nCount = 0;
    S result;
    size_t from = 0;
    for (size_t pos = s.find(oldText); pos != S::npos; pos = s.find(oldText, from)) {
        result.append(s, from, pos - from);
        result.append(newText);
        from = pos + oldText.size();
        ++nCount;
    }
    if (nCount == 0) return 0;
    result.append(s, from, S::npos);
    s = std::move(result);
    return nCount;
}

template <class S, class Pred>
void TrimLeftIf(S& s, Pred pred)
{
    size_t n = 0;
    while (n < s.size() && pred(s[n])) ++n;
    s.erase(0, n);
}

template <class S, class Pred>
void TrimRightIf(S& s, Pred pred)
{
    size_t n = s.size();
    while (n > 0 && pred(s[n - 1])) --n;
    s.erase(n);
}

template <class S, class C>
int ReverseFindOf(const S& s, C ch)
{
    const auto pos = s.rfind(ch);
    return pos == S::npos ? -1 : static_cast<int>(pos);
}

// Compares unit by unit after folding, as unsigned values.
template <class V, class Fold>
int CompareFolded(V a, V b, Fold fold)
{
    using U = std::make_unsigned_t<typename V::value_type>;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<U>(fold(a[i]));
        const auto cb = static_cast<U>(fold(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool InSet(std::u16string_view set, char16_t ch)
{
    return set.find(ch) != std::u16string_view::npos;
}

} // namespace

// ---- CString ---------------------------------------------------------------

CString::CString(const char* pszUtf8) : m_str(pszUtf8 ? kw::Utf8ToUtf16(pszUtf8) : std::u16string()) {}

char16_t* CString::GetBuffer(int nMinLength)
{
    m_buffer = m_str;
    if (nMinLength > GetLength()) m_buffer.resize(nMinLength);
    m_bBufferOut = true;
    return m_buffer.data();
}

char16_t* CString::GetBufferSetLength(int nLength)
{
    m_str.resize(nLength > 0 ? nLength : 0);
    m_buffer = m_str;
    m_bBufferOut = true;
    return m_buffer.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // Without an outstanding buffer MFC still recomputes the length, which
    // callers use to cut a string at a NUL they stored with SetAt.
    std::u16string& src = m_bBufferOut ? m_buffer : m_str;
    const size_t nNul = src.find(u'\0');
    size_t n = nNewLength < 0 ? (nNul == std::u16string::npos ? src.size() : nNul)
                              : std::min(static_cast<size_t>(nNewLength), src.size());
    if (m_bBufferOut) {
        m_str.assign(m_buffer, 0, n);
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_bBufferOut = false;
    } else {
        m_str.resize(n);
    }
}

CString CString::Left(int nCount) const { return LeftOf(m_str, nCount); }
CString CString::Right(int nCount) const { return RightOf(m_str, nCount); }
CString CString::Mid(int nFirst) const { return MidOf(m_str, nFirst, GetLength()); }
CString CString::Mid(int nFirst, int nCount) const { return MidOf(m_str, nFirst, nCount); }

CString CString::SpanIncluding(const char16_t* pszCharSet) const
{
    const std::u16string_view set = View(pszCharSet);
    size_t n = 0;
    while (n < m_str.size() && InSet(set, m_str[n])) ++n;
    return Left(static_cast<int>(n));
}

CString CString::SpanExcluding(const char16_t* pszCharSet) const
{
    const std::u16string_view set = View(pszCharSet);
    size_t n = 0;
    while (n < m_str.size() && !InSet(set, m_str[n])) ++n;
    return Left(static_cast<int>(n));
}

int CString::Find(char16_t ch, int nStart) const { return FindOf(m_str, ch, nStart); }
int CString::Find(const char16_t* pszSub, int nStart) const { return FindOf(m_str, View(pszSub), nStart); }

int CString::ReverseFind(char16_t ch) const
{
    return ReverseFindOf(m_str, ch);
}

int CString::FindOneOf(const char16_t* pszCharSet) const
{
    const std::u16string_view set = View(pszCharSet);
    if (set.empty()) return -1;
    const auto pos = m_str.find_first_of(set);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char16_t chOld, char16_t chNew)
{
    // MFC counts nothing when the character stays the same.
    if (chOld == chNew) return 0;
    int nCount = 0;
    for (char16_t& c : m_str) {
        if (c == chOld) { c = chNew; ++nCount; }
    }
    return nCount;
}

int CString::Replace(const char16_t* pszOld, const char16_t* pszNew)
{
    return ReplaceOf(m_str, View(pszOld), View(pszNew));
}

int CString::Remove(char16_t ch)
{
    const size_t nBefore = m_str.size();
    std::erase(m_str, ch);
    return static_cast<int>(nBefore - m_str.size());
}

int CString::Insert(int nIndex, char16_t ch)
{
    const char16_t sz[2] = {ch, 0};
    return Insert(nIndex, sz);
}

int CString::Insert(int nIndex, const char16_t* psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(nIndex, View(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0) nIndex = 0;
    if (nIndex < GetLength() && nCount > 0) {
        m_str.erase(nIndex, std::min(nCount, GetLength() - nIndex));
    }
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char16_t* pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }
CString& CString::TrimLeft() { TrimLeftIf(m_str, IsSpace16); return *this; }
CString& CString::TrimLeft(char16_t ch) { TrimLeftIf(m_str, [ch](char16_t c) { return c == ch; }); return *this; }

CString& CString::TrimLeft(const char16_t* pszTargets)
{
    const std::u16string_view set = View(pszTargets);
    TrimLeftIf(m_str, [set](char16_t c) { return InSet(set, c); });
    return *this;
}

CString& CString::TrimRight() { TrimRightIf(m_str, IsSpace16); return *this; }
CString& CString::TrimRight(char16_t ch) { TrimRightIf(m_str, [ch](char16_t c) { return c == ch; }); return *this; }

CString& CString::TrimRight(const char16_t* pszTargets)
{
    const std::u16string_view set = View(pszTargets);
    TrimRightIf(m_str, [set](char16_t c) { return InSet(set, c); });
    return *this;
}

CString& CString::MakeUpper() { std::transform(m_str.begin(), m_str.end(), m_str.begin(), Upper16); return *this; }
CString& CString::MakeLower() { std::transform(m_str.begin(), m_str.end(), m_str.begin(), Lower16); return *this; }
CString& CString::MakeReverse() { std::reverse(m_str.begin(), m_str.end()); return *this; }

int CString::Compare(const char16_t* psz) const
{
    return Sign(m_str.compare(View(psz)));
}

int CString::CompareNoCase(const char16_t* psz) const
{
    // Both sides fold to lower case, as _wcsicmp does, so "_" sorts before
    // the letters of either case.
    return CompareFolded(std::u16string_view(m_str), View(psz), Lower16);
}

CString CString::Tokenize(const char16_t* pszTokens, int& iStart) const
{
    if (iStart < 0 || iStart >= GetLength()) {
        iStart = -1;
        return CString();
    }
    const std::u16string_view tokens = View(pszTokens);
    if (tokens.empty()) {
        // With no delimiters the rest is one token. MFC leaves iStart where
        // it was, so a caller's loop never ends; moving it to the end ends it.
        CString rest = Mid(iStart);
        iStart = GetLength();
        return rest;
    }
    const size_t nFrom = m_str.find_first_not_of(tokens, iStart);
    if (nFrom == std::u16string::npos) {
        iStart = -1;
        return CString();
    }
    size_t nUntil = m_str.find_first_of(tokens, nFrom);
    if (nUntil == std::u16string::npos) nUntil = m_str.size();
    iStart = static_cast<int>(nUntil) + 1;
    return CString(m_str.substr(nFrom, nUntil - nFrom));
}

void CString::Format(const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char16_t* pszFormat, va_list args)
{
    m_str = KwFormatV(pszFormat, args);
}

void CString::AppendFormat(const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    m_str += KwFormatV(pszFormat, args);
    va_end(args);
}

std::string CString::ToUtf8() const
{
    return kw::Utf16ToUtf8(m_str);
}

// ---- CStringA --------------------------------------------------------------

CStringA CStringA::Left(int nCount) const { return LeftOf(m_str, nCount); }
CStringA CStringA::Right(int nCount) const { return RightOf(m_str, nCount); }
CStringA CStringA::Mid(int nFirst) const { return MidOf(m_str, nFirst, GetLength()); }
CStringA CStringA::Mid(int nFirst, int nCount) const { return MidOf(m_str, nFirst, nCount); }
int CStringA::Find(char ch, int nStart) const
{
    if (nStart < 0) return -1;
    for (size_t i = static_cast<size_t>(nStart); i < m_str.size(); i += Cp932CharBytes(m_str, i))
        if (m_str[i] == ch && Cp932CharBytes(m_str, i) == 1) return static_cast<int>(i);
    return -1;
}

int CStringA::Find(const char* pszSub, int nStart) const
{
    if (nStart < 0 || nStart > GetLength()) return -1;
    const std::string_view sub = View(pszSub);
    for (size_t i = static_cast<size_t>(nStart); i + sub.size() <= m_str.size(); i += Cp932CharBytes(m_str, i))
        if (m_str.compare(i, sub.size(), sub) == 0) return static_cast<int>(i);
    return -1;
}

int CStringA::ReverseFind(char ch) const
{
    int nFound = -1;
    for (size_t i = 0; i < m_str.size(); i += Cp932CharBytes(m_str, i))
        if (m_str[i] == ch && Cp932CharBytes(m_str, i) == 1) nFound = static_cast<int>(i);
    return nFound;
}

int CStringA::Replace(const char* pszOld, const char* pszNew)
{
    const std::string_view oldText = View(pszOld);
    const std::string_view newText = View(pszNew);
    if (oldText.empty()) return 0;
    int nCount = 0;
    std::string result;
    for (size_t i = 0; i < m_str.size();) {
        if (m_str.compare(i, oldText.size(), oldText) == 0) {
            result += newText;
            i += oldText.size();
            ++nCount;
        } else {
            const size_t n = Cp932CharBytes(m_str, i);
            result.append(m_str, i, n);
            i += n;
        }
    }
    if (nCount > 0) m_str = std::move(result);
    return nCount;
}

CStringA& CStringA::Trim() { return TrimRight().TrimLeft(); }
// No trail byte is white space, so these need not step by characters.
CStringA& CStringA::TrimLeft() { TrimLeftIf(m_str, IsSpace8); return *this; }
CStringA& CStringA::TrimRight() { TrimRightIf(m_str, IsSpace8); return *this; }

CStringA& CStringA::MakeUpper()
{
    for (size_t i = 0; i < m_str.size(); i += Cp932CharBytes(m_str, i)) SetCp932Char(m_str, i, Upper932(Cp932CharAt(m_str, i)));
    return *this;
}

CStringA& CStringA::MakeLower()
{
    for (size_t i = 0; i < m_str.size(); i += Cp932CharBytes(m_str, i)) SetCp932Char(m_str, i, Lower932(Cp932CharAt(m_str, i)));
    return *this;
}

int CStringA::CompareNoCase(const char* psz) const
{
    // Character by character, a double-byte character as its 16-bit value,
    // as _mbsicmp compares.
    const std::string_view a(m_str);
    const std::string_view b = View(psz);
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned ca = Lower932(Cp932CharAt(a, i));
        const unsigned cb = Lower932(Cp932CharAt(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
        i += Cp932CharBytes(a, i);
        j += Cp932CharBytes(b, j);
    }
    return i == a.size() && j == b.size() ? 0 : (i == a.size() ? -1 : 1);
}

void CStringA::FormatV(const char* pszFormat, va_list args)
{
    m_str = KwFormatVA(pszFormat, args);
}
