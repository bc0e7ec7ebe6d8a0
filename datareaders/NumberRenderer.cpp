/*
 * Renders a cell value as display text under its format code. formatCellValue chooses a section by
 * the number of sections, the cell type and the sign, then hands it to the date, number or text
 * renderer. In renderNumber the sign is split off, the magnitude is rounded to the decimals of the
 * pattern, and the digits are laid into a per-character map of that pattern. Parsing is kept apart
 * from rendering, so a FormatCodeCache can reuse a parsed code for many cells.
 */
#include "datareaders/NumberRenderer.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "datareaders/JapaneseCalendar.h"
#include "datareaders/XlsxExceptions.h"
#include "datareaders/XmlDeserializer.h"
#include "platform/CodePage.h"

namespace OVRIN::plumo_extension::Xlsx {

namespace {

enum class CharClass { None = 0, Digit = 1, Point = 2, Text = 3 };

struct MapEntry {
    char16_t ch;
    CharClass cls;
};

// Looks at Raw tokens alone, so a quoted "%" or "," doesn't switch on percent or grouping.
bool rawContains(const FormatTokenList& tokens, char ch)
{
    return std::any_of(tokens.begin(), tokens.end(), [ch](const FormatToken& t) {
        return t.kind == TokenKind::Raw && t.text.find(ch) != std::string::npos;
    });
}

std::string fixed(double value, int decimals)
{
    // The largest double has 309 integer digits, so 400 characters are enough for the few decimals
    // asked for here. to_chars ignores the locale and writes "." as the point.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr);
}

// Every character of the tokens but ",", then one filler per "," left out.
std::vector<MapEntry> buildCharacterMap(const FormatTokenList& tokens)
{
    // "#,##0.00" gives the entries # # # 0 . 0 0 and one filler. Placeholders outside Raw tokens
    // are classed as Text, so a quoted "0" takes up no digit.
    std::vector<MapEntry> map;
    size_t commas = 0;
    for (const FormatToken& token : tokens) {
        for (char16_t ch : kw::Utf8ToUtf16(token.text)) {
            if (ch == u',') {
                ++commas;
                continue;
            }
            CharClass cls = CharClass::Text;
            if (ch == u'.')
                cls = CharClass::Point;
            else if (token.kind == TokenKind::Raw && (ch == u'0' || ch == u'#' || ch == u'?'))
                cls = CharClass::Digit;
            map.push_back({ch, cls});
        }
    }
    map.insert(map.end(), commas, MapEntry{0, CharClass::None});
    return map;
}

// Full-width digits are never taken for zero.
bool isNonZeroDigit(char16_t ch)
{
    return (ch >= u'1' && ch <= u'9') || (ch >= u'\uFF10' && ch <= u'\uFF19');
}

std::string renderGeneral(double x, double c)
{
    // Shows up to three decimals without trailing zeros: 1.5 becomes "1.500" and then "1.5". The
    // point stops the trimming, so 100 keeps its zeros and loses the point alone. c is the
    // magnitude and x gives the sign.
    std::string s = fixed(c + std::numeric_limits<double>::epsilon(), 3);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return x < 0 ? "-" + s : s;
}

// The integer digits laid into the pattern before the decimal point,
// right to left: surplus digits go in front, surplus "0" placeholders give
// zeros and "?" spaces, literal text keeps its place among the digits and
// text before the first placeholder waits until every digit is out.
std::u16string mergeInteger(const std::u16string& digits, const std::vector<MapEntry>& map, size_t p, bool fullWidth)
{
    // digits must not be empty and p must be above 0, because both indexes are lowered before
    // their first use.
    const auto cls = [&](size_t i) { return i < p ? map[i].cls : CharClass::None; };
    size_t firstDigit = p;
    for (size_t i = 0; i < p; ++i)
        if (map[i].cls == CharClass::Digit) { firstDigit = i; break; }

    std::u16string out;   // reversed
    size_t dc = digits.size();
    size_t pc = p;
    bool digitsLeft = true, patternLeft = true;
    // Each turn takes at most one digit and one pattern position, from the right. For "5" in "000"
    // the first turn puts out 5 and the next two put out the zeros of the pattern, giving "005"
    // after the reversal.
    for (;;) {
        if (digitsLeft) {
            --dc;
            if (patternLeft)
                --pc;
        } else if (!patternLeft) {
            break;
        } else {
            --pc;
        }
        // A grouping comma goes out together with the digit to its left, so it uses up no
        // placeholder; the map holds no commas either.
        if (digitsLeft && digits[dc] == u',' && dc > 0) {
            out.push_back(u',');
            --dc;
        }
        if (patternLeft && cls(pc) == CharClass::Text) {
            // Text before the first placeholder has to wait while digits are left. Raising pc
            // again cancels this turn's step, so the same text is met on the next turn: 123 in
            // "$0" gives "$123" and not "12$3".
            if (firstDigit >= pc && digitsLeft) {
                ++pc;
            } else {
                // Copies a whole run of text and stops on the placeholder to its left, which the
                // current digit then takes: 123 in "0-00" gives "1-23".
                for (;;) {
                    out.push_back(map[pc].ch);
                    if (pc == 0) {
                        patternLeft = false;
                        break;
                    }
                    --pc;
                    if (map[pc].cls != CharClass::Text)
                        break;
                }
            }
        }
        bool digitOut = false;
        if (digitsLeft) {
            // A lone zero isn't put out as a digit; the placeholder decides instead. Under "0" it
            // shows as "0", under "#" as nothing.
            if (dc == 0 && digits[0] == u'0') {
                digitsLeft = false;
            } else {
                out.push_back(digits[dc]);
                digitOut = true;
            }
        }
        if (!digitOut && patternLeft && cls(pc) == CharClass::Digit) {
            if (map[pc].ch == u'0')
                out.push_back(fullWidth ? u'\uFF10' : u'0');
            else if (map[pc].ch == u'?')
                out.push_back(u' ');
        }
        if (dc == 0)
            digitsLeft = false;
        if (pc == 0)
            patternLeft = false;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::u16string renderFraction(const std::u16string& fractionDigits, const std::vector<MapEntry>& map)
{
    std::u16string text = u".";
    const auto point = std::find_if(map.begin(), map.end(), [](const MapEntry& e) { return e.cls == CharClass::Point; });
    if (point == map.end())
        return text;
    const size_t fp = static_cast<size_t>(point - map.begin());
    size_t next = 0;
    // The fillers for left-out commas come last in the map and end the loop. Text among or after
    // the decimals, such as "%", is copied without using up a digit.
    for (size_t k = fp + 1; k < map.size() && map[k].cls != CharClass::None; ++k) {
        if (map[k].cls == CharClass::Text)
            text.push_back(map[k].ch);
        else if (next < fractionDigits.size())
            text.push_back(fractionDigits[next++]);
    }
    // The k-th character after the point pairs with the k-th map entry
    // after the point entry.
    for (size_t k = text.size() - 1; k >= 1; --k) {
        if (isNonZeroDigit(text[k]) || fp + k >= map.size())
            break;
        const char16_t pattern = map[fp + k].ch;
        if (pattern == u'0')
            break;
        if (pattern == u'?')
            text[k] = u' ';
        else if (pattern == u'#')
            text.erase(k, 1);
    }
    return text;
}

std::string renderPlaceholders(double x, double c, const FormatTokenList& tokens, const FormatOptions& options)
{
    const bool fullWidth = options.dbNum == "3";
    // Carries values such as 0.285 over the rounding edge.
    if (c != 0)
        c = c + std::pow(10.0, std::floor(std::log10(c)) - 14);
    // Scaling comes before any rounding, so the decimals apply to the percentage. The "%" sign
    // itself is shown through the character map, as text.
    if (rawContains(tokens, '%'))
        c = c * 100;
    bool point = false;
    const int w = countDecimals(tokens, false, &point);
    // Without decimals the value is rounded before trunc cuts it; otherwise 2.7 would show as 2.
    if (w == 0)
        c = std::round(c);
    double whole = std::trunc(c);
    const double scale = std::pow(10.0, w);
    double fraction = std::round((c - whole) * scale);
    // Rounding the decimals can reach a full unit: 1.999 with two decimals gives 100 of 100, which
    // is carried over and shown as "2.00".
    if (fraction >= scale) {
        whole += 1;
        fraction = 0;
    }

    std::u16string intDigits = kw::Utf8ToUtf16(fixed(whole, 0));
    // Widening comes before grouping. The commas added afterwards stay ASCII, which is the form
    // mergeInteger looks for.
    if (fullWidth)
        intDigits = toFullWidth(intDigits);
    if (rawContains(tokens, ','))
        intDigits = groupThousands(intDigits);

    const std::vector<MapEntry> map = buildCharacterMap(tokens);
    // p is the length of the pattern before the point. Without a point the first filler ends it,
    // or else the end of the map.
    const auto boundary = std::find_if(map.begin(), map.end(), [](const MapEntry& e) {
        return e.cls == CharClass::Point || e.cls == CharClass::None;
    });
    const size_t p = static_cast<size_t>(boundary - map.begin());

    std::u16string result = x < 0 ? u"-" : u"";
    // A pattern that begins with the point has no place for integer digits: under ".00", 0.5 shows
    // as ".50", while 12.5 still shows its whole part as "12.50".
    if (p == 0) {
        if (whole != 0)
            result += intDigits;
    } else {
        result += mergeInteger(intDigits, map, p, fullWidth);
    }

    if (w == 0) {
        if (point)
            result += u'.';
    } else {
        std::u16string digits = kw::Utf8ToUtf16(fixed(fraction, 0));
        // The fraction is held as a whole number, so its leading zeros have to be put back: 1.05
        // with two decimals has the fraction 5, which becomes "05".
        if (digits.size() < static_cast<size_t>(w))
            digits.insert(0, static_cast<size_t>(w) - digits.size(), u'0');
        if (fullWidth)
            digits = toFullWidth(digits);
        result += renderFraction(digits, map);
    }
    return kw::Utf16ToUtf8(result);
}

} // namespace

bool hasExponentOrFraction(const FormatTokenList& tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const FormatToken& t) {
        return t.kind != TokenKind::Literal && t.text.find_first_of("E/") != std::string::npos;
    });
}

std::string literalText(const FormatTokenList& tokens)
{
    std::string out;
    for (const FormatToken& t : tokens)
        out += t.text;
    return out;
}

std::u16string groupThousands(std::u16string_view digits)
{
    std::u16string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        out.push_back(digits[i]);
        // A comma follows a digit when a multiple of three digits remains: in "1234567" after the
        // 1 (6 left) and after the 4 (3 left), giving "1,234,567". The input must be bare digits,
        // since a sign would be counted as one.
        const size_t rest = digits.size() - i - 1;
        if (rest > 0 && rest % 3 == 0)
            out.push_back(u',');
    }
    return out;
}

std::string renderNumber(double x, const FormatTokenList& tokens, const FormatOptions& options)
{
    if (hasExponentOrFraction(tokens))
        throwIllegal();
    // Comes before the test for finite values, so a section made of fixed text shows that text for
    // whatever value. The test for empty is needed because all_of is true for an empty list, and
    // an empty list means the general format.
    if (!tokens.empty() && std::all_of(tokens.begin(), tokens.end(), [](const FormatToken& t) { return t.kind == TokenKind::Literal; }))
        return literalText(tokens);
    // "inf" and "nan" read from a cell have no digits to show.
    if (!std::isfinite(x))
        throwIllegal();
    const double c = std::fabs(x);
    if (tokens.empty() || hasRawAt(tokens))
        return renderGeneral(x, c);
    return renderPlaceholders(x, c, tokens, options);
}

double parseNumber(const std::string& text)
{
    // The "C" locale keeps "." as the decimal point whatever locale the process has set. It is
    // created once and kept. Text that doesn't start with a number gives 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

std::shared_ptr<const ParsedFormat> parseFormat(std::string_view code)
{
    auto format = std::make_shared<ParsedFormat>();
    for (const std::string& text : splitSections(code)) {
        ParsedSection section;
        parseSection(text, section.tokens, section.options);
        section.date = isDateCode(section.tokens, section.options);
        section.textPlaceholder = hasRawAt(section.tokens);
        if (section.date) {
            // tokenizeDateCode rewrites what it is given, so it works on copies. The original
            // tokens are still read by renderNumber and renderTextSection, which need the Raw
            // pattern text.
            section.dateTokens = section.tokens;
            section.dateOptions = section.options;
            tokenizeDateCode(section.dateTokens, section.dateOptions);
        }
        format->sections.push_back(std::move(section));
    }
    return format;
}

const ParsedFormat& FormatCodeCache::get(const std::string& code)
{
    // The lookup creates an empty slot for a new code, and the code is parsed when the slot is
    // still null. A later call with the same code gets the same parsed object.
    auto& slot = m_formats[code];
    if (!slot)
        slot = parseFormat(code);
    return *slot;
}

namespace {

// Several spreadsheet programs store the general format as the custom code
// "General"; its letters would otherwise make it a date code.
bool isGeneralCode(std::string_view code)
{
    constexpr std::string_view general = "general";
    if (code.size() != general.size())
        return false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char ch = (code[i] >= 'A' && code[i] <= 'Z') ? static_cast<char>(code[i] - 'A' + 'a') : code[i];
        if (ch != general[i])
            return false;
    }
    return true;
}

} // namespace

std::string formatCellValue(const JapaneseEraList& eras, std::u16string_view value, int type, const std::string& code,
                            FormatCodeCache* cache)
{
    const std::string text = kw::Utf16ToUtf8(value);
    const bool number = type == 0;
    const double x = parseNumber(text);

    // Owns the parsed format when there is no cache; format is a plain pointer, so this must live
    // until the function returns.
    std::shared_ptr<const ParsedFormat> uncached;
    const ParsedFormat* format = nullptr;
    if (!code.empty() && !isGeneralCode(code)) {
        if (cache) {
            format = &cache->get(code);
        } else {
            uncached = parseFormat(code);
            format = uncached.get();
        }
    }
    // Without a usable code the empty token list sends a number to the general rendering.
    if (!format || format->sections.empty())
        return number ? renderNumber(x, {}, {}) : decodeXmlEscapes(text);

    const auto& s = format->sections;
    auto dateOrNumber = [&](const ParsedSection& section) {
        return section.date ? renderDateTime(x, section.dateTokens, section.dateOptions, eras)
                            : renderNumber(x, section.tokens, section.options);
    };
    if (s.size() == 1) {
        if (s[0].date || number)
            return dateOrNumber(s[0]);
        return s[0].textPlaceholder ? renderTextSection(s[0].tokens, text) : text;
    }
    if (s.size() == 2) {
        // If the second section has "@" it is meant for text, and the first serves all numbers
        // with their own sign. Otherwise the second takes the negative ones, passed as -x so that
        // no minus is added: -5 under "0;(0)" gives "(5)".
        if (number) {
            if (s[1].textPlaceholder)
                return dateOrNumber(s[0]);
            return x < 0 ? renderNumber(-x, s[1].tokens, s[1].options) : renderNumber(x, s[0].tokens, s[0].options);
        }
        return s[1].textPlaceholder ? renderTextSection(s[1].tokens, text) : text;
    }
    // With three or more sections the order is positive, negative, zero.
    if (number) {
        if (x > 0)
            return renderNumber(x, s[0].tokens, s[0].options);
        if (x < 0)
            return renderNumber(-x, s[1].tokens, s[1].options);
        return renderNumber(x, s[2].tokens, s[2].options);
    }
    // Text has a section of its own when there are exactly four; otherwise it is returned as it
    // is.
    return s.size() == 4 ? renderTextSection(s[3].tokens, text) : text;
}

} // namespace OVRIN::plumo_extension::Xlsx
