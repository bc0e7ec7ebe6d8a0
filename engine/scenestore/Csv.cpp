/*
 * Takes fields from the left of a comma-separated line and appends fields at its right, within one
 * string. GetWord only moves a read position forward, and the number readers convert what it
 * returns. Whatever exposes or extends the text first cuts off the part already read, while copies
 * take just the unread rest. The writers turn their value into text and pass it to AppendField,
 * which sets the commas.
 */
#include "engine/scenestore/Csv.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/CodePage.h"
#include "platform/CrtNumbers.h"
#include "platform/Format.h"

CCsv::CCsv(const CCsv& other) : m_str(other.m_str.str().substr(static_cast<size_t>(other.m_nRead))) {}

CCsv::CCsv(const char* psz) : m_str(psz ? CString(kw::Cp932ToUtf16(psz)) : CString()) {}

CCsv& CCsv::operator=(const CCsv& other)
{
    if (this != &other) {
        m_str = CString(other.m_str.str().substr(static_cast<size_t>(other.m_nRead)));
        m_nRead = 0;
    }
    return *this;
}

CCsv& CCsv::operator=(const CString& str)
{
    m_str = str;
    m_nRead = 0;
    return *this;
}

CCsv& CCsv::operator=(const char16_t* psz)
{
    m_str = psz;
    m_nRead = 0;
    return *this;
}

CCsv& CCsv::operator=(const char* psz)
{
    m_str = psz ? CString(kw::Cp932ToUtf16(psz)) : CString();
    m_nRead = 0;
    return *this;
}

void CCsv::Compact()
{
    if (m_nRead == 0) return;
    m_str.str().erase(0, static_cast<size_t>(m_nRead));
    m_nRead = 0;
}

CCsv::operator CString&()
{
    // The caller gets the member itself and may change it, so the read position must be 0 by then.
    Compact();
    return m_str;
}

CString CCsv::GetWord()
{
    const std::u16string& s = m_str.str();
    const size_t nSize = s.size();
    size_t i = static_cast<size_t>(m_nRead);
    std::u16string strField;
    // For ab"c,d""e"x,f the result is c,d"e: the quote discards ab, the comma inside is kept, the
    // doubled quote gives one, x is dropped and the next call starts at f.
    enum { kOutside, kQuoted, kClosed } state = kOutside;
    // Characters between the quotes and commas go into the field a run at
    // a time.
    const auto appendRun = [&](bool bQuoted) {
        size_t j = i;
        while (j < nSize && s[j] != u'"' && (bQuoted || s[j] != u',')) ++j;
        strField.append(s, i, j - i);
        i = j;
    };
    while (i < nSize) {
        if (state == kOutside) {
            appendRun(false);
            if (i == nSize) break;
            if (s[i++] == u',') break;
            strField.clear();
            state = kQuoted;
        } else if (state == kQuoted) {
            appendRun(true);
            if (i == nSize) break;
            ++i;
            // Only the character after a quote decides whether it stands for itself or closes the
            // text.
            if (i < nSize && s[i] == u'"') {
                strField += u'"';
                ++i;
            } else {
                state = kClosed;
            }
        } else if (s[i++] == u',') {
            break;
        }
    }
    m_nRead = static_cast<int>(i);
    // A fully read line is emptied, so a field appended afterwards starts without a comma.
    if (m_nRead == m_str.GetLength()) {
        m_str.Empty();
        m_nRead = 0;
    }
    return CString(std::move(strField));
}

double CCsv::GetWordF()
{
    return _wtof(GetWord());
}

int CCsv::GetWordD()
{
    return _wtoi(GetWord());
}

uint64_t CCsv::GetWordLLU()
{
    return _wcstoui64(GetWord(), nullptr, 10);
}

CString& CCsv::AppendField(const CString& strField)
{
    Compact();
    if (!m_str.IsEmpty()) m_str += u',';
    m_str += strField;
    return m_str;
}

CString& CCsv::SetWordStr(const char16_t* psz)
{
    return AppendField(CnvString(psz));
}

CString& CCsv::SetWordCsv(const CCsv& csv)
{
    // The unread part is copied before AppendField changes anything, so a line can be appended to
    // itself: a,b becomes a,b,a,b.
    return AppendField(CString(csv.m_str.str().substr(static_cast<size_t>(csv.m_nRead))));
}

CString& CCsv::SetWordCsv(const CString& str)
{
    return AppendField(str);
}

// The number fields as "%d", "%f" and "X%08x" give them in the "C" locale,
// without the format engine: a draw file writes a few dozen per object.
namespace {

CString Widened(const char* pBegin, const char* pEnd) { return CString(std::u16string(pBegin, pEnd)); }

} // namespace

CString& CCsv::SetWordNum(int32_t n)
{
    char sz[16];
    const auto r = std::to_chars(sz, sz + sizeof(sz), n);
    return AppendField(Widened(sz, r.ptr));
}

CString& CCsv::SetWordNum(double d)
{
    // The largest double has 309 digits before the point.
    char sz[400];
    // A sign, 309 digits, the point and 6 decimals make 317 characters, so the buffer holds any
    // finite value.
    const auto r = std::to_chars(sz, sz + sizeof(sz), d, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) return AppendField(CString(KwFormat(u"%f", d)));
    return AppendField(Widened(sz, r.ptr));
}

CString& CCsv::SetWordCol(uint32_t nColor)
{
    char sz[9] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    char hex[8];
    const auto r = std::to_chars(hex, hex + sizeof(hex), nColor, 16);
    const size_t n = size_t(r.ptr - hex);
    // Right-aligned over the zeros: 0xFF00 gives the 4 digits ff00 and the field X0000ff00.
    std::copy(hex, r.ptr, sz + 8 - n);
    std::u16string s(1, u'X');
    s.append(sz, sz + 8);
    return AppendField(CString(std::move(s)));
}

CString CCsv::CnvString(const char16_t* psz)
{
    std::u16string s(1, u'"');
    // Null is treated like empty text and gives a pair of quotes.
    for (const char16_t* p = psz; p && *p; ++p) {
        if (*p == u'"') s += u'"';
        s += *p;
    }
    s += u'"';
    return CString(std::move(s));
}

uint32_t CCsv::CnvHex(const char16_t* psz)
{
    if (!psz) return 0;
    while (*psz == u' ' || (*psz >= u'\t' && *psz <= u'\r')) ++psz;
    // wcstoul doesn't know a bare X and would return 0. Blanks are skipped beforehand so that the
    // X is found behind them.
    if (*psz == u'X' || *psz == u'x') ++psz;
    return wcstoul(psz, nullptr, 16);
}
