#include "engine/command/CptDrawFonts.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <string>

#include "engine/command/ResourceFont.h"
#include "platform/GdiText.h"
#include "system/base/KwTextFile.h"

namespace {

constexpr DWORD kRasterFontType = 0x0001;
// Text file open flags: read, sharing with every other opener.
constexpr UINT kReadDenyNone = 0x0001 | 0x0100;

const char16_t* const kCanvasFonts[] = {
    u"TT-JTCウインM8N",    u"TT-JTCウインM8N_P", u"TT-JTCナミキPOP-UN", u"TT-JTCナミキPOP-UN_P",
    u"TT-ｳｲﾝｸｽ-L10-S10N", u"TT-ｳｲﾝｸｽ-L10-S10N_P", u"TT-フォーク B",      u"TTG-常改新丸ゴ M",
    u"TT-UD新ゴ DB",       u"----------",
};

// UTF-16 to the C library's wide text; unpaired surrogates pass as they are.
std::wstring ToWide(const CString& str)
{
    std::wstring out;
    const char16_t* p = str.GetString();
    const size_t n = std::char_traits<char16_t>::length(p);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = p[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
            out.push_back(wchar_t(0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(wchar_t(c));
        }
    }
    return out;
}

// The collation key of the environment's LC_COLLATE (never the process
// locale, which other threads may change) on case-folded text.
std::wstring CollationKey(const CString& str)
{
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", nullptr);
        return l != nullptr ? l : newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "C", nullptr);
    }();
    CString folded = str;
    folded.MakeLower();
    const std::wstring src = ToWide(folded);
    std::wstring key(src.size() * 4 + 8, L'\0');
    size_t n = wcsxfrm_l(key.data(), src.c_str(), key.size(), loc);
    if (n >= key.size()) {
        key.assign(n + 1, L'\0');
        n = wcsxfrm_l(key.data(), src.c_str(), key.size(), loc);
    }
    key.resize(n);
    return key;
}

// Reads the non-empty lines of a text file; a missing file gives none.
CStringArray ReadLines(const char16_t* pszPath)
{
    CStringArray lines;
    if (pszPath == nullptr || *pszPath == 0) return lines;
    CKwTextFile file;
    if (!file.Open(pszPath, kReadDenyNone)) return lines;
    try {
        CString line;
        while (file.ReadString(line))
            if (!line.IsEmpty()) lines.push_back(line);
    } catch (...) {
        // An unreadable rest is no error: the lines read so far stand.
    }
    file.Close();
    return lines;
}

} // namespace

void CCptDrawFonts::Load(const char16_t* pszFontList, const char16_t* pszAutoPropList, int bSort)
{
    LoadEnumFont();
    LoadFontList(pszFontList, bSort);
    LoadAutoPropFontList(pszAutoPropList);
    AppendCanvasFontList();
}

int CCptDrawFonts::EnumFontFamiliesExProc(const ENUMLOGFONTW* pelf, const NEWTEXTMETRICW*, DWORD dwFontType,
                                          LPARAM lParam)
{
    if (pelf == nullptr || (dwFontType & kRasterFontType) != 0 || pelf->elfLogFont.lfFaceName[0] == u'@')
        return 1;
    reinterpret_cast<CCptDrawFonts*>(lParam)->m_List.push_back(*pelf);
    return 1;
}

void CCptDrawFonts::LoadEnumFont()
{
    EnumFontFamiliesW(nullptr, nullptr, &CCptDrawFonts::EnumFontFamiliesExProc, LPARAM(this));
    // A family comes once per character set; consecutive records that differ
    // only there are one family.
    LOGFONTW last{};
    bool bHaveLast = false;
    for (size_t i = 0; i < m_List.size(); ++i) {
        LOGFONTW lf = m_List[i].elfLogFont;
        lf.lfCharSet = DEFAULT_CHARSET;
        if (bHaveLast && std::memcmp(&lf, &last, sizeof(LOGFONTW)) == 0) continue;
        last = lf;
        bHaveLast = true;
        m_arrFaceName.push_back(CString(lf.lfFaceName));
    }
}

void CCptDrawFonts::LoadFontList(const char16_t* pszPath, int bSort)
{
    m_arrFontList.clear();
    m_arrClass1.clear();
    m_arrClass2.clear();
    m_arrName.clear();
    m_arrFontList = ReadLines(pszPath);
    if (m_arrFontList.empty()) {
        m_arrFontList = m_arrFaceName;
        if (bSort) StringSort(m_arrFontList);
    }
    CString strClass1, strClass2;
    for (const CString& line : m_arrFontList) {
        if (line.Left(3) == u"---") {
            strClass1 = line;
            strClass1.Trim(u'-');
            strClass2.Empty();
        } else if (line.Left(3) == u"===") {
            strClass2 = line;
            strClass2.Trim(u'=');
        } else {
            m_arrClass1.push_back(strClass1);
            m_arrClass2.push_back(strClass2);
            m_arrName.push_back(line);
        }
    }
}

void CCptDrawFonts::LoadAutoPropFontList(const char16_t* pszPath) { m_arrAutoProp = ReadLines(pszPath); }

void CCptDrawFonts::AppendCanvasFontList()
{
    CResourceFont::GetInstance();
    CStringArray head(std::begin(kCanvasFonts), std::end(kCanvasFonts));
    m_arrFontList.insert(m_arrFontList.begin(), head.begin(), head.end());
    m_arrName.insert(m_arrName.begin(), head.begin(), head.end());
    m_arrClass1.insert(m_arrClass1.begin(), head.size(), CString());
    m_arrClass2.insert(m_arrClass2.begin(), head.size(), CString());
}

int CCptDrawFonts::CheckAutoProp(const char16_t* pszName) const
{
    if (pszName == nullptr) return 0;
    for (const CString& line : m_arrAutoProp)
        if (line == pszName) return 1;
    return 0;
}

std::wstring CCptDrawFonts::CollationKeyNoCase(const CString& str) { return CollationKey(str); }

void CCptDrawFonts::StringSort(CStringArray& arr)
{
    std::vector<std::wstring> keys;
    keys.reserve(arr.size());
    for (const CString& s : arr) keys.push_back(CollationKey(s));
    for (size_t i = 0; i < arr.size(); ++i) {
        size_t nMin = i;
        for (size_t j = i + 1; j < arr.size(); ++j)
            if (keys[j] < keys[nMin]) nMin = j;
        if (nMin != i) {
            std::swap(arr[i], arr[nMin]);
            std::swap(keys[i], keys[nMin]);
        }
    }
}
