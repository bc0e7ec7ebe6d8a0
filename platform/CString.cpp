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

char Upper8(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 0x20) : ch; }
char Lower8(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 0x20) : ch; }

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
int CStringA::Find(char ch, int nStart) const { return FindOf(m_str, ch, nStart); }
int CStringA::Find(const char* pszSub, int nStart) const { return FindOf(m_str, View(pszSub), nStart); }

int CStringA::ReverseFind(char ch) const
{
    return ReverseFindOf(m_str, ch);
}

int CStringA::Replace(const char* pszOld, const char* pszNew)
{
    return ReplaceOf(m_str, View(pszOld), View(pszNew));
}

CStringA& CStringA::Trim() { return TrimRight().TrimLeft(); }
CStringA& CStringA::TrimLeft() { TrimLeftIf(m_str, IsSpace8); return *this; }
CStringA& CStringA::TrimRight() { TrimRightIf(m_str, IsSpace8); return *this; }
CStringA& CStringA::MakeUpper() { std::transform(m_str.begin(), m_str.end(), m_str.begin(), Upper8); return *this; }
CStringA& CStringA::MakeLower() { std::transform(m_str.begin(), m_str.end(), m_str.begin(), Lower8); return *this; }

int CStringA::CompareNoCase(const char* psz) const
{
    return CompareFolded(std::string_view(m_str), View(psz), Lower8);
}

void CStringA::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CStringA::FormatV(const char* pszFormat, va_list args)
{
    m_str = KwFormatVA(pszFormat, args);
}

void CStringA::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    m_str += KwFormatVA(pszFormat, args);
    va_end(args);
}
