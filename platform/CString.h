#pragma once
// MFC's CString over UTF-16 (char16_t) and CStringA over bytes, with the
// method names the system calls. Lengths, indices and positions count
// UTF-16 code units, as the system does. Literals are written as u"...";
// a const char* argument is taken as UTF-8.

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Format.h"

class CStringA;

class CString {
public:
    CString() = default;
    CString(const char16_t* psz) : m_str(psz ? psz : u"") {}
    CString(const char16_t* pch, int nLength) : m_str(pch ? std::u16string(pch, nLength > 0 ? nLength : 0) : std::u16string()) {}
    CString(char16_t ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
    CString(std::u16string s) : m_str(std::move(s)) {}
    CString(std::u16string_view s) : m_str(s) {}
    // UTF-8 bytes; invalid sequences become U+FFFD.
    explicit CString(const char* pszUtf8);
    explicit CString(const std::string& utf8) : CString(utf8.c_str()) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const char16_t* GetString() const { return m_str.c_str(); }
    operator const char16_t*() const { return m_str.c_str(); }
    const std::u16string& str() const { return m_str; }
    std::u16string& str() { return m_str; }
    // Out of range gives 0, never a read past the end.
    char16_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_str[i] : u'\0'; }
    char16_t operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char16_t ch) { if (i >= 0 && i < GetLength()) m_str[i] = ch; }

    // Direct writes into the buffer; ReleaseBuffer(-1) cuts at the first NUL.
    char16_t* GetBuffer(int nMinLength = 0);
    char16_t* GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);

    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString SpanIncluding(const char16_t* pszCharSet) const;
    CString SpanExcluding(const char16_t* pszCharSet) const;

    int Find(char16_t ch, int nStart = 0) const;
    int Find(const char16_t* pszSub, int nStart = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char16_t* pszCharSet) const;

    int Replace(char16_t chOld, char16_t chNew);
    int Replace(const char16_t* pszOld, const char16_t* pszNew);
    int Remove(char16_t ch);
    int Insert(int nIndex, char16_t ch);
    int Insert(int nIndex, const char16_t* psz);
    int Delete(int nIndex, int nCount = 1);

    CString& Trim();
    CString& Trim(char16_t ch);
    CString& Trim(const char16_t* pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char16_t ch);
    CString& TrimLeft(const char16_t* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char16_t ch);
    CString& TrimRight(const char16_t* pszTargets);

    // ASCII letters and the full-width Latin letters change case; other
    // characters stay, as under the Japanese locale.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Compare(const char16_t* psz) const;
    int CompareNoCase(const char16_t* psz) const;
    int Collate(const char16_t* psz) const { return Compare(psz); }

    // MFC semantics: skips leading delimiters, returns the next token and
    // moves iStart past it; at the end returns "" and sets iStart to -1.
    CString Tokenize(const char16_t* pszTokens, int& iStart) const;

    // printf-style formatting with the Windows meaning of %s (a string of
    // the format's own width) and %S (the other width).
    void Format(const char16_t* pszFormat, ...);
    void FormatV(const char16_t* pszFormat, va_list args);
    void AppendFormat(const char16_t* pszFormat, ...);

    CString& operator=(const char16_t* psz) { m_str = psz ? psz : u""; return *this; }
    CString& operator=(char16_t ch) { m_str.assign(1, ch); return *this; }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(const char16_t* psz) { if (psz) m_str += psz; return *this; }
    CString& operator+=(char16_t ch) { m_str += ch; return *this; }
    void Append(const char16_t* psz) { if (psz) m_str += psz; }
    void Append(const char16_t* psz, int n) { if (psz && n > 0) m_str.append(psz, n); }
    void AppendChar(char16_t ch) { m_str += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char16_t* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char16_t* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char16_t b) { CString r(a); r += b; return r; }
    friend CString operator+(char16_t a, const CString& b) { CString r(a); r += b; return r; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_str == (b ? b : u""); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }

    // UTF-8 form, for logs in tests and for paths handed to the OS.
    std::string ToUtf8() const;

private:
    std::u16string m_str;
    std::u16string m_buffer; // only while GetBuffer is outstanding
    bool m_bBufferOut = false;
};

// Bytes: ANSI (CP932) text. Lengths and indices count bytes, but searching,
// replacing and case mapping go character by character as the Windows
// multibyte functions do, so the second byte of a double-byte character
// never matches '\\' or a letter. Text in another encoding (UTF-8 from a
// wide argument of Format) is only to be stored and passed on.
class CStringA {
public:
    CStringA() = default;
    CStringA(const char* psz) : m_str(psz ? psz : "") {}
    CStringA(const char* pch, int nLength) : m_str(pch ? std::string(pch, nLength > 0 ? nLength : 0) : std::string()) {}
    CStringA(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
    CStringA(std::string s) : m_str(std::move(s)) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const char* GetString() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string& str() { return m_str; }
    char GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_str[i] : '\0'; }
    char operator[](int i) const { return GetAt(i); }

    CStringA Left(int nCount) const;
    CStringA Right(int nCount) const;
    CStringA Mid(int nFirst) const;
    CStringA Mid(int nFirst, int nCount) const;
    int Find(char ch, int nStart = 0) const;
    int Find(const char* pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int Replace(const char* pszOld, const char* pszNew);
    CStringA& Trim();
    CStringA& TrimLeft();
    CStringA& TrimRight();
    CStringA& MakeUpper();
    CStringA& MakeLower();
    int CompareNoCase(const char* psz) const;

    // Formats are checked as KwFormatA's are: literals only, Windows widths.
    template <class... Args>
    void Format(kw::FormatStringA<Args...> format, Args... args) { m_str = KwFormatArgsA(format.Get(), args...); }
    void FormatV(const char* pszFormat, va_list args);
    template <class... Args>
    void AppendFormat(kw::FormatStringA<Args...> format, Args... args) { m_str += KwFormatArgsA(format.Get(), args...); }

    CStringA& operator=(const char* psz) { m_str = psz ? psz : ""; return *this; }
    CStringA& operator+=(const CStringA& s) { m_str += s.m_str; return *this; }
    CStringA& operator+=(const char* psz) { if (psz) m_str += psz; return *this; }
    CStringA& operator+=(char ch) { m_str += ch; return *this; }
    friend CStringA operator+(const CStringA& a, const CStringA& b) { return CStringA(a.m_str + b.m_str); }
    friend CStringA operator+(const CStringA& a, const char* b) { CStringA r(a); r += b; return r; }
    friend bool operator==(const CStringA& a, const CStringA& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CStringA& a, const char* b) { return a.m_str == (b ? b : ""); }

private:
    std::string m_str;
};

using CStringW = CString;
using CStringArray = std::vector<CString>;
