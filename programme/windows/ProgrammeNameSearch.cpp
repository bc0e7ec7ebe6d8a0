#include "programme/windows/ProgrammeNameSearch.h"

#include "programme/data/QvsTables.h"

#include <string_view>

namespace {

// Table 1: digits, ASCII punctuation (the space and the backquote left
// out) and the half-width 。「」、・.
bool DigitOrSymbol(char16_t ch, char16_t& to)
{
    const bool bAscii = (ch >= 0x21 && ch <= 0x2F) || (ch >= 0x30 && ch <= 0x39) || (ch >= 0x3A && ch <= 0x40) ||
                        (ch >= 0x5B && ch <= 0x5F) || (ch >= 0x7B && ch <= 0x7E);
    if (bAscii) {
        switch (ch) {
        case u'"': to = u'\u201D'; break;
        case u'\'': to = u'\u2019'; break;
        case u'\\': to = u'\uFFE5'; break;
        default: to = static_cast<char16_t>(ch + 0xFEE0); break;
        }
        return true;
    }
    switch (ch) {
    case u'\uFF61': to = u'\u3002'; return true;
    case u'\uFF62': to = u'\u300C'; return true;
    case u'\uFF63': to = u'\u300D'; return true;
    case u'\uFF64': to = u'\u3001'; return true;
    case u'\uFF65': to = u'\u30FB'; return true;
    default: return false;
    }
}

// Table 2: ASCII letters to the full-width letter of the same case.
bool Letter(char16_t ch, char16_t& to)
{
    if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) {
        to = static_cast<char16_t>(ch + 0xFEE0);
        return true;
    }
    return false;
}

// Table 3: the hiragana letters but ゎ, ゐ and ゑ to the katakana above.
bool Hiragana(char16_t ch, char16_t& to)
{
    if (ch < 0x3041 || ch > 0x3093 || ch == 0x308E || ch == 0x3090 || ch == 0x3091) return false;
    to = static_cast<char16_t>(ch + 0x60);
    return true;
}

// Table 4: the half-width letters ｱ..ﾝ and ｦ to the hiragana of the same
// sound, as the library's half-width table pairs them.
bool HalfKana(char16_t ch, char16_t& to)
{
    if (!(ch >= 0xFF71 && ch <= 0xFF9D) && ch != 0xFF66) return false;
    const char16_t key[1] = {ch};
    const char16_t* p = LookupCharPair(s_kanaHalfHiragana, std::u16string_view(key, 1), false);
    if (p == nullptr || p[0] == u'\0' || p[1] != u'\0') return false;
    to = p[0];
    return true;
}

// Lower case of ASCII and of the full-width Latin letters.
char16_t Fold(char16_t ch)
{
    if (ch >= u'A' && ch <= u'Z') return static_cast<char16_t>(ch + 0x20);
    if (ch >= 0xFF21 && ch <= 0xFF3A) return static_cast<char16_t>(ch + 0x20);
    return ch;
}

} // namespace

CString FoldSearchCase(const CString& strText)
{
    std::u16string s = strText.str();
    for (char16_t& ch : s) ch = Fold(ch);
    return CString(s);
}

CString ConvertSearchText(const CString& strText)
{
    const std::u16string& s = strText.str();
    std::u16string out;
    out.reserve(s.size());
    for (char16_t ch : s) {
        char16_t to = ch;
        if (!DigitOrSymbol(ch, to) && !Letter(ch, to) && !Hiragana(ch, to) && !HalfKana(ch, to)) to = ch;
        out.push_back(to);
    }
    return CString(std::move(out));
}

int IsSearchMatch(const CString& strConvertedSearch, const CString& strName)
{
    std::u16string name = ConvertSearchText(strName).str();
    std::u16string search = strConvertedSearch.str();
    for (char16_t& ch : name) ch = Fold(ch);
    for (char16_t& ch : search) ch = Fold(ch);
    return name.find(search) != std::u16string::npos ? 1 : 0;
}
